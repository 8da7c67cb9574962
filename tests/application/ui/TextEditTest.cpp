// Text fields in a window on the offscreen driver: the character filter, the range clamp and the
// arrow-key steps, typing through the window's key path (Return and Escape to the window's elements,
// Tab and edits reported to the owner), the table's creation failures and indices, and the pixels a
// focused field paints into its window.
#include "application/ui/TextEdit.h"

#include "application/ui/TextEditCreation.h"
#include "application/ui/TextEditTable.h"
#include "application/ui/TextField.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIHostCanvas.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/HeadlessInput.h"
#include "platform/WindowFocus.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives text fields made by a CTextEditTable inside a bare popup window, partly by direct calls
// and partly by SDL key events sent to that window. The two callbacks, RootKey on the window's
// root element and Owner on each field, write to this one log, so its order shows which side
// received a key. They are plain functions without access to the fixture, which is why the log is
// global and SetUp empties it. Field makes a configured edit and Type sends one key and dispatches
// it. The painting test reads pixels straight from the window's surface.
std::vector<std::string> gHeard;

int32_t RootKey(CElement*, CElement*&, CPlatformData& data)
{
    if (data.IsKeyMsg())
        gHeard.push_back("window key " + std::to_string(data.KeyCode()));
    return 0;
}

// Character messages and key messages share the number but not the prefix: the Left arrow is
// logged as "key 37", while a typed percent sign would be "char 37".
int32_t Owner(CElement*, CElement*&, CPlatformData& data)
{
    gHeard.push_back((data.IsCharMsg() ? "char " : "key ") + std::to_string(data.CharCode()));
    return 0;
}

class CFieldWindow : public CUIHostCanvas {
public:
    explicit CFieldWindow(CUICmFunction* cf)
        : CUIHostCanvas(cf, nullptr, kStylePopup)
    {
        // Keys that no focused field consumes end up at the root element, where this callback logs
        // them.
        HoElement()->SetKey(RootKey);
    }
    int32_t SetupElements(CResourceEnv*) override { return 0; }
};

class TextEditTest : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        gHeard.clear();
        px::HeadlessResetInput();
        window = std::make_unique<CFieldWindow>(&cf);
        ASSERT_TRUE(window->IsValid());
        window->Resize(C2iVector(200, 100), false);
        window->Show(true);
    }
    // The table and its fields go before the window they were created in. The language is a static
    // that the step test switches to Kanji, so it is put back here for the tests that follow.
    void TearDown() override
    {
        table.reset();
        window.reset();
        px::HeadlessResetInput();
        CIntlSupport::language = CIntlSupport::kEuropean;
        sdltest::LayerTest::TearDown();
    }
    // Each call adds one more field to the table, so a field's index is the number of fields made
    // before it. The default rectangle is top 10, left 20, bottom 30, right 120. The checks are of
    // the EXPECT kind because a fatal assertion cannot be used in a function that returns a value;
    // callers test for null instead.
    CTextEdit* Field(
        int32_t flags, const char* text, int32_t maxLength = 10, CiRect at = CiRect(10, 20, 30, 120))
    {
        CTextEdit* edit = nullptr;
        EXPECT_EQ(table->CreateEdit(CTextEditCreation(window->DestWindow(), at, 32000, 0, 8, 1, 0), edit),
            kErrNone);
        if (!edit)
            return nullptr;
        edit->m_flags = flags;
        edit->SetMaxLength(maxLength);
        edit->SetText(text);
        // The owner is attached last, so setting the initial text adds nothing to the log.
        edit->m_notify = Owner;
        return edit;
    }
    // The events are addressed to the window, not to a field; the focus decides who gets them.
    void Type(SDL_Keycode key, const char* text)
    {
        sdltest::PushKeyText(window->DestWindow(), key, text);
        sdltest::PushKey(window->DestWindow(), key, false);
        CPlatform::Appl()->Dispatch();
    }

    probes::CSpoolScope spool;
    CUICmFunction cf;
    std::unique_ptr<CFieldWindow> window;
    std::unique_ptr<CTextEditTable> table = std::make_unique<CTextEditTable>();
};

} // namespace

TEST_F(TextEditTest, TheFilterLooksAtCharactersOnly)
{
    struct SRow {
        int32_t flags;
        const char* text;
        bool control;
        bool selectAll;
        uint32_t character;
        bool refused;
    };
    const int32_t numeric = CTextEdit::kNumeric;
    const int32_t whole = CTextEdit::kNumeric | CTextEdit::kWholeNumbers;
    // The filter has separate grounds for refusing. Return (13) and Escape (27) are refused even
    // without flags. kWholeNumbers matters only together with kNumeric, since alone it lets an 'n'
    // through. Control lifts the numeric check, even for a point in a whole-number field.
    const SRow rows[] = {
        {numeric, "", false, false, 'x', true},
        {numeric, "", false, false, '-', false},
        {numeric, "", false, false, ',', false},
        {numeric, "", false, false, '.', false},
        {numeric, "", false, false, '7', false},
        {numeric, "", false, false, 8, false},
        // The virtual-key codes of the arrows and the keypad's point are characters here.
        {numeric, "", false, false, '%', true},
        {numeric, "", false, false, '\'', true},
        {numeric, "", false, false, 'n', true},
        {whole, "", false, false, '.', true},
        {CTextEdit::kWholeNumbers, "", false, false, 'n', false},
        {0, "", false, false, 'x', false},
        {0, "", false, false, 13, true},
        {0, "", false, false, 27, true},
        {numeric, "", true, false, 'x', false},
        {whole, "", true, false, '.', false},
        // At the maximum length only Backspace, unless typing replaces a selection.
        {numeric, "1234", false, false, '5', true},
        {numeric, "1234", false, false, '%', true},
        {numeric, "1234", false, false, 8, false},
        {numeric, "1234", false, true, '5', false},
        {numeric, "1234", false, true, 'x', true},
    };
    for (const SRow& row : rows) {
        // The maximum length is 4, so "1234" is a full field. With everything selected '5' is
        // accepted, as it replaces text, but 'x' is still refused for not being numeric.
        CTextEdit* edit = Field(row.flags, row.text, 4);
        ASSERT_NE(edit, nullptr);
        // An end far past the text selects up to its last character.
        if (row.selectAll)
            edit->SetSelection(0, 32000);
        // The filter reads the live Control state, so it is set just for this call and released
        // before the next row.
        px::HeadlessSetKeyDown(px::kKeyControl, row.control);
        EXPECT_EQ(edit->RefusesChar(row.character), row.refused)
            << "flags " << row.flags << " '" << row.text << "' char " << row.character << " control "
            << row.control;
        px::HeadlessSetKeyDown(px::kKeyControl, false);
    }
    // Key codes: the keypad's point; Delete shares its code with the character '.'.
    EXPECT_TRUE(IsDecimalPointKey(0x6E));
    EXPECT_FALSE(IsDecimalPointKey(0x2E));
    EXPECT_FALSE(IsDecimalPointKey(','));
}

TEST_F(TextEditTest, ClampAndStepWriteTheNumberBack)
{
    struct SRow {
        const char* text;
        float minimum;
        float maximum;
        const char* clamped;
    };
    // An empty text counts as 0 and is raised to the minimum of 1. A changed value is written with
    // six decimals, while "3" lies in the range and keeps the text as typed. The call returns true
    // in both cases.
    for (const SRow& row : {SRow {"12", -5.0f, 10.0f, "10.000000"}, SRow {"", 1.0f, 10.0f, "1.000000"},
             SRow {"-7.5", -5.0f, 10.0f, "-5.000000"}, SRow {"3", 1.0f, 10.0f, "3"}}) {
        CTextEdit* edit = Field(CTextEdit::kNumeric | CTextEdit::kRangeLimited, row.text);
        ASSERT_NE(edit, nullptr);
        edit->m_minimum = row.minimum;
        edit->m_maximum = row.maximum;
        EXPECT_TRUE(edit->ClampToRange('2'));
        EXPECT_STREQ(edit->Text(), row.clamped) << row.text;
    }
    // Without the range flag nothing changes.
    CTextEdit* free = Field(CTextEdit::kNumeric, "12");
    free->m_maximum = 10.0f;
    free->ClampToRange('2');
    EXPECT_STREQ(free->Text(), "12");

    struct SStep {
        const char* text;
        bool up;
        float step;
        const char* result;
    };
    // A result with a fraction gets two decimals and a whole one gets none: 2.5 + 10 gives
    // "12.50", 1 - 1 gives "0". An empty field steps from 0, so adding 0.1 gives "0.10".
    for (const SStep& s :
        {SStep {"2.5", true, 10.0f, "12.50"}, SStep {"1", false, 1.0f, "0"}, SStep {"", true, 0.1f, "0.10"},
            SStep {"-0.5", true, 1.0f, "0.50"}, SStep {"9", true, 1.0f, "10"}}) {
        CTextEdit* edit = Field(CTextEdit::kNumeric, s.text);
        EXPECT_TRUE(edit->StepValue(s.up, s.step));
        EXPECT_STREQ(edit->Text(), s.result) << s.text;
        EXPECT_EQ(edit->Field()->SelStart(), 0);
        // The selection is measured on the new text: stepping "9" to "10" must select two
        // characters, not one.
        EXPECT_EQ(edit->Field()->SelEnd(), edit->TextLength());
    }
    // Not numeric: no step. In the Kanji mode no selection is made.
    CTextEdit* plain = Field(0, "4");
    plain->StepValue(true, 1.0f);
    EXPECT_STREQ(plain->Text(), "4");
    CIntlSupport::language = CIntlSupport::kKanji;
    CTextEdit* kanji = Field(CTextEdit::kNumeric, "4");
    kanji->StepValue(true, 1.0f);
    EXPECT_STREQ(kanji->Text(), "5");
    // The step itself still works in this mode, but start and end coincide, leaving a bare caret.
    EXPECT_EQ(kanji->Field()->SelStart(), kanji->Field()->SelEnd());
}

TEST_F(TextEditTest, TypingGoesThroughTheFocusedFieldAndReturnToTheWindow)
{
    CTextEdit* edit = Field(CTextEdit::kNumeric, "");
    ASSERT_NE(edit, nullptr);
    // Typing needs the focus, which creating the field does not show it to have.
    edit->Activate(true);
    EXPECT_TRUE(edit->HasFocus());
    Type(SDLK_1, "1");
    Type(SDLK_x, "x");
    Type(SDLK_PERIOD, ".");
    Type(SDLK_5, "5");
    EXPECT_STREQ(edit->Text(), "1.5");
    Type(SDLK_BACKSPACE, nullptr);
    EXPECT_STREQ(edit->Text(), "1.");
    // The caret moves between the 1 and the point, so the 7 lands there and "1." becomes "17.";
    // the trailing point does not disturb the value of 17.
    Type(SDLK_LEFT, nullptr);
    Type(SDLK_7, "7");
    EXPECT_STREQ(edit->Text(), "17.");
    EXPECT_DOUBLE_EQ(edit->Value(), 17.0);
    Type(SDLK_TAB, nullptr);
    Type(SDLK_RETURN, nullptr);
    Type(SDLK_ESCAPE, nullptr);
    // The refused 'x' (120) is missing because the owner hears of accepted characters only.
    // Backspace arrives as character 8, while Left and Tab are reported as keys. Return and Escape
    // pass the owner by and reach the window.
    EXPECT_EQ(gHeard,
        (std::vector<std::string> {"char 49", "char 46", "char 53", "char 8", "key 37", "char 55", "key 9",
            "window key 13", "window key 27"}));

    // With Control held a numeric field takes a letter.
    gHeard.clear();
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    static_cast<void>(edit->Notify(0, 0, 0));
    // The character goes straight to the field, past the event queue and the window. The caret
    // still stands after the 7, so "17." becomes "17x.".
    static_cast<void>(edit->Field()->Send(px::kWmChar, 'x', 0));
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    EXPECT_STREQ(edit->Text(), "17x.");

    // Without the focus the keys go to the window's elements.
    px::SetFocusWin(window->DestWindow());
    gHeard.clear();
    Type(SDLK_2, "2");
    EXPECT_STREQ(edit->Text(), "17x.");
    EXPECT_EQ(gHeard, (std::vector<std::string> {"window key 50"}));
}

TEST_F(TextEditTest, TheTableRefusesWhatItCannotMakeAndCountsItsIndices)
{
    // Starts as a non-null dummy that is never dereferenced, so the check below proves that a
    // failed creation writes null to the caller's pointer.
    CTextEdit* edit = reinterpret_cast<CTextEdit*>(1);
    EXPECT_EQ(table->CreateEdit(CTextEditCreation(px::kNoWindow, CiRect(0, 0, 10, 10), 10, 0, 8, 0, 0), edit),
        kErrMemory);
    EXPECT_EQ(edit, nullptr);
    EXPECT_EQ(table->Count(), 0u);
    // An empty table reports that it redrew nothing, and index 0 is already out of range.
    EXPECT_FALSE(table->Redraw(nullptr));
    EXPECT_EQ(table->HideEdit(0), kErrParam);

    CTextEdit* a = Field(0, "a");
    CTextEdit* b = Field(0, "b");
    ASSERT_EQ(table->Count(), 2u);
    // With two fields the valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(table->HideEdit(2), kErrParam);
    EXPECT_EQ(table->ShowEdit(2), kErrParam);
    a->Activate(true);
    // Hiding the active field also clears its active mark and takes the focus from it, so keys no
    // longer go to a field that cannot be seen.
    EXPECT_EQ(table->HideEdit(0), kErrNone);
    EXPECT_EQ(a->m_shown, 0);
    EXPECT_EQ(a->m_active, 0);
    EXPECT_FALSE(a->Field()->Shown());
    EXPECT_FALSE(a->HasFocus());
    EXPECT_EQ(table->ShowEdit(0), kErrNone);
    EXPECT_EQ(a->m_shown, 1);
    // Showing the field again puts the selection's end behind its single character.
    EXPECT_EQ(a->Field()->SelEnd(), 1);
    EXPECT_TRUE(table->Redraw(nullptr));
    EXPECT_EQ(b->m_shown, 1);
    EXPECT_EQ(table->DeleteAll(), kErrNone);
    EXPECT_EQ(table->Count(), 0u);
}

TEST_F(TextEditTest, AFocusedFieldPaintsPaperSelectionAndCaretIntoItsWindow)
{
    CTextEdit* edit = Field(0, "");
    ASSERT_NE(edit, nullptr);
    CArgbSurface* surface = px::WinSurface(window->DestWindow());
    ASSERT_NE(surface, nullptr);
    // A known background makes each pixel the field paints stand out from those it leaves alone.
    surface->Fill(tagRECT {0, 0, 200, 100}, 0xFF204060u);
    edit->Activate(true);
    // Paper inside the frame, the window's own pixels outside, the caret in the middle (centred).
    EXPECT_EQ(surface->Pixel(25, 12), 0xFFFFFFFFu);
    // The field's left edge is at 20, so column 19 is the first one outside and (20, 10) is the
    // frame's corner. The corner is compared without its alpha byte.
    EXPECT_EQ(surface->Pixel(19, 12), 0xFF204060u);
    EXPECT_EQ(surface->Pixel(20, 10) & 0xFFFFFFu, 0x7A7A7Au);
    int32_t dark = 0;
    // Columns 21 to 118 lie inside the frame, and row 20 is the middle of a field from 10 to 30.
    // The text is empty, so the one black pixel is the caret's width.
    for (int32_t x = 21; x < 119; ++x)
        dark += surface->Pixel(x, 20) == 0xFF000000u ? 1 : 0;
    EXPECT_EQ(dark, 1);
    // Everything selected: the selection's colour over the text's width.
    edit->SetText("    ");
    // Spaces draw no ink, so the selection's colour is unbroken along the row and can be counted.
    edit->Redraw(true);
    int32_t selected = 0;
    for (int32_t x = 21; x < 119; ++x)
        selected += surface->Pixel(x, 20) == 0xFFA9C8F5u ? 1 : 0;
    EXPECT_GT(selected, 4);
    // Another field takes the focus: the selection stays but only the focused field shows one.
    CTextEdit* other = Field(0, "", 10, CiRect(50, 20, 70, 120));
    ASSERT_NE(other, nullptr);
    other->Activate(true);
    other->SetText("    ");
    other->Redraw(true);
    // The first field has to be painted again after losing the focus; otherwise the row would
    // still hold the selection drawn earlier.
    edit->Redraw(true);
    int32_t shown = 0;
    int32_t shownInOther = 0;
    for (int32_t x = 21; x < 119; ++x) {
        shown += surface->Pixel(x, 20) == 0xFFA9C8F5u ? 1 : 0;
        // Row 60 is the middle of the second field, which spans 50 to 70.
        shownInOther += surface->Pixel(x, 60) == 0xFFA9C8F5u ? 1 : 0;
    }
    EXPECT_EQ(shown, 0);
    EXPECT_GT(shownInOther, 2);
    // The selection itself survives the loss of focus; just its drawing depends on it.
    EXPECT_EQ(edit->Field()->SelEnd(), 4);
    // A hidden field paints nothing.
    ASSERT_EQ(table->HideEdit(0), kErrNone);
    // Wiping the surface removes the field's old paper, so the pixel that was white before would
    // show a repaint caused by SetText.
    surface->Fill(tagRECT {0, 0, 200, 100}, 0xFF204060u);
    edit->SetText("1");
    EXPECT_EQ(surface->Pixel(25, 12), 0xFF204060u);
}
