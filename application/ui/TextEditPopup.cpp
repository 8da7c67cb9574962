/*
 * Lets the user edit one number of an element in a small popup and sends the result back to that
 * element. OpenTextEditPopup records the target, fills the field, places the popup over the target
 * and makes it modal. While the user types, TextFieldKeyProc stores the value and announces it,
 * HandleUIMessage copies it to m_value, and Close sends that to the target when committing. The
 * state sits in one shared record, so there is one edit at a time, and opening another commits the
 * first.
 */
#include "application/ui/TextEditPopup.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextEditCreation.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/CmFunction.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Platform.h"
#include "framework/windowing/application/PlatformData.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr const char* kTreeName = "text edit popup";
constexpr const char* kFieldName = "text edit field";
constexpr const char* kNextName = "activate next te";
constexpr size_t kNameBytes = 128;
constexpr uint32_t kReturn = 13;
constexpr uint32_t kEscape = 27;
constexpr uint32_t kTab = 9;
constexpr uint32_t kCancelKey = 0x6E;
constexpr uint32_t kUpKey = 0x26;
constexpr uint32_t kDownKey = 0x28;

// One set for the whole program.
struct SShared {
    CTextEditPopup* popup = nullptr;
    // Not owned, and it may become invalid while the popup is open, so it is tested with IsValid
    // before the result is sent.
    CElement* target = nullptr;
    CUIHostCanvas* targetWindow = nullptr;
    // A copy, so the caller's string need not outlive the opening call; the result messages carry
    // it as their class or name.
    char targetName[kNameBytes] = {};
    double lastValue = 0.0;
    CElement* field = nullptr;
    // The element for which the pointer's shape was changed, so that it is changed back once on
    // leaving.
    CElement* underPointer = nullptr;
};
SShared gShared;

// Reads back the pointer CreateFieldEdit_ stores in user datum 3; null until then.
CTextEdit* EditOf(const CElement* element)
{
    return element ? reinterpret_cast<CTextEdit*>(element->UserData(CExObject::kUser3)) : nullptr;
}

bool ShiftDown()
{
    CPlatform* platform = CPlatform::Appl();
    return platform && platform->ShiftDown();
}

} // namespace

// Registers itself as the program's popup; a later instance takes its place.
CTextEditPopup::CTextEditPopup(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    gShared.popup = this;
}

CTextEditPopup::~CTextEditPopup()
{
    // Just the registered popup clears the record, so destroying an older one leaves a newer one's
    // state alone.
    if (gShared.popup == this) {
        gShared.popup = nullptr;
        gShared.field = nullptr;
        gShared.underPointer = nullptr;
        gShared.targetWindow = nullptr;
        gShared.target = nullptr;
    }
}

CTextEditPopup* CTextEditPopup::Instance()
{
    return gShared.popup;
}

CTextEdit* CTextEditPopup::Edit() const
{
    return m_edits.Count() > 0 ? m_edits[0] : nullptr;
}

// The tree must be loaded before the field can be found, and the field recorded before
// CreateFieldEdit_, which reads it from the shared record.
int32_t CTextEditPopup::SetupElements(CResourceEnv* resEnv)
{
    if (!resEnv)
        return kErrParam;
    if (const int32_t r = SetupFromRes(*resEnv, kTreeName); r != kErrNone)
        return r;
    CElement* field = FindChildElement(HoElement(), kFieldName);
    if (!field)
        return kErrNotFound;
    gShared.field = field;
    field->SetButton(TextFieldButtonProc);
    field->SetHeartbeat(TextFieldHeartbeatProc);
    field->SetKey(TextFieldKeyProc);
    return CreateFieldEdit_();
}

int32_t CTextEditPopup::CreateFieldEdit_()
{
    CElement* field = gShared.field;
    CTextEdit* edit = nullptr;
    // Centred and single-line. The 32000 given here is replaced by the limit of 10 below, after
    // which an eleventh character is refused unless it replaces a selection.
    const CTextEditCreation creation(DestWindow(), field->Location(), 32000, 0, 8, 1, 0);
    if (const int32_t r = m_edits.CreateEdit(creation, edit); r != kErrNone)
        return r;
    field->SetUserData(CExObject::kUser3, intptr_t(edit));
    // The element's key procedure as well, so keys from the element and from the edit field end in
    // the same place, with the field element as self.
    edit->m_notify = TextFieldKeyProc;
    edit->m_notifyDatum = field;
    edit->m_flags |= CTextEdit::kNumeric;
    edit->SetMaxLength(10);
    return kErrNone;
}

// Keys count just while the popup is visible and its level equals the current modality level;
// otherwise 0 leaves them to others. Return commits, Escape discards, and Tab commits and asks for
// the next field.
int32_t CTextEditPopup::HandleKeyDown(CPlatformData* data)
{
    if (!data || !Visible() || Level() != (CmdFunction() ? CmdFunction()->ModalityLevel() : 0))
        return kErrNone;
    if (data->IsKeyMsg()) {
        // The program hands its windows the key in the first message word (the second is 0).
        const uint32_t key = uint32_t(data->Message0());
        CPlatform* platform = CPlatform::Appl();
        if (key == kReturn) {
            Close(true);
            return kUITaken;
        }
        if (key == kEscape || (key == kCancelKey && platform && platform->ControlDown())) {
            Close(false);
            return kUITaken;
        }
        if (key == kTab) {
            static_cast<void>(CloseAndNext(ShiftDown()));
            return kUITaken;
        }
    }
    return CUIHostCanvas::HandleKeyDown(data);
}

// The edit field is drawn after the canvas, which would otherwise paint over it. A hidden popup
// answers true without painting.
bool CTextEditPopup::Repaint(const CiRect* rect)
{
    if (!Visible())
        return true;
    const bool painted = CUIHostCanvas::Repaint(rect);
    m_edits.Redraw(rect);
    return painted;
}

int32_t CTextEditPopup::HandleUIMessage(const CUIMessage& message)
{
    // The command that opens the popup carries the tree's name as its own name but comes from
    // another group, which keeps commands of the popup's own elements out.
    if (message.m_kind == CUIMessage::kCommand && std::strcmp(message.m_group, kTreeName) != 0
        && std::strcmp(message.m_name, kTreeName) == 0) {
        if (CUICmFunction* cf = CmdFunction()) {
            // Raises the level by one, say from 0 to 1, and remembers it before the popup is
            // shown.
            cf->SetModalityLevel(cf->ModalityLevel() + 1);
            m_openLevel = cf->ModalityLevel();
        }
        Show(true);
        ToFront();
        UpdateNow();
        return kUITaken;
    }
    // The field's announcement: TextFieldKeyProc has stored the value before sending it, so the
    // shared value is already the new one. The message still goes on to the base class.
    if (message.m_kind == CUIMessage::kCommand && std::strcmp(message.m_group, kTreeName) == 0
        && std::strcmp(message.m_class, kFieldName) == 0)
        m_value = float(gShared.lastValue);
    return CUIHostCanvas::HandleUIMessage(message);
}

// Ends the modality and hides the popup before the target hears of it, so the target's handler
// runs with the popup closed and may open it again. Without commit nothing is sent.
int32_t CTextEditPopup::Close(bool commit)
{
    static_cast<void>(LeaveModality());
    Hide();
    SetPointerKind(0, 0);
    if (gShared.targetWindow) {
        gShared.targetWindow->UpdateNow();
        // Cleared before the target is notified, so a window that its handler sets by opening a
        // new edit is kept.
        gShared.targetWindow = nullptr;
    }
    CElement* target = gShared.target;
    if (commit && target && target->IsValid()) {
        // Cut towards zero and sent in both coordinates: 12.7 arrives as 12, -3.9 as -3.
        const int32_t v = int32_t(std::trunc(double(m_value)));
        CUIMessage message(CUIMessage::kCommand, target, C2iVector(v, v), C2iVector(0, 0), 0);
        message.m_class = gShared.targetName;
        message.m_group = kTreeName;
        static_cast<void>(target->Notification(message, target));
    }
    return kErrNone;
}

int32_t CTextEditPopup::CloseAndNext(bool shift)
{
    // Kept before closing, because the target's handler may open another edit and so change the
    // shared target. Its validity is tested after that handler has run.
    CElement* target = gShared.target;
    Close(true);
    if (!target || !target->IsValid())
        return kErrNone;
    // The receiver rebuilds the element's address from the low half in x and the high half in y.
    const auto address = uint64_t(reinterpret_cast<uintptr_t>(target));
    CUIMessage next(CUIMessage::kCommand, kNextName, gShared.targetName, kTreeName, 0);
    next.m_data[0] = shift ? 1 : 0;
    // The casts keep the bits: address 0x180002000 gives an x with the bits 0x80002000, a negative
    // number, and a y of 1. The low half must therefore be widened as unsigned.
    next.m_point1 = C2iVector(int32_t(uint32_t(address)), int32_t(uint32_t(address >> 32)));
    next.m_point2 = C2iVector(0, 0);
    return target->Notification(next, target);
}

void CommitTextEditPopup()
{
    if (CTextEditPopup* popup = gShared.popup; popup != nullptr && popup->Visible())
        popup->Close(true);
}

// Answers an error if there is no popup or target, or if the setup fails; otherwise the result of
// the target's notification.
int32_t OpenTextEditPopup(CElement* target, double value, const char* name, CUIHostCanvas* window)
{
    CTextEditPopup* popup = gShared.popup;
    if (!popup || !target)
        return kErrParam;
    // A previous edit still open is committed to its own target first.
    CommitTextEditPopup();
    gShared.target = target;
    // Must come before the popup's size and its edit field are asked for, as both depend on the
    // loaded tree.
    if (const int32_t r = popup->EnsureSetUp(); r != kErrNone)
        return r;
    // Set after the earlier edit is committed, since Close clears it.
    gShared.targetWindow = window;

    const CiRect local = target->LocalLocation();
    const C2iVector centre = target->LocalToPelixDesktop(
        C2iVector(local.left + local.Width() / 2, local.top + local.Height() / 2));
    const CiRect size = popup->Local();
    const int32_t w = size.Width();
    const int32_t h = size.Height();
    // In the order top, left, bottom, right. With a centre at x 200 and a width of 80 the popup
    // starts at 160; just the top left corner is used for the move.
    CiRect place(centre.y - h / 2, centre.x - w / 2, centre.y + h / 2, centre.x + w / 2);
    // Pushes the popup back onto the desktop: with a right edge of 1980 on a desktop ending at
    // 1920 it moves 60 to the left. Bottom and right are tested last, so they win if the popup is
    // larger than the desktop.
    if (CPlatform* platform = CPlatform::Appl()) {
        const CiRect desktop = platform->PelixDesktop();
        if (place.top < desktop.top)
            place.Offset(0, desktop.top - place.top);
        if (place.left < desktop.left)
            place.Offset(desktop.left - place.left, 0);
        if (place.bottom > desktop.bottom)
            place.Offset(0, desktop.bottom - place.bottom);
        if (place.right > desktop.right)
            place.Offset(desktop.right - place.right, 0);
    }

    std::strncpy(gShared.targetName, name ? name : "", kNameBytes - 1);
    // strncpy writes no terminator when the name fills its limit; 127 characters are kept at most.
    gShared.targetName[kNameBytes - 1] = '\0';

    CTextEdit* edit = popup->Edit();
    SetEditNumber(edit, float(value));
    if (edit) {
        edit->Activate(true);
        edit->SetSelection(0, 32000);
    }
    // Rounded through float like m_value, so both start out equal.
    gShared.lastValue = double(float(value));
    popup->SetValue(float(value));

    popup->MoveTo(place.TopLeft());
    popup->EnterModality(0);
    // Repeated once the popup is modal, so the field ends up with the focus and its whole text
    // selected, whatever the move and the modality did to them.
    if (edit) {
        edit->Activate(true);
        edit->SetSelection(0, 32000);
    }
    return target->Notification(CUIMessage(CUIMessage::kCommand, target, CUIMessage::kBroadcast), target);
}

// Whole numbers appear without decimals, others with two: 5 gives "5", 2.5 gives "2.50", and
// 3.0004 lies within the tolerance and gives "3".
void SetEditNumber(CTextEdit* edit, float value)
{
    if (!edit)
        return;
    const double whole = std::trunc(double(value));
    if (std::fabs(double(value) - whole) > 0.001)
        edit->SetFloat(value);
    else
        edit->SetInteger(int32_t(whole));
}

double TextEditPopupLastValue()
{
    return gShared.lastValue;
}

// The popup's m_value doesn't change here; it follows at the field's next announcement.
void SetTextEditPopupLastValue(double value)
{
    gShared.lastValue = value;
}

const char* TextEditPopupTargetName()
{
    return gShared.targetName;
}

// Stays set after the popup closes, so a target here doesn't mean that an edit is open.
CElement* TextEditPopupTarget()
{
    return gShared.target;
}

// Null again once the popup has closed.
CUIHostCanvas* TextEditPopupTargetWindow()
{
    return gShared.targetWindow;
}

CElement* TextEditPopupFieldElement()
{
    return gShared.field;
}

int32_t TextFieldButtonProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData& data)
{
    // The edit field was created in the popup's coordinates, so the desktop point is converted to
    // those and not to the element's.
    if (CTextEdit* edit = EditOf(self); edit && gShared.popup)
        edit->HandleClick(gShared.popup->PelixDesktopToLocal(data.PointerLoc()), data.ShiftWasDown());
    hit = self;
    return kErrNone;
}

// Takes the edit from the shared field, not from self, and does nothing unless it has the focus.
// Except for Tab, each key ends in an announcement of the present value, even one the field
// refuses.
int32_t TextFieldKeyProc(CElement* self, CElement*& hit, CPlatformData& data)
{
    CTextEdit* edit = EditOf(gShared.field);
    if (!edit || !edit->HasFocus())
        return kErrNone;
    CPlatform* platform = CPlatform::Appl();
    const uint32_t key = data.CharCode();
    if (data.IsKeyMsg() && key == kTab) {
        if (gShared.popup)
            static_cast<void>(gShared.popup->CloseAndNext(ShiftDown()));
        if (platform)
            platform->FlushQueue();
        hit = self;
        return kErrNone;
    }
    // The message type has to be tested, since 0x26 and 0x28 are also the characters '&' and '('.
    if (data.IsKeyMsg() && (key == kUpKey || key == kDownKey)) {
        // Shift wins when Option is held too.
        const float step = ShiftDown() ? 10.0f : platform && platform->OptionDown() ? 0.1f : 1.0f;
        edit->StepValue(key == kUpKey, step);
    } else if (!edit->HandleCommandKey(key, 0) && !edit->RefusesChar(key)) {
        edit->ClampToRange(key);
        hit = self;
    }
    CUIMessage message(CUIMessage::kCommand, self, CUIMessage::kBroadcast);
    message.m_class = kFieldName;
    // The message carries the whole part, 7 for 7.8; the full value goes into the shared record,
    // which must be written before the notification because HandleUIMessage reads it there.
    message.m_data[0] = int32_t(std::trunc(edit->Value()));
    gShared.lastValue = edit->Value();
    return self->Notification(message, self);
}

// Changes the pointer's shape over the field while it has the focus and restores it just if this
// element had changed it, so shapes set elsewhere are left alone.
int32_t TextFieldHeartbeatProc(CElement* self, const C2iVector& point)
{
    const CTextEdit* edit = EditOf(self);
    if (edit && edit->HasFocus()) {
        const CiRect local = self->LocalLocation();
        // The far edges are outside: at a width of 50, x runs from 0 to 49.
        if (point.x >= 0 && point.x < local.Width() && point.y >= 0 && point.y < local.Height()) {
            SetPointerKind(2, 0);
            gShared.underPointer = self;
        } else if (gShared.underPointer == self) {
            SetPointerKind(0, 0);
            gShared.underPointer = nullptr;
        }
    }
    // The palette under the popup keeps its own heartbeat while the popup is modal.
    static const CCFEntryParms kNoParms;
    // The window's heartbeat entry is found by its address as a CHoCanvas. The cast must stay, as
    // a base class's address can differ from that of the whole object.
    if (gShared.targetWindow)
        if (CAppl* appl = CAppl::Appl(); appl && appl->HeartbeatCF())
            if (CCFEntry* entry
                = appl->HeartbeatCF()->IdToEntry(intptr_t(static_cast<CHoCanvas*>(gShared.targetWindow))))
                static_cast<void>(CCmFunction::Execute(entry, &kNoParms));
    return kErrNone;
}
