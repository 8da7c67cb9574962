#!/usr/bin/python3
"""The tabs and library buttons along the top of the create, edit and sky and fog palettes, which
share one place: the EDIT tab of the create palette shows the edit palette as Control+2 does, its
SKY&FOG tab the sky and fog palette as Control+3 does, whose CREATE tab shows the create palette
again; the OBJECTS library button opens the object presets in a window of their own, which Escape
closes, leaving the palettes as they were. A preset placed from there with OK is one step for
Control+Z and Control+Y, and the scene saved with it and opened again after quitting shows it and
saves as before. With each of the three palettes in front, the material lab's ok leaves it in
front. The program still answers and quits."""

import os

import journey
import material_lab
import telmo

# The tabs and the first library button, in the palettes' own pixels (the same in all three).
CREATE_TAB = (292, 12)
EDIT_TAB = (372, 12)
SKY_TAB = (452, 12)
OBJECTS = (44, 12)
# The object presets' OK button and its first grid cell, in its own pixels.
LIBRARY_OK = (418, 382)
FIRST_CELL = (129, 152)


def click_until(j, at, rect, before, what):
    """A click that changes the rectangle's pixels from before; under a window manager the first
    click on a palette may only reach the manager, so a second one may follow. The settled pixels."""
    j.click(*at)
    try:
        j.wait_changed(rect, before, 5, what)
    except journey.JourneyFailure:
        j.log("the first click did not reach the palette (%s); clicking again" % what)
        j.click(*at)
        j.wait_changed(rect, before, 10, what)
    return j.wait_still(rect, quiet=0.5)


def open_library(j, at, what):
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(*at)
    library = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                       and w.width > 300 and w.height > 200), None), 15, what)
    telmo.settle(j, library)
    return library


def gone(j, window, what):
    j.wait_for(lambda: not any(w.xid == window.xid and w.viewable for w in j.windows()), 10, what)


def palette_tabs(j):
    shown = telmo.start_desktop(j)
    create = shown["Create"]
    rect = (create.x, create.y, create.width, create.height)
    point = lambda at: (create.x + at[0], create.y + at[1])

    # What Control+2 and Control+3 show, then the create palette again.
    create_look = telmo.settle(j, create)
    j.key("ctrl+2")
    j.wait_changed(rect, create_look, 10, "Control+2 shows the edit palette")
    edit_look = telmo.settle(j, create)
    j.key("ctrl+3")
    j.wait_changed(rect, edit_look, 10, "Control+3 shows the sky and fog palette")
    sky_look = telmo.settle(j, create)
    j.key("ctrl+1")
    j.wait_changed(rect, sky_look, 10, "Control+1 shows the create palette")
    j.check(telmo.settle(j, create) == create_look, "the create palette shows as it did")
    j.screenshot("create-palette")
    # The tabs and the library buttons show: each is drawn in more than one colour (its name on it).
    for name, at in (("CREATE tab", CREATE_TAB), ("EDIT tab", EDIT_TAB), ("SKY&FOG tab", SKY_TAB),
                     ("OBJECTS button", OBJECTS)):
        x, y = point(at)
        drawn = j.pixels(x - 30, y - 6, 60, 12)
        j.check(len({drawn[i:i + 3] for i in range(0, len(drawn), 4)}) > 1, "the %s shows on the palette" % name)

    # The tabs do the same.
    j.move(*point(EDIT_TAB))
    hovered = j.wait_still(rect, quiet=0.5)
    click_until(j, point(EDIT_TAB), rect, hovered, "the EDIT tab shows the edit palette")
    j.move(*point(OBJECTS))
    j.check(telmo.settle(j, create) == edit_look, "after the EDIT tab the palettes' place shows the edit palette")
    j.screenshot("edit-palette")
    click_until(j, point(SKY_TAB), rect, edit_look, "the edit palette's SKY&FOG tab shows the sky palette")
    j.move(*point(OBJECTS))
    j.check(telmo.settle(j, create) == sky_look, "after the SKY&FOG tab the place shows the sky and fog palette")
    j.screenshot("sky-palette")
    click_until(j, point(CREATE_TAB), rect, sky_look, "the sky palette's CREATE tab shows the create palette")
    j.move(*point(OBJECTS))
    j.check(telmo.settle(j, create) == create_look, "after the CREATE tab the place shows the create palette")

    # The OBJECTS library button opens the object presets; Escape closes them.
    library = open_library(j, point(OBJECTS), "the OBJECTS button opens the object presets")
    j.screenshot("object-presets")
    j.key("Escape")
    gone(j, library, "Escape closes the presets")
    j.check(telmo.settle(j, create) == create_look, "the create palette shows as before the presets")

    # A preset chosen there and placed with OK adds its object to the scene: one Control+Z takes it
    # out, Control+Y puts it back, and the scene saved then holds it.
    folder = os.path.join(j.work, "scenes")
    os.makedirs(folder)
    plain = len(telmo.save_as(j, os.path.join(folder, "plain.qv5")))
    view = telmo.view_rect(shown)
    empty = j.wait_still(view, quiet=1.0)
    library = open_library(j, point(OBJECTS), "the OBJECTS button opens the object presets again")
    j.click(library.x + FIRST_CELL[0], library.y + FIRST_CELL[1])
    telmo.settle(j, library)
    j.click(library.x + LIBRARY_OK[0], library.y + LIBRARY_OK[1])
    gone(j, library, "OK closes the object presets")
    j.wait_changed(view, empty, 10, "OK places the chosen preset in the scene")
    placed = j.wait_still(view, quiet=1.0)
    j.screenshot("preset-placed")
    j.key("ctrl+z")
    j.wait_for(lambda: j.pixels(*view) == empty, 10, "one Control+Z takes the placed preset out again")
    j.key("ctrl+y")
    j.wait_for(lambda: j.pixels(*view) == placed, 10, "Control+Y puts the preset back")
    target = os.path.join(folder, "placed.qv5")
    saved = len(telmo.save_as(j, target))
    j.check(saved > plain, "the scene saved with the preset is larger than without it (%d, %d bytes)" % (saved, plain))
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits the saved scene, status 0 (got %d)" % status)

    # Opened again from its file the scene shows the preset's object, and saved again it is the
    # scene saved before.
    shown = telmo.start_desktop(j, target)
    view = telmo.view_rect(shown)
    reopened = j.wait_still(view, quiet=1.0)
    j.screenshot("reopened")
    j.check(reopened != empty, "the reopened scene is not the scene without the preset")
    again = len(telmo.save_as(j, os.path.join(folder, "again.qv5")))
    j.check(again == saved, "saved again, the reopened scene is as large as the one saved with the preset "
            "(%d, %d bytes)" % (again, saved))

    # Whichever of the three palettes is in front stays there after the material lab's ok.
    create = shown["Create"]
    rect = (create.x, create.y, create.width, create.height)
    away = (view[0] + view[2] // 2, view[1] + view[3] // 2)
    for key, name in (("ctrl+2", "edit"), ("ctrl+3", "sky and fog"), ("ctrl+1", "create")):
        j.move(*away)
        before = j.pixels(*rect)
        j.key(key)
        try:
            j.wait_changed(rect, before, 5, "%s shows the %s palette" % (key, name))
        except journey.JourneyFailure:
            j.log("the %s palette was in front already" % name)
        look = telmo.settle(j, create)
        lab = material_lab.open_from_scene_menu(j)
        material_lab.close_with(j, lab, material_lab.OK, "ok closes the material lab")
        j.move(*away)
        j.check(telmo.settle(j, create, quiet=1.0) == look,
                "after the material lab's ok the %s palette is still in front" % name)

    telmo.menu_still_answers(j, telmo.SCENE_MENU, "the presets and the lab closed")
    # The lab's ok changed the scene: quitting asks about saving it.
    telmo.quit_without_saving(j, "the scene the lab's ok changed")


if __name__ == "__main__":
    journey.run(palette_tabs)
