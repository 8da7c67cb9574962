/*
 * Carries the document clock through an undo or redo. StoreTime notes the time of the change.
 * RestoreTime tests the undone flag that SwitchTime toggles, so within one undo or redo it has to
 * run first.
 */
#include "application/editing/undo/UndoableAction.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/undo/UndoDocument.h"

int32_t CUndoableAction::RestoreTime()
{
    CUndoDocument* document = CUndoDocument::Current();
    if (document == nullptr)
        return 0;
    z3dCAnimManager& clock = document->Clock();
    // A redo keeps the undo time noted earlier, because SwitchTime goes back to it once the change
    // is reapplied.
    if (m_bUndone == 0)
        m_dUndoTime = clock.CurrentScaledTime();
    if (clock.CurrentScaledTime() == m_dTime)
        return 0;
    clock.SetCurrentScaledTime(&m_dTime, false);
    bool changed = false;
    return document->EvaluateAt(changed);
}

int32_t CUndoableAction::SwitchTime()
{
    if (m_bHoldTime != 0)
        return 0;
    CUndoDocument* document = CUndoDocument::Current();
    int32_t result = 0;
    if (document != nullptr)
        result = m_bUndone == 0 ? document->SetTime(&m_dTime, false) : document->SetTime(&m_dUndoTime, true);
    m_bUndone = m_bUndone == 0 ? 1 : 0;
    return result;
}

void CUndoableAction::StoreTime()
{
    CUndoDocument* document = CUndoDocument::Current();
    if (document == nullptr)
        return;
    m_dTime = document->Clock().CurrentScaledTime();
    m_bAutoKey = document->Clock().AutoKey() ? 1 : 0;
}
