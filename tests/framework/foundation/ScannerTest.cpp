/*
 * Checks cursors that step through a memory block in fixed-size units, and an allocator that hands
 * out equal units from pages. The block is created first and the cursor keeps working on its
 * memory, so the expected addresses are offsets from the block's start. Moves come in two kinds:
 * plain names wrap round at the ends, while most names with a trailing underscore stop there.
 */
#include "framework/foundation/Scanner.h"
#include "framework/foundation/Navigator.h"

#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/TempAlloc.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <set>

namespace {

struct SMapCase {
    int64_t index;
    uint32_t wrapped;
    uint32_t clamped;
};

void PrintTo(const SMapCase& c, std::ostream* os)
{
    *os << "index " << c.index << " -> wrap " << c.wrapped << ", clamp " << c.clamped;
}

class ScannerMap : public testing::TestWithParam<SMapCase> { };

} // namespace

TEST_P(ScannerMap, WrapsAndClampsOverTenUnits)
{
    CMemBlock block(40, CMemPool::Objects());
    // Forty bytes in units of 4 give 10 units, so wrapping is modulo 10: 23 becomes 3, and -23
    // becomes 7 after adding 30. Clamping gives 0 or 9 instead.
    const CScanner s(&block, 4);
    ASSERT_EQ(s.Total(), 10u);
    EXPECT_EQ(s.Map(GetParam().index), GetParam().wrapped);
    EXPECT_EQ(s.Map_(GetParam().index), GetParam().clamped);
}

INSTANTIATE_TEST_SUITE_P(Scanner, ScannerMap,
    testing::Values(SMapCase {0, 0, 0}, SMapCase {9, 9, 9}, SMapCase {10, 0, 9}, SMapCase {23, 3, 9},
        SMapCase {-1, 9, 0}, SMapCase {-10, 0, 0}, SMapCase {-11, 9, 0}, SMapCase {-23, 7, 0}));

TEST(Scanner, StepsWrapOrStopAtTheEnds)
{
    CMemBlock block(40, CMemPool::Objects());
    CScanner s(&block, 4);
    // A step that wraps still moves, but returns false to report the crossing.
    EXPECT_FALSE(s.Left());
    EXPECT_EQ(s.Pos(), 9u);
    EXPECT_FALSE(s.Right_());
    EXPECT_EQ(s.Pos(), 9u);
    EXPECT_FALSE(s.Right());
    EXPECT_EQ(s.Pos(), 0u);
    EXPECT_FALSE(s.Left_());
    EXPECT_TRUE(s.Right());
    // From unit 1, three back is -2, which wraps to 8; five on from there is 13, which clamps to
    // 9.
    s.GoRel(-3);
    EXPECT_EQ(s.Pos(), 8u);
    s.GoRel_(5);
    EXPECT_EQ(s.Pos(), 9u);
    // An absolute move clamps: wrapping 40 would have given 0.
    s.GoAbs(40);
    EXPECT_EQ(s.Pos(), 9u);
    s.Home();
    EXPECT_EQ(s.AtRel(-1), block.Get() + 36);
    EXPECT_EQ(s.AtRel_(-1), block.Get());
    char other[40];
    EXPECT_EQ(s.AtRel_f(other, 2), other + 8);
}

TEST(Scanner, RangeStartsItsBaseAtTheLowUnit)
{
    CMemBlock block(40, CMemPool::Objects());
    // Units 2 up to but not including 7: five units, the last at 4, with the base 2 * 4 bytes into
    // the block.
    const CScanner s(&block, 4, 2, 7);
    EXPECT_TRUE(s.IsValid());
    EXPECT_EQ(s.Total(), 5u);
    EXPECT_EQ(s.Limit(), 4u);
    EXPECT_EQ(s.B_(), block.Get() + 8);
    EXPECT_EQ(s.TotalBytes(), 20u);
    EXPECT_FALSE(CScanner(nullptr, 4).IsValid());
    EXPECT_FALSE(CScanner(&block, 0).IsValid());
}

TEST(Navigator, RectangleSetsTotalsAndBase)
{
    CMemBlock block(40 * 10, CMemPool::Objects());
    // The corners are row 2, column 3 and row 6, column 8, with the far ones excluded.
    CNavigator n(&block, 4, 10, 2, 3, 6, 8);
    ASSERT_TRUE(n.IsValid());
    EXPECT_EQ(n.TotalX(), 5u);
    EXPECT_EQ(n.TotalY(), 4u);
    EXPECT_EQ(n.BytesPerRow(), 40u);
    EXPECT_EQ(n.At(), block.Get() + 2 * 40 + 3 * 4);
    EXPECT_FALSE(n.Up());
    EXPECT_EQ(n.PosY(), 3u);
    EXPECT_FALSE(n.Left());
    EXPECT_EQ(n.PosX(), 4u);
    // The position is now the last row and column, so one step further on both axes wraps to the
    // base or clamps in place.
    EXPECT_EQ(n.AtRel(1, 1), n.B_());
    EXPECT_EQ(n.AtRel_(1, 1), n.B_() + 3 * 40 + 4 * 4);
    n.Home();
    EXPECT_FALSE(n.Up_());
    EXPECT_TRUE(n.Down_());
    const CNavigator whole(&block, 4, 10);
    EXPECT_EQ(whole.TotalY(), 10u);
    EXPECT_EQ(whole.TotalBytes(), 400u);
}

TEST(TempAlloc, SixteenByteUnitsOpenTheSecondPageAtThe256thRequest)
{
    CTempAlloc a(16);
    std::set<void*> units;
    for (int i = 0; i < 255; ++i)
        units.insert(a.New());
    EXPECT_EQ(a.Pages(), 1u);
    void* u256 = a.New();
    ASSERT_NE(u256, nullptr);
    EXPECT_EQ(a.Pages(), 2u);
    units.insert(u256);
    EXPECT_EQ(units.size(), 256u);
    EXPECT_EQ(a.Count(), 256u);
    // A returned unit is the next one handed out.
    a.Delete(u256);
    EXPECT_EQ(a.New(), u256);
    CTempAlloc tiny(1);
    EXPECT_EQ(tiny.UnitSize(), sizeof(void*));
}
