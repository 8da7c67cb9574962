#!/usr/bin/python3
"""The camera editor on a new sphere: a double-click on the control palette's camera control opens
it with "origin x" focused; Tab walks to "field of view", a typed 20 and its OK button narrow the
view, and one undo takes the camera back to its first view. Done again and saved, the file holds the
new field of view. Each page is reached by a click on its tab: the links page shows the camera's
parent, the animation page takes a click on its motion path row and a choice of no cycle mode (a
press on the cycle row released with Option), and page 1 comes back with its
fields, where a typed value and OK apply. A typed 90 thrown away with the editor's Cancel button
(after a visit to the other pages) and with Escape leaves the view as it was and the scene
unchanged: the menus still answer and Control+Q ends the program without asking. Opened again from
the saved file, the camera editor shows the field of view saved."""

import os
import struct

import journey
import telmo

# In the palette's own pixels (its resources' locations): the control palette's first camera control.
CAMERA_CONTROL = (28, 223)
# The editor's buttons, in its own pixels.
EDITOR_OK = (294, 339)
EDITOR_CANCEL = (216, 339)
# The three tab buttons, and the motion path row's "always" choice on page 3.
TABS = [(62, 47), (168, 47), (274, 47)]
TRAJECTORY_ALWAYS = (274, 99)
# The cycle row's "repeat" and "pendulum" choices on page 3.
CYCLE_REPEAT = (130, 243)
CYCLE_PENDULUM = (210, 243)
# The parent text on page 2 and the origin field on page 1.
PARENT_TEXT = (200, 76)
ORIGIN_FIELD = (134, 130)
# The "field of view" field on page 1.
FIELD_OF_VIEW = (104, 232, 60, 20)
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
        # The dialog's 336 x 362 pixels and its shadow.
        j.check(336 <= editor.width <= 344 and 362 <= editor.height <= 370,
                "the camera editor is 336 x 362 and its shadow (got %dx%d)" % (editor.width, editor.height))
        j.screenshot(shot)
    type_field_of_view(j, value)
    telmo.settle(j, editor)
    if shot:
        j.screenshot(shot + "-typed")
    j.click(editor.x + EDITOR_OK[0], editor.y + EDITOR_OK[1])
    gone(j, editor, "OK closes the camera editor")


def editor_region(editor):
    # The face below the tabs, without the closing buttons.
    return (editor.x + 4, editor.y + 62, 328, 260)


def click_tab(j, editor, index, what):
    """A click on a tab: the page below the tabs is drawn anew."""
    face = editor_region(editor)
    before = j.pixels(*face)
    j.click(editor.x + TABS[index][0], editor.y + TABS[index][1])
    j.wait_changed(face, before, 10, what)
    return j.wait_still(face)


def walk_pages(j, control, close):
    """Pages 2 and 3 reached by their tabs, a row chosen on page 3, page 1 back with a typed field of
    view; then the editor closed with close ("ok" or "cancel"). The field of view's pixels as the
    editor showed them on opening."""
    editor = open_editor(j, control)
    first = j.wait_still(editor_region(editor))
    field = j.pixels(editor.x + FIELD_OF_VIEW[0], editor.y + FIELD_OF_VIEW[1], *FIELD_OF_VIEW[2:])
    click_tab(j, editor, 1, "the links tab shows the links page")
    j.screenshot("camera-editor-links")
    # The parent text names the camera's parent: without one, the "none" item's text in dark ink.
    x, y = editor.x + PARENT_TEXT[0] - 90, editor.y + PARENT_TEXT[1] - 8
    text = j.pixels(x, y, 120, 16)
    j.check(any(sum(text[i:i + 3]) < 200 for i in range(0, len(text), 4)),
            "the links page shows the parent's text")
    animation = click_tab(j, editor, 2, "the animation tab shows the animation page")
    row = (editor.x + TRAJECTORY_ALWAYS[0] - 40, editor.y + TRAJECTORY_ALWAYS[1] - 8, 80, 16)
    before = j.pixels(*row)
    j.click(editor.x + TRAJECTORY_ALWAYS[0], editor.y + TRAJECTORY_ALWAYS[1])
    j.wait_changed(row, before, 10, "a click lights the motion path row's choice")
    j.screenshot("camera-editor-animation")
    j.check(j.pixels(*editor_region(editor)) != animation, "the animation page shows the new choice")
    choose_no_cycle(j, editor)
    back = click_tab(j, editor, 0, "the placement tab shows page 1 again")
    j.check(alike_face(back, first), "page 1 comes back as it was")
    # Page 1's fields answer again: a click on "origin x", then Tab to the field of view.
    j.click(editor.x + ORIGIN_FIELD[0], editor.y + ORIGIN_FIELD[1])
    type_field_of_view(j, "90" if close == "cancel" else "20")
    telmo.settle(j, editor)
    target = EDITOR_CANCEL if close == "cancel" else EDITOR_OK
    j.click(editor.x + target[0], editor.y + target[1])
    gone(j, editor, "%s closes the camera editor after the pages" % close)
    return field


def choice_rect(editor, at):
    return (editor.x + at[0] - 30, editor.y + at[1] - 8, 60, 16)


def choose_no_cycle(j, editor):
    """A click lights "repeat"; an Option-click on "pendulum" chooses nothing: the row shows no
    choice. A window manager takes Alt with a press for itself (openbox moves the window), so there
    the row is left as it is."""
    if j.wm:
        j.log("Option-click on the cycle row: Alt with a press belongs to the window manager")
        return
    repeat, pendulum = choice_rect(editor, CYCLE_REPEAT), choice_rect(editor, CYCLE_PENDULUM)
    plain_repeat, plain_pendulum = j.pixels(*repeat), j.pixels(*pendulum)
    j.click(editor.x + CYCLE_REPEAT[0], editor.y + CYCLE_REPEAT[1])
    j.wait_changed(repeat, plain_repeat, 10, "a click lights the cycle row's repeat")
    j.move(editor.x + CYCLE_PENDULUM[0], editor.y + CYCLE_PENDULUM[1])
    j.xdotool("keydown", "alt")
    j.xdotool("click", 1)
    j.xdotool("keyup", "alt")
    j.wait_for(lambda: j.pixels(*repeat) == plain_repeat, 10, "Option on the cycle row unlights repeat")
    j.check(j.wait_still(pendulum) == plain_pendulum, "Option on the cycle row lights no choice")
    j.screenshot("camera-editor-no-cycle")


def alike_face(a, b):
    """Two pictures of page 1 that differ in a few pixels at most (the caret, the focus)."""
    return sum(1 for p, q in zip(a, b) if p != q) < len(a) // 50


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

    # The pages by their tabs, then Cancel: the typed 90 is thrown away.
    saved_field = walk_pages(j, control, "cancel")
    j.check(j.wait_still(view) == narrowed, "after the pages and Cancel the view is as it was")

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

    # The pages again, closed with OK: the field of view typed on page 1 after them applies.
    walk_pages(j, control, "ok")
    j.check(j.wait_still(view) == narrowed, "20 again after the pages leaves the narrowed view")
    telmo.menu_still_answers(j, 0, "the camera editor")
    telmo.save_as(j, os.path.join(j.base, "camera-pages.qv5"))
    # Nothing changed since the save: Control+Q ends the program without asking.
    j.check(telmo.quit_with_keys(j) == 0, "Control+Q ends the program at once")

    # Opened again from the first file saved, the camera keeps the field of view: the editor shows
    # it as it did on the narrowed camera before that program ended.
    shown = telmo.start_desktop(j, target)
    editor = open_editor(j, shown["Control"])
    field = (editor.x + FIELD_OF_VIEW[0], editor.y + FIELD_OF_VIEW[1]) + FIELD_OF_VIEW[2:]
    j.screenshot("camera-editor-reopened")
    j.check(j.pixels(*field) == saved_field, "reopened, the camera editor shows the field of view saved")
    j.key("Escape")
    gone(j, editor, "Escape closes the camera editor")
    j.check(telmo.quit_with_keys(j) == 0, "Control+Q ends the reopened scene at once")


journey.run(camera_editor)
