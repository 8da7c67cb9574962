/*
 * Keeps handles in order without owning them, and passes its own withdrawal to the manager that
 * registered it.
 */
#include "application/editing/handles/GrabHandleTable.h"

#include "application/editing/handles/GrabHandle.h"
#include "application/editing/handles/GrabHandleManager.h"

CGrabHandleTable::CGrabHandleTable()
    : CDynTable<CGrabHandle*>(CDynParms(0, kGrowth))
{
}

CGrabHandleTable::~CGrabHandleTable()
{
    // Leaves no pointer to a destroyed table in the manager's list.
    static_cast<void>(Withdraw());
}

bool CGrabHandleTable::InsertAt(uint32_t index, CGrabHandle* handle)
{
    if (!CDynTable<CGrabHandle*>::InsertAt(index, &handle))
        return false;
    // Joins only after the entry is stored; a null entry is accepted.
    if (handle != nullptr)
        handle->JoinTable(this);
    return true;
}

int32_t CGrabHandleTable::Withdraw()
{
    return m_pManager != nullptr ? m_pManager->RemoveTable(this) : 0;
}
