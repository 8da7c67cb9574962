#!/usr/bin/python3
"""The sky and fog palette above the document: Control+3 brings it over the create palette and
Control+1 the create palette back, resting on a scrubber shows its help in the help line, a drag on
the shadow
scrubber and one on the sun ball change what it shows, its options menu and its sky mode menu each
take a choice, Control+Z takes the last choice back, and the scene saved afterwards differs from
the scene saved before; the program still answers and quits."""

import os

import journey
import telmo

PALETTE = "Sky and Fog"
# Points of the palette's controls, in its own pixels (their resource locations).
SHADOW_SCRUBBER = (120, 36)
HAZE_SCRUBBER = (120, 88)
SUN_BALL = (294, 62)
SKY_MODE_MENU = (79, 60)
SKY_MODE_PICKER = (40, 60)
OPTIONS_MENU = (402, 72)


def held_drag(j, start, end, rect, before, what):
    """A drag that holds the button until the rectangle shows the change, then releases it."""
    j.move(*start)
    j.xdotool("mousedown", 1)
    for i in range(1, 5):
        j.move(start[0] + (end[0] - start[0]) * i // 4, start[1] + (end[1] - start[1]) * i // 4)
    j.wait_changed(rect, before, 10, what)
    j.xdotool("mouseup", 1)


def choose_item(j, at, what, from_end=0, items=1):
    """Opens the menu under the point and clicks an item counted from its end (0 the last); the
    menu's height shared among its items and its title."""
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(*at)
    menu = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 5,
                      what + " opens")
    telmo.settle(j, menu, quiet=0.3)
    j.screenshot(what.replace(" ", "-"))
    row = menu.height // (items + 1)
    j.click(menu.x + menu.width // 3, menu.y + menu.height - 10 - from_end * row)
    j.wait_for(lambda: not any(w.xid == menu.xid and w.viewable for w in j.windows()), 5, what + " closes")


def sky_fog_palette(j):
    shown = telmo.start_desktop(j)
    sky = shown[PALETTE]
    rect = (sky.x, sky.y, sky.width, sky.height)

    # The sky and fog palette shares its place with the create and edit palettes: Control+3 brings it
    # to the front, Control+1 the create palette, Control+3 the sky and fog palette again.
    create_look = telmo.settle(j, sky)
    j.key("ctrl+3")
    j.wait_changed(rect, create_look, 10, "Control+3 brings the sky and fog palette to the front")
    sky_look = telmo.settle(j, sky)
    j.screenshot("palette-shown")
    j.key("ctrl+1")
    j.wait_changed(rect, sky_look, 10, "Control+1 brings the create palette back over it")
    telmo.settle(j, sky)
    j.key("ctrl+3")
    j.wait_changed(rect, create_look, 10, "Control+3 shows the sky and fog palette again")
    start = telmo.settle(j, sky)
    j.check(start == sky_look, "the sky and fog palette shows as it did")

    # Resting on a scrubber names it in the control palette's help line, above the timecode; another
    # scrubber names itself there in turn, and over the view the scene's lines come back.
    control = shown["Control"]
    timecode = telmo.info_lines(j, shown)[-1]
    help_line = (control.x, timecode[0] - 48, control.width, 44)
    away = (sky.x + sky.width // 2, sky.y + sky.height + 200)
    j.move(*away)
    scene_lines = j.wait_still(help_line, what="the scene's lines settle")
    j.move(sky.x + SHADOW_SCRUBBER[0], sky.y + SHADOW_SCRUBBER[1])
    j.wait_changed(help_line, scene_lines, 5, "resting on the shadow scrubber shows its help")
    shadow_help = j.wait_still(help_line, quiet=1.0, what="the shadow scrubber's help settles")
    j.check(shadow_help != scene_lines, "the shadow scrubber's help stays in the help line")
    j.move(sky.x + HAZE_SCRUBBER[0], sky.y + HAZE_SCRUBBER[1])
    j.wait_changed(help_line, shadow_help, 5, "the haze scrubber's help takes its place")
    haze_help = j.wait_still(help_line, quiet=1.0, what="the haze scrubber's help settles")
    j.check(haze_help not in (scene_lines, shadow_help), "the haze scrubber's own help stays in the help line")
    j.screenshot("scrubber-help")
    j.move(*away)
    j.wait_for(lambda: j.pixels(*help_line) == scene_lines, 5, "over the view the scene's lines come back")

    folder = os.path.join(j.work, "skies")
    os.makedirs(folder)
    before = os.path.join(folder, "before.qv5")
    telmo.save_as(j, before)
    start = telmo.settle(j, sky)

    # A drag to the right on the shadow scrubber and one across the sun ball.
    x, y = sky.x + SHADOW_SCRUBBER[0], sky.y + SHADOW_SCRUBBER[1]
    scrubber = (x - 30, y - 12, 60, 24)
    held_drag(j, (x, y), (x + 35, y), scrubber, j.pixels(*scrubber),
              "dragging the shadow scrubber changes its picture")
    scrubbed = telmo.settle(j, sky)
    x, y = sky.x + SUN_BALL[0], sky.y + SUN_BALL[1]
    ball = (x - 38, y - 38, 76, 76)
    held_drag(j, (x, y), (x + 20, y + 12), ball, j.pixels(*ball), "dragging on the sun ball moves the sun")
    j.wait_changed(rect, scrubbed, 10, "the palette shows the moved sun")
    telmo.settle(j, sky)
    j.screenshot("sun-dragged")

    # The options menu's "Default Sky" (the sky lab's item after it cannot open yet) resets the sky;
    # the sky mode menu's last item is the plain colour, whose patch then shows.
    moved = telmo.settle(j, sky)
    choose_item(j, (sky.x + OPTIONS_MENU[0], sky.y + OPTIONS_MENU[1]), "the options menu", 1, 20)
    j.wait_changed(rect, moved, 10, "Default Sky resets the sky")
    # The palette is judged with the pointer away from it: a button glows while the pointer is on it
    # and fades for a moment after it left (the menu buttons just pressed, here).
    j.move(*away)
    plain_before = telmo.settle(j, sky, quiet=1.0)
    choose_item(j, (sky.x + SKY_MODE_MENU[0], sky.y + SKY_MODE_MENU[1]), "the sky mode menu", 0, 4)
    j.wait_changed(rect, plain_before, 10, "choosing the plain colour shows its patch")
    j.move(*away)
    chosen = telmo.settle(j, sky, quiet=1.0)
    j.screenshot("plain-colour")

    # Control+Z takes the sky mode back: the palette shows exactly what it showed before the choice.
    j.key("ctrl+z")
    j.wait_changed(rect, chosen, 10, "Control+Z takes the sky mode back")
    undone = telmo.settle(j, sky, quiet=1.0)
    j.screenshot("undone")
    where = [((i // 4) % sky.width, (i // 4) // sky.width) for i in range(0, len(undone), 4)
             if undone[i:i + 3] != plain_before[i:i + 3]]
    if where:
        xs, ys = [x for x, _ in where], [y for _, y in where]
        j.log("%d pixels differ from before the choice, in (%d, %d) to (%d, %d)"
              % (len(where), min(xs), min(ys), max(xs), max(ys)))
    j.check(not where, "after the undo the palette shows what it showed before the choice")

    after = os.path.join(folder, "after.qv5")
    telmo.save_as(j, after)
    with open(before, "rb") as a, open(after, "rb") as b:
        j.check(a.read() != b.read(), "the scene saved after the drags differs from the one saved before")

    # Still answering: Control+1 brings the create palette back, and the program quits.
    shown_now = telmo.settle(j, sky)
    j.key("ctrl+1")
    j.wait_changed(rect, shown_now, 10, "the program still answers Control+1")
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits with status 0 (got %d)" % status)


if __name__ == "__main__":
    journey.run(sky_fog_palette)
