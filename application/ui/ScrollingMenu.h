// The program's own pop-up menu windows. So far the state every host canvas reads: how many menus are
// being tracked (submenus included) and the window that opened the outermost one, which counts as
// the active window while any menu is open.
#pragma once

#include <cstdint>

class CScrollingMenu {
public:
    static int32_t OpenMenuDepth() { return depth_; }
    // -1 while no menu is open.
    static intptr_t OuterOwnerWindow() { return outerOwner_; }
    // Tracking a menu raises the depth; the owner is remembered when the depth rises from 0.
    static void MenuOpened(intptr_t owner);
    // Closing lowers it; at 0 the owner is forgotten.
    static void MenuClosed();

private:
    static int32_t depth_;
    static intptr_t outerOwner_;
};
