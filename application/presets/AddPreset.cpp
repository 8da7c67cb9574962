/*
 * Runs a modal dialog with two text fields and a preview drawn from an object the caller supplies.
 * SetupElements comes first: it binds the elements, creates the fields and subscribes to the
 * application's heartbeat. The static element procedures find their way back through the elements'
 * user slots, where slot 1 holds the preview, slot 2 the dialog and slot 3 the text edit. The
 * heartbeat passes the pointer to the elements and carries on a pending ray-traced preview.
 * Closing drops the preview but clears no text here, so GetDescription is meant to be read after
 * the message has gone on.
 */
#include "application/presets/AddPreset.h"

#include "application/dialogs/DialogSupport.h"
#include "application/files/PresetDescription.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextEditCreation.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/CmFunction.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <tuple>

namespace {

constexpr uint32_t kTab = 9;
// More than either field can hold (63 and 256), so a selection from 0 to here spans the whole
// text.
constexpr int32_t kSelectAll = 32000;

CTextEdit* EditOf(const CElement* element)
{
    return element ? reinterpret_cast<CTextEdit*>(element->UserData(CExObject::kUser3)) : nullptr;
}

} // namespace

CAddPreset::CAddPreset(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

CAddPreset::~CAddPreset()
{
    // The heartbeat list holds this dialog as a plain integer, so the entry has to go before the
    // object does.
    UnsubscribeHeartbeat_();
    static_cast<void>(m_edits.DeleteAll());
}

CAddPreset* CAddPreset::OwnerOf_(const CElement* element)
{
    return element ? reinterpret_cast<CAddPreset*>(element->UserData(CExObject::kUser2)) : nullptr;
}

int32_t CAddPreset::CreateField_(CElement* element, int32_t length, bool multiLine, CTextEdit*& edit)
{
    edit = nullptr;
    const CTextEditCreation creation(DestWindow(), element->Location(), length, 0, 8, 0, multiLine ? 1 : 0);
    if (const int32_t r = m_edits.CreateEdit(creation, edit); r != kErrNone)
        return r;
    // Stored as CAddPreset and read back as the same type by OwnerOf_; a cast from another base
    // pointer would not survive the trip through intptr_t.
    element->SetUserData(CExObject::kUser2, intptr_t(this));
    element->SetUserData(CExObject::kUser3, intptr_t(edit));
    edit->SetMaxLength(length);
    edit->m_notify = &CAddPreset::EditKey_;
    // The element is the datum, so that EditKey_ can reach both the dialog and the edit through
    // its slots.
    edit->m_notifyDatum = element;
    return kErrNone;
}

int32_t CAddPreset::SetupElements(CResourceEnv* resEnv)
{
    if (const int32_t r = SetUpOpacityButtonDialog(*this, resEnv, kTree, "ok", "cancel"); r != kErrNone)
        return r;
    // Both elements are bound into the same member, so the order matters: the last one,
    // kPreviewElement, stays in m_previewElement, while the wide one is left hidden. Either one
    // missing fails the setup.
    for (const char* name : {kWidePreviewElement, kPreviewElement}) {
        if (const int32_t r = FindAndBindElement(name, m_previewElement, {.button = ClickProc});
            r != kErrNone)
            return r;
        static_cast<void>(m_previewElement->Hide(0));
    }
    m_previewRect = m_previewElement->Location();
    m_previewElement->SetRender(&CAddPreset::DrawPreview_);
    // Edits from an earlier setup go first, so that a second call does not stack new fields on old
    // ones.
    static_cast<void>(m_edits.DeleteAll());
    // The tuples carry the addresses of the members, so binding and creation below fill
    // m_nameElement, m_nameEdit and their description counterparts directly.
    for (auto [name, element, edit, length, multiLine] :
        {std::tuple {kNameElement, &m_nameElement, &m_nameEdit, kNameLength, false},
            std::tuple {
                kDescriptionElement, &m_descriptionElement, &m_descriptionEdit, kDescriptionLength, true}}) {
        if (const int32_t r = FindAndBindElement(
                name, *element, {.button = &CAddPreset::EditClick_, .heartbeat = &CAddPreset::EditPointer_});
            r != kErrNone)
            return r;
        if (const int32_t r = CreateField_(*element, length, multiLine, *edit); r != kErrNone)
            return r;
    }
    // Subscribed last, so a first setup that fails earlier leaves no entry in the heartbeat list.
    return SubscribeHeartbeat_() ? kErrNone : kErrCreation;
}

bool CAddPreset::SubscribeHeartbeat_()
{
    // Dropping the earlier subscription first keeps this dialog to one entry, however often setup
    // runs.
    UnsubscribeHeartbeat_();
    CAppl* appl = CAppl::Appl();
    m_subscribed
        = appl && appl->HeartbeatCF() && appl->SubscribeToHCF(intptr_t(this), &CAddPreset::OnHeartbeat_);
    return m_subscribed;
}

void CAddPreset::UnsubscribeHeartbeat_()
{
    CAppl* appl = CAppl::Appl();
    CCmFunction* list = appl && m_subscribed ? appl->HeartbeatCF() : nullptr;
    for (uint32_t i = 0; list && i < list->Count(); ++i) {
        const CCFEntry& entry = (*list)[i];
        // Both identity and procedure have to match, so another subscription under the same
        // identity is left alone. The loop ends at the removal because the later entries shift
        // down.
        if (entry.Identity() == intptr_t(this) && entry.Procedure() == &CAddPreset::OnHeartbeat_) {
            list->RemoveAt(i);
            break;
        }
    }
    m_subscribed = false;
}

int32_t CAddPreset::DrawPreview_(CElement* self, uint32_t, CImage* image)
{
    auto* preview = self ? reinterpret_cast<CPreviewObject*>(self->UserData(CExObject::kUser1)) : nullptr;
    // Without a preview there is nothing to draw, which counts as success.
    if (!preview || !preview->m_pImage || !image)
        return kErrNone;
    return image->Resample(preview->m_pImage, CImage::kNearest) ? kErrNone : kErrMemory;
}

int32_t CAddPreset::OnHeartbeat_(intptr_t canvas, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* dialog = reinterpret_cast<CAddPreset*>(canvas);
    if (!dialog || !parms || dialog->IsInputBlocked(*parms) || !dialog->Visible())
        return kErrNone;
    // The fields' pointer procedures see the pointer.
    if (CAppl* appl = CAppl::Appl(); appl && dialog->HoElement())
        static_cast<void>(
            dialog->HoElement()->Heartbeat(dialog->HoElement()->PelixDesktopToLocal(appl->PointerLoc())));
    // The pointer is passed on above even without a preview. From here on, work is done only while
    // a ray-traced preview is pending, one DrawPreview call per heartbeat.
    CPreviewObject* preview = dialog->m_preview;
    if (!preview || !preview->m_fRayTraced || !preview->m_preview.m_fPending)
        return kErrNone;
    return preview->DrawPreview(dialog, dialog->m_previewRect, 0);
}

bool CAddPreset::Repaint(const CiRect* rect)
{
    if (!Visible())
        return true;
    // The canvas paints first so that the fields end up on top of it.
    const bool painted = CUIHostCanvas::Repaint(rect);
    m_edits.Redraw(rect);
    return painted;
}

// The preview is kept twice: the heartbeat and the drag read m_preview, while DrawPreview_ reads
// the element's slot. Change it through here, after SetupElements, so that both agree.
int32_t CAddPreset::SetPreview(CPreviewObject* preview)
{
    m_preview = preview;
    if (!m_previewElement)
        return kErrNone;
    return m_previewElement->SetUserData(CExObject::kUser1, intptr_t(preview));
}

// With null, both fields are deactivated and none becomes active.
void CAddPreset::Focus_(CTextEdit* edit)
{
    for (CTextEdit* other : {m_nameEdit, m_descriptionEdit})
        if (other && other != edit)
            other->Activate(false);
    if (!edit)
        return;
    edit->Activate(true);
    edit->SetSelection(0, kSelectAll);
}

bool CAddPreset::SetName(const char* name)
{
    if (m_nameEdit) {
        Focus_(m_nameEdit);
        m_nameEdit->SetText(name ? name : "");
        // Focus_ selected the old text, so the selection is made again for the new one.
        m_nameEdit->SetSelection(0, kSelectAll);
        m_edits.Redraw(nullptr);
    }
    if (m_descriptionEdit)
        m_descriptionEdit->SetText("");
    return true;
}

// Unlike SetName, this leaves focus and selection alone; a null text becomes an empty one.
bool CAddPreset::SetTexts(const char* name, const char* description)
{
    if (m_nameEdit)
        m_nameEdit->SetText(name ? name : "");
    if (m_descriptionEdit)
        m_descriptionEdit->SetText(description ? description : "");
    return true;
}

bool CAddPreset::GetDescription(CPresetDescription& description)
{
    description.SetName(m_nameEdit ? m_nameEdit->Text() : "");
    description.SetDescription(m_descriptionEdit ? m_descriptionEdit->Text() : "");
    return true;
}

void CAddPreset::Opening_()
{
    if (m_previewElement)
        static_cast<void>(m_previewElement->Hide(0));
    EnterModality(0);
    if (m_previewElement)
        static_cast<void>(m_previewElement->Show(1));
    static_cast<void>(m_edits.ShowAll());
    Focus_(m_nameEdit);
    // EditPointer_ sets the pointer only on a change, so a true left from the last showing would
    // suppress the first change.
    m_pointerInside = false;
}

void CAddPreset::Open(CUIHostCanvas*)
{
    Opening_();
}

int32_t CAddPreset::HandleUIMessage(const CUIMessage& message)
{
    // Tested before visibility, because the dialog is normally hidden when the request to open
    // arrives.
    if (IsOpenRequest(message, kTree)) {
        Opening_();
        return kUITaken;
    }
    if (!Visible())
        return kErrNone;
    if (IsOwnCommand(message, kTree, kPreviewElement)) {
        // A click on the preview is taken even when dragging is off or there is no preview.
        if (m_allowDrag && m_preview) {
            static_cast<void>(m_preview->DragCamera(message.m_point1, this, m_previewRect));
            // With the flag cleared after the drag, OnHeartbeat_ no longer continues the
            // ray-traced drawing.
            if (!m_allowRaytrace)
                m_preview->m_fRayTraced = 0;
        }
        return kUITaken;
    }
    if (IsOwnCommand(message, kTree, "ok") || IsOwnCommand(message, kTree, "cancel")) {
        // Clears both m_preview and the element's slot, so no later heartbeat or drawing touches
        // an object the caller may free.
        SetPreview(nullptr);
        static_cast<void>(LeaveModality());
        static_cast<void>(m_edits.HideAll());
        Hide();
        return kErrNone;
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

int32_t CAddPreset::EditClick_(CElement* self, CElement*& hit, const C2iVector&, CPlatformData& data)
{
    CAddPreset* dialog = OwnerOf_(self);
    CTextEdit* edit = EditOf(self);
    if (!dialog || !edit)
        return kErrNone;
    // Focus_ selects the whole text, so it is skipped for the active field; otherwise each click
    // there would first reselect everything.
    if (!edit->HasFocus())
        dialog->Focus_(edit);
    edit->HandleClick(dialog->PelixDesktopToLocal(data.PointerLoc()), data.ShiftWasDown());
    hit = self;
    return kErrNone;
}

int32_t CAddPreset::EditKey_(CElement* self, CElement*& hit, CPlatformData& data)
{
    CAddPreset* dialog = OwnerOf_(self);
    CTextEdit* edit = EditOf(self);
    if (!dialog || !edit || !edit->HasFocus())
        return kErrNone;
    if (data.IsKeyMsg() && data.CharCode() == kTab) {
        // Two fields: the next and the previous one are the other.
        dialog->Focus_(edit == dialog->m_nameEdit ? dialog->m_descriptionEdit : dialog->m_nameEdit);
        hit = self;
        return kErrNone;
    }
    // Reached by the focused field for whatever is not a Tab key message; hit stays as it was,
    // unlike in the Tab case.
    edit->ClampToRange(data.CharCode());
    return kErrNone;
}

int32_t CAddPreset::EditPointer_(CElement* self, const C2iVector& point)
{
    CAddPreset* dialog = OwnerOf_(self);
    CTextEdit* edit = EditOf(self);
    if (!dialog || !edit)
        return kErrNone;
    // Right and bottom edges are outside: with left 10 and right 110, x = 109 is inside and 110 is
    // not. A field without focus counts as outside everywhere.
    const CiRect local = self->LocalLocation();
    const bool inside = edit->HasFocus() && point.x >= local.left && point.x < local.right
        && point.y >= local.top && point.y < local.bottom;
    if (inside != dialog->m_pointerInside) {
        dialog->m_pointerInside = inside;
        SetPointerKind(inside ? 2 : 0, 0);
    }
    return inside ? kUITaken : kErrNone;
}
