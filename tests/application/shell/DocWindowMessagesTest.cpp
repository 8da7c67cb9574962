// The document window's message dispatch: camera-control drags with their undo entries, the chiclet
// and patch-frame clicks, the dialogs' answers, the editors of the selected object, and the file
// queue's and the open command's road through the messages; a window on the offscreen driver.
#include "application/editing/CameraAction.h"
#include "application/files/FileDialog.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/primitives/3dCube.h"
#include "application/render/3dRaytraceParm.h"
#include "application/scene/document/DocSettings.h"
#include "application/shell/DocWindow.h"
#include "application/shell/ObjectEditor.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/Element.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/application/shell/PaletteManagerFixture.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A window whose bounds-manipulator snap is seen.
class CSnapWindow : public CDocWindow {
public:
    using CDocWindow::CDocWindow;
    // Only records the mode and does not call the base, so a snap leaves the object where it was.
    // A test can then tell a snap from a landing by the object's height.
    int32_t SnapSelection(int32_t mode) override
    {
        snaps.push_back(mode);
        return kUITaken;
    }
    std::vector<int32_t> snaps;
};

// An editor that records what it is asked.
class CFakeEditor : public CObjectEditor {
public:
    // The result is set by the test: a non-zero one stands for an editor that cannot be set up,
    // and the window is then expected to return it without calling Open.
    int32_t SetUp() override { return setUpResult; }
    bool Take(C3dObject& object, CTelmo3dDocument&) override
    {
        taken = &object;
        return true;
    }
    void Open() override { ++opened; }

    int32_t setUpResult = 0;
    C3dObject* taken = nullptr;
    int32_t opened = 0;
};

// The dialog answerer is a plain function, so the file it should choose is left for it here before
// the dialog is asked for.
CFileSp gChosen;
int32_t AnswerWithChosen(const SFileDialogRequest&, CFileSp& chosen)
{
    chosen = gChosen;
    return kErrNone;
}
int32_t gAsked = 0;
// Stands for a user who cancels. The count shows whether the dialog was asked for at all, which
// the result alone would not tell.
int32_t AnswerCancelCounting(const SFileDialogRequest&, CFileSp&)
{
    ++gAsked;
    return kErrCancelled;
}

// Sends the window the messages that the palettes and dialogs would post, by calling
// HandleUIMessage directly. The answer is therefore known at once: kUITaken for a message taken, 0
// for one left alone, or an error code.
class DocWindowMessagesTest : public NewDocumentTest {
protected:
    void SetUp() override
    {
        // NewDocumentTest's own SetUp is passed over because the window here has to be a
        // CSnapWindow. The listener, the window and the first document are therefore set up below.
        InterfaceFilesTest::SetUp();
        ASSERT_TRUE(cf.AddTarget(intptr_t(this), Listen));
        auto snapping = std::make_unique<CSnapWindow>(&cf, interface);
        // The raw pointer is kept before the move so that tests can reach the recorded snaps. The
        // window member owns the object.
        snapWindow = snapping.get();
        window = std::move(snapping);
        ASSERT_TRUE(window->IsValid());
        ASSERT_EQ(window->EnsureSetUp(), 0);
        const C2iVector size(64, 48);
        ASSERT_EQ(window->NewDocument(&size, &size, false), 0);
        // Messages heard during set-up are dropped, so a test finds only those it caused.
        heard.clear();
    }
    void TearDown() override
    {
        // Key states and the dialog answerer are shared by all tests. The banking test, for one,
        // ends with Alt still held, which would change what the next test's chiclets do.
        px::HeadlessResetInput();
        SetFileDialogAnswerer(nullptr);
        NewDocumentTest::TearDown();
    }

    C3dCamera* Scene() { return Doc().StandardCamera(C3dDocument::kPerspective); }
    C3dCamera* Director() { return Doc().StandardCamera(C3dDocument::kDirector); }
    void MakeCurrent(C3dCamera* camera)
    {
        Doc().SetActiveCamera(camera);
        ASSERT_EQ(window->UpdateCameraView(), 0);
    }
    // Undo entries from the top down to the first empty slot.
    uint32_t UndoDepth()
    {
        // The ring is measured by really undoing entries and then redoing them, so the scene is
        // moved back and forth on the way. Values to compare with are best read before the call.
        CUndoManager& ring = Doc().UndoRing();
        uint32_t n = 0;
        // The bound by Levels ends the walk when the ring is full and no empty slot is met.
        while (ring.TopAction() != nullptr && n < ring.Levels()) {
            ++n;
            if (ring.Undo() != 0)
                break;
        }
        for (uint32_t i = 0; i < n; ++i)
            static_cast<void>(ring.Redo());
        return n;
    }

    // The pointer movement of a step travels in m_point2 and the modifier word in m_data[0]. A
    // begin or an end leaves them at zero. The message is local, so a reply written into it is
    // lost to the caller.
    int32_t Drag(int32_t kind, const char* name, int32_t dx = 0, int32_t dy = 0, intptr_t word0 = 0)
    {
        CUIMessage message(kind, name, "", "control palette", 0);
        message.m_point2 = C2iVector(dx, dy);
        message.m_data[0] = word0;
        return window->HandleUIMessage(message);
    }
    // A whole drag of one step.
    void DragOnce(const char* name, int32_t dx, int32_t dy, intptr_t word0 = 0)
    {
        // Each ASSERT leaves only this helper when it fails, not the test that called it.
        ASSERT_EQ(Drag(CUIMessage::kDragBegin, name), kUITaken);
        ASSERT_EQ(Drag(CUIMessage::kDragStep, name, dx, dy, word0), kUITaken);
        ASSERT_EQ(Drag(CUIMessage::kDragEnd, name), kUITaken);
    }
    int32_t Command(const char* name, const char* group, intptr_t word0 = 0, const char* cls = "")
    {
        CUIMessage message(CUIMessage::kCommand, name, cls, group, 0);
        message.m_data[0] = word0;
        return window->HandleUIMessage(message);
    }
    // The band of the patch frame that was clicked travels as the x of m_point1.
    int32_t Patch(int32_t band)
    {
        CUIMessage message(CUIMessage::kCommand, "patch render", "", "doc image", 0);
        message.m_point1 = C2iVector(band, 0);
        return window->HandleUIMessage(message);
    }
    // The position is that of the cube's centre and its edge is 1: placed at y = 5, its world
    // bounds start at 4.5, the height the landing tests compare with.
    C3dCube* AddCube(const C3dVector& at)
    {
        auto* cube = new C3dCube;
        cube->SetDefaults();
        EXPECT_EQ(Doc().ObjectSystem()->Register(cube), 0);
        cube->SetLinkPosition(at, false);
        cube->Notify();
        EXPECT_EQ(window->RebuildDocumentTables(false), 0);
        return cube;
    }
    bool Heard(const char* name) const { return std::find(heard.begin(), heard.end(), name) != heard.end(); }

    CSnapWindow* snapWindow = nullptr;
};

} // namespace

TEST_F(DocWindowMessagesTest, OtherDragNamesGoToTheBaseAndUnknownCommandsAnswerZero)
{
    MakeCurrent(Scene());
    const double heading = Scene()->Heading();
    for (const int32_t kind :
        {int32_t(CUIMessage::kDragBegin), int32_t(CUIMessage::kDragStep), int32_t(CUIMessage::kDragEnd)}) {
        SCOPED_TRACE(kind);
        // The name lacks the word "control" of the trackball the window knows, so all three kinds
        // of drag message must fall through.
        CUIMessage message(kind, "trackball", "", "control palette", 0);
        message.m_point2 = C2iVector(40, 40);
        EXPECT_EQ(window->HandleUIMessage(message), 0);
        // A begin that is taken writes the window into this word, so a zero shows that no drag was
        // accepted.
        EXPECT_EQ(message.m_data[0], 0);
    }
    EXPECT_EQ(Scene()->Heading(), heading);
    EXPECT_EQ(Doc().UndoRing().TopAction(), nullptr);
    EXPECT_EQ(Command("no such command", "doc window"), 0);
    EXPECT_EQ(Command("no such command", ""), 0);
    // "render options menu" with 'ropt' changes nothing and ends with 0.
    const uint32_t options = Doc().EnvParms().m_nFlags;
    EXPECT_EQ(Command("render options menu", "control palette", intptr_t(FourCharCode("ropt"))), 0);
    EXPECT_EQ(Doc().EnvParms().m_nFlags, options);
    EXPECT_EQ(Command("nano preview options menu", "control palette"), 0);
}

TEST_F(DocWindowMessagesTest, ASceneCameraDragLeavesOneUndoEntryAndTheDirectorNone)
{
    MakeCurrent(Director());
    const double directorHeading = Director()->Heading();
    DragOnce("trackball control", 20, 0);
    EXPECT_NE(Director()->Heading(), directorHeading);
    // The director's camera has turned, yet the ring stays empty and no action is pending: its
    // moves are not undoable.
    EXPECT_EQ(Doc().UndoRing().TopAction(), nullptr);
    EXPECT_EQ(CDocWindow::PendingCameraAction(), nullptr);

    MakeCurrent(Scene());
    const double heading = Scene()->Heading();
    // Built here and not through Drag, because the reply word has to be read from the message
    // afterwards.
    CUIMessage begin(CUIMessage::kDragBegin, "trackball control", "", "control palette", 0);
    ASSERT_EQ(window->HandleUIMessage(begin), kUITaken);
    // The sender learns the window that runs the drag, in a pointer-wide word.
    EXPECT_EQ(begin.m_data[0], intptr_t(window.get()));
    const CUndoableAction* pending = CDocWindow::PendingCameraAction();
    ASSERT_NE(pending, nullptr);
    // A second begin keeps the first action.
    ASSERT_EQ(Drag(CUIMessage::kDragBegin, "trackball control"), kUITaken);
    EXPECT_EQ(CDocWindow::PendingCameraAction(), pending);
    // Three steps inside one begin and end must give a single entry, so one undo takes back the
    // whole turn and not its last third.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Drag(CUIMessage::kDragStep, "trackball control", 10, 0), kUITaken);
    ASSERT_EQ(Drag(CUIMessage::kDragEnd, "trackball control"), kUITaken);
    // Read before UndoDepth, which undoes and redoes the drag while counting.
    const double turned = Scene()->Heading();
    EXPECT_NE(turned, heading);
    EXPECT_EQ(CDocWindow::PendingCameraAction(), nullptr);
    EXPECT_EQ(Doc().m_bCameraDragging, 0);
    ASSERT_EQ(UndoDepth(), 1u);
    EXPECT_NE(dynamic_cast<CCameraAction*>(Doc().UndoRing().TopAction()), nullptr);

    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_DOUBLE_EQ(Scene()->Heading(), heading);
    ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    EXPECT_DOUBLE_EQ(Scene()->Heading(), turned);
}

TEST_F(DocWindowMessagesTest, AFieldOfViewDragStopsAtItsLimits)
{
    MakeCurrent(Scene());
    struct Row {
        double start;
        int32_t dx;
        intptr_t word0;
        double expected;
    };
    const double pi = 3.141592653589793;
    // This is 3.1415 / 180, slightly less than pi / 180, so the lower limit must be compared with
    // this value and not with one computed from pi above.
    const double degree = 0.01745277777777778;
    // A pixel is worth 0.01: from 1.0, ten pixels give 1.1. A thousand would give 11 and stop at
    // pi; minus a thousand would give -9 and stop at the lower limit.
    const Row rows[] = {
        {1.0, 10, 0, 1.1},
        {1.0, 1000, 0, pi},
        {1.0, -1000, 0, degree},
        {pi, 5, 0, pi},
        {degree, -5, 0, degree},
        // Beyond a limit: no move either way out.
        {3.5, 5, 0, 3.5},
        {0.01, -5, 0, 0.01},
        // A non-zero word resets it.
        {2.0, 30, 1, 1.047197551197},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        SCOPED_TRACE(row.dx);
        Scene()->SetFieldOfView(row.start);
        DragOnce("field of view button", row.dx, 0, row.word0);
        EXPECT_NEAR(Scene()->FieldOfView(), row.expected, 1e-15);
    }
    // The last row was the reset, which ignores its 30 pixels and sets the value outright, so
    // exact equality holds here.
    EXPECT_EQ(Scene()->FieldOfView(), 1.047197551197);
    Scene()->SetFieldOfView(1.0);
    DragOnce("field of view button", 1000, 0);
    // A stop at a limit stores the limit itself, so this too is compared exactly, where the rows
    // above allow a small tolerance.
    EXPECT_EQ(Scene()->FieldOfView(), pi);
    DragOnce("field of view button", -1000, 0);
    EXPECT_EQ(Scene()->FieldOfView(), degree);
}

TEST_F(DocWindowMessagesTest, TheTrackballTurnsAtHalfRateAboutTheCamerasOwnPosition)
{
    MakeCurrent(Scene());
    struct Row {
        uint32_t pivot;
        double rate;
    };
    // With the own-position bit a pixel turns 0.005 instead of 0.01, and adding the orbit bit does
    // not change that. The drag of (12, -6) takes heading 0.2 to 0.26 and pitch 0.1 to 0.07; at
    // the full rate they become 0.32 and 0.04.
    for (const Row row :
        {Row {CDocWindow::kPivotOwn, 0.005}, Row {CDocWindow::kPivotOwn | CDocWindow::kPivotOrbit, 0.005},
            Row {0, 0.01}, Row {CDocWindow::kPivotFree, 0.01}, Row {CDocWindow::kPivotScene, 0.01}}) {
        SCOPED_TRACE(row.pivot);
        // All pivot bits are cleared before the row's are set, so no pivot of the row before
        // lingers. The row with 0 then runs with none.
        Scene()->SetFlags(CDocWindow::kPivotBits, false);
        Scene()->SetFlags(row.pivot, true);
        // Pitch comes first, then heading. Both are set again for each row because the drags would
        // otherwise add up.
        Scene()->SetOrientationAngles(0.1, 0.2);
        Scene()->UpdateOrientation();
        C3dVector before;
        Scene()->WorldPosition(before);
        DragOnce("trackball control", 12, -6);
        EXPECT_NEAR(Scene()->Heading(), 0.2 + 12 * row.rate, 1e-12);
        EXPECT_NEAR(Scene()->Pitch(), 0.1 - 6 * row.rate, 1e-12);
        // About its own position the camera stays where it is.
        if ((row.pivot & CDocWindow::kPivotOwn) != 0)
            ExpectNear(World(Scene()), before);
    }
}

TEST_F(DocWindowMessagesTest, TheMoveControlsSlideAlongTheCamerasAxes)
{
    MakeCurrent(Scene());
    Scene()->SetFlags(CDocWindow::kPivotBits, false);
    Scene()->SetOrientationAngles(0, 0);
    Scene()->UpdateOrientation();
    struct Row {
        const char* name;
        C3dVector move;
    };
    // With an unturned camera the rows of its world matrix are the world axes.
    for (const Row& row : {Row {"camera XZ control", {-0.2, 0, 0.1}},
             Row {"camera XY control", {-0.2, 0.1, 0}}, Row {"camera YZ control", {0, 0.1, -0.2}}}) {
        SCOPED_TRACE(row.name);
        // Read anew for each control, since the camera keeps the moves of the earlier ones.
        const C3dVector before = World(Scene());
        // A pixel moves the camera 0.02. The 10 across give -0.2 along the control's horizontal
        // axis, which is z for the YZ control; the 5 down give 0.1 along the other.
        DragOnce(row.name, 10, 5);
        const C3dVector after = World(Scene());
        EXPECT_NEAR(after.x - before.x, row.move.x, 1e-6);
        EXPECT_NEAR(after.y - before.y, row.move.y, 1e-6);
        EXPECT_NEAR(after.z - before.z, row.move.z, 1e-6);
    }
    EXPECT_EQ(UndoDepth(), 3u);
}

TEST_F(DocWindowMessagesTest, OptionOnTheBankingButtonLevelsTheCamera)
{
    MakeCurrent(Scene());
    DragOnce("banking button", 30, 0);
    // 30 pixels at 0.01 each.
    EXPECT_NEAR(Scene()->Bank(), 0.3, 1e-12);
    EXPECT_NE(Scene()->Placement().OwnMatrix().m[1], 0.0);
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    // The begin alone does the levelling. No drag is left open, as the cleared dragging mark
    // shows, so no step or end follows.
    ASSERT_EQ(Drag(CUIMessage::kDragBegin, "banking button"), kUITaken);
    EXPECT_EQ(Scene()->Bank(), 0.0);
    EXPECT_EQ(Doc().m_bCameraDragging, 0);
    // Bank at zero is not enough: the camera's own matrix has to be rebuilt as well, with its
    // first row back on the x axis.
    EXPECT_NEAR(Scene()->Placement().OwnMatrix().m[1], 0.0, 1e-15);
    EXPECT_NEAR(Scene()->Placement().OwnMatrix().m[0], 1.0, 1e-15);
}

TEST_F(DocWindowMessagesTest, BothLandChicletsLandAndWithOptionSnapThroughTheManipulator)
{
    double x = 1000;
    for (const uint32_t chiclet : {CDocWindow::kLandUpChiclet, CDocWindow::kLandDownChiclet}) {
        const char* name = CDocWindow::kChicletNames[chiclet];
        SCOPED_TRACE(name);
        // Far from the ground plane and from each other, so that height 0 stops them.
        C3dCube* cube = AddCube({x, 5, 0});
        ASSERT_EQ(Doc().Selection().Add(cube, true), 0);
        // Hidden, the chiclet is not taken.
        ASSERT_EQ(window->Chiclet(chiclet)->Hide(0), 0);
        // The cube is selected and would land, so the unchanged height shows that a hidden
        // chiclet's message is refused.
        EXPECT_EQ(Command(name, "doc image"), 0);
        EXPECT_NEAR(cube->WorldBounds().min.y, 4.5, 1e-9);

        ASSERT_EQ(window->Chiclet(chiclet)->Show(0), 0);
        px::HeadlessSetKeyDown(px::kKeyAlt, true);
        // With Alt the work goes to SnapSelection, which here records only. One ground snap in the
        // list and a cube still at 4.5 show that the plain landing did not run too.
        EXPECT_EQ(Command(name, "doc image"), kUITaken);
        EXPECT_EQ(snapWindow->snaps, std::vector<int32_t> {CDocWindow::kSnapToGround});
        EXPECT_NEAR(cube->WorldBounds().min.y, 4.5, 1e-9);
        px::HeadlessSetKeyDown(px::kKeyAlt, false);
        snapWindow->snaps.clear();

        EXPECT_EQ(Command(name, "doc image"), kUITaken);
        EXPECT_NEAR(cube->WorldBounds().min.y, 0, 0.01);
        EXPECT_TRUE(snapWindow->snaps.empty());
        // Cleared so that the next chiclet acts on its own cube alone; the one landed here stays
        // in the scene.
        ASSERT_EQ(Doc().Selection().Clear(), 0);
        x += 20;
    }
}

TEST_F(DocWindowMessagesTest, PatchRenderActsOnlyOnTheShownImageAndItsTwoTopBands)
{
    C3dRaytraceParm& parms = *Doc().RaytraceParms();
    struct Row {
        bool imageShown;
        int32_t band;
        int32_t state;
        uint32_t renderFlags;
        int32_t stateAfter;
    };
    // Band 0 starts the render over, band 1 resumes it, and any lower band does nothing, as do
    // both bands when the image is not shown.
    const Row rows[] = {
        {false, 0, 5, 0, 5},
        {false, 1, 5, 0, 5},
        {true, 2, 5, 0, 5},
        {true, 0, 5, CDocWindow::kRenderPending | CDocWindow::kRenderStartOver,
            C3dRaytraceParm::kStateRestart},
        // Nothing to resume: a beep, and the render still pending.
        {true, 1, C3dRaytraceParm::kStateFinished, CDocWindow::kRenderPending,
            C3dRaytraceParm::kStateFinished},
        {true, 1, 5, CDocWindow::kRenderPending, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.band);
        SCOPED_TRACE(row.imageShown);
        window->SetViewState(row.imageShown ? CDocWindow::kViewImage : CDocWindow::kViewShown);
        // Flags and state are set afresh for each row, so the request of an earlier row is not
        // taken for this one's.
        window->SetRenderFlags(0);
        parms.m_nRenderState = row.state;
        // The click counts as taken even in the rows where it changes nothing.
        EXPECT_EQ(Patch(row.band), kUITaken);
        EXPECT_EQ(window->RenderFlags(), row.renderFlags);
        EXPECT_EQ(parms.m_nRenderState, row.stateAfter);
    }
}

TEST_F(DocWindowMessagesTest, SaveWithTheUntitledBitAsksAndACancelForgetsTheQuit)
{
    gAsked = 0;
    SetFileDialogAnswerer(AnswerCancelCounting);
    // The untitled bit is what makes the save ask for a file name. The cancelled dialog then drops
    // the quit but keeps the changed bit, so the document still counts as unsaved.
    window->SetFlags(CDocWindow::kFlagChanged | CDocWindow::kFlagQuitPending | CDocWindow::kFlagUntitled);
    EXPECT_EQ(Command("save", "save changes"), kErrCancelled);
    EXPECT_EQ(gAsked, 1);
    EXPECT_EQ(window->Flags() & CDocWindow::kFlagQuitPending, 0u);
    EXPECT_NE(window->Flags() & CDocWindow::kFlagChanged, 0u);
    ASSERT_NE(CAppl::Appl(), nullptr);
    EXPECT_TRUE(CAppl::Appl()->IsRunning());

    // While the queue's save question is open, the answers are not taken here.
    window->SetFlags(CDocWindow::kFlagChanged | CDocWindow::kFlagQuitPending | CDocWindow::kFlagReplyIgnored);
    for (const char* answer : {"save", "dont save", "save cancel"})
        EXPECT_EQ(Command(answer, "save changes"), 0) << answer;
    // Still the one question from before: the ignored "save" did not reach the dialog.
    EXPECT_EQ(gAsked, 1);
    EXPECT_EQ(window->Flags(),
        CDocWindow::kFlagChanged | CDocWindow::kFlagQuitPending | CDocWindow::kFlagReplyIgnored);
    EXPECT_TRUE(CAppl::Appl()->IsRunning());

    window->SetFlags(
        CDocWindow::kFlagQuitPending | CDocWindow::kFlagOpenPending | CDocWindow::kFlagMergePending);
    // Cancelling drops a waiting quit, open and merge together.
    EXPECT_EQ(Command("save cancel", "save changes"), 0);
    EXPECT_EQ(window->Flags(), 0u);

    // Without a quit or an open waiting, the new-document set-up is asked for.
    heard.clear();
    EXPECT_EQ(Command("dont save", "save changes"), 0);
    EXPECT_TRUE(Heard("doc setup"));

    window->SetFlags(CDocWindow::kFlagChanged | CDocWindow::kFlagQuitPending);
    // With a quit waiting, "dont save" stops the application although the document is changed. It
    // comes last, as the checks before it need the application running.
    EXPECT_EQ(Command("dont save", "save changes"), 0);
    EXPECT_FALSE(CAppl::Appl()->IsRunning());
}

TEST_F(DocWindowMessagesTest, AnOpenWaitsForTheAnswerAndDontSaveCarriesItOut)
{
    // A scene with a cube, saved, then changed.
    C3dCube* cube = AddCube({3, 1, 0});
    cube->SetName("kept cube");
    gChosen = CFileSp(PathOf("waiting.qv5").c_str());
    SetFileDialogAnswerer(AnswerWithChosen);
    ASSERT_EQ(window->SaveDocument(true, false), 0);
    // Taken before the new document replaces the saved one, which is the one that knows this file.
    const CFileSp saved = Doc().FileSpec();
    const C2iVector size(64, 48);
    ASSERT_EQ(window->NewDocument(&size, &size, false), 0);
    window->SetFlags(CDocWindow::kFlagChanged);

    ASSERT_EQ(window->SetPendingOpen(&saved, false, false), kErrNone);
    EXPECT_EQ(window->Flags(), CDocWindow::kFlagChanged | CDocWindow::kFlagOpenPending);
    ASSERT_NE(window->PendingFile(), nullptr);
    // Without room for the copy of another file the open that waits stays as it was.
    const CFileSp other(PathOf("other.qv5").c_str());
    // The pool is made to refuse the next request, so the copy of the file cannot be made. The
    // refusal is lifted right after the call, before any check, and the result waits in a variable
    // until then.
    CMemPool::Data()->FailRequests(0, 1);
    const int32_t refused = window->SetPendingOpen(&other, true, true);
    CMemPool::Data()->FailRequests(0, 0);
    EXPECT_EQ(refused, kErrMemory);
    // The merge arguments of the refused call left no bit behind: file and flags both still belong
    // to the first open.
    EXPECT_EQ(window->Flags(), CDocWindow::kFlagChanged | CDocWindow::kFlagOpenPending);
    ASSERT_NE(window->PendingFile(), nullptr);
    EXPECT_STREQ(window->PendingFile()->Name(), saved.Name());
    // Cancelled: the document stays as it is.
    EXPECT_EQ(Command("save cancel", "save changes"), 0);
    EXPECT_EQ(window->Flags(), CDocWindow::kFlagChanged);

    // The cancel dropped the waiting open, so it is set once more before the other answer is
    // tried.
    ASSERT_EQ(window->SetPendingOpen(&saved, false, false), kErrNone);
    heard.clear();
    EXPECT_EQ(Command("dont save", "save changes"), 0);
    EXPECT_TRUE(Heard("update document dependants"));
    EXPECT_EQ(window->Flags() & (CDocWindow::kFlagOpenPending | CDocWindow::kFlagChanged), 0u);
    EXPECT_NE(window->Flags() & CDocWindow::kFlagOpenDone, 0u);
    CFileSp file;
    EXPECT_STREQ(window->DocumentFile(file).Name(), saved.Name());
    bool found = false;
    // The object system is held while its entries are walked.
    CHolder hold(Doc().ObjectSystem());
    // The cube is looked for by name, because the document was replaced and then read from the
    // file: the object found is not the one made above.
    for (uint32_t i = 0; i < Doc().ObjectSystem()->Count(); ++i)
        found = found || std::string(Doc().ObjectSystem()->Entries()[i].object->Name()) == "kept cube";
    EXPECT_TRUE(found);
}

TEST_F(DocWindowMessagesTest, EditingTheSelectionOpensTheEditorThatFitsIt)
{
    // Three answers to keep apart: 1 with nothing selected, 0 for an object without an editor to
    // open, and kUITaken once an editor has opened.
    EXPECT_EQ(window->EditSelectedObject(), 1);
    C3dCube* cube = AddCube({0, 1, 0});
    ASSERT_EQ(Doc().Selection().Add(cube, true), 0);
    EXPECT_EQ(window->EditSelectedObject(), 0);

    ASSERT_EQ(window->CreateTerrain(), 0);
    // The new terrain is found through the selection, as CreateTerrain leaves it selected.
    C3dObject* terrain = Doc().Selection().First();
    ASSERT_NE(terrain, nullptr);
    // No terrain editor yet.
    EXPECT_EQ(window->EditSelectedObject(), 0);
    CFakeEditor editor;
    window->SetObjectEditor(CDocWindow::kTerrainEditor, &editor);
    // An editor whose set-up fails is not opened, and its error is what the caller gets.
    editor.setUpResult = kErrNotFound;
    EXPECT_EQ(window->EditSelectedObject(), kErrNotFound);
    EXPECT_EQ(editor.opened, 0);
    editor.setUpResult = 0;
    EXPECT_EQ(window->EditSelectedObject(), kUITaken);
    EXPECT_EQ(editor.taken, terrain);
    EXPECT_EQ(editor.opened, 1);
    // The edit chiclet posted after a terrain is made with Option reaches the same editor.
    EXPECT_EQ(Command("edit chiclet", "doc image", 0, "CDocWindow"), kUITaken);
    EXPECT_EQ(editor.opened, 2);
    // The editor lives on this test's stack, so the window has to forget it before the test ends.
    window->SetObjectEditor(CDocWindow::kTerrainEditor, nullptr);

    ASSERT_EQ(window->CreateRadialLight(), 0);
    heard.clear();
    EXPECT_EQ(window->EditSelectedObject(), kUITaken);
    // A light does not go through an editor object set on the window; the edit shows as a message
    // that the listener hears.
    EXPECT_TRUE(Heard("edit light"));
}

TEST_F(DocWindowMessagesTest, AStatusTextOrAnUnknownKindNeverReachesTheCommands)
{
    C3dCube* cube = AddCube({1000, 5, 0});
    ASSERT_EQ(Doc().Selection().Add(cube, true), 0);
    // With the chiclet shown and a cube selected, the same name sent as a command would land the
    // cube. Only the kind of the message keeps it from happening.
    ASSERT_EQ(window->Chiclet(CDocWindow::kLandUpChiclet)->Show(0), 0);
    for (const int32_t kind : {int32_t(CUIMessage::kStatusText), 7}) {
        CUIMessage message(kind, "land up chiclet", "", "doc image", 0);
        EXPECT_EQ(window->HandleUIMessage(message), 0) << kind;
    }
    EXPECT_NEAR(cube->WorldBounds().min.y, 4.5, 1e-9);
}

// The open command on a changed document waits for the save-changes answer; the document stays.
TEST_F(PaletteManagerTest, AnOpenOnAChangedDocumentWaitsForTheSaveChangesAnswer)
{
    CDocWindow* window = manager->DocWindow();
    const CFileSp file(PathOf("elsewhere.qv5").c_str());
    const CFileSp before = Doc().FileSpec();
    window->SetFlags(CDocWindow::kFlagChanged);
    // Answers 0 although nothing is opened yet: the command has only left the file and the merge
    // bits with the window.
    EXPECT_EQ(manager->OpenOrMergeCommand(true, &file, true), 0);
    EXPECT_EQ(window->Flags(),
        CDocWindow::kFlagChanged | CDocWindow::kFlagOpenPending | CDocWindow::kFlagMergePending
            | CDocWindow::kFlagMergeOption);
    ASSERT_NE(window->PendingFile(), nullptr);
    EXPECT_STREQ(window->PendingFile()->Name(), file.Name());
    // The document keeps its own file; the new name is found only on the waiting open.
    EXPECT_STREQ(Doc().FileSpec().Name(), before.Name());
}

// A posted message keeps a word that holds an address above 32 bits.
TEST(UIMessageWords, APointerWideWordSurvivesThePostedQueue)
{
    CUICmFunction fn;
    // Static, so that the lambda can write to it without a capture and still be passed as a plain
    // function.
    static intptr_t seen = 0;
    const auto listen = [](intptr_t, const CCFEntryParms* parms, CCFEntryData*) -> int32_t {
        seen = static_cast<const CUIMessage&>(*parms).m_data[1];
        return 0;
    };
    ASSERT_TRUE(fn.AddTarget(1, listen));
    CUIMessage message(CUIMessage::kCommand, "words", nullptr, "test", CUIMessage::kBroadcast);
    // The value needs 45 bits. Cut to 32 it would come out as 0x56789ABC, and the comparison at
    // the end would fail.
    const intptr_t word = intptr_t(0x123456789ABCll);
    message.m_data[1] = word;
    // Posting only queues the message; the listener runs when the queue is dispatched.
    ASSERT_EQ(fn.Post(message), 0);
    ASSERT_EQ(fn.DispatchPosted(), 0);
    EXPECT_EQ(seen, word);
}

// The render-area tool: the patch frame, drawn on the image shown at half size, becomes the render
// area at full size; off again, the whole image renders; an empty frame never becomes the area.
TEST_F(DocWindowMessagesTest, ThePlopToolTurnsThePatchFrameIntoTheRenderArea)
{
    const C2iVector view(300, 200);
    const C2iVector image(200, 160);
    ASSERT_EQ(window->SetImageSizes(&view, &image), 0);
    window->SetViewState(CDocWindow::kViewImage);
    // Rectangles are given as top, left, bottom, right, so the view of 300 by 200 becomes (0, 0,
    // 200, 300).
    window->SetImageRect(CiRect(0, 0, 200, 300));
    ASSERT_EQ(window->Zoom(false, false, false), kUITaken);
    ASSERT_EQ(window->ImageShownSize(), C2iVector(100, 80));
    CElement* patch = window->PatchFrame();
    ASSERT_EQ(patch->Hide(0), 0);
    const int32_t* region = Doc().DocSettings()->Data().renderRegion;
    // The region is read from the settings at each call, so one lambda serves for every check as
    // the area changes.
    const auto area = [region] { return CiRect(region[0], region[1], region[2], region[3]); };

    // Past the image's edge the area is cut at it.
    ASSERT_EQ(patch->SetLocation(CiRect(10, 21, 50, 130), 0), 0);
    // The image is shown at half size, so the frame's edges are doubled: (10, 21, 50, 130) becomes
    // (20, 42, 100, 260), and the right edge is then cut at the image's width of 200.
    EXPECT_EQ(Command("plop render mode", "display palette", 1), 0);
    EXPECT_NE(patch->Visible(), 0);
    EXPECT_EQ(area(), CiRect(20, 42, 100, 200));
    // Already shown: the area stays.
    ASSERT_EQ(patch->SetLocation(CiRect(0, 0, 10, 10), 0), 0);
    EXPECT_EQ(Command("plop render mode", "display palette", 1), 0);
    // Had the small frame been taken over, the area would now be (0, 0, 20, 20).
    EXPECT_EQ(area(), CiRect(20, 42, 100, 200));

    EXPECT_EQ(Command("plop render mode", "display palette", 0), 0);
    EXPECT_EQ(patch->Visible(), 0);
    EXPECT_EQ(area(), CiRect(0, 0, 160, 200));

    // A frame wholly outside the image leaves the whole image and the frame hidden.
    ASSERT_EQ(patch->SetLocation(CiRect(90, 110, 99, 140), 0), 0);
    EXPECT_EQ(Command("plop render mode", "display palette", 1), 0);
    // The frame starts at 110 across, past the shown width of 100, so nothing is left after the
    // cut. The tool then acts as if switched off.
    EXPECT_EQ(patch->Visible(), 0);
    EXPECT_EQ(area(), CiRect(0, 0, 160, 200));
}
