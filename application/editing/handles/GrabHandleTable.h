// The handles of one owner (an object's companion, the bounds manipulator) as the grab-handle manager
// sees them: an ordered table of handles it does not own, registered with at most one manager. An
// owner-drawn table is hit-tested but left to its owner to draw; an inactive one is neither drawn
// nor hit-tested. The destructor withdraws the table from its manager.
#pragma once

#include "framework/foundation/DynTable.h"

#include <cstdint>

class CGrabHandle;
class CGrabHandleManager;

class CGrabHandleTable : public CDynTable<CGrabHandle*> {
public:
    static constexpr uint32_t kGrowth = 32;

    CGrabHandleTable();
    CGrabHandleTable(const CGrabHandleTable&) = delete;
    CGrabHandleTable& operator=(const CGrabHandleTable&) = delete;
    virtual ~CGrabHandleTable();

    // At index (the count appends); a framed handle records the table. False when memory runs out
    // or the index lies past the end.
    bool InsertAt(uint32_t index, CGrabHandle* handle);
    // Removes the table from its manager; 0 without one.
    [[nodiscard]] int32_t Withdraw();
    bool IsRegistered() const { return m_pManager != nullptr; }

    CGrabHandleManager* m_pManager = nullptr;
    uint8_t m_bOwnerDraws = 0;
    uint8_t m_bInactive = 0;
};
