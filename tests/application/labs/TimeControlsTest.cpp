// The time strip as an object: its set-up in the test lab, the data it reads, the lab protocol and
// the routing of messages.
#include "application/labs/TimeControls.h"

#include "application/objects/primitives/3dCube.h"
#include "application/ui/Menu.h"
#include "application/ui/StandardProcs.h"
#include "tests/application/labs/TestLabFixture.h"

#include <cmath>
#include <string>
#include <tuple>
#include <utility>

namespace {

// Hands ownership to the caller. The environment comes back whether or not the file could be read,
// so callers assert IsValid() before using it.
std::unique_ptr<CResourceEnv> OpenLabsData(const char* name)
{
    const std::string path = std::string(T55_BINARY_DIR) + "/labs_data/" + name;
    return std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat,
        nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
}

} // namespace

// ---- The shared source ----

TEST_F(TestLabTest, TheSharedSourceHoldsEveryElementMenuAndKeyCommandTheStripReads)
{
    // Both scale handles are listed because a lab's kind decides which of the two gets bound; the
    // shared source has to carry the pair.
    std::vector<std::string> names
        = {"time controls", "ok", "cancel", "add key", "del key", "time options", "guideline", "scrubber",
            "start", "end", "prev", "next", "play", "stop", "scale right", "scale right te", "smpte", "key",
            "guide working cap right", "guide working", "guide recorded", "guide ticker area"};
    for (int n = 1; n <= 7; ++n)
        names.push_back("memory dot " + std::to_string(n));
    for (const std::string& name : names)
        EXPECT_NE(lab->Find(name.c_str()), nullptr) << name;
    // The elements on the line lie below it and talk in its group.
    CElement* line = lab->Find("guideline");
    for (const char* name :
        {"guide working cap right", "guide working", "guide recorded", "guide ticker area"}) {
        // Searched from the line and not from the lab, so an element of the right name that lies
        // elsewhere does not pass. The group matters as much as the place, because the strip
        // routes messages by group and name together.
        CElement* child = FindChildElement(line, name);
        ASSERT_NE(child, nullptr) << name;
        EXPECT_STREQ(child->Group(), "guideline") << name;
    }
    EXPECT_STREQ(lab->Find("play")->Group(), "time controls");
    // The menus the strip and its time options read, and three key commands.
    for (const int32_t number : {233, 1357, 229, 234, 228}) {
        // Starts as null so that a call answering 0 without making a menu is caught below. The
        // menu belongs to the test, which deletes it.
        CMenu* menu = nullptr;
        EXPECT_EQ(CMenu::CreateMenuFromRes(env.get(), number, menu, lab->DestWindow()), 0) << number;
        ASSERT_NE(menu, nullptr) << number;
        EXPECT_GT(menu->Count(), 0u) << number;
        delete menu;
    }
    EXPECT_EQ(Strip().KeyCommands().Count(), 3u);
    ASSERT_NE(Strip().KeyMenuHead(), nullptr);
    // The head's two items are its title and a separator; the tracks of an animated object are
    // listed after them in the delete-key submenu.
    EXPECT_EQ(Strip().KeyMenuHead()->Count(), 2u);
}

TEST_F(TestLabTest, TheTimeOptionsMenusCarryTheirCommands)
{
    CMenu* popup = nullptr;
    ASSERT_EQ(CMenu::CreateMenuFromRes(env.get(), 1357, popup, lab->DestWindow()), 0);
    for (const char* code : {"tick", "pmod", "tdis", "anis"}) {
        // Packs the four letters with the first in the highest byte, so "tick" becomes 0x7469636B.
        // The order has to match the command numbers stored in the menu.
        const uint32_t command
            = uint32_t(code[0]) << 24 | uint32_t(code[1]) << 16 | uint32_t(code[2]) << 8 | uint32_t(code[3]);
        EXPECT_GT(popup->ItemPosition(command), 0) << code;
    }
    delete popup;
    // Pairs of menu number and expected item count. The first entry spells out its type because
    // the braced entries after it cannot supply one for the loop's list.
    for (const auto& [number, items] : {std::pair<int32_t, uint32_t>(229, 6), {234, 3}, {228, 2}}) {
        CMenu* menu = nullptr;
        ASSERT_EQ(CMenu::CreateMenuFromRes(env.get(), number, menu, lab->DestWindow()), 0);
        EXPECT_EQ(menu->Count(), items) << number;
        delete menu;
    }
}

// ---- Set-up ----

TEST_F(TestLabTest, SetUpBindsTheProceduresAndDrawsTheStripAtTimeZero)
{
    EXPECT_TRUE(Strip().IsSetUp());
    // The strip's host is a program-wide pointer, so setting up another lab's strip replaces it.
    EXPECT_EQ(g_pStripHost, lab.get());
    EXPECT_EQ(lab->Find("play")->TButton(), &CTimeControls::TransportButtonProc);
    EXPECT_EQ(lab->Find("stop")->THeartbeat(), &CTimeControls::HoverStopProc);
    EXPECT_EQ(lab->Find("prev")->TButton(), &ClickProc);
    EXPECT_EQ(lab->Find("scrubber")->TButton(), &CTimeControls::ScrubberProc);
    EXPECT_EQ(lab->Find("scrubber")->UserData(CExObject::kUser0), 1);
    EXPECT_EQ(lab->Find("ok")->TKey(), &OpacityButtonReturnKeyProc);
    EXPECT_EQ(lab->Find("cancel")->TKey(), &OpacityButtonCancelKeyProc);
    EXPECT_EQ(lab->Find("guide working cap right")->TButton(), &ScrubXProc);
    for (int n = 1; n <= 7; ++n) {
        const std::string name = "memory dot " + std::to_string(n);
        // Names count from 1 but the stored index counts from 0: "memory dot 4" holds 3. This is
        // the index range MemoryDotAction accepts, 0 to 6.
        EXPECT_EQ(lab->Find(name.c_str())->UserData(CExObject::kUser2), n - 1);
    }
    // The narrow scale handle of the labs other than the material composer; the wide one not shown.
    EXPECT_EQ(lab->Find("scale right te")->TButton(), &ScrubXProc);
    // The handle not in use is hidden and also left without a button procedure.
    EXPECT_EQ(lab->Find("scale right")->TButton(), nullptr);
    EXPECT_FALSE(lab->Find("scale right")->Visible());
    EXPECT_DOUBLE_EQ(Strip().ViewStart(), 0);
    // The visible span follows from the line's width in pixels times the scale, so a change of
    // either has to refit it.
    EXPECT_DOUBLE_EQ(Strip().ViewSpan(), Strip().GuideRect().Width() * double(Strip().SecondsPerPixel()));
    EXPECT_EQ(Strip().GuideRect(), lab->Find("guideline")->Location());
}

TEST_F(TestLabTest, TheMaterialComposerBindsTheWideScaleHandle)
{
    // A lab's resources are set up into one canvas at a time.
    lab.reset();
    // The last argument is what makes this lab the material composer; the fixture's own lab is
    // built as another kind. The expectations are the mirror image of the test above.
    CTestLab composer(&manager->CmdFunction(), env.get(), 1);
    ASSERT_EQ(composer.EnsureSetUp(), 0);
    EXPECT_EQ(composer.Find("scale right")->TButton(), &ScrubXProc);
    EXPECT_FALSE(composer.Find("scale right te")->Visible());
}

TEST_F(TestLabTest, ASecondSetUpBindsNothingAndOnlyRefreshesTheTimeDisplay)
{
    CElement* play = lab->Find("play");
    // Clearing the procedure by hand leaves a mark: a set-up that bound again would put
    // TransportButtonProc back, so a null afterwards proves the binding was skipped.
    play->SetButton(nullptr);
    CTxElement* text = dynamic_cast<CTxElement*>(lab->Find("smpte"));
    // Kept to show that the second set-up does not move the time text again.
    const CiRect textAt = text->Location();
    SetTime(2.5);
    EXPECT_EQ(Strip().SetupFromResource(lab.get(), lab->Find("time controls"), env.get(), 0), 0);
    EXPECT_EQ(play->TButton(), nullptr);
    EXPECT_EQ(text->Location(), textAt);
    // Refreshed: the scrubber over 2.5 s, the lab told of the time.
    const CiRect scrubber = lab->Find("scrubber")->Location();
    // The pixel of the time on the line, cut toward zero. With a view from 0, 0.0625 s a pixel and
    // a line starting at 100, 2.5 s is 40 pixels in, so x is 140.
    const int32_t x = int32_t(std::trunc((2.5 - Strip().ViewStart()) / double(Strip().SecondsPerPixel())))
        + Strip().GuideRect().left;
    // The needle is not at the picture's left edge. For a scrubber 18 wide and x at 140 the left
    // edge is 140 - 9 + 4 = 135, which puts the needle, 5 pixels in, on 140.
    EXPECT_EQ(scrubber.left, x - scrubber.Width() / 2 + 4);
    ASSERT_FALSE(lab->times.empty());
    EXPECT_DOUBLE_EQ(lab->times.back().seconds, 2.5);
}

TEST_F(TestLabTest, AMissingKeyMenuHeadIsNoErrorButMissingKeyCommandsAreTheSetUpsError)
{
    // A group without "add key" reads from the given resources.
    CElement* elsewhere = lab->Find("lab preview");
    {
        // Declared before the strip that reads from it, so it is destroyed after that strip.
        const auto keysOnly = OpenLabsData("keysonly.dat");
        ASSERT_TRUE(keysOnly->IsValid());
        CTimeControls strip;
        EXPECT_EQ(strip.SetupFromResource(lab.get(), elsewhere, keysOnly.get(), 0), 0);
        EXPECT_TRUE(strip.IsSetUp());
        EXPECT_EQ(strip.KeyMenuHead(), nullptr);
        EXPECT_EQ(strip.KeyCommands().Count(), 3u);
        // Without its bars the strip still keeps the working range inside the animation.
        Clock().SetRangeSet(true);
        // The range of 2 to 8 s no longer fits once the animation lasts 5 s. UpdateRange pulls the
        // end back to 5 in the clock itself and leaves the start, which still fits, at 2.
        Clock().SetRangeStartTime(2);
        Clock().SetRangeEndTime(8);
        SetDuration(5);
        EXPECT_EQ(strip.UpdateRange(), 0);
        EXPECT_EQ(Clock().RangeStartTime(), 2);
        EXPECT_EQ(Clock().RangeEndTime(), 5);
    }
    {
        const auto noKeys = OpenLabsData("nokeys.dat");
        ASSERT_TRUE(noKeys->IsValid());
        CTimeControls strip;
        // Any nonzero answer will do here, since the error comes from reading the key commands and
        // is passed on.
        EXPECT_NE(strip.SetupFromResource(lab.get(), elsewhere, noKeys.get(), 0), 0);
        EXPECT_FALSE(strip.IsSetUp());
        // The head was read although set-up failed, so a head that is present does not mean the
        // strip is set up; IsSetUp() is the value to ask.
        EXPECT_NE(strip.KeyMenuHead(), nullptr);
    }
    CTimeControls strip;
    // Both the lab and its group element are required, and a null for either is refused as a bad
    // parameter.
    EXPECT_EQ(strip.SetupFromResource(nullptr, elsewhere, env.get(), 0), kErrParam);
    EXPECT_EQ(strip.SetupFromResource(lab.get(), nullptr, env.get(), 0), kErrParam);
}

TEST_F(TestLabTest, TheTimeEditorsNoticeRefreshesAHiddenLabsStripAndNothingElseIsTaken)
{
    ASSERT_TRUE(lab->Hide());
    SetTime(4);
    // The notice is recognised by its group, "edit time". It is acted on yet answered with 0, not
    // kUITaken, so the effects below are what show that it arrived.
    CUIMessage notice(CUIMessage::kCommand, "time controls", nullptr, "edit time", 1);
    EXPECT_EQ(lab->HandleUIMessage(notice), 0);
    ASSERT_FALSE(lab->times.empty());
    EXPECT_DOUBLE_EQ(lab->times.back().seconds, 4);
    EXPECT_STREQ(dynamic_cast<CTxElement*>(lab->Find("smpte"))->TxString(), Clock().CurrentTimeText());
    // Anything else, the strip's own clicks included, is not taken while the lab is hidden.
    lab->Forget();
    EXPECT_EQ(Send(CUIMessage::kCommand, "start"), 0);
    EXPECT_EQ(Send(CUIMessage::kDragBegin, "scrubber"), 0);
    EXPECT_DOUBLE_EQ(Clock().CurrentTime(), 4);
    EXPECT_TRUE(lab->queries.empty());
    // Before set-up the notice does nothing.
    CTimeControls fresh;
    EXPECT_EQ(fresh.HandleMessage(notice), 0);
}

TEST_F(TestLabTest, MessagesOfOtherGroupsAndNamesAreNotTaken)
{
    // Each row misses in one respect: a strip name under a foreign group, an unknown name in the
    // right group, or a known name with a kind of message or a group it does not answer to. Name,
    // group and kind must all fit.
    for (const auto& [kind, name, group] :
        {std::tuple<int32_t, const char*, const char*>(1, "play", "elsewhere"),
            {1, "nothing of the strip", "time controls"}, {2, "smpte", "time controls"},
            {3, "smpte", "time controls"}, {4, "play", "time controls"}, {5, "scrubber", "time controls"},
            {2, "scrubber", "guideline"}, {1, "guide working cap right", "guideline"}})
        EXPECT_EQ(Send(kind, name, 0, group), 0) << kind << " " << name << " " << group;
    // The timeline panel's group is the strip's too.
    EXPECT_EQ(Send(CUIMessage::kCommand, "reset guide working", 0, "Pnel Timeline"), kUITaken);
}

// ---- The lab protocol ----

// A cube whose construction failed, as a subclass reports it.
class CBrokenCube : public C3dCube {
public:
    // State 0 is what makes IsValid() answer false, which the test asserts before relying on it.
    CBrokenCube() { SetState(0); }
};

TEST_F(TestLabTest, AddAnimatedWithANullOrInvalidObjectOnlyClearsAsAsked)
{
    C3dAnimBase* light = dynamic_cast<C3dAnimBase*>(C3dCube::New());
    ASSERT_NE(light, nullptr);
    C3dAnimBase* invalid = new CBrokenCube;
    ASSERT_FALSE(invalid->IsValid());
    // The last argument asks for the list to be cleared before the object is added; the two
    // numbers before it are the first and last track shown for it.
    ASSERT_EQ(Strip().AddAnimated(light, 7, 9, 1), 0);
    ASSERT_EQ(Strip().AnimatedCount(), 1u);
    EXPECT_EQ(Strip().Animated(0)->m_firstTrack, 7);
    EXPECT_EQ(Strip().Animated(0)->m_lastTrack, 9);
    // An unusable object is no error: the answer is 0 and the list keeps its one entry.
    EXPECT_EQ(Strip().AddAnimated(invalid, 0, 1, 0), 0);
    EXPECT_EQ(Strip().AnimatedCount(), 1u);
    EXPECT_EQ(Strip().AddAnimated(nullptr, 0, 1, 0), 0);
    EXPECT_EQ(Strip().AnimatedCount(), 1u);
    // Clearing is done before the object is judged, so an invalid one with the flag set still
    // empties the list.
    EXPECT_EQ(Strip().AddAnimated(invalid, 0, 1, 1), 0);
    EXPECT_EQ(Strip().AnimatedCount(), 0u);
    EXPECT_EQ(Strip().Animated(0), nullptr);
    ASSERT_EQ(Strip().AddAnimated(light, 0, 3, 0), 0);
    EXPECT_EQ(Strip().ClearAnimated(), 0);
    EXPECT_EQ(Strip().AnimatedCount(), 0u);
    // The strip does not own what it lists. Both objects are still the test's to delete, and the
    // list is emptied before that.
    delete light;
    delete invalid;
}

TEST_F(TestLabTest, TheKeyLightIsLitExactlyWhenTheLabAnswers26AndRefreshLightsItUnasked)
{
    CImElement* key = lab->Image("key");
    // The neighbours 25 and 27 and a negative error make sure that the light needs the exact
    // value, not just a nonzero one. The error is not passed on either: both updates still answer
    // 0.
    for (const int32_t answer : {0, 1, 24, 25, 27, -36}) {
        lab->answers[CTimeControls::kQueryKeyAtTime] = answer;
        ASSERT_EQ(Strip().UpdateTimeDisplay(0, 0), 0);
        EXPECT_EQ(key->ImOpacity(), 0.0f) << answer;
        ASSERT_EQ(Strip().UpdateIndicator(0), 0);
        EXPECT_EQ(key->ImOpacity(), 0.0f) << answer;
    }
    lab->answers[CTimeControls::kQueryKeyAtTime] = kUITaken;
    ASSERT_EQ(Strip().UpdateTimeDisplay(0, 0), 0);
    EXPECT_EQ(key->ImOpacity(), 1.0f);
    // Refresh asks query 0, not 8, and lights the key; its error is answered.
    lab->answers[CTimeControls::kQueryKeyAtTime] = 0;
    ASSERT_EQ(Strip().UpdateIndicator(0), 0);
    lab->Forget();
    // Refresh switches auto key on for the length of the query and puts the old value back.
    // Starting from off makes both changes visible, one inside the action and one after the call.
    Clock().SetAutoKey(false);
    bool autoKeyDuringQuery = false;
    lab->actions[CTimeControls::kQueryAddKeys] = [&] {
        autoKeyDuringQuery = Clock().AutoKey();
        return 0;
    };
    EXPECT_EQ(Strip().Refresh(), 0);
    EXPECT_EQ(key->ImOpacity(), 1.0f);
    EXPECT_TRUE(autoKeyDuringQuery);
    EXPECT_FALSE(Clock().AutoKey());
    EXPECT_EQ(lab->Count(CTimeControls::kQueryKeyAtTime), 0);
    EXPECT_EQ(lab->Count(CTimeControls::kQueryAddKeys), 1);
    // The action answers 0 itself, so it is removed before an error answer is set for the same
    // query.
    lab->actions.clear();
    lab->answers[CTimeControls::kQueryAddKeys] = -36;
    EXPECT_EQ(Strip().Refresh(), -36);
    // DeleteKeys asks query 1 and takes the light from query 8.
    lab->answers[CTimeControls::kQueryDeleteKeys] = 0;
    EXPECT_EQ(Strip().DeleteKeys(), 0);
    EXPECT_EQ(key->ImOpacity(), 0.0f);
    EXPECT_EQ(lab->Count(CTimeControls::kQueryDeleteKeys), 1);
    // An argument of 1 lights the key even though query 8 still answers 0. The update stands on
    // the left of && so that it runs before the opacity is read.
    EXPECT_TRUE(Strip().UpdateIndicator(1) == 0 && key->ImOpacity() == 1.0f);
}

TEST_F(TestLabTest, MemoryTimesOfExactlyMinusOneAreEmptyAndAnyOtherShowsTheDot)
{
    // Zero is a real time, and -0.999999 is close to the empty mark without being it. Dots 1, 5
    // and 7 are therefore empty and the other four shown.
    const double times[7] = {-1, 0, -0.999999, 3, -1, 7.5, -1};
    for (uint32_t i = 0; i < 7; ++i)
        Clock().SetMark(i, times[i]);
    Clock().SetMarkIndex(3);
    ASSERT_EQ(Strip().UpdateTimeDisplay(0, 0), 0);
    for (uint32_t i = 0; i < 7; ++i) {
        const std::string name = "memory dot " + std::to_string(i + 1);
        CImElement* dot = lab->Image(name.c_str());
        EXPECT_EQ(dot->ImOpacity(), times[i] == -1 ? 0.0f : 1.0f) << i;
        // The current mark takes picture 1 and the rest picture 0, independent of whether the dot
        // is empty.
        EXPECT_TRUE(Shows(dot, i == 3 ? 1 : 0)) << i;
    }
    EXPECT_EQ(g_pStripMemoryDot, lab->Find("memory dot 4"));
}

TEST_F(TestLabTest, WithoutCallbacksEveryQueryAnswersNothingAndNothingBreaks)
{
    // The lab stays the host but can no longer be asked or told anything; its two records, checked
    // at the end, must stay empty.
    Strip().SetCallbacks(nullptr, nullptr);
    lab->Forget();
    SetTime(1);
    EXPECT_EQ(Strip().UpdateIndicator(0), 0);
    EXPECT_EQ(lab->Image("key")->ImOpacity(), 0.0f);
    EXPECT_EQ(Strip().Refresh(), 0);
    EXPECT_EQ(Strip().DeleteKeys(), 0);
    EXPECT_EQ(Strip().UpdateTimeDisplay(0, 1), 0);
    EXPECT_EQ(Strip().ShowLabTime(1, 1), 0);
    // Adding and deleting keys depend on the lab's answer, so they come back as 0, while the jumps
    // after them need just the clock and are still taken.
    EXPECT_EQ(Send(CUIMessage::kCommand, "add key"), 0);
    EXPECT_EQ(Send(CUIMessage::kCommand, "del key"), 0);
    EXPECT_EQ(Send(CUIMessage::kCommand, "start"), kUITaken);
    EXPECT_EQ(Send(CUIMessage::kCommand, "end"), kUITaken);
    EXPECT_DOUBLE_EQ(Clock().CurrentTime(), 10);
    EXPECT_EQ(Send(CUIMessage::kDragBegin, "scrubber"), kUITaken);
    EXPECT_EQ(Send(CUIMessage::kDragStep, "scrubber", -20), kUITaken);
    EXPECT_EQ(Send(CUIMessage::kDragEnd, "scrubber"), kUITaken);
    EXPECT_EQ(Strip().BeginScrub(), 0);
    EXPECT_EQ(Strip().EndScrub(), 0);
    CPlatformData key = KeyEvent(CPlatformData::kChar, '<');
    EXPECT_EQ(Strip().HandleKey(&key), kUITaken);
    EXPECT_TRUE(lab->queries.empty());
    EXPECT_TRUE(lab->times.empty());
}

TEST_F(TestLabTest, TheTimeChangedCallbacksErrorEndsTheOperationThatMetIt)
{
    lab->timeChangedAnswer = -36;
    EXPECT_EQ(Strip().UpdateTimeDisplay(0, 0), -36);
    // The error replaces the usual kUITaken, so the sender of the message sees it.
    EXPECT_EQ(Send(CUIMessage::kCommand, "end"), -36);
    // The jump stopped before asking query 12, and the switch came back.
    EXPECT_EQ(lab->Count(CTimeControls::kQueryJumped), 0);
    Clock().SetAutoKey(false);
    // Storing succeeds while the callback still fails, because it changes a mark and not the time.
    // Recalling moves the time and so meets the error, yet must leave auto key as it was.
    EXPECT_EQ(Strip().MemoryDotAction(0, CTimeControls::kStoreDot), 0);
    EXPECT_EQ(Strip().MemoryDotAction(0, CTimeControls::kRecallDot), -36);
    EXPECT_FALSE(Clock().AutoKey());
    // The indices run from 0 to 6; one past either end is refused.
    EXPECT_EQ(Strip().MemoryDotAction(7, CTimeControls::kStoreDot), kErrParam);
    EXPECT_EQ(Strip().MemoryDotAction(-1, CTimeControls::kStoreDot), kErrParam);
}

TEST_F(TestLabTest, ResetTimeScaleGoesBackToTheStartScaleAndRefitsTheLine)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(Send(CUIMessage::kDragStep, "scale right te", 3), kUITaken);
    // Guards the test itself: without a changed scale the reset below would prove nothing.
    ASSERT_NE(Strip().SecondsPerPixel(), CTimeControls::kStartSecondsPerPixel);
    EXPECT_EQ(Strip().ResetTimeScale(), 0);
    EXPECT_EQ(Strip().SecondsPerPixel(), CTimeControls::kStartSecondsPerPixel);
    EXPECT_DOUBLE_EQ(
        Strip().ViewSpan(), Strip().GuideRect().Width() * double(CTimeControls::kStartSecondsPerPixel));
}

TEST_F(TestLabTest, DestroyingTheStripForgetsTheProgramWideValuesThatPointIntoIt)
{
    lab.reset();
    {
        CTestLab other(&manager->CmdFunction(), env.get());
        ASSERT_EQ(other.EnsureSetUp(), 0);
        other.Open(false);
        EXPECT_EQ(g_pStripHost, &other);
        // Set by hand, since no pointer moves over the strip here. All three globals point at the
        // lab or its elements and would dangle after the closing brace if the strip's destruction
        // did not reset them.
        g_pStripHover = other.Find("play");
        g_pStripMemoryDot = other.Find("memory dot 2");
    }
    EXPECT_EQ(g_pStripHost, nullptr);
    EXPECT_EQ(g_pStripHover, nullptr);
    EXPECT_EQ(g_pStripMemoryDot, nullptr);
}
