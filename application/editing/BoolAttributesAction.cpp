#include "application/editing/BoolAttributesAction.h"

#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ResultCodes.h"

int32_t CBoolAttributesAction::Capture(C3dObject* object)
{
    if (object == nullptr || !object->IsValid())
        return kErrGeneric;
    const SPair pair {object, object->Flags2() & kBoolBits};
    return m_pairs.Append(&pair) ? kErrNone : kErrMemory;
}

int32_t CBoolAttributesAction::Exchange_()
{
    for (uint32_t i = 0; i < m_pairs.Count(); ++i) {
        SPair& pair = m_pairs[i];
        const uint32_t current = pair.m_pObject->Flags2() & kBoolBits;
        pair.m_pObject->SetFlags2(kBoolBits, false);
        pair.m_pObject->SetFlags2(pair.m_nBits, true);
        pair.m_nBits = current;
        pair.m_pObject->Notify(C3dObject::kNoticePlacement);
    }
    return kErrNone;
}
