// The bounds manipulator in the document window's view: presses that select, open the editor and
// start drags, the handles' turning and resizing as undo steps, the object icons and their labels,
// the rotation read-out, and the trackball that is never current.
#include "application/editing/BoundsManipObj.h"
#include "application/editing/FramedHandle.h"
#include "application/editing/GrabHandleHost.h"
#include "application/editing/MatrixAction.h"
#include "application/editing/RotationManipObj.h"
#include "application/editing/undo/UndoManager.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/sky/3dSky.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/ProgramCursors.h"
#include "application/ui/ScrollingMenu.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowFocus.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/NewDocumentFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>

namespace {

const CiRect kView(10, 20, 210, 320);

uint32_t g_now = 1000;
uint32_t FixedClock()
{
    return g_now;
}

// A window that counts the editors it is asked to open and may find the selection editable together.
class CCountingWindow : public CDocWindow {
public:
    using CDocWindow::CDocWindow;
    int32_t EditSelectedObject() override
    {
        ++edits;
        return kUITaken;
    }
    bool SelectionEditableTogether() override { return together; }
    int32_t edits = 0;
    bool together = false;
};

class BoundsManipulatorTest : public NewDocumentTest {
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        window.reset();
        window = std::make_unique<CCountingWindow>(&cf, interface);
        ASSERT_TRUE(window->IsValid());
        px::HeadlessResetInput();
        CFramedHandle::ForgetFrame();
        CTimer::SetClock(&FixedClock);
        ASSERT_EQ(window->EnsureSetUp(), 0);
        ASSERT_EQ(window->NewDocument(&viewSize, &viewSize, false), 0);
        window->SetImageRect(kView);
        ASSERT_EQ(window->LayoutImageElement(false), 0);
        window->Show(false);
        window->SetViewState(CDocWindow::kViewShown);
        CGrabHandleHost::SetCurrent(window.get());
        manip = window->BoundsManipulator();
        ASSERT_NE(manip, nullptr);
        CBoundsManipObj::s_pLastClicked = nullptr;
        Redraw();
    }
    void TearDown() override
    {
        CScrollingMenu::SetTurnHook(nullptr);
        CTimer::SetClock(nullptr);
        CFramedHandle::ForgetFrame();
        px::HeadlessResetInput();
        NewDocumentTest::TearDown();
    }

    CCountingWindow& Win() { return static_cast<CCountingWindow&>(*window); }
    C3dDraw& View() { return window->Draw(); }
    void Redraw()
    {
        window->SetRedrawFlags(CDocWindow::kRedrawAll);
        ASSERT_EQ(window->RedrawView(false), 0);
    }
    C2iVector PixelOf(const C3dVector& point)
    {
        C2iVector at;
        View().ProjectPoint(point, at);
        return at;
    }
    static void Keys(bool shift, bool control, bool option)
    {
        px::HeadlessResetInput();
        px::HeadlessSetKeyDown(px::kKeyShift, shift);
        px::HeadlessSetKeyDown(px::kKeyControl, control);
        px::HeadlessSetKeyDown(px::kKeyAlt, option);
    }
    uint32_t Screen(int32_t x, int32_t y) const
    {
        return px::WinSurface(window->DestWindow())->Pixel(x, y) & 0xFFFFFFu;
    }
    static double LinkXAxisY(C3dObject* object) { return object->Placement().LinkMatrix().m[1]; }
    static double LinkYAxisY(C3dObject* object) { return object->Placement().LinkMatrix().m[4]; }

    C2iVector viewSize {300, 200};
    CBoundsManipObj* manip = nullptr;
};

// The second of two presses within the double-click time opens the editor and still starts the drag.
TEST_F(BoundsManipulatorTest, TwoQuickPressesOpenTheEditorAndStillStartADrag)
{
    C3dObject* ball = AddSphere({0, 1, 0}, 2);
    Select({ball});
    const C2iVector at = PixelOf({0, 1, 0});
    ASSERT_EQ(manip->ButtonDown(View(), at), 0);
    EXPECT_EQ(Win().edits, 0);
    ASSERT_EQ(manip->ButtonUp(View(), at), 0);
    g_now += 100;
    ASSERT_EQ(manip->ButtonDown(View(), at), 0);
    EXPECT_EQ(Win().edits, 1);
    EXPECT_TRUE(manip->IsDragging());
    EXPECT_NE(manip->m_pDrag, nullptr);
    ASSERT_EQ(manip->ButtonUp(View(), at), 0);
    // Presses further apart are two single clicks.
    g_now += 5000;
    ASSERT_EQ(manip->ButtonDown(View(), at), 0);
    ASSERT_EQ(manip->ButtonUp(View(), at), 0);
    g_now += 5000;
    ASSERT_EQ(manip->ButtonDown(View(), at), 0);
    ASSERT_EQ(manip->ButtonUp(View(), at), 0);
    EXPECT_EQ(Win().edits, 1);
}

// Shift toggles the object under the pointer: the only selected one leaves the selection and
// nothing drags; an unselected one joins and the whole selection drags.
TEST_F(BoundsManipulatorTest, ShiftClickTogglesTheObjectAndDragsOnlyASelectionLeft)
{
    C3dObject* left = AddSphere({-2, 1, 0}, 2);
    C3dObject* right = AddSphere({2, 1, 0}, 2);
    Select({left});
    Keys(true, false, false);
    // Above the centre, clear of the handles of the faces seen end-on.
    EXPECT_NE(manip->ButtonDown(View(), PixelOf({-2, 1.6, 0})), 0);
    EXPECT_FALSE(left->IsSelected());
    EXPECT_FALSE(manip->IsDragging());
    EXPECT_EQ(manip->m_pDrag, nullptr);

    Select({left});
    const C2iVector at = PixelOf({2, 1.6, 0});
    ASSERT_EQ(manip->ButtonDown(View(), at), 0);
    EXPECT_TRUE(left->IsSelected());
    EXPECT_TRUE(right->IsSelected());
    ASSERT_TRUE(manip->IsDragging());
    Keys(false, false, false);
    const C3dVector leftBefore = World(left);
    const C3dVector rightBefore = World(right);
    ASSERT_EQ(manip->Drag(View(), {at.x + 30, at.y}), 0);
    ASSERT_EQ(manip->ButtonUp(View(), {at.x + 30, at.y}), 0);
    EXPECT_GT(World(left).x, leftBefore.x + 0.1);
    EXPECT_GT(World(right).x, rightBefore.x + 0.1);
    // The drag is one undo step for both.
    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    ExpectNear(World(left), leftBefore);
    ExpectNear(World(right), rightBefore);
}

// Control over two overlapping objects lists both and the three commands; choosing the unchecked
// object selects it alone.
TEST_F(BoundsManipulatorTest, ControlClickChoosesAmongOverlappingObjects)
{
    // The larger sphere's surface is the nearer one.
    C3dObject* outer = AddSphere({0, 1, 0}, 3);
    C3dObject* inner = AddSphere({0, 1, 0}, 2);
    Select({outer});
    static int32_t turns = 0;
    static int32_t rows = 0;
    turns = 0;
    rows = 0;
    CScrollingMenu::SetTurnHook([] {
        g_now += 10;
        ++turns;
        if (turns == 1) {
            const intptr_t shown = CScrollingMenu::OpenWindow(0);
            tagRECT r;
            if (px::WinRect(shown, r)) {
                rows = (r.bottom - r.top) / CScrollingMenu::kMenuRowHeight;
                // The second row: the inner sphere, not selected.
                px::HeadlessSetCursor(r.left + 5, r.top + 1 + CScrollingMenu::kMenuRowHeight + 4);
            }
        } else if (turns == 2) {
            px::HeadlessSetKeyDown(0x0D, true);
        } else if (turns > 500) {
            px::HeadlessSetKeyDown(px::kKeyEscape, true);
        }
    });
    Keys(false, true, false);
    EXPECT_EQ(manip->ButtonDown(View(), PixelOf({0, 1.6, 0})), CManipulationObject::kDone);
    px::HeadlessSetKeyDown(0x0D, false);
    // Two objects, a separator and three commands.
    EXPECT_GE(rows, 5);
    EXPECT_EQ(Selected(), std::vector<C3dObject*> {inner});
    EXPECT_FALSE(manip->IsDragging());
    // Nothing under the pointer: refused, the selection kept.
    turns = 0;
    const C2iVector sky = PixelOf({0, 40, -200});
    EXPECT_EQ(manip->ButtonDown(View(), sky), CManipulationObject::kRefused) << sky.x << ", " << sky.y;
    EXPECT_EQ(Selected(), std::vector<C3dObject*> {inner});
}

// Turning with Command and Shift: a corner waits until exactly one axis has moved 32 pixels; a
// face turns in whole steps of 0.7853975 per 32 pixels.
TEST_F(BoundsManipulatorTest, CommandShiftTurnsWaitForAStepAndTurnInSteps)
{
    C3dObject* ball = AddSphere({0, 1, 0}, 2);
    Select({ball});
    struct Row {
        int32_t dx, dy;
        bool turns;
    };
    const Row corner[] = {{20, 0, false}, {31, 31, false}, {40, 40, false}, {40, 5, true}, {3, 33, true}};
    for (const Row& row : corner) {
        Keys(true, true, false);
        CBoundsHandle& handle = manip->Handle(6);
        ASSERT_EQ(manip->BeginChange(), 0);
        ASSERT_EQ(handle.ButtonDown(View(), {50, 50}), 0);
        ASSERT_EQ(handle.Drag(View(), {50 + row.dx, 50 + row.dy}), 0);
        EXPECT_EQ(std::fabs(LinkYAxisY(ball) - 1) > 1e-9, row.turns) << row.dx << ", " << row.dy;
        static_cast<void>(handle.ButtonUp(0, 0));
        ASSERT_EQ(manip->EndChange(), 0);
        if (row.turns) {
            ASSERT_EQ(Doc().UndoRing().Undo(), 0);
        }
        EXPECT_NEAR(LinkYAxisY(ball), 1, 1e-9);
    }

    // Face -X about the world X axis; the pointer goes back to the press point after each step, so
    // each move is counted from there.
    Keys(true, true, false);
    CBoundsHandle& face = manip->Handle(0);
    ASSERT_EQ(manip->BeginChange(), 0);
    ASSERT_EQ(face.ButtonDown(View(), {50, 50}), 0);
    ASSERT_EQ(face.Drag(View(), {66, 50}), 0);
    EXPECT_NEAR(LinkYAxisY(ball), 1, 1e-9) << "half a step waits";
    ASSERT_EQ(face.Drag(View(), {82, 50}), 0);
    EXPECT_NEAR(LinkYAxisY(ball), std::cos(double(float(0.7853975))), 1e-6);
    ASSERT_EQ(face.Drag(View(), {114, 50}), 0);
    EXPECT_NEAR(LinkYAxisY(ball), std::cos(double(float(3 * 0.7853975))), 1e-5);
    static_cast<void>(face.ButtonUp(0, 0));
    ASSERT_EQ(manip->EndChange(), 0);
}

// A resize 8 pixels right multiplies the size by 1.05 squared; a press and release without motion
// pushes nothing; each gesture is one undo step that restores every recorded object.
TEST_F(BoundsManipulatorTest, ResizingIsOneUndoStepAndAStillPressPushesNothing)
{
    C3dObject* a = AddSphere({-2, 1, 0}, 1);
    C3dObject* b = AddSphere({2, 1, 0}, 2);
    Select({a, b});
    Redraw();
    CUndoManager& ring = Doc().UndoRing();
    const CUndoableAction* top = ring.TopAction();
    // Through the view: the +X face handle pressed and released where it is.
    CBoundsHandle& plusX = manip->Handle(1);
    ASSERT_EQ(plusX.m_bInactive, 0);
    const C2iVector at(plusX.m_rect.left + 1, plusX.m_rect.top + 1);
    Keys(false, false, false);
    ASSERT_EQ(manip->ButtonDown(View(), at), 0);
    ASSERT_EQ(manip->ButtonUp(View(), at), 0);
    EXPECT_EQ(ring.TopAction(), top);
    EXPECT_EQ(manip->Action(), nullptr);

    C3dVector sizeA, sizeB;
    a->Size(sizeA);
    b->Size(sizeB);
    const C3dVector whereA = World(a);
    ASSERT_EQ(manip->ButtonDown(View(), at), 0);
    ASSERT_EQ(manip->Drag(View(), {at.x + 8, at.y}), 0);
    ASSERT_EQ(manip->ButtonUp(View(), {at.x + 8, at.y}), 0);
    ASSERT_NE(ring.TopAction(), top);
    C3dVector grownA, grownB;
    a->Size(grownA);
    b->Size(grownB);
    EXPECT_NEAR(grownA.x / sizeA.x, 1.05 * 1.05, 1e-9);
    EXPECT_NEAR(grownB.x / sizeB.x, 1.05 * 1.05, 1e-9);
    EXPECT_NEAR(grownA.y, sizeA.y, 1e-12);
    ASSERT_EQ(ring.Undo(), 0);
    a->Size(grownA);
    b->Size(grownB);
    ExpectNear(grownA, sizeA);
    ExpectNear(grownB, sizeB);
    ExpectNear(World(a), whereA);
}

// One sphere standing 0.5 above the ground on no path shows the attributes, family, track, link,
// material and land-down icons; the edit icon only when the selection can be edited together.
TEST_F(BoundsManipulatorTest, TheIconMaskFollowsTheSelection)
{
    C3dObject* ball = AddSphere({0, 1.5, 0}, 2);
    Select({ball});
    ASSERT_NEAR(ball->WorldBounds().min.y, 0.5, 1e-9);
    Redraw();
    C2iVector anchor;
    int32_t count = 0;
    uint32_t mask = 0;
    manip->IconLayout(View(), anchor, count, mask);
    EXPECT_EQ(mask, 0x3A3u);
    EXPECT_EQ(count, 6);
    EXPECT_GE(anchor.x, 5);
    EXPECT_LE(anchor.x, viewSize.x - 20);
    Win().together = true;
    manip->IconLayout(View(), anchor, count, mask);
    EXPECT_EQ(mask, 0x3A7u);
    EXPECT_EQ(count, 7);
    // Two top-level objects, the second below the ground: group, and land up by the first's box.
    Win().together = false;
    C3dObject* sunk = AddSphere({3, -2, 0}, 1);
    Select({sunk, ball});
    manip->IconLayout(View(), anchor, count, mask);
    EXPECT_EQ(mask, 0x322u | 0x1 | 0x8 | 0x40);
    EXPECT_EQ(count, 7);
}

// Hovering an icon frames it in white on the window and shows its two-line label; leaving all
// icons erases the frame and clears the label, once.
TEST_F(BoundsManipulatorTest, HoveringAnIconFramesItAndShowsItsLabel)
{
    C3dObject* ball = AddSphere({0, 1.5, 0}, 2);
    Select({ball});
    Redraw();
    CElement* icon = window->Chiclet(CDocWindow::kAttrChiclet);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->Visible(), 0);
    const CiRect r = CDocWindow::InWindow(*icon);
    const C2iVector inView((r.left + r.right) / 2 - kView.left, (r.top + r.bottom) / 2 - kView.top);
    heard.clear();
    EXPECT_TRUE(manip->ShowIconLabel(View(), inView));
    const CiRect frame(r.top + 2, r.left + 2, r.bottom - 3, r.right - 5);
    EXPECT_EQ(manip->FramedIcon(), frame);
    EXPECT_EQ(Screen(frame.left, frame.top), 0xFFFFFFu);
    EXPECT_EQ(Screen(frame.right - 1, frame.bottom - 1), 0xFFFFFFu);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "14Edit");
    heard.clear();
    EXPECT_TRUE(manip->ShowIconLabel(View(), inView)) << "the same icon again";
    EXPECT_TRUE(heard.empty());

    EXPECT_FALSE(manip->ShowIconLabel(View(), {1, 1}));
    EXPECT_EQ(manip->FramedIcon(), CiRect());
    EXPECT_NE(Screen(frame.left, frame.top), 0xFFFFFFu);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "");
    heard.clear();
    EXPECT_FALSE(manip->ShowIconLabel(View(), {2, 2}));
    EXPECT_TRUE(heard.empty()) << "no label to clear";
}

// The read-outs of a turn: the frame's name and axis, the angle in degrees; a longer translated
// text would be cut to the buffers.
TEST_F(BoundsManipulatorTest, TheRotationReadOutNamesFrameAndAxis)
{
    C3dObject* ball = AddSphere({0, 1, 0}, 2);
    Select({ball});
    ASSERT_EQ(manip->BeginChange(), 0);
    ASSERT_EQ(manip->Rotate(View(), 0, 1, 0.5, 0), 0);
    EXPECT_EQ(std::string(manip->LabelText()), "16Rotate World X");
    EXPECT_EQ(std::string(manip->ValueText()), "1028.65");
    ASSERT_EQ(manip->Rotate(View(), 1, -3, 0.5, 0), 0);
    EXPECT_EQ(std::string(manip->LabelText()), "16Rotate Object Z");
    EXPECT_EQ(std::string(manip->ValueText()), "10-28.65");
    ASSERT_EQ(manip->EndChange(), 0);
    // A change that ended in an error leaves its action; the next change starts without it.
    ASSERT_EQ(manip->BeginChange(), 0);
    ASSERT_NE(manip->Action(), nullptr);
    ASSERT_EQ(manip->BeginChange(), 0);
    EXPECT_EQ(manip->Action()->Count(), 1u);
    manip->m_bChanged = 0;
    ASSERT_EQ(manip->EndChange(), 0);
}

} // namespace

namespace {

// A selection that lists a child before an unrelated object and its parent: each recorded object
// keeps its own anchor, the face opposite the handle.
TEST_F(BoundsManipulatorTest, ScalingKeepsEachObjectsOwnAnchorWhateverTheSelectionOrder)
{
    C3dObject* parent = AddSphere({0, 1, 0}, 2);
    C3dObject* child = AddSphere({0, 4, 0}, 1);
    C3dObject* other = AddSphere({6, 1, 3}, 1);
    ASSERT_EQ(child->LinkTo(parent), 0);
    // The child's pivot lies off its centre, so its anchor differs from the others' in its frame.
    child->MoveLinkPosition(C3dVector(3, 0, 0), true);
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    Select({child, other, parent});
    const C3dBox before = other->WorldBounds();
    ASSERT_EQ(manip->BeginChange(), 0);
    ASSERT_EQ(manip->OrigInfo().Count(), 3u);
    ASSERT_EQ(manip->OrigInfo()[0].m_pObject, other);
    ASSERT_EQ(manip->Scale(View(), 0, 1, C3dVector(1.5, 1, 1)), 0);
    ASSERT_EQ(manip->EndChange(), 0);
    const C3dBox after = other->WorldBounds();
    EXPECT_NEAR(after.min.x, before.min.x, 1e-9);
    EXPECT_NEAR(after.max.x - after.min.x, 1.5 * (before.max.x - before.min.x), 1e-9);
    EXPECT_NEAR(after.min.z, before.min.z, 1e-9);
}

} // namespace

namespace {

double Distance(const C3dVector& a, const C3dVector& b)
{
    const C3dVector d = VectorDifference(a, b);
    return std::sqrt(DotProduct(d, d));
}

C3dVector Unit(const C3dVector& v)
{
    return v.MulScalar(1 / std::sqrt(DotProduct(v, v)));
}

// Hovering over the view: with Space held the pointer is a hand (Control and Alt 120, Control
// 121, Alt 115 in the scene camera's or the director's view, else 108); without Space the arrow
// while nothing is selected, a handle's own shape over a handle of the selection; then the
// information lines. Outside the window nothing changes.
TEST_F(BoundsManipulatorTest, HoveringTheViewShapesThePointerAndShowsTheInformation)
{
    const CiRect view = window->PreviewViewRect();
    ASSERT_FALSE(view.Empty());
    const C2iVector inside(view.left + 5, view.top + 5);
    C3dCamera* current = Doc().ActiveCamera();
    const bool cameraView
        = current == Doc().StandardCamera(0) || current == Doc().StandardCamera(C3dDocument::kDirector);
    struct Row {
        bool control, alt;
        int32_t kind;
    };
    const Row hands[] = {{true, true, kHandCommandOptionCursor}, {true, false, kHandCommandCursor},
        {false, true, cameraView ? kHandOptionCursor : kOpenHandCursor}, {false, false, kOpenHandCursor}};
    for (const Row& row : hands) {
        Keys(false, row.control, row.alt);
        px::HeadlessSetKeyDown(px::kKeySpace, true);
        SetPointerKind(kMagnifierCursor, 1);
        EXPECT_EQ(window->SceneHoverFeedback(&inside), 0);
        EXPECT_EQ(RememberedPointerKind(), row.kind) << row.control << row.alt;
    }
    Keys(false, false, false);
    SetPointerKind(kMagnifierCursor, 1);
    const C2iVector outside(-3, 4);
    EXPECT_EQ(window->SceneHoverFeedback(&outside), 0);
    EXPECT_EQ(RememberedPointerKind(), kMagnifierCursor);
    ASSERT_EQ(window->EditCommand(FourCharCode("desa")), 0);
    heard.clear();
    EXPECT_EQ(window->SceneHoverFeedback(&inside), 0);
    EXPECT_EQ(RememberedPointerKind(), 0) << "nothing selected: the arrow";
    EXPECT_FALSE(heard.empty()) << "the information lines";

    C3dObject* ball = AddSphere({0, 1.5, 0}, 2);
    ball->SetName("hovered");
    Select({ball});
    Redraw();
    const CBoundsHandle& plusX = manip->Handle(1);
    ASSERT_EQ(plusX.m_bInactive, 0);
    const C2iVector onHandle(view.left + plusX.m_rect.left + 1, view.top + plusX.m_rect.top + 1);
    heard.clear();
    ASSERT_EQ(window->EditCommand(FourCharCode("desa")), 0);
    Select({ball});
    EXPECT_EQ(window->SceneHoverFeedback(&onHandle), 0);
    EXPECT_EQ(RememberedPointerKind(), kArrowXCursor);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "13hovered"), heard.end());
}

// Over the rendered image the pointer is the magnifier on the image and a hand with Space; the
// information lines name the document and the image size, once until they are cleared.
TEST_F(BoundsManipulatorTest, HoveringTheImageShowsTheMagnifierAndTheImageInformation)
{
    ASSERT_NE(window->DocImage(), nullptr);
    const CiRect image = CDocWindow::InWindow(*window->DocImage());
    window->SetViewState(CDocWindow::kViewImage);
    const C2iVector at = window->LocalToPelixDesktop(C2iVector(image.left + 3, image.top + 3));
    px::HeadlessSetCursor(at.x, at.y);
    heard.clear();
    EXPECT_EQ(window->ImageHoverFeedback(), 0);
    EXPECT_EQ(RememberedPointerKind(), kMagnifierCursor);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().rfind("12", 0), 0u) << heard.back();
    EXPECT_TRUE(window->ImageInfoShown());
    heard.clear();
    EXPECT_EQ(window->ImageHoverFeedback(), 0);
    EXPECT_TRUE(heard.empty()) << "shown already";
    px::HeadlessSetKeyDown(px::kKeySpace, true);
    EXPECT_EQ(window->ImageHoverFeedback(), 0);
    EXPECT_EQ(RememberedPointerKind(), kOpenHandCursor);
    px::HeadlessSetKeyDown(px::kKeySpace, false);
}

// Coming back to the program gives the window the keyboard focus, unless a modal level of the
// interface is open.
TEST_F(BoundsManipulatorTest, ResumingFocusesTheWindowOnlyWithoutAModalLevel)
{
    const int32_t level = cf.ModalityLevel();
    px::SetFocusWin(-1);
    cf.SetModalityLevel(window->Level() + 1);
    EXPECT_EQ(window->HandleResume(nullptr), 0);
    EXPECT_EQ(px::FocusWin(), -1);
    cf.SetModalityLevel(window->Level());
    EXPECT_EQ(window->HandleResume(nullptr), 0);
    EXPECT_EQ(px::FocusWin(), window->DestWindow());
    cf.SetModalityLevel(level);
}

// While the fast-drawing switch is on the redraw draws the scene without the manipulator: no
// handles in the view image; the next redraw with the switch off draws them again, from the
// selection's bounds the scene drawing found.
TEST_F(BoundsManipulatorTest, FastDrawingLeavesTheManipulatorOut)
{
    C3dObject* ball = AddSphere({0, 1.5, 0}, 2);
    Select({ball});
    const auto faces = [this] {
        CImage* image = window->ViewImage();
        CHolder hold(image, false);
        int32_t count = 0;
        for (uint32_t y = 0; y < uint32_t(viewSize.y); ++y)
            for (uint32_t x = 0; x < uint32_t(viewSize.x); ++x)
                count += (image->At(x, y)->Get() & 0xFFFFFFu) == (CBoundsHandle::kFaceColour & 0xFFFFFFu);
        return count;
    };
    window->SetFastDrawing(true);
    Redraw();
    EXPECT_EQ(faces(), 0);
    window->SetFastDrawing(false);
    Redraw();
    EXPECT_GE(faces(), 9);
    const C3dBox& found = Doc().m_selectionBounds;
    const C3dVector extent = manip->m_box.Extent();
    EXPECT_GT(extent.x, 0);
    EXPECT_NEAR(VectorDifference(found.max, found.min).y, 2, 1e-9);
}

// With the window's sun mode on, a Control and Option press points the sun along the view ray
// through the pointer (reversed with Shift, in the camera's frame when the sky carries the sun
// with the camera); without the mode or without Option it is the object menu's press.
TEST_F(BoundsManipulatorTest, SunModePlacesTheSunAlongTheViewRay)
{
    auto* sun = dynamic_cast<C3dSunLight*>(Doc().Sun());
    ASSERT_NE(sun, nullptr);
    const C3dVector before = sun->m_SunVector;
    const C2iVector at = PixelOf({0, 40, -200});
    C3dVector origin, ray;
    View().ScreenRay(at, origin, ray);
    const C3dVector along = Unit(ray);

    Keys(false, true, true);
    EXPECT_EQ(manip->ButtonDown(View(), at), CManipulationObject::kRefused) << "no sun mode";
    ExpectNear(sun->m_SunVector, before);
    window->SetSunMode(true);
    Keys(false, true, false);
    EXPECT_EQ(manip->ButtonDown(View(), at), CManipulationObject::kRefused) << "no Option";
    ExpectNear(sun->m_SunVector, before);

    Keys(false, true, true);
    window->SetRedrawFlags(0);
    EXPECT_EQ(manip->ButtonDown(View(), at), CManipulationObject::kDone);
    ExpectNear(sun->m_SunVector, along);
    EXPECT_NE(window->RedrawFlags() & CDocWindow::kRedrawScene, 0u);
    EXPECT_FALSE(manip->IsDragging());
    Keys(true, true, true);
    EXPECT_EQ(manip->ButtonDown(View(), at), CManipulationObject::kDone);
    ExpectNear(sun->m_SunVector, along.MulScalar(-1));

    C3dSky* sky = Doc().Sky();
    ASSERT_NE(sky, nullptr);
    sky->SetFlags(sky->Flags() | C3dSky::kSunRelativeToCamera);
    Keys(false, true, true);
    EXPECT_EQ(manip->ButtonDown(View(), at), CManipulationObject::kDone);
    const C34Matrix& camera = View().m_pCamera->Placement().WorldMatrix();
    for (int row = 0; row < 3; ++row)
        EXPECT_NEAR(row == 0 ? sun->m_SunVector.x
                : row == 1   ? sun->m_SunVector.y
                             : sun->m_SunVector.z,
            DotProduct(along, MatrixRow(camera, row)), 1e-9);
    Keys(false, false, false);
}

// The trackball the window keeps beside the bounds manipulator, on a selected sphere of size 2: its
// radius is 0.8 of the box's largest extent.
class RotationManipulatorTest : public BoundsManipulatorTest {
protected:
    void SetUp() override
    {
        BoundsManipulatorTest::SetUp();
        rotation = window->RotationManipulator();
        ASSERT_NE(rotation, nullptr);
        EXPECT_NE(window->CurrentManipulator(), rotation) << "never current";
        ball = AddSphere({0, 1, 0}, 2);
        Select({ball});
        Redraw();
        rotation->m_box = ball->WorldBounds();
        rotation->m_fRadius = 1.6f;
        centre = rotation->m_box.Centre();
    }
    // The angle between the directions from the centre to two points, as the turn takes it.
    double Between(const C3dVector& a, const C3dVector& b) const
    {
        const C3dVector ua = Unit(VectorDifference(a, centre));
        const C3dVector ub = Unit(VectorDifference(b, centre));
        return double(float(std::acos(std::clamp(DotProduct(ua, ub), -1.0, 1.0))));
    }
    // Pixels near a point of the view image in the rings' reddish grey (smoothed, so not exact).
    int32_t ReddishNear(const C3dVector& point)
    {
        const C2iVector at = PixelOf(point);
        CImage* image = window->ViewImage();
        CHolder hold(image, false);
        int32_t count = 0;
        for (int32_t y = at.y - 2; y <= at.y + 2; ++y)
            for (int32_t x = at.x - 2; x <= at.x + 2; ++x) {
                if (x < 0 || y < 0 || x >= viewSize.x || y >= viewSize.y)
                    continue;
                const uint32_t pixel = image->At(uint32_t(x), uint32_t(y))->Get();
                const int32_t red = int32_t((pixel >> 16) & 0xFF);
                const int32_t green = int32_t((pixel >> 8) & 0xFF);
                const int32_t blue = int32_t(pixel & 0xFF);
                count += red - green >= 12 && std::abs(green - blue) <= 8;
            }
        return count;
    }

    CRotationManipObj* rotation = nullptr;
    C3dObject* ball = nullptr;
    C3dVector centre;
};

// A drawing uses the radius of the last one, then takes the radius for the next from the box: the
// first draws the rings as a point, the second as three circles about the centre.
TEST_F(RotationManipulatorTest, DrawingRingsTheBoxWithTheLastRadius)
{
    rotation->m_fRadius = 0;
    CImage* image = window->ViewImage();
    ASSERT_NE(image, nullptr);
    // Points of the rings above the ground (the view clips what lies below).
    const C3dVector rim[] = {{centre.x + 1.6, centre.y, centre.z}, {centre.x, centre.y + 1.6, centre.z},
        {centre.x - 1.6, centre.y, centre.z}};
    const auto draw = [&] {
        CHolder hold(image, true);
        const CiRect all = image->TotalArea();
        CImNavigator navigator(image, &all, {.changed = true, .write = true});
        ASSERT_TRUE(navigator.IsValid());
        View().SetTarget(&navigator);
        EXPECT_EQ(rotation->Draw(View()), 0);
        View().m_pNavigator = nullptr;
    };
    {
        // A plain grey image, without the scene and the bounds manipulator's box.
        CHolder hold(image, true);
        for (uint32_t y = 0; y < uint32_t(viewSize.y); ++y)
            for (uint32_t x = 0; x < uint32_t(viewSize.x); ++x)
                *image->At(x, y) = CImVector(0xFFCACACAu);
    }
    draw();
    EXPECT_FLOAT_EQ(rotation->m_fRadius, 1.6f);
    for (const C3dVector& point : rim)
        EXPECT_EQ(ReddishNear(point), 0);
    draw();
    for (const C3dVector& point : rim)
        EXPECT_GT(ReddishNear(point), 0) << point.x << ", " << point.y;
}

// A press on the sphere and drags turn the accumulated rotation by exactly the angle between the
// points under the pointer, about the axis across them; off the sphere the pointer's point is
// taken on the rim. No object turns and nothing is pushed for undo.
TEST_F(RotationManipulatorTest, DragsAccumulateTheAngleBetweenThePointsUnderThePointer)
{
    const C2iVector middle = PixelOf(centre);
    const C2iVector near1(middle.x + 4, middle.y + 2);
    const C2iVector near2(middle.x + 8, middle.y + 4);
    const C2iVector beyond(middle.x + 140, middle.y + 20);
    C3dVector hit1, hit2, missed;
    ASSERT_TRUE(rotation->SphereHit(View(), near1, hit1));
    ASSERT_TRUE(rotation->SphereHit(View(), near2, hit2));
    ASSERT_FALSE(rotation->SphereHit(View(), beyond, missed));
    EXPECT_NEAR(Distance(hit1, centre), 1.6, 1e-5);

    // Not taken: nothing selected, a press beside the sphere, moves and releases without a press.
    ASSERT_EQ(Doc().Selection().Clear(), 0);
    EXPECT_EQ(rotation->ButtonDown(View(), middle), CManipulationObject::kNotTaken);
    Select({ball});
    EXPECT_EQ(rotation->ButtonDown(View(), beyond), CManipulationObject::kNotTaken);
    EXPECT_EQ(rotation->Drag(View(), near1), CManipulationObject::kNotTaken);
    EXPECT_EQ(rotation->ButtonUp(View(), near1), CManipulationObject::kNotTaken);

    const C34Matrix placed = ball->Placement().LinkMatrix();
    const CUndoableAction* top = Doc().UndoRing().TopAction();
    ASSERT_EQ(rotation->ButtonDown(View(), middle), 0);
    EXPECT_EQ(rotation->m_matrices.Count(), 1u);
    const C3dVector pressed = rotation->m_vLastHit;
    EXPECT_NEAR(Distance(pressed, centre), 1.6, 1e-5);
    C3dVector eye, direction;
    View().ScreenRay(middle, eye, direction);
    EXPECT_LT(Distance(pressed, eye), Distance(centre, eye)) << "the nearer crossing";

    C3dVector axis;
    double angle = 0;
    ASSERT_EQ(rotation->Drag(View(), near1), 0);
    rotation->m_qRotation.ToAxisAngle(axis, angle);
    EXPECT_NEAR(angle, Between(pressed, hit1), 1e-7);
    const C3dVector across
        = Unit(CrossProduct(VectorDifference(pressed, centre), VectorDifference(hit1, centre)));
    // Turned by minus the angle about the axis across the two points.
    EXPECT_NEAR(DotProduct(axis, across), -1, 1e-6);
    ASSERT_EQ(rotation->Drag(View(), near2), 0);
    rotation->m_qRotation.ToAxisAngle(axis, angle);
    // The two steps turn about nearly the same axis.
    EXPECT_NEAR(angle, Between(pressed, hit1) + Between(hit1, hit2), 1e-4);
    ExpectNear(rotation->m_vLastHit, hit2);
    // A move that stays on the same point turns nothing more.
    const C3dQuaternion kept = rotation->m_qRotation;
    ASSERT_EQ(rotation->Drag(View(), near2), 0);
    EXPECT_EQ(rotation->m_qRotation.w, kept.w);
    EXPECT_EQ(rotation->m_qRotation.x, kept.x);

    // Beyond the sphere: on its rim, in the plane through the centre that faces the camera.
    ASSERT_EQ(rotation->Drag(View(), beyond), 0);
    const C3dVector rim = rotation->m_vLastHit;
    EXPECT_NEAR(Distance(rim, centre), 1.6, 1e-5);
    const C3dVector facing = MatrixRow(View().m_pCamera->Placement().WorldMatrix(), 2);
    EXPECT_NEAR(DotProduct(Unit(facing), VectorDifference(rim, centre)), 0, 1e-6);
    ASSERT_EQ(rotation->ButtonUp(View(), beyond), 0);
    EXPECT_EQ(rotation->ButtonUp(View(), beyond), CManipulationObject::kNotTaken);
    EXPECT_EQ(rotation->Drag(View(), near1), CManipulationObject::kNotTaken);

    EXPECT_TRUE(ball->Placement().LinkMatrix() == placed) << "the turn is applied to no object";
    EXPECT_EQ(Doc().UndoRing().TopAction(), top);

    // The next press starts a new turn: its first step replaces the accumulated one.
    ASSERT_EQ(rotation->ButtonDown(View(), middle), 0);
    ASSERT_EQ(rotation->Drag(View(), near1), 0);
    rotation->m_qRotation.ToAxisAngle(axis, angle);
    EXPECT_NEAR(angle, Between(pressed, hit1), 1e-7);
    ASSERT_EQ(rotation->ButtonUp(View(), near1), 0);
}

} // namespace
