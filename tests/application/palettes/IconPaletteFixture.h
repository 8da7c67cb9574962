// A palette of icons (the create or the edit palette) on its built interface file beside the palette
// manager's document window, shown, with a listener ahead of the other targets that keeps every
// broadcast, and a menu tracker that answers menus with the item of a chosen code (0: dismissed).
#pragma once

#include "application/palettes/IconPalette.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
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

// A copy of a broadcast taken while Listen runs, so that tests can look at it after the message
// itself is gone.
struct SIconHeard {
    int32_t kind = 0;
    std::string name;
    std::string cls;
    std::string group;
    intptr_t data0 = 0;
    intptr_t par0 = 0;
    // The application's clock when it was heard, in ticks.
    uint32_t ticks = 0;
};

template<typename Palette> class IconPaletteTest : public PaletteManagerTest {
protected:
    void SetUpPalette(const char* file)
    {
        // The base comes first because it provides the manager, whose command function both the
        // listener and the palette need.
        PaletteManagerTest::SetUp();
        gChoice = 0;
        gMenus = 0;
        CIconPalette::SetMenuTracker(&Answer);
        ASSERT_EQ(CResourceEnv::CreateData(env, file, CFile::kPermRead), 0);
        CUICmFunction& targets = manager->CmdFunction();
        // Registered before the palette exists. The fixture's address is the key: Listen casts it
        // back to reach heard, and TearDown removes the target by it.
        ASSERT_TRUE(sdltest::ListenFirst(targets, intptr_t(this), &Listen));
        palette = std::make_unique<Palette>(&manager->CmdFunction(), env);
        ASSERT_TRUE(palette->IsValid());
    }
    void ShowPalette()
    {
        ASSERT_EQ(palette->EnsureSetUp(), 0);
        palette->Show(true);
        // Drops what setting up and showing broadcast, so that tests count their own messages
        // alone.
        heard.clear();
    }
    void TearDown() override
    {
        // The palette goes first, while the command function and the resource data it was built
        // with still exist. The listener must go before the fixture does, since its key is this
        // object's address.
        palette.reset();
        manager->CmdFunction().RemoveTarget(intptr_t(this));
        delete env;
        env = nullptr;
        CIconPalette::SetMenuTracker(nullptr);
        CTimer::SetClock(nullptr);
        px::HeadlessResetInput();
        PaletteManagerTest::TearDown();
    }

    static int32_t Listen(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        SIconHeard h;
        h.kind = m.m_kind;
        h.name = m.m_name;
        h.cls = m.m_class;
        h.group = m.m_group;
        h.data0 = m.m_data[0];
        h.par0 = m.Par0();
        h.ticks = CTimer::Ticks();
        reinterpret_cast<IconPaletteTest*>(self)->heard.push_back(h);
        // Returning 0 instead of kUITaken leaves the message for the targets behind the listener.
        return 0;
    }
    std::vector<SIconHeard> Heard(int32_t kind) const
    {
        std::vector<SIconHeard> out;
        for (const SIconHeard& h : heard)
            if (h.kind == kind)
                out.push_back(h);
        return out;
    }
    std::vector<SIconHeard> Heard(const char* name) const
    {
        std::vector<SIconHeard> out;
        for (const SIconHeard& h : heard)
            if (h.name == name)
                out.push_back(h);
        return out;
    }

    static bool Answer(
        CMenu& menu, CMenu* const*, uint32_t, const C2iVector&, intptr_t, CMenu*& chosen, int32_t& position)
    {
        // Counts dismissed menus too, and gInspect sees the menu before a choice is made.
        ++gMenus;
        gLastMenu = &menu;
        if (gInspect != nullptr)
            gInspect(menu);
        // A code that the menu does not have gives no valid position and ends like a dismissal.
        // The search starts from the top menu, which is also what is reported as chosen.
        const int32_t at = gChoice != 0 ? menu.ItemPosition(gChoice) : 0;
        if (at <= 0)
            return false;
        chosen = &menu;
        position = at;
        return true;
    }

    CElement* Find(const char* name) const { return FindChildElement(palette->HoElement(), name); }
    // The cast is unchecked, so the name must belong to an image element.
    CImElement* Image(const char* name) const { return static_cast<CImElement*>(Find(name)); }
    // A press offered to the palette at the element's local point; the scripted input begun before.
    int32_t PressAt(CElement* element, const C2iVector& local)
    {
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        // The palette expects the pointer in desktop coordinates, hence the conversion from the
        // element's own.
        data.SetPointerLoc(element->LocalToPelixDesktop(local));
        return palette->HandleButtonDown(&data);
    }
    C2iVector Desktop(const CElement* element, const C2iVector& local) const
    {
        return element->LocalToPelixDesktop(local);
    }
    // The cursor at the element's image point, then one heartbeat.
    void RestAt(CElement* element, const C2iVector& local)
    {
        const C2iVector at = element->LocalToPelixDesktop(local);
        px::HeadlessSetCursor(at.x, at.y);
        palette->Heartbeat();
    }

    // Static because the menu tracker is a plain function without access to the fixture. Tests
    // with the same palette type share these values, so what one leaves behind the next one sees
    // unless it is reset.
    static inline uint32_t gChoice = 0;
    static inline int gMenus = 0;
    static inline CMenu* gLastMenu = nullptr;
    static inline void (*gInspect)(CMenu&) = nullptr;
    // Owned here and deleted in TearDown after the palette.
    CResourceEnv* env = nullptr;
    std::unique_ptr<Palette> palette;
    std::vector<SIconHeard> heard;
};
