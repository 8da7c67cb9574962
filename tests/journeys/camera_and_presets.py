#!/usr/bin/python3
"""A camera drag with the nano editor, then the preset libraries. With the display palette's nano
edit switch on, a drag on the control palette's camera control shows the view at the pointer in the
nano editor while the button is held, gone at the release, and the camera moved (one undo step).
The create palette's "CREATE" tab opens the object presets centred, Cancel and Escape close them
with nothing changed; the "EDIT" tab opens the material presets, closed with Cancel."""

import journey
import telmo

# In the palettes' own pixels (their resources' locations): the display palette's nano edit switch,
# the control palette's first camera control, the create palette's "CREATE" and "EDIT" tabs.
NANO_EDIT = (32, 242)
CAMERA_CONTROL = (28, 223)
CREATE_TAB = (44, 12)
EDIT_TAB = (124, 12)
# The preset library's Cancel button, in its own pixels.
LIBRARY_CANCEL = (344, 382)
NANO_SIZE = (136, 104)


def new_window(j, known, what, wider_than=100, timeout=15):
    return j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                    and w.width > wider_than), None), timeout, what)


def gone(j, window, what):
    j.wait_for(lambda: not any(w.xid == window.xid and w.viewable for w in j.windows()), 10, what)


def camera_drag(j, control, watch=None):
    """Drags the camera control 40 pixels right; watch(known) runs while the button is held."""
    known = {w.xid for w in j.windows() if w.viewable}
    start = (control.x + CAMERA_CONTROL[0], control.y + CAMERA_CONTROL[1])
    j.move(*start)
    j.xdotool("mousedown", 1)
    seen = None
    for i in range(1, 6):
        j.move(start[0] + 8 * i, start[1])
        if watch is not None and i == 2:
            seen = watch(known)
    j.xdotool("mouseup", 1)
    return seen


def camera_and_presets(j):
    shown = telmo.start_desktop(j)
    control = shown["Control"]
    display = shown["Display"]
    view = telmo.view_rect(shown)
    start = j.wait_still(view)

    # Nano edit on: the drag shows the nano editor at the pointer, its view changing as it goes.
    j.click(display.x + NANO_EDIT[0], display.y + NANO_EDIT[1])
    telmo.settle(j, display)

    def nano_editor(known):
        nano = new_window(j, known, "the nano editor shows during the camera drag", wider_than=60, timeout=10)
        j.check((nano.width, nano.height) == NANO_SIZE, "the nano editor is 136 x 104 (got %dx%d)"
                % (nano.width, nano.height))
        x, y = control.x + CAMERA_CONTROL[0] + 16, control.y + CAMERA_CONTROL[1]
        j.check(nano.x <= x < nano.x + nano.width and nano.y <= y < nano.y + nano.height,
                "the nano editor is at the pointer (%s, pointer at %d,%d)" % (nano, x, y))
        shot = j.pixels(nano.x, nano.y, nano.width, nano.height)
        colours = {shot[i:i + 3] for i in range(0, len(shot), 4 * 7)}
        j.check(len(colours) > 4, "the nano editor shows the view (%d colours sampled)" % len(colours))
        j.screenshot("nano-editor")
        return nano

    nano = camera_drag(j, control, nano_editor)
    gone(j, nano, "the nano editor goes at the release")
    moved = j.wait_still(view)
    j.check(moved != start, "the drag moved the camera: the view changed")
    j.key("ctrl+z")
    j.wait_for(lambda: j.pixels(*view) == start, 10, "one undo step puts the camera back")

    # The object presets from the create palette's "CREATE" tab, centred on the screen, closed with
    # Cancel and with Escape: the scene stays as it was.
    create = shown["Create"]
    for close in ("Cancel", "Escape"):
        known = {w.xid for w in j.windows() if w.viewable}
        j.click(create.x + CREATE_TAB[0], create.y + CREATE_TAB[1])
        library = new_window(j, known, "a click on the CREATE tab opens the object presets")
        cx, cy = library.centre
        j.check(abs(cx - j.size[0] // 2) <= 2 and abs(cy - j.size[1] // 2) <= 2,
                "a quick click opens them centred (%s)" % library)
        telmo.settle(j, library, quiet=1.0)
        if close == "Cancel":
            j.screenshot("object-presets")
            j.click(library.x + LIBRARY_CANCEL[0], library.y + LIBRARY_CANCEL[1])
        else:
            j.key("Escape")
        gone(j, library, "%s closes the object presets" % close)
        j.check(j.wait_still(view) == start, "after %s the scene is as it was" % close)

    # The material presets from the "EDIT" tab, closed with Cancel.
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(create.x + EDIT_TAB[0], create.y + EDIT_TAB[1])
    library = new_window(j, known, "a click on the EDIT tab opens the material presets")
    telmo.settle(j, library, quiet=1.0)
    j.screenshot("material-presets")
    j.click(library.x + LIBRARY_CANCEL[0], library.y + LIBRARY_CANCEL[1])
    gone(j, library, "Cancel closes the material presets")
    j.check(j.wait_still(view) == start, "after Cancel the scene is as it was")

    # The camera drag and its undo are changes: Control+Q asks first.
    telmo.quit_without_saving(j, "the changed scene")


journey.run(camera_and_presets)
