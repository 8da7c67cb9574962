#!/usr/bin/python3
"""The camera editor on a new sphere: a double-click on the control palette's camera control opens
it with "origin x" focused; Tab walks to "field of view", a typed 20 and its OK button narrow the
view, and the scene saved afterwards holds the new field of view; opened again, a typed 90 thrown
away with its Cancel button and with Escape leaves the view as it was; one undo takes the camera back
to its first view; the menus still answer, and Control+Q asks about the changed scene."""

import os
import struct

import journey
import telmo

# In the palette's own pixels (its resources' locations): the control palette's first camera control.
CAMERA_CONTROL = (28, 223)
# The editor's buttons, in its own pixels.
EDITOR_OK = (294, 311)
EDITOR_CANCEL = (216, 311)
# Tab presses from "origin x" to "field of view": the placement's eight other fields first.
TABS_TO_FIELD_OF_VIEW = 9
# The single-precision pi the camera's angle is written back with.
PI_SINGLE = struct.unpack("f", struct.pack("f", 3.14159265))[0]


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


def type_field_of_view(j, value):
    j.key(*["Tab"] * TABS_TO_FIELD_OF_VIEW)
    j.type(value)


def gone(j, window, what):
    j.wait_for(lambda: not any(w.xid == window.xid and w.viewable for w in j.windows()), 10, what)


def camera_editor(j):
    shown, _ = telmo.start_with_sphere(j)
    control = shown["Control"]
    view = telmo.view_rect(shown)
    start = j.wait_still(view)

    # OK: the narrower lens shows the sphere larger.
    editor = open_editor(j, control)
    j.check(editor.width == 340 and editor.height == 336,
            "the camera editor is 340 x 336 (got %dx%d)" % (editor.width, editor.height))
    j.screenshot("camera-editor")
    type_field_of_view(j, "20")
    telmo.settle(j, editor)
    j.screenshot("camera-editor-typed")
    j.click(editor.x + EDITOR_OK[0], editor.y + EDITOR_OK[1])
    gone(j, editor, "OK closes the camera editor")
    j.wait_changed(view, start, 10, "the view changes with the new field of view")
    narrowed = j.wait_still(view)
    j.screenshot("camera-editor-applied")

    target = os.path.join(j.base, "camera.qv5")
    saved = telmo.save_as(j, target)
    angle = PI_SINGLE * 20 * 0.005555555555555556
    j.check(struct.pack(">d", angle) in saved or struct.pack("<d", angle) in saved,
            "the saved scene holds the camera's new field of view (%.9f)" % angle)

    # Cancel and Escape: a typed 90 is thrown away.
    for close in ("Cancel", "Escape"):
        editor = open_editor(j, control)
        type_field_of_view(j, "90")
        telmo.settle(j, editor)
        if close == "Cancel":
            j.click(editor.x + EDITOR_CANCEL[0], editor.y + EDITOR_CANCEL[1])
        else:
            j.key("Escape")
        gone(j, editor, "%s closes the camera editor" % close)
        j.check(j.wait_still(view) == narrowed, "after %s the view is as OK left it" % close)

    # One undo step takes the camera back.
    j.key("ctrl+z")
    j.wait_for(lambda: j.pixels(*view) == start, 10, "one undo brings the first view back")
    telmo.menu_still_answers(j, 0, "the camera editor")
    telmo.quit_without_saving(j, "the changed scene")


journey.run(camera_editor)
