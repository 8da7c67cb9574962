#!/usr/bin/python3
"""The time palette under the document: the S key and its page button switch its two pages, End
and Home move its marker to the animation's end and back to its start, a drag on the ruler's marker
moves the current time (the marker follows the pointer and stays, the control palette's timecode
shows the new time); with a sphere moved at a later time the scene has an animation, and Space plays
it (the marker and the timecode move) and Space again stops it; the working range's end dragged
back along the guide line in steps of less than a frame follows the pointer; the program still
answers and quits."""

import journey
import telmo

# Points of the palette's controls, in its own pixels (their resource locations): the ruler's strip
# and the page strip below it, the page button at the page strip's left, the marker at time 0.
RULER = (4, 4, -48, 24)
PAGE = (4, 30, -8, 32)
PAGE_BUTTON = (16, 46)
MARKER_AT_ZERO = (12, 16)
# The time snaps to the guide's step (1/15 s, about 15 pixels): the marker lands within half of it.
SNAP = 8


def rect(palette, where):
    return (palette.x + where[0], palette.y + where[1], palette.width + where[2], where[3])


def marker_x(j, ruler):
    """The middle of the marker's red head on the ruler, in screen pixels; None when it does not show."""
    x0, y0, width, height = ruler
    data = j.pixels(*ruler)
    xs = [x for y in range(height) for x in range(width)
          if data[(y * width + x) * 4 + 2] > 170 and data[(y * width + x) * 4 + 2] - data[(y * width + x) * 4 + 1] > 70]
    return x0 + (min(xs) + max(xs)) // 2 if xs else None


def drag_marker(j, time, ruler, at_zero, distance=200):
    """Drags the marker from time 0 by the distance in steps of 25 pixels: it follows the pointer
    (within half a step of the time guide, where the time snaps) and stays there."""
    x, y = time.x + MARKER_AT_ZERO[0], time.y + MARKER_AT_ZERO[1]
    j.move(x, y)
    j.xdotool("mousedown", 1)
    for i in range(1, distance // 25 + 1):
        j.move(x + 25 * i, y)
    j.wait_for(lambda: abs((marker_x(j, ruler) or 0) - at_zero - distance) <= SNAP, 10,
               "the marker follows the drag")
    j.xdotool("mouseup", 1)
    telmo.settle(j, time)
    dragged = still(j, ruler)
    j.check(abs(dragged - at_zero - distance) <= SNAP,
            "the marker stays where the drag left it (%d, from %d, dragged %d)" % (dragged, at_zero, distance))


# The working range's band along the guide line (an amber dashed bar) and its row in the palette.
RANGE_AMBER = (0xE0, 0xA0, 0x30)
RANGE_ROW = 15
# A frame of the guide at its first zoom, in pixels (1/15 s).
FRAME = 15


def range_end(j, time, ruler):
    """The screen column of the working range's last amber pixel on the guide line; None when the
    band does not show."""
    x0, width = ruler[0], ruler[2]
    data = j.pixels(x0, time.y + RANGE_ROW, width, 1)
    amber = [c for c in range(width) if (data[4 * c + 2], data[4 * c + 1], data[4 * c]) == RANGE_AMBER]
    return x0 + amber[-1] if amber else None


def drag_range_end(j, time, ruler):
    """The range's end pressed 20 pixels inside it and dragged 120 pixels left in steps of 12, each
    less than a frame: it ends on the frame under the pointer, within a frame, since what each step
    leaves over counts toward the next."""
    end = range_end(j, time, ruler)
    j.check(end is not None, "the guide line shows the working range's band")
    x, y = end - 20, time.y + RANGE_ROW
    j.move(x, y)
    j.xdotool("mousedown", 1)
    for i in range(1, 11):
        j.move(x - 12 * i, y)
    j.xdotool("mouseup", 1)
    telmo.settle(j, time)
    moved = range_end(j, time, ruler)
    j.check(moved is not None and abs(moved - (x - 120)) <= FRAME + 1,
            "the range's end follows a 120-pixel drag in steps of 12 to the pointer (%s, pointer at %d)"
            % (moved, x - 120))
    return moved


def timecode(j, shown):
    """The control palette's timecode line, the last of its information lines."""
    control = shown["Control"]
    top, bottom = telmo.info_lines(j, shown)[-1]
    return (control.x + 4, top, control.width - 8, bottom - top)


def still(j, ruler):
    """The marker's place once it stays for half a second. The marker is drawn off and on again
    where it moves: a look between the two sees none, and counts as a move."""
    places = []

    def settled():
        places.append(marker_x(j, ruler))
        return len(places) > 5 and len(set(places[-5:])) == 1 and places[-1] is not None

    j.wait_for(settled, 10, "the marker stands still")
    return places[-1]


def time_palette(j):
    shown = telmo.start_desktop(j)
    time = shown["Time"]
    ruler, page = rect(time, RULER), rect(time, PAGE)
    # The keys go to the window under the pointer (without a window manager) or to the one last
    # clicked: the pointer rests on the palette's empty middle, and a click there gives it the focus.
    rest = (time.x + time.width // 2, time.y + PAGE[1] + 16)
    j.click(*rest)
    start_ruler = telmo.settle(j, time) and j.pixels(*ruler)
    start_page = j.pixels(*page)
    at_zero = marker_x(j, ruler)
    j.check(at_zero is not None, "the marker shows on the ruler")
    code = timecode(j, shown)
    code_at_zero = j.pixels(*code)
    j.screenshot("start")

    # S switches to the other page (the time page), the page button back again, S once more to the
    # time page.
    j.key("s")
    j.wait_changed(page, start_page, 10, "S switches the time palette's page")
    time_page = telmo.settle(j, time) and j.pixels(*page)
    j.screenshot("time-page")
    j.click(time.x + PAGE_BUTTON[0], time.y + PAGE_BUTTON[1])
    j.wait_changed(page, time_page, 10, "the page button switches the page back")
    selection_page = telmo.settle(j, time) and j.pixels(*page)
    j.move(*rest)
    j.key("s")
    j.wait_changed(page, selection_page, 10, "S switches to the time page again")
    telmo.settle(j, time)

    # A drag on the marker moves the current time: the marker follows the pointer and stays there,
    # and the control palette's timecode shows the new time.
    drag_marker(j, time, ruler, at_zero)
    j.wait_changed(code, code_at_zero, 10, "the control palette's timecode shows the dragged time")
    j.screenshot("dragged")
    j.move(*rest)
    # Home brings it back to the start, and the ruler shows as it did.
    j.key("Home")
    j.wait_for(lambda: marker_x(j, ruler) == at_zero, 10, "Home moves the marker back to the start")
    j.wait_for(lambda: j.pixels(*ruler) == start_ruler, 10, "the ruler shows as it did at the start")
    # End goes to the end of the animation: in the default scene, which has none, its start.
    drag_marker(j, time, ruler, at_zero)
    j.move(*rest)
    j.key("End")
    j.wait_for(lambda: marker_x(j, ruler) == at_zero, 10, "End moves the marker to the animation's end")

    # An animation: a sphere moved at a later time is keyed there (keys are made automatically).
    view = telmo.view_rect(shown)
    with_sphere = telmo.add_sphere(j, shown)
    drag_marker(j, time, ruler, at_zero, 600)
    later = j.wait_still(view)
    grab = telmo.selected_point(j, view)
    j.check(grab is not None, "the new sphere shows selected")
    j.drag(grab, (grab[0] + 120, grab[1]))
    j.wait_changed(view, later, 10, "dragging the sphere moves it")
    j.wait_still(view)
    # Home goes back to the start; Space plays: the marker and the timecode move. Space again stops
    # the playback before the animation's end.
    j.move(*rest)
    j.key("Home")
    j.wait_for(lambda: marker_x(j, ruler) == at_zero, 10, "Home moves the marker back to the start")
    code = timecode(j, shown)
    code_at_start = telmo.settle(j, time) and j.pixels(*code)
    j.key("space")
    j.wait_for(lambda: (marker_x(j, ruler) or 0) > at_zero + 20, 10, "Space plays the animation: the marker moves")
    j.check(j.pixels(*code) != code_at_start, "the timecode moves with the playback")
    j.wait_for(lambda: (marker_x(j, ruler) or 0) > at_zero + 60, 10, "the playback goes on by itself")
    j.key("space")
    stopped = still(j, ruler)
    j.screenshot("stopped")
    j.check(stopped < at_zero + 600 - SNAP, "Space again stops the playback before the end (%d)" % stopped)
    j.key("End")
    j.wait_for(lambda: abs((marker_x(j, ruler) or 0) - at_zero - 600) <= SNAP, 10, "End goes to the animation's end")

    # The working range's end dragged back along the guide line follows the pointer.
    j.move(*rest)
    j.key("Home")
    j.wait_for(lambda: marker_x(j, ruler) == at_zero, 10, "Home moves the marker back to the start")
    drag_range_end(j, time, ruler)
    j.screenshot("range-end-dragged")

    telmo.menu_still_answers(j, 0, "the time palette's keys and drags")
    known = {w.xid for w in j.windows() if w.viewable}
    j.key("ctrl+q")

    def ended_or_asked():
        if j.proc.poll() is not None:
            return "ended"
        return "asked" if any(w.viewable and w.xid not in known for w in j.windows()) else None

    if j.wait_for(ended_or_asked, 30, "Control+Q quits or asks about the changed time") == "asked":
        j.key("d")
    status = j.wait_exit(60)
    j.check(status == 0, "the program quits with status 0 (got %d)" % status)


journey.run(time_palette)
