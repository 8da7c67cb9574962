#!/usr/bin/python3
"""A damaged scene (the first 300,000 bytes of the installed Default.qv5), told of in words and
opening nothing. On the command line the program says in a message which file is damaged where and
that it was not rendered; the document window and the six palettes show meanwhile and after the
message is answered. Started without files, File > Open with the name typed and Return says the
same of the file in the window's terms, and the view keeps its scene; after a new sphere, Control+O
answered Don't Save and a double-click on the file in the list says it again, the sphere still
shows and Control+Q still asks about the changes. The words are read from the message itself with
Control+C, as a person copies them. Last, with Page Setup open, SIGTERM ends the program within
5 s with status 0 and leaves nothing written in the working folder."""

import os
import signal

import journey
import telmo

# "Page Setup..." among the File menu's items.
PAGE_SETUP = 11
# The open dialog's first row of names, in its own pixels: the working folder holds the damaged
# file alone, so it is the first entry.
FIRST_ROW = (280, 80)
# What the window says of the damaged file, and what the command line says.
IN_WINDOW = '"Broken.qv5" is damaged at byte 300000; nothing was opened and the scene in the window is as it was.'


def in_batch(path):
    return '"%s" is damaged at byte 300000; it was not rendered and is left as it was.' % path


def new_window(j, known, what, wider=100):
    window = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                      and w.width > wider), None), 30, what)
    telmo.settle(j, window)
    return window


def message_words(j, message, what):
    """The message's words as Control+C copies them from it, blanks and line breaks taken as one
    blank; then Return answers it."""
    j.move(*message.centre)
    j.key("ctrl+c")
    copied = j.wait_for(lambda: j.clipboard_text(), 10, "Control+C copies the words of the message " + what)
    words = " ".join(copied.split())
    j.log("the message says: %s" % words)
    j.key("Return")
    j.wait_for(lambda: not any(w.xid == message.xid and w.viewable for w in j.windows()), 10,
               "Return answers the message " + what)
    return words


def says(words, expected):
    """The words hold the expected text, whatever the lines it was cut into (a long path is cut
    where no blank is)."""
    return "".join(expected.split()) in "".join(words.split())


def open_dialog(j, known, what):
    return new_window(j, known, what, wider=300)


def damaged_scene(j):
    installed = os.path.join(os.path.dirname(j.program), "data", "Default.qv5")
    broken = os.path.join(j.work, "Broken.qv5")
    with open(installed, "rb") as f:
        whole = f.read()
    j.check(len(whole) > 300000, "the installed scene is longer than 300,000 bytes (%d)" % len(whole))
    with open(broken, "wb") as f:
        f.write(whole[:300000])

    # On the command line.
    shown = telmo.start_desktop(j, broken)
    # Only the document window and the palettes: the message may already show among the windows
    # the start waited for.
    known = {shown[title].xid for title in telmo.PALETTES + (telmo.DOCUMENT,)}
    message = new_window(j, known, "a message window tells of the damaged scene")
    j.screenshot("damaged-scene-message")
    words = message_words(j, message, "of the command line")
    j.check(says(words, in_batch(broken)), "the message names the file, where it is damaged and that it was "
            "not rendered: %s" % words)
    j.check(all(j.window(t) for t in telmo.PALETTES + (telmo.DOCUMENT,)),
            "after the message the document window and the six palettes show")
    j.log("Control+Q quits with status %d" % telmo.quit_with_keys(j))

    # File > Open, the name typed and Return: the scene in the window stays.
    shown = telmo.start_desktop(j)
    view = telmo.view_rect(shown)
    before = j.wait_still(view, quiet=1.0)
    known = telmo.choose_item(j, 0, "Open...")
    dialog = open_dialog(j, known, "File > Open shows its dialog")
    j.screenshot("open-dialog")
    known = {w.xid for w in j.windows() if w.viewable}
    j.type("Broken.qv5")
    j.key("Return")
    message = new_window(j, known, "opening the damaged file by its typed name shows a message")
    j.screenshot("open-typed-message")
    words = message_words(j, message, "of File > Open")
    j.check(says(words, IN_WINDOW), "the message says in words what is wrong with which file and what was "
            "kept: %s" % words)
    j.check(not any(w.xid == dialog.xid and w.viewable for w in j.windows()), "the open dialog is closed")
    after = j.wait_still(view, quiet=1.0)
    j.check(after == before, "the view still shows the scene that was open")

    # A change, then Control+O, Don't Save and a double-click on the file: the change stays. A window
    # manager may have raised another of the palettes that share the create palette's place when the
    # message went: Control+1 brings the create palette to the front.
    create = shown["Create"]
    j.key("ctrl+1")
    j.wait_still((create.x, create.y, create.width, create.height), quiet=0.5)
    telmo.add_sphere(j, shown)
    j.move(view[0] + 10, view[1] + 10)
    with_sphere = j.wait_still(view, quiet=1.0)
    known = {w.xid for w in j.windows() if w.viewable}
    j.key("ctrl+o")
    new_window(j, known, "Control+O on the changed scene asks about the changes")
    known = {w.xid for w in j.windows() if w.viewable}
    j.key("d")
    dialog = open_dialog(j, known, "Don't Save leads to the open dialog")
    known = {w.xid for w in j.windows() if w.viewable}
    j.move(dialog.x + FIRST_ROW[0], dialog.y + FIRST_ROW[1])
    j.xdotool("click", "--repeat", 2, "--delay", 80, 1)
    message = new_window(j, known, "a double-click on the damaged file shows a message")
    j.screenshot("open-double-click-message")
    words = message_words(j, message, "after Don't Save")
    j.check(says(words, IN_WINDOW), "the message after Don't Save says the same: %s" % words)
    j.check(j.wait_still(view, quiet=1.0) == with_sphere, "the view still shows the new sphere")
    telmo.quit_without_saving(j, "the changes that were kept")

    # Page Setup from the File menu, then SIGTERM: the program ends as a quit does.
    telmo.start_desktop(j)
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
    with open(broken, "rb") as f:
        j.check(f.read() == whole[:300000], "the damaged file is as it was")


journey.run(damaged_scene)
