"""What the journeys know of Telmo55's desktop: its windows' titles and the steps every journey
starts with."""

import journey

DOCUMENT = "Telmo55"
PALETTES = ("Control", "Create", "Edit", "Sky and Fog", "Display", "Time")
# The create palette's sphere icon, in the palette's own pixels (its resource's location).
SPHERE_ICON = (236, 40)


def start_desktop(j, *args):
    """Starts the program and waits until the document window and the six palettes show (the
    splash ends by itself after five seconds); the windows by title."""
    j.start(*args)

    def all_shown():
        shown = {w.title: w for w in j.windows() if w.viewable}
        return shown if DOCUMENT in shown and all(p in shown for p in PALETTES) else None

    shown = j.wait_for(all_shown, 15, "the document window and the six palettes are shown")
    j.log("windows: %s" % sorted(shown.values(), key=lambda w: w.title))
    # The first drawing ends when the document window's pixels stay the same for a moment.
    doc = shown[DOCUMENT]
    j.wait_still((doc.x, doc.y, doc.width, doc.height), quiet=1.0, what="the document window is drawn")
    return shown


def palette_pixels(j, shown):
    return {title: j.region(shown[title]) for title in PALETTES}


def menu_bar(j):
    """Reaches the menu bar as a user does: the pointer rests on the screen's top edge."""
    j.move(j.size[0] // 2, 0)
    bar = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.y <= 0 and w.width >= j.size[0] - 20
                                   and w.height < 60), None), 5, "the menu bar shows at the top edge")
    return bar


def menu_titles(j, bar):
    """The x ranges of the titles on the menu bar, found from the dark text pixels of its light
    rows (the caption strip above them is dark)."""
    y0 = max(bar.y, 0)
    height = bar.y + bar.height - y0
    width = j.size[0]
    data = j.pixels(0, y0, width, height)

    def dark(x, y):
        i = (y * width + x) * 4
        return data[i] + data[i + 1] + data[i + 2] < 300

    rows = [y for y in range(height) if sum(dark(x, y) for x in range(0, width, 7)) < width // 7 // 4]
    columns = [any(dark(x, y) for y in rows) for x in range(width)]
    titles = []
    start = None
    gap = 0
    last = 0
    for x, is_dark in enumerate(columns + [False] * 20):
        if is_dark:
            if start is None:
                start = x
            gap = 0
            last = x
        elif start is not None:
            gap += 1
            if gap > 10:
                titles.append((start, last))
                start = None
    return titles, (y0 + min(rows) + y0 + max(rows)) // 2 if rows else y0 + height // 2


def quit_with_keys(j):
    j.key("ctrl+q")
    return j.wait_exit(60)


def quit_without_saving(j, what):
    """Control+Q on a changed scene: it asks (what: about what), D answers "dont save", the program
    ends with status 0."""
    known = {w.xid for w in j.windows() if w.viewable}
    j.key("ctrl+q")
    j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 10,
               "Control+Q asks about " + what)
    j.key("d")
    status = j.wait_exit(60)
    j.check(status == 0, "D quits without saving, status 0 (got %d)" % status)


def render_percent(j):
    """Just after a render began: a reading of its percentage from the title of its progress
    window, None once the render ended."""
    bar = next(w for w in j.windows() if w.title.startswith("Telmo") and w.title != DOCUMENT)

    def percent():
        b = next((w for w in j.windows() if w.xid == bar.xid), None)
        return b.title if b and "%" in b.title else None

    return percent


def view_rect(shown):
    """The part of the document window that no palette covers: its picture."""
    left = shown["Control"].x + shown["Control"].width
    top = shown["Create"].y + shown["Create"].height
    right = shown["Display"].x
    bottom = shown["Time"].y
    return (left + 4, top + 4, right - left - 8, bottom - top - 8)


def settle(j, window, quiet=0.5):
    return j.wait_still((window.x, window.y, window.width, window.height), quiet=quiet)


def add_sphere(j, shown):
    """One click on the create palette's sphere icon (a second one when the first reached only the
    window manager): the view's picture once it settled with the sphere."""
    create = shown["Create"]
    view = view_rect(shown)
    empty = j.pixels(*view)
    icon = (create.x + SPHERE_ICON[0], create.y + SPHERE_ICON[1])
    j.click(*icon)
    try:
        j.wait_changed(view, empty, 5, "one click on the sphere icon adds a sphere")
    except journey.JourneyFailure:
        # Under a window manager the first click on the palette may only reach the window manager
        # (the start journey checks that); the sphere is what the journey needs.
        j.log("the first click on the sphere icon made no sphere; clicking again")
        j.click(*icon)
        j.wait_changed(view, empty, 10, "a second click on the sphere icon adds a sphere")
    return j.wait_still(view, quiet=1.0)


def open_menu(j, index, what):
    """The menu bar's menu of that index opened with a click on its title: its window."""
    bar = menu_bar(j)
    titles, row = j.wait_for(lambda: (lambda t: t if len(t[0]) == 5 else None)(menu_titles(j, bar)), 5,
                             "the menu bar shows its five menus")
    known = {w.xid for w in j.windows() if w.viewable}
    left, right = titles[index]
    j.click((left + right) // 2, row)
    return j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 5, what)


def menu_still_answers(j, index):
    """The program still answers: the menu opens, Escape closes it."""
    menu = open_menu(j, index, "the menu opens again")
    j.key("Escape")
    j.wait_for(lambda: not any(w.viewable and w.xid == menu.xid for w in j.windows()), 5, "it closes on Escape")



def selected_point(j, rect):
    """The point of the selection's wireframe (drawn red) nearest the middle of the rectangle, in
    screen co-ordinates; None when nothing red shows. A person grabs the object where it is drawn on
    top, not where another object's lines cross it."""
    x0, y0, width, height = rect
    data = j.pixels(x0, y0, width, height)
    cx, cy = width // 2, height // 2
    best = None
    for y in range(0, height, 2):
        for x in range(0, width, 2):
            i = (y * width + x) * 4
            b, g, r = data[i], data[i + 1], data[i + 2]
            if r > 170 and r - g > 70 and r - b > 70:
                d = (x - cx) ** 2 + (y - cy) ** 2
                if best is None or d < best[0]:
                    best = (d, x0 + x, y0 + y)
    return (best[1], best[2]) if best else None


def info_lines(j, shown):
    """The lines of text at the foot of the control palette, top to bottom, as (top, bottom) rows on
    the screen: the information lines above the timecode, the timecode last. Found from the dark
    text pixels, going up from the palette's bottom edge until a gap wider than a line."""
    control = shown["Control"]
    x0, width = control.x + 4, control.width - 8
    data = j.pixels(x0, control.y, width, control.height)

    def inked(y):
        row = y * width * 4
        return any(data[row + x * 4] + data[row + x * 4 + 1] + data[row + x * 4 + 2] < 300 for x in range(width))

    lines = []
    bottom = None
    gap = 0
    for y in range(control.height - 1, -1, -1):
        if inked(y):
            if bottom is None:
                bottom = y
            gap = 0
            top = y
        elif bottom is not None:
            lines.insert(0, (control.y + top, control.y + bottom + 1))
            bottom = None
        elif lines:
            gap += 1
            if gap > 30:
                break
    return lines

