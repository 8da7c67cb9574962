#include "application/palettes/TimePalette.h"
#include "application/shell/DocWindow.h"
#include "framework/elements/ImElement.h"
#include "framework/windowing/application/Platform.h"
#include "tests/application/palettes/TimePaletteFixture.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// The bars' fills and the lit memory dot, as the manifest and the art tables give them.
constexpr uint32_t kRecorded = 0xFF6E7C90;
constexpr uint32_t kWorking = 0xFFE0A030;
constexpr uint32_t kDotLit = 0xFF6CD06C;
constexpr uint32_t kDotDark = 0xFF505A68;

class TimePaletteScreenshot : public TimePaletteTest {
protected:
    void SetUp() override
    {
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        TimePaletteTest::SetUp();
        m_setUp = true;
    }
    void TearDown() override
    {
        if (m_setUp)
            TimePaletteTest::TearDown();
    }
    bool m_setUp = false;

    void Settle()
    {
        static_cast<void>(palette->Invalidate(nullptr));
        for (int i = 0; i < 5; ++i) {
            SDL_PumpEvents();
            CPlatform::Appl()->Dispatch();
        }
        palette->HoElement()->SetMustRender(1);
        palette->Repaint(nullptr);
        SDL_PumpEvents();
    }
    C2iVector At(const CElement* element, int32_t x, int32_t y) const
    {
        return element->LocalToPelixDesktop(C2iVector(x, y));
    }
};

} // namespace

TEST_F(TimePaletteScreenshot, TheTimePageWithTheGuideTicksRangeScrubberAndMemoryDots)
{
    ASSERT_TRUE(palette->MoveTo(C2iVector(40, 60)));
    double duration = 2.5;
    Clock().SetDuration(&duration);
    Clock().SetRangeSet(true);
    Clock().SetRangeStartTime(0.5);
    Clock().SetRangeEndTime(1.5);
    double now = 1.0;
    static_cast<void>(Clock().SetCurrentTime(&now, false));
    Clock().SetMark(0, 0.0);
    Clock().SetMark(3, 2.0);
    ASSERT_EQ(palette->TogglePage(), 0);
    ASSERT_EQ(palette->Refresh(false, true, false, false), 0);
    Settle();
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name);
    std::printf("screenshot: %s\n", shot.Path().c_str());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    // The working range's bar lies over the recorded bar, both on the guide line's middle rows.
    CElement* line = palette->GuideLine();
    const int32_t mid = line->Location().Height() / 2;
    const auto pixel = [&](double seconds) {
        const C2iVector p = At(line, int32_t(seconds / double(palette->SecondsPerPixel())) + 1, mid);
        return shot.Pixel(p.x, p.y);
    };
    EXPECT_EQ(pixel(0.2), kRecorded) << std::hex << pixel(0.2);
    EXPECT_EQ(pixel(0.8), kWorking) << std::hex << pixel(0.8);
    // The memory dots: the stored ones lit, the others dark.
    const auto dot = [&](uint32_t i) {
        const C2iVector p = At(palette->MemoryDot(i), 5, 5);
        return shot.Pixel(p.x, p.y);
    };
    EXPECT_EQ(dot(0), kDotLit) << std::hex << dot(0);
    EXPECT_EQ(dot(3), kDotLit) << std::hex << dot(3);
    EXPECT_EQ(dot(1), kDotDark) << std::hex << dot(1);
    // The scrubber shows more than one colour where it stands.
    std::set<uint32_t> colours;
    const CiRect s = palette->Scrubber()->LocalLocation();
    for (int32_t y = 0; y < s.Height(); y += 2)
        for (int32_t x = 0; x < s.Width(); ++x) {
            const C2iVector p = At(palette->Scrubber(), x, y);
            colours.insert(shot.Pixel(p.x, p.y));
        }
    EXPECT_GT(colours.size(), 2u);
}
