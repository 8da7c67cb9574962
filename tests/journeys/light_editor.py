#!/usr/bin/python3
"""The light editor on a new spotlight: the create palette's spotlight icon adds one, Control+T (Edit
Object) opens the editor over it. A drag along the intensity slider moves its bar, the shadows
switch turns off and veils the shadow sliders, the light colour is picked off the intensity
picture with the eyedropper, the gradient choice uncovers the gradient row and its EDIT button opens
the gradient editor, closed with its OK. The strip's OK closes the editor; opened again, a drag and
the strip's CANCEL close it too, the menus still answer and Control+Q asks about the changed
scene."""

import journey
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
# The strip at the foot: its ok and cancel.
OK = (511, 364 + 39)
CANCEL = (562, 364 + 39)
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
