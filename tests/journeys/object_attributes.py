#!/usr/bin/python3
"""The object attributes editor on a new sphere, from the Edit menu: a name and an x origin typed and
its OK button (the sphere moves, one Control+Z takes it back and Control+Y brings it again, then the
saved scene holds the name), typing thrown away with its Cancel button and with Escape, then with a
second sphere and Select All the name and "origin x" fields empty because the spheres differ there;
the menus still answer afterwards."""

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

    # Typing thrown away with the Cancel button and with Escape: the view and the scene stay.
    for close in ("cancel button", "Escape"):
        dialog = open_attributes(j)
        j.type("Stone")
        j.key("Tab")
        j.type("7777")
        telmo.settle(j, dialog)
        if close == "Escape":
            j.key("Escape")
        else:
            j.click(dialog.x + CANCEL_BUTTON[0], dialog.y + CANCEL_BUTTON[1])
        gone(j, dialog, "%s closes the dialog" % close)
        j.check(j.wait_still(view) == again, "after %s the sphere is as it was" % close)
    saved = telmo.save_as(j, cancelled)
    j.check(b"Pebble" in saved and b"Stone" not in saved, "the scene saved after them keeps the name from OK")

    # A second sphere at the middle and both selected: their names and x origins differ.
    telmo.add_sphere(j, shown)
    j.key("ctrl+a")
    j.wait_still(view)
    dialog = open_attributes(j)
    j.screenshot("attributes-two-spheres")
    j.check(ink(j, dialog, NAME_FIELD) < CARET_INK, "with two spheres of different names the name field is empty")
    j.check(ink(j, dialog, ORIGIN_X_FIELD) == 0, "and so is origin x, where they differ")
    j.key("Escape")
    gone(j, dialog, "Escape closes it")

    telmo.menu_still_answers(j, EDIT_MENU, "the attributes editor")
    telmo.quit_without_saving(j, "the changed scene")


journey.run(object_attributes)
