// The time room's commands on its built file: the dispatcher's branches, the preview zoom, the keys
// (pushed as SDL key events), the transport with held presses on the test clock, and the row menus
// answered through a menu tracker.
#include "application/animation/engine/z3dCKeyframeBase.h"
#include "application/editing/undo/UndoManager.h"
#include "application/objects/camera/3dCamera.h"
#include "application/ui/Menu.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/timeroom/TimeRoomFixture.h"
#include "tests/support/ScriptedInput.h"

#include <cmath>
#include <vector>

namespace {

// The items' enabled states and texts of the last menu shown, and the item the test chooses.
struct SMenuSeen {
    std::vector<bool> enabled;
    std::vector<bool> checked;
    std::vector<std::string> texts;
};
SMenuSeen gMenuSeen;
int32_t gMenuChoice = 0;

int32_t AnswerRoomMenu(CMenu& menu, const C2iVector&, intptr_t)
{
    gMenuSeen = SMenuSeen();
    const CHolder hold(&menu);
    const CMenuItem* items = menu.Entries();
    for (uint32_t i = 0; items != nullptr && i < menu.Count(); ++i) {
        gMenuSeen.enabled.push_back((items[i].m_flags & CMenuItem::kItemDisabled) == 0);
        gMenuSeen.texts.emplace_back(items[i].Text());
        uint8_t mark = 0;
        menu.ScrollingMenu().AccessChecked(0, int32_t(i + 1), mark);
        gMenuSeen.checked.push_back(mark != 0);
    }
    return gMenuChoice;
}

class TimeRoomCommandTest : public TimeRoomHearingTest {
protected:
    void SetUp() override
    {
        TimeRoomHearingTest::SetUp();
        if (HasFatalFailure())
            return;
        CTimeRoom::SetMenuTracker(&AnswerRoomMenu);
        gMenuChoice = 0;
    }
    void TearDown() override
    {
        CTimeRoom::SetMenuTracker(nullptr);
        TimeRoomHearingTest::TearDown();
    }
    z3dCAnimManager& Clock() { return Doc().Clock(); }
    void SetTime(double t) { Clock().SetCurrentTime(&t, false); }
    void SetDuration(double seconds)
    {
        Clock().SetDuration(&seconds);
        Clock().SetRangeEndTime(seconds);
    }
    // A key-down straight to the room's handler: its answer.
    int32_t KeyDown(uint32_t code)
    {
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kKeyDown, code, 0);
        data.SetMessage0(code);
        return dialog->HandleKeyDown(&data);
    }
    int32_t Send(const char* name) { return dialog->HandleElementMessage(Own(name)); }
};

} // namespace

TEST_F(TimeRoomCommandTest, TheDispatcherRunsTheBranchOfTheName)
{
    Animated("ball", {0, 1, 2});
    SetDuration(4);
    Clock().SetRangeStartTime(0.5);
    Clock().SetRangeEndTime(1.5);
    Open();
    for (const char* name : {"drawer 2", "drawer 4"}) {
        SetTime(1);
        EXPECT_EQ(Send(name), kUITaken) << name;
        EXPECT_DOUBLE_EQ(Clock().CurrentTime(), 0.5) << name;
    }
    // Beyond the range's end the step button does nothing.
    SetTime(1.8);
    EXPECT_EQ(Send("drawer 6"), kUITaken);
    EXPECT_DOUBLE_EQ(Clock().CurrentTime(), 1.8);
    // Inside it, the next key.
    SetTime(1.2);
    EXPECT_EQ(Send("drawer 6"), kErrNone);
    EXPECT_NEAR(Clock().CurrentTime(), 2, 1e-6);
    EXPECT_EQ(Send("time dot 7"), kErrNone);
    for (const char* name : {"drawer 1", "smpte"}) {
        told.clear();
        EXPECT_EQ(Send(name), kUITaken);
        bool heard = false;
        for (const SHeard& h : told)
            heard |= h.name == "edit time" && h.group == "drawer 1" && h.flags == 1;
        EXPECT_TRUE(heard) << name;
    }
}

TEST_F(TimeRoomCommandTest, ThePreviewZoomStaysWithinItsLimitsAndOnlyForTheOwnCamera)
{
    Animated("ball", {0, 1});
    Open();
    ASSERT_EQ(dialog->m_pViewCamera, dialog->m_pOwnCamera);
    dialog->m_pOwnCamera->SetZoom(0.012, 0.012);
    EXPECT_EQ(Send("zoom in"), kUITaken);
    EXPECT_NEAR(dialog->m_pOwnCamera->ZoomX(), 0.012, 1e-7);
    EXPECT_NEAR(dialog->m_pOwnCamera->ZoomY(), 0.012, 1e-7);
    dialog->m_pOwnCamera->SetZoom(1, 1);
    EXPECT_EQ(Send("zoom in"), kUITaken);
    EXPECT_NEAR(dialog->m_pOwnCamera->ZoomX(), 0.6666667, 1e-7);
    // The document camera in the preview: "zoom out" changes nothing.
    EXPECT_EQ(Send("render preview"), kUITaken);
    C3dCamera* camera = Doc().StandardCamera(0);
    ASSERT_EQ(dialog->m_pViewCamera, camera);
    const double before = camera->ZoomX();
    EXPECT_EQ(Send("zoom out"), kUITaken);
    EXPECT_EQ(camera->ZoomX(), before);
    EXPECT_NEAR(dialog->m_pOwnCamera->ZoomX(), 0.6666667, 1e-7);
}

TEST_F(TimeRoomCommandTest, TheKeysOfTheRoom)
{
    C3dObject* ball = Animated("ball", {0, 1, 2});
    SetDuration(4);
    Clock().SetRangeStartTime(0.5);
    Open();
    // 's' alone is the base canvas's; with Control it switches the filter.
    EXPECT_EQ(KeyDown('S'), kErrNone);
    EXPECT_EQ(dialog->m_bSelectedOnly, 1);
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    EXPECT_EQ(KeyDown('S'), kUITaken);
    EXPECT_EQ(dialog->m_bSelectedOnly, 0);
    // Undo on an empty ring ends quietly.
    ASSERT_EQ(Doc().UndoRing().TopAction(), nullptr);
    EXPECT_EQ(KeyDown('Z'), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    // Shift+'c' steps the icons backwards, from 0 to the last.
    dialog->m_iconShift = 0;
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    Key(SDLK_c);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_EQ(dialog->m_iconShift, dialog->m_images905->Entries() - 1);
    Key(SDLK_c);
    EXPECT_EQ(dialog->m_iconShift, 0u);
    // 'i' turns the selected keys' second mode into the first and any other into the second.
    z3dCTimelineBase* line = ball->Timelines().TimelineAt(kTrack);
    ASSERT_NE(line, nullptr);
    line->Key(0).SetMode(2);
    line->Key(1).SetMode(0);
    line->Key(2).SetMode(2);
    line->SelectKey(0, true);
    line->SelectKey(1, true);
    ASSERT_EQ(dialog->AddSelectedTimeline(ball, line), 0);
    Key(SDLK_i);
    EXPECT_EQ(line->Key(0).flags & z3dCKeyframeBase::kModeBits, z3dCKeyframeBase::kMode1);
    EXPECT_EQ(line->Key(1).flags & z3dCKeyframeBase::kModeBits, z3dCKeyframeBase::kMode2);
    EXPECT_EQ(line->Key(2).flags & z3dCKeyframeBase::kModeBits, z3dCKeyframeBase::kMode2);
    // The left system key goes to the range start, the menu key to the end.
    SetTime(1.5);
    Key(SDLK_LGUI);
    EXPECT_DOUBLE_EQ(Clock().CurrentTime(), 0.5);
    Key(SDLK_APPLICATION);
    EXPECT_DOUBLE_EQ(Clock().CurrentTime(), Clock().Duration());
}

TEST_F(TimeRoomCommandTest, TheSingleStepsStopAtTheEndsAndAHeldStepRepeatsPaced)
{
    Animated("ball", {0, 1, 2});
    SetDuration(4);
    Open();
    const uint32_t last = Clock().DurationFrame();
    Clock().SetCurrentFrame(int32_t(last));
    static_cast<void>(SetElementLocalText(dialog->m_pSmpte, "-", 0, -1));
    EXPECT_EQ(dialog->StepForward(), kUITaken);
    EXPECT_EQ(Clock().CurrentFrame(), last);
    EXPECT_STREQ(dialog->m_pSmpte->TxString(), Clock().CurrentTimeText());
    Clock().SetCurrentFrame(0);
    EXPECT_EQ(dialog->StepBack(), kUITaken);
    EXPECT_EQ(Clock().CurrentFrame(), 0u);
    // Held for a while: a step at once, then one per more than 10 ticks, until the release.
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    sdltest::CScriptedInput script;
    script.Press(5, 5);
    for (int i = 0; i < 400; ++i)
        script.Hold(1).Run([&] { seen.emplace_back(CTimer::Ticks(), Clock().CurrentFrame()); });
    script.Release().Begin();
    EXPECT_EQ(dialog->StepForward(), kUITaken);
    EXPECT_EQ(script.Remaining(), 0u);
    std::vector<uint32_t> changes;
    for (size_t i = 1; i < seen.size(); ++i)
        if (seen[i].second != seen[i - 1].second)
            changes.push_back(seen[i].first);
    ASSERT_GE(changes.size(), 2u);
    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_GE(changes[i] - changes[i - 1], 10u);
    EXPECT_EQ(Clock().CurrentFrame(), seen.back().second);
}

TEST_F(TimeRoomCommandTest, KeyJumpsAndPlay)
{
    Animated("ball", {0, 1, 2});
    SetDuration(5);
    Open();
    const double early = 0.00005;
    Clock().SetCurrentScaledTime(&early, false);
    EXPECT_EQ(dialog->JumpToPreviousKey(), kErrNone);
    EXPECT_DOUBLE_EQ(Clock().CurrentScaledTime(), early);
    SetTime(1.5);
    EXPECT_EQ(dialog->JumpToPreviousKey(), kErrNone);
    EXPECT_NEAR(Clock().CurrentTime(), 1, 1e-6);
    SetTime(2.5);
    EXPECT_EQ(dialog->JumpToNextKey(), kErrNone);
    EXPECT_NEAR(Clock().CurrentScaledTime(), Clock().ScaledDuration(), 1e-9);
    // At the range end, once: back to the range start, then playing; in a loop, on from the step.
    Clock().SetRangeStartTime(1);
    Clock().SetRangeEndTime(3);
    const struct {
        int32_t mode;
        bool rewinds;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        dialog->m_bPlaying = 0;
        Clock().SetPlayMode(c.mode);
        SetTime(3);
        z3dCAnimManager stepped(Clock());
        stepped.StepFrame();
        EXPECT_EQ(dialog->TogglePlay(false), kUITaken);
        EXPECT_EQ(dialog->m_bPlaying, 1);
        EXPECT_DOUBLE_EQ(Clock().CurrentTime(), c.rewinds ? 1.0 : stepped.CurrentTime()) << c.mode;
    }
    EXPECT_EQ(dialog->TogglePlay(false), kUITaken);
    EXPECT_EQ(dialog->m_bPlaying, 0);
}

TEST_F(TimeRoomCommandTest, TheRangeArrowsStopAtTheOtherEndAndTheDuration)
{
    Animated("ball", {0, 1, 2});
    const double duration = 4;
    SetDuration(duration);
    Clock().SetRangeStartTime(1);
    Clock().SetRangeEndTime(2);
    Open();
    CAppl* appl = CAppl::Appl();
    const auto drag = [&](CImElement* arrow, int32_t dx) {
        const C2iVector at = arrow->LocalToPelixDesktop(C2iVector(3, 3));
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Hold(2);
        // Put back after each reading: moves further each time, whichever reading takes the start.
        for (int i = 1; i <= 8; ++i)
            script.Move(at.x + dx * i / 8, at.y);
        script.Hold(2).Release().Begin();
        CUIMessage message(CUIMessage::kCommand, arrow, C2iVector(3, 3), at, 0);
        EXPECT_EQ(dialog->DragRulerArrow(message), kUITaken);
        EXPECT_FALSE(appl->PointerHidden());
    };
    drag(dialog->m_pScaleArrowLeft, 2000);
    EXPECT_DOUBLE_EQ(Clock().RangeStartTime(), Clock().RangeEndTime());
    drag(dialog->m_pScaleArrowRight, 4000);
    EXPECT_NEAR(Clock().RangeEndTime(), duration, 1e-6);
    drag(dialog->m_pScaleArrowLeft, -4000);
    EXPECT_DOUBLE_EQ(Clock().RangeStartTime(), 0);
    // Option on the end arrow: the end at the duration at once, the pointer shown again.
    Clock().SetRangeEndTime(2);
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    CUIMessage option(CUIMessage::kCommand, dialog->m_pScaleArrowRight, 0);
    EXPECT_EQ(dialog->HandleElementMessage(option), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    EXPECT_DOUBLE_EQ(Clock().RangeEndTime(), duration);
    EXPECT_FALSE(appl->PointerHidden());
}

TEST_F(TimeRoomCommandTest, ADraggedRulerArrowLandsOnTheFrameUnderThePointer)
{
    // Frames of about 14.8 pixels, reached by steps of 10 pixels each: the steps' remainders add
    // up, so the arrow ends on the frame nearest to the pointer's whole way, in either direction.
    Animated("ball", {0, 1, 2});
    SetDuration(4);
    Clock().SetRangeEndTime(2);
    Open();
    const double frame = Clock().TimeStep(0);
    dialog->SetSecondsPerPixel(float(frame / 14.8));
    dialog->m_framesPerPixel = float(dialog->SecondsPerPixel() * Clock().FrameRate());
    dialog->m_scrollX = 0;
    dialog->UpdateTimeMarkers(0, {.place = true});
    const auto drag = [&](CImElement* arrow, int32_t steps, int32_t step) {
        const C2iVector at = arrow->LocalToPelixDesktop(C2iVector(3, 3));
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Hold(2);
        for (int i = 1; i <= steps; ++i)
            script.Move(at.x + step * i, at.y).Hold(1);
        script.Hold(2).Release().Begin();
        CUIMessage message(CUIMessage::kCommand, arrow, C2iVector(3, 3), at, 0);
        EXPECT_EQ(dialog->DragRulerArrow(message), kUITaken);
    };
    const struct {
        bool snap;
        int32_t steps;
        int32_t step;
    } cases[] = {{true, 12, -10}, {true, 9, 10}, {false, 12, -10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps of " << c.step << (c.snap ? " by frames" : ""));
        dialog->m_bSnapToFrames = c.snap ? 1 : 0;
        const uint32_t endFrame = Clock().RangeEndFrame();
        const double endTime = Clock().RangeEndTime();
        drag(dialog->m_pScaleArrowRight, c.steps, c.step);
        const double pixels = double(c.steps * c.step);
        if (c.snap)
            EXPECT_EQ(
                int32_t(Clock().RangeEndFrame()), int32_t(endFrame) + int32_t(std::lround(pixels / 14.8)));
        else
            EXPECT_NEAR(Clock().RangeEndTime(), endTime + pixels * double(dialog->SecondsPerPixel()), 1e-4);
        // The range the user set is kept when the duration is fitted again, as after the room.
        const double kept = Clock().RangeEndTime();
        EXPECT_TRUE(Clock().RangeSet());
        Clock().FitRangeToDuration();
        EXPECT_DOUBLE_EQ(Clock().RangeEndTime(), kept);
    }
    // The current time's arrow the same way.
    dialog->m_bSnapToFrames = 1;
    SetTime(0);
    dialog->UpdateTimeMarkers(0, {.place = true});
    drag(dialog->m_pScaleSelArrow, 12, 10);
    EXPECT_EQ(Clock().CurrentFrame(), 8u);
}

TEST_F(TimeRoomCommandTest, PageKeysAndTheKnobScrollWithinTheList)
{
    // Ten rows over thirty entries.
    CiRect area = Find("timeline area")->Location();
    area.bottom = area.top + 10 * CTimeRoom::kRowPitch;
    ASSERT_EQ(Find("timeline area")->SetLocation(area, 0), 0);
    // With the document's plane, camera, sky and sun: thirty.
    for (int i = 0; i < 26; ++i)
        Animated("ball", {0, 1});
    Open();
    ASSERT_EQ(dialog->RowCount(), 10u);
    ASSERT_EQ(dialog->m_tlInfo.CountVisible(), 30);
    ASSERT_EQ(dialog->m_maxFirstRow, 20);
    const auto top = [&] { return CTimeRoom::RowEntry(dialog->Row(0)); };
    for (int32_t first : {10, 20, 20}) {
        EXPECT_EQ(KeyDown(34), kErrNone);
        EXPECT_EQ(dialog->m_firstRow, first);
        EXPECT_EQ(top(), &dialog->m_tlInfo[uint32_t(first)]);
    }
    EXPECT_EQ(KeyDown(36), kUITaken);
    EXPECT_EQ(dialog->m_firstRow, 0);
    // The knob dragged past either end of its track.
    auto* knob = dynamic_cast<CImElement*>(dialog->m_pScrollKnob);
    ASSERT_NE(knob, nullptr);
    for (const int32_t dy : {3000, -3000}) {
        const C2iVector on(5, knob->ImLogicalOrigin().y + 5);
        const C2iVector at = knob->LocalToPelixDesktop(on);
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Hold(2);
        for (int i = 1; i <= 8; ++i)
            script.Move(at.x, at.y + dy * i / 8);
        script.Hold(2).Release().Begin();
        EXPECT_EQ(dialog->DragScrollKnob(on), kUITaken);
        EXPECT_EQ(dialog->m_firstRow, dy > 0 ? 20 : 0);
    }
}

TEST_F(TimeRoomCommandTest, RowButtonsMenusAndTheCurveEntry)
{
    C3dObject* parent = Animated("parent", {0, 1, 2});
    C3dObject* child = Animated("child", {0, 1});
    C3dObject* still = Animated("still", {1});
    Link(parent, child);
    Open();
    OpenAllGroups();
    // Option on the parent's show/hide button: it and its child hidden, both rows' buttons show it.
    int32_t parentRow = -1;
    int32_t childRow = -1;
    for (uint32_t k = 0; k < dialog->RowCount(); ++k) {
        const CTimeRoom::CTLInfo* entry = CTimeRoom::RowEntry(dialog->Row(k));
        if (entry == nullptr || entry->m_pTimeline != nullptr)
            continue;
        if (entry->m_pObject == parent)
            parentRow = int32_t(k);
        if (entry->m_pObject == child)
            childRow = int32_t(k);
    }
    ASSERT_GE(parentRow, 0);
    ASSERT_GE(childRow, 0);
    CElement* button = Child(dialog->Row(uint32_t(parentRow)), 2);
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    EXPECT_EQ(dialog->HandleElementMessage(CUIMessage(CUIMessage::kCommand, button, 1)), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyAlt, false);
    EXPECT_NE(parent->Flags() & C3dObject::kHidden, 0u);
    EXPECT_NE(child->Flags() & C3dObject::kHidden, 0u);
    for (int32_t k : {parentRow, childRow}) {
        auto* shown = dynamic_cast<CImElement*>(Child(dialog->Row(uint32_t(k)), 2));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->Image(), shown->IxImage()->Image(1)) << k;
    }
    // A timeline whose keys lie at one time: its repeat items disabled.
    const int32_t stillRow = RowOf(still->Timelines().TimelineAt(kTrack));
    ASSERT_GE(stillRow, 0);
    CTimeRoom::CTLInfo* stillEntry = CTimeRoom::RowEntry(dialog->Row(uint32_t(stillRow)));
    EXPECT_EQ(dialog->ShowTimelineMenu(C2iVector(), stillEntry), kErrNone);
    ASSERT_EQ(gMenuSeen.enabled.size(), 6u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE(gMenuSeen.enabled[i]) << i;
    EXPECT_TRUE(gMenuSeen.enabled[5]);
    // Selecting the one-key row clears the curve entry that another row held.
    const int32_t lineRow = RowOf(parent->Timelines().TimelineAt(kTrack));
    dialog->SelectRow(Name(uint32_t(lineRow)));
    ASSERT_NE(dialog->m_pSelInfo, nullptr);
    dialog->SelectRow(Name(uint32_t(stillRow)));
    EXPECT_EQ(dialog->m_pSelInfo, nullptr);
    EXPECT_EQ(dialog->m_pSelCurve, nullptr);
    // Item 6 of the row menu: the animation gone, the undo ring empty.
    class CNoAction : public CUndoableAction {
    public:
        int32_t Undo() override { return 0; }
        int32_t Redo() override { return 0; }
    };
    ASSERT_EQ(Doc().UndoRing().Push(new CNoAction), 0);
    gMenuChoice = 6;
    CTimeRoom::CTLInfo* parentEntry = CTimeRoom::RowEntry(dialog->Row(uint32_t(parentRow)));
    EXPECT_EQ(dialog->ShowRowMenu(C2iVector(), parentEntry), kErrNone);
    EXPECT_EQ(gMenuSeen.enabled.size(), 6u);
    EXPECT_EQ(parent->Timelines().TimelineAt(kTrack), nullptr);
    EXPECT_EQ(Doc().UndoRing().TopAction(), nullptr);
}

TEST_F(TimeRoomCommandTest, TheMenusLoadAndTheOptionsMenuShowsAndFlipsTheSwitches)
{
    const struct {
        int32_t number;
        uint32_t items;
    } menus[] = {{222, 12}, {223, 6}, {224, 6}};
    for (const auto& m : menus) {
        CMenu* menu = nullptr;
        ASSERT_EQ(CMenu::CreateMenuFromRes(file, m.number, menu, dialog->DestWindow()), 0) << m.number;
        EXPECT_EQ(menu->Count(), m.items) << m.number;
        delete menu;
    }
    Animated("ball", {0, 1});
    Open();
    dialog->m_bHierarchy = 0;
    dialog->m_bLivePreview = 0;
    gMenuChoice = 1;
    EXPECT_EQ(dialog->ShowOptionsMenu(C2iVector(10, 10)), kErrNone);
    ASSERT_EQ(gMenuSeen.checked.size(), 12u);
    const bool checks[] = {true, true, false, false, true, false, false};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(gMenuSeen.checked[i], checks[i]) << i;
    EXPECT_TRUE(gMenuSeen.enabled[9]);
    EXPECT_FALSE(gMenuSeen.enabled[10]);
    EXPECT_FALSE(gMenuSeen.enabled[11]);
    EXPECT_EQ(dialog->m_bSelectedOnly, 0);
    EXPECT_EQ(dialog->m_pRenderSelection->ImOpacity(), 0);
    gMenuChoice = 7;
    EXPECT_EQ(Send("render selection"), kErrNone);
    EXPECT_EQ(dialog->m_bShareScale, 1);
    EXPECT_FALSE(gMenuSeen.checked[0]);
}
