#include "application/dialogs/NumberFields.h"

#include "application/dialogs/DialogSupport.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextEditCreation.h"
#include "application/ui/TextEditTable.h"
#include "application/ui/TextField.h"
#include "application/ui/UIHostCanvas.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/WindowFocus.h"

namespace {

constexpr int32_t kMaxLength = 10;
constexpr int32_t kIBeam = 2;

} // namespace

void CNumberFields::Bind(CUIHostCanvas& dialog, CTextEditTable& edits, const char* const* names,
    uint32_t count, int32_t alignment, CElement::FButton click, CElement::FHeartbeat pointer,
    CElement::FKey key)
{
    m_fields.clear();
    m_current = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        CElement* element = nullptr;
        if (dialog.FindAndBindElement(names[i], element, click, pointer, key) != kErrNone)
            continue;
        CTextEdit* edit = EditOf(element);
        if (!edit) {
            if (edits.CreateEdit(CTextEditCreation(dialog.DestWindow(), element->Location(), kMaxLength, 0, 0,
                                     alignment, 0),
                    edit)
                != kErrNone)
                continue;
            static_cast<void>(element->SetUserData(CExObject::kUser3, intptr_t(edit)));
        }
        edit->m_notify = key;
        edit->m_notifyDatum = element;
        edit->m_flags |= CTextEdit::kNumeric;
        edit->SetMaxLength(kMaxLength);
        m_fields.push_back(element);
    }
}

CTextEdit* CNumberFields::EditOf(const CElement* element)
{
    return element ? reinterpret_cast<CTextEdit*>(element->UserData(CExObject::kUser3)) : nullptr;
}

int32_t CNumberFields::IndexOf(const char* name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (SameText(m_fields[i]->Name(), name))
            return int32_t(i);
    return -1;
}

void CNumberFields::DeactivateAll()
{
    for (CElement* field : m_fields) {
        CTextEdit* edit = EditOf(field);
        if (!edit)
            continue;
        if (edit->HasFocus())
            px::SetFocusWin(edit->m_parent);
        edit->Activate(false);
        if (edit->Field())
            edit->Field()->Paint();
    }
}

void CNumberFields::Focus(CElement* field)
{
    CTextEdit* edit = EditOf(field);
    if (!edit)
        return;
    DeactivateAll();
    m_current = field;
    edit->Activate(true);
    edit->SetSelection(0, CTextField::kToEnd);
}

void CNumberFields::FocusNext(bool backwards)
{
    if (m_fields.empty())
        return;
    const auto n = int32_t(m_fields.size());
    int32_t focused = -1;
    for (int32_t i = 0; i < n; ++i)
        if (const CTextEdit* edit = EditOf(m_fields[size_t(i)]); edit && edit->HasFocus())
            focused = i;
    const int32_t next = focused < 0 ? 0 : (focused + (backwards ? n - 1 : 1)) % n;
    Focus(m_fields[size_t(next)]);
}

int32_t CNumberFields::Click(CElement* self, CElement*& hit, const C2iVector& point, bool shift)
{
    hit = self;
    CTextEdit* edit = EditOf(self);
    if (!edit)
        return kErrNone;
    if (!edit->HasFocus()) {
        DeactivateAll();
        edit->Activate(true);
    }
    const CiRect where = self->Location();
    static_cast<void>(edit->HandleClick(C2iVector(where.left + point.x, where.top + point.y), shift));
    return kErrNone;
}

int32_t CNumberFields::Pointer(CElement* self, const C2iVector& point)
{
    const CTextEdit* edit = EditOf(self);
    if (!edit || !edit->HasFocus())
        return kErrNone;
    const CiRect local = self->LocalLocation();
    if (point.x >= 0 && point.x < local.Width() && point.y >= 0 && point.y < local.Height()) {
        SetPointerKind(kIBeam, 0);
        m_current = self;
        return kErrNotHandled;
    }
    if (m_current == self) {
        SetPointerKind(0, 0);
        m_current = nullptr;
    }
    return kErrNone;
}
