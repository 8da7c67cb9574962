#!/usr/bin/python3
"""The picture library's BLACK on a new white picture: it asks its own question (not the presets'
delete question) in front of the library, the library waits for the answer (a press on it leaves
the question in front and changes nothing), "Fill" makes the colour plane and the picture's cell
black, OK gives the picture to the new sphere; the scene saved, the program quit and started again
on the file, the library shows the black picture; the program still answers and quits."""

import os

import journey
import picture_library as library_journey
import telmo

# The library's BLACK of its colour plane and its first cell's inside, in its own pixels.
BLACK = (116, 507)
CELL_INSIDE = (22, 46, 52, 52)
GRID_SPOT = (600, 200)


def brightness(j, rect):
    shot = j.pixels(*rect)
    return sum(shot[i] + shot[i + 1] + shot[i + 2] for i in range(0, len(shot), 4)) / (3 * len(shot) // 4)


def in_front(j, window):
    """No window of the program stacked above it covers any of it."""
    stack = [w for w in j.windows() if w.viewable]
    above = stack[[w.xid for w in stack].index(window.xid) + 1:]
    covering = [w for w in above if w.x < window.x + window.width and window.x < w.x + w.width
                and w.y < window.y + window.height and window.y < w.y + w.height and w.width > 1 and w.height > 1]
    return not covering, covering


def ask(j, library, button, what):
    """A press on the library's button: the confirmation it opens, settled, and its pixels."""
    known = {w.xid for w in j.windows() if w.viewable}
    j.click(*library_journey.at(library, button))
    confirm = library_journey.new_window(j, known, library_journey.CONFIRM, what)
    look = telmo.settle(j, confirm)
    return confirm, look


def picture_fill(j):
    telmo.start_with_sphere(j)
    library = library_journey.open_library(j)
    library_journey.make_picture(j, library, None)
    cell = library_journey.rect(library, CELL_INSIDE)
    plane = library_journey.rect(library, library_journey.COLOUR_PREVIEW)
    j.check(brightness(j, plane) > 200 and brightness(j, cell) > 200, "the new picture is white")

    # What the presets' delete question looks like: DELETE asks it; Cancel keeps the picture.
    confirm, delete_question = ask(j, library, library_journey.DELETE, "DELETE asks for confirmation")
    j.click(*library_journey.at(confirm, library_journey.CONFIRM_CANCEL))
    library_journey.gone(j, confirm, "Cancel closes the delete question")
    telmo.settle(j, library)

    # BLACK asks its own question, in front of the library.
    confirm, question = ask(j, library, BLACK, "BLACK asks for confirmation")
    j.screenshot("black-asked")
    j.check(question != delete_question, "BLACK asks its own question, not the delete question")
    front, covering = in_front(j, confirm)
    j.check(front, "the question stands in front of the library (covered by %s)" % covering)
    # The library waits for the answer: a press on it changes nothing and the question stays in front.
    waiting = j.pixels(library.x, library.y, library.width, library.height)
    j.click(*library_journey.at(library, GRID_SPOT))
    telmo.settle(j, confirm)
    front, covering = in_front(j, confirm)
    j.check(front and j.pixels(confirm.x, confirm.y, confirm.width, confirm.height) == question,
            "a press on the waiting library leaves the question in front (covered by %s)" % covering)
    j.check(j.pixels(library.x, library.y, library.width, library.height) == waiting,
            "and changes nothing in the library")

    # "Fill" answers it: the colour plane and the cell turn black.
    j.click(*library_journey.at(confirm, library_journey.CONFIRM_DELETE))
    library_journey.gone(j, confirm, "Fill closes the question")
    j.wait_for(lambda: brightness(j, plane) < 30, 10, "the colour plane turns black")
    j.wait_for(lambda: brightness(j, cell) < 30, 10, "the picture's cell turns black")
    telmo.settle(j, library)
    j.screenshot("black-filled")

    # OK gives the picture to the sphere; the scene is saved, the program quit and started again on
    # the file, and its library still holds the black picture.
    j.click(*library_journey.at(library, library_journey.OK))
    library_journey.gone(j, library, "OK closes the library")
    scene = os.path.join(j.work, "black picture.qv5")
    telmo.save_as(j, scene)
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits the saved scene without asking, status 0 (got %d)" % status)
    telmo.start_desktop(j, scene)
    library = library_journey.open_library(j)
    cell = library_journey.rect(library, CELL_INSIDE)
    j.check(brightness(j, cell) < 30, "opened again, the library shows the black picture")
    j.screenshot("reopened")
    j.click(*library_journey.at(library, library_journey.CANCEL))
    library_journey.gone(j, library, "CANCEL closes the library")

    telmo.menu_still_answers(j, library_journey.SCENE_MENU, "the library closed")
    status = telmo.quit_with_keys(j)
    j.check(status == 0, "Control+Q quits, status 0 (got %d)" % status)


if __name__ == "__main__":
    journey.run(picture_fill)
