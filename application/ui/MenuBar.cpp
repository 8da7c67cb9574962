/*
 * Holds the menus of a bar as owned pointers and passes requests on to them. Lookups and enabling
 * go through Walk_, which visits menus in table order until one answers true; a visitor that must
 * reach all of them returns false.
 */
#include "application/ui/MenuBar.h"

#include "application/ui/Menu.h"
#include "framework/foundation/ResultCodes.h"

CMenuBar::CMenuBar()
    : CDynTable<CMenu*>(CDynParms(0, kGrowStep))
{
}

CMenuBar::~CMenuBar()
{
    DeleteAll();
}

template<typename Visit> bool CMenuBar::Walk_(Visit visit)
{
    // Raise and lower must stay paired, so the loop ends through answered and not by returning
    // early.
    RaiseScanDepth_();
    bool answered = false;
    for (uint32_t i = 0; i < Count() && !answered; ++i)
        if (CMenu* menu = Entries()[i])
            answered = visit(*menu);
    LowerScanDepth_();
    return answered;
}

int32_t CMenuBar::AddMenu(CResourceEnv* env, int32_t number, intptr_t window)
{
    CMenu* menu = nullptr;
    if (const int32_t code = CMenu::CreateMenuFromRes(env, number, menu, window); code != kErrNone)
        return code;
    // Until the append succeeds no one else owns the menu, so it is deleted here, which also
    // destroys its native pop-up.
    if (!Append(&menu)) {
        delete menu;
        return kErrMemory;
    }
    return kErrNone;
}

bool CMenuBar::DeleteAll()
{
    for (uint32_t i = 0; i < Count(); ++i) {
        delete Entries()[i];
        // Emptied at once, so no slot keeps a dangling pointer while later menus are deleted.
        Entries()[i] = nullptr;
    }
    RemoveAll();
    return true;
}

bool CMenuBar::CommandOf(uint32_t& command, int32_t nativeMenu, int32_t position1)
{
    bool found = false;
    Walk_([&](CMenu& menu) {
        if (menu.NativeMenu() != nativeMenu)
            return false;
        // The first menu with the handle answers, also when the position lies outside it.
        found = menu.CommandAt(command, position1);
        return true;
    });
    return found;
}

bool CMenuBar::FindKeyEquivalent(
    uint8_t key, uint32_t& command, int32_t unused, bool alt, bool shift, bool control)
{
    return Walk_(
        [&](CMenu& menu) { return menu.FindKeyEquivalent(key, command, unused, alt, shift, control); });
}

bool CMenuBar::EnableItem(uint32_t command, bool enable)
{
    // Every menu is reached whatever it answers.
    Walk_([&](CMenu& menu) {
        menu.EnableItem(command, enable);
        return false;
    });
    return false;
}

bool CMenuBar::EnableAllItems(bool enable)
{
    Walk_([&](CMenu& menu) {
        menu.EnableAllItems(enable);
        return false;
    });
    return false;
}
