#include "application/editing/TimeChangeAction.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/undo/UndoDocument.h"
#include "framework/foundation/ResultCodes.h"

CTimeChangeAction::CTimeChangeAction()
{
    if (CUndoDocument* document = CUndoDocument::Current(); document != nullptr)
        m_dSavedTime = document->Clock().CurrentScaledTime();
}

int32_t CTimeChangeAction::Exchange_()
{
    CUndoDocument* document = CUndoDocument::Current();
    if (document == nullptr)
        return kErrParam;
    z3dCAnimManager& clock = document->Clock();
    const double now = clock.CurrentScaledTime();
    const bool autoKey = clock.AutoKey();
    clock.SetAutoKey(true);
    const int32_t result = document->SetTime(&m_dSavedTime, true);
    clock.SetAutoKey(autoKey);
    m_dSavedTime = now;
    return result;
}
