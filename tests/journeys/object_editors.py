#!/usr/bin/python3
"""The object editors on a new sphere: the 3D transformation dialog from the edit palette's resize
menu (typed scales applied with Return and undone in one step, typing thrown away with Escape and
with its Cancel button, other windows refusing clicks while it is open, its OK button), then the
family popup from the family chiclet beside the selection, used press-drag-release like a menu and
as a dialog closed with its OK button and with Escape; last a second sphere, and Control+Q asks
about the changed scene."""

import journey
import telmo

# The edit palette's resize options arrow, in the palette's own pixels.
RESIZE_OPTIONS = (76, 84)
# Buttons and chiclets, in the dialogs' own pixels (their resources' locations).
TRANSFORM_OK = (256, 171)
TRANSFORM_CANCEL = (184, 171)
FAMILY_OK = (146, 153)
FAMILY_CHICLET_3 = (78, 18)
FAMILY_CHICLET_5 = (18, 38)
# Family colours as the swatch shows them: the default family, families 4 and 6 ("family 3" and
# "family 5" of the popup).
DEFAULT_FAMILY = (85, 85, 85)
FAMILY_3 = (252, 239, 7)
FAMILY_5 = (220, 162, 208)


def find_block(j, rect, colour, size=8):
    """The top left corner of a size x size block of one colour in the rectangle, or None."""
    x0, y0, width, height = rect
    data = j.pixels(x0, y0, width, height)
    want = bytes((colour[2], colour[1], colour[0]))

    def at(x, y):
        i = (y * width + x) * 4
        return data[i:i + 3] == want

    for y in range(0, height - size + 1):
        for x in range(0, width - size + 1):
            if at(x, y) and at(x + size - 1, y) and at(x, y + size - 1) and at(x + size - 1, y + size - 1) \
                    and all(at(x + dx, y + dy) for dy in range(size) for dx in range(size)):
                return x0 + x, y0 + y
    return None


def new_window(j, known, what, wider_than=100):
    return j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                    and w.width > wider_than), None), 10, what)


def gone(j, window, what):
    j.wait_for(lambda: not any(w.xid == window.xid and w.viewable for w in j.windows()), 10, what)


def open_transformation(j, edit):
    """The resize options menu of the edit palette, then its last item, "3D Transformation"."""
    known = {w.xid for w in j.windows() if w.viewable}
    j.move(edit.x + RESIZE_OPTIONS[0], edit.y + RESIZE_OPTIONS[1])
    j.xdotool("mousedown", 1)
    menu = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 5,
                      "the resize options menu opens")
    j.xdotool("mouseup", 1)
    telmo.settle(j, menu, quiet=0.3)
    known.add(menu.xid)
    j.click(menu.x + menu.width // 3, menu.y + menu.height - 10)
    dialog = new_window(j, known, "its item 3D Transformation opens the dialog")
    telmo.settle(j, dialog)
    return dialog


def object_editors(j):
    shown, sphere = telmo.start_with_sphere(j)
    create = shown["Create"]
    view = telmo.view_rect(shown)

    # The edit palette in front, then the 3D transformation dialog: the scale fields take 50.
    # The pointer leaves the sphere icon first, so that its fading glow is not taken for the change.
    j.move(view[0] + view[2] // 2, view[1] + 20)
    before = telmo.settle(j, create)
    j.key("ctrl+2")
    j.wait_changed((create.x, create.y, create.width, create.height), before, 5, "Control+2 shows the edit palette")
    edit = j.window("Edit")
    telmo.settle(j, edit)
    dialog = open_transformation(j, edit)
    # 300 x 196 and its drop shadow.
    j.check(300 <= dialog.width <= 310 and 196 <= dialog.height <= 206, "the dialog is 300 x 196 (got %dx%d)"
            % (dialog.width, dialog.height))
    j.screenshot("transformation-open")

    # While it is open a click into the view, which would drop the selection and its chiclets,
    # changes nothing beside the dialog.
    right = dialog.x + dialog.width + 4
    beside = (right, view[1], view[0] + view[2] - right, view[3])
    chiclets = j.wait_still(beside)
    j.click(view[0] + 40, view[1] + 40)
    j.check(j.wait_still(beside) == chiclets, "while the dialog is open a click into the view changes nothing")
    j.check(any(w.xid == dialog.xid and w.viewable for w in j.windows()), "and the dialog stays open")

    # "scale x" has the caret with its 100 selected: typing replaces it, Tab goes on.
    field = telmo.settle(j, dialog)
    j.type("50")
    j.wait_changed((dialog.x, dialog.y, dialog.width, dialog.height), field, 5, "typing reaches the scale field")
    j.key("Tab")
    j.type("50")
    j.key("Tab")
    j.type("50")
    telmo.settle(j, dialog)
    j.screenshot("transformation-typed")
    j.key("Return")
    gone(j, dialog, "Return closes the dialog")
    j.wait_changed(view, sphere, 10, "Return applies the scale: the sphere shrinks")
    halved = j.wait_still(view)
    j.screenshot("transformation-applied")
    j.key("ctrl+z")
    j.wait_changed(view, halved, 10, "one undo step brings the sphere's size back")
    j.wait_still(view)

    # Typing thrown away with Escape, then with the Cancel button: the view stays.
    undone = j.wait_still(view)
    for close in ("Escape", "cancel button"):
        dialog = open_transformation(j, edit)
        j.type("400")
        telmo.settle(j, dialog)
        if close == "Escape":
            j.key("Escape")
        else:
            j.click(dialog.x + TRANSFORM_CANCEL[0], dialog.y + TRANSFORM_CANCEL[1])
        gone(j, dialog, "%s closes the dialog" % close)
        j.check(j.wait_still(view) == undone, "after %s the sphere is as it was" % close)

    # The OK button: offset x 100 (about ten scene units) moves the sphere aside.
    dialog = open_transformation(j, edit)
    j.key("shift+Tab")
    j.key("shift+Tab")
    j.key("shift+Tab")
    j.key("shift+Tab")
    j.key("shift+Tab")
    j.key("shift+Tab")
    j.type("100")
    telmo.settle(j, dialog)
    j.screenshot("transformation-offset")
    j.click(dialog.x + TRANSFORM_OK[0], dialog.y + TRANSFORM_OK[1])
    gone(j, dialog, "the OK button closes the dialog")
    j.wait_changed(view, undone, 10, "the OK button applies the offset: the sphere moves")
    j.wait_still(view)

    # The family chiclet beside the selection shows the default family's grey swatch.
    swatch = j.wait_for(lambda: find_block(j, view, DEFAULT_FAMILY), 10,
                        "the family chiclet shows the default family's swatch")
    j.log("family swatch at %s" % (swatch,))
    chiclet = (swatch[0] + 4, swatch[1] + 4)

    # Press on it, drag over family 5 in the popup, release: the selection takes family 5.
    known = {w.xid for w in j.windows() if w.viewable}
    j.move(*chiclet)
    j.xdotool("mousedown", 1)
    popup = new_window(j, known, "a press on the family chiclet opens the family popup", wider_than=60)
    j.check(abs(popup.x - (chiclet[0] + 15)) <= 1 and abs(popup.y - (chiclet[1] + 5)) <= 1,
            "the popup opens beside the pointer (at %d,%d for a pointer at %d,%d)"
            % (popup.x, popup.y, chiclet[0], chiclet[1]))
    j.move(popup.x + FAMILY_CHICLET_5[0] - 4, popup.y + FAMILY_CHICLET_5[1] - 4)
    j.move(popup.x + FAMILY_CHICLET_5[0], popup.y + FAMILY_CHICLET_5[1])
    telmo.settle(j, popup, quiet=0.3)
    j.screenshot("family-dragged-over-5")
    j.xdotool("mouseup", 1)
    gone(j, popup, "releasing the button closes the popup")
    j.wait_for(lambda: find_block(j, view, FAMILY_5), 10, "the swatch shows family 5's colour")
    j.wait_still(view)

    # A click leaves the popup open as a dialog: family 3 chosen, OK.
    swatch = find_block(j, view, FAMILY_5)
    chiclet = (swatch[0] + 4, swatch[1] + 4)
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(*chiclet)
    popup = new_window(j, known, "a click on the family chiclet opens the popup", wider_than=60)
    still = telmo.settle(j, popup)
    j.check(any(w.xid == popup.xid and w.viewable for w in j.windows()), "after the click the popup stays open")
    j.click(popup.x + FAMILY_CHICLET_3[0], popup.y + FAMILY_CHICLET_3[1])
    j.wait_changed((popup.x, popup.y, popup.width, popup.height), still, 5, "a click on a chiclet chooses it")
    chose = telmo.settle(j, popup)
    # The name field has the chosen family's name, ready to be typed over.
    j.type("Rocks")
    j.wait_changed((popup.x, popup.y, popup.width, popup.height), chose, 5, "typing renames the family")
    telmo.settle(j, popup)
    j.screenshot("family-chose-3-renamed")
    j.click(popup.x + FAMILY_OK[0], popup.y + FAMILY_OK[1])
    gone(j, popup, "the popup's OK button closes it")
    j.wait_for(lambda: find_block(j, view, FAMILY_3), 10, "the swatch shows family 3's colour")
    chosen = j.wait_still(view)

    # Opened again and closed with Escape: nothing changes.
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(*chiclet)
    popup = new_window(j, known, "the family popup opens once more", wider_than=60)
    telmo.settle(j, popup)
    j.key("Escape")
    gone(j, popup, "Escape closes the family popup")
    after = j.wait_still(view)
    if after != chosen:
        diff = [i // 4 for i in range(0, len(after), 4) if after[i:i + 3] != chosen[i:i + 3]]
        xs = [i % view[2] + view[0] for i in diff]
        ys = [i // view[2] + view[1] for i in diff]
        j.log("%d pixels changed, x %d..%d, y %d..%d" % (len(diff), min(xs), max(xs), min(ys), max(ys)))
    j.check(after == chosen, "after Escape the view is as it was")

    # Still answering: the create palette comes back and its sphere icon adds a second sphere.
    j.key("ctrl+1")
    create = j.wait_for(lambda: j.window("Create"), 5, "Control+1 shows the create palette")
    telmo.settle(j, create)
    j.click(create.x + telmo.SPHERE_ICON[0], create.y + telmo.SPHERE_ICON[1])
    j.wait_changed(view, chosen, 10, "afterwards the program still answers: a second sphere is added")
    j.screenshot("second-sphere")
    # The changes are to be kept: Control+Q, given to the document window, asks first; D answers
    # "dont save".
    j.click(view[0] + 40, view[1] + 40)
    j.wait_still(view)
    known = {w.xid for w in j.windows() if w.viewable}
    j.key("ctrl+q")
    new_window(j, known, "Control+Q asks about the changed scene")
    j.key("d")
    status = j.wait_exit(60)
    j.check(status == 0, "D quits without saving, status 0 (got %d)" % status)


journey.run(object_editors)
