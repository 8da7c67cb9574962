// The document set-up dialog on the built "docsetup.dat" over a document window with a new
// document, on a desktop of 1024 x 768: aspect and limits of the fields, the resolutions, the size
// presets, the toggles and what "ok" hands to the document window.
#include "application/dialogs/DocSetup.h"

#include "application/dialogs/FieldNumbers.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowSystem.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Prepares the dialog but does not open it; the tests do that through OpenFor. Messages meant for
// the document window are collected in posted.
class DocSetupTest : public NewDocumentTest {
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        sdltest::ResetLayer();
        // The desktop is fixed so that sizes taken from it come out the same on every machine. The
        // old area is put back in TearDown.
        m_savedArea = px::WorkArea();
        const tagRECT desktop {0, 0, 1024, 768};
        px::SetWorkArea(&desktop);
        // "ok" writes the chosen sizes into the shared preferences, which would otherwise carry
        // over into other tests.
        m_savedPrefs = PrefsBlock();
        ASSERT_TRUE(cf.AddTarget(intptr_t(this), Keep));
        ASSERT_EQ(CResourceEnv::CreateData(file, "docsetup.dat", CFile::kPermRead), 0);
        dialog = std::make_unique<CDocSetup>(&cf, file);
        // Needed before SetDocumentTitle, which answers kErrParam without a window.
        dialog->SetDocWindow(window.get());
    }
    void TearDown() override
    {
        // The dialog goes before its file and before the base class takes down the window it
        // points to.
        dialog.reset();
        delete file;
        file = nullptr;
        cf.RemoveTarget(intptr_t(this));
        PrefsBlock() = m_savedPrefs;
        px::SetWorkArea(&m_savedArea);
        px::HeadlessResetInput();
        sdltest::ResetLayer();
        NewDocumentTest::TearDown();
    }
    static int32_t Keep(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto& m = static_cast<const CUIMessage&>(*parms);
        // The target id registered in SetUp is the fixture's own address, so it can be cast back
        // here.
        auto* test = reinterpret_cast<DocSetupTest*>(self);
        // Keeps only what is addressed to the document window. The name is copied into a
        // std::string and outlives the message.
        if (std::string(m.m_group) == "doc window")
            test->posted.push_back({m.m_name, m.Par0(), m.Par1(), m.m_point1, m.m_point2});
        return 0;
    }
    // The array of five takes exactly four letters and the closing zero, so a code of another
    // length does not compile.
    void SetOption(const char (&code)[5])
    {
        CUIMessage option(CUIMessage::kCommand, "render options menu", nullptr, "doc window", 1);
        option.m_data[0] = intptr_t(FourCharCode(code));
        // Parameter 0 is the option's value, here on.
        option.SetPar0(1);
        static_cast<void>(window->SetRenderOption(option));
    }
    // The dialog prepared for the window's document, resized to the size, and opened.
    void OpenFor(const C2iVector& size, bool newDocument = false)
    {
        // The size goes into the window first, as the dialog takes its starting size from there.
        ASSERT_EQ(window->SetImageSizes(&size, &size), 0);
        ASSERT_EQ(
            dialog->SetDocumentTitle({.title = newDocument ? nullptr : "Scene", .newDocument = newDocument}),
            0);
        ASSERT_EQ(dialog->Open(), 0);
        ASSERT_TRUE(dialog->Visible());
    }
    // Sends a command as the dialog's own button would, and returns the dialog's answer.
    int32_t Send(const char* name)
    {
        return dialog->HandleUIMessage(
            CUIMessage(CUIMessage::kCommand, name, "", CDocSetup::kTree, CUIMessage::kBroadcast));
    }
    std::string Text(uint32_t field) { return dialog->Field(field)->Text(); }
    std::vector<std::string> Fields()
    {
        return {Text(CDocSetup::kResX), Text(CDocSetup::kResY), Text(CDocSetup::kAspectX),
            Text(CDocSetup::kAspectY)};
    }
    // A toggle is lit when its image has any opacity, so no drawing is needed to read it.
    bool On(uint32_t toggle) { return dialog->Toggle(toggle)->ImOpacity() != 0.0f; }
    // Collects the captions of the shown entries in table order. A button and its title must be
    // shown or hidden together, and the else branch fails if just one of them is visible.
    std::vector<std::string> ShownResolutions()
    {
        std::vector<std::string> shown;
        for (uint32_t i = 0; i < CResTable::kItems; ++i) {
            const CResItem& item = dialog->Resolutions()[i];
            if (item.button->Visible() && item.title->Visible())
                shown.emplace_back(item.button->TxString());
            else
                EXPECT_FALSE(item.button->Visible() || item.title->Visible());
        }
        return shown;
    }

    // Keep fills this by position, so the order of the members has to match its initializer list.
    struct SPosted {
        std::string name;
        intptr_t par0;
        intptr_t par1;
        C2iVector documentSize;
        C2iVector renderSize;
    };
    CResourceEnv* file = nullptr;
    std::unique_ptr<CDocSetup> dialog;
    std::vector<SPosted> posted;

private:
    tagRECT m_savedArea {};
    CPrefsBlock m_savedPrefs;
};

} // namespace

TEST_F(DocSetupTest, TheSizeShowsItsReducedAspect)
{
    OpenFor(C2iVector(640, 480));
    // 640 and 480 share the divisor 160, which gives 4 : 3.
    EXPECT_EQ(Fields(), (std::vector<std::string> {"640", "480", "4", "3"}));
    EXPECT_STREQ(dialog->Title()->TxString(), "Scene");
    EXPECT_EQ(dialog->Field(CDocSetup::kResX)->HasFocus(), true);
    dialog->Hide();
    OpenFor(C2iVector(1000, 333));
    // 1000 and 333 have no common divisor, so the ratio is shown against 1 instead: 1000 / 333 =
    // 3.003, written "3.00".
    EXPECT_EQ(Fields(), (std::vector<std::string> {"1000", "333", "3.00", "1"}));
}

TEST_F(DocSetupTest, FieldLimitsAndTheValuesThatFollow)
{
    struct SCase {
        const char* what;
        // The state of the proportion lock wanted for the case.
        bool constrain;
        C2iVector size;
        uint32_t field;
        double value;
        std::vector<std::string> fields;
        // True where the entered value is itself out of range. A value that only pushes the other
        // side past its limit is adjusted silently.
        bool beeps;
    };
    // With the lock, 4000 wide at 1 : 10 would be 40000 high, so the result is 3200 x 32000. A
    // height of 6000 at 4 : 3 would be 8000 wide and becomes 4000 x 3000. An aspect y of 0 is
    // raised to 0.01, and 640 * 0.01 / 4 = 1.6 gives a height of 2. An aspect x of 2 keeps the
    // height: 480 * 2 / 3 = 320.
    const SCase cases[] = {
        {"width under a 1 : 10 lock", true, {100, 1000}, CDocSetup::kResX, 4000, {"3200", "32000", "1", "10"},
            false},
        {"height under a 4 : 3 lock", true, {640, 480}, CDocSetup::kResY, 600, {"800", "600", "4", "3"},
            false},
        {"height past the width limit", true, {640, 480}, CDocSetup::kResY, 6000, {"4000", "3000", "4", "3"},
            false},
        {"zero width", false, {640, 480}, CDocSetup::kResX, 0, {"1", "480", "0.00", "1"}, true},
        {"negative width", false, {640, 480}, CDocSetup::kResX, -5, {"1", "480", "0.00", "1"}, true},
        {"too wide", false, {640, 480}, CDocSetup::kResX, 5000, {"4000", "480", "8.33", "1"}, true},
        // Below 1 the truncation would leave no width.
        {"half a pixel", false, {640, 480}, CDocSetup::kResX, 0.5, {"1", "480", "0.00", "1"}, true},
        {"free width", false, {640, 480}, CDocSetup::kResX, 1280, {"1280", "480", "8", "3"}, false},
        {"zero aspect y", true, {640, 480}, CDocSetup::kAspectY, 0, {"640", "2", "4", "0.01"}, true},
        {"aspect x", true, {640, 480}, CDocSetup::kAspectX, 2, {"320", "480", "2", "3"}, false},
    };
    for (const SCase& c : cases) {
        OpenFor(c.size);
        // The command toggles the lock, so it is sent only when the state differs. The dialog is
        // reused for all cases and may still hold the previous one's state.
        if (dialog->Constrain() != c.constrain) {
            EXPECT_EQ(Send("constrain prop"), kUITaken);
        }
        if (c.what == std::string("width under a 1 : 10 lock")) {
            // Enters the 1 : 10 aspect explicitly. The size must still be 100 x 1000 afterwards,
            // as the case starts from there.
            dialog->FieldChanged("doc aspect y", 10);
            dialog->FieldChanged("doc aspect x", 1);
            EXPECT_EQ(dialog->DocumentSize(), C2iVector(100, 1000));
        }
        // Counted from here, so that beeps during the preparation do not matter.
        const uint32_t beeps = px::BeepCount();
        // Indexed by the field constant, so the order must be that of kResX, kResY, kAspectX and
        // kAspectY.
        const char* names[] = {"doc res x", "doc res y", "doc aspect x", "doc aspect y"};
        // As typed into the field.
        dialog->Field(c.field)->SetText(FormatFieldNumber(c.value).c_str());
        // Reports the change directly. The way from a key press to this call is covered by the
        // next test.
        dialog->FieldChanged(names[c.field], c.value);
        EXPECT_EQ(Fields(), c.fields) << c.what;
        EXPECT_EQ(px::BeepCount() - beeps, c.beeps ? 1u : 0u) << c.what;
        dialog->Hide();
    }
}

TEST_F(DocSetupTest, TypingInAFieldGoesThroughItsEdit)
{
    OpenFor(C2iVector(640, 480));
    // Starts from an empty field so that the digits build up the number from the left.
    dialog->Field(CDocSetup::kResX)->SetText("");
    const uint32_t beeps = px::BeepCount();
    for (const char* digit : {"5", "0", "0", "0"}) {
        sdltest::PushKeyText(dialog->DestWindow(), SDLK_0 + (digit[0] - '0'), digit);
        sdltest::PushKey(dialog->DestWindow(), SDLK_0 + (digit[0] - '0'), false);
        // One dispatch per digit, so the dialog sees every intermediate value.
        CPlatform::Appl()->Dispatch();
    }
    // 5, 50 and 500 are taken (the height following), 5000 is replaced by the limit.
    EXPECT_EQ(Text(CDocSetup::kResX), "4000");
    // The 4 : 3 lock is on, so the height follows the limited width: 4000 * 3 / 4 = 3000.
    EXPECT_EQ(dialog->DocumentSize(), C2iVector(4000, 3000));
    EXPECT_EQ(px::BeepCount() - beeps, 1u);
    // A letter is refused and sends nothing.
    sdltest::PushKeyText(dialog->DestWindow(), SDLK_a, "a");
    CPlatform::Appl()->Dispatch();
    EXPECT_EQ(Text(CDocSetup::kResX), "4000");
    // Tab goes on to the next field, Shift+Tab back, wrapping.
    const auto tab = [&](bool shift) {
        // Shift is set as key state around the dispatch and released at once, so the next call
        // starts without it.
        px::HeadlessSetKeyDown(px::kKeyShift, shift);
        sdltest::PushKeyText(dialog->DestWindow(), SDLK_TAB, nullptr);
        CPlatform::Appl()->Dispatch();
        px::HeadlessSetKeyDown(px::kKeyShift, false);
    };
    tab(false);
    EXPECT_TRUE(dialog->Field(CDocSetup::kResY)->HasFocus());
    EXPECT_FALSE(dialog->Field(CDocSetup::kResX)->HasFocus());
    // From the height field, the first Shift+Tab returns to the width and the second wraps to the
    // last field.
    tab(true);
    tab(true);
    EXPECT_TRUE(dialog->Field(CDocSetup::kAspectY)->HasFocus());
    // Over the focused field the pointer is the I-beam, and the arrow once it leaves.
    CElement* field = FindChildElement(dialog->HoElement(), "doc aspect y");
    ASSERT_NE(field, nullptr);
    // The point is relative to the element: (3, 3) lies inside, (-3, 3) just left of it.
    EXPECT_EQ(field->THeartbeat()(field, C2iVector(3, 3)), kUITaken);
    EXPECT_EQ(RememberedPointerKind(), 2);
    EXPECT_EQ(field->THeartbeat()(field, C2iVector(-3, 3)), kErrNone);
    EXPECT_EQ(RememberedPointerKind(), 0);
}

TEST_F(DocSetupTest, AFileWithoutTheTreeLeavesTheDialogClosed)
{
    CResourceEnv* other = nullptr;
    // A valid interface file that lacks this dialog's tree, so loading succeeds and only the
    // preparation fails.
    ASSERT_EQ(CResourceEnv::CreateData(other, "prefs.dat", CFile::kPermRead), 0);
    {
        CDocSetup wrong(&cf, other);
        wrong.SetDocWindow(window.get());
        EXPECT_NE(wrong.SetDocumentTitle({.title = "Scene"}), kErrNone);
        const int32_t r = wrong.HandleUIMessage(
            CUIMessage(CUIMessage::kCommand, CDocSetup::kTree, "", CDocSetup::kTree, CUIMessage::kBroadcast));
        // Neither "nothing done" nor "taken", so the answer must be an error code.
        EXPECT_NE(r, kErrNone);
        EXPECT_NE(r, kUITaken);
        EXPECT_FALSE(wrong.Visible());
    }
    delete other;
    // Without a document window there is nothing to prepare.
    dialog->SetDocWindow(nullptr);
    EXPECT_EQ(dialog->SetDocumentTitle({.newDocument = true}), kErrParam);
}

TEST_F(DocSetupTest, ResolutionsAreMultiplesWithinTheLimits)
{
    OpenFor(C2iVector(2000, 1500));
    // The factors are 1/4, 1/2, 1, 1.5 and 2. The last one reaches the width limit of 4000, so no
    // larger entry is shown.
    EXPECT_EQ(ShownResolutions(),
        (std::vector<std::string> {"500 x 375", "1000 x 750", "2000 x 1500", "3000 x 2250", "4000 x 3000"}));
    // Index 2 is factor 1, the document's own size.
    EXPECT_EQ(dialog->Resolutions().SelectedIndex(), 2u);
    const uint32_t beeps = px::BeepCount();
    // A hidden entry's command is taken but refused with a beep, and the choice stays.
    EXPECT_EQ(Send("render res 5"), kUITaken);
    EXPECT_EQ(px::BeepCount() - beeps, 1u);
    EXPECT_EQ(dialog->Resolutions().SelectedIndex(), 2u);
    // The highlight goes with the choice.
    const CResItem& item4 = dialog->Resolutions()[4];
    // Taken as found, so the checks compare against the unchosen look instead of a fixed fill
    // value.
    const bool filled = item4.button->SolidFill() != 0;
    EXPECT_EQ(Send("render res 4"), kUITaken);
    EXPECT_EQ(dialog->Resolutions().SelectedIndex(), 4u);
    EXPECT_NE(item4.button->SolidFill() != 0, filled);
    EXPECT_EQ(Send("render res 4"), kUITaken);
    // Choosing the same entry again must not switch its highlight off.
    EXPECT_NE(item4.button->SolidFill() != 0, filled);
    // A preset goes back to factor 1.
    EXPECT_EQ(Send("doc size4"), kUITaken);
    EXPECT_EQ(dialog->Resolutions().SelectedIndex(), 2u);
    EXPECT_EQ(item4.button->SolidFill() != 0, filled);

    dialog->Hide();
    OpenFor(C2iVector(640, 480));
    EXPECT_EQ(Send("render res 4"), kUITaken);
    EXPECT_EQ(Send("ok"), kUITaken);
    // "ok" posts its message instead of sending it, so nothing reaches posted until the queue is
    // dispatched.
    static_cast<void>(cf.DispatchPosted());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "size document");
    EXPECT_EQ(posted[0].documentSize, C2iVector(640, 480));
    // Factor 2 applies to the render size only: 640 x 480 becomes 1280 x 960 while the document
    // keeps its size.
    EXPECT_EQ(posted[0].renderSize, C2iVector(1280, 960));
    // Entry 0 holds the document size and entry 1 the render size.
    EXPECT_EQ(PrefsBlock().documentSetup[0], C2iVector(640, 480));
    EXPECT_EQ(PrefsBlock().documentSetup[1], C2iVector(1280, 960));
}

TEST_F(DocSetupTest, PresetsOnTheDesktop)
{
    struct SCase {
        const char* name;
        C2iVector size;
        std::vector<std::string> aspect;
    };
    // The aspect shown is not always the reduced size. For "doc size21", 864 x 368 would reduce to
    // 54 : 23, but 47 : 20 is expected, and 864 * 20 / 47 = 367.7 gives the height of 368.
    const SCase cases[] = {
        {"doc size3", {864, 864}, {"1", "1"}},
        {"doc size5", {864, 324}, {"8", "3"}},
        {"doc size1", {864, 610}, {"1.42", "1"}},
        {"doc size7", {612, 792}, {"17", "22"}},
        {"doc size9", {595, 842}, {"0.70", "1"}},
        {"doc size21", {864, 368}, {"47", "20"}},
    };
    OpenFor(C2iVector(640, 480));
    // The dialog stays open throughout, so each preset must replace the previous one completely.
    for (const SCase& c : cases) {
        EXPECT_EQ(Send(c.name), kUITaken) << c.name;
        EXPECT_EQ(dialog->DocumentSize(), c.size) << c.name;
        EXPECT_EQ(Text(CDocSetup::kAspectX), c.aspect[0]) << c.name;
        EXPECT_EQ(Text(CDocSetup::kAspectY), c.aspect[1]) << c.name;
    }
}

TEST_F(DocSetupTest, OkSendsTheQualityAndTheReportAndPostsTheSizes)
{
    SetOption("regq");
    OpenFor(C2iVector(640, 480));
    EXPECT_TRUE(On(CDocSetup::kCheckAa));
    EXPECT_TRUE(On(CDocSetup::kAaNormal));
    // Turning the main check off also clears the choice below it.
    EXPECT_EQ(Send("check aa"), kUITaken);
    EXPECT_FALSE(On(CDocSetup::kAaNormal));
    // With the main check off, the finer choice is taken but lights nothing, and the quality stays
    // "defq".
    EXPECT_EQ(Send("check aa fine"), kUITaken);
    EXPECT_FALSE(On(CDocSetup::kAaFine));
    EXPECT_EQ(dialog->QualityCode(), FourCharCode("defq"));
    // The starting state is read rather than assumed, and the checks below expect its opposite.
    const bool report = dialog->ShowReport();
    EXPECT_EQ(Send("check report"), kUITaken);
    EXPECT_EQ(Send("ok"), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    // The quality is already in the window before the posted message is dispatched. The sizes
    // travel with the message.
    EXPECT_EQ(window->RenderOption(0), FourCharCode("defq"));
    EXPECT_EQ(window->RenderOption(3), report ? 0u : 1u);
    EXPECT_NE(window->Flags() & CDocWindow::kFlagChanged, 0u);
    static_cast<void>(cf.DispatchPosted());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "size document");
    EXPECT_EQ(uint32_t(posted[0].par0), FourCharCode("defq"));
    EXPECT_EQ(posted[0].par1, report ? 0 : 1);

    // Starts from the "defq" left by the first half, so "check aa" now switches on and lights the
    // normal choice.
    OpenFor(C2iVector(320, 240), true);
    EXPECT_STREQ(dialog->Title()->TxString(), "Untitled");
    EXPECT_EQ(Send("check aa"), kUITaken);
    EXPECT_TRUE(On(CDocSetup::kAaNormal));
    EXPECT_EQ(Send("check aa fine"), kUITaken);
    EXPECT_TRUE(On(CDocSetup::kAaFine));
    // Fine and normal exclude each other.
    EXPECT_FALSE(On(CDocSetup::kAaNormal));
    EXPECT_EQ(Send("ok"), kUITaken);
    EXPECT_EQ(window->RenderOption(0), FourCharCode("supq"));
    // Drops the first half's message, so the count of 1 below belongs to this "ok".
    posted.clear();
    static_cast<void>(cf.DispatchPosted());
    ASSERT_EQ(posted.size(), 1u);
    // The new-document flag changes the name of the message, while its parameters keep their
    // meaning.
    EXPECT_EQ(posted[0].name, "new document");
    EXPECT_EQ(uint32_t(posted[0].par0), FourCharCode("supq"));
    EXPECT_EQ(posted[0].documentSize, C2iVector(320, 240));
    EXPECT_EQ(posted[0].renderSize, C2iVector(320, 240));
}

TEST_F(DocSetupTest, PremiumStaysUntilAChoiceReplacesIt)
{
    SetOption("preq");
    OpenFor(C2iVector(640, 480));
    // Premium lights the main check but neither of the two choices, since they stand for "regq"
    // and "supq".
    EXPECT_TRUE(On(CDocSetup::kCheckAa));
    EXPECT_FALSE(On(CDocSetup::kAaNormal));
    EXPECT_FALSE(On(CDocSetup::kAaFine));
    EXPECT_EQ(dialog->QualityCode(), FourCharCode("preq"));
    EXPECT_EQ(Send("check aa normal"), kUITaken);
    EXPECT_TRUE(On(CDocSetup::kAaNormal));
    EXPECT_EQ(dialog->QualityCode(), FourCharCode("regq"));
    EXPECT_EQ(Send("ok"), kUITaken);
    EXPECT_EQ(window->RenderOption(0), FourCharCode("regq"));
}

TEST_F(DocSetupTest, APendingRenderKeepsItClosedAndCancelChangesNothing)
{
    window->RequestRender(CDocWindow::kRenderPending);
    ASSERT_EQ(dialog->SetDocumentTitle({.title = "Scene"}), 0);
    // A pending render is no error: Open answers 0 and simply shows nothing.
    EXPECT_EQ(dialog->Open(), 0);
    EXPECT_FALSE(dialog->Visible());
    // The request by message takes the same way. It counts as taken, yet the dialog stays hidden.
    EXPECT_EQ(
        dialog->HandleUIMessage(CUIMessage(CUIMessage::kCommand, CDocSetup::kTree, "", CDocSetup::kTree, 1)),
        kUITaken);
    EXPECT_FALSE(dialog->Visible());
    // Clears the pending state, as OpenFor insists that the dialog becomes visible.
    window->SetRenderFlags(0);

    const CPrefsBlock before = PrefsBlock();
    OpenFor(C2iVector(640, 480));
    // Changes the size inside the dialog only, so that cancel has something to discard.
    EXPECT_EQ(Send("doc size7"), kUITaken);
    EXPECT_EQ(Send("cancel"), kUITaken);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);
    static_cast<void>(cf.DispatchPosted());
    // Looks at the names instead of expecting an empty list, since other messages to the document
    // window are allowed.
    for (const SPosted& p : posted)
        EXPECT_NE(p.name, "size document");
    EXPECT_EQ(PrefsBlock().documentSetup[0], before.documentSetup[0]);
    EXPECT_EQ(window->ImageSize(), C2iVector(640, 480));
}
