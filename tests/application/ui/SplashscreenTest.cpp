// The splash screen from the built "splashscreen.dat": its set-up and place, the start-up fade
// sequence, and the about picture's ends (the space bar let go, another program in front, a click
// that is dropped).
#include "application/ui/Splashscreen.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// One recorded call of FadeElement: the element's name, the length in seconds and the direction,
// true for a fade in.
struct SFade {
    std::string name;
    float seconds;
    bool in;
};

// The seconds are compared exactly, which holds because a fade's length is recorded as it was
// passed and not computed.
bool operator==(const SFade& a, const SFade& b)
{
    return a.name == b.name && a.seconds == b.seconds && a.in == b.in;
}

// googletest finds this by argument-dependent lookup, so it has to stand in the namespace of
// SFade; a failed comparison then reads "splash pict 0.2 in".
void PrintTo(const SFade& f, std::ostream* os)
{
    *os << f.name << " " << f.seconds << (f.in ? " in" : " out");
}

// Notes each fade and then lets the base class run it, so the tests check the order of the fades
// and their real effect on the elements together.
class CRecordingSplash : public CSplashscreen {
public:
    std::vector<SFade> fades;

protected:
    int32_t FadeElement(CElement* element, float seconds, bool in) override
    {
        // The entry is made before the fade runs, and a null element is logged as "(none)" instead
        // of being asked for its name.
        fades.push_back({element ? element->Name() : "(none)", seconds, in});
        return CSplashscreen::FadeElement(element, seconds, in);
    }
};

// The time is not set back between tests, so it only runs forward; the count of readings starts
// again at zero in SetUp.
uint32_t g_now = 1000;
uint32_t g_reads = 0;
std::function<void()> g_onRead;

// Every reading moves the time on by 40 ms, so a fade of 0.2 s spans about five readings and no
// test waits in real time. The hook runs inside the reading, after it has been counted and before
// the time moves, which lets a test act in the middle of a blocking call.
uint32_t Clock()
{
    ++g_reads;
    if (g_onRead)
        g_onRead();
    return g_now += 40;
}

constexpr const char* kClass = "splash test window";
constexpr uint32_t kPumpTimer = 77;
int g_presses = 0;

// Counts the left presses that are really dispatched to the window and passes everything on to the
// default handling.
int32_t CountingProc(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    if (message == px::kWmLButtonDown)
        ++g_presses;
    return px::DefWindowProc(window, message, wParam, lParam);
}

class SplashscreenTest : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        // The application holds a plain pointer to the spool environment, so the earlier one is
        // kept here and put back before the test's own is destroyed.
        previousSpool = CApplCore::appl_->SpoolEnv();
        spool = std::make_unique<CSpoolEnv>();
        CApplCore::appl_->SetSpoolEnv(spool.get());
        const std::string path = std::string(T55_BINARY_DIR) + "/bin/data/splashscreen.dat";
        env = std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead);
        ASSERT_TRUE(env->IsValid()) << path;
        splash = std::make_unique<CRecordingSplash>();
        ASSERT_TRUE(splash->IsValid());
        ASSERT_EQ(splash->SetUp(env.get()), kErrNone);
        // Counting starts only after the resource is loaded, so the thresholds in the hooks count
        // readings made from here on.
        g_reads = 0;
        CTimer::SetClock(&Clock);
        // The about picture waits asleep, which a test's clock does not see: a window timer has
        // the clock read at every look at the queue, so that the script goes on while it waits.
        ASSERT_TRUE(px::SetTimer(splash->DestWindow(), kPumpTimer, 1));
    }

    void TearDown() override
    {
        // The hook captures locals of the test body by reference, and those are gone by now, so it
        // is cleared before anything else can read the clock.
        g_onRead = nullptr;
        CTimer::SetClock(nullptr);
        px::HeadlessSetKeyDown(px::kKeySpace, false);
        // The canvas goes before the resource environment it was set up from, and the spool goes
        // last, once the application no longer points to it.
        splash.reset();
        env.reset();
        CApplCore::appl_->SetSpoolEnv(previousSpool);
        spool.reset();
        sdltest::LayerTest::TearDown();
    }

    // Gives 0xFFFF for a missing element or image, which matches neither of the indices 0 and 1
    // that the tests expect.
    static uint32_t ImageIndex(CImElement* element)
    {
        return element && element->IxImage() ? element->IxImage()->Index() : 0xFFFFu;
    }

    CSpoolEnv* previousSpool = nullptr;
    std::unique_ptr<CSpoolEnv> spool;
    std::unique_ptr<CResourceEnv> env;
    std::unique_ptr<CRecordingSplash> splash;
};

} // namespace

TEST_F(SplashscreenTest, SetUpFindsItsElementsWithThePicturesHiddenAndShowCoversTheWorkArea)
{
    ASSERT_NE(splash->SplashPict(), nullptr);
    ASSERT_NE(splash->SplashFade(), nullptr);
    ASSERT_NE(splash->AboutPict(), nullptr);
    EXPECT_STREQ(splash->TopLeft()->TxString(), "Telmo 5.5");
    EXPECT_NE(splash->TopRight(), nullptr);
    EXPECT_NE(splash->BottomLeft(), nullptr);
    EXPECT_FALSE(splash->SplashPict()->Visible());
    EXPECT_FALSE(splash->AboutPict()->Visible());
    EXPECT_EQ(splash->ResEnv(), env.get());
    EXPECT_FALSE(splash->Visible());
    ASSERT_TRUE(splash->Show(false));
    EXPECT_TRUE(splash->Visible());
    CAppl* appl = CAppl::Appl();
    // The expected place is the work area, with its top lowered by the menu bar's height when the
    // bar is showing.
    CiRect work(px::WorkArea());
    if (!appl->MenuBarHidden())
        work.top += int32_t(appl->MenuBarHeight());
    tagRECT r;
    px::WinRect(splash->DestWindow(), r);
    EXPECT_EQ(CiRect(r), work);
    splash->UpdateNow();
    // A missing tree fails and leaves the canvas as it was.
    CSplashscreen other;
    CResourceEnv* none = nullptr;
    EXPECT_NE(other.SetUp(none), kErrNone);
    EXPECT_EQ(other.SplashPict(), nullptr);
}

TEST_F(SplashscreenTest, FadeRunsThreeFadesAndLeavesTheSecondImageShowing)
{
    ASSERT_TRUE(splash->Show(true));
    EXPECT_EQ(ImageIndex(splash->SplashPict()), 0u);
    EXPECT_EQ(splash->Fade(), kErrNone);
    const std::vector<SFade> want
        = {{"splash pict", 0.2f, true}, {"splash pict fade", 0.4f, true}, {"splash pict fade", 0.6f, false}};
    EXPECT_EQ(splash->fades, want);
    EXPECT_TRUE(splash->SplashPict()->Visible());
    EXPECT_FALSE(splash->SplashFade()->Visible());
    EXPECT_EQ(ImageIndex(splash->SplashPict()), 1u);
    // Once the three fades are through, a further step answers with the silent code and starts no
    // fade, so the count stays at three.
    EXPECT_EQ(splash->FadeStep(), kErrSilent25);
    EXPECT_EQ(splash->fades.size(), 3u);
    // A canvas that was not set up has nothing to fade: the single step reports a status error,
    // while the whole sequence counts as done.
    CSplashscreen bare;
    EXPECT_EQ(bare.FadeStep(), kErrStatus);
    EXPECT_EQ(bare.Fade(), kErrNone);
}

TEST_F(SplashscreenTest, WithSpaceHeldTheAboutPictureShowsItsSecondImageUntilSpaceIsLetGo)
{
    px::HeadlessSetKeyDown(px::kKeySpace, true);
    bool seen = false;
    g_onRead = [&] {
        // Forty readings of 40 ms make 1.6 s, well past the 0.5 s fade in, so the picture is
        // standing by then.
        if (g_reads < 40 || seen)
            return;
        // Set before the checks, so that a clock reading made by one of them does not enter this
        // part again.
        seen = true;
        EXPECT_TRUE(splash->AboutPict()->Visible());
        EXPECT_EQ(ImageIndex(splash->AboutPict()), 1u);
        EXPECT_FALSE(splash->SplashPict()->Visible());
        // The program's name, its version and the resource's line stand around the picture.
        EXPECT_TRUE(splash->TopLeft()->Visible());
        EXPECT_TRUE(splash->TopRight()->Visible());
        EXPECT_TRUE(splash->BottomLeft()->Visible());
        // Letting the key go is what ends the wait in ShowAbout; the checks above have to come
        // first, while the picture still shows.
        px::HeadlessSetKeyDown(px::kKeySpace, false);
    };
    EXPECT_EQ(splash->ShowAbout(), kErrNone);
    // Without this the test would pass even if the hook had not reached its checks.
    EXPECT_TRUE(seen);
    EXPECT_FALSE(splash->AboutPict()->Visible());
    EXPECT_FALSE(splash->TopLeft()->Visible());
    ASSERT_FALSE(splash->fades.empty());
    // The last fade on record is the fade in, so the picture is taken away without a fade out.
    EXPECT_EQ(splash->fades.back(), (SFade {"about pict", 0.5f, true}));
}

TEST_F(SplashscreenTest, AnotherProgramInFrontEndsTheAboutPicture)
{
    bool switched = false;
    g_onRead = [&] {
        if (g_reads < 40 || switched)
            return;
        switched = true;
        // The loss of focus stands for another program coming to the front. Space is not held
        // here, so the picture keeps its first image, index 0.
        sdltest::PushWindowEvent(splash->DestWindow(), SDL_WINDOWEVENT_FOCUS_LOST);
    };
    EXPECT_EQ(splash->ShowAbout(), kErrNone);
    EXPECT_TRUE(switched);
    EXPECT_EQ(ImageIndex(splash->AboutPict()), 0u);
    EXPECT_FALSE(splash->AboutPict()->Visible());
}

TEST_F(SplashscreenTest, TheClickThatEndsTheAboutPictureReachesNoWindow)
{
    ASSERT_TRUE(px::RegisterWindowClass(kClass, &CountingProc));
    const px::Window other = px::CreateWin(kClass, "other", 10, 10, 200, 100, true, true, px::kNoWindow);
    g_presses = 0;
    bool clicked = false;
    g_onRead = [&] {
        if (g_reads < 40 || clicked)
            return;
        clicked = true;
        // The click goes to a second window of the program, not to the splash window, so a press
        // that was passed on would show up in that window's count.
        sdltest::PushMotion(other, 20, 20);
        sdltest::PushButton(other, SDL_BUTTON_LEFT, true, 20, 20);
        sdltest::PushButton(other, SDL_BUTTON_LEFT, false, 20, 20);
    };
    EXPECT_EQ(splash->ShowAbout(), kErrNone);
    EXPECT_TRUE(clicked);
    g_onRead = nullptr;
    // The timer would queue a record at every look from here on.
    px::KillTimer(splash->DestWindow(), kPumpTimer);
    px::Msg msg;
    // Empties the queue as a main loop would: a press merely left waiting would be dispatched here
    // and counted.
    while (px::PeekMsg(msg, px::kNoWindow, 0, 0, true)) {
        px::TranslateMsg(msg);
        px::DispatchMsg(msg);
    }
    EXPECT_EQ(g_presses, 0);
    px::DestroyWin(other);
    px::UnregisterWindowClass(kClass);
}
