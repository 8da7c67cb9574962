// Toolkit canvases on the test program's application: interfaces by graphics flags, creation into
// the canvas list and deletion out of it, a failed creation leaving nothing, timers through the
// window pump on a steered clock, the handler's window procedure, the pointer moving between
// canvases, and the back bitmap following the size.
#include "framework/windowing/toolkit/XTCanvas.h"
#include "framework/foundation/Rect.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/messages/XTMsg.h"
#include "framework/windowing/toolkit/XTCanvasMgr.h"
#include "framework/windowing/toolkit/XTGLOSEventHandler.h"
#include "framework/windowing/toolkit/XTOSEventHandler.h"
#include "framework/windowing/toolkit/XTTimerMgr.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Moved forward by hand, so timers come due exactly when a test says and no real waiting is
// involved.
uint32_t g_now = 0;
uint32_t Clock()
{
    return g_now;
}

// What a canvas received, as "name x y" lines.
class CLoggingCanvas : public CXTCanvas {
public:
    // The flag lies outside the canvas, so it can be read after the canvas is gone; it has to
    // outlive it.
    explicit CLoggingCanvas(bool* deleted = nullptr)
        : m_deleted(deleted)
    {
    }
    ~CLoggingCanvas() override
    {
        if (m_deleted)
            *m_deleted = true;
    }

    std::vector<std::string> log;
    bool failPostCreate = false;

protected:
    int32_t OnCreate(CXTCreateWndMsg&) override { return Note("create"); }
    int32_t OnMouseMove(CXTMouseMoveMsg& m) override { return Note("move", m.x(), m.y()); }
    int32_t OnMouseDragged(CXTMouseDraggedMsg& m) override { return Note("drag", m.x(), m.y()); }
    int32_t OnMouseEnter(CXTMouseEnterMsg& m) override { return Note("enter", m.x(), m.y()); }
    int32_t OnMouseExit(CXTMouseExitMsg& m) override { return Note("exit", m.x(), m.y()); }
    // The timer's ID takes the place of x, so timer 42 is logged as "timer 42 0".
    int32_t OnTimer(CXTTimerMsg& m) override { return Note("timer", int32_t(m.TimerID())); }
    int32_t OnPaint(CXTPaintMsg&) override { return Note("paint"); }
    // Only noted here: the base class still does the painting and gives the answer, which the back
    // bitmap test relies on when it reads a pixel.
    int32_t OnBkgndPaint(CXTBkgndPaintMsg& m) override
    {
        Note("bkgnd");
        return CXTCanvas::OnBkgndPaint(m);
    }
    // Defined further down because it makes a CFailingHandler, which is declared after this class.
    int32_t CreateEventHandler(CXTOSEventHandlerBase*& handler) override;

private:
    // Messages without a point get zeros, as in "create 0 0"; a move to (0, 10) gives "move 0 10".
    int32_t Note(const char* what, int32_t x = 0, int32_t y = 0)
    {
        log.push_back(std::string(what) + " " + std::to_string(x) + " " + std::to_string(y));
        return 0;
    }
    bool* m_deleted;
};

// Does everything an ordinary handler does except that its last step after creation answers
// nonzero, which makes the canvas's Create fail.
class CFailingHandler : public CXTOSEventHandler {
public:
    int32_t PostCreate(CXTCanvas*) override { return 1; }
};

int32_t CLoggingCanvas::CreateEventHandler(CXTOSEventHandlerBase*& handler)
{
    if (!failPostCreate)
        return CXTCanvas::CreateEventHandler(handler);
    // Passed to the canvas through the reference; the test keeps no pointer to it, and it is
    // deleted when the creation fails.
    handler = new CFailingHandler;
    return 0;
}

// Needs an application with a canvas manager, which SetUp asserts before a test body runs.
CXTCanvasMgr& List()
{
    return *CAppl::Appl()->GetCanvasMgr();
}

// The canvas must be created and not yet destroyed: before and after that its handler is null, and
// the cast result is dereferenced unchecked.
CXTOSEventHandler& Handler(CXTCanvas& canvas)
{
    return *dynamic_cast<CXTOSEventHandler*>(canvas.EventHandler());
}

// Drains the window queue through the application's pump.
void Pump()
{
    CPlatform::Appl()->Dispatch();
}

// The application, the timer clock and the button flag are shared between tests, so SetUp and
// TearDown bring them to a known state on both sides of each test.
class XTCanvas : public testing::Test {
protected:
    void SetUp() override
    {
        g_now = 5000;
        CTimer::SetClock(&Clock);
        // One flag serves all handlers; left set by an earlier test, it would turn the next test's
        // moves into drags.
        CXTOSEventHandler::SetLButtonDownFlag(false);
        ASSERT_NE(CAppl::Appl(), nullptr);
        ASSERT_NE(CAppl::Appl()->GetCanvasMgr(), nullptr);
    }
    void TearDown() override
    {
        // Keeps the application from pointing at a canvas of a test that has ended.
        CAppl::Appl()->SetCanvasMouseIn(nullptr, C2iVector(0, 0));
        CXTOSEventHandler::SetLButtonDownFlag(false);
        CTimer::SetClock(nullptr);
    }

    // A canvas owned by the list with one reference of the test's own.
    CLoggingCanvas* Make(const CiRect& rect, uint32_t style = 1, uint32_t gfx = 1)
    {
        auto* canvas = new CLoggingCanvas;
        // Taken beside the list's own reference, so that the canvas survives Destroy and its log
        // can still be read.
        static_cast<void>(canvas->AddRef());
        EXPECT_EQ(canvas->Create(rect, 0, style, gfx), 0);
        return canvas;
    }
    static void Drop(CLoggingCanvas* canvas)
    {
        // Destroy gives up the list's reference and Release the test's, which is the last and
        // deletes the canvas. The pointer is dead afterwards.
        EXPECT_EQ(canvas->Destroy(), 0);
        static_cast<void>(canvas->Release());
    }
};

// `flags` is what the canvas is asked for, `gfx` the interface expected from it, and `lends`
// whether it has a context to give out.
struct FlagsCase {
    uint32_t flags;
    uint32_t gfx;
    bool lends;
};

TEST_F(XTCanvas, GraphicsFlagsChooseTheLowestInterface)
{
    // The lowest known bit wins: 0x15 is 16 + 4 + 1 and gives 1, 0x14 is 16 + 4 and gives 4, 0x10
    // gives 16. 0x02 holds none of the three, so the interface is 0 and no context can be had.
    for (const FlagsCase c : {FlagsCase {0x15, 1, true}, FlagsCase {0x14, 4, true},
             FlagsCase {0x10, 16, true}, FlagsCase {0x02, 0, false}}) {
        SCOPED_TRACE(c.flags);
        CLoggingCanvas* canvas = Make(CiRect(10, 10, 40, 60), 1, c.flags);
        EXPECT_EQ(canvas->GfxInterface(), c.gfx);
        EXPECT_EQ(dynamic_cast<CXTGLOSEventHandler*>(canvas->EventHandler()) != nullptr, c.gfx == 16);
        CGfxContext* ctx = nullptr;
        EXPECT_EQ(canvas->GetContext(ctx), c.lends ? 0 : 1);
        EXPECT_EQ(ctx != nullptr, c.lends);
        if (ctx) {
            CGfxContext* second = nullptr;
            // Only one context is out at a time: a second request is refused while the first has
            // not been given back.
            EXPECT_EQ(canvas->GetContext(second), 1);
            EXPECT_EQ(canvas->ReleaseContext(ctx), 0);
        }
        Drop(canvas);
    }
}

TEST_F(XTCanvas, CreateJoinsTheListAndDestroyDeletesIt)
{
    bool deleted = false;
    auto* canvas = new CLoggingCanvas(&deleted);
    // The test takes no reference here, so the list's is the only one and Destroy alone deletes
    // the canvas.
    ASSERT_EQ(canvas->Create(CiRect(20, 30, 70, 130), 0, 1, 1), 0);
    EXPECT_TRUE(canvas->IsValid());
    EXPECT_TRUE(List().IsCanvasInTheList(canvas));
    EXPECT_EQ(canvas->RefCount(), 1);
    EXPECT_EQ(canvas->log, std::vector<std::string> {"create 0 0"});
    CRect client;
    EXPECT_EQ(canvas->GetClientRect(client), 0);
    // Rectangles name y before x: 20 to 70 is 50 high and 30 to 130 is 100 wide. The client
    // rectangle ends on the last pixel, 49 and 99, while the window rectangle keeps the edges it
    // was given.
    EXPECT_EQ(client, CRect(0, 0, 49, 99));
    CRect wnd;
    EXPECT_EQ(canvas->GetWndRect(wnd), 0);
    EXPECT_EQ(wnd, CRect(20, 30, 70, 130));
    EXPECT_EQ(canvas->Destroy(), 0);
    EXPECT_TRUE(deleted);
}

TEST_F(XTCanvas, FailedCreateLeavesTheCanvasAsConstructed)
{
    // On the stack, so the failed creation must leave no reference behind whose release would
    // delete it.
    CLoggingCanvas canvas;
    canvas.failPostCreate = true;
    EXPECT_EQ(canvas.Create(CiRect(0, 0, 20, 20), 1, 1, 1), 1);
    EXPECT_EQ(canvas.EventHandler(), nullptr);
    EXPECT_EQ(canvas.DestWindow(), px::kNoWindow);
    EXPECT_FALSE(canvas.IsValid());
    EXPECT_FALSE(List().IsCanvasInTheList(&canvas));
    // The pump finds no window pointing at the deleted handler.
    Pump();

    // Refused by the canvas list, the last step: the control manager goes with the window.
    CLoggingCanvas listed;
    // Keeps the count above zero: the list's reference makes it 2 and Remove brings it back to 1.
    // Reaching 0 would delete an object that lives on the stack.
    static_cast<void>(listed.AddRef());
    // Listed in advance, so the Add inside Create meets a duplicate and is refused.
    ASSERT_EQ(List().Add(&listed), 0);
    EXPECT_EQ(listed.Create(CiRect(0, 0, 20, 20), 0, 1, 1), 1);
    EXPECT_EQ(listed.CtrlMgr(), nullptr);
    EXPECT_EQ(listed.EventHandler(), nullptr);
    EXPECT_EQ(listed.DestWindow(), px::kNoWindow);
    EXPECT_FALSE(listed.IsValid());
    // The entry made by the test survives the failed Create and has to go before the canvas leaves
    // scope.
    ASSERT_EQ(List().Remove(&listed), 0);
    Pump();
}

TEST_F(XTCanvas, TimersFireThroughThePumpAndStopWhenKilled)
{
    CLoggingCanvas* canvas = Make(CiRect(0, 0, 20, 20));
    int32_t sysID = -1;
    // 42 is the ID that comes back in the message, 100 the interval, and `sysID` receives the
    // number that KillTimer wants.
    ASSERT_EQ(canvas->SetTimer(42, 100, sysID), 0);
    EXPECT_EQ(sysID, 1);
    // From 5000 to 5100, exactly one interval, which is enough for the timer to be due.
    g_now += 100;
    Pump();
    EXPECT_EQ(std::count(canvas->log.begin(), canvas->log.end(), "timer 42 0"), 1);
    g_now += 100;
    // Shows the due record waiting in the queue without delivering it, which sets up the case
    // below.
    ASSERT_EQ(px::QueueStatus(px::kQsTimer), px::kQsTimer);
    // Killed with its record waiting: the record goes too.
    int32_t kill = sysID;
    EXPECT_EQ(canvas->KillTimer(kill), 0);
    // A successful kill zeroes the caller's number; the refused ones further down leave it as it
    // was.
    EXPECT_EQ(kill, 0);
    Pump();
    EXPECT_EQ(std::count(canvas->log.begin(), canvas->log.end(), "timer 42 0"), 1);
    int32_t next = 0;
    ASSERT_EQ(canvas->SetTimer(43, 10, next), 0);
    // The killed timer's number 1 is not given out again.
    EXPECT_EQ(next, 2);
    for (int32_t bad : {0, 99}) {
        int32_t value = bad;
        EXPECT_EQ(canvas->KillTimer(value), 1);
        EXPECT_EQ(value, bad);
    }
    Drop(canvas);
}

TEST(XTTimerMgr, RemovedEntriesAreNeverReusedAndReachNobody)
{
    // Addresses of no object: they serve only while the table stores and compares its targets
    // without following them.
    CXTCanvas* const targets[3] = {reinterpret_cast<CXTCanvas*>(0x10), reinterpret_cast<CXTCanvas*>(0x20),
        reinterpret_cast<CXTCanvas*>(0x30)};
    // Removing the oldest, the middle or the newest of three.
    for (int32_t removed = 0; removed < 3; ++removed) {
        SCOPED_TRACE(removed);
        // A new table for each pass, so the numbers start from 1 again.
        CXTTimerMgr timers;
        int32_t ids[3] = {};
        for (int32_t i = 0; i < 3; ++i)
            ASSERT_EQ(timers.AddTimer(targets[i], 7, nullptr, ids[i]), 0);
        EXPECT_EQ(ids[0], 1);
        EXPECT_EQ(ids[2], 3);
        // All three entries share timer ID 7, so the target has to tell them apart. The index is
        // the number less one: number 2 is at index 1.
        EXPECT_EQ(timers.IndexFromTimerID(targets[removed], 7), removed);
        ASSERT_EQ(timers.RemoveTimer(ids[removed]), 0);
        EXPECT_EQ(timers.IndexFromTimerID(targets[removed], 7), -1);
        // Removal leaves a gap and does not move the others up; otherwise the numbers already
        // handed out would lead to the wrong entries.
        for (int32_t i = 0; i < 3; ++i) {
            if (i != removed) {
                EXPECT_EQ(timers.IndexFromTimerID(targets[i], 7), i);
            }
        }
        // Starts non-null to show that the lookup overwrites it. A removed number still answers 0,
        // but with a null target, whereas a number the table never gave out answers 1.
        CMsgTarget* target = targets[0];
        EXPECT_EQ(timers.GetMsgTarget(ids[removed], target), 0);
        EXPECT_EQ(target, nullptr);
        int32_t next = 0;
        ASSERT_EQ(timers.AddTimer(targets[removed], 7, nullptr, next), 0);
        EXPECT_EQ(next, 4);
    }
    CXTTimerMgr empty;
    int32_t id = 5;
    EXPECT_EQ(empty.AddTimer(nullptr, 1, nullptr, id), 16);
    EXPECT_EQ(empty.RemoveTimer(0), 16);
    CMsgTarget* target = nullptr;
    EXPECT_EQ(empty.GetMsgTarget(1, target), 1);
}

TEST_F(XTCanvas, TableGrowsByTenAndKeepsEveryEntry)
{
    CXTTimerMgr timers;
    auto* target = reinterpret_cast<CXTCanvas*>(0x10);
    for (uint32_t i = 0; i < 25; ++i) {
        int32_t id = 0;
        ASSERT_EQ(timers.AddTimer(target, i, nullptr, id), 0);
        EXPECT_EQ(id, int32_t(i) + 1);
    }
    // Twenty-five entries need three blocks of ten.
    EXPECT_EQ(timers.Capacity(), 30);
    for (uint32_t i = 0; i < 25; ++i) {
        // No entry has the ID 99, so a lookup that wrote nothing would be noticed.
        uint32_t timerID = 99;
        EXPECT_EQ(timers.GetTimerID(int32_t(i) + 1, timerID), 0);
        EXPECT_EQ(timerID, i);
    }
}

TEST_F(XTCanvas, WindowProcedureEdgeCases)
{
    CLoggingCanvas* canvas = Make(CiRect(0, 0, 20, 20));
    const intptr_t window = canvas->DestWindow();
    // The window's data is the handler, which is how the window procedure gets from a window to
    // its canvas.
    EXPECT_EQ(px::WinData(window), canvas->EventHandler());
    const size_t before = canvas->log.size();
    // Answered with 1 by the handler itself: the canvas is told nothing, so its log does not grow.
    EXPECT_EQ(CXTOSEventHandler::WndProc(window, px::kWmEraseBkgnd, 0, 0), 1);
    EXPECT_EQ(canvas->log.size(), before);
    Drop(canvas);
    // A window of the toolkit's class made without a parameter keeps no handler: its records go to
    // the platform layer.
    const px::Window bare
        = px::CreateWin(CXTOSEventHandler::kClassName, "", 0, 0, 10, 10, false, false, px::kNoWindow);
    ASSERT_NE(bare, px::kNoWindow);
    // The create record is answered by its last argument, 1 giving 0 and 0 giving -1, and neither
    // leaves a handler in the window's data.
    EXPECT_EQ(CXTOSEventHandler::WndProc(bare, px::kWmCreate, 0, 1), 0);
    EXPECT_EQ(CXTOSEventHandler::WndProc(bare, px::kWmCreate, 0, 0), -1);
    EXPECT_EQ(px::WinData(bare), nullptr);
    EXPECT_EQ(CXTOSEventHandler::WndProc(bare, px::kWmMouseMove, 0, px::PackPoint(3, 3)), 0);
    px::DestroyWin(bare);
}

TEST_F(XTCanvas, MovesOnTheEdgeAreSentButDoNotEnterAndHeldButtonDrags)
{
    CLoggingCanvas* a = Make(CiRect(100, 100, 140, 160));
    CLoggingCanvas* b = Make(CiRect(100, 300, 140, 360));
    int32_t result = 1;
    // x = 0 lies on the edge: the canvas gets the move but does not become the one the mouse is
    // in. `result` starts at 1 so that its reset to 0 can be seen.
    EXPECT_EQ(Handler(*a).OnMouseMove(0, 10, result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(CAppl::Appl()->GetCanvasMouseIn(), nullptr);
    EXPECT_EQ(a->log.back(), "move 0 10");
    EXPECT_EQ(Handler(*a).OnLButtonDown(5, 5, result), 26);
    EXPECT_TRUE(CXTOSEventHandler::LButtonDownFlag());
    // The button went down in a, yet b reports a drag, because the flag is not kept per canvas.
    EXPECT_EQ(Handler(*b).OnMouseMove(7, 8, result), 0);
    EXPECT_EQ(b->log.back(), "drag 7 8");
    EXPECT_EQ(Handler(*a).OnLButtonUp(5, 5, result), 26);
    EXPECT_EQ(Handler(*b).OnMouseMove(7, 9, result), 0);
    EXPECT_EQ(b->log.back(), "move 7 9");
    Drop(a);
    Drop(b);
}

TEST_F(XTCanvas, PointerMovingBetweenCanvasesSendsExitThenEnterInLocalPoints)
{
    CLoggingCanvas* a = Make(CiRect(100, 100, 140, 160));
    CLoggingCanvas* b = Make(CiRect(100, 300, 140, 360));
    int32_t result = 0;
    static_cast<void>(Handler(*a).OnMouseMove(10, 20, result));
    EXPECT_EQ(CAppl::Appl()->GetCanvasMouseIn(), a);
    // Guards the index below: with fewer than two lines, size() - 2 would wrap round.
    ASSERT_GE(a->log.size(), 2u);
    // The enter is sent ahead of the move that caused it, so it is the last line but one.
    EXPECT_EQ(a->log[a->log.size() - 2], "enter 10 20");
    a->log.clear();
    static_cast<void>(Handler(*b).OnMouseMove(5, 6, result));
    EXPECT_EQ(CAppl::Appl()->GetCanvasMouseIn(), b);
    // b's (5, 6) is the desktop's (305, 106), which lies at (205, 6) in a.
    EXPECT_EQ(a->log, std::vector<std::string> {"exit 205 6"});
    ASSERT_GE(b->log.size(), 2u);
    EXPECT_EQ(b->log[b->log.size() - 2], "enter 5 6");
    // Destroying the canvas under the pointer tells it the pointer left.
    b->log.clear();
    EXPECT_EQ(b->Destroy(), 0);
    EXPECT_EQ(CAppl::Appl()->GetCanvasMouseIn(), nullptr);
    // This exit carries the desktop's (0, 0) in b's own points: b starts at x 300 and y 100, which
    // gives -300 and -100.
    EXPECT_EQ(b->log, std::vector<std::string> {"exit -300 -100"});
    // Only the test's reference is left; Drop would call Destroy a second time.
    static_cast<void>(b->Release());
    Drop(a);
}

TEST_F(XTCanvas, PaintWithAndWithoutBackBitmap)
{
    CLoggingCanvas* plain = Make(CiRect(0, 0, 20, 30), 1, 1);
    plain->Invalidate(nullptr);
    px::UpdateWin(plain->DestWindow());
    EXPECT_EQ(plain->log.back(), "paint 0 0");
    EXPECT_EQ(std::count(plain->log.begin(), plain->log.end(), "bkgnd 0 0"), 0);
    Drop(plain);

    // Style 5 gives the canvas a back bitmap, which style 1 above did not, and with it comes a
    // background message before each paint.
    CLoggingCanvas* backed = Make(CiRect(0, 0, 20, 30), 5, 1);
    EXPECT_EQ(Handler(*backed).BackBitmapRect(), CiRect(0, 0, 20, 30));
    ASSERT_TRUE(backed->Resize(C2iVector(50, 40), true));
    // Resizing alone leaves the bitmap as it was; the next paint makes it anew.
    EXPECT_EQ(Handler(*backed).BackBitmapRect(), CiRect(0, 0, 20, 30));
    backed->Invalidate(nullptr);
    px::UpdateWin(backed->DestWindow());
    // The vector names x first and the rectangle y first, so (50, 40) becomes 40 high and 50 wide.
    EXPECT_EQ(Handler(*backed).BackBitmapRect(), CiRect(0, 0, 40, 50));
    ASSERT_GE(backed->log.size(), 2u);
    EXPECT_EQ(backed->log[backed->log.size() - 2], "bkgnd 0 0");
    // The pixel read next, x 45 and y 35, lies outside the old 30 by 20 area, so it also shows
    // that painting covers the new size.
    EXPECT_EQ(backed->log.back(), "paint 0 0");
    // The background paint filled the window opaque black.
    EXPECT_EQ(px::WinSurface(backed->DestWindow())->Pixel(45, 35), 0xFF000000u);
    Drop(backed);
}

} // namespace
