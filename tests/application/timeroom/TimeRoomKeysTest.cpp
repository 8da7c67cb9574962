// Key selection and editing in the time room on its built file: presses on the key marks with Shift,
// Alt and Ctrl held, drags on the test clock, the rubber band drawn on the room's surface, and the
// one undo step each drag and deletion leaves in the document's ring.
#include "application/animation/engine/z3dCKeyframeBase.h"
#include "application/editing/DeleteMarkerAction.h"
#include "application/editing/UndoManager.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "tests/application/timeroom/TimeRoomFixture.h"
#include "tests/support/PressElement.h"
#include "tests/support/ScriptedInput.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

namespace {

class TimeRoomKeysTest : public TimeRoomTest {
protected:
    void SetUp() override
    {
        TimeRoomTest::SetUp();
        if (HasFatalFailure())
            return;
        ball = Animated("ball", {0, 1, 2, 3});
        other = Animated("other", {0.5, 1.5});
        double duration = 10;
        Doc().Clock().SetDuration(&duration);
        Doc().Clock().SetRangeEndTime(duration);
        Open();
        ASSERT_NO_FATAL_FAILURE(OpenAllGroups());
        ASSERT_GT(dialog->m_framesPerPixel, 0.0f);
        ASSERT_EQ(Marks(ball).size(), 4u);
    }
    z3dCTimelineBase* Line(C3dObject* object) const { return object->Timelines().TimelineAt(kTrack); }
    // The key times of the object's track, in seconds.
    std::vector<double> Times(C3dObject* object)
    {
        std::vector<double> out;
        z3dCTimelineBase* line = Line(object);
        for (uint32_t i = 0; line != nullptr && i < line->KeyCount(); ++i)
            out.push_back(line->Key(i).time / Doc().Clock().TimeScale());
        return out;
    }
    std::vector<CElement*> Marks(C3dObject* object) const
    {
        std::vector<CElement*> out;
        const int32_t k = RowOf(Line(object));
        if (k < 0)
            return out;
        CImElement* track = Track(uint32_t(k));
        for (uint32_t i = 0; i < Children(track); ++i)
            out.push_back(Child(track, i));
        return out;
    }
    static C2iVector Centre(CElement* element)
    {
        const CiRect r = element->LocalLocation();
        return element->LocalToPelixDesktop(C2iVector((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    // A press on the mark through its row with the keys held, then the pointer moved by each step
    // from the press (the drag puts it back after each look; a look reads the pointer, then the
    // button, so moves lie two looks apart), released: the row's answer.
    int32_t PressMark(CElement* mark, std::initializer_list<int32_t> steps,
        std::initializer_list<uint32_t> keys, std::function<void()> midway = nullptr)
    {
        CElement* row = mark->Parent()->Parent();
        const C2iVector at = Centre(mark);
        for (const uint32_t key : keys)
            px::HeadlessSetKeyDown(key, true);
        int32_t answer = 0;
        {
            sdltest::CScriptedInput script;
            script.Press(at.x, at.y).Hold(2);
            for (const int32_t dx : steps)
                script.Move(at.x + dx, at.y).Hold(3);
            if (midway)
                script.Run(midway);
            script.Hold(2).Release().Begin();
            CElement* hit = nullptr;
            CPlatformData data;
            answer = CTimeRoom::RowProc(row, hit, row->PelixDesktopToLocal(at), data);
        }
        for (const uint32_t key : keys)
            px::HeadlessSetKeyDown(key, false);
        return answer;
    }
    uint32_t TopKind()
    {
        const auto* top = dynamic_cast<const CDeleteMarkerAction*>(Doc().UndoRing().TopAction());
        return top != nullptr ? top->Kind() : 0xFFFFFFFFu;
    }
    void Undo()
    {
        px::HeadlessSetKeyDown(px::kKeyControl, true);
        Key(SDLK_z);
        px::HeadlessSetKeyDown(px::kKeyControl, false);
    }
    double Spp() const { return double(dialog->SecondsPerPixel()); }

    C3dObject* ball = nullptr;
    C3dObject* other = nullptr;
};

} // namespace

TEST_F(TimeRoomKeysTest, ARoomDestroyedWhileOpenWithSelectedAndPlainMarksLetsGoOfThemOnce)
{
    EXPECT_EQ(PressMark(Marks(ball)[1], {}, {}), kErrNotHandled);
    ASSERT_EQ(dialog->m_selKeyMarks.Count(), 1u);
    ASSERT_GT(dialog->m_keyMarks.Count(), 0u);
    ASSERT_TRUE(dialog->Visible());
    // As when the program quits with the room up: no close first.
    dialog.reset();
    EXPECT_EQ(CTimeRoom::Instance(), nullptr);
}

TEST_F(TimeRoomKeysTest, ShiftAddsOrTakesAwayOneMarkAndAClickOnTheAreaDeselectsAll)
{
    EXPECT_EQ(PressMark(Marks(ball)[1], {}, {}), kErrNotHandled);
    EXPECT_TRUE(Line(ball)->Key(1).IsSelected());
    EXPECT_EQ(dialog->m_selKeyMarks.Count(), 1u);
    EXPECT_EQ(PressMark(Marks(ball)[2], {}, {px::kKeyShift}), kErrNotHandled);
    EXPECT_EQ(PressMark(Marks(other)[0], {}, {px::kKeyShift}), kErrNotHandled);
    EXPECT_EQ(dialog->m_selKeyMarks.Count(), 3u);
    EXPECT_EQ(dialog->m_selTimelines.Count(), 2u);
    // The selected picture: the track's icon's second entry.
    CElement* selected = Marks(ball)[2];
    EXPECT_TRUE(CTimeRoom::ShowsEntry(
        dynamic_cast<CImElement*>(selected), uint32_t(2 * selected->Parent()->UserData2() + 1)));
    // Shift on a selected mark only deselects it.
    EXPECT_EQ(PressMark(Marks(ball)[1], {}, {px::kKeyShift}), 0);
    EXPECT_FALSE(Line(ball)->Key(1).IsSelected());
    EXPECT_TRUE(Line(ball)->Key(2).IsSelected());
    EXPECT_TRUE(Line(other)->Key(0).IsSelected());
    EXPECT_EQ(dialog->m_selKeyMarks.Count(), 2u);
    // A plain press on an unselected mark selects it alone.
    EXPECT_EQ(PressMark(Marks(ball)[3], {}, {}), kErrNotHandled);
    EXPECT_EQ(dialog->m_selKeyMarks.Count(), 1u);
    EXPECT_EQ(dialog->m_selTimelines.Count(), 1u);
    EXPECT_FALSE(Line(other)->Key(0).IsSelected());
    // A click on the area let go at once deselects everything and answers 0.
    EXPECT_EQ(sdltest::PressElement(Find("timeline area"), false), 0);
    EXPECT_EQ(dialog->m_selKeyMarks.Count(), 0u);
    EXPECT_EQ(dialog->m_selTimelines.Count(), 0u);
    EXPECT_FALSE(Line(ball)->Key(3).IsSelected());
}

TEST_F(TimeRoomKeysTest, TheRubberBandLeavesNoPixelBehindAndSelectsTheCentresStrictlyInside)
{
    const std::vector<CElement*> marks = Marks(ball);
    const C2iVector c0 = Centre(marks[0]);
    const C2iVector c1 = Centre(marks[1]);
    const C2iVector c3 = Centre(marks[3]);
    // From between the first two marks to exactly the last one's centre, which is then on the border.
    const C2iVector from((c0.x + c1.x) / 2, c1.y - 3);
    const C2iVector to(c3.x, c1.y + 3);
    const auto pixels = [this] {
        CArgbSurface* dc = dialog->DrawingDest();
        std::vector<uint32_t> copy(dc->Row(0), dc->Row(0) + size_t(dc->Width()) * size_t(dc->Height()));
        static_cast<void>(dialog->ReleaseDrawingDest(dc));
        return copy;
    };
    const std::vector<uint32_t> before = pixels();
    bool drawn = false;
    CiRect band;
    {
        sdltest::CScriptedInput script;
        script.Press(from.x, from.y).Move(to.x, to.y).Hold(2).Run([&] { drawn = pixels() != before; });
        script.Hold(2).Release().Begin();
        EXPECT_TRUE(dialog->TrackRubberBand(from, band));
    }
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(pixels() == before);
    EXPECT_EQ(band, CiRect(from.y, from.x, to.y, to.x));
    ASSERT_EQ(dialog->SelectKeyMarksInRect(band), 0);
    EXPECT_EQ(Line(ball)->Key(0).IsSelected(), false);
    EXPECT_EQ(Line(ball)->Key(1).IsSelected(), true);
    EXPECT_EQ(Line(ball)->Key(2).IsSelected(), true);
    EXPECT_EQ(Line(ball)->Key(3).IsSelected(), false);
    EXPECT_EQ(dialog->m_selKeyMarks.Count(), 2u);
    // Through the area's press: held past a click, the band selects; the other row's keys lie outside.
    CElement* area = Find("timeline area");
    ASSERT_EQ(dialog->DeselectAllKeys(), 0);
    {
        sdltest::CScriptedInput script;
        script.Press(from.x, from.y).Hold(400).Move(to.x + 1, to.y).Hold(2).Release().Begin();
        CElement* hit = nullptr;
        CPlatformData data;
        EXPECT_EQ(
            CTimeRoom::TimelineAreaProc(area, hit, area->PelixDesktopToLocal(from), data), kErrNotHandled);
    }
    EXPECT_EQ(Line(ball)->Key(3).IsSelected(), true);
    EXPECT_EQ(Line(other)->Key(0).IsSelected(), false);
}

TEST_F(TimeRoomKeysTest, MovesStopAtZeroAndSnappingAddsUpThePixels)
{
    dialog->m_bSnapToFrames = 0;
    // Alt with one mark selected moves it.
    EXPECT_EQ(PressMark(Marks(ball)[1], {10, 10}, {px::kKeyAlt}), kErrNotHandled);
    EXPECT_NEAR(Times(ball)[1], 1 + 20 * Spp(), 1e-5);
    EXPECT_NEAR(Times(ball)[2], 2, 1e-9);
    EXPECT_EQ(TopKind(), CDeleteMarkerAction::kMoved);
    EXPECT_NEAR(CTimeRoom::KeyMarkTime(Marks(ball)[1]), 1 + 20 * Spp(), 1e-5);
    // Before 0 the key stops at 0.
    EXPECT_EQ(PressMark(Marks(ball)[3], {-3000, -3000}, {}), kErrNotHandled);
    EXPECT_EQ(Times(ball)[0], 0);
    EXPECT_EQ(Times(ball)[1], 0);
    EXPECT_EQ(Marks(ball)[0]->Location().left, 0);
    // Snapping: pixels short of a frame move nothing, and count towards the next.
    dialog->m_bSnapToFrames = 1;
    const double frame = 1 / Doc().Clock().FrameRate();
    const auto short1 = int32_t(1 / dialog->m_framesPerPixel) / 2;
    ASSERT_GT(short1, 0);
    std::vector<double> midway;
    const double start = Times(other)[1];
    EXPECT_EQ(PressMark(Marks(other)[1], {short1}, {}, [&] { midway = Times(other); }), kErrNotHandled);
    ASSERT_EQ(midway.size(), 2u);
    EXPECT_NEAR(midway[1], start, 1e-9);
    EXPECT_NEAR(Times(other)[1], start, 1e-9);
    const auto more = int32_t(1 / dialog->m_framesPerPixel) - short1 + 1;
    EXPECT_EQ(PressMark(Marks(other)[1], {short1, more}, {}), kErrNotHandled);
    EXPECT_NEAR(Times(other)[1], std::round((start + frame) / frame) * frame, 1e-6);
}

TEST_F(TimeRoomKeysTest, AStretchMapsTheInnerKeysAndKeepsTheEnds)
{
    dialog->m_bSnapToFrames = 0;
    const std::vector<CElement*> marks = Marks(ball);
    EXPECT_EQ(PressMark(marks[0], {}, {}), kErrNotHandled);
    for (uint32_t i = 1; i < 4; ++i)
        EXPECT_EQ(PressMark(Marks(ball)[i], {}, {px::kKeyShift}), kErrNotHandled);
    ASSERT_EQ(dialog->m_selKeyMarks.Count(), 4u);
    EXPECT_EQ(PressMark(Marks(ball)[1], {25}, {px::kKeyAlt}), kErrNotHandled);
    const double a = 1 + 25 * Spp();
    const std::vector<double> t = Times(ball);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_NEAR(t[0], 0, 1e-9);
    EXPECT_NEAR(t[1], a, 1e-5);
    EXPECT_NEAR(t[2], 3 - (3 - 2) * (3 - a) / (3 - 1), 1e-5);
    EXPECT_NEAR(t[3], 3, 1e-9);
    EXPECT_EQ(dialog->m_selKeys.Count(), 0u);
    EXPECT_EQ(TopKind(), CDeleteMarkerAction::kMoved);
    // The pressed key at the first key's time, with more keys at that time: whichever of them sort
    // first, no key is mapped from a span of nothing.
    C3dObject* third = Animated("third", {0, 2});
    C3dObject* fourth = Animated("fourth", {0, 2});
    ASSERT_EQ(dialog->RebuildTimelineList(false), 0);
    ASSERT_NO_FATAL_FAILURE(OpenAllGroups());
    ASSERT_EQ(dialog->DeselectAllKeys(), 0);
    EXPECT_EQ(PressMark(Marks(ball)[3], {}, {}), kErrNotHandled);
    for (C3dObject* object : {third, fourth, ball})
        EXPECT_EQ(PressMark(Marks(object)[0], {}, {px::kKeyShift}), kErrNotHandled);
    ASSERT_EQ(dialog->m_selKeyMarks.Count(), 4u);
    EXPECT_EQ(PressMark(Marks(ball)[0], {10}, {px::kKeyAlt}), kErrNotHandled);
    for (C3dObject* object : {ball, third, fourth})
        for (const double time : Times(object))
            EXPECT_TRUE(std::isfinite(time));
    EXPECT_NEAR(Times(ball).back(), 3, 1e-9);
}

TEST_F(TimeRoomKeysTest, EachDragAndDeletionIsOneStepThatUndoesAndRedoes)
{
    dialog->m_bSnapToFrames = 0;
    // A move.
    EXPECT_EQ(PressMark(Marks(ball)[1], {12}, {}), kErrNotHandled);
    const double moved = Times(ball)[1];
    EXPECT_NEAR(moved, 1 + 12 * Spp(), 1e-5);
    EXPECT_EQ(TopKind(), CDeleteMarkerAction::kMoved);
    Undo();
    EXPECT_NEAR(Times(ball)[1], 1, 1e-9);
    Undo();
    EXPECT_NEAR(Times(ball)[1], moved, 1e-9);
    // A copy: the original stays, the copy moves selected.
    ASSERT_EQ(dialog->DeselectAllKeys(), 0);
    EXPECT_EQ(PressMark(Marks(ball)[2], {15}, {px::kKeyControl}), kErrNotHandled);
    std::vector<double> t = Times(ball);
    ASSERT_EQ(t.size(), 5u);
    EXPECT_NEAR(t[2], 2, 1e-9);
    EXPECT_NEAR(t[3], 2 + 15 * Spp(), 1e-5);
    EXPECT_FALSE(Line(ball)->Key(2).IsSelected());
    EXPECT_TRUE(Line(ball)->Key(3).IsSelected());
    EXPECT_EQ(Marks(ball).size(), 5u);
    EXPECT_EQ(TopKind(), CDeleteMarkerAction::kInserted);
    Undo();
    EXPECT_EQ(Times(ball).size(), 4u);
    EXPECT_EQ(Marks(ball).size(), 4u);
    Undo();
    EXPECT_EQ(Times(ball).size(), 5u);
    // A deletion.
    ASSERT_EQ(dialog->DeselectAllKeys(), 0);
    EXPECT_EQ(PressMark(Marks(ball)[0], {}, {}), kErrNotHandled);
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(Times(ball).size(), 4u);
    EXPECT_EQ(Marks(ball).size(), 4u);
    EXPECT_EQ(TopKind(), CDeleteMarkerAction::kDeleted);
    Undo();
    EXPECT_EQ(Times(ball).size(), 5u);
    Undo();
    EXPECT_EQ(Times(ball).size(), 4u);
    // Every key of a timeline the curve editor shows: the timeline goes and the editor empties.
    EXPECT_EQ(PressMark(Marks(other)[0], {}, {}), kErrNotHandled);
    EXPECT_EQ(PressMark(Marks(other)[1], {}, {px::kKeyShift}), kErrNotHandled);
    ASSERT_NE(dialog->m_pSelInfo, nullptr);
    ASSERT_EQ(dialog->m_pSelInfo->m_pTimeline, Line(other));
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(Line(other), nullptr);
    EXPECT_EQ(EntryOf(other), nullptr);
    EXPECT_EQ(dialog->m_pSelInfo, nullptr);
    EXPECT_EQ(dialog->m_pSelCurve, nullptr);
    EXPECT_EQ(dialog->m_pSelRowText, nullptr);
    EXPECT_EQ(dialog->m_selTimelines.Count(), 0u);
    EXPECT_EQ(TopKind(), CDeleteMarkerAction::kDeleted);
    Undo();
    ASSERT_NE(Line(other), nullptr);
    EXPECT_EQ(Times(other).size(), 2u);
}

TEST(TimeRoomSnap, ToTheNearestMultipleHalfAwayFromZero)
{
    const struct {
        double value, step, snapped;
    } cases[] = {{0.26, 0.1, 0.3}, {0.24, 0.1, 0.2}, {0.25, 0.5, 0.5}, {-0.25, 0.5, -0.5}, {-0.24, 0.1, -0.2},
        {0.3, 1e-11, 0.3}, {0.7, -0.5, 0.5}};
    for (const auto& c : cases)
        EXPECT_NEAR(CTimeRoom::SnapToStep(c.value, c.step), c.snapped, 1e-12) << c.value << " " << c.step;
}
