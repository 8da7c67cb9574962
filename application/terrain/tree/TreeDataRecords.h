// The fixed-size pieces of a stored tree body, in the writer's byte order: the 64-byte header, the
// 100-byte records of branch and leaf parts (an index, then the part's matrix as twelve doubles) and
// the 52-byte twig records. The leaf shapes and shape parameters between header and records are
// stored by their own classes. Readers check sizes and indices before anything is built from them.
#pragma once

#include "application/math/34Matrix.h"
#include "application/math/3dVector.h"
#include "application/terrain/tree/3dTwigPosition.h"

#include <cstdint>

class CMemBlock;

struct STreeDataHeader {
    int32_t m_BranchCount = 0;
    int32_t m_LeafCount = 0;
    int32_t m_TwigCount = 0;
    int32_t m_KeptPartCount = 0;
    C3dVector m_BoundsMin;
    C3dVector m_BoundsMax;

    bool operator==(const STreeDataHeader&) const = default;
};

// One branch record (index: the parent part, -1 for none) or leaf record (index: the leaf shape).
struct STreePartRecord {
    int32_t m_Index = -1;
    C34Matrix m_Matrix;
};

namespace treerecords {

inline constexpr uint32_t kHeaderSize = 64;
inline constexpr uint32_t kPartSize = 100;
inline constexpr uint32_t kTwigSize = 52;

// Each moves the cursor past what it read or wrote. Readers answer 8 for a piece that does not fit
// before the block's end or holds values no tree can have; writers answer 21 when the block is too
// small. Nothing moves on failure.
// Counts must not be negative and the kept parts must lie among the parts.
[[nodiscard]] int32_t ReadHeader(
    const CMemBlock& block, uint32_t& cursor, bool swap, STreeDataHeader& header);
[[nodiscard]] int32_t WriteHeader(CMemBlock& block, uint32_t& cursor, const STreeDataHeader& header);
// 8 unless the header's part and twig records fit between cursor and the block's end.
[[nodiscard]] int32_t CheckRecordsFit(const CMemBlock& block, uint32_t cursor, const STreeDataHeader& header);
[[nodiscard]] int32_t ReadPart(const CMemBlock& block, uint32_t& cursor, bool swap, STreePartRecord& part);
[[nodiscard]] int32_t WritePart(CMemBlock& block, uint32_t& cursor, const STreePartRecord& part);
[[nodiscard]] int32_t ReadTwig(const CMemBlock& block, uint32_t& cursor, bool swap, C3dTwigPosition& twig);
[[nodiscard]] int32_t WriteTwig(CMemBlock& block, uint32_t& cursor, const C3dTwigPosition& twig);

// A branch record's parent is none (negative) or an earlier branch.
inline bool IsValidParent(int32_t parent, int32_t index)
{
    return parent < 0 || parent < index;
}
// A leaf's shape is one of the list's shapes.
inline bool IsValidShape(int32_t shape, uint32_t shapeCount)
{
    return shape >= 0 && uint32_t(shape) < shapeCount;
}
// A twig sits on one of the branch parts, or on none (-1: its branch made no piece).
inline bool IsValidTwigPart(int32_t part, int32_t branchCount)
{
    return part >= -1 && part < branchCount;
}

} // namespace treerecords
