// The tree lab on the program's "TreeLab.dat", made beside the palette manager's document window as
// the palette manager makes it, set up, with trees made by the create palette's "tree" command in
// the window's document, the lab's heartbeat driven on a test clock and the errors told to the user
// recorded.
#pragma once

#include "application/scene/document/Selection.h"
#include "application/shell/PaletteManager.h"
#include "application/terrain/tree/3dTree.h"
#include "application/terrain/tree/3dTreeParms.h"
#include "application/treelab/TreeLab.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEditPopup.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/Notification.h"
#include "framework/foundation/Timer.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/PaletteManagerFixture.h"
#include "tests/support/SdlEvents.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class TreeLabTest : public PaletteManagerTest {
protected:
    void SetUp() override
    {
        PaletteManagerTest::SetUp();
        sdltest::ResetLayer();
        px::HeadlessResetInput();
        s_now = 100000;
        CTimer::SetClock(&Clock);
        env = manager->InterfaceEnv(CPaletteManager::kTreeLabFile);
        ASSERT_NE(env, nullptr);
        lab = std::make_unique<CTreeLab>(&manager->CmdFunction(), env);
        ASSERT_TRUE(lab->IsValid());
        ASSERT_TRUE(lab->IsUsable());
        ASSERT_EQ(lab->EnsureSetUp(), 0);
        ASSERT_TRUE(CApplCore::appl_->Notification().SubscribeTo(intptr_t(this), Heard, INT32_MIN));
    }
    void TearDown() override
    {
        CApplCore::appl_->Notification().RemoveFrom(intptr_t(this));
        if (lab->Visible())
            lab->Cancel();
        lab.reset();
        CTimer::SetClock(nullptr);
        px::HeadlessResetInput();
        sdltest::ResetLayer();
        PaletteManagerTest::TearDown();
    }

    // Every reading moves the clock on a millisecond, so that waits on it end.
    static uint32_t Clock() { return ++s_now; }
    static int32_t Heard(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto* told = static_cast<const CNotificationParms*>(parms);
        if (told->Selector() && std::strcmp(told->Selector(), "errors_") == 0)
            reinterpret_cast<TreeLabTest*>(self)->told.push_back(int32_t(told->Value()));
        return 0;
    }

    // A new tree from the create palette, left selected alone.
    C3dTree* NewTree()
    {
        CUIMessage message(CUIMessage::kCommand, "tree", "", "create palette", 0);
        int32_t result = 0;
        EXPECT_TRUE(manager->DocWindow()->HandleCreateMessage(message, result));
        auto* tree = dynamic_cast<C3dTree*>(Doc().Selection().First());
        EXPECT_NE(tree, nullptr);
        return tree;
    }
    // What the document window does for a selected tree: the lab opened on it at a modal level.
    void OpenOn(C3dTree* tree)
    {
        ASSERT_TRUE(lab->Take(*tree, Doc()));
        lab->Open();
        static_cast<void>(lab->Show(true));
    }
    // One heartbeat, a beat interval later.
    void Beat()
    {
        s_now += 100;
        lab->Beat();
    }
    CElement* Find(const char* name) const { return FindChildElement(lab->HoElement(), name); }
    // A click on an element of the lab, as its procedure reports it.
    int32_t Click(const char* name)
    {
        return lab->HandleUIMessage(CUIMessage(CUIMessage::kCommand, name, nullptr, CTreeLab::kTree, 0));
    }
    // The value popup's answer for the slider of that name.
    int32_t Type(const char* slider, double value)
    {
        SetTextEditPopupLastValue(value);
        return lab->HandleUIMessage(
            CUIMessage(CUIMessage::kCommand, "text edit field", slider, CSliderCtrl::kPopupGroup, 0));
    }

    static inline uint32_t s_now = 0;
    CResourceEnv* env = nullptr;
    std::unique_ptr<CTreeLab> lab;
    std::vector<int32_t> told;
};
