// The document window's presses on a real (virtual) display: the dotted marquee over the wireframe
// view while it is dragged, and the link pick's rubber band from the selection to the candidate in
// blue with the status read-out naming it. The captures land in screenshots/ of the build folder;
// without a display the test skips.
#include "application/shell/DocWindow.h"
#include "application/ui/PaletteShadows.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/Element.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedInput.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Compared with a whole 32-bit pixel, so the top byte has to be 0xFF as well as the three colours.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Each capture has to be taken while the button is still down, so a script is begun first and the
// blocking window call then plays it through. The script's Run step takes the shot in mid-press,
// and the checks read it after the call has returned.
class DocWindowPointerScreenshot : public NewDocumentTest {
protected:
    void SetUp() override
    {
        // A skip leaves SetUp before the base fixture is set up. GoogleTest still runs TearDown
        // then, so that has to cope with a missing window.
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        NewDocumentTest::SetUp();
        // The target's id is the fixture's address plus one. ListenStatus takes the one off to get
        // the fixture back, and TearDown has to remove the same id.
        ASSERT_TRUE(cf.AddTarget(intptr_t(this) + 1, ListenStatus));
        px::HeadlessResetInput();
        ASSERT_EQ(CreatePaletteShadows(), 0);
        ASSERT_EQ(window->EnsureSetUp(), 0);
        const C2iVector view(600, 440);
        ASSERT_EQ(window->NewDocument(&view, &view, false), 0);
        ASSERT_TRUE(window->MoveTo(C2iVector(40, 30)));
        ASSERT_TRUE(window->Resize(C2iVector(640, 480), false));
        // The order is top, left, bottom, right: 600 by 440 pixels, the size given to NewDocument,
        // with a margin of 20 on each side of the 640 by 480 window.
        window->SetImageRect(CiRect(20, 20, 460, 620));
        ASSERT_EQ(window->LayoutImageElement(false), 0);
        window->SetViewState(CDocWindow::kViewShown);
        window->Show(true);
        window->SetCurrentManipulator(nullptr);
    }
    void TearDown() override
    {
        px::HeadlessResetInput();
        cf.RemoveTarget(intptr_t(this) + 1);
        if (window)
            window->Hide();
        static_cast<void>(DeletePaletteShadows());
        NewDocumentTest::TearDown();
    }
    static int32_t ListenStatus(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        if (m.m_kind == CUIMessage::kStatusText)
            reinterpret_cast<DocWindowPointerScreenshot*>(self - 1)->status = m.m_class;
        return 0;
    }

    // The view is rendered first, then the window is invalidated and a few rounds of events are
    // dispatched, and the final Repaint puts the finished picture up before anything is captured.
    void Redraw()
    {
        window->SetChanged(true, true);
        window->SetRedrawFlags(CDocWindow::kRedrawAll);
        ASSERT_EQ(window->RedrawView(false), 0);
        static_cast<void>(window->Invalidate(nullptr));
        for (int i = 0; i < 5; ++i) {
            SDL_PumpEvents();
            CPlatform::Appl()->Dispatch();
        }
        window->Repaint(nullptr);
        SDL_PumpEvents();
    }
    // The suffix keeps the two captures of one test in separate files. The caller has to check
    // Ok() before reading pixels.
    std::unique_ptr<shottest::CCapture> Capture(const char* suffix)
    {
        SDL_PumpEvents();
        const std::string name
            = std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + suffix;
        auto shot = std::make_unique<shottest::CCapture>(std::string(T55_BINARY_DIR) + "/screenshots", name);
        std::printf("screenshot: %s\n", shot->Path().c_str());
        return shot;
    }
    CiRect View() const { return window->LocalToPelixDesktop(CDocWindow::InWindow(*window->DocImage())); }
    // ProjectPoint gives a pixel relative to the view; adding the view's corner makes it a desktop
    // point, as the scripted presses need.
    C2iVector PixelOf(const C3dVector& point)
    {
        C2iVector at;
        window->Draw().ProjectPoint(point, at);
        return at + View().TopLeft();
    }

    // Holds just the latest status text; each new one replaces it.
    std::string status;
};

} // namespace

TEST_F(DocWindowPointerScreenshot, TheMarqueeOverTheViewThenTheLinkPicksRubberBand)
{
    C3dObject* child = AddSphere(C3dVector(3, 1, 0), 1);
    child->SetName("child");
    C3dObject* parent = AddSphere(C3dVector(-2, 1, 0), 2);
    parent->SetName("parent");
    Redraw();

    // 1. Mid-marquee: every other pixel of the rectangle's edges is white.
    const CiRect view = View();
    const C2iVector from(view.left + 60, view.top + 50);
    const C2iVector to(view.left + 360, view.top + 300);
    std::unique_ptr<shottest::CCapture> marquee;
    {
        sdltest::CScriptedInput script;
        // The shot is taken between the move and the release, while the marquee is still on the
        // screen.
        script.Press(from.x, from.y).Move(to.x, to.y).Hold(4).Run([&] { marquee = Capture("_marquee"); });
        script.Hold(4).Release().Begin();
        CPlatformData data(window->DestWindow(), CPlatformData::kLButtonDown, 0, 0);
        data.SetPointerLoc(from);
        EXPECT_EQ(window->HandleButtonDown(&data), 0);
    }
    ASSERT_TRUE(marquee && marquee->Ok()) << (marquee ? marquee->Why() : "no capture");
    // The top edge is 300 pixels long, so a dotted line gives about 150 white ones. The bounds of
    // 100 and 200 fail both a missing line and a solid one.
    int32_t white = 0;
    for (int32_t x = from.x; x < to.x; ++x)
        white += marquee->Pixel(x, from.y) == kWhite;
    EXPECT_GT(white, (to.x - from.x) / 3);
    EXPECT_LT(white, (to.x - from.x) * 2 / 3);

    // 2. Mid-link-pick: the band and the highlighted candidate in blue, the read-out naming it.
    Select({child});
    Redraw();
    const C2iVector target = PixelOf(C3dVector(-2, 1, 0));
    std::unique_ptr<shottest::CCapture> pick;
    std::string shownStatus;
    {
        sdltest::CScriptedInput script;
        script.Press(target.x, target.y).Hold(6).Run([&] {
            window->Repaint(nullptr);
            // Copied before the release, as a later status text would overwrite it.
            shownStatus = status;
            pick = Capture("_link");
        });
        script.Hold(4).Release().Begin();
        EXPECT_EQ(window->PickLinkOrTrackTarget(CDocWindow::kPickLink), kErrNotHandled);
    }
    ASSERT_TRUE(pick && pick->Ok()) << (pick ? pick->Why() : "no capture");
    EXPECT_EQ(shownStatus, "13parent");
    // Blue lines beyond those the view showed before the pick.
    const auto blue = [&view](const shottest::CCapture& shot) {
        int32_t n = 0;
        for (int32_t y = view.top; y < view.bottom; ++y)
            for (int32_t x = view.left; x < view.right; ++x) {
                const uint32_t p = shot.Pixel(x, y);
                const int32_t r = int32_t(p >> 16 & 0xFF);
                const int32_t g = int32_t(p >> 8 & 0xFF);
                const int32_t b = int32_t(p & 0xFF);
                // Blue has to lead both other channels by more than 60: (100, 100, 170) counts,
                // while white and greys do not.
                n += b > r + 60 && b > g + 60;
            }
        return n;
    };
    // The marquee shot serves as the baseline, so blue that the view shows anyway cancels out.
    EXPECT_GT(blue(*pick), blue(*marquee) + 150);
    EXPECT_EQ(child->Parent(), parent);
}
