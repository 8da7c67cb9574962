// The time room's time scale on its built file: the zoom slider's response, the pan, the ruler
// arrows' placing, the ruler's ticks and labels drawn offscreen, and the ruler arrows' hover.
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "platform/HeadlessInput.h"
#include "tests/application/timeroom/TimeRoomFixture.h"
#include "tests/support/ScriptedInput.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

class TimeRoomRulerTest : public TimeRoomTest {
protected:
    void SetUp() override
    {
        TimeRoomTest::SetUp();
        if (HasFatalFailure())
            return;
        Animated("ball", {0, 1, 2});
        double duration = 10;
        Doc().Clock().SetDuration(&duration);
        Doc().Clock().SetRangeEndTime(duration);
        Open();
    }
    // A press on the element at its local point, the pointer then moved by dx in steps, released;
    // the press's desktop point.
    static C2iVector Drag(
        CElement* element, const C2iVector& local, int32_t dx, sdltest::CScriptedInput& script)
    {
        const C2iVector at = element->LocalToPelixDesktop(local);
        script.Press(at.x, at.y).Hold(2);
        for (int i = 1; i <= 8; ++i)
            script.Move(at.x + dx * i / 8, at.y);
        script.Hold(2).Release().Begin();
        return at;
    }
    // The ruler drawn alone into an image of its size: the bottom row's tick columns and whether
    // the label band holds ink near each column.
    std::unique_ptr<CImage> DrawRuler()
    {
        CImElement* ruler = dialog->m_pScaleImage;
        const CiRect area = ruler->LocalLocation();
        auto image = std::make_unique<CImage>(
            CImCreation(CApplCore::appl_->SpoolEnv(), area.Width(), area.Height()), CImParms());
        EXPECT_TRUE(image->SetIVs(kBackground));
        EXPECT_EQ(CTimeRoom::DrawRuler(ruler, ruler->ImLayer(), image.get()), 0);
        return image;
    }
    static uint32_t Pixel(CImage* image, int32_t x, int32_t y)
    {
        const CiRect whole = image->TotalArea();
        const CImNavigator nav(image, &whole);
        return nav.IsValid() ? nav.Row(uint32_t(y))[x].Get() : 0xDEADu;
    }
    static std::vector<int32_t> TickColumns(CImage* image)
    {
        std::vector<int32_t> columns;
        const CiRect whole = image->TotalArea();
        for (int32_t x = 0; x < whole.Width(); ++x)
            if (Pixel(image, x, whole.Height() - 1) != kBackground)
                columns.push_back(x);
        return columns;
    }
    // Whether the label band above the ticks holds ink within reach columns of x.
    static bool InkNear(CImage* image, int32_t x, int32_t reach = 2)
    {
        for (int32_t y = 0; y < image->TotalArea().Height() - 8; ++y)
            for (int32_t dx = -reach; dx <= reach; ++dx)
                if (x + dx >= 0 && x + dx < image->TotalArea().Width()
                    && Pixel(image, x + dx, y) != kBackground)
                    return true;
        return false;
    }
    static constexpr uint32_t kBackground = 0xFF000000u;
};

} // namespace

TEST_F(TimeRoomRulerTest, TheSliderGivesAFourthPowerZoomAndOptionReturnsItHome)
{
    dialog->m_indicatorW = dialog->m_indicatorArrowW + 100;
    const struct {
        int32_t x;
        float seconds;
    } cases[] = {{-5, 0.002f}, {0, 0.002f}, {50, 0.0145f}, {100, 0.202f}, {140, 0.202f}};
    for (const auto& c : cases) {
        EXPECT_EQ(dialog->SetZoomPosition(c.x, true), 0);
        EXPECT_FLOAT_EQ(dialog->SecondsPerPixel(), c.seconds) << c.x;
        EXPECT_FLOAT_EQ(dialog->m_framesPerPixel, c.seconds * float(Doc().Clock().FrameRate()));
    }
    // Dragged anywhere with Option held: back at the zoom the room starts at.
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    {
        sdltest::CScriptedInput script;
        Drag(dialog->m_pScaleIndicator, C2iVector(2, 2), 60, script);
        EXPECT_EQ(
            dialog->HandleElementMessage(CUIMessage(CUIMessage::kCommand, dialog->m_pScaleIndicator, 0)),
            kUITaken);
    }
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    // t = ((0.0045 - 0.002) / 0.2)^(1/4) = 0.334 of the way.
    EXPECT_EQ(g_pScaleIndicatorArrow->Location().left, 33);
    const float t = 33.0f / 100.0f;
    EXPECT_FLOAT_EQ(dialog->SecondsPerPixel(), t * t * t * t * 0.2f + 0.002f);
    EXPECT_NEAR(dialog->SecondsPerPixel(), CTimeRoom::kStartSecondsPerPixel, 0.0002);
    EXPECT_FALSE(CAppl::Appl()->PointerHidden());
}

TEST_F(TimeRoomRulerTest, AZoomDragPutsEveryMarkAtItsTimeAndANegativeTimeAtZero)
{
    OpenAllGroups();
    ASSERT_GT(dialog->m_keyMarks.Count() + dialog->m_selKeyMarks.Count(), 0u);
    CElement* mark = dialog->m_keyMarks.Count() != 0 ? dialog->m_keyMarks[0] : dialog->m_selKeyMarks[0];
    const float negative = -1;
    uint32_t bits = 0;
    std::memcpy(&bits, &negative, sizeof bits);
    mark->SetUserData2(intptr_t(bits));
    sdltest::CScriptedInput script;
    const C2iVector pressed = Drag(dialog->m_pScaleIndicator, C2iVector(2, 2), 40, script);
    EXPECT_EQ(dialog->DragZoomSlider(pressed), kUITaken);
    EXPECT_EQ(CTimeRoom::KeyMarkTime(mark), 0.0f);
    EXPECT_EQ(mark->Location().left, 0);
    EXPECT_NE(mark->Visible(), 0);
    for (uint32_t i = 0; i < dialog->m_keyMarks.Count(); ++i) {
        const CElement* m = dialog->m_keyMarks[i];
        EXPECT_EQ(m->Location().left, int32_t(CTimeRoom::KeyMarkTime(m) / dialog->SecondsPerPixel() + 0.5));
    }
}

TEST_F(TimeRoomRulerTest, PanningStopsAtTheStartAndAFollowedArrowEndsAtTheRightEdge)
{
    dialog->m_scrollX = 30;
    {
        sdltest::CScriptedInput script;
        const C2iVector pressed = Drag(dialog->m_pScaleImage, C2iVector(100, 10), 400, script);
        EXPECT_EQ(dialog->PanDrag(pressed), 0);
    }
    EXPECT_EQ(dialog->m_scrollX, 0);
    EXPECT_FALSE(CAppl::Appl()->PointerHidden());
    // The current time's arrow placed far right with follow: the view scrolls, the arrow ends there.
    dialog->PlaceRulerArrow(dialog->m_pScaleSelArrow, 9, 0.5, {.follow = true});
    EXPECT_GT(dialog->m_scrollX, 0);
    EXPECT_EQ(dialog->m_pScaleSelArrow->Location().right, dialog->m_scaleRect.right);
    EXPECT_NE(dialog->m_pScaleSelArrow->Visible(), 0);
    // Scrolled away from the current time: the arrow and the scrubber line hide.
    const double start = 0;
    Doc().Clock().SetCurrentTime(&start, false);
    dialog->UpdateTimeMarkers(0, {.place = true});
    EXPECT_EQ(dialog->m_pScaleSelArrow->Visible(), 0);
    EXPECT_EQ(dialog->m_pScrubberLine->Visible(), 0);
    dialog->m_scrollX = 0;
    dialog->UpdateTimeMarkers(0, {.place = true});
    EXPECT_NE(dialog->m_pScaleSelArrow->Visible(), 0);
    EXPECT_NE(dialog->m_pScrubberLine->Visible(), 0);
    // The line lies under the arrow's centre.
    const CiRect arrow = dialog->m_pScaleSelArrow->LocalLocation();
    const C2iVector centre = dialog->m_pScaleSelArrow->Translate(
        C2iVector((arrow.left + arrow.right) / 2, 0), dialog->m_pScrubberLine->Parent());
    const CiRect line = dialog->m_pScrubberLine->Location();
    EXPECT_EQ(line.left + line.Width() / 2, centre.x);
}

TEST_F(TimeRoomRulerTest, ADragOverBeforeItsPressIsHandledStillCountsFromThePress)
{
    // A busy program handles the press late: the button went up 30 pixels on, and the pointer has
    // gone on further since. Each drag moves by the whole way from the press to the release.
    const auto over = [](CElement* element, const C2iVector& local) {
        const C2iVector at = element->LocalToPelixDesktop(local);
        px::HeadlessSetKeyDown(px::kKeyLButton, true);
        px::HeadlessSetCursor(at.x + 30, at.y);
        px::HeadlessSetKeyDown(px::kKeyLButton, false);
        px::HeadlessSetCursor(at.x + 90, at.y + 20);
        return at;
    };
    const int32_t before = g_pScaleIndicatorArrow->Location().left;
    EXPECT_EQ(dialog->DragZoomSlider(over(dialog->m_pScaleIndicator, C2iVector(2, 2))), kUITaken);
    EXPECT_EQ(g_pScaleIndicatorArrow->Location().left, before + 30);
    dialog->m_scrollX = 50;
    EXPECT_EQ(dialog->PanDrag(over(dialog->m_pScaleImage, C2iVector(100, 10))), 0);
    EXPECT_EQ(dialog->m_scrollX, 20);
    const double start = 0;
    Doc().Clock().SetCurrentTime(&start, false);
    dialog->m_bSnapToFrames = 0;
    dialog->UpdateTimeMarkers(0, {.place = true});
    CImElement* arrow = dialog->m_pScaleSelArrow;
    const C2iVector pressed = over(arrow, C2iVector(3, 3));
    EXPECT_EQ(dialog->DragRulerArrow(CUIMessage(CUIMessage::kCommand, arrow, C2iVector(3, 3), pressed, 0)),
        kUITaken);
    EXPECT_NEAR(Doc().Clock().CurrentTime(), 30 * double(dialog->SecondsPerPixel()), 1e-6);
}

TEST_F(TimeRoomRulerTest, TheRulerTicksByTheStepInPixels)
{
    const double frame = Doc().Clock().TimeStep(0);
    const int32_t origin = dialog->m_selArrowHalf - 1;
    // Ticks every step from 7 pixels, every 10 steps from 1, every 40 below.
    const struct {
        double stepPixels;
        double steps;
    } cases[] = {{8, 1}, {3, 10}, {0.5, 40}};
    for (const auto& c : cases) {
        dialog->SetSecondsPerPixel(float(frame / c.stepPixels));
        const double spacing = frame / double(dialog->SecondsPerPixel()) * c.steps;
        dialog->m_framesPerPixel = float(dialog->SecondsPerPixel() * Doc().Clock().FrameRate());
        dialog->m_scrollX = 0;
        const std::unique_ptr<CImage> image = DrawRuler();
        const std::vector<int32_t> ticks = TickColumns(image.get());
        ASSERT_GE(ticks.size(), 4u) << c.stepPixels;
        for (size_t k = 0; k < ticks.size(); ++k) {
            EXPECT_EQ(ticks[k], int32_t(origin + double(k) * spacing)) << c.stepPixels << " " << k;
            // Six rows high.
            EXPECT_NE(Pixel(image.get(), ticks[k], image->TotalArea().Height() - 6), kBackground);
            EXPECT_EQ(Pixel(image.get(), ticks[k], image->TotalArea().Height() - 7), kBackground);
        }
    }
}

TEST(TimeRoomRulerLabels, EveryOtherTickUnlessTheLabelsWouldTouchThenRoundSteps)
{
    // Tick spacing and the widest label in pixels: every n-th tick labelled.
    const struct {
        double spacing;
        int32_t width;
        int32_t every;
    } cases[] = {{40, 15, 2}, {10.5, 15, 2}, {10, 15, 4}, {7.4, 15, 4}, {7.4, 24, 10}, {3, 15, 10},
        {1, 20, 40}, {0.3, 5, 40}, {0.3, 30, 200}};
    for (const auto& c : cases)
        EXPECT_EQ(CTimeRoom::RulerLabelTicks(c.spacing, c.width), c.every) << c.spacing << " " << c.width;
}

TEST_F(TimeRoomRulerTest, TheRulerLabelsNeverRunTogether)
{
    const double frame = Doc().Clock().TimeStep(0);
    const int32_t origin = dialog->m_selArrowHalf - 1;
    // Steps in pixels around each change of the tick spacing and at the slider's ends, unscrolled
    // and far along.
    for (const double stepPixels : {0.3, 0.5, 0.9, 1.0, 1.5, 3.0, 6.9, 7.0, 8.0, 12.0, 30.0})
        for (const int32_t scroll : {0, 4321}) {
            SCOPED_TRACE(testing::Message() << stepPixels << " pixels a frame, scrolled " << scroll);
            dialog->SetSecondsPerPixel(float(frame / stepPixels));
            dialog->m_framesPerPixel = float(dialog->SecondsPerPixel() * Doc().Clock().FrameRate());
            dialog->m_scrollX = scroll;
            const std::unique_ptr<CImage> image = DrawRuler();
            const std::vector<int32_t> ticks = TickColumns(image.get());
            // The labels: runs of inked columns above the ticks, a label's own glyphs at most two
            // blank columns apart.
            std::vector<std::pair<int32_t, int32_t>> labels;
            const int32_t width = image->TotalArea().Width();
            for (int32_t x = 0; x < width; ++x) {
                if (!InkNear(image.get(), x, 0))
                    continue;
                if (!labels.empty() && x - labels.back().second <= 3)
                    labels.back().second = x;
                else
                    labels.emplace_back(x, x);
            }
            ASSERT_GE(labels.size(), 3u);
            for (size_t i = 0; i < labels.size(); ++i) {
                const auto [left, right] = labels[i];
                // One label each: as wide as a number of a few digits, over a tick.
                EXPECT_LE(right - left, 34) << left;
                const int32_t centre = (left + right) / 2;
                bool overTick = left == 0 || right == width - 1;
                for (const int32_t tick : ticks)
                    overTick = overTick || std::abs(tick - centre) <= 3;
                EXPECT_TRUE(overTick) << left << ".." << right;
                if (i > 0) {
                    EXPECT_GE(left - labels[i - 1].second, 4) << left;
                }
            }
            EXPECT_GE(ticks.front(), origin);
        }
}

TEST_F(TimeRoomRulerTest, OnlyAnOpaquePixelOfARulerArrowHighlightsIt)
{
    CImElement* arrow = dialog->m_pScaleArrowLeft;
    const CiRect r = arrow->LocalLocation();
    C2iVector clear(-1, -1);
    C2iVector solid(-1, -1);
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
            const bool opaque = arrow->TestOpacity(C2iVector(x, y), 255);
            (opaque ? solid : clear) = C2iVector(x, y);
        }
    ASSERT_NE(clear.x, -1);
    ASSERT_NE(solid.x, -1);
    g_pHotElement = nullptr;
    EXPECT_EQ(CTimeRoom::ScaleButtonHoverProc(arrow, clear), 0);
    EXPECT_EQ(g_pHotElement, nullptr);
    EXPECT_EQ(CTimeRoom::ScaleButtonHoverProc(arrow, solid), kUITaken);
    EXPECT_EQ(g_pHotElement, arrow);
    EXPECT_EQ(CTimeRoom::ScaleButtonHoverProc(arrow, solid), kUITaken);
    EXPECT_EQ(CTimeRoom::ScaleButtonHoverProc(arrow, C2iVector(r.right + 5, 0)), 0);
    EXPECT_EQ(g_pHotElement, nullptr);
}
