/*
 * Moves tree headers, parts and twigs between a memory block and their structs at a cursor the
 * caller keeps. Each function checks that the whole record fits before touching any byte, and
 * advances the cursor only on success, so calls can be chained and a failed one leaves the cursor
 * where it was. Readers can swap byte order and report a short block as damaged; writers have no
 * swap option and report it as a buffer size error.
 */
#include "application/terrain/tree/TreeDataRecords.h"

#include "application/scene/storage/StoredNumbers.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/ResultCodes.h"

namespace treerecords {

namespace {

// The cursor is compared with the size first, because the unsigned subtraction would wrap if it
// lay past the end. In a block of 100 bytes, cursor 60 leaves 40, so a twig of 52 does not fit.
bool Fits(const CMemBlock& block, uint32_t cursor, uint64_t length)
{
    return block.Get() != nullptr && cursor <= block.Size() && block.Size() - cursor >= length;
}

void PutVector(char* at, const C3dVector& v)
{
    PutD(at, v.x);
    PutD(at + 8, v.y);
    PutD(at + 16, v.z);
}

C3dVector GetVector(const char* at, bool swap)
{
    return {GetD(at, swap), GetD(at + 8, swap), GetD(at + 16, swap)};
}

} // namespace

int32_t ReadHeader(const CMemBlock& block, uint32_t& cursor, bool swap, STreeDataHeader& header)
{
    if (!Fits(block, cursor, kHeaderSize))
        return kErrDamaged;
    const char* at = block.Get() + cursor;
    // Filled as a local copy so that the caller's header stays unchanged when the counts are
    // refused.
    STreeDataHeader h;
    h.m_BranchCount = int32_t(Get32(at, swap));
    h.m_LeafCount = int32_t(Get32(at + 4, swap));
    h.m_TwigCount = int32_t(Get32(at + 8, swap));
    h.m_KeptPartCount = int32_t(Get32(at + 12, swap));
    // The four counts take 16 bytes and each vector 24, so the bounds start at 16 and 40 and end
    // at 64.
    h.m_BoundsMin = GetVector(at + 16, swap);
    h.m_BoundsMax = GetVector(at + 40, swap);
    // The sum is formed in 64 bits because two large valid counts would overflow int32_t. Fewer
    // kept parts than branches and leaves together is accepted, more is not.
    if (h.m_BranchCount < 0 || h.m_LeafCount < 0 || h.m_TwigCount < 0 || h.m_KeptPartCount < 0
        || int64_t(h.m_KeptPartCount) > int64_t(h.m_BranchCount) + h.m_LeafCount)
        return kErrDamaged;
    header = h;
    cursor += kHeaderSize;
    return kErrNone;
}

int32_t WriteHeader(CMemBlock& block, uint32_t& cursor, const STreeDataHeader& header)
{
    if (!Fits(block, cursor, kHeaderSize))
        return kErrBufferSize;
    char* at = block.Get() + cursor;
    Put32(at, uint32_t(header.m_BranchCount));
    Put32(at + 4, uint32_t(header.m_LeafCount));
    Put32(at + 8, uint32_t(header.m_TwigCount));
    Put32(at + 12, uint32_t(header.m_KeptPartCount));
    PutVector(at + 16, header.m_BoundsMin);
    PutVector(at + 40, header.m_BoundsMax);
    cursor += kHeaderSize;
    return kErrNone;
}

int32_t CheckRecordsFit(const CMemBlock& block, uint32_t cursor, const STreeDataHeader& header)
{
    // Computed in 64 bits so that huge counts cannot wrap to a small length that seems to fit.
    // With parts of 100 bytes and twigs of 52, 3 branches, 2 leaves and 4 twigs need 500 + 208 =
    // 708.
    const uint64_t length
        = uint64_t(kPartSize) * (uint64_t(uint32_t(header.m_BranchCount)) + uint32_t(header.m_LeafCount))
        + uint64_t(kTwigSize) * uint32_t(header.m_TwigCount);
    // A negative count became a large unsigned number in the length above, so the signs are tested
    // separately.
    return header.m_BranchCount >= 0 && header.m_LeafCount >= 0 && header.m_TwigCount >= 0
            && Fits(block, cursor, length)
        ? kErrNone
        : kErrDamaged;
}

int32_t ReadPart(const CMemBlock& block, uint32_t& cursor, bool swap, STreePartRecord& part)
{
    if (!Fits(block, cursor, kPartSize))
        return kErrDamaged;
    const char* at = block.Get() + cursor;
    // The index takes 4 bytes and matrix element i follows at 4 + 8 * i, so the last one starts at
    // 92 and ends at 100. WritePart must keep the same layout.
    part.m_Index = int32_t(Get32(at, swap));
    for (int i = 0; i < 12; ++i)
        part.m_Matrix.m[i] = GetD(at + 4 + 8 * i, swap);
    cursor += kPartSize;
    return kErrNone;
}

int32_t WritePart(CMemBlock& block, uint32_t& cursor, const STreePartRecord& part)
{
    if (!Fits(block, cursor, kPartSize))
        return kErrBufferSize;
    char* at = block.Get() + cursor;
    Put32(at, uint32_t(part.m_Index));
    for (int i = 0; i < 12; ++i)
        PutD(at + 4 + 8 * i, part.m_Matrix.m[i]);
    cursor += kPartSize;
    return kErrNone;
}

int32_t ReadTwig(const CMemBlock& block, uint32_t& cursor, bool swap, C3dTwigPosition& twig)
{
    if (!Fits(block, cursor, kTwigSize))
        return kErrDamaged;
    const char* at = block.Get() + cursor;
    // Direction comes before position, at 0 and 24, with the part index at 48; WriteTwig uses the
    // same offsets.
    twig.m_Direction = GetVector(at, swap);
    twig.m_Position = GetVector(at + 24, swap);
    twig.m_PartIndex = int32_t(Get32(at + 48, swap));
    cursor += kTwigSize;
    return kErrNone;
}

int32_t WriteTwig(CMemBlock& block, uint32_t& cursor, const C3dTwigPosition& twig)
{
    if (!Fits(block, cursor, kTwigSize))
        return kErrBufferSize;
    char* at = block.Get() + cursor;
    PutVector(at, twig.m_Direction);
    PutVector(at + 24, twig.m_Position);
    Put32(at + 48, uint32_t(twig.m_PartIndex));
    cursor += kTwigSize;
    return kErrNone;
}

} // namespace treerecords
