/*
 * A ring of m_nLevels slots that owns its actions. m_nTop is the slot to undo next and m_nNext the
 * slot the next push writes; undo and redo move both by one, wrapping at the ends, and Clear
 * empties the slots.
 */
#include "application/editing/undo/UndoManager.h"

#include "framework/foundation/ResultCodes.h"

CUndoManager::CUndoManager(uint32_t levels)
    : m_actions(CDynParms(levels, 0))
    , m_nLevels(levels)
{
    // Null marks an empty slot, which ends the walk in Push and makes Undo and Redo beep.
    CUndoableAction* const none = nullptr;
    if (levels > 0 && m_actions.IsValid())
        m_actions.Append(&none, levels);
}

CUndoManager::~CUndoManager()
{
    Clear();
}

int32_t CUndoManager::Clear()
{
    for (uint32_t i = 0; i < m_actions.Count(); ++i)
        Drop_(i);
    return 0;
}

CUndoableAction* CUndoManager::At_(uint32_t index) const
{
    return IsValid() && index < m_actions.Count() ? m_actions[index] : nullptr;
}

void CUndoManager::Changed_() const
{
    if (m_changeNotice)
        m_changeNotice();
}

void CUndoManager::Drop_(uint32_t index)
{
    delete m_actions[index];
    m_actions[index] = nullptr;
}

int32_t CUndoManager::Push(CUndoableAction* action)
{
    if (action == nullptr)
        return 0;
    if (!IsValid()) {
        // Ownership passes with the call, so the action is deleted even when it cannot be stored.
        delete action;
        Changed_();
        return 0;
    }
    // Every undone action from the write slot on is out of reach once this one is pushed.
    for (uint32_t i = m_nNext, n = 0; n < m_nLevels; i = (i + 1) % m_nLevels, ++n) {
        CUndoableAction* old = m_actions[i];
        // The write slot is cleared in any state, later slots only while undone. With three levels
        // all done, a fourth push drops just the oldest.
        if (old == nullptr || (n > 0 && !old->IsUndone()))
            break;
        Drop_(i);
    }
    m_actions[m_nNext] = action;
    m_nTop = m_nNext;
    m_nNext = (m_nNext + 1) % m_nLevels;
    Changed_();
    return 0;
}

int32_t CUndoManager::Undo()
{
    if (!IsValid())
        return kErrMemory;
    CUndoableAction* action = At_(m_nTop);
    // After everything in a full ring is undone, m_nTop wraps onto an undone action; this test
    // stops a second round.
    if (action == nullptr || action->IsUndone()) {
        PelixBeep_();
        return 0;
    }
    if (const int32_t code = action->Undo(); code != 0) {
        action->SetUndone(false);
        return code;
    }
    // With three levels and m_nTop 2, m_nNext becomes 2 and m_nTop 1.
    m_nNext = m_nTop;
    if (m_nLevels > 1)
        m_nTop = PreviousIndex();
    action->SetUndone(true);
    Changed_();
    return 0;
}

int32_t CUndoManager::Redo()
{
    if (!IsValid())
        return kErrMemory;
    CUndoableAction* action = RedoAction();
    if (action == nullptr || !action->IsUndone()) {
        PelixBeep_();
        return 0;
    }
    if (const int32_t code = action->Redo(); code != 0) {
        action->SetUndone(true);
        return code;
    }
    m_nTop = m_nNext;
    if (m_nLevels > 1)
        m_nNext = (m_nNext + 1) % m_nLevels;
    action->SetUndone(false);
    Changed_();
    return 0;
}

CUndoableAction* CUndoManager::TopAction() const
{
    return At_(m_nTop);
}

CUndoableAction* CUndoManager::RedoAction() const
{
    return At_(NextIndex());
}

uint32_t CUndoManager::PreviousIndex() const
{
    return m_nTop == 0 ? m_nLevels - 1 : m_nTop - 1;
}

uint32_t CUndoManager::NextIndex() const
{
    return m_nTop + 1 >= m_nLevels ? 0 : m_nTop + 1;
}
