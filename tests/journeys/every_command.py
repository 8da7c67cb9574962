#!/usr/bin/python3
"""Every command a person can reach, one after the other, on a scene with a new sphere: each
enabled item of each menu chosen with a click (disabled items are passed over), every window it
opens closed with Escape, and the menu bar opens again after each; then the palette buttons that
open windows or have none yet (the scene-library icon shows its message and leaves every window
mapped); last Control+Q asks about the changed scene."""

import os
import stat

import journey
import telmo

# Items the walk does not choose: Quit ends the walk itself (Control+Q does at the end).
SKIPPED = {"Quit"}
# Renders: the walk waits for their end.
RENDERS = {"Render", "Clear And Render"}
# Modes without a window of their own that a click into the view ends.
ENDED_BY_CLICK = {"Fly Around"}
# Palette buttons, in their palettes' own pixels (their resources' locations): the create palette's
# scene-library icon and the time palette's time room button.
SCENE_LIBRARY_ICON = ("Create", (479, 68))
TIME_ROOM_BUTTON = ("Time", (96, 16))
# The message box's OK button lies this far above its bottom edge, in the middle.
MESSAGE_BUTTON_FROM_BOTTOM = 43
# A light text row of a menu is a disabled item; an enabled item's text is nearly black.
ENABLED_INK = 60


def menu_items():
    """The menus' item names in bar order, separators left out, from the menu bar's source."""
    path = os.path.join(os.path.dirname(__file__), "..", "..", "data", "src", "menus.manifest")
    menus = []
    with open(path) as f:
        for line in f:
            words = line.split('"')
            if line.startswith("menu "):
                menus.append([])
            elif line.strip().startswith("item ") and words[1] != "-":
                menus[-1].append(words[1])
    return menus


def item_rows(j, menu):
    """The text rows of an open menu, top to bottom, as (centre y, enabled)."""
    x0, width = menu.x + 12, min(150, menu.width - 24)
    data = j.pixels(x0, menu.y, width, menu.height)
    rows = []
    start = None
    ink = 255
    for y in range(menu.height + 1):
        darkest = min(data[(y * width + x) * 4 + 1] for x in range(width)) if y < menu.height else 255
        if darkest < 200:
            if start is None:
                start, ink = y, darkest
            ink = min(ink, darkest)
        elif start is not None:
            # Separators are single lines; a row of text is several pixels high.
            if y - start >= 5:
                rows.append((menu.y + (start + y) // 2, ink < ENABLED_INK))
            start = None
    return rows


def open_menu(j, index):
    bar = telmo.menu_bar(j)
    titles, row = j.wait_for(lambda: (lambda t: t if len(t[0]) == 5 else None)(telmo.menu_titles(j, bar)), 5,
                             "the menu bar shows its five menus")
    known = {w.xid for w in j.windows() if w.viewable}
    left, right = titles[index]
    j.click((left + right) // 2, row)
    menu = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 5,
                      "menu %d opens with one click" % (index + 1))
    telmo.settle(j, menu, quiet=0.3)
    return menu


def close_new_windows(j, known, what):
    """Every window that appeared since known is closed with Escape, the pointer resting on it."""
    whole = (0, 0, j.size[0], j.size[1])
    j.wait_still(whole, quiet=0.7, timeout=120, what="the screen settles after " + what)
    for attempt in range(4):
        new = [w for w in j.windows() if w.viewable and w.xid not in known]
        if not new:
            return
        j.log("%s shows %s" % (what, new))
        if attempt == 0:
            j.screenshot(what.replace(" ", "-").replace(".", "").replace("'", "").lower())
        top = new[-1]
        if j.is_message_box(top):
            # Without a window manager nobody gives the message box the keyboard: its button.
            j.click(top.x + top.width // 2, top.y + top.height - MESSAGE_BUTTON_FROM_BOTTOM)
            way = "its OK button closes the message of "
        else:
            j.move(*top.centre)
            j.key("Escape")
            way = "Escape closes the window of "
        j.wait_for(lambda: not any(w.viewable and w.xid == top.xid for w in j.windows()), 10, way + what)
        j.wait_still(whole, quiet=0.5, timeout=60, what="the screen settles after Escape")
    raise journey.JourneyFailure("windows of %s are left open" % what)


def every_command(j):
    # A stand-in for the desktop's opener, so that the web links and the guides open nothing here.
    tools = os.path.join(j.base, "tools")
    os.makedirs(tools)
    opener = os.path.join(tools, "xdg-open")
    with open(opener, "w") as f:
        f.write("#!/bin/sh\nexit 0\n")
    os.chmod(opener, stat.S_IRWXU)
    os.environ["PATH"] = tools + os.pathsep + os.environ.get("PATH", "")

    shown = telmo.start_desktop(j)
    create = shown["Create"]
    view = telmo.view_rect(shown)
    empty = j.pixels(*view)
    j.click(create.x + telmo.SPHERE_ICON[0], create.y + telmo.SPHERE_ICON[1])
    j.wait_changed(view, empty, 10, "one click on the sphere icon adds a sphere")
    telmo.settle(j, shown[telmo.DOCUMENT])

    chosen = []
    passed = []
    for index, names in enumerate(menu_items()):
        menu = open_menu(j, index)
        rows = item_rows(j, menu)
        j.check(len(rows) >= len(names), "menu %d shows its %d items (rows found: %d)"
                % (index + 1, len(names), len(rows)))
        j.key("Escape")
        for position, name in enumerate(names):
            if name in SKIPPED:
                continue
            menu = open_menu(j, index)
            y, enabled = item_rows(j, menu)[position]
            if not enabled:
                passed.append(name)
                j.key("Escape")
                j.wait_for(lambda: not any(w.viewable and w.xid == menu.xid for w in j.windows()), 5,
                           "the menu closes on Escape")
                continue
            known = {w.xid for w in j.windows() if w.viewable}
            known.discard(menu.xid)
            j.click(menu.x + 40, y)
            if name in RENDERS:
                percent = telmo.render_percent(j)
                j.wait_for(percent, 20, name + " starts a render")
                j.wait_for(lambda: percent() is None, 600, "the render ends")
            close_new_windows(j, known, name)
            if name in ENDED_BY_CLICK:
                j.click(*telmo.view_rect(shown)[:2])
                telmo.settle(j, shown[telmo.DOCUMENT])
            chosen.append(name)
    j.log("chosen: %s" % ", ".join(chosen))
    j.log("disabled, passed over: %s" % ", ".join(passed))

    # The palette buttons: the time room button has no window yet and does nothing; the scene
    # library is not installed here, which its icon says in a message window, leaving every other
    # window of the program mapped.
    for title, (x, y) in (TIME_ROOM_BUTTON, SCENE_LIBRARY_ICON):
        palette = j.window(title)
        known = {w.xid for w in j.windows() if w.viewable}
        j.click(palette.x + x, palette.y + y)
        j.wait_still((0, 0, j.size[0], j.size[1]), quiet=0.7, timeout=30)
        new = [w for w in j.windows() if w.viewable and w.xid not in known]
        lost = [w for w in j.windows() if w.xid in known and not w.viewable]
        j.check(not lost, "after the %s button every window stays mapped (lost: %s)" % (title, lost))
        if title == "Create":
            j.check(len(new) == 1, "the scene-library icon shows one message window (%s)" % new)
            j.screenshot("scene-library-message")
        close_new_windows(j, known, "the %s palette's button" % title)
    j.check(all(j.window(t) for t in telmo.PALETTES + (telmo.DOCUMENT,)),
            "the document window and the six palettes still show")

    menu = open_menu(j, 0)
    j.key("Escape")
    j.wait_for(lambda: not any(w.viewable and w.xid == menu.xid for w in j.windows()), 5,
               "the File menu still opens and closes")
    telmo.quit_without_saving(j, "the changed scene")


journey.run(every_command)
