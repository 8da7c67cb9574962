/*
 * Wraps a drawn text field and stands between it and its owner. The constructor creates the field,
 * stores the edit as its user datum and installs TextEditWndProc, which filters each key and
 * character, hands the accepted ones to the field's default procedure and then reports them
 * through Notify. The text lives in the field alone: numbers are parsed from it when asked for and
 * written back as text. Without a field the methods do nothing or answer with empty values.
 */
#include "application/ui/TextEdit.h"

#include "application/ui/TextEditCreation.h"
#include "application/ui/TextField.h"
#include "framework/spool/IntlSupport.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/WindowFocus.h"
#include "platform/WindowSystem.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr uint32_t kTab = 9;
constexpr uint32_t kBackspace = 8;
constexpr uint32_t kReturn = 13;
constexpr uint32_t kEscape = 27;
constexpr uint32_t kKeypadPoint = 0x6E;
// Every selection the fields make is left alone in the double-byte text mode.
bool SelectionsAllowed()
{
    return !CIntlSupport::IsKanji();
}

// Works through the pointer the constructor stores in the field; null when there is no field or
// none was stored.
CTextEdit* EditOf(CTextField* field)
{
    return field ? static_cast<CTextEdit*>(field->UserData()) : nullptr;
}

// "%f" with six decimals or "%.2f" with two.
std::string Format(bool twoDecimals, double value)
{
    // The callers pass values that come from a float. The longest takes a sign, 39 digits, the
    // point and six decimals, 47 characters, so 64 are enough.
    char text[64];
    if (twoDecimals)
        std::snprintf(text, sizeof text, "%.2f", value);
    else
        std::snprintf(text, sizeof text, "%f", value);
    return text;
}

} // namespace

// If the parent is no window or the field can't be allocated, m_created stays 0, m_window stays -1
// and there is no field.
CTextEdit::CTextEdit(const CTextEditCreation& creation)
    : m_parent(creation.m_parent)
    , m_rect(creation.m_rect)
    , m_maxLength(creation.m_maxLength)
    , m_word1(creation.m_word1)
    , m_word2(creation.m_word2)
    , m_multiLine(creation.m_multiLine)
{
    if (!px::IsWin(m_parent))
        return;
    // An alignment other than 1 or 2 becomes 0.
    const uint32_t alignment
        = creation.m_alignment == 1 || creation.m_alignment == 2 ? uint32_t(creation.m_alignment) : 0;
    m_field.reset(new (std::nothrow) CTextField(m_parent, m_rect, alignment, m_multiLine != 0));
    if (!m_field)
        return;
    // Stored before the procedure is installed, so that the procedure finds its edit from the
    // first message on.
    m_field->SetUserData(this);
    m_field->SetProc(&TextEditWndProc);
    m_window = m_field->Handle();
    m_shown = 1;
    m_created = 1;
}

// Defined here, where CTextField is a complete type; the header just declares it, and the
// unique_ptr needs the full type to delete it.
CTextEdit::~CTextEdit() = default;

CTextEdit* CTextEdit::FocusedIn(intptr_t parent)
{
    return EditOf(CTextField::FocusedIn(parent));
}

int32_t CTextEdit::TextEditWndProc(CTextField* field, uint32_t message, uint32_t wParam, int32_t lParam)
{
    CTextEdit* edit = EditOf(field);
    if (!edit)
        return field ? field->DefaultProc(message, wParam, lParam) : 0;
    // Keys and characters are judged by the low byte; the field itself still gets the whole word.
    const uint32_t key = wParam & 0xFF;
    if (message == uint32_t(kGetDlgCode))
        return kWantsAllKeys;
    // A key held with Option (Alt) comes as a system key; the field takes it as the key itself, so
    // that Option and an arrow reach the key procedure.
    if (message == px::kWmKeyDown || message == px::kWmSysKeyDown) {
        // Handed on before the field or the owner's notification sees them.
        if (key == kReturn || key == kEscape)
            return CTextField::kToParent;
        // A field of whole numbers has no use for the numeric keyboard's point: it moves on as Tab.
        if (key == kTab || (key == kKeypadPoint && (edit->m_flags & kWholeNumbers))) {
            // Reported without passing through the field, so the text stays as it is. The owner
            // receives the key's own code, 0x6E for the keypad's point.
            static_cast<void>(edit->Notify(message, key, lParam));
            return 1;
        }
        // The field gets a plain key message even for a system key, while the owner is told the
        // original message. The report comes after the field has acted, so the owner reads the new
        // text.
        if (field->DefaultProc(px::kWmKeyDown, wParam, lParam) != 0)
            static_cast<void>(edit->Notify(message, key, lParam));
        return 0;
    }
    if (message == px::kWmChar) {
        // The Tab character is dropped too, as its key-down has already been reported.
        if (edit->RefusesChar(key) || key == kTab)
            return 1;
        // Put back after the field has handled the character, so typing leaves the pointer's shape
        // as it was.
        const px::Cursor shape = px::CursorShape();
        const int32_t result = field->DefaultProc(message, wParam, lParam);
        px::SetCursorShape(shape);
        if (result != 0)
            static_cast<void>(edit->Notify(px::kWmChar, key, lParam));
        return result;
    }
    return field->DefaultProc(message, wParam, lParam);
}

// Stores the key in both message words, so a handler may read either. The hit element the function
// may set goes into a scratch variable and is dropped.
int32_t CTextEdit::Notify(uint32_t message, uint32_t key, int32_t lParam)
{
    if (!m_notify)
        return 0;
    CPlatformData data(m_window, message, key, lParam);
    data.SetMessage0(key);
    data.SetMessage1(key);
    CElement* scratch = nullptr;
    return m_notify(m_notifyDatum, scratch, data);
}

int32_t CTextEdit::TextLength() const
{
    return m_field ? int32_t(m_field->Text().size()) : 0;
}

void CTextEdit::Enable(bool enable)
{
    m_enabled = enable ? 1 : 0;
    if (m_field) {
        m_field->Enable(enable);
        m_field->Paint();
    }
}

// Activate(false) just clears the flag; moving the focus away is Deactivate's work.
intptr_t CTextEdit::Activate(bool activate)
{
    intptr_t previous = px::kNoWindow;
    if (activate && m_field) {
        previous = m_field->Focus();
        m_field->Paint();
    }
    m_active = activate ? 1 : 0;
    return previous;
}

void CTextEdit::Deactivate()
{
    // Asked first, so that deactivating this field doesn't take the focus from another one.
    if (HasFocus())
        px::SetFocusWin(m_parent);
    Activate(false);
    if (m_field)
        m_field->Paint();
}

bool CTextEdit::HasFocus() const
{
    return m_field && m_field->HasFocus();
}

void CTextEdit::SetSelection(int32_t start, int32_t end)
{
    if (m_field && SelectionsAllowed()) {
        m_field->SetSelection(start, end);
        m_field->Paint();
    }
}

// strtod reads as far as the text looks like a number: "12abc" gives 12, "abc" gives 0.
double CTextEdit::Value() const
{
    if (!m_field || m_field->Text().empty())
        return 0.0;
    const std::string text = m_field->Text().substr(0, 255);
    return std::strtod(text.c_str(), nullptr);
}

// Copies into the edit's own buffer, which the next call overwrites. 255 characters and the
// terminator fill its 256 bytes exactly.
const char* CTextEdit::Text()
{
    const std::string text = m_field ? m_field->Text().substr(0, 255) : std::string();
    std::memcpy(m_text, text.c_str(), text.size() + 1);
    return m_text;
}

void CTextEdit::SetText(const char* text)
{
    if (!m_field)
        return;
    m_field->SetText(text);
    m_field->Paint();
}

void CTextEdit::SetInteger(int32_t value)
{
    SetText(std::to_string(value).c_str());
}

// Two decimals: 2.5 becomes "2.50", where SetFloatText writes "2.500000".
void CTextEdit::SetFloat(float value)
{
    SetText(Format(true, double(value)).c_str());
}

void CTextEdit::SetFloatText(float value)
{
    SetText(Format(false, double(value)).c_str());
}

// A disabled field ignores the click but still answers true.
bool CTextEdit::HandleClick(const C2iVector& point, bool shift)
{
    if (m_field && m_enabled) {
        m_field->Focus();
        m_field->Click(point, shift);
    }
    return true;
}

// The order of the tests matters. With the command key down everything passes, so shortcuts reach
// the field; the length limit comes before the digits, so a full field refuses those too.
bool CTextEdit::RefusesChar(uint32_t character) const
{
    CPlatform* platform = CPlatform::Appl();
    if (platform && platform->CommandDown())
        return false;
    if (character == kReturn || character == kEscape)
        return true;
    const bool selection = m_field && m_field->SelStart() != m_field->SelEnd();
    // A full field takes only Backspace, unless typing replaces a selection.
    if (TextLength() >= m_maxLength && !selection)
        return character != kBackspace;
    if (character >= '0' && character <= '9')
        return false;
    // Must come before the numeric test, which would let the point through. Without the numeric
    // flag other characters still pass.
    if ((m_flags & kWholeNumbers) && character == '.')
        return true;
    if (!(m_flags & kNumeric))
        return false;
    return !(character == kBackspace || character == kTab || character == ',' || character == '-'
        || character == '.');
}

// Text within the range is left as typed. With a maximum of 100, 150 becomes "100.000000"; an
// empty field counts as 0, so a minimum of 1 turns it into "1.000000".
bool CTextEdit::ClampToRange(uint32_t)
{
    if (!m_created || !(m_flags & kRangeLimited))
        return true;
    const double value = Value();
    if (value < double(m_minimum))
        SetText(Format(false, double(m_minimum)).c_str());
    else if (value > double(m_maximum))
        SetText(Format(false, double(m_maximum)).c_str());
    return true;
}

bool CTextEdit::StepValue(bool up, float step)
{
    if (!(m_flags & kNumeric) || !m_field)
        return true;
    const float value = float(up ? Value() + double(step) : Value() - double(step));
    m_field->SetText(Format(false, double(value)).c_str());
    const double whole = std::trunc(double(value));
    // Whole results are written without decimals: 3 and a step of 1 give "4", while 2.5 and a step
    // of 0.1 give "2.60". The tolerance of 0.001 absorbs rounding left by the float.
    if (std::fabs(double(value) - whole) > 0.001)
        m_field->SetText(Format(true, double(value)).c_str());
    else
        m_field->SetText(std::to_string(int32_t(whole)).c_str());
    // Everything is selected, so the next character typed replaces the number.
    if (SelectionsAllowed())
        m_field->SetSelection(0, CTextField::kToEnd);
    if (m_shown)
        m_field->Paint();
    return true;
}

bool CTextEdit::Redraw(bool selectAll)
{
    if (!m_field)
        return true;
    if (SelectionsAllowed())
        m_field->SetSelection(selectAll ? 0 : CTextField::kToEnd, CTextField::kToEnd);
    if (m_shown)
        m_field->Paint();
    return true;
}

bool IsDecimalPointKey(uint32_t key)
{
    // Key codes, not characters: '.' as a code (0x2E) is the Delete key.
    return key == 0x6E;
}
