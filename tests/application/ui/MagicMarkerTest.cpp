// The screen marker on the offscreen driver: a session laid out as posted presses and keys on each
// turn of the marking's loop, and as pointer moves and releases met one poll at a time while a
// stroke or the colour bar tracks the mouse; then pixels of the marking window.
#include "application/ui/MagicMarker.h"

#include "application/ui/ProgramCursors.h"
#include "framework/foundation/WindowsEnv.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kCloseX = 100;
constexpr int32_t kCloseY = 200;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kRed = 0xFFFF0000;

// The pointer and the primary and secondary buttons one poll after another; the last step holds.
struct SStep {
    SStep() = default;
    SStep(int32_t x_, int32_t y_, bool left_, bool right_ = false, std::function<void()> probe_ = {})
        : x(x_)
        , y(y_)
        , left(left_)
        , right(right_)
        , probe(std::move(probe_))
    {
    }

    int32_t x = 0;
    int32_t y = 0;
    bool left = false;
    bool right = false;
    // Run before the step is taken.
    std::function<void()> probe;
};
std::vector<SStep> gSteps;
size_t gNext = 0;

void Poll()
{
    if (gNext >= gSteps.size())
        return;
    const SStep& s = gSteps[gNext++];
    if (s.probe)
        s.probe();
    px::HeadlessSetCursor(s.x, s.y);
    px::HeadlessSetKeyDown(px::ButtonKey(0), s.left);
    px::HeadlessSetKeyDown(px::ButtonKey(1), s.right);
}

// The button pressed at the point and the steps that follow, met as the marker polls.
void Press(px::Window window, bool left, int32_t x, int32_t y, std::vector<SStep> steps)
{
    gSteps = std::move(steps);
    gNext = 0;
    px::HeadlessSetCursor(x, y);
    px::HeadlessSetKeyDown(px::ButtonKey(left ? 0 : 1), true);
    px::PostMsg(window, left ? px::kWmLButtonDown : px::kWmRButtonDown, 0, px::PackPoint(x, y));
}

class MagicMarkerTest : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        px::HeadlessResetInput();
        px::HeadlessSetPollHook(&Poll);
        gSteps.clear();
        gNext = 0;
    }
    void TearDown() override
    {
        CMagicMarker::SetTurnHook({});
        px::HeadlessSetPollHook(nullptr);
        px::HeadlessResetInput();
        sdltest::LayerTest::TearDown();
    }

    // Runs a marking whose turns are the actions in order; a key ends it after the last one. Answers
    // the turns the marking ran.
    size_t Run(std::vector<std::function<void(CMagicMarker&)>> turns)
    {
        size_t turn = 0;
        CMagicMarker::SetTurnHook([&](CMagicMarker& marker) {
            if (turn < turns.size())
                turns[turn](marker);
            else
                px::PostMsg(marker.Window(), px::kWmKeyDown, 0x41, 0);
            ++turn;
        });
        CMagicMarker marker(nullptr, px::kNoWindow, kCloseX, kCloseY);
        EXPECT_TRUE(marker.Ran());
        return turn;
    }
};

TEST_F(MagicMarkerTest, AClickOnTheCloseBoxsFarEdgesEndsTheMarking)
{
    struct SRow {
        int32_t x;
        int32_t y;
        bool ends;
    };
    for (const SRow row : {SRow {kCloseX, kCloseY, true}, SRow {kCloseX + 20, kCloseY, true},
             SRow {kCloseX, kCloseY + 20, true}, SRow {kCloseX + 20, kCloseY + 20, true},
             SRow {kCloseX + 21, kCloseY, false}, SRow {kCloseX, kCloseY + 21, false},
             SRow {kCloseX - 1, kCloseY, false}}) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        const size_t turns = Run({[&](CMagicMarker& m) { Press(m.Window(), true, row.x, row.y, {{}}); }});
        // Ended by the click, the marking runs no second turn.
        EXPECT_EQ(turns, row.ends ? 1u : 2u);
    }
}

TEST_F(MagicMarkerTest, TheMarkerShowsThePenOverItsWindow)
{
    ASSERT_EQ(CWindowsEnv::AddResReference(ProgramCursorModule()), 1);
    const void* pen = CWindowsEnv::GetCursorResource(kMarkerPenCursor);
    ASSERT_NE(pen, nullptr);
    px::SetCursorShape(px::Cursor::kArrow);
    px::ShowCursor(false);
    int turns = 0;
    CMagicMarker::SetTurnHook([&](CMagicMarker& marker) {
        if (turns++ == 0) {
            EXPECT_EQ(px::ShownColourCursor(), pen);
            EXPECT_TRUE(px::CursorShown());
            // Something else set meanwhile, the window sets the pen again.
            px::SetCursorShape(px::Cursor::kArrow);
            px::PostMsg(marker.Window(), px::kWmSetCursor, 0, 0);
        } else {
            EXPECT_EQ(px::ShownColourCursor(), pen);
            marker.End();
        }
    });
    {
        CMagicMarker marker(pen, px::kNoWindow, kCloseX, kCloseY);
        EXPECT_TRUE(marker.Ran());
    }
    EXPECT_EQ(turns, 2);
    px::SetCursorShape(px::Cursor::kArrow);
    EXPECT_EQ(CWindowsEnv::RemoveResReference(ProgramCursorModule()), 1);
}

TEST_F(MagicMarkerTest, AnyKeyEndsTheMarking)
{
    for (const uint32_t message : {px::kWmKeyDown, px::kWmSysKeyDown, px::kWmCommand, px::kWmClose}) {
        SCOPED_TRACE(message);
        const size_t turns = Run({[&](CMagicMarker& m) { px::PostMsg(m.Window(), message, 0x12, 0); },
            [](CMagicMarker&) { ADD_FAILURE() << "still marking"; }});
        EXPECT_EQ(turns, 1u);
    }
}

TEST_F(MagicMarkerTest, ReleasingOverASwatchChoosesTheNextStrokesColour)
{
    struct SRow {
        int32_t releaseX;
        uint32_t stroke;
    };
    const int32_t yellowX = CMagicMarker::SwatchRect(5).left + 10;
    for (const SRow row : {SRow {yellowX, kYellow}, SRow {yellowX + 25, kRed}, SRow {700, kRed}}) {
        SCOPED_TRACE(row.releaseX);
        uint32_t before = 0;
        uint32_t after = 0;
        uint8_t colour[3] = {};
        Run({[&](CMagicMarker& m) {
                 Press(m.Window(), false, 50, 300,
                     {{row.releaseX, 5, false, true}, {row.releaseX, 5, false, false}});
             },
            [&](CMagicMarker& m) {
                std::copy(m.Colour(), m.Colour() + 3, colour);
                before = px::WinSurface(m.Window())->Pixel(320, 300);
                Press(m.Window(), true, 300, 300, {{340, 300, true}, {340, 300, false}});
            },
            [&](CMagicMarker& m) { after = px::WinSurface(m.Window())->Pixel(320, 300); }});
        EXPECT_EQ(before, px::kDesktopBackdrop);
        EXPECT_EQ(after, row.stroke);
        EXPECT_EQ(uint32_t(colour[0] << 16 | colour[1] << 8 | colour[2]) | 0xFF000000u, row.stroke);
    }
}

// With the buttons swapped the system reports the physical right button as the primary one: a press
// the display reports as the left button strokes while the physical right button stays down, and
// holding the physical left button does not keep a stroke going.
TEST_F(MagicMarkerTest, SwappedButtonsStrokeWithThePhysicalRightButton)
{
    struct SRow {
        uint32_t held;
        uint32_t stroke;
    };
    for (const SRow row : {SRow {px::kKeyRButton, kRed}, SRow {px::kKeyLButton, px::kDesktopBackdrop}}) {
        SCOPED_TRACE(row.held);
        px::HeadlessResetInput();
        px::SetButtonsSwapped(true);
        bool physicalRight = false;
        uint32_t after = 0;
        Run({[&](CMagicMarker& m) {
                 const bool primary = row.held == px::kKeyRButton;
                 // The first polls come while the press is turned into its message (its button
                 // flags).
                 gSteps = {{300, 300, primary, !primary,
                     [&] { physicalRight = physicalRight || px::HeadlessKeyDown(px::kKeyRButton); }}};
                 gSteps.resize(4, gSteps[0]);
                 gSteps.push_back({340, 300, primary, !primary});
                 gSteps.push_back({340, 300, false});
                 gNext = 0;
                 sdltest::PushButton(m.Window(), SDL_BUTTON_LEFT, true, 300, 300);
             },
            [&](CMagicMarker& m) { after = px::WinSurface(m.Window())->Pixel(320, 300); }});
        EXPECT_TRUE(physicalRight);
        EXPECT_EQ(after, row.stroke);
        EXPECT_EQ(px::MouseButtonDown(0), false);
    }
}

TEST_F(MagicMarkerTest, TheSliderSetsThePenWidthFromItsLeftToItsRightEnd)
{
    struct SRow {
        int32_t x;
        float fraction;
        int32_t pen;
    };
    for (const SRow row : {SRow {360, 1.0f / 240, 0}, SRow {420, 0.25f, 10}, SRow {600, 1.0f, 40},
             SRow {900, 1.0f, 40}, SRow {300, 0.1f, 4}}) {
        SCOPED_TRACE(row.x);
        float fraction = 0;
        int32_t pen = 0;
        Run({[&](CMagicMarker& m) {
                 Press(m.Window(), false, row.x, 5, {{row.x, 5, false, true}, {row.x, 5, false, false}});
             },
            [&](CMagicMarker& m) {
                fraction = m.WidthFraction();
                pen = m.PenWidth();
            }});
        EXPECT_FLOAT_EQ(fraction, row.fraction);
        EXPECT_EQ(pen, row.pen);
    }
}

TEST_F(MagicMarkerTest, TheColourBarLeavesTheTopRowsAsTheyWere)
{
    std::vector<uint32_t> before;
    std::vector<uint32_t> after;
    std::vector<uint32_t> bar;
    const auto rows = [](px::Window w) {
        const CArgbSurface* s = px::WinSurface(w);
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < CMagicMarker::kBarHeight; ++y)
            out.insert(out.end(), s->Row(y), s->Row(y) + s->Width());
        return out;
    };
    Run({[&](CMagicMarker& m) {
             // A stroke across the strip first, so the rows are not plain backdrop.
             Press(m.Window(), true, 10, 5, {{200, 12, true}, {200, 12, false}});
         },
        [&](CMagicMarker& m) {
            before = rows(m.Window());
            const px::Window w = m.Window();
            Press(m.Window(), false, 700, 300,
                {{420, 5, false, true}, {420, 5, false, true},
                    {430, 5, false, false, [&, w] { bar = rows(w); }}});
        },
        [&](CMagicMarker& m) { after = rows(m.Window()); }});
    ASSERT_FALSE(before.empty());
    const size_t width = before.size() / CMagicMarker::kBarHeight;
    EXPECT_EQ(before[12 * width + 200], kRed);
    EXPECT_EQ(after, before);
    // While open: the strip black, the yellow swatch with its white outline, the slider filled grey
    // to 420 - 360 = 60 of its 240 pixels.
    ASSERT_EQ(bar.size(), before.size());
    EXPECT_EQ(bar[20 * width + 100], 0xFF000000u);
    EXPECT_EQ(bar[7 * width + 5 * 45 + 15], kYellow);
    EXPECT_EQ(bar[0 * width + 5 * 45 + 15], 0xFFFFFFFFu);
    EXPECT_EQ(bar[7 * width + 5 * 45], 0xFFFFFFFFu);
    EXPECT_EQ(bar[0 * width + 5 * 45], 0xFF000000u);
    EXPECT_EQ(bar[0 * width + 400], 0xFFFFFFFFu);
    EXPECT_EQ(bar[7 * width + 361 + 59], CMagicMarker::kSliderGrey);
    EXPECT_EQ(bar[7 * width + 361 + 60], 0xFF000000u);
    EXPECT_EQ(bar[7 * width + 600], 0xFFFFFFFFu);
}

TEST_F(MagicMarkerTest, ColoursSwatchesAndSlider)
{
    uint8_t rgb[3] = {1, 2, 3};
    EXPECT_TRUE(CMagicMarker::MarkerColour(5, rgb));
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 255);
    EXPECT_EQ(rgb[2], 0);
    EXPECT_FALSE(CMagicMarker::MarkerColour(8, rgb));
    EXPECT_FALSE(CMagicMarker::MarkerColour(-1, rgb));
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(CMagicMarker::SwatchAt(45 * 7 + 29, 14), 7);
    EXPECT_EQ(CMagicMarker::SwatchAt(45 * 7 + 30, 14), -1);
    EXPECT_EQ(CMagicMarker::SwatchAt(0, 15), -1);
}

} // namespace
