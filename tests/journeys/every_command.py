#!/usr/bin/python3
"""Every command a person can reach, one after the other, on a scene with a new sphere: first the
palette buttons that open a window or have none yet (the scene-library icon shows its message and
leaves every window mapped), then each enabled item of each menu chosen with a click (disabled
items are passed over), every window it opens closed with Escape, the menu bar opening again after
each; last Control+Q asks about the changed scene, and the installed default scene the program
started on is unchanged: Save asked for a name."""

import os
import stat

import journey
import telmo

# Items the walk does not choose: Quit ends the walk itself (Control+Q does at the end).
SKIPPED = {"Quit"}
# Renders: the walk waits for their end.
RENDERS = {"Render", "Clear And Render"}
# Commands whose effect the walk leaves nothing to show: the palettes already stand where Compact
# Palettes puts them, the scene has no animation for Movie Preview to play, and Reload Links reads
# the links file again for the next link opened.
NOTHING_TO_SHOW = {"Compact Palettes", "Movie Preview", "Reload Links"}
# Modes without a window of their own that a click into the view ends.
ENDED_BY_CLICK = {"Fly Around"}
# Palette buttons, in their palettes' own pixels (their resources' locations): the create palette's
# scene-library icon and the time palette's time room button.
SCENE_LIBRARY_ICON = ("Create", (479, 68))
TIME_ROOM_BUTTON = ("Time", (96, 16))


def close_new_windows(j, known, what, longer=True):
    """Every window that appeared since known is closed with Escape, the pointer resting on it.
    longer: a command that keeps the screen moving (a fly-around) gets no longer quiet. What the
    command showed: the windows it opened and the screen once it settled, before any was closed."""
    whole = (0, 0, j.size[0], j.size[1])
    settled = j.wait_still(whole, quiet=0.7, timeout=120, what="the screen settles after " + what)
    opened = []
    for attempt in range(4):
        new = [w for w in j.windows() if w.viewable and w.xid not in known]
        if not new and attempt == 0 and longer:
            # On a busy machine a dialog may map after the screen stood still for a moment: a
            # longer quiet before counting none.
            settled = j.wait_still(whole, quiet=2.0, timeout=120, what="the screen stays still after " + what)
            new = [w for w in j.windows() if w.viewable and w.xid not in known]
        if not new:
            return opened, settled
        opened += [w for w in new if w not in opened]
        j.log("%s shows %s" % (what, new))
        if attempt == 0:
            j.screenshot(what.replace(" ", "-").replace(".", "").replace("'", "").lower())
        top = new[-1]
        j.move(*top.centre)
        j.key("Escape")
        j.wait_for(lambda: not any(w.viewable and w.xid == top.xid for w in j.windows()), 10,
                   "Escape closes the window of " + what)
        j.wait_still(whole, quiet=0.5, timeout=60, what="the screen settles after Escape")
    raise journey.JourneyFailure("windows of %s are left open" % what)


def effects(j, menu):
    """Taken with the menu open, before its item is chosen: a function of what the command showed
    (the windows it opened, the screen once it settled) that names its effect a person sees: a
    window, a changed picture on the screen outside the menu, the menu bar and the information lines,
    a window's new title or a page given to the desktop's opener; "" for none."""
    whole = (0, 0, j.size[0], j.size[1])
    stride = j.size[0] * 4

    # The menu and the menu bar above it go away with the click: they are left out. So are the
    # control palette's information lines shown now, which a command redraws even when it does
    # nothing else; a line that appears where none was is an effect.
    bar = max((w.y + w.height for w in j.windows() if w.viewable and w.y <= 0 and w.width >= j.size[0] - 20
               and w.height < 60), default=0)
    control = j.window("Control")
    top = telmo.info_lines(j, {"Control": control})[0][0] - 4
    hidden = [(menu.x, menu.y, menu.width, menu.height), (0, 0, j.size[0], bar),
              (control.x, top, control.width, control.y + control.height - top)]

    def outside_menu(data):
        rows = bytearray(data)
        for x, y, width, height in hidden:
            x0, x1 = max(x, 0), min(x + width, j.size[0])
            for row in range(max(y, 0), min(y + height, j.size[1])):
                rows[row * stride + x0 * 4:row * stride + x1 * 4] = bytes((x1 - x0) * 4)
        return bytes(rows)

    before = outside_menu(j.pixels(*whole))
    titles = sorted(w.title for w in j.windows() if w.viewable and w.xid != menu.xid)
    log = os.path.join(j.base, "opened.txt")
    asked = os.path.getsize(log) if os.path.exists(log) else 0

    def shown(opened, settled):
        if opened:
            return "opens %s" % opened
        after = outside_menu(settled)
        if after != before:
            return "changes the screen over %s" % (telmo.changed_box(before, after, *j.size),)
        now = sorted(w.title for w in j.windows() if w.viewable)
        if now != titles:
            return "changes a title (%s)" % now
        if os.path.exists(log) and os.path.getsize(log) > asked:
            with open(log) as f:
                return "gives the opener %s" % f.read()[asked:].strip()
        return ""

    return shown


def every_command(j):
    # A stand-in for the desktop's opener, so that the web links and the guides open nothing here.
    tools = os.path.join(j.base, "tools")
    os.makedirs(tools)
    opener = os.path.join(tools, "xdg-open")
    with open(opener, "w") as f:
        # What it was asked to open is kept: a web link or a guide opened is the command's effect.
        f.write("#!/bin/sh\necho \"$@\" >> \"%s\"\nexit 0\n" % os.path.join(j.base, "opened.txt"))
    os.chmod(opener, stat.S_IRWXU)
    os.environ["PATH"] = tools + os.pathsep + os.environ.get("PATH", "")

    # With no file named the program starts on its installed default scene, as a new document.
    installed = os.path.join(os.path.dirname(j.program), "data", "Default.qv5")
    with open(installed, "rb") as f:
        default_scene = f.read()

    shown, _ = telmo.start_with_sphere(j)
    telmo.settle(j, shown[telmo.DOCUMENT])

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

    chosen = []
    passed = []
    without_effect = []
    after_work = False
    for index, names in enumerate(telmo.menu_items()):
        menu = telmo.open_menu(j, index)
        rows = telmo.item_rows(j, menu)
        j.check(len(rows) >= len(names), "menu %d shows its %d items (rows found: %d)"
                % (index + 1, len(names), len(rows)))
        j.key("Escape")
        for position, name in enumerate(names):
            if name in SKIPPED:
                continue
            view = telmo.view_rect(shown)
            menu = (telmo.open_menu_after_work if after_work else telmo.open_menu)(j, index)
            after_work = False
            y, enabled = telmo.item_rows(j, menu)[position]
            if not enabled:
                passed.append(name)
                j.key("Escape")
                j.wait_for(lambda: not any(w.viewable and w.xid == menu.xid for w in j.windows()), 5,
                           "the menu closes on Escape")
                continue
            known = {w.xid for w in j.windows() if w.viewable}
            known.discard(menu.xid)
            looks = effects(j, menu)
            if name in RENDERS:
                watch = telmo.RenderWatch(j, shown)
                watch.start(click=(menu.x + 40, y), covered=menu, what=name)
                rendered = watch.wait_end(name)
                if name == "Render":
                    j.check(rendered != watch.before, "Render shows the rendered picture in the view")
                after_work = True
            else:
                j.click(menu.x + 40, y)
            if name in ENDED_BY_CLICK:
                # The view moves for as long as the mode lasts (judged below the menu, which the
                # click closed): two changes one after the other. The pointer stays where it is, as
                # a move would turn the camera away from the scene; the click there ends the mode at
                # once: the view stands still within seconds, while a flight goes on for longer
                # before it has turned off the scene.
                below = (view[0], menu.y + menu.height, view[2], view[1] + view[3] - menu.y - menu.height)
                j.wait_changed(below, j.pixels(*below), 20, name + " moves the view")
                j.wait_changed(below, j.pixels(*below), 20, name + " goes on moving the view")
                j.xdotool("click", 1)
                j.wait_still(view, quiet=1.0, timeout=10, what="a click ends " + name + ": the view stands still")
            opened, settled = close_new_windows(j, known, name, name not in ENDED_BY_CLICK)
            # A render and the fly-around were seen at work above.
            shown_effect = ("renders" if name in RENDERS else "moves the view while it lasts"
                            if name in ENDED_BY_CLICK else looks(opened, settled))
            j.log("%s: %s" % (name, shown_effect))
            if not shown_effect and name not in NOTHING_TO_SHOW:
                without_effect.append(name)
            chosen.append(name)
    j.log("chosen: %s" % ", ".join(chosen))
    j.log("disabled, passed over: %s" % ", ".join(passed))
    j.check(not without_effect, "every chosen command shows what it did (none shown by %s)" % without_effect)

    menu = telmo.open_menu_after_work(j, 0) if after_work else telmo.open_menu(j, 0)
    j.key("Escape")
    j.wait_for(lambda: not any(w.viewable and w.xid == menu.xid for w in j.windows()), 5,
               "the File menu still opens and closes")
    telmo.quit_without_saving(j, "the changed scene")
    with open(installed, "rb") as f:
        j.check(f.read() == default_scene, "the installed default scene is unchanged (Save asked for a name)")


journey.run(every_command)
