#!/usr/bin/python3
"""The sky lab: opened from the sky and fog palette's sky lab button, a value typed into the sun's
azimuth read-out shows there, a drag along the shadow slider moves its bar, the third tab shows the
atmosphere page and Tab there opens the value field on its first slider, where a typed value shows;
a drag on the sun ball moves the sun. On the first page the disable check ticks and unticks, a drag
on the disk pad moves the disk and glow sliders, the sun colour's eyedropper sets the swatch and the
moon phase check toggles. On the clouds page the stratus check covers and paints its preview, a value
typed into the cloud cover's number shows there and randomize repaints the preview.
"ok" closes the lab and the palette's sun ball shows the new sun. Before that, in the first opening, a click on the empty first memory dot stores the lab's sky, a
typed altitude is taken back by Control+Z and given again by a second Control+Z, and a click on the dot
recalls the stored altitude; the preview options menu sets the normal quality. Opened again from the Scene menu, a changed altitude and "cancel" leave the palette as it was
and the lab opened once more shows the sun of the "ok". Control+Z in the document gives the palette
back as it was before the lab (but for the memory dots), Control+Y the sky of the "ok". Saved, quit
and opened again, the palette shows the sky of the "ok" and the lab its azimuth."""

import os

import journey
import material_lab
import sky_fog_palette
import telmo

PALETTE = "Sky and Fog"
# The Scene menu's items from its bottom: "Sky Lab..." is the third.
SKY_LAB_FROM_BOTTOM = 3
# The palette's sky lab button and sun ball, in its own pixels.
SKY_LAB_BUTTON = (402, 32)
PALETTE_BALL = (256, 24, 76, 76)
# The palette's six memory dots (x, y, width, height).
PALETTE_DOTS = (364, 86, 70, 10)
# The lab (600 x 640) and its controls, in its own pixels: x, y (and width, height).
LAB = (600, 640)
SUN_BALL = (12, 40, 96, 96)
AZIMUTH = (120, 58, 80, 18)
ALTITUDE = (120, 102, 80, 18)
TAB_3 = (336, 19)
PAGES = (0, 190, 600, 370)
# The shadow slider, row 12 of page 1: its bar from x 130.
SHADOW_BAR = (130, 190 + 8 + 12 * 26 + 3, 150, 12)
# The disk pad of page 1 and the rows of the two sliders it drags (disk and glow, rows 6 and 7).
VISIBLE_PAD = (350, 190 + 112, 44, 44)
DISK_AND_GLOW_BARS = (130, 190 + 8 + 6 * 26, 200, 44)
DISABLE_CHECK = (120, 141, 14, 14)
SUN_PICKER = (40, 144, 24, 16)
# The atmosphere page's first slider's number.
FOG_DENSITY_TEXT = (130 + 154, 190 + 8, 46, 18)
SKY_1_DOT = (476, 60, 12, 12)
PREVIEW = (300, 40, 160, 120)
PREVIEW_OPTIONS = (339, 172)
# A check of each page, the second tab, the stratus layer's preview, its randomize button and the
# cloud cover slider's number.
PHASE_CHECK = (474, 190 + 230, 14, 14)
TAB_2 = (204, 19)
STRATUS_CHECK = (350, 190 + 78, 14, 14)
STRATUS_PREVIEW = (350, 190 + 8, 64, 64)
STRATUS_RANDOMIZE = (350, 190 + 152, 58, 16)
CLOUD_COVER_TEXT = (130 + 154, 190 + 60, 46, 18)
FOG_CHECK = (344, 190 + 142, 14, 14)
OK = (511, 580 + 39)
CANCEL = (562, 580 + 39)


def at(lab, point):
    return (lab.x + point[0], lab.y + point[1])


def rect(lab, r):
    return (lab.x + r[0], lab.y + r[1], r[2], r[3])


def is_lab(w):
    return w.width >= LAB[0] - 4 and w.height >= LAB[1] - 4


def open_from_palette(j, sky):
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(sky.x + SKY_LAB_BUTTON[0], sky.y + SKY_LAB_BUTTON[1])
    lab = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known and is_lab(w)), None),
                     10, "the sky lab button opens the sky lab")
    telmo.settle(j, lab, quiet=0.5)
    return lab


def open_from_scene_menu(j):
    return telmo.open_from_scene_menu(j, SKY_LAB_FROM_BOTTOM, is_lab, "Sky Lab... of the Scene menu opens the sky lab")


def close_with(j, lab, button, what):
    j.click(*at(lab, button))
    j.wait_for(lambda: not any(w.xid == lab.xid and w.viewable for w in j.windows()), 5, what)
    j.wait_still((0, 0, j.size[0], j.size[1]), quiet=0.5, what="the screen settles after the lab closed")


def held_drag(j, start, end, watched, what):
    sky_fog_palette.held_drag(j, start, end, watched, j.pixels(*watched), what)


def memory_dot_and_undo(j, lab):
    """The first memory dot stores the lab's sky; a typed altitude is swapped back and forth by
    Control+Z; the dot recalls the sky it stored."""
    dot = rect(lab, SKY_1_DOT)
    altitude = rect(lab, ALTITUDE)
    stored = j.wait_still(altitude, quiet=0.3)
    empty = j.pixels(*dot)
    j.click(dot[0] + dot[2] // 2, dot[1] + dot[3] // 2)
    j.wait_changed(dot, empty, 5, "a click on the empty first memory dot stores the sky and marks the dot")
    material_lab.type_into(j, altitude, "30", "the altitude read-out")
    changed = j.wait_still(altitude, quiet=0.3)
    j.key("ctrl+z")
    j.wait_changed(altitude, changed, 5, "Control+Z takes the typed altitude back")
    j.check(j.wait_still(altitude, quiet=0.3) == stored, "after Control+Z the altitude read-out shows what it did")
    j.key("ctrl+z")
    j.wait_changed(altitude, stored, 5, "a second Control+Z gives the typed altitude again")
    j.check(j.wait_still(altitude, quiet=0.3) == changed, "the second Control+Z shows the typed altitude")
    j.screenshot("undo-redone")
    j.click(dot[0] + dot[2] // 2, dot[1] + dot[3] // 2)
    j.wait_changed(altitude, changed, 5, "a click on the filled dot recalls the stored sky")
    j.check(j.wait_still(altitude, quiet=0.3) == stored, "the recalled sky shows the stored altitude")


def centre_of(r):
    return (r[0] + r[2] // 2, r[1] + r[3] // 2)


def page_controls(j, lab):
    """The disable check ticks and unticks, the disk pad drags its two sliders, and the sun colour
    swatch's eyedropper released over the third tab takes that colour."""
    check = rect(lab, DISABLE_CHECK)
    unticked = j.wait_still(check, quiet=0.3)
    j.click(*centre_of(check))
    j.wait_changed(check, unticked, 5, "a click ticks the disable check")
    j.click(*centre_of(check))
    j.wait_for(lambda: j.pixels(*check) == unticked, 5, "a second click unticks the disable check")
    # The press waits for the lab to settle: a press right after the two clicks would make a triple click.
    telmo.settle(j, lab)
    pad = centre_of(rect(lab, VISIBLE_PAD))
    j.move(*pad)
    j.wait_still(rect(lab, VISIBLE_PAD), quiet=0.3)
    held_drag(j, pad, (pad[0] + 40, pad[1] + 20), rect(lab, DISK_AND_GLOW_BARS),
              "dragging on the disk pad moves the disk and glow sliders")
    j.screenshot("pad-dragged")
    swatch = rect(lab, SUN_PICKER)
    held_drag(j, centre_of(swatch), at(lab, TAB_3), swatch,
              "the sun colour's eyedropper over the third tab shows its colour in the swatch")
    telmo.settle(j, lab)
    j.screenshot("swatch-set")


def toggle(j, lab, check, what):
    r = rect(lab, check)
    before = j.wait_still(r, quiet=0.3)
    j.click(*centre_of(r))
    j.wait_changed(r, before, 5, what)
    telmo.settle(j, lab)


def clouds_page(j, lab):
    """The first page's phase check toggles; on the clouds page the stratus check turns the layer off
    and on again, covering and painting its preview, a typed cloud cover shows in its number and
    randomize repaints the preview."""
    toggle(j, lab, PHASE_CHECK, "a click toggles the moon phase check")
    pages = rect(lab, PAGES)
    first_page = j.wait_still(pages, quiet=0.3)
    j.click(*at(lab, TAB_2))
    j.wait_changed(pages, first_page, 5, "the second tab shows the clouds page")
    telmo.settle(j, lab)
    # The default document's stratus layer is on: a click covers its preview, a second one paints it again.
    preview = rect(lab, STRATUS_PREVIEW)
    shown = j.wait_still(preview, quiet=0.5, what="the stratus preview finishes")
    toggle(j, lab, STRATUS_CHECK, "a click unticks the stratus check")
    covered = j.wait_still(preview, quiet=0.3)
    j.check(covered != shown, "the unticked stratus layer's preview is covered")
    toggle(j, lab, STRATUS_CHECK, "a second click ticks the stratus check again")
    j.wait_changed(preview, covered, 10, "the stratus preview is uncovered and painted")
    painted = j.wait_still(preview, quiet=0.5, what="the stratus preview finishes")
    j.screenshot("clouds-page")
    material_lab.type_into(j, rect(lab, CLOUD_COVER_TEXT), "64", "the cloud cover slider's number")
    j.click(*centre_of(rect(lab, STRATUS_RANDOMIZE)))
    j.wait_changed(preview, painted, 10, "randomize repaints the stratus preview")
    j.wait_still(preview, quiet=0.5, what="the randomized preview finishes")
    j.screenshot("clouds-randomized")


def sky_lab(j):
    sky = telmo.start_desktop(j)[PALETTE]
    # The sky and fog palette shares its place with the create palette: Control+3 shows it.
    under = telmo.settle(j, sky)
    j.key("ctrl+3")
    j.wait_changed((sky.x, sky.y, sky.width, sky.height), under, 10, "Control+3 shows the sky and fog palette")
    telmo.settle(j, sky)
    ball = (sky.x + PALETTE_BALL[0], sky.y + PALETTE_BALL[1], PALETTE_BALL[2], PALETTE_BALL[3])
    ball_before = j.pixels(*ball)
    # The palette is judged with the pointer away from it: its buttons glow while the pointer is on them.
    away = (sky.x + sky.width // 2, sky.y + sky.height + 300)
    j.move(*away)
    before_lab = telmo.settle(j, sky, quiet=1.0)

    lab = open_from_palette(j, sky)
    j.screenshot("lab-opened")
    azimuth = rect(lab, AZIMUTH)
    material_lab.type_into(j, azimuth, "90", "the azimuth read-out")
    memory_dot_and_undo(j, lab)
    preview = rect(lab, PREVIEW)
    j.wait_still(preview, quiet=0.5, what="the lab's preview finishes")
    sky_fog_palette.choose_item(j, at(lab, PREVIEW_OPTIONS), "the preview options menu", 0, 7)
    j.wait_still(preview, quiet=0.5, what="the preview finishes in normal quality")
    bar = rect(lab, SHADOW_BAR)
    y = bar[1] + bar[3] // 2
    held_drag(j, (bar[0] + 20, y), (bar[0] + 90, y), bar, "dragging along the shadow slider moves its bar")
    telmo.settle(j, lab)
    # The bar's end stayed under the pointer, 70 pixels on from the press.
    end = telmo.bar_end(j, bar)
    j.check(abs(end - (bar[0] + 90)) <= 3, "the shadow bar ends under the pointer (at %d, the pointer at %d)"
            % (end, bar[0] + 90))
    j.screenshot("slider-dragged")
    page_controls(j, lab)
    clouds_page(j, lab)

    pages = rect(lab, PAGES)
    first_page = j.wait_still(pages, quiet=0.3)
    j.click(*at(lab, TAB_3))
    j.wait_changed(pages, first_page, 5, "the third tab shows the atmosphere page")
    telmo.settle(j, lab)
    fog = rect(lab, FOG_DENSITY_TEXT)
    j.screenshot("atmosphere-page")
    material_lab.type_into(j, fog, "42", "the fog density slider's number (opened by Tab)", lambda: j.key("Tab"))
    toggle(j, lab, FOG_CHECK, "a click toggles the fog check")

    sun = rect(lab, SUN_BALL)
    centre = (sun[0] + sun[2] // 2, sun[1] + sun[3] // 2)
    readout = j.pixels(*azimuth)
    held_drag(j, centre, (centre[0] + 24, centre[1] - 10), sun, "dragging on the sun ball moves the sun")
    j.wait_changed(azimuth, readout, 5, "the azimuth read-out follows the sun")
    j.screenshot("sun-dragged")
    accepted_azimuth = j.wait_still(azimuth, quiet=0.3)

    close_with(j, lab, OK, "ok closes the sky lab")
    j.wait_changed(ball, ball_before, 10, "after ok the palette's sun ball shows the new sun")
    j.move(*away)
    after_ok = telmo.settle(j, sky, quiet=1.0)

    lab = open_from_scene_menu(j)
    azimuth = rect(lab, AZIMUTH)
    j.check(j.wait_still(azimuth, quiet=0.3) == accepted_azimuth,
            "opened again the lab shows the azimuth of the ok")
    altitude = rect(lab, ALTITUDE)
    material_lab.type_into(j, altitude, "12", "the altitude read-out")
    j.screenshot("before-cancel")
    close_with(j, lab, CANCEL, "cancel closes the sky lab")
    j.move(*away)
    j.check(telmo.settle(j, sky, quiet=1.0) == after_ok, "after cancel the palette shows what it did")
    lab = open_from_palette(j, sky)
    j.check(j.wait_still(rect(lab, AZIMUTH), quiet=0.3) == accepted_azimuth,
            "after cancel the lab still shows the azimuth of the ok")
    close_with(j, lab, CANCEL, "cancel closes the sky lab again")

    # The lab's ok is one step of the document's undo: Control+Z gives the palette back exactly as
    # it was before the lab, Control+Y the sky of the ok.
    # The memory dots keep what the person stored, which no undo takes back: they are left out.
    palette = (sky.x, sky.y, sky.width, sky.height)

    def sky_shown(data):
        rows = bytearray(data)
        x, y, width, height = PALETTE_DOTS
        for row in range(y, y + height):
            rows[(row * sky.width + x) * 4:(row * sky.width + x + width) * 4] = bytes(width * 4)
        return bytes(rows)

    j.key("ctrl+z")
    j.wait_changed(palette, after_ok, 10, "Control+Z takes the lab's ok back")
    undone_look = telmo.settle(j, sky, quiet=1.0)
    undone = sky_shown(undone_look)
    j.check(undone == sky_shown(before_lab), "after Control+Z the palette shows the sky from before the lab"
            " (differs over %s)" % (telmo.changed_box(sky_shown(before_lab), undone, sky.width, sky.height),))
    j.key("ctrl+y")
    j.wait_changed(palette, undone_look, 10, "Control+Y gives the lab's ok again")
    j.check(sky_shown(telmo.settle(j, sky, quiet=1.0)) == sky_shown(after_ok),
            "after Control+Y the palette shows the sky of the ok")

    telmo.menu_still_answers(j, telmo.SCENE_MENU, "the sky lab closed")
    # Saved, quit and opened again: the palette and the lab show the sky of the ok.
    target = os.path.join(j.work, "sky.qv5")
    telmo.save_as(j, target)
    j.check(telmo.quit_with_keys(j) == 0, "Control+Q ends the saved scene at once")
    sky = telmo.start_desktop(j, target)[PALETTE]
    under = telmo.settle(j, sky)
    j.key("ctrl+3")
    j.wait_changed(palette, under, 10, "reopened, Control+3 shows the sky and fog palette")
    j.move(*away)
    reopened = telmo.settle(j, sky, quiet=1.0)
    j.screenshot("reopened")
    j.check(reopened == after_ok, "reopened, the palette shows the sky of the ok (differs over %s)"
            % (telmo.changed_box(after_ok, reopened, sky.width, sky.height),))
    lab = open_from_palette(j, sky)
    j.check(j.wait_still(rect(lab, AZIMUTH), quiet=0.3) == accepted_azimuth,
            "reopened, the lab shows the azimuth of the ok")
    close_with(j, lab, CANCEL, "cancel closes the reopened sky lab")
    j.check(telmo.quit_with_keys(j) == 0, "Control+Q ends the reopened scene at once")


if __name__ == "__main__":
    journey.run(sky_lab)
