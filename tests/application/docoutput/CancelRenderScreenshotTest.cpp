// The cancel-render question of a render to disk over the document window showing its view, on a
// real (virtual) display. The capture lands in screenshots/ of the build folder; without a display
// the test skips.
#include "application/shell/CancelRender.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "tests/application/docoutput/DocOutputFixture.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

class CancelRenderScreenshot : public DocOutputTest { };

bool Dark(uint32_t p)
{
    return (p >> 16 & 0xFF) < 0x60 && (p >> 8 & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
}

} // namespace

TEST_F(CancelRenderScreenshot, TheQuestionOverTheDocumentWindow)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    ASSERT_EQ(window->EnsureSetUp(), 0);
    const C2iVector size(480, 360);
    ASSERT_EQ(window->NewDocument(&size, &size, false), 0);
    window->MoveTo(C2iVector(20, 20));
    window->SetImageRect(CiRect(0, 0, 360, 480));
    ASSERT_EQ(window->LayoutImageElement(false), 0);
    window->Show(false);
    window->SetViewState(CDocWindow::kViewShown);
    ASSERT_EQ(window->RedrawView(true), 0);
    window->UpdateNow();
    outputtest::Step() = 17;
    bool checked = false;
    CCancelRender::SetTurnHook([&](CCancelRender& dialog) {
        for (int i = 0; i < 5; ++i) {
            SDL_PumpEvents();
            CPlatform::Appl()->Dispatch();
        }
        dialog.Repaint(nullptr);
        SDL_PumpEvents();
        const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
            testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(shot.Ok()) << shot.Why();
        std::printf("screenshot: %s\n", shot.Path().c_str());
        // The dialog lies within the document window, its face in the dialog colour, with the
        // dark ink of its texts and buttons.
        CElement* root = dialog.HoElement();
        const CiRect at = root->LocalToPelixDesktop(root->LocalLocation());
        const CiRect doc = window->HoElement()->LocalToPelixDesktop(window->HoElement()->LocalLocation());
        EXPECT_GE(at.left, doc.left);
        EXPECT_LE(at.right, doc.right);
        EXPECT_GE(at.top, doc.top);
        EXPECT_LE(at.bottom, doc.bottom);
        EXPECT_EQ(shot.Pixel(at.left + 2, at.bottom - 4) & 0xFFFFFF, 0xD4D8DEu);
        int32_t ink = 0;
        for (int32_t y = at.top; y < at.bottom; ++y)
            for (int32_t x = at.left; x < at.right; ++x)
                ink += Dark(shot.Pixel(x, y)) ? 1 : 0;
        EXPECT_GT(ink, 200);
        // Outside the dialog the document window's view shows.
        EXPECT_NE(shot.Pixel(at.left - 10, at.top - 10) & 0xFFFFFF, 0xD4D8DEu);
        checked = true;
        static_cast<void>(
            dialog.HandleUIMessage(CUIMessage(CUIMessage::kCommand, "resume", "", CCancelRender::kTree, 0)));
    });
    EXPECT_EQ(window->ConfirmCancelRender(CCancelRender::kPictureRenderToDisk), kErrNone);
    EXPECT_TRUE(checked);
}
