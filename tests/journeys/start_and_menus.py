#!/usr/bin/python3
"""A first start: the document window and the six palettes show, each palette's buttons with
pictures of their own, the program idles without spending the processor, every menu opens with one
click and closes on Escape, leaving the view and the information lines as they were, a click into
the document window leaves the palettes in front, Control+Tab hides and shows them, Control+Q
quits."""

import time

import journey
import telmo


def start_and_menus(j):
    shown = telmo.start_desktop(j)
    j.screenshot("started")
    doc = shown[telmo.DOCUMENT]

    # Every button a palette shows has a picture of its own: no two look alike.
    seen = []
    places = set()
    for title in telmo.PALETTES:
        # The create, edit and sky and fog palettes share one place as tabs: the front one shows.
        w = shown[title]
        if (w.x, w.y, w.width, w.height) in places:
            continue
        places.add((w.x, w.y, w.width, w.height))
        found = telmo.buttons(j, w)
        j.log("%s: %d buttons" % (title, len(found)))
        seen += [(title, b) for b in found]
    twins = ["%s at %d,%d and %s at %d,%d" % (t, a[0], a[1], u, b[0], b[1])
             for i, (t, a) in enumerate(seen) for u, b in seen[i + 1:] if telmo.alike(a, b)]
    j.check(len(seen) >= 60 and not twins, "%d palette buttons, none like another (alike: %s)"
            % (len(seen), "; ".join(twins[:8]) or "none"))

    # Idle: nothing to do, so the program waits for events.
    before = j.cpu_seconds()
    began = time.monotonic()
    j.wait_for(lambda: time.monotonic() - began >= 10, 12, "ten seconds pass")
    share = (j.cpu_seconds() - before) / (time.monotonic() - began)
    j.check(share < 0.02, "idle for 10 s the program takes %.1f%% of a core (under 2%%)" % (share * 100))

    # A click into the document window's empty space (the sky of the view, between the palettes)
    # keeps every palette in front.
    palettes = telmo.palette_pixels(j, shown)
    view = telmo.view_rect(shown)
    j.click(view[0] + 20, view[1] + 20)
    telmo.settle(j, doc)
    after = telmo.palette_pixels(j, shown)
    covered = [t for t in telmo.PALETTES if after[t] != palettes[t]]
    j.check(not covered, "after a click into the document window every palette still shows (changed: %s)"
            % ", ".join(covered))
    j.check(all(w.viewable for w in j.windows() if w.title in telmo.PALETTES), "the palettes stay mapped")

    # The menu bar and one click on each of its menus. The Escape that closes a menu goes no
    # further: the view keeps its picture and the information lines their words.
    titles, row = telmo.five_menu_titles(j)
    # The information lines speak of what lies under the pointer: on the view they name the scene,
    # or the rendered picture and its size once the view shows that. Their place: from a little
    # above the first line to the palette's foot.
    rest = (view[0] + view[2] // 2, view[1] + view[3] // 2)
    j.move(*rest)
    control = shown["Control"]
    rows = j.wait_for(lambda: telmo.info_lines(j, shown) or None, 10, "the information lines show")
    top = rows[0][0] - 24
    lines = (control.x, top, control.width, control.y + control.height - top)
    for index, (left, right) in enumerate(titles):
        known = {w.xid for w in j.windows() if w.viewable}
        j.move(*rest)
        seen = (j.wait_still(view, quiet=0.5), j.wait_still(lines, quiet=0.5))
        # Away from the top edge the bar hid: the pointer brings it back.
        titles, row = telmo.five_menu_titles(j)
        left, right = titles[index]
        j.click((left + right) // 2, row)
        menu = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 5,
                          "menu %d opens with one click" % (index + 1))
        j.check(menu.y > row, "menu %d opens below its title" % (index + 1))
        if index == 1:
            j.screenshot("edit-menu")
        j.key("Escape")
        j.wait_for(lambda: not any(w.viewable and w.xid == menu.xid for w in j.windows()), 5,
                   "menu %d closes on Escape" % (index + 1))
        j.move(*rest)
        after = (j.wait_still(view, quiet=1.0), j.wait_still(lines, quiet=0.5))
        if after != seen:
            j.screenshot("after-menu-%d" % (index + 1))
        j.check(after[0] == seen[0], "the Escape that closes menu %d leaves the view as it was" % (index + 1))
        j.check(after[1] == seen[1], "the Escape that closes menu %d leaves the information lines as they were"
                % (index + 1))
    j.move(doc.x + doc.width // 2, doc.y + doc.height // 2)

    # Control+Tab hides the palettes and shows them again.
    j.key("ctrl+Tab")
    j.wait_for(lambda: not any(w.viewable for w in j.windows() if w.title in telmo.PALETTES), 5,
               "Control+Tab hides the palettes")
    j.key("ctrl+Tab")
    j.wait_for(lambda: all(j.window(t) for t in telmo.PALETTES), 5, "Control+Tab shows them again")
    # Control+2 brings the create palette forward; it stays shown.
    j.key("ctrl+2")
    j.check(j.window("Create") is not None, "Control+2 leaves the create palette shown")

    # The click into the view counts as a change of the scene: Control+Q asks, D answers "dont save".
    telmo.quit_without_saving(j, "the changed scene")


journey.run(start_and_menus)
