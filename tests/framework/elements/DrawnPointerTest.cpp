// The drawn pointer: composed over the root's blit entries at a repaint and taken out of the
// buffers again, moved and exchanged by the host canvas's pointer handling.
#include "framework/elements/BlitEntry.h"
#include "framework/elements/HoCanvas.h"
#include "framework/elements/PoElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/Notification.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/support/SdlEvents.h"

#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace probes;

namespace {

// Drives a probe canvas, 200 by 100 pixels, with direct calls, hand-made messages and queued SDL
// events, then compares window pixels, element buffers, repaint rectangles and error
// notifications. The fixture's canvas has two trees: root for the content and proot for the
// pointer shapes. Painted elements collect in Records(), error codes in Told() and repaint
// rectangles in the canvas's Repaints(), so a test clears these before the step it measures.
// Rectangles are written top, left, bottom, right, but points x, y: a 32 by 32 pointer at (50, 20)
// is CiRect(20, 50, 52, 82).
std::vector<int32_t>& Told()
{
    static std::vector<int32_t> told;
    return told;
}

// Keeps just the code of each notification, in order of arrival, so a test can compare the whole
// sequence. A call without parms adds nothing but is still answered with 1.
int32_t Recording(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    if (parms)
        Told().push_back(int32_t(parms->Value()));
    return 1;
}

// Milliseconds that Clock() hands to CTimer once a test installs it. The value stands still until
// a test changes it, so delays follow the test's steps and not the speed of the machine. It
// carries over from test to test, so one that needs a particular time sets it first.
uint32_t gNow = 1000;
uint32_t Clock()
{
    return gNow;
}

// A pointer message at the desktop point, the application's pointer moved there first: hiding
// the system pointer lets every canvas see the pointer again.
CPlatformData Move(CHoCanvas& canvas, int32_t x, int32_t y)
{
    CAppl::Appl()->SetPointerLoc(C2iVector(x, y));
    CPlatformData move(CPlatformData::kNoWindow, CPlatformData::kMouseMove, 0, 0);
    move.SetPointerLoc(C2iVector(x, y));
    // The answer is 0 whether or not the canvas used the message. Its use shows in a mark on the
    // message itself, which is why the message goes back to the caller for PointerHandled().
    EXPECT_EQ(canvas.HandlePointer(&move), 0);
    return move;
}

// A pointer shape of the size, hidden until the canvas shows it.
CElement* Shape(CElement* proot, const char* name, int32_t width, int32_t height, uint32_t colour)
{
    // Height comes before width because the rectangle ends with bottom, right. The tree takes the
    // new element, and the tests never delete it.
    auto* shape = new CElement(CElemCreate(CiRect(0, 0, height, width), 0, 1, 0, name));
    shape->SetRender(Paint);
    shape->SetUserData0(intptr_t(colour));
    EXPECT_EQ(proot->AddDescendent(shape, 20), 0);
    return shape;
}

class DrawnPointer : public sdltest::LayerTest {
protected:
    // The shapes are added and the colours set before the canvas is shown. ASSERT_TRUE leaves this
    // method at the first failure, and TearDown still runs then, so it has to cope with a canvas
    // that was never made.
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        // The drawn pointer stays off over the menu bar; a test before this one (a file dialog's
        // loop) may have shown it.
        barShown = !CAppl::Appl()->MenuBarHidden();
        if (barShown) {
            ASSERT_TRUE(CAppl::Appl()->HideMenuBar());
        }
        // Both lists are shared by the whole program and may still hold entries from an earlier
        // test.
        Records().clear();
        Told().clear();
        ASSERT_TRUE(CApplCore::appl_->Notification().SubscribeTo(intptr_t(this), Recording, INT32_MIN));
        canvas = std::make_unique<CProbeCanvas>(CiRect(40, 30, 140, 230));
        ASSERT_TRUE(canvas->IsValid());
        canvas->SetBkColor(CImVector(kBackground));
        root = canvas->Root();
        proot = canvas->PoElement();
        arrow = Shape(proot, "arrow", 32, 32, kPointerColour);
        small = Shape(proot, "small", 16, 32, kGreen);
        canvas->Show(true);
    }
    // Undoes SetUp in reverse. The canvas goes first, while the subscription and the base fixture
    // are still in place. The object's address is the subscription's identity, so it must be
    // removed before the fixture is destroyed.
    void TearDown() override
    {
        canvas.reset();
        CApplCore::appl_->Notification().RemoveFrom(intptr_t(this));
        // Drops the test clock, so that a later test doesn't run on a time that stands still.
        CTimer::SetClock(nullptr);
        if (barShown)
            CAppl::Appl()->ShowMenuBar();
        sdltest::LayerTest::TearDown();
    }

    // Reads what the window shows at a point in canvas coordinates. Without a surface it gives 0,
    // which a comparison with a painted colour then reports as a failure.
    uint32_t Shown(int32_t x, int32_t y)
    {
        CArgbSurface* dc = px::WinSurface(px::Window(canvas->DestWindow()));
        return dc ? dc->Pixel(x, y) : 0;
    }

    // Copies the image row by row from (0, 0), so two snapshots can be compared with one ==. The
    // copy is needed because the image itself may be painted on between them.
    std::vector<uint32_t> Pixels(CImage* image)
    {
        std::vector<uint32_t> out;
        const CiRect total = image->TotalArea();
        for (int32_t y = 0; y < total.bottom; ++y)
            for (int32_t x = 0; x < total.right; ++x)
                out.push_back(PixelOf(*image, x, y));
        return out;
    }

    // Hands out the element's own buffer, not a copy, so the caller must not delete it. It is null
    // if the element has none to give.
    CImage* Buffer(CElement* element)
    {
        CImage* image = nullptr;
        EXPECT_EQ(element->BlitImage(image), 0);
        return image;
    }

    // Declared before the canvas, so it is constructed earlier and destroyed later than the
    // canvas.
    CSpoolScope spool;
    bool barShown = false;
    std::unique_ptr<CProbeCanvas> canvas;
    // These four point into the canvas's trees and are valid only until TearDown resets the
    // canvas.
    CProbeRoot* root = nullptr;
    CPoElement* proot = nullptr;
    CElement* arrow = nullptr;
    CElement* small = nullptr;
};

} // namespace

TEST_F(DrawnPointer, ARepaintAwayFromThePointerLeavesThePointerRootOut)
{
    // The pointer covers columns 150 to 182 and rows 50 to 82, well clear of the 20 by 20 corner
    // repainted below.
    ASSERT_EQ(canvas->PoRender(arrow, C2iVector(150, 50)), 0);
    Records().clear();
    const CiRect away(0, 0, 20, 20);
    ASSERT_TRUE(canvas->Repaint(&away));
    for (const SRecord& r : Records())
        EXPECT_NE(r.name, "arrow");
    // Both lists of the pointer's root must be empty, which shows that it was skipped and not
    // merely painted without a visible change.
    EXPECT_EQ(proot->RenderingList().Count(), 0u);
    EXPECT_EQ(proot->BlittingList().Count(), 0u);
    EXPECT_EQ(Shown(160, 60), kPointerColour);
}

TEST_F(DrawnPointer, OverTheBackgroundTheCacheEntryReplacesTheBackgroundEntry)
{
    ASSERT_EQ(canvas->PoRender(arrow, C2iVector(50, 20)), 0);
    // Rows 10 to 70 and columns 40 to 100 enclose the whole pointer, which covers rows 20 to 52
    // and columns 50 to 82, so background is left on all four sides.
    const CiRect area(10, 40, 70, 100);
    ASSERT_TRUE(canvas->Repaint(&area));
    CDynTable<CBlitEntry>& list = root->BlittingList();
    ASSERT_NE(proot->PCache(), nullptr);
    uint32_t cached = 0;
    uint32_t emptied = 0;
    uint32_t backgrounds = 0;
    // Sorts the entries into three kinds. The order of the tests matters: an entry whose rectangle
    // was emptied is counted as such before the missing image could make it count as background.
    for (uint32_t i = 0; i < list.Count(); ++i) {
        if (list[i].BlitIm() == proot->PCache())
            ++cached;
        else if (list[i].BlitLoc() == CiRect(0, 0, 0, 0))
            ++emptied;
        else if (!list[i].BlitIm())
            ++backgrounds;
    }
    EXPECT_EQ(cached, 1u);
    EXPECT_EQ(emptied, 1u);
    EXPECT_GE(backgrounds, 1u);
    // Cutting one rectangle out of another leaves at most four strips: above, below, left and
    // right.
    EXPECT_LE(backgrounds, 4u);
    EXPECT_EQ(proot->BlittingList().Count(), 0u);
    EXPECT_EQ(Shown(60, 30), kPointerColour);
    // (45, 15) and (90, 60) lie inside the repainted area but outside the pointer, so they check
    // the strips around it.
    EXPECT_EQ(Shown(45, 15), kBackground);
    EXPECT_EQ(Shown(90, 60), kBackground);
}

TEST_F(DrawnPointer, BuffersGetTheirPixelsBackWhileTheWindowShowsThePointer)
{
    CElement* left = Child(root, "left", CiRect(0, 0, 100, 100), 20, 1, kRed);
    CElement* right = Child(root, "right", CiRect(0, 100, 100, 200), 21, 1, kBlue);
    ASSERT_TRUE(canvas->Repaint(nullptr));
    // Snapshots from before the pointer is drawn. Both children cover their half of the canvas
    // completely, so the pointer can only land on their buffers.
    const std::vector<uint32_t> leftBefore = Pixels(Buffer(left));
    const std::vector<uint32_t> rightBefore = Pixels(Buffer(right));
    // Straddling both buffers.
    ASSERT_EQ(canvas->PoRender(arrow, C2iVector(90, 30)), 0);
    // The pointer spans columns 90 to 122 and the children meet at column 100, so it takes one
    // entry for the 10 columns on the left and one for the 22 on the right.
    EXPECT_EQ(proot->BlittingList().Count(), 2u);
    EXPECT_EQ(Pixels(Buffer(left)), leftBefore);
    EXPECT_EQ(Pixels(Buffer(right)), rightBefore);
    EXPECT_EQ(Shown(95, 40), kPointerColour);
    EXPECT_EQ(Shown(110, 40), kPointerColour);
    // Columns 85 and 125 lie just outside the pointer, one on either side.
    EXPECT_EQ(Shown(85, 40), kRed);
    EXPECT_EQ(Shown(125, 40), kBlue);
    // Moving it away restores the window from the untouched buffers.
    ASSERT_EQ(canvas->PoRerender(C2iVector(150, 60)), 0);
    EXPECT_EQ(Shown(95, 40), kRed);
    EXPECT_EQ(Shown(110, 40), kBlue);
}

TEST_F(DrawnPointer, AFailingPointerLeavesNoPixelsInTheBuffer)
{
    CElement* under = Child(root, "under", CiRect(0, 0, 100, 200), 20, 1, kRed);
    ASSERT_TRUE(canvas->Repaint(nullptr));
    const std::vector<uint32_t> before = Pixels(Buffer(under));
    // Paints first and fails afterwards, so there are pixels to take out again when the error
    // arrives. A procedure that failed without painting would prove nothing about the buffer.
    arrow->SetRender([](CElement* self, uint32_t layer, CImage* image) {
        Paint(self, layer, image);
        return layer == 1 ? kErrMemory : kErrNone;
    });
    CTimer::SetClock(Clock);
    // The call itself still answers 0. The failure shows in the notification and in the root being
    // marked for rendering again.
    ASSERT_EQ(canvas->PoRender(arrow, C2iVector(50, 20)), 0);
    EXPECT_EQ(Pixels(Buffer(under)), before);
    EXPECT_TRUE(root->MustRender());
    ASSERT_FALSE(Told().empty());
    // The pointer's kErrMemory reaches subscribers as the canvas's own code, kErrCanvasMemory.
    EXPECT_EQ(Told()[0], kErrCanvasMemory);
}

TEST_F(DrawnPointer, ASmallerPointerRemakesTheCache)
{
    ASSERT_EQ(canvas->PoRender(arrow, C2iVector(50, 20)), 0);
    ASSERT_NE(proot->PCache(), nullptr);
    EXPECT_EQ(proot->PCache()->TotalArea(), CiRect(0, 0, 32, 32));
    // Clears the mark so that the check further down shows that remaking the cache sets it again.
    proot->SetMustRender(0);
    ASSERT_EQ(canvas->PoRender(small, C2iVector(50, 20)), 0);
    ASSERT_NE(proot->PCache(), nullptr);
    // The cache follows the pointer's exact size, 16 wide and 32 high, even though the older 32 by
    // 32 one would have been large enough.
    EXPECT_EQ(proot->PCache()->TotalArea(), CiRect(0, 0, 32, 16));
    EXPECT_TRUE(proot->MustRender());
    EXPECT_FALSE(arrow->Visible());
    EXPECT_TRUE(small->Visible());
}

TEST_F(DrawnPointer, ChangingThePointerRepaintsTheUnionOrEachRectangle)
{
    ASSERT_EQ(canvas->PoRender(arrow, C2iVector(50, 20)), 0);
    canvas->Repaints().clear();
    ASSERT_EQ(canvas->PoRender(small, C2iVector(60, 20)), 0);
    ASSERT_EQ(canvas->Repaints().size(), 1u);
    // The small shape covers (20, 60, 52, 76), which lies inside the arrow's old rectangle, so the
    // union is that old rectangle and one repaint is enough.
    EXPECT_EQ(canvas->Repaints()[0], CiRect(20, 50, 52, 82));
    canvas->Repaints().clear();
    ASSERT_EQ(canvas->PoRender(arrow, C2iVector(150, 60)), 0);
    ASSERT_EQ(canvas->Repaints().size(), 2u);
    // Old and new rectangle are far apart here. Each is repainted by itself, the old one first,
    // and the area between them is left alone.
    EXPECT_EQ(canvas->Repaints()[0], CiRect(20, 60, 52, 76));
    EXPECT_EQ(canvas->Repaints()[1], CiRect(60, 150, 92, 182));
    // No pointer: the old rectangle once.
    canvas->Repaints().clear();
    ASSERT_EQ(canvas->PoRender(nullptr, C2iVector(0, 0)), 0);
    ASSERT_EQ(canvas->Repaints().size(), 1u);
    EXPECT_EQ(canvas->Repaints()[0], CiRect(60, 150, 92, 182));
    EXPECT_EQ(Shown(160, 70), kBackground);
}

TEST_F(DrawnPointer, PointerMessagesMoveAndChooseThePointer)
{
    ASSERT_EQ(canvas->SetPelixPointerReady("arrow"), 0);
    ASSERT_EQ(canvas->SetPelixPointerBusy("small"), 0);
    // A path that leads nowhere is refused and the earlier choice stays: "small" is still the busy
    // pointer.
    EXPECT_EQ(canvas->SetPelixPointerBusy("missing"), kErrNotFound);
    EXPECT_EQ(canvas->PelixPointerBusy(), small);
    CAppl* appl = CAppl::Appl();
    ASSERT_TRUE(appl->PointerPelix(0xFFFFFFFFu)) << "the test program must be in front";
    // The canvas starts at x 30, y 40 on the desktop, so this is the canvas point (50, 20). The
    // same offsets are added wherever a message carries desktop coordinates.
    const CPlatformData move = Move(*canvas, 30 + 50, 40 + 20);
    EXPECT_EQ(canvas->PelixPointer(), arrow);
    EXPECT_TRUE(CReceiverData::PointerHandled(move));
    EXPECT_EQ(arrow->PhLocation(), CiRect(20, 50, 52, 82));

    // Within the same pointer: only a shift, repainting the union once.
    canvas->Repaints().clear();
    Move(*canvas, 30 + 54, 40 + 21);
    EXPECT_EQ(arrow->PhLocation(), CiRect(21, 54, 53, 86));
    ASSERT_EQ(canvas->Repaints().size(), 1u);
    // The union of (20, 50, 52, 82) and (21, 54, 53, 86): the smaller top and left with the larger
    // bottom and right.
    EXPECT_EQ(canvas->Repaints()[0], CiRect(20, 50, 53, 86));

    // A second canvas under the pointer sees it handled and draws none.
    CProbeCanvas second(CiRect(40, 30, 140, 230));
    second.Show(true);
    // The second canvas needs a ready pointer of its own. Without one it would draw none in any
    // case, and the check would show nothing about the handled mark.
    ASSERT_EQ(second.SetPelixPointerReady(Shape(second.PoElement(), "arrow", 32, 32, kRed)), 0);
    CPlatformData again = Move(*canvas, 30 + 54, 40 + 21);
    EXPECT_TRUE(CReceiverData::PointerHandled(again));
    EXPECT_EQ(second.HandlePointer(&again), 0);
    EXPECT_EQ(second.PelixPointer(), nullptr);
    EXPECT_EQ(canvas->PelixPointer(), arrow);

    // Leaving the canvas takes the pointer away.
    Move(*canvas, 5, 5);
    // Desktop point (5, 5) is left of and above the canvas, which starts at (30, 40).
    EXPECT_EQ(canvas->PelixPointer(), nullptr);
}

TEST_F(DrawnPointer, WithoutPointerPathsTheCanvasDrawsNoPointer)
{
    const CPlatformData move = Move(*canvas, 30 + 50, 40 + 20);
    EXPECT_EQ(canvas->PelixPointer(), nullptr);
    // The message stays unmarked, so another canvas under the same point can still take it.
    EXPECT_FALSE(CReceiverData::PointerHandled(move));
}

TEST_F(DrawnPointer, ANestedRepaintIsToldAndRepeatedErrorsOncePerDelay)
{
    CTimer::SetClock(Clock);
    CElement* nester = Child(root, "nester", CiRect(0, 0, 10, 10), 20, 1, kRed);
    // A static can be used inside the lambda without a capture. It is assigned separately because
    // a static's initializer runs once, while the canvas is new in each run.
    static CProbeCanvas* host = nullptr;
    host = canvas.get();
    nester->SetRender([](CElement*, uint32_t, CImage*) {
        host->Repaint(nullptr);
        return kErrNone;
    });
    static_cast<void>(root->SetLayers(1, 0));
    // The outer repaint succeeds; it is the inner call that is turned down and reported.
    ASSERT_TRUE(canvas->Repaint(nullptr));
    EXPECT_EQ(Told(), (std::vector<int32_t> {kErrNesting}));

    // An error every tick is told once per 180 ticks (3 ms per tick at 60 Hz: 50 ms is 3 ticks).
    nester->SetRender([](CElement*, uint32_t, CImage*) { return kErrGeneric; });
    Told().clear();
    for (int tick = 0; tick < 400; ++tick) {
        // Multiplying before dividing keeps the rounding from adding up: ticks 1, 2 and 3 give 16,
        // 33 and 50 ms.
        gNow = 100000 + uint32_t(tick) * 50 / 3;
        // Marks the root again on each pass, so that the failing child is rendered and the error
        // arises anew.
        root->SetMustRender(1);
        ASSERT_TRUE(canvas->Repaint(nullptr));
    }
    // With 180 ticks between reports, ticks 0, 180 and 360 are told. The next would be 540, beyond
    // the 400 passes.
    EXPECT_EQ(Told(), (std::vector<int32_t> {kErrCanvasUpdate, kErrCanvasUpdate, kErrCanvasUpdate}));
}

TEST_F(DrawnPointer, ResizingReevaluatesBothRoots)
{
    // The size is given as width 120, height 80, so the roots' rectangles end with bottom 80,
    // right 120.
    ASSERT_TRUE(canvas->Resize(C2iVector(120, 80), false));
    EXPECT_EQ(root->Location(), CiRect(0, 0, 80, 120));
    EXPECT_EQ(proot->Location(), CiRect(0, 0, 80, 120));
    EXPECT_TRUE(root->MustRender());
    EXPECT_TRUE(proot->MustRender());
}

TEST_F(DrawnPointer, AClickOnAChildIsTakenAndOneOutsideGoesOn)
{
    CElement* button = Child(root, "button", CiRect(10, 10, 30, 60), 20, 0, kRed);
    button->SetHitOnButton(1);
    // Setting hit is what claims the press; the returned code only says that no error occurred.
    button->SetButton([](CElement* self, CElement*& hit, const C2iVector&, CPlatformData&) {
        hit = self;
        return kErrNone;
    });
    struct SCase {
        int32_t x;
        int32_t y;
        int32_t answer;
    };
    // The first point is (20, 15) on the canvas, inside the button's columns 10 to 60 and rows 10
    // to 30. The second is (150, 80), over bare background.
    for (const SCase& c : {SCase {30 + 20, 40 + 15, kUITaken}, SCase {30 + 150, 40 + 80, kErrNone}}) {
        CPlatformData press(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        press.SetPointerLoc(C2iVector(c.x, c.y));
        EXPECT_EQ(canvas->HandleButtonDown(&press), c.answer) << c.x;
    }
}

namespace {

// A receiver after every canvas that counts the button presses reaching it.
class CLateReceiver {
public:
    CLateReceiver() { CAppl::Appl()->SubscribeToRCF(intptr_t(this), &CLateReceiver::Proc, 0x40000000); }
    ~CLateReceiver() { CAppl::Appl()->RemoveFromRCF(intptr_t(this)); }
    // The subscription is tied to the object's address, so a copy would have none of its own, and
    // its destructor would try to remove one that was never made.
    CLateReceiver(const CLateReceiver&) = delete;
    CLateReceiver& operator=(const CLateReceiver&) = delete;

    int presses = 0;

private:
    // Turns the identity back into the object that subscribed. It counts presses but not releases,
    // and answers 0 so that the message goes on.
    static int32_t Proc(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
    {
        if (parms && parms->Value() == CAppl::kRcvButtonDown)
            ++reinterpret_cast<CLateReceiver*>(identity)->presses;
        return 0;
    }
};

} // namespace

TEST_F(DrawnPointer, DeliveredClicksOutsideEveryElementReachLaterReceivers)
{
    CElement* button = Child(root, "button", CiRect(10, 10, 30, 60), 20, 0, kRed);
    button->SetHitOnButton(1);
    static int taken = 0;
    // The initializer above runs once per program, so a repeated run of the test needs this reset.
    taken = 0;
    button->SetButton([](CElement* self, CElement*& hit, const C2iVector&, CPlatformData&) {
        hit = self;
        ++taken;
        return kErrNone;
    });
    const px::Window window(canvas->DestWindow());
    CPlatform* appl = CPlatform::Appl();
    struct SCase {
        int32_t x;
        int32_t y;
        int takenAfter;
        int later;
    };
    // On the button the canvas answers 26 and the send ends there; outside it answers 0.
    for (const SCase& c : {SCase {20, 15, 1, 0}, SCase {150, 80, 1, 1}, SCase {2, 2, 1, 1}}) {
        // A new receiver for each case starts its count at 0 and unsubscribes at the end of the
        // pass.
        CLateReceiver late;
        // These points are relative to the window, unlike the desktop points in the hand-made
        // messages. Press and release are both queued before Dispatch() runs.
        sdltest::PushButton(window, SDL_BUTTON_LEFT, true, c.x, c.y);
        sdltest::PushButton(window, SDL_BUTTON_LEFT, false, c.x, c.y);
        appl->Dispatch();
        EXPECT_EQ(taken, c.takenAfter) << c.x;
        EXPECT_EQ(late.presses, c.later) << c.x;
        // Puts the count back to the expected value, so that a failure in one case doesn't spoil
        // the following ones.
        taken = c.takenAfter;
    }
}

TEST_F(DrawnPointer, DeliveredMovesWithinOnePointerOnlyShiftIt)
{
    ASSERT_EQ(canvas->SetPelixPointerReady("arrow"), 0);
    ASSERT_TRUE(CAppl::Appl()->PointerPelix(0xFFFFFFFFu)) << "the test program must be in front";
    const px::Window window(canvas->DestWindow());
    CPlatform* appl = CPlatform::Appl();
    // The pointer is sent once a tick: each move comes on a tick of its own.
    CTimer::SetClock(Clock);
    gNow = 200000;
    sdltest::PushMotion(window, 50, 20);
    appl->Dispatch();
    ASSERT_EQ(canvas->PelixPointer(), arrow);
    EXPECT_EQ(arrow->PhLocation(), CiRect(20, 50, 52, 82));
    EXPECT_FALSE(small->Visible());

    canvas->Repaints().clear();
    // 50 ms are three ticks at 60 Hz, enough for the second move to fall on a later tick.
    gNow += 50;
    sdltest::PushMotion(window, 54, 21);
    appl->Dispatch();
    EXPECT_EQ(canvas->PelixPointer(), arrow);
    EXPECT_EQ(arrow->PhLocation(), CiRect(21, 54, 53, 86));
    EXPECT_FALSE(small->Visible());
    ASSERT_EQ(canvas->Repaints().size(), 1u);
    EXPECT_EQ(canvas->Repaints()[0], CiRect(20, 50, 53, 86));
}

TEST_F(DrawnPointer, RepaintingWithoutThePointerDrawsOnlyTheRoot)
{
    Child(root, "square", CiRect(0, 0, 40, 40), 20, 1, kRed);
    ASSERT_EQ(canvas->PoRender(arrow, C2iVector(30, 20)), 0);
    // The pointer covers columns 30 to 62, so x 35 lies over the red square, which ends at column
    // 40, and x 55 over the background.
    ASSERT_EQ(Shown(35, 25), kPointerColour);
    ASSERT_EQ(Shown(55, 25), kPointerColour);
    Records().clear();
    ASSERT_EQ(canvas->RepaintNoPointer(CiRect(10, 20, 70, 100)), 0);
    for (const SRecord& r : Records())
        EXPECT_NE(r.name, "arrow");
    // Where the pointer was, the square and the background show again.
    EXPECT_EQ(Shown(35, 25), kRed);
    EXPECT_EQ(Shown(55, 25), kBackground);
    // A full repaint puts it back.
    const CiRect area(10, 20, 70, 100);
    // The pointer comes back without another PoRender(), so RepaintNoPointer() left it out of one
    // drawing and did not remove it.
    ASSERT_TRUE(canvas->Repaint(&area));
    EXPECT_EQ(Shown(35, 25), kPointerColour);
}
