#!/usr/bin/python3
"""A render a person watches: Control+R, the picture grows in the document window before the
render ends, the percentage shows in the information line, and the finished picture stays shown."""

import journey
import telmo


def render_watch(j):
    shown = telmo.start_desktop(j)
    doc = shown[telmo.DOCUMENT]
    control = shown["Control"]
    whole = telmo.view_rect(shown)
    info = (control.x, control.y, control.width, control.height)
    before = j.pixels(*whole)
    info_before = j.pixels(*info)

    j.key("ctrl+r")
    percent = telmo.render_percent(j)
    j.wait_for(percent, 20, "the render starts (its percentage is kept)")
    j.wait_changed(whole, before, 20, "the document window shows the picture as it is rendered")
    early = percent()
    j.check(early is not None, "the window changed while the render still ran (%s)" % early)
    j.check(j.pixels(*info) != info_before, "the control palette's information shows the progress")
    j.screenshot("rendering")
    j.wait_for(lambda: percent() is None, 600, "the render ends")
    finished = j.wait_still(whole, quiet=1.0)
    j.screenshot("rendered")
    j.check(finished != before, "the finished picture is shown")
    colours = {finished[i:i + 3] for i in range(0, len(finished), 4 * 97)}
    j.check(len(colours) > 20, "the shown picture has content (%d colours sampled)" % len(colours))
    # The finished render is a change to keep: Control+Q asks first, D answers "dont save".
    telmo.quit_without_saving(j, "the unsaved render")


journey.run(render_watch)
