#!/usr/bin/python3
"""The time strip of the material lab on a new sphere, at a time without a key. "add key" held opens
the menu of the material's tracks; closed with Escape, the next hold opens it again, and a release
beside it closes it keying nothing. Held once more and released on a track, the key light comes on.
"del key" held opens the menu of the tracks keyed there, whose "All Tracks" clears them: the light goes
off; a short click on "add key" keys every track and lights it again. "time options" opens its menu,
also after one closed with Escape: a step unit chosen redraws the time line's ticks, a play mode
chosen is checked when the menu opens again. "ok" keeps the keys for the lab opened again, "cancel"
closes it, and the program still answers."""

import journey
import material_lab
import telmo

# The strip's controls in the lab panels' own pixels (the strip lies at (100, 628) there).
STRIP = (100, 628)
ADD_KEY = (STRIP[0] + 301, STRIP[1] + 39)
DEL_KEY = (STRIP[0] + 327, STRIP[1] + 39)
TIME_OPTIONS = (STRIP[0] + 353, STRIP[1] + 39)
KEY_LIGHT = (STRIP[0] + 266, STRIP[1] + 31, 16, 16)
GUIDELINE = (STRIP[0] + 8, STRIP[1] + 8, 440, 12)
# The scrubber at time 0, and a later time on the time line.
SCRUBBER = (STRIP[0] + 9, STRIP[1] + 12)
LATER = (STRIP[0] + 8 + 220, STRIP[1] + 12)
# The rows of the time options menu: "Step", "Play Mode"; the third item of each submenu
# ("5 Frames", "Back and Forth").
STEP_ROW = 0
PLAY_MODE_ROW = 1
CHOSEN_ROW = 2


def rect(j, area):
    x, y = material_lab.lab_point(j, area[:2])
    return (x, y, area[2], area[3])


def new_window(j, known, what):
    menu = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 5, what)
    telmo.settle(j, menu, quiet=0.3)
    return menu


def gone(j, window, what):
    j.wait_for(lambda: not any(w.xid == window.xid and w.viewable for w in j.windows()), 5, what)


def hold(j, button, what):
    """Presses the strip's button and keeps it down: the menu that opens."""
    j.move(*material_lab.lab_point(j, button))
    known = {w.xid for w in j.windows() if w.viewable}
    j.xdotool("mousedown", 1)
    return new_window(j, known, what)


def release_on_row(j, menu, row):
    """Moves the held pointer onto a text row of the menu and releases it there."""
    rows = telmo.item_rows(j, menu)
    j.check(len(rows) > row, "the menu shows at least %d rows" % (row + 1))
    j.move(menu.x + menu.width // 2, rows[row][0])
    j.xdotool("mouseup", 1)


def click_menu(j, button, what):
    j.move(*material_lab.lab_point(j, button))
    known = {w.xid for w in j.windows() if w.viewable}
    j.xdotool("click", 1)
    return new_window(j, known, what)


def submenu(j, menu, row, what):
    """Rests the pointer on a row of the menu: the submenu that opens beside it."""
    known = {w.xid for w in j.windows() if w.viewable}
    j.move(menu.x + menu.width // 2, telmo.item_rows(j, menu)[row][0])
    return new_window(j, known, what)


def choose_option(j, row, what):
    """"time options", then the submenu of the row, then its third item; the submenu's pixels as
    they showed."""
    menu = click_menu(j, TIME_OPTIONS, "a click on time options opens its menu")
    sub = submenu(j, menu, row, "resting on the row opens its submenu")
    shown = j.region(sub)
    j.screenshot(what)
    j.click(sub.x + sub.width // 2, telmo.item_rows(j, sub)[CHOSEN_ROW][0])
    gone(j, menu, "choosing in the submenu closes the time options")
    return shown


def lab_time_strip(j):
    shown = telmo.start_desktop(j)
    telmo.add_sphere(j, shown)
    lab = material_lab.open_from_scene_menu(j)
    light = rect(j, KEY_LIGHT)
    line = rect(j, GUIDELINE)
    # Opened with automatic keys on, the lab keys the material at time 0; a later time has no key.
    lit = j.wait_still(light, quiet=0.3)
    j.drag(material_lab.lab_point(j, SCRUBBER), material_lab.lab_point(j, LATER))
    j.wait_for(lambda: j.pixels(*light) != lit, 5, "dragged to a later time, the scrubber finds the key light off")
    dark = j.wait_still(light, quiet=0.3)

    # Escape closes the held menu; the next hold opens it again, a release beside it closes it
    # choosing nothing.
    menu = hold(j, ADD_KEY, "add key held opens its menu")
    j.screenshot("add-key-menu")
    j.key("Escape")
    gone(j, menu, "Escape closes the held menu")
    j.xdotool("mouseup", 1)
    menu = hold(j, ADD_KEY, "after Escape add key held opens its menu again")
    j.move(menu.x - 40, menu.y + menu.height // 2)
    j.xdotool("mouseup", 1)
    gone(j, menu, "a release beside the menu closes it")
    j.check(j.wait_still(light, quiet=0.3) == dark, "closing the menu without a choice keys nothing")

    # Held, "add key" shows the tracks; a release on the first track keys it.
    menu = hold(j, ADD_KEY, "add key held once more opens its menu")
    release_on_row(j, menu, 1)
    gone(j, menu, "the release on a track closes the menu")
    j.wait_for(lambda: j.pixels(*light) == lit, 5, "the key light comes on for the track keyed from the menu")
    j.screenshot("track-keyed")

    # "All Tracks" of "del key" clears the time; a short click on "add key" keys every track there.
    menu = hold(j, DEL_KEY, "del key held opens its menu")
    j.screenshot("del-key-menu")
    release_on_row(j, menu, 0)
    gone(j, menu, "the release on All Tracks closes the menu")
    j.wait_for(lambda: j.pixels(*light) == dark, 5, "All Tracks cleared: the key light goes off")
    j.click(*material_lab.lab_point(j, ADD_KEY))
    j.wait_for(lambda: j.pixels(*light) == lit, 5, "a short click on add key lights the key light")
    j.screenshot("all-keyed")

    # The time options: closed with Escape, opened again; a step unit and a play mode chosen.
    menu = click_menu(j, TIME_OPTIONS, "a click on time options opens its menu")
    j.screenshot("time-options")
    j.key("Escape")
    gone(j, menu, "Escape closes the time options")
    ticks = j.wait_still(line, quiet=0.3)
    choose_option(j, STEP_ROW, "step-units")
    j.wait_changed(line, ticks, 5, "the step unit chosen redraws the time line's ticks")
    modes = choose_option(j, PLAY_MODE_ROW, "play-modes")
    menu = click_menu(j, TIME_OPTIONS, "time options opens once more")
    sub = submenu(j, menu, PLAY_MODE_ROW, "the play modes show again")
    j.check(j.region(sub) != modes, "the play mode chosen is checked")
    j.screenshot("play-mode-chosen")
    j.key("Escape")
    gone(j, menu, "Escape closes the time options")

    # "ok" keeps the keys, "cancel" closes the lab opened again.
    material_lab.close_with(j, lab, material_lab.OK, "ok closes the lab")
    telmo.settle(j, shown[telmo.DOCUMENT], quiet=0.5)
    lab = material_lab.open_from_scene_menu(j)
    j.check(j.wait_still(light, quiet=0.3) == lit, "opened again the lab shows the key at its time")
    j.screenshot("lab-reopened")
    material_lab.close_with(j, lab, material_lab.CANCEL, "cancel closes the lab")

    telmo.menu_still_answers(j, telmo.SCENE_MENU, "the lab's strip was used")
    telmo.quit_without_saving(j, "the keyed sphere")


if __name__ == "__main__":
    journey.run(lab_time_strip)
