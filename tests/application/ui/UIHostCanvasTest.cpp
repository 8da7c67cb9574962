/*
 * Drives canvases on a headless window system and checks who gets input, where windows move and
 * when set-up and heartbeats run. The fixture's windows share one CUICmFunction, which holds the
 * modality level and carries their notifications. Root callbacks and a listener append to the
 * global gLog, so a test compares that log to see which path an event took. Keys, cursor, clock
 * and pointer kind are faked through process-wide state, which the fixture puts back after a test.
 * Events are passed straight to the Handle methods of a window.
 */
#include "application/ui/UIHostCanvas.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/ScrollingMenu.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIHostElement.h"
#include "framework/elements/ElemCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/PaletteManagerFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Global because the root callbacks below are plain functions without a context argument.
std::vector<std::string> gLog;

// Returns 0 but names the root as the hit element. When a press gets this far, the tests expect
// kUITaken from the window's HandleButtonDown.
int32_t RootButton(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    gLog.push_back(std::string("button:") + self->Name());
    hit = self;
    return 0;
}

int32_t RootKey(CElement* self, CElement*& hit, CPlatformData&)
{
    gLog.push_back(std::string("key:") + self->Name());
    hit = self;
    return 0;
}

int32_t RootBeat(CElement*, const C2iVector&)
{
    gLog.push_back("beat");
    return 0;
}

// A window whose set-up answers what the test says and whose moves can drive a script.
class CTestWindow : public CUIHostCanvas {
public:
    // The base constructor has already made the root element, so the callbacks can be attached
    // here, before any set-up.
    explicit CTestWindow(CUICmFunction* cf)
        : CUIHostCanvas(cf, nullptr, kStylePopup)
    {
        HoElement()->SetButton(RootButton);
        HoElement()->SetKey(RootKey);
    }

    int32_t SetupElements(CResourceEnv*) override
    {
        ++setups;
        // Sampled here because the busy pointer is expected only while set-up runs; after
        // EnsureSetUp returns it is gone again.
        busyDuringSetup = CAppl::Appl()->PointerBusy();
        return setupResult;
    }
    // The base class moves first, so onMove runs with the window already in its new place. A drag
    // calls this from inside its own loop, which makes it the spot where a script can change
    // cursor and keys.
    bool MoveTo(const C2iVector& point) override
    {
        const bool moved = CUIHostCanvas::MoveTo(point);
        if (onMove)
            onMove();
        return moved;
    }

    // Counts attempts, failed ones included.
    int setups = 0;
    bool busyDuringSetup = false;
    int32_t setupResult = 0;
    std::function<void()> onMove;
};

// Logs "<name>:<kind>:<class>" of every message it hears and answers 0.
int32_t Listener(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    const auto& m = static_cast<const CUIMessage&>(*parms);
    // A message without a class leaves a trailing colon, as in "all:1:".
    gLog.push_back(std::string(m.m_name) + ":" + std::to_string(m.m_kind) + ":" + m.m_class);
    return 0;
}

CPlatformData Press()
{
    CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
    return data;
}

CPlatformData KeyPress()
{
    CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kKeyDown, 65, 0);
    data.SetMessage1(65);
    return data;
}

class UIHostCanvasTest : public testing::Test {
protected:
    void SetUp() override
    {
        gLog.clear();
        px::HeadlessResetInput();
        // The listener ignores its first argument, so the broadcaster's own address merely serves
        // as a unique key. Being added first, it logs a broadcast before the canvases do, and it
        // accounts for one of the targets in Count.
        ASSERT_TRUE(cf.AddTarget(intptr_t(&cf), Listener));
    }
    // Faked keys, clock and pointer kind outlive a test, so leaving them set would change the next
    // one.
    void TearDown() override
    {
        px::HeadlessResetInput();
        CTimer::SetClock(nullptr);
        SetPointerKind(0, 0);
    }
    std::unique_ptr<CTestWindow> Window()
    {
        auto w = std::make_unique<CTestWindow>(&cf);
        EXPECT_TRUE(w->IsValid());
        // Gives the windows an area, which the WindowFromPoint checks at (10, 10) need.
        w->Resize(C2iVector(300, 200), false);
        return w;
    }

    // A canvas takes itself off this list when it is destroyed, so the broadcaster has to outlive
    // the windows. As a fixture member it does, since they are locals of the tests.
    CUICmFunction cf;
};

} // namespace

TEST_F(UIHostCanvasTest, NewCanvasHasItsOwnRootAndIsATarget)
{
    auto w = Window();
    auto* root = dynamic_cast<CUIHostElement*>(w->HoElement());
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name(), "$root element$");
    EXPECT_EQ(root->Options(), 15u);
    EXPECT_TRUE(root->Visible());
    EXPECT_TRUE(root->Wanted(CElement::kWantsCustom | CElement::kWantsKey));
    EXPECT_TRUE(w->IsTarget());
    // One target is the fixture's listener, the other the new canvas.
    EXPECT_EQ(cf.Count(), 2u);
    EXPECT_EQ(w->Level(), 0);
    EXPECT_FALSE(w->IsSetUp());
}

TEST_F(UIHostCanvasTest, RootNotificationBroadcastsOnlyWithFlagBit0)
{
    struct CHearing : CTestWindow {
        CHearing(CUICmFunction* cf, const char* tag_)
            : CTestWindow(cf)
            , tag(tag_)
        {
        }
        int32_t HandleUIMessage(const CUIMessage& m) override
        {
            gLog.push_back(tag + ":" + m.m_name);
            return 0;
        }
        std::string tag;
    };
    CHearing a(&cf, "a");
    auto b = std::make_unique<CHearing>(&cf, "b");
    CElement* root = a.HoElement();
    // The last constructor argument is the flag word. With 0 the notification stays with the
    // root's own canvas, and neither b nor the listener hears it.
    EXPECT_EQ(root->Notification(CUIMessage(1, "mine", 0), root), 0);
    EXPECT_EQ(gLog, (std::vector<std::string> {"a:mine"}));

    gLog.clear();
    EXPECT_EQ(root->Notification(CUIMessage(1, "all", 1), root), 0);
    // With bit 0 set the message goes round in order of registration: the listener, then a, then
    // b.
    EXPECT_EQ(gLog, (std::vector<std::string> {"all:1:", "a:all", "b:all"}));

    // A destroyed canvas is no longer asked.
    b.reset();
    gLog.clear();
    EXPECT_EQ(cf.Count(), 2u);
    EXPECT_EQ(root->Notification(CUIMessage(1, "after", 1), root), 0);
    EXPECT_EQ(gLog, (std::vector<std::string> {"after:1:", "a:after"}));
}

TEST_F(UIHostCanvasTest, ModalityDecidesWhichWindowTakesInput)
{
    auto palette = Window();
    auto dialog = Window();
    palette->Show(true);
    // Raises the shared level from 0 to 1 and gives the dialog that level, while the palette stays
    // at 0.
    dialog->EnterModality(0);
    EXPECT_EQ(cf.ModalityLevel(), 1);
    EXPECT_EQ(dialog->Level(), 1);
    EXPECT_TRUE(dialog->IsActiveWindow());

    const uint32_t beeps = px::BeepCount();
    CPlatformData press = Press();
    // The palette lies below the current level, so the press is refused with a beep yet still
    // reported as taken. A key is refused differently: it answers 0, without a beep.
    EXPECT_EQ(palette->HandleButtonDown(&press), kUITaken);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    CPlatformData key = KeyPress();
    EXPECT_EQ(palette->HandleKeyDown(&key), 0);
    EXPECT_TRUE(palette->IsInputBlocked(CCFEntryParms()));
    EXPECT_TRUE(gLog.empty());

    // A palette shown under the higher level is shown but not activated.
    palette->Hide();
    palette->Show(true);
    EXPECT_TRUE(palette->Visible());
    EXPECT_FALSE(palette->IsActiveWindow());

    EXPECT_EQ(dialog->LeaveModality(), 0);
    EXPECT_EQ(cf.ModalityLevel(), 0);
    // The dialog keeps level 1 although the shared level is back at 0. This mismatch is why its
    // own press is refused further down.
    EXPECT_EQ(dialog->Level(), 1);
    // The change of level is posted rather than broadcast, so the listener hears nothing until
    // DispatchPosted runs.
    ASSERT_EQ(cf.PostedCount(), 1u);
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(cf.DispatchPosted(), 0);
    EXPECT_EQ(gLog, (std::vector<std::string> {"ModalityChanged:1:CUIHostCanvas"}));

    gLog.clear();
    EXPECT_EQ(palette->HandleButtonDown(&press), kUITaken);
    EXPECT_EQ(palette->HandleKeyDown(&key), kUITaken);
    EXPECT_EQ(gLog, (std::vector<std::string> {"button:$root element$", "key:$root element$"}));
    EXPECT_FALSE(palette->IsInputBlocked(CCFEntryParms()));
    // The palette is at the current level and plain parameters pass, but a second value of 1
    // blocks them all the same.
    EXPECT_TRUE(palette->IsInputBlocked(CCFEntryParms(0, 1)));
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    // Level 1 no longer equals the current 0, so this press brings the second beep and adds
    // nothing to the log of two entries.
    EXPECT_EQ(dialog->HandleButtonDown(&press), kUITaken);
    EXPECT_EQ(px::BeepCount(), beeps + 2);
    EXPECT_EQ(gLog.size(), 2u);
}

// A window waiting for a question it asked: a press on it is refused and brings the question to the
// front, over the window even when that one was raised above it.
TEST_F(UIHostCanvasTest, APressOnAWaitingWindowBringsItsQuestionForward)
{
    auto library = Window();
    auto question = Window();
    library->EnterModality(0);
    question->EnterModality(0);
    ASSERT_EQ(question->Level(), 2);
    // The library, at level 1, now covers the question at level 2, so the point they share finds
    // the wrong window for an answer.
    library->ToFront();
    ASSERT_EQ(px::WindowFromPoint(10, 10), library->DestWindow());
    const uint32_t beeps = px::BeepCount();
    CPlatformData press = Press();
    EXPECT_EQ(library->HandleButtonDown(&press), kUITaken);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_EQ(px::WindowFromPoint(10, 10), question->DestWindow());
    EXPECT_TRUE(gLog.empty());
    // Answered, the question goes; the library takes presses again.
    EXPECT_EQ(question->LeaveModality(), 0);
    question->Hide();
    EXPECT_EQ(library->HandleButtonDown(&press), kUITaken);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_EQ(px::WindowFromPoint(10, 10), library->DestWindow());
}

// The window's close from outside (a window manager's close, Alt+F4) is Escape for a window open at
// the current level, so that its cancel key answers it; any other window leaves it to the program.
TEST_F(UIHostCanvasTest, TheWindowsCloseIsTheOpenDialogsEscape)
{
    // Static, so that the lambda can reach it without a capture. It is cleared because a static
    // keeps its contents when the test runs again in one process.
    static std::vector<uintptr_t> keys;
    keys.clear();
    const auto heard = [](CElement* self, CElement*& hit, CPlatformData& data) -> int32_t {
        keys.push_back(data.Message0());
        hit = self;
        return 0;
    };
    auto palette = Window();
    auto dialog = Window();
    palette->HoElement()->SetKey(heard);
    dialog->HoElement()->SetKey(heard);
    palette->Show(true);
    CPlatformData close(dialog->DestWindow(), px::kWmClose, 0, 0);
    EXPECT_EQ(palette->HandleClose(&close), 0);
    EXPECT_EQ(dialog->HandleClose(&close), 0) << "hidden";
    dialog->EnterModality(0);
    EXPECT_EQ(palette->HandleClose(&close), 0) << "below the level";
    EXPECT_TRUE(keys.empty());
    // An answer of 1 means the close was turned into a key for the root, which sees code 27. The
    // three answers of 0 before it left the keys untouched.
    EXPECT_EQ(dialog->HandleClose(&close), 1);
    EXPECT_EQ(keys, (std::vector<uintptr_t> {27}));
    // Alt+F4 where no window manager takes it.
    CPlatformData altF4(dialog->DestWindow(), px::kWmSysKeyDown, 0x73, 0);
    altF4.SetMessage0(0x73);
    altF4.SetMessage1(0x73);
    // The root hears 27 here too, not the 0x73 that was pressed. The palette, below the current
    // level, leaves the same key unhandled.
    EXPECT_EQ(dialog->HandleKeyDown(&altF4), kUITaken);
    EXPECT_EQ(keys, (std::vector<uintptr_t> {27, 27}));
    EXPECT_EQ(palette->HandleKeyDown(&altF4), 0);
    EXPECT_EQ(keys.size(), 2u);
}

TEST_F(UIHostCanvasTest, AnOpenMenuSwallowsEveryPress)
{
    auto w = Window();
    w->Show(true);
    // No real menu is shown; this just raises the static depth count. MenuClosed has to follow, or
    // later tests would start with a menu counted as open.
    CScrollingMenu::MenuOpened(w->DestWindow());
    EXPECT_TRUE(w->IsActiveWindow());
    CPlatformData press = Press();
    const uint32_t beeps = px::BeepCount();
    // A press under an open menu gives 0 and no beep, unlike one refused for modality, which gives
    // kUITaken and a beep.
    EXPECT_EQ(w->HandleButtonDown(&press), 0);
    CScrollingMenu::MenuClosed();
    EXPECT_EQ(CScrollingMenu::OpenMenuDepth(), 0);
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(px::BeepCount(), beeps);
}

TEST_F(UIHostCanvasTest, SpaceDragMovesTheWindowAndOptionResetsPalettes)
{
    auto w = Window();
    w->Show(true);
    // A known starting place, from which the end of the drag is worked out below.
    ASSERT_TRUE(w->MoveTo(C2iVector(50, 60)));
    CPlatformData press = Press();

    // Without m_spaceDrags the space bar does nothing special.
    px::HeadlessSetKeyDown(px::kKeySpace, true);
    EXPECT_EQ(w->HandleButtonDown(&press), kUITaken);
    EXPECT_EQ(gLog, (std::vector<std::string> {"button:$root element$"}));

    gLog.clear();
    w->m_spaceDrags = 1;
    px::HeadlessSetCursor(100, 100);
    px::HeadlessSetKeyDown(px::kKeyLButton, true);
    int step = 0;
    // The whole drag happens inside one HandleButtonDown call, so the input has to change from
    // within MoveTo. The first move shifts the cursor to (130, 120); a later one lets the button
    // go, which ends the drag.
    w->onMove = [&] {
        if (++step == 1)
            px::HeadlessSetCursor(130, 120);
        else
            px::HeadlessSetKeyDown(px::kKeyLButton, false);
    };
    EXPECT_EQ(w->HandleButtonDown(&press), kUITaken);
    // Cleared so that further moves leave the faked cursor and button alone.
    w->onMove = nullptr;
    // The cursor went from (100, 100) to (130, 120), a shift of (30, 20), and (50, 60) plus that
    // is (80, 80).
    EXPECT_EQ(w->Destination().TopLeft(), C2iVector(80, 80));
    EXPECT_TRUE(w->m_moved);
    EXPECT_TRUE(gLog.empty());

    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    // With Alt held as well as space, the press asks for a palette reset by broadcast and then
    // still reaches the root. The window stays where the drag left it.
    EXPECT_EQ(w->HandleButtonDown(&press), kUITaken);
    EXPECT_EQ(gLog, (std::vector<std::string> {"reset palettes:1:", "button:$root element$"}));
    EXPECT_EQ(w->Destination().TopLeft(), C2iVector(80, 80));
}

TEST_F(UIHostCanvasTest, EnsureSetUpRetriesAFailureAndNeverLeavesTheBusyPointer)
{
    auto w = Window();
    w->setupResult = kErrMemory;
    EXPECT_EQ(w->EnsureSetUp(), kErrMemory);
    EXPECT_EQ(w->setups, 1);
    EXPECT_TRUE(w->busyDuringSetup);
    EXPECT_FALSE(CAppl::Appl()->PointerBusy());
    EXPECT_FALSE(w->IsSetUp());

    w->setupResult = 0;
    EXPECT_EQ(w->EnsureSetUp(), 0);
    EXPECT_EQ(w->EnsureSetUp(), 0);
    // One failed attempt and one good one. The third call returned 0 without running set-up again,
    // since success is remembered and failure is not.
    EXPECT_EQ(w->setups, 2);
    EXPECT_TRUE(w->IsSetUp());
    EXPECT_FALSE(CAppl::Appl()->PointerBusy());
}

TEST_F(UIHostCanvasTest, CentreAtPutsTheMainElementsCentreOnThePoint)
{
    auto w = Window();
    w->setupResult = kErrNotFound;
    // Set-up comes first, and its error is passed on before the missing main element is noticed.
    EXPECT_EQ(w->CentreAt(C2iVector(500, 400)), kErrNotFound);
    w->setupResult = 0;
    EXPECT_EQ(w->CentreAt(C2iVector(500, 400)), kErrParam);
    // CiRect takes top, left, bottom, right, so this element is 200 wide and 100 high with its
    // centre at (100, 50). Putting that on (500, 400) gives a window corner of (400, 350).
    CElement main(CElemCreate(CiRect(0, 0, 100, 200)));
    w->m_mainElement = &main;
    EXPECT_EQ(w->CentreAt(C2iVector(500, 400)), 0);
    EXPECT_EQ(w->Destination().TopLeft(), C2iVector(400, 350));
    EXPECT_EQ(w->setups, 2);
}

TEST_F(UIHostCanvasTest, CentreAtWithoutAPointNeedsADocumentWindow)
{
    auto w = Window();
    CElement main(CElemCreate(CiRect(0, 0, 100, 200)));
    w->m_mainElement = &main;
    // The test means something only while no document window is current, because CentreAt would
    // otherwise take its point from there.
    ASSERT_EQ(CurrentDocWindow(), nullptr);
    const C2iVector before = w->Destination().TopLeft();
    EXPECT_EQ(w->CentreAt(), kErrParam);
    EXPECT_EQ(w->Destination().TopLeft(), before);
    // Set-up ran although no point could be found, so it happens before the point is looked for.
    EXPECT_EQ(w->setups, 1);
}

namespace {
// Built on the palette manager's fixture because that one supplies a current document window.
class UIHostCanvasOnDocument : public PaletteManagerTest { };
} // namespace

TEST_F(UIHostCanvasOnDocument, CentreAtWithoutAPointCentresOnTheDocumentWindowsView)
{
    CDocWindow* document = manager->DocWindow();
    ASSERT_EQ(CurrentDocWindow(), document);
    ASSERT_TRUE(document->MoveTo(C2iVector(120, 90)));
    ASSERT_TRUE(document->Resize(C2iVector(640, 480), false));
    document->SetImageRect(CiRect(30, 40, 430, 600));
    // The image rectangle is relative to the window, so its edges are shifted by the window's
    // place: 90 for top and bottom, 120 for left and right.
    const CiRect view(90 + 30, 120 + 40, 90 + 430, 120 + 600);
    ASSERT_EQ(document->ViewRectOnDesktop(), view);
    CTestWindow w(&manager->CmdFunction());
    ASSERT_TRUE(w.IsValid());
    CElement main(CElemCreate(CiRect(0, 0, 100, 200)));
    w.m_mainElement = &main;
    ASSERT_EQ(w.CentreAt(), 0);
    // The view is 560 wide and 400 high from (160, 120), so its centre is (440, 320). Less the
    // element's centre (100, 50), the corner is (340, 270).
    EXPECT_EQ(w.Destination().TopLeft(),
        C2iVector(view.left + view.Width() / 2 - 100, view.top + view.Height() / 2 - 50));
}

TEST_F(UIHostCanvasTest, HeartbeatRunsTheRootAtTheMinimumDelay)
{
    // Static, so that the clock function needs no capture.
    static uint32_t now;
    now = 1000;
    CTimer::SetClock([] { return now; });
    auto w = Window();
    w->HoElement()->SetHeartbeat(RootBeat);
    CAppl* appl = CAppl::Appl();
    for (int i = 0; i < 3; ++i)
        appl->Heartbeat({});
    EXPECT_EQ(gLog.size(), 3u);

    gLog.clear();
    w->SetHBMinDelay(10);
    now += 1000; // 60 ticks on
    appl->Heartbeat({});
    // No time has passed since the call before, so this one gives no beat.
    appl->Heartbeat({});
    EXPECT_EQ(gLog.size(), 1u);
    // At 60 ticks in 1000 ms, 170 ms is 10.2 ticks, just over the minimum delay of 10.
    now += 170; // 10 ticks on
    appl->Heartbeat({});
    EXPECT_EQ(gLog.size(), 2u);

    // A hidden root beats only when it takes beats while invisible.
    gLog.clear();
    w->SetHBMinDelay(0);
    static_cast<void>(w->HoElement()->Hide(0));
    appl->Heartbeat({});
    EXPECT_TRUE(gLog.empty());
    EXPECT_TRUE(w->IsInputBlocked(CCFEntryParms()));
    w->HoElement()->SetInvisibleBeats(1);
    appl->Heartbeat({});
    EXPECT_EQ(gLog.size(), 1u);
    // Taking beats while invisible also lifts the input block that hiding the root had brought.
    EXPECT_FALSE(w->IsInputBlocked(CCFEntryParms()));
}

TEST(ElementHelpers, PointerHelpersRememberKindAndName)
{
    // The remembered kind is process-wide, so the test starts from a known one.
    SetPointerKind(0, 0);
    SetPointerKind(1, 0);
    EXPECT_EQ(RememberedPointerKind(), 1);
    EXPECT_EQ(px::CursorShape(), px::Cursor::kBusy);
    // The same kind again sets nothing.
    px::SetCursorShape(px::Cursor::kArrow);
    SetPointerKind(1, 0);
    EXPECT_EQ(px::CursorShape(), px::Cursor::kArrow);

    SetPointerByName("hand", 0);
    EXPECT_STREQ(RememberedPointerName(), "hand");
    EXPECT_EQ(RememberedPointerKind(), 1);
    // An empty name forgets the name and puts the kind back to 0, whereas "hand" had left it at 1.
    SetPointerByName("", 0);
    EXPECT_EQ(RememberedPointerKind(), 0);
    EXPECT_STREQ(RememberedPointerName(), "");

    const std::string longName(400, 'p');
    SetPointerByName(longName.c_str(), 0);
    // The remembered name is cut to 255 characters, here from 400.
    EXPECT_EQ(std::string(RememberedPointerName()), longName.substr(0, 255));
    SetPointerByName(nullptr, 0);
    EXPECT_STREQ(RememberedPointerName(), "");

    // A busy pointer gives way to the one set, and the kind is remembered afresh.
    SetPointerKind(2, 0);
    CAppl::Appl()->SetPointerBusy();
    // The kind is already 2, which would normally be skipped; the busy pointer makes the call go
    // through.
    SetPointerKind(2, 0);
    EXPECT_FALSE(CAppl::Appl()->PointerBusy());
    EXPECT_EQ(RememberedPointerKind(), 2);
    SetPointerKind(0, 0);
    EXPECT_EQ(RememberedPointerKind(), 0);
    EXPECT_EQ(px::CursorShape(), px::Cursor::kArrow);
}
