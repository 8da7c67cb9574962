"""What the journeys know of Telmo55's desktop: its windows' titles and the steps every journey
starts with."""

import os
import re
import time

import journey

DOCUMENT = "Telmo55"
PALETTES = ("Control", "Create", "Edit", "Sky and Fog", "Display", "Time")
# The create palette's sphere icon, in the palette's own pixels (its resource's location).
SPHERE_ICON = (236, 40)


def start_desktop(j, *args):
    """Starts the program and waits until the document window and the six palettes show (the
    splash ends by itself after five seconds); the windows by title."""
    j.start(*args)
    return wait_desktop(j)


def wait_desktop(j):
    """Waits until the started program shows the document window and the six palettes, drawn; the
    windows by title."""

    def all_shown():
        shown = {w.title: w for w in j.windows() if w.viewable}
        return shown if DOCUMENT in shown and all(p in shown for p in PALETTES) else None

    # The splash's five seconds and the start of the sanitizer build, on two cores that are busy with
    # other work: a start can take half a minute there.
    shown = j.wait_for(all_shown, 40, "the document window and the six palettes are shown")
    j.log("windows: %s" % sorted(shown.values(), key=lambda w: w.title))
    # The first drawing ends when the document window's pixels stay the same for a moment.
    doc = shown[DOCUMENT]
    j.wait_still((doc.x, doc.y, doc.width, doc.height), quiet=1.0, what="the document window is drawn")
    return shown


def add_from_icon(j, icon, view, before, what):
    """One click on a create palette icon (a screen point) adds an object: the view changes from
    before. A click that the program or a window manager eats fails the journey. The settled view."""
    j.click(*icon)
    j.wait_changed(view, before, 10, "one click on the %s icon adds a %s" % (what, what))
    return j.wait_still(view, quiet=1.0)


def bar_end(j, bar):
    """The screen column just right of a slider bar's fill along the middle row of its rectangle: the
    first column from which on every pixel matches the track's empty right end."""
    x, y, width, height = bar
    row = j.pixels(x, y + height // 2, width, 1)
    empty = row[-4:-1]
    end = width
    while end > 0 and all(abs(a - b) <= 8 for a, b in zip(row[4 * (end - 1):4 * (end - 1) + 3], empty)):
        end -= 1
    return x + end


def add_sphere(j, shown):
    """One click on the create palette's sphere icon (see add_from_icon): the view's picture once it
    settled with the sphere."""
    create = shown["Create"]
    view = view_rect(shown)
    return add_from_icon(j, (create.x + SPHERE_ICON[0], create.y + SPHERE_ICON[1]), view, j.pixels(*view), "sphere")


def start_with_sphere(j):
    """start_desktop, then add_sphere: the windows by title and the view's pixels with the sphere."""
    shown = start_desktop(j)
    return shown, add_sphere(j, shown)


def palette_pixels(j, shown):
    return {title: j.region(shown[title]) for title in PALETTES}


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


# A light text row of a menu is a disabled item; an enabled item's text is nearly black.
ENABLED_INK = 60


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


def five_menu_titles(j):
    """Waits until the menu bar shows its five titles; their x ranges and row. The bar is looked up
    again on every try: while a window manager frames it, its first geometry does not last."""
    def five_titles():
        found = menu_titles(j, menu_bar(j))
        return found if len(found[0]) == 5 else None

    return j.wait_for(five_titles, 5, "the menu bar shows its five menus")


def open_menu(j, index):
    """Opens menu index of the menu bar with one click; the menu's window once it is drawn."""
    titles, row = five_menu_titles(j)
    known = {w.xid for w in j.windows() if w.viewable}
    left, right = titles[index]
    j.click((left + right) // 2, row)
    # A click that comes while the program finishes a piece of work waits for it: on two busy cores
    # that takes seconds.
    menu = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 15,
                      "menu %d opens with one click" % (index + 1))
    settle(j, menu, quiet=0.3)
    return menu


# The Scene menu: its index in the menu bar, and 16 items and 2 separators (9 pixels each) between a
# 2-pixel frame.
SCENE_MENU = 2
SCENE_ITEMS = 16
SCENE_SEPARATORS = 2


def open_from_scene_menu(j, from_bottom, fits, what):
    """The Scene menu's item counted from its bottom (1 the last) chosen: the new window for which
    fits is true, once it settled."""
    menu = open_menu(j, SCENE_MENU)
    j.screenshot("scene-menu")
    item = (menu.height - 4 - 9 * SCENE_SEPARATORS) / SCENE_ITEMS
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(menu.x + menu.width // 2, int(menu.y + menu.height - 2 - (from_bottom - 0.5) * item))
    window = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known and fits(w)),
                                     None), 10, what)
    settle(j, window, quiet=0.5)
    return window


def open_menu_after_work(j, index):
    """open_menu after a long piece of work (a render): the first click may come while the program
    still finishes it, so a second one is allowed, and logged."""
    try:
        return open_menu(j, index)
    except Exception as first:  # the journey's failure type lives in journey.py
        j.log("a second click on menu %d (%s)" % (index + 1, first))
        return open_menu(j, index)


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


def quit_asks_then_cancel(j, what):
    """Control+Q on a changed scene asks about it (what: the change); Escape answers Cancel and the
    program goes on, the question closed."""
    known = {w.xid for w in j.windows() if w.viewable}
    j.key("ctrl+q")
    question = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 10,
                          "Control+Q asks to save " + what)
    settle(j, question)
    j.screenshot("asks-to-save")
    j.key("Escape")
    j.wait_for(lambda: not any(w.xid == question.xid and w.viewable for w in j.windows()), 10,
               "Escape answers Cancel and the question closes")
    j.check(j.proc.poll() is None, "after Cancel the program goes on")


def progress_line(j, shown):
    """The control palette's line above the timecode, where a person reads a render's progress
    ("Rendering 6%") and then the finished picture's size: its rectangle and pixels, None while the
    palette shows no such line."""
    lines = info_lines(j, shown)
    if len(lines) < 2:
        return None
    top, bottom = lines[-2]
    control = shown["Control"]
    rect = (control.x + 4, top, control.width - 8, bottom - top)
    return rect, j.pixels(*rect)


def first_word(line):
    """The first word of a line read by progress_line (its ink up to the first gap of three blank
    columns): its height and pixels, which two readings of one word share; None for no line."""
    if line is None:
        return None
    (_, _, width, height), data = line
    inked = [any(sum(data[(y * width + x) * 4:(y * width + x) * 4 + 3]) < 300 for y in range(height))
             for x in range(width)]
    start = next((x for x in range(width) if inked[x]), None)
    if start is None:
        return None
    end, gap = start, 0
    for x in range(start, width):
        if inked[x]:
            end, gap = x + 1, 0
        else:
            gap += 1
            if gap >= 3:
                break
    return height, b"".join(data[(y * width + start) * 4:(y * width + end) * 4] for y in range(height))


class RenderWatch:
    """A render as a person watches it: the picture in the view and the control palette's progress
    line. While the render runs the line keeps its first word and its number changes; once it ended
    the line reads otherwise (the picture's size) and the picture stays. A render so quick that no
    two readings of its progress were seen ends when the view and the line stood still a while."""

    def __init__(self, j, shown, view=None):
        """view: the part of the view to watch (the whole view without it)."""
        self.j, self.shown = j, shown
        self.view = view or view_rect(shown)
        self.readings = []
        self.progress_word = None
        self.changed_while_progress = False

    def start(self, keys=None, click=None, covered=None, what="the render"):
        """Starts the render (keys pressed or a point clicked) and waits until the view or the
        progress line changes. covered: a window over the view that the click closes (a menu); the
        view is judged below it."""
        j = self.j
        x, y, width, height = self.view
        if covered is not None and covered.y + covered.height > y:
            bottom = covered.y + covered.height
            judged = (x, bottom, width, y + height - bottom)
        else:
            judged = self.view
        view_before = j.pixels(*judged)
        line_before = progress_line(j, self.shown)
        self.before = j.pixels(*self.view)
        if keys:
            j.key(keys)
        else:
            j.click(*click)

        def begun():
            line = progress_line(j, self.shown)
            self.note(line)
            return j.pixels(*judged) != view_before or line != line_before

        j.wait_for(begun, 20, what + " starts: the view or the progress line changes")
        self.last_view = j.pixels(*self.view)

    def note(self, line):
        """One reading of the progress line: a word that stays while the rest of the line changes is
        the progress a person sees."""
        if line is None:
            return
        if not self.readings or self.readings[-1][1] != line[1]:
            word = first_word(line)
            if self.progress_word is None and any(w == word and l != line[1] for w, l in self.readings):
                self.progress_word = word
                self.j.log("the progress line shows a number that changes under its first word")
            self.readings.append((word, line[1]))

    def running(self):
        """True while the line reads the progress (once it was seen)."""
        return self.progress_word is not None and first_word(progress_line(self.j, self.shown)) == self.progress_word

    def wait_end(self, what="the render", timeout=600):
        """Waits until the render ended: the line no longer reads its progress and the view stood
        still a second, or both stood still three seconds; the view's pixels then."""
        j = self.j
        state = {"since": time.monotonic(), "view": None, "line": None}

        def ended():
            line = progress_line(j, self.shown)
            self.note(line)
            view = j.pixels(*self.view)
            if self.progress_word is not None and first_word(line) == self.progress_word and view != self.last_view:
                self.changed_while_progress = True
            self.last_view = view
            if (view, line) != (state["view"], state["line"]):
                state.update(view=view, line=line, since=time.monotonic())
                return None
            quiet = time.monotonic() - state["since"]
            if self.progress_word is not None:
                return view if first_word(line) != self.progress_word and quiet >= 1.0 else None
            # A render so quick that no two readings of its progress were seen.
            return view if quiet >= 3.0 else None

        return j.wait_for(ended, timeout, what + " ends: the view and the progress line stand still", interval=0.1)


def view_rect(shown):
    """The part of the document window that no palette covers: its picture."""
    left = shown["Control"].x + shown["Control"].width
    top = shown["Create"].y + shown["Create"].height
    right = shown["Display"].x
    bottom = shown["Time"].y
    return (left + 4, top + 4, right - left - 8, bottom - top - 8)


def settle(j, window, quiet=0.5):
    return j.wait_still((window.x, window.y, window.width, window.height), quiet=quiet)


def buttons(j, window, smallest=14):
    """The pictures a person tells apart in a palette, as (left, top, width, height, pixels) on the
    screen: the patches that stand out from the ground around them (the colour most of the palette
    shows), and inside a patch as large as a panel again the patches that stand out from its own
    ground, three levels deep. Patches smaller than the side given (dots, corner buttons) are left out: those are meant
    to look alike."""
    width, height = window.width, window.height
    data = j.pixels(window.x, window.y, width, height)
    colour = [data[i:i + 3] for i in range(0, width * height * 4, 4)]
    found = []

    def patches(cells, depth):
        counts = {}
        for c in cells:
            counts[colour[c]] = counts.get(colour[c], 0) + 1
        ground = max(counts, key=counts.get)
        left = {c for c in cells if colour[c] != ground}
        while left:
            first = left.pop()
            patch, todo = [first], [first]
            while todo:
                c = todo.pop()
                x, y = c % width, c // width
                for n in ((c - 1) if x > 0 else -1, (c + 1) if x + 1 < width else -1,
                          (c - width) if y > 0 else -1, (c + width) if y + 1 < height else -1):
                    if n in left:
                        left.remove(n)
                        patch.append(n)
                        todo.append(n)
            xs = [c % width for c in patch]
            ys = [c // width for c in patch]
            box = (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
            if box[2] < smallest or box[3] < smallest:
                continue
            if depth < 3 and (box[2] > 100 or box[3] > 100):
                patches(patch, depth + 1)
                continue
            pixels = b"".join(colour[(box[1] + y) * width + box[0] + x] for y in range(box[3])
                              for x in range(box[2]))
            found.append((window.x + box[0], window.y + box[1], box[2], box[3], pixels))

    patches(range(width * height), 0)
    return found


def alike(a, b):
    """Two pictures of one size that differ in fewer pixels than a person tells apart at a glance (a
    dozen pixels whose channels differ by more than 60 together)."""
    if a[2:4] != b[2:4]:
        return False
    pa, pb = a[4], b[4]
    differ = 0
    for i in range(0, len(pa), 3):
        if abs(pa[i] - pb[i]) + abs(pa[i + 1] - pb[i + 1]) + abs(pa[i + 2] - pb[i + 2]) > 60:
            differ += 1
            if differ >= 12:
                return False
    return True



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



def menu_still_answers(j, index, after):
    """The program still answers: the menu of that index opens again and closes on Escape."""
    menu = open_menu(j, index)
    j.log("the menu opens after " + after)
    j.key("Escape")
    j.wait_for(lambda: not any(w.viewable and w.xid == menu.xid for w in j.windows()), 5, "it closes on Escape")


def save_as(j, target):
    """Save As (Control+Shift+S) with the name typed over the dialog's and Return: the bytes of the
    file once the scene is written."""
    known = {w.xid for w in j.windows() if w.viewable}
    j.key("ctrl+shift+s")
    dialog = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                      and w.width > 300), None), 10, "Save As opens its dialog")
    settle(j, dialog)
    j.key(*["BackSpace"] * 40)
    j.type(target)
    j.key("Return")
    j.wait_for(lambda: not any(w.xid == dialog.xid and w.viewable for w in j.windows()), 10,
               "the dialog closes on Return")
    j.wait_for(lambda: os.path.exists(target) and os.path.getsize(target) > 0, 20,
               "the scene is written as " + os.path.basename(target))
    with open(target, "rb") as saved:
        return saved.read()


def choose_item(j, index, item):
    """The item of menu index, which must be enabled, chosen with a click: the ids of the windows
    shown before, so that the caller finds the window it opens."""
    menu = open_menu(j, index)
    position = menu_items()[index].index(item)
    y, enabled = item_rows(j, menu)[position]
    j.check(enabled, item + " is enabled")
    known = {w.xid for w in j.windows() if w.viewable}
    known.discard(menu.xid)
    j.click(menu.x + 40, y)
    return known


def changed_box(before, after, width, height):
    """The smallest rectangle (x, y, width, height) holding every pixel that differs between two grabs
    of a width x height area; None when none differ."""
    stride = width * 4
    rows = [y for y in range(height) if before[y * stride:(y + 1) * stride] != after[y * stride:(y + 1) * stride]]
    if not rows:
        return None
    left, right = width, -1
    for y in rows:
        a = before[y * stride:(y + 1) * stride]
        b = after[y * stride:(y + 1) * stride]
        first = next(x for x in range(width) if a[x * 4:x * 4 + 4] != b[x * 4:x * 4 + 4])
        last = next(x for x in range(width - 1, -1, -1) if a[x * 4:x * 4 + 4] != b[x * 4:x * 4 + 4])
        left, right = min(left, first), max(right, last)
    return (left, rows[0], right - left + 1, rows[-1] - rows[0] + 1)


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def opened_panel(j, open_it, size, controls, what, expected_changes=()):
    """open_it() opens a floating panel of size (width, height): the panel is where the screen
    changed, leaving out the expected changes (rectangles of the screen, such as a button that lights).
    It must show whole, inside the screen, and cover none of the controls (name: rectangle of the
    screen). Its rectangle."""
    whole = (0, 0, j.size[0], j.size[1])
    before = j.wait_still(whole, quiet=0.3)
    open_it()
    j.wait_changed(whole, before, 5, what)
    after = bytearray(j.wait_still(whole, quiet=0.3))
    stride = j.size[0] * 4
    for x0, y0, w, h in expected_changes:
        for y in range(max(y0, 0), min(y0 + h, j.size[1])):
            x1 = max(x0, 0)
            x2 = min(x0 + w, j.size[0])
            after[y * stride + x1 * 4:y * stride + x2 * 4] = before[y * stride + x1 * 4:y * stride + x2 * 4]
    box = changed_box(before, bytes(after), j.size[0], j.size[1])
    j.log("%s: the screen changed over %s" % (what, box))
    j.check(box is not None and tuple(box[2:]) == tuple(size),
            "%s: a panel of %d x %d shows whole inside the screen (changed: %s)" % (what, size[0], size[1], box))
    covered = [name for name, rect in controls if overlaps(box, rect)]
    j.check(not covered, "%s: the panel at %s covers none of its window's controls (covers %s)" % (what, box, covered))
    return box


def manifest_locations(path, parent):
    """The children of an element set in a manifest of data/src, by name: their rectangles (x, y,
    width, height) in the parent's pixels, as the manifest places them."""
    with open(os.path.join(os.path.dirname(__file__), "..", "..", "data", "src", path)) as f:
        text = f.read()
    places = {}
    for block in re.finditer(r'^elem \S+ "[^"]*"\n((?:    .*\n)*?)end', text, re.M):
        name = re.search(r'name "([^"]*)"', block.group(1))
        loc = re.search(r'location (-?\d+) (-?\d+) (-?\d+) (-?\d+)', block.group(1))
        if name and loc:
            top, left, bottom, right = map(int, loc.groups())
            places[name.group(1)] = (left, top, right - left, bottom - top)
    children = re.search(r'^eset \S+ "%s"\n((?:    .*\n)*?)end' % re.escape(parent), text, re.M)
    return {name: places[name] for name in re.findall(r'name "([^"]*)"', children.group(1)) if name in places}
