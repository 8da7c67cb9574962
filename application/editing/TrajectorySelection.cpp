/*
 * Keeps one shared selection alive by counting its users and answers where a handle stands in
 * selection order. m_order holds the truth; m_tree is a search index derived from it, with nodes
 * linked by position instead of by pointer. Add and Remove change only m_order and set m_stale,
 * and the next IndexOf has Rebalance_ sort the handles and Build_ turn them into a balanced tree.
 */
#include "application/editing/TrajectorySelection.h"

#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {
CTrajectorySelection* s_selection = nullptr;
uint32_t s_handles = 0;

// Three-way order of addresses.
int32_t Compare(const void* a, const void* b)
{
    const std::less<const void*> less;
    // std::less orders unrelated pointers consistently, which the built-in < does not promise. For
    // a below b this gives 0 - 1 = -1, for equal addresses 0.
    return int32_t(less(b, a)) - int32_t(less(a, b));
}
} // namespace

CTrajectorySelection* CTrajectorySelection::Current()
{
    return s_selection;
}

bool CTrajectorySelection::Acquire()
{
    if (s_selection == nullptr) {
        s_selection = new CTrajectorySelection;
        if (s_selection == nullptr)
            return false;
    }
    ++s_handles;
    return true;
}

void CTrajectorySelection::Release()
{
    // The zero test comes first so that a surplus call cannot wrap the unsigned count. From 2 the
    // count drops to 1 and the selection stays; from 1 it drops to 0 and the selection is freed.
    if (s_handles == 0 || --s_handles > 0)
        return;
    delete s_selection;
    s_selection = nullptr;
}

int32_t CTrajectorySelection::Add(CTrajectoryHandle* handle)
{
    if (IndexOf(handle) != kNone)
        return kErrNone;
    if (!m_order.Append(&handle))
        return kErrMemory;
    m_stale = true;
    return kErrNone;
}

void CTrajectorySelection::Remove(CTrajectoryHandle* handle)
{
    const uint32_t index = IndexOf(handle);
    if (index == kNone)
        return;
    m_order.RemoveAt(index);
    // The tree stores places in m_order, and these no longer match after a removal.
    m_stale = true;
}

uint32_t CTrajectorySelection::IndexOf(CTrajectoryHandle* handle)
{
    if (m_stale && !Rebalance_()) {
        // Without room for the tree the order is searched as it stands.
        for (uint32_t i = 0; i < m_order.Count(); ++i)
            if (m_order[i] == handle)
                return i;
        return kNone;
    }
    // Child links below zero end the walk, so an empty tree with m_root at -1 answers kNone at
    // once.
    for (int32_t n = m_root; n >= 0;) {
        const SNode& node = m_tree[uint32_t(n)];
        const int32_t order = Compare(handle, node.handle);
        if (order == 0)
            return node.index;
        n = order < 0 ? node.left : node.right;
    }
    return kNone;
}

int32_t CTrajectorySelection::Build_(
    const CTrajectoryHandle* const* sorted, const uint32_t* indices, int32_t first, int32_t last)
{
    if (first >= last)
        return -1;
    const int32_t middle = first + (last - first) / 2;
    const int32_t at = int32_t(m_tree.Count());
    // The node is appended before its children, so its position is known and the root of a full
    // build is node 0. For five handles the root is sorted[2], with sorted[1] and sorted[4] as its
    // children.
    const SNode node {const_cast<CTrajectoryHandle*>(sorted[middle]), indices[middle], -1, -1};
    if (!m_tree.Append(&node))
        return -2;
    const int32_t left = Build_(sorted, indices, first, middle);
    const int32_t right = Build_(sorted, indices, middle + 1, last);
    if (left == -2 || right == -2)
        return -2;
    // The links are written by position after both recursions, because appending children may move
    // the table's storage and a reference taken earlier would dangle.
    m_tree[uint32_t(at)].left = left;
    m_tree[uint32_t(at)].right = right;
    return at;
}

bool CTrajectorySelection::Rebalance_()
{
    const uint32_t n = m_order.Count();
    std::vector<uint32_t> by(n);
    for (uint32_t i = 0; i < n; ++i)
        by[i] = i;
    // Places are sorted, not handles, so each node can keep its place. Addresses 30, 10, 20 give
    // by = 1, 2, 0, and the root is address 20 with index 2.
    std::sort(
        by.begin(), by.end(), [this](uint32_t a, uint32_t b) { return Compare(m_order[a], m_order[b]) < 0; });
    std::vector<const CTrajectoryHandle*> sorted(n);
    for (uint32_t i = 0; i < n; ++i)
        sorted[i] = m_order[by[i]];
    m_tree.RemoveAll();
    m_root = Build_(sorted.data(), by.data(), 0, int32_t(n));
    if (m_root == -2) {
        // -2 means that memory ran out, unlike -1 for an empty range. m_stale stays set, so the
        // next lookup tries the build again.
        m_root = -1;
        return false;
    }
    m_stale = false;
    return true;
}
