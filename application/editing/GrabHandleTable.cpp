/*
 * A table of handle pointers that tells framed handles which table holds them and has its manager
 * remove it on destruction.
 */
#include "application/editing/GrabHandleTable.h"

#include "application/editing/FramedHandle.h"
#include "application/editing/GrabHandleManager.h"

CGrabHandleTable::CGrabHandleTable()
    : CDynTable<CGrabHandle*>(CDynParms(0, kGrowth))
{
}

CGrabHandleTable::~CGrabHandleTable()
{
    static_cast<void>(Withdraw());
}

bool CGrabHandleTable::InsertAt(uint32_t index, CGrabHandle* handle)
{
    if (!CDynTable<CGrabHandle*>::InsertAt(index, &handle))
        return false;
    // Only after the insertion succeeded: a refused handle keeps its former table pointer.
    if (auto* framed = dynamic_cast<CFramedHandle*>(handle))
        framed->m_pTable = this;
    return true;
}

int32_t CGrabHandleTable::Withdraw()
{
    return m_pManager != nullptr ? m_pManager->RemoveTable(this) : 0;
}
