#!/usr/bin/python3
"""The time editor from Scene > Animation Setup: it opens over the desktop with the first field
focused; a frame rate and a duration typed into its fields and Escape leave the scene as it was (the
next opening shows what the first did); typed again, with a click on the dialog beside its fields
before the rate, the fields read as the first time, and after Return the time palette shows the longer
animation and the next opening shows the new values; the menus still answer and the program quits,
asking about the changed scene."""

import journey
import telmo

SCENE_MENU = 2
ITEM = "Animation Setup..."
# The dialog's fields in the order Tab walks them from the first (the current time's hours).
FPS_TABS = 5
DURATION_SECONDS_TABS = 3
# A point of the dialog that no field or control covers.
BESIDE = (20, 20)


def open_editor(j, what):
    known = telmo.choose_item(j, SCENE_MENU, ITEM)
    dialog = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 10,
                        ITEM + " opens the time editor " + what)
    return dialog, telmo.settle(j, dialog) and j.region(dialog)


def type_times(j, rate, seconds, press_beside=None):
    """Tab from the first field to the frame rate, the rate over its selected text, on to the
    duration's seconds and those over theirs; with press_beside, the dialog's empty top left corner
    is clicked before the rate is typed."""
    j.key(*["Tab"] * FPS_TABS)
    if press_beside:
        j.click(press_beside.x + BESIDE[0], press_beside.y + BESIDE[1])
    j.type(rate)
    j.key(*["Tab"] * DURATION_SECONDS_TABS)
    j.type(seconds)


def close_with(j, dialog, key):
    j.key(key)
    j.wait_for(lambda: not any(w.viewable and w.xid == dialog.xid for w in j.windows()), 10,
               key + " closes the time editor")


def time_editor(j):
    shown = telmo.start_desktop(j)
    time = shown["Time"]
    palette = telmo.settle(j, time) and j.region(time)

    dialog, first = open_editor(j, "the first time")
    j.screenshot("opened")
    type_times(j, "30", "12")
    j.wait_changed((dialog.x, dialog.y, dialog.width, dialog.height), first, 5, "the typed numbers show")
    typed = telmo.settle(j, dialog) and j.region(dialog)
    j.screenshot("typed")
    close_with(j, dialog, "Escape")
    j.check(telmo.settle(j, time) and j.region(time) == palette, "after Cancel the time palette shows as before")

    dialog, again = open_editor(j, "after Cancel")
    j.check(again == first, "after Cancel the time editor shows the scene's times as at the first opening")
    type_times(j, "30", "12", press_beside=dialog)
    j.check(telmo.settle(j, dialog) and j.region(dialog) == typed,
            "after a click beside the fields the typing still lands in the focused field")
    close_with(j, dialog, "Return")
    j.wait_changed((time.x, time.y, time.width, time.height), palette, 10,
                   "after OK the time palette shows the longer animation")
    telmo.settle(j, time)
    j.screenshot("after-ok")

    dialog, changed = open_editor(j, "after OK")
    j.check(changed != first, "after OK the time editor shows the new rate and duration")
    j.screenshot("reopened")
    close_with(j, dialog, "Escape")

    telmo.menu_still_answers(j, 0, "the time editor")
    telmo.quit_without_saving(j, "the changed times")


journey.run(time_editor)
