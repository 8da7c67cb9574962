// A press on a button or check box of a modal dialog, followed while the mouse button stays down.
#pragma once

#include <functional>

class CElement;

// show(true) at once, two ticks, then show(inside) while the button is held, the pointer strictly
// inside the element or not. Whether it was released inside; a press that finds the button already
// up (a key) counts as released inside.
bool TrackPress(CElement* self, const std::function<void(bool)>& show);
// A toggle or check box: show(true) its opposite state, tracked as above. Released inside, its owner
// hears a command with value 1 (the notification's answer); outside show(false) and 0.
int32_t TrackToggle(CElement* self, const std::function<void(bool)>& show);
