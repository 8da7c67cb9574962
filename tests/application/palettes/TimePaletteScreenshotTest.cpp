#include "application/objects/primitives/3dCube.h"
#include "application/palettes/TimePalette.h"
#include "application/scene/document/Selection.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ScrollingMenu.h"
#include "framework/elements/ImElement.h"
#include "framework/windowing/application/Platform.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/palettes/SettleOnScreen.h"
#include "tests/application/palettes/TimePaletteFixture.h"
#include "tests/support/MenuTurns.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// The bars' fills and the lit memory dot, as the manifest and the art tables give them.
constexpr uint32_t kRecorded = 0xFF6E7C90;
constexpr uint32_t kWorking = 0xFFE0A030;
// The memory dots' clock faces: the theme's mark for a stored time, its ink for an empty dot.
constexpr uint32_t kDotLit = 0xFFF0B030;
constexpr uint32_t kDotDark = 0xFF1C2430;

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
        menutest::gTurn = nullptr;
        CScrollingMenu::SetTurnHook(nullptr);
        CScrollingMenu::SetTextEnv(nullptr);
        if (m_setUp)
            TimePaletteTest::TearDown();
    }
    // The press on the element held on the real menus: the capture is taken once the popup (and,
    // with submenuRow, the submenu of that row) is open, then Escape closes everything.
    void PressAndCapture(
        const char* element, int32_t submenuRow, const std::function<void(const shottest::CCapture&)>& check)
    {
        CTimePalette::SetMenuTracker(nullptr);
        CScrollingMenu::SetTextEnv(system);
        const C2iVector at = Centre(Find(element));
        const bool captured = menutest::CaptureHeldMenu(
            at, submenuRow, [&] { SettleOnScreen(*palette); },
            [&](const shottest::CCapture& shot, const tagRECT&) { check(shot); },
            [&] {
                CUIMessage press(CUIMessage::kCommand, element, nullptr, "time palette", 0);
                press.m_point1 = C2iVector(at.x, at.y + 20);
                static_cast<void>(palette->HandleUIMessage(press));
            });
        EXPECT_TRUE(captured);
    }
    bool m_setUp = false;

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
    Clock().SetCurrentTime(&now, false);
    Clock().SetMark(0, 0.0);
    Clock().SetMark(3, 2.0);
    ASSERT_EQ(palette->TogglePage(), 0);
    ASSERT_EQ(palette->Refresh({.redraw = true}), 0);
    SettleOnScreen(*palette);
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
    // The memory dots: the stored ones lit, the others dark (read left of the clock's hands).
    const auto dot = [&](uint32_t i) {
        const C2iVector p = At(palette->MemoryDot(i), 2, 5);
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

TEST_F(TimePaletteScreenshot, TheSelectionPageWithAnOpenObjectPopupAndItsCheckMarks)
{
    ASSERT_TRUE(palette->MoveTo(C2iVector(40, 400)));
    std::vector<C3dObject*> cubes;
    for (const char* name : {"cube 10", "cube 2", "cube 1", "rock cube"})
        cubes.push_back(AddObject(&C3dCube::New, name, false));
    Rebuild();
    ASSERT_EQ(Doc().Selection().Add(cubes[1], true), 0);
    ASSERT_EQ(Doc().Selection().Add(cubes[3], false), 0);
    SettleOnScreen(*palette);
    PressAndCapture("sel cubes", 0, [&](const shottest::CCapture& shot) {
        tagRECT r;
        ASSERT_TRUE(px::WinRect(CScrollingMenu::OpenWindow(0), r));
        // Six rows: the whole type, the separator and the four cubes; the menu's colour inside.
        EXPECT_EQ(r.bottom - r.top, 6 * CScrollingMenu::kMenuRowHeight + 2);
        EXPECT_EQ(shot.Pixel(r.right - 4, r.top + 4), CScrollingMenu::kMenuColour);
        // The checked rows ("cube 2" third, "rock cube" last) carry dark ink in their check column.
        const auto ink = [&](int32_t row) {
            int32_t dark = 0;
            for (int32_t y = 0; y < CScrollingMenu::kMenuRowHeight; ++y)
                for (int32_t x = 1; x < CScrollingMenu::kMenuRowHeight; ++x)
                    dark
                        += (shot.Pixel(r.left + x, r.top + 1 + (row - 1) * CScrollingMenu::kMenuRowHeight + y)
                               & 0xFF)
                        < 0x60;
            return dark;
        };
        EXPECT_GT(ink(4), 3);
        EXPECT_GT(ink(6), 3);
        EXPECT_EQ(ink(3), 0);
    });
}

TEST_F(TimePaletteScreenshot, TheTimePageWithAnAddKeyPopupAndATrackSubmenu)
{
    ASSERT_TRUE(palette->MoveTo(C2iVector(40, 400)));
    ASSERT_EQ(palette->TogglePage(), 0);
    SettleOnScreen(*palette);
    // The sky's row opens its tracks.
    PressAndCapture("add key", 2, [&](const shottest::CCapture& shot) {
        const intptr_t submenu = CScrollingMenu::OpenWindow(1);
        ASSERT_NE(submenu, -1);
        tagRECT popup;
        tagRECT tracks;
        ASSERT_TRUE(px::WinRect(CScrollingMenu::OpenWindow(0), popup));
        ASSERT_TRUE(px::WinRect(submenu, tracks));
        // Beside the popup, and longer: every track of the sky.
        EXPECT_GE(tracks.left, popup.right - 8);
        EXPECT_GT(tracks.bottom - tracks.top, popup.bottom - popup.top);
        EXPECT_EQ(shot.Pixel(tracks.right - 4, tracks.top + 4), CScrollingMenu::kMenuColour);
    });
}
