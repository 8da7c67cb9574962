// Scroll bars on a toolkit canvas: regions by shape, range and position, the arrows' clicks and the
// notifications they send, the pressed state following the pointer, and the pictures of the fixture
// "scrollbars.dat" drawn into the canvas, a missing pressed picture standing in by the normal one.
#include "framework/windowing/toolkit/controls/XTScrollBar.h"
#include "framework/windowing/graphics/GfxContext.h"
#include "framework/windowing/messages/XTMsg.h"
#include "framework/windowing/messages/XTMsgAPI.h"
#include "framework/windowing/toolkit/XTCanvas.h"
#include "framework/windowing/toolkit/controls/CtrlStyle.h"
#include "framework/windowing/toolkit/controls/XTScrollBarProp.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/windowing/graphics/GfxFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Notes the notifications its controls send.
class CNotedCanvas : public CXTCanvas {
public:
    std::vector<int32_t> codes;
    // Counts calls, not areas. Setting up a bar may add to it, so a test sets it to 0 just before
    // the step it measures.
    int32_t invalidated = 0;

    bool Invalidate(const CiRect* rect) override
    {
        ++invalidated;
        return CXTCanvas::Invalidate(rect);
    }

protected:
    // Answers 0 without calling the base class, so the canvas's own handling of notifications
    // plays no part in these tests.
    int32_t OnNotify(CXTNotifyMsg& msg) override
    {
        codes.push_back(msg.NotifyMsg());
        EXPECT_EQ(msg.SenderType(), CXTScrollBarNotifyMsg::kSenderType);
        return 0;
    }
};

// The fixture is read from the build directory, so it has to be there before the test runs.
std::unique_ptr<CResourceEnv> FixtureEnv()
{
    const std::string path = std::string(T55_BINARY_DIR) + "/windowing_data/scrollbars.dat";
    return std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat,
        nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
}

struct SRect {
    float top, left, bottom, right;
};

// Compares floats exactly, so expected values with fractions must be written with the same
// arithmetic as the bar uses, not as rounded decimals.
void ExpectRect(const CRect& r, const SRect& e, const char* what)
{
    EXPECT_EQ(r.top, e.top) << what;
    EXPECT_EQ(r.left, e.left) << what;
    EXPECT_EQ(r.bottom, e.bottom) << what;
    EXPECT_EQ(r.right, e.right) << what;
}

class XTScrollBar : public testing::Test {
protected:
    void SetUp() override
    {
        canvas = new CNotedCanvas;
        static_cast<void>(canvas->AddRef());
        ASSERT_EQ(canvas->Create(CiRect(40, 60, 200, 260), 0, 1, 1), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(canvas->Destroy(), 0);
        static_cast<void>(canvas->Release());
    }

    // A visible bar on the canvas, horizontal unless told, with a reference of the test's.
    CXTScrollBar* Make(
        const CRect& rect, bool horizontal = true, CXTPropBase* prop = nullptr, uint32_t id = 5)
    {
        // Group 1 holds the visible bit; group 2 holds the direction, 1 for horizontal. A vertical
        // bar still gets a group 2 entry, with bits 0. A null prop makes a bar without a property.
        const CCtrlStyle style(1, 1, 2, horizontal ? 1 : 0, 0);
        auto* bar = new CXTScrollBar;
        static_cast<void>(bar->AddRef());
        EXPECT_EQ(bar->Create(CXTControl::CCreateParms(id, rect, canvas, &style, prop)), 0);
        return bar;
    }
    // Sent to the canvas and not to the bar, so the point is in canvas coordinates and the canvas
    // decides which control gets it.
    void Press(int32_t x, int32_t y)
    {
        CXTLButtonDownMsg down(x, y);
        static_cast<void>(XTSendMsg(canvas, down));
    }
    void Move(int32_t x, int32_t y)
    {
        CXTMouseMoveMsg move(x, y);
        static_cast<void>(XTSendMsg(canvas, move));
    }
    // The context is borrowed from the canvas and must be given back after painting. A failed
    // ASSERT leaves only this function, not the test that called it.
    void Paint()
    {
        CGfxContext* gc = nullptr;
        ASSERT_EQ(canvas->GetContext(gc), 0);
        CXTPaintMsg paint(*gc, nullptr);
        static_cast<void>(XTSendMsg(canvas, paint));
        static_cast<void>(canvas->ReleaseContext(gc));
    }
    // Reads what has been drawn to the window, so a change of state shows here only after Paint.
    uint32_t Pixel(int32_t x, int32_t y) const { return px::WinSurface(canvas->DestWindow())->Pixel(x, y); }

    CNotedCanvas* canvas = nullptr;
};

TEST_F(XTScrollBar, RegionsFollowTheShape)
{
    struct SCase {
        CRect rect;
        bool horizontal;
        SRect decr, incr, track;
    };
    // Far edges are size minus one. For 16 by 100 an arrow is 15 long, being below a third of 99:
    // increment 0 to 15, decrement 84 to 99, track 16 to 83 with a gap of 1 at each side. For a
    // width of 30 a third of 29 is about 9.67, so the arrows shrink to that. The increment arrow
    // is at the left of a horizontal bar but at the bottom of a vertical one.
    for (const SCase& c : {
             SCase {CRect(0, 0, 16, 100), true, {0, 84, 15, 99}, {0, 0, 15, 15}, {0, 16, 15, 83}},
             // Not below a third of the width: thirds.
             SCase {CRect(0, 0, 16, 30), true, {0, 29 * (2.0f / 3.0f), 15, 29},
                 {0, 0, 15, 29 * (1.0f / 3.0f)}, {0, 29 * (1.0f / 3.0f) + 1, 15, 29 * (2.0f / 3.0f) - 1}},
             SCase {CRect(0, 0, 100, 16), false, {0, 0, 15, 15}, {84, 0, 99, 15}, {16, 0, 83, 15}},
         }) {
        CXTScrollBar* bar = Make(c.rect, c.horizontal);
        EXPECT_EQ(bar->IsHorz(), c.horizontal);
        EXPECT_TRUE(bar->IsOfType(2));
        EXPECT_TRUE(bar->IsOfType(1));
        CRect r;
        static_cast<void>(bar->GetCtrlRgnRect(CXTScrollBar::kDecrRgn, r));
        ExpectRect(r, c.decr, "decrement");
        static_cast<void>(bar->GetCtrlRgnRect(CXTScrollBar::kIncrRgn, r));
        ExpectRect(r, c.incr, "increment");
        static_cast<void>(bar->GetCtrlRgnRect(CXTScrollBar::kScrubberRgn, r));
        ExpectRect(r, c.track, "track");
        EXPECT_EQ(bar->GetCtrlRgnRect(3, r), 1);
        // Edges belong to the arrow.
        EXPECT_EQ(bar->RgnFromPt(C2Vector(c.incr.right, c.incr.bottom)), uint32_t(CXTScrollBar::kIncrRgn));
        EXPECT_EQ(bar->RgnFromPt(C2Vector(c.decr.left, c.decr.top)), uint32_t(CXTScrollBar::kDecrRgn));
        EXPECT_EQ(bar->RgnFromPt(C2Vector(200, 200)), uint32_t(CXTScrollBar::kNoRgn));
        // Each case makes a bar with the same identifier on the same canvas, so the old one has to
        // go before the next is made.
        static_cast<void>(bar->Destroy());
        static_cast<void>(bar->Release());
    }
}

TEST_F(XTScrollBar, ArrowsStepWithinTheRangeAndNotify)
{
    // At (top 10, left 20): the increment arrow spans x 20..35, the decrement arrow x 104..119.
    CXTScrollBar* bar = Make(CRect(10, 20, 26, 120));
    // The range is set first, because SetPos refuses a position outside it.
    ASSERT_EQ(bar->SetRange(0, 10), 0);
    ASSERT_EQ(bar->SetPos(10), 0);
    canvas->invalidated = 0;
    // The position is already at the upper end: the arrow is shown pressed and the bar repainted
    // once, but the position stays at 10 and no notification is sent.
    Press(25, 15);
    EXPECT_EQ(bar->State(), CXTScrollBar::kIncrPressed);
    EXPECT_EQ(bar->Pos(), 10);
    EXPECT_EQ(canvas->invalidated, 1);
    EXPECT_TRUE(canvas->codes.empty());
    // The step from 10 to 9 is within the range, so this press sends the single notification. The
    // pressed state passes straight from one arrow to the other.
    Press(110, 15);
    EXPECT_EQ(bar->State(), CXTScrollBar::kDecrPressed);
    EXPECT_EQ(bar->Pos(), 9);
    EXPECT_EQ(canvas->codes, std::vector<int32_t> {1});

    // Pressed over the track stays pressed; over either arrow it is normal again.
    Move(60, 15);
    EXPECT_EQ(bar->State(), CXTScrollBar::kDecrPressed);
    Move(25, 15);
    EXPECT_EQ(bar->State(), CXTScrollBar::kNormal);
    Press(60, 15);
    EXPECT_EQ(bar->State(), CXTScrollBar::kNormal);

    // A lower end above the upper one is refused with 16.
    EXPECT_EQ(bar->SetRange(5, 3), 16);
    // Narrowing the range pulls the position from 9 down to the new upper end, 4.
    EXPECT_EQ(bar->SetRange(0, 4), 0);
    EXPECT_EQ(bar->Pos(), 4);
    int32_t lo = -1, hi = -1;
    static_cast<void>(bar->GetRange(lo, hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 4);
    EXPECT_EQ(bar->SetPos(5), 16);
    EXPECT_EQ(bar->Pos(), 4);
    // Still only the notification from the arrow press: neither the position pulled in by SetRange
    // nor the refused SetPos sent one.
    EXPECT_EQ(canvas->codes.size(), 1u);
    static_cast<void>(bar->Release());
}

TEST_F(XTScrollBar, StylesOfGroupTwoBelongToTheBar)
{
    CXTScrollBar* bar = Make(CRect(0, 0, 16, 100), false);
    EXPECT_EQ(bar->SetStyle(2, 1), 0);
    EXPECT_TRUE(bar->HasStyle(2, 1));
    EXPECT_TRUE(bar->IsHorz());
    // The 1 comes back with the style removed, as IsHorz shows next, so it must not be read as a
    // refusal. The visible bit in group 1 is left alone.
    EXPECT_EQ(bar->RemoveStyle(2, 1), 1);
    EXPECT_FALSE(bar->IsHorz());
    EXPECT_TRUE(bar->HasStyle(1, 1));
    EXPECT_EQ(bar->SetStyle(3, 1), 16);
    static_cast<void>(bar->Release());
}

TEST_F(XTScrollBar, PicturesOfTheFixtureAreDrawnByState)
{
    // Declared first so that it is destroyed last, after the environment and the properties that
    // are read while it is in place.
    gfxtest::CSpoolScope spool;
    auto env = FixtureEnv();
    ASSERT_TRUE(env->IsValid());
    CXTScrollBarProp h, v;
    ASSERT_EQ(h.SetupFromRes(env.get(), "hbar"), 0);
    ASSERT_EQ(v.SetupFromRes(env.get(), "vbar"), 0);
    CXTScrollBar* hbar = Make(h.ControlRect(), true, &h, h.ControlID());
    CXTScrollBar* vbar = Make(v.ControlRect(), false, &v, v.ControlID());

    // hbar at (top 20, left 10), 100 x 16: frame, then the light inside of the normal arrows.
    Paint();
    EXPECT_EQ(Pixel(10, 20), 0xFF404040u);
    EXPECT_EQ(Pixel(11, 21), 0xFFC8C8C8u);
    // The increment arrow covers x 10 to 25 and y 20 to 35, so this is its far corner, on the
    // frame. The decrement arrow covers x 94 to 109, which puts x 108 just inside its frame.
    EXPECT_EQ(Pixel(25, 35), 0xFF404040u);
    EXPECT_EQ(Pixel(108, 21), 0xFFC8C8C8u);
    const uint32_t track = Pixel(60, 28);
    // Either of two track colours is accepted, so the check doesn't depend on which of them falls
    // on this point.
    EXPECT_TRUE(track == 0xFF9098A8u || track == 0xFFA8B0C0u) << std::hex << track;
    Press(15, 25);
    Paint();
    // Both the inside and the frame have changed colour, so a different picture was drawn and not
    // just a new fill.
    EXPECT_EQ(Pixel(11, 21), 0xFF505A78u);
    EXPECT_EQ(Pixel(10, 20), 0xFF000000u);

    // vbar at (top 40, left 130), 16 x 100: the increment arrow at the bottom has no pressed picture.
    const uint32_t normal = Pixel(131, 138);
    EXPECT_EQ(normal, 0xFFC8C8C8u);
    Press(137, 135);
    EXPECT_EQ(vbar->State(), CXTScrollBar::kIncrPressed);
    Paint();
    // The state is pressed and the bar has been painted again, yet the colour is the same: the
    // normal picture was used.
    EXPECT_EQ(Pixel(131, 138), normal);
    Press(137, 45);
    Paint();
    EXPECT_EQ(Pixel(131, 41), 0xFF505A78u);
    static_cast<void>(hbar->Release());
    static_cast<void>(vbar->Release());
}

} // namespace
