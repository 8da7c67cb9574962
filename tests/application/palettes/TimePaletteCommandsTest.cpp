/*
 * Sends the time palette its commands, keys and clicks and checks the selection, the document
 * clock and the timelines. Playback runs inside the call that starts it, so a test cannot step in
 * between; instead PlayClock, installed as the application's clock, moves time on by one at each
 * reading, records the frames passing by and pushes an event at a chosen moment to end a loop. The
 * fixture resets these globals for each test, and tests set the watch and the interruption just
 * before they play.
 */
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/palettes/TimePalette.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/Selection.h"
#include "application/scene/document/VCRSelector.h"
#include "application/shell/DocWindow.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/palettes/TimePaletteFixture.h"
#include "tests/support/SdlEvents.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A clock of one millisecond a reading that can watch the clock of the document while it plays.
uint32_t gNow = 0;
// The reading at which PlayClock pushes its event; 0 means that nothing interrupts.
uint32_t gInterruptAt = 0;
px::Window gInterruptWindow = px::kNoWindow;
z3dCAnimManager* gWatched = nullptr;
// Frames in the order seen, one entry per change: a frame that lasts many readings appears once,
// but appears again when playback comes back to it.
std::vector<uint32_t> gFrames;

// A press waiting at a window point instead of a key.
bool gInterruptWithPress = false;
C2iVector gPressAt;

uint32_t PlayClock()
{
    // Time passes by being read, so a loop that waits on the clock ends without any real delay and
    // the same run gives the same times.
    ++gNow;
    if (gWatched != nullptr && (gFrames.empty() || gFrames.back() != gWatched->CurrentFrame()))
        gFrames.push_back(gWatched->CurrentFrame());
    // An exact match pushes the event once, as the clock moves by one a reading. The target must
    // therefore lie ahead of gNow when it is set.
    if (gInterruptAt != 0 && gNow == gInterruptAt) {
        if (gInterruptWithPress)
            sdltest::PushButton(gInterruptWindow, 1, true, gPressAt.x, gPressAt.y);
        else
            sdltest::PushKey(gInterruptWindow, SDLK_a, true);
    }
    return gNow;
}

class TimePaletteCommandsTest : public TimePaletteTest {
protected:
    void SetUp() override
    {
        TimePaletteTest::SetUp();
        sdltest::ResetLayer();
        // The clock moves on at every reading, so that the waits of the buttons end.
        gNow = 1000;
        gInterruptAt = 0;
        gInterruptWithPress = false;
        gWatched = nullptr;
        gFrames.clear();
        // Installed last, after the variables it reads have been given their starting values.
        CTimer::SetClock(&PlayClock);
    }
    void TearDown() override
    {
        // The clock may still be read during teardown, so it must stop looking at the document
        // before the base takes that down.
        gWatched = nullptr;
        sdltest::ResetLayer();
        TimePaletteTest::TearDown();
    }
    // Every visible object other than what the document starts with is hidden from the steps.
    void HideDefaultObjects()
    {
        // Call this before adding the test's own objects: it hides whatever is in the table at
        // that moment, apart from cameras, and later objects stay visible to the steps.
        C3dObjectSpoolTable& table = Doc().ObjectTable();
        const CHolder hold(&table);
        for (uint32_t i = 0; i < table.Count(); ++i)
            if (auto* object = dynamic_cast<C3dObject*>(table.Entries()[i]);
                object != nullptr && !object->IsCamera())
                object->SetFlags(C3dObject::kHidden, true);
    }
    C3dObject* Sphere(const char* name) { return AddObject(&C3dSphere::New, name); }
    void Select(std::initializer_list<C3dObject*> objects)
    {
        ASSERT_EQ(Doc().Selection().Clear(), 0);
        for (C3dObject* object : objects)
            ASSERT_EQ(Doc().Selection().Add(object, false), 0);
    }
    // The key at the time on the sky's first timeline.
    int32_t SkyTrack()
    {
        // Finds the first track that has a timeline. The search stops at 56, so a result of 56
        // means that none was found.
        C3dAnimBase* sky = Doc().Sky();
        int32_t track = 0;
        while (track < 56 && sky->Timelines().TimelineAt(track) == nullptr)
            ++track;
        return track;
    }
    void SkyKey(double t)
    {
        bool added = false;
        ASSERT_EQ(Doc().Sky()->Timelines().AddKeyAt(t, SkyTrack(), added), 0);
    }
};

} // namespace

// --- Selection stepping and solo mode ---

TEST_F(TimePaletteCommandsTest, ObjectSteppingGoesOnFromTheRememberedPlaceAndShiftAddsTheNext)
{
    HideDefaultObjects();
    Sphere("a");
    Sphere("b");
    Sphere("c");
    palette->SetObjectStepping(true);
    // Two steps from an empty selection reach a and then b, the first two visible objects.
    EXPECT_EQ(Send(CUIMessage::kCommand, "sel next object"), kUITaken);
    EXPECT_EQ(Send(CUIMessage::kCommand, "sel next object"), kUITaken);
    ASSERT_EQ(SelectedNames(), std::vector<std::string>({"b"}));
    // Nothing selected: the step goes on from b, not from the table's start.
    ASSERT_EQ(Doc().Selection().Clear(), 0);
    EXPECT_EQ(Send(CUIMessage::kCommand, "sel next object"), kUITaken);
    EXPECT_EQ(SelectedNames(), std::vector<std::string>({"c"}));
    // With Shift the next object (wrapping) joins the selection.
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    EXPECT_EQ(Send(CUIMessage::kCommand, "sel next object"), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    // c is the last sphere, so the next one wraps to a, which is added behind c instead of
    // replacing it.
    EXPECT_EQ(SelectedNames(), std::vector<std::string>({"c", "a"}));
    EXPECT_EQ(Send(CUIMessage::kCommand, "sel prev object"), kUITaken);
    // Without Shift the step replaces the selection, so one object is left of the two.
    EXPECT_EQ(SelectedNames().size(), 1u);
}

TEST_F(TimePaletteCommandsTest, TypeSteppingAlternatesTheCategoriesAndWrapsWithinOne)
{
    HideDefaultObjects();
    Sphere("s1");
    AddObject(&CTelmo3dHeightField::New, "t1");
    Sphere("s2");
    AddObject(&CTelmo3dHeightField::New, "t2");
    palette->SetObjectStepping(false);
    std::vector<std::string> firsts;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Send(CUIMessage::kCommand, "sel next object"), kUITaken);
        ASSERT_EQ(SelectedNames().size(), 1u);
        firsts.push_back(SelectedNames()[0]);
    }
    // Each step changes category and lands on the first object of it, so t2 and s2 are not reached
    // this way.
    EXPECT_EQ(firsts, std::vector<std::string>({"t1", "s1", "t1", "s1"}));
    // The flashed button has its opacity back.
    EXPECT_EQ(CTimePalette::Overlay(Find("sel spheres")), 0.0f);
    // "sel last object" steps within the spheres and wraps to the first.
    EXPECT_EQ(Send(CUIMessage::kCommand, "sel last object"), kUITaken);
    EXPECT_EQ(SelectedNames(), std::vector<std::string>({"s2"}));
    EXPECT_EQ(Send(CUIMessage::kCommand, "sel last object"), kUITaken);
    EXPECT_EQ(SelectedNames(), std::vector<std::string>({"s1"}));
}

TEST_F(TimePaletteCommandsTest, AFamilyWhoseFirstMemberIsSelectedJoinsTheSelection)
{
    HideDefaultObjects();
    C3dObject* a = Sphere("a");
    C3dObject* b = Sphere("b");
    C3dObject* c = Sphere("c");
    a->SetFamily(1);
    b->SetFamily(2);
    // b and c form family 2, while a is alone in family 1.
    c->SetFamily(2);
    palette->SetObjectStepping(true);
    struct SCase {
        bool firstSelected;
        std::vector<std::string> want;
    };
    // With b already selected, its family joins and a stays: b, a, c. With a alone selected, the
    // step moves on to family 2 and replaces a: b, c.
    const SCase cases[] = {{true, {"b", "a", "c"}}, {false, {"b", "c"}}};
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.firstSelected);
        if (k.firstSelected)
            Select({b, a});
        else
            Select({a});
        EXPECT_EQ(Send(CUIMessage::kCommand, "sel last object"), kUITaken);
        EXPECT_EQ(SelectedNames(), k.want);
    }
}

TEST_F(TimePaletteCommandsTest, GroupMembersAreSteppedToOnlyInOpenGroupsOrInSoloMode)
{
    HideDefaultObjects();
    Sphere("x");
    C3dObject* m1 = Sphere("m1");
    C3dObject* m2 = Sphere("m2");
    Sphere("y");
    Select({m1, m2});
    C3dObject* group = nullptr;
    // Grouping gives a new object that holds m1 and m2; from here on the steps start from it.
    ASSERT_EQ(manager->DocWindow()->GroupSelection({.outGroup = &group, .name = "g"}), 0);
    ASSERT_NE(group, nullptr);
    palette->SetObjectStepping(true);
    // Visits as many steps as there are objects from the group on.
    const auto visited = [&] {
        std::vector<std::string> names;
        Select({group});
        // One step more than there are objects is enough to go round the whole table, so a member
        // that does not turn up was skipped and not just out of reach.
        for (uint32_t i = 0; i < Doc().ObjectCount() + 1; ++i) {
            EXPECT_EQ(Send(CUIMessage::kCommand, "sel next object"), kUITaken);
            for (const std::string& name : SelectedNames())
                names.push_back(name);
        }
        return std::find(names.begin(), names.end(), "m1") != names.end();
    };
    EXPECT_FALSE(visited());
    group->SetFlags(CSelection::kOpenGroup, true);
    EXPECT_TRUE(visited());
    group->SetFlags(CSelection::kOpenGroup, false);
    // Solo mode with the group selected: its members stay shown and are stepped to.
    Select({group});
    EXPECT_EQ(Send(CUIMessage::kCommand, "solo mode"), kUITaken);
    ASSERT_TRUE(palette->Solo());
    EXPECT_TRUE(visited());
    EXPECT_EQ(Send(CUIMessage::kCommand, "solo mode"), kUITaken);
}

TEST_F(TimePaletteCommandsTest, SoloModeTwiceGivesEveryObjectItsVisibilityAndLockBack)
{
    C3dObject* shown = Sphere("shown");
    C3dObject* hidden = Sphere("hidden");
    C3dObject* kept = Sphere("kept");
    hidden->SetFlags(C3dObject::kHidden, true);
    Select({kept});
    std::vector<std::pair<uint32_t, uint32_t>> before;
    // Whole flag words are kept, not just the hidden and locked bits, so that any other flag
    // changed by solo mode would show as well.
    for (C3dObject* o : {shown, hidden, kept})
        before.emplace_back(o->Flags(), o->Flags2());
    EXPECT_EQ(Send(CUIMessage::kCommand, "solo mode"), kUITaken);
    EXPECT_TRUE(palette->Solo());
    // kept is the selected object, so it stays visible while the others are out of sight.
    EXPECT_FALSE(shown->IsVisible());
    EXPECT_TRUE(kept->IsVisible());
    EXPECT_EQ(Find("solo mode")->UserData(CExObject::kUser3), 1);
    EXPECT_EQ(Send(CUIMessage::kCommand, "solo mode"), kUITaken);
    EXPECT_FALSE(palette->Solo());
    std::vector<std::pair<uint32_t, uint32_t>> after;
    for (C3dObject* o : {shown, hidden, kept})
        after.emplace_back(o->Flags(), o->Flags2());
    // The object hidden beforehand must come back hidden: leaving solo mode restores the former
    // state and does not simply show everything.
    EXPECT_EQ(after, before);
}

// --- The VCR buttons ---

TEST_F(TimePaletteCommandsTest, StartAndEndGoToTheAnimationAndTheirKeysToTheRange)
{
    ShowTimePage();
    SetDuration(4);
    // The range 1 to 3 lies inside the animation of 0 to 4, so the four targets are all different
    // and show which limit was used.
    Clock().SetRangeSet(true);
    Clock().SetRangeStartTime(1);
    Clock().SetRangeEndTime(3);
    CPlatformData home = Key(CPlatformData::kKeyDown, 36);
    CPlatformData end = Key(CPlatformData::kKeyDown, 35);
    struct SCase {
        const char* button;
        CPlatformData* key;
        double want;
    };
    // A case has either a button or a key. The buttons go to 0 and 4, the ends of the animation;
    // the Home and End keys go to 1 and 3, the ends of the range.
    const SCase cases[]
        = {{"start", nullptr, 0}, {nullptr, &home, 1}, {"end", nullptr, 4}, {nullptr, &end, 3}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.want);
        SetTime(2);
        if (c.button != nullptr)
            EXPECT_EQ(Send(CUIMessage::kCommand, c.button), kUITaken);
        else
            EXPECT_EQ(palette->HandleKeyDown(c.key), kUITaken);
        EXPECT_DOUBLE_EQ(Clock().CurrentTime(), c.want);
        EXPECT_FALSE(Clock().AutoKey());
        // Each jump is one undo step back to 2 s.
        ASSERT_EQ(Doc().UndoRing().Undo(), 0);
        EXPECT_DOUBLE_EQ(Clock().CurrentTime(), 2);
    }
}

TEST_F(TimePaletteCommandsTest, KeyStepsStopAtTheAnimationsEndsAndTimeZeroOnlyEndsTheChange)
{
    ShowTimePage();
    SetDuration(4);
    // With keys at 1 and 2.5, a step from 2 goes back to 1 or on to 2.5.
    SkyKey(1);
    SkyKey(2.5);
    struct SCase {
        const char* button;
        uint32_t character;
        double from;
        double want;
    };
    const SCase cases[] = {
        {"prev", 0, 2, 1},
        {"next", 0, 2, 2.5},
        {nullptr, '<', 2.5, 1},
        {nullptr, '>', 1, 2.5},
        // No later key: the animation's end; no earlier one: time 0.
        {"next", 0, 3, 4},
        {"prev", 0, 0.5, 0},
        {"prev", 0, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + (c.button != nullptr ? c.button : "key"));
        SetTime(c.from);
        const CUndoableAction* top = Doc().UndoRing().TopAction();
        if (c.button != nullptr) {
            const int32_t result = Send(CUIMessage::kCommand, c.button);
            // A button may answer with either value, so the time and the undo ring below decide
            // whether the step worked.
            EXPECT_TRUE(result == kUITaken || result == 0) << result;
        } else {
            CPlatformData key = Key(CPlatformData::kChar, c.character);
            EXPECT_EQ(palette->HandleKeyDown(&key), kUITaken);
        }
        EXPECT_NEAR(Clock().CurrentScaledTime(), c.want, 1e-9);
        // This holds for the step back from time 0 too: the time stays, but an action is still
        // recorded and no change is left pending.
        EXPECT_NE(Doc().UndoRing().TopAction(), top);
        EXPECT_EQ(palette->PendingTimeChange(), nullptr);
    }
}

TEST_F(TimePaletteCommandsTest, ShiftPrevAtFrameZeroKeepsItAndPutsTheScrubberBack)
{
    ShowTimePage();
    SetDuration(4);
    // Moves the scrubber alone to 2 s while the clock stays at frame 0, so that the test can see
    // it being put back.
    ASSERT_EQ(palette->PlaceAtTime(palette->Scrubber(), 2, 0.5, false), 0);
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    EXPECT_EQ(Send(CUIMessage::kCommand, "prev"), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_EQ(Clock().CurrentFrame(), 0u);
    // The expected place is 9 - 4 = 5 pixels left of the guide's left edge.
    EXPECT_EQ(palette->Scrubber()->Location().left, palette->GuideRect().left - 9 + 4);
    EXPECT_EQ(CTimePalette::Overlay(Find("prev")), 0.5f);
    // Forward, a frame.
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    EXPECT_EQ(Send(CUIMessage::kCommand, "next"), kUITaken);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_EQ(Clock().CurrentFrame(), 1u);
}

TEST_F(TimePaletteCommandsTest, PlayRunsTheRangeOnceLoopsOrSwingsUntilInterrupted)
{
    ShowTimePage();
    SetDuration(0.4);
    ASSERT_EQ(palette->ArrangeElements(false), 0);
    gInterruptWindow = palette->DestWindow();
    gWatched = &Clock();
    // Taken from the clock rather than written as a number, so the checks follow the document's
    // frame rate.
    const uint32_t last = Clock().DurationFrame();
    // Once, from the range's end: it starts over at the start and stops at the end.
    Clock().SetPlayMode(0);
    SetTime(0.4);
    // Cleared after SetTime, so that the list starts with the playback itself. gInterruptAt is
    // still 0 here, so this run has to end by itself.
    gFrames.clear();
    EXPECT_EQ(Send(CUIMessage::kCommand, "play"), kUITaken);
    EXPECT_EQ(Clock().CurrentFrame(), last);
    // Every frame of the range was shown on the way.
    ASSERT_GE(gFrames.size(), size_t(last));
    // The first entry can still be the end frame where the clock stood, so the second one shows
    // the restart: frame 0, or 1 if 0 passed between two readings.
    EXPECT_LE(gFrames[1], 1u);
    EXPECT_EQ(gFrames.back(), last);
    EXPECT_FALSE(Clock().AutoKey());
    EXPECT_EQ(CTimePalette::ImageIndex(palette->Scrubber()), 0u);
    // Looping and back and forth run until a key is pressed.
    for (const int32_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Clock().SetPlayMode(mode);
        SetTime(0);
        gFrames.clear();
        // 2000 readings are 2 s of this clock, several passes of a 0.4 s animation.
        gInterruptAt = gNow + 2000;
        EXPECT_EQ(palette->Play(), kUITaken);
        // Reaching this moment shows that playback went on until the key and did not stop at the
        // end of a pass.
        EXPECT_GE(gNow, gInterruptAt);
        std::vector<uint32_t> turns;
        // A turn is a frame where rising changes to falling or back. With the end at 12, the
        // frames 11, 12, 0, 1 turn at 12 and at 0. Writing i + 1 < size keeps the bound right for
        // an empty list, where size - 1 would wrap round.
        for (size_t i = 1; i + 1 < gFrames.size(); ++i)
            if ((gFrames[i] > gFrames[i - 1]) != (gFrames[i + 1] > gFrames[i]))
                turns.push_back(gFrames[i]);
        ASSERT_FALSE(turns.empty());
        // A loop jumps from the end back to 0; a swing turns at the end and at 0.
        EXPECT_EQ(turns[0], last);
        if (mode == 2) {
            EXPECT_NE(std::find(gFrames.begin(), gFrames.end(), last - 1), gFrames.end());
        }
        sdltest::ResetLayer();
    }
}

TEST_F(TimePaletteCommandsTest, AClickOnAutoKeyThatEndsPlaybackGoesToTimeZero)
{
    ShowTimePage();
    SetDuration(2);
    ASSERT_EQ(palette->ArrangeElements(false), 0);
    Clock().SetPlayMode(1);
    SetTime(1);
    const C2iVector at = Centre(Find("auto key"));
    px::HeadlessSetCursor(at.x, at.y);
    tagPOINT client {at.x, at.y};
    // The cursor is set in desktop coordinates, but a pushed button event carries window
    // coordinates, so the same point is converted in place.
    px::ScreenToClient(palette->DestWindow(), client);
    gInterruptWindow = palette->DestWindow();
    gInterruptWithPress = true;
    gPressAt = C2iVector(client.x, client.y);
    // Half a second into a loop that began at 1 s of 2, so playback is under way when the press
    // arrives.
    gInterruptAt = gNow + 500;
    EXPECT_EQ(palette->Play(), kUITaken);
    EXPECT_GE(gNow, gInterruptAt);
    EXPECT_EQ(Clock().CurrentScaledTime(), 0);
    EXPECT_EQ(CTimePalette::ImageIndex(Find("play")), 0u);
}

TEST_F(TimePaletteCommandsTest, BelowOneFramePerSecondFramesComeEverySecond)
{
    ASSERT_EQ(Clock().SetFrameRate(0.5), 0);
    SetDuration(4);
    ASSERT_EQ(palette->ArrangeElements(false), 0);
    Clock().SetPlayMode(0);
    SetTime(0);
    const uint32_t start = gNow;
    // 4 s at 0.5 frames a second make 2 frames. One wait of a second lies between them, so the run
    // takes at least 1000 but under 2000 readings; keeping to the document's rate would need 2000
    // for that one gap.
    EXPECT_EQ(palette->Play(), kUITaken);
    // Frames 1 and 2 are shown, a second apart.
    EXPECT_EQ(Clock().CurrentFrame(), 2u);
    EXPECT_GE(gNow - start, 1000u);
    EXPECT_LT(gNow - start, 2000u);
}

TEST_F(TimePaletteCommandsTest, AutoKeyGoesToTimeZeroAndGivesTheFlagBack)
{
    ShowTimePage();
    SetDuration(4);
    SetTime(3);
    // Set so that the test can see the button clear it along with going to time 0.
    Clock().SetPlaysBackward(true);
    EXPECT_EQ(Send(CUIMessage::kCommand, "auto key"), kUITaken);
    EXPECT_EQ(Clock().CurrentScaledTime(), 0);
    EXPECT_FALSE(Clock().PlaysBackward());
    EXPECT_FALSE(Clock().AutoKey());
    EXPECT_EQ(CTimePalette::ImageIndex(Find("auto key")), 0u);
}

// --- Memory dots and options ---

TEST_F(TimePaletteCommandsTest, MemoryDotsStoreRecallAndClearByClickAndOptionClick)
{
    ShowTimePage();
    SetDuration(4);
    // Clicks in the middle of a dot, with Alt as the option key. The key is let go again at once
    // so that it does not affect later clicks.
    const auto click = [&](uint32_t index, bool option) {
        px::HeadlessSetKeyDown(px::kKeyAlt, option);
        const C2iVector at = Centre(palette->MemoryDot(index));
        CPlatformData press(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        press.SetPointerLoc(at);
        static_cast<void>(palette->HandleButtonDown(&press));
        px::HeadlessSetKeyDown(px::kKeyAlt, false);
    };
    // Option-click on an empty dot stores the time, unlit.
    SetTime(1.5);
    click(2, true);
    EXPECT_DOUBLE_EQ(Clock().Mark(2), 1.5);
    EXPECT_EQ(LitMemoryDot(), nullptr);
    EXPECT_EQ(CTimePalette::ImageIndex(palette->MemoryDot(2)), 0u);
    // A click on a filled dot goes there and lights it.
    SetTime(3);
    click(2, false);
    EXPECT_DOUBLE_EQ(Clock().CurrentTime(), 1.5);
    EXPECT_EQ(Clock().MarkIndex(), 2);
    EXPECT_EQ(LitMemoryDot(), palette->MemoryDot(2));
    EXPECT_EQ(CTimePalette::ImageIndex(palette->MemoryDot(2)), 1u);
    EXPECT_FALSE(Clock().AutoKey());
    // Clearing another dot keeps the current index; clearing the current one makes it -1.
    click(4, false);
    ASSERT_DOUBLE_EQ(Clock().Mark(4), 1.5);
    EXPECT_EQ(Clock().MarkIndex(), 4);
    click(2, true);
    EXPECT_EQ(Clock().Mark(2), z3dCAnimManager::kUnsetMark);
    EXPECT_EQ(Clock().MarkIndex(), 4);
    click(4, true);
    EXPECT_EQ(Clock().MarkIndex(), -1);
}

TEST_F(TimePaletteCommandsTest, TheTimeOptionsSetStepPlayModeDisplayAndAutoKey)
{
    ShowTimePage();
    Clock().SetDefaultStepUnit(2);
    Clock().SetPlayMode(1);
    // The marks show the settings.
    gInspect = [] {
        // Menu 0 is the top one, then come the step units, the play modes and the display modes.
        // Positions count from 1, so play mode 1 is ticked at position 2, while step unit 2 sits
        // at position 2 itself.
        ASSERT_EQ(gMenus.size(), 4u);
        EXPECT_TRUE(Checked(gMenus[1], 2));
        EXPECT_FALSE(Checked(gMenus[1], 1));
        EXPECT_TRUE(Checked(gMenus[2], 2));
        EXPECT_TRUE(Checked(gMenus[3], 1));
        EXPECT_FALSE(Checked(gMenus[0], gMenus[0]->ItemPosition(FourCharCode("akey"))));
    };
    struct SCase {
        int32_t menu;
        int32_t position;
        bool backwardBefore;
        int32_t wantMode;
        bool wantBackward;
    };
    // The third mode keeps the direction, the first two reset it.
    const SCase cases[] = {{2, 3, true, 2, true}, {2, 1, true, 0, false}, {2, 2, true, 1, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.position);
        Clock().SetPlaysBackward(c.backwardBefore);
        gChoiceMenu = c.menu;
        gChoicePosition = c.position;
        EXPECT_EQ(Send(CUIMessage::kCommand, "time options"), kUITaken);
        EXPECT_EQ(Clock().PlayMode(), c.wantMode);
        EXPECT_EQ(Clock().PlaysBackward(), c.wantBackward);
        // The ticks were checked against the settings made above, which the first choice changes,
        // so the hook must not run for the later menus.
        gInspect = nullptr;
    }
    gChoiceMenu = 1;
    gChoicePosition = 5;
    EXPECT_EQ(Send(CUIMessage::kCommand, "time options"), kUITaken);
    EXPECT_EQ(Clock().DefaultStepUnit(), 5);
    gChoiceMenu = 3;
    gChoicePosition = 2;
    EXPECT_EQ(Send(CUIMessage::kCommand, "time options"), kUITaken);
    EXPECT_EQ(Clock().DisplayMode(), 1);
    // With no menu number the choice goes by the item's code instead.
    gChoiceMenu = -1;
    gChoice = FourCharCode("akey");
    EXPECT_EQ(Send(CUIMessage::kCommand, "time options"), kUITaken);
    EXPECT_TRUE(Clock().AutoKey());
    EXPECT_EQ(CTimePalette::Overlay(Find("time options")), 0.0f);
}

TEST_F(TimePaletteCommandsTest, KeysWithNothingSelectedThroughAnotherCameraGoToTheSkyAndTheSun)
{
    ShowTimePage();
    SetDuration(4);
    SetTime(2);
    // Looking through the director camera keeps the main camera from being keyed.
    Doc().SetActiveCamera(Doc().StandardCamera(C3dDocument::kDirector));
    C3dCamera* main = Doc().StandardCamera(C3dDocument::kPerspective);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(Doc().SelectedList().Count(), 0u);
    EXPECT_EQ(palette->AddKeysAtCurrentTime(), kUITaken);
    EXPECT_FALSE(main->Timelines().HasKeyAt(2));
    EXPECT_TRUE(Doc().Sky()->Timelines().HasKeyAt(2));
    C3dLight* sun = Doc().Sun();
    // The sun gets keys on tracks 15 to 17 alone; tracks 0 to 14 must stay empty.
    EXPECT_TRUE(sun->Timelines().HasKeyAtInRange(2, 15, 17));
    EXPECT_FALSE(sun->Timelines().HasKeyAtInRange(2, 0, 14));
    // Through the main camera it is keyed too; a selected object is keyed alone, past the end.
    Doc().SetActiveCamera(main);
    EXPECT_EQ(palette->AddKeysAtCurrentTime(), kUITaken);
    EXPECT_TRUE(main->Timelines().HasKeyAt(2));
    C3dObject* ball = Sphere("ball");
    Select({ball});
    // Past the 4 s end: the key goes to the selected ball and not to the sky, and the animation
    // grows to 5 s to hold it.
    SetTime(5);
    EXPECT_EQ(palette->AddKeysAtCurrentTime(), kUITaken);
    EXPECT_TRUE(ball->Timelines().HasKeyAt(5));
    EXPECT_FALSE(Doc().Sky()->Timelines().HasKeyAt(5));
    EXPECT_DOUBLE_EQ(Clock().Duration(), 5);
}
