#!/usr/bin/python3
"""A damaged file of velocity presets in the per-user store (the factory presets with two bits of
one point changed, its time 2.4e38): Scene > Time Room... tells in a message window that the preset
is damaged and left out; answered, the room opens with its strip of thumbnails drawn, the user's
sound presets among them. The user's ease-in preset from the strip is put on an animated sphere's
timeline, which bends its velocity curve; OK closes the room without another message and writes the
user's file anew without the damaged preset; the scene is saved and the program quit. Started again
on the saved scene, the room opens without a message and shows the sphere's timeline with the same
bent curve; the menus still answer. (Velocity curves are not undoable: the room clears the undo ring
at every curve edit.)"""

import os

import journey
import telmo

SCENE_MENU = 2
ITEM = "Time Room..."
# The time palette's marker at time 0, in the palette's own pixels.
MARKER_AT_ZERO = (12, 16)
# The room's layout (its resource's size), centred on the desktop; its OK button and rows' area, the
# second row's track (the sphere's first timeline once the groups are open), the velocity curve
# editor's area and the preset strip's first slot (the others 30 pixels apart below it).
LAYOUT = (1024, 768)
OK = (978, 752)
ROWS = (0, 340, 1004, 340)
SECOND_TRACK = (200, 362, 804, 16)
CURVE = (420, 40, 256, 144)
FIRST_SLOT = (350, 40, 54, 28)
SLOT_PITCH = 30
# The strip: the identity, then the user's ease in and ease out inserted before the four factory
# presets at their stored places, and the user's step at its own.
USER_EASE_IN_SLOT = 1
# The bytes of 0.7 (little-endian float), the time of the third point of "ease in and out", and
# what its two changed bits make of it: 2.4e38.
SEVEN_TENTHS = bytes.fromhex("3333333f")
DAMAGED = bytes.fromhex("3333377f")


def damaged_user_file(j):
    installed = os.path.join(os.path.dirname(j.program), "data", "Velocity Presets", "Factory Presets.dat")
    with open(installed, "rb") as f:
        data = f.read()
    j.check(data.count(SEVEN_TENTHS) == 1, "the factory presets hold one time of 0.7")
    data = data.replace(SEVEN_TENTHS, DAMAGED)
    folder = os.path.join(j.data_home, "Vok3d", "Telmo 5.5", "Velocity Presets")
    os.makedirs(folder, mode=0o700, exist_ok=True)
    path = os.path.join(folder, "User Presets.dat")
    with open(path, "wb") as f:
        f.write(data)
    return path, data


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


def new_window(j, known, what, timeout=15):
    return j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                    and w.width > 100), None), timeout, what)


def place(room, at):
    """A point of the room's layout on the screen: the layout lies centred in the room's window."""
    return (room.x + (room.width - LAYOUT[0]) // 2 + at[0], room.y + (room.height - LAYOUT[1]) // 2 + at[1])


def area(room, rect):
    (x, y) = place(room, rect[:2])
    return (x, y, rect[2], rect[3])


def slot_area(room, i):
    return area(room, (FIRST_SLOT[0], FIRST_SLOT[1] + SLOT_PITCH * i, FIRST_SLOT[2], FIRST_SLOT[3]))


def centre_of(rect):
    return (rect[0] + rect[2] // 2, rect[1] + rect[3] // 2)


def gone(j, window):
    return not any(w.viewable and w.xid == window.xid for w in j.windows())


def colours(j, rect):
    shown = j.pixels(*rect)
    return len({shown[i:i + 3] for i in range(0, len(shown), 4)})


def open_room(j):
    known = telmo.choose_item(j, SCENE_MENU, ITEM)
    room = new_window(j, known, "Scene > Time Room... opens the room")
    telmo.settle(j, room, quiet=1.0)
    j.check(room.width >= j.size[0] - 2, "the room opens over the desktop, with no message first (%s)" % room)
    return room


def open_room_told(j, shot):
    """Scene > Time Room...: the message about the damaged preset comes first, then the room."""
    known = telmo.choose_item(j, SCENE_MENU, ITEM)
    message = new_window(j, known, "a message window tells of the damaged preset")
    j.check(message.width < 1000, "the first window is the message, not the room (%s)" % message)
    telmo.settle(j, message)
    j.screenshot(shot + "-message")
    text = j.pixels(message.x + 8, message.y + 8, message.width - 16, message.height // 2)
    j.check(len({text[i:i + 3] for i in range(0, len(text), 4)}) > 2, "the message window shows its text")
    j.move(*message.centre)
    j.key("Return")
    j.wait_for(lambda: gone(j, message), 10, "Return answers the message")
    room = new_window(j, known | {message.xid}, "the time room opens after the message")
    telmo.settle(j, room, quiet=1.0)
    j.check(room.width >= j.size[0] - 2, "the room covers the desktop (%s)" % room)
    return room


def show_sphere_curve(j, room):
    """Control+Q opens the timeline groups and a press on the sphere's track shows its curve."""
    rows = area(room, ROWS)
    j.move(*room.centre)
    closed = j.wait_still(rows)
    j.key("ctrl+q")
    j.wait_changed(rows, closed, 10, "Control+Q opens the timeline groups")
    track = area(room, SECOND_TRACK)
    j.click(track[0] + 500, track[1] + track[3] // 2)
    curve = area(room, CURVE)
    j.wait_for(lambda: colours(j, curve) > 2, 10, "a press on the sphere's track shows its curve")
    return j.wait_still(curve)


def close_room(j, room):
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(*place(room, OK))
    j.wait_for(lambda: gone(j, room), 10, "a click on OK closes the time room")
    j.check(all(j.window(t) for t in telmo.PALETTES + (telmo.DOCUMENT,)),
            "the document window and the six palettes show again")
    telmo.settle(j, j.window(telmo.DOCUMENT))
    j.check(not [w for w in j.windows() if w.viewable and w.xid not in known and w.width > 100],
            "no message follows the closing")


def damaged_presets(j):
    user, damaged = damaged_user_file(j)
    scene = os.path.join(j.work, "Eased.qv5")
    shown = telmo.start_desktop(j)
    animate_sphere(j, shown)

    room = open_room_told(j, "opened")
    j.screenshot("room")
    # Every slot of the strip shows a thumbnail drawn inside it; the factory presets follow the
    # user's ease in and ease out.
    for i in range(8):
        j.check(colours(j, slot_area(room, i)) > 1, "preset slot %d shows a thumbnail" % i)
    identity = show_sphere_curve(j, room)
    curve = area(room, CURVE)
    j.click(*centre_of(slot_area(room, USER_EASE_IN_SLOT)))
    j.wait_changed(curve, identity, 10, "a press on the user's ease-in slot bends the sphere's curve")
    eased = j.wait_still(curve)
    j.screenshot("eased")
    close_room(j, room)
    with open(user, "rb") as f:
        written = f.read()
    j.check(written != damaged and DAMAGED not in written,
            "closing the room writes the user's presets anew, without the damaged one")

    telmo.save_as(j, scene)
    j.log("Control+Q quits with status %d" % telmo.quit_with_keys(j))

    shown = telmo.start_desktop(j, scene)
    room = open_room(j)
    again = show_sphere_curve(j, room)
    j.screenshot("reopened")
    j.check(again == eased, "the reopened scene's sphere keeps its eased curve")
    j.check(again != identity, "the kept curve is not the identity")
    close_room(j, room)
    telmo.menu_still_answers(j, 0, "the time room")
    j.log("Control+Q quits with status %d" % telmo.quit_with_keys(j))


if __name__ == "__main__":
    journey.run(damaged_presets)
