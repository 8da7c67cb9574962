// Toolkit controls on a toolkit canvas of the test program's application: geometry under a parent,
// the visible bit, the children's list, paint order, capture routing through the canvas, pointer
// enter and exit, a refused creation, and the style list's copies.
#include "framework/windowing/toolkit/controls/XTControl.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/graphics/GfxContext.h"
#include "framework/windowing/messages/XTMsg.h"
#include "framework/windowing/messages/XTMsgAPI.h"
#include "framework/windowing/toolkit/XTCanvas.h"
#include "framework/windowing/toolkit/controls/CtrlStyle.h"
#include "framework/windowing/toolkit/controls/XTCtrlMgr.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Shared by all controls of a test, so entries of different controls keep their order relative to
// each other. SetUp empties it, and some tests empty it again after Make so that the "create"
// entries don't count.
std::vector<std::string> g_log;

// Notes each message it gets as "name kind" and answers as told.
class CLoggingControl : public CXTControl {
public:
    // The answer is what an unhandled button press returns; the other handlers ignore it. A
    // non-null deleted pointer is written from the destructor, so the flag it points to must
    // outlive the control.
    explicit CLoggingControl(std::string name, int32_t answer = kNotHandled, bool* deleted = nullptr)
        : m_name(std::move(name))
        , m_answer(answer)
        , m_deleted(deleted)
    {
    }
    ~CLoggingControl() override
    {
        if (m_deleted)
            *m_deleted = true;
    }

protected:
    int32_t OnCreate(CXTCreateCtrlMsg&) override { return Note("create", 0); }
    int32_t OnDestroy(CXTDestroyCtrlMsg&) override { return Note("destroy", 0); }
    // The press is noted before the base class sees it. The told answer is used only when the base
    // class leaves the press unhandled; otherwise the result is 0.
    int32_t OnLButtonDown(CXTLButtonDownMsg& m) override
    {
        Note("down", m_answer);
        return CXTControl::OnLButtonDown(m) == kNotHandled ? m_answer : 0;
    }
    // The entry is made before the base class runs, so a parent's entry stands ahead of those its
    // children make. The base class's result is dropped and the answer is kNotHandled in every
    // case.
    int32_t OnPaint(CXTPaintMsg& m) override
    {
        Note("paint", 0);
        static_cast<void>(CXTControl::OnPaint(m));
        return kNotHandled;
    }
    int32_t OnMouseEnter(CXTMouseEnterMsg& m) override
    {
        Note("enter", 0);
        return CXTControl::OnMouseEnter(m);
    }
    int32_t OnMouseExit(CXTMouseExitMsg& m) override
    {
        Note("exit", 0);
        return CXTControl::OnMouseExit(m);
    }

private:
    // Hands the answer straight back, so a handler can note and return in one statement.
    int32_t Note(const char* what, int32_t answer)
    {
        g_log.push_back(m_name + " " + what);
        return answer;
    }
    std::string m_name;
    int32_t m_answer;
    bool* m_deleted;
};

// The arguments are pairs of group and bits, closed by a group of 0: here group 1 with bit 1, the
// visible bit. The object is static, so the pointer Make takes as its default argument stays valid
// after the call.
const CCtrlStyle& Visible()
{
    static const CCtrlStyle style(1, 1, 0);
    return style;
}

// A paint message with no context drawn through: the controls here only note it.
class CNullContext : public CGfxContext { };

class XTControl : public testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        canvas = new CXTCanvas;
        // The test's own reference, taken before Create and given back in TearDown only after
        // Destroy, so the pointer can be used for the whole test.
        static_cast<void>(canvas->AddRef());
        ASSERT_EQ(canvas->Create(CiRect(40, 60, 240, 360), 0, 1, 1), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(canvas->Destroy(), 0);
        static_cast<void>(canvas->Release());
    }

    // A control created on the canvas (or under parent), owned by it, one reference of the test's.
    CLoggingControl* Make(const char* name, const CRect& rect, CXTControl* parent = nullptr,
        const CCtrlStyle* style = &Visible(), int32_t answer = CMsgTarget::kNotHandled)
    {
        // Every control made here gets identifier 7, so a test that looks controls up by
        // identifier must take care how many it makes under one parent. An answer of 0 makes the
        // control claim button presses.
        auto* control = new CLoggingControl(name, answer);
        static_cast<void>(control->AddRef());
        const int32_t made = parent
            ? control->Create(CXTControl::CCreateParms(7, rect, parent, style, nullptr))
            : control->Create(CXTControl::CCreateParms(7, rect, canvas, style, nullptr));
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void. The caller therefore gets the control even when its creation failed.
        EXPECT_EQ(made, 0);
        return control;
    }

    CXTCanvas* canvas = nullptr;
};

TEST_F(XTControl, ChildRectangleAndPointsAreInCanvasCoordinates)
{
    CLoggingControl* parent = Make("parent", CRect(100, 50, 200, 150));
    CLoggingControl* child = Make("child", CRect(10, 20, 30, 40), parent);
    CRect r;
    // CRect takes top, left, bottom, right, while C2Vector takes x first. The child's top is 100 +
    // 10 = 110 and its left 50 + 20 = 70, so its local origin (0, 0) becomes x 70, y 110 on the
    // canvas.
    static_cast<void>(child->GetCtrlRect(r));
    EXPECT_EQ(r.top, 110);
    EXPECT_EQ(r.left, 70);
    EXPECT_EQ(r.bottom, 130);
    EXPECT_EQ(r.right, 90);
    C2Vector p(0, 0);
    static_cast<void>(child->LocalToCanvas(p));
    EXPECT_EQ(p.x, 70);
    EXPECT_EQ(p.y, 110);
    static_cast<void>(child->CanvasToLocal(p));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    // Parent and child both have identifier 7, so this also shows that the search covers the
    // children and not the parent itself.
    EXPECT_EQ(parent->ChildFromID(7), child);
    EXPECT_EQ(child->OwnerCanvas(), canvas);
    EXPECT_EQ(child->ParentCtrl(), parent);
    static_cast<void>(child->Release());
    static_cast<void>(parent->Release());
}

TEST_F(XTControl, PointsOnAnEdgeAreOutside)
{
    CLoggingControl* c = Make("c", CRect(10, 20, 30, 40));
    EXPECT_TRUE(c->PtInControl(C2Vector(21, 11)));
    // The rectangle spans x 20 to 40 and y 10 to 30. The points are one on each of the four sides,
    // then two opposite corners.
    for (const C2Vector p : {C2Vector(20, 15), C2Vector(40, 15), C2Vector(30, 10), C2Vector(30, 30),
             C2Vector(20, 10), C2Vector(40, 30)})
        EXPECT_FALSE(c->PtInControl(p)) << p.x << " " << p.y;
    CRect client;
    CLoggingControl* wide = Make("w", CRect(0, 0, 20, 100));
    // The client rectangle starts at 0, 0 and its far edges are inclusive: a height of 20 gives
    // bottom 19, a width of 100 gives right 99.
    static_cast<void>(wide->GetClientRect(client));
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.bottom, 19);
    EXPECT_EQ(client.right, 99);
    static_cast<void>(wide->Release());
    static_cast<void>(c->Release());
}

TEST_F(XTControl, InvisibleControlTakesOnlyCreationAndDestruction)
{
    const CCtrlStyle hidden(0);
    // With an answer of 0 the control would claim a press that reached it, so kNotHandled below
    // means the press was held back.
    CLoggingControl* c = Make("c", CRect(0, 0, 50, 50), nullptr, &hidden, 0);
    EXPECT_FALSE(c->IsVisible());
    CXTLButtonDownMsg down(10, 10);
    EXPECT_EQ(XTSendMsg(c, down), CMsgTarget::kNotHandled);
    CNullContext gc;
    CXTPaintMsg paint(gc, nullptr);
    // This answer alone proves little, since OnPaint returns kNotHandled anyway. The log without a
    // "c paint" entry is what shows that the paint was held back.
    EXPECT_EQ(XTSendMsg(c, paint), CMsgTarget::kNotHandled);
    EXPECT_EQ(c->Destroy(), 0);
    EXPECT_EQ(g_log, (std::vector<std::string> {"c create", "c destroy"}));
    static_cast<void>(c->Release());
}

TEST_F(XTControl, ChildrenListRefusesDuplicatesAndStrangers)
{
    CLoggingControl* parent = Make("parent", CRect(0, 0, 100, 100));
    CLoggingControl* child = Make("child", CRect(1, 1, 5, 5), parent);
    auto* stranger = new CLoggingControl("stranger");
    static_cast<void>(stranger->AddRef());
    EXPECT_EQ(parent->AddChild(child), 1);
    EXPECT_EQ(parent->RemoveChild(stranger), 1);
    EXPECT_EQ(parent->AddChild(nullptr), 16);
    // Only the parent is in the canvas's own list; the child is counted under its parent.
    EXPECT_EQ(canvas->CtrlMgr()->Count(), 1u);
    // One reference is the test's and one the parent's: the refused second AddChild took none.
    EXPECT_EQ(child->RefCount(), 2);
    static_cast<void>(stranger->Release());
    static_cast<void>(child->Release());
    static_cast<void>(parent->Release());
}

TEST_F(XTControl, PaintReachesChildrenLastAddedFirstOnce)
{
    CLoggingControl* a = Make("a", CRect(0, 0, 10, 10));
    CLoggingControl* b = Make("b", CRect(0, 10, 10, 20));
    CLoggingControl* b1 = Make("b1", CRect(1, 1, 3, 3), b);
    CLoggingControl* b2 = Make("b2", CRect(4, 4, 6, 6), b);
    g_log.clear();
    CNullContext gc;
    CXTPaintMsg paint(gc, nullptr);
    // The canvas holds a, then b. It starts with b, whose own children follow at once, b2 before
    // b1, and only then comes a.
    static_cast<void>(XTSendMsg(canvas, paint));
    EXPECT_EQ(g_log, (std::vector<std::string> {"b paint", "b2 paint", "b1 paint", "a paint"}));
    for (CLoggingControl* c : {b2, b1, b, a})
        static_cast<void>(c->Release());
}

TEST_F(XTControl, CreateUnderParentNotCreatedClearsEverything)
{
    CLoggingControl parent("parent");
    auto* child = new CLoggingControl("child");
    static_cast<void>(child->AddRef());
    // The parent was constructed but never created. The refusal must also undo what the parameters
    // had set: identifier 9 goes back to 0, and canvas and parent go back to null.
    EXPECT_EQ(child->Create(CXTControl::CCreateParms(9, CRect(0, 0, 5, 5), &parent, &Visible(), nullptr)), 1);
    EXPECT_EQ(child->CtrlID(), 0u);
    EXPECT_EQ(child->OwnerCanvas(), nullptr);
    EXPECT_EQ(child->ParentCtrl(), nullptr);
    EXPECT_FALSE(child->IsValid());
    static_cast<void>(child->Release());
}

TEST_F(XTControl, DestroyedControlLeavesItsCanvasAndIsDeletedWithTheLastReference)
{
    bool deleted = false;
    auto* c = new CLoggingControl("c", CMsgTarget::kNotHandled, &deleted);
    // No AddRef by the test here, so the count of 1 is the reference taken during creation.
    // Destroy drops it and deletes the control, after which c must not be touched; the checks use
    // the flag and the canvas instead.
    ASSERT_EQ(c->Create(CXTControl::CCreateParms(3, CRect(0, 0, 5, 5), canvas, &Visible(), nullptr)), 0);
    EXPECT_EQ(c->RefCount(), 1);
    EXPECT_EQ(canvas->ChildFromID(3), c);
    static_cast<void>(c->Destroy());
    EXPECT_TRUE(deleted);
    EXPECT_EQ(canvas->CtrlMgr()->Count(), 0u);
}

TEST_F(XTControl, CaptureControlGetsPressesOutsideIt)
{
    CLoggingControl* a = Make("a", CRect(0, 0, 10, 10), nullptr, &Visible(), 0);
    CLoggingControl* b = Make("b", CRect(50, 50, 60, 60), nullptr, &Visible(), 0);
    g_log.clear();
    CXTLButtonDownMsg onB(55, 55);
    static_cast<void>(XTSendMsg(canvas, onB));
    // Returns the control that held the capture before, here none. The canvas becomes the
    // application's capture at the same time.
    EXPECT_EQ(XTSetCtrlCapture(a), nullptr);
    EXPECT_EQ(CAppl::Appl()->GetCapture(), canvas);
    // The same point as before, inside b, now goes to a.
    static_cast<void>(XTSendMsg(canvas, onB));
    EXPECT_EQ(g_log, (std::vector<std::string> {"b down", "a down"}));
    EXPECT_EQ(XTSetCtrlCapture(nullptr), a);
    EXPECT_EQ(CAppl::Appl()->GetCapture(), nullptr);
    EXPECT_EQ(canvas->GetCapture(), nullptr);
    // A destroyed control gives the capture up.
    XTSetCtrlCapture(b);
    // The test's reference keeps b alive past Destroy, so the capture is lost through the
    // destruction and not through the deletion.
    static_cast<void>(b->Destroy());
    EXPECT_EQ(canvas->GetCapture(), nullptr);
    EXPECT_EQ(CAppl::Appl()->GetCapture(), nullptr);
    // The canvas capture alone, through the application.
    EXPECT_EQ(XTSetCanvasCapture(canvas), nullptr);
    EXPECT_EQ(XTSetCanvasCapture(nullptr), canvas);
    EXPECT_EQ(XTSetCtrlCapture(nullptr), nullptr);
    static_cast<void>(a->Release());
    static_cast<void>(b->Release());
}

TEST_F(XTControl, PointerEntersAndLeavesControls)
{
    CLoggingControl* a = Make("a", CRect(0, 0, 10, 10));
    CLoggingControl* b = Make("b", CRect(0, 20, 10, 30));
    g_log.clear();
    // (5, 5) enters a, (6, 6) stays inside and notes nothing, (25, 5) leaves a before it enters b,
    // and (50, 50) leaves b.
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>> {{5, 5}, {6, 6}, {25, 5}, {50, 50}}) {
        CXTMouseMoveMsg move(x, y);
        static_cast<void>(XTSendMsg(canvas, move));
    }
    EXPECT_EQ(g_log, (std::vector<std::string> {"a enter", "a exit", "b enter", "b exit"}));
    EXPECT_FALSE(a->IsMouseIn());
    // With capture, only the capture control is tracked.
    g_log.clear();
    XTSetCtrlCapture(a);
    // (25, 5) lies in b, which notes nothing because a has the capture; (5, 5) enters a and (60,
    // 60) leaves it.
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>> {{25, 5}, {5, 5}, {60, 60}}) {
        CXTMouseDraggedMsg drag(x, y);
        static_cast<void>(XTSendMsg(canvas, drag));
    }
    EXPECT_EQ(g_log, (std::vector<std::string> {"a enter", "a exit"}));
    // Gives the capture back, so the application doesn't carry it into the next test.
    XTSetCtrlCapture(nullptr);
    static_cast<void>(a->Release());
    static_cast<void>(b->Release());
}

TEST(CCtrlStyle, FindsTheFirstEntryOfAGroupAndCopiesOwnTheirEntries)
{
    uint32_t bits = 0;
    // A group of 0 in first place ends the list at once, so the 5 after it never becomes an entry.
    const CCtrlStyle empty(0, 5, 0);
    EXPECT_EQ(empty.GetStyle(0, bits), 1);
    EXPECT_EQ(empty.Count(), 0u);
    // Three entries, with group 1 there twice: asking for group 1 gives 3, the first entry, and
    // not 4.
    auto* style = new CCtrlStyle(1, 3, 2, 8, 1, 4, 0);
    EXPECT_EQ(style->Count(), 3u);
    CCtrlStyle copy(0);
    copy = *style;
    CCtrlStyle copied(*style);
    // Deleted before the copies are read, so copies that shared its entries would now read freed
    // memory.
    delete style;
    EXPECT_EQ(copy.GetStyle(1, bits), 0);
    EXPECT_EQ(bits, 3u);
    EXPECT_EQ(copied.GetStyle(2, bits), 0);
    EXPECT_EQ(bits, 8u);
    EXPECT_EQ(copy.GetStyle(3, bits), 1);
    const CCtrlStyle& same = copy;
    // Assigning a list to itself must not free the entries before they are copied; all three
    // remain.
    copy = same;
    EXPECT_EQ(copy.Count(), 3u);
}

} // namespace
