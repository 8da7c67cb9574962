// The time editor dialog on the built "edittime.dat" over a document window with a new document:
// the focus at opening and between the fields, typed numbers through the real key dispatch, the
// arrow steps, the three radio groups drawn at once, the popup of the upper row, Cancel, the hidden
// dialog and a set-up that fails.
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/dialogs/DialogSupport.h"
#include "application/dialogs/EditTime.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextField.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/dialogs/DialogOnDocumentFixture.h"
#include "tests/application/editors/DamagedInterfaceFile.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using E = CEditTime;

// The item the popup answers with (1 to 3), 0 for none; the item checked when it opened.
int32_t s_menuAnswer = 0;
int32_t s_menuChecked = 0;

// Takes the place of a real popup through SetMenuTracker. It notes which item carries the check
// mark, then answers as s_menuAnswer says: false for no choice, true with the item's command
// otherwise. Set s_menuAnswer before sending the "text mode" message that opens the popup.
bool AnswerMenu(CMenu& menu, const C2iVector&, intptr_t, uintptr_t& command)
{
    // Cleared at each call, so a popup with no checked item leaves 0 here and not the position
    // from an earlier opening.
    s_menuChecked = 0;
    // Positions count from 1, as in CommandAt, and the scan runs to the end, so with two marks the
    // later position would be kept.
    for (int32_t position = 1; position <= int32_t(menu.Count()); ++position) {
        uint8_t mark = 0;
        if (menu.ScrollingMenu().AccessChecked(0, position, mark) && mark != 0)
            s_menuChecked = position;
    }
    uint32_t code = 0;
    // An item that has no command is answered like no choice, and the command passed in stays
    // untouched.
    if (s_menuAnswer == 0 || !menu.CommandAt(code, s_menuAnswer))
        return false;
    command = code;
    return true;
}

// Everything of the clock the dialog shows or sets.
std::vector<double> ClockState(const z3dCAnimManager& c)
{
    // Flags, modes and frame numbers are widened to double so that one vector comparison covers
    // them all. The comparison is exact: a time rewritten with even a rounding difference counts
    // as a change.
    return {c.FrameRate(), c.Duration(), c.CurrentTime(), c.RangeStartTime(), c.RangeEndTime(),
        double(c.RangeSet()), double(c.PlayMode()), double(c.DisplayMode()), double(c.SecondSwitch()),
        double(c.AutoKey()), double(c.CurrentFrame()), double(c.DurationFrame()), double(c.PlaysBackward())};
}

// A copy of one message's name, group and flags, held as strings so that it stays valid after the
// message itself is gone.
struct SHeard {
    std::string name;
    std::string group;
    int32_t flags;
};

// Adds two things to the dialog on a document: the fixture listens to the messages sent through
// cf, and the popup is answered by AnswerMenu. Helpers read the focus, selection, texts and drawn
// pixels back from the dialog.
class EditTimeDialogTest : public DialogOnDocumentTest<CEditTime> {
protected:
    EditTimeDialogTest()
        : DialogOnDocumentTest("edittime.dat")
    {
    }
    void SetUp() override
    {
        DialogOnDocumentTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this test
        // the code below would go on with a fixture that is half made.
        if (HasFatalFailure())
            return;
        // The fixture's address serves as the target's key. Record casts it back to reach the
        // vector, and TearDown must pass the same value to take the target out again.
        ASSERT_TRUE(cf.AddTarget(intptr_t(this), Record));
        CEditTime::SetMenuTracker(&AnswerMenu);
        s_menuAnswer = 0;
    }
    void TearDown() override
    {
        // A test may end, or fail, with the dialog still open. Cancel closes it while the target
        // and the document exist; the null test covers a set-up that stopped before the dialog was
        // made.
        if (dialog && dialog->Visible())
            static_cast<void>(dialog->HandleUIMessage(Own("cancel button")));
        // The tracker is static, so it would otherwise stay in place for later tests that use the
        // same class.
        CEditTime::SetMenuTracker(nullptr);
        cf.RemoveTarget(intptr_t(this));
        DialogOnDocumentTest::TearDown();
    }
    // Static because the target is registered as a plain function with an integer for its object.
    // A null name or group is stored as an empty string, since a std::string cannot be built from
    // null.
    static int32_t Record(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        // The cast is unchecked: what reaches this target has to be a CUIMessage.
        const auto& m = static_cast<const CUIMessage&>(*parms);
        reinterpret_cast<EditTimeDialogTest*>(self)->told.push_back(
            {m.m_name ? m.m_name : "", m.m_group ? m.m_group : "", m.m_flags});
        return 0;
    }
    void OpenDialog()
    {
        ASSERT_EQ(dialog->OpenFromDocument(), kErrNone);
        ASSERT_TRUE(dialog->Visible());
        // Whatever was sent while opening is dropped, so a test counts just the messages that its
        // own steps cause.
        told.clear();
    }
    z3dCAnimManager& Clock() { return Doc().Clock(); }
    // The field whose edit has the focus, -1 for none.
    int32_t Focused() const
    {
        int32_t found = -1;
        for (uint32_t i = 0; i < E::kFieldCount; ++i)
            if (dialog->Edit(i)->HasFocus())
                found = int32_t(i);
        return found;
    }
    // True when the selection runs from 0 to the text's length. An empty field also passes, as
    // both ends are then 0.
    bool AllSelected(uint32_t field) const
    {
        CTextEdit* edit = dialog->Edit(field);
        return edit->Field()->SelStart() == 0 && edit->Field()->SelEnd() == edit->TextLength();
    }
    std::string Text(uint32_t field) const { return dialog->Edit(field)->Text(); }
    // The modifier is held in the headless key state while the key goes through. It must be let up
    // afterwards, or the keys that follow would be read as shifted too.
    void KeyWith(SDL_Keycode key, uint32_t modifier)
    {
        px::HeadlessSetKeyDown(modifier, true);
        Key(key);
        px::HeadlessSetKeyDown(modifier, false);
    }
    // The window's pixel (0xRRGGBB) in the middle of the left edge of a check image, away from its text.
    uint32_t CheckPixel(E::ECheck check) const
    {
        const CImElement* image = dialog->Check(check);
        CArgbSurface* surface = px::WinSurface(dialog->DestWindow());
        EXPECT_NE(surface, nullptr);
        // The image's rectangle is in desktop coordinates but the surface starts at the window's
        // corner, so the window's origin is taken off. With the image's left at 340 and the
        // window's at 100, column 245 is read.
        const CiRect r = image->LocalToPelixDesktop(image->LocalLocation());
        const C2iVector origin = dialog->Destination().TopLeft();
        // The mask drops the alpha byte, so the result compares directly with kCheckOff and
        // kCheckOn. Without a surface the result is 0, which equals neither of them.
        return surface ? surface->Pixel(r.left - origin.x + 5, r.top - origin.y + r.Height() / 2) & 0xFFFFFFu
                       : 0;
    }
    // The on states in the order of ECheck, which the expected vectors below rely on: scale, crop;
    // once, repeat, pendulum; time, frames. Each of the three groups should have one true.
    std::vector<bool> Checks() const
    {
        std::vector<bool> on;
        for (uint32_t i = 0; i < E::kCheckCount; ++i)
            on.push_back(ToggleShowsOn(dialog->Check(E::ECheck(i))));
        return on;
    }

    std::vector<SHeard> told;
};

// The fill of a check image's plain and lit looks.
constexpr uint32_t kCheckOff = 0xB9C2CF;
constexpr uint32_t kCheckOn = 0x7FA7D8;

} // namespace

TEST_F(EditTimeDialogTest, TheFileHoldsEveryElementAndTheMenu)
{
    for (uint32_t i = 0; i < E::kFieldCount; ++i) {
        ASSERT_NE(dialog->Edit(i), nullptr) << E::FieldName(i);
        // The index and the name must agree, because messages carry a field's name while the
        // editor works with its index.
        EXPECT_EQ(dialog->Fields().IndexOf(E::FieldName(i)), int32_t(i));
    }
    for (uint32_t i = 0; i < E::kCheckCount; ++i)
        EXPECT_NE(dialog->Check(E::ECheck(i)), nullptr) << i;
    ASSERT_NE(dialog->ModeText(), nullptr);
    for (const char* name : {"ok button", "cancel button"})
        EXPECT_NE(FindChildElement(dialog->HoElement(), name), nullptr) << name;
    CMenu* menu = nullptr;
    ASSERT_EQ(CMenu::CreateMenuFromRes(file, E::kTimeMenu, menu, dialog->DestWindow()), kErrNone);
    // The caller owns the menu that was created, and the pointer deletes it on every way out of
    // the test.
    const std::unique_ptr<CMenu> owned(menu);
    uint32_t code = 0;
    for (int32_t item = 1; item <= 3; ++item)
        EXPECT_TRUE(menu->CommandAt(code, item)) << item;
    // Items 1 to 3 have commands and a fourth has none, so the popup holds just the three choices
    // that s_menuAnswer can name.
    EXPECT_FALSE(menu->CommandAt(code, 4));
}

TEST_F(EditTimeDialogTest, OpeningShowsTheDocumentClockWithTheRememberedFieldFocused)
{
    // The rate is set before opening, since the dialog copies the clock at that moment and shows
    // 25 from its copy.
    ASSERT_EQ(Clock().SetFrameRate(25), kErrNone);
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    EXPECT_EQ(cf.ModalityLevel(), dialog->Level());
    // The order is the upper row's hour, minute, second, frame and frame number, then the rate,
    // then the same five for the duration. Minutes, seconds and frames have two digits; hours,
    // frame numbers and the rate have no leading zero.
    EXPECT_EQ(
        Texts(), (std::vector<std::string> {"0", "00", "00", "00", "0", "25", "0", "00", "00", "00", "0"}));
    EXPECT_EQ(Focused(), int32_t(E::kFieldCurHour));
    EXPECT_TRUE(AllSelected(E::kFieldCurHour));
    // A new document opens with crop, once and time lit, one in each group.
    EXPECT_EQ(Checks(), (std::vector<bool> {false, true, true, false, false, true, false}));

    // The pointer rests over the focused minute field at closing: it has the focus next time.
    Key(SDLK_TAB);
    CElement* minute = dialog->Fields().Field(E::kFieldCurMinute);
    // The point is relative to the field: (3, 3) lies inside it, and (-3, 3) further down lies
    // left of its edge. The heartbeat is called directly, so no real pointer has to be moved.
    EXPECT_EQ(minute->THeartbeat()(minute, C2iVector(3, 3)), kUITaken);
    EXPECT_EQ(RememberedPointerKind(), 2);
    // What is remembered is the field's element, and it outlives the closing: the next opening
    // reads it to choose the focus in place of the hour field.
    EXPECT_EQ(E::RememberedField(), minute);
    ASSERT_EQ(dialog->HandleUIMessage(Own("cancel button")), kUITaken);
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    EXPECT_EQ(Focused(), int32_t(E::kFieldCurMinute));
    EXPECT_TRUE(AllSelected(E::kFieldCurMinute));
    // Once the pointer has left it, the first field again.
    EXPECT_EQ(minute->THeartbeat()(minute, C2iVector(-3, 3)), kErrNone);
    EXPECT_EQ(RememberedPointerKind(), 0);
    // Leaving the field forgets it, so the opening below falls back to the first field.
    EXPECT_EQ(E::RememberedField(), nullptr);
    ASSERT_EQ(dialog->HandleUIMessage(Own("cancel button")), kUITaken);
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    EXPECT_EQ(Focused(), int32_t(E::kFieldCurHour));
}

TEST_F(EditTimeDialogTest, TabShiftTabAndTheKeypadPointMoveTheFocusWithoutACommit)
{
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    const double rate = dialog->m_frameRate;
    // The texts as loaded, kept to show at the end that walking through the fields rewrote none of
    // them.
    const std::vector<std::string> loaded = Texts();
    // Tab from the first field walks every field in order, then wraps.
    for (uint32_t i = 1; i <= E::kFieldCount; ++i) {
        Key(SDLK_TAB);
        // The modulo covers the wrap: with eleven fields, the eleventh Tab is expected at 11 % 11
        // = 0, the hour field again.
        EXPECT_EQ(Focused(), int32_t(i % E::kFieldCount)) << i;
        EXPECT_TRUE(AllSelected(i % E::kFieldCount)) << i;
    }
    KeyWith(SDLK_TAB, px::kKeyShift);
    EXPECT_EQ(Focused(), int32_t(E::kFieldDurNumber));
    Key(SDLK_TAB);
    EXPECT_EQ(Focused(), int32_t(E::kFieldCurHour));
    // The key arrives with its text ".", yet it has to act as Tab: the focus moves on and the
    // point must not be put into either field.
    Key(SDLK_KP_PERIOD, ".");
    EXPECT_EQ(Focused(), int32_t(E::kFieldCurMinute));
    EXPECT_EQ(Text(E::kFieldCurMinute), "00");
    KeyWith(SDLK_KP_PERIOD, px::kKeyShift);
    EXPECT_EQ(Focused(), int32_t(E::kFieldCurHour));
    // Nothing was committed: no field lost its leading zero, nothing beeped, the copy is as loaded.
    EXPECT_EQ(Texts(), loaded);
    EXPECT_EQ(dialog->m_frameRate, rate);
}

TEST_F(EditTimeDialogTest, TypedNumbersAreCommittedKeyByKey)
{
    ASSERT_EQ(Clock().SetFrameRate(25), kErrNone);
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    // 7 then 5 in the minutes: 7, then 75, which is held to 59 with one beep and selected.
    const uint32_t beeps = px::BeepCount();
    Type(E::kFieldCurMinute, "7");
    EXPECT_EQ(dialog->m_current.m_minutes, 7);
    // The frame number follows each key: 7 minutes are 420 seconds, and 420 x 25 gives 10500.
    EXPECT_EQ(Text(E::kFieldCurNumber), "10500");
    Type(E::kFieldCurMinute, "5");
    EXPECT_EQ(dialog->m_current.m_minutes, 59);
    // Beeps are compared with the count taken at the start, because the counter runs on and is not
    // reset between tests.
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    EXPECT_EQ(Text(E::kFieldCurMinute), "59");
    // The text written back is selected whole, so the next digit typed replaces 59 instead of
    // being added to it.
    EXPECT_TRUE(AllSelected(E::kFieldCurMinute));
    // Delete at the start takes the 5 off and commits the 9 left.
    dialog->Edit(E::kFieldCurMinute)->SetSelection(0, 0);
    Key(SDLK_DELETE);
    EXPECT_EQ(Text(E::kFieldCurMinute), "9");
    EXPECT_EQ(dialog->m_current.m_minutes, 9);
    // A letter never reaches the field.
    Key(SDLK_x, "x");
    EXPECT_EQ(Text(E::kFieldCurMinute), "9");
    EXPECT_EQ(dialog->m_current.m_minutes, 9);
    EXPECT_EQ(px::BeepCount(), beeps + 1);
    // The arrows step the field's number and commit it: 1, Shift 10, Option a tenth that a part keeps whole.
    Type(E::kFieldCurSecond, "5");
    Key(SDLK_UP);
    EXPECT_EQ(Text(E::kFieldCurSecond), "6");
    EXPECT_EQ(dialog->m_current.m_seconds, 6);
    // Shift makes the step ten, so 6 becomes 16; the plain Down that follows gives 15.
    KeyWith(SDLK_UP, px::kKeyShift);
    EXPECT_EQ(Text(E::kFieldCurSecond), "16");
    EXPECT_EQ(dialog->m_current.m_seconds, 16);
    Key(SDLK_DOWN);
    EXPECT_EQ(dialog->m_current.m_seconds, 15);
    KeyWith(SDLK_UP, px::kKeyAlt);
    // The field shows the stepped 15.1 with two decimals, while the stored second keeps the whole
    // part, 15.
    EXPECT_EQ(Text(E::kFieldCurSecond), "15.10");
    EXPECT_EQ(dialog->m_current.m_seconds, 15);
    // Nothing reached the clock.
    EXPECT_EQ(Clock().CurrentTime(), 0);
}

TEST_F(EditTimeDialogTest, APressBesideTheFieldsLeavesTheTypingInTheFocusedField)
{
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    // Press and release are both queued before the dispatch, so the click is handled as a whole.
    // The coordinates are those of the dialog's window.
    const auto press = [this](int32_t x, int32_t y) {
        sdltest::PushButton(dialog->DestWindow(), SDL_BUTTON_LEFT, true, x, y);
        sdltest::PushButton(dialog->DestWindow(), SDL_BUTTON_LEFT, false, x, y);
        CPlatform::Appl()->Dispatch();
    };
    Key(SDLK_TAB);
    ASSERT_EQ(Focused(), int32_t(E::kFieldCurMinute));
    // The empty corner right of the frame numbers, then the "check repeat" image.
    for (const C2iVector at : {C2iVector(432, 20), C2iVector(240, 205)}) {
        SCOPED_TRACE(at.x);
        press(at.x, at.y);
        EXPECT_EQ(Focused(), int32_t(E::kFieldCurMinute));
    }
    // Shows that the second press really landed on the image: the play mode changed, and still the
    // focus stayed in the minute field.
    EXPECT_EQ(dialog->m_playMode, z3dCAnimManager::kPlayWrap);
    Key(SDLK_4, "4");
    // Tab had selected the whole "00", and the presses left that selection alone, so 4 replaces
    // it.
    EXPECT_EQ(Text(E::kFieldCurMinute), "4");
    EXPECT_EQ(dialog->m_current.m_minutes, 4);
    // A press on another field takes the typing there.
    press(140, 136);
    EXPECT_EQ(Focused(), int32_t(E::kFieldDurHour));
    Key(SDLK_2, "2");
    // Asks just for a 2 somewhere in the text, so the test does not depend on where the press put
    // the caret.
    EXPECT_NE(Text(E::kFieldDurHour).find('2'), std::string::npos);
    EXPECT_EQ(Text(E::kFieldCurMinute), "4");
}

TEST_F(EditTimeDialogTest, TheCheckImagesAreThreeRadioGroupsDrawnAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    // Paints what is pending once, before the first pixels are read. The loop below has no such
    // call, which is how it shows that a click draws its group at once.
    dialog->UpdateNow();
    EXPECT_EQ(CheckPixel(E::kCheckCrop), kCheckOn);
    EXPECT_EQ(CheckPixel(E::kCheckScale), kCheckOff);
    struct SClick {
        const char* name;
        std::vector<bool> checks;
    };
    // The rows depend on each other: each click changes one group and the other two must keep what
    // earlier rows left. The last three return to crop, once and time, the state at opening.
    const SClick clicks[] = {
        {"check scale", {true, false, true, false, false, true, false}},
        {"check crop", {false, true, true, false, false, true, false}},
        {"check pendulum", {false, true, false, false, true, true, false}},
        {"check repeat", {false, true, false, true, false, true, false}},
        {"check once", {false, true, true, false, false, true, false}},
        {"check frames", {false, true, true, false, false, false, true}},
        {"check time", {false, true, true, false, false, true, false}},
    };
    for (const SClick& click : clicks) {
        SCOPED_TRACE(click.name);
        EXPECT_EQ(dialog->HandleUIMessage(Own(click.name)), kUITaken);
        EXPECT_EQ(Checks(), click.checks);
        // All seven images are read after each click, so an image that should have gone out is
        // noticed as well as the one that lights up.
        for (uint32_t i = 0; i < E::kCheckCount; ++i)
            EXPECT_EQ(CheckPixel(E::ECheck(i)), click.checks[i] ? kCheckOn : kCheckOff) << i;
    }
    ASSERT_EQ(dialog->HandleUIMessage(Own("check scale")), kUITaken);
    ASSERT_EQ(dialog->HandleUIMessage(Own("check pendulum")), kUITaken);
    ASSERT_EQ(dialog->HandleUIMessage(Own("check frames")), kUITaken);
    // The lit images are one half; these members are what the editor would write to the clock.
    // Scale gives a stretch of 1, pendulum gives ping-pong and frames gives a show time of 0.
    EXPECT_EQ(dialog->m_stretch, 1);
    EXPECT_EQ(dialog->m_playMode, z3dCAnimManager::kPlayPingPong);
    EXPECT_EQ(dialog->m_showTime, 0);
}

TEST_F(EditTimeDialogTest, TheModeTextChoosesTheTimeOfTheUpperRow)
{
    Clock().SetRangeStartTime(0);
    double duration = 20;
    // The duration comes before the range, so that a start of 3 and an end of 20 lie inside it
    // when they are set.
    Clock().SetDuration(&duration);
    Clock().SetRangeStartTime(3);
    Clock().SetRangeEndTime(20);
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    ASSERT_NE(dialog->ModeText()->TxText(), nullptr);
    EXPECT_EQ(dialog->ModeText()->TxText()->Index(), 0u);
    // Nothing chosen: nothing changes.
    ASSERT_EQ(dialog->HandleUIMessage(Own("text mode")), kUITaken);
    // The popup did open, with its first item checked, and was answered with no choice. Popup
    // positions count from 1 and the text's index from 0, so item 1 goes with index 0.
    EXPECT_EQ(s_menuChecked, 1);
    EXPECT_EQ(dialog->m_shownEntry, E::kShowCurrent);
    // The range start: its seconds in the upper row, the text of "text mode" at once.
    s_menuAnswer = 2;
    ASSERT_EQ(dialog->HandleUIMessage(Own("text mode")), kUITaken);
    EXPECT_EQ(dialog->m_shownEntry, E::kShowRangeStart);
    EXPECT_EQ(Text(E::kFieldCurSecond), "03");
    EXPECT_EQ(dialog->ModeText()->TxText()->Index(), 1u);
    // And again at the next opening, with the range start checked in the popup.
    ASSERT_EQ(dialog->HandleUIMessage(Own("cancel button")), kUITaken);
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    EXPECT_EQ(dialog->ModeText()->TxText()->Index(), 1u);
    // The choice of time survives closing, while the values are loaded again from the clock: the
    // range start of 3 seconds is in the upper row.
    EXPECT_EQ(Text(E::kFieldCurSecond), "03");
    // No choice this time, because the popup is opened just to read its check mark.
    s_menuAnswer = 0;
    ASSERT_EQ(dialog->HandleUIMessage(Own("text mode")), kUITaken);
    EXPECT_EQ(s_menuChecked, 2);
}

TEST_F(EditTimeDialogTest, CancelAfterEditsLeavesTheClockAsItWasAndTellsOnlyTheTimeRoom)
{
    ASSERT_EQ(Clock().SetFrameRate(25), kErrNone);
    double duration = 8;
    Clock().SetDuration(&duration);
    // Taken after the rate and duration are set, so it holds what the dialog loads and what Cancel
    // must leave.
    const std::vector<double> before = ClockState(Clock());
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    Type(E::kFieldFps, "30");
    Type(E::kFieldDurSecond, "12");
    ASSERT_EQ(dialog->HandleUIMessage(Own("check pendulum")), kUITaken);
    ASSERT_EQ(dialog->HandleUIMessage(Own("check scale")), kUITaken);
    told.clear();
    // Escape in a field presses Cancel through the button's key procedure.
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(ClockState(Clock()), before);
    // Cancel sends a single message. "time controls" follows just when the clock was changed, as
    // the next test shows for OK.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].name, "time room");
    EXPECT_EQ(told[0].group, "edit time");
    EXPECT_EQ(told[0].flags, CUIMessage::kBroadcast);
    EXPECT_EQ(cf.ModalityLevel(), 0);
}

TEST_F(EditTimeDialogTest, ReturnInAFieldPressesOkAndTheClockTakesTheEdits)
{
    ASSERT_EQ(Clock().SetFrameRate(25), kErrNone);
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    Type(E::kFieldDurSecond, "12");
    Key(SDLK_RETURN);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(Clock().Duration(), 12);
    // 12 seconds at 25 frames a second are 300 frames, so the clock's frame count was brought
    // along with the time.
    EXPECT_EQ(Clock().DurationFrame(), 300u);
    std::vector<std::string> names;
    for (const SHeard& h : told)
        if (h.group == "edit time") {
            // Messages of other groups are passed over. Within the group the order matters: "time
            // room" comes first, then "time controls".
            names.push_back(h.name);
            EXPECT_EQ(h.flags, CUIMessage::kBroadcast) << h.name;
        }
    EXPECT_EQ(names, (std::vector<std::string> {"time room", "time controls"}));
    EXPECT_EQ(cf.ModalityLevel(), 0);
}

TEST_F(EditTimeDialogTest, TheHiddenDialogTakesOnlyTheRequestToOpen)
{
    const std::vector<double> before = ClockState(Clock());
    for (const char* name : {"check scale", "ok button", "cancel button", "text cur hour"}) {
        CUIMessage click(CUIMessage::kCommand, name, "", E::kTree, 0);
        // A hidden dialog must leave clicks unhandled, even those that bear its own names and
        // group; otherwise OK could write old values into the clock.
        EXPECT_EQ(dialog->HandleUIMessage(click), kErrNone) << name;
    }
    EXPECT_FALSE(dialog->Visible());
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(ClockState(Clock()), before);
    // Changed while the dialog is hidden: the 30 seen after the request shows that opening loads
    // the clock anew.
    ASSERT_EQ(Clock().SetFrameRate(30), kErrNone);
    EXPECT_EQ(
        dialog->HandleUIMessage(CUIMessage(CUIMessage::kCommand, E::kTree, "", "drawer 1", 1)), kUITaken);
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(Text(E::kFieldFps), "30");
    EXPECT_EQ(Focused(), int32_t(E::kFieldCurHour));
    // Its own group's message of that name is no request.
    ASSERT_EQ(dialog->HandleUIMessage(Own("cancel button")), kUITaken);
    EXPECT_EQ(dialog->HandleUIMessage(Own(E::kTree)), kErrNone);
    EXPECT_FALSE(dialog->Visible());
}

// A copy of "edittime.dat" whose last field is named otherwise.
class EditTimeSetUpTest : public NewDocumentTest {
protected:
    void TearDown() override
    {
        // The dialog was built on the environment in broken, so it has to go first. The input is
        // reset next, before the base takes down the window system's part.
        dialog.reset();
        broken.reset();
        px::HeadlessResetInput();
        NewDocumentTest::TearDown();
    }
    CDamagedInterfaceFile files;
    std::unique_ptr<CResourceEnv> broken;
    std::unique_ptr<CEditTime> dialog;
};

TEST_F(EditTimeSetUpTest, AFailedSetUpOpensNothingLeavesNoEditAndIsTriedAgain)
{
    // One way to make the set-up fail, with the code the request to open must answer.
    struct SCase {
        const char* what;
        const char* to; // the last field's name in the file
        bool windowLost;
        int32_t code;
    };
    const SCase cases[] = {
        {"the last field missing", "\"text dur numeral\"", false, kErrNotFound},
        // The window system has lost the dialog's window, so no field's edit can be made in it.
        {"no window for the edits", "\"text dur number\"", true, kErrMemory},
    };
    const CUIMessage request(CUIMessage::kCommand, E::kTree, "", "time palette", 1);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both are dropped before the next build, the dialog ahead of the environment it points
        // to, so that each case starts from a fresh dialog.
        dialog.reset();
        broken.reset();
        // Build replaces the second argument by the third. In the second case the two are equal,
        // so the file is intact and the failure comes from the lost window alone.
        broken = files.Build("edittime", "\"text dur number\"", c.to);
        ASSERT_NE(broken, nullptr);
        dialog = std::make_unique<CEditTime>(&cf, broken.get());
        if (c.windowLost) {
            // The window is taken away after the constructor and before the first request, so the
            // fields are found and making their edits is what fails.
            ASSERT_TRUE(px::DestroyWin(dialog->DestWindow()));
        }
        // The second attempt has to fail with the same code. A set-up that stopped half way must
        // leave nothing that would let it pass as done.
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(dialog->HandleUIMessage(request), c.code) << attempt;
            EXPECT_FALSE(dialog->Visible());
            EXPECT_EQ(dialog->IsSetUp(), 0);
            EXPECT_EQ(cf.ModalityLevel(), 0);
            EXPECT_EQ(dialog->Fields().Count(), 0u);
            // With the last field missing, the ten before it were found, so this checks that no
            // edit is left attached to them.
            for (uint32_t i = 0; i < E::kFieldCount; ++i)
                EXPECT_EQ(
                    CNumberFields::EditOf(FindChildElement(dialog->HoElement(), E::FieldName(i))), nullptr)
                    << i;
        }
    }
}

TEST_F(EditTimeSetUpTest, AModeMenuThatCannotBeMadeLeavesTheUpperRowAsItWas)
{
    broken = files.Build("edittime", "555", "556");
    ASSERT_NE(broken, nullptr);
    dialog = std::make_unique<CEditTime>(&cf, broken.get());
    // The altered number does not disturb the set-up: the dialog opens as usual, and the popup
    // fails later, when it is asked for.
    ASSERT_EQ(dialog->OpenFromDocument(), kErrNone);
    // The range start would be chosen if the popup were made.
    CEditTime::SetMenuTracker(&AnswerMenu);
    s_menuAnswer = 2;
    // AnswerMenu writes 0 or more here, so a -1 that is still there afterwards proves it was not
    // called.
    s_menuChecked = -1;
    const std::string hours = dialog->Edit(E::kFieldCurHour)->Text();
    // The click counts as handled even though no popup appeared; the lines after it show that
    // neither the choice nor the texts moved.
    EXPECT_EQ(
        dialog->HandleUIMessage(CUIMessage(CUIMessage::kCommand, "text mode", "", E::kTree, 0)), kUITaken);
    EXPECT_EQ(s_menuChecked, -1);
    EXPECT_EQ(dialog->m_shownEntry, E::kShowCurrent);
    EXPECT_EQ(dialog->ModeText()->TxText()->Index(), 0u);
    EXPECT_EQ(dialog->Edit(E::kFieldCurHour)->Text(), hours);
    // This fixture's TearDown does not clear the static tracker, so the test has to do it.
    CEditTime::SetMenuTracker(nullptr);
    EXPECT_EQ(dialog->HandleUIMessage(CUIMessage(CUIMessage::kCommand, "cancel button", "", E::kTree, 0)),
        kUITaken);
    EXPECT_EQ(cf.ModalityLevel(), 0);
}
