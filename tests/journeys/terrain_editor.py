#!/usr/bin/python3
"""The terrain editor on a new terrain: Control+T (Edit Object) opens it over the whole work area
with its panels on the tinted background and the terrain standing in its 3D preview; its tab
buttons switch the elevation box between the elevation, pictures and filtering panels; on the
pictures tab a click on the second source takes the terrain as it is now, a drag on the blend
changes the composition's thumbnail, "pictures apply" puts it into the terrain and Control+Z takes
it back; Control+W shows the terrain large on a dark ground until a click; the filtering panel's
destination preview shows the terrain in greys through the filter curve; a click on the elevation
panel's invert button turns the terrain over in the 2D preview and Control+Z brings it back; the
brush's SIZE, HARD and FLOW buttons dragged by known distances show the numbers the distances make
(a thirtieth of the size's range a pixel, a step of the others every 6 pixels), the size's circle
while it is held and over the preview is as wide as the size makes it and a click of the brush paints
a disc as wide, taken back by Control+Z; the resolution popup's 16 x 16 choice coarsens it; on the filtering tab a level line drawn across the
curve's picture shows in the destination at once, "filter apply" puts it into the terrain (taken back
by Control+Z) and a preset curve shows; a drag from the colour-map icon picks a coloured map and the
band's high bracket dragged down shades the highest elevations; a brush stroke across the 2D preview paints it and
Control+Z takes the stroke back; a drag across the 3D preview turns the view; Ray Traced in the 3D
panel's menu traces the terrain, a drag turns it and it is traced again, Quick Shaded comes back; the 2D panel's state icon hides and shows its back panel, whose "zoom area"
shows the crop square (the 3D preview then shows only its part), which is dragged by its edge (a
quick drag moves it too), and
whose "crop" stretches the square's part over the terrain, taken back by Control+Z; the 3D preview's panel
is dragged by its border and the elevation box by its frame, each showing what it showed at its
new place; the 2D panel's menu gives the 2D preview a larger size; Escape and its cancel button close it leaving the undo ring as it was (one undo then takes the terrain away).
On a new terrain a click of the brush and the ok button: the view shows the painted terrain, and the
ok is one undo step (one undo shows the terrain as it was made, a second takes it away, two redos
bring both back). The program still answers (its menu opens); Control+Q asks to save the changed
scene and Cancel keeps it; rendered and saved it quits without asking. While the presentation shows
a still terrain it takes little of a core. Opened again, the scene shows the render at its own size,
pixel for pixel, and then the painted terrain; the editor shows it with the 2D preview at the size
chosen and the brush as it was dragged in the last run."""

import os
import time

import create_save_reopen as kept
import journey
import telmo

# The create palette's terrain icon, in the palette's own pixels (its resource's location).
TERRAIN_ICON = (101, 40)
# Controls of the editor, in its window's pixels (its resource's locations).
ELEV_PICTURES_TAB = (608, 432)
PICTURES_FILTERING_TAB = (504, 432)
FILTER_ELEVATION_TAB = (400, 432)
# The pictures panel's second source, the composition's thumbnail, the blend and "pictures apply".
SOURCE_1 = (456, 450, 96, 96)
COMPOSITION = (624, 450, 96, 96)
BLEND = (588, 498)
BLEND_BY = -40
PICTURES_APPLY = (672, 561)
# A point of the presentation's frame (twice the 3D preview, centred) away from the terrain.
PRESENTATION_GROUND = (140, 36)
ELEV_INVERT = (524, 459)
RESOLUTION = (66, 76)
# The resolution popup's nine sizes, the first 16 x 16.
RESOLUTIONS = 9
CANCEL = (850, 726)
OK = (954, 726)
# The elevation box with room for its tallest panel, the elevation panel inside the box's frame (the
# background's dither differs at each drawing and shows through the frame's rounded corners, so only
# the panel itself is compared), and a patch of background beside the panels.
ELEVATION_BOX = (340, 412, 408, 180)
ELEVATION_PANEL = (344, 416, 400, 140)
BACKGROUND = (760, 120, 200, 200)
# The 3D preview, and the filtering panel's destination preview (inside the elevation box).
PREVIEW_3D = (348, 34, 384, 360)
PREVIEW_2D = (20, 116, 300, 270)
# Points on the frames of the 3D preview's panel and of the elevation box, and how far each is
# dragged (into free room beside it).
PANEL_3D_FRAME = (342, 200)
PANEL_3D_SHIFT = (200, 0)
ELEVATION_FRAME = (342, 480)
ELEVATION_SHIFT = (-100, 20)
FILTER_DEST = (488, 450, 128, 128)
# The filtering panel's curve picture (its left column and its middle row), "filter apply" and the
# S-shaped preset "filter 4".
CURVE_FROM = (352, 514)
CURVE_TO = (480, 514)
FILTER_APPLY = (680, 572)
FILTER_S_CURVE = (486, 596)
# The back panel's colour-map icon (a press away from its centre opens the strips) and the band's
# high bracket, dragged down.
COLOR_MAP_ICON = (250, 401)
COLOR_MAP_BY = -60
HIGH_BRACKET = (44, 424)
HIGH_BRACKET_BY = 70
# The 2D preview's own square and a stroke across it.
PREVIEW_2D_SQUARE = (42, 130, 256, 256)
STROKE = ((90, 200), (230, 260))
# A drag across the 3D preview turns the view.
TURN_FROM = (500, 200)
TURN_BY = (60, 0)
# The brush controls' buttons (96 x 20), in the editor's pixels: each shows its setting's number in a
# picture of the editor's artwork, "SIZE 2", "HARD 1" and "FLOW 6" for a new run's brush. Dragged
# sideways with the pointer hidden, the size grows by a thirtieth of its range a pixel (0.2 to 1 in
# 24 pixels), the hardness and the flow by one step every 6 pixels.
BRUSH_BUTTONS = {"size": (18, 18), "hard": (122, 18), "flow": (226, 18)}
BRUSH_BUTTON = (96, 20)
NEW_BRUSH = {"size": 0.2, "hard": 1, "flow": 6}
SIZE_PER_PIXEL = 1 / 30
STEP_PIXELS = 6
# How far each is dragged to the right (the hardness and the flow half a step past whole steps).
BRUSH_BY = {"size": 10, "hard": 45, "flow": 21}
# The editor's terrain has 512 x 512 cells, two to a pixel of the 256-pixel 2D preview.
GRID_CELLS = 512
# The 2D panel's state icon and its back panel below it with "zoom area" (the crop square shown or
# hidden) and "crop"; the crop square's right edge at its middle (a press there moves the square),
# and how far it is dragged.
STATE_ICON = (310, 118)
BACK_PANEL = (14, 394, 312, 280)
ZOOM_AREA = (122, 403)
CROP = (174, 403)
SQUARE_EDGE = (168, 194)
SQUARE_BY = (64, 64)
# The 2D panel's menu button; the rows of its "Preview Size" and of the submenu's "480 x 480"; a
# part of the 2D preview at that size beyond the interface's 256 pixels.
PANEL_MENU_2D = (24, 118)
# The 3D panel's menu button (its panel's top-left corner), and the rows of "Ray Traced" and "Quick
# Shaded" in its menu.
PANEL_MENU_3D = (354, 22)
RAY_TRACED_ROW = 0
QUICK_SHADED_ROW = 1
PREVIEW_SIZE_ROW = 5
SIZE_480_ROW = 1
GROWN_2D = (314, 146, 120, 200)
PREVIEW_480 = (42, 130, 480, 480)


def colours_in(j, r):
    pixels = j.pixels(*r)
    return {pixels[i:i + 3] for i in range(0, len(pixels), 4)}


def open_editor(j, view):
    """Control+T: the editor's window covers the work area."""
    known = {w.xid for w in j.windows() if w.viewable}
    j.key("ctrl+t")
    editor = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                      and w.width >= j.size[0] - 4
                                      and w.height >= j.size[1] - 60), None), 15,
                        "Control+T opens the terrain editor over the work area")
    telmo.settle(j, editor, quiet=0.5)
    return editor


def at(editor, point):
    return editor.x + point[0], editor.y + point[1]


def rect(editor, r):
    return (editor.x + r[0], editor.y + r[1], r[2], r[3])


def closed(j, editor, what):
    j.wait_for(lambda: not any(w.xid == editor.xid and w.viewable for w in j.windows()), 10, what)


def undo(j, view, what):
    before = j.wait_still(view, quiet=0.5)
    j.key("ctrl+z")
    j.wait_changed(view, before, 10, what)
    return j.wait_still(view, quiet=0.5)


def click_then_undo(j, point, region, shot, changes, undone):
    """A click that changes the region, seen and captured; Control+Z brings back what was there."""
    before = j.wait_still(region, quiet=0.3)
    j.click(*point)
    j.wait_changed(region, before, 10, changes)
    j.wait_still(region, quiet=0.3)
    j.screenshot(shot)
    j.key("ctrl+z")
    j.wait_for(lambda: j.pixels(*region) == before, 10, undone)


def drag_panel(j, start, shift, moved, before, what):
    """A panel dragged as a person does: pressed, held while the editor takes hold of it, moved in
    steps and released once it shows at its new place what it showed before."""
    j.move(*start)
    j.xdotool("mousedown", 1)
    j.wait_still(moved, quiet=0.3)
    for i in range(1, 9):
        j.move(start[0] + shift[0] * i // 8, start[1] + shift[1] * i // 8)
    j.wait_for(lambda: j.pixels(*moved) == before, 10, what)
    j.xdotool("mouseup", 1)


def sideways(j, start, by, steps=8):
    """A press at start dragged sideways by the pixels in steps and released."""
    j.move(*start)
    j.xdotool("mousedown", 1)
    for i in range(1, steps + 1):
        j.move(start[0] + by * i // steps, start[1])
    j.xdotool("mouseup", 1)


def new_window(j, known, what):
    window = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 5, what)
    telmo.settle(j, window, quiet=0.3)
    return window


def choose_2d_size(j, editor, row):
    """The 2D panel's menu, resting on "Preview Size", then a click on the row of its submenu."""
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(*at(editor, PANEL_MENU_2D))
    menu = new_window(j, known, "a click on the 2D panel's menu button opens its menu")
    known.add(menu.xid)
    j.move(menu.x + menu.width // 2, telmo.item_rows(j, menu)[PREVIEW_SIZE_ROW][0])
    sizes = new_window(j, known, "resting on Preview Size opens the sizes")
    j.screenshot("2d-sizes")
    j.click(sizes.x + sizes.width // 2, telmo.item_rows(j, sizes)[row][0])
    closed(j, menu, "choosing a size closes the menu")


def choose_3d_mode(j, editor, row, what):
    """A row of the 3D panel's menu."""
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(*at(editor, PANEL_MENU_3D))
    menu = new_window(j, known, "a click on the 3D panel's menu button opens its menu")
    j.click(menu.x + menu.width // 2, telmo.item_rows(j, menu)[row][0])
    closed(j, menu, "choosing %s closes the menu" % what)


def traced_terrain(j, r):
    """Whether the rectangle shows a traced terrain: shaded in many colours (not one blank fill), a
    good part of it something other than the sky's deep blue."""
    data = j.pixels(*r)
    ground = 0
    for i in range(0, len(data), 4):
        b, g, red = data[i], data[i + 1], data[i + 2]
        ground += 1 if b - max(red, g) < 90 else 0
    part = ground / max(1, len(data) // 4)
    return len(colours_in(j, r)) > 200 and part > 0.15, part


def ray_traced(j, editor, view_3d, quick):
    """Ray Traced in the 3D panel's menu: the terrain traced, a drag turns it and it is traced
    again; Quick Shaded brings the quick preview back."""
    choose_3d_mode(j, editor, RAY_TRACED_ROW, "Ray Traced")
    j.wait_changed(view_3d, quick, 10, "Ray Traced changes the 3D preview")
    time.sleep(1.0)
    traced = j.wait_still(view_3d, quiet=1.5, timeout=30)
    j.screenshot("ray-traced")
    shows, part = traced_terrain(j, view_3d)
    j.check(shows, "the ray-traced 3D preview shows the terrain (%.2f of it ground)" % part)
    j.move(*at(editor, TURN_FROM))
    j.xdotool("mousedown", 1)
    for i in range(1, 7):
        j.move(*at(editor, (TURN_FROM[0] + TURN_BY[0] * i // 6, TURN_FROM[1] + TURN_BY[1] * i // 6)))
    j.xdotool("mouseup", 1)
    j.wait_changed(view_3d, traced, 10, "a drag across the ray-traced 3D preview turns it")
    time.sleep(1.0)
    j.wait_still(view_3d, quiet=1.5, timeout=30)
    j.screenshot("ray-traced-turned")
    shows, part = traced_terrain(j, view_3d)
    j.check(shows, "after a drag the ray-traced 3D preview shows the terrain again (%.2f of it ground)" % part)
    choose_3d_mode(j, editor, QUICK_SHADED_ROW, "Quick Shaded")
    return j.wait_still(view_3d, quiet=1.0)


def drag_square_edge(j, editor, square, framed, away, what):
    """The crop square dragged by its right edge in steps, held until it shows at its new place."""
    j.move(*at(editor, SQUARE_EDGE))
    j.wait_still(square, quiet=0.5)
    j.xdotool("mousedown", 1)
    j.wait_still(square, quiet=0.3)
    for i in range(1, 9):
        j.move(*at(editor, (SQUARE_EDGE[0] + SQUARE_BY[0] * i // 8, SQUARE_EDGE[1] + SQUARE_BY[1] * i // 8)))
    j.wait_changed(square, framed, 10, what)
    j.wait_still(square, quiet=0.5)
    j.xdotool("mouseup", 1)
    j.move(*away)


def brush_number(size):
    """The number the size button shows for a size: its tenths, at least 1."""
    return max(1, int(size * 10 + 1e-6))


def shows_brush_number(j, editor, control, number):
    """Whether the control's button shows the artwork's picture of that number, pixel for pixel."""
    index = {"size": number - 1, "hard": 10 - number, "flow": number - 1}[control]
    width, height, rows = journey.read_png(os.path.join(j.artwork, "terraineditor",
                                                        "brush%s%d.png" % (control, index)))
    x, y = at(editor, BRUSH_BUTTONS[control])
    data = j.pixels(x, y, width, height)
    return all(bytes(data[(r * width + c) * 4 + 2 - k] for c in range(width) for k in range(3)) == rows[r]
               for r in range(height))


def circle_box(j, square, plain):
    """The rectangle of the brush circle over the 2D preview: where it differs from its picture without
    the circle (x, y, width, height in the square's pixels), None where none shows."""
    return telmo.changed_box(plain, j.pixels(*square), square[2], square[3])


def drag_brush_control(j, editor, control, by, held=None):
    """The control's button pressed at its middle and dragged sideways by the pixels in steps; held()
    is waited for before the release when given."""
    x, y = at(editor, (BRUSH_BUTTONS[control][0] + BRUSH_BUTTON[0] // 2, BRUSH_BUTTONS[control][1] + BRUSH_BUTTON[1] // 2))
    j.move(x, y)
    j.xdotool("mousedown", 1)
    for i in range(1, 6):
        j.move(x + by * i // 5, y)
    if held is not None:
        held()
    j.xdotool("mouseup", 1)


def brush_controls(j, editor, away):
    """The size, hardness and flow dragged by known distances: each button shows the number the
    distance makes, the brush circle the size, and a click of the brush paints a disc of that size."""
    for control, number in (("size", brush_number(NEW_BRUSH["size"])), ("hard", NEW_BRUSH["hard"]),
                            ("flow", NEW_BRUSH["flow"])):
        j.check(shows_brush_number(j, editor, control, number),
                "a new run's brush shows %s %d" % (control.upper(), number))
    square = rect(editor, PREVIEW_2D_SQUARE)
    j.move(*away)
    plain = j.wait_still(square, quiet=0.3)
    size = NEW_BRUSH["size"] + BRUSH_BY["size"] * SIZE_PER_PIXEL
    radius = int(PREVIEW_2D_SQUARE[2] * 0.5 * size)

    def circle_grown():
        # While the button is held the circle shows at the preview's middle at the new size.
        def grown():
            box = circle_box(j, square, plain)
            return box if box is not None and abs(box[2] - (2 * radius + 1)) <= 2 else None
        box = j.wait_for(grown, 10, "while the size is dragged the 2D preview shows the brush circle of the new size")
        middle = PREVIEW_2D_SQUARE[2] // 2
        j.check(abs(box[0] + box[2] // 2 - middle) <= 1 and abs(box[1] + box[3] // 2 - middle) <= 1,
                "the circle of radius %d (%s) stands in the middle of the 2D preview" % (radius, box))
        j.screenshot("brush-size-held")

    drag_brush_control(j, editor, "size", BRUSH_BY["size"], circle_grown)
    number = brush_number(size)
    j.wait_for(lambda: shows_brush_number(j, editor, "size", number), 10,
               "a %d-pixel drag on the size shows SIZE %d" % (BRUSH_BY["size"], number))
    for control in ("hard", "flow"):
        number = NEW_BRUSH[control] + BRUSH_BY[control] // STEP_PIXELS
        drag_brush_control(j, editor, control, BRUSH_BY[control])
        j.wait_for(lambda: shows_brush_number(j, editor, control, number), 10,
                   "a %d-pixel drag on the %s shows %s %d" % (BRUSH_BY[control], control, control.upper(), number))
    j.wait_for(lambda: j.pixels(*square) == plain, 10, "after the drags the 2D preview shows no circle")
    j.screenshot("brush-controls")

    # Resting on the preview's middle the circle shows there at the size; a click paints a disc as
    # wide (the terrain around the middle is low, so the whole disc shows), taken back by Control+Z.
    middle = (square[0] + square[2] // 2, square[1] + square[3] // 2)
    j.move(*middle)
    box = j.wait_for(lambda: circle_box(j, square, plain), 10, "resting on the 2D preview shows the brush circle")
    j.check(abs(box[2] - (2 * radius + 1)) <= 2 and abs(box[3] - (2 * radius + 1)) <= 2,
            "the circle under the pointer is %d pixels wide for the size (%s)" % (2 * radius + 1, box))
    j.click(*middle)
    j.move(*away)
    j.wait_changed(square, plain, 10, "a click of the brush paints the 2D preview")
    painted = j.wait_still(square, quiet=0.3)
    j.screenshot("brush-dab")
    cells = int(GRID_CELLS * 0.5 * size)
    wide = 2 * cells * PREVIEW_2D_SQUARE[2] // GRID_CELLS + 1
    box = telmo.changed_box(plain, painted, square[2], square[3])
    j.check(box is not None and abs(box[2] - wide) <= 4 and abs(box[3] - wide) <= 4,
            "the click paints a disc %d pixels across, as the size makes it (painted %s)" % (wide, box))
    j.key("ctrl+z")
    j.wait_for(lambda: j.pixels(*square) == plain, 10, "Control+Z takes the click of the brush back")


def add_terrain(j, create, view, empty):
    return telmo.add_from_icon(j, (create.x + TERRAIN_ICON[0], create.y + TERRAIN_ICON[1]), view, empty, "terrain")


def terrain_editor(j):
    shown = telmo.start_desktop(j)
    create = shown["Create"]
    view = telmo.view_rect(shown)
    empty = j.wait_still(view, quiet=0.5)
    add_terrain(j, create, view, empty)

    # Opened, it shows the tinted background (not one flat colour) behind its panels.
    editor = open_editor(j, view)
    j.screenshot("editor-open")
    background = j.pixels(*rect(editor, BACKGROUND))
    colours = {background[i:i + 3] for i in range(0, len(background), 4)}
    j.check(len(colours) > 4, "the background is the tinted picture, not a flat colour (%d colours)" % len(colours))
    shades = colours_in(j, rect(editor, PREVIEW_3D))
    j.check(len(shades) > 16, "the 3D preview shows the terrain lit in many shades (%d colours)" % len(shades))

    # The tab buttons: pictures, then filtering, then elevation again.
    box = rect(editor, ELEVATION_BOX)
    panel = rect(editor, ELEVATION_PANEL)
    elevation = j.wait_still(box, quiet=0.3)
    elevation_panel = j.pixels(*panel)
    j.click(*at(editor, ELEV_PICTURES_TAB))
    j.wait_changed(box, elevation, 5, "the pictures tab button shows the pictures panel")
    pictures = j.wait_still(box, quiet=0.3)
    j.screenshot("pictures-tab")

    # The second source (white at first) takes the terrain as it is, turned over by Control+I and
    # back by Control+Z; the blend dragged to the left changes the composition; "pictures apply"
    # puts it into the terrain; Control+Z takes it back.
    source_1 = rect(editor, SOURCE_1)
    composition = rect(editor, COMPOSITION)
    shown_2d = rect(editor, PREVIEW_2D)
    upright = j.wait_still(shown_2d, quiet=0.3)
    j.key("ctrl+i")
    j.wait_changed(shown_2d, upright, 10, "Control+I turns the terrain over")
    white = j.wait_still(source_1, quiet=0.3)
    j.click(*at(editor, (SOURCE_1[0] + SOURCE_1[2] // 2, SOURCE_1[1] + SOURCE_1[3] // 2)))
    j.wait_changed(source_1, white, 10, "a click on the second source shows the terrain in it")
    j.key("ctrl+z")
    j.wait_for(lambda: j.pixels(*shown_2d) == upright, 10, "Control+Z turns the terrain back")
    blended = j.wait_still(composition, quiet=0.3)
    sideways(j, at(editor, BLEND), BLEND_BY)
    j.wait_changed(composition, blended, 10, "the blend dragged changes the composition")
    j.wait_still(composition, quiet=0.3)
    j.screenshot("pictures-blended")
    click_then_undo(j, at(editor, PICTURES_APPLY), rect(editor, PREVIEW_2D), "pictures-applied",
                    "pictures apply puts the composition into the terrain", "Control+Z takes the apply back")
    pictures = j.wait_still(box, quiet=0.3)

    # Control+W: the terrain large on the dark ground until a click, then the editor as it was.
    ground = rect(editor, (PRESENTATION_GROUND[0], PRESENTATION_GROUND[1], 1, 1))
    j.key("ctrl+w")
    j.wait_for(lambda: j.pixels(*ground)[:3] == bytes((50, 50, 50)), 10,
               "Control+W shows the presentation on its dark ground")
    middle = (editor.x + editor.width // 2, editor.y + editor.height // 2, 1, 1)
    j.wait_for(lambda: j.pixels(*middle)[:3] != bytes((50, 50, 50)), 20,
               "the presentation draws the terrain in the middle of the window")
    j.screenshot("presentation")
    # The still terrain stays on the screen without the program keeping a core busy.
    before_cpu = j.cpu_seconds()
    began = time.monotonic()
    j.wait_for(lambda: time.monotonic() - began >= 3, 5, "three seconds pass")
    share = (j.cpu_seconds() - before_cpu) / (time.monotonic() - began)
    j.check(share < 0.25, "the still presentation takes %.0f%% of a core (under 25%%)" % (share * 100))
    j.click(*at(editor, (BACKGROUND[0] + 20, BACKGROUND[1] + 20)))
    j.wait_for(lambda: j.pixels(*ground)[:3] != bytes((50, 50, 50)), 10, "a click ends the presentation")
    j.wait_for(lambda: j.pixels(*box) == pictures, 10, "the pictures panel shows as before the presentation")
    j.click(*at(editor, PICTURES_FILTERING_TAB))
    j.wait_changed(box, pictures, 5, "the filtering tab button shows the filtering panel")
    filtering = j.wait_still(box, quiet=0.3)
    j.screenshot("filtering-tab")
    seen = colours_in(j, rect(editor, FILTER_DEST))
    j.check(len(seen) > 8 and all(c[0] == c[1] == c[2] for c in seen),
            "the filtering tab's destination shows the terrain in greys (%d greys)" % len(seen))

    # A level line drawn across the curve's picture maps every elevation to one: the destination
    # shows a single colour at once; "filter apply" flattens the terrain in the 2D preview and
    # Control+Z brings it back. The S-shaped preset then changes the destination again.
    dest = rect(editor, FILTER_DEST)
    preview_2d = rect(editor, PREVIEW_2D)
    j.move(*at(editor, CURVE_FROM))
    j.xdotool("mousedown", 1)
    for i in range(1, 9):
        j.move(*at(editor, (CURVE_FROM[0] + (CURVE_TO[0] - CURVE_FROM[0]) * i // 8, CURVE_FROM[1])))
    j.xdotool("mouseup", 1)
    j.wait_for(lambda: len(colours_in(j, dest)) <= 2, 10,
               "a level line drawn across the curve shows the destination in one colour")
    j.wait_still(dest, quiet=0.3)
    j.screenshot("curve-drawn")
    click_then_undo(j, at(editor, FILTER_APPLY), preview_2d, "curve-applied",
                    "filter apply puts the curve into the terrain", "Control+Z takes the apply back")
    levelled = j.wait_still(dest, quiet=0.3)
    j.click(*at(editor, FILTER_S_CURVE))
    j.wait_changed(dest, levelled, 10, "the S-shaped preset shows in the destination")
    j.wait_still(dest, quiet=0.3)

    # A drag to the left from the colour-map icon shows the strips and picks a coloured map: the 2D
    # preview shows the terrain in colour.
    greys = j.wait_still(preview_2d, quiet=0.3)
    j.move(*at(editor, COLOR_MAP_ICON))
    j.xdotool("mousedown", 1)
    for i in range(1, 7):
        j.move(*at(editor, (COLOR_MAP_ICON[0] + COLOR_MAP_BY * i // 6, COLOR_MAP_ICON[1])))
    j.screenshot("colour-strips")
    j.xdotool("mouseup", 1)
    j.wait_changed(preview_2d, greys, 10, "a drag from the colour-map icon picks another map")
    coloured = j.wait_still(preview_2d, quiet=0.3)
    j.check(any(not (c[0] == c[1] == c[2]) for c in colours_in(j, preview_2d)),
            "the 2D preview shows the terrain in colour")
    j.screenshot("colour-map")

    # The band's high bracket dragged down: the highest elevations show shaded outside the band.
    j.move(*at(editor, HIGH_BRACKET))
    j.xdotool("mousedown", 1)
    for i in range(1, 8):
        j.move(*at(editor, (HIGH_BRACKET[0], HIGH_BRACKET[1] + HIGH_BRACKET_BY * i // 7)))
    j.xdotool("mouseup", 1)
    j.wait_changed(preview_2d, coloured, 10, "the high bracket dragged down shades the highest elevations")
    j.wait_still(preview_2d, quiet=0.3)
    j.screenshot("band")
    j.click(*at(editor, FILTER_ELEVATION_TAB))
    j.wait_changed(box, filtering, 5, "the elevation tab button shows the elevation panel again")
    j.wait_still(box, quiet=0.3)
    j.check(j.pixels(*panel) == elevation_panel, "the elevation panel looks as it did at the start")

    # An effect button's click turns the terrain over in the 2D preview; Control+Z undoes it.
    preview = rect(editor, PREVIEW_2D)
    click_then_undo(j, at(editor, ELEV_INVERT), preview, "inverted",
                    "a click on the invert button changes the 2D preview",
                    "Control+Z shows the terrain as before the click")
    shown_2d = j.pixels(*preview)

    # The brush's size, hardness and flow dragged, and a click of the brush at that size.
    away = at(editor, (BACKGROUND[0] + 20, BACKGROUND[1] + 20))
    brush_controls(j, editor, away)

    # The resolution popup, pressed and released over its first size: the terrain of 16 x 16 cells
    # shows coarser in the 2D preview.
    known = {w.xid for w in j.windows() if w.viewable}
    j.move(*at(editor, RESOLUTION))
    j.xdotool("mousedown", 1)
    popup = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 5,
                       "a press on the resolution button opens its popup")
    telmo.settle(j, popup, quiet=0.3)
    j.screenshot("resolution-popup")
    rows = max(RESOLUTIONS, round(popup.height / 19))
    row = popup.height / rows
    first = popup.y + int((rows - RESOLUTIONS + 0.5) * row)
    for step in range(1, 5):
        j.move(popup.x + popup.width // 2, first - (4 - step) * 2)
    j.xdotool("mouseup", 1)
    j.wait_for(lambda: not any(w.xid == popup.xid and w.viewable for w in j.windows()), 5,
               "the popup closes on the release")
    j.wait_changed(preview, shown_2d, 10, "16 x 16 cells show coarser in the 2D preview")
    j.wait_still(preview, quiet=0.3)
    j.screenshot("resolution-16")

    # A stroke of the brush across the 2D preview paints the terrain (whole cells now); Control+Z
    # takes it back. The brush circle follows the pointer over the preview: the pictures compared are
    # taken with the pointer away from it.
    square = rect(editor, PREVIEW_2D_SQUARE)
    j.move(*away)
    unpainted = j.wait_still(square, quiet=0.3)
    j.move(*at(editor, STROKE[0]))
    j.xdotool("mousedown", 1)
    for i in range(1, 9):
        j.move(*at(editor, (STROKE[0][0] + (STROKE[1][0] - STROKE[0][0]) * i // 8,
                            STROKE[0][1] + (STROKE[1][1] - STROKE[0][1]) * i // 8)))
    j.xdotool("mouseup", 1)
    j.screenshot("stroke")
    j.move(*away)
    j.wait_changed(square, unpainted, 10, "a stroke across the 2D preview paints the terrain")
    j.wait_still(square, quiet=0.5)
    j.key("ctrl+z")
    j.wait_for(lambda: j.pixels(*square) == unpainted, 10, "Control+Z takes the stroke back")

    # A drag across the 3D preview turns the view.
    view_3d = rect(editor, PREVIEW_3D)
    unturned = j.wait_still(view_3d, quiet=0.5)
    j.move(*at(editor, TURN_FROM))
    j.xdotool("mousedown", 1)
    for i in range(1, 7):
        j.move(*at(editor, (TURN_FROM[0] + TURN_BY[0] * i // 6, TURN_FROM[1] + TURN_BY[1] * i // 6)))
    j.xdotool("mouseup", 1)
    j.wait_changed(view_3d, unturned, 10, "a drag across the 3D preview turns the view")
    turned = j.wait_still(view_3d, quiet=0.5)
    j.screenshot("turned")
    turned = ray_traced(j, editor, view_3d, turned)

    # The state icon hides the 2D panel's back panel and shows it again.
    back = rect(editor, BACK_PANEL)
    j.move(*away)
    back_shown = j.wait_still(back, quiet=0.3)
    j.click(*at(editor, STATE_ICON))
    j.wait_changed(back, back_shown, 5, "the state icon hides the back panel")
    j.wait_still(back, quiet=0.3)
    j.click(*at(editor, STATE_ICON))
    j.wait_for(lambda: j.pixels(*back) == back_shown, 10, "a second click on the state icon shows the back panel again")

    # "zoom area" shows the crop square over the 2D preview and the 3D preview shows only its part.
    j.move(*away)
    whole = j.wait_still(square, quiet=0.3)
    j.click(*at(editor, ZOOM_AREA))
    j.move(*away)
    j.wait_changed(square, whole, 10, "zoom area shows the crop square over the 2D preview")
    j.wait_changed(view_3d, turned, 10, "with the crop square shown the 3D preview shows only its part")
    framed = j.wait_still(square, quiet=0.5)
    j.screenshot("crop-square")

    # The square dragged by its right edge moves; "crop" stretches its part over the terrain and
    # Control+Z takes the crop back.
    drag_square_edge(j, editor, square, framed, away, "the crop square dragged by its edge moves")
    moved = j.wait_still(square, quiet=0.5)
    j.screenshot("crop-square-moved")
    # A quick drag by the edge (pressed, moved and released in one go, so the editor may see the press
    # only after the release) puts it back where it was, and the slow drag moves it again.
    edge = at(editor, (SQUARE_EDGE[0] + SQUARE_BY[0], SQUARE_EDGE[1] + SQUARE_BY[1]))
    j.move(*edge)
    j.wait_still(square, quiet=0.5)
    j.xdotool("mousedown", 1, "mousemove", edge[0] - SQUARE_BY[0], edge[1] - SQUARE_BY[1], "mouseup", 1)
    # The pointer rests where the drag ended (over an edge, so no brush circle shows) until the square
    # moved: the editor reads the pointer's place when it handles the press.
    j.wait_changed(square, moved, 10, "a quick drag moves the crop square")
    j.move(*away)
    j.wait_for(lambda: j.pixels(*square) == framed, 10, "the quick drag put the crop square back")
    drag_square_edge(j, editor, square, framed, away, "the crop square dragged by its edge moves again")
    j.wait_for(lambda: j.pixels(*square) == moved, 10, "the crop square is where the first drag put it")
    j.click(*at(editor, CROP))
    j.move(*away)
    j.wait_changed(square, moved, 10, "crop stretches the square's part over the terrain")
    j.wait_still(square, quiet=0.5)
    j.screenshot("cropped")
    j.key("ctrl+z")
    j.wait_for(lambda: j.pixels(*square) == moved, 10, "Control+Z takes the crop back")
    j.click(*at(editor, ZOOM_AREA))
    j.move(*away)
    j.wait_changed(square, moved, 10, "zoom area hides the crop square again")
    j.wait_still(view_3d, quiet=0.5)
    # The back panel hidden again leaves room beside the 2D panel.
    back_now = j.wait_still(back, quiet=0.3)
    j.click(*at(editor, STATE_ICON))
    j.wait_changed(back, back_now, 5, "the state icon hides the back panel again")

    # The panels are dragged by their frames and show the same at their new places.
    for frame, shift, shown_rect, what in ((PANEL_3D_FRAME, PANEL_3D_SHIFT, PREVIEW_3D, "the 3D preview's panel"),
                                           (ELEVATION_FRAME, ELEVATION_SHIFT, ELEVATION_PANEL, "the elevation box")):
        before = j.wait_still(rect(editor, shown_rect), quiet=0.3)
        moved = rect(editor, (shown_rect[0] + shift[0], shown_rect[1] + shift[1], shown_rect[2], shown_rect[3]))
        drag_panel(j, at(editor, frame), shift, moved, before, "%s dragged by its frame shows the same there" % what)
    j.screenshot("panels-dragged")

    # The 2D panel's menu: 480 x 480 pixels, the 2D preview grows over what lay beside it.
    grown = rect(editor, GROWN_2D)
    j.move(*away)
    beside = j.wait_still(grown, quiet=0.3)
    choose_2d_size(j, editor, SIZE_480_ROW)
    j.move(*away)
    j.wait_changed(grown, beside, 10, "the 2D preview grows to 480 pixels")
    j.wait_still(grown, quiet=0.3)
    j.screenshot("2d-480")

    # Escape, then the cancel button: the editor closes and pushes nothing.
    j.key("Escape")
    closed(j, editor, "Escape closes the editor")
    editor = open_editor(j, view)
    j.click(*at(editor, CANCEL))
    closed(j, editor, "the cancel button closes the editor")
    j.screenshot("after-cancel")
    after = undo(j, view, "after cancel one undo takes the new terrain away")
    j.check(after == empty, "the view is empty again: cancel added no undo step")

    # The ok button after a real change: a click of the brush in the middle of the 2D preview (at 480
    # pixels now) paints a disc on a new terrain, the view shows the terrain changed, and the ok is one
    # undo step: Control+Z shows the terrain as it was made, a second takes it away, Control+Y twice
    # brings both back.
    with_terrain = add_terrain(j, create, view, empty)
    editor = open_editor(j, view)
    j.screenshot("editor-reopened")
    preview = rect(editor, PREVIEW_480)
    j.move(*away)
    unpainted = j.wait_still(preview, quiet=0.3)
    j.click(preview[0] + preview[2] // 2, preview[1] + preview[3] // 2)
    j.move(*away)
    j.wait_changed(preview, unpainted, 10, "a click of the brush paints the new terrain")
    painted = j.wait_still(preview, quiet=0.5)
    j.screenshot("painted")
    j.click(*at(editor, OK))
    closed(j, editor, "the ok button closes the editor")
    telmo.settle(j, shown[telmo.DOCUMENT], quiet=1.0)
    made = j.wait_still(view, quiet=1.0)
    j.screenshot("after-ok")
    j.check(made != with_terrain, "after ok the view shows the painted terrain")
    for keys, shows, what in (("ctrl+z", with_terrain, "one undo after ok shows the terrain as it was made"),
                              ("ctrl+z", empty, "a second undo takes the terrain away"),
                              ("ctrl+y", with_terrain, "a redo brings the terrain back unpainted"),
                              ("ctrl+y", made, "a second redo brings the painted terrain back")):
        j.key(keys)
        j.wait_for(lambda: j.pixels(*view) == shows, 10, what)
        j.log("ok: " + what)

    # The program still answers: its first menu opens and Escape closes it.
    titles, row = telmo.five_menu_titles(j)
    known = {w.xid for w in j.windows() if w.viewable}
    j.click((titles[0][0] + titles[0][1]) // 2, row)
    menu = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 5,
                      "the first menu opens after the editor closed")
    j.key("Escape")
    j.wait_for(lambda: not any(w.viewable and w.xid == menu.xid for w in j.windows()), 5, "it closes on Escape")

    # Changed, the scene asks to be saved at Control+Q; Cancel keeps it open. Rendered and saved, it
    # quits without asking.
    telmo.quit_asks_then_cancel(j, "the painted terrain")
    watch = telmo.RenderWatch(j, shown)
    watch.start(keys="ctrl+r")
    watch.wait_end()
    picture = kept.framed_picture(j, view)
    rendered = j.pixels(*picture) if picture else None
    j.screenshot("rendered")
    target = os.path.join(j.work, "painted.qv5")
    telmo.save_as(j, target)
    j.check(telmo.quit_with_keys(j) == 0, "saved, Control+Q ends the program without asking")

    # Opened again: the picture at its own size, the painted terrain in the view and in the editor,
    # whose 2D preview is at the size chosen and whose brush has the settings dragged.
    shown = telmo.start_desktop(j, target)
    view = telmo.view_rect(shown)
    kept.reopened_picture(j, view, target, picture, rendered)
    j.key("Escape")
    j.wait_for(lambda: j.pixels(*view) == made, 15, "Escape shows the scene: the painted terrain as it was saved")
    j.screenshot("reopened-scene")
    editor = open_editor(j, view)
    j.move(*at(editor, (BACKGROUND[0] + 20, BACKGROUND[1] + 20)))
    j.wait_for(lambda: j.pixels(*rect(editor, PREVIEW_480)) == painted, 10,
               "opened again, the editor shows the painted terrain in the 2D preview at 480 pixels")
    size = NEW_BRUSH["size"] + BRUSH_BY["size"] * SIZE_PER_PIXEL
    for control, number in (("size", brush_number(size)),
                            ("hard", NEW_BRUSH["hard"] + BRUSH_BY["hard"] // STEP_PIXELS),
                            ("flow", NEW_BRUSH["flow"] + BRUSH_BY["flow"] // STEP_PIXELS)):
        j.check(shows_brush_number(j, editor, control, number),
                "the brush keeps its %s from the last run: %s %d" % (control, control.upper(), number))
    j.screenshot("next-run")
    j.key("Escape")
    closed(j, editor, "Escape closes the editor")
    j.check(telmo.quit_with_keys(j) == 0, "only looked at, the scene quits without asking")


if __name__ == "__main__":
    journey.run(terrain_editor)
