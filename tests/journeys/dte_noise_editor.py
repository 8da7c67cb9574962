#!/usr/bin/python3
"""The deep texture editor's floating panels and its noise editor, opened from the Scene menu on a
new sphere. The first component's filter button shows the filter panel with its response curve,
whose A value a drag changes; its noise button shows the noise panel, whose "noise edit" opens the
noise editor. Each panel opens whole inside the screen, covering none of the editor's controls nor
the panels open before it. A drag on the X value and its right arrow change the value shown and the cube; Escape
cancels, and opened again the editor shows the value as before; edited again and closed with
Return, the value stays for the next opening; "nedit cancel" and "nedit ok" close it by click. The
editor's "ok" puts the texture on the new sphere and one Control+Z takes it off; put on again, it
is saved, and in the scene opened again after quitting the material lab shows it in a tray, whose
deep edit button opens the editor on it with the accepted X value. The program still answers."""

import os

import deep_texture_editor as dte
import journey
import material_lab
import telmo

SCENE_MENU = 2
# The controls in the editor's own pixels (its background of 1000 x 500 lies centred on the screen).
C1_RANDOM = (56, 290)
C1_FILTER = (194, 382)
C1_NOISE = (56, 382)
# Component 1's noise, phase and filter buttons, which light with a panel's target, and the help line.
C1_PANEL_BUTTONS = (24, 372, 204, 20)
STATUS_LINE = (16, 420, 968, 24)
CANCEL = (828, 470)
# The floating panels' sizes and their controls in their own pixels; they open beside the editor's
# controls, where the journey finds them.
FILTER_PANEL = (292, 196)
FILTER_A_VALUE = (61, 174)
FILTER_A_BOX = (26, 164, 70, 20)
NOISE_PANEL = (292, 108)
NOISE_EDIT = (42, 42)
NEDIT = (400, 272)
NEDIT_X_VALUE = (264, 100)
NEDIT_X_BOX = (224, 90, 80, 20)
NEDIT_X_RIGHT = (316, 100)
NEDIT_CUBE = (320, 32, 68, 54)
NEDIT_CANCEL = (272, 253)
NEDIT_OK = (352, 253)
# The material lab's tray A and its deep edit button, in the lab's panels' pixels.
LAB_TRAY_A = (8 + 4, 408 + 4, 188, 184)
LAB_TRAY_A_DEEP_EDIT = (8 + 4 + 172, 408 + 4 + 174)


def editor_controls(j):
    """The editor's controls on the screen: everything on its background but its title and the
    picture a component drag shows."""
    return [(name, dte.editor_rect(j, r)) for name, r in
            telmo.manifest_locations("DTEditors/DTEditors.manifest", "dte background").items()
            if name not in ("dte title", "drag preview")]


def textures(data):
    """The size of a saved scene: a texture on the sphere adds its settings and resources."""
    return len(data)


def dte_noise_editor(j):
    windows = telmo.start_desktop(j)
    telmo.add_sphere(j, windows)
    folder = os.path.join(j.work, "scenes")
    os.makedirs(folder)
    plain = textures(telmo.save_as(j, os.path.join(folder, "plain.qv5")))
    editor, _ = dte.open_from_scene_menu(j)
    whole = (0, 0, j.size[0], j.size[1])
    point = lambda at: dte.editor_point(j, at)
    rect = lambda r: dte.editor_rect(j, r)
    inside = lambda box, r: (box[0] + r[0], box[1] + r[1]) + tuple(r[2:])

    # Component 1 gets random settings, so that it has a noise to edit.
    j.click(*point(C1_RANDOM))
    j.wait_still(whole, quiet=0.3)
    controls = editor_controls(j)
    lit = [rect(C1_PANEL_BUTTONS), rect(STATUS_LINE)]

    # The filter panel opens beside the editor's controls; its curve redrawn by a drag on A.
    j.move(*point(C1_FILTER))
    filter_box = telmo.opened_panel(j, lambda: j.click(*point(C1_FILTER)), FILTER_PANEL, controls,
                                    "the first component's filter button shows the filter panel", lit)
    j.screenshot("filter-panel")
    a_box = inside(filter_box, FILTER_A_BOX)
    shown = j.pixels(*a_box)
    a = inside(filter_box, FILTER_A_VALUE)
    j.drag(a, (a[0] + 60, a[1]))
    j.wait_changed(a_box, shown, 5, "a drag on the filter's A value changes the value shown")
    j.wait_still(whole, quiet=0.3)
    j.screenshot("filter-dragged")

    # The noise panel, beside the controls and the filter panel, and its noise editor.
    j.move(*point(C1_NOISE))
    noise_box = telmo.opened_panel(j, lambda: j.click(*point(C1_NOISE)), NOISE_PANEL,
                                   controls + [("filter panel", filter_box)],
                                   "the first component's noise button shows the noise panel", lit)
    j.screenshot("noise-panel")
    state = {}

    def open_noise_editor(what):
        edit = inside(noise_box, NOISE_EDIT)
        j.move(*edit)
        if "box" not in state:
            # The first time the journey finds it: beside the controls and the other panels.
            state["before"] = j.wait_still(whole, quiet=0.3)
            state["box"] = telmo.opened_panel(j, lambda: j.click(*edit), NEDIT,
                                              controls + [("filter panel", filter_box), ("noise panel", noise_box)],
                                              what, [noise_box, rect(STATUS_LINE)])
        else:
            before = j.pixels(*state["box"])
            j.click(*edit)
            j.wait_changed(state["box"], before, 5, what)
        return j.wait_still(whole, quiet=0.3)

    def edit_x():
        shown = j.pixels(*x_box)
        drawn = j.pixels(*cube)
        x = inside(nedit, NEDIT_X_VALUE)
        j.drag(x, (x[0] + 50, x[1]))
        j.wait_changed(x_box, shown, 5, "a drag on the X value changes the value shown")
        # A noise without octaves draws the cube's faces flat: then no scale changes its look.
        if len({drawn[i:i + 3] for i in range(0, len(drawn), 4)}) > 8:
            j.wait_changed(cube, drawn, 20, "the cube shows the new scale")
        else:
            j.log("the cube's faces are flat (a noise without octaves): its look cannot follow the scale")
        # The drag has ended once the value stands still: a click sent while the program still reads
        # the drag's last motions would be taken into the drag.
        shown = j.wait_still(x_box, quiet=0.5)
        j.click(*inside(nedit, NEDIT_X_RIGHT))
        j.wait_changed(x_box, shown, 5, "the X value's right arrow steps the value")
        j.wait_still(whole, quiet=0.3)
        return j.pixels(*x_box)

    def closed(what):
        j.wait_for(lambda: j.pixels(*x_box) != edited_box or j.pixels(*nedit) != open_shot, 5, what)
        return j.wait_still(whole, quiet=0.3)

    open_shot = open_noise_editor("\"noise edit\" opens the noise editor")
    nedit = state["box"]
    x_box = inside(nedit, NEDIT_X_BOX)
    cube = inside(nedit, NEDIT_CUBE)
    stride = j.size[0] * 4
    under = b"".join(state["before"][(nedit[1] + y) * stride + nedit[0] * 4:(nedit[1] + y) * stride + (nedit[0] + nedit[2]) * 4]
                     for y in range(nedit[3]))
    j.screenshot("noise-editor")
    first_box = j.pixels(*x_box)
    edited_box = edit_x()
    j.screenshot("noise-editor-edited")
    j.key("Escape")
    after = closed("Escape closes the noise editor")
    j.check(j.pixels(*nedit) == under, "after Escape the editor shows what lay under the noise editor before")
    j.check(any(w.xid == editor.xid and w.viewable for w in j.windows()),
            "Escape closed only the noise editor, not the deep texture editor")

    open_shot = open_noise_editor("\"noise edit\" opens the noise editor again")
    j.check(j.pixels(*x_box) == first_box, "cancelled, the X value is as it was before the edits")
    edited_box = edit_x()
    j.key("Return")
    closed("Return closes the noise editor")
    j.check(any(w.xid == editor.xid and w.viewable for w in j.windows()),
            "Return closed only the noise editor, not the deep texture editor")

    open_shot = open_noise_editor("\"noise edit\" opens the noise editor a third time")
    j.check(j.pixels(*x_box) == edited_box, "accepted with Return, the X value keeps the edits")
    edited_box = edit_x()
    j.click(*inside(nedit, NEDIT_CANCEL))
    closed("\"nedit cancel\" closes the noise editor")
    open_shot = open_noise_editor("\"noise edit\" opens the noise editor a fourth time")
    j.check(j.pixels(*x_box) != edited_box, "\"nedit cancel\" took the edits back")
    edited_box = edit_x()
    j.click(*inside(nedit, NEDIT_OK))
    closed("\"nedit ok\" closes the noise editor")
    j.screenshot("noise-editor-closed")

    accepted_box = edited_box

    # "ok" puts the texture on the selected sphere; one Control+Z takes it off again: the scene
    # saved then is what it was before the editor, no texture in it.
    j.click(*point(dte.OK))
    j.wait_for(lambda: not any(w.xid == editor.xid and w.viewable for w in j.windows()), 5,
               "ok closes the deep texture editor")
    telmo.settle(j, windows[telmo.DOCUMENT], quiet=0.5)
    j.key("ctrl+z")
    telmo.settle(j, windows[telmo.DOCUMENT], quiet=0.5)
    undone = textures(telmo.save_as(j, os.path.join(folder, "undone.qv5")))
    j.check(undone == plain, "after one Control+Z the scene saved is as large as before the editor, without "
            "the texture (%d bytes, before %d)" % (undone, plain))

    # Opened again the editor keeps its texture; "ok" puts it on the sphere again, and the scene
    # saved then holds it.
    editor, _ = dte.open_from_scene_menu(j)
    j.click(*point(dte.OK))
    j.wait_for(lambda: not any(w.xid == editor.xid and w.viewable for w in j.windows()), 5,
               "ok closes the deep texture editor again")
    telmo.settle(j, windows[telmo.DOCUMENT], quiet=0.5)
    target = os.path.join(folder, "textured.qv5")
    textured = textures(telmo.save_as(j, target))
    j.check(textured > plain, "the scene saved after ok holds the sphere's texture (%d bytes, before %d)"
            % (textured, plain))
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits the saved scene, status 0 (got %s)" % status)

    # Opened again from its file, the sphere's texture keeps the noise as "nedit ok" left it: the
    # material lab shows it in tray A, whose deep edit button opens the editor on it.
    windows = telmo.start_desktop(j, target)
    lab = material_lab.open_from_scene_menu(j)
    tray = material_lab.lab_point(j, LAB_TRAY_A[:2]) + LAB_TRAY_A[2:]
    j.wait_still(tray, quiet=0.3)
    j.screenshot("lab-reopened")
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(*material_lab.lab_point(j, LAB_TRAY_A_DEEP_EDIT))
    editor = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                      and w.width >= j.size[0] - 4), None), 10,
                        "reopened, tray A's deep edit button opens the deep texture editor")
    j.wait_still(whole, quiet=0.3)
    controls = editor_controls(j)
    j.move(*point(C1_NOISE))
    noise_box = telmo.opened_panel(j, lambda: j.click(*point(C1_NOISE)), NOISE_PANEL, controls,
                                   "reopened, the first component's noise button shows the noise panel", lit)
    edit = inside(noise_box, NOISE_EDIT)
    j.move(*edit)
    nedit = telmo.opened_panel(j, lambda: j.click(*edit), NEDIT, controls + [("noise panel", noise_box)],
                               "reopened, \"noise edit\" opens the noise editor", [noise_box, rect(STATUS_LINE)])
    j.wait_still(whole, quiet=0.3)
    j.screenshot("noise-editor-reopened")
    j.check(j.pixels(*inside(nedit, NEDIT_X_BOX)) == accepted_box,
            "reopened, the noise editor shows the X value that \"nedit ok\" accepted")
    j.click(*inside(nedit, NEDIT_CANCEL))
    j.wait_still(whole, quiet=0.3)
    j.click(*point(CANCEL))
    j.wait_for(lambda: not any(w.xid == editor.xid and w.viewable for w in j.windows()), 5,
               "cancel closes the deep texture editor")
    material_lab.close_with(j, lab, material_lab.CANCEL, "cancel closes the material lab")
    telmo.menu_still_answers(j, SCENE_MENU, "the editors closed")
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits, status 0 (got %s)" % status)


if __name__ == "__main__":
    journey.run(dte_noise_editor)
