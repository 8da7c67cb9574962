#!/usr/bin/python3
"""The time palette under the document: the S key and its page button switch its two pages, End
and Home move its marker to the animation's end and back to its start, a drag on the ruler's marker
moves the current time (the marker follows the pointer and stays); the program still answers and
quits."""

import journey
import telmo

# Points of the palette's controls, in its own pixels (their resource locations): the ruler's strip
# and the page strip below it, the page button at the page strip's left, the marker at time 0.
RULER = (4, 4, -48, 24)
PAGE = (4, 30, -8, 32)
PAGE_BUTTON = (16, 46)
MARKER_AT_ZERO = (12, 16)


def rect(palette, where):
    return (palette.x + where[0], palette.y + where[1], palette.width + where[2], where[3])


def marker_x(j, ruler):
    """The middle of the marker's red head on the ruler, in screen pixels; None when it does not show."""
    x0, y0, width, height = ruler
    data = j.pixels(*ruler)
    xs = [x for y in range(height) for x in range(width)
          if data[(y * width + x) * 4 + 2] > 170 and data[(y * width + x) * 4 + 2] - data[(y * width + x) * 4 + 1] > 70]
    return x0 + (min(xs) + max(xs)) // 2 if xs else None


def drag_marker(j, time, ruler, at_zero):
    x, y = time.x + MARKER_AT_ZERO[0], time.y + MARKER_AT_ZERO[1]
    j.move(x, y)
    j.xdotool("mousedown", 1)
    for i in range(1, 9):
        j.move(x + 25 * i, y)
    j.wait_for(lambda: (marker_x(j, ruler) or 0) > at_zero + 20, 10, "the marker follows the drag")
    j.xdotool("mouseup", 1)
    telmo.settle(j, time)
    dragged = marker_x(j, ruler)
    j.check(dragged > at_zero + 20, "the marker stays where the drag left it (%d, from %d)" % (dragged, at_zero))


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

    # A drag on the marker moves the current time: the marker follows the pointer and stays there.
    drag_marker(j, time, ruler, at_zero)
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
