#!/usr/bin/python3
"""A name longer than the Save As dialog's field. With a new sphere in the scene, Control+Shift+S
opens the dialog and a name of a hundred characters is typed over its proposal: the field keeps the
caret and the name's end in view (each last character typed still changes what the field shows,
and nothing is drawn beside the field), Home brings the name's start back and End its end again.
Return saves the scene under the whole name; the program quits and, started again on that file,
shows the scene; it still answers and quits."""

import os

import journey
import telmo

# The dialog (560 x 420) and its name field, in its own pixels.
DIALOG = (560, 420)
FIELD = (130, 342, 414, 24)
# The dialog's paper beside the field: the label column left of it and the strip above it.
BESIDE = [(16, 342, 100, 24), (130, 330, 414, 10)]
NAME = ("the valley at dusk with the river and the old mill, both bridges and the forest behind them, "
        "seen from the west.qv5")


def long_file_name(j):
    telmo.start_with_sphere(j)
    known = {w.xid for w in j.windows() if w.viewable}
    j.key("ctrl+shift+s")
    dialog = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                      and w.width >= DIALOG[0] and w.height >= DIALOG[1]), None), 10,
                        "Control+Shift+S opens the Save As dialog")
    telmo.settle(j, dialog)

    def area(r):
        return j.pixels(dialog.x + r[0], dialog.y + r[1], r[2], r[3])

    beside = [area(r) for r in BESIDE]
    j.key(*["BackSpace"] * 60)
    j.type(NAME[:-1])
    telmo.settle(j, dialog)
    almost = area(FIELD)
    j.type(NAME[-1])
    j.wait_for(lambda: area(FIELD) != almost, 5,
               "the last character typed still shows: the field follows the caret to the name's end")
    at_end = telmo.settle(j, dialog)
    j.screenshot("long-name")
    j.check([area(r) for r in BESIDE] == beside, "nothing of the name is drawn beside the field")
    j.key("Home")
    j.wait_for(lambda: area(FIELD) != area_at(at_end, dialog, FIELD), 5, "Home brings the name's start into view")
    j.screenshot("name-start")
    j.key("End")
    j.wait_for(lambda: j.pixels(dialog.x, dialog.y, dialog.width, dialog.height) == at_end, 5,
               "End shows the name's end again, as typed")
    j.key("Return")
    j.wait_for(lambda: not any(w.xid == dialog.xid and w.viewable for w in j.windows()), 10,
               "Return closes the dialog")
    scene = os.path.join(j.work, NAME)
    j.wait_for(lambda: os.path.exists(scene) and os.path.getsize(scene) > 0, 20,
               "the scene is written under the whole name")
    cut = [f for f in os.listdir(j.work) if f.endswith(".qv5") and f != NAME]
    j.check(not cut, "no scene under a cut name (%s)" % cut)
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits the saved scene, status 0 (got %d)" % status)

    shown = telmo.start_desktop(j, scene)
    j.check(any(w.title == telmo.DOCUMENT for w in shown.values()), "started again on the file, it shows the scene")
    j.screenshot("reopened")
    telmo.menu_still_answers(j, 0, "the scene opened")
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits, status 0 (got %d)" % status)


def area_at(pixels, window, r):
    """The rectangle r of a window's pixels taken whole (4 bytes a pixel)."""
    rows = [pixels[((r[1] + y) * window.width + r[0]) * 4:((r[1] + y) * window.width + r[0] + r[2]) * 4]
            for y in range(r[3])]
    return b"".join(rows)


if __name__ == "__main__":
    journey.run(long_file_name)
