#!/usr/bin/python3
"""The object attributes editor on a new sphere, from the Edit menu: a name and an x origin typed and
its OK button (the sphere moves, one Control+Z takes it back and Control+Y brings it again, then the
saved scene holds the name), typing thrown away with its Cancel button and with Escape; the frame
menu under the frame text: the sphere's own frame chosen, its size typed there and OK (the sphere
grows, Control+Z shrinks it again), an origin offset typed in the own frame written at once when the
link frame is chosen again and taken back by Cancel; then with a second sphere and Select All the
name and "origin x" fields empty because the spheres differ there, and the frame menu without the
own frame; the linking page reached by its tab, a link text typed there, the animation page's
"shown always" path chosen and OK (the saved scene holds the link text), the dialog opening again
on the animation page and a choice there thrown away with Cancel; the menus still answer
afterwards."""

import os

import journey
import telmo

EDIT_MENU = 1
# "Object Attributes..." among the Edit menu's rows.
OBJECT_ATTRIBUTES = 17
# In the dialog's own pixels (its resource's locations): the buttons and two fields' insides.
OK_BUTTON = (332, 361)
CANCEL_BUTTON = (248, 361)
NAME_FIELD = (88, 76, 276, 16)
ORIGIN_X_FIELD = (88, 236, 84, 16)
FRAME_TEXT = (84, 186, 284, 20)
HIDDEN_CHECK = (84, 130, 68, 20)
OFFSET_X_FIELD = (88, 262, 84, 16)
SIZE_X_FIELD = (88, 314, 84, 16)
# The page tabs' centres, the face of the pages under them, the linking page's link text field and
# the animation page's path display choices.
TAB_1, TAB_2, TAB_3 = (80, 47), (190, 47), (312, 47)
PAGE_FACE = (84, 64, 284, 240)
LINK_FIELD = (88, 272, 276, 16)
PATH_ALWAYS = (228, 74, 68, 20)
PATH_HIDDEN = (84, 74, 68, 20)
# The frame menu's text rows (its separator is no row): link frame, own frame, apply placement,
# remove shear.
LINK_FRAME, OWN_FRAME = 0, 1


def open_attributes(j):
    menu = telmo.open_menu(j, EDIT_MENU)
    known = {w.xid for w in j.windows() if w.viewable}
    y, enabled = telmo.item_rows(j, menu)[OBJECT_ATTRIBUTES]
    j.check(enabled, "Object Attributes is enabled with a sphere selected")
    j.click(menu.x + 40, y)
    dialog = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                      and w.width > 300), None), 10, "Object Attributes opens its dialog")
    telmo.settle(j, dialog)
    return dialog


def gone(j, dialog, what):
    j.wait_for(lambda: not any(w.xid == dialog.xid and w.viewable for w in j.windows()), 10, what)


def frame_menu(j, dialog):
    """A click on the frame text: the frame menu's window and its rows once it is drawn."""
    known = {w.xid for w in j.windows() if w.viewable}
    x, y, width, height = FRAME_TEXT
    j.click(dialog.x + x + width - 30, dialog.y + y + height // 2)
    menu = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 5,
                      "a click on the frame text opens the frame menu")
    telmo.settle(j, menu, quiet=0.3)
    rows = telmo.item_rows(j, menu)
    j.check(len(rows) == 4, "the frame menu has four rows (%d found)" % len(rows))
    return menu, rows


def choose_frame(j, dialog, row, what):
    """The frame menu's row chosen; the frame text shows the change."""
    text = region(dialog, FRAME_TEXT)
    shown = j.pixels(*text)
    menu, rows = frame_menu(j, dialog)
    y, enabled = rows[row]
    j.check(enabled, "%s is offered for one sphere" % what)
    j.click(menu.x + 40, y)
    gone(j, menu, "choosing %s closes the frame menu" % what)
    j.wait_changed(text, shown, 5, "the frame text names %s" % what)
    telmo.settle(j, dialog)


def show_page(j, dialog, tab, what):
    """A click on a page's tab; the page's face changes."""
    face = region(dialog, PAGE_FACE)
    shown = j.pixels(*face)
    j.click(dialog.x + tab[0], dialog.y + tab[1])
    j.wait_changed(face, shown, 5, "its tab shows the %s" % what)
    telmo.settle(j, dialog)


def choose(j, dialog, control, what):
    """A click on a choice of the dialog; it lights."""
    area = region(dialog, control)
    plain = j.pixels(*area)
    j.click(area[0] + area[2] // 2, area[1] + area[3] // 2)
    j.wait_changed(area, plain, 5, "a click on %s lights it" % what)
    telmo.settle(j, dialog)
    return j.pixels(*area)


def region(dialog, field):
    x, y, width, height = field
    return dialog.x + x, dialog.y + y, width, height


def retype(j, dialog, field, text):
    """The field's text replaced: a click in it, its characters deleted, the text typed."""
    x, y, width, height = field
    j.click(dialog.x + x + width // 2, dialog.y + y + height // 2)
    j.key("End", *["BackSpace"] * 12)
    j.type(text)


# The caret of a focused empty field is one thin line; text is far more ink.
CARET_INK = 20


def ink(j, dialog, field):
    """The dark pixels inside a field of the dialog: text shows as ink, an empty field at most its
    caret."""
    x, y, width, height = field
    data = j.pixels(dialog.x + x, dialog.y + y, width, height)
    return sum(1 for i in range(0, len(data), 4) if max(data[i], data[i + 1], data[i + 2]) < 96)


def object_attributes(j):
    shown, sphere = telmo.start_with_sphere(j)
    view = telmo.view_rect(shown)
    folder = os.path.join(j.work, "attributes")
    os.makedirs(folder)
    first = os.path.join(folder, "ok.qv5")
    cancelled = os.path.join(folder, "cancelled.qv5")

    # The name field has the focus with its text selected: typing replaces it; Tab goes on to
    # "origin x", whose 30 display units (about three scene units) move the sphere with its origin.
    dialog = open_attributes(j)
    j.check(ink(j, dialog, NAME_FIELD) > 2 * CARET_INK, "the name field shows the sphere's name")
    j.screenshot("attributes-open")
    j.type("Pebble")
    j.key("Tab")
    j.type("30")
    telmo.settle(j, dialog)
    j.screenshot("attributes-typed")
    j.click(dialog.x + OK_BUTTON[0], dialog.y + OK_BUTTON[1])
    gone(j, dialog, "the OK button closes the dialog")
    j.wait_changed(view, sphere, 10, "OK moves the sphere")
    moved = j.wait_still(view)
    j.screenshot("attributes-applied")
    j.key("ctrl+z")
    j.wait_changed(view, moved, 10, "one Control+Z takes the change back")
    back = j.wait_still(view)
    j.check(back == sphere, "after Control+Z the view shows the sphere where it was")
    j.key("ctrl+y")
    j.wait_changed(view, back, 10, "Control+Y applies the change again")
    again = j.wait_still(view)
    j.check(again == moved, "after Control+Y the sphere is where OK put it")
    # Saving empties the undo ring, so the scene is saved once the steps were walked.
    j.check(b"Pebble" in telmo.save_as(j, first), "the saved scene holds the typed name")
    again = j.wait_still(view)

    # Typing and the hidden switch thrown away with the Cancel button and with Escape: the view and
    # the scene stay.
    for close in ("cancel button", "Escape"):
        dialog = open_attributes(j)
        j.type("Stone")
        j.key("Tab")
        j.type("7777")
        check = region(dialog, HIDDEN_CHECK)
        plain = j.pixels(*check)
        j.click(check[0] + check[2] // 2, check[1] + check[3] // 2)
        j.wait_changed(check, plain, 5, "a click on the hidden switch lights it")
        telmo.settle(j, dialog)
        if close == "Escape":
            j.key("Escape")
        else:
            j.click(dialog.x + CANCEL_BUTTON[0], dialog.y + CANCEL_BUTTON[1])
        gone(j, dialog, "%s closes the dialog" % close)
        j.check(j.wait_still(view) == again, "after %s the sphere is as it was" % close)
    saved = telmo.save_as(j, cancelled)
    j.check(b"Pebble" in saved and b"Stone" not in saved, "the scene saved after them keeps the name from OK")
    again = j.wait_still(view)

    # The own frame: the sphere's shape. A width four times its extent stretches it; Control+Z
    # takes it back.
    dialog = open_attributes(j)
    choose_frame(j, dialog, OWN_FRAME, "the own frame")
    j.screenshot("attributes-own-frame")
    retype(j, dialog, SIZE_X_FIELD, "80")
    telmo.settle(j, dialog)
    j.screenshot("attributes-own-size")
    j.click(dialog.x + OK_BUTTON[0], dialog.y + OK_BUTTON[1])
    gone(j, dialog, "OK closes the dialog in the own frame")
    j.wait_changed(view, again, 10, "OK in the own frame reshapes the sphere")
    grown = j.wait_still(view)
    j.screenshot("attributes-own-applied")
    j.key("ctrl+z")
    j.wait_changed(view, grown, 10, "Control+Z takes the new shape back")
    j.check(j.wait_still(view) == again, "after Control+Z the sphere has its shape again")

    # An origin offset typed in the own frame moves the sphere when the link frame is chosen again;
    # Cancel puts it back.
    dialog = open_attributes(j)
    choose_frame(j, dialog, OWN_FRAME, "the own frame")
    retype(j, dialog, OFFSET_X_FIELD, "60")
    choose_frame(j, dialog, LINK_FRAME, "the link frame")
    j.wait_changed(view, again, 10, "choosing the link frame again moves the sphere at once")
    j.wait_still(view)
    j.screenshot("attributes-live-offset")
    j.click(dialog.x + CANCEL_BUTTON[0], dialog.y + CANCEL_BUTTON[1])
    gone(j, dialog, "Cancel closes the dialog after a live change")
    j.check(j.wait_still(view) == again, "after Cancel the sphere is where it was before the opening")

    # A second sphere at the middle and both selected: their names and x origins differ.
    telmo.add_sphere(j, shown)
    j.key("ctrl+a")
    j.wait_still(view)
    dialog = open_attributes(j)
    j.screenshot("attributes-two-spheres")
    j.check(ink(j, dialog, NAME_FIELD) < CARET_INK, "with two spheres of different names the name field is empty")
    j.check(ink(j, dialog, ORIGIN_X_FIELD) == 0, "and so is origin x, where they differ")
    menu, rows = frame_menu(j, dialog)
    j.check(not rows[OWN_FRAME][1], "with two spheres the frame menu does not offer the own frame")
    # A click beside the menu, on the dialog's title, closes it choosing nothing.
    j.click(dialog.x + 200, dialog.y + 20)
    gone(j, menu, "a click beside the frame menu closes it")
    telmo.settle(j, dialog)
    j.key("Escape")
    gone(j, dialog, "Escape closes it")

    # The linking page: a link text for both spheres; the animation page: their paths shown always.
    dialog = open_attributes(j)
    show_page(j, dialog, TAB_2, "linking page")
    j.screenshot("attributes-linking")
    x, y, width, height = LINK_FIELD
    j.click(dialog.x + x + width // 2, dialog.y + y + height // 2)
    j.type("pebblelink")
    telmo.settle(j, dialog)
    j.check(ink(j, dialog, LINK_FIELD) > 2 * CARET_INK, "the link text field shows what was typed")
    j.screenshot("attributes-link-typed")
    show_page(j, dialog, TAB_3, "animation page")
    always = choose(j, dialog, PATH_ALWAYS, "the path shown always")
    j.screenshot("attributes-animation")
    j.click(dialog.x + OK_BUTTON[0], dialog.y + OK_BUTTON[1])
    gone(j, dialog, "OK closes the dialog on the animation page")
    linked = os.path.join(folder, "linked.qv5")
    j.check(b"pebblelink" in telmo.save_as(j, linked), "the saved scene holds the link text")

    # Opened again it shows the animation page; a choice there is thrown away with Cancel.
    dialog = open_attributes(j)
    j.screenshot("attributes-reopened")
    choose(j, dialog, PATH_HIDDEN, "the hidden path")
    j.click(dialog.x + CANCEL_BUTTON[0], dialog.y + CANCEL_BUTTON[1])
    gone(j, dialog, "Cancel closes the dialog on the animation page")
    dialog = open_attributes(j)
    j.check(j.pixels(*region(dialog, PATH_ALWAYS)) == always, "after Cancel the paths are still shown always")
    show_page(j, dialog, TAB_1, "general page")
    j.key("Escape")
    gone(j, dialog, "Escape closes it on the general page")

    telmo.menu_still_answers(j, EDIT_MENU, "the attributes editor")
    # The scene was saved after its last change.
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits the saved scene, status 0 (got %d)" % status)


journey.run(object_attributes)
