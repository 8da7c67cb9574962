#!/usr/bin/python3
"""The time room over a scene with an animated sphere: the sphere moved at a later time is keyed
there and copied eighteen times; Scene > Time Room... opens the room over the whole desktop with its controls centred on it,
its rows list the selected sphere with the extent bar of its keys, then the sky and the sun; a press
on OK released beside it leaves the room open, a click on OK closes it and
every window of the program shows again; the time palette's time room button opens it once more
from its time page and Escape closes it; a third opening from the menu is closed with Control+N;
in the room the transport is used by its buttons (play and stop, the range start) and keys (a frame
forward and back, play and stop with P), the current-time arrow is dragged along the ruler, the
zoom slider is dragged, every object and every timeline listed (Control+S, Control+Q) and the list
paged down, a timeline row's menu opened with Shift+click and the options menu with its button, each
closed with Escape; a key's mark dragged along its track and the move undone with Control+Z, the
preview showing the scene, a camera memory dot lit by a click; the sphere's timeline shown in the
velocity curve editor by a press on its track, a point added on the curve and dragged, the curve
stored into a free preset slot, a factory preset applied and the preset strip stepped on by its
scroll button; the preview ray-traced by the drawer's button; the menus still answer and the
program quits, asking about the changed scene."""

import journey
import telmo

SCENE_MENU = 2
ITEM = "Time Room..."
# The time palette's page button, and its time room button on the time page (right-aligned: from the
# palette's right edge), in the palette's own pixels.
PAGE_BUTTON = (16, 46)
TIME_ROOM_BUTTON = (-52, 46)
MARKER_AT_ZERO = (12, 16)
# The room's layout (its resource's size), centred on a larger desktop, and places in it: the OK
# button and the rows' area.
LAYOUT = (1024, 768)
OK = (978, 752)
ROWS = (0, 340, 1004, 340)
# The tile of an object's extent bar.
OBJECT_BAR = (0x2A, 0x4A, 0x78)
# The time text, the ruler, the zoom slider's arrow, the transport's play and range-start buttons,
# the options button and the first row's name, in the layout's pixels.
SMPTE = (8, 308, 182, 18)
RULER = (200, 306, 804, 30)
SLIDER_ARROW = (27, 331)
PLAY = (218, 700)
RANGE_START = (98, 700)
OPTIONS = (172, 268)
FIRST_ROW_NAME = (70, 350)
# The wireframe preview, the first camera memory dot, the own-camera switch, and the second row's
# track (the first timeline once the groups are open) with the mark of its key at time 0.
PREVIEW = (10, 10, 320, 240)
MEMORY_DOT = (190, 284, 10, 10)
RENDER_PREVIEW = (22, 268)
RAY_TRACE = (338, 700)
SECOND_TRACK = (200, 362, 804, 16)
FIRST_MARK = (203, 370)
# The velocity curve editor's area, the first preset slot (the others 30 pixels apart below it) and
# the strip's scroll button.
CURVE = (420, 40, 256, 144)
FIRST_SLOT = (350, 40, 54, 28)
SLOT_PITCH = 30
PRESET_SCROLL = (377, 22)
# The first free slot after the identity and the four factory presets, and the "ease out" preset's.
FREE_SLOT = 5
EASE_OUT_SLOT = 2


def animate_sphere(j, shown):
    """A sphere added and, with the time palette's marker dragged to a later time, moved: keyed at
    both times."""
    time = shown["Time"]
    view = telmo.view_rect(shown)
    telmo.add_sphere(j, shown)
    # Under a window manager the first click on a window may only give it the focus.
    j.click(time.x + time.width // 2, time.y + 46)
    telmo.settle(j, time)
    ruler = (time.x + 4, time.y + 4, time.width - 48, 24)
    at_zero = telmo.settle(j, time) and j.pixels(*ruler)
    x, y = time.x + MARKER_AT_ZERO[0], time.y + MARKER_AT_ZERO[1]
    j.move(x, y)
    j.xdotool("mousedown", 1)
    for i in range(1, 25):
        j.move(x + 25 * i, y)
    # The marker follows the held button to the pointer before it is let go.
    j.wait_changed(ruler, at_zero, 10, "the time palette's marker follows the drag")
    j.wait_still(ruler, quiet=1.0, what="the marker reaches the pointer")
    j.xdotool("mouseup", 1)
    later = j.wait_still(view)
    grab = telmo.selected_point(j, view)
    j.check(grab is not None, "the new sphere shows selected")
    j.drag(grab, (grab[0] + 120, grab[1]))
    try:
        j.wait_changed(view, later, 5, "dragging the sphere moves it")
    except journey.JourneyFailure:
        j.log("the first drag only reached the window manager; dragging again")
        j.drag(grab, (grab[0] + 120, grab[1]))
        j.wait_changed(view, later, 10, "a second drag moves the sphere")
    j.wait_still(view)


def duplicate_sphere(j, shown, copies):
    """Copies of the selected, animated sphere (Control+D), enough to fill more rows than the room
    shows."""
    view = telmo.view_rect(shown)
    before = j.wait_still(view)
    j.move(view[0] + view[2] // 2, view[1] + 10)
    for _ in range(copies):
        j.key("ctrl+d")
    j.wait_changed(view, before, 10, "Control+D copies the sphere")
    j.wait_still(view, quiet=1.0)


def new_window(j, known, what):
    room = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 15,
                      what + " opens the time room")
    telmo.settle(j, room, quiet=1.0)
    return room


def place(room, at):
    """A point of the room's layout on the screen: the layout lies centred in the room's window."""
    return (room.x + (room.width - LAYOUT[0]) // 2 + at[0], room.y + (room.height - LAYOUT[1]) // 2 + at[1])


def bar_pixels(j, room):
    """The pixels of the rows' area that show an object's extent bar."""
    (x, y), width, height = place(room, ROWS), ROWS[2], ROWS[3]
    data = j.pixels(x, y, width, height)
    return sum(1 for i in range(0, len(data), 4) if (data[i + 2], data[i + 1], data[i]) == OBJECT_BAR)


def gone(j, room):
    return not any(w.viewable and w.xid == room.xid for w in j.windows())


def area(room, rect):
    (x, y) = place(room, rect[:2])
    return (x, y, rect[2], rect[3])


def popup_and_escape(j, room, open_it, what):
    """A popup menu opened over the room, looked at and closed with Escape; the room stays open."""
    known = {w.xid for w in j.windows() if w.viewable}
    open_it()
    menu = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 15,
                      what + " opens")
    telmo.settle(j, menu)
    j.screenshot(what.replace(" ", "-"))
    j.key("Escape")
    j.wait_for(lambda: not any(w.viewable and w.xid == menu.xid for w in j.windows()), 10, "Escape closes " + what)
    j.check(not gone(j, room), "the room stays open after " + what)


def use_the_room(j, room):
    """The transport, the ruler, the zoom, the list and the menus of the open room."""
    smpte = area(room, SMPTE)
    ruler = area(room, RULER)
    # Play by its button: the time runs; the button again stops it.
    before = j.pixels(*smpte)
    j.click(*place(room, PLAY))
    j.wait_changed(smpte, before, 15, "play runs the time")
    # The room opens at the end of the sphere's keys, so play starts again at the range's start: the
    # time is seen running on from there before the second press, or a slow run stops it at the start
    # and the range start's button below has nowhere to move it from.
    j.wait_changed(smpte, j.pixels(*smpte), 15, "the time runs on")
    j.click(*place(room, PLAY))
    j.wait_still(smpte, quiet=1.0, what="a second press on play stops it")
    # The range start's button; then a frame forward and back by the period and comma keys.
    before = j.pixels(*smpte)
    j.click(*place(room, RANGE_START))
    j.wait_changed(smpte, before, 10, "the range start's button moves the time")
    at_start = j.wait_still(smpte)
    j.move(*room.centre)
    j.key("period")
    j.wait_changed(smpte, at_start, 10, "the period key steps a frame forward")
    # A key that comes while a step is still being drawn is dropped with the step's queue.
    telmo.settle(j, room, quiet=1.0)
    j.key("comma")
    j.wait_for(lambda: j.pixels(*smpte) == at_start, 10, "the comma key steps back to the start")
    telmo.settle(j, room, quiet=1.0)
    # P plays and stops.
    j.key("p")
    j.wait_changed(smpte, at_start, 15, "P plays")
    j.key("p")
    j.wait_still(smpte, quiet=1.0, what="P again stops")
    j.click(*place(room, RANGE_START))
    at_start = j.wait_still(smpte)
    # The current-time arrow, at the start of the ruler, dragged to the right.
    ruler_before = j.wait_still(ruler)
    arrow = (ruler[0] + 5, ruler[1] + 8)
    j.drag(arrow, (arrow[0] + 120, arrow[1]), steps=6)
    j.wait_changed(smpte, at_start, 10, "dragging the ruler's arrow moves the time")
    j.wait_changed(ruler, ruler_before, 10, "the arrow moves along the ruler")
    # The zoom slider dragged: the ruler's frame numbers change.
    ruler_before = j.wait_still(ruler)
    slider = place(room, SLIDER_ARROW)
    j.drag(slider, (slider[0] + 60, slider[1]), steps=6)
    j.wait_changed(ruler, ruler_before, 10, "the zoom slider changes the ruler")
    j.wait_still(ruler)
    j.screenshot("zoomed")
    # Back to the slider's left end, the finest scale.
    zoomed = j.pixels(*ruler)
    j.drag(slider, (slider[0] - 150, slider[1]), steps=6)
    j.wait_changed(ruler, zoomed, 10, "the zoom slider dragged back changes the ruler again")
    # The drag ends before the pointer goes on: a pointer moved while it still runs would zoom.
    telmo.settle(j, room, quiet=1.0)
    # Every object and every timeline listed, then paged down.
    rows = (place(room, ROWS[:2])[0], place(room, ROWS[:2])[1], ROWS[2], ROWS[3])
    j.move(*room.centre)
    listed = j.wait_still(rows)
    j.key("ctrl+s")
    j.wait_changed(rows, listed, 10, "Control+S lists every animated object")
    j.key("ctrl+q")
    opened = j.wait_still(rows)
    j.key("Next")
    j.wait_changed(rows, opened, 10, "Page Down scrolls the list")
    j.wait_still(rows)
    j.key("Home")
    j.wait_for(lambda: j.pixels(*rows) == opened, 10, "Home scrolls back to the top")
    j.screenshot("listed")
    # A timeline row's menu (Shift+click on its name) and the options menu, each closed by Escape.
    name = place(room, (FIRST_ROW_NAME[0], FIRST_ROW_NAME[1] + 20))

    def shift_click():
        j.move(*name)
        j.xdotool("keydown", "shift")
        j.xdotool("click", 1)
        j.xdotool("keyup", "shift")

    popup_and_escape(j, room, shift_click, "the timeline menu")
    popup_and_escape(j, room, lambda: j.click(*place(room, OPTIONS)), "the options menu")
    # The list as it was: the selected objects, their timeline groups closed.
    j.move(*room.centre)
    j.key("ctrl+s")
    j.key("ctrl+q")
    j.wait_for(lambda: j.pixels(*rows) == listed, 10, "Control+S and Control+Q again list the sphere as before")


def open_groups(j, room):
    """Control+Q opens the timeline groups: the rows' area and how it looked with them closed."""
    rows = area(room, ROWS)
    j.move(*room.centre)
    closed = j.wait_still(rows)
    j.key("ctrl+q")
    j.wait_changed(rows, closed, 10, "Control+Q opens the timeline groups")
    return rows, closed


def keys_and_preview(j, room):
    """A key dragged along its track and the move undone; the preview drawn; a memory dot lit by a
    click, staying lit with the pointer gone (Option-click, which clears it, is a window manager's
    drag here)."""
    preview = j.pixels(*area(room, PREVIEW))
    colours = {preview[i:i + 3] for i in range(0, len(preview), 4)}
    j.check(len(colours) > 1, "the preview shows the scene's wireframe (%d colours)" % len(colours))
    j.screenshot("preview")
    rows, closed = open_groups(j, room)
    track = area(room, SECOND_TRACK)
    before = j.wait_still(track)
    mark = place(room, FIRST_MARK)
    j.drag(mark, (mark[0] + 60, mark[1]), steps=6)
    j.wait_changed(track, before, 10, "the key's mark moves along its track")
    j.wait_still(track)
    j.screenshot("key-moved")
    j.move(*room.centre)
    j.key("ctrl+z")
    j.wait_for(lambda: j.pixels(*track) == before, 10, "Control+Z puts the key back")
    j.key("ctrl+q")
    j.wait_for(lambda: j.pixels(*rows) == closed, 10, "Control+Q closes the timeline groups again")
    # The dot keeps the own camera; through the document camera the dots do nothing, so the switch
    # is pressed when the first click leaves the dot dark.
    dot = area(room, MEMORY_DOT)
    centre = (dot[0] + dot[2] // 2, dot[1] + dot[3] // 2)
    away = (centre[0] + 100, centre[1] + 60)

    def lit_by_click():
        j.move(*away)
        dark = j.wait_still(dot)
        j.click(*centre)
        j.move(*away)
        try:
            j.wait_changed(dot, dark, 5, "a click lights the memory dot")
            return dark
        except journey.JourneyFailure:
            return None

    dark = lit_by_click()
    if dark is None:
        j.log("the preview showed the document camera; switching to the own camera")
        j.click(*place(room, RENDER_PREVIEW))
        dark = lit_by_click()
    j.check(dark is not None, "a click lights the memory dot")
    j.screenshot("memory-dot")


def slot_area(room, i):
    return area(room, (FIRST_SLOT[0], FIRST_SLOT[1] + SLOT_PITCH * i, FIRST_SLOT[2], FIRST_SLOT[3]))


def centre_of(rect):
    return (rect[0] + rect[2] // 2, rect[1] + rect[3] // 2)


def curve_and_presets(j, room):
    """The sphere's timeline shown in the curve editor by a press on its track; a point added in the
    middle of its curve and dragged up; the bent curve stored into the first free preset slot; the
    "ease out" preset applied; the strip stepped on by its scroll button."""
    curve = area(room, CURVE)
    rows, closed = open_groups(j, room)
    track = area(room, SECOND_TRACK)
    j.click(track[0] + 500, track[1] + track[3] // 2)

    def colours():
        shown = j.pixels(*curve)
        return len({shown[i:i + 3] for i in range(0, len(shown), 4)})

    # The key drag before may have shown it already.
    j.wait_for(lambda: colours() > 2, 10, "a press on the sphere's track shows its curve, keys and time")
    identity = j.wait_still(curve)
    middle = (curve[0] + curve[2] // 2, curve[1] + curve[3] // 2)
    j.drag(middle, (middle[0], middle[1] - 40), steps=6)
    j.wait_changed(curve, identity, 10, "a point added on the curve and dragged up bends it")
    bent = j.wait_still(curve)
    j.screenshot("curve-bent")
    free = slot_area(room, FREE_SLOT)
    empty = j.wait_still(free)
    j.click(*centre_of(free))
    j.wait_changed(free, empty, 10, "a press on a free slot stores the curve there")
    stored = j.wait_still(free)
    j.check(j.pixels(*curve) == bent, "storing leaves the curve as it was")
    j.click(*centre_of(slot_area(room, EASE_OUT_SLOT)))
    j.wait_changed(curve, bent, 10, "a press on the ease-out slot puts its curve on the timeline")
    j.wait_still(curve)
    j.screenshot("preset-applied")
    strip = area(room, (FIRST_SLOT[0], FIRST_SLOT[1], FIRST_SLOT[2], SLOT_PITCH * 8))
    before = j.wait_still(strip)
    j.click(*place(room, PRESET_SCROLL))
    j.wait_changed(strip, before, 10, "the scroll button steps the preset strip on")
    j.wait_still(strip)
    j.check(j.pixels(*slot_area(room, FREE_SLOT - 1)) == stored, "the stored preset moved up one slot")
    j.move(*room.centre)
    j.key("ctrl+q")
    j.wait_for(lambda: j.pixels(*rows) == closed, 10, "Control+Q closes the timeline groups again")


def ray_traced_preview(j, room):
    """The drawer's ray-trace button renders the preview: a shaded picture of many colours in place
    of the wireframe's few, and nothing drawn outside its area."""
    preview = area(room, PREVIEW)
    left, top = place(room, (0, 0))
    margin = (room.x, room.y, left - room.x, top - room.y)
    j.move(*room.centre)
    wireframe = j.wait_still(preview)
    plain = j.pixels(*margin)
    j.click(*place(room, RAY_TRACE))
    j.wait_changed(preview, wireframe, 60, "the ray-trace button renders the preview")
    traced = j.wait_still(preview)
    colours = {traced[i:i + 3] for i in range(0, len(traced), 4)}
    j.check(len(colours) > 50, "the preview shows the scene ray-traced (%d colours)" % len(colours))
    j.check(j.pixels(*margin) == plain, "the room's margin above and left of the layout is as it was")
    j.screenshot("ray-traced")


def time_room(j):
    shown = telmo.start_desktop(j)
    animate_sphere(j, shown)
    duplicate_sphere(j, shown, 18)

    known = telmo.choose_item(j, SCENE_MENU, ITEM)
    room = new_window(j, known, ITEM)
    j.screenshot("opened")
    j.check(room.width >= j.size[0] - 2 and room.height >= j.size[1] - 40, "the room covers the desktop (%s)" % room)
    j.check(bar_pixels(j, room) > 1000, "the sphere's row shows the extent bar of its keys")
    # The margins around the centred layout show the room's plain background.
    left, top = place(room, (0, 0))
    j.check(left - room.x >= 100 and top - room.y >= 50, "the layout lies centred in the room (%d, %d)" % (left, top))
    margin = j.pixels(room.x, room.y + 40, left - room.x, 40)
    colours = {margin[i:i + 3] for i in range(0, len(margin), 4)}
    j.check(len(colours) == 1, "the margin left of the layout is one plain colour (%d colours)" % len(colours))
    use_the_room(j, room)
    keys_and_preview(j, room)
    curve_and_presets(j, room)
    ray_traced_preview(j, room)

    # OK pressed and released beside it leaves the room open; a click closes it.
    ok = place(room, OK)
    button = (ok[0] - 30, ok[1] - 8, 60, 16)
    j.move(*ok)
    plain = j.pixels(*button)
    j.xdotool("mousedown", 1)
    j.wait_changed(button, plain, 10, "OK shows pressed while the button is held")
    pressed = j.pixels(*button)
    j.move(ok[0] - 200, ok[1] - 200)
    j.wait_changed(button, pressed, 10, "OK shows its plain look with the pointer beside it")
    j.xdotool("mouseup", 1)
    telmo.settle(j, room)
    j.check(not gone(j, room), "OK released beside the button leaves the room open")
    j.click(*ok)
    j.wait_for(lambda: gone(j, room), 10, "a click on OK closes the time room")
    j.check(all(j.window(t) for t in telmo.PALETTES + (telmo.DOCUMENT,)),
            "the document window and the six palettes show again")
    j.screenshot("closed")

    # The time palette's button, on its time page, opens it again; Escape closes it.
    time = j.window("Time")
    page = (time.x + 4, time.y + 30, time.width - 8, 32)
    selection_page = telmo.settle(j, time) and j.pixels(*page)
    j.click(time.x + PAGE_BUTTON[0], time.y + PAGE_BUTTON[1])
    j.wait_changed(page, selection_page, 10, "the page button shows the time page")
    telmo.settle(j, time)
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(time.x + time.width + TIME_ROOM_BUTTON[0], time.y + TIME_ROOM_BUTTON[1])
    room = new_window(j, known, "the time room button")
    j.check(bar_pixels(j, room) > 1000, "the reopened room shows the sphere's extent bar again")
    j.move(*room.centre)
    j.key("Escape")
    j.wait_for(lambda: gone(j, room), 10, "Escape closes the time room")

    # Control+N closes it as OK does.
    known = telmo.choose_item(j, SCENE_MENU, ITEM)
    room = new_window(j, known, ITEM)
    j.check(bar_pixels(j, room) > 1000, "the room opened a third time shows the sphere's extent bar")
    j.move(*room.centre)
    j.key("ctrl+n")
    j.wait_for(lambda: gone(j, room), 10, "Control+N closes the time room")

    telmo.menu_still_answers(j, 0, "the time room")
    telmo.quit_without_saving(j, "the animated sphere")


if __name__ == "__main__":
    journey.run(time_room)
