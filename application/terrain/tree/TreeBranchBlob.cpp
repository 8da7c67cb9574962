/*
 * Finds a piece's parent by scanning its neighbours for the lowest part number.
 */
#include "application/terrain/tree/TreeBranchBlob.h"

int32_t CTreeBranchBlob::ParentIndex() const
{
    int32_t smallest = m_PartNumber;
    for (uint32_t i = 0; i < NeighbourCount(); ++i) {
        // The cast is unchecked: every neighbour must itself be a CTreeBranchBlob.
        const auto* other = static_cast<const CTreeBranchBlob*>(Neighbour(i));
        if (other->m_PartNumber < smallest)
            smallest = other->m_PartNumber;
    }
    return smallest < m_PartNumber ? smallest : -1;
}
