// The document window's selection, duplicate, land, camera and render-option commands and the
// palettes' window commands, on a new document of a window on the offscreen driver.
#include "application/editing/undo/CreateAction.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/primitives/3dCube.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/objects/3dPath.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResourceEnv.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/InterfaceFilesFixture.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Gives a document window its commands, by name through HandleWindowCommand or by direct calls,
// and reads the effect back from the document: flags, camera positions, selection, render state
// and undo ring. Each test has a new window and document from the fixture, whose helpers add cubes
// and build the messages. Option and mode codes held as strings in the tables are packed here,
// first character in the top byte, so a string needs at least four characters. Results matter as
// well as effects, since some commands answer kUITaken and others 0 for success.
uint32_t Code(const char* text)
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16
        | uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}

// Owns the window under test. The interface and cf it is built on belong to the base fixture, so
// the window has to be gone before the base is torn down.
class DocWindowCommandsTest : public InterfaceFilesTest {
protected:
    void SetUp() override
    {
        InterfaceFilesTest::SetUp();
        window = std::make_unique<CDocWindow>(&cf, interface);
        ASSERT_TRUE(window->IsValid());
        // A small image, 48 wide and 30 high. Unequal sides let the render region test tell width
        // from height.
        const C2iVector size(48, 30);
        ASSERT_EQ(window->NewDocument(&size, &size, false), 0);
    }
    void TearDown() override
    {
        // Key states are kept outside the window, so a Shift still held after a failed test must
        // not reach the next one.
        px::HeadlessResetInput();
        window.reset();
        InterfaceFilesTest::TearDown();
    }

    CTelmo3dDocument& Doc() { return window->Document(); }
    C3dCamera* Camera(uint32_t index) { return Doc().ViewCamera(index); }
    uint32_t EnvFlags() { return Doc().EnvParms().m_nFlags; }

    // A unit cube (-0.5 .. 0.5) centred at at, in the scene's tables.
    C3dCube* AddCube(const C3dVector& at)
    {
        // The cube is registered before it is placed, and the tables are rebuilt last, after
        // Notify, so that they take in its final position. The checks are EXPECT because ASSERT
        // cannot be used in a function that returns a value.
        auto* cube = new C3dCube;
        cube->SetDefaults();
        EXPECT_EQ(Doc().ObjectSystem()->Register(cube), 0);
        C34Matrix link;
        link.SetIdentity();
        link.SetTranslation(at.x, at.y, at.z);
        cube->SetLinkMatrix(link);
        cube->Notify();
        EXPECT_EQ(Doc().RebuildObjectTables(false), 0);
        return cube;
    }
    // Height is y, so the smallest y of the world bounds is the underside. For an upright unit
    // cube that is its centre less 0.5.
    static double Bottom(C3dObject& object) { return object.WorldBounds().min.y; }
    static C3dVector World(C3dObject& object)
    {
        C3dVector out;
        object.WorldPosition(out);
        return out;
    }
    uint32_t SceneObjects()
    {
        // The holder keeps the object system held while it is counted and lets go at the end of
        // the function.
        CHolder hold(Doc().ObjectSystem());
        return Doc().ObjectSystem()->Count();
    }

    // Builds the message as a palette would send it: the command by name, its arguments in the
    // first three data words.
    static CUIMessage Command(const char* name, int32_t word0 = 0, int32_t word1 = 0, int32_t word2 = 0)
    {
        CUIMessage message(CUIMessage::kCommand, name, "", "doc window", 0);
        message.m_data[0] = word0;
        message.m_data[1] = word1;
        message.m_data[2] = word2;
        return message;
    }
    int32_t Send(const char* name, int32_t word0 = 0, int32_t word1 = 0, int32_t word2 = 0)
    {
        return window->HandleWindowCommand(Command(name, word0, word1, word2));
    }
    // Bypasses the command names and calls SetRenderOption directly. The option's code travels in
    // data word 0 and the on or off state in parameter 0.
    int32_t SetOption(const char* code, bool on)
    {
        CUIMessage message = Command("render options menu", int32_t(Code(code)));
        message.SetPar0(on ? 1 : 0);
        return window->SetRenderOption(message);
    }

    std::unique_ptr<CDocWindow> window;
};

TEST_F(DocWindowCommandsTest, UndoAfterADuplicateRemovesTheCopies)
{
    // Both variants run in one document, so the second round finds the first cube still there.
    // Counts are therefore compared with before and not with fixed numbers.
    for (const bool withTransform : {false, true}) {
        SCOPED_TRACE(withTransform ? "with transform" : "plain");
        C3dCube* cube = AddCube({0, 2, 0});
        ASSERT_EQ(Doc().Selection().Add(cube, true), 0);
        const uint32_t before = SceneObjects();
        ASSERT_EQ(window->DuplicateSelection(withTransform), 0);
        // The copy has taken the original's place in the selection, which is how the test gets
        // hold of it.
        ASSERT_EQ(Doc().Selection().Count(), 1u);
        C3dObject* copy = Doc().Selection().First();
        ASSERT_NE(copy, cube);
        EXPECT_EQ(copy->System(), Doc().ObjectSystem());
        EXPECT_EQ(SceneObjects(), before + 1);
        auto* action = dynamic_cast<CCreateAction*>(Doc().UndoRing().TopAction());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->ObjectCount(), 1u);

        ASSERT_EQ(Doc().UndoRing().Undo(), 0);
        EXPECT_EQ(SceneObjects(), before);
        // Undo takes the copy out of the scene but does not destroy it, so the pointer can still
        // be read here.
        EXPECT_NE(copy->System(), Doc().ObjectSystem());
        EXPECT_EQ(cube->System(), Doc().ObjectSystem());
    }
}

TEST_F(DocWindowCommandsTest, LandingMovesUpFromBelowAndLeavesLockedAndPathBoundObjects)
{
    // Far from the ground plane, so that only height 0 stops them.
    C3dCube* below = AddCube({1000, -5, 0});
    C3dCube* locked = AddCube({1020, 5, 0});
    // The locked cube and the rider both hang at height 5 and would drop if they were landed, so
    // an unchanged height shows they were skipped.
    locked->SetFlags(C3dObject::kLocked, true);
    auto* path = new C3dPath;
    path->SetDefaults();
    ASSERT_EQ(Doc().ObjectSystem()->Register(path), 0);
    C3dCube* rider = AddCube({1040, 5, 0});
    ASSERT_EQ(path->AddChild(rider), 0);
    // The rider is a child of the path and also carries the follow flag; the pair makes it bound
    // to the path.
    rider->SetFlags(C3dObject::kFollowPath, true);
    rider->Notify();
    ASSERT_EQ(Doc().RebuildObjectTables(false), 0);
    const C3dVector lockedAt = World(*locked);
    const C3dVector riderAt = World(*rider);
    for (C3dObject* object :
        {static_cast<C3dObject*>(below), static_cast<C3dObject*>(locked), static_cast<C3dObject*>(rider)})
        ASSERT_EQ(Doc().Selection().Add(object, false), 0);

    // The lowest cube's underside starts at -5 - 0.5 = -5.5 and rises by 5.5 - 0.0001, which
    // leaves it at -0.0001.
    ASSERT_EQ(window->LandSelection(), 0);
    // Up by the height less the gap left above the ground.
    EXPECT_NEAR(Bottom(*below), -0.0001, 1e-7);
    // Landing is purely vertical, so x stays where it was.
    EXPECT_NEAR(World(*below).x, 1000, 1e-9);
    EXPECT_DOUBLE_EQ(World(*locked).y, lockedAt.y);
    EXPECT_DOUBLE_EQ(World(*rider).y, riderAt.y);
    EXPECT_NE(window->RenderFlags() & CDocWindow::kRenderSceneChanged, 0u);
}

TEST_F(DocWindowCommandsTest, AnObjectRestingOnASurfaceSinksInEachPassAnotherObjectForces)
{
    // The underside starts at 0.5005 - 0.5 = 0.0005, close enough to the ground to count as
    // resting. The other two stand 2000 away in x, so they affect this cube only by causing
    // further passes.
    C3dCube* resting = AddCube({1000, 0.5005, 0});
    C3dCube* lower = AddCube({-1000, 9.5, 0});
    C3dCube* upper = AddCube({-1000, 20.5, 0});
    for (C3dObject* object :
        {static_cast<C3dObject*>(resting), static_cast<C3dObject*>(lower), static_cast<C3dObject*>(upper)})
        ASSERT_EQ(Doc().Selection().Add(object, false), 0);

    ASSERT_EQ(window->LandSelection(), 0);
    // Pass 0 drops both stacked cubes, pass 1 the upper one again onto the lower one's new top:
    // the resting cube, inside the tolerance both times, sinks by the gap in each.
    EXPECT_NEAR(Bottom(*resting), 0.0005 - 2 * 0.0001, 1e-7);
    // The lower cube falls from 9 to 0.0001 in pass 0 and sinks by the gap of 0.0001 in pass 1, to
    // 0. The upper one lands in pass 1 on the top as it was after pass 0, 1.0001, and keeps the
    // gap above it: 1.0002.
    EXPECT_NEAR(Bottom(*lower), 0.0, 1e-7);
    EXPECT_NEAR(Bottom(*upper), 1.0002, 1e-7);
}

TEST_F(DocWindowCommandsTest, CentringOnASelectionOfOnlyTheCameraLeavesItUnchanged)
{
    // With a flat view current, one of the scene camera and the director can be selected.
    C3dCamera* top = Camera(C3dDocument::kTop);
    Doc().SetActiveCamera(top);
    C3dCamera* director = Camera(C3dDocument::kDirector);
    // Which of the two cameras can be selected depends on the current view, so the test takes the
    // one that can.
    if (!director->IsSelectable())
        director = Camera(C3dDocument::kPerspective);
    ASSERT_EQ(Doc().Selection().Add(director, true), 0);
    ASSERT_EQ(Doc().Selection().Count(), 1u);
    // All twelve numbers of the placement are compared, so a turn of the camera would show as well
    // as a move.
    const C34Matrix before = director->Placement().WorldMatrix();
    EXPECT_EQ(window->CentreOnSelection(director, false), 0);
    EXPECT_EQ(window->CentreOnSelection(director, true), 0);
    const C34Matrix after = director->Placement().WorldMatrix();
    for (int i = 0; i < 12; ++i) {
        // Checked by itself so that a placement spoiled by centring on nothing is reported as not
        // a number.
        EXPECT_FALSE(std::isnan(after.m[i]));
        EXPECT_DOUBLE_EQ(after.m[i], before.m[i]);
    }
    // With a cube beside it the top view slides over the cube.
    C3dCube* cube = AddCube({3, 1, -2});
    ASSERT_EQ(Doc().Selection().Add(cube, true), 0);
    // The top view looks down the y axis: centring slides it in x and z and must keep its height.
    const double height = World(*top).y;
    EXPECT_EQ(window->CentreOnSelection(top, false), 0);
    EXPECT_NEAR(World(*top).x, 3, 1e-9);
    EXPECT_NEAR(World(*top).z, -2, 1e-9);
    EXPECT_DOUBLE_EQ(World(*top).y, height);
}

TEST_F(DocWindowCommandsTest, CameraModesSetTheirPivotBitsAndAnUnknownCodeNone)
{
    C3dCamera* director = Camera(C3dDocument::kDirector);
    // The modes are expected on the active camera, so the director has to be the current view for
    // the checks below.
    ASSERT_EQ(Doc().ActiveCamera(), director);
    struct SCase {
        const char* code;
        int32_t mode;
        uint32_t bits;
    };
    const SCase cases[] = {
        {"trak", 0, CDocWindow::kPivotOrbit | CDocWindow::kPivotScene},
        {"cnts", 1, CDocWindow::kPivotOrbit | CDocWindow::kPivotSelection},
        {"trpd", 2, CDocWindow::kPivotOrbit | CDocWindow::kPivotOwn},
        {"free", 3, CDocWindow::kPivotFree},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(window->SetCameraMode(Code(c.code)), kUITaken);
        EXPECT_EQ(window->CameraMode(), c.mode);
        // Compared over the whole mask, so bits left behind by the mode before would fail here.
        EXPECT_EQ(director->Flags() & CDocWindow::kPivotBits, c.bits);
    }
    const uint32_t flags = director->Flags();
    const uint32_t flags2 = director->Flags2();
    const uint32_t sceneFlags = Camera(C3dDocument::kPerspective)->Flags();
    // An unknown code is still answered as taken, but it changes neither camera and leaves mode 3
    // from the last row of the table.
    EXPECT_EQ(window->SetCameraMode(FourCharCode("zzzz")), kUITaken);
    EXPECT_EQ(director->Flags(), flags);
    EXPECT_EQ(director->Flags2(), flags2);
    EXPECT_EQ(Camera(C3dDocument::kPerspective)->Flags(), sceneFlags);
    EXPECT_EQ(window->CameraMode(), 3);
}

TEST_F(DocWindowCommandsTest, RenderOptionsReadBackAndOnlyTheRenderOnesRestart)
{
    C3dRaytraceParm& parms = *Doc().RaytraceParms();
    struct SCase {
        const char* code;
        int32_t index; // RenderOption index that reads it back
        uint32_t expected; // what it answers after the switch on
        int32_t result;
        bool restarts;
    };
    // An expected value of 1 belongs to a plain switch. Where it is a code, several options share
    // one index and the answer names the chosen one, as with "supq" and "preq" at index 0.
    const SCase cases[] = {
        {"mask", 5, 1, 0, true},
        {"sosh", 10, 1, 0, true},
        {"tram", 14, 1, 0, true},
        {"agol", 1, FourCharCode("agol"), 0, true},
        {"supq", 0, FourCharCode("supq"), kUITaken, true},
        {"preq", 0, FourCharCode("preq"), kUITaken, true},
        {"360p", 4, FourCharCode("360p"), kUITaken, true},
        {"pers", 4, FourCharCode("pers"), kUITaken, true},
        {"bspo", 2, FourCharCode("bspo"), kUITaken, false},
        {"grio", 2, FourCharCode("grio"), kUITaken, false},
        {"rprt", 3, 1, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.code);
        // Put back to finished before each row, so that any other state afterwards was caused by
        // this option.
        parms.MarkFinished();
        const uint32_t before = window->RenderFlags();
        EXPECT_EQ(SetOption(c.code, true), c.result);
        EXPECT_EQ(window->RenderOption(c.index), c.expected);
        EXPECT_EQ(parms.m_nRenderState != C3dRaytraceParm::kStateFinished, c.restarts);
        // An option that does not restart must not raise any render flag either.
        if (!c.restarts) {
            EXPECT_EQ(window->RenderFlags(), before);
        }
    }
    EXPECT_NE(EnvFlags() & CDocWindow::kOptionAccelerator, 0u);
    // "bspo" and "grio" share index 2 and "grio" came later in the table, so the grid is the
    // choice that remains.
    EXPECT_EQ(Doc().OptimizerCode(), C3dDocument::kOptimizerGrid);
    // Quality 3 has no code; an index past the table answers 0.
    parms.m_nQuality = 3;
    EXPECT_EQ(window->RenderOption(0), 0u);
    EXPECT_EQ(window->RenderOption(15), 0u);
}

TEST_F(DocWindowCommandsTest, MaskDistanceAndAltitudeExcludeEachOtherWhenSwitchedOn)
{
    // The mask 0x1c00 covers three bits, 0x400, 0x800 and 0x1000. With "mask" on first, "dist"
    // must leave 0x800 alone, and "alti" then 0x1000 alone.
    ASSERT_EQ(SetOption("mask", true), 0);
    ASSERT_EQ(SetOption("dist", true), 0);
    EXPECT_EQ(EnvFlags() & 0x1c00, 0x800u);
    ASSERT_EQ(SetOption("alti", true), 0);
    EXPECT_EQ(EnvFlags() & 0x1c00, 0x1000u);
    // Switching one off leaves the others alone.
    ASSERT_EQ(SetOption("mask", false), 0);
    EXPECT_EQ(EnvFlags() & 0x1c00, 0x1000u);
    // "regq" and "defq" are two ends of one bit: the first sets it and the second clears it.
    ASSERT_EQ(SetOption("regq", true), kUITaken);
    EXPECT_NE(EnvFlags() & CDocWindow::kOptionRegularQuality, 0u);
    ASSERT_EQ(SetOption("defq", true), kUITaken);
    EXPECT_EQ(EnvFlags() & CDocWindow::kOptionRegularQuality, 0u);
}

TEST_F(DocWindowCommandsTest, AResolutionOptionSizesBothImages)
{
    // The document was made at 48 by 30, so 640 by 240 in both the render and the view size can
    // only come from the option.
    ASSERT_EQ(SetOption("res4", true), kUITaken);
    const SDocSettingsData& settings = Doc().DocSettings()->Data();
    EXPECT_EQ(settings.renderSize[0], 640);
    EXPECT_EQ(settings.renderSize[1], 240);
    EXPECT_EQ(settings.viewSize[0], 640);
    EXPECT_EQ(settings.viewSize[1], 240);
}

TEST_F(DocWindowCommandsTest, TheRenderButtonsLeaveTheRenderPending)
{
    C3dRaytraceParm& parms = *Doc().RaytraceParms();
    // Nothing to resume: a beep, and the render is pending all the same.
    parms.MarkFinished();
    // The counter runs on from earlier beeps, so only the difference is checked.
    const uint32_t beeps = px::BeepCount();
    ASSERT_EQ(Send("resume render button"), kUITaken);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_NE(window->RenderFlags() & CDocWindow::kRenderPending, 0u);
    // Resuming must not ask for a fresh start, and the state stays finished; that is what sets it
    // apart from the two buttons below.
    EXPECT_EQ(window->RenderFlags() & CDocWindow::kRenderStartOver, 0u);
    EXPECT_EQ(parms.m_nRenderState, C3dRaytraceParm::kStateFinished);
    EXPECT_NE(window->ViewState() & CDocWindow::kViewImage, 0u);

    for (const char* name : {"render all button", "clear & render button"}) {
        SCOPED_TRACE(name);
        // Finished again before each button, so the restart state cannot be left over from the one
        // before.
        parms.MarkFinished();
        ASSERT_EQ(Send(name), kUITaken);
        EXPECT_NE(window->RenderFlags() & CDocWindow::kRenderPending, 0u);
        EXPECT_NE(window->RenderFlags() & CDocWindow::kRenderStartOver, 0u);
        EXPECT_EQ(parms.m_nRenderState, C3dRaytraceParm::kStateRestart);
    }
    // "render all" makes the whole image the render area.
    SDocSettingsData& settings = Doc().DocSettings()->Data();
    // Two of the four edges are moved off the full image first; without that the region could
    // already be whole and the check would prove nothing.
    settings.renderRegion[0] = 5;
    settings.renderRegion[3] = 7;
    ASSERT_EQ(Send("render all button"), kUITaken);
    // The third number is the height, 30, and the fourth the width, 48, the reverse of the order
    // in the size vector.
    const int32_t whole[4] = {0, 0, 30, 48};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(settings.renderRegion[i], whole[i]);
}

TEST_F(DocWindowCommandsTest, EachTexturesButtonFlipsTheBitAndTheSkysPlainBackground)
{
    C3dSky* sky = Doc().Sky();
    ASSERT_NE(sky, nullptr);
    // Three presses cover both directions of the switch whichever way it starts.
    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE(press);
        const uint32_t before = EnvFlags() & CDocWindow::kOptionTexturesOff;
        ASSERT_EQ(Send("textures on/off button"), kUITaken);
        const uint32_t after = EnvFlags() & CDocWindow::kOptionTexturesOff;
        EXPECT_NE(after, before);
        // The bit means textures are off, so the sky has its plain background exactly while the
        // bit is clear.
        EXPECT_EQ((sky->Flags() & CDocWindow::kSkyPlainBackground) != 0, after == 0);
    }
}

TEST_F(DocWindowCommandsTest, ViewDotsStoreAndRecallAndAnIndexOutsideTheDotsAnswersOne)
{
    // The dots run from 0 to 7. 8 is the first index past them, and a refused index answers 1
    // instead of kUITaken.
    for (const int32_t index : {-1, 8, 100})
        EXPECT_EQ(Send("view dot", index, 0, 2), 1) << index;

    // Store the director's view in dot 3, then recall it: back into the director.
    C3dCamera* director = Camera(C3dDocument::kDirector);
    // The dots' cameras come after the standard ones in the same index, so dot 3 is
    // kStandardCameras + 3.
    C3dCamera* dot = Camera(C3dDocument::kStandardCameras + 3);
    ASSERT_EQ(Send("view dot", 3, 0, 2), kUITaken);
    EXPECT_NE(dot->Flags2() & C3dDocument::kDotCameraBit, 0u);
    // The dot keeps the kind of view it was stored from, and recalling uses this to choose the
    // camera to restore into.
    EXPECT_EQ(dot->ViewKind(), int32_t(C3dDocument::kDirector));
    EXPECT_STREQ(dot->Name(), "dot3");

    // A view index out of range restores into "right".
    dot->SetViewKind(42);
    ASSERT_EQ(Send("view dot", 3, 2, 2), kUITaken);
    C3dCamera* right = Camera(2);
    EXPECT_EQ(Doc().ActiveCamera(), right);
    // Only the view is restored: the camera keeps its own name and does not become a dot camera
    // itself.
    EXPECT_STREQ(right->Name(), "right");
    EXPECT_EQ(right->Flags2() & C3dDocument::kDotCameraBit, 0u);
    // The director has not moved since the view was stored, so its present position serves as the
    // expected one.
    EXPECT_NEAR(World(*right).x, World(*director).x, 1e-9);
    EXPECT_NEAR(World(*right).y, World(*director).y, 1e-9);

    // Dot 0 always brings back the director; clearing a dot drops its stored view.
    ASSERT_EQ(Send("view dot", 0, 2, 0), kUITaken);
    EXPECT_EQ(Doc().ActiveCamera(), director);
    ASSERT_EQ(Send("view dot", 3, 2, 0), kUITaken);
    EXPECT_EQ(dot->Flags2() & C3dDocument::kDotCameraBit, 0u);
}

TEST_F(DocWindowCommandsTest, ViewControlSwitchesViewsAndEightResetsThemAll)
{
    C3dCamera* scene = Camera(C3dDocument::kPerspective);
    C3dCamera* director = Camera(C3dDocument::kDirector);
    ASSERT_EQ(Send("view control", 0), kUITaken);
    EXPECT_EQ(Doc().ActiveCamera(), scene);
    // The scene camera is an object in the scene, hidden while it is the one looked through and
    // shown again once another view is chosen.
    EXPECT_NE(scene->Flags() & C3dObject::kHidden, 0u);
    ASSERT_EQ(Send("view control", 3), kUITaken);
    EXPECT_EQ(Doc().ActiveCamera(), Camera(3));
    EXPECT_EQ(scene->Flags() & C3dObject::kHidden, 0u);

    // The scene camera moved and animated; the top view moved.
    C3dVector moved(7, 7, 7);
    scene->SetPosition(moved, false);
    bool changed = false;
    ASSERT_EQ(scene->AddKey(0, changed, C3dObject::kTrackLocation), 0);
    // Makes sure there is a key to lose, so that the count of 0 after the reset means something.
    ASSERT_GT(scene->TimelineKeyCount(C3dObject::kTrackLocation), 0u);
    C3dCamera* top = Camera(C3dDocument::kTop);
    // Taken before the view is moved to 50, as the place the reset has to bring it back to.
    const C3dVector topAt = World(*top);
    top->SetPosition(C3dVector(50, 50, 50), false);

    ASSERT_EQ(Send("view control", 8), kUITaken);
    EXPECT_EQ(Doc().ActiveCamera(), director);
    EXPECT_EQ(scene->TimelineKeyCount(C3dObject::kTrackLocation), 0u);
    EXPECT_NEAR(World(*top).x, topAt.x, 1e-9);
    EXPECT_NEAR(World(*top).y, topAt.y, 1e-9);
    // Asks only that the camera has left the 7 it was moved to, without fixing where the reset
    // puts it.
    EXPECT_GT(std::fabs(World(*scene).x - 7), 1e-6);

    // 9 and -1 lie just outside the accepted words 0 to 8: they answer 0 and the current view
    // stays.
    EXPECT_EQ(Send("view control", 9), 0);
    EXPECT_EQ(Send("view control", -1), 0);
    EXPECT_EQ(Doc().ActiveCamera(), director);
}

TEST_F(DocWindowCommandsTest, PreviewModeAndEditSpaceFollowTheirWords)
{
    ASSERT_EQ(Send("preview mode button", 2), kUITaken);
    EXPECT_NE(EnvFlags() & CDocWindow::kOptionPreviewDriver, 0u);
    // The word 0x100 switches the driver bit off again, where 2 had switched it on.
    ASSERT_EQ(Send("preview mode button", 0x100), kUITaken);
    EXPECT_EQ(EnvFlags() & CDocWindow::kOptionPreviewDriver, 0u);

    const struct {
        int32_t word;
        int32_t space;
    } spaces[] = {{1, 1}, {3, 2}, {2, 0}, {7, 0}};
    // Words 1 and 3 select spaces 1 and 2, and the others tried fall back to 0. The 2 follows the
    // 3 in the table, so its 0 replaces a space 2 and is not just a starting value.
    for (const auto& c : spaces) {
        EXPECT_EQ(Send("edit space", c.word), 0);
        EXPECT_EQ(window->EditSpace(), c.space) << c.word;
    }
    // An unknown command answers 0, the same as a carried-out "edit space", so the result alone
    // does not tell the two apart.
    EXPECT_EQ(Send("no such command"), 0);
}

TEST_F(DocWindowCommandsTest, SoloHidesTheRestAndGivesBackWhatItHid)
{
    C3dCube* kept = AddCube({0, 1, 0});
    C3dCube* hidden = AddCube({2, 1, 0});
    C3dCube* wasHidden = AddCube({4, 1, 0});
    // Hidden before solo starts. Leaving solo must not show this cube, only the ones solo itself
    // hid.
    wasHidden->SetFlags(C3dObject::kHidden, true);
    ASSERT_EQ(Doc().Selection().Add(kept, true), 0);
    // Both flag words are recorded after the selection is made and just before solo, as the state
    // to get back.
    const uint32_t flags[3] = {kept->Flags(), hidden->Flags(), wasHidden->Flags()};
    const uint32_t flags2[3] = {kept->Flags2(), hidden->Flags2(), wasHidden->Flags2()};

    EXPECT_EQ(window->EnterSolo(true), 0);
    EXPECT_TRUE(window->IsSoloed());
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_TRUE(kept->IsVisible());
    EXPECT_EQ(Camera(C3dDocument::kPerspective)->Flags() & 0x10, 0u);

    EXPECT_EQ(window->LeaveSolo(true), 0);
    EXPECT_FALSE(window->IsSoloed());
    C3dCube* cubes[3] = {kept, hidden, wasHidden};
    for (int i = 0; i < 3; ++i) {
        // The selected bit is left out of the comparison; all the other bits must be exactly as
        // before.
        EXPECT_EQ(cubes[i]->Flags() & ~C3dObject::kSelected, flags[i] & ~C3dObject::kSelected) << i;
        EXPECT_EQ(cubes[i]->Flags2(), flags2[i]) << i;
    }
}

TEST_F(DocWindowCommandsTest, SelectionCommandsReplaceUnlessShiftIsHeld)
{
    C3dCube* first = AddCube({0, 1, 0});
    C3dCube* second = AddCube({2, 1, 0});
    // The text is what SelectWithText looks for, so of the two cubes only this one matches.
    second->SetText(0, "note");
    ASSERT_EQ(Doc().Selection().Add(first, true), 0);
    EXPECT_EQ(window->SelectWithText(), 0);
    EXPECT_FALSE(first->IsSelected());
    EXPECT_TRUE(second->IsSelected());

    ASSERT_EQ(Doc().Selection().Add(first, true), 0);
    // Shift is held just around the one call: with it the match is added to the first cube, and
    // the commands further down run without it.
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    EXPECT_EQ(window->SelectWithText(), 0);
    px::HeadlessResetInput();
    EXPECT_TRUE(first->IsSelected());
    EXPECT_TRUE(second->IsSelected());

    EXPECT_EQ(window->DeselectAll(), 0);
    EXPECT_EQ(Doc().Selection().Count(), 0u);
    EXPECT_EQ(window->SelectAll(), 0);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_TRUE(second->IsSelected());
    ASSERT_EQ(window->DeselectAll(), 0);
    ASSERT_EQ(Doc().Selection().Add(second, true), 0);
    // Starting with only the second cube selected, inverting has to swap the two.
    EXPECT_EQ(window->InvertSelection(), 0);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_FALSE(second->IsSelected());
}

TEST_F(DocWindowCommandsTest, APointInFrontOfTheCameraOnlyWithTheObjectsInViewPreference)
{
    // The preferences are shared beyond this test, so the value is kept and written back before
    // the geometry is checked.
    const int32_t saved = PrefsBlock().objectsInView;
    C3dVector point(1, 2, 3);
    PrefsBlock().objectsInView = 0;
    // With the preference off the call answers 1, and the caller has no point to use.
    EXPECT_EQ(window->PointInFrontOfCamera(point), 1);
    PrefsBlock().objectsInView = 1;
    ASSERT_EQ(window->PointInFrontOfCamera(point), 0);
    PrefsBlock().objectsInView = saved;
    // 8 * sqrt(2) ahead of the level director, on the side of its pivot.
    C3dCamera* director = Camera(C3dDocument::kDirector);
    const C3dVector eye = World(*director);
    const C3dVector ahead = VectorDifference(point, eye);
    // The distance is 8 * 1.41421, about 11.314. The director looks level, so the whole of it lies
    // in x and z and the height difference is 0.
    EXPECT_NEAR(std::sqrt(ahead.SquaredLength()), 8 * std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(ahead.y, 0, 1e-9);
    C3dVector pivot;
    director->LinkPosition(pivot);
    const C3dVector toPivot = VectorDifference(pivot, eye);
    // A positive dot product in the ground plane means the point lies on the pivot's side of the
    // camera and not behind it.
    EXPECT_GT(ahead.x * toPivot.x + ahead.z * toPivot.z, 0);
}

TEST_F(DocWindowCommandsTest, MatchingTheViewCamerasCopiesTheSceneCameraOntoTheDirector)
{
    C3dCamera* scene = Camera(C3dDocument::kPerspective);
    C3dCamera* director = Camera(C3dDocument::kDirector);
    // With the top view current, neither of the two cameras being matched is the active one.
    Doc().SetActiveCamera(Camera(C3dDocument::kTop));
    scene->SetFieldOfView(0.5);
    const C3dVector sceneAt = World(*scene);
    // The first argument gives the direction: false copies the scene camera onto the director, and
    // true, used below, the director onto the scene camera.
    ASSERT_EQ(window->MatchViewCameras(false, false), 0);
    EXPECT_NEAR(World(*director).x, sceneAt.x, 1e-9);
    EXPECT_NEAR(World(*director).y, sceneAt.y, 1e-9);
    EXPECT_NEAR(World(*director).z, sceneAt.z, 1e-9);
    EXPECT_DOUBLE_EQ(director->FieldOfView(), 0.5);
    EXPECT_DOUBLE_EQ(director->Heading(), scene->Heading());

    // From: the director's view back onto the scene camera.
    director->SetPosition(C3dVector(4, 5, 6), false);
    // Position and field of view both differ from what the first match left, so the scene camera
    // can only get them from the second.
    director->SetFieldOfView(0.75);
    ASSERT_EQ(window->MatchViewCameras(true, false), 0);
    EXPECT_NEAR(World(*scene).x, 4, 1e-9);
    EXPECT_NEAR(World(*scene).y, 5, 1e-9);
    EXPECT_NEAR(World(*scene).z, 6, 1e-9);
    EXPECT_DOUBLE_EQ(scene->FieldOfView(), 0.75);
}

TEST_F(DocWindowCommandsTest, MatchingTheViewCamerasIsOneUndoableStep)
{
    C3dCamera* scene = Camera(C3dDocument::kPerspective);
    C3dCamera* director = Camera(C3dDocument::kDirector);
    Doc().SetActiveCamera(Camera(C3dDocument::kTop));
    scene->SetFieldOfView(0.5);
    // Set apart from the scene camera's 0.5, so that matching, undoing and redoing each show as a
    // change of value.
    director->SetFieldOfView(0.9);
    const C3dVector directorAt = World(*director);
    ASSERT_EQ(window->MatchViewCameras(false, false), 0);
    ASSERT_DOUBLE_EQ(director->FieldOfView(), 0.5);
    // A single Undo must bring back position and field of view together; separate steps would
    // leave one of them matched.
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_DOUBLE_EQ(director->FieldOfView(), 0.9);
    EXPECT_NEAR(World(*director).x, directorAt.x, 1e-9);
    EXPECT_NEAR(World(*director).z, directorAt.z, 1e-9);
    ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    EXPECT_DOUBLE_EQ(director->FieldOfView(), 0.5);
}

} // namespace
