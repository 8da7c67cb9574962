// The grab handles of one document: the handle tables registered with it (in registration order,
// not owned), drawn in that order and hit-tested last registered first, and the handle being dragged.
// The views' mouse handling calls DrawHandles after the scene is drawn, ButtonDown, Drag and ButtonUp
// around a drag and HandleAt while the pointer hovers. Handles reach the document's undo ring and
// selection through it. A table registered when the manager goes is left unregistered.
#pragma once

#include "application/editing/handles/GrabHandleTable.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dDraw;
class C3dObjectTable;
class CGrabHandle;
class CUndoManager;

class CGrabHandleManager : public CBaseObject {
public:
    static constexpr uint32_t kGrowth = 32;

    // undo and selected are the document's (null in a manager without document).
    CGrabHandleManager(CUndoManager* undo = nullptr, C3dObjectTable* selected = nullptr);
    CGrabHandleManager(const CGrabHandleManager&) = delete;
    CGrabHandleManager& operator=(const CGrabHandleManager&) = delete;
    ~CGrabHandleManager() override;

    // Appends the table and records the manager in it; 9 when the list cannot grow.
    [[nodiscard]] int32_t AddTable(CGrabHandleTable* table);
    // The first occurrence; the table's manager is cleared in any case. 1 when it was not registered.
    int32_t RemoveTable(CGrabHandleTable* table);
    // Every handle of the tables neither owner-drawn nor inactive that is neither hidden nor
    // inactive; the first nonzero result of a handle ends the walk.
    [[nodiscard]] int32_t DrawHandles(C3dDraw& view);
    // The first handle hit in the tables last registered first (inactive tables and handles
    // skipped), or null.
    CGrabHandle* HandleAt(const C2iVector& point);
    // The handle under the point gets the press; it becomes active when it answers 0, otherwise its
    // answer is returned. 1 when no handle is there.
    [[nodiscard]] int32_t ButtonDown(C3dDraw& view, const C2iVector& point);
    // 1 without an active handle, else the active handle's drag and 0.
    [[nodiscard]] int32_t Drag(C3dDraw& view, const C2iVector& point);
    // The active handle's release; no handle is active afterwards. 0.
    [[nodiscard]] int32_t ButtonUp(intptr_t word1, intptr_t word2);
    bool IsValid() const { return m_own.IsValid() && m_tables.IsValid(); }

    CGrabHandle* ActiveHandle() const { return m_activeHandle; }
    CGrabHandleTable& OwnTable() { return m_own; }
    uint32_t TableCount() const { return m_tables.Count(); }
    CGrabHandleTable* TableAt(uint32_t index) const { return m_tables[index]; }
    CUndoManager* UndoRing() const { return m_pUndo; }
    C3dObjectTable* SelectedList() const { return m_pSelected; }

    CGrabHandle* m_activeHandle = nullptr;

private:
    CUndoManager* m_pUndo = nullptr;
    C3dObjectTable* m_pSelected = nullptr;
    CGrabHandleTable m_own;
    CDynTable<CGrabHandleTable*> m_tables {CDynParms(0, kGrowth)};
};
