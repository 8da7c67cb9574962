// The strip's key menus and time options: short clicks, the menus' two forms, what a choice keys or
// deletes, and the options' step unit, play mode, display and time editor.
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/labs/TimeControls.h"
#include "application/objects/primitives/3dCube.h"
#include "application/ui/Menu.h"
#include "application/ui/ScrollingMenu.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/spool/Holder.h"
#include "tests/application/labs/TestLabFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the tracker was shown, and the choice it answers: the menu (-1 the top menu, k submenu k)
// and the 1-based position; position 0 chooses nothing.
struct SShown {
    // The item texts in the order shown, so an index here plus one is the position that the
    // tracker answers with.
    std::vector<std::string> top;
    std::vector<std::vector<std::string>> submenus;
    // The submenus' tags in the same order as their texts. In the key menus they number the
    // objects from 1.
    std::vector<int32_t> tags;
};
// One entry for every menu shown, so an empty list proves that a click got by without one. These
// are globals because the tracker is a plain function and cannot carry a fixture; SetUp resets
// them.
std::vector<SShown> gShown;
int32_t gChooseIn = -1;
int32_t gChoosePosition = 0;
bool gShiftAtChoice = false;

// Copies the texts into strings, because the record is read after the click, when the strip has
// already cleared its menus.
std::vector<std::string> Texts(CMenu& menu)
{
    const CHolder hold(&menu);
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < menu.Count(); ++i)
        texts.emplace_back(menu.Entries()[i].Text());
    return texts;
}

// Takes the place of the popup's own loop: it records what would be shown and answers at once with
// the choice set in the globals. False means that nothing was chosen, and chosen and position are
// then left as they came.
bool Tracker(CMenu& menu, CMenu* const* submenus, uint32_t count, const C2iVector&, intptr_t, CMenu*& chosen,
    int32_t& position)
{
    SShown shown;
    shown.top = Texts(menu);
    for (uint32_t i = 0; i < count; ++i) {
        shown.submenus.push_back(Texts(*submenus[i]));
        shown.tags.push_back(submenus[i]->m_tag);
    }
    gShown.push_back(shown);
    // Shift changes only now, after the menus were built and before the choice is returned, so the
    // code that carries out the choice sees it. It is also released here when the flag is false.
    px::HeadlessSetKeyDown(px::kKeyShift, gShiftAtChoice);
    if (gChoosePosition <= 0)
        return false;
    // The index is not checked against count, so a test must name a submenu that the menu really
    // has.
    chosen = gChooseIn < 0 ? &menu : submenus[gChooseIn];
    position = gChoosePosition;
    return true;
}

// Gives an empty string both when the call fails and when there is no name. The expected menu
// leaves such tracks out, so it follows the object's own names and not a fixed list.
std::string TrackName(C3dAnimBase& object, int32_t track)
{
    CMemBlock name(4, CMemPool::Objects());
    if (object.TimelineName(track, name) != kErrNone || name.Get() == nullptr)
        return {};
    return name.Get();
}

} // namespace

// Runs the key menus with a tracker that answers at once, on cubes that the fixture owns. A test
// sets the choice, sends the button's command and then looks at the timelines, the lab's queries
// and the recorded menus.
class KeyMenusTest : public TestLabTest {
protected:
    void SetUp() override
    {
        TestLabTest::SetUp();
        gShown.clear();
        gChooseIn = -1;
        gChoosePosition = 0;
        gShiftAtChoice = false;
        CTimeControls::SetMenuTracker(&Tracker);
    }
    void TearDown() override
    {
        // The tracker and the turn hook are static and would outlive the test, so both are taken
        // out again. The cubes go before the base fixture because the strip they were registered
        // with belongs to it.
        CTimeControls::SetMenuTracker(nullptr);
        CScrollingMenu::SetTurnHook(nullptr);
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        objects.clear();
        TestLabTest::TearDown();
    }
    // The fixture keeps the cube and the caller gets a plain pointer, valid until TearDown. Unless
    // told otherwise it registers the cube for tracks 2 to 4, the ones the menus below list.
    C3dCube* AddCube(const char* name, bool registerIt = true)
    {
        objects.emplace_back(static_cast<C3dCube*>(C3dCube::New()));
        C3dCube* cube = objects.back().get();
        cube->SetName(name);
        if (registerIt) {
            EXPECT_EQ(Strip().AddAnimated(cube, 2, 4, 0), 0);
        }
        return cube;
    }
    // A press on the button held past the short-click time, or released at once.
    int32_t Click(const char* name, bool held)
    {
        const C2iVector at = Centre(lab->Find(name));
        CLabScript input;
        if (held)
            input->Press(at.x, at.y).Hold(50).Release();
        else
            input->Press(at.x, at.y).Release();
        input->Begin();
        return Send(CUIMessage::kCommand, name);
    }
    // A function of its own with no result, since the fatal assertions can only be used in
    // functions returning void.
    static void Key(C3dAnimBase& object, double t, int32_t track)
    {
        bool changed = false;
        ASSERT_EQ(object.AddKey(t, changed, track), 0);
    }
    // Answers 0 both for a track without a timeline and for an empty timeline. A test that must
    // know whether the timeline itself is gone asks TimelineAt instead.
    static uint32_t Keys(C3dAnimBase& object, int32_t track)
    {
        z3dCTimelineBase* timeline = object.Timelines().TimelineAt(track);
        return timeline != nullptr ? timeline->KeyCount() : 0;
    }
    // The menus and the object list are built for one click and must be gone after it, whether it
    // keyed something, was refused or was cancelled.
    void ExpectMenusCleared()
    {
        EXPECT_EQ(Strip().KeyMenuCount(), 0u);
        EXPECT_EQ(Strip().MenuObjectCount(), 0u);
    }

    std::vector<std::unique_ptr<C3dCube>> objects;
};

TEST_F(KeyMenusTest, AShortClickHandsTheJobToTheLabWithAutomaticKeysOnAndShowsNoMenu)
{
    AddCube("one");
    for (const bool autoKey : {false, true}) {
        Clock().SetAutoKey(autoKey);
        lab->Forget();
        bool onDuringQuery = false;
        // Samples the mode while the lab does the job, the only moment at which it has to be on.
        // The loop tries both user settings, since the old one must be back afterwards.
        lab->actions[CTimeControls::kQueryAddKeys] = [&] {
            onDuringQuery = Clock().AutoKey();
            return 0;
        };
        EXPECT_EQ(Click("add key", false), 0);
        EXPECT_TRUE(gShown.empty());
        EXPECT_EQ(lab->Count(CTimeControls::kQueryAddKeyMenu), 1);
        EXPECT_EQ(lab->Count(CTimeControls::kQueryAddKeys), 1);
        EXPECT_TRUE(onDuringQuery);
        EXPECT_EQ(Clock().AutoKey(), autoKey);
        ExpectMenusCleared();
    }
    // The lab's refusal of the menu cancels the click with its answer.
    lab->Forget();
    // An answer other than 0 to the menu query ends the click and is passed on unchanged. A held
    // button makes no difference, and the lab is not asked to add keys either.
    lab->answers[CTimeControls::kQueryAddKeyMenu] = 5;
    EXPECT_EQ(Click("add key", true), 5);
    EXPECT_TRUE(gShown.empty());
    EXPECT_EQ(lab->Count(CTimeControls::kQueryAddKeys), 0);
    lab->answers[CTimeControls::kQueryDeleteKeyMenu] = 7;
    EXPECT_EQ(Click("del key", true), 7);
    EXPECT_EQ(lab->Count(CTimeControls::kQueryDeleteKeys), 0);
    ExpectMenusCleared();
}

TEST_F(KeyMenusTest, OneObjectGivesAFlatMenuAndTwoGiveASubmenuEach)
{
    C3dCube* one = AddCube("one");
    // Two head items come before the tracks, so the first track stands at position 3. The later
    // tests count their positions from this.
    std::vector<std::string> items {"All Tracks", ""};
    for (int32_t track = 2; track <= 4; ++track)
        if (const std::string name = TrackName(*one, track); !name.empty())
            items.push_back(name);
    ASSERT_GT(items.size(), 2u);
    // The tracker shows the menu but chooses nothing, and that counts as cancelled.
    EXPECT_EQ(Click("add key", true), kErrCancelled);
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].top, items);
    EXPECT_TRUE(gShown[0].submenus.empty());
    ExpectMenusCleared();

    AddCube("two with a name longer than thirty-one characters");
    gShown.clear();
    EXPECT_EQ(Click("add key", true), kErrCancelled);
    ASSERT_EQ(gShown.size(), 1u);
    // Object names are cut to 31 characters in the top menu. The first object, which had its
    // tracks at the top level while it was alone, now moves into a submenu as well.
    EXPECT_EQ(gShown[0].top, (std::vector<std::string> {"one", "two with a name longer than thi"}));
    ASSERT_EQ(gShown[0].submenus.size(), 2u);
    EXPECT_EQ(gShown[0].submenus[0], items);
    EXPECT_EQ(gShown[0].submenus[1], items);
    EXPECT_EQ(gShown[0].tags, (std::vector<int32_t> {1, 2}));
    ExpectMenusCleared();
}

TEST_F(KeyMenusTest, WithNothingToListHoldingShowsNoMenuAndAnswers24)
{
    // No registered object: nothing to key. A registered one without a key now: nothing to delete.
    EXPECT_EQ(Click("add key", true), kErrCancelled);
    C3dCube* one = AddCube("one");
    // The object has a key, but at 5 s and not at the current 2 s. The delete menu lists only what
    // it could delete now, so it has nothing to show.
    Key(*one, 5, 2);
    SetTime(2);
    EXPECT_EQ(Click("del key", true), kErrCancelled);
    EXPECT_TRUE(gShown.empty());
    EXPECT_EQ(Keys(*one, 2), 1u);
    ExpectMenusCleared();
}

TEST_F(KeyMenusTest, ChoosingATrackKeysItAndTheAllTracksItemKeysEveryTrack)
{
    C3dCube* one = AddCube("one");
    AddCube("two");
    // The time lies past the animation's end, so adding a key must stretch the duration from 1 to
    // 3 s to take it in.
    SetDuration(1);
    SetTime(3);
    // Submenu 0, its first track item (after the two head items).
    gChooseIn = 0;
    gChoosePosition = 3;
    // The lab's answer to the added key becomes the click's answer. The key is already in place by
    // then and stays, as the checks below show.
    lab->answers[CTimeControls::kQueryKeyAdded] = 33;
    EXPECT_EQ(Click("add key", true), 33);
    EXPECT_EQ(Keys(*one, 2), 1u);
    EXPECT_EQ(Keys(*one, 3), 0u);
    EXPECT_DOUBLE_EQ(Clock().Duration(), 3);
    // The all-tracks item of submenu 1 keys every track of the second object.
    gChooseIn = 1;
    gChoosePosition = 1;
    lab->answers[CTimeControls::kQueryKeyAdded] = 0;
    EXPECT_EQ(Click("add key", true), 0);
    for (int32_t track = 2; track <= 4; ++track)
        EXPECT_EQ(Keys(*objects[1], track), 1u) << track;
    // The head's separator changes nothing.
    gChoosePosition = 2;
    EXPECT_EQ(Click("add key", true), kErrCancelled);
    // Still two, from the two real choices; the cancelled one does not report a key.
    EXPECT_EQ(lab->Count(CTimeControls::kQueryKeyAdded), 2);
    ExpectMenusCleared();
}

namespace {

// Each turn of the shown menu's loop, with the number of the turn since the menu opened; a menu
// that does not close ends the test instead of hanging it.
std::function<void(int32_t)> gMenuTurn;
// Counts the turns of the present menu only. It has to be set to 0 before each opening, or the
// tests for turn 1 and turn 3 would not match.
int32_t gMenuTurns = 0;
void MenuTurn()
{
    if (++gMenuTurns > 1000)
        px::HeadlessSetKeyDown(px::kKeyEscape, true);
    else if (gMenuTurn)
        gMenuTurn(gMenuTurns);
}

} // namespace

TEST_F(KeyMenusTest, TheShownMenuClosedWithEscapeOpensAgainAndAReleaseOnATrackKeysItAndLightsTheKey)
{
    // The real menu: Escape goes down in its window, which is gone when the key comes up; the
    // release of the next hold reaches the lab's window, as under a window manager.
    C3dCube* cube = AddCube("one");
    // Without a tracker the strip runs the real menu with its own window and loop, and the hook
    // gets control once in every turn.
    CTimeControls::SetMenuTracker(nullptr);
    CScrollingMenu::SetTurnHook(&MenuTurn);
    SetTime(2);
    const C2iVector at = Centre(lab->Find("add key"));
    const auto hold = [&](const std::function<void(int32_t)>& turn) {
        gMenuTurns = 0;
        gMenuTurn = turn;
        CLabScript input;
        // The script has a press but no release, so the button stays down until a turn of the menu
        // lets it go.
        input->Press(at.x, at.y).Begin();
        return Send(CUIMessage::kCommand, "add key");
    };
    // Remembered outside the callback, because the key's release is sent to this window after the
    // menu has closed.
    px::Window menuWindow = px::kNoWindow;
    const auto escape = [&](int32_t turn) {
        if (turn == 1) {
            menuWindow = CScrollingMenu::OpenWindow(0);
            sdltest::PushKey(menuWindow, SDLK_ESCAPE, true);
        }
    };
    EXPECT_EQ(hold(escape), kErrCancelled);
    // One turn is enough: the menu closes in the same turn in which Escape arrives, and nothing is
    // keyed.
    EXPECT_EQ(gMenuTurns, 1);
    EXPECT_FALSE(px::IsWin(menuWindow));
    sdltest::PushKey(menuWindow, SDLK_ESCAPE, false);
    EXPECT_EQ(Keys(*cube, 2), 0u);
    ExpectMenusCleared();

    // Held again: the menu stays open until the release on its third row, the first track.
    EXPECT_FLOAT_EQ(lab->Image("key")->ImOpacity(), 0.0f);
    // Lets the lab confirm a key at the current time, which is what the strip needs to light the
    // key image. Before the choice the image must still be dark.
    lab->answers[CTimeControls::kQueryKeyAtTime] = kUITaken;
    int32_t shownTurns = 0;
    const auto releaseOnFirstTrack = [&](int32_t turn) {
        shownTurns = turn;
        if (turn != 3)
            return;
        tagRECT r;
        ASSERT_TRUE(px::WinRect(CScrollingMenu::OpenWindow(0), r));
        // One pixel of border, two whole rows and 9 pixels into the next give a point in the third
        // row, the first track after the head items.
        tagPOINT point {r.left + 20, r.top + 1 + 2 * CScrollingMenu::kMenuRowHeight + 9};
        px::HeadlessSetCursor(point.x, point.y);
        px::HeadlessSetKeyDown(px::kKeyLButton, false);
        const px::Window owner = lab->DestWindow();
        // Converts the point in place, so the cursor has to be set from the screen position first.
        // The message itself carries the owner window's coordinates.
        px::ScreenToClient(owner, point);
        px::PostMsg(owner, px::kWmLButtonUp, 0, px::PackPoint(point.x, point.y));
    };
    EXPECT_EQ(hold(releaseOnFirstTrack), 0);
    // The menu was still there for turns 1 and 2 with the button held, and the release in turn 3
    // closed it.
    EXPECT_EQ(shownTurns, 3);
    EXPECT_EQ(Keys(*cube, 2), 1u);
    EXPECT_EQ(Keys(*cube, 3), 0u);
    EXPECT_EQ(lab->Count(CTimeControls::kQueryKeyAdded), 1);
    EXPECT_FLOAT_EQ(lab->Image("key")->ImOpacity(), 1.0f);
    ExpectMenusCleared();
}

TEST_F(KeyMenusTest, TheDeleteMenuRemovesOneKeyOrWithShiftEveryKeyAndDropsAnEmptiedTrack)
{
    C3dCube* one = AddCube("one");
    // Track 2 has keys at 1 and 2 s, track 3 only at 2 s and track 4 only at 3 s. At 2 s the menu
    // can therefore offer tracks 2 and 3 but not 4.
    Key(*one, 1, 2);
    Key(*one, 2, 2);
    Key(*one, 2, 3);
    Key(*one, 3, 4);
    SetTime(2);
    // Single form: head items, then only the tracks keyed at 2 (2 and 3).
    gChooseIn = -1;
    gChoosePosition = 4; // track 3
    EXPECT_EQ(Click("del key", true), 0);
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].top.size(), 4u);
    // The key at 2 s was the only one of track 3, so its timeline is removed with it. Track 2 was
    // not chosen and keeps both keys.
    EXPECT_EQ(one->Timelines().TimelineAt(3), nullptr);
    EXPECT_EQ(Keys(*one, 2), 2u);
    EXPECT_EQ(lab->Count(CTimeControls::kQueryKeysDeleted), 1);
    // Track 2 with Shift: every key of it.
    gChoosePosition = 3;
    // Position 3 is track 2, now the only track listed. With Shift its key at 1 s goes too,
    // although the clock stands at 2 s.
    gShiftAtChoice = true;
    EXPECT_EQ(Click("del key", true), 0);
    EXPECT_EQ(one->Timelines().TimelineAt(2), nullptr);
    EXPECT_EQ(Keys(*one, 4), 1u);
    // All tracks with Shift: the whole animation.
    Key(*one, 2, 2);
    gChoosePosition = 1;
    EXPECT_EQ(Click("del key", true), 0);
    // Track 4 had no key at the current time and was not listed, but all tracks with Shift clears
    // it as well.
    for (int32_t track = 0; track < one->TimelineCount(); ++track)
        EXPECT_EQ(one->Timelines().TimelineAt(track), nullptr) << track;
    ExpectMenusCleared();
}

TEST_F(KeyMenusTest, AKeyNoLongerAtTheCurrentTimeIsLeftAlone)
{
    C3dCube* one = AddCube("one");
    Key(*one, 2, 2);
    SetTime(2);
    gChoosePosition = 3;
    // The lab moves the clock after the menu was built, before the choice is carried out.
    lab->actions[CTimeControls::kQueryDeleteKeyMenu] = [] { return 0; };
    const C2iVector at = Centre(lab->Find("del key"));
    CLabScript input;
    input->Press(at.x, at.y).Hold(50).Release();
    input->Begin();
    // The clock is moved inside the tracker, which runs after the menu was built from the keys at
    // 2 s. The choice then passes on to the usual tracker. The lambda captures nothing, so it can
    // be used as a plain function.
    CTimeControls::SetMenuTracker([](CMenu& menu, CMenu* const* submenus, uint32_t count, const C2iVector& at,
                                      intptr_t window, CMenu*& chosen, int32_t& position) {
        const double later = 2.01;
        CDocWindow* doc = CurrentDocWindow();
        doc->Document().Clock().SetCurrentTime(&later, false);
        return Tracker(menu, submenus, count, at, window, chosen, position);
    });
    // The chosen track has no key at 2.01 s. The choice is dropped as cancelled, the key at 2 s
    // stays and the lab is not told of a deletion.
    EXPECT_EQ(Send(CUIMessage::kCommand, "del key"), kErrCancelled);
    EXPECT_EQ(Keys(*one, 2), 1u);
    EXPECT_EQ(lab->Count(CTimeControls::kQueryKeysDeleted), 0);
    ExpectMenusCleared();
}

// ---- Time options ----

class TimeOptionsTest : public KeyMenusTest {
protected:
    // Needs no mouse script, as the command alone opens this menu. Submenu 0 holds the step units,
    // 1 the play modes and 2 the display modes; -1 is the top menu itself.
    int32_t Choose(int32_t in, int32_t position)
    {
        gChooseIn = in;
        gChoosePosition = position;
        return Send(CUIMessage::kCommand, "time options");
    }
};

TEST_F(TimeOptionsTest, PlayModesSetTheClockAndOnlyBackAndForthKeepsTheDirection)
{
    struct SCase {
        int32_t position;
        int32_t mode;
        bool backwardAfter;
    };
    for (const SCase& c : {SCase {1, 0, false}, SCase {2, 1, false}, SCase {3, 2, true}}) {
        // Set to backward before each choice, so that a mode that resets the direction can be told
        // from one that keeps it. The mode's number is its position less one.
        Clock().SetPlaysBackward(true);
        EXPECT_EQ(Choose(1, c.position), kUITaken) << c.position;
        EXPECT_EQ(Clock().PlayMode(), c.mode);
        EXPECT_EQ(Clock().PlaysBackward(), c.backwardAfter);
    }
    // The popup shows its three menus, the current choices checked.
    ASSERT_FALSE(gShown.empty());
    EXPECT_EQ(gShown.back().tags.size(), 3u);
    EXPECT_EQ(lab->Image("time options")->ImOpacity(), 0.0f);
}

TEST_F(TimeOptionsTest, AStepUnitRedrawsTheTicksAndADisplayModeTheTimeText)
{
    SetTime(2);
    // The top row is enough to compare two tick images, and it is copied so that the first reading
    // outlasts the redraw.
    auto ticks = [&] {
        CImage* image = lab->Image("guide ticker area")->Image();
        const CiRect all = image->TotalArea();
        const CImNavigator nav(image, &all);
        std::vector<uint32_t> row;
        for (int32_t x = 0; x < all.Width(); ++x)
            row.push_back(nav.Row(0)[x].Get());
        return row;
    };
    const std::vector<uint32_t> frames = ticks();
    EXPECT_EQ(Choose(0, 4), kUITaken);
    EXPECT_EQ(Clock().DefaultStepUnit(), 4);
    EXPECT_NE(ticks(), frames);
    CTxElement* text = dynamic_cast<CTxElement*>(lab->Find("smpte"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Choose(2, 2), kUITaken);
    // Position 2 gives mode 1. The text must change with it at once, without a change of time, and
    // again on the way back to mode 0.
    EXPECT_EQ(Clock().DisplayMode(), 1);
    EXPECT_EQ(std::string(text->TxString()), std::string(Clock().CurrentTimeText()));
    EXPECT_EQ(Choose(2, 1), kUITaken);
    EXPECT_EQ(Clock().DisplayMode(), 0);
    EXPECT_EQ(std::string(text->TxString()), std::string(Clock().CurrentTimeText()));
}

TEST_F(TimeOptionsTest, AnimationSettingsBroadcastsEditTimeOfTheTimeControls)
{
    heard.clear();
    lab->received.clear();
    EXPECT_EQ(Choose(-1, 5), kUITaken);
    // The message counts wherever it was picked up, in the lab's own list or among the broadcasts.
    // Both lists were emptied first, so it must come from this choice.
    bool told = false;
    for (const SHeard& h : lab->received)
        told = told || (h.name == "edit time" && h.group == "time controls" && h.value == 1);
    for (const SHeard& h : heard)
        told = told || (h.name == "edit time" && h.group == "time controls" && h.value == 1);
    EXPECT_TRUE(told);
    // Nothing chosen changes nothing.
    const int32_t mode = Clock().PlayMode();
    // Choosing nothing here still answers that the command was taken, unlike the key menus, which
    // report it as cancelled.
    EXPECT_EQ(Choose(-1, 0), kUITaken);
    EXPECT_EQ(Clock().PlayMode(), mode);
}
