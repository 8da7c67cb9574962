#include "application/editing/TorusAction.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/undo/UndoDocument.h"
#include "application/objects/primitives/3dTorus.h"
#include "framework/foundation/ResultCodes.h"

int32_t CTorusAction::AddTorus(C3dTorus* torus, bool add)
{
    StoreTime();
    if (torus == nullptr)
        return kErrParam;
    const UndoTorusData data {torus->MajorRadius(), torus->MinorRadius()};
    if (!add) {
        m_after = data;
        return kErrNone;
    }
    C3dObject* object = torus;
    if (!m_objects.Append(&object))
        return kErrMemory;
    if (!m_before.Append(&data)) {
        m_objects.RemoveAt(m_objects.Count() - 1);
        return kErrMemory;
    }
    return kErrNone;
}

int32_t CTorusAction::Apply_(C3dTorus& torus, const UndoTorusData& data, bool key, double time, bool& keyed)
{
    bool changed = false;
    torus.SetRadii(torus.MinorRadius(), data.m_dMajorRadius);
    if (key) {
        if (const int32_t code = torus.AddKey(time, changed, C3dTorus::kTrackMajorRadius); code != kErrNone)
            return code;
        keyed = true;
    }
    torus.SetRadii(data.m_dMinorRadius, data.m_dMajorRadius);
    torus.SetDisplayStale(true);
    torus.SetTorusStale(true);
    if (key) {
        if (const int32_t code = torus.AddKey(time, changed, C3dTorus::kTrackMinorRadius); code != kErrNone)
            return code;
    }
    torus.Notify(C3dObject::kNoticePlacement);
    return kErrNone;
}

int32_t CTorusAction::Undo()
{
    if (m_bUndone != 0)
        return 0;
    if (const int32_t code = RestoreTime(); code != kErrNone)
        return code;
    CUndoDocument* document = CUndoDocument::Current();
    bool keyed = false;
    for (uint32_t i = 0; i < m_objects.Count() && i < m_before.Count(); ++i) {
        auto* torus = dynamic_cast<C3dTorus*>(m_objects[i]);
        if (torus == nullptr || !torus->IsValid())
            continue;
        if (m_bAfterTaken == 0) {
            m_after = {torus->MajorRadius(), torus->MinorRadius()};
            m_bAfterTaken = 1;
        }
        if (const int32_t code = Apply_(*torus, m_before[i], m_bAutoKey != 0, m_dTime, keyed);
            code != kErrNone)
            return code;
    }
    m_bAfterTaken = 1;
    if (keyed && document != nullptr) {
        document->Clock().ExtendDurationToCurrentTime();
        document->KeyAdded();
    }
    return SwitchTime();
}

int32_t CTorusAction::Redo()
{
    if (m_bUndone == 0)
        return 0;
    if (const int32_t code = RestoreTime(); code != kErrNone)
        return code;
    CUndoDocument* document = CUndoDocument::Current();
    const bool key = document != nullptr && document->Clock().AutoKey();
    const double time = document != nullptr ? document->Clock().CurrentScaledTime() : 0;
    bool keyed = false;
    for (uint32_t i = 0; i < m_objects.Count(); ++i) {
        auto* torus = dynamic_cast<C3dTorus*>(m_objects[i]);
        if (torus == nullptr || !torus->IsValid())
            continue;
        if (const int32_t code = Apply_(*torus, m_after, key, time, keyed); code != kErrNone)
            return code;
    }
    if (keyed) {
        document->Clock().ExtendDurationToCurrentTime();
        document->KeyAdded();
    }
    return SwitchTime();
}
