/*
 * Runs a menu's tracking loop, then finds which menu object owns the CScrollingMenu it answered
 * with; also loads a menu from a resource.
 */
#include "application/ui/MenuTracking.h"

#include "application/ui/Menu.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/WindowSystem.h"

bool TrackMenuAndSubmenus(CMenu& menu, CMenu* const* submenus, uint32_t submenuCount, const C2iVector& at,
    intptr_t window, CMenu*& chosen, int32_t& position)
{
    tagPOINT point {at.x, at.y};
    px::ScreenToClient(window, point);
    int32_t key = 0;
    bool inSubmenu = false;
    CScrollingMenu* in = menu.ScrollingMenu().Track(
        window, point.x, point.y, &key, CMenu::kTrackWidth, 0, CScrollingMenu::kOpenRight, 0, &inSubmenu);
    // Tracking that ends without a choice can still return a menu, with key 0, so both are tested.
    if (in == nullptr || key <= 0)
        return false;
    chosen = &menu;
    for (uint32_t i = 0; i < submenuCount; ++i)
        if (submenus[i] != nullptr && in == &submenus[i]->ScrollingMenu())
            chosen = submenus[i];
    position = key;
    return true;
}

CMenu* LoadPopupMenu(CResourceEnv* env, int32_t number, intptr_t window, int32_t& code)
{
    CMenu* menu = nullptr;
    code = CMenu::CreateMenuFromRes(env, number, menu, window);
    // The menu starts null, so deleting it is harmless when nothing was made.
    if (code != kErrNone) {
        delete menu;
        return nullptr;
    }
    return menu;
}
