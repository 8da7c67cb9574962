// A press on a button or check box of a modal dialog, followed while the mouse button stays down.
#pragma once

#include <functional>

class CElement;

// look(true) at once, two ticks, then look(inside) while the button is held, the pointer strictly
// inside the element or not. Whether it was released inside; a press that finds the button already
// up (a key) counts as released inside.
bool TrackPress(CElement* self, const std::function<void(bool)>& look);
