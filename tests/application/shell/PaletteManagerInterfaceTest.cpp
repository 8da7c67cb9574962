#include "application/dialogs/DocSetup.h"
#include "application/dialogs/RenderSetup.h"
#include "application/dialogs/SaveChanges.h"
#include "application/editors/EditFamily.h"
#include "application/editors/EditObjAttrs.h"
#include "application/materiallab/MaterialComposer.h"
#include "application/netrender/NetRender.h"
#include "application/palettes/ControlPalette.h"
#include "application/presets/SkyFogPresets.h"
#include "application/shell/NanoEditor.h"
#include "application/ui/ColorPicker.h"
#include "application/ui/MenuBar.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"
#include "tests/application/shell/PaletteManagerInterfaceFixture.h"

#include <SDL.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The objects CreatePalettes makes, the document window and the time editor included.
constexpr uint32_t kObjects = 47;

uint32_t s_faultAt = 0;
int32_t s_faultCode = 0;
int32_t FaultProbe(uint32_t creation)
{
    return creation == s_faultAt ? s_faultCode : kErrNone;
}

// A press on the document window arrives while the first object is made.
int32_t ClickProbe(uint32_t creation)
{
    if (creation == 1 && CurrentPaletteManager() != nullptr)
        if (const CEditFamily* first = CurrentPaletteManager()->EditFamily())
            sdltest::PushButton(first->DestWindow(), 1, true, 1, 1);
    return kErrNone;
}

std::vector<CUIHostCanvas*> EarlyDialogs(const CPaletteManager& m)
{
    return {m.DocSetup(), m.RenderSetup(), m.EditObjAttrs(), m.MaterialComposer(), m.SkyFogPresets(),
        m.NetRender()};
}

} // namespace

TEST_F(PaletteInterfaceTest, EveryFileReadAtStartOpensAsAValidResourceFile)
{
    std::vector<std::string> names = {"splashscreen.dat"};
    for (uint32_t file = 0; file < CPaletteManager::kInterfaceFileCount; ++file)
        names.emplace_back(CPaletteManager::InterfaceFileName(file));
    ASSERT_EQ(names.size(), 44u);
    for (const std::string& name : names) {
        CResourceEnv* env = nullptr;
        EXPECT_EQ(CPaletteManager::OpenInterfaceFile("data/", name.c_str(), env), 0) << name;
        EXPECT_TRUE(env != nullptr && env->IsValid()) << name;
        delete env;
    }
}

TEST_F(PaletteInterfaceTest, TheWholeInterfaceIsMadeInOrderAndGoesAgain)
{
    ASSERT_EQ(Create(), 0);
    EXPECT_EQ(manager->Creations(), kObjects);
    ASSERT_NE(manager->DocWindow(), nullptr);
    EXPECT_EQ(CurrentDocWindow(), manager->DocWindow());
    for (uint32_t i = 0; i < CPrefsBlock::kPalettes; ++i) {
        ASSERT_NE(manager->MainPalette(i), nullptr) << i;
        EXPECT_EQ(manager->MainPalette(i)->IsSetUp(), 1) << i;
    }
    EXPECT_EQ(manager->NanoEditor()->IsSetUp(), 1);
    EXPECT_NE(manager->NanoEditor()->ImageElement(), nullptr);
    EXPECT_EQ(manager->ColorPicker()->IsSetUp(), 1);
    // Early dialogs are set up while the budget lasts; the others wait for their first use.
    for (CUIHostCanvas* dialog : EarlyDialogs(*manager))
        EXPECT_EQ(dialog->IsSetUp(), 1);
    EXPECT_EQ(manager->SaveChanges()->IsSetUp(), 0);
    EXPECT_EQ(manager->MenuBar().Count(), 5u);
    EXPECT_EQ(manager->DocWindow()->MenuBar(), &manager->MenuBar());
    EXPECT_EQ(manager->DocWindow()->Flags() & CDocWindow::kFlagChanged, 0u);
    static_cast<void>(manager->DestroyPalettes());
    EXPECT_EQ(manager->DocWindow(), nullptr);
    EXPECT_EQ(CurrentDocWindow(), nullptr);
    for (uint32_t i = 0; i < CPrefsBlock::kPalettes; ++i)
        EXPECT_EQ(manager->MainPalette(i), nullptr);
    EXPECT_EQ(manager->MenuBar().Count(), 0u);
    for (uint32_t file = 0; file < CPaletteManager::kInterfaceFileCount; ++file)
        EXPECT_EQ(manager->InterfaceEnv(file), nullptr) << file;
}

TEST_F(PaletteInterfaceTest, WithoutTheMenuFileNothingIsMadeAndShutDownRunsClean)
{
    EXPECT_EQ(manager->CreatePalettes("no such folder/"), kErrCreation);
    EXPECT_EQ(manager->Creations(), 0u);
    EXPECT_EQ(manager->DocWindow(), nullptr);
    EXPECT_EQ(manager->MainPalette(0), nullptr);
    static_cast<void>(manager->DestroyPalettes());
    EXPECT_EQ(manager->InterfaceEnv(CPaletteManager::kMenusFile), nullptr);
}

TEST_F(PaletteInterfaceTest, AFailureAtEachCreationStopsAndWhatWasMadeGoesAgain)
{
    for (uint32_t at = 1; at <= kObjects; ++at) {
        Remake();
        s_faultAt = at;
        s_faultCode = at % 2 != 0 ? kErrMemory : kErrCreation;
        manager->SetCreationProbe(&FaultProbe);
        EXPECT_EQ(Create(), s_faultCode) << at;
        EXPECT_EQ(manager->Creations(), at);
        static_cast<void>(manager->DestroyPalettes());
        EXPECT_EQ(manager->DocWindow(), nullptr) << at;
        EXPECT_EQ(CurrentDocWindow(), nullptr) << at;
        for (uint32_t i = 0; i < CPrefsBlock::kPalettes; ++i)
            EXPECT_EQ(manager->MainPalette(i), nullptr) << at;
    }
    s_faultAt = 0;
}

TEST_F(PaletteInterfaceTest, APressDuringStartUpLeavesTheEarlyDialogsForTheirFirstUse)
{
    manager->SetCreationProbe(&ClickProbe);
    ASSERT_EQ(Create(), 0);
    for (CUIHostCanvas* dialog : EarlyDialogs(*manager)) {
        EXPECT_EQ(dialog->IsSetUp(), 0);
        EXPECT_EQ(dialog->EnsureSetUp(), 0);
        EXPECT_EQ(dialog->IsSetUp(), 1);
    }
}

TEST_F(PaletteInterfaceTest, TenSecondsOfStartUpLeaveTheEarlyDialogsForTheirFirstUse)
{
    static uint32_t now = 0;
    now = 0;
    // Every reading moves the clock by a second: the budget is gone before the first early dialog.
    CTimer::SetClock([] { return now += 1000; });
    const int32_t made = Create();
    CTimer::SetClock(nullptr);
    ASSERT_EQ(made, 0);
    for (CUIHostCanvas* dialog : EarlyDialogs(*manager))
        EXPECT_EQ(dialog->IsSetUp(), 0);
}
