/*
 * Shows a modal form whose controls are plain records in m_controls, painted by hand on one
 * window's surface. Add appends records one by one; Load replaces them all from an element tree in
 * the resources. Run makes the window and its text fields, then handles messages until m_ended is
 * set. WindowProc_ turns clicks, keys and closing into Press, which hands a control's id to the
 * caller's command, or into a changed check, radio or field followed by a repaint. While a field
 * is live its CTextField holds the text; Run copies it back into the record at the end.
 */
#include "application/ui/DrawnForm.h"

#include "application/ui/TextField.h"
#include "framework/elements/ElementRecord.h"
#include "framework/elements/TxElRecord.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/ResRef.h"
#include "platform/ArgbSurface.h"
#include "platform/DialogText.h"
#include "platform/GdiDC.h"
#include "platform/GdiObjects.h"
#include "platform/HeadlessInput.h"
#include "platform/InputWait.h"
#include "platform/StopSignal.h"
#include "platform/SystemClipboard.h"
#include "platform/WindowFocus.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

// Alt with this key is the window's close.
constexpr uint32_t kF4Key = 0x73;
constexpr uint32_t kFace = 0xFFF0F0F0;
constexpr uint32_t kCaptionColour = 0xFF2B4F8Cu;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kEdge = 0xFF808080;
constexpr double kTextSize = 12;
constexpr int32_t kBox = 13;
constexpr uint32_t kVkReturn = 0x0D;
constexpr uint32_t kVkEscape = 0x1B;
constexpr uint32_t kVkC = 'C';
// The longest wait of an idle turn; a timer that falls due sooner ends it earlier.
constexpr uint32_t kIdleWaitMs = 100;

// A function static, made at the first call and shared by all forms; Run calls it once at the
// start of each turn of its loop.
std::function<void(CDrawnForm&)>& TurnHook_()
{
    static std::function<void(CDrawnForm&)> hook;
    return hook;
}

// Right and bottom are outside, so two controls that touch never both claim a pixel.
bool Inside_(const tagRECT& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Drops the alpha and passes the channels on singly: 0xFF2B4F8C becomes Rgb(0x2B, 0x4F, 0x8C).
px::COLORREF RefOf_(uint32_t argb)
{
    return px::Rgb(argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF);
}

void Frame_(CArgbSurface& s, const tagRECT& r, uint32_t argb)
{
    CGdiDC dc(&s);
    const CGdiBrush brush {RefOf_(argb)};
    dc.FrameRect(r, &brush);
}

// The text of a text element record as UTF-8: 16-bit characters (encoding 1) or system bytes.
std::string RecordText_(const std::vector<char>& txel)
{
    // Two zero bytes beyond the field end a string that fills it completely, in 8-bit as well as
    // in 16-bit characters.
    char string[CTxElRecord::kStringBytes + 2] = {};
    std::memcpy(string, txel.data() + CTxElRecord::kString, CTxElRecord::kStringBytes);
    const auto encoding = CIntlSupport::EEncoding(uint8_t(txel[CTxElRecord::kEncoding]));
    char utf8[4 * CTxElRecord::kStringBytes];
    if (encoding == CIntlSupport::kWide16Bit) {
        if (CIntlSupport::ReEncodeString(utf8, sizeof utf8, CIntlSupport::kUtf8, string, encoding)
            != kErrNone)
            return std::string();
    } else {
        CIntlSupport::SysToUtf8(utf8, sizeof utf8, string);
    }
    return utf8;
}

// The element record of the reference and, for a text element, the text of the text element record
// of the same number or name.
int32_t ReadControl_(
    CResourceEnv& env, const CResRef& ref, bool text, std::vector<char>& elem, std::string& out)
{
    // Receives the ownership of whatever the record reader had to take; it lives until both
    // records have been read.
    CElementRecord::SOwnRef own;
    if (const int32_t r
        = CElementRecord::ReadResource(env, ref, CElementRecord::kSize, &CElementRecord::StorageP, elem, own);
        r != kErrNone)
        return r;
    out.clear();
    if (!text)
        return kErrNone;
    // The text record shares the element record's number or name, so a copy of the reference with
    // only the type changed finds it.
    CResRef txelRef = ref;
    static_cast<void>(txelRef.SetType(CTxElRecord::kType));
    std::vector<char> txel;
    if (const int32_t r
        = CElementRecord::ReadResource(env, txelRef, CTxElRecord::kSize, &CTxElRecord::StorageP, txel, own);
        r != kErrNone)
        return r;
    out = RecordText_(txel);
    return kErrNone;
}

// The reference of number, or of the name in the fixed field at at when byName.
bool RefOf_(CResRef& ref, int32_t number, bool byName, const char* record, uint32_t at, uint32_t width)
{
    // When byName is false the number alone decides and the call succeeds; when it is true, a name
    // that the reference refuses makes it fail.
    ref.SetIdentity(number);
    ref.SetByName(byName);
    return !byName || ref.SetName(CElementRecord::Text(record, at, width).c_str()) == kErrNone;
}

} // namespace

CDrawnForm::CDrawnForm() = default;

CDrawnForm::CDrawnForm(const char* caption, int32_t width, int32_t height)
    : m_caption(caption ? caption : "")
    , m_width(width)
    , m_height(height)
{
}

// Covers a form destroyed while its window still exists. The fields were made on that window, so
// they go first; the class can be unregistered only once its window is gone.
CDrawnForm::~CDrawnForm()
{
    for (SControl& c : m_controls)
        c.field.reset();
    if (m_window != px::kNoWindow) {
        px::DestroyWin(m_window);
        px::UnregisterWindowClass(kClassName);
    }
}

void CDrawnForm::SetTurnHook(std::function<void(CDrawnForm&)> hook)
{
    TurnHook_() = std::move(hook);
}

// Ids are not checked for duplicates. Find_ returns the first match, so a second control with the
// same id cannot be reached through Text, SetText or Checked.
void CDrawnForm::Add(int32_t id, EKind kind, const tagRECT& rect, const char* text, int32_t group)
{
    SControl c;
    c.id = id;
    c.kind = kind;
    c.rect = rect;
    c.text = text ? text : "";
    c.group = group;
    m_controls.push_back(std::move(c));
}

// Everything is read into locals and moved into the members at the very end, so a failure at any
// step leaves the form as it was. A form whose window is open is refused.
int32_t CDrawnForm::Load(CResourceEnv& env, const char* tree)
{
    if (!tree || m_window != px::kNoWindow)
        return kErrParam;
    const CResRef root(CElementRecord::kType, tree);
    if (!root.NameFits())
        return kErrParam;
    std::vector<char> elem;
    std::string caption;
    if (const int32_t r = ReadControl_(env, root, true, elem, caption); r != kErrNone)
        return r;
    // Bound to elem by reference: it reads the root's record now and, inside the loop below, the
    // record of the control just loaded. Whatever is needed of the root must therefore be taken
    // before that loop.
    const auto word = [&elem](uint32_t at) { return CElementRecord::Word(elem.data(), at); };
    // Locations are top, left, bottom, right.
    const int64_t width = int64_t(word(CElementRecord::kLocation + 12)) - word(CElementRecord::kLocation + 4);
    // The words are widened to 64 bits before subtracting, so extreme coordinates cannot overflow.
    // A location of 10, 20, 210, 320 gives a width of 300 and a height of 200.
    const int64_t height = int64_t(word(CElementRecord::kLocation + 8)) - word(CElementRecord::kLocation);
    // The caption bar is painted inside the form, so a height that leaves nothing below it is
    // refused.
    if (width <= 0 || height <= kCaptionHeight || width > kMaxSide || height > kMaxSide)
        return kErrInvalidFormat;
    const auto flags = uint32_t(word(CElementRecord::kFlags));
    // The controls are listed in a set record, named by number or by name in the root; a root
    // without one is not a form.
    CResRef setRef(CElSetRecord::kType, 0);
    if (!(flags & CElementRecord::kHasSet)
        || !RefOf_(setRef, word(CElementRecord::kSetNumber), flags & CElementRecord::kSetByName, elem.data(),
            CElementRecord::kSetName, CElementRecord::kNameBytes))
        return kErrInvalidFormat;
    std::vector<char> set;
    CElementRecord::SOwnRef own;
    if (const int32_t r = CElementRecord::ReadResource(env, setRef, 0, &CElSetRecord::StorageP, set, own);
        r != kErrNone)
        return r;
    const auto count = uint32_t(CElementRecord::Word(set.data(), CElSetRecord::kCount));
    std::vector<SControl> controls;
    for (uint32_t i = 0; i < count; ++i) {
        const char* entry = set.data() + CElSetRecord::kHeaderSize + size_t(i) * CElSetRecord::kEntrySize;
        const std::string kind = CElementRecord::Text(entry, CElSetRecord::kKind, CElSetRecord::kKindBytes);
        CResRef ref(CElementRecord::kType, 0);
        const bool byName
            = uint32_t(CElementRecord::Word(entry, CElSetRecord::kEntryFlags)) & CElSetRecord::kByName;
        if (!RefOf_(ref, CElementRecord::Word(entry, CElSetRecord::kNumber), byName, entry,
                CElSetRecord::kName, CElSetRecord::kNameBytes))
            return kErrInvalidFormat;
        SControl c;
        // Only entries of the text kind have a text record; the other controls get an empty text.
        if (const int32_t r = ReadControl_(env, ref, kind == CTxElRecord::kType, elem, c.text); r != kErrNone)
            return r;
        // Three consecutive user words of the element record carry what the form needs: id, kind
        // and radio group.
        c.id = word(CElementRecord::kUser);
        const int32_t kindNumber = word(CElementRecord::kUser + 4);
        c.group = word(CElementRecord::kUser + 8);
        // The record holds top, left, bottom, right while tagRECT takes left, top, right, bottom,
        // hence the crossed offsets.
        c.rect = tagRECT {word(CElementRecord::kLocation + 4), word(CElementRecord::kLocation),
            word(CElementRecord::kLocation + 12), word(CElementRecord::kLocation + 8)};
        // The kind is checked before it is cast to EKind. The rectangle must be non-empty and lie
        // wholly in the form; touching the right or bottom edge is allowed.
        if (kindNumber < kLabel || kindNumber > kField || c.rect.left < 0 || c.rect.top < 0
            || c.rect.right > width || c.rect.bottom > height || c.rect.left >= c.rect.right
            || c.rect.top >= c.rect.bottom)
            return kErrInvalidFormat;
        c.kind = EKind(kindNumber);
        controls.push_back(std::move(c));
    }
    m_caption = std::move(caption);
    m_width = int32_t(width);
    m_height = int32_t(height);
    m_controls = std::move(controls);
    return kErrNone;
}

CDrawnForm::SControl* CDrawnForm::Find_(int32_t id)
{
    for (SControl& c : m_controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

const CDrawnForm::SControl* CDrawnForm::Find_(int32_t id) const
{
    for (const SControl& c : m_controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

bool CDrawnForm::Checked(int32_t id) const
{
    const SControl* c = Find_(id);
    return c && c->checked;
}

void CDrawnForm::SetChecked(int32_t id, bool checked)
{
    if (SControl* c = Find_(id))
        c->checked = checked;
}

// Checks one radio and clears the others with the same group number; groups with other numbers
// keep their state. An id that is not found changes nothing.
void CDrawnForm::CheckRadio(int32_t id)
{
    const SControl* chosen = Find_(id);
    if (!chosen)
        return;
    for (SControl& c : m_controls)
        if (c.kind == kRadio && c.group == chosen->group)
            c.checked = c.id == id;
}

// The live field is asked while the form runs, since typing does not reach c.text until Run ends;
// after that the stored copy answers.
std::string CDrawnForm::Text(int32_t id) const
{
    const SControl* c = Find_(id);
    if (!c)
        return std::string();
    return c->field ? c->field->Text() : c->text;
}

void CDrawnForm::SetText(int32_t id, const char* text)
{
    SControl* c = Find_(id);
    if (!c)
        return;
    // The record is written in either case, so a text set before the field exists becomes the
    // field's first content.
    c->text = text ? text : "";
    if (c->field)
        c->field->SetText(c->text.c_str());
}

tagRECT CDrawnForm::ControlRect(int32_t id) const
{
    const SControl* c = Find_(id);
    return c ? c->rect : tagRECT {};
}

// Centres in the work area, not the whole screen: a 400x200 window in a 1920x1040 area at (0, 0)
// goes to (760, 420).
void CDrawnForm::CentreOnScreen(px::Window window)
{
    tagRECT r;
    if (!px::WinRect(window, r))
        return;
    const tagRECT area = px::WorkArea();
    const int32_t width = r.right - r.left;
    const int32_t height = r.bottom - r.top;
    px::SetWinPos(window, area.left + (area.right - area.left - width) / 2,
        area.top + (area.bottom - area.top - height) / 2, width, height, true);
}

// Blocks until the form has ended. False means that the window could not be made; true says only
// that the form was shown, and what was chosen is known through the command.
bool CDrawnForm::Run(Command command, std::function<void(CDrawnForm&)> opened)
{
    m_command = std::move(command);
    if (!px::RegisterWindowClass(kClassName, &WindowProc_))
        return false;
    // The form passes itself along so that WindowProc_ can attach it to the window at creation;
    // later messages find the form that way.
    m_window = px::CreateWin(
        kClassName, m_caption.c_str(), 0, 0, m_width, m_height, false, true, px::kNoWindow, this);
    if (m_window == px::kNoWindow) {
        px::UnregisterWindowClass(kClassName);
        return false;
    }
    // A question opens in front of the window that asked it, palette, dialog or lab.
    px::SetWinLayer(m_window, px::Layer::kDialog);
    CentreOnScreen(m_window);
    // Runs before the text fields are made, so texts that the callback sets are what the fields
    // start with.
    if (opened)
        opened(*this);
    bool focused = false;
    for (SControl& c : m_controls) {
        if (c.kind != kField)
            continue;
        // CiRect takes top before left, unlike tagRECT. The field is set in by 2 pixels so that it
        // does not paint over the frame that PaintControl_ draws.
        const CiRect r(c.rect.top + 2, c.rect.left + 2, c.rect.bottom - 2, c.rect.right - 2);
        c.field = std::make_unique<CTextField>(m_window, r, CTextField::kAlignLeft, false);
        c.field->SetText(c.text.c_str());
        // The first field alone takes the focus, with its whole text selected so that typing
        // replaces it.
        if (!focused) {
            c.field->Focus();
            c.field->SetSelection(0, CTextField::kToEnd);
            focused = true;
        }
    }
    px::ShowWin(m_window, true);
    px::RaiseWin(m_window);
    // Must be read before the form becomes the active window, or there would be nothing to go back
    // to.
    const intptr_t previousActive = px::ActiveWin();
    px::SetActiveWin(m_window);
    px::SetFocusWin(m_window);
    // The display's keyboard goes to the form, and back to the window before it at the end, also
    // where no window manager moves it.
    px::FocusWinInput(m_window);
    Paint();
    while (!m_ended) {
        if (const auto& hook = TurnHook_())
            hook(*this);
        px::PumpSdl();
        px::Msg msg;
        // Taken before the messages are handled: if the counter has moved by the end of the turn,
        // the wait is skipped and the loop looks again at once.
        const uint64_t activity = px::Activity();
        while (!m_ended && px::PeekMsg(msg, px::kNoWindow, 0, 0, true)) {
            if (msg.message == px::kWmQuit) {
                // Quit is meant for the program's own loop, so it is put back in the queue. The
                // form ends in the same step and does not take it out a second time.
                px::PostMsg(msg.window, msg.message, msg.wParam, msg.lParam);
                Press(kCancelId);
                m_ended = true;
                break;
            }
            px::TranslateMsg(msg);
            px::DispatchMsg(msg);
        }
        // A signal to end the program ends the form as its cancel button does; the program's own
        // loop then quits.
        if (!m_ended && px::StopRequested()) {
            Press(kCancelId);
            m_ended = true;
        }
        // Nothing happened in this turn: the form waits for the next event instead of polling.
        if (!m_ended && px::Activity() == activity)
            px::WaitForEvents(kIdleWaitMs);
    }
    // The texts are saved and the fields released while the window still exists; both steps must
    // come before DestroyWin.
    for (SControl& c : m_controls) {
        if (c.field) {
            c.text = c.field->Text();
            c.field.reset();
        }
    }
    px::DestroyWin(m_window);
    m_window = px::kNoWindow;
    px::UnregisterWindowClass(kClassName);
    // The earlier window may have been closed while the form was open, so it is checked before it
    // gets the keyboard.
    if (px::IsWin(previousActive)) {
        px::SetActiveWin(previousActive);
        px::FocusWinInput(previousActive);
    }
    return true;
}

// Leaves the meaning of the id to the command, which may change controls or end the form. The
// repaint shows such changes, and is skipped when the form has ended or has no window.
void CDrawnForm::Press(int32_t id)
{
    if (m_command)
        m_command(*this, id);
    if (m_window != px::kNoWindow && !m_ended)
        Paint();
}

int32_t CDrawnForm::WindowProc_(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    // At this message the window has no form attached yet, so it is handled before the lookup.
    // Messages that arrive without a form get the default treatment.
    if (message == px::kWmCreate) {
        px::SetWinData(window, px::CreateParam(window));
        return 0;
    }
    auto* form = static_cast<CDrawnForm*>(px::WinData(window));
    if (!form)
        return px::DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case px::kWmPaint: {
        tagRECT paint;
        if (px::BeginPaint(window, paint)) {
            form->Paint();
            px::EndPaint(window);
        }
        return 0;
    }
    case px::kWmLButtonDown:
        form->Click_(px::PointX(lParam), px::PointY(lParam));
        return 0;
    case px::kWmKeyDown:
    case px::kWmChar:
        form->Key_(message, wParam, lParam);
        return 0;
    case px::kWmSysKeyDown:
        // Alt+F4, where no window manager takes it, is the form's close.
        if (wParam != kF4Key)
            return px::DefWindowProc(window, message, wParam, lParam);
        [[fallthrough]];
    case px::kWmClose:
        // The command hears of the cancel first; the form then ends whatever the command did,
        // unlike a press of Escape, where ending is left to the command.
        form->Press(kCancelId);
        form->m_ended = true;
        return 0;
    default:
        return px::DefWindowProc(window, message, wParam, lParam);
    }
}

void CDrawnForm::Click_(int32_t x, int32_t y)
{
    for (SControl& c : m_controls) {
        if (!Inside_(c.rect, x, y))
            continue;
        switch (c.kind) {
        case kButton:
        case kDefaultButton:
            // Nothing of the control is used after this call, so a command that alters the list of
            // controls does not leave a stale reference in use here.
            Press(c.id);
            return;
        case kCheck:
            c.checked = !c.checked;
            Paint();
            return;
        case kRadio:
            CheckRadio(c.id);
            Paint();
            return;
        case kField:
            c.field->Click(C2iVector(x, y), false);
            Paint();
            return;
        default:
            // Labels and groups leave only the switch, and the search goes on: a group listed
            // before the radios inside it does not keep clicks from them.
            break;
        }
    }
}

void CDrawnForm::Key_(uint32_t message, uint32_t wParam, int32_t lParam)
{
    // Return presses the first default button and Escape the first control with the cancel id.
    // Without such a control the key is swallowed and does not go to a field.
    if (message == px::kWmKeyDown && (wParam == kVkReturn || wParam == kVkEscape)) {
        for (const SControl& c : m_controls)
            if ((wParam == kVkReturn && c.kind == kDefaultButton)
                || (wParam == kVkEscape && c.id == kCancelId)) {
                Press(c.id);
                // The key that ended the form is its own to the end: its release, and the
                // character made of it, do not reach the window that gets the keyboard back.
                if (m_ended)
                    px::SpendKeyStroke(wParam);
                return;
            }
        return;
    }
    // The character that follows the key press is dropped too, so a field does not receive Return
    // or Escape as text.
    if (message == px::kWmChar && (wParam == kVkReturn || wParam == kVkEscape))
        return;
    CTextField* field = CTextField::FocusedIn(m_window);
    // Control+C outside a text field copies what the form says, as a system's message box does:
    // a message can be kept, or passed on, in its own words. Control as it was when C was typed.
    const int32_t held = px::DispatchedKeyModifiers();
    // A negative value means that no modifiers came with the message; the current state of the
    // Control key is used then.
    const bool control = held >= 0 ? (held & px::kModControl) != 0 : px::HeadlessKeyDown(px::kKeyControl);
    if (field == nullptr && message == px::kWmKeyDown && wParam == kVkC && control) {
        px::ClipboardPutText(Texts().c_str());
        return;
    }
    // Without a focused field, all other keys are dropped.
    if (field != nullptr)
        static_cast<void>(field->Send(message, wParam, lParam));
}

// Caption first, then each label that has text on a line of its own; buttons, checks and fields
// are left out.
std::string CDrawnForm::Texts() const
{
    std::string out = m_caption;
    for (const SControl& c : m_controls)
        if (c.kind == kLabel && !c.text.empty())
            out += "\n" + c.text;
    return out;
}

// Draws the whole form anew on each call and presents it once at the end. Control coordinates
// count from the window's top, caption bar included.
void CDrawnForm::Paint()
{
    CArgbSurface* s = px::WinSurface(m_window);
    if (!s)
        return;
    s->Fill(tagRECT {0, 0, m_width, m_height}, kFace);
    s->Fill(tagRECT {0, 0, m_width, kCaptionHeight}, kCaptionColour);
    px::DrawDialogText(*s, tagRECT {0, 0, m_width, kCaptionHeight}, 8, kCaptionHeight - 6, m_caption.c_str(),
        kWhite, kTextSize);
    Frame_(*s, tagRECT {0, 0, m_width, m_height}, kEdge);
    // Groups first, so that the controls inside lie over their frames.
    for (const SControl& c : m_controls)
        if (c.kind == kGroup)
            PaintControl_(c);
    for (const SControl& c : m_controls)
        if (c.kind != kGroup)
            PaintControl_(c);
    px::Present(m_window);
}

void CDrawnForm::PaintControl_(const SControl& c)
{
    // Used without a check because Paint, the caller, has already made sure that the surface
    // exists.
    CArgbSurface& s = *px::WinSurface(m_window);
    const tagRECT& r = c.rect;
    const int32_t middle = (r.top + r.bottom) / 2;
    // The text is drawn from its baseline, 4 pixels below the middle: a control from 40 to 60 has
    // its middle at 50 and its baseline at 54.
    const int32_t baseline = middle + 4;
    switch (c.kind) {
    case kLabel:
        px::DrawDialogText(s, r, r.left, baseline, c.text.c_str(), kBlack, kTextSize);
        break;
    case kButton:
    case kDefaultButton: {
        s.Fill(r, 0xFFE1E1E1u);
        Frame_(s, r, kBlack);
        if (c.kind == kDefaultButton)
            Frame_(s, tagRECT {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kBlack);
        const int32_t w = px::DialogTextWidth(c.text.c_str(), kTextSize);
        px::DrawDialogText(s, r, (r.left + r.right - w) / 2, baseline, c.text.c_str(), kBlack, kTextSize);
        break;
    }
    case kCheck:
    case kRadio: {
        // The box is 13 pixels square around the middle line: with the middle at 50 it reaches
        // from 44 to 57, the bottom row excluded.
        const tagRECT box {r.left, middle - kBox / 2, r.left + kBox, middle - kBox / 2 + kBox};
        CGdiDC dc(&s);
        CGdiBrush white {RefOf_(kWhite)};
        CGdiBrush black {RefOf_(kBlack)};
        CGdiBrush* previous = dc.SelectBrush(&white);
        if (c.kind == kCheck) {
            s.Fill(box, kWhite);
            Frame_(s, box, kBlack);
            if (c.checked) {
                // LineTo leaves out its end point, as in GDI, so the ends lie one pixel further:
                // both strokes of the cross cover pixels 3 to 9 of the box.
                dc.MoveToEx(box.left + 3, box.top + 3, nullptr);
                dc.LineTo(box.right - 3, box.bottom - 3);
                dc.MoveToEx(box.right - 4, box.top + 3, nullptr);
                dc.LineTo(box.left + 2, box.bottom - 3);
            }
        } else {
            dc.Ellipse(box.left, box.top, box.right, box.bottom);
            if (c.checked) {
                dc.SelectBrush(&black);
                dc.Ellipse(box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
            }
        }
        // The brushes are locals and are destroyed before the drawing context, so the earlier
        // brush must be selected again first.
        dc.SelectBrush(previous);
        px::DrawDialogText(s, r, r.left + kBox + 5, baseline, c.text.c_str(), kBlack, kTextSize);
        break;
    }
    case kGroup: {
        // The frame starts 7 pixels down so that its top edge runs behind the title. The fill
        // below then clears that stretch of the edge, 2 pixels wider than the text on either side.
        Frame_(s, tagRECT {r.left, r.top + 7, r.right, r.bottom}, kEdge);
        const int32_t w = px::DialogTextWidth(c.text.c_str(), kTextSize);
        s.Fill(tagRECT {r.left + 6, r.top, r.left + 10 + w, r.top + 15}, kFace);
        px::DrawDialogText(s, r, r.left + 8, r.top + 12, c.text.c_str(), kBlack, kTextSize);
        break;
    }
    case kField:
        // Background and frame come first and the live field paints over them; before Run has made
        // the field, only the empty box shows.
        s.Fill(r, kWhite);
        Frame_(s, r, kEdge);
        if (c.field)
            c.field->Paint();
        break;
    }
}
