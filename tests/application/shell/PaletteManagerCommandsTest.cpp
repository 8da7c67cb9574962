/*
 * Drives the palette manager as the menus, the palettes and the keyboard do, and reads the outcome
 * from the result code, the modality level, the visible dialogs and the flags of the document
 * window. Commands come in as four-letter codes, as messages named by item and group, or as key
 * messages. A modal dialog raises the level from 0 to 1 and closing it must bring the level back;
 * tests that leave a question open set the level by hand before going on. Hooks shared by the
 * whole process, such as the shell launcher, the message answerer, the plug-in folder and the
 * timer's clock, are put back by the test that set them.
 */
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/dialogs/EditTime.h"
#include "application/dialogs/MakeMovie.h"
#include "application/dialogs/Prefs.h"
#include "application/dialogs/ReportRender.h"
#include "application/dialogs/SaveChanges.h"
#include "application/editors/EditCamera.h"
#include "application/editors/EditFamily.h"
#include "application/editors/EditObjAttrs.h"
#include "application/materiallab/DTE2.h"
#include "application/materiallab/MaterialComposer.h"
#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/palettes/ControlPalette.h"
#include "application/palettes/CreatePalette.h"
#include "application/palettes/EditPalette.h"
#include "application/palettes/TimePalette.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/Selection.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/RecentFiles.h"
#include "application/shell/ShellOpen.h"
#include "application/terraineditor/TerrainEditor.h"
#include "application/timeroom/TimeRoom.h"
#include "application/ui/Menu.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "application/views/3dRaytracePreview.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/PaletteManagerInterfaceFixture.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// Packs four characters with the first in the highest byte, so "quit" becomes 0x71756974. The
// parameter is a reference to five chars, the four and the terminating null, so a literal of
// another length does not compile. The casts through uint8_t keep a negative char from spilling
// ones into the higher bytes.
constexpr uint32_t Code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8
        | uint32_t(uint8_t(c[3]));
}

// The group decides who the name is meant for: "cancel" goes to the attributes editor, the camera
// editor or the material lab depending on the group sent with it.
CUIMessage Command(const char* name, const char* group)
{
    return CUIMessage(CUIMessage::kCommand, name, nullptr, group, 0);
}

class PaletteCommandsTest : public PaletteInterfaceTest {
protected:
    void SetUp() override
    {
        PaletteInterfaceTest::SetUp();
        // After a fatal failure in SetUp googletest skips the test body, so the tests can use
        // manager without checking it again.
        ASSERT_EQ(Create(), 0);
    }
    // HandleMenuCommand can rewrite the code it is given. Here that happens to the parameter's
    // copy, so a test that wants to see the new code calls the manager directly with a variable.
    int32_t Run(uint32_t code) { return manager->HandleMenuCommand(code); }
    // The message kind matters as much as the key: 115 sent as kWmKeyDown is swallowed with the
    // function keys, while sent as kWmSysKeyDown it asks to quit.
    int32_t Key(uint32_t message, uint32_t key)
    {
        CPlatformData data(CPlatformData::kNoWindow, message, key, 0);
        data.SetMessage0(key);
        return manager->HandleKeyDown(data);
    }
    int32_t Level() { return manager->CmdFunction().ModalityLevel(); }
    void TearDown() override
    {
        // The held keys and the cursor are state outside the fixture. TearDown runs even when an
        // assertion ended the test early, so a Control or Shift key left down cannot reach the
        // next test.
        px::HeadlessResetInput();
        PaletteInterfaceTest::TearDown();
    }

    // Asks the manager each time. After a new document this gives the new window, while a
    // reference taken earlier does not follow.
    CDocWindow& Window() { return *manager->DocWindow(); }
    // The sphere is registered first, then given its defaults, and the document's tables are
    // rebuilt last so that they include it. The checks are EXPECT because googletest's ASSERT
    // macros need a function that returns void.
    C3dObject* AddSphere()
    {
        CTelmo3dDocument& doc = Window().Document();
        auto* sphere = static_cast<C3dObject*>(C3dSphere::New());
        EXPECT_NE(sphere, nullptr);
        EXPECT_EQ(doc.ObjectSystem()->Register(sphere), 0);
        sphere->SetDefaults();
        EXPECT_EQ(Window().RebuildDocumentTables(true), 0);
        return sphere;
    }
    // Replaces the selection instead of adding to it; an empty list just clears it.
    void Select(const std::vector<C3dObject*>& objects)
    {
        CSelection& selection = Window().Document().Selection();
        ASSERT_EQ(selection.Clear(), 0);
        for (C3dObject* object : objects)
            ASSERT_EQ(selection.Add(object, false), 0);
    }
    // The scene saved to a file of the test's folder and opened from it, unchanged and named.
    void OpenCopy(const std::string& name)
    {
        CFileSp scene;
        // The tests save to the file, make it read-only or cut it short, so they work on a copy in
        // the scratch folder and leave the program's own Default.qv5 alone.
        ASSERT_EQ(CAppl::Appl()->ResolveApplRel_("Default.qv5", "data/", scene), 0);
        std::filesystem::copy_file(
            scene.Name(), PathOf(name), std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(Window().OpenDocument(CFileSp(PathOf(name).c_str())), 0);
        // With both bits clear the window counts as an unchanged document that has a file of its
        // own, so a save or a revert can go ahead without a question.
        Window().SetStateBits(CDocWindow::kFlagChanged | CDocWindow::kFlagUntitled, false);
    }
    CUIMessage SaveAnswer(const char* name) { return Command(name, CSaveChanges::kTree); }
};

TEST_F(PaletteCommandsTest, LayoutMessagesToggleAndComeBack)
{
    // Starts from the compact layout, so that each message below has a known state to leave: the
    // toggle goes to false and back to true, the zoom to false, the reset to true.
    manager->LayoutPalettes(false, true);
    ASSERT_TRUE(manager->CompactLayout());
    EXPECT_EQ(manager->HandleUIMessage(Command("ui min max", "control palette")), kUITaken);
    EXPECT_FALSE(manager->CompactLayout());
    EXPECT_EQ(manager->HandleUIMessage(Command("ui min max", "control palette")), kUITaken);
    EXPECT_TRUE(manager->CompactLayout());
    EXPECT_EQ(manager->HandleUIMessage(Command("zoom palettes", "")), kUITaken);
    EXPECT_FALSE(manager->CompactLayout());
    EXPECT_EQ(PrefsBlock().zoomedLayout, 1);
    EXPECT_EQ(manager->HandleUIMessage(Command("reset palettes", "")), kUITaken);
    EXPECT_TRUE(manager->CompactLayout());
}

TEST_F(PaletteCommandsTest, MenuBarMessages)
{
    // A name the table does not know is not taken: nothing failed.
    EXPECT_EQ(manager->HandleUIMessage(Command("no such item", "menu bar")), kErrNone);
    EXPECT_EQ(Level(), 0);
    // The attributes row opens the object attributes editor modally; its cancel closes it again.
    EXPECT_EQ(manager->HandleUIMessage(Command("attibutes", "menu bar")), kUITaken);
    ASSERT_TRUE(manager->EditObjAttrs()->Visible());
    EXPECT_EQ(Level(), 1);
    static_cast<void>(manager->EditObjAttrs()->HandleUIMessage(Command("cancel", CEditObjAttrs::kTree)));
    EXPECT_FALSE(manager->EditObjAttrs()->Visible());
    EXPECT_EQ(Level(), 0);
    // The preferences open modally; Escape presses their cancel button and the level falls again.
    EXPECT_EQ(manager->HandleUIMessage(Command("preferences", "menu bar")), kUITaken);
    ASSERT_TRUE(manager->Prefs()->Visible());
    EXPECT_EQ(Level(), 1);
    CPlatformData escape(CPlatformData::kNoWindow, CPlatformData::kKeyDown, 27, 0);
    escape.SetMessage0(27);
    static_cast<void>(manager->Prefs()->HandleKeyDown(&escape));
    // A posted command waits until DispatchPosted runs it, so the queue is emptied before the
    // dialog and the level are looked at.
    static_cast<void>(manager->CmdFunction().DispatchPosted());
    EXPECT_FALSE(manager->Prefs()->Visible());
    EXPECT_EQ(Level(), 0);
}

TEST_F(PaletteCommandsTest, TheTimeRoomOpensFromItsMenuItemAndButtonAndOkLeavesNoModalLevel)
{
    CTimeRoom* room = manager->TimeRoom();
    ASSERT_NE(room, nullptr);
    // The room is set up by its first opening, not when the manager is created.
    EXPECT_FALSE(room->IsSetUp());
    // The second pass opens the same room again from the palette's button, which also shows that
    // "ok" left it in a state it can be opened from.
    for (const bool fromButton : {false, true}) {
        EXPECT_EQ(fromButton ? manager->HandleUIMessage(Command("time room button", "time palette"))
                             : Run(Code("time")),
            kUITaken);
        EXPECT_TRUE(room->IsSetUp());
        EXPECT_TRUE(room->Visible()) << fromButton;
        EXPECT_EQ(Level(), 1);
        EXPECT_EQ(room->HandleUIMessage(Command("ok", CTimeRoom::kTree)), kUITaken);
        EXPECT_FALSE(room->Visible());
        EXPECT_EQ(Level(), 0);
    }
}

TEST_F(PaletteCommandsTest, TheControlPalettesCameraButtonOpensTheCameraEditorOnTheViewCamera)
{
    CEditCamera* editor = manager->EditCamera();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(manager->HandleUIMessage(Command("edit camera", "control palette")), kUITaken);
    ASSERT_TRUE(editor->Visible());
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(editor->Camera(), manager->DocWindow()->Document().ActiveCamera());
    // Asked again while open, it only comes to the front.
    EXPECT_EQ(manager->HandleUIMessage(Command("edit camera", "control palette")), kUITaken);
    // A second opening must not raise the level. At 2, the single cancel below would leave it at 1
    // and the program would go on refusing commands as if a dialog were open.
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(editor->HandleUIMessage(Command("cancel", CEditCamera::kTree)), kUITaken);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(Level(), 0);
}

TEST_F(PaletteCommandsTest, MaterialLabOpensModalOnTheSelectionFromTheMenuAndTheChiclet)
{
    C3dObject* sphere = AddSphere();
    if (sphere->Material() == nullptr)
        sphere->SetMaterial(C3dMaterial::CreateDefault());
    // The value 0.25 marks this material, so finding it in the lab shows that the lab was filled
    // from the selected sphere.
    sphere->Material()->ValueComponent(C3dMaterial::kDiffuse).a = 0.25f;
    Select({sphere});
    CMaterialComposer* lab = manager->MaterialComposer();
    ASSERT_NE(lab, nullptr);
    for (const bool fromChiclet : {false, true}) {
        EXPECT_EQ(
            fromChiclet ? manager->HandleUIMessage(Command("mat chiclet", "doc image")) : Run(Code("emat")),
            kUITaken);
        EXPECT_TRUE(lab->Visible()) << fromChiclet;
        EXPECT_EQ(Level(), 1);
        EXPECT_EQ(lab->Level(), 1);
        EXPECT_FLOAT_EQ(lab->Material().ValueComponent(C3dMaterial::kDiffuse).a, 0.25f);
        // The lab's own buttons arrive under the group "time controls", not under a tree name of
        // the lab.
        EXPECT_EQ(lab->HandleUIMessage(Command("cancel", "time controls")), kUITaken);
        EXPECT_FALSE(lab->Visible());
        EXPECT_EQ(Level(), 0);
    }
}

TEST_F(PaletteCommandsTest, MaterialLabOnASelectedLightWritesTheLightAndKeepsTheCurrentMaterial)
{
    auto* light = static_cast<C3dObject*>(C3dSphereLight::New());
    ASSERT_NE(light, nullptr);
    ASSERT_EQ(Window().Document().ObjectSystem()->Register(light), 0);
    light->SetDefaults();
    if (light->Material() == nullptr)
        light->SetMaterial(C3dMaterial::CreateDefault());
    light->Material()->ValueComponent(C3dMaterial::kDiffuse).a = 0.25f;
    ASSERT_EQ(Window().RebuildDocumentTables(true), 0);
    Select({light});
    const float current = Window().DefaultMaterial()->ValueComponent(C3dMaterial::kDiffuse).a;
    // The lab is about to write 0.75. If the window's default material held that value already,
    // the last check could not tell a material that was kept from one that was overwritten.
    ASSERT_NE(current, 0.75f);
    CMaterialComposer* lab = manager->MaterialComposer();
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(Run(Code("emat")), kUITaken);
    ASSERT_TRUE(lab->Visible());
    EXPECT_TRUE(lab->ForLight());
    EXPECT_FLOAT_EQ(lab->Material().ValueComponent(C3dMaterial::kDiffuse).a, 0.25f);
    // The slider takes a percentage: 75 typed here is 0.75 in the light's diffuse component after
    // "ok".
    ASSERT_EQ(lab->TypedSliderValue("slider 0", 75), kUITaken);
    EXPECT_EQ(lab->HandleUIMessage(Command("ok", "time controls")), kUITaken);
    EXPECT_FALSE(lab->Visible());
    EXPECT_EQ(Level(), 0);
    // The light has the new material; new objects still get the one they had.
    EXPECT_FLOAT_EQ(light->Material()->ValueComponent(C3dMaterial::kDiffuse).a, 0.75f);
    EXPECT_FLOAT_EQ(Window().DefaultMaterial()->ValueComponent(C3dMaterial::kDiffuse).a, current);
}

TEST_F(PaletteCommandsTest, SaveChangesAnswersAreTakenOnlyWhileFilesWait)
{
    CDocWindow& window = *manager->DocWindow();
    window.SetStateBits(CDocWindow::kFlagChanged, true);
    // No file is queued, so each answer comes back as not taken and, as the flag shows, not even
    // "dont save" drops the changes. The test with waiting files further down is the counterpart.
    for (const char* name : {"save", "dont save", "save cancel"})
        EXPECT_EQ(manager->HandleUIMessage(Command(name, CSaveChanges::kTree)), kErrNone) << name;
    EXPECT_NE(window.Flags() & CDocWindow::kFlagChanged, 0u);
}

TEST_F(PaletteCommandsTest, CommandCodes)
{
    // An unknown code is still answered as taken, unlike an unknown item name from the menu bar,
    // which gives kErrNone.
    EXPECT_EQ(Run(Code("zzzz")), kUITaken);
    EXPECT_EQ(Level(), 0);
    // The links are opened through an observer: link n of the menu is entry n of the links.
    static std::string opened;
    // The lambda captures nothing, so the string it writes to has to be static. The launcher it
    // replaces is kept and put back below.
    const ShellLauncher previous = SetShellLauncher([](const char* target) {
        opened = target;
        return int32_t(kErrNone);
    });
    manager->WebLinks().Clear();
    for (int32_t i = 0; i < 8; ++i)
        ASSERT_EQ(manager->WebLinks().AppendLink(
                      std::to_string(i).c_str(), ("https://example.org/" + std::to_string(i)).c_str()),
            0);
    // The two digits are an index counted from 0: the eight links are entries 0 to 7, so "lk07"
    // opens the last one. The handler also turns the code into plain "link", which is why a
    // variable is passed and not a temporary through Run.
    uint32_t code = Code("lk07");
    EXPECT_EQ(manager->HandleMenuCommand(code), kUITaken);
    EXPECT_EQ(code, Code("link"));
    EXPECT_EQ(opened, "https://example.org/7");
    manager->WebLinks().Clear();
    for (const char* title : {"A", "B", "C"})
        ASSERT_EQ(manager->WebLinks().AppendLink(title, "https://example.org/"), 0);
    // Emptied because it still holds the link opened above. With three links the index 99 is past
    // the end, and the launcher must not be called at all.
    opened.clear();
    EXPECT_EQ(Run(Code("lk99")), kErrNotFound);
    EXPECT_TRUE(opened.empty());
    SetShellLauncher(previous);
    EXPECT_EQ(CPaletteManager::BuildInfoText(false), "Version: 5.5.12.35  \nApr 29 2005 16:52:13");
    EXPECT_EQ(CPaletteManager::BuildInfoText(true), "Version: 5.5.12.35j  \nApr 29 2005 16:52:13");
}

TEST_F(PaletteCommandsTest, QuitAsksOnceForAChangedDocumentAndIsRefusedWhileModal)
{
    CAppl* appl = CAppl::Appl();
    ASSERT_NE(appl, nullptr);
    ASSERT_TRUE(appl->IsRunning());
    CDocWindow& window = *manager->DocWindow();
    // Setting the level by hand stands in for an open dialog. The menu's quit then answers
    // kErrCancelled, while the key answers kErrNone, that is, not used.
    manager->CmdFunction().SetModalityLevel(1);
    EXPECT_EQ(Run(Code("quit")), kErrCancelled);
    EXPECT_EQ(Key(px::kWmSysKeyDown, 115), kErrNone);
    manager->CmdFunction().SetModalityLevel(0);
    window.SetStateBits(CDocWindow::kFlagChanged, true);
    EXPECT_EQ(Key(px::kWmSysKeyDown, 115), kUITaken);
    EXPECT_TRUE(manager->SaveChanges()->Visible());
    EXPECT_NE(window.Flags() & CDocWindow::kFlagQuitPending, 0u);
    EXPECT_EQ(Level(), 1);
    // The question is still open and would block the next quit as modal, so the level is lowered
    // by hand. What then stops a second question is kFlagQuitPending: the command is taken but the
    // level stays at 0.
    manager->CmdFunction().SetModalityLevel(0);
    EXPECT_EQ(Run(Code("quit")), kUITaken);
    EXPECT_EQ(Level(), 0);
    EXPECT_TRUE(appl->IsRunning());
    // With nothing changed and no question pending, quit goes straight through and the application
    // stops running.
    window.SetStateBits(CDocWindow::kFlagChanged | CDocWindow::kFlagQuitPending, false);
    EXPECT_EQ(Run(Code("quit")), kUITaken);
    EXPECT_FALSE(appl->IsRunning());
}

TEST_F(PaletteCommandsTest, FunctionKeysAreSwallowed)
{
    // Both ends of the range are checked: 112 to 135 are swallowed, while 111, just below it, is
    // passed on.
    for (uint32_t key = 112; key <= 135; ++key)
        EXPECT_EQ(Key(px::kWmKeyDown, key), kUITaken) << key;
    EXPECT_EQ(Key(px::kWmKeyDown, 111), kErrNone);
}

TEST_F(PaletteCommandsTest, RevertWithoutChangesReopensAndAnnouncesTheSetUp)
{
    CDocWindow& window = *manager->DocWindow();
    CFileSp scene;
    ASSERT_EQ(CAppl::Appl()->ResolveApplRel_("Default.qv5", "data/", scene), 0);
    ASSERT_EQ(window.OpenDocument(scene), 0);
    // Only an unchanged document is reopened without a question. The new title lives in memory
    // alone, so its disappearance proves that the file was read again.
    window.SetStateBits(CDocWindow::kFlagChanged, false);
    window.Document().SetTitle("renamed");
    // The broadcast "doc setup" is taken.
    EXPECT_EQ(Run(Code("rvrt")), kUITaken);
    EXPECT_STRNE(window.Document().Title(), "renamed");
    // Compared with the level before, not with a fixed number, as only the rise by one counts
    // here: with changes, the revert asks first.
    const int32_t level = Level();
    window.SetStateBits(CDocWindow::kFlagChanged, true);
    EXPECT_EQ(Run(Code("rvrt")), kUITaken);
    EXPECT_EQ(Level(), level + 1);
}

TEST_F(PaletteCommandsTest, ANewDocumentReplacesTheWindowAndEveryPaletteFollowsIt)
{
    CDocWindow* const old = manager->DocWindow();
    auto* time = static_cast<CTimePalette*>(manager->MainPalette(5));
    ASSERT_NE(time, nullptr);
    // A delete action in the old ring still reaches the objects it was taken from.
    C3dObject* ball = AddSphere();
    Select({ball});
    ASSERT_EQ(old->DeleteSelection(), 0);
    // These bits are set on the old window to show that the new one does not inherit them. The
    // clock's auto key is the opposite case and has to carry over.
    old->SetStateBits(CDocWindow::kFlagChanged | CDocWindow::kFlagOpenDone, true);
    old->Document().Clock().SetAutoKey(true);
    // The time scales are moved away from their start value of 0.0045, since the new document is
    // expected to bring all four of them back to it.
    time->SetSecondsPerPixel(0.02f);
    manager->TerrainEditor()->TimeControls().DragTimeScale(1);
    ASSERT_NE(manager->TerrainEditor()->SecondsPerPixel(), 0.0045f);
    manager->MaterialComposer()->SetSecondsPerPixel(0.02f);
    manager->TimeRoom()->SetSecondsPerPixel(0.02f);
    ASSERT_EQ(time->SetSoloMode(true, false), 0);
    CUIMessage message = Command("new document", "doc window");
    // The two sizes differ so that a mix-up would show: m_point1, 320 by 240, is the one that
    // becomes the image size.
    message.m_point1 = C2iVector(320, 240);
    message.m_point2 = C2iVector(640, 480);
    message.SetPar0(intptr_t(Code("regq")));
    message.SetPar1(1);
    // The answer is kErrNone although the message did its work, so success is read from the
    // changed window and not from the result.
    EXPECT_EQ(manager->HandleUIMessage(message), kErrNone);
    CDocWindow* const made = manager->DocWindow();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, old);
    EXPECT_EQ(CurrentDocWindow(), made);
    EXPECT_EQ(made->ImageSize().x, 320);
    EXPECT_EQ(made->ImageSize().y, 240);
    EXPECT_EQ(made->Flags() & (CDocWindow::kFlagChanged | CDocWindow::kFlagOpenDone), 0u);
    EXPECT_TRUE(made->Document().Clock().AutoKey());
    EXPECT_EQ(made->RenderReport(), manager->ReportRender());
    EXPECT_EQ(made->MenuBar(), &manager->MenuBar());
    EXPECT_EQ(made->NanoEditor(), manager->NanoEditor());
    EXPECT_FLOAT_EQ(time->SecondsPerPixel(), 0.0045f);
    EXPECT_FLOAT_EQ(manager->TerrainEditor()->SecondsPerPixel(), 0.0045f);
    EXPECT_FLOAT_EQ(manager->MaterialComposer()->SecondsPerPixel(), 0.0045f);
    EXPECT_FLOAT_EQ(manager->TimeRoom()->SecondsPerPixel(), 0.0045f);
    EXPECT_FALSE(time->Solo());
    EXPECT_FALSE(made->IsSoloed());
    EXPECT_EQ(static_cast<CEditPalette*>(manager->MainPalette(2))->DocWindow(), made);
    EXPECT_EQ(manager->EditFamily()->DocWindow(), made);
    EXPECT_TRUE(made->Visible());
    // A second new document, posted as the document set-up sends it, replaces this one the same
    // way.
    ASSERT_EQ(manager->CmdFunction().Post(message), 0);
    static_cast<void>(manager->CmdFunction().DispatchPosted());
    // This time the window was replaced while the queue was being dispatched. From here on the
    // former window is only compared by address and no longer used.
    ASSERT_NE(manager->DocWindow(), made);
    EXPECT_EQ(CurrentDocWindow(), manager->DocWindow());
    EXPECT_EQ(manager->DocWindow()->ImageSize().x, 320);
}

TEST_F(PaletteCommandsTest, TheSaveChangesAnswersWhileAFileWaits)
{
    OpenCopy("held.qv5");
    // The same file is queued twice to show that duplicates are kept: the count is 2, not 1.
    ASSERT_EQ(manager->QueueDroppedFile(PathOf("held.qv5").c_str()), 0);
    ASSERT_EQ(manager->QueueDroppedFile(PathOf("held.qv5").c_str()), 0);
    CDocWindow& window = Window();
    // "dont save": the document counts as unchanged, the files still wait.
    window.SetStateBits(CDocWindow::kFlagChanged | CDocWindow::kFlagReplyIgnored, true);
    EXPECT_EQ(manager->HandleUIMessage(SaveAnswer("dont save")), kUITaken);
    EXPECT_EQ(window.Flags() & (CDocWindow::kFlagChanged | CDocWindow::kFlagReplyIgnored), 0u);
    EXPECT_EQ(manager->QueuedFileCount(), 2u);
    // A save that fails stops the batch: the queue is emptied and the file is left as it was.
    ASSERT_EQ(::chmod(PathOf("held.qv5").c_str(), 0444), 0);
    window.SetStateBits(CDocWindow::kFlagChanged, true);
    // The file was made read-only, so the save fails with its own error. The changed flag must
    // survive that, or the next close would drop the edits without asking.
    EXPECT_EQ(manager->HandleUIMessage(SaveAnswer("save")), kErrPermission);
    EXPECT_EQ(manager->QueuedFileCount(), 0u);
    EXPECT_NE(window.Flags() & CDocWindow::kFlagChanged, 0u);
    ::chmod(PathOf("held.qv5").c_str(), 0644);
    // Without waiting files the answers are not taken.
    EXPECT_EQ(manager->HandleUIMessage(SaveAnswer("dont save")), kErrNone);
    EXPECT_NE(window.Flags() & CDocWindow::kFlagChanged, 0u);
    // "save cancel" empties the queue too.
    ASSERT_EQ(manager->QueueDroppedFile(PathOf("held.qv5").c_str()), 0);
    // Cancelling is taken because a file waits, and the rest of the batch goes with it.
    EXPECT_EQ(manager->HandleUIMessage(SaveAnswer("save cancel")), kUITaken);
    EXPECT_EQ(manager->QueuedFileCount(), 0u);
}

TEST_F(PaletteCommandsTest, SaveAndRevertSendTheInformationLinesAgain)
{
    OpenCopy("saved.qv5");
    CDocWindow& window = Window();
    // Marks the information lines as shown. The save has to clear the mark, so that the next hover
    // sends the lines again with the current scene.
    ASSERT_EQ(window.ShowSceneInfo(), 0);
    ASSERT_TRUE(window.ImageInfoShown());
    EXPECT_EQ(Run(Code("save")), kUITaken);
    EXPECT_FALSE(window.ImageInfoShown());
    EXPECT_NE(window.Flags() & CDocWindow::kFlagOpenDone, 0u);
    ASSERT_NE(manager->RecentFiles(), nullptr);
    // Guards the read of entry 0, where the file just saved must now stand.
    ASSERT_GT(manager->RecentFiles()->Count(), 0u);
    EXPECT_EQ(std::string(CFileSp(manager->RecentFiles()->Entry(0)).Name()), PathOf("saved.qv5"));
    ASSERT_EQ(window.ShowSceneInfo(), 0);
    ASSERT_TRUE(window.ImageInfoShown());
    // The document counts as unchanged after the save, so the revert reopens it at once and no
    // question raises the level.
    EXPECT_EQ(Run(Code("rvrt")), kUITaken);
    EXPECT_FALSE(window.ImageInfoShown());
    // A save that fails clears it as well and answers its error.
    ASSERT_EQ(window.ShowSceneInfo(), 0);
    ASSERT_EQ(::chmod(PathOf("saved.qv5").c_str(), 0444), 0);
    EXPECT_EQ(Run(Code("save")), kErrPermission);
    EXPECT_FALSE(window.ImageInfoShown());
    ::chmod(PathOf("saved.qv5").c_str(), 0644);
}

// A damaged scene chosen in File > Open, opened from the recent files, reverted to or opened after
// Don't Save: one message in words names the file and what is wrong with it, and the document,
// its name and its changes stay as they were.
TEST_F(PaletteCommandsTest, AFileThatDoesNotOpenIsToldInWordsAndTheDocumentStays)
{
    std::vector<std::string> told;
    // The answerer takes the place of the message box and records its text. It refers to the local
    // list, so it is taken out again before the list goes out of scope.
    px::SetMessageAnswerer([&told](const std::string&, const std::string& text) { told.push_back(text); });
    OpenCopy("held.qv5");
    const std::string whole = ScratchFolder::Read(PathOf("held.qv5"));
    // The cut at 300000 damages the file only if the scene is longer than that. The reader then
    // runs out of data exactly there, which gives the byte named in the expected message.
    ASSERT_GT(whole.size(), 300000u);
    ScratchFolder::Write(PathOf("broken.qv5"), whole.substr(0, 300000));
    CDocWindow& window = Window();
    // The sphere exists only in memory. A document that had been reopened or replaced would not
    // contain it, so it tells a kept scene from one that merely has the same title.
    C3dObject* sphere = AddSphere();
    const uint32_t objects = window.Document().ObjectSystem()->Count();
    const std::string expected = "\"broken.qv5\" is damaged at byte 300000; nothing was opened and the scene "
                                 "in the window is as it was.";
    const auto holdsSphere = [&] {
        bool found = false;
        return window.Document().ObjectSystem()->Contains(sphere, found) == kErrNone && found;
    };
    // Expects exactly one message and then clears the list, so that each step is checked for its
    // own message and a second one would fail. The argument is the state the changed flag must
    // have been left in.
    const auto expectKept = [&](bool changed) {
        EXPECT_EQ(window.Document().ObjectSystem()->Count(), objects);
        EXPECT_TRUE(holdsSphere());
        EXPECT_STREQ(window.Document().Title(), "held");
        EXPECT_EQ((window.Flags() & CDocWindow::kFlagChanged) != 0, changed);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], expected);
        told.clear();
    };

    window.SetStateBits(CDocWindow::kFlagChanged, false);
    // The answer is queued before the command runs, and the open command takes it in place of a
    // choice made by the user.
    CPlatform::QueueFileAnswer(PathOf("broken.qv5").c_str());
    EXPECT_EQ(Run(Code("open")), kUITaken);
    expectKept(false);

    manager->RecentFiles()->Add(CFileSp(PathOf("broken.qv5").c_str()));
    EXPECT_EQ(Run(CRecentFiles::kFirstCode), kUITaken);
    expectKept(false);

    // The document's own file damaged behind its back: the revert keeps what is in the window.
    ScratchFolder::Write(PathOf("held.qv5"), whole.substr(0, 300000));
    // The revert reports the failure as kErrCancelled, while the open command and the recent file
    // answer kUITaken for a file just as broken.
    EXPECT_EQ(Run(Code("rvrt")), kErrCancelled);
    ASSERT_EQ(told.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this checks the
    // beginning of the message and leaves the rest free.
    EXPECT_EQ(told[0].rfind("\"held.qv5\" is damaged at byte 300000;", 0), 0u) << told[0];
    told.clear();
    EXPECT_TRUE(holdsSphere());

    // The changes were to be dropped for the new file, which did not open: they are still there.
    window.SetStateBits(CDocWindow::kFlagChanged, true);
    const CFileSp broken(PathOf("broken.qv5").c_str());
    // The pending file belongs to the window, so the answer below goes to the window and not to
    // the manager. Its changes may be dropped only once the new file is open; here they stay, and
    // the pending flag is cleared.
    ASSERT_EQ(window.SetPendingOpen(&broken, false, false), kErrNone);
    EXPECT_EQ(window.HandleUIMessage(SaveAnswer("dont save")), kErrCancelled);
    expectKept(true);
    EXPECT_EQ(window.Flags() & CDocWindow::kFlagOpenPending, 0u);
    px::SetMessageAnswerer(nullptr);
}

// With the pointer over a palette lying on the document window, the information lines stay the
// palette's (the name of the icon under the pointer); over the window's own view they tell of the
// scene again.
TEST_F(PaletteCommandsTest, OverAPaletteTheLinesAreNotReplacedByTheScenesCounts)
{
    ASSERT_EQ(manager->ShowStartPalettes(), 0);
    CDocWindow& window = Window();
    CControlPalette* control = ControlPalettePointer();
    CCanvas* create = CreatePalettePointer();
    ASSERT_NE(control, nullptr);
    ASSERT_NE(create, nullptr);
    const CiRect palette = create->Local();
    const C2iVector onPalette
        = create->LocalToPelixDesktop(C2iVector(palette.Width() / 2, palette.Height() / 2));
    // Makes sure that the palette is the topmost window at this point. Otherwise the hover below
    // would not be over a palette and would prove nothing.
    ASSERT_EQ(px::WindowFromPoint(onPalette.x, onPalette.y), create->DestWindow());
    // The texts carry two leading digits that are not shown: "14Sphere" appears as "Sphere" in the
    // top line.
    control->ShowHelpTexts(
        CUIMessage(CUIMessage::kStatusText, "14Sphere", "11Click to add this object", nullptr, 1));
    px::HeadlessSetCursor(onPalette.x, onPalette.y);
    // With the mark cleared the window has reason to send the scene's lines, so only the palette
    // under the pointer can hold it back.
    window.ClearImageInfoShown();
    EXPECT_EQ(window.SceneHoverFeedback(nullptr), 0);
    EXPECT_STREQ(control->TopText()->TxString(), "Sphere");
    EXPECT_FALSE(window.ImageInfoShown());

    const CiRect view = window.PreviewViewRect();
    // The point is in the middle of the view's width and three pixels below its top edge. The
    // check that follows confirms that no palette covers it.
    const C2iVector inView
        = window.LocalToPelixDesktop(C2iVector(view.left + view.Width() / 2, view.top + 3));
    ASSERT_EQ(px::WindowFromPoint(inView.x, inView.y), window.DestWindow());
    px::HeadlessSetCursor(inView.x, inView.y);
    EXPECT_EQ(window.SceneHoverFeedback(nullptr), 0);
    EXPECT_TRUE(window.ImageInfoShown());
    EXPECT_STRNE(control->TopText()->TxString(), "Sphere");
}

TEST_F(PaletteCommandsTest, ControlQRunsTheQuitOfTheMenuBar)
{
    CDocWindow& window = Window();
    window.SetStateBits(CDocWindow::kFlagChanged, true);
    // Control is not part of the key message but is read from the keyboard state, so it is held
    // down around the key calls and released right after them.
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    // Refused (not used) while a modal dialog is open.
    manager->CmdFunction().SetModalityLevel(1);
    EXPECT_EQ(Key(px::kWmKeyDown, 'Q'), kErrNone);
    EXPECT_FALSE(manager->SaveChanges()->Visible());
    manager->CmdFunction().SetModalityLevel(0);
    EXPECT_EQ(Key(px::kWmKeyDown, 'Q'), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    EXPECT_TRUE(manager->SaveChanges()->Visible());
    EXPECT_NE(window.Flags() & CDocWindow::kFlagQuitPending, 0u);
    EXPECT_EQ(Level(), 1);
    // The File menu's own item runs the same command: the question is already open.
    manager->CmdFunction().SetModalityLevel(0);
    // Looks for the menu that holds the quit command instead of fixing its place, so a reordered
    // menu bar does not break the test. The outer loop ends as soon as a menu is found.
    const CMenu* file = nullptr;
    int32_t position = 0;
    for (uint32_t m = 0; m < manager->MenuBar().Count() && file == nullptr; ++m) {
        CMenu* menu = manager->MenuBar()[m];
        for (uint32_t i = 0; menu != nullptr && i < menu->Count(); ++i)
            if (menu->ItemCommand(i) == Code("quit")) {
                file = menu;
                // A chosen item is reported by its position counted from 1, so the item at index i
                // has position i + 1.
                position = int32_t(i) + 1;
                break;
            }
    }
    ASSERT_NE(file, nullptr);
    CPlatformData data(CPlatformData::kNoWindow, px::kWmCommand, 0, 0);
    data.SetMessage0(uint32_t(file->NativeMenu()));
    data.SetMessage1(uint32_t(position));
    EXPECT_EQ(manager->HandleMenuItem(data), kUITaken);
    // The level stays at the 0 set above: the pending question keeps the command from opening
    // another.
    EXPECT_EQ(Level(), 0);
    // Once answered, the menu item asks again.
    window.SetStateBits(CDocWindow::kFlagQuitPending, false);
    EXPECT_EQ(manager->HandleMenuItem(data), kUITaken);
    EXPECT_NE(window.Flags() & CDocWindow::kFlagQuitPending, 0u);
    EXPECT_EQ(Level(), 1);
}

TEST_F(PaletteCommandsTest, BoxDrawingReachesAGroupsWholeSubtree)
{
    C3dObject* a = AddSphere();
    C3dObject* b = AddSphere();
    Select({a, b});
    C3dObject* group = nullptr;
    ASSERT_EQ(Window().GroupSelection(&group, nullptr, true, true), 0);
    ASSERT_NE(group, nullptr);
    Select({group});
    Window().SetRedrawFlags(0);
    EXPECT_EQ(Run(Code("obox")), kUITaken);
    // Only the group was selected. It loses its wireframe but is not hidden itself, while its
    // members are hidden although no command named them.
    EXPECT_NE(group->Flags() & C3dObject::kHideWireframe, 0u);
    EXPECT_EQ(group->Flags() & C3dObject::kHidden, 0u);
    for (const C3dObject* member : {a, b})
        EXPECT_NE(member->Flags() & C3dObject::kHidden, 0u);
    EXPECT_NE(Window().RedrawFlags() & CDocWindow::kRedrawScene, 0u);
    EXPECT_EQ(Run(Code("olat")), kUITaken);
    for (const C3dObject* object : {group, a, b})
        EXPECT_EQ(object->Flags() & (C3dObject::kHideWireframe | C3dObject::kHidden), 0u);
}

TEST_F(PaletteCommandsTest, TheLibraryMarkLeavesTheSelectionAndWhatCameWithIt)
{
    C3dObject* a = AddSphere();
    C3dObject* b = AddSphere();
    C3dObject* other = AddSphere();
    Select({a, b});
    C3dObject* group = nullptr;
    ASSERT_EQ(Window().GroupSelection(&group, nullptr, true, true), 0);
    ASSERT_NE(group, nullptr);
    for (C3dObject* object : {group, a, b, other})
        object->SetFlags3(C3dObject::kDuplicateMark, true);
    // The two numbers tell the imports apart: 3 for the group and 4 for the sphere outside it. The
    // members get no number here and must be reached through their group.
    group->SetMarkNumber(3);
    other->SetMarkNumber(4);
    Select({group});
    Window().SetRedrawFlags(0);
    EXPECT_EQ(Run(Code("bvok")), kUITaken);
    for (const C3dObject* object : {group, a, b})
        EXPECT_EQ(object->Flags3() & C3dObject::kDuplicateMark, 0u);
    // Another import keeps its mark.
    EXPECT_NE(other->Flags3() & C3dObject::kDuplicateMark, 0u);
    EXPECT_NE(Window().RedrawFlags() & CDocWindow::kRedrawScene, 0u);
}

TEST_F(PaletteCommandsTest, TheSmallRows)
{
    // The links read again: without a links file the menu keeps no link.
    ASSERT_EQ(manager->WebLinks().AppendLink("A", "https://example.org/"), 0);
    EXPECT_EQ(Run(Code("rflk")), kUITaken);
    EXPECT_EQ(manager->WebLinks().Count(), 0u);
    // A recent file of a letter past the list opens nothing.
    EXPECT_EQ(Run(Code("mruD")), kUITaken);
    EXPECT_EQ(Window().Flags() & CDocWindow::kFlagChanged, 0u);
}

// The movie row opens the make-movie dialog filled from the document, as the time palette does.
TEST_F(PaletteCommandsTest, TheMovieRowOpensTheMakeMovieDialogFilledFromTheDocument)
{
    Window().Document().SetTitle("Valley");
    // The test's own movie plug-in: the program's, unloaded again in the test, would show its sanitizer
    // runtime's start-up allocations as leaks.
    CDocWindow::SetPluginFolder((std::string(T55_SHELL_MOVIE_PLUGIN_DIR) + "/").c_str());
    CMakeMovie* dialog = CMakeMovie::Current();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Run(Code("mrnd")), kUITaken);
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(Level(), 1);
    // The document's name, with the movie format's extension when a movie plug-in is installed.
    const std::string name = dialog->OutputName();
    // If the name has no dot, find gives npos and substr returns the whole name, so "Valley"
    // passes with or without an extension.
    EXPECT_EQ(name.substr(0, name.find('.')), "Valley");
    EXPECT_EQ(dialog->HandleUIMessage(
                  CUIMessage(CUIMessage::kCommand, "cancel", "", CMakeMovie::kTree, CUIMessage::kBroadcast)),
        kUITaken);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(Level(), 0);
    CDocWindow::SetPluginFolder(nullptr);
}

TEST_F(PaletteCommandsTest, TheRecentFileOfALetterOpens)
{
    OpenCopy("recent.qv5");
    manager->RecentFiles()->Add(CFileSp(PathOf("recent.qv5").c_str()));
    // Changes the title in memory, so that a different one afterwards shows that the recent file
    // really was opened.
    Window().Document().SetTitle("elsewhere");
    EXPECT_EQ(Run(CRecentFiles::kFirstCode), kUITaken);
    EXPECT_STRNE(Window().Document().Title(), "elsewhere");
}

TEST_F(PaletteCommandsTest, TheViewResetReachesThePalettesAndTheWindow)
{
    auto* time = static_cast<CTimePalette*>(manager->MainPalette(5));
    ASSERT_NE(time, nullptr);
    // Leaves the selection page first, as otherwise the reset would have nothing to bring back.
    ASSERT_EQ(time->TogglePage(), 0);
    ASSERT_FALSE(time->SelectionPage());
    Window().SetRedrawFlags(0);
    EXPECT_EQ(Run(Code("rese")), kUITaken);
    EXPECT_TRUE(time->SelectionPage());
    EXPECT_NE(Window().RedrawFlags() & CDocWindow::kRedrawScene, 0u);
}

TEST_F(PaletteCommandsTest, TheAboutPictureShowsUntilAPress)
{
    // The press is queued before the command because the picture stays up until one arrives.
    // Without it waiting in the queue, the call below would have nothing to end it.
    sdltest::PushButton(Window().DestWindow(), 1, true, 5, 5);
    EXPECT_EQ(Run(Code("abot")), kUITaken);
    EXPECT_EQ(Level(), 0);
}

TEST_F(PaletteCommandsTest, TheWindowShowsTheRenderReportItWasGiven)
{
    CDocWindow& window = Window();
    ASSERT_EQ(window.RenderReport(), manager->ReportRender());
    // The message goes to the window, not to the manager, yet it opens the manager's report and
    // raises the manager's level, as both share the same dialog object.
    EXPECT_EQ(window.HandleUIMessage(Command("render report", "doc image")), kUITaken);
    EXPECT_TRUE(manager->ReportRender()->IsSetUp());
    EXPECT_EQ(Level(), 1);
}

} // namespace

TEST_F(PaletteCommandsTest, TheDeepTextureEditorOpensFromItsCommandAndFromShiftPictureLibrary)
{
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift);
        // Shift is read while the command runs: "e2dP" leads to this editor only with the key
        // down. It is released at once so that the cancel is handled without it.
        px::HeadlessSetKeyDown(px::kKeyShift, shift);
        EXPECT_EQ(Run(Code(shift ? "e2dP" : "e3dT")), kUITaken);
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        CDTE2* editor = CDTE2::Instance();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->Visible());
        EXPECT_EQ(Level(), 1);
        // Without an opener: "ok" would go to the selection of the current document window.
        EXPECT_EQ(editor->TargetTexture(), nullptr);
        EXPECT_EQ(editor->m_openerName, nullptr);
        EXPECT_EQ(editor->DocWindow(), &Window());
        EXPECT_EQ(editor->HandleUIMessage(Command("cancel", "dte")), kUITaken);
        EXPECT_FALSE(editor->Visible());
        EXPECT_EQ(Level(), 0);
    }
}

TEST_F(PaletteCommandsTest, PathFromMotionMakesAPathOrOneForEachMovingSelectedObject)
{
    CTelmo3dDocument& doc = Window().Document();
    // Counts the objects whose class tag is "path". The table is read only while the holder has
    // it; if it cannot be held the loop does not run and the count is 0.
    const auto paths = [&] {
        uint32_t count = 0;
        C3dObjectSpoolTable& table = doc.ObjectTable();
        const CHolder hold(&table);
        for (uint32_t i = 0; hold.IsHeld() && i < table.Count(); ++i)
            if (C3dObject* object = TableObjectAt(table, i);
                object != nullptr && object->ClassTag() == Code("path"))
                ++count;
        return count;
    };
    Select({});
    EXPECT_EQ(Run(Code("crep")), kUITaken);
    EXPECT_EQ(paths(), 1u);
    std::vector<C3dObject*> moving;
    // Each ball gets a location key at time 0, is moved, and gets a second key at time 2, so it
    // has a motion to trace. The targets (3, 2, 1) and (4, 2, 1) differ.
    for (int i = 0; i < 2; ++i) {
        C3dObject* ball = AddSphere();
        bool changed = false;
        ASSERT_EQ(ball->AddKey(0, changed, C3dObject::kTrackLocation), 0);
        ball->SetLinkPosition(C3dVector(i + 3, 2, 1), false);
        ASSERT_EQ(ball->AddKey(2, changed, C3dObject::kTrackLocation), 0);
        moving.push_back(ball);
    }
    Select(moving);
    // One path came from the call with nothing selected. Two moving balls add one each, which
    // makes 3.
    EXPECT_EQ(Run(Code("crep")), kUITaken);
    EXPECT_EQ(paths(), 3u);
}

namespace {

// What the windows are told while the time editor closes: name and group of each broadcast.
std::vector<std::pair<std::string, std::string>> s_told;

int32_t Told(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    // A message may come without a name or group, and a std::string must not be built from a null
    // pointer, so null is stored as an empty text.
    const auto& m = static_cast<const CUIMessage&>(*parms);
    s_told.emplace_back(m.m_name ? m.m_name : "", m.m_group ? m.m_group : "");
    return 0;
}

} // namespace

TEST_F(PaletteCommandsTest, AnimationSetupOpensTheTimeEditorWhoseOkTellsTheWindowsThatShowTime)
{
    CEditTime* editor = manager->EditTime();
    ASSERT_NE(editor, nullptr);
    // Taken before the first opening and compared after each one: the command must show the
    // existing editor and not create anything new.
    const uint32_t made = manager->Creations();
    z3dCAnimManager& clock = Window().Document().Clock();
    ASSERT_EQ(clock.SetFrameRate(25), kErrNone);
    ASSERT_TRUE(manager->CmdFunction().AddTarget(intptr_t(this), &Told));
    for (const bool autoKey : {false, true}) {
        SCOPED_TRACE(autoKey);
        clock.SetAutoKey(autoKey);
        Window().SetStateBits(CDocWindow::kFlagChanged, false);
        EXPECT_EQ(Run(Code("aset")), kUITaken);
        ASSERT_TRUE(editor->Visible());
        EXPECT_GT(Level(), 0);
        EXPECT_EQ(manager->Creations(), made);
        EXPECT_EQ(std::string(editor->Edit(CEditTime::kFieldFps)->Text()), "25");
        editor->Edit(CEditTime::kFieldDurSecond)->SetText("4");
        // Setting the text alone does not tell the editor. The commit passes the field on, and "4"
        // becomes a duration of 4 once "ok" is pressed.
        static_cast<void>(editor->CommitField(
            CUIMessage(CUIMessage::kCommand, "text dur second", "text edit", CEditTime::kTree, 0), 4));
        // Cleared after the opening and the commit, so the list holds only what "ok" sends.
        s_told.clear();
        EXPECT_EQ(
            editor->HandleUIMessage(CUIMessage(CUIMessage::kCommand, "ok button", "", CEditTime::kTree, 0)),
            kUITaken);
        EXPECT_FALSE(editor->Visible());
        EXPECT_EQ(Level(), 0);
        EXPECT_EQ(clock.Duration(), 4);
        EXPECT_EQ(clock.AutoKey(), autoKey);
        EXPECT_NE(Window().Flags() & CDocWindow::kFlagChanged, 0u);
        std::vector<std::string> fromEditor;
        // Messages of other groups may arrive in between and are left out. Those of the editor
        // must be exactly two and in this order.
        for (const auto& [name, group] : s_told)
            if (group == CEditTime::kTree)
                fromEditor.push_back(name);
        EXPECT_EQ(fromEditor, (std::vector<std::string> {"time room", "time controls"}));
    }
    manager->CmdFunction().RemoveTarget(intptr_t(this));
}

namespace {

// A ball that counts how often the scene is evaluated.
class CCountingSphere : public C3dSphere {
public:
    // Counts the call and then hands it on unchanged, so the scene behaves as it would with a
    // plain sphere.
    int32_t EvaluateAt(double time, bool& changed, int32_t track) override
    {
        ++evaluations;
        return C3dSphere::EvaluateAt(time, changed, track);
    }
    int evaluations = 0;
};

} // namespace

TEST_F(PaletteCommandsTest, TheTimeEditorsOkUpdatesTheTimePaletteAndTheSkyOnceAndARunningNanoPreview)
{
    CEditTime* editor = manager->EditTime();
    CControlPalette* control = ControlPalettePointer();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(control, nullptr);
    // Shown, as after the start-up.
    static_cast<void>(control->Show(false));
    ASSERT_TRUE(control->Visible());
    auto* ball = new CCountingSphere;
    ASSERT_NE(ball, nullptr);
    ASSERT_EQ(Window().Document().ObjectSystem()->Register(ball), 0);
    ball->SetDefaults();
    ASSERT_EQ(Window().RebuildDocumentTables(true), 0);
    const C3dRaytracePreview& nano = control->NanoPreview();
    // The preview is at its beginning when its step is the first one and no row or column has been
    // done yet.
    const auto atStart = [&nano] {
        return nano.m_nStep == uint32_t(nano.m_nStartStep) && nano.m_nRow == 0 && nano.m_nColumn == 0;
    };
    // Static because the clock's lambda captures nothing. Each reading moves the time on by 20, so
    // time passes without any waiting.
    static uint32_t now = 300000;
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "nano preview running" : "nano preview at rest");
        ASSERT_EQ(Run(Code("aset")), kUITaken);
        control->RestartNanoProgress(running);
        if (running) {
            // One slice of the passes, cut short by a key waiting.
            CTimer::SetClock([] { return now += 20; });
            Window().SetRedrawFlags(0);
            // The waiting key makes the render stop early with kErrNotHandled and work still
            // pending, which gives a preview caught in the middle.
            sdltest::PushKey(control->DestWindow(), SDLK_a, true);
            EXPECT_EQ(control->RenderNanoPreview(), kErrNotHandled);
            sdltest::ResetLayer();
            CTimer::SetClock(nullptr);
            ASSERT_TRUE(control->NanoPending());
            // If the preview had not moved from its start, the check after "ok" would pass even
            // without a restart.
            ASSERT_FALSE(atStart());
        }
        // A wrong path is planted here; only the sky update that "ok" sets off puts the right one
        // back.
        C3dSky::SetMoonImagePath("elsewhere.dat");
        // Reset as late as possible, so that evaluations made while opening the editor or
        // rendering the slice do not count.
        ball->evaluations = 0;
        ASSERT_EQ(
            editor->HandleUIMessage(CUIMessage(CUIMessage::kCommand, "ok button", "", CEditTime::kTree, 0)),
            kUITaken);
        // The time palette's forced refresh evaluates the scene once; the sky update points the
        // sky at its moon picture again.
        EXPECT_EQ(ball->evaluations, 1);
        EXPECT_STREQ(C3dSky::MoonImagePath(), C3dSky::kMoonImageFile);
        // A running nano preview starts its passes again; one at rest is not woken.
        EXPECT_EQ(control->NanoPending(), running);
        if (running) {
            EXPECT_TRUE(atStart());
        }
    }
}
