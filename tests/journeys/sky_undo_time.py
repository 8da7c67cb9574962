#!/usr/bin/python3
"""Undoing a sky change leaves the time where it is: a sphere keyed later in the animation (the
time palette's marker dragged on, the sphere dragged there), then a drag on the sky and fog
palette's shadow scrubber; Control+Z gives the palette back exactly as it was, while the control
palette's timecode and the view (the sphere where it stood at that time) stay as they were, twice
over. The program still answers and quits."""

import journey
import telmo

# The time palette's marker at time 0 and its empty middle, in its own pixels (their resource
# locations); the sky and fog palette's shadow scrubber.
MARKER_AT_ZERO = (12, 16)
PAGE_MIDDLE_Y = 46
SHADOW_SCRUBBER = (120, 36)
# The marker is dragged this far in steps of 25 pixels: several seconds on.
LATER = 600


def timecode(j, shown):
    """The control palette's timecode line, the last of its information lines."""
    control = shown["Control"]
    top, bottom = telmo.info_lines(j, shown)[-1]
    return (control.x + 4, top, control.width - 8, bottom - top)


def sky_undo_time(j):
    shown = telmo.start_desktop(j)
    view = telmo.view_rect(shown)
    time, sky = shown["Time"], shown["Sky and Fog"]
    palette = (sky.x, sky.y, sky.width, sky.height)
    # Keys go to the window under the pointer (without a window manager) or to the one last
    # clicked: a click on the time palette's empty middle gives it the focus.
    rest = (time.x + time.width // 2, time.y + PAGE_MIDDLE_Y)
    j.click(*rest)
    telmo.add_sphere(j, shown)
    code = timecode(j, shown)
    at_zero = j.pixels(*code)

    # The marker dragged on: the timecode shows the later time; the sphere dragged there is keyed.
    x, y = time.x + MARKER_AT_ZERO[0], time.y + MARKER_AT_ZERO[1]
    j.move(x, y)
    j.xdotool("mousedown", 1)
    for i in range(1, LATER // 25 + 1):
        j.move(x + 25 * i, y)
    j.xdotool("mouseup", 1)
    j.wait_changed(code, at_zero, 10, "dragging the time palette's marker moves the time on")
    later_view = j.wait_still(view)
    grab = telmo.selected_point(j, view)
    j.check(grab is not None, "the new sphere shows selected")
    # Under a window manager the first press on the document window after the time palette may only
    # bring it to the front: a second drag follows when the sphere stays.
    j.drag(grab, (grab[0] + 120, grab[1]))
    try:
        j.wait_changed(view, later_view, 5, "dragging the sphere moves it")
    except journey.JourneyFailure:
        j.log("the first drag left the sphere where it was; dragging again")
        j.drag(grab, (grab[0] + 120, grab[1]))
        j.wait_changed(view, later_view, 10, "a second drag moves the sphere")
    j.move(*rest)
    moved = j.wait_still(view, quiet=1.0)
    later = telmo.settle(j, time) and j.pixels(*code)
    j.check(later != at_zero, "the timecode shows the later time")
    j.screenshot("sphere-keyed-later")

    # The sky and fog palette to the front; each drag on its shadow scrubber is undone with the time
    # and the sphere left alone.
    create_look = j.pixels(*palette)
    j.key("ctrl+3")
    j.wait_changed(palette, create_look, 10, "Control+3 brings the sky and fog palette to the front")
    away = (sky.x + sky.width // 2, sky.y + sky.height + 200)
    for step in (1, 2):
        j.move(*away)
        before = telmo.settle(j, sky, quiet=1.0)
        sx, sy = sky.x + SHADOW_SCRUBBER[0], sky.y + SHADOW_SCRUBBER[1]
        j.drag((sx, sy), (sx + 35, sy), steps=4)
        j.move(*away)
        j.wait_changed(palette, before, 10, "dragging the shadow scrubber changes the sky (%d)" % step)
        changed = telmo.settle(j, sky, quiet=1.0)
        j.screenshot("sky-changed-%d" % step)
        j.key("ctrl+z")
        j.wait_changed(palette, changed, 10, "Control+Z takes the sky change back (%d)" % step)
        undone = telmo.settle(j, sky, quiet=1.0)
        j.screenshot("sky-undone-%d" % step)
        j.check(undone == before, "after the undo the palette shows what it showed before the drag (%d)" % step)
        j.check(j.pixels(*code) == later, "the undo leaves the time where it was (%d)" % step)
        j.check(j.wait_still(view, quiet=1.0) == moved, "the sphere stays where it stands at that time (%d)" % step)

    telmo.menu_still_answers(j, 0, "the undone sky changes")
    telmo.quit_without_saving(j, "the keyed sphere")


journey.run(sky_undo_time)
