// The time palette on the built "timepalette.dat" beside the palette manager's document window,
// shown, with a listener that keeps every broadcast of the interface command function and a record
// of the interface messages the palette itself is handed.
#pragma once

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/palettes/TimePalette.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/ScrollingMenu.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/CmFunction.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/PaletteManagerFixture.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

struct STimeHeard {
    int32_t kind = 0;
    std::string name;
    std::string cls;
    std::string group;
    intptr_t value = 0;
};

// A key event of the message kind (key-down or character) for the key.
inline CPlatformData Key(uint32_t message, uint32_t key)
{
    CPlatformData data(CPlatformData::kNoWindow, message, 0, 0);
    data.SetMessage0(key);
    data.SetMessage1(key);
    return data;
}

// The palette that keeps the messages it is handed.
class CRecordingTimePalette : public CTimePalette {
public:
    using CTimePalette::CTimePalette;
    int32_t HandleUIMessage(const CUIMessage& message) override
    {
        received.push_back(
            {message.m_kind, message.m_name, message.m_class, message.m_group, message.m_data[0]});
        return CTimePalette::HandleUIMessage(message);
    }
    std::vector<STimeHeard> received;
};

class TimePaletteTest : public PaletteManagerTest {
protected:
    void SetUp() override
    {
        PaletteManagerTest::SetUp();
        ResetPrefsBlock();
        gChoice = 0;
        gChoiceMenu = -1;
        gChoicePosition = 0;
        gMenus.clear();
        gTexts.clear();
        gCommands.clear();
        gTracked = 0;
        gInspect = nullptr;
        CTimePalette::SetMenuTracker(&Answer);
        ASSERT_EQ(CResourceEnv::CreateData(env, "timepalette.dat", CFile::kPermRead), 0);
        CUICmFunction& targets = manager->CmdFunction();
        ASSERT_TRUE(targets.AddTarget(intptr_t(this), &Listen));
        palette = std::make_unique<CRecordingTimePalette>(&manager->CmdFunction(), env);
        ASSERT_TRUE(palette->IsValid());
        ASSERT_EQ(palette->EnsureSetUp(), 0);
        palette->Show(true);
        heard.clear();
        palette->received.clear();
    }
    void TearDown() override
    {
        palette.reset();
        manager->CmdFunction().RemoveTarget(intptr_t(this));
        delete env;
        env = nullptr;
        gInspect = nullptr;
        CTimePalette::SetMenuTracker(nullptr);
        px::HeadlessSetPollHook(nullptr);
        CTimer::SetClock(nullptr);
        px::HeadlessResetInput();
        PaletteManagerTest::TearDown();
    }

    static int32_t Listen(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        reinterpret_cast<TimePaletteTest*>(self)->heard.push_back(
            {m.m_kind, m.m_name, m.m_class, m.m_group, m.m_data[0]});
        return 0;
    }

    z3dCAnimManager& Clock() { return Doc().Clock(); }
    CElement* Find(const char* name) const { return palette->Find(name); }
    // A message of one of the palette's elements.
    int32_t Send(int32_t kind, const char* name, int32_t dx = 0, const char* group = "time palette")
    {
        CUIMessage message(kind, name, nullptr, group, 0);
        message.m_point2 = C2iVector(dx, 0);
        return palette->HandleUIMessage(message);
    }
    void SetTime(double seconds) { Clock().SetCurrentTime(&seconds, false); }
    void SetDuration(double seconds) { Clock().SetDuration(&seconds); }
    // The desktop point of a guide time, on the guide line's middle row.
    C2iVector GuidePoint(double seconds) const
    {
        CElement* line = palette->GuideLine();
        const int32_t x = int32_t((seconds - palette->ScrollTime()) / palette->SecondsPerPixel());
        return line->LocalToPelixDesktop(C2iVector(x, line->Location().Height() / 2));
    }
    C2iVector Centre(const CElement* element) const
    {
        const CiRect r = element->LocalLocation();
        return element->LocalToPelixDesktop(C2iVector(r.Width() / 2, r.Height() / 2));
    }
    // The palette's entry of the application's heartbeat list, run as the main loop runs it.
    int32_t Beat()
    {
        CCFEntry* entry = CAppl::Appl()->HeartbeatCF()->IdToEntry(intptr_t(palette.get()));
        if (entry == nullptr)
            return -1;
        const CCFEntryParms parms(0, 0, 1);
        return CCmFunction::Execute(entry, &parms);
    }
    std::vector<STimeHeard> Heard(int32_t kind) const
    {
        std::vector<STimeHeard> out;
        for (const STimeHeard& h : heard)
            if (h.kind == kind)
                out.push_back(h);
        return out;
    }

    // Answers every menu: the item at gChoicePosition of gMenus[gChoiceMenu] (0 the menu, i its
    // submenu i - 1), else the first item with the command gChoice; records the menus and lets the
    // button go, as the release that ends a press and hold.
    static bool Answer(CMenu& menu, CMenu* const* subs, uint32_t count, const C2iVector&, intptr_t,
        CMenu*& chosen, int32_t& position)
    {
        ++gTracked;
        gMenus.assign(1, &menu);
        for (uint32_t i = 0; i < count; ++i)
            gMenus.push_back(subs[i]);
        gTexts.clear();
        gCommands.clear();
        for (CMenu* m : gMenus) {
            gTexts.push_back(Texts(m));
            gCommands.emplace_back();
            for (uint32_t i = 0; m != nullptr && i < m->Count(); ++i)
                gCommands.back().push_back(m->ItemCommand(i));
        }
        if (gInspect)
            gInspect();
        px::HeadlessSetKeyDown(px::kKeyLButton, false);
        if (gChoiceMenu >= 0 && size_t(gChoiceMenu) < gMenus.size() && gChoicePosition > 0) {
            chosen = gMenus[size_t(gChoiceMenu)];
            position = gChoicePosition;
            return true;
        }
        for (CMenu* m : gMenus) {
            const int32_t at = m != nullptr && gChoice != 0 ? m->ItemPosition(gChoice) : 0;
            if (at > 0) {
                chosen = m;
                position = at;
                return true;
            }
        }
        return false;
    }
    // The left button held and a clock that moves on a millisecond at every reading, so that a
    // press outlasts the click time; the button goes up after 3000 readings of the input where no
    // menu took it.
    static void HoldButton()
    {
        px::HeadlessSetKeyDown(px::kKeyLButton, true);
        gPolls = 0;
        px::HeadlessSetPollHook([] {
            if (++gPolls == 3000)
                px::HeadlessSetKeyDown(px::kKeyLButton, false);
        });
        CTimer::SetClock([] {
            static uint32_t now = 100000;
            return ++now;
        });
    }
    static std::vector<std::string> Texts(CMenu* menu)
    {
        std::vector<std::string> out;
        for (uint32_t i = 0; menu != nullptr && i < menu->Count(); ++i) {
            const CHolder hold(menu);
            out.emplace_back(menu->Entries()[i].Text());
        }
        return out;
    }
    static bool Checked(CMenu* menu, int32_t position)
    {
        uint8_t mark = 0;
        EXPECT_TRUE(menu->ScrollingMenu().AccessChecked(0, position, mark));
        return mark != 0;
    }
    static bool Disabled(CMenu* menu, uint32_t command)
    {
        uint8_t greyed = 0;
        EXPECT_TRUE(menu->ScrollingMenu().AccessDisabled(0, menu->ItemPosition(command), greyed));
        return greyed != 0;
    }
    // A registered object of the factory with its defaults and name (the tables rebuilt with rebuild).
    C3dObject* AddObject(C3dBase* (*make)(), const char* name, bool rebuild = true)
    {
        auto* object = dynamic_cast<C3dObject*>(make());
        EXPECT_NE(object, nullptr);
        if (object == nullptr)
            return nullptr;
        EXPECT_EQ(Doc().ObjectSystem()->Register(object), 0);
        object->SetDefaults();
        object->SetName(name);
        if (rebuild)
            Rebuild();
        return object;
    }
    void Rebuild() { EXPECT_EQ(manager->DocWindow()->RebuildDocumentTables(false), 0); }
    std::vector<std::string> SelectedNames()
    {
        std::vector<std::string> out;
        uint32_t index = 0;
        while (C3dObject* object = Doc().Selection().Next(index))
            out.emplace_back(object->Name());
        return out;
    }
    void ShowTimePage()
    {
        if (palette->SelectionPage()) {
            ASSERT_EQ(palette->TogglePage(), 0);
        }
    }

    static inline uint32_t gChoice = 0;
    static inline int32_t gChoiceMenu = -1;
    static inline int32_t gChoicePosition = 0;
    // The menus of the last tracking (alive only while it runs), and their items' texts and commands.
    static inline std::vector<CMenu*> gMenus;
    static inline std::vector<std::vector<std::string>> gTexts;
    static inline std::vector<std::vector<uint32_t>> gCommands;
    static inline int32_t gTracked = 0;
    static inline uint32_t gPolls = 0;
    static inline std::function<void()> gInspect;
    CResourceEnv* env = nullptr;
    std::unique_ptr<CRecordingTimePalette> palette;
    std::vector<STimeHeard> heard;
};
