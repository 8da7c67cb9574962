// The test lab's time strip on a real display, saved for a person to look at.
#include "application/labs/TimeControls.h"
#include "application/objects/primitives/3dCube.h"
#include "application/ui/ScrollingMenu.h"
#include "framework/windowing/application/Platform.h"
#include "platform/WindowSystem.h"
#include "tests/application/labs/TestLabFixture.h"
#include "tests/support/CanvasSettle.h"
#include "tests/support/MenuTurns.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

// Colours of the shared source and its pictures: the bars, the memory dots, the key light.
constexpr uint32_t kRecorded = 0xFF5A6B82;
constexpr uint32_t kWorking = 0xFFE0A030;
constexpr uint32_t kDotStored = 0xFF6CD06C;
constexpr uint32_t kDotCurrent = 0xFFF0C040;
constexpr uint32_t kDotEmpty = 0xFF2A313B;
constexpr uint32_t kKeyLit = 0xFFF05050;

class TimeControlsScreenshot : public TestLabTest {
protected:
    void SetUp() override
    {
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        TestLabTest::SetUp();
        m_setUp = true;
    }
    void TearDown() override
    {
        if (m_setUp)
            TestLabTest::TearDown();
    }
    void Settle() const { shottest::Settle(*lab); }
    C2iVector At(const CElement* element, int32_t x, int32_t y) const
    {
        return element->LocalToPelixDesktop(C2iVector(x, y));
    }
    bool m_setUp = false;
};

} // namespace

TEST_F(TimeControlsScreenshot, TheStripAtTwoAndAHalfSecondsOfATenSecondAnimation)
{
    ASSERT_TRUE(lab->MoveTo(C2iVector(60, 80)));
    // The whole animation on the line, a tick every second.
    Clock().SetDefaultStepUnit(4);
    for (int i = 0; i < 21; ++i)
        ASSERT_EQ(Strip().DragTimeScale(1), kUITaken);
    Clock().SetRangeSet(true);
    Clock().SetRangeStartTime(2);
    Clock().SetRangeEndTime(8);
    SetTime(2.5);
    Clock().SetMark(0, 1);
    Clock().SetMark(2, 2.5);
    Clock().SetMarkIndex(2);
    lab->answers[CTimeControls::kQueryKeyAtTime] = kUITaken;
    ASSERT_EQ(Strip().ScrollToTime(0, 1), 0);
    ASSERT_EQ(Strip().UpdateTimeDisplay(0, 1), 0);
    ASSERT_EQ(Strip().UpdateRange(), 0);
    Settle();
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name);
    std::printf("screenshot: %s\n", shot.Path().c_str());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    // The recorded bar before the range, the working bar inside it, on the line's middle rows; a
    // pixel between two ticks.
    CElement* line = lab->Find("guideline");
    const double spp = double(Strip().SecondsPerPixel());
    const auto onLine = [&](double seconds) {
        const C2iVector p = At(line, int32_t(seconds / spp) + 1, line->Location().Height() / 2);
        return shot.Pixel(p.x, p.y);
    };
    EXPECT_EQ(onLine(1.02), kRecorded) << std::hex << onLine(1.02);
    EXPECT_EQ(onLine(6.02), kWorking) << std::hex << onLine(6.02);
    // Dots 1 and 3 set, 3 the current one, the others empty.
    const auto dot = [&](int n) {
        const std::string dotName = "memory dot " + std::to_string(n);
        const C2iVector p = At(lab->Find(dotName.c_str()), 6, 8);
        return shot.Pixel(p.x, p.y);
    };
    EXPECT_EQ(dot(1), kDotStored) << std::hex << dot(1);
    EXPECT_EQ(dot(3), kDotCurrent) << std::hex << dot(3);
    EXPECT_EQ(dot(2), kDotEmpty) << std::hex << dot(2);
    // The key light lit.
    const C2iVector key = At(lab->Find("key"), 8, 8);
    EXPECT_EQ(shot.Pixel(key.x, key.y), kKeyLit) << std::hex << shot.Pixel(key.x, key.y);
    // "smpte" reads the time, and the scrubber's needle stands on it.
    EXPECT_STREQ(dynamic_cast<CTxElement*>(lab->Find("smpte"))->TxString(), "00:00:02.07");
    std::set<uint32_t> text;
    const CiRect t = lab->Find("smpte")->LocalLocation();
    for (int32_t y = 0; y < t.Height(); ++y)
        for (int32_t x = 0; x < t.Width(); ++x) {
            const C2iVector p = At(lab->Find("smpte"), x, y);
            text.insert(shot.Pixel(p.x, p.y));
        }
    EXPECT_GT(text.size(), 2u);
    CElement* scrubber = lab->Find("scrubber");
    const int32_t needle = scrubber->Location().left + 5;
    EXPECT_EQ(needle, Strip().GuideRect().left + int32_t(2.5 / spp));
}

TEST_F(TimeControlsScreenshot, TheDeleteKeyMenuOfTwoObjectsWithTheFirstObjectsTracksOpen)
{
    ASSERT_TRUE(lab->MoveTo(C2iVector(60, 80)));
    std::unique_ptr<C3dCube> cubes[2] = {std::unique_ptr<C3dCube>(static_cast<C3dCube*>(C3dCube::New())),
        std::unique_ptr<C3dCube>(static_cast<C3dCube*>(C3dCube::New()))};
    const char* names[2] = {"Front rock", "Back rock"};
    for (int i = 0; i < 2; ++i) {
        cubes[i]->SetName(names[i]);
        bool changed = false;
        for (const int32_t track : {2, 3})
            ASSERT_EQ(cubes[i]->AddKey(2, changed, track), 0);
        ASSERT_EQ(Strip().AddAnimated(cubes[i].get(), 2, 4, 0), 0);
    }
    SetTime(2);
    ASSERT_EQ(Strip().UpdateTimeDisplay(0, 1), 0);
    Settle();
    // Held on the real menus: the capture once the popup and the first object's tracks are open.
    CTimeControls::SetMenuTracker(nullptr);
    const C2iVector at = Centre(lab->Find("del key"));
    const bool captured = menutest::CaptureHeldMenu(
        at, 1, [&] { Settle(); },
        [&](const shottest::CCapture& shot, const tagRECT& r) {
            // Two rows of objects; the submenu beside them holds the head, its separator and two tracks.
            tagRECT tracks;
            ASSERT_NE(CScrollingMenu::OpenWindow(1), -1);
            ASSERT_TRUE(px::WinRect(CScrollingMenu::OpenWindow(1), tracks));
            EXPECT_EQ(r.bottom - r.top, 2 * CScrollingMenu::kMenuRowHeight + 2);
            EXPECT_GE(tracks.left, r.right - 8);
            EXPECT_EQ(shot.Pixel(tracks.right - 4, tracks.top + 4), CScrollingMenu::kMenuColour);
        },
        [&] {
            CUIMessage press(CUIMessage::kCommand, "del key", nullptr, "time controls", 0);
            press.m_point1 = C2iVector(at.x, at.y + 20);
            EXPECT_EQ(lab->HandleUIMessage(press), kErrCancelled);
        });
    EXPECT_TRUE(captured);
    EXPECT_EQ(Strip().KeyMenuCount(), 0u);
    for (auto& cube : cubes)
        EXPECT_EQ(cube->Timelines().TimelineAt(2)->KeyCount(), 1u);
}
