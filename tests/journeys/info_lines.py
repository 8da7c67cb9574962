#!/usr/bin/python3
"""The control palette's information lines stay filled: a click on the create palette's sphere icon
makes a sphere, and with the pointer resting on that icon the lines name the icon; moved onto the
view, they name the new sphere and count its triangles without a further change. Object Attributes
opened from the Edit menu and closed with its OK button leaves the lines naming the sphere, with the
pointer still resting where the button was."""

import journey
import telmo

EDIT_MENU = 1
# "Object Attributes..." among the Edit menu's rows, and its OK button in the dialog's own pixels.
OBJECT_ATTRIBUTES = 17
OK_BUTTON = (332, 361)


def lines_shown(j, shown, what):
    """Waits until the two information lines and the timecode show; their rows."""
    return j.wait_for(lambda: (lambda found: found if len(found) >= 3 else None)(telmo.info_lines(j, shown)), 10,
                      "the information lines show %s" % what)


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


def info_lines(j):
    shown = telmo.start_desktop(j)
    view = telmo.view_rect(shown)
    empty = j.wait_still(view, quiet=0.5)
    create = shown["Create"]
    icon = (create.x + telmo.SPHERE_ICON[0], create.y + telmo.SPHERE_ICON[1])

    # The pointer on the sphere icon names it; the click makes a sphere and the name stays.
    j.move(*icon)
    lines_shown(j, shown, "the sphere icon's name under the pointer")
    j.click(*icon)
    j.wait_changed(view, empty, 10, "the click on the sphere icon adds a sphere")
    j.wait_still(view, quiet=1.0)
    control = shown["Control"]
    foot = (control.x, control.y + control.height // 3, control.width, control.height * 2 // 3)
    j.wait_still(foot, quiet=1.0, what="the control palette settles after the new sphere")
    j.screenshot("icon-clicked")
    lines_shown(j, shown, "the sphere icon's name after its click, the pointer resting on it")

    # On the view the lines name the new sphere.
    j.move(view[0] + 10, view[1] + 10)
    rows = lines_shown(j, shown, "the new sphere on the view")
    named = j.wait_still((control.x, rows[0][0], control.width, rows[1][1] - rows[0][0]), quiet=1.0)
    j.screenshot("sphere-named")

    # Object Attributes' OK: the lines name the sphere again, the pointer resting where OK was.
    dialog = open_attributes(j)
    j.click(dialog.x + OK_BUTTON[0], dialog.y + OK_BUTTON[1])
    j.wait_for(lambda: not any(w.xid == dialog.xid and w.viewable for w in j.windows()), 10,
               "OK closes Object Attributes")
    j.wait_still(foot, quiet=1.0, what="the control palette settles after OK")
    j.screenshot("attributes-ok")
    lines_shown(j, shown, "the sphere after Object Attributes' OK")
    box = (control.x, rows[0][0], control.width, rows[1][1] - rows[0][0])
    j.wait_for(lambda: j.pixels(*box) == named, 10, "after OK the lines name the sphere and count it as before")

    telmo.menu_still_answers(j, 0, "Object Attributes closed")
    telmo.quit_without_saving(j, "the scene with the sphere")


if __name__ == "__main__":
    journey.run(info_lines)
