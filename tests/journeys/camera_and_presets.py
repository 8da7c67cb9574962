#!/usr/bin/python3
"""A camera drag, plain and with the nano editor, then the preset libraries. A drag on the control
palette's camera control moves the view while the button is held, and a quick drag moves it too
(each one undo step). With the display palette's nano edit switch on, the drag shows the view at the
pointer in the nano editor, following the pointer while the button is held, gone at the release.
The create palette's "CREATE" tab opens the object presets centred: Cancel and Escape close them with
nothing changed and the keys reach the document window again (Control+Z takes the drag back); a
preset placed with OK is one undo step. The "EDIT" tab opens the material presets, closed with
Cancel."""

import journey
import telmo

# In the palettes' own pixels (their resources' locations): the display palette's nano edit switch,
# the control palette's first camera control, the create palette's "CREATE" and "EDIT" tabs.
NANO_EDIT = (32, 242)
CAMERA_CONTROL = (28, 223)
CREATE_TAB = (44, 12)
EDIT_TAB = (124, 12)
# The preset library's Cancel and OK buttons and its first grid cell, in its own pixels.
LIBRARY_CANCEL = (344, 382)
LIBRARY_OK = (418, 382)
FIRST_CELL = (129, 152)
# The inside of the first thumbnail of the grid, and the mean brightness of its pixels for a sky and
# a lit ground: the ground's dark underside stays below 65, a cell without its picture is white.
FIRST_THUMBNAIL = (104, 132, 50, 40)
BRIGHT = (80, 170)
NANO_SIZE = (136, 104)


def new_window(j, known, what, wider_than=100, timeout=15):
    return j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                    and w.width > wider_than), None), timeout, what)


def gone(j, window, what):
    j.wait_for(lambda: not any(w.xid == window.xid and w.viewable for w in j.windows()), 10, what)


def camera_drag(j, control, watch=None):
    """Drags the camera control 40 pixels right in steps; watch(step, known) runs while the button is
    held, after each step."""
    known = {w.xid for w in j.windows() if w.viewable}
    start = (control.x + CAMERA_CONTROL[0], control.y + CAMERA_CONTROL[1])
    j.move(*start)
    j.xdotool("mousedown", 1)
    seen = []
    for i in range(1, 6):
        j.move(start[0] + 8 * i, start[1])
        if watch is not None:
            seen.append(watch(i, known))
    j.xdotool("mouseup", 1)
    return seen


def quick_drag(j, control):
    """The same drag at once: press, move and release in one go."""
    start = (control.x + CAMERA_CONTROL[0], control.y + CAMERA_CONTROL[1])
    j.move(*start)
    j.xdotool("mousedown", 1, "mousemove", start[0] + 40, start[1], "mouseup", 1)


def brightness(j, rect):
    shot = j.pixels(*rect)
    return sum(shot[i] + shot[i + 1] + shot[i + 2] for i in range(0, len(shot), 4)) / (3 * len(shot) // 4)


def undo_back_to(j, view, picture, what):
    j.key("ctrl+z")
    j.wait_for(lambda: j.pixels(*view) == picture, 10, what)
    j.log("ok: " + what)


def camera_and_presets(j):
    shown = telmo.start_desktop(j)
    control = shown["Control"]
    display = shown["Display"]
    view = telmo.view_rect(shown)
    start = j.wait_still(view)

    # A plain drag: the view follows the pointer while the button is held.
    held = [start]

    def view_follows(step, known):
        if step in (1, 4):
            j.wait_changed(view, held[-1], 10, "the view follows the pointer during the drag (step %d)" % step)
            held.append(j.pixels(*view))

    camera_drag(j, control, view_follows)
    j.check(j.wait_still(view) != start, "the drag moved the camera: the view changed")
    undo_back_to(j, view, start, "one undo step puts the camera back after the drag")

    # A quick drag moves the camera as well.
    quick_drag(j, control)
    j.wait_changed(view, start, 10, "a quick drag moves the camera")
    j.wait_still(view)
    undo_back_to(j, view, start, "one undo step puts the camera back after the quick drag")

    # Nano edit on: the drag shows the nano editor at the pointer, its view following the pointer.
    j.click(display.x + NANO_EDIT[0], display.y + NANO_EDIT[1])
    telmo.settle(j, display)
    found = {}

    def nano_editor(step, known):
        if step == 2:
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
            found["nano"], found["shot"] = nano, shot
        elif step == 4:
            nano = found["nano"]
            j.wait_changed((nano.x, nano.y, nano.width, nano.height), found["shot"], 10,
                           "the nano editor's view follows the pointer during the drag")

    camera_drag(j, control, nano_editor)
    gone(j, found["nano"], "the nano editor goes at the release")
    moved = j.wait_still(view)
    j.check(moved != start, "the drag with the nano editor moved the camera: the view changed")

    # The object presets from the create palette's "CREATE" tab, centred on the screen, closed with
    # Escape and with Cancel: the scene stays as it was, and the keys reach the document window
    # again (Control+Z takes back the nano drag after Escape).
    create = shown["Create"]
    for close, scene in (("Escape", moved), ("Cancel", start)):
        known = {w.xid for w in j.windows() if w.viewable}
        j.click(create.x + CREATE_TAB[0], create.y + CREATE_TAB[1])
        library = new_window(j, known, "a click on the CREATE tab opens the object presets")
        cx, cy = library.centre
        j.check(abs(cx - j.size[0] // 2) <= 2 and abs(cy - j.size[1] // 2) <= 2,
                "a quick click opens them centred (%s)" % library)
        cell = (library.x + FIRST_THUMBNAIL[0], library.y + FIRST_THUMBNAIL[1]) + FIRST_THUMBNAIL[2:]
        # A person reaches for a cell: the pointer over the grid.
        j.move(cell[0] + cell[2] // 2, cell[1] + cell[3] + 30)
        j.wait_for(lambda: BRIGHT[0] < brightness(j, cell) < BRIGHT[1], 10,
                   "the grid shows its thumbnails bright within 10 s of the pointer reaching it")
        j.log("ok: the first thumbnail's mean brightness is %.0f" % brightness(j, cell))
        telmo.settle(j, library, quiet=1.0)
        if close == "Cancel":
            j.screenshot("object-presets")
            j.click(library.x + LIBRARY_CANCEL[0], library.y + LIBRARY_CANCEL[1])
        else:
            j.key("Escape")
        gone(j, library, "%s closes the object presets" % close)
        j.wait_for(lambda: j.pixels(*view) == scene, 10, "after %s the scene is as it was" % close)
        if close == "Escape":
            undo_back_to(j, view, start, "Control+Z reaches the document window after the presets close")

    # A preset chosen in the grid and placed with OK adds its object; one Control+Z takes it out.
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(create.x + CREATE_TAB[0], create.y + CREATE_TAB[1])
    library = new_window(j, known, "a click on the CREATE tab opens the object presets again")
    telmo.settle(j, library, quiet=1.0)
    j.click(library.x + FIRST_CELL[0], library.y + FIRST_CELL[1])
    telmo.settle(j, library)
    j.click(library.x + LIBRARY_OK[0], library.y + LIBRARY_OK[1])
    gone(j, library, "OK closes the object presets")
    j.wait_changed(view, start, 10, "OK places the chosen preset in the scene")
    j.wait_still(view)
    j.screenshot("preset-placed")
    undo_back_to(j, view, start, "one Control+Z takes the placed preset out again")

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
