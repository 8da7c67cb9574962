/*
 * Runs a modal prompt for a name, with one text edit laid over an element of the tree. The element
 * carries the edit's address in its kUser3 slot, and the static procedures for clicks, pointer and
 * keys find the edit through it. Set-up creates the edit, Open fills and selects it, and a message
 * from the name field makes HandleUIMessage cut a name that is too long. The dialog also works
 * without an edit, so the methods test for one.
 */
#include "application/dialogs/SaveNewTexture.h"

#include "application/dialogs/DialogSupport.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextEditCreation.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kNameField = "save text edit";
constexpr uint32_t kReturn = 13;
constexpr uint32_t kEscape = 27;
constexpr uint32_t kTab = 9;
// What the field takes before the dialog cuts it.
constexpr int32_t kFieldLength = 64;
constexpr int32_t kTextCursor = 2;
// Larger than any text the field accepts, so a selection from 0 to here covers the whole text.
constexpr int32_t kWholeText = 32000;

CSaveNewTexture* s_instance = nullptr;
// The name field while the pointer is over it.
CElement* s_fieldUnderPointer = nullptr;

CTextEdit* EditOf(const CElement* element)
{
    // The slot holds a plain address without ownership; 0 means no edit. It must be rewritten
    // whenever the dialog replaces its edit, or the procedures would use a deleted one.
    return element ? reinterpret_cast<CTextEdit*>(element->UserData(CExObject::kUser3)) : nullptr;
}

} // namespace

CSaveNewTexture::CSaveNewTexture(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    s_instance = this;
}

CSaveNewTexture::~CSaveNewTexture()
{
    // Deleting an older dialog must not unregister a newer one that has taken its place.
    if (s_instance == this)
        s_instance = nullptr;
    // The record outlives the dialog, so it is dropped here before it could point at an element
    // that is gone.
    if (s_fieldUnderPointer == m_pNameElement)
        s_fieldUnderPointer = nullptr;
}

CSaveNewTexture* CSaveNewTexture::Instance()
{
    return s_instance;
}

int32_t CSaveNewTexture::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpDialogTree(*this, resEnv, kTree, "save ok", false); r != kErrNone)
        return r;
    static_cast<void>(
        FindAndBindElement("save ok", m_pOk, {.button = ImageButtonProc, .key = ImageButtonReturnKeyProc}));
    static_cast<void>(FindAndBindElement(
        "save cancel", m_pCancel, {.button = ImageButtonProc, .key = ImageButtonCancelKeyProc}));
    CElement* info = nullptr;
    static_cast<void>(FindAndBindElement("save info text", info));
    m_pInfoText = dynamic_cast<CTxElement*>(info);
    // Dropped before the search, so a repeated set-up that finds no name field does not keep the
    // edit of the earlier one.
    m_pEdit.reset();
    m_pNameElement = nullptr;
    CElement* name = nullptr;
    if (FindAndBindElement(
            kNameField, name, {.button = NameFieldClick, .heartbeat = NameFieldPointer, .key = NameFieldKey})
        == kErrNone) {
        m_pNameElement = name;
        // A failed creation does not fail the set-up; the dialog then opens without an edit.
        static_cast<void>(CreateTextField(name));
    }
    return kErrNone;
}

int32_t CSaveNewTexture::CreateTextField(CElement* element)
{
    m_pEdit.reset();
    if (element == nullptr)
        return kErrParam;
    std::unique_ptr<CTextEdit> edit;
    if (PoolCreateOwned(edit, CTextEditCreation(DestWindow(), element->Location(), kWholeText, 0, 0, 0, 0))
            != kErrNone
        || edit->Field() == nullptr) {
        // The previous edit was deleted at the top of this method, so the slot has to be cleared
        // on failure too.
        element->SetUserData(CExObject::kUser3, 0);
        return kErrMemory;
    }
    // The address stays valid after the move into m_pEdit below, since moving a unique_ptr hands
    // over the same object.
    element->SetUserData(CExObject::kUser3, intptr_t(edit.get()));
    // The edit reports to the same procedure that the element uses for keys, with the element as
    // its datum.
    edit->m_notify = NameFieldKey;
    edit->m_notifyDatum = element;
    edit->SetMaxLength(kFieldLength);
    edit->Activate(true);
    edit->SetSelection(0, kWholeText);
    m_pEdit = std::move(edit);
    return kErrNone;
}

int32_t CSaveNewTexture::SetInfoText(uint32_t index)
{
    if (m_pInfoText != nullptr)
        static_cast<void>(SetElementTextIndex(m_pInfoText, index, 1, 0));
    return kErrNone;
}

int32_t CSaveNewTexture::Open(const char* name)
{
    if (const int32_t r = EnsureSetUp(); r != kErrNone)
        return r;
    // A null name keeps whatever text the field already has.
    if (name != nullptr && m_pEdit)
        m_pEdit->SetText(name);
    EnterModality(0);
    if (m_pEdit) {
        // Repeated on each opening, because the focus and selection made at creation may have
        // changed since. With the whole text selected, typing replaces the suggested name.
        m_pEdit->Activate(true);
        m_pEdit->SetSelection(0, kWholeText);
    }
    return kErrNone;
}

bool CSaveNewTexture::Repaint(const CiRect* rect)
{
    if (!Visible())
        return true;
    const bool painted = CUIHostCanvas::Repaint(rect);
    // Drawn after the tree, since the edit lies over its element and the element's own painting
    // would cover it.
    if (m_pEdit)
        m_pEdit->Redraw(false);
    return painted;
}

int32_t CSaveNewTexture::HandleUIMessage(const CUIMessage& message)
{
    if (!Visible())
        return kErrNone;
    if (IsOwnCommand(message, kTree, kNameField)) {
        if (!m_pEdit)
            return kUITaken;
        // Copied before SetText replaces the edit's content, and a null text is treated as empty.
        const std::string text = m_pEdit->Text() != nullptr ? m_pEdit->Text() : "";
        // The limit counts one more than the bytes kept, so a name of exactly kNameLimit - 1 bytes
        // passes and one byte more is cut with a beep.
        if (text.size() > size_t(kNameLimit - 1)) {
            m_pEdit->SetText(text.substr(0, kNameLimit - 1).c_str());
            m_pEdit->Redraw(false);
            PelixBeep_();
        }
        return kUITaken;
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

int32_t CSaveNewTexture::NameFieldClick(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    hit = self;
    CTextEdit* edit = EditOf(self);
    if (edit == nullptr)
        return kErrNone;
    if (!edit->HasFocus())
        edit->Activate(true);
    const CiRect where = self->Location();
    // The point is relative to the element, while the edit is given the position with the
    // element's corner added: (5, 3) in an element at left 40, top 100 becomes (45, 103).
    edit->HandleClick(C2iVector(where.left + point.x, where.top + point.y), data.ShiftWasDown());
    return kErrNone;
}

int32_t CSaveNewTexture::NameFieldPointer(CElement* self, const C2iVector& point)
{
    const CTextEdit* edit = EditOf(self);
    if (edit == nullptr || !edit->HasFocus())
        return kErrNone;
    const CiRect local = self->LocalLocation();
    // The far edges are outside: a field 120 wide accepts x from 0 to 119.
    if (point.x >= 0 && point.x < local.Width() && point.y >= 0 && point.y < local.Height()) {
        SetPointerKind(kTextCursor, 0);
        s_fieldUnderPointer = self;
        return kUITaken;
    }
    // The pointer is put back only by the field that changed it, and once, so the shape set by
    // another element is left alone.
    if (s_fieldUnderPointer == self) {
        SetPointerKind(0, 0);
        s_fieldUnderPointer = nullptr;
    }
    return kErrNone;
}

int32_t CSaveNewTexture::NameFieldKey(CElement* self, CElement*& hit, CPlatformData& data)
{
    CTextEdit* edit = EditOf(self);
    if (edit == nullptr || !edit->HasFocus())
        return kErrNone;
    const uint32_t key = data.CharCode();
    // Returned without claiming the hit, which leaves Return and Escape to the key procedures
    // bound to the ok and cancel buttons.
    if (key == kEscape || key == kReturn)
        return kErrNone;
    hit = self;
    // Tab is claimed but does nothing to the text, as there is no second field to move to.
    if (key == kTab)
        return kErrNone;
    CAppl* appl = CAppl::Appl();
    // Without an application object the command key counts as not held.
    edit->HandleCommandKey(key, appl != nullptr ? appl->CommandDown() : 0);
    if (!edit->RefusesChar(key))
        edit->ClampToRange(key);
    CUIMessage message(CUIMessage::kCommand, self, CUIMessage::kBroadcast);
    // Read after the key has been handled, so it describes the text as it now stands: 1 when the
    // field holds something, 0 when it is empty.
    message.m_data[0] = edit->TextLength() > 0 ? 1 : 0;
    return self->Notification(message, self);
}
