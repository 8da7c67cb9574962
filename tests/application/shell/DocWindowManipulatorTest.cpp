// The bounds manipulator in the document window's view: presses that select, open the editor and
// start drags, the handles' turning and resizing as undo steps, the object icons and their labels,
// and the rotation read-out.
#include "application/editing/BoundsManipObj.h"
#include "application/editing/FramedHandle.h"
#include "application/editing/GrabHandleHost.h"
#include "application/editing/MatrixAction.h"
#include "application/editing/UndoManager.h"
#include "application/ui/ScrollingMenu.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/NewDocumentFixture.h"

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
        return kErrNotHandled;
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
        handle.ButtonUp(0, 0);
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
    face.ButtonUp(0, 0);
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
// icons erases the frame and clears the label.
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
    ASSERT_EQ(child->LinkTo(parent, false, false), 0);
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
