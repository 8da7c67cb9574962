// The time room on the built "timeroom.dat" beside the palette manager's document window, set up,
// with helpers that animate and link the document's objects and read the rows back.
#pragma once

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/timeroom/TimeRoom.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/windowing/application/Platform.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/PaletteManagerFixture.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TimeRoomTest : public PaletteManagerTest {
protected:
    void SetUp() override
    {
        PaletteManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        sdltest::ResetLayer();
        window = manager->DocWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(CResourceEnv::CreateData(file, "timeroom.dat", CFile::kPermRead), 0);
        dialog = std::make_unique<CTimeRoom>(&cf(), file);
        ASSERT_EQ(CTimeRoom::Instance(), dialog.get());
        ASSERT_TRUE(dialog->m_bValid);
        ASSERT_EQ(dialog->EnsureSetUp(), 0);
    }
    void TearDown() override
    {
        if (dialog && dialog->Visible())
            static_cast<void>(dialog->HandleUIMessage(Own("ok")));
        dialog.reset();
        delete file;
        file = nullptr;
        px::HeadlessResetInput();
        sdltest::ResetLayer();
        PaletteManagerTest::TearDown();
    }
    CUICmFunction& cf() { return manager->CmdFunction(); }
    static CUIMessage Own(const char* name)
    {
        return CUIMessage(CUIMessage::kCommand, name, "", CTimeRoom::kTree, CUIMessage::kBroadcast);
    }
    // A key pressed and released in the room's window, dispatched as the program does.
    void Key(SDL_Keycode key)
    {
        sdltest::PushKey(dialog->DestWindow(), key, true);
        sdltest::PushKey(dialog->DestWindow(), key, false);
        CPlatform::Appl()->Dispatch();
    }
    // A sphere of size 1 at the origin, named, in the scene.
    C3dObject* AddSphere()
    {
        auto* sphere = static_cast<C3dObject*>(C3dSphere::New());
        EXPECT_NE(sphere, nullptr);
        EXPECT_EQ(Doc().ObjectSystem()->Register(sphere), 0);
        sphere->SetDefaults();
        sphere->SetSize(C3dVector(1, 1, 1));
        EXPECT_EQ(window->RebuildDocumentTables(true), 0);
        return sphere;
    }
    // The track the helpers key: the location.
    static constexpr int32_t kTrack = C3dObject::kTrackLocation;
    // A sphere keyed on its location at each of the times (none: not animated).
    C3dObject* Animated(const char* name, std::vector<double> times)
    {
        C3dObject* object = AddSphere();
        object->SetName(name);
        for (double t : times) {
            bool changed = false;
            EXPECT_EQ(object->AddKey(t * Doc().Clock().TimeScale(), changed, kTrack), 0);
        }
        return object;
    }
    void Link(C3dObject* parent, C3dObject* child)
    {
        ASSERT_EQ(parent->AddChild(child), 0);
        ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    }
    // The elements named by the top-level entries, in order.
    std::vector<const C3dAnimBase*> TopLevel() const
    {
        std::vector<const C3dAnimBase*> out;
        for (uint32_t i = 0; i < dialog->m_tlInfo.Count(); ++i)
            out.push_back(dialog->m_tlInfo[i].m_pObject);
        return out;
    }
    const CTimeRoom::CTLInfo* EntryOf(const C3dAnimBase* element) const
    {
        for (uint32_t i = 0; i < dialog->m_tlInfo.Count(); ++i)
            if (dialog->m_tlInfo[i].m_pObject == element)
                return &dialog->m_tlInfo[i];
        return nullptr;
    }
    void Open()
    {
        dialog->Open(nullptr);
        ASSERT_TRUE(dialog->Visible());
    }
    CElement* Find(const char* name) const { return FindChildElement(dialog->HoElement(), name); }
    static uint32_t Children(CElement* element)
    {
        CElSystem* system = element != nullptr ? element->Descendency() : nullptr;
        uint32_t count = 0;
        for (CElement* child = nullptr; system != nullptr && system->Element(count, child) == 0; ++count) { }
        return count;
    }
    static CElement* Child(CElement* element, uint32_t index)
    {
        CElement* child = nullptr;
        CElSystem* system = element != nullptr ? element->Descendency() : nullptr;
        return system != nullptr && system->Element(index, child) == 0 ? child : nullptr;
    }
    // The track and the name of row k.
    CImElement* Track(uint32_t k) const { return dynamic_cast<CImElement*>(Child(dialog->Row(k), 1)); }
    CTxElement* Name(uint32_t k) const { return dynamic_cast<CTxElement*>(Child(dialog->Row(k), 4)); }
    // The row that shows the timeline, -1 for none.
    int32_t RowOf(const z3dCTimelineBase* timeline) const
    {
        for (uint32_t k = 0; k < dialog->RowCount(); ++k) {
            auto* entry = reinterpret_cast<const CTimeRoom::CTLInfo*>(dialog->Row(k)->UserData0());
            if (entry != nullptr && entry->m_pTimeline == timeline)
                return int32_t(k);
        }
        return -1;
    }
    // The object keyed at the times, the room opened with every group open and the row of the
    // object's timeline selected (shown in the curve editor).
    C3dObject* OpenOnSelectedTimeline(const char* name, std::vector<double> times)
    {
        C3dObject* object = Animated(name, std::move(times));
        Open();
        OpenAllGroups();
        const int32_t k = RowOf(object->Timelines().TimelineAt(kTrack));
        EXPECT_GE(k, 0);
        if (k >= 0)
            dialog->SelectRow(Name(uint32_t(k)));
        EXPECT_NE(dialog->m_pSelInfo, nullptr);
        return object;
    }
    // Every timeline group opened and the rows laid out again.
    void OpenAllGroups()
    {
        dialog->SetExpansionAll(CTimeRoom::CTLInfo::kTimelinesOpen | CTimeRoom::CTLInfo::kChildrenOpen, true);
        ASSERT_EQ(dialog->RefreshRows({.recount = true}), 0);
    }

    CDocWindow* window = nullptr;
    CResourceEnv* file = nullptr;
    std::unique_ptr<CTimeRoom> dialog;
};

// The same, with every message the command function hands out heard.
class TimeRoomHearingTest : public TimeRoomTest {
protected:
    struct SHeard {
        std::string name;
        std::string group;
        int32_t flags;
    };
    void SetUp() override
    {
        TimeRoomTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(cf().AddTarget(intptr_t(this), Record));
    }
    void TearDown() override
    {
        cf().RemoveTarget(intptr_t(this));
        TimeRoomTest::TearDown();
    }
    static int32_t Record(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        reinterpret_cast<TimeRoomHearingTest*>(self)->told.push_back({m.m_name, m.m_group, m.m_flags});
        return 0;
    }
    bool Told(const char* name, const char* group) const
    {
        for (const SHeard& h : told)
            if (h.name == name && h.group == group)
                return true;
        return false;
    }
    std::vector<SHeard> told;
};
