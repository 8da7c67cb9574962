// The controls fixture on a real (virtual) display: a slider with its value text, a double slider
// with both thumbs, a scroll bar with its thumb mid-track, "shapecombo" showing a shortened entry,
// a selected radio button and a lit memory dot. A person checks that the bars end exactly at the
// thumbs; the test asserts only coarse facts. Without a display it skips.
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "platform/WindowSystem.h"
#include "tests/application/ui/controls/ControlsPalette.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using ControlsScreenshot = ControlsTest;

// Each channel within 8 of the other's.
bool Near(uint32_t a, uint32_t b)
{
    for (const int shift : {0, 8, 16}) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d < -8 || d > 8)
            return false;
    }
    return true;
}

} // namespace

TEST_F(ControlsScreenshot, ShowsEveryControlWithItsState)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    palette->slider.SetSliderValue(64.0f);
    palette->range.SetMinimum(0.0f);
    palette->range.SetMaximum(120.0f);
    palette->range.SetSliderValue(85.0f);
    palette->range.SetSecondValue(30.0f);
    palette->scroll.SetRange(20);
    palette->scroll.SetPosition(8);
    palette->shapes.SelectIndex(3);
    palette->combo.SelectIndex(1);
    static_cast<void>(palette->radioGroup.OnMessage(CUIMessage(CUIMessage::kCommand, "radio 2", "", "", 0)));
    CUIMessage picked(CUIMessage::kDragEnd, "test colour", "", "", 0);
    picked.m_data[0] = 0xE09020;
    static_cast<void>(palette->colour.OnMessage(picked));
    static_cast<void>(palette->dots[0].Press());
    palette->dots[1].Dim();
    palette->HoElement()->SetMustRender(1);
    Paint();
    for (int i = 0; i < 5; ++i) {
        SDL_PumpEvents();
        SDL_Delay(20);
    }
    px::Present(palette->DestWindow());

    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    std::printf("screenshot: %s\n", shot.Path().c_str());
    const CiRect at = palette->Destination();
    // The slider's bar is blue up to 64 % of its track and grey after it.
    const CiRect slider = Find("test slider")->Translate(Find("test slider")->LocalLocation(), nullptr);
    EXPECT_TRUE(Near(shot.Pixel(at.left + slider.left + 40, at.top + slider.top + 10), 0x2A6FDB));
    EXPECT_TRUE(Near(shot.Pixel(at.left + slider.left + 100, at.top + slider.top + 10), 0xB8BEC6));
    // The scroll bar shows, its thumb darker than the track, away from both ends.
    const CiRect scroll
        = Find("test scroll bar")->Translate(Find("test scroll bar")->LocalLocation(), nullptr);
    const int32_t thumbY = palette->scroll.ThumbTop() + 10;
    EXPECT_GT(thumbY, 40);
    EXPECT_LT(thumbY, 120);
    EXPECT_TRUE(Near(shot.Pixel(at.left + scroll.left + 8, at.top + scroll.top + thumbY), 0x707A86));
    EXPECT_TRUE(Near(shot.Pixel(at.left + scroll.left + 8, at.top + scroll.top + 30), 0xB8BEC6));
    // The colour button shows the picked colour; the lit memory dot is green.
    const CiRect swatch = Find("test colour")->Translate(Find("test colour")->LocalLocation(), nullptr);
    EXPECT_TRUE(Near(shot.Pixel(at.left + swatch.left + 10, at.top + swatch.top + 10), 0xE09020));
    const CiRect dot = Find("memory 1")->Translate(Find("memory 1")->LocalLocation(), nullptr);
    EXPECT_TRUE(Near(shot.Pixel(at.left + dot.left + 7, at.top + dot.top + 7), 0x30C050));
}
