#!/usr/bin/python3
"""The material lab on a new sphere: opened from the Scene menu it covers the screen; a drag on the
diffuse slider moves its bar and a value typed into the ambient slider's number shows there; "ok"
closes it and the lab opened again shows the value; after one Control+Z in the document it shows the
old value, after Control+Y the new one again, which the scene saved then holds; changed again,
"cancel" closes it, the scene saved then does not hold the new value and the lab shows the one from
before. "copy" in the lab on the sphere and "paste" in the lab on a new terrain give the terrain the
sphere's value after "ok"; "reset" there shows the default value again, and "cancel" keeps the pasted
one. "standard" switches the sliders to the standard set and back. A press on the ambient row's tray A
cell fills tray A, Control on the fourth colour row's well blends trays A and B there and fills tray
B; tray A's edit button opens the transform panel beside the lab's controls (covering none of them)
and inside the screen, where a value typed into "offset x"
shows, a drag on its frame moves it and a drag down tray A's area below the trays changes the scale it
shows; the pointer over its scale control lights the zone under it and a drag along that zone steps
the scale x shown; the panel's "ok" closes it; the lab's "ok" gives the terrain the texture with that offset. One
Control+Z takes it back exactly (the panel shows the offset from before), Control+Y brings it back,
the scene saved then holds it, and opened again from that file after quitting the panel on the
terrain shows the typed offset. The program still answers (its menu opens) and quits."""

import os
import struct

import journey
import telmo

# The Scene menu's items from its bottom: "Material Lab..." is the fourth.
MATERIAL_LAB_FROM_BOTTOM = 4
# The lab's panels (800 x 716) lie centred on the screen; its controls, in the panels' own pixels
# (the time strip lies at (100, 628) in them).
LAB = (800, 716)
SLIDERS_LEFT = 8 + 626
SLIDERS_TOP = 8 + 130
SLIDER_ROW = 22
BAR_LEFT = 2
BAR_RIGHT = 106
TEXT_X = 134
OK = (100 + 511, 628 + 39)
CANCEL = (100 + 562, 628 + 39)
# The whole-material buttons under the preview.
COPY = (8 + 45, 8 + 368)
PASTE = (8 + 121, 8 + 368)
RESET = (8 + 197, 8 + 368)
STANDARD = (8 + 70, 8 + 297)
# The ambient row's tray A cell, tray A and its edit button.
AMBIENT_TRAY_A = (8 + 480 + 32, 8 + 130 + 23 + 10)
TRAY_A = (8 + 4, 408 + 4, 188, 184)
TRAY_A_EDIT = (8 + 4 + 144, 408 + 4 + 174)
TRAY_B = (8 + 200, 408 + 4, 188, 184)
# The fourth colour row's plain cell, its colour well.
ROW_3_WELL = (8 + 480 + 10, 8 + 10 + 67 + 10)
# The time strip (the lab centres it under its middle) and the help line, in the panels' pixels.
TIME_STRIP = (100, 628, 600, 56)
STATUS_LINE = (10, 690, 780, 20)
# The transform panel (260 x 200) opens beside the lab's controls, inside the screen; its
# "offset x" field and "ok" in its own pixels.
PANEL = (260, 200)
PANEL_OFFSET_X = (75, 94)
PANEL_SCALE_X = (75, 38)
PANEL_OK = (221, 182)
# The panel's scale control (32 x 20 at (4, 28) in its pixels) and a point of its "scale x" zone.
PANEL_SCALE_CONTROL = (4, 28, 32, 20)
PANEL_SCALE_X_ZONE = (4 + 12, 28 + 3)
# A point of the panel's frame between its controls and "ok", and how far a drag there moves it.
PANEL_FRAME = (20, 150)
PANEL_MOVE = (40, 30)
# The middle of tray A's drag area below the trays.
TRAY_A_AREA = (8 + 98, 604 + 10)
# The create palette's terrain icon.
TERRAIN_ICON = (101, 40)


def lab_point(j, at):
    return ((j.size[0] - LAB[0]) // 2 + at[0], (j.size[1] - LAB[1]) // 2 + at[1])


def slider_bar(j, slider):
    """The bar of a value slider as a rectangle of the screen."""
    x, y = lab_point(j, (SLIDERS_LEFT + BAR_LEFT, SLIDERS_TOP + 1 + slider * SLIDER_ROW + 2))
    return (x, y, BAR_RIGHT - BAR_LEFT, 16)


def slider_text(j, slider):
    x, y = lab_point(j, (SLIDERS_LEFT + TEXT_X - 24, SLIDERS_TOP + 1 + slider * SLIDER_ROW + 2))
    return (x, y, 48, 16)


def open_from_scene_menu(j):
    """"Material Lab..." of the Scene menu: the lab's window covers the screen."""
    return telmo.open_from_scene_menu(j, MATERIAL_LAB_FROM_BOTTOM,
                                      lambda w: w.width >= j.size[0] - 4 and w.height >= j.size[1] - 4,
                                      "Material Lab... opens a window over the whole screen")


def close_with(j, lab, button, what):
    j.click(*lab_point(j, button))
    j.wait_for(lambda: not any(w.xid == lab.xid and w.viewable for w in j.windows()), 5, what)
    # The windows under the lab draw themselves again.
    j.wait_still((0, 0, j.size[0], j.size[1]), quiet=0.5, what="the screen settles after the lab closed")


def close_and_reopen(j, shown, lab, button, closed, ambient, expected, what):
    """The lab closed with the button and opened again: its ambient number shows expected."""
    close_with(j, lab, button, closed)
    telmo.settle(j, shown[telmo.DOCUMENT], quiet=0.5)
    lab = open_from_scene_menu(j)
    j.check(j.wait_still(ambient, quiet=0.3) == expected, what)
    return lab


def type_into(j, field, typed, what, opener=None):
    """A press on the field (a rectangle of the screen), or opener, opens the value field; the value
    typed there and Return show in the field."""
    shown = j.pixels(*field)
    known = {w.xid for w in j.windows() if w.viewable}
    if opener is None:
        j.click(field[0] + field[2] // 2, field[1] + field[3] // 2)
    else:
        opener()
    popup = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known), None), 5,
                       "the value field opens for " + what)
    telmo.settle(j, popup, quiet=0.3)
    j.key(*["BackSpace"] * 8)
    j.type(typed)
    j.key("Return")
    j.wait_for(lambda: not any(w.xid == popup.xid and w.viewable for w in j.windows()), 5,
               "Return closes the value field")
    j.wait_changed(field, shown, 5, "the typed value shows in " + what)


def change_sliders(j, typed, drag):
    """A drag along the diffuse slider's bar (between two x of it) and a value typed into the
    ambient slider's number."""
    diffuse = slider_bar(j, 0)
    before = j.pixels(*diffuse)
    y = diffuse[1] + diffuse[3] // 2
    j.drag((diffuse[0] + drag[0], y), (diffuse[0] + drag[1], y))
    j.wait_changed(diffuse, before, 5, "dragging along the diffuse slider moves its bar")
    type_into(j, slider_text(j, 1), typed, "the ambient slider's number")


def find_moved(j, rect, before, around, reach=12):
    """Where the rectangle's pixels before show now, searched within reach of the top-left around
    once the screen there is still: the new top-left, or None."""
    x0, y0 = around[0] - reach, around[1] - reach
    width, height = rect[2], rect[3]
    span = width + 2 * reach
    now = j.wait_still((x0, y0, span, height + 2 * reach), quiet=0.3)
    rows = [before[r * width * 4:(r + 1) * width * 4] for r in range(height)]
    for dy in range(2 * reach + 1):
        for dx in range(2 * reach + 1):
            if all(now[((dy + r) * span + dx) * 4:((dy + r) * span + dx + width) * 4] == rows[r] for r in range(height)):
                return (x0 + dx, y0 + dy)
    return None


def lab_controls(j):
    """The lab's controls on the screen, which a floating panel must leave uncovered."""
    controls = [(name, lab_point(j, r[:2]) + r[2:]) for name, r in
                telmo.manifest_locations("materialcomposer/materialcomposer.manifest", "mat comp container").items()]
    controls.append(("time controls", lab_point(j, TIME_STRIP[:2]) + TIME_STRIP[2:]))
    return controls


def tray_panel(j, what, empty):
    """Tray A filled (a press on the ambient row's tray A cell fills it while it shows empty, as the
    pixels empty show it; a lab opened on a textured material shows it filled already); its edit
    button opens the transform panel beside the lab's controls (covering none of them) and inside
    the screen. The panel's top-left and the rectangle of its "offset x" field, once it shows still."""
    tray = lab_point(j, TRAY_A[:2]) + TRAY_A[2:]
    if j.wait_still(tray, quiet=0.3) == empty:
        j.click(*lab_point(j, AMBIENT_TRAY_A))
        j.wait_changed(tray, empty, 5, "the ambient row's tray A cell fills tray A")
    edit = lab_point(j, TRAY_A_EDIT)
    j.move(*edit)
    box = telmo.opened_panel(j, lambda: j.click(*edit), PANEL, lab_controls(j), what,
                             [(edit[0] - 30, edit[1] - 12, 60, 24), lab_point(j, STATUS_LINE[:2]) + STATUS_LINE[2:]])
    panel = box[:2]
    field = (panel[0] + PANEL_OFFSET_X[0] - 35, panel[1] + PANEL_OFFSET_X[1] - 10, 70, 20)
    j.wait_still(panel + PANEL, quiet=0.3)
    return panel, field


def close_panel(j, panel, what):
    area = panel + PANEL
    shown = j.wait_still(area, quiet=0.3)
    j.click(panel[0] + PANEL_OK[0], panel[1] + PANEL_OK[1])
    j.wait_changed(area, shown, 5, what)


def count(data, value):
    """How often the file holds the value as a 32-bit float, in either byte order."""
    return data.count(struct.pack(">f", value)) + data.count(struct.pack("<f", value))


def material_lab(j):
    shown = telmo.start_desktop(j)
    telmo.add_sphere(j, shown)
    folder = os.path.join(j.work, "scenes")
    os.makedirs(folder)

    # "ok": the typed ambient value lands in the sphere's material, as the lab opened again shows.
    lab = open_from_scene_menu(j)
    j.screenshot("lab-opened")
    ambient = slider_text(j, 1)
    original = j.pixels(*ambient)
    change_sliders(j, "55", (80, 20))
    typed = j.wait_still(ambient, quiet=0.3)
    j.screenshot("lab-changed")
    lab = close_and_reopen(j, shown, lab, OK, "ok closes the lab", ambient, typed,
                           "opened again the lab shows the ambient value typed before ok")
    close_with(j, lab, CANCEL, "cancel closes the lab")

    # One undo step gives the sphere its old material back, redo the new one (saving empties the
    # undo ring, so both come before the save).
    j.key("ctrl+z")
    telmo.settle(j, shown[telmo.DOCUMENT], quiet=0.5)
    lab = open_from_scene_menu(j)
    j.check(j.wait_still(ambient, quiet=0.3) == original,
            "after one Control+Z the lab shows the sphere's ambient value from before the lab")
    j.screenshot("lab-after-undo")
    close_with(j, lab, CANCEL, "cancel closes the lab")
    j.key("ctrl+y")
    telmo.settle(j, shown[telmo.DOCUMENT], quiet=0.5)
    accepted = count(telmo.save_as(j, os.path.join(folder, "accepted.qv5")), 0.55)
    j.check(accepted >= 1, "the scene saved after ok (undone and redone) holds the typed ambient value 0.55")

    # "cancel" drops a change.
    lab = open_from_scene_menu(j)
    j.check(j.wait_still(ambient, quiet=0.3) == typed, "after Control+Y the lab shows the typed value again")
    change_sliders(j, "33", (20, 60))
    j.screenshot("lab-before-cancel")
    close_with(j, lab, CANCEL, "cancel closes the lab")
    telmo.settle(j, shown[telmo.DOCUMENT], quiet=0.5)
    cancelled = telmo.save_as(j, os.path.join(folder, "cancelled.qv5"))
    j.check(count(cancelled, 0.33) == 0, "the scene saved after cancel does not hold the value typed before it")
    lab = open_from_scene_menu(j)
    j.check(j.wait_still(ambient, quiet=0.3) == typed, "opened after cancel the lab shows the value from before it")
    close_with(j, lab, CANCEL, "cancel closes the lab")

    # Copied on the sphere, pasted on a new terrain: "ok" gives the terrain the sphere's value, and
    # "reset" shows the default again until "cancel" drops it.
    lab = open_from_scene_menu(j)
    j.click(*lab_point(j, COPY))
    close_with(j, lab, CANCEL, "cancel closes the lab after copy")
    view = telmo.view_rect(shown)
    telmo.add_from_icon(j, (shown["Create"].x + TERRAIN_ICON[0], shown["Create"].y + TERRAIN_ICON[1]), view,
                        j.pixels(*view), "terrain")
    lab = open_from_scene_menu(j)
    fresh = j.wait_still(ambient, quiet=0.3)
    j.check(fresh != typed, "the lab on the new terrain does not show the sphere's typed value")
    j.click(*lab_point(j, PASTE))
    j.wait_changed(ambient, fresh, 5, "paste shows the copied material's ambient value")
    j.check(j.wait_still(ambient, quiet=0.3) == typed, "paste shows the sphere's typed ambient value")
    j.screenshot("lab-pasted")
    lab = close_and_reopen(j, shown, lab, OK, "ok closes the lab after paste", ambient, typed,
                           "opened again on the terrain the lab shows the pasted value")
    j.click(*lab_point(j, RESET))
    j.wait_changed(ambient, typed, 5, "reset changes the ambient value shown")
    j.screenshot("lab-reset")
    lab = close_and_reopen(j, shown, lab, CANCEL, "cancel closes the lab after reset", ambient, typed,
                           "after cancel the terrain keeps the pasted value")
    close_with(j, lab, CANCEL, "cancel closes the lab")

    # "standard" shows the standard set's sliders instead of the ordinary ones, and pressed again
    # the ordinary ones.
    lab = open_from_scene_menu(j)
    metallic = slider_bar(j, 3)
    ordinary = j.wait_still(metallic, quiet=0.3)
    j.click(*lab_point(j, STANDARD))
    j.wait_changed(metallic, ordinary, 5, "standard shows the standard set's sliders")
    j.screenshot("lab-standard")
    j.click(*lab_point(j, STANDARD))
    j.wait_for(lambda: j.pixels(*metallic) == ordinary, 5, "standard pressed again shows the ordinary sliders")
    close_with(j, lab, CANCEL, "cancel closes the lab after the standard set")

    # A tray and its transform panel: the offset typed there reaches the terrain with "ok".
    lab = open_from_scene_menu(j)
    tray = lab_point(j, TRAY_A[:2]) + TRAY_A[2:]
    empty = j.wait_still(tray, quiet=0.3)
    j.click(*lab_point(j, AMBIENT_TRAY_A))
    j.wait_changed(tray, empty, 5, "the ambient row's tray A cell fills tray A")
    # Control on the fourth colour row's well blends trays A and B there instead of picking a
    # colour: tray B fills too.
    tray_b = lab_point(j, TRAY_B[:2]) + TRAY_B[2:]
    empty_b = j.wait_still(tray_b, quiet=0.3)
    j.xdotool("keydown", "ctrl")
    j.click(*lab_point(j, ROW_3_WELL))
    j.xdotool("keyup", "ctrl")
    j.wait_changed(tray_b, empty_b, 5, "Control on a colour row's well blends trays A and B and fills tray B")
    j.screenshot("lab-blend")
    edit = lab_point(j, TRAY_A_EDIT)
    # The panel opens beside the lab's controls, inside the screen.
    j.move(*edit)
    box = telmo.opened_panel(j, lambda: j.click(*edit), PANEL, lab_controls(j),
                             "the tray's edit button opens the transform panel",
                             [(edit[0] - 30, edit[1] - 12, 60, 24), lab_point(j, STATUS_LINE[:2]) + STATUS_LINE[2:]])
    panel = box[:2]
    area = panel + PANEL
    shown_panel = j.wait_still(area, quiet=0.3)
    j.screenshot("lab-transform-panel")
    # Dragged by its frame the panel moves; a drag down tray A's open area lowers the scale the
    # panel shows.
    control = (panel[0] + PANEL_SCALE_CONTROL[0], panel[1] + PANEL_SCALE_CONTROL[1]) + PANEL_SCALE_CONTROL[2:]
    resting = j.pixels(*control)
    frame = (panel[0] + PANEL_FRAME[0], panel[1] + PANEL_FRAME[1])
    j.drag(frame, (frame[0] - PANEL_MOVE[0], frame[1] - PANEL_MOVE[1]))
    j.wait_changed(area, shown_panel, 5, "a drag on the panel's frame moves the panel")
    # A window manager may pass the press on after the first move: the panel is found where its
    # scale control now shows.
    moved = find_moved(j, control, resting, (control[0] - PANEL_MOVE[0], control[1] - PANEL_MOVE[1]))
    j.check(moved is not None, "the panel's scale control shows near where the drag on the frame took it")
    panel = (moved[0] - PANEL_SCALE_CONTROL[0], moved[1] - PANEL_SCALE_CONTROL[1])
    area = panel + PANEL
    j.wait_still(area, quiet=0.3)
    scale = (panel[0] + PANEL_SCALE_X[0] - 35, panel[1] + PANEL_SCALE_X[1] - 10, 70, 20)
    before = j.wait_still(scale, quiet=0.3)
    drag_area = lab_point(j, TRAY_A_AREA)
    j.drag(drag_area, (drag_area[0], drag_area[1] + 10))
    j.wait_changed(scale, before, 5, "a drag down tray A's area changes the scale the panel shows")
    j.screenshot("lab-scale-dragged")
    # Under the pointer the scale control lights its "scale x" zone; dragged sideways there it
    # steps the scale x the panel shows.
    control = panel[0] + PANEL_SCALE_CONTROL[0], panel[1] + PANEL_SCALE_CONTROL[1], *PANEL_SCALE_CONTROL[2:]
    resting = j.wait_still(control, quiet=0.3)
    zone = (panel[0] + PANEL_SCALE_X_ZONE[0], panel[1] + PANEL_SCALE_X_ZONE[1])
    j.move(*zone)
    j.wait_changed(control, resting, 5, "the pointer over the scale control lights its scale x zone")
    j.screenshot("lab-control-lit")
    before = j.wait_still(scale, quiet=0.3)
    j.drag(zone, (zone[0] + 20, zone[1]))
    j.wait_changed(scale, before, 5, "a drag along the scale control's scale x zone changes the scale x shown")
    j.screenshot("lab-control-dragged")
    field = (panel[0] + PANEL_OFFSET_X[0] - 35, panel[1] + PANEL_OFFSET_X[1] - 10, 70, 20)
    offset_before = j.wait_still(field, quiet=0.3)
    type_into(j, field, "250", "the panel's offset x")
    offset_typed = j.wait_still(field, quiet=0.3)
    j.screenshot("lab-offset-typed")
    close_panel(j, panel, "the panel's ok closes the transform panel")
    close_with(j, lab, OK, "ok closes the lab after the tray")
    telmo.settle(j, shown[telmo.DOCUMENT], quiet=0.5)

    # One Control+Z takes the tray's change back exactly: the panel on the terrain's ambient texture
    # shows the offset from before; Control+Y brings the typed one back.
    j.key("ctrl+z")
    telmo.settle(j, shown[telmo.DOCUMENT], quiet=0.5)
    lab = open_from_scene_menu(j)
    panel, field = tray_panel(j, "after Control+Z the tray's edit button opens the transform panel", empty)
    j.check(j.pixels(*field) == offset_before, "after Control+Z the panel shows the offset from before the typing")
    j.screenshot("lab-offset-undone")
    close_panel(j, panel, "the panel's ok closes the transform panel")
    close_with(j, lab, CANCEL, "cancel closes the lab after the undo")
    j.key("ctrl+y")
    telmo.settle(j, shown[telmo.DOCUMENT], quiet=0.5)
    target = os.path.join(folder, "offset.qv5")
    offset = telmo.save_as(j, target)
    j.check(offset.count(struct.pack(">d", 2.5)) + offset.count(struct.pack("<d", 2.5)) + count(offset, 2.5) >= 1,
            "the scene saved after Control+Y holds the typed offset 2.5")
    j.check(count(offset, 0.55) >= 1, "the scene saved then still holds the pasted ambient value 0.55")
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits the saved scene, status 0 (got %d)" % status)

    # Opened again from its file, the terrain keeps the offset: the panel shows the typed value.
    shown = telmo.start_desktop(j, target)
    lab = open_from_scene_menu(j)
    j.check(j.wait_still(ambient, quiet=0.3) == typed, "reopened, the lab on the terrain shows the pasted ambient value")
    panel, field = tray_panel(j, "reopened, the tray's edit button opens the transform panel", empty)
    j.check(j.pixels(*field) == offset_typed, "reopened, the panel shows the offset typed before the save")
    j.screenshot("lab-offset-reopened")
    close_panel(j, panel, "the panel's ok closes the transform panel")
    close_with(j, lab, CANCEL, "cancel closes the reopened lab")

    telmo.menu_still_answers(j, telmo.SCENE_MENU, "the lab closed")
    # Saved just now, the scene quits without asking.
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits, status 0 (got %d)" % status)


if __name__ == "__main__":
    journey.run(material_lab)
