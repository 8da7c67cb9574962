// Tracking a pop-up menu with submenus from a desktop point: which of the menus the chosen entry lies
// in, and its 1-based position there.
#pragma once

#include "framework/foundation/2iVector.h"

#include <cstdint>

class CMenu;
class CResourceEnv;

// False when nothing was chosen; otherwise chosen is the menu (or one of the submenus) holding it.
bool TrackMenuAndSubmenus(CMenu& menu, CMenu* const* submenus, uint32_t submenuCount, const C2iVector& at,
    intptr_t window, CMenu*& chosen, int32_t& position);
// The menu of that number in env, made for the window; null, with code set, when it cannot be made.
CMenu* LoadPopupMenu(CResourceEnv* env, int32_t number, intptr_t window, int32_t& code);
