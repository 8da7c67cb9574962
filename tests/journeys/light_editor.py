#!/usr/bin/python3
"""The light editor on a new spotlight: the create palette's spotlight icon adds one, rendered it lights
a pale pool on the ground, Control+T (Edit Object) opens the editor over it. A drag along the intensity slider moves its bar's end under the
pointer, the shadows switch turns off and veils the shadow sliders, the light colour is picked off the intensity
picture with the eyedropper, the gradient choice uncovers the gradient row and its EDIT button opens
the gradient editor, closed with its OK. IMPORT loads a red-to-blue gradient file through the file
dialog into the gradient bar. The third memory dot stores the values; after a drag of the intensity
slider a click on it brings the bar back. The preview options menu sets the normal quality and the
preview paints again; at a later time a short click on "add key" lights the strip's key light. The strip's OK closes
the editor and a render shows the pool of light in the gradient's red and blue; opened again the
editor shows the values made, a drag and the strip's CANCEL close it too, and the menus still answer.
The OK was one undo step: after Control+Z the editor shows the spotlight as it was made, after
Control+Y the values made. Control+Q asks to save the changed scene and Cancel keeps it; saved, it
quits without asking. Opened again, the scene shows the render at its own size, pixel for pixel, and
the editor the values made; only looked at, it quits without asking."""

import os
import struct

import create_save_reopen as kept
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
# The parts of the editor that show the light's values (the left column of sliders, switches and
# swatches; the colour, gradient and falloff controls at the top right), in its own pixels: the
# preview, the memory dots and the time strip left out.
VALUES = ((0, 0, 325, 325), (325, 0, 275, 215))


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


def values(j, editor):
    """What the editor shows of the light's values, the pointer away from it."""
    j.move(editor.x + editor.width // 2, max(0, editor.y - 40))
    telmo.settle(j, editor)
    return [j.pixels(*rect(editor, r)) for r in VALUES]


def opened_values(j, what):
    """Control+T: the values the editor shows; its cancel closes it again."""
    editor = open_editor(j, what)
    shown = values(j, editor)
    j.click(*at(editor, CANCEL))
    gone(j, editor, "the strip's cancel closes the light editor")
    return shown


def render(j, shown, what):
    """Control+R: the picture the render leaves in the view, and its place."""
    watch = telmo.RenderWatch(j, shown)
    watch.start(keys="ctrl+r", what=what)
    watch.wait_end(what=what)
    picture = kept.framed_picture(j, telmo.view_rect(shown))
    j.check(picture is not None, "%s shows its picture in a frame in the view" % what)
    return picture, j.pixels(*picture)


def changed_colour(before, after):
    """The pixels of two renders that differ clearly: how many, and their mean colour (red, green,
    blue) in the second."""
    count, total = 0, [0, 0, 0]
    for i in range(0, len(after), 4):
        if sum(abs(after[i + k] - before[i + k]) for k in range(3)) > 30:
            count += 1
            for k in range(3):
                total[k] += after[i + 2 - k]
    return count, [t // max(1, count) for t in total]


def light_editor(j):
    shown = telmo.start_desktop(j)
    create = shown["Create"]
    view = telmo.view_rect(shown)
    telmo.add_from_icon(j, (create.x + SPOTLIGHT_ICON[0], create.y + SPOTLIGHT_ICON[1]), view, j.pixels(*view),
                        "spotlight")
    # The pointer leaves the icon, whose glow fades, before anything is judged.
    j.move(view[0] + view[2] // 2, view[1] + 20)
    # The new spotlight rendered: its pool of light on the ground.
    _, unedited = render(j, shown, "the render of the new spotlight")
    j.screenshot("rendered-new")

    editor = open_editor(j, "Control+T opens the light editor on the new spotlight")
    j.screenshot("editor-opened")
    created = values(j, editor)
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
    # The document has the edited light: rendered again, its pool of light on the ground takes the
    # gradient's red and blue.
    picture, edited = render(j, shown, "the render of the edited spotlight")
    j.screenshot("rendered-edited")
    count, (red, green, blue) = changed_colour(unedited, edited)
    j.check(count > 1000 and red > green + 60 and blue > green + 60,
            "the edited spotlight's pool of light is red and blue (%d pixels changed, now %d, %d, %d on average)"
            % (count, red, green, blue))

    editor = open_editor(j, "Control+T opens the light editor again")
    made = values(j, editor)
    j.check(made != created, "opened again, the editor shows the values made")
    bar = rect(editor, INTENSITY_BAR)
    y = bar[1] + bar[3] // 2
    held_drag(j, (bar[0] + 120, y), (bar[0] + 40, y), bar, "dragging back along the intensity slider moves its bar")
    telmo.settle(j, editor)
    j.screenshot("before-cancel")
    j.click(*at(editor, CANCEL))
    gone(j, editor, "the strip's cancel closes the light editor")

    telmo.menu_still_answers(j, telmo.SCENE_MENU, "the light editor closed")

    # The ok was one undo step: Control+Z gives the spotlight back as it was made, Control+Y the
    # edited light again.
    j.key("ctrl+z")
    j.check(opened_values(j, "after Control+Z the spotlight is still there to edit") == created,
            "after Control+Z the editor shows the spotlight's values as it was made")
    j.key("ctrl+y")
    j.check(opened_values(j, "Control+T after Control+Y") == made, "after Control+Y it shows the edited values")

    # Changed, the scene asks to be saved at Control+Q and Cancel keeps it open; saved, it quits
    # without asking. Opened again it shows the render at its own size, and the editor the values
    # made.
    telmo.quit_asks_then_cancel(j, "the edited spotlight")
    target = os.path.join(j.work, "spotlight.qv5")
    telmo.save_as(j, target)
    j.check(telmo.quit_with_keys(j) == 0, "saved, Control+Q ends the program without asking")
    shown = telmo.start_desktop(j, target)
    kept.reopened_picture(j, telmo.view_rect(shown), target, picture, edited)
    j.check(opened_values(j, "Control+T opens the light editor on the reopened spotlight") == made,
            "opened again from its file, the editor shows the values made")
    j.check(telmo.quit_with_keys(j) == 0, "only looked at, the scene quits without asking")


if __name__ == "__main__":
    journey.run(light_editor)
