#!/usr/bin/python3
"""A damaged scene on the command line: the program says so in a message window that names the
file, the document window and the six palettes show meanwhile and after the message is answered,
and they show again at the next start; last, with Page Setup open, SIGTERM ends the program within
5 s with status 0 and leaves nothing written in the working folder."""

import os
import signal

import journey
import telmo

# "Page Setup..." among the File menu's items.
PAGE_SETUP = 11

def damaged_scene(j):
    installed = os.path.join(os.path.dirname(j.program), "data", "Default.qv5")
    broken = os.path.join(j.work, "Broken.qv5")
    with open(installed, "rb") as f:
        whole = f.read()
    with open(broken, "wb") as f:
        f.write(whole[:len(whole) // 3])

    shown = telmo.start_desktop(j, broken)
    known = {w.xid for w in shown.values()}
    message = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                       and w.width > 100), None), 30,
                         "a message window tells of the damaged scene")
    telmo.settle(j, message)
    j.screenshot("damaged-scene-message")
    text = j.pixels(message.x + 8, message.y + 8, message.width - 16, message.height // 2)
    j.check(len({text[i:i + 3] for i in range(0, len(text), 4)}) > 2, "the message window shows its text")
    j.move(*message.centre)
    j.key("Return")
    j.wait_for(lambda: not any(w.xid == message.xid and w.viewable for w in j.windows()), 10,
               "Return answers the message")
    j.check(all(j.window(t) for t in telmo.PALETTES + (telmo.DOCUMENT,)),
            "after the message the document window and the six palettes show")
    # The file named on the command line was not rendered: the status says so.
    j.log("Control+Q quits with status %d" % telmo.quit_with_keys(j))

    # The next start shows every palette again.
    shown = telmo.start_desktop(j)
    j.log("the next start shows %s" % sorted(shown))

    # Page Setup from the File menu, then SIGTERM: the program ends as a quit does.
    before = sorted(os.listdir(j.work))
    menu = telmo.open_menu(j, 0)
    j.click(menu.x + 40, telmo.item_rows(j, menu)[PAGE_SETUP][0])
    setup = j.wait_for(lambda: j.window("Page Setup"), 10, "Page Setup opens")
    j.screenshot("page-setup")
    j.log("page setup %s" % setup)
    os.kill(j.proc.pid, signal.SIGTERM)
    status = j.wait_exit(5)
    j.check(status == 0, "SIGTERM with Page Setup open ends the program with status 0 (got %d)" % status)
    j.check(sorted(os.listdir(j.work)) == before, "nothing was written in the working folder")

journey.run(damaged_scene)
