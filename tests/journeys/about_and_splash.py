#!/usr/bin/python3
"""The splash and About wait asleep. While the splash shows, once the program has done the work of
its start, the splash takes under 2% of a core until it goes. With a new sphere in the scene, the
Help menu's About shows the about picture in front of every palette, drawn whole (the picture in
the middle, the rest its dark ground, nothing of the windows under it); after its first second it
takes under 2% of a core. A click ends it and reaches no window: the view keeps the sphere
selected. The program still answers its menus and quits."""

import time

import journey
import telmo

HELP_MENU = 4
# The program's share of a core that a wait may take, and how long a look at it lasts.
IDLE_SHARE = 0.02
LOOK_SECONDS = 0.5


def share_over(j, seconds):
    """The program's share of a core over the next seconds."""
    before, began = j.cpu_seconds(), time.monotonic()
    time.sleep(seconds)
    return (j.cpu_seconds() - before) / (time.monotonic() - began)


def big_windows(j):
    return [w for w in j.windows() if w.viewable and w.width >= j.size[0] - 100 and w.height >= j.size[1] - 200
            and w.title != telmo.DOCUMENT]


def in_front(j, window):
    """No window of the program stacked above it covers any of it."""
    stack = [w for w in j.windows() if w.viewable]
    above = stack[[w.xid for w in stack].index(window.xid) + 1:]
    return [w for w in above if w.x < window.x + window.width and window.x < w.x + w.width
            and w.y < window.y + window.height and window.y < w.y + w.height and w.width > 1 and w.height > 1]


def ink_box(j, window):
    """The bounding box (left, top, right, bottom) of the window's pixels that are not its dark
    ground, in the window's own pixels; None when it is all ground."""
    data = j.pixels(window.x, window.y, window.width, window.height)
    xs, ys = [], []
    for y in range(0, window.height, 2):
        row = y * window.width * 4
        for x in range(0, window.width, 2):
            i = row + x * 4
            if data[i] + data[i + 1] + data[i + 2] > 30:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def about_and_splash(j):
    # The splash: it shows at once; the start's work is done while it shows, then it only waits.
    j.start()
    splash = j.wait_for(lambda: next(iter(big_windows(j)), None), 30, "the splash shows over the work area")
    j.log("the splash: %s" % splash)
    shares = []
    while True:
        share = share_over(j, LOOK_SECONDS)
        if not any(w.xid == splash.xid for w in big_windows(j)):
            break
        shares.append(share)
        if len(shares) * LOOK_SECONDS > 60:
            raise journey.JourneyFailure("the splash stayed for a minute")
    j.log("the splash's share of a core, each %.1f s: %s" % (LOOK_SECONDS, " ".join("%.3f" % s for s in shares)))
    # The waiting part: from the first quiet look to the splash's end, the last look (which may
    # see the palettes made) left out.
    first_quiet = next((i for i, s in enumerate(shares) if s < IDLE_SHARE), None)
    j.check(first_quiet is not None, "the splash's wait takes under 2% of a core")
    waiting = shares[first_quiet:-1]
    # The clock of processor time counts in hundredths of a second: one count in a look of half a
    # second is 2%, so the wait is judged on its whole length.
    share = sum(waiting) / max(1, len(waiting))
    j.check(len(waiting) * LOOK_SECONDS >= 1.5 and share < IDLE_SHARE,
            "the splash waits %.1f s (at least 1.5 s) taking %.2f%% of a core (under 2%%)"
            % (len(waiting) * LOOK_SECONDS, share * 100))

    shown = telmo.wait_desktop(j)
    view = telmo.view_rect(shown)
    with_sphere = telmo.add_sphere(j, shown)

    # About from the Help menu's last item.
    menu = telmo.open_menu(j, HELP_MENU)
    rows = telmo.item_rows(j, menu)
    j.check(rows and rows[-1][1], "the Help menu's last item, About, is enabled")
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(menu.x + 40, rows[-1][0])
    about = j.wait_for(lambda: next((w for w in big_windows(j) if w.xid not in known), None), 10,
                       "About shows the about picture")
    time.sleep(1.0)
    telmo.settle(j, about, quiet=0.5)
    j.screenshot("about")
    covering = in_front(j, about)
    j.check(not covering, "the about picture stands in front of every window (covered by %s)" % covering)
    box = ink_box(j, about)
    j.check(box is not None, "the about picture shows")
    left, top, right, bottom = box
    j.log("the about picture's ink: %s in %dx%d" % (box, about.width, about.height))
    j.check(left > about.width // 5 and right < about.width * 4 // 5 and top > about.height // 8
            and bottom < about.height * 7 // 8,
            "the window is drawn whole: the picture in its middle, its dark ground all round it")
    share = share_over(j, 3.0)
    j.check(share < IDLE_SHARE, "after its first second About takes %.2f%% of a core (under 2%%)" % (share * 100))

    # A click ends it; the click reaches no window: the sphere stays selected in the view.
    j.click(view[0] + view[2] // 2, view[1] + 20)
    j.wait_for(lambda: not any(w.xid == about.xid and w.viewable for w in j.windows()), 10, "a click ends About")
    j.check(j.wait_still(view, quiet=1.0) == with_sphere, "the click that ended About reached no window")

    telmo.menu_still_answers(j, HELP_MENU, "About ended")
    telmo.quit_without_saving(j, "the new sphere")


if __name__ == "__main__":
    journey.run(about_and_splash)
