// The program's trajectory selection: the trajectory key handles the user collected with Shift, in the
// order they were selected, and a lookup from a handle to its place in that order, a binary search
// tree keyed by the handle's address that is rebuilt balanced (medians first) before a lookup when
// the table changed since. It exists while trajectory handles exist (Acquire with the first, Release
// with the last); a handle leaves it when it is destroyed. Main thread only.
#pragma once

#include "framework/foundation/DynTable.h"

#include <cstdint>

class CTrajectoryHandle;

class CTrajectorySelection {
public:
    static constexpr uint32_t kGrowth = 32;
    static constexpr uint32_t kNone = UINT32_MAX;

    // The selection while trajectory handles exist, else null.
    static CTrajectorySelection* Current();
    // One more handle; the first makes the selection. False when it cannot be made.
    [[nodiscard]] static bool Acquire();
    // One handle fewer; the last frees the selection.
    static void Release();

    // 9 when the table cannot grow; appending a handle already in it does nothing.
    [[nodiscard]] int32_t Add(CTrajectoryHandle* handle);
    // Nothing for a handle not in the selection.
    void Remove(CTrajectoryHandle* handle);
    // The handle's place in the order, kNone when it is not selected.
    uint32_t IndexOf(CTrajectoryHandle* handle);
    uint32_t Count() const { return m_order.Count(); }
    CTrajectoryHandle* At(uint32_t index) const { return m_order[index]; }

private:
    struct SNode {
        CTrajectoryHandle* handle;
        uint32_t index;
        int32_t left;
        int32_t right;
    };

    // Nodes of the sorted range [first, last) as the subtree of its median; -1 for an empty range.
    int32_t Build_(
        const CTrajectoryHandle* const* sorted, const uint32_t* indices, int32_t first, int32_t last);
    bool Rebalance_();

    CDynTable<CTrajectoryHandle*> m_order {CDynParms(0, kGrowth)};
    CDynTable<SNode> m_tree {CDynParms(0, kGrowth)};
    int32_t m_root = -1;
    bool m_stale = false;
};
