#!/usr/bin/python3
"""The deep texture editor on a new sphere: opened from the Scene menu it covers the screen, its
component button and random button change what it shows, "cancel" closes it and the sphere still
renders as before; opened again, "ok" closes it and the sphere renders with the texture. The
program still answers (its menu opens) and quits."""

import journey
import telmo

SCENE_MENU = 2
# The editor's background (1000 x 500) lies centred on the screen; its controls, in its own pixels.
EDITOR = (1000, 500)
COMP3 = (492, 64)
C1_RANDOM = (56, 290)
OK = (936, 470)
# What the clicks change: component 3's preview well (shown with the component) and component 1's
# three swatches (x, y, width, height).
C3_PREVIEW = (520, 130, 120, 120)
C1_SWATCHES = (24, 336, 200, 28)
CANCEL = (828, 470)


def editor_point(j, at):
    return ((j.size[0] - EDITOR[0]) // 2 + at[0], (j.size[1] - EDITOR[1]) // 2 + at[1])


def editor_rect(j, rect):
    x, y = editor_point(j, rect[:2])
    return (x, y, rect[2], rect[3])


def open_from_scene_menu(j):
    """The Scene menu's last item, "Deep Texture Editor...": the editor's window covers the screen."""
    menu = telmo.open_menu(j, SCENE_MENU)
    j.screenshot("scene-menu")
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(menu.x + menu.width // 2, menu.y + menu.height - 12)
    editor = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                      and w.width >= j.size[0] - 4
                                      and w.height >= j.size[1] - 4), None), 10,
                        "Deep Texture Editor... opens a window over the whole screen")
    shot = telmo.settle(j, editor, quiet=0.5)
    return editor, shot


def render(j, view, keys="ctrl+r"):
    """A render (Control+R, or Control+Alt+R to clear first): the view's picture once it ended."""
    watch = telmo.RenderWatch(j, {w.title: w for w in j.windows() if w.viewable}, view)
    watch.start(keys=keys)
    j.wait_changed(view, watch.before, 20, "the render shows in the document window")
    watch.wait_end()
    return j.wait_still(view, quiet=1.0)


def deep_texture_editor(j):
    shown = telmo.start_desktop(j)
    view = telmo.view_rect(shown)
    plain = telmo.add_sphere(j, shown)

    editor, _ = open_from_scene_menu(j)
    j.screenshot("editor-opened")
    whole = (0, 0, j.size[0], j.size[1])

    # The third component's button shows its controls (its preview well appears); the first
    # component's random button gives it other colours.
    c3 = editor_rect(j, C3_PREVIEW)
    hidden = j.pixels(*c3)
    j.click(*editor_point(j, COMP3))
    j.wait_changed(c3, hidden, 5, "the third component's button shows component 3")
    j.wait_still(whole, quiet=0.3)
    j.screenshot("three-components")
    swatches = editor_rect(j, C1_SWATCHES)
    colours = j.pixels(*swatches)
    j.click(*editor_point(j, C1_RANDOM))
    j.wait_changed(swatches, colours, 5, "the first component's random button changes its colours")
    j.wait_still(whole, quiet=0.3)
    j.screenshot("randomised")

    # "cancel" closes it and leaves the scene as it was: the sphere renders red.
    j.click(*editor_point(j, CANCEL))
    j.wait_for(lambda: not any(w.xid == editor.xid and w.viewable for w in j.windows()), 5,
               "cancel closes the editor")
    j.check(j.wait_still(view, quiet=1.0) == plain, "after cancel the view shows the sphere as before")
    sphere = (view[0] + view[2] // 2 - 40, view[1] + view[3] // 2 - 40, 80, 80)
    red = render(j, sphere)
    j.screenshot("rendered-after-cancel")

    # Opened again, "ok" puts the texture on the selected sphere.
    editor, _ = open_from_scene_menu(j)
    j.screenshot("editor-reopened")
    j.check(j.pixels(*c3) != hidden, "opened again the editor shows the texture as cancel left it (component 3 on)")
    j.click(*editor_point(j, OK))
    j.wait_for(lambda: not any(w.xid == editor.xid and w.viewable for w in j.windows()), 5,
               "ok closes the editor")
    telmo.settle(j, shown[telmo.DOCUMENT], quiet=1.0)
    textured = render(j, sphere)
    j.screenshot("rendered-after-ok")
    j.check(textured != red, "rendered after ok the sphere shows the texture (its pixels differ from the render after cancel)")

    telmo.menu_still_answers(j, SCENE_MENU, "the editor closed")

    telmo.quit_without_saving(j, "the unsaved render")


if __name__ == "__main__":
    journey.run(deep_texture_editor)
