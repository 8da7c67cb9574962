// The document window's menu states, the menus during a render and the recent-files items.
#include "application/editing/undo/NOPAction.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/render/passes/RenderHooks.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "application/shell/RecentFiles.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/application/shell/PaletteManagerFixture.h"
#include "tests/application/shell/ProgramMenus.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The selection commands of the menu states (group 0x1 without 'edit', 'grup' and 'ugrp', which
// other groups decide too).
const char* const kSelectionCommands[] = {"cut ", "copy", "cler", "cpmt", "pamt", "cpma", "pama", "dupl",
    "repl", "mrep", "desa", "invs", "attr", "obox", "olat"};

// The program menus are loaded and their bar is hung on the window of the new-document fixture. A
// test arranges a state, has the window refresh its menus, and reads each item back by its
// four-character code.
class DocWindowMenusTest : public NewDocumentTest {
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        ASSERT_TRUE(menus.Load());
        window->SetMenuBar(&menus.bar);
    }
    void TearDown() override
    {
        // The window was handed a pointer to this fixture's bar, so it lets go of the bar before
        // the menus are unloaded and before the base fixture tears down.
        window->SetMenuBar(nullptr);
        menus.Unload();
        NewDocumentTest::TearDown();
    }

    // A new object of the factory registered in the scene.
    C3dObject* Add(C3dNewProc factory)
    {
        auto* object = static_cast<C3dObject*>(factory());
        EXPECT_NE(object, nullptr);
        EXPECT_EQ(Doc().ObjectSystem()->Register(object), 0);
        object->SetDefaults();
        EXPECT_EQ(window->RebuildDocumentTables(true), 0);
        return object;
    }
    // A code that is not in the menus fails the test right here. Without that check a misspelt
    // code would pass every EXPECT_FALSE, because the flag starts as false.
    bool Enabled(const char* code)
    {
        std::string text;
        bool enabled = false;
        EXPECT_TRUE(menus.Item(FourCharCodeOf(code), text, enabled)) << code;
        return enabled;
    }
    // Puts the first character in the top byte: "cut " gives 0x63757420. Four characters are read
    // whatever the string's length, which is why short names carry a padding space. The uint8_t
    // casts keep a character above 0x7F from spreading its sign over the other bytes.
    static uint32_t FourCharCodeOf(const char* c)
    {
        return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8
            | uint8_t(c[3]);
    }
    // The update comes after the selection, so the state read back belongs to these objects and
    // not to an earlier call.
    bool EditEnabledFor(const std::vector<C3dObject*>& objects)
    {
        Select(objects);
        EXPECT_EQ(window->UpdateMenuStates(), 0);
        return Enabled("edit");
    }

    ProgramMenus menus;
};

TEST_F(DocWindowMenusTest, WithNothingSelectedOnlyThePathCommandOfTheSelectionIsOn)
{
    ASSERT_EQ(Doc().Selection().Clear(), 0);
    EXPECT_EQ(window->UpdateMenuStates(), 0);
    EXPECT_TRUE(Enabled("crep"));
    for (const char* code : kSelectionCommands)
        EXPECT_FALSE(Enabled(code)) << code;
    for (const char* code : {"edit", "grup", "ugrp", "expt", "bvok", "undo", "redo", "pste", "rvrt"})
        EXPECT_FALSE(Enabled(code)) << code;
    // Commands of no group keep their state.
    for (const char* code : {"open", "ndoc", "rndr", "flya", "home", "help"})
        EXPECT_TRUE(Enabled(code)) << code;

    // A selection turns the selection commands on and 'crep' off (no keys on the third timeline).
    Select({AddSphere(C3dVector(0, 1, 0), 1)});
    // One sphere is enough to turn on the whole list, from 'cut ' to 'olat'. 'ugrp' stays off, as
    // a sphere is not a group.
    EXPECT_EQ(window->UpdateMenuStates(), 0);
    for (const char* code : kSelectionCommands)
        EXPECT_TRUE(Enabled(code)) << code;
    EXPECT_FALSE(Enabled("crep"));
    EXPECT_FALSE(Enabled("ugrp"));
}

// Two conditions decide 'edit': the objects are of one kind, and that kind has an editor. The
// pairs break one condition at a time: light with camera mixes kinds, two spheres agree but have
// no editor.
TEST_F(DocWindowMenusTest, EditNeedsOneKindOfObjectWithAnEditor)
{
    C3dObject* light = Add(C3dSphereLight::New);
    C3dObject* light2 = Add(C3dSphereLight::New);
    // CreateCamera hands its result back through a C3dCamera pointer, so a variable of that exact
    // type is needed before the camera can join the C3dObject lists.
    C3dCamera* made = nullptr;
    ASSERT_EQ(Doc().CreateCamera(made, "camera", Doc().ObjectSystem()), 0);
    // The camera does not come through Add, so the rebuild that Add does for the other objects is
    // done by hand.
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    C3dObject* camera = made;
    C3dObject* torus1 = Add(C3dTorus::New);
    C3dObject* torus2 = Add(C3dTorus::New);
    C3dObject* sphere1 = AddSphere(C3dVector(0, 1, 0), 1);
    C3dObject* sphere2 = AddSphere(C3dVector(2, 1, 0), 1);
    C3dObject* mesh1 = Add(C3dTriangleMesh::New);
    C3dObject* mesh2 = Add(C3dTriangleMesh::New);
    C3dObject* mesh3 = Add(C3dTriangleMesh::New);
    CDynTable<C3dObject*> members {CDynParms(0, 4)};
    ASSERT_TRUE(members.Append(&mesh1));
    ASSERT_TRUE(members.Append(&mesh2));
    C3dObject* meshes = nullptr;
    // The group comes back through outGroup. It takes two of the three meshes; the third stays
    // loose, to be selected beside the group later.
    ASSERT_EQ(window->GroupObjects(members, {.outGroup = &meshes, .name = "meshes"}), 0);
    ASSERT_NE(meshes, nullptr);

    EXPECT_FALSE(EditEnabledFor({light, camera}));
    // Proves that both objects really were selected, so the 'edit' that was off above is due to
    // the mix and not to an object missing from the selection.
    ASSERT_EQ(Selected().size(), 2u);
    EXPECT_TRUE(EditEnabledFor({light, light2}));
    EXPECT_TRUE(EditEnabledFor({torus1, torus2}));
    // Spheres have no editor: the edit command would do nothing on them.
    EXPECT_FALSE(EditEnabledFor({sphere1, sphere2}));
    EXPECT_FALSE(EditEnabledFor({torus1, sphere1}));
    // A group of meshes counts as the same kind as a loose mesh, so the pair can be edited
    // together.
    EXPECT_TRUE(EditEnabledFor({meshes, mesh3}));
    // The ungroup check that follows makes no update of its own: it reads the states left by this
    // selection, in which the group is joined by a torus.
    EXPECT_FALSE(EditEnabledFor({meshes, torus1}));
    // A group of meshes enables ungroup too.
    EXPECT_TRUE(Enabled("ugrp"));
}

TEST_F(DocWindowMenusTest, UndoRedoPasteAndRevertFollowTheRingTheClipboardAndTheFlags)
{
    Select({AddSphere(C3dVector(0, 1, 0), 1)});
    // An action that does nothing gives the ring an entry to undo and redo while the scene stays
    // as it is.
    ASSERT_EQ(Doc().UndoRing().Push(new CNOPAction), 0);
    // 'rvrt' is expected on with both bits set. Further down the flags are set to the changed bit
    // alone, and there it goes off.
    window->SetFlags(CDocWindow::kFlagChanged | CDocWindow::kFlagOpenDone);
    EXPECT_EQ(window->UpdateMenuStates(), 0);
    EXPECT_TRUE(Enabled("undo"));
    EXPECT_FALSE(Enabled("redo"));
    EXPECT_TRUE(Enabled("rvrt"));
    EXPECT_FALSE(Enabled("pste"));

    // The only entry moves from the undo side to the redo side, so the two items swap states at
    // the next update.
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    // The command's own result is dropped; the clipboard count on the next line tells whether the
    // copy took place. It needs the sphere selected at the start.
    static_cast<void>(window->EditCommand(FourCharCode("copy")));
    ASSERT_GT(Doc().Clipboard()->Count(), 0u);
    window->SetFlags(CDocWindow::kFlagChanged);
    EXPECT_EQ(window->UpdateMenuStates(), 0);
    EXPECT_FALSE(Enabled("undo"));
    EXPECT_TRUE(Enabled("redo"));
    EXPECT_FALSE(Enabled("rvrt"));
    EXPECT_TRUE(Enabled("pste"));
}

TEST_F(DocWindowMenusTest, AfterASaveTheCommandWaitsForAChangeOrASinglePassRender)
{
    window->SetEnableSaveOnChange(true);
    EXPECT_EQ(window->UpdateMenuStates(), 0);
    EXPECT_FALSE(Enabled("save"));
    // A second update with nothing changed in between must not bring the command back by itself.
    EXPECT_EQ(window->UpdateMenuStates(), 0);
    EXPECT_FALSE(Enabled("save"));
    window->PostObjInfoChanged(CDocWindow::kInfoObjects, true);
    EXPECT_EQ(window->UpdateMenuStates(), 0);
    EXPECT_TRUE(Enabled("save"));

    window->SetEnableSaveOnChange(true);
    window->SetViewState(CDocWindow::kViewImage);
    window->RequestRender(CDocWindow::kRenderPending);
    ASSERT_EQ(window->Render(), kErrNone);
    EXPECT_FALSE(window->EnableSaveOnChange());
    // No update is called after the render, so the item being on shows that the render itself
    // refreshed the menu states.
    EXPECT_TRUE(Enabled("save"));
}

// Every menu item while the render runs, as the render hooks see it.
ProgramMenus* gWatched = nullptr;
// One entry for each hook call, true when every item was off at that moment. The hooks are plain
// functions without a context argument, so what they share lives at namespace scope.
std::vector<bool> gAllDisabled;
int gPolls = 0;
int gStopAt = -1;

void WatchStart()
{
    gAllDisabled.push_back(gWatched->AllEnabled(false));
}

// Answering true interrupts the render. With gStopAt negative the test stops at the first operand
// and gPolls is not counted; with gStopAt at 2 the first poll gives 1 >= 2, false, and the second
// 2 >= 2, true.
bool WatchPoll()
{
    gAllDisabled.push_back(gWatched->AllEnabled(false));
    return gStopAt >= 0 && ++gPolls >= gStopAt;
}

uint32_t gClock = 0;
// Time moves on by 600 at each reading, so the time a render sees pass depends on how often it
// asks and not on the speed of the machine.
uint32_t StepClock()
{
    return gClock += 600;
}

TEST_F(DocWindowMenusTest, EveryItemIsOffDuringARenderAndTheStatesComeBackAfterIt)
{
    gWatched = &menus;
    gAllDisabled.clear();
    gPolls = 0;
    gStopAt = -1;
    CTimer::SetClock(&StepClock);
    const SRenderHooks previous = InstallRenderHooks({WatchPoll, WatchStart, nullptr, nullptr});
    window->SetViewState(CDocWindow::kViewImage);
    window->RequestRender(CDocWindow::kRenderPending);
    EXPECT_EQ(window->Render(), kErrNone);
    // Needed before the comparison: had no hook run, two empty vectors would compare equal and the
    // test would pass without having seen anything.
    ASSERT_FALSE(gAllDisabled.empty());
    EXPECT_EQ(gAllDisabled, std::vector<bool>(gAllDisabled.size(), true));
    // After the render: the states of UpdateMenuStates, nothing selected.
    EXPECT_TRUE(Enabled("crep"));
    EXPECT_FALSE(Enabled("copy"));
    EXPECT_FALSE(Enabled("undo"));
    EXPECT_TRUE(Enabled("open"));

    // An interrupted render gives the states back too.
    gAllDisabled.clear();
    // gPolls needs no reset here, since the first render ran with gStopAt at -1 and left it at 0.
    gStopAt = 2;
    window->PostObjInfoChanged(CDocWindow::kInfoObjects, true);
    window->SetViewState(CDocWindow::kViewImage);
    window->RequestRender(CDocWindow::kRenderPending);
    EXPECT_EQ(window->Render(), kErrCancelled);
    EXPECT_FALSE(gAllDisabled.empty());
    EXPECT_TRUE(Enabled("crep"));
    EXPECT_FALSE(Enabled("copy"));
    EXPECT_TRUE(Enabled("open"));
    // Hooks, clock and gWatched outlive the test, and gWatched points into this fixture, so all
    // three are put back before the fixture goes.
    InstallRenderHooks(previous);
    CTimer::SetClock(nullptr);
    gWatched = nullptr;
}

// The recent files in the first menu of the document window's menu bar.
class RecentFilesMenu : public PaletteManagerTest {
protected:
    void SetUp() override
    {
        // The preferences block is reset before the manager is set up and again after it is torn
        // down, so what one test leaves there does not reach the next.
        ResetPrefsBlock();
        PaletteManagerTest::SetUp();
        ASSERT_TRUE(menus.Load());
        manager->DocWindow()->SetMenuBar(&menus.bar);
        ASSERT_EQ(manager->CreateRecentFiles(), 0);
    }
    void TearDown() override
    {
        manager->DocWindow()->SetMenuBar(nullptr);
        menus.Unload();
        PaletteManagerTest::TearDown();
        ResetPrefsBlock();
    }
    struct SItem {
        std::string text;
        bool enabled;
        bool operator==(const SItem& other) const { return text == other.text && enabled == other.enabled; }
    };
    std::vector<SItem> Items()
    {
        std::vector<SItem> out;
        // The items have consecutive codes starting at kFirstCode, one for each place in the list,
        // filled or not.
        for (uint32_t i = 0; i < CRecentFiles::kDefaultCapacity; ++i) {
            SItem item;
            EXPECT_TRUE(menus.Item(CRecentFiles::kFirstCode + i, item.text, item.enabled));
            out.push_back(item);
        }
        return out;
    }

    ProgramMenus menus;
};

TEST_F(RecentFilesMenu, TheItemsShowTheNamesThenDisabledPlaceholders)
{
    // Four entries match the list's default capacity; with another capacity the vectors would
    // differ in length and the comparison would fail.
    const std::vector<SItem> empty(4, SItem {"Recent File", false});
    EXPECT_EQ(Items(), empty);
    CRecentFiles& list = *manager->RecentFiles();
    list.Add(CFileSp(PathOf("first.qv5").c_str()));
    list.Add(CFileSp(PathOf("second.qv5").c_str()));
    // The file added last stands first. Neither file was written to disk, which is what the choice
    // of the second item below relies on.
    EXPECT_EQ(Items(),
        (std::vector<SItem> {
            {"second.qv5", true}, {"first.qv5", true}, {"Recent File", false}, {"Recent File", false}}));
    // The second file is gone: choosing it leaves one name.
    EXPECT_EQ(list.OpenItem(CRecentFiles::kFirstCode + 1), 0);
    EXPECT_EQ(Items(),
        (std::vector<SItem> {
            {"second.qv5", true}, {"Recent File", false}, {"Recent File", false}, {"Recent File", false}}));
    // The menu states refresh the items through the palette manager.
    list.Remove(0);
    EXPECT_EQ(manager->DocWindow()->UpdateMenuStates(), 0);
    EXPECT_EQ(Items(), empty);
}

TEST_F(RecentFilesMenu, OpeningAFilePutsItsNameOnTheFirstItem)
{
    {
        // The inner block ends the life of the written file's object before the same file is
        // opened by the command.
        auto env = Open("opened.qv5");
        ASSERT_TRUE(env->IsValid());
        ASSERT_EQ(Doc().WriteScene(env.get()), 0);
    }
    const CFileSp file(PathOf("opened.qv5").c_str());
    ASSERT_EQ(manager->OpenOrMergeCommand({.file = &file}), 0);
    EXPECT_EQ(Items()[0], (SItem {"opened.qv5", true}));
    EXPECT_EQ(Items()[1], (SItem {"Recent File", false}));
}

} // namespace
