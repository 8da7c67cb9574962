// The time room on a real display over a document with an animated sphere, a linked child with one
// key and the sky, every group open; keys selected under a rubber band; the own camera's wireframe;
// the velocity curve editor with its preset strip; saved for a person to look at.
#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/presets/VelocityPresetFile.h"
#include "application/objects/camera/3dCamera.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "tests/application/timeroom/TimeRoomFixture.h"
#include "tests/support/CanvasSettle.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedInput.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The middle row of an object timeline's key mark; the row's own background.
constexpr uint32_t kObjectMarkMiddle = 0xFF91AAD5;
constexpr uint32_t kRowBack = 0xFF2E343C;

class TimeRoomScreenshot : public TimeRoomTest {
protected:
    void SetUp() override
    {
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        TimeRoomTest::SetUp();
        m_setUp = true;
    }
    void TearDown() override
    {
        if (m_setUp)
            TimeRoomTest::TearDown();
    }
    bool m_setUp = false;
};

} // namespace

TEST_F(TimeRoomScreenshot, RowsOfAnAnimatedSphereItsChildAndTheSky)
{
    C3dObject* ball = Animated("sphere", {0, 1, 2});
    C3dObject* child = Animated("child", {1});
    Link(ball, child);
    dialog->m_bAnimatedOnly = 0;
    Open();
    OpenAllGroups();
    shottest::Settle(*dialog);
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name);
    std::printf("screenshot: %s\n", shot.Path().c_str());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    const auto pixel = [&](const CElement* element, int32_t x, int32_t y) {
        const C2iVector p = element->LocalToPelixDesktop(C2iVector(x, y));
        return shot.Pixel(p.x, p.y);
    };
    // The sphere's track: its marks at 0, 1 and 2 s, its extent bar between them.
    const int32_t k = RowOf(ball->Timelines().TimelineAt(kTrack));
    ASSERT_GE(k, 0);
    CImElement* track = Track(uint32_t(k));
    ASSERT_EQ(Children(track), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        CElement* mark = Child(track, i);
        const int32_t x = mark->Location().left + 3 - dialog->m_scrollX;
        EXPECT_EQ(pixel(track, x, 8), kObjectMarkMiddle) << i << std::hex << " " << pixel(track, x, 8);
    }
    const int32_t between = (Child(track, 0)->Location().right + Child(track, 1)->Location().left) / 2;
    EXPECT_NE(pixel(track, between, 8), kRowBack) << std::hex << pixel(track, between, 8);
    // Past the bar the row's own background.
    const int32_t past = Child(track, 2)->Location().right + 20;
    EXPECT_EQ(pixel(dialog->Row(uint32_t(k)), track->Location().left + past, 8), kRowBack)
        << std::hex << pixel(dialog->Row(uint32_t(k)), track->Location().left + past, 8);
    // The child's row is indented below the sphere's, its one-key track named in the dim style.
    const int32_t j = RowOf(child->Timelines().TimelineAt(kTrack));
    ASSERT_GE(j, 0);
    EXPECT_GT(j, k);
    EXPECT_EQ(uint32_t(Name(uint32_t(j))->TxStyle()->Color()), uint32_t(dialog->m_smallBarFontDim.Color()));
    EXPECT_GT(Name(uint32_t(j))->Location().left, Name(uint32_t(k))->Location().left);
}

TEST_F(TimeRoomScreenshot, TheRulerInFramesWithTheRangeAndTheCurrentTimeThenZoomedOut)
{
    Animated("sphere", {0, 1, 2, 3});
    z3dCAnimManager& clock = Doc().Clock();
    const double duration = 4;
    const double now = 2;
    ASSERT_EQ(clock.SetFrameRate(30), 0);
    clock.SetDuration(&duration);
    clock.SetRangeStartTime(1);
    clock.SetRangeEndTime(3);
    clock.SetCurrentTime(&now, false);
    Open();
    OpenAllGroups();
    ASSERT_DOUBLE_EQ(clock.FrameRate(), 30);
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (const char* step : {"", " zoomed out"}) {
        if (*step != 0) {
            ASSERT_EQ(dialog->SetZoomPosition(dialog->m_indicatorW - dialog->m_indicatorArrowW, true), 0);
        }
        shottest::Settle(*dialog);
        shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name + step);
        std::printf("screenshot: %s\n", shot.Path().c_str());
        ASSERT_TRUE(shot.Ok()) << shot.Why();
        // The scrubber line's colour under the current-time arrow's centre, across the rows.
        CElement* arrow = dialog->m_pScaleSelArrow;
        ASSERT_NE(arrow->Visible(), 0);
        const C2iVector centre = arrow->LocalToPelixDesktop(C2iVector(arrow->Location().Width() / 2, 0));
        const C2iVector line = dialog->m_pScrubberLine->LocalToPelixDesktop(C2iVector(0, 0));
        EXPECT_EQ(line.x, centre.x);
        EXPECT_EQ(shot.Pixel(line.x, line.y), 0xFFFF4040u) << std::hex << shot.Pixel(line.x, line.y);
        // The range arrows' centres lie left and right of it.
        for (CElement* range : {static_cast<CElement*>(dialog->m_pScaleArrowLeft),
                 static_cast<CElement*>(dialog->m_pScaleArrowRight)}) {
            const int32_t x = range->LocalToPelixDesktop(C2iVector(range->Location().Width() / 2, 0)).x;
            EXPECT_EQ(x < centre.x, range == dialog->m_pScaleArrowLeft) << x << " " << centre.x;
        }
        // The ruler's first tick, at time 0, in the ruler's colour on its bottom row.
        CElement* ruler = dialog->m_pScaleImage;
        const C2iVector tick = ruler->LocalToPelixDesktop(
            C2iVector(dialog->m_selArrowHalf - 1, ruler->Location().Height() - 1));
        EXPECT_EQ(shot.Pixel(tick.x, tick.y), uint32_t(dialog->m_scaleFont.Color().Get()))
            << std::hex << shot.Pixel(tick.x, tick.y);
    }
}

TEST_F(TimeRoomScreenshot, TheRulerAtItsZoomSteps)
{
    Animated("sphere", {0, 1, 2, 30});
    z3dCAnimManager& clock = Doc().Clock();
    const double duration = 120;
    const double now = 40;
    ASSERT_EQ(clock.SetFrameRate(30), 0);
    clock.SetDuration(&duration);
    clock.SetRangeEndTime(duration);
    clock.SetCurrentTime(&now, false);
    Open();
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    CElement* ruler = dialog->m_pScaleImage;
    const int32_t width = ruler->Location().Width();
    const int32_t height = ruler->Location().Height();
    const int32_t last = dialog->m_indicatorW - dialog->m_indicatorArrowW;
    // The slider's ends, where the ticks change from every frame to every 10 and 40 frames, and
    // the places on either side where labels of every other tick would touch.
    for (const int32_t x : {0, 30, 50, 57, 60, 85, 105, 110, 140, last}) {
        ASSERT_EQ(dialog->SetZoomPosition(x, true), 0);
        shottest::Settle(*dialog);
        shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name + " " + std::to_string(x));
        std::printf("screenshot: %s\n", shot.Path().c_str());
        ASSERT_TRUE(shot.Ok()) << shot.Why();
        // Above the ticks, each run of inked columns is one label: none wider than five digits,
        // none nearer the next than 4 columns, at least three of them.
        // The bar's own colour: the commonest in the band.
        std::map<uint32_t, int32_t> counts;
        for (int32_t column = 0; column < width; ++column)
            for (int32_t row = 0; row < height - 8; ++row) {
                const C2iVector p = ruler->LocalToPelixDesktop(C2iVector(column, row));
                ++counts[shot.Pixel(p.x, p.y)];
            }
        const uint32_t back
            = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                  return a.second < b.second;
              })->first;
        std::vector<std::pair<int32_t, int32_t>> labels;
        for (int32_t column = 0; column < width; ++column) {
            bool ink = false;
            for (int32_t row = 0; row < height - 8 && !ink; ++row) {
                const C2iVector p = ruler->LocalToPelixDesktop(C2iVector(column, row));
                ink = shot.Pixel(p.x, p.y) != back;
            }
            if (!ink)
                continue;
            if (!labels.empty() && column - labels.back().second <= 3)
                labels.back().second = column;
            else
                labels.emplace_back(column, column);
        }
        EXPECT_GE(labels.size(), 3u) << x;
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_LE(labels[i].second - labels[i].first, 34) << x << " at " << labels[i].first;
            if (i > 0) {
                EXPECT_GE(labels[i].first - labels[i - 1].second, 4) << x << " at " << labels[i].first;
            }
        }
    }
}

TEST_F(TimeRoomScreenshot, ThreeKeysSelectedTheBandMidDragAndTheOwnCamerasWireframeThenRayTraced)
{
    C3dObject* ball = Animated("sphere", {0, 1, 2, 3});
    Animated("other", {0.5, 1.5});
    Open();
    OpenAllGroups();
    const int32_t k = RowOf(ball->Timelines().TimelineAt(kTrack));
    ASSERT_GE(k, 0);
    CImElement* track = Track(uint32_t(k));
    ASSERT_EQ(Children(track), 4u);
    for (uint32_t i = 1; i < 4; ++i)
        ASSERT_EQ(dialog->SelectKeyMark(Child(track, i), true), 0);
    shottest::Settle(*dialog);
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    const auto centre = [](CElement* element) {
        const CiRect r = element->LocalLocation();
        return element->LocalToPelixDesktop(C2iVector((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    };
    // The band from above the first mark to below the second, shot while the button is held.
    const C2iVector from = centre(Child(track, 0)) - C2iVector(12, 12);
    const C2iVector to = centre(Child(track, 1)) + C2iVector(12, 12);
    uint32_t corner = 0;
    uint32_t unselected = 0;
    uint32_t selected = 0;
    {
        sdltest::CScriptedInput script;
        script.Press(from.x, from.y).Move(to.x, to.y).Hold(2).Run([&] {
            shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name + " band");
            std::printf("screenshot: %s\n", shot.Path().c_str());
            // Every other pixel of the outline is white: the corner or the one beside it.
            corner = std::max(shot.Pixel(from.x, from.y), shot.Pixel(from.x + 1, from.y));
            unselected = shot.Pixel(centre(Child(track, 0)).x, centre(Child(track, 0)).y);
            selected = shot.Pixel(centre(Child(track, 2)).x, centre(Child(track, 2)).y);
        });
        script.Hold(2).Release().Begin();
        CiRect band;
        EXPECT_TRUE(dialog->TrackRubberBand(from, band));
    }
    EXPECT_EQ(corner, 0xFFFFFFFFu) << std::hex << corner;
    EXPECT_NE(selected, unselected) << std::hex << selected;
    // The own camera fitted: its wireframe over the preview's background.
    ASSERT_EQ(dialog->m_pViewCamera, dialog->m_pOwnCamera);
    ASSERT_EQ(dialog->FitPreviewCamera(), 0);
    ASSERT_EQ(dialog->UpdatePreview({.setTime = true, .drawNow = true}), 0);
    shottest::Settle(*dialog);
    shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name + " preview");
    std::printf("screenshot: %s\n", shot.Path().c_str());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    CElement* preview = Find("preview screen area");
    ASSERT_NE(preview, nullptr);
    const CiRect area = preview->LocalLocation();
    const auto sample = [&](const shottest::CCapture& from) {
        std::vector<uint32_t> pixels;
        for (int32_t y = area.top; y < area.bottom; y += 3)
            for (int32_t x = area.left; x < area.right; x += 3) {
                const C2iVector p = preview->LocalToPelixDesktop(C2iVector(x, y));
                pixels.push_back(from.Pixel(p.x, p.y));
            }
        return pixels;
    };
    const std::vector<uint32_t> wireframe = sample(shot);
    EXPECT_GT(std::set<uint32_t>(wireframe.begin(), wireframe.end()).size(), 2u);
    // The same view ray-traced: a shaded picture in place of the lines.
    ASSERT_EQ(dialog->HandleElementMessage(Own("drawer 8")), kUITaken);
    shottest::Settle(*dialog);
    shottest::CCapture rendered(std::string(T55_BINARY_DIR) + "/screenshots", name + " ray-traced");
    std::printf("screenshot: %s\n", rendered.Path().c_str());
    ASSERT_TRUE(rendered.Ok()) << rendered.Why();
    const std::vector<uint32_t> traced = sample(rendered);
    EXPECT_GT(std::set<uint32_t>(traced.begin(), traced.end()).size(), 8u);
    size_t changed = 0;
    for (size_t i = 0; i < traced.size(); ++i)
        changed += traced[i] != wireframe[i] ? 1 : 0;
    EXPECT_GT(changed, traced.size() / 2);
}

TEST_F(TimeRoomScreenshot, TheEaseInCurveWithHandlesAndThePresetStripWithAUserPreset)
{
    const CIxText names(*file, 1000, CIxText::kNoIndex);
    ASSERT_TRUE(names.IsValid());
    const SVelocityPresetFiles files {names.Text(0), names.Text(1), names.Text(2)};
    const auto removeUserFile = [&files] {
        CFileSp spec;
        if (ResolveVelocityPresetFile(files, false, spec) == kErrNone)
            static_cast<void>(CFile(spec).Delete());
    };
    removeUserFile();
    ASSERT_EQ(dialog->ScrollPresets(1), 0);
    const double now = 2;
    Doc().Clock().SetCurrentTime(&now, false);
    C3dObject* ball = OpenOnSelectedTimeline("sphere", {0, 1, 2, 5});
    ASSERT_NE(dialog->m_pSelInfo, nullptr);
    z3dCTimelineBase* timeline = ball->Timelines().TimelineAt(kTrack);
    // A user preset of a curve that runs ahead and waits, stored into the free slot; then ease in.
    auto* curve = new z3dCAccelEngine;
    ASSERT_EQ(curve->Reset(), 0);
    ASSERT_EQ(curve->InsertPoint(0.3, 0.7), 0);
    ASSERT_EQ(curve->InsertPoint(0.7, 0.75), 0);
    timeline->SetCurve(curve, true);
    dialog->m_pSelCurve = curve;
    ASSERT_EQ(dialog->PressPresetSlot(5, false), 0);
    ASSERT_TRUE(dialog->m_presets.Entry(5).IsUsed());
    ASSERT_EQ(dialog->PressPresetSlot(1, false), 0);
    ASSERT_NE(timeline->Curve(), nullptr);
    dialog->m_bShowHandles = 1;
    ASSERT_EQ(dialog->RedrawCurve(dialog->m_pSelCurve), 0);
    const auto colour = [&](uint32_t i) { return 0xFF000000u | dialog->m_curveColors[i].Get(); };
    shottest::Settle(*dialog);
    shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    std::printf("screenshot: %s\n", shot.Path().c_str());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    const auto pixel = [&](const CElement* element, int32_t x, int32_t y) {
        const C2iVector p = element->LocalToPelixDesktop(C2iVector(x, y));
        return shot.Pixel(p.x, p.y);
    };
    // The time cross at 40 % of the keys' span, its arrowhead on the top edge.
    const C2Vector cross = dialog->CurveToPixels(0.4f, 0);
    CElement* area = dialog->m_pCurveArea;
    EXPECT_EQ(pixel(area, int32_t(cross.x), 10), colour(3)) << std::hex << pixel(area, int32_t(cross.x), 10);
    EXPECT_EQ(pixel(area, int32_t(cross.x), 2), colour(4)) << std::hex << pixel(area, int32_t(cross.x), 2);
    // The identity's built-in mark, a factory preset's, and the user preset's.
    CElement* identity = dialog->m_presetSlots[0];
    const int32_t h = identity->LocalLocation().Height();
    EXPECT_EQ(pixel(identity, 1, h - 2), colour(6)) << std::hex << pixel(identity, 1, h - 2);
    EXPECT_EQ(pixel(dialog->m_presetSlots[1], 1, h - 2), colour(6));
    EXPECT_EQ(pixel(dialog->m_presetSlots[5], 1, h - 2), colour(5));
    // The top scale labelled: ink of its font above the ticks.
    CElement* top = dialog->m_pCurveScaleTop;
    const uint32_t background = pixel(top, 100, 3);
    bool inked = false;
    for (int32_t x = 40; x < 60 && !inked; ++x)
        for (int32_t y = 0; y < 10; ++y)
            inked = inked || pixel(top, x, y) != background;
    EXPECT_TRUE(inked);
    removeUserFile();
}
