/*
 * Gives editor dialogs their common life: building the tree and its text fields, entering a
 * modality level, routing keys and commands, and closing. Input in a field reaches the static
 * element procedures, which find their frame through the element's root and leave the typed number
 * in m_typedValue. HandleUIMessage then has CommitTextField take that value before "ok" or
 * "cancel" is looked at. A dialog sets up its frame first, then its fields, and only then enters
 * modality with a focus.
 */
#include "application/editors/EditorFrame.h"

#include "application/dialogs/DialogSupport.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextEditPopup.h"
#include "application/ui/TextField.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kCentred = 1;
constexpr uint32_t kTabKey = 9;
// Read as characters these two codes are '&' and '(', so TextFieldKey tests IsKeyMsg before it
// treats them as arrows.
constexpr uint32_t kUpKey = 0x26;
constexpr uint32_t kDownKey = 0x28;

} // namespace

CEditorFrame::CEditorFrame(CUICmFunction* cmdFunction, CResourceEnv* resEnv, const char* root)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
    , m_root(root)
{
    m_hasShadow = 1;
}

CEditorFrame::~CEditorFrame()
{
    static_cast<void>(m_TextEdits.DeleteAll());
}

CTextEdit* CEditorFrame::EditNamed(const char* name) const
{
    const int32_t index = m_fields.IndexOf(name);
    return index >= 0 ? m_fields.Edit(uint32_t(index)) : nullptr;
}

int32_t CEditorFrame::HandleKeyDown(CPlatformData* data)
{
    CUICmFunction* cf = CmdFunction();
    // Tab is taken here only while the dialog is visible, stands at the current modality level,
    // has fields and none of them holds the focus. Otherwise the key goes on to the host canvas.
    if (data && data->IsKeyMsg() && data->KeyCode() == kTabKey && Visible() && cf
        && Level() == cf->ModalityLevel() && m_fields.Count() > 0 && !CTextField::FocusedIn(DestWindow())) {
        CPlatform* platform = CPlatform::Appl();
        m_fields.FocusNext(platform && platform->ShiftDown());
        return kUITaken;
    }
    return CUIHostCanvas::HandleKeyDown(data);
}

bool CEditorFrame::Repaint(const CiRect* rect)
{
    if (!Visible())
        return true;
    const bool painted = CHoCanvas::Repaint(rect);
    // The edits are drawn after the canvas, since the canvas would otherwise paint over their
    // text.
    m_TextEdits.Redraw(rect);
    return painted;
}

int32_t CEditorFrame::HandleUIMessage(const CUIMessage& message)
{
    // A hidden dialog drops every message here, so a derived class has to look for its opening
    // message before it calls this method.
    if (!Visible())
        return kErrNone;
    if (message.m_kind == CUIMessage::kCommand && NameIs(message.m_group, m_root)) {
        // A field's key: committed at once, then the message goes on.
        if (NameIs(message.m_class, kTextEditClass))
            static_cast<void>(CommitTextField(message.m_name));
        if (NameIs(message.m_name, kCancel)) {
            CloseDialog();
            return kUITaken;
        }
        // The dialog is already hidden and its modality level left when Apply runs. An error from
        // Apply is returned, but the dialog stays closed.
        if (NameIs(message.m_name, kOk)) {
            CloseDialog();
            const int32_t r = Apply();
            return r != kErrNone ? r : kUITaken;
        }
        // Any result but kErrNone, be it kUITaken or an error, ends the handling; kErrNone lets
        // the host canvas see the message too.
        if (const int32_t r = HandleCommand(message); r != kErrNone)
            return r;
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

int32_t CEditorFrame::CommitTextField(const char*)
{
    return kErrGeneric;
}

int32_t CEditorFrame::TextFieldButton(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    CEditorFrame* frame = FrameOf(self);
    return frame ? frame->m_fields.Click(self, hit, point, data.ShiftWasDown()) : kErrNone;
}

int32_t CEditorFrame::TextFieldHeartbeat(CElement* self, const C2iVector& point)
{
    CEditorFrame* frame = FrameOf(self);
    return frame ? frame->m_fields.Pointer(self, point) : kErrNone;
}

int32_t CEditorFrame::TextFieldKey(CElement* self, CElement*& hit, CPlatformData& data)
{
    CPlatform* platform = CPlatform::Appl();
    const bool shift = platform && platform->ShiftDown();
    const bool option = platform && platform->OptionDown();
    const bool command = platform && platform->CommandDown();
    CEditorFrame* frame = FrameOf(self);
    CTextEdit* edit = CNumberFields::KeyForField(self, hit, data, shift);
    if (!frame || !edit)
        return kErrNone;
    const uint32_t key = data.CharCode();
    if (data.IsKeyMsg() && (key == kUpKey || key == kDownKey)) {
        // Up raises and Down lowers the value by the step for the modifiers held.
        edit->StepValue(key == kUpKey, frame->ArrowStep(self, shift, option, command));
    } else if (!edit->HandleCommandKey(key, command ? 1 : 0) && !edit->RefusesChar(key)) {
        // Reached only by a character that is neither a command key nor refused by the edit; hit
        // is set for this case alone.
        edit->ClampToRange(key);
        hit = self;
    }
    return CNumberFields::Report(self, edit, frame->m_typedValue, 0, edit->TextLength() > 0 ? 1 : 0);
}

CEditorFrame* CEditorFrame::FrameOf(const CElement* element)
{
    const auto* root = element ? dynamic_cast<const CHoElement*>(element->Root()) : nullptr;
    return root ? dynamic_cast<CEditorFrame*>(root->Canvas()) : nullptr;
}

void CEditorFrame::WriteFieldValue(CTextEdit* edit, double value)
{
    // The narrowing to float keeps 24 significant bits, so 16777217 would be written as 16777216.
    SetEditNumber(edit, float(value));
}

int32_t CEditorFrame::SetUpFrame(CResourceEnv* resEnv, EButtonLook look, bool hasCancel)
{
    // Fields and edits are emptied before the tree is built, so that a repeated set-up doesn't add
    // to the old ones.
    m_fields.Clear();
    static_cast<void>(m_TextEdits.DeleteAll());
    int32_t result = kErrNone;
    if (look == kOpacityButtons)
        result = SetUpOpacityButtonDialog(*this, resEnv, m_root, kOk, hasCancel ? kCancel : nullptr);
    else
        result = hasCancel ? SetUpOkCancelDialog(*this, resEnv, m_root)
                           : SetUpDialogTree(*this, resEnv, m_root, kOk, true);
    return result;
}

int32_t CEditorFrame::SetUpTextFields(const char* const* names, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        CElement* element = nullptr;
        // The first failure ends the loop; fields made before it stay in m_fields until the next
        // SetUpFrame.
        if (const int32_t r = FindAndBindElement(names[i], element,
                {.button = TextFieldButton, .heartbeat = TextFieldHeartbeat, .key = TextFieldKey});
            r != kErrNone)
            return r;
        if (const int32_t r = CreateTextField(element); r != kErrNone)
            return r;
    }
    m_fields.SetCurrent(m_fields.Field(0));
    return kErrNone;
}

int32_t CEditorFrame::CreateTextField(CElement* element)
{
    if (!CNumberFields::MakeEdit(*this, m_TextEdits, element, kCentred, TextFieldKey))
        return kErrMemory;
    // Added only once its edit exists, so a failed field never enters the list.
    m_fields.Add(element);
    return kErrNone;
}

int32_t CEditorFrame::CreateNameField(CElement* element, int32_t maxLength)
{
    if (!CNumberFields::MakeEdit(*this, m_TextEdits, element, kCentred, TextFieldKey, false, maxLength))
        return kErrMemory;
    m_fields.Add(element);
    return kErrNone;
}

void CEditorFrame::EnterWithFocus(CElement* fallback)
{
    EnterModality(0);
    CElement* field = m_fields.Current() ? m_fields.Current() : fallback;
    if (field)
        m_fields.Focus(field);
}

void CEditorFrame::EnterByMessage(uint8_t erase)
{
    EnterModality(erase);
    // Posted after EnterModality, so receivers already find the new level.
    if (CUICmFunction* cf = CmdFunction())
        static_cast<void>(cf->Post(CUIMessage(
            CUIMessage::kCommand, "ModalityChanged", "CUIHostCanvas", nullptr, CUIMessage::kBroadcast)));
}

void CEditorFrame::CloseDialog()
{
    static_cast<void>(LeaveModality());
    Hide();
}

void CEditorFrame::MoveNearPointer()
{
    CPlatform* platform = CPlatform::Appl();
    if (!platform)
        return;
    const C2iVector pointer = platform->PointerLoc();
    // The desktop's usable area (without the menu bar), or the whole desktop when it has none.
    CiRect desktop = platform->PelixAvailableWindowPositioningBounds();
    if (desktop.Width() <= 0 || desktop.Height() <= 0)
        desktop = platform->PelixDesktop();
    const CiRect size = Destination();
    C2iVector at(pointer.x + kPointerOffsetX, pointer.y + kPointerOffsetY);
    // With a desktop from 0 to 1920 and a dialog 300 wide, a left edge of 1800 is pulled back to
    // 1620.
    if (at.x + size.Width() > desktop.right)
        at.x = desktop.right - size.Width();
    if (at.y + size.Height() > desktop.bottom)
        at.y = desktop.bottom - size.Height();
    // Left and top are held last, so a dialog larger than the desktop keeps its upper left corner
    // in view: 2000 wide on 1920 gives -80, then 0.
    if (at.x < desktop.left)
        at.x = desktop.left;
    if (at.y < desktop.top)
        at.y = desktop.top;
    MoveTo(at);
}

bool CEditorFrame::IsOpenMessage(const CUIMessage& message) const
{
    return IsOpenRequest(message, m_root);
}

int32_t CEditorFrame::BeginMessageOpening()
{
    if (const int32_t r = EnsureSetUp(); r != kErrNone)
        return r;
    // kErrNone tells the caller that the dialog is set up but still hidden and has to be opened;
    // kUITaken means it was open and has only been raised.
    if (!Visible())
        return kErrNone;
    ToFront();
    return kUITaken;
}

bool CEditorFrame::IsClosingMessage(const CUIMessage& message) const
{
    // Ask this before HandleUIMessage, which hides the dialog on both names and so makes the
    // answer false.
    return Visible() && message.m_kind == CUIMessage::kCommand && NameIs(message.m_group, m_root)
        && (NameIs(message.m_name, kOk) || NameIs(message.m_name, kCancel));
}

double CEditorFrame::ClampTypedValue(CTextEdit* edit, double low, double high)
{
    // Not a number is held to the low bound.
    const double value = std::isnan(m_typedValue) ? low : std::clamp(m_typedValue, low, high);
    // A NaN equals nothing, itself included, so it always goes on to the correction. With limits 1
    // and 4000, a typed 5000 becomes 4000 in m_typedValue and in the field, with a beep.
    if (value == m_typedValue)
        return value;
    m_typedValue = value;
    WriteFieldValue(edit, value);
    if (edit)
        edit->Redraw(true);
    PelixBeep_();
    return value;
}

float CEditorFrame::ArrowStep(const CElement*, bool shift, bool option, bool) const
{
    // Shift wins when Option is held as well.
    return shift ? 10.0f : option ? 0.1f : 1.0f;
}

float CEditorFrame::DisplayUnitStep(bool shift, bool option)
{
    // Unlike in ArrowStep, the two keys combine: both give 2.56, between Option's 0.08 and Shift's
    // 10.24.
    if (shift)
        return option ? 2.56f : 10.24f;
    return option ? 0.08f : 5.12f;
}

int32_t CEditorFrame::Apply()
{
    return kErrNone;
}

int32_t CEditorFrame::HandleCommand(const CUIMessage&)
{
    // kErrNone stands for "not handled" and keeps the message moving.
    return kErrNone;
}
