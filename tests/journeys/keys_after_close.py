#!/usr/bin/python3
"""The keyboard after a window closes. With a new sphere in the scene, the sky and fog palette comes
forward (Control+3) and its "CREATE" plate opens the sky presets; Escape closes them, three times
over. After each close the keys reach the program without a click: Control+1 brings the create
palette forward, Control+3 the sky and fog palette again, Control+Z takes the sphere out and
Control+Y puts it back. The scene is saved with the keys (Control+Shift+S) and Control+Q ends the
program; started again on the file it shows the sphere."""

import os

import journey
import telmo

# The sky and fog palette's "CREATE" plate, in its own pixels.
CREATE_PLATE = (44, 12)


def keys_after_close(j):
    shown = telmo.start_desktop(j)
    view = telmo.view_rect(shown)
    empty = j.wait_still(view)
    with_sphere = telmo.add_sphere(j, shown)
    sky = shown["Sky and Fog"]
    place = (sky.x, sky.y, sky.width, sky.height)
    create_look = telmo.settle(j, sky)

    for round in range(1, 4):
        j.key("ctrl+3")
        sky_look = j.wait_changed(place, create_look, 10, "Control+3 brings the sky and fog palette forward")
        sky_look = telmo.settle(j, sky)
        known = {w.xid for w in j.windows() if w.viewable}
        j.click(sky.x + CREATE_PLATE[0], sky.y + CREATE_PLATE[1])
        presets = j.wait_for(lambda: next((w for w in j.windows() if w.viewable and w.xid not in known
                                           and w.width > 100), None), 15, "the CREATE plate opens the sky presets")
        telmo.settle(j, presets, quiet=0.5)
        if round == 1:
            j.screenshot("sky-presets")
        j.key("Escape")
        j.wait_for(lambda: not any(w.xid == presets.xid and w.viewable for w in j.windows()), 10,
                   "Escape closes the sky presets (round %d)" % round)
        # No click comes between: the keys must reach the program by themselves.
        j.key("ctrl+1")
        j.wait_changed(place, sky_look, 10, "after the close Control+1 brings the create palette forward (round %d)"
                       % round)
        create_look = telmo.settle(j, sky)
        j.key("ctrl+z")
        j.wait_for(lambda: j.pixels(*view) == empty, 10, "Control+Z takes the sphere out (round %d)" % round)
        j.key("ctrl+y")
        j.wait_changed(view, empty, 10, "Control+Y puts the sphere back (round %d)" % round)
        j.check(j.wait_still(view, quiet=1.0) == with_sphere, "the view shows the sphere as before (round %d)" % round)

    scene = os.path.join(j.work, "sphere.qv5")
    telmo.save_as(j, scene)
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits the saved scene, status 0 (got %d)" % status)

    shown = telmo.start_desktop(j, scene)
    again = telmo.view_rect(shown)
    j.check(j.wait_still(again, quiet=1.0) != empty, "started again on the file, the view shows the sphere")
    j.screenshot("reopened")
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits, status 0 (got %d)" % status)


if __name__ == "__main__":
    journey.run(keys_after_close)
