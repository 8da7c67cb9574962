#!/usr/bin/python3
"""The camera editor on a new sphere: a double-click on the control palette's camera control opens
it with "origin x" focused; Tab walks to "field of view", a typed 20 and its OK button narrow the
view, and one undo takes the camera back to its first view. Done again and saved, the file holds the
new field of view; a typed 90 thrown away with the editor's Cancel button and with Escape leaves the
view as it was and the scene unchanged: the menus still answer and Control+Q ends the program
without asking."""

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
    """A double-click on the camera control: the editor's window once it is drawn. Under a window
    manager the first click on the palette may only reach the window manager (after another window
    had the focus), so a second double-click follows when nothing opens."""
    known = {w.xid for w in j.windows() if w.viewable}
    j.move(control.x + CAMERA_CONTROL[0], control.y + CAMERA_CONTROL[1])

    def editor():
        return next((w for w in j.windows() if w.viewable and w.xid not in known and w.width > 200), None)

    j.xdotool("click", "--repeat", "2", "--delay", "90", "1")
    try:
        shown = j.wait_for(editor, 5, "a double-click on the camera control opens the camera editor")
    except journey.JourneyFailure:
        j.log("the first double-click opened nothing; double-clicking again")
        j.xdotool("click", "--repeat", "2", "--delay", "90", "1")
        shown = j.wait_for(editor, 10, "a second double-click on the camera control opens the camera editor")
    telmo.settle(j, shown)
    return shown


def type_field_of_view(j, value):
    j.key(*["Tab"] * TABS_TO_FIELD_OF_VIEW)
    j.type(value)


def gone(j, window, what):
    j.wait_for(lambda: not any(w.xid == window.xid and w.viewable for w in j.windows()), 10, what)


def apply_field_of_view(j, control, value, shot=None):
    """The editor opened, the value typed into "field of view", its OK button pressed."""
    editor = open_editor(j, control)
    if shot:
        # The dialog's 340 x 336 pixels and its shadow.
        j.check(340 <= editor.width <= 348 and 336 <= editor.height <= 344,
                "the camera editor is 340 x 336 and its shadow (got %dx%d)" % (editor.width, editor.height))
        j.screenshot(shot)
    type_field_of_view(j, value)
    telmo.settle(j, editor)
    if shot:
        j.screenshot(shot + "-typed")
    j.click(editor.x + EDITOR_OK[0], editor.y + EDITOR_OK[1])
    gone(j, editor, "OK closes the camera editor")


def camera_editor(j):
    shown, _ = telmo.start_with_sphere(j)
    control = shown["Control"]
    view = telmo.view_rect(shown)
    start = j.wait_still(view)

    # OK: the narrower lens shows the sphere larger; one undo step takes the camera back.
    apply_field_of_view(j, control, "20", shot="camera-editor")
    j.wait_changed(view, start, 10, "the view changes with the new field of view")
    narrowed = j.wait_still(view)
    j.screenshot("camera-editor-applied")
    j.key("ctrl+z")
    j.wait_for(lambda: j.pixels(*view) == start, 10, "one undo brings the first view back")

    # Once more, then saved: the file holds the camera's new field of view.
    apply_field_of_view(j, control, "20")
    j.wait_for(lambda: j.pixels(*view) == narrowed, 10, "OK narrows the view again")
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
        j.check(j.wait_still(view) == narrowed, "after %s the view is as it was" % close)

    telmo.menu_still_answers(j, 0, "the camera editor")
    # Nothing changed since the save: Control+Q ends the program without asking.
    j.check(telmo.quit_with_keys(j) == 0, "Control+Q ends the program at once")


journey.run(camera_editor)
