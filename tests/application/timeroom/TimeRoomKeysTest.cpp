// Key selection and editing in the time room on its built file: presses on the key marks with Shift,
// Alt and Ctrl held, drags on the test clock, the rubber band drawn on the room's surface, and the
// one undo step each drag and deletion leaves in the document's ring.
#include "application/animation/engine/z3dCKeyframeBase.h"
#include "application/editing/DeleteMarkerAction.h"
#include "application/editing/undo/UndoManager.h"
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
    // A press on the mark through its row with the keys held, then the pointer moved to each place,
    // given against the press (a look reads the pointer, then the button, so moves lie two looks
    // apart), released: the row's answer.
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
    EXPECT_EQ(PressMark(Marks(ball)[1], {}, {}), kUITaken);
    ASSERT_EQ(dialog->m_selKeyMarks.Count(), 1u);
    ASSERT_GT(dialog->m_keyMarks.Count(), 0u);
    ASSERT_TRUE(dialog->Visible());
    // As when the program quits with the room up: no close first.
    dialog.reset();
    EXPECT_EQ(CTimeRoom::Instance(), nullptr);
}

TEST_F(TimeRoomKeysTest, ShiftAddsOrTakesAwayOneMarkAndAClickOnTheAreaDeselectsAll)
{
    EXPECT_EQ(PressMark(Marks(ball)[1], {}, {}), kUITaken);
    EXPECT_TRUE(Line(ball)->Key(1).IsSelected());
    EXPECT_EQ(dialog->m_selKeyMarks.Count(), 1u);
    EXPECT_EQ(PressMark(Marks(ball)[2], {}, {px::kKeyShift}), kUITaken);
    EXPECT_EQ(PressMark(Marks(other)[0], {}, {px::kKeyShift}), kUITaken);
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
    EXPECT_EQ(PressMark(Marks(ball)[3], {}, {}), kUITaken);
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
        dialog->ReleaseDrawingDest(dc);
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
        EXPECT_EQ(CTimeRoom::TimelineAreaProc(area, hit, area->PelixDesktopToLocal(from), data), kUITaken);
    }
    EXPECT_EQ(Line(ball)->Key(3).IsSelected(), true);
    EXPECT_EQ(Line(other)->Key(0).IsSelected(), false);
}

TEST_F(TimeRoomKeysTest, APressedKeyFollowsThePointerAndStopsAtZero)
{
    dialog->m_bSnapToFrames = 0;
    // Alt with one mark selected moves it: to where the pointer is, not by each look's movement.
    EXPECT_EQ(PressMark(Marks(ball)[1], {10, 20}, {px::kKeyAlt}), kUITaken);
    EXPECT_NEAR(Times(ball)[1], 1 + 20 * Spp(), 1e-5);
    EXPECT_NEAR(Times(ball)[2], 2, 1e-9);
    EXPECT_EQ(TopKind(), CDeleteMarkerAction::kMoved);
    EXPECT_NEAR(CTimeRoom::KeyMarkTime(Marks(ball)[1]), 1 + 20 * Spp(), 1e-5);
    EXPECT_FALSE(CAppl::Appl()->PointerHidden());
    // Dragged back and forth, the key ends where the pointer ends.
    const double t2 = Times(ball)[2];
    EXPECT_EQ(PressMark(Marks(ball)[2], {30, -15, 40, 25}, {}), kUITaken);
    EXPECT_NEAR(Times(ball)[2], t2 + 25 * Spp(), 1e-5);
    // Let go, then taken on before the program looks again (both read at once): the key stays
    // where the button went up.
    const double t1 = Times(ball)[1];
    {
        const C2iVector at = Centre(Marks(ball)[1]);
        CElement* row = Marks(ball)[1]->Parent()->Parent();
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Hold(2).Move(at.x + 30, at.y).Hold(3).Run([&] {
            px::HeadlessSetKeyDown(px::kKeyLButton, false);
            px::HeadlessSetCursor(at.x + 300, at.y + 40);
        });
        script.Hold(4).Begin();
        CElement* hit = nullptr;
        CPlatformData data;
        EXPECT_EQ(CTimeRoom::RowProc(row, hit, row->PelixDesktopToLocal(at), data), kUITaken);
    }
    EXPECT_NEAR(Times(ball)[1], t1 + 30 * Spp(), 1e-5);
    // Before 0 the key stops at 0.
    EXPECT_EQ(PressMark(Marks(ball)[3], {-3000}, {}), kUITaken);
    EXPECT_EQ(Times(ball)[0], 0);
    EXPECT_EQ(Times(ball)[1], 0);
    EXPECT_EQ(Marks(ball)[0]->Location().left, 0);
}

TEST_F(TimeRoomKeysTest, AKeyHeldPastTheViewScrollsItAtAPaceAndStaysUnderThePointer)
{
    dialog->m_bSnapToFrames = 0;
    CElement* mark = Marks(ball)[3];
    const C2iVector pressed = Centre(mark);
    const auto left = [mark] { return mark->LocalToPelixDesktop(mark->LocalLocation()).left; };
    const int32_t grab = pressed.x - left();
    ASSERT_EQ(dialog->m_scrollX, 0);
    CElement* row = mark->Parent()->Parent();
    std::vector<int32_t> scrolls;
    bool under = true;
    {
        sdltest::CScriptedInput script;
        script.Press(pressed.x, pressed.y).Hold(2).Move(pressed.x + 200, pressed.y);
        // Held still past the right end for a second: every 20 ms the scroll and the mark's place.
        for (int i = 0; i < 50; ++i)
            script.Hold(2).Elapse(20).Hold(2).Run([&] {
                scrolls.push_back(dialog->m_scrollX);
                under = under && std::abs(left() + grab - (pressed.x + 200)) <= 1;
            });
        script.Release().Begin();
        CElement* hit = nullptr;
        CPlatformData data;
        EXPECT_EQ(CTimeRoom::RowProc(row, hit, row->PelixDesktopToLocal(pressed), data), kUITaken);
    }
    ASSERT_EQ(scrolls.size(), 50u);
    EXPECT_TRUE(under);
    // It scrolls on while the key is held there, six times a second, not at every look.
    EXPECT_GT(scrolls.back(), scrolls.front());
    int32_t steps = 0;
    for (size_t i = 1; i < scrolls.size(); ++i)
        steps += scrolls[i] != scrolls[i - 1] ? 1 : 0;
    EXPECT_GE(steps, 4);
    EXPECT_LE(steps, 8);
    EXPECT_NEAR(Times(ball)[3], 3 + (200 + dialog->m_scrollX) * Spp(), 1e-5);
}

TEST_F(TimeRoomKeysTest, SnappingPutsTheKeyOnTheFrameUnderThePointer)
{
    dialog->m_bSnapToFrames = 1;
    const double frame = 1 / Doc().Clock().FrameRate();
    const double pixelsPerFrame = 1 / double(dialog->m_framesPerPixel);
    ASSERT_GT(pixelsPerFrame, 4);
    // The key at 2 s, on a frame. Frames of pointer movement and the frames the key lands away from
    // its own: the nearest.
    const struct {
        double frames;
        int32_t moved;
    } cases[] = {{0.4, 0}, {0.6, 1}, {2.4, 2}, {-1.6, -2}, {7.7, 8}};
    for (const auto& c : cases) {
        const double start = Times(ball)[2];
        const auto pixels = int32_t(std::lround(c.frames * pixelsPerFrame));
        std::vector<double> midway;
        EXPECT_EQ(
            PressMark(Marks(ball)[2], {pixels / 2, pixels}, {}, [&] { midway = Times(ball); }), kUITaken);
        EXPECT_NEAR(Times(ball)[2], start + c.moved * frame, 1e-6) << c.frames;
        // Every place it takes is a frame.
        ASSERT_EQ(midway.size(), 4u);
        EXPECT_NEAR(std::remainder(midway[2], frame), 0, 1e-6) << c.frames;
    }
    // Between two frames, the first move takes it to the frame under the pointer.
    EXPECT_NEAR(std::fabs(std::remainder(Times(other)[1], frame)), frame / 2, 1e-6);
    const double between = Times(other)[1];
    EXPECT_EQ(PressMark(Marks(other)[1], {int32_t(pixelsPerFrame * 0.3)}, {}), kUITaken);
    EXPECT_NEAR(Times(other)[1], between + frame / 2, 1e-6);
    // With Shift held the key goes as far as the pointer.
    ASSERT_EQ(dialog->DeselectAllKeys(), 0);
    const double start = Times(ball)[2];
    EXPECT_EQ(PressMark(Marks(ball)[2], {7}, {px::kKeyShift}), kUITaken);
    EXPECT_NEAR(Times(ball)[2], start + 7 * Spp(), 1e-5);
}

TEST_F(TimeRoomKeysTest, ADraggedMarksOldPlaceIsRepaintedAtOnce)
{
    dialog->m_bSnapToFrames = 0;
    // The rows as they open, and scrolled along.
    for (const int32_t scroll : {0, 37}) {
        SCOPED_TRACE(scroll);
        dialog->m_scrollX = scroll;
        dialog->RepositionRows();
        CElement* mark = Marks(ball)[1 + uint32_t(scroll != 0)];
        const CiRect old = mark->LocalToPelixDesktop(mark->LocalLocation());
        const auto pixels = [this, &old] {
            CArgbSurface* dc = dialog->DrawingDest();
            const C2iVector at = dialog->PelixDesktopToLocal(C2iVector(old.left, old.top));
            std::vector<uint32_t> out;
            for (int32_t y = 0; y < old.Height(); ++y)
                out.insert(out.end(), dc->Row(at.y + y) + at.x, dc->Row(at.y + y) + at.x + old.Width());
            dialog->ReleaseDrawingDest(dc);
            return out;
        };
        const std::vector<uint32_t> marked = pixels();
        std::vector<uint32_t> midway;
        EXPECT_EQ(PressMark(mark, {20, 40}, {}, [&] { midway = pixels(); }), kUITaken);
        EXPECT_NE(midway, marked);
        // The place looks as the whole room drawn afresh shows it without the mark.
        ASSERT_TRUE(dialog->CUIHostCanvas::Invalidate(nullptr));
        dialog->HoElement()->SetMustRender(1);
        dialog->Repaint(nullptr);
        EXPECT_EQ(midway, pixels());
    }
}

TEST_F(TimeRoomKeysTest, AStretchMapsTheInnerKeysAndKeepsTheEnds)
{
    dialog->m_bSnapToFrames = 0;
    const std::vector<CElement*> marks = Marks(ball);
    EXPECT_EQ(PressMark(marks[0], {}, {}), kUITaken);
    for (uint32_t i = 1; i < 4; ++i)
        EXPECT_EQ(PressMark(Marks(ball)[i], {}, {px::kKeyShift}), kUITaken);
    ASSERT_EQ(dialog->m_selKeyMarks.Count(), 4u);
    EXPECT_EQ(PressMark(Marks(ball)[1], {25}, {px::kKeyAlt}), kUITaken);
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
    EXPECT_EQ(PressMark(Marks(ball)[3], {}, {}), kUITaken);
    for (C3dObject* object : {third, fourth, ball})
        EXPECT_EQ(PressMark(Marks(object)[0], {}, {px::kKeyShift}), kUITaken);
    ASSERT_EQ(dialog->m_selKeyMarks.Count(), 4u);
    EXPECT_EQ(PressMark(Marks(ball)[0], {10}, {px::kKeyAlt}), kUITaken);
    for (C3dObject* object : {ball, third, fourth})
        for (const double time : Times(object))
            EXPECT_TRUE(std::isfinite(time));
    EXPECT_NEAR(Times(ball).back(), 3, 1e-9);
}

TEST_F(TimeRoomKeysTest, EachDragAndDeletionIsOneStepOfTheRoomsHistory)
{
    dialog->m_bSnapToFrames = 0;
    const std::vector<double> original = Times(ball);
    // A move.
    EXPECT_EQ(PressMark(Marks(ball)[1], {12}, {}), kUITaken);
    const std::vector<double> moved = Times(ball);
    EXPECT_NEAR(moved[1], 1 + 12 * Spp(), 1e-5);
    EXPECT_EQ(TopKind(), CDeleteMarkerAction::kMoved);
    // A copy: the original stays, the copy moves selected.
    ASSERT_EQ(dialog->DeselectAllKeys(), 0);
    EXPECT_EQ(PressMark(Marks(ball)[2], {15}, {px::kKeyControl}), kUITaken);
    const std::vector<double> copied = Times(ball);
    ASSERT_EQ(copied.size(), 5u);
    EXPECT_NEAR(copied[2], 2, 1e-9);
    EXPECT_NEAR(copied[3], 2 + 15 * Spp(), 1e-5);
    EXPECT_FALSE(Line(ball)->Key(2).IsSelected());
    EXPECT_TRUE(Line(ball)->Key(3).IsSelected());
    EXPECT_EQ(Marks(ball).size(), 5u);
    EXPECT_EQ(TopKind(), CDeleteMarkerAction::kInserted);
    // A deletion.
    ASSERT_EQ(dialog->DeselectAllKeys(), 0);
    EXPECT_EQ(PressMark(Marks(ball)[0], {}, {}), kUITaken);
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(Times(ball).size(), 4u);
    EXPECT_EQ(Marks(ball).size(), 4u);
    EXPECT_EQ(TopKind(), CDeleteMarkerAction::kDeleted);
    // Control+Z steps back through all three, each time to exactly what was there, the marks too.
    for (const std::vector<double>* before : {&copied, &moved, &original}) {
        Undo();
        EXPECT_EQ(Times(ball), *before);
        ASSERT_EQ(Marks(ball).size(), before->size());
        for (uint32_t i = 0; i < before->size(); ++i)
            EXPECT_NEAR(CTimeRoom::KeyMarkTime(Marks(ball)[i]), (*before)[i], 1e-6) << i;
    }
    // With nothing left to undo, it does the first step again.
    Undo();
    EXPECT_EQ(Times(ball), moved);

    // Every key of a timeline the curve editor shows: the timeline goes and the editor empties.
    EXPECT_EQ(PressMark(Marks(other)[0], {}, {}), kUITaken);
    EXPECT_EQ(PressMark(Marks(other)[1], {}, {px::kKeyShift}), kUITaken);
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

TEST_F(TimeRoomKeysTest, TheRoomsHistoryStartsWhenItOpens)
{
    // A step another window left behind is not the room's to undo.
    dialog->m_bSnapToFrames = 0;
    ASSERT_EQ(dialog->HandleUIMessage(Own("ok")), kUITaken);
    auto* outside = new CDeleteMarkerAction(CDeleteMarkerAction::kMoved);
    ASSERT_EQ(outside->AddKey(ball, kTrack, 0, false), 0);
    ASSERT_EQ(Doc().UndoRing().Push(outside), 0);
    Open();
    ASSERT_NO_FATAL_FAILURE(OpenAllGroups());
    EXPECT_EQ(Doc().UndoRing().TopAction(), nullptr);
    EXPECT_EQ(PressMark(Marks(ball)[2], {9}, {}), kUITaken);
    Undo();
    EXPECT_NEAR(Times(ball)[2], 2, 1e-9);
    Undo();
    EXPECT_NEAR(Times(ball)[2], 2 + 9 * Spp(), 1e-5);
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
