#!/usr/bin/python3
"""The picture library: opened from the Scene menu it shows an empty grid; "NEW" opens the new
picture dialog, where a name, width and height are typed and "OK" adds the picture to the grid; a
second one is made with the proposed values; a click chooses the first cell (framed red); "RENAME"
renames it through the name dialog, which shows its title line; "DELETE" asks first, "Cancel" there keeps the picture and
"Delete" removes it. "CANCEL" closes the library, opened again "OK" closes it; the program still
answers (its menu opens) and quits."""

import journey
import telmo

SCENE_MENU = 2
# The library's window (900 x 560) and its controls, in its own pixels.
LIBRARY = (900, 560)
CELL = 64
GRID = (16, 40)
GRID_STEP = 68
NEW = (497, 507)
RENAME = (812, 52)
DELETE = (812, 84)
CANCEL = (756, 538)
OK = (844, 538)
STATUS = (16, 530, 580, 20)
COLOUR_PREVIEW = (16, 262, 200, 200)
# The new picture dialog (360 x 210): its name field and "OK".
DIALOG = (360, 210)
NAME_FIELD = (222, 53)
DIALOG_OK = (304, 186)
# The confirmation dialog (320 x 104): "Cancel" and "Delete".
CONFIRM = (320, 104)
CONFIRM_CANCEL = (180, 81)
CONFIRM_DELETE = (268, 81)
# The name dialog (336 x 112) and its "OK".
NAMES = (336, 112)
NAMES_OK = (284, 87)
NAMES_TITLE = (16, 14, 304, 20)


def new_window(j, known, size, what):
    """The first new window at least as large as size (a drop shadow may widen it)."""
    return j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                    and size[0] <= w.width <= size[0] + 16
                                    and size[1] <= w.height <= size[1] + 16), None), 10, what)


def gone(j, window, what):
    j.wait_for(lambda: not any(w.xid == window.xid and w.viewable for w in j.windows()), 10, what)


def at(window, point):
    return window.x + point[0], window.y + point[1]


def rect(window, r):
    return (window.x + r[0], window.y + r[1], r[2], r[3])


def cell_rect(library, index):
    row, column = divmod(index, 10)
    return rect(library, (GRID[0] + column * GRID_STEP, GRID[1] + row * GRID_STEP, CELL, CELL))


def text_rows(j, menu):
    """The middle rows of the menu's lines of text, top to bottom, from its dark pixels."""
    data = j.pixels(menu.x, menu.y, menu.width, menu.height)

    def inked(y):
        row = data[y * menu.width * 4:(y + 1) * menu.width * 4]
        return any(row[i] + row[i + 1] + row[i + 2] < 200 for i in range(16, (menu.width - 16) * 4, 4 * 2))

    rows, start = [], None
    for y in range(2, menu.height - 2):
        if inked(y) and start is None:
            start = y
        elif not inked(y) and start is not None:
            rows.append((start + y) // 2)
            start = None
    return rows


def open_library(j):
    """The Scene menu's item before the last, "Picture Library...": the library's window opens."""
    menu = telmo.open_menu(j, SCENE_MENU)
    lines = text_rows(j, menu)
    j.check(len(lines) >= 2, "the Scene menu shows its items (%d lines of text)" % len(lines))
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(menu.x + menu.width // 2, menu.y + lines[-2])
    library = new_window(j, known, LIBRARY, "Picture Library... opens the library's window")
    telmo.settle(j, library)
    return library


def make_picture(j, library, typed):
    """"NEW", then in the dialog the typed name, width and height (None: the proposed values), OK."""
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(*at(library, NEW))
    dialog = new_window(j, known, DIALOG, "NEW opens the new picture dialog")
    shown = telmo.settle(j, dialog)
    if typed:
        # A click gives the name field the caret; Tab and back select its whole text.
        j.click(*at(dialog, NAME_FIELD))
        j.key("Tab")
        j.key("shift+Tab")
        name, width, height = typed
        j.type(name)
        j.wait_changed((dialog.x, dialog.y, dialog.width, dialog.height), shown, 5, "the name is typed into its field")
        j.key("Tab")
        j.type(width)
        j.key("Tab")
        j.type(height)
        telmo.settle(j, dialog)
        j.screenshot("dialog-typed")
    j.click(*at(dialog, DIALOG_OK))
    gone(j, dialog, "OK closes the new picture dialog")
    telmo.settle(j, library)


def picture_library(j):
    shown = telmo.start_desktop(j)
    library = open_library(j)
    j.screenshot("library-empty")
    grid_colour = j.pixels(*cell_rect(library, 0))
    empty_preview = j.pixels(*rect(library, COLOUR_PREVIEW))

    # A picture typed in the dialog, 96 x 48 and white, fills the first cell and the previews.
    make_picture(j, library, ("Journey", "96", "48"))
    first = j.pixels(*cell_rect(library, 0))
    j.check(first != grid_colour, "the new picture shows in the first cell")
    j.check(j.pixels(*rect(library, COLOUR_PREVIEW)) != empty_preview, "and in the colour preview")
    # A second one with the proposed name and the size just confirmed.
    make_picture(j, library, None)
    j.check(j.pixels(*cell_rect(library, 1)) != grid_colour, "the second picture shows in the second cell")
    j.screenshot("two-pictures")

    # A click on the first cell frames it red.
    cell = cell_rect(library, 0)
    j.click(cell[0] + CELL // 2, cell[1] + CELL // 2)

    def framed_red():
        b, g, r = j.pixels(cell[0], cell[1] + CELL // 2, 1, 1)[:3]
        return r > 200 and g < 60 and b < 60

    j.wait_for(framed_red, 5, "the chosen cell is framed red")
    chosen = j.pixels(*cell_rect(library, 0))

    # RENAME: the name dialog opens on the picture's name, typed over and confirmed with its OK;
    # the status line shows the new name.
    status = j.pixels(*rect(library, STATUS))
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(*at(library, RENAME))
    names = new_window(j, known, NAMES, "RENAME opens the name dialog")
    telmo.settle(j, names)
    title = j.pixels(*rect(names, NAMES_TITLE))
    ink = sum(1 for i in range(0, len(title), 4) if title[i + 2] < 0x80)
    j.check(ink > 50, "the name dialog shows its title line (%d dark pixels)" % ink)
    j.screenshot("name-dialog")
    j.type("Renamed")
    j.click(*at(names, NAMES_OK))
    gone(j, names, "its OK closes the name dialog")
    j.wait_changed(rect(library, STATUS), status, 5, "the status line shows the new name")
    j.screenshot("renamed")

    # DELETE asks; Cancel keeps the picture, Delete removes it.
    def ask_delete(answer, what):
        known = {w.xid for w in j.windows() if w.viewable}
        j.click(*at(library, DELETE))
        confirm = new_window(j, known, CONFIRM, "DELETE asks for confirmation")
        telmo.settle(j, confirm)
        j.screenshot("delete-asked")
        j.click(*at(confirm, answer))
        gone(j, confirm, what)
        telmo.settle(j, library)

    ask_delete(CONFIRM_CANCEL, "Cancel closes the confirmation")
    j.check(j.pixels(*cell_rect(library, 0)) == chosen, "after Cancel the picture is still there")
    j.check(j.pixels(*cell_rect(library, 1)) != grid_colour, "and so is the second one")
    ask_delete(CONFIRM_DELETE, "Delete closes the confirmation")
    j.wait_for(lambda: j.pixels(*cell_rect(library, 1)) == grid_colour, 5,
               "after Delete one picture is left: the second cell is empty")
    telmo.settle(j, library)
    j.screenshot("deleted")

    # CANCEL closes the library; opened again, OK closes it.
    j.click(*at(library, CANCEL))
    gone(j, library, "CANCEL closes the library")
    library = open_library(j)
    j.check(j.pixels(*cell_rect(library, 1)) == grid_colour
            and j.pixels(*cell_rect(library, 0)) != grid_colour, "opened again it shows the one picture left")
    j.screenshot("reopened")
    j.click(*at(library, OK))
    gone(j, library, "OK closes the library")
    telmo.settle(j, shown[telmo.DOCUMENT])

    telmo.menu_still_answers(j, SCENE_MENU, "the library closed")

    telmo.quit_without_saving(j, "the document")


if __name__ == "__main__":
    journey.run(picture_library)
