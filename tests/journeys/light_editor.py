#!/usr/bin/python3
"""The light editor on a new spotlight: the create palette's spotlight icon adds one, Control+T (Edit
Object) opens the editor over it. A drag along the intensity slider moves its bar's end under the
pointer, the shadows switch turns off and veils the shadow sliders, the light colour is picked off the intensity
picture with the eyedropper, the gradient choice uncovers the gradient row and its EDIT button opens
the gradient editor, closed with its OK. IMPORT loads a red-to-blue gradient file through the file
dialog into the gradient bar. The third memory dot stores the values; after a drag of the intensity
slider a click on it brings the bar back. The preview options menu sets the normal quality and the
preview paints again; at a later time a short click on "add key" lights the strip's key light. The strip's OK closes
the editor; opened again, a drag and the strip's CANCEL close it too, the menus still answer and
Control+Q asks about the changed scene."""

import os
import struct

import journey
import sky_fog_palette
import telmo

# The create palette's spotlight icon, in the palette's own pixels (its resource's location).
SPOTLIGHT_ICON = (371, 68)
# The editor (600 x 420) and its controls, in its own pixels: x, y (and width, height).
EDITOR = (600, 420)
INTENSITY_BAR = (66, 28, 200, 12)
INTENSITY_PICTURE = (10, 10, 48, 48)
SHADOWS_BUTTON = (55, 133)
AMBIENCE_SLIDER = (66, 166, 250, 18)
LIGHT_COLOR = (68, 308)
LIGHT_SWATCH = (56, 300, 24, 16)
GRADIENT_BUTTON = (471, 19)
GRADIENT_ROW = (330, 36, 250, 64)
EDIT_GRADIENT = (370, 65)
IMPORT_GRADIENT = (456, 65)
GRADIENT_BAR = (330, 36, 250, 14)
# The third memory dot, the preview and its options button.
DOT_3 = (537, 330, 12, 12)
PREVIEW = (330, 224, 160, 120)
LIGHT_OPTIONS = (537, 233)
# The strip at the foot: its ok and cancel, "add key" and the key light.
OK = (511, 364 + 39)
CANCEL = (562, 364 + 39)
ADD_KEY = (301, 364 + 39)
KEY_LIGHT = (266, 364 + 31, 16, 16)
# The scrubber at time 0, and a later time on the time line.
SCRUBBER = (9, 364 + 12)
LATER = (8 + 220, 364 + 12)
# The gradient editor's ok, in its own pixels.
GRADIENT_OK = (316, 211)


def at(editor, point):
    return (editor.x + point[0], editor.y + point[1])


def rect(editor, r):
    return (editor.x + r[0], editor.y + r[1], r[2], r[3])


def new_window(j, known, fits, what):
    return j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known and fits(w)), None),
                      10, what)


def is_editor(w):
    return w.width >= EDITOR[0] - 4 and w.height >= EDITOR[1] - 4


def open_editor(j, what):
    known = {w.xid for w in j.windows() if w.viewable}
    j.key("ctrl+t")
    editor = new_window(j, known, is_editor, what)
    telmo.settle(j, editor, quiet=0.5)
    return editor


def gone(j, window, what):
    j.wait_for(lambda: not any(w.xid == window.xid and w.viewable for w in j.windows()), 10, what)


def held_drag(j, start, end, watched, what):
    """A drag that holds the button until the watched rectangle changes, then releases it."""
    before = j.pixels(*watched)
    j.move(*start)
    j.xdotool("mousedown", 1)
    for i in range(1, 5):
        j.move(start[0] + (end[0] - start[0]) * i // 4, start[1] + (end[1] - start[1]) * i // 4)
    j.wait_changed(watched, before, 10, what)
    j.xdotool("mouseup", 1)


def click_changes(j, point, watched, what):
    before = j.wait_still(watched, quiet=0.3)
    j.click(*point)
    j.wait_changed(watched, before, 5, what)
    return j.wait_still(watched, quiet=0.3)


def gradient_file(path):
    """A gradient file of one gradient, red at 0 to blue at 1, laid out byte by byte (big-endian)."""
    def stop(position, rgb):
        return struct.pack(">IIHHHHI", int(position * 4096), 50, 0,
                           *[((rgb >> shift) & 0xFF) * 257 for shift in (16, 8, 0)], 0)
    data = b"8BGR" + struct.pack(">HH", 3, 1) + bytes([3]) + b"red"
    data += struct.pack(">H", 2) + stop(0, 0xFF0000) + stop(1, 0x0000FF)
    data += struct.pack(">HIIH", 1, 0, 50, 255) + bytes(6)
    with open(path, "wb") as out:
        out.write(data)


def import_gradient(j, editor):
    """IMPORT: the file dialog opens, the typed path and Return load the file into the bar."""
    path = os.path.join(j.work, "red-blue.grd")
    gradient_file(path)
    bar = rect(editor, GRADIENT_BAR)
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(*at(editor, IMPORT_GRADIENT))
    dialog = new_window(j, known, lambda w: w.width > 300, "IMPORT opens the file dialog")
    telmo.settle(j, dialog)
    j.screenshot("gradient-file-dialog")
    j.key(*["BackSpace"] * 40)
    j.type(path)
    j.key("Return")
    gone(j, dialog, "the file dialog closes on Return")

    def red_to_blue():
        left = j.pixels(bar[0] + 2, bar[1] + bar[3] // 2, 1, 1)
        right = j.pixels(bar[0] + bar[2] - 3, bar[1] + bar[3] // 2, 1, 1)
        return left[2] > 200 and left[0] < 60 and right[0] > 200 and right[2] < 60
    # Pixels arrive as BGRA.
    j.wait_for(red_to_blue, 10, "the gradient bar shows the file's red-to-blue gradient")
    j.screenshot("gradient-imported")


def dot_store_and_recall(j, editor):
    """The third dot stores the values; a drag changes the intensity; the dot brings the bar back."""
    dot = rect(editor, DOT_3)
    bar = rect(editor, INTENSITY_BAR)
    stored = j.wait_still(bar, quiet=0.3)
    empty = j.wait_still(dot, quiet=0.3)
    j.click(dot[0] + dot[2] // 2, dot[1] + dot[3] // 2)
    j.wait_changed(dot, empty, 5, "a click on the empty third dot stores the values and marks the dot")
    y = bar[1] + bar[3] // 2
    held_drag(j, (bar[0] + 150, y), (bar[0] + 60, y), bar, "dragging along the intensity slider moves its bar")
    telmo.settle(j, editor)
    j.check(j.pixels(*bar) != stored, "the bar shows the dragged intensity")
    j.click(dot[0] + dot[2] // 2, dot[1] + dot[3] // 2)
    j.wait_for(lambda: j.pixels(*bar) == stored, 5, "the third dot brings the stored intensity back")
    j.screenshot("dot-recalled")


def preview_and_key(j, editor):
    """The preview options menu's "Normal Quality" paints the preview again; at a later time (the
    lights were keyed at 0 on opening with automatic keys) "add key" keys them."""
    preview = rect(editor, PREVIEW)
    painted = j.wait_still(preview, quiet=0.5, what="the light preview finishes")
    sky_fog_palette.choose_item(j, at(editor, LIGHT_OPTIONS), "the preview options menu", 0, 5)
    j.wait_for(lambda: j.pixels(*preview) != painted, 10, "the preview paints again in normal quality")
    j.wait_still(preview, quiet=0.5, what="the preview finishes in normal quality")
    light = rect(editor, KEY_LIGHT)
    lit = j.wait_still(light, quiet=0.3)
    j.drag(at(editor, SCRUBBER), at(editor, LATER))
    j.wait_for(lambda: j.pixels(*light) != lit, 5, "dragged to a later time, the scrubber finds the key light off")
    dark = j.wait_still(light, quiet=0.3)
    j.click(*at(editor, ADD_KEY))
    j.wait_changed(light, dark, 5, "a short click on add key keys the light and lights the key light")
    j.screenshot("keyed")


def light_editor(j):
    shown = telmo.start_desktop(j)
    create = shown["Create"]
    view = telmo.view_rect(shown)
    telmo.add_from_icon(j, (create.x + SPOTLIGHT_ICON[0], create.y + SPOTLIGHT_ICON[1]), view, j.pixels(*view),
                        "spotlight")
    # The pointer leaves the icon, whose glow fades, before anything is judged.
    j.move(view[0] + view[2] // 2, view[1] + 20)

    editor = open_editor(j, "Control+T opens the light editor on the new spotlight")
    j.screenshot("editor-opened")
    bar = rect(editor, INTENSITY_BAR)
    y = bar[1] + bar[3] // 2
    held_drag(j, (bar[0] + 20, y), (bar[0] + 90, y), bar, "dragging along the intensity slider moves its bar")
    telmo.settle(j, editor)
    # The bar's end stayed under the pointer, 70 pixels on from the press.
    end = telmo.bar_end(j, bar)
    j.check(abs(end - (bar[0] + 90)) <= 3, "the intensity bar ends under the pointer (at %d, the pointer at %d)"
            % (end, bar[0] + 90))
    click_changes(j, at(editor, SHADOWS_BUTTON), rect(editor, AMBIENCE_SLIDER),
                  "the shadows switch turns shadows off and veils the shadow ambience slider")
    # The eyedropper: pressed on the light colour's swatch and released over the bright intensity
    # picture, the swatch takes its colour.
    swatch = rect(editor, LIGHT_SWATCH)
    picture = rect(editor, INTENSITY_PICTURE)
    held_drag(j, at(editor, LIGHT_COLOR), (picture[0] + picture[2] // 2, picture[1] + picture[3] // 2), swatch,
              "the eyedropper over the intensity picture shows its colour in the light colour swatch")
    telmo.settle(j, editor)
    j.screenshot("editor-changed")

    click_changes(j, at(editor, GRADIENT_BUTTON), rect(editor, GRADIENT_ROW),
                  "the gradient choice uncovers the gradient row")
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(*at(editor, EDIT_GRADIENT))
    gradient = new_window(j, known, lambda w: w.width >= 356 and w.height >= 228,
                          "EDIT opens the gradient editor")
    telmo.settle(j, gradient)
    j.screenshot("gradient-editor")
    j.click(*at(gradient, GRADIENT_OK))
    gone(j, gradient, "the gradient editor's ok closes it")
    j.check(any(w.xid == editor.xid and w.viewable for w in j.windows()), "the light editor stays open")
    import_gradient(j, editor)
    dot_store_and_recall(j, editor)
    preview_and_key(j, editor)

    j.click(*at(editor, OK))
    gone(j, editor, "the strip's ok closes the light editor")
    j.wait_still(view, quiet=0.5)

    editor = open_editor(j, "Control+T opens the light editor again")
    bar = rect(editor, INTENSITY_BAR)
    y = bar[1] + bar[3] // 2
    held_drag(j, (bar[0] + 120, y), (bar[0] + 40, y), bar, "dragging back along the intensity slider moves its bar")
    telmo.settle(j, editor)
    j.screenshot("before-cancel")
    j.click(*at(editor, CANCEL))
    gone(j, editor, "the strip's cancel closes the light editor")

    telmo.menu_still_answers(j, telmo.SCENE_MENU, "the light editor closed")
    telmo.quit_without_saving(j, "the new spotlight")


if __name__ == "__main__":
    journey.run(light_editor)
