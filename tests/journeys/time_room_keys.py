#!/usr/bin/python3
"""Keys moved in the time room follow the hand and are kept. A sphere keyed at two times is saved;
in the time room its first key's mark, dragged 100 pixels, stays under the pointer while the button
is held, its old mark already gone, and lands on the frame under the pointer; Control+Z puts it back
exactly. Three drags one after the other are undone by three Control+Z, each back to where the drag
before left it. One more drag is kept, and the working range's end arrow dragged 100 pixels back in
steps lands on the frame under the pointer; the zoom slider's arrow dragged 40 pixels goes 40 pixels and
stays there when the room is opened again; a point added on the velocity curve and dragged 30 pixels
up goes 30 pixels up. Closed, the scene is changed: Control+Q asks to save, Return saves it and the
program ends. Opened again, the room shows the key at its new frame and the range's end where it
was left, and quitting asks nothing."""

import os

import journey
import telmo
import time_room as steps

SCENE_MENU = 2
ITEM = "Time Room..."
# The second row's track (the sphere's first timeline once its group is open), in the room's layout
# pixels, and the first row's track; rows lie 20 pixels apart.
SECOND_TRACK = steps.SECOND_TRACK
FIRST_TRACK = (200, 342, 804, 16)
ROW_PITCH = 20
ROWS_SHOWN = 16
# The scale indicator (the zoom slider) and its arrow's middle row.
INDICATOR = (8, 326, 182, 10)
# A frame of the document's 15 at the room's first zoom of 0.0045 seconds a pixel.
FRAME_PIXELS = (1 / 15) / 0.0045
# The velocity curve's area; its point marks are white, the curve itself is not.
CURVE = steps.CURVE
# A row across the ruler's range arrows (the working range's two ends: tabs of a muted blue below
# the time labels; the current time's arrow is red and stands above this row).
RANGE_ARROW_ROW = 325
RANGE_ARROW_BLUE = (0x54, 0x77, 0x9A)


def mark_lefts(j, room, track):
    """The left edges of the key marks on a track, in track pixels: runs of columns whose top rows
    show a mark's white (plain) or pale yellow (selected) top; the scrubber line across a mark parts
    a run by a column or two."""
    x, y = steps.place(room, track[:2])
    data = j.pixels(x, y + 1, track[2], 1)
    lefts, previous = [], None
    for column in range(track[2]):
        red, green = data[4 * column + 2], data[4 * column + 1]
        if red > 0xE0 and green > 0xE0:
            if previous is None or column > previous + 3:
                lefts.append(column)
            previous = column
    return lefts


def away_from(room):
    """A place in the room that no hover look answers to: the blank strip above the rows."""
    return steps.place(room, (600, 300))


def drag_mark(j, room, track, left, dx):
    """The mark at left pressed at its middle and dragged dx pixels in steps; while the button is
    still held the mark shows under the pointer and its old place shows none. The marks after the
    release."""
    x, y = steps.place(room, (track[0] + left + 3, track[1] + track[3] // 2))
    j.move(x, y)
    j.xdotool("mousedown", 1)
    for i in range(1, 11):
        j.move(x + dx * i // 10, y)

    def under_pointer():
        marks = mark_lefts(j, room, track)
        return marks if any(abs(m + 3 - (left + 3 + dx)) <= FRAME_PIXELS / 2 + 1 for m in marks) else None

    held = j.wait_for(under_pointer, 10, "the dragged mark shows under the pointer while the button is held")
    j.check(not any(abs(m - left) <= 2 for m in held),
            "while the button is held the mark's old place shows no mark (%s, was at %d)" % (held, left))
    j.xdotool("mouseup", 1)
    j.move(*away_from(room))
    j.wait_still(steps.area(room, track))
    return mark_lefts(j, room, track)


def landed(j, before, after, left, dx):
    """The mark that was at left is now on the frame under the pointer: within half a frame of the
    pointer's movement, a whole number of frames from where it was."""
    moved = sorted(set(after) - set(before))
    j.check(len(after) == len(before) and len(moved) == 1, "one mark moved (%s to %s)" % (before, after))
    distance = moved[0] - left
    frames = round(distance / FRAME_PIXELS)
    j.check(abs(distance - dx) <= FRAME_PIXELS / 2 + 1 and abs(distance - frames * FRAME_PIXELS) <= 1,
            "a %d-pixel drag moved the key %d pixels: %d frames, the frame under the pointer" % (dx, distance, frames))
    return moved[0]


def range_arrows(j, room):
    """The left edges of the range arrows on the ruler, in ruler pixels: runs of six or more columns
    of their blue in the row across them."""
    x, y = steps.place(room, (steps.RULER[0], RANGE_ARROW_ROW))
    width = steps.RULER[2]
    data = j.pixels(x, y, width, 1)
    blue = [tuple(data[4 * c + 2 - k] for k in range(3)) == RANGE_ARROW_BLUE for c in range(width)]
    lefts, start = [], None
    for column, on in enumerate(blue + [False]):
        if on and start is None:
            start = column
        elif not on and start is not None:
            if column - start >= 6:
                lefts.append(start)
            start = None
    return lefts


def drag_range_end(j, room, dx):
    """The working range's end arrow pressed and dragged dx pixels in steps of ten: it lands on the
    frame under the pointer. Its left edge after the release."""
    before = range_arrows(j, room)
    j.check(len(before) == 2, "the ruler shows the working range's two arrows (%s)" % before)
    x, y = steps.place(room, (steps.RULER[0] + before[1] + 4, RANGE_ARROW_ROW))
    j.move(x, y)
    j.xdotool("mousedown", 1)
    for i in range(1, abs(dx) // 10 + 1):
        j.move(x + (10 if dx > 0 else -10) * i, y)
    j.move(x + dx, y)
    j.xdotool("mouseup", 1)
    j.move(*away_from(room))
    j.wait_still(steps.area(room, steps.RULER))
    after = range_arrows(j, room)
    j.check(len(after) == 2 and after[0] == before[0], "the range's start arrow stays (%s to %s)" % (before, after))
    distance = after[1] - before[1]
    frames = round(distance / FRAME_PIXELS)
    j.check(abs(distance - dx) <= FRAME_PIXELS / 2 + 1 and abs(distance - frames * FRAME_PIXELS) <= 1,
            "a %d-pixel drag moved the range's end %d pixels: %d frames, the frame under the pointer"
            % (dx, distance, frames))
    return after[1]


def undo_to(j, room, track, marks, what):
    j.move(*away_from(room))
    j.key("ctrl+z")
    j.wait_for(lambda: mark_lefts(j, room, track) == marks, 10, what)
    j.log("ok: %s (%s)" % (what, marks))


def arrow_left(j, room):
    """The zoom slider arrow's left edge within the indicator: its light columns on the dark bar."""
    x, y = steps.place(room, INDICATOR[:2])
    data = j.pixels(x, y + INDICATOR[3] // 2, INDICATOR[2], 1)
    light = [c for c in range(INDICATOR[2]) if data[4 * c + 2] > 0x80]
    return light[0] if light else None


def curve_points(j, room):
    """The middles of the velocity curve's point marks away from its two ends (white hollow squares)."""
    x, y = steps.place(room, CURVE[:2])
    width, height = CURVE[2], CURVE[3]
    data = j.pixels(x, y, width, height)
    white = [(c, r) for r in range(height) for c in range(width)
             if data[4 * (r * width + c):4 * (r * width + c) + 3] == b"\xff\xff\xff"
             and 6 < c < width - 6]
    if not white:
        return []
    cx = sum(c for c, _ in white) / len(white)
    cy = sum(r for _, r in white) / len(white)
    return [(cx, cy)]


def open_room(j):
    known = telmo.choose_item(j, SCENE_MENU, ITEM)
    return steps.new_window(j, known, ITEM)


def close_room(j, room):
    j.click(*steps.place(room, steps.OK))
    j.wait_for(lambda: steps.gone(j, room), 10, "OK closes the time room")


def time_room_keys(j):
    shown = telmo.start_desktop(j)
    steps.animate_sphere(j, shown)
    target = os.path.join(j.work, "keys.qv5")
    saved = telmo.save_as(j, target)

    room = open_room(j)
    steps.open_groups(j, room)
    track = SECOND_TRACK
    j.move(*away_from(room))
    original_pixels = j.wait_still(steps.area(room, track))
    original = mark_lefts(j, room, track)
    j.check(len(original) == 2 and original[0] <= 1, "the sphere's track shows its two keys, the first at 0 (%s)"
            % original)
    j.screenshot("keys")

    # One drag of 100 pixels, undone.
    after = drag_mark(j, room, track, original[0], 100)
    landed(j, original, after, original[0], 100)
    j.screenshot("key-dragged")
    undo_to(j, room, track, original, "Control+Z puts the key back")
    j.wait_for(lambda: j.pixels(*steps.area(room, track)) == original_pixels, 10,
               "the track looks as before the drag, every pixel")
    j.log("ok: the track looks as before the drag, every pixel")

    # Three drags, undone three times.
    states = [original]
    left = original[0]
    for dx in (100, 60, 45):
        marks = drag_mark(j, room, track, left, dx)
        left = landed(j, states[-1], marks, left, dx)
        states.append(marks)
    j.screenshot("three-drags")
    for n, marks in enumerate(reversed(states[:-1]), 1):
        undo_to(j, room, track, marks, "Control+Z number %d goes back one drag" % n)
    j.wait_for(lambda: j.pixels(*steps.area(room, track)) == original_pixels, 10,
               "after three drags and three Control+Z the track looks as at first, every pixel")
    j.log("ok: after three drags and three Control+Z the track looks as at first, every pixel")

    # The drag that is kept.
    kept = drag_mark(j, room, track, original[0], 100)
    kept_left = landed(j, original, kept, original[0], 100)

    # The working range's end, dragged back over seven frames in steps of ten pixels, is on the
    # frame under the pointer, not short by what each step left over.
    range_end = drag_range_end(j, room, -100)
    j.screenshot("range-end-dragged")

    # The zoom slider's arrow goes as far as the pointer and keeps its place for the next opening.
    j.move(*away_from(room))
    ruler = steps.area(room, steps.RULER)
    j.wait_still(steps.area(room, INDICATOR))
    start = arrow_left(j, room)
    j.check(start is not None, "the zoom slider shows its arrow (at %s)" % start)
    ruler_before = j.wait_still(ruler)
    grab = steps.place(room, (INDICATOR[0] + start + 4, INDICATOR[1] + INDICATOR[3] // 2))
    j.drag(grab, (grab[0] + 40, grab[1]), steps=8)
    j.wait_changed(ruler, ruler_before, 10, "the zoom slider changes the ruler")
    j.move(*away_from(room))
    j.wait_still(steps.area(room, INDICATOR))
    moved = arrow_left(j, room)
    j.check(moved == start + 40, "a 40-pixel drag moves the slider's arrow 40 pixels (%s to %s)" % (start, moved))
    zoomed = j.wait_still(ruler)
    j.screenshot("zoomed")
    close_room(j, room)
    room = open_room(j)
    j.move(*away_from(room))
    j.wait_still(steps.area(room, INDICATOR))
    j.check(arrow_left(j, room) == moved, "opened again, the slider's arrow is where it was left")
    j.check(j.wait_still(ruler) == zoomed, "opened again, the ruler shows the zoom it was left at")

    # A point added in the middle of the velocity curve and dragged 30 pixels up goes 30 pixels up.
    track_area = steps.area(room, track)
    j.click(track_area[0] + 700, track_area[1] + track_area[3] // 2)
    curve = steps.area(room, CURVE)
    j.wait_for(lambda: len(set(j.pixels(*curve)[i:i + 3] for i in range(0, CURVE[2] * CURVE[3] * 4, 4))) > 2, 10,
               "a press on the sphere's track shows its curve")
    j.wait_still(curve)
    middle = (curve[0] + CURVE[2] // 2, curve[1] + CURVE[3] // 2)
    j.drag(middle, (middle[0], middle[1] - 30), steps=6)
    j.move(*away_from(room))
    j.wait_still(curve)
    points = curve_points(j, room)
    j.check(len(points) == 1 and abs(points[0][0] - CURVE[2] // 2) <= 1.5 and abs(points[0][1] - (CURVE[3] // 2 - 30)) <= 1.5,
            "the point pressed at the curve's middle and dragged 30 pixels up is 30 pixels up (%s)" % points)
    j.screenshot("curve-point")
    close_room(j, room)

    # The scene changed in the room: Control+Q asks, Return saves, the program ends.
    known = {w.xid for w in j.windows() if w.viewable}
    j.key("ctrl+q")
    question = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 10,
                          "Control+Q asks to save the scene changed in the time room")
    telmo.settle(j, question)
    j.screenshot("asks-to-save")
    j.key("Return")
    status = j.wait_exit(60)
    j.check(status == 0, "Return saves and the program ends with status 0 (got %d)" % status)
    with open(target, "rb") as stored:
        j.check(stored.read() != saved, "the scene file holds the time room's changes")

    # Opened again: the key at its new frame.
    telmo.start_desktop(j, target)
    room = open_room(j)
    steps.open_groups(j, room)
    j.move(*away_from(room))
    j.wait_still(steps.area(room, steps.ROWS))
    tracks = [(FIRST_TRACK[0], FIRST_TRACK[1] + ROW_PITCH * k, FIRST_TRACK[2], FIRST_TRACK[3])
              for k in range(ROWS_SHOWN)]
    found = [mark_lefts(j, room, t) for t in tracks]
    j.check(kept in found, "the reopened scene has the key at its new place, %d pixels on (tracks show %s)"
            % (kept_left, [f for f in found if f]))
    arrows = range_arrows(j, room)
    j.check(len(arrows) == 2 and arrows[1] == range_end,
            "the reopened scene keeps the working range's end where it was dragged (%s, was at %d)"
            % (arrows, range_end))
    j.screenshot("reopened")
    close_room(j, room)
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "only looked at, the scene quits without asking (status %d)" % status)


if __name__ == "__main__":
    journey.run(time_room_keys)
