#include "platform/PointerMapping.h"

#include <X11/Xlib.h>

namespace px {

bool XButtonsSwapped()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    unsigned char map[8] = {};
    const int buttons = XGetPointerMapping(display, map, int(sizeof map));
    XCloseDisplay(display);
    // The first physical button acts as the third logical one and the third as the first.
    return buttons >= 3 && map[0] == 3 && map[2] == 1;
}

} // namespace px
