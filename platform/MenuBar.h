// A window's menu bar and the tracking of its menus with the pointer. The bar is a strip under the
// window's caption, the menu height high, drawn into the window's surface. A press on a title starts
// tracking: the title's pull-down opens below it as a borderless window of ours, moving along the bar
// opens the neighbours', a pop-up item opens its submenu to the side, a release or click on an enabled
// item chooses it, and Escape, a click elsewhere or a release on what cannot be chosen (a separator, a
// greyed item, nothing) closes. While tracking, every pointer and key message goes to the menus.
// The messages go to the bar's window through its queue, in the original platform's order:
// kWmInitMenu (the bar's menu) when tracking starts; kWmMenuSelect (low word the item's identifier,
// or its position for a pop-up item; high word its flags; lParam the menu holding it) as the
// highlight moves, and with 0xFFFF0000 and 0 when the menus close; kWmInitMenuPopup (the pull-down,
// the low word of lParam its position) before a pull-down shows; kWmCommand (the item's identifier,
// lParam 0) when an item is chosen, after the menus closed. Main thread only.
#pragma once

#include "platform/NativeMenu.h"
#include "platform/WindowSystem.h"

#include <cstdint>

namespace px {

// The strip of the window's menu bar in the window's coordinates (empty when the window is too small).
tagRECT MenuBarStrip(Window window);
// Draws the window's menu bar into its surface and shows the surface.
void PaintWindowMenuBar(Window window);

// The window system offers every message it dispatches here first; true when the menus took it.
bool MenuTrackMsg(const Msg& msg);
bool MenuTracking();
// Closes the menus without a choice.
void EndMenuTracking();
// The window of the menu's open pull-down; kNoWindow when it is not open.
Window MenuPopupWindow(Menu menu);
// The item's rectangle on the desktop: a title of the window's bar, or an item of an open pull-down
// (window is then not looked at); false when it is not shown.
bool GetMenuItemRect(Window window, Menu menu, int32_t position, tagRECT& rect);

// Calls of the menus' own: an item of the menu changed, the menu is gone, the window is gone.
void MenuTrackChanged(Menu menu);
void MenuTrackMenuGone(Menu menu);
void MenuTrackWindowGone(Window window);

} // namespace px
