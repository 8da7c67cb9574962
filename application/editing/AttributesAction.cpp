#include "application/editing/AttributesAction.h"

#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

CAttributesAction::~CAttributesAction()
{
    for (uint32_t i = 0; i < m_records.Count(); ++i)
        delete m_records[i].m_pTransforms;
    m_bValid = 0;
}

int32_t CAttributesAction::AddObject(
    C3dObject* object, const CEditObjAttrs::SAttributes& before, C3dObject* after, uint32_t* index)
{
    ActionRecord record;
    record.m_pObject = object;
    record.m_before = before;
    uint32_t at = m_records.Count();
    if (after != nullptr) {
        at = 0;
        for (uint32_t i = m_records.Count(); i-- > 0;) {
            if (m_records[i].m_pObject == object)
                return kErrNone;
            if (m_records[i].m_pObject == after) {
                at = i + 1;
                break;
            }
        }
    }
    if (!m_records.InsertAt(at, &record))
        return kErrMemory;
    if (after != nullptr && index != nullptr)
        *index = at;
    CDynTable<Transform4D>* transforms = nullptr;
    if (PoolCreate(transforms, CDynParms(0, 32)) != kErrNone || !transforms->IsValid()) {
        delete transforms;
        return kErrMemory;
    }
    if (const int32_t r = object->KeyTransforms(*transforms); r != kErrNone) {
        delete transforms;
        return r;
    }
    m_records[at].m_pTransforms = transforms;
    return kErrNone;
}

const CDynTable<Transform4D>* CAttributesAction::TransformsOf(const C3dObject* object) const
{
    for (uint32_t i = 0; i < m_records.Count(); ++i)
        if (m_records[i].m_pObject == object)
            return m_records[i].m_pTransforms;
    return nullptr;
}

int32_t CAttributesAction::SetAfter(uint32_t index, const CEditObjAttrs::SAttributes& after)
{
    if (index >= m_records.Count())
        return kErrNotFound;
    m_records[index].m_after = after;
    m_records[index].m_bAfterValid = 1;
    return kErrNone;
}

int32_t CAttributesAction::Undo()
{
    CEditObjAttrs* editor = CEditObjAttrs::Current();
    if (editor == nullptr)
        return kErrParam;
    bool keyAdded = false;
    for (uint32_t i = 0; i < m_records.Count(); ++i) {
        const ActionRecord& record = m_records[i];
        if (IsUndone() && record.m_bAfterValid == 0)
            return kErrNotFound;
        CEditObjAttrs::SAttributes copy = IsUndone() ? record.m_after : record.m_before;
        CEditObjAttrs::ToInternalUnits(copy);
        // The records hold both frames: the shape first, then the placement in the link frame.
        static_cast<void>(editor->WriteOwnFrame(record.m_pObject, copy, false));
        editor->SetFlags((editor->Flags() & ~CEditObjAttrs::kOwnFrame) | CEditObjAttrs::kLinkFrame);
        if (const int32_t r = editor->WriteAttributes(record.m_pObject, copy, keyAdded, record.m_pTransforms);
            r != kErrNone)
            return r;
    }
    return kErrNone;
}

int32_t CAttributesAction::Redo()
{
    CEditObjAttrs* editor = CEditObjAttrs::Current();
    if (editor == nullptr)
        return kErrParam;
    const uint32_t kept = editor->Flags();
    editor->SetFlags(m_nEditorFlags);
    const int32_t result = Undo();
    editor->SetFlags(kept);
    return result;
}
