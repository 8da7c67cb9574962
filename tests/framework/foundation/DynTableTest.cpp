/*
 * Exercises a growable table, the stack and the raw memory block that come with it, comparing
 * contents, counts and capacities after each change. Filled builds a table with no spare room, so
 * the next Append has to grow it, and Contents copies the used entries into a vector for
 * comparison. Many checks concern the edges: ranges reaching past the end, growth that is refused,
 * old bytes lying under new entries. The block tests follow memory as it is resized, copied,
 * swapped and handed from one block to another.
 */
#include "framework/foundation/DynTable.h"

#include "framework/foundation/MemBlock.h"
#include "framework/foundation/StackT.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<int32_t> Contents(const CDynTable<int32_t>& t)
{
    // Copies Count entries, not Capacity, so unused storage does not take part in comparisons.
    return std::vector<int32_t>(t.Entries(), t.Entries() + t.Count());
}

CDynTable<int32_t> Filled(std::initializer_list<int32_t> values, uint32_t step = 4)
{
    // Preallocates exactly as many entries as there are values; step matters only for later
    // growth.
    CDynTable<int32_t> t(CDynParms(uint32_t(values.size()), step));
    for (int32_t v : values)
        EXPECT_TRUE(t.Append(&v));
    return t;
}

} // namespace

TEST(DynTable, GrowsByTheStepOrTheShortfallWhicheverIsLarger)
{
    CDynTable<int32_t> t = Filled({1, 2, 3, 4}, 4);
    ASSERT_EQ(t.Capacity(), 4u);
    const int32_t five = 5;
    ASSERT_TRUE(t.Append(&five));
    EXPECT_EQ(t.Capacity(), 8u);
    EXPECT_EQ(t.Size(), 8 * sizeof(int32_t));
    const int32_t seven = 7;
    // Five entries plus three fit the eight exactly, so nothing grows.
    ASSERT_TRUE(t.Append(&seven, 3));
    EXPECT_EQ(t.Capacity(), 8u);
    // Ten more are needed and none are free. The step of 4 would give only 12, so the table grows
    // by the shortfall to 18.
    ASSERT_TRUE(t.Append(&seven, 10));
    EXPECT_EQ(t.Capacity(), 18u);
    EXPECT_EQ(t.Count(), 18u);
    EXPECT_EQ(Contents(t)[4], 5);
    EXPECT_EQ(Contents(t)[17], 7);
}

TEST(DynTable, StepZeroNeverGrowsPastThePreallocation)
{
    CDynTable<int32_t> none(CDynParms(0, 0));
    const int32_t v = 1;
    EXPECT_FALSE(none.Append(&v));
    EXPECT_EQ(none.Count(), 0u);
    CDynTable<int32_t> eight(CDynParms(0, 8));
    EXPECT_TRUE(eight.Append(&v));
    EXPECT_EQ(eight.Capacity(), 8u);
    CDynTable<int32_t> two(CDynParms(2, 0));
    EXPECT_TRUE(two.Append(&v, 2));
    // Both preallocated entries are used and step 0 forbids growth. The refused Append leaves the
    // count at 2.
    EXPECT_FALSE(two.Append(&v));
    EXPECT_EQ(two.Count(), 2u);
}

TEST(DynTable, AppendWithoutValueLeavesZeroedStorage)
{
    CDynTable<int32_t> t(CDynParms(0, 4));
    ASSERT_TRUE(t.Append(nullptr, 3));
    EXPECT_EQ(Contents(t), (std::vector<int32_t> {0, 0, 0}));
}

TEST(DynTable, InsertRemoveAndFill)
{
    CDynTable<int32_t> t = Filled({1, 2, 3, 4, 5});
    const int32_t nine = 9;
    ASSERT_TRUE(t.InsertAt(1, &nine, 2));
    EXPECT_EQ(Contents(t), (std::vector<int32_t> {1, 9, 9, 2, 3, 4, 5}));
    // An index past the end is not an error; the value is appended.
    ASSERT_TRUE(t.InsertAt(100, &nine));
    EXPECT_EQ(Contents(t).back(), 9);
    ASSERT_TRUE(t.RemoveAt(0, 3));
    EXPECT_EQ(Contents(t), (std::vector<int32_t> {2, 3, 4, 5, 9}));
    // Only two entries lie from index 3 on, so the count of 5 is cut to 2. The next call starts at
    // the end itself and is refused.
    EXPECT_TRUE(t.RemoveAt(3, 5));
    EXPECT_EQ(Contents(t), (std::vector<int32_t> {2, 3, 4}));
    EXPECT_FALSE(t.RemoveAt(3));
    const int32_t zero = 0;
    // The result is the index where filling stopped, not the number of entries written: 3 here,
    // although only entries 1 and 2 were set. A start past the end comes back unchanged, as with 5
    // below.
    EXPECT_EQ(t.Fill(1, zero, 10), 3u);
    EXPECT_EQ(Contents(t), (std::vector<int32_t> {2, 0, 0}));
    EXPECT_EQ(t.Fill(5, zero, 2), 5u);
    t.RemoveAll();
    EXPECT_EQ(t.Count(), 0u);
    // RemoveAll drops the entries but keeps the storage.
    EXPECT_GE(t.Capacity(), 5u);
}

// Copies of one value over every count from one entry to past a doubling, at the end and inside,
// into fresh storage and into storage that held other entries: every entry is a copy, the entries
// around the gap are untouched. A zero value is written over old bytes but not needed past them.
TEST(DynTable, AppendAndInsertOfManyCopiesSetEveryEntry)
{
    for (const int32_t value : {0, -7}) {
        // Counts on both sides of 8 and of 1024, so that copying by doubling is tried with full
        // and partial last steps.
        for (const uint32_t n : {1u, 2u, 3u, 7u, 8u, 9u, 1000u, 1025u}) {
            SCOPED_TRACE(testing::Message() << "value " << value << " n " << n);
            CDynTable<int32_t> fresh(CDynParms(0, 4));
            ASSERT_TRUE(fresh.Append(&value, n));
            EXPECT_EQ(Contents(fresh), std::vector<int32_t>(n, value));

            // Storage whose old entries lie under the new ones, then a growth past it.
            CDynTable<int32_t> reused = Filled({5, 6, 7, 8, 9, 10}, 2);
            // Leaves 5 and 6 in use with the old bytes of 7 to 10 behind them, which the appended
            // copies must overwrite even when the value is zero.
            reused.RemoveAt(2, 4);
            ASSERT_TRUE(reused.Append(&value, n));
            std::vector<int32_t> want {5, 6};
            want.insert(want.end(), n, value);
            EXPECT_EQ(Contents(reused), want);
            reused.RemoveAll();
            // One entry more than the table held before: for n = 1000 it held 1002 and now needs
            // 1003, so old entries are overwritten and fresh storage is reached in one call.
            ASSERT_TRUE(reused.Append(&value, n + 3));
            EXPECT_EQ(Contents(reused), std::vector<int32_t>(n + 3, value));

            CDynTable<int32_t> inside = Filled({1, 2, 3});
            ASSERT_TRUE(inside.InsertAt(1, &value, n));
            want = {1};
            want.insert(want.end(), n, value);
            want.insert(want.end(), {2, 3});
            EXPECT_EQ(Contents(inside), want);

            CDynTable<int32_t> filled = Filled({4, 4, 4, 4});
            ASSERT_TRUE(filled.Append(nullptr, n));
            // The table holds n + 4 entries, so filling from 1 is cut to n + 3 of them and stops
            // at index n + 4.
            EXPECT_EQ(filled.Fill(1, value, n + 10), n + 4);
            want = {4};
            want.insert(want.end(), n + 3, value);
            EXPECT_EQ(Contents(filled), want);
        }
    }
}

TEST(DynTable, FindStartsAtTheIteratorAndSortKeepsEqualEntriesInOrder)
{
    CDynTable<int32_t> t = Filled({4, 7, 4, 1});
    // Comparing instead of subtracting gives -1, 0 or 1 without overflow.
    const auto cmp = [](const int32_t& e, const int32_t& key) { return (e > key) - (e < key); };
    CIterator it;
    ASSERT_TRUE(t.Find(4, it, cmp));
    EXPECT_EQ(it.Index(), 0u);
    // The search includes the entry the iterator stands on, so it must be moved past index 0 to
    // find the second 4 at index 2.
    it.SetIndex(1);
    ASSERT_TRUE(t.Find(4, it, cmp));
    EXPECT_EQ(it.Index(), 2u);
    uint32_t index = 99;
    EXPECT_FALSE(t.Find(5, index, cmp));
    // A failed search leaves the caller's index alone.
    EXPECT_EQ(index, 99u);
    // No scan may stay open after the searches, whether they found something or not.
    EXPECT_EQ(t.ScanDepth(), 0u);

    struct SPair {
        int32_t key;
        int32_t order;
    };
    CDynTable<SPair> pairs(CDynParms(0, 4));
    for (SPair p : {SPair {5, 0}, SPair {-2, 1}, SPair {5, 2}, SPair {0, 3}})
        pairs.Append(&p);
    pairs.Sort([](const SPair& a, const SPair& b) { return (a.key > b.key) - (a.key < b.key); });
    std::vector<int32_t> order;
    for (uint32_t i = 0; i < pairs.Count(); ++i)
        order.push_back(pairs[i].order);
    // Keys in order are -2, 0, 5, 5. The two fives keep their original sequence, 0 before 2.
    EXPECT_EQ(order, (std::vector<int32_t> {1, 3, 0, 2}));
}

TEST(DynTable, CopyHoldsItsOwnEntries)
{
    CDynTable<int32_t> t = Filled({1, 2});
    CDynTable<int32_t> copy(t);
    const int32_t three = 3;
    copy.Append(&three);
    t[0] = 10;
    EXPECT_EQ(Contents(copy), (std::vector<int32_t> {1, 2, 3}));
    // Assignment replaces everything, including the third entry that only the copy had.
    copy = t;
    EXPECT_EQ(Contents(copy), (std::vector<int32_t> {10, 2}));
}

TEST(StackT, PopsInReverseOrder)
{
    CStackT<int32_t> s(CDynParms(0, 2));
    // An empty stack refuses to pop, and so does not depend on the null target.
    EXPECT_FALSE(s.Pop(nullptr));
    for (int32_t v : {1, 2, 3})
        ASSERT_TRUE(s.Push(v));
    EXPECT_EQ(s.Top(), 3);
    int32_t v = 0;
    ASSERT_TRUE(s.Pop(&v));
    EXPECT_EQ(v, 3);
    ASSERT_TRUE(s.Pop(&v));
    EXPECT_EQ(v, 2);
    EXPECT_EQ(s.Count(), 1u);
}

TEST(MemBlock, ResizeKeepsOrZeroesAndRefusalLeavesTheBlock)
{
    CMemBlock b(8, CMemPool::Objects());
    ASSERT_TRUE(b.IsValid());
    b.Set(0xAB);
    ASSERT_TRUE(b.Resize(8, true));
    // Plain char may be signed, and 0xAB would then compare as a negative number; the cast avoids
    // that.
    EXPECT_EQ(uint8_t(b.Get()[7]), 0xAB);
    // Without keeping, the block is zeroed even though its size stays the same.
    ASSERT_TRUE(b.Resize(8, false));
    EXPECT_EQ(b.Get()[7], 0);
    b.Set(0xAB);
    ASSERT_TRUE(b.Resize(12, true));
    EXPECT_EQ(uint8_t(b.Get()[7]), 0xAB);
    // Keeping preserves the first 8 bytes, and the 4 added ones are zero.
    EXPECT_EQ(b.Get()[8], 0);
    ASSERT_TRUE(b.Resize(4, false));
    EXPECT_EQ(b.Size(), 4u);
    EXPECT_EQ(b.Get()[0], 0);
}

TEST(MemBlock, CopyCompareSwapAndDetach)
{
    CMemBlock a(4, CMemPool::Objects());
    CMemBlock b(6, CMemPool::Objects());
    a.Set32(0x01020304u);
    EXPECT_EQ(b.Copy(a), 4u);
    // Only the shorter length is compared: the 4 copied bytes match, and the 2 extra bytes of b do
    // not count.
    EXPECT_EQ(b.Compare(a), 0);
    // Byte 1 of a is 2 or 3 depending on byte order, below 0x7F either way, so a compares as
    // smaller.
    b.Get()[1] = 0x7F;
    EXPECT_EQ(a.Compare(b), -1);
    CMemBlock c(a);
    EXPECT_EQ(c.Compare(a), 0);
    EXPECT_NE(c.Get(), a.Get());
    // A reference to c itself, so the assignment below is a self-assignment that must not lose the
    // contents.
    const CMemBlock& same = c;
    c = same;
    EXPECT_EQ(c.Size(), 4u);
    ASSERT_TRUE(a.Swap(b));
    EXPECT_EQ(a.Size(), 6u);
    EXPECT_EQ(b.Size(), 4u);

    char* data = nullptr;
    size_t size = 0;
    CMemPool* pool = nullptr;
    // After the swap a holds the 6 bytes with 0x7F at index 1. Detach hands out pointer, size and
    // pool together and leaves a invalid; Attach needs all three to make d their holder.
    a.Detach(data, size, pool);
    EXPECT_FALSE(a.IsValid());
    EXPECT_EQ(a.Size(), 0u);
    CMemBlock d(0, nullptr, true);
    EXPECT_FALSE(d.IsValid());
    d.Attach(data, size, pool);
    EXPECT_TRUE(d.IsValid());
    EXPECT_EQ(d.Get()[1], 0x7F);
}

TEST(MemBlock, EmptyBlockHoldsTheAllOnesPointer)
{
    CMemBlock b(0, CMemPool::Objects());
    EXPECT_TRUE(b.IsValid());
    // A size of zero is valid and is marked by a special pointer instead of null, so such a
    // pointer must not be read through.
    EXPECT_EQ(b.Get(), CMemPool::kAllOnes);
    // Without a pool the block has nowhere to get memory from, so it is invalid from the start and
    // Resize cannot repair it.
    CMemBlock orphan(16, nullptr);
    EXPECT_FALSE(orphan.IsValid());
    EXPECT_FALSE(orphan.Resize(32, true));
}
