#!/usr/bin/python3
"""The window manager's close on a dialog is its Cancel. With a new sphere in the scene, the camera
editor (a double-click on the control palette's camera control) takes a typed field of view of 20;
the window manager's close (the request its close box or a task bar makes) closes it and the view
stays as it was; opened again with the same typing, Alt+F4 closes it the same way. Typed a third
time and applied with its OK, the view narrows: one Control+Z takes it back exactly, Control+Y
narrows it again, and the scene is saved. Started again on the file the program shows the scene;
it still answers its menus and quits."""

import os

import journey
import telmo

# The control palette's first camera control, and the editor's OK, in their own pixels.
CAMERA_CONTROL = (28, 223)
EDITOR_OK = (294, 339)
# Tab presses from the editor's first field, "origin x", to "field of view".
TABS_TO_FIELD_OF_VIEW = 9


def open_editor(j, control):
    """A double-click on the camera control: the editor's window once it is drawn."""
    known = {w.xid for w in j.windows() if w.viewable}
    j.move(control.x + CAMERA_CONTROL[0], control.y + CAMERA_CONTROL[1])
    j.xdotool("click", "--repeat", "2", "--delay", "90", "1")
    editor = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                      and w.width > 200), None), 10,
                        "a double-click on the camera control opens the camera editor")
    telmo.settle(j, editor)
    return editor


def type_field_of_view(j, editor, value):
    j.key(*["Tab"] * TABS_TO_FIELD_OF_VIEW)
    j.type(value)
    return telmo.settle(j, editor)


def gone(j, window, what):
    j.wait_for(lambda: not any(w.xid == window.xid and w.viewable for w in j.windows()), 10, what)


def window_close(j):
    shown, with_sphere = telmo.start_with_sphere(j)
    control = shown["Control"]
    view = telmo.view_rect(shown)

    for how, close in (("the window manager's close", lambda editor: j.close_window(editor)),
                       ("Alt+F4", lambda editor: j.key("alt+F4"))):
        editor = open_editor(j, control)
        opened = telmo.settle(j, editor)
        j.check(type_field_of_view(j, editor, "20") != opened, "the typed field of view shows in the editor")
        if how == "Alt+F4":
            j.screenshot("editor-typed")
        close(editor)
        gone(j, editor, "%s closes the camera editor" % how)
        j.check(j.wait_still(view, quiet=1.0) == with_sphere, "after %s the view is as it was" % how)

    editor = open_editor(j, control)
    type_field_of_view(j, editor, "20")
    j.click(editor.x + EDITOR_OK[0], editor.y + EDITOR_OK[1])
    gone(j, editor, "OK closes the camera editor")
    narrow = j.wait_changed(view, with_sphere, 10, "OK narrows the view")
    narrow = j.wait_still(view, quiet=1.0)
    j.screenshot("narrowed")
    j.key("ctrl+z")
    j.wait_for(lambda: j.pixels(*view) == with_sphere, 10, "one Control+Z takes the view back exactly")
    j.key("ctrl+y")
    j.wait_for(lambda: j.pixels(*view) == narrow, 10, "Control+Y narrows it again")

    scene = os.path.join(j.work, "narrow.qv5")
    telmo.save_as(j, scene)
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits the saved scene, status 0 (got %d)" % status)
    shown = telmo.start_desktop(j, scene)
    j.screenshot("reopened")
    telmo.menu_still_answers(j, 0, "the scene opened")
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits, status 0 (got %d)" % status)


if __name__ == "__main__":
    journey.run(window_close)
