#!/usr/bin/python3
"""A render a person watches: Control+R, the picture grows in the document window before the
render ends, the percentage shows in the information line, and the finished picture stays shown.
Save Image As keeps it as a PNG file; Export Render from the Scene menu, at the size its dialog
proposes, writes a BMP file of the same picture (but for its last row and column, which its
anti-aliasing leaves as traced). Then a picture larger than the view: Document Setup with a typed width (the document window takes
that size) and the render resolution one and a half; the render is shown whole at half size in its
grey frame inside the view, the display palette's zoom in shows it at actual size filling the view,
its pan button scrolls it and zoom out shows it whole again."""

import os
import struct
import zlib

import journey
import telmo

# In the document set-up dialog's own pixels (its resources' locations): the render resolution
# "One and a half" and the OK button.
SETUP_ONE_AND_A_HALF = (365, 134)
SETUP_OK = (398, 407)
# The Scene menu's item Document Setup, in the menu's own pixels.
DOCUMENT_SETUP_ITEM = (80, 200)
# The display palette's zoom in, zoom out and pan buttons, in the palette's own pixels.
ZOOM_IN = (17, 298)
ZOOM_OUT = (47, 298)
PAN = (32, 326)
FRAME_GREY = (128, 128, 128)


def frame(j, rect):
    """The grey frame around the shown picture, as (left, top, right, bottom) of the picture inside
    it, found on the middle row and column of the rectangle; None when a side shows no frame."""
    x0, y0, width, height = rect
    row = j.pixels(x0, y0 + height // 2, width, 1)
    column = j.pixels(x0 + width // 2, y0, 1, height)
    grey = bytes((FRAME_GREY[2], FRAME_GREY[1], FRAME_GREY[0]))
    xs = [x for x in range(width) if row[x * 4:x * 4 + 3] == grey]
    ys = [y for y in range(height) if column[y * 4:y * 4 + 3] == grey]
    if len(xs) < 2 or len(ys) < 2:
        return None
    return x0 + xs[0] + 1, y0 + ys[0] + 1, x0 + xs[-1], y0 + ys[-1]


def read_png(path):
    """The picture of an 8-bit RGB or RGBA PNG file: (width, height, rows of (r, g, b) bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise journey.JourneyFailure("%s is no PNG file" % path)
    pos, packed = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, _, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            packed += body
        pos += 12 + length
    channels = {2: 3, 6: 4}[colour]
    raw = zlib.decompress(packed)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                nearest = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c
                line[i] = (line[i] + nearest) & 255
        rows.append([bytes(line[x:x + 3]) for x in range(0, stride, channels)])
        previous = line
    return width, height, rows


def read_bmp(path):
    """The picture of a 24-bit BMP file: (width, height, rows of (r, g, b) bytes), top row first."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise journey.JourneyFailure("%s is no BMP file" % path)
    offset, = struct.unpack("<I", data[10:14])
    width, height, _, bits = struct.unpack("<iiHH", data[18:30])
    if bits != 24:
        raise journey.JourneyFailure("%s has %d bits a pixel" % (path, bits))
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(abs(height)):
        start = offset + (abs(height) - 1 - y if height > 0 else y) * stride
        line = data[start:start + width * 3]
        rows.append([bytes((line[x + 2], line[x + 1], line[x])) for x in range(0, width * 3, 3)])
    return width, abs(height), rows


def new_window(j, known, what, wider_than=200):
    window = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                      and w.width > wider_than), None), 15, what)
    telmo.settle(j, window)
    return window


def name_in_file_dialog(j, dialog, path):
    """The file dialog's name field (which has the caret) takes path typed over its name; Return."""
    j.key(*["BackSpace"] * 40)
    j.type(path)
    j.key("Return")
    j.wait_for(lambda: not any(w.xid == dialog.xid and w.viewable for w in j.windows()), 10,
               "the file dialog closes on Return")


def export_render(j):
    """Save Image As keeps the rendered picture; Export Render writes the same picture again, rendered
    anew in strips on every core, into a file of its own."""
    rendered = os.path.join(j.work, "rendered.png")
    known = telmo.choose_item(j, 0, "Save Image As...")
    dialog = new_window(j, known, "Save Image As opens its file dialog")
    name_in_file_dialog(j, dialog, rendered)
    j.wait_for(lambda: os.path.exists(rendered) and os.path.getsize(rendered) > 0, 20, "the picture is saved")

    exported = os.path.join(j.work, "exported.bmp")
    known = telmo.choose_item(j, telmo.SCENE_MENU, "Export Render...")
    dialog = new_window(j, known, "Export Render opens its dialog")
    j.screenshot("export-render-dialog")
    known = {w.xid for w in j.windows() if w.viewable}
    # Return is OK: the size the dialog proposes is the document's.
    j.key("Return")
    files = new_window(j, known, "OK asks for the file to render into")
    j.screenshot("export-render-file")
    known.add(files.xid)
    name_in_file_dialog(j, files, exported)
    j.wait_for(lambda: os.path.exists(exported) and os.path.getsize(exported) > 0, 300,
               "Export Render writes its file")
    j.wait_for(lambda: not [w for w in j.windows() if w.viewable and w.xid not in known], 30,
               "the progress display closes")
    j.screenshot("export-render-done")

    width, height, picture = read_bmp(exported)
    kept = read_png(rendered)
    j.check((width, height) == kept[:2] == (540, 405),
            "the exported picture has the document's size (%d x %d; the rendered one %d x %d)"
            % ((width, height) + kept[:2]))
    differ = [(x, y) for y in range(height - 1) for x in range(width - 1) if picture[y][x] != kept[2][y][x]]
    j.check(not differ, "the exported picture is the rendered one, pixel for pixel but for its last row and column"
            " (%d differ, first %s)"
            % (len(differ), differ[:3]))
    edges = sum(picture[y][x] != kept[2][y][x] for y in range(height) for x in range(width)
                if x == width - 1 or y == height - 1)
    j.log("on the last row and column %d pixels were anti-aliased only in the window" % edges)
    colours = {pixel for row in picture for pixel in row[::7]}
    j.check(len(colours) > 100 and picture[0][width // 2] != picture[-1][width // 2],
            "the exported picture has content, sky above and water below (%d colours)" % len(colours))


def render_and_wait(j, shown, what):
    watch = telmo.RenderWatch(j, shown)
    watch.start(keys="ctrl+r", what="the render of " + what)
    watch.wait_end("the render of " + what)
    return j.wait_still(watch.view, quiet=1.0, timeout=120)


def larger_picture(j, shown, whole):
    """Document Setup: width 720 typed (the height follows the proportions, 421), the render
    resolution one and a half: a picture of 1080 x 631, larger than the view. The palettes stand
    around the smaller document window then: their windows as shown afterwards."""
    titles, row = telmo.five_menu_titles(j)
    known = {w.xid for w in j.windows() if w.viewable}
    j.click((titles[2][0] + titles[2][1]) // 2, row)
    menu = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 5,
                      "the Scene menu opens")
    telmo.settle(j, menu, quiet=0.3)
    known.add(menu.xid)
    j.click(menu.x + DOCUMENT_SETUP_ITEM[0], menu.y + DOCUMENT_SETUP_ITEM[1])
    dialog = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                      and w.width > 400), None), 10, "Document Setup opens")
    telmo.settle(j, dialog)
    area = (dialog.x, dialog.y, dialog.width, dialog.height)
    before = j.pixels(*area)
    # The width field opens with the caret and its number selected: typing replaces it.
    j.type("720")
    j.key("Tab")
    j.wait_changed(area, before, 5, "the typed width reaches the dialog")
    typed = telmo.settle(j, dialog)
    j.click(dialog.x + SETUP_ONE_AND_A_HALF[0], dialog.y + SETUP_ONE_AND_A_HALF[1])
    j.wait_changed(area, typed, 5, "the render resolution one and a half is chosen")
    telmo.settle(j, dialog)
    j.screenshot("document-setup")
    j.click(dialog.x + SETUP_OK[0], dialog.y + SETUP_OK[1])
    j.wait_for(lambda: not any(w.xid == dialog.xid and w.viewable for w in j.windows()), 10,
               "OK closes Document Setup")
    j.wait_still((0, 0) + j.size, quiet=1.0)
    return {w.title: w for w in j.windows() if w.viewable}


def press_button(j, palette, at, whole, what):
    before = j.wait_still(whole, quiet=0.5)
    j.click(palette.x + at[0], palette.y + at[1])
    j.wait_changed(whole, before, 10, what)
    return j.wait_still(whole, quiet=1.0)


def render_watch(j):
    # On a machine of many processors the default scene renders before a person could read two of
    # its percentages: the program runs on two of them here, as on a small machine, so that its
    # progress can be watched.
    j.launcher = ["taskset", "-c", ",".join(str(c) for c in sorted(os.sched_getaffinity(0))[:2])]
    shown = telmo.start_desktop(j)
    doc = shown[telmo.DOCUMENT]
    control = shown["Control"]
    whole = telmo.view_rect(shown)
    info = (control.x, control.y, control.width, control.height)
    before = j.pixels(*whole)
    info_before = j.pixels(*info)

    # The progress as a person reads it: the line above the timecode keeps its first word while its
    # number goes up, and reads otherwise once the render ended.
    watch = telmo.RenderWatch(j, shown)
    watch.start(keys="ctrl+r")
    j.wait_for(lambda: watch.note(telmo.progress_line(j, shown)) or watch.progress_word, 20,
               "the control palette's progress line shows a number that goes on under its word")

    # The picture grows while the line still reads the progress: the line gives way to the picture's
    # size as soon as the render ends, so both are read together.
    def grows_under_progress():
        line = telmo.progress_line(j, shown)
        watch.note(line)
        return j.pixels(*whole) != before and telmo.first_word(line) == watch.progress_word

    j.wait_for(grows_under_progress, 20, "the picture grows while the progress line still reads the progress")
    j.check(j.pixels(*info) != info_before, "the control palette's information shows the progress")
    j.screenshot("rendering")
    watch.wait_end()
    j.check(not watch.running(), "once the picture is finished the progress line reads otherwise")
    j.check(len({line for _, line in watch.readings}) >= 3,
            "the progress line read at least three ways: two percentages and the end (%d)" % len(watch.readings))
    finished = j.wait_still(whole, quiet=1.0, timeout=120)
    j.screenshot("rendered")
    j.check(finished != before, "the finished picture is shown")
    colours = {finished[i:i + 3] for i in range(0, len(finished), 4 * 97)}
    j.check(len(colours) > 20, "the shown picture has content (%d colours sampled)" % len(colours))

    export_render(j)

    # A picture larger than the view is shown whole, at half size, inside its frame.
    shown = larger_picture(j, shown, whole)
    whole = telmo.view_rect(shown)
    j.log("the view after Document Setup: %s" % (whole,))
    render_and_wait(j, shown, "the larger picture")
    j.screenshot("larger-rendered")
    fitted = frame(j, whole)
    j.check(fitted is not None, "the larger picture is shown whole inside its grey frame")
    left, top, right, bottom = fitted
    j.check(whole[0] < left and right < whole[0] + whole[2] and whole[1] < top and bottom < whole[1] + whole[3],
            "the frame lies inside the view (picture at %s, view %s)" % (fitted, whole))
    j.check((right - left, bottom - top) == (540, 315),
            "the 1080 x 631 picture is shown at half size (%d x %d)" % (right - left, bottom - top))
    corner = (whole[0], whole[1], 20, 20)
    background = j.pixels(*corner)

    # Zoom in: actual size, larger than the view, so it fills the view and no frame shows.
    display = shown["Display"]
    actual = press_button(j, display, ZOOM_IN, whole, "zoom in shows the picture at actual size")
    j.screenshot("larger-actual-size")
    j.check(frame(j, whole) != fitted and j.pixels(*corner) != background,
            "at actual size the picture fills the view, cut at its edges")

    # The pan button held and moved 40 pixels left and 6 up: the picture follows the pointer.
    start = (display.x + PAN[0], display.y + PAN[1])
    j.move(*start)
    j.xdotool("mousedown", 1)
    for i in range(1, 9):
        j.move(start[0] - 5 * i, start[1] - (6 * i) // 8)
    j.xdotool("mouseup", 1)
    panned = j.wait_still(whole, quiet=1.0)
    j.screenshot("larger-panned")
    j.check(panned != actual, "the pan button scrolls the picture")
    x0, y0, width, _ = whole
    cx, cy = width // 2, whole[3] // 2

    def block(data, x, y):
        return b"".join(data[((y + dy) * width + x) * 4:((y + dy) * width + x + 40) * 4] for dy in range(40))

    # The window system may merge the first moves into the press: the shift is found, at most the
    # pointer's.
    wanted = block(actual, cx, cy)
    shift = next(((dx, dy) for dy in range(0, -7, -1) for dx in range(0, -41, -1)
                  if block(panned, cx + dx, cy + dy) == wanted), None)
    j.check(shift is not None and shift[0] < -20,
            "the picture moved with the pointer, left and up (by %s)" % (shift,))

    # Zoom out: the whole picture in its frame again.
    press_button(j, display, ZOOM_OUT, whole, "zoom out shows the picture whole again")
    j.check(frame(j, whole) == fitted, "zoomed out, the picture is shown whole where it was")
    j.screenshot("larger-whole-again")

    # The finished render is a change to keep: Control+Q asks first, D answers "dont save".
    telmo.quit_without_saving(j, "the unsaved render")


journey.run(render_watch)
