#include "application/dialogs/NumberFields.h"

#include "application/dialogs/DialogSupport.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextEditCreation.h"
#include "application/ui/TextEditTable.h"
#include "application/ui/TextField.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>

namespace {

constexpr int32_t kMaxLength = 10;
constexpr int32_t kIBeam = 2;
constexpr uint32_t kTab = 9;
constexpr uint32_t kReturn = 13;
constexpr uint32_t kEscape = 27;

std::vector<CNumberFields*>& LiveSets()
{
    static std::vector<CNumberFields*> sets;
    return sets;
}

} // namespace

CNumberFields::CNumberFields()
{
    LiveSets().push_back(this);
}

CNumberFields::~CNumberFields()
{
    auto& sets = LiveSets();
    sets.erase(std::remove(sets.begin(), sets.end(), this), sets.end());
}

CNumberFields* CNumberFields::SetOf(const CElement* field)
{
    for (CNumberFields* set : LiveSets())
        if (std::find(set->m_fields.begin(), set->m_fields.end(), field) != set->m_fields.end())
            return set;
    return nullptr;
}

int32_t CNumberFields::ClickProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    CNumberFields* set = SetOf(self);
    return set ? set->Click(self, hit, point, data.ShiftWasDown()) : kErrNone;
}

int32_t CNumberFields::PointerProc(CElement* self, const C2iVector& point)
{
    CNumberFields* set = SetOf(self);
    return set ? set->Pointer(self, point) : kErrNone;
}

CTextEdit* CNumberFields::KeyForField(
    CElement* self, CElement*& hit, const CPlatformData& data, bool backwards)
{
    CNumberFields* set = SetOf(self);
    CTextEdit* edit = EditOf(self);
    if (!set || !edit || !edit->HasFocus())
        return nullptr;
    const uint32_t key = data.CharCode();
    if (key == kEscape || key == kReturn)
        return nullptr;
    if (key == kTab) {
        if (data.IsKeyMsg())
            set->FocusNext(backwards);
        hit = self;
        return nullptr;
    }
    return edit;
}

int32_t CNumberFields::Report(CElement* self, CTextEdit* edit, float& value, intptr_t par0, intptr_t data0)
{
    value = float(edit->Value());
    CUIMessage changed(CUIMessage::kCommand, self, 0);
    changed.m_class = "text edit";
    changed.SetPar0(par0);
    changed.m_data[0] = data0;
    return self->Notification(changed, self);
}

CTextEdit* CNumberFields::MakeEdit(
    CUIHostCanvas& dialog, CTextEditTable& edits, CElement* element, int32_t alignment, CElement::FKey key)
{
    CTextEdit* edit = EditOf(element);
    if (!element || edit)
        return edit;
    if (edits.CreateEdit(
            CTextEditCreation(dialog.DestWindow(), element->Location(), kMaxLength, 0, 0, alignment, 0), edit)
        != kErrNone)
        return nullptr;
    static_cast<void>(element->SetUserData(CExObject::kUser3, intptr_t(edit)));
    edit->m_notify = key;
    edit->m_notifyDatum = element;
    edit->m_flags |= CTextEdit::kNumeric;
    edit->SetMaxLength(kMaxLength);
    return edit;
}

void CNumberFields::Bind(CUIHostCanvas& dialog, CTextEditTable& edits, const char* const* names,
    uint32_t count, int32_t alignment, CElement::FKey key)
{
    m_fields.clear();
    m_current = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        CElement* element = nullptr;
        if (dialog.FindAndBindElement(names[i], element, ClickProc, PointerProc, key) == kErrNone
            && MakeEdit(dialog, edits, element, alignment, key))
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
        if (edit)
            edit->Deactivate();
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
