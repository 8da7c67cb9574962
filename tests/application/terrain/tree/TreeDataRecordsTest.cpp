/*
 * Writes and reads the header, part and twig records of stored tree data through a memory block
 * and a cursor that each successful call moves on. The round trip runs on the bytes as written and
 * on a copy with each number byte-reversed, which the readers undo when swap is set. The remaining
 * tests cover refusal: a malformed or truncated record reads as 8, a write without room returns
 * 21, and separate checks judge record counts and stored indices.
 */
#include "application/terrain/tree/TreeDataRecords.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "tests/support/ByteFlips.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using flips::FlipDoubles;
using flips::FlipWord;

// The kept count of 3 stays within the 3 + 2 parts, as reading requires. The refusal test also
// uses this header as a known content that must survive a failed read.
STreeDataHeader Header()
{
    STreeDataHeader h;
    h.m_BranchCount = 3;
    h.m_LeafCount = 2;
    h.m_TwigCount = 1;
    h.m_KeptPartCount = 3;
    h.m_BoundsMin = {-1.5, -2, -0.25};
    h.m_BoundsMax = {1.5, 4, 0.75};
    return h;
}

} // namespace

TEST(TreeDataRecords, HeaderPartAndTwigRoundTripInBothByteOrders)
{
    // The block has room for exactly one record of each kind, so the cursor must end at its size.
    CMemBlock block(
        treerecords::kHeaderSize + treerecords::kPartSize + treerecords::kTwigSize, CMemPool::Objects());
    uint32_t cursor = 0;
    STreePartRecord part;
    part.m_Index = 1;
    for (int i = 0; i < 12; ++i)
        part.m_Matrix.m[i] = 0.5 * i - 1;
    const C3dTwigPosition twig {{0, 1, 0}, {0.25, 0.5, -0.75}, 2};
    ASSERT_EQ(treerecords::WriteHeader(block, cursor, Header()), 0);
    ASSERT_EQ(treerecords::WritePart(block, cursor, part), 0);
    ASSERT_EQ(treerecords::WriteTwig(block, cursor, twig), 0);
    EXPECT_EQ(cursor, block.Size());
    int32_t first;
    std::memcpy(&first, block.Get(), 4);
    EXPECT_EQ(first, 3); // the writer's own order

    for (const bool swap : {false, true}) {
        // Each pass works on its own copy, because flipping in place would spoil the bytes for the
        // other pass.
        CMemBlock copy(block);
        ASSERT_NE(copy.Get(), nullptr);
        if (swap) {
            char* h = copy.Get();
            // Four 32-bit counts fill bytes 0 to 15; the six doubles of the two bounds follow from
            // byte 16.
            for (int i = 0; i < 4; ++i)
                FlipWord(h + 4 * i);
            FlipDoubles(h + 16, 6);
            char* p = h + treerecords::kHeaderSize;
            // A part is its index word followed directly by twelve matrix doubles at offset 4, 100
            // bytes without padding.
            FlipWord(p);
            FlipDoubles(p + 4, 12);
            char* t = p + treerecords::kPartSize;
            // A twig has the opposite order: six doubles first, then its word at offset 48, 52
            // bytes in all.
            FlipDoubles(t, 6);
            FlipWord(t + 48);
        }
        uint32_t at = 0;
        STreeDataHeader header;
        ASSERT_EQ(treerecords::ReadHeader(copy, at, swap, header), 0) << swap;
        EXPECT_EQ(header, Header()) << swap;
        STreePartRecord readPart;
        ASSERT_EQ(treerecords::ReadPart(copy, at, swap, readPart), 0);
        EXPECT_EQ(readPart.m_Index, 1);
        EXPECT_EQ(readPart.m_Matrix, part.m_Matrix);
        C3dTwigPosition readTwig;
        ASSERT_EQ(treerecords::ReadTwig(copy, at, swap, readTwig), 0);
        EXPECT_EQ(readTwig, twig);
        EXPECT_EQ(at, copy.Size());
    }
}

TEST(TreeDataRecords, MalformedPiecesAreRefusedAndTheCursorStays)
{
    CMemBlock block(treerecords::kHeaderSize, CMemPool::Objects());
    struct SCase {
        const char* what;
        int32_t branches;
        int32_t leaves;
        int32_t twigs;
        int32_t kept;
    };
    // Each row breaks one rule. The fourth keeps 4 parts although 2 branches and 1 leaf make only
    // 3.
    const SCase cases[] = {
        {"negative branch count", -1, 0, 0, 0},
        {"negative leaf count", 0, -2, 0, 0},
        {"negative twig count", 0, 0, -1, 0},
        {"kept parts beyond the parts", 2, 1, 0, 4},
        {"negative kept parts", 2, 1, 0, -1},
    };
    for (const SCase& c : cases) {
        STreeDataHeader h;
        h.m_BranchCount = c.branches;
        h.m_LeafCount = c.leaves;
        h.m_TwigCount = c.twigs;
        h.m_KeptPartCount = c.kept;
        uint32_t cursor = 0;
        ASSERT_EQ(treerecords::WriteHeader(block, cursor, h), 0);
        // Writing moved the cursor past the header, so it goes back to the start before the read.
        cursor = 0;
        // Filled beforehand so that a refused read that had already stored some fields would show.
        STreeDataHeader out = Header();
        EXPECT_EQ(treerecords::ReadHeader(block, cursor, false, out), 8) << c.what;
        EXPECT_EQ(cursor, 0u) << c.what;
        EXPECT_EQ(out, Header()) << c.what;
    }
    // Too short for a header, a part or a twig; a writer gets 21.
    CMemBlock shortBlock(40, CMemPool::Objects());
    uint32_t cursor = 0;
    STreeDataHeader h;
    STreePartRecord part;
    C3dTwigPosition twig;
    EXPECT_EQ(treerecords::ReadHeader(shortBlock, cursor, false, h), 8);
    EXPECT_EQ(treerecords::ReadPart(shortBlock, cursor, false, part), 8);
    EXPECT_EQ(treerecords::ReadTwig(shortBlock, cursor, false, twig), 8);
    EXPECT_EQ(treerecords::WriteHeader(shortBlock, cursor, h), 21);
    // Only 10 of the 40 bytes remain from here. A start other than 0 also tells a cursor that
    // stays from one that is reset.
    cursor = 30;
    EXPECT_EQ(treerecords::ReadTwig(shortBlock, cursor, false, twig), 8);
    EXPECT_EQ(cursor, 30u);
}

TEST(TreeDataRecords, RecordCountsMustFitTheBlock)
{
    CMemBlock block(1000, CMemPool::Objects());
    STreeDataHeader h;
    h.m_BranchCount = 5;
    h.m_LeafCount = 3;
    h.m_TwigCount = 3;
    // Eight parts of 100 bytes and three twigs of 52 end exactly at byte 1000, so starting one
    // byte later must fail.
    EXPECT_EQ(treerecords::CheckRecordsFit(block, 44, h), 0); // 800 + 156 = 956 bytes from 44
    EXPECT_EQ(treerecords::CheckRecordsFit(block, 45, h), 8);
    // Adding three leaves to this count overflows a signed 32-bit sum, and the size in bytes
    // exceeds 32 bits; the check has to refuse it without being fooled by a wrapped value.
    h.m_BranchCount = 0x7fffffff;
    EXPECT_EQ(treerecords::CheckRecordsFit(block, 0, h), 8);
    // The cursor is already past the end. An unsigned 1000 - 2000 would wrap to a huge remainder,
    // so the position needs its own check.
    EXPECT_EQ(treerecords::CheckRecordsFit(block, 2000, STreeDataHeader {}), 8);
}

TEST(TreeDataRecords, IndicesArePartsOrShapesThatExist)
{
    struct SCase {
        int32_t value;
        int32_t bound;
        bool parent;
        bool shape;
        bool twig;
    };
    // The bound is exclusive, so 3 of 3 and 0 of 0 are refused. The checks differ below zero: a
    // parent may be any negative value, a twig's part only -1, and a shape index none.
    const SCase cases[] = {
        {-1, 3, true, false, true},
        {-7, 3, true, false, false},
        {0, 3, true, true, true},
        {2, 3, true, true, true},
        {3, 3, false, false, false},
        {0, 0, false, false, false},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(treerecords::IsValidParent(c.value, c.bound), c.parent) << c.value << " " << c.bound;
        EXPECT_EQ(treerecords::IsValidShape(c.value, uint32_t(c.bound)), c.shape)
            << c.value << " " << c.bound;
        EXPECT_EQ(treerecords::IsValidTwigPart(c.value, c.bound), c.twig) << c.value << " " << c.bound;
    }
}
