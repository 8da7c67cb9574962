// A branch piece of a tree: a tiny blob that also knows its index among the tree body's parts, so
// the stored record can name each piece's parent by index.
#pragma once

#include "application/terrain/blob/3dTinyBlob.h"

#include <cstdint>

class CTreeBranchBlob : public C3dTinyBlob {
public:
    CTreeBranchBlob(const C34Matrix& matrix, int32_t partNumber)
        : C3dTinyBlob(matrix)
        , m_PartNumber(partNumber)
    {
    }

    int32_t PartNumber() const { return m_PartNumber; }
    // The smallest part number among the neighbours when it is below this part's own, else -1.
    int32_t ParentIndex() const;

private:
    int32_t m_PartNumber = 0;
};
