#!/usr/bin/python3
"""The mesh editor and the torus editor, each opened with Control+T (Edit Object) on a new object of
the create palette. The mesh editor on a new stone: its "smooth" button smooths the stone while the
status line reports it, then says it is smoothed, a drag up its angle slider fills more of it and shows the angle, plain D
opens nothing, "unsmooth" and Escape close it with the stone drawn as before, reopened its ok
button closes it. The torus editor on a new torus: a typed tube radius shows in
its field, a drag across its preview changes the radius again, its cancel button closes it leaving
the torus; reopened, a typed tube radius and its ok button make the torus in the
view thinner, and Control+Z brings the torus back as it was. The program still answers (its first
menu opens) and quits."""

import time

import journey
import telmo

# The create palette's stone (a triangle mesh) and torus icons, in the palette's own pixels (their
# resources' locations; the torus in its middle, the hole of its ring, which takes the click as the
# rest of the icon's cell does).
STONE_ICON = (155, 40)
TORUS_ICON = (317, 40)
# The mesh editor's controls, in its window's pixels (its resource's locations).
MESH_SIZE = (232, 214)
MESH_STATUS = (12, 30, 208, 18)
MESH_SLIDER = (20, 56, 20, 120)
MESH_SMOOTH = (128, 71)
MESH_UNSMOOTH = (128, 101)
MESH_OK = (188, 193)
# The torus editor's controls.
TORUS_SIZE = (248, 240)
TORUS_PREVIEW = (44, 34, 160, 120)
TORUS_FIELD = (144, 192)
TORUS_FIELD_RECT = (112, 182, 64, 20)
TORUS_CANCEL = (132, 225)
TORUS_OK = (204, 225)


def new_dialog(j, known, size, what):
    """The new window of the dialog's size with its drop shadow (a few pixels more, right and below)."""
    return j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                    and 0 <= w.width - size[0] <= 12 and 0 <= w.height - size[1] <= 12), None),
                      15, what)


def open_editor(j, size, what):
    known = {w.xid for w in j.windows() if w.viewable}
    j.key("ctrl+t")
    dialog = new_dialog(j, known, size, what)
    telmo.settle(j, dialog, quiet=0.5)
    return dialog


def at(dialog, point):
    return dialog.x + point[0], dialog.y + point[1]


def rect(dialog, r):
    return (dialog.x + r[0], dialog.y + r[1], r[2], r[3])


def near(a, b):
    """Two captures of one region (four bytes a pixel) that differ in fewer than a dozen pixels."""
    if len(a) != len(b):
        return False
    differ = 0
    for i in range(0, len(a), 4):
        if a[i:i + 3] != b[i:i + 3]:
            differ += 1
            if differ >= 12:
                return False
    return True


def closed(j, dialog, what):
    j.wait_for(lambda: not any(w.xid == dialog.xid and w.viewable for w in j.windows()), 10, what)


def mesh_editor(j, shown, view, empty):
    create = shown["Create"]
    with_stone = telmo.add_from_icon(j, (create.x + STONE_ICON[0], create.y + STONE_ICON[1]), view, empty,
                                     "stone")
    editor = open_editor(j, MESH_SIZE, "Control+T on the new stone opens the mesh editor")
    j.screenshot("mesh-editor-open")
    status = rect(editor, MESH_STATUS)
    summary = j.wait_still(status, quiet=0.3)

    # "smooth": the status line reports the smoothing, then the summary with the angle smoothed at.
    j.click(*at(editor, MESH_SMOOTH))
    j.screenshot("mesh-smoothed")
    time.sleep(0.5)
    smoothed = j.wait_still(status, quiet=0.5)

    # A drag up the angle slider: more of it filled, the angle in the status line.
    slider = rect(editor, MESH_SLIDER)
    before = j.wait_still(slider, quiet=0.3)
    start = (slider[0] + 10, slider[1] + 100)
    j.move(*start)
    j.xdotool("mousedown", 1)
    for i in range(1, 9):
        j.move(start[0], start[1] - 5 * i)
    j.wait_changed(slider, before, 10, "dragging the slider up fills more of it")
    j.check(j.pixels(*status) != summary, "the status line shows the angle while the slider is held")
    j.screenshot("mesh-slider")
    j.xdotool("mouseup", 1)

    # Plain D is taken and opens nothing.
    known = {w.xid for w in j.windows() if w.viewable}
    j.key("d")
    j.wait_still(rect(editor, (0, 0) + MESH_SIZE), quiet=0.5)
    j.check(all(w.xid in known for w in j.windows() if w.viewable), "plain D opens no window")

    # "unsmooth", whose summary says so (not the smoothed one), then Escape: the editor closes and
    # the stone is drawn as it was.
    j.click(*at(editor, MESH_UNSMOOTH))
    time.sleep(0.5)
    j.check(j.wait_still(status, quiet=0.5) != smoothed, "after unsmooth the summary no longer says smoothed")
    j.screenshot("mesh-unsmoothed")
    j.key("Escape")
    closed(j, editor, "Escape closes the mesh editor")
    j.check(near(j.wait_still(view, quiet=1.0), with_stone), "after Escape the stone is drawn as before the editor")

    # Reopened, the ok button closes it.
    editor = open_editor(j, MESH_SIZE, "Control+T on the stone opens the mesh editor again")
    j.click(*at(editor, MESH_OK))
    closed(j, editor, "the ok button closes the mesh editor")


def torus_editor(j, shown, view):
    create = shown["Create"]
    before = j.wait_still(view, quiet=0.5)
    telmo.add_from_icon(j, (create.x + TORUS_ICON[0], create.y + TORUS_ICON[1]), view, before, "torus")
    with_torus = j.wait_still(view, quiet=0.5)
    editor = open_editor(j, TORUS_SIZE, "Control+T on the new torus opens the torus editor")
    field = rect(editor, TORUS_FIELD_RECT)
    opened = j.wait_still(field, quiet=0.3)
    j.screenshot("torus-editor-open")

    # A typed tube radius (its whole text selected at the opening) replaces the field's.
    j.type("40")
    j.wait_changed(field, opened, 10, "the typed tube radius shows in the field")
    typed = j.wait_still(field, quiet=0.3)
    j.screenshot("torus-typed")
    # A drag across the preview changes the radius in the field again.
    preview = rect(editor, TORUS_PREVIEW)
    centre = (preview[0] + preview[2] // 2, preview[1] + preview[3] // 2)
    j.drag(centre, (centre[0] + 40, centre[1]))
    j.wait_changed(field, typed, 10, "a drag across the preview changes the radius")
    j.screenshot("torus-dragged")
    j.click(*at(editor, TORUS_CANCEL))
    closed(j, editor, "the cancel button closes the torus editor")
    telmo.settle(j, shown[telmo.DOCUMENT], quiet=1.0)
    j.wait_for(lambda: near(j.pixels(*view), with_torus), 10, "after cancel the torus is as it was")

    # Reopened: a thin tube and ok make the torus in the view thinner; Control+Z brings it back.
    editor = open_editor(j, TORUS_SIZE, "Control+T opens the torus editor again")
    j.click(*at(editor, TORUS_FIELD))
    j.key("ctrl+a")
    j.key(*["BackSpace"] * 6)
    j.type("20")
    j.click(*at(editor, TORUS_OK))
    closed(j, editor, "the ok button closes the torus editor")
    j.wait_changed(view, with_torus, 10, "the torus in the view takes the new tube radius")
    j.wait_still(view, quiet=0.5)
    j.screenshot("torus-applied")
    j.key("ctrl+z")
    j.wait_for(lambda: near(j.pixels(*view), with_torus), 10, "Control+Z gives the torus its radii back")


def mesh_torus_editors(j):
    shown = telmo.start_desktop(j)
    view = telmo.view_rect(shown)
    empty = j.wait_still(view, quiet=0.5)
    mesh_editor(j, shown, view, empty)
    torus_editor(j, shown, view)
    telmo.menu_still_answers(j, 0, "the mesh and torus editors closed")
    telmo.quit_without_saving(j, "the changed scene")


if __name__ == "__main__":
    journey.run(mesh_torus_editors)
