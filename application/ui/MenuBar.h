// The application's menu bar: the menus on the menu-bar window's native bar, in bar order, answered
// for together: which command a native selection or a key with modifiers means, and enabling items
// across the bar. The bar owns its menus. Main thread only.
#pragma once

#include "framework/foundation/DynTable.h"

#include <cstdint>

class CMenu;
class CResourceEnv;

class CMenuBar : public CDynTable<CMenu*> {
public:
    static constexpr uint32_t kGrowStep = 4;

    CMenuBar();
    CMenuBar(const CMenuBar&) = delete;
    CMenuBar& operator=(const CMenuBar&) = delete;
    ~CMenuBar() override;

    // The menu of that number in env, made (on the window's native bar unless scrolling-only) and
    // appended; its error, or 9 when the bar cannot grow (the new menu is then deleted).
    [[nodiscard]] int32_t AddMenu(CResourceEnv* env, int32_t number, intptr_t window);
    // Deletes every menu in bar order; true.
    bool DeleteAll();
    // The command at the 1-based position of the first menu with that native handle; false when no
    // menu has it or the position lies outside that menu.
    bool CommandOf(uint32_t& command, int32_t nativeMenu, int32_t position1);
    // The first menu in bar order that knows the key with these modifiers answers.
    bool FindKeyEquivalent(
        uint8_t key, uint32_t& command, int32_t unused, bool alt, bool shift, bool control);
    // On every menu of the bar; false.
    bool EnableItem(uint32_t command, bool enable);
    bool EnableAllItems(bool enable);
    // Called after the bar's items change; the drawn bar repaints itself.
    void Redraw() { }

private:
    // Walks the menus (empty slots skipped) until visit answers true; whether one did.
    template<typename Visit> bool Walk_(Visit visit);
};
