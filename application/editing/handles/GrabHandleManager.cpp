/*
 * Draws the handles of all registered tables and routes the pointer to them. A press looks for a
 * handle with HandleAt, and if that handle accepts, it stays in m_activeHandle and receives the
 * drags and the release wherever the pointer goes. Tables are registered, not owned, and each
 * points back to its manager while it is listed.
 */
#include "application/editing/handles/GrabHandleManager.h"

#include "application/editing/handles/GrabHandle.h"
#include "framework/foundation/ResultCodes.h"

CGrabHandleManager::CGrabHandleManager(CUndoManager* undo, C3dObjectTable* selected)
    : m_pUndo(undo)
    , m_pSelected(selected)
{
    // The manager's own table is registered first, so it is drawn first and searched last.
    static_cast<void>(AddTable(&m_own));
}

CGrabHandleManager::~CGrabHandleManager()
{
    // Tables can outlive the manager, so their back pointers are cleared.
    for (uint32_t i = 0; i < m_tables.Count(); ++i)
        m_tables[i]->m_pManager = nullptr;
    m_tables.RemoveAll();
}

int32_t CGrabHandleManager::AddTable(CGrabHandleTable* table)
{
    if (!m_tables.Append(&table))
        return kErrMemory;
    // Set only after the append succeeded, so a table that was not listed does not point here.
    table->m_pManager = this;
    return kErrNone;
}

int32_t CGrabHandleManager::RemoveTable(CGrabHandleTable* table)
{
    // Cleared even when the table is not listed and the answer is 1.
    table->m_pManager = nullptr;
    for (uint32_t i = 0; i < m_tables.Count(); ++i)
        if (m_tables[i] == table) {
            m_tables.RemoveAt(i);
            return kErrNone;
        }
    return 1;
}

int32_t CGrabHandleManager::DrawHandles(C3dDraw& view)
{
    for (uint32_t t = 0; t < m_tables.Count(); ++t) {
        const CGrabHandleTable& table = *m_tables[t];
        // A table with m_bOwnerDraws is skipped only here; HandleAt still finds its handles, and
        // hidden handles as well.
        if (table.m_bOwnerDraws != 0 || table.m_bInactive != 0)
            continue;
        for (uint32_t i = 0; i < table.Count(); ++i) {
            CGrabHandle* handle = table[i];
            if (handle->m_bHidden != 0 || handle->m_bInactive != 0)
                continue;
            if (const int32_t code = handle->Draw(view); code != 0)
                return code;
        }
    }
    return 0;
}

CGrabHandle* CGrabHandleManager::HandleAt(const C2iVector& point)
{
    // Tables are searched from last to first, the reverse of drawing, so a handle drawn over
    // another table's handle is hit first. Within one table the first match wins. The decrement
    // inside the test lets the unsigned index reach 0 without wrapping.
    for (uint32_t t = m_tables.Count(); t-- > 0;) {
        const CGrabHandleTable& table = *m_tables[t];
        if (table.m_bInactive != 0)
            continue;
        for (uint32_t i = 0; i < table.Count(); ++i) {
            CGrabHandle* handle = table[i];
            if (handle->m_bInactive == 0 && handle->HitTest(point))
                return handle;
        }
    }
    return nullptr;
}

int32_t CGrabHandleManager::ButtonDown(C3dDraw& view, const C2iVector& point)
{
    CGrabHandle* handle = HandleAt(point);
    if (handle == nullptr) {
        m_activeHandle = nullptr;
        return 1;
    }
    const int32_t code = handle->ButtonDown(view, point);
    // Only a handle that answers 0 becomes active; a refusal also drops any former active handle.
    m_activeHandle = code == 0 ? handle : nullptr;
    return code;
}

int32_t CGrabHandleManager::Drag(C3dDraw& view, const C2iVector& point)
{
    if (m_activeHandle == nullptr)
        return 1;
    // The handle's own result is ignored: a step it could not carry out does not end the drag.
    static_cast<void>(m_activeHandle->Drag(view, point));
    return 0;
}

int32_t CGrabHandleManager::ButtonUp(intptr_t word1, intptr_t word2)
{
    if (m_activeHandle != nullptr)
        static_cast<void>(m_activeHandle->ButtonUp(word1, word2));
    m_activeHandle = nullptr;
    return 0;
}
