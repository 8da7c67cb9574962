#!/usr/bin/python3
"""A message box leaves the windows as they were: with a sphere made, Control+Q asks whether to save
the changes; Escape answers Cancel, and once the question has closed the program still runs, the
palettes lie over the document window in the order they had (the create palette in front of the
edit and sky and fog palettes that share its place) and show what they showed. Then D answers the
question "dont save" and the program quits."""

import journey
import telmo


def stacking(j):
    """The titles of the shown document window and palettes, lowest first."""
    names = (telmo.DOCUMENT,) + telmo.PALETTES
    return [w.title for w in j.windows() if w.viewable and w.title in names]


def message_box_order(j):
    shown = telmo.start_desktop(j)
    telmo.add_sphere(j, shown)
    view = telmo.view_rect(shown)
    j.wait_still(view, quiet=1.0)
    before = stacking(j)
    j.check(before.index("Create") > before.index(telmo.DOCUMENT), "the create palette lies over the document (%s)" % before)
    rects = {name: (shown[name].x, shown[name].y, shown[name].width, shown[name].height) for name in ("Create", "Time")}
    palettes = {name: j.wait_still(rect, quiet=0.5) for name, rect in rects.items()}

    known = {w.xid for w in j.windows() if w.viewable}
    j.key("ctrl+q")
    question = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 10,
                          "Control+Q on the changed scene asks whether to save it")
    telmo.settle(j, question)
    j.screenshot("question")
    j.key("Escape")
    j.wait_for(lambda: not any(w.xid == question.xid and w.viewable for w in j.windows()), 10,
               "Escape closes the question")
    j.wait_still((0, 0, j.size[0], j.size[1]), quiet=1.0, what="the screen settles after the question")
    j.screenshot("question-closed")
    j.check(j.proc.poll() is None, "Cancel keeps the program running")
    after = stacking(j)
    j.check(after == before, "the palettes keep their order over the document (%s, before %s)" % (after, before))
    for name, pixels in palettes.items():
        j.wait_for(lambda: j.pixels(*rects[name]) == pixels, 5,
                   "the %s palette shows what it showed before the question" % name)

    telmo.quit_without_saving(j, "the scene with the sphere")


if __name__ == "__main__":
    journey.run(message_box_order)
