#!/usr/bin/python3
"""The tree lab, opened with Control+T (Edit Object) on a tree added from the create palette with a
click at the tree icon's centre. A drag along its gravity slider regrows the tree in the wireframe
preview once the button is up; a value typed into the leaves slider's value regrows it again; a
click on memory dot 1 lights it (the working set stored). An entry clicked in the tree shape combo's
list and one in the leaf shape combo's list each show in their combo and regrow the tree. Its
cancel button closes it with the tree in the view as it was; reopened, a drag along the randomness
slider, a tree shape clicked in its combo and its ok button keep the regrown tree, which the view
then shows changed. Saved under a typed name, quit and started again with that scene, the information
lines name the selected tree and count its triangles as they did before the quit. The lab covers the desktop: its controls keep their places at its top left, the preview takes
the rest and the buttons follow the preview's bottom right corner. The program still answers (its
first menu opens) and quits."""

import os

import journey
import telmo

# The create palette's tree icon, in the palette's own pixels (its resource's location): its centre,
# on the crown, where the picture is opaque enough for the icon to take the press.
TREE_ICON = (128, 40)
# The tree lab's controls, in its own pixels (its resource's locations), and the size it is laid out
# for. The preview keeps its top left corner and its margins to the window's right and bottom edges;
# the buttons are placed from the window's bottom right corner.
LAYOUT = (1000, 720)
PREVIEW_AT = (520, 44)
PREVIEW_MARGINS = (16, 196)
GRAVITY_BAR = (192, 302, 130, 12)
RANDOMNESS_BAR = (192, 328, 130, 12)
LEAVES_TEXT = (350, 414)
DOT_1 = (126, 580, 18, 18)
LEAF_COMBO = (110, 486, 130, 20)
TREE_SHAPE_COMBO = (340, 486, 130, 20)
CANCEL_FROM_CORNER = (176, 30)
OK_FROM_CORNER = (64, 30)
# Two views of one tree differ in fewer pixels than this (the selection's handles may be redrawn).
SAME_VIEW = 100


def at(lab, point):
    return lab.x + point[0], lab.y + point[1]


def rect(lab, r):
    return (lab.x + r[0], lab.y + r[1], r[2], r[3])


def preview_rect(lab):
    return rect(lab, PREVIEW_AT + (lab.width - PREVIEW_AT[0] - PREVIEW_MARGINS[0],
                                   lab.height - PREVIEW_AT[1] - PREVIEW_MARGINS[1]))


def from_corner(lab, offset):
    return lab.x + lab.width - offset[0], lab.y + lab.height - offset[1]


def open_lab(j, what):
    known = {w.xid for w in j.windows() if w.viewable}
    j.key("ctrl+t")
    lab = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                   and w.width >= LAYOUT[0] and w.height >= LAYOUT[1]), None), 20, what)
    telmo.settle(j, lab, quiet=1.0)
    j.check(lab.width >= j.size[0] - 2 and lab.height >= j.size[1] - 40, "the tree lab covers the desktop (%s)" % lab)
    return lab


def closed(j, lab, what):
    j.wait_for(lambda: not any(w.xid == lab.xid and w.viewable for w in j.windows()), 15, what)


def differing(a, b):
    """The pixels (four bytes each) in which two captures of one region differ."""
    return sum(1 for i in range(0, min(len(a), len(b)), 4) if a[i:i + 3] != b[i:i + 3])


def drag_bar(j, lab, bar, pixels):
    """A drag along a slider's bar from its first quarter by that many pixels."""
    track = rect(lab, bar)
    start = (track[0] + track[2] // 4, track[1] + track[3] // 2)
    j.drag(start, (start[0] + pixels, start[1]))


def choose_from_combo(j, lab, combo, row, preview, before, what):
    """A click on the combo opens its list; a click on its text row chooses that entry: the combo
    shows it and the tree regrows in the preview. The settled preview."""
    box = rect(lab, combo)
    shown = j.wait_still(box, quiet=0.3)
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(box[0] + box[2] // 2, box[1] + box[3] // 2)
    menu = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 15,
                      "a click on the %s opens its list" % what)
    telmo.settle(j, menu, quiet=0.3)
    j.screenshot("tree-lab-%s-list" % what.replace(" ", "-"))
    rows = telmo.item_rows(j, menu)
    j.check(len(rows) > row, "the %s's list shows its entries (%d rows)" % (what, len(rows)))
    j.click(menu.x + 40, rows[row][0])
    j.wait_for(lambda: not any(w.xid == menu.xid and w.viewable for w in j.windows()), 15,
               "the %s's list closes after the click" % what)
    j.wait_changed(box, shown, 15, "the %s shows the chosen entry" % what)
    j.wait_changed(preview, before, 30, "the chosen %s entry regrows the tree" % what)
    return j.wait_still(preview, quiet=1.0, what="the tree regrown from the %s entry is drawn" % what)


def info_picture(j, shown, view, what):
    """The pixels of the two information lines above the timecode while the pointer rests on a
    corner of the view, once they stay drawn."""
    j.move(view[0] + 10, view[1] + 10)
    lines = j.wait_for(lambda: (lambda found: found if len(found) == 3 else None)(telmo.info_lines(j, shown)), 10,
                       "the information lines show %s above the timecode" % what)
    control = shown["Control"]
    box = (control.x, lines[0][0], control.width, lines[1][1] - lines[0][0])
    drawn = j.wait_still(box, quiet=1.0, what="the information lines of %s stay drawn" % what)
    j.screenshot("info-" + what.replace(" ", "-"))
    return box, drawn


def tree_lab(j):
    shown = telmo.start_desktop(j)
    view = telmo.view_rect(shown)
    empty = j.wait_still(view, quiet=0.5)
    create = shown["Create"]
    with_tree = telmo.add_from_icon(j, (create.x + TREE_ICON[0], create.y + TREE_ICON[1]), view, empty, "tree")
    j.screenshot("tree-added")
    lab = open_lab(j, "Control+T on the new tree opens the tree lab")
    preview = preview_rect(lab)
    grown = j.wait_still(preview, quiet=1.0, what="the wireframe preview shows the tree")
    j.screenshot("tree-lab-open")

    # A drag along the gravity slider: the tree grows again once the button is up.
    drag_bar(j, lab, GRAVITY_BAR, 60)
    j.wait_changed(preview, grown, 30, "the gravity drag regrows the tree in the preview")
    dragged = j.wait_still(preview, quiet=1.0, what="the regrown tree is drawn")
    j.screenshot("tree-lab-gravity")

    # A value typed into the leaves slider's value (its popup opens over it) regrows it again.
    j.click(*at(lab, LEAVES_TEXT))
    j.wait_still(rect(lab, (0, 0) + LAYOUT), quiet=0.5)
    j.key("ctrl+a")
    j.key(*["BackSpace"] * 4)
    j.type("6")
    j.key("Return")
    j.wait_changed(preview, dragged, 30, "a typed leaf count regrows the tree")
    typed = j.wait_still(preview, quiet=1.0, what="the tree with six leaves a twig is drawn")
    j.screenshot("tree-lab-typed")

    # Memory dot 1 lights at its first click: the working set is stored there.
    dot = rect(lab, DOT_1)
    unlit = j.wait_still(dot, quiet=0.3)
    j.click(dot[0] + dot[2] // 2, dot[1] + dot[3] // 2)
    j.wait_changed(dot, unlit, 10, "a click on memory dot 1 lights it")
    j.check(j.wait_still(preview, quiet=0.5) == typed, "storing a memory set leaves the tree as it is")
    j.screenshot("tree-lab-memory")

    # An entry of each shape combo, chosen by clicks: the tree regrows with its curve and leaves.
    shaped = choose_from_combo(j, lab, TREE_SHAPE_COMBO, 3, preview, typed, "tree shape combo")
    choose_from_combo(j, lab, LEAF_COMBO, 5, preview, shaped, "leaf shape combo")
    j.screenshot("tree-lab-presets")

    # Cancel: the lab closes and the tree in the view is as it was.
    j.click(*from_corner(lab, CANCEL_FROM_CORNER))
    closed(j, lab, "the cancel button closes the tree lab")
    telmo.settle(j, shown[telmo.DOCUMENT], quiet=1.0)
    j.wait_for(lambda: differing(j.pixels(*view), with_tree) < SAME_VIEW, 15, "after cancel the tree is as it was")

    # Reopened: a drag along the randomness slider and ok keep the regrown tree.
    lab = open_lab(j, "Control+T opens the tree lab again")
    preview = preview_rect(lab)
    grown = j.wait_still(preview, quiet=1.0, what="the preview shows the tree again")
    drag_bar(j, lab, RANDOMNESS_BAR, -25)
    j.wait_changed(preview, grown, 30, "the randomness drag regrows the tree")
    dragged = j.wait_still(preview, quiet=1.0, what="the regrown tree is drawn")
    choose_from_combo(j, lab, TREE_SHAPE_COMBO, 6, preview, dragged, "tree shape combo")
    j.click(*from_corner(lab, OK_FROM_CORNER))
    closed(j, lab, "the ok button closes the tree lab")
    j.wait_for(lambda: differing(j.pixels(*view), with_tree) >= SAME_VIEW, 15, "after ok the view shows the regrown tree")
    j.wait_still(view, quiet=1.0)
    j.screenshot("tree-lab-kept")
    # The information lines name the kept tree and count its parts, with the pointer resting on the
    # view.
    counted = info_picture(j, shown, view, "the kept tree")
    telmo.menu_still_answers(j, 0, "the tree lab closed")

    # Saved, quit and started again with the scene: the tree is the one the lab kept, counted alike.
    target = os.path.join(j.work, "tree.qv5")
    telmo.save_as(j, target)
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q after the save quits with status 0 (got %d)" % status)
    shown = telmo.start_desktop(j, target)
    view = telmo.view_rect(shown)
    j.wait_still(view, quiet=2.0, timeout=120, what="the reopened scene is drawn")
    # Escape takes the view from the scene's picture to the scene.
    j.key("Escape")
    j.wait_still(view, quiet=1.0)
    j.screenshot("tree-reopened")
    info_picture(j, shown, view, "the reopened tree")
    j.wait_for(lambda: j.pixels(*counted[0]) == counted[1], 10,
               "the reopened tree has the name and the triangle count of the kept one")
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q on the unchanged scene quits with status 0 (got %d)" % status)


if __name__ == "__main__":
    journey.run(tree_lab)
