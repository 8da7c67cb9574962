// The velocity curve editor on the built file: presses and drags on "curve area" with the keys held,
// scripted on the test clock, the view's zoom box, history and pan, the pixels of the area, its
// scales and the pointer over it.
#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/engine/z3dCKeyframeBase.h"
#include "application/editing/undo/UndoManager.h"
#include "application/ui/ProgramCursors.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/timeroom/TimeRoomFixture.h"
#include "tests/support/ScriptedInput.h"

#include <cmath>
#include <initializer_list>
#include <set>
#include <vector>

namespace {

class CNoCurveAction : public CUndoableAction {
public:
    int32_t Undo() override { return 0; }
    int32_t Redo() override { return 0; }
};

class TimeRoomCurveTest : public TimeRoomTest {
protected:
    void SetUp() override
    {
        TimeRoomTest::SetUp();
        if (HasFatalFailure())
            return;
        ball = OpenOnSelectedTimeline("ball", {0, 1, 2, 4});
        ASSERT_NE(dialog->m_pSelInfo, nullptr);
        area = dialog->m_pCurveArea;
        ASSERT_NE(area, nullptr);
    }
    z3dCTimelineBase* Timeline() const { return ball->Timelines().TimelineAt(kTrack); }
    z3dCAccelEngine* Curve() const { return Timeline()->Curve(); }
    // The pixel of a curve point, as the editor truncates it.
    C2iVector PixelOf(float x, float y) const
    {
        const C2Vector p = dialog->CurveToPixels(x, y);
        return C2iVector(int32_t(p.x), int32_t(p.y));
    }
    // A press at the area's pixel through its button procedure with the keys held, the pointer then
    // moved to each place, given against the press, and released; the answer.
    int32_t Press(const C2iVector& at, std::initializer_list<C2iVector> steps = {},
        std::initializer_list<uint32_t> keys = {})
    {
        const C2iVector desk = area->LocalToPelixDesktop(at);
        for (const uint32_t key : keys)
            px::HeadlessSetKeyDown(key, true);
        int32_t answer = 0;
        {
            sdltest::CScriptedInput script;
            script.Press(desk.x, desk.y).Hold(2);
            for (const C2iVector& d : steps)
                script.Move(desk.x + d.x, desk.y + d.y).Hold(3);
            script.Hold(2).Release().Begin();
            CElement* hit = nullptr;
            CPlatformData data;
            answer = area->TButton()(area, hit, at, data);
        }
        for (const uint32_t key : keys)
            px::HeadlessSetKeyDown(key, false);
        return answer;
    }
    uint32_t Pixel(int32_t x, int32_t y) const
    {
        CImNavigator pixels(dialog->m_curveImage.get());
        return pixels.Row(uint32_t(y))[x].Get();
    }
    uint32_t Colour(uint32_t i) const { return 0xFF000000u | dialog->m_curveColors[i].Get(); }
    // How many pixels of the area have the colour.
    int32_t CountOf(uint32_t colour) const
    {
        int32_t n = 0;
        for (int32_t y = 0; y < CTimeRoom::kCurveHeight; ++y)
            for (int32_t x = 0; x < CTimeRoom::kCurveWidth; ++x)
                n += Pixel(x, y) == colour ? 1 : 0;
        return n;
    }

    C3dObject* ball = nullptr;
    CImElement* area = nullptr;
};

} // namespace

TEST_F(TimeRoomCurveTest, PressesMakeTheIdentityAndAddRemoveAndConvertPoints)
{
    // A press that only toggles the handles still gives the timeline its identity curve.
    ASSERT_EQ(Curve(), nullptr);
    EXPECT_EQ(Press(C2iVector(200, 130), {}, {px::kKeyAlt}), kUITaken);
    ASSERT_NE(Curve(), nullptr);
    EXPECT_EQ(dialog->m_pSelCurve, Curve());
    EXPECT_EQ(Curve()->PointCount(), 2u);
    EXPECT_EQ(dialog->m_bShowHandles, 1);
    // So does a press that only draws a zoom box too small to zoom.
    EXPECT_EQ(Press(C2iVector(200, 130), {}, {px::kKeyAlt, px::kKeyShift}), kUITaken);
    EXPECT_EQ(Curve(), nullptr);
    EXPECT_EQ(Press(C2iVector(200, 130)), kUITaken);
    ASSERT_NE(Curve(), nullptr);
    EXPECT_FLOAT_EQ(dialog->m_curveZoom, 0.98f);

    // A press on the curve inserts a point of kind 2 there.
    const C2iVector middle = PixelOf(0.5f, 0.5f);
    EXPECT_EQ(Press(middle), kUITaken);
    ASSERT_EQ(Curve()->PointCount(), 3u);
    EXPECT_EQ(Curve()->Point(1).kind, z3dCAccelEngine::kCurved);
    EXPECT_NEAR(Curve()->Point(1).time, 0.5, 0.01);
    // Shift toggles its smooth bit, twice back.
    EXPECT_EQ(Press(middle, {}, {px::kKeyShift}), kUITaken);
    EXPECT_EQ(Curve()->Point(1).kind, 0u);
    EXPECT_EQ(Press(middle, {}, {px::kKeyShift}), kUITaken);
    EXPECT_EQ(Curve()->Point(1).kind, z3dCAccelEngine::kCurved);
    // Ctrl leaves the ends and removes any other point; every press empties the undo ring.
    for (const C2iVector& end : {PixelOf(0, 0), PixelOf(1, 1)}) {
        ASSERT_EQ(Doc().UndoRing().Push(new CNoCurveAction), 0);
        EXPECT_EQ(Press(end, {}, {px::kKeyControl}), kUITaken);
        EXPECT_EQ(Curve()->PointCount(), 3u);
        EXPECT_EQ(Doc().UndoRing().TopAction(), nullptr);
    }
    EXPECT_EQ(Press(middle, {}, {px::kKeyControl}), kUITaken);
    EXPECT_EQ(Curve()->PointCount(), 2u);
}

TEST_F(TimeRoomCurveTest, DraggedPointsKeepTheEndTimesAndFollowPastTheirNeighbours)
{
    Doc().Clock().SetAutoKey(false);
    ASSERT_EQ(Press(PixelOf(0.5f, 0.5f)), kUITaken);
    ASSERT_EQ(Press(PixelOf(0.75f, 0.75f)), kUITaken);
    ASSERT_EQ(Curve()->PointCount(), 4u);
    // The last point dragged down: its time stays exactly 1, its value follows.
    EXPECT_EQ(Press(PixelOf(1, 1), {{0, 10}, {0, 30}}), kUITaken);
    EXPECT_EQ(Curve()->Point(3).time, 1.0f);
    EXPECT_LT(Curve()->Point(3).value, 0.85f);
    EXPECT_FALSE(Doc().Clock().AutoKey());
    EXPECT_FALSE(CAppl::Appl()->PointerHidden());
    // The point at 0.5 dragged past the one at 0.75 becomes the third and goes on following.
    const float before = Curve()->Point(2).time;
    const C2iVector from = PixelOf(Curve()->Point(1).time, Curve()->Point(1).value);
    EXPECT_EQ(Press(from, {{40, 0}, {90, 0}}), kUITaken);
    ASSERT_EQ(Curve()->PointCount(), 4u);
    EXPECT_FLOAT_EQ(Curve()->Point(1).time, before);
    const C2Vector moved = dialog->PixelsToCurve(C2iVector(from.x + 90, from.y), true);
    EXPECT_NEAR(Curve()->Point(2).time, moved.x, 0.005);
    EXPECT_FALSE(Doc().Clock().AutoKey());
    EXPECT_FALSE(CAppl::Appl()->PointerHidden());
}

TEST_F(TimeRoomCurveTest, APointDraggedPastTheEdgeOfAZoomedViewScrollsIt)
{
    ASSERT_EQ(Press(PixelOf(0.5f, 0.5f)), kUITaken);
    // Not zoomed: the view stays wherever the pointer goes.
    EXPECT_EQ(Press(PixelOf(0.5f, 0.5f), {{200, 0}}), kUITaken);
    EXPECT_FLOAT_EQ(dialog->m_curveCentreX, 0.5f);
    // Zoomed in on the middle point, then the point dragged 40 pixels past the right edge.
    ASSERT_EQ(
        Press(PixelOf(Curve()->Point(1).time, Curve()->Point(1).value), {}, {px::kKeyControl}), kUITaken);
    ASSERT_EQ(Curve()->PointCount(), 2u);
    ASSERT_EQ(Press(C2iVector(128, 60), {{64, 0}}), kUITaken);
    ASSERT_EQ(dialog->m_viewHistory.Count(), 1u);
    ASSERT_EQ(Press(PixelOf(0.5f, 0.5f)), kUITaken);
    ASSERT_EQ(Curve()->PointCount(), 3u);
    const float centre = dialog->m_curveCentreX;
    const C2iVector from = PixelOf(Curve()->Point(1).time, Curve()->Point(1).value);
    EXPECT_EQ(Press(from, {{CTimeRoom::kCurveWidth - 1 - from.x + 40, 0}}), kUITaken);
    EXPECT_NEAR(dialog->m_curveCentreX, centre + 40 * 0.002f, 1e-5);
}

TEST_F(TimeRoomCurveTest, AnAreaWithoutAPictureAnswers9WithTheClockAndThePointerAsTheyWere)
{
    Doc().Clock().SetAutoKey(false);
    ASSERT_EQ(area->SetImage(nullptr, 1, 0, 1, 1, 0), 0);
    dialog->m_curveImage.reset();
    const CiRect place = area->Location();
    ASSERT_EQ(area->SetLocation(CiRect(place.top, place.left, place.top, place.left), 0), 0);
    EXPECT_EQ(dialog->HandleCurvePress(C2iVector(100, 50), area->LocalToPelixDesktop(C2iVector(100, 50))),
        kErrMemory);
    EXPECT_FALSE(Doc().Clock().AutoKey());
    EXPECT_FALSE(CAppl::Appl()->PointerHidden());
    ASSERT_EQ(area->SetLocation(place, 0), 0);
    EXPECT_EQ(dialog->RedrawCurve(Curve()), 0);
    EXPECT_NE(dialog->m_curveImage, nullptr);
}

TEST_F(TimeRoomCurveTest, ZoomBoxHistoryAndPan)
{
    const C2iVector at(180, 100);
    // Narrower than 3 pixels: nothing.
    EXPECT_EQ(Press(at, {{2, 0}}), kUITaken);
    EXPECT_FLOAT_EQ(dialog->m_curveZoom, 0.98f);
    EXPECT_EQ(dialog->m_viewHistory.Count(), 0u);
    // 64 wide: the old view pushed, the press the new centre, the box's width filling the area.
    const C2Vector centre = dialog->PixelsToCurve(at, false);
    EXPECT_EQ(Press(at, {{30, 0}, {64, 5}}), kUITaken);
    EXPECT_EQ(dialog->m_bZoomBoxShown, 0);
    ASSERT_EQ(dialog->m_viewHistory.Count(), 1u);
    EXPECT_FLOAT_EQ(dialog->m_viewHistory[0].m_zoom, 0.98f);
    EXPECT_FLOAT_EQ(dialog->m_curveZoom, 0.98f * 256 / 64);
    EXPECT_FLOAT_EQ(dialog->m_curveCentreX, centre.x);
    EXPECT_FLOAT_EQ(dialog->m_curveCentreY, 1 - centre.y);
    // Space pans by 0.01 / z per pixel.
    const float zoom = dialog->m_curveZoom;
    const float x = dialog->m_curveCentreX;
    const float y = dialog->m_curveCentreY;
    EXPECT_EQ(Press(at, {{10, 0}, {10, -4}}, {px::kKeySpace}), kUITaken);
    EXPECT_NEAR(dialog->m_curveCentreX, x - 10 * 0.01f / zoom, 1e-6);
    EXPECT_NEAR(dialog->m_curveCentreY, y + 4 * 0.01f / zoom, 1e-6);
    // Shift goes back one view, then with an empty history resets it.
    EXPECT_EQ(Press(at, {}, {px::kKeyShift}), kUITaken);
    EXPECT_FLOAT_EQ(dialog->m_curveZoom, 0.98f);
    EXPECT_FLOAT_EQ(dialog->m_curveCentreX, 0.5f);
    EXPECT_EQ(dialog->m_viewHistory.Count(), 0u);
    dialog->m_curveCentreX = 0.2f;
    EXPECT_EQ(Press(at, {}, {px::kKeyShift}), kUITaken);
    EXPECT_FLOAT_EQ(dialog->m_curveCentreX, 0.5f);
    // Alt+Shift takes the curve away and the view and its history back home.
    EXPECT_EQ(Press(at, {{64, 0}}), kUITaken);
    ASSERT_EQ(dialog->m_viewHistory.Count(), 1u);
    EXPECT_EQ(Press(at, {}, {px::kKeyAlt, px::kKeyShift}), kUITaken);
    EXPECT_EQ(Curve(), nullptr);
    EXPECT_EQ(dialog->m_viewHistory.Count(), 0u);
    EXPECT_FLOAT_EQ(dialog->m_curveZoom, 0.98f);
}

TEST_F(TimeRoomCurveTest, TheAreaBlankTheIdentityAndTheCurveAsDots)
{
    const uint32_t background = Colour(0);
    // The identity spans the area corner to corner whatever the zoom.
    dialog->m_curveZoom = 3;
    ASSERT_EQ(dialog->RedrawCurve(nullptr), 0);
    for (int32_t x : {40, 128, 200}) {
        const int32_t y = CTimeRoom::kCurveHeight - x * CTimeRoom::kCurveHeight / CTimeRoom::kCurveWidth;
        bool drawn = false;
        for (int32_t dy = -1; dy <= 1; ++dy)
            drawn = drawn || Pixel(x, y + dy) != background;
        EXPECT_TRUE(drawn) << x;
    }
    dialog->m_curveZoom = 0.98f;

    // A curve as dots: the samples set, the pixels between them left.
    auto* curve = new z3dCAccelEngine;
    ASSERT_EQ(curve->Reset(), 0);
    Timeline()->SetCurve(curve, true);
    dialog->m_pSelCurve = curve;
    dialog->m_bCurveLines = 0;
    ASSERT_EQ(dialog->RedrawCurve(curve), 0);
    const C2Vector sample = dialog->CurveToPixels(0.3f, 0.3f);
    EXPECT_EQ(Pixel(int32_t(std::round(sample.x)), int32_t(std::round(sample.y))), Colour(2));
    const C2Vector between = dialog->CurveToPixels(0.31f, 0.31f);
    EXPECT_NE(Pixel(int32_t(std::round(between.x)), int32_t(std::round(between.y))), Colour(2));
    dialog->m_bCurveLines = 1;
    ASSERT_EQ(dialog->RedrawCurve(curve), 0);
    EXPECT_NE(Pixel(int32_t(std::round(between.x)), int32_t(std::round(between.y))), background);

    // Down to one key: one fill of the background, curve or not.
    for (uint32_t i = Timeline()->KeyCount(); i-- > 1;)
        ASSERT_EQ(Timeline()->RemoveKey(i), 0);
    ASSERT_EQ(dialog->RedrawCurve(curve), 0);
    EXPECT_EQ(CountOf(background), CTimeRoom::kCurveWidth * CTimeRoom::kCurveHeight);
}

TEST_F(TimeRoomCurveTest, TheTimeMarkerOfKeysAtOneTimeSitsAtTheStart)
{
    // Every key at one time: the span is empty, the marker at the start, not at NaN.
    z3dCTimelineBase* timeline = Timeline();
    for (uint32_t i = 1; i < timeline->KeyCount(); ++i)
        timeline->Key(i).time = timeline->Key(0).time;
    double now = 3;
    Doc().Clock().SetCurrentTime(&now, false);
    ASSERT_EQ(dialog->RedrawCurve(nullptr), 0);
    const C2iVector at = PixelOf(0, 0);
    EXPECT_EQ(Pixel(at.x, 20), Colour(3));
    EXPECT_EQ(Pixel(at.x, 2), Colour(4));
    EXPECT_EQ(Pixel(at.x, 3), Colour(4));
}

TEST_F(TimeRoomCurveTest, TheMarkerAndTheScalesFollowTheTimeline)
{
    double now = 1;
    Doc().Clock().SetCurrentTime(&now, false);
    ASSERT_EQ(dialog->RedrawCurve(nullptr), 0);
    // A quarter of the keys' span: the cross's vertical line, the arrowheads on both edges.
    const C2iVector at = PixelOf(0.25f, 0.25f);
    EXPECT_EQ(Pixel(at.x, 10), Colour(3));
    EXPECT_NE(Pixel(at.x, at.y), Colour(3));
    EXPECT_EQ(Pixel(at.x - 2, 3), Colour(4));
    EXPECT_EQ(Pixel(CTimeRoom::kCurveWidth - 4, at.y + 2), Colour(4));
    // The top scale: ticks of 4 and 1 pixels at 7 and 17 over the bottom edge.
    CImage* top = dialog->m_curveTopImage.get();
    ASSERT_NE(top, nullptr);
    const uint32_t ink = 0xFF000000u | dialog->m_curveScaleFont.Color().Get();
    CImNavigator scale(top);
    const int32_t bottom = int32_t(scale.TotalY()) - 1;
    EXPECT_EQ(scale.Row(uint32_t(bottom - 3))[7].Get(), ink);
    EXPECT_EQ(scale.Row(uint32_t(bottom))[17].Get(), ink);
    EXPECT_NE(scale.Row(uint32_t(bottom - 1))[17].Get(), ink);
    // Its labels count the timeline's seconds; without a selected row only the ticks are left, no
    // numbers beside them.
    // The label band's colours: above the top scale's ticks, right of the right scale's.
    const auto inked = [](CImage* image, bool top) {
        CImNavigator pixels(image);
        std::set<uint32_t> colours;
        for (uint32_t y = 0; y < pixels.TotalY(); ++y)
            for (uint32_t x = 0; x < pixels.TotalX(); ++x)
                if (top ? y + 5 < pixels.TotalY() : x >= 5)
                    colours.insert(pixels.Row(y)[x].Get());
        return colours.size();
    };
    CImage* right = dialog->m_curveRightImage.get();
    ASSERT_NE(right, nullptr);
    EXPECT_GT(inked(top, true), 2u);
    EXPECT_GT(inked(right, false), 2u);
    dialog->ClearRowSelection(false);
    dialog->DrawCurveScaleTop();
    dialog->DrawCurveScaleRight();
    EXPECT_EQ(inked(top, true), 1u);
    EXPECT_EQ(inked(right, false), 1u);
    EXPECT_EQ(scale.Row(uint32_t(bottom - 3))[7].Get(), ink);
}

TEST_F(TimeRoomCurveTest, ThePointerShowsWhatAPressWouldDo)
{
    ASSERT_EQ(Press(PixelOf(0.5f, 0.5f)), kUITaken);
    const auto over = [&](const C2iVector& at) {
        const C2iVector desk = area->LocalToPelixDesktop(at);
        MovePointerTo(desk.x, desk.y);
        dialog->UpdateCurvePointer();
        return dialog->m_curvePointer;
    };
    EXPECT_EQ(over(PixelOf(0, 0)), kVerticalArrowsCursor);
    EXPECT_EQ(over(PixelOf(1, 1)), kVerticalArrowsCursor);
    EXPECT_EQ(over(PixelOf(0.5f, 0.5f)), kFourArrowsCursor);
    EXPECT_EQ(over(PixelOf(0.3f, 0.3f)), kMarkerPenCursor);
    EXPECT_EQ(over(C2iVector(200, 130)), kHandCommandCursor);
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    EXPECT_EQ(over(C2iVector(200, 130)), kHandCommandOptionCursor);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    px::HeadlessSetKeyDown(px::kKeySpace, true);
    EXPECT_EQ(over(C2iVector(200, 130)), kOpenHandCursor);
    px::HeadlessSetKeyDown(px::kKeySpace, false);
    EXPECT_EQ(over(C2iVector(-20, 10)), 0);
}
