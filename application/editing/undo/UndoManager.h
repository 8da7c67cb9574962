// The document's undo ring: a fixed number of slots, each holding an owned action or null. m_nTop is
// the action the next undo takes, m_nNext the slot the next push fills; once an action has been
// pushed, m_nNext is the slot after m_nTop. A push deletes the action in its slot and every undone
// action ahead of it, so Redo never reaches an action that may name objects a deleted action owned.
// Every push and every undo or redo that succeeds changes the scene: the ring tells its change
// notice, through which the document's window marks the document changed. Main thread only.
#pragma once

#include "application/editing/undo/UndoableAction.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>
#include <functional>
#include <utility>

class CUndoManager : public CBaseObject {
public:
    // levels 0 is refused: the ring is then not valid.
    explicit CUndoManager(uint32_t levels);
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;
    ~CUndoManager() override;

    // Deletes every action; the indices stay. Returns 0.
    int32_t Clear();
    bool IsValid() const { return m_actions.IsValid() && m_actions.Count() == m_nLevels && m_nLevels > 0; }
    // Takes ownership of action (null is ignored); a ring that is not valid deletes it, the change
    // still told. Returns 0.
    int32_t Push(CUndoableAction* action);
    // 9 when the ring is not valid; nothing to undo (or redo) beeps and answers 0. Otherwise the
    // action's own result: on failure the indices and the action's undone flag stay as they were.
    [[nodiscard]] int32_t Undo();
    [[nodiscard]] int32_t Redo();
    // Called after every push of an action and every undo or redo that succeeded; none by default.
    void SetChangeNotice(std::function<void()> notice) { m_changeNotice = std::move(notice); }
    CUndoableAction* TopAction() const;
    CUndoableAction* RedoAction() const;
    uint32_t PreviousIndex() const;
    uint32_t NextIndex() const;
    uint32_t Levels() const { return m_nLevels; }

private:
    CUndoableAction* At_(uint32_t index) const;
    void Drop_(uint32_t index);
    void Changed_() const;

    CDynTable<CUndoableAction*> m_actions;
    uint32_t m_nLevels = 0;
    uint32_t m_nNext = 0;
    uint32_t m_nTop = 0;
    std::function<void()> m_changeNotice;
};
