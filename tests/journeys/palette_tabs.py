#!/usr/bin/python3
"""The tabs and library buttons along the top of the create, edit and sky and fog palettes, which
share one place: the EDIT tab of the create palette shows the edit palette as Control+2 does, its
SKY&FOG tab the sky and fog palette as Control+3 does, whose CREATE tab shows the create palette
again; the OBJECTS library button opens the object presets in a window of their own, which Escape
closes, leaving the palettes as they were. The program still answers and quits."""

import journey
import telmo

# The tabs and the first library button, in the palettes' own pixels (the same in all three).
CREATE_TAB = (292, 12)
EDIT_TAB = (372, 12)
SKY_TAB = (452, 12)
OBJECTS = (44, 12)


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
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(*point(OBJECTS))
    library = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                       and w.width > 300 and w.height > 200), None), 15,
                         "the OBJECTS button opens the object presets")
    telmo.settle(j, library)
    j.screenshot("object-presets")
    j.key("Escape")
    j.wait_for(lambda: not any(w.xid == library.xid and w.viewable for w in j.windows()), 10,
               "Escape closes the presets")
    j.check(telmo.settle(j, create) == create_look, "the create palette shows as before the presets")

    telmo.menu_still_answers(j, telmo.SCENE_MENU, "the presets closed")
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits, status 0 (got %d)" % status)


if __name__ == "__main__":
    journey.run(palette_tabs)
