// The control palette on the built "controlpalette.dat" beside the palette manager's document
// window, shown, with a listener that keeps every broadcast of the interface command function and
// a menu tracker that answers the option menus with a chosen code.
#pragma once

#include "application/palettes/ControlPalette.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/PaletteManagerFixture.h"
#include "tests/support/ListenFirst.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

struct SHeard {
    int32_t kind = 0;
    std::string name;
    std::string cls;
    std::string group;
    int32_t data[3] = {};
    C2iVector delta;
    intptr_t par0 = 0;
};

class ControlPaletteTest : public PaletteManagerTest {
protected:
    void SetUp() override
    {
        PaletteManagerTest::SetUp();
        ResetPrefsBlock();
        gChoice = 0;
        gMenus.clear();
        gInspect = nullptr;
        CControlPalette::SetMenuTracker(&Answer);
        ASSERT_EQ(CResourceEnv::CreateData(env, "controlpalette.dat", CFile::kPermRead), 0);
        // The listener goes first, so it hears what the document window takes.
        CUICmFunction& targets = manager->CmdFunction();
        ASSERT_TRUE(sdltest::ListenFirst(targets, intptr_t(this), &Listen));
        palette = std::make_unique<CControlPalette>(&manager->CmdFunction(), env);
        ASSERT_TRUE(palette->IsValid());
        ASSERT_EQ(palette->EnsureSetUp(), 0);
        palette->Show(true);
        heard.clear();
    }
    void TearDown() override
    {
        palette.reset();
        manager->CmdFunction().RemoveTarget(intptr_t(this));
        delete env;
        env = nullptr;
        CControlPalette::SetMenuTracker(nullptr);
        CTimer::SetClock(nullptr);
        px::HeadlessResetInput();
        PaletteManagerTest::TearDown();
    }

    // Leaves the listener the only target, so a drag the document window would take and run
    // itself is broadcast step by step.
    void HearAlone()
    {
        CUICmFunction& targets = manager->CmdFunction();
        for (uint32_t i = targets.Count(); i-- > 0;)
            if (targets[i].Identity() != intptr_t(this)) {
                ASSERT_TRUE(targets.RemoveAt(i));
            }
    }

    static int32_t Listen(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        SHeard h;
        h.kind = m.m_kind;
        h.name = m.m_name;
        h.cls = m.m_class;
        h.group = m.m_group;
        for (int i = 0; i < 3; ++i)
            h.data[i] = m.m_data[i];
        h.delta = m.m_point2;
        h.par0 = m.Par0();
        reinterpret_cast<ControlPaletteTest*>(self)->heard.push_back(h);
        return 0;
    }

    // The broadcasts of that name.
    std::vector<SHeard> Heard(const char* name) const
    {
        std::vector<SHeard> out;
        for (const SHeard& h : heard)
            if (h.name == name)
                out.push_back(h);
        return out;
    }

    // Answers every menu with the item of gChoice (in the menu or a submenu); records the menus.
    static bool Answer(CMenu& menu, CMenu* const* subs, uint32_t count, const C2iVector&, intptr_t,
        CMenu*& chosen, int32_t& position)
    {
        gMenus.assign(1, &menu);
        for (uint32_t i = 0; i < count; ++i)
            gMenus.push_back(subs[i]);
        if (gInspect)
            gInspect();
        for (CMenu* m : gMenus) {
            const int32_t at = m != nullptr ? m->ItemPosition(gChoice) : 0;
            if (at > 0) {
                chosen = m;
                position = at;
                return true;
            }
        }
        return false;
    }
    // Whether the item at the 1-based position is greyed.
    static bool Disabled(CMenu& menu, int32_t position)
    {
        uint8_t greyed = 0;
        EXPECT_TRUE(menu.ScrollingMenu().AccessDisabled(0, position, greyed));
        return greyed != 0;
    }

    CElement* Find(const char* name) const { return FindChildElement(palette->HoElement(), name); }
    CImElement* Image(const char* name) const { return static_cast<CImElement*>(Find(name)); }
    // A press offered to the palette at the element's local point; the scripted input begun before.
    int32_t PressAt(const CElement* element, const C2iVector& local)
    {
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        data.SetPointerLoc(element->LocalToPelixDesktop(local));
        return palette->HandleButtonDown(&data);
    }
    C2iVector Desktop(const CElement* element, const C2iVector& local) const
    {
        return element->LocalToPelixDesktop(local);
    }

    static inline uint32_t gChoice = 0;
    static inline std::vector<CMenu*> gMenus;
    static inline void (*gInspect)() = nullptr;
    CResourceEnv* env = nullptr;
    std::unique_ptr<CControlPalette> palette;
    std::vector<SHeard> heard;
};
