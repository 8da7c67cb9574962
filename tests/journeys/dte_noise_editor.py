#!/usr/bin/python3
"""The deep texture editor's floating panels and its noise editor, opened from the Scene menu. The
first component's filter button shows the filter panel with its response curve, whose A value a
drag changes; its noise button shows the noise panel, whose "noise edit" opens the noise editor over the
editor. A drag on the X value and its right arrow change the value shown and the cube; Escape
cancels, and opened again the editor shows the value as before; edited again and closed with
Return, the value stays for the next opening; "nedit cancel" and "nedit ok" close it by click. The
editor's "cancel" closes it and the program still answers."""

import deep_texture_editor as dte
import journey
import telmo

SCENE_MENU = 2
# The controls in the editor's own pixels (its background of 1000 x 500 lies centred on the screen).
C1_RANDOM = (56, 290)
C1_FILTER = (194, 382)
C1_NOISE = (56, 382)
FILTER_PANEL = (60, 80, 292, 196)
FILTER_A_VALUE = (121, 254)
FILTER_A_BOX = (86, 244, 70, 20)
NOISE_PANEL = (380, 300, 292, 108)
NOISE_EDIT = (422, 342)
NEDIT = (300, 100, 400, 300)
NEDIT_X_VALUE = (564, 200)
NEDIT_X_BOX = (524, 190, 80, 20)
NEDIT_X_RIGHT = (616, 200)
NEDIT_CUBE = (620, 132, 68, 54)
NEDIT_CANCEL = (572, 377)
NEDIT_OK = (652, 377)
CANCEL = (828, 470)


def dte_noise_editor(j):
    telmo.start_desktop(j)
    editor, _ = dte.open_from_scene_menu(j)
    whole = (0, 0, j.size[0], j.size[1])
    point = lambda at: dte.editor_point(j, at)
    rect = lambda r: dte.editor_rect(j, r)

    # Component 1 gets random settings, so that it has a noise to edit.
    j.click(*point(C1_RANDOM))
    j.wait_still(whole, quiet=0.3)

    # The filter panel, its curve redrawn by a drag on A.
    panel = rect(FILTER_PANEL)
    hidden = j.pixels(*panel)
    j.click(*point(C1_FILTER))
    j.wait_changed(panel, hidden, 5, "the first component's filter button shows the filter panel")
    j.wait_still(whole, quiet=0.3)
    j.screenshot("filter-panel")
    a_box = rect(FILTER_A_BOX)
    shown = j.pixels(*a_box)
    a = point(FILTER_A_VALUE)
    j.drag(a, (a[0] + 60, a[1]))
    j.wait_changed(a_box, shown, 5, "a drag on the filter's A value changes the value shown")
    j.wait_still(whole, quiet=0.3)
    j.screenshot("filter-dragged")

    # The noise panel and its noise editor.
    noise = rect(NOISE_PANEL)
    hidden = j.pixels(*noise)
    j.click(*point(C1_NOISE))
    j.wait_changed(noise, hidden, 5, "the first component's noise button shows the noise panel")
    j.wait_still(whole, quiet=0.3)
    nedit = rect(NEDIT)
    x_box = rect(NEDIT_X_BOX)
    cube = rect(NEDIT_CUBE)

    def open_noise_editor(what):
        before = j.pixels(*nedit)
        j.click(*point(NOISE_EDIT))
        j.wait_changed(nedit, before, 5, what)
        return j.wait_still(whole, quiet=0.3)

    def edit_x():
        shown = j.pixels(*x_box)
        drawn = j.pixels(*cube)
        x = point(NEDIT_X_VALUE)
        j.drag(x, (x[0] + 50, x[1]))
        j.wait_changed(x_box, shown, 5, "a drag on the X value changes the value shown")
        # A noise without octaves draws the cube's faces flat: then no scale changes its look.
        if len({drawn[i:i + 3] for i in range(0, len(drawn), 4)}) > 8:
            j.wait_changed(cube, drawn, 20, "the cube shows the new scale")
        else:
            j.log("the cube's faces are flat (a noise without octaves): its look cannot follow the scale")
        shown = j.pixels(*x_box)
        j.click(*point(NEDIT_X_RIGHT))
        j.wait_changed(x_box, shown, 5, "the X value's right arrow steps the value")
        j.wait_still(whole, quiet=0.3)
        return j.pixels(*x_box)

    def closed(what):
        j.wait_for(lambda: j.pixels(*x_box) != edited_box or j.pixels(*nedit) != open_shot, 5, what)
        return j.wait_still(whole, quiet=0.3)

    under = j.pixels(*nedit)
    open_shot = open_noise_editor("\"noise edit\" opens the noise editor")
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
    j.click(*point(NEDIT_CANCEL))
    closed("\"nedit cancel\" closes the noise editor")
    open_shot = open_noise_editor("\"noise edit\" opens the noise editor a fourth time")
    j.check(j.pixels(*x_box) != edited_box, "\"nedit cancel\" took the edits back")
    edited_box = edit_x()
    j.click(*point(NEDIT_OK))
    closed("\"nedit ok\" closes the noise editor")
    j.screenshot("noise-editor-closed")

    # The editor closes and the program still answers.
    j.click(*point(CANCEL))
    j.wait_for(lambda: not any(w.xid == editor.xid and w.viewable for w in j.windows()), 5,
               "cancel closes the deep texture editor")
    telmo.menu_still_answers(j, SCENE_MENU, "the deep texture editor closed")
    j.key("ctrl+q")
    status = j.wait_exit(30)
    j.check(status == 0, "Control+Q quits, status 0 (got %s)" % status)

if __name__ == "__main__":
    journey.run(dte_noise_editor)
