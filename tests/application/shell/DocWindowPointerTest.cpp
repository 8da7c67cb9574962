// Presses in the document window with scripted moves: the click and marquee selection, the
// manipulator's answers and drag, the Space roads (rectangle zoom, view pan), the scene camera's
// sight-line drag, the rendered image's marquee and pan, the link and track pick and the rectangle
// zoom with its undo step.
#include "application/editing/CameraAction.h"
#include "application/editing/ManipulationObject.h"
#include "application/editing/undo/NOPAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/objects/camera/3dCamera.h"
#include "application/ui/UICmFunction.h"
#include "framework/elements/Element.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/support/ScriptedInput.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

const CiRect kView(10, 20, 210, 320);
constexpr uint32_t kKeyF5 = 116;
constexpr uint32_t kPanBits = 0xC00;

// A manipulator that answers its press as told and notes what the window shows during its drag.
class CTestManipulator : public CManipulationObject {
public:
    explicit CTestManipulator(CDocWindow& window, int32_t answer)
        : CManipulationObject(nullptr)
        , m_window(window)
        , m_answer(answer)
    {
    }
    int32_t Draw(C3dDraw&) override { return 0; }
    int32_t ButtonDown(C3dDraw&, const C2iVector&) override { return m_answer; }
    int32_t Drag(C3dDraw&, const C2iVector& point) override
    {
        drags.push_back(point);
        draggingSeen = draggingSeen && m_window.Dragging();
        return dragAnswer;
    }
    int32_t ButtonUp(C3dDraw&, const C2iVector&) override
    {
        draggingAtUp = m_window.Dragging();
        return 0;
    }
    std::vector<C2iVector> drags;
    bool draggingSeen = true;
    bool draggingAtUp = true;
    int32_t dragAnswer = 0;

private:
    CDocWindow& m_window;
    int32_t m_answer;
};

class DocWindowPointerTest : public NewDocumentTest {
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        ASSERT_TRUE(cf.AddTarget(intptr_t(this) + 1, ListenCodes));
        px::HeadlessResetInput();
        ShowView(viewSize, kView);
        window->SetCurrentManipulator(nullptr);
        Redraw();
        ASSERT_EQ(Doc().UndoRing().Clear(), 0);
        codes.clear();
    }
    void TearDown() override
    {
        cf.RemoveTarget(intptr_t(this) + 1);
        px::HeadlessResetInput();
        CTimer::SetClock(nullptr);
        NewDocumentTest::TearDown();
    }

    static int32_t ListenCodes(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        if (std::string(m.m_name) == "objinfochanged")
            reinterpret_cast<DocWindowPointerTest*>(self - 1)->codes.push_back(m.Par0());
        return 0;
    }

    void Redraw()
    {
        window->SetRedrawFlags(CDocWindow::kRedrawAll);
        ASSERT_EQ(window->RedrawView(false), 0);
    }
    CiRect ViewRect() const { return CDocWindow::InWindow(*window->DocImage()); }
    // Desktop points of a point of the window and of the view.
    C2iVector Desk(const C2iVector& local) const { return window->LocalToPelixDesktop(local); }
    C2iVector ViewDesk(const C2iVector& view) const { return Desk(view + ViewRect().TopLeft()); }
    C2iVector PixelOf(const C3dVector& point)
    {
        C2iVector at;
        window->Draw().ProjectPoint(point, at);
        return at;
    }
    // The press at the desktop point the script starts with.
    int32_t Press(const C2iVector& desk)
    {
        CPlatformData data(window->DestWindow(), CPlatformData::kLButtonDown, 0, 0);
        data.SetPointerLoc(desk);
        return window->HandleButtonDown(&data);
    }
    static void Keys(bool space, bool control, bool option, bool shift)
    {
        px::HeadlessSetKeyDown(px::kKeySpace, space);
        px::HeadlessSetKeyDown(px::kKeyControl, control);
        px::HeadlessSetKeyDown(px::kKeyAlt, option);
        px::HeadlessSetKeyDown(px::kKeyShift, shift);
    }
    C3dCamera& Camera(uint32_t index) { return *Doc().StandardCamera(index); }
    // The actions on the undo ring, taken back one by one (the ring is used up).
    int32_t UndoDepth()
    {
        int32_t n = 0;
        for (CUndoableAction* top = Doc().UndoRing().TopAction();
             top != nullptr && !top->IsUndone() && n < 16; top = Doc().UndoRing().TopAction()) {
            EXPECT_EQ(Doc().UndoRing().Undo(), 0);
            ++n;
        }
        return n;
    }
    bool PointerHidden() const { return CAppl::Appl() != nullptr && CAppl::Appl()->PointerHidden(); }

    C2iVector viewSize {300, 200};
    std::vector<intptr_t> codes;
};

C3dVector Row(const C34Matrix& m, int32_t r)
{
    return {m.m[3 * r], m.m[3 * r + 1], m.m[3 * r + 2]};
}

} // namespace

TEST(DocWindowAngleDifference, TurnsTakeTheShortWayAcrossTheSeam)
{
    struct Row {
        double a;
        double b;
        double turn;
    };
    const Row rows[] = {
        {3.0, -3.0, -6.0 + 6.283185307179586},
        {1.0, -1.5, -2.5},
        {-3.0, 3.0, 6.0 - 6.283185307179586},
        {-1.0, 1.5, 2.5},
        {0.5, 0.5 + 1e-12, 0.0},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(CDocWindow::AngleDifference(row.a, row.b), row.turn, 1e-12) << row.a << " " << row.b;
    EXPECT_NEAR(CDocWindow::AngleDifference(3.0, -3.0), 0.2832, 1e-4);
}

// A press while a modal dialog is open beeps and is consumed; nothing is selected or changed.
TEST_F(DocWindowPointerTest, APressOutsideTheModalLevelBeepsAndIsConsumed)
{
    C3dObject* ball = AddSphere({0, 1, 0}, 2);
    Select({ball});
    const int32_t level = cf.ModalityLevel();
    cf.SetModalityLevel(level + 1);
    const uint32_t beeps = px::BeepCount();
    sdltest::CScriptedInput script;
    script.Press(ViewDesk({5, 5}).x, ViewDesk({5, 5}).y).Release().Begin();
    EXPECT_EQ(Press(ViewDesk({5, 5})), kUITaken);
    cf.SetModalityLevel(level);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_EQ(Selected(), std::vector<C3dObject*>({ball}));
    EXPECT_TRUE(codes.empty());
}

// A click in empty space without Shift empties the selection; with Shift it changes nothing.
TEST_F(DocWindowPointerTest, AClickInEmptySpaceDeselectsUnlessShiftIsHeld)
{
    C3dObject* ball = AddSphere({0, 1, 0}, 0.2);
    for (const bool shift : {true, false}) {
        Select({ball});
        Keys(false, false, false, shift);
        sdltest::CScriptedInput script;
        const C2iVector at = ViewDesk({5, 5});
        script.Press(at.x, at.y).Release().Begin();
        EXPECT_EQ(Press(at), 0) << shift;
        EXPECT_EQ(Selected().size(), shift ? 1u : 0u) << shift;
        EXPECT_FALSE(window->Dragging());
    }
}

// A marquee that holds no centre deselects the objects in front of the camera and leaves those
// behind it; with Shift a centre strictly inside toggles its object.
TEST_F(DocWindowPointerTest, AMarqueeSelectsByTheCentresInFrontOfTheCamera)
{
    C3dCamera* camera = Doc().ActiveCamera();
    ASSERT_NE(camera, nullptr);
    C3dVector eye;
    camera->WorldPosition(eye);
    const C3dVector forward = Row(camera->Placement().WorldMatrix(), 2);
    C3dObject* front = AddSphere(C3dVector::Add(eye, forward.MulScalar(10)), 0.2);
    C3dObject* behind = AddSphere(C3dVector::Add(eye, forward.MulScalar(-10)), 0.2);
    Redraw();
    const C2iVector centre = PixelOf(C3dVector::Add(eye, forward.MulScalar(10)));
    ASSERT_TRUE(CiRect(0, 0, 200, 300).Contains(centre));

    auto marquee = [&](const C2iVector& from, const C2iVector& to) {
        sdltest::CScriptedInput script;
        const C2iVector a = ViewDesk(from);
        const C2iVector b = ViewDesk(to);
        script.Press(a.x, a.y).Move(b.x, b.y).Hold(4).Release().Begin();
        EXPECT_EQ(Press(a), 0);
    };
    // An empty corner: the front object is deselected, the one behind stays.
    Select({front, behind});
    marquee({2, 2}, {20, 20});
    EXPECT_EQ(AsSet(Selected()), AsSet({behind}));
    // Without Shift a centre inside selects.
    marquee(centre - C2iVector(10, 10), centre + C2iVector(10, 10));
    EXPECT_EQ(AsSet(Selected()), AsSet({front, behind}));
    // With Shift it toggles, and an empty marquee changes nothing.
    Keys(false, false, false, true);
    marquee(centre - C2iVector(10, 10), centre + C2iVector(10, 10));
    EXPECT_EQ(AsSet(Selected()), AsSet({behind}));
    marquee({2, 2}, {20, 20});
    EXPECT_EQ(AsSet(Selected()), AsSet({behind}));
}

// The manipulator's answers: 24 ends the press quietly; 0 drags with the byte set only meanwhile and
// one closing notice, or a notice per step with F5.
TEST_F(DocWindowPointerTest, TheManipulatorsAnswersDecideTheRoad)
{
    const C2iVector at = ViewDesk({100, 100});
    {
        CTestManipulator manip(*window, 24);
        window->SetCurrentManipulator(&manip);
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Move(at.x + 5, at.y).Hold(4).Release().Begin();
        EXPECT_EQ(Press(at), 24);
        EXPECT_TRUE(manip.drags.empty());
        EXPECT_TRUE(codes.empty());
    }
    for (const bool f5 : {false, true}) {
        codes.clear();
        CTestManipulator manip(*window, 0);
        window->SetCurrentManipulator(&manip);
        px::HeadlessSetKeyDown(kKeyF5, f5);
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y)
            .Hold(2)
            .Move(at.x + 5, at.y)
            .Hold(2)
            .Move(at.x + 9, at.y + 3)
            .Hold(2)
            .Release()
            .Begin();
        EXPECT_EQ(Press(at), 0);
        ASSERT_EQ(manip.drags.size(), 2u) << f5;
        EXPECT_EQ(manip.drags[0], C2iVector(105, 100));
        EXPECT_EQ(manip.drags[1], C2iVector(109, 103));
        EXPECT_TRUE(manip.draggingSeen);
        EXPECT_FALSE(manip.draggingAtUp);
        EXPECT_FALSE(window->Dragging());
        const intptr_t live = intptr_t(CDocWindow::kInfoLive | CDocWindow::kInfoSelection);
        const intptr_t last = f5 ? live : CDocWindow::kInfoSelection;
        std::vector<intptr_t> expected
            = f5 ? std::vector<intptr_t> {live, live, last} : std::vector<intptr_t> {last};
        EXPECT_EQ(codes, expected) << f5;
        window->SetCurrentManipulator(nullptr);
    }
}

// A drag step's error ends the press at once, with no closing notice, the drag byte cleared and the
// pointer shown.
TEST_F(DocWindowPointerTest, ADragErrorEndsThePressWithTheBytesCleared)
{
    const C2iVector at = ViewDesk({100, 100});
    CTestManipulator manip(*window, 0);
    manip.dragAnswer = kErrCreation;
    window->SetCurrentManipulator(&manip);
    sdltest::CScriptedInput script;
    script.Press(at.x, at.y)
        .Hold(2)
        .Move(at.x + 5, at.y)
        .Hold(2)
        .Move(at.x + 9, at.y)
        .Hold(2)
        .Release()
        .Begin();
    EXPECT_EQ(Press(at), kErrCreation);
    EXPECT_EQ(manip.drags.size(), 1u);
    EXPECT_FALSE(window->Dragging());
    EXPECT_EQ(Doc().m_bLinkDragging, 0);
    EXPECT_FALSE(PointerHidden());
    EXPECT_TRUE(codes.empty());
    window->SetCurrentManipulator(nullptr);
}

// Space with Control and a click zooms to a rectangle of two thirds of the view around the click, a
// drag to the rectangle dragged.
TEST_F(DocWindowPointerTest, SpaceControlClickZoomsToTwoThirdsAroundTheClick)
{
    C3dCamera* camera = Doc().ActiveCamera();
    camera->SetZoom(1, 1);
    camera->SetPan(0, 0);
    Keys(true, true, false, false);
    {
        sdltest::CScriptedInput script;
        const C2iVector at = ViewDesk({100, 80});
        script.Press(at.x, at.y).Release().Begin();
        EXPECT_EQ(Press(at), kUITaken);
    }
    // The rectangle (0, 14) - (200, 146) of the 300 x 200 image.
    const double z = 200.0 / 300.0;
    EXPECT_DOUBLE_EQ(camera->ZoomX(), z);
    EXPECT_DOUBLE_EQ(camera->ZoomY(), z);
    EXPECT_NEAR(camera->PanX(), -(1 / z) * (100.0 - 150.0) / 300.0, 1e-12);
    EXPECT_NEAR(camera->PanY(), -(1 / z) * (80.0 - 100.0) / 200.0, 1e-12);

    // A dragged rectangle is zoomed to as it stands: (50, 50) - (200, 150) is half the view.
    camera->SetZoom(1, 1);
    camera->SetPan(0, 0);
    {
        sdltest::CScriptedInput drag;
        const C2iVector from = ViewDesk({50, 50});
        const C2iVector to = ViewDesk({200, 150});
        drag.Press(from.x, from.y).Move(to.x, to.y).Hold(4).Release().Begin();
        EXPECT_EQ(Press(from), kUITaken);
    }
    EXPECT_DOUBLE_EQ(camera->ZoomX(), 0.5);
    EXPECT_NEAR(camera->PanX(), -2 * (125.0 - 150.0) / 300.0, 1e-12);
    EXPECT_NEAR(camera->PanY(), 0, 1e-12);
}

// Space pans the current camera by 0.01 a pixel (Alt: back to 0) as one undo step; on the scene
// camera the pan-changed bits are set.
TEST_F(DocWindowPointerTest, SpacePansTheViewCameraAsOneUndoStep)
{
    struct Row {
        uint32_t camera;
        bool option;
        double panX;
        double panY;
    };
    const Row rows[] = {
        {C3dDocument::kTop, false, 0.3 + 0.1, -0.2 + 0.05},
        {C3dDocument::kPerspective, false, 0.3 + 0.1, -0.2 + 0.05},
        {C3dDocument::kPerspective, true, 0, 0},
    };
    for (const Row& row : rows) {
        C3dCamera& camera = Camera(row.camera);
        Doc().SetActiveCamera(&camera);
        camera.SetPan(0.3, -0.2);
        camera.SetPendingChanges(0);
        ASSERT_EQ(Doc().UndoRing().Clear(), 0);
        // Keys record nothing, so the pending bits stay to be seen.
        Doc().Clock().SetAutoKey(false);
        Keys(true, false, false, false);
        const C2iVector at = ViewDesk({100, 100});
        {
            sdltest::CScriptedInput script;
            script.Press(at.x, at.y).Hold(4).Key(px::kKeyAlt, row.option).Move(at.x + 10, at.y + 5).Hold(3);
            script.Release().Begin();
            EXPECT_EQ(Press(at), kUITaken);
        }
        Keys(false, false, false, false);
        EXPECT_NEAR(camera.PanX(), row.panX, 1e-12) << row.camera << row.option;
        EXPECT_NEAR(camera.PanY(), row.panY, 1e-12);
        EXPECT_EQ(
            camera.PendingChanges() & kPanBits, row.camera == C3dDocument::kPerspective ? kPanBits : 0u);
        EXPECT_FALSE(window->Dragging());
        EXPECT_FALSE(PointerHidden());
        EXPECT_NE(dynamic_cast<CCameraAction*>(Doc().UndoRing().TopAction()), nullptr);
        EXPECT_EQ(UndoDepth(), 1);
        EXPECT_NEAR(camera.PanX(), 0.3, 1e-12);
    }
}

// Space with Alt drives the camera control with the pinned pointer's moves: the trackball turns the
// scene camera, one undo step for the drag.
TEST_F(DocWindowPointerTest, SpaceAltDrivesTheCameraControl)
{
    C3dCamera& scene = Camera(C3dDocument::kPerspective);
    Doc().SetActiveCamera(&scene);
    const double heading = scene.Heading();
    Keys(true, false, true, false);
    const C2iVector at = ViewDesk({100, 100});
    {
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Hold(4).Move(at.x + 10, at.y).Hold(4).Release().Begin();
        EXPECT_EQ(Press(at), kUITaken);
    }
    Keys(false, false, false, false);
    EXPECT_NEAR(scene.Heading() - heading, 10 * CDocWindow::kTurnPerPixel, 1e-9);
    EXPECT_FALSE(PointerHidden());
    EXPECT_EQ(Doc().m_bCameraDragging, 0);
    EXPECT_NE(dynamic_cast<CCameraAction*>(Doc().UndoRing().TopAction()), nullptr);
    EXPECT_EQ(UndoDepth(), 1);
}

namespace {

// The scene camera's sight line seen through the top view.
class DocWindowSightLineTest : public DocWindowPointerTest {
protected:
    void SetUp() override
    {
        DocWindowPointerTest::SetUp();
        Doc().SetActiveCamera(&Camera(C3dDocument::kTop));
        Redraw();
        scene = &Camera(C3dDocument::kPerspective);
        ASSERT_TRUE(scene->C3dObject::IsSelectable());
        ASSERT_TRUE(scene->IsShown());
        scene->SetSightLine(C2iVector(50, 100), C2iVector(250, 100));
    }
    // A drag from the middle of the sight line; the script's steps after the press.
    void Drag(const std::function<void(sdltest::CScriptedInput&, const C2iVector&)>& steps)
    {
        const C2iVector at = ViewDesk({150, 100});
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Hold(4);
        steps(script, at);
        script.Hold(4).Release().Begin();
        EXPECT_EQ(Press(at), 0);
    }
    C3dCamera* scene = nullptr;
};

} // namespace

// Ten pixels to the right move the aim 0.7 along the view's horizontal axis; Space held stops the
// aim; afterwards the view camera is as it was and the drag is one undo step.
TEST_F(DocWindowSightLineTest, TheAimFollowsThePointerUntilSpaceIsHeld)
{
    C3dCamera& top = Camera(C3dDocument::kTop);
    const C34Matrix own = top.Placement().OwnMatrix();
    const C34Matrix offset = top.Placement().OffsetMatrix();
    const double pitch = top.Pitch();
    const double heading = top.Heading();
    const double bank = top.Bank();
    const C3dVector horizontal = Row(top.Placement().WorldMatrix(), 0);
    C3dVector start;
    scene->PointAhead(start);

    Drag([](sdltest::CScriptedInput& script, const C2iVector& at) { script.Hold(2).Move(at.x + 10, at.y); });
    ExpectNear(scene->Target(), C3dVector::Add(start, horizontal.MulScalar(0.7)));
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(top.Placement().OwnMatrix().m[i], own.m[i]) << i;
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(top.Placement().OffsetMatrix().m[i], offset.m[i]) << i;
    EXPECT_EQ(top.Pitch(), pitch);
    EXPECT_EQ(top.Heading(), heading);
    EXPECT_EQ(top.Bank(), bank);
    EXPECT_FALSE(window->Dragging());
    EXPECT_FALSE(PointerHidden());
    EXPECT_EQ(codes, std::vector<intptr_t>({CDocWindow::kInfoSelection}));
    EXPECT_NE(dynamic_cast<CCameraAction*>(Doc().UndoRing().TopAction()), nullptr);
    EXPECT_EQ(UndoDepth(), 1);

    // Space down: the moves leave the aim; Space up: they move it again.
    scene->SetSightLine(C2iVector(50, 100), C2iVector(250, 100));
    scene->PointAhead(start);
    Drag([](sdltest::CScriptedInput& script, const C2iVector& at) {
        script.Key(px::kKeySpace, true).Hold(2).Move(at.x + 10, at.y).Hold(4).Move(at.x + 10, at.y).Hold(2);
    });
    ExpectNear(scene->Target(), start);
    px::HeadlessSetKeyDown(px::kKeySpace, false);
    scene->SetSightLine(C2iVector(50, 100), C2iVector(250, 100));
    Drag([](sdltest::CScriptedInput& script, const C2iVector& at) {
        script.Key(px::kKeySpace, true).Hold(2).Move(at.x + 10, at.y).Hold(4);
        script.Key(px::kKeySpace, false).Hold(2).Move(at.x + 10, at.y).Hold(2);
    });
    ExpectNear(scene->Target(), C3dVector::Add(start, horizontal.MulScalar(0.7)));
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(top.Placement().OwnMatrix().m[i], own.m[i]) << i;
}

// ---------------------------------------------------------------------------------------------
// The rectangle zoom and "zoom to selection".

// At 150 times or more, for an empty rectangle or without a render image the camera keeps its zoom
// and pan, and the step is still recorded; the director records none.
TEST_F(DocWindowPointerTest, ARectangleZoomAtTheLimitChangesNothingButIsRecorded)
{
    C3dCamera& top = Camera(C3dDocument::kTop);
    Doc().SetActiveCamera(&top);
    struct Row {
        double zoom;
        CiRect rect;
    };
    const Row rows[] = {
        {1.0 / 150, CiRect(10, 10, 50, 80)},
        {1.0 / 400, CiRect(10, 10, 50, 80)},
        {1.0, CiRect(10, 10, 10, 80)},
        {1.0, CiRect(10, 80, 50, 10)},
    };
    for (const Row& row : rows) {
        top.SetZoom(row.zoom, row.zoom);
        top.SetPan(0.1, 0.2);
        ASSERT_EQ(Doc().UndoRing().Clear(), 0);
        EXPECT_EQ(window->ZoomToRect(row.rect, true), 0);
        EXPECT_EQ(top.ZoomX(), row.zoom);
        EXPECT_EQ(top.ZoomY(), row.zoom);
        EXPECT_EQ(top.PanX(), 0.1);
        EXPECT_EQ(top.PanY(), 0.2);
        EXPECT_NE(dynamic_cast<CCameraAction*>(Doc().UndoRing().TopAction()), nullptr);
    }
    // Below the limit the zoom takes the rectangle.
    top.SetZoom(1, 1);
    top.SetPan(0, 0);
    EXPECT_EQ(window->ZoomToRect(CiRect(50, 75, 150, 225), true), 0);
    EXPECT_DOUBLE_EQ(top.ZoomX(), 0.5);
    EXPECT_NEAR(top.PanX(), 0, 1e-12);
    EXPECT_TRUE(std::isfinite(top.PanY()));
    // Without a render image there is nothing to measure the rectangle by.
    Doc().SetRenderImage(nullptr);
    ASSERT_EQ(Doc().UndoRing().Clear(), 0);
    EXPECT_EQ(window->ZoomToRect(CiRect(10, 10, 50, 80), true), 0);
    EXPECT_EQ(top.ZoomX(), 0.5);
    EXPECT_TRUE(std::isfinite(top.PanX()) && std::isfinite(top.PanY()));
    EXPECT_NE(dynamic_cast<CCameraAction*>(Doc().UndoRing().TopAction()), nullptr);
}

TEST_F(DocWindowPointerTest, ZoomToSelectionRecordsACameraStepExceptOnTheDirector)
{
    int32_t* region = Doc().DocSettings()->Data().renderRegion;
    region[0] = 50;
    region[1] = 75;
    region[2] = 150;
    region[3] = 225;
    const CUIMessage zoom(CUIMessage::kCommand, "zoom to selection", "", "doc window", 0);
    for (const uint32_t index : {C3dDocument::kTop, C3dDocument::kDirector}) {
        C3dCamera& camera = Camera(index);
        Doc().SetActiveCamera(&camera);
        camera.SetZoom(1, 1);
        camera.SetPan(0, 0);
        ASSERT_EQ(Doc().UndoRing().Clear(), 0);
        EXPECT_EQ(window->HandleWindowCommand(zoom), kUITaken);
        EXPECT_DOUBLE_EQ(camera.ZoomX(), 0.5) << index;
        EXPECT_EQ(UndoDepth(), index == C3dDocument::kDirector ? 0 : 1) << index;
    }
}

// ---------------------------------------------------------------------------------------------
// The link and track pick.

namespace {

class DocWindowLinkPickTest : public DocWindowPointerTest {
protected:
    void SetUp() override
    {
        DocWindowPointerTest::SetUp();
        child = AddSphere({2, 1, 0}, 0.5);
        child->SetName("child");
        parent = AddSphere({0, 1, 0}, 1);
        parent->SetName("parent");
        Redraw();
        Select({child});
        Redraw();
    }
    int32_t Pick(int32_t mode, const C2iVector& viewPoint)
    {
        const C2iVector at = ViewDesk(viewPoint);
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Hold(6).Release().Begin();
        return window->PickLinkOrTrackTarget(mode);
    }
    C3dObject* child = nullptr;
    C3dObject* parent = nullptr;
};

} // namespace

// Released over an object that qualifies, the selection is linked to it in place; over nothing it
// is unlinked; each pick is one empty undo step and leaves no highlight.
TEST_F(DocWindowLinkPickTest, ReleasingOverAnObjectLinksTheSelectionInPlace)
{
    const C3dVector before = World(child);
    const C2iVector target = PixelOf({0, 1, 0});
    EXPECT_EQ(Pick(CDocWindow::kPickLink, target), kUITaken);
    EXPECT_EQ(child->Parent(), parent);
    ExpectNear(World(child), before);
    EXPECT_EQ(parent->Flags() & CDocWindow::kHighlightBit, 0u);
    EXPECT_FALSE(window->Dragging());
    EXPECT_EQ(Doc().m_bLinkDragging, 0);
    EXPECT_EQ(Doc().m_bCameraDragging, 0);
    EXPECT_EQ(codes.back(), intptr_t(CDocWindow::kInfoObjects));
    EXPECT_NE(dynamic_cast<CNOPAction*>(Doc().UndoRing().TopAction()), nullptr);
    EXPECT_EQ(UndoDepth(), 1);

    ASSERT_EQ(Doc().UndoRing().Clear(), 0);
    Select({child});
    EXPECT_EQ(Pick(CDocWindow::kPickLink, {3, 3}), kUITaken);
    EXPECT_EQ(child->Parent(), nullptr);
    ExpectNear(World(child), before);
    EXPECT_EQ(UndoDepth(), 1);
}

TEST_F(DocWindowLinkPickTest, InTrackModeEachSelectedObjectTracksTheCandidate)
{
    C3dObject* other = AddSphere({-2, 1, 0}, 0.5);
    Redraw();
    Select({child, other});
    Redraw();
    EXPECT_EQ(Pick(CDocWindow::kPickTrack, PixelOf({0, 1, 0})), kUITaken);
    EXPECT_EQ(child->TrackObject(), parent);
    EXPECT_EQ(other->TrackObject(), parent);
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_EQ(parent->Flags() & CDocWindow::kHighlightBit, 0u);
    EXPECT_EQ(UndoDepth(), 1);
}

// ---------------------------------------------------------------------------------------------
// The rendered image.

namespace {

class DocWindowImagePressTest : public DocWindowPointerTest {
protected:
    void SetUp() override
    {
        DocWindowPointerTest::SetUp();
        const C2iVector size(600, 400);
        ASSERT_EQ(window->SetImageSizes(&viewSize, &size), 0);
        window->SetViewState(CDocWindow::kViewImage);
        window->SetImageRect(kView);
        // Shown whole at first: at actual size the view shows a part of it.
        ASSERT_EQ(window->Zoom({.reset = true, .keepCentre = true}), kUITaken);
    }
    void Marquee(const C2iVector& from, const C2iVector& to)
    {
        sdltest::CScriptedInput script;
        const C2iVector a = ViewDesk(from);
        const C2iVector b = ViewDesk(to);
        script.Press(a.x, a.y).Move(b.x, b.y).Hold(4).Release().Begin();
        EXPECT_EQ(Press(a), 0);
    }
    CiRect Region()
    {
        const int32_t* r = Doc().DocSettings()->Data().renderRegion;
        return CiRect(r[0], r[1], r[2], r[3]);
    }
};

} // namespace

// A marquee maps onto the image's pixels and places the patch frame over it; one that covers no
// whole image pixel makes the render area the whole image.
TEST_F(DocWindowImagePressTest, AMarqueeBecomesTheRenderArea)
{
    const C2iVector shown = window->ImageShownSize();
    const CiRect source = window->ImageSourceRect();
    ASSERT_GT(shown.x, 0);
    Marquee({20, 10}, {120, 90});
    const double sx = 600.0 / shown.x;
    const double sy = 400.0 / shown.y;
    EXPECT_EQ(Region(),
        CiRect(int32_t(10 * sy) + source.top, int32_t(20 * sx) + source.left, int32_t(90 * sy) + source.top,
            int32_t(120 * sx) + source.left));
    EXPECT_NE(window->PatchFrame()->Visible(), 0);

    // Zoomed in, a one-pixel-wide marquee covers no whole pixel of the image.
    static_cast<void>(window->PatchFrame()->Hide(0));
    ASSERT_EQ(window->Zoom({.in = true}), kUITaken);
    ASSERT_EQ(window->Zoom({.in = true}), kUITaken);
    ASSERT_GT(window->ImageShownSize().x, 2 * 600);
    Marquee({20, 10}, {21, 90});
    EXPECT_EQ(Region(), CiRect(0, 0, 400, 600));
    EXPECT_EQ(window->PatchFrame()->Visible(), 0);
}

// Space drags the shown part of the image against the pointer, kept inside it; the patch frame moves
// by the opposite of the whole shift.
TEST_F(DocWindowImagePressTest, SpacePansTheImageWithinItsBounds)
{
    const CiRect source = window->ImageSourceRect();
    ASSERT_EQ(window->PatchFrame()->SetLocation(CiRect(40, 30, 80, 100), 0), 0);
    Keys(true, false, false, false);
    const C2iVector at = ViewDesk({150, 100});
    {
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Hold(4).Move(at.x - 30, at.y - 20).Hold(2).Move(at.x - 2000, at.y - 2000);
        script.Hold(2).Release().Begin();
        EXPECT_EQ(Press(at), kUITaken);
    }
    const CiRect after = window->ImageSourceRect();
    EXPECT_EQ(after.Width(), source.Width());
    EXPECT_EQ(after.Height(), source.Height());
    EXPECT_EQ(after.right, 600);
    EXPECT_EQ(after.bottom, 400);
    const int32_t dx = after.left - source.left;
    const int32_t dy = after.top - source.top;
    EXPECT_EQ(window->PatchFrame()->Location(), CiRect(40 - dy, 30 - dx, 80 - dy, 100 - dx));
    EXPECT_FALSE(PointerHidden());
}
