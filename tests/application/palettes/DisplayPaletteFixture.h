// The display palette on its built interface file beside the palette manager's document window,
// shown, with the preferences block at its defaults, key messages with modifiers held, and a menu
// tracker that can answer a submenu's item.
#pragma once

#include "application/palettes/DisplayPalette.h"
#include "application/shell/PrefsBlock.h"
#include "application/views/3dDraw.h"
#include "tests/application/palettes/IconPaletteFixture.h"

#include <cstdint>
#include <initializer_list>

class DisplayPaletteTest : public IconPaletteTest<CDisplayPalette> {
protected:
    void SetUp() override
    {
        ResetPrefsBlock();
        SetUpPalette("displaypalette.dat");
        ShowPalette();
        gSubmenu = -1;
        gSubPosition = 0;
        gInspectSubs = nullptr;
    }
    void TearDown() override
    {
        for (uint32_t key : {px::kKeyShift, px::kKeyControl, px::kKeyAlt})
            px::HeadlessSetKeyDown(key, false);
        gInspect = nullptr;
        IconPaletteTest<CDisplayPalette>::TearDown();
        ResetPrefsBlock();
    }
    CDocWindow& Window() { return *manager->DocWindow(); }
    C3dDraw& Draw() { return Window().Draw(); }
    // A key message (character or key down) with the modifiers held while the palette reads it.
    int32_t Key(uint32_t message, uint32_t key, std::initializer_list<uint32_t> held)
    {
        for (uint32_t k : held)
            px::HeadlessSetKeyDown(k, true);
        CPlatformData data(CPlatformData::kNoWindow, message, 0, 0);
        data.SetMessage0(key);
        data.SetMessage1(key);
        const int32_t result = palette->HandleKeyDown(&data);
        for (uint32_t k : held)
            px::HeadlessSetKeyDown(k, false);
        return result;
    }
    // A kind-1 message of the palette's group.
    int32_t Command(const char* name, intptr_t data0 = 0)
    {
        CUIMessage message(CUIMessage::kCommand, name, "", "display palette", 0);
        message.m_data[0] = data0;
        return palette->HandleUIMessage(message);
    }
    // Submenu sub (0 to 2) of the resolution menu answered at position; -1 answers the main menu
    // through gChoice.
    static bool AnswerSub(CMenu& menu, CMenu* const* submenus, uint32_t count, const C2iVector& at,
        intptr_t window, CMenu*& chosen, int32_t& position)
    {
        if (gInspectSubs != nullptr)
            gInspectSubs(menu, submenus, count);
        if (gSubmenu < 0 || uint32_t(gSubmenu) >= count)
            return Answer(menu, submenus, count, at, window, chosen, position);
        chosen = submenus[gSubmenu];
        position = gSubPosition;
        return chosen != nullptr;
    }
    static bool Ticked(CMenu& menu, int32_t position)
    {
        uint8_t value = 0;
        return menu.ScrollingMenu().AccessChecked(0, position, value) && value != 0;
    }

    static inline int32_t gSubmenu = -1;
    static inline int32_t gSubPosition = 0;
    static inline void (*gInspectSubs)(CMenu&, CMenu* const*, uint32_t) = nullptr;
};
