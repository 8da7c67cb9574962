#!/usr/bin/python3
"""A new scene kept: a sphere made with one click on its icon and dragged, Save As under a name
typed over the proposed one, which shows selected, in a fresh folder (typing reaches the name field
and nothing else), Control+Q, the file renders from the command line and opened again it holds the
sphere and shows the rendered picture at its own size, pixel for pixel in a grey frame in the
middle of the view, not stretched over it."""

import os
import struct

import journey
import telmo

FRAME_GREY = b"\x80\x80\x80"


def read_bmp(path):
    """A 24-bit BMP's width, height and rows top first (three bytes a pixel, blue first)."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack("<I", data[10:14])[0]
    width, height = struct.unpack("<ii", data[18:26])
    stride = (width * 3 + 3) & ~3
    rows = [data[offset + (abs(height) - 1 - y) * stride:][:width * 3] for y in range(abs(height))]
    return width, abs(height), rows if height > 0 else rows[::-1]


def framed_picture(j, view):
    """The picture the view shows inside its grey frame, as (left, top, width, height) on the
    screen, found along the view's middle row and column; None without a frame."""
    x0, y0, width, height = view
    row = j.pixels(x0, y0 + height // 2, width, 1)
    column = j.pixels(x0 + width // 2, y0, 1, height)
    xs = [x for x in range(width) if row[x * 4:x * 4 + 3] == FRAME_GREY]
    ys = [y for y in range(height) if column[y * 4:y * 4 + 3] == FRAME_GREY]
    if len(xs) < 2 or len(ys) < 2:
        return None
    return x0 + xs[0] + 1, y0 + ys[0] + 1, xs[-1] - xs[0] - 1, ys[-1] - ys[0] - 1


def reopened_picture(j, view, target, picture, rendered):
    """A scene saved after a render and opened again shows the picture in the view at its own size
    inside its grey frame, where it showed before, pixel for pixel as the render left it and as its
    file beside the scene holds it."""
    j.wait_still(view, quiet=1.0, timeout=60, what="the reopened scene's picture is drawn")
    j.screenshot("reopened")
    width, height, rows = read_bmp(os.path.splitext(target)[0] + ".bmp")
    shown = framed_picture(j, view)
    j.check(shown is not None and shown[2:] == (width, height) and shown == picture,
            "the picture shows at its own size %dx%d where it did before (%s, then %s)"
            % (width, height, shown, picture))
    data = j.pixels(*shown)
    j.check(data == rendered, "the picture is the one the render left, every pixel")
    differing = sum(1 for y in range(0, height, 9) for x in range(0, width, 7)
                    if data[(y * width + x) * 4:(y * width + x) * 4 + 3] != rows[y][x * 3:x * 3 + 3])
    j.check(differing == 0, "the picture is its file's, pixel for pixel (%d samples differ)" % differing)


def create_save_reopen(j):
    shown = telmo.start_desktop(j)
    create = shown["Create"]
    view = telmo.view_rect(shown)
    empty = j.pixels(*view)

    # One click on the sphere icon makes a sphere: the view changes.
    j.click(create.x + telmo.SPHERE_ICON[0], create.y + telmo.SPHERE_ICON[1])
    j.wait_changed(view, empty, 10, "one click on the sphere icon adds an object to the view")
    with_sphere = j.wait_still(view)
    j.screenshot("sphere-created")

    # The new sphere is selected (drawn red) and lies ahead of the camera, in the middle of the view:
    # a drag from one of its lines moves it.
    grab = telmo.selected_point(j, view)
    j.check(grab is not None, "the new sphere shows selected")
    j.drag(grab, (grab[0] + 80, grab[1] + 40))
    j.wait_changed(view, with_sphere, 10, "dragging the sphere moves it")
    dragged = j.wait_still(view)
    j.screenshot("sphere-dragged")
    # With the pointer resting on it, the information lines name the sphere and count its
    # triangles above the timecode, and they stay drawn.
    lines = j.wait_for(lambda: (lambda found: found if len(found) == 3 else None)(telmo.info_lines(j, shown)), 5,
                       "the name and triangle lines show above the timecode")
    control = shown["Control"]
    foot = (control.x, lines[0][0] - 4, control.width, lines[-1][1] - lines[0][0] + 8)
    j.wait_still(foot, quiet=1.0, what="the information lines stay drawn")
    j.check(len(telmo.info_lines(j, shown)) == 3, "the name line and the triangle line still show: %s" % lines)

    # Save As: typed letters and Backspace change the name field and nothing in the document.
    folder = os.path.join(j.work, "fresh folder")
    os.makedirs(folder)
    target = os.path.join(folder, "ball.qv5")
    known = {w.xid for w in j.windows() if w.viewable}
    j.key("ctrl+shift+s")
    dialog = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                      and w.width > 300), None), 10, "Save As opens its dialog")
    field = telmo.settle(j, dialog)
    # The proposed name shows selected, so the name typed replaces it: typed relative to the
    # folder the dialog shows (the working folder), short enough for the field whatever the
    # temporary folder's path.
    j.type(os.path.relpath(target, j.work) + "x")
    j.wait_changed((dialog.x, dialog.y, dialog.width, dialog.height), field, 5, "typing fills the name field")
    typed = telmo.settle(j, dialog)
    j.key("BackSpace")
    j.wait_changed((dialog.x, dialog.y, dialog.width, dialog.height), typed, 5, "Backspace edits the name field")
    j.screenshot("save-as-typed")
    j.key("Return")
    j.wait_for(lambda: not any(w.xid == dialog.xid and w.viewable for w in j.windows()), 10,
               "the dialog closes on Return")
    j.wait_for(lambda: os.path.exists(target), 20, "the scene is written under the typed name")
    after = j.wait_still(view)
    j.check(after == dragged, "typing in the dialog changed nothing in the document (objects, camera)")

    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits with status 0 (got %d)" % status)
    j.check(not os.path.exists(os.path.join(folder, "ball.qv5x")), "no file under the name before Backspace")
    # The object the click made is told by its name in the file.
    with open(target, "rb") as saved:
        names = [name for name in (b"Sphere 1", b"Cube 1") if name in saved.read()]
    j.check(names == [b"Sphere 1"], "the click on the sphere icon made \"Sphere 1\" (the file holds %s)" % names)

    # The file renders without a display.
    status = j.run_headless(target, timeout=600)
    j.check(status == 0, "the saved scene renders from the command line (status %d)" % status)
    j.check(os.path.getsize(os.path.join(folder, "ball.bmp")) > 54, "its picture is written")

    # Opened again it holds the sphere where it was dragged to, and shows its picture as the render
    # left it: at its own size in the middle of the view, pixel for pixel, inside a grey frame.
    shown = telmo.start_desktop(j, target)
    view = telmo.view_rect(shown)
    reopened = j.wait_still(view)
    j.screenshot("reopened")
    j.check(reopened != empty, "the reopened scene is not the scene without the sphere")
    width, height, rows = read_bmp(os.path.join(folder, "ball.bmp"))
    picture = framed_picture(j, view)
    j.check(picture is not None and picture[2:] == (width, height),
            "the picture shows in a frame at its own size %dx%d, not stretched over the view (%s)"
            % (width, height, picture))
    left, top = picture[:2]
    shown_pixels = j.pixels(left, top, width, height)
    differing = sum(1 for y in range(0, height, 9) for x in range(0, width, 7)
                    if shown_pixels[(y * width + x) * 4:(y * width + x) * 4 + 3] != rows[y][x * 3:x * 3 + 3])
    j.check(differing == 0, "the view shows the rendered picture pixel for pixel (%d samples differ)" % differing)
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits the second run with status 0 (got %d)" % status)


if __name__ == "__main__":
    journey.run(create_save_reopen)
