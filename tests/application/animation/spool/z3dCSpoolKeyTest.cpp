/*
 * Tests the counted handles on spool blocks, the keys that carry them and the two evaluators that
 * blend between keys. Several z3dCKeySpoolMemInfo handles can share one CSpoolMem block, and the
 * use count decides whether Allocate resizes that block or turns to a new one. A z3dCSpoolKey has
 * such a handle in value; Record wraps one or two keys for InterpolateValue, which leaves its
 * result in an output handle. New blocks need the spool environment that the fixture installs in
 * the application for one test, so it must be in place before a handle is filled.
 */
#include "application/animation/spool/z3dCSpoolKey.h"
#include "application/animation/spool/z3dCHFLerpEval.h"
#include "application/animation/spool/z3dCIVLerpEval.h"
#include "application/animation/spool/z3dCKeySpoolMemInfo.h"
#include "framework/foundation/ApplCore.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SpoolMem.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
// Gives the application a spool environment for the blocks of one test.
class SpoolKeyTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Read before the ASSERT below, because TearDown runs even when SetUp fails and then has
        // to put the right environment back.
        m_previous = CApplCore::appl_->SpoolEnv();
        m_spool = std::make_unique<CSpoolEnv>();
        ASSERT_TRUE(m_spool->IsValid());
        CApplCore::appl_->SetSpoolEnv(m_spool.get());
    }
    void TearDown() override
    {
        // The old environment goes back first, so the application never points to one already
        // destroyed. Handles local to the test body are gone by now, so their blocks are let go
        // while the environment still exists.
        CApplCore::appl_->SetSpoolEnv(m_previous);
        m_spool.reset();
    }

    // Takes the environment from the application but keeps it alive in m_spool: blocks made
    // earlier can still be read while new ones cannot be had.
    void WithoutSpool() { CApplCore::appl_->SetSpoolEnv(nullptr); }
    void WithSpool() { CApplCore::appl_->SetSpoolEnv(m_spool.get()); }

private:
    CSpoolEnv* m_previous = nullptr;
    std::unique_ptr<CSpoolEnv> m_spool;
};

using z3dCKeySpoolMemInfoTest = SpoolKeyTest;
using z3dCSpoolKeyTest = SpoolKeyTest;
using z3dCHFLerpEvalTest = SpoolKeyTest;
using z3dCIVLerpEvalTest = SpoolKeyTest;

// The bytes of a handle's block.
std::vector<uint8_t> BytesOf(const z3dCKeySpoolMemInfo& handle)
{
    CSpoolMem* block = handle.Block();
    if (block == nullptr)
        return {};
    // The block is held while its bytes are copied; the returned vector is built before hold is
    // destroyed. The check is an EXPECT, since an ASSERT cannot stand in a function that returns a
    // value.
    CHolder hold(block);
    EXPECT_TRUE(hold.IsHeld());
    const auto* data = reinterpret_cast<const uint8_t*>(block->Get());
    return std::vector<uint8_t>(data, data + block->Size());
}

template<typename T> void Fill(z3dCKeySpoolMemInfo& handle, const std::vector<T>& values)
{
    // SetData takes a size in bytes, not in elements. A failed ASSERT leaves this helper alone,
    // and the test goes on.
    ASSERT_EQ(handle.SetData(values.data(), uint32_t(values.size() * sizeof(T))), 0);
}

template<typename T> std::vector<T> ValuesOf(const z3dCKeySpoolMemInfo& handle)
{
    const std::vector<uint8_t> bytes = BytesOf(handle);
    std::vector<T> values(bytes.size() / sizeof(T));
    // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
    if (!values.empty())
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

// An n × n elevation key whose sample at (row, column) is sample(row, column).
template<typename Fn> void MakeGrid(z3dCSpoolKey& key, uint32_t n, Fn sample)
{
    std::vector<uint16_t> grid(size_t(n) * n);
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x)
            grid[size_t(y) * n + x] = uint16_t(sample(y, x));
    Fill(key.value, grid);
    // Set after Fill, because the tag belongs to the block and an empty handle has none. The
    // height field evaluator takes it as the side of the grid.
    key.value.SetBlockTag(int32_t(n));
}

z3dCEvalDataT<z3dCSpoolKey> Record(z3dCSpoolKey& key0, z3dCSpoolKey* key1, double time)
{
    z3dCEvalDataT<z3dCSpoolKey> data;
    // The record holds pointers to the keys, so both must outlive it. A null key1 stands for
    // having no next key to blend with.
    data.key0 = &key0;
    data.key1 = key1;
    data.time = time;
    data.index1 = key1 != nullptr ? 1 : 0;
    return data;
}
} // namespace

TEST_F(z3dCKeySpoolMemInfoTest, AllocateOnASharedBlockCopiesOnWrite)
{
    z3dCKeySpoolMemInfo a;
    Fill(a, std::vector<uint8_t> {1, 2, 3, 4});
    z3dCKeySpoolMemInfo b;
    z3dCKeySpoolMemInfo c;
    b.ShareData(a.Block());
    c.ShareData(a.Block());
    ASSERT_EQ(a.UseCount(), 3);
    EXPECT_TRUE(a.IsShared());

    CSpoolMem* shared = a.Block();
    // Even at an unchanged size, a shared block is not reused: c gives up its reference, taking
    // the count from 3 to 2, and gets a block of its own.
    ASSERT_EQ(c.Allocate(4), 0);
    EXPECT_NE(c.Block(), shared);
    EXPECT_EQ(a.UseCount(), 2);
    EXPECT_EQ(c.UseCount(), 1);
    EXPECT_FALSE(c.IsShared());

    Fill(c, std::vector<uint8_t> {9, 9});
    EXPECT_EQ(BytesOf(a), (std::vector<uint8_t> {1, 2, 3, 4}));
    EXPECT_EQ(BytesOf(c), (std::vector<uint8_t> {9, 9}));

    // A block of its own is resized in place.
    CSpoolMem* own = c.Block();
    ASSERT_EQ(c.Allocate(16), 0);
    EXPECT_EQ(c.Block(), own);
    EXPECT_EQ(own->Size(), 16u);

    // No block to be had: the shared block stays with the others and this handle holds nothing.
    b.ShareData(a.Block());
    // b already held this block, so a and b are its two users here.
    WithoutSpool();
    // The failed call costs b its reference as well, which is why a's count is down to 1 below.
    // Code 9 comes back again from SetData on the now empty handle.
    EXPECT_EQ(b.Allocate(8), 9);
    EXPECT_EQ(b.Block(), nullptr);
    EXPECT_EQ(b.SetData("abc", 3), 9);
    EXPECT_EQ(a.UseCount(), 1);
    EXPECT_EQ(BytesOf(a), (std::vector<uint8_t> {1, 2, 3, 4}));
    WithSpool();
}

TEST_F(z3dCKeySpoolMemInfoTest, TheLastHandleDeletesTheBlock)
{
    z3dCKeySpoolMemInfo a;
    Fill(a, std::vector<uint8_t> {5});
    {
        z3dCKeySpoolMemInfo b;
        b.ShareData(a.Block());
        b.ShareData(a.Block());
        EXPECT_EQ(a.UseCount(), 2) << "sharing the held block again counts nothing";
    }
    EXPECT_EQ(a.UseCount(), 1);
    // A reference taken by hand counts like a handle. It has to be given back before Release, or
    // the block would still have a user after its last handle let go.
    a.AddRef();
    EXPECT_EQ(a.UseCount(), 2);
    a.DropRef();
    a.Release();
    EXPECT_EQ(a.Block(), nullptr);
    // An empty handle takes all of these calls: a second Release does nothing, its tag reads 0,
    // and sharing a null block reports success.
    a.Release();
    EXPECT_EQ(a.BlockTag(), 0);
    a.SetBlockTag(5);
    EXPECT_FALSE(a.IsShared());
    EXPECT_EQ(a.ShareData(nullptr), 0);
}

TEST_F(z3dCKeySpoolMemInfoTest, CopiesCarryTheUserWords)
{
    z3dCKeySpoolMemInfo a;
    Fill(a, std::vector<uint8_t> {1, 2, 3});
    a.SetBlockTag(7);
    a.Block()->SetUserData(CSpoolMem::kUser1, 42);

    z3dCKeySpoolMemInfo b;
    ASSERT_EQ(b.AssignCopy(*a.Block()), 0);
    EXPECT_NE(b.Block(), a.Block());
    EXPECT_EQ(b.BlockTag(), 7);
    EXPECT_EQ(b.Block()->UserData(CSpoolMem::kUser1), 42);
    EXPECT_EQ(b.UseCount(), 1);
    // SameData compares contents and not block addresses, as a and b have separate blocks here.
    // Below, a changed last byte and a shorter length each make it false.
    EXPECT_TRUE(b.SameData(a));

    // Copying a shared block into one of its own handles leaves the other handles their block.
    z3dCKeySpoolMemInfo c;
    c.ShareData(a.Block());
    ASSERT_EQ(c.AssignCopy(*a.Block()), 0);
    EXPECT_NE(c.Block(), a.Block());
    EXPECT_EQ(a.UseCount(), 1);
    EXPECT_TRUE(c.SameData(a));

    Fill(c, std::vector<uint8_t> {1, 2, 4});
    EXPECT_FALSE(c.SameData(a));
    Fill(c, std::vector<uint8_t> {1, 2});
    EXPECT_FALSE(c.SameData(a));
    z3dCKeySpoolMemInfo none;
    z3dCKeySpoolMemInfo alsoNone;
    // Two empty handles count as equal, but an empty and a filled one differ whichever side is
    // asked.
    EXPECT_TRUE(none.SameData(alsoNone));
    EXPECT_FALSE(none.SameData(a));
    EXPECT_FALSE(a.SameData(none));
}

TEST_F(z3dCKeySpoolMemInfoTest, CopyIntoMakesOrReplacesTheTarget)
{
    z3dCKeySpoolMemInfo a;
    Fill(a, std::vector<uint8_t> {3, 1, 4});
    a.SetBlockTag(3);
    // target counts as one reference to its block, as a handle would.
    CSpoolMem* target = nullptr;
    ASSERT_EQ(a.CopyInto(target), 0);
    ASSERT_NE(target, nullptr);
    z3dCKeySpoolMemInfo view;
    // The block now has two users, target and view. The next CopyInto moves target's reference to
    // a new block, leaving view as the only user of the old one.
    view.ShareData(target);
    EXPECT_TRUE(view.SameData(a));
    EXPECT_NE(view.Block(), a.Block());
    EXPECT_EQ(view.BlockTag(), 3);

    // A target other handles share is left to them.
    CSpoolMem* const shared = target;
    ASSERT_EQ(a.CopyInto(target), 0);
    EXPECT_NE(target, shared);
    EXPECT_EQ(view.UseCount(), 1);

    // Without data the target is let go.
    z3dCKeySpoolMemInfo empty;
    ASSERT_EQ(empty.CopyInto(target), 0);
    EXPECT_EQ(target, nullptr);
}

TEST_F(z3dCSpoolKeyTest, AssignmentSharesTheBlock)
{
    z3dCSpoolKey a(2.5);
    EXPECT_EQ(a.flags, z3dCKeyframeBase::kMode2);
    Fill(a.value, std::vector<uint8_t> {1});
    a.value.SetValue(17);
    a.flags = z3dCKeyframeBase::kMode1;

    z3dCSpoolKey b;
    b = a;
    EXPECT_EQ(b.value.Block(), a.value.Block());
    // The number set by SetValue travels with the assignment but is kept by the handle, not by the
    // block: the next step changes it in b alone.
    EXPECT_EQ(b.value.Value(), 17);
    EXPECT_EQ(b.time, 2.5);
    EXPECT_EQ(b.flags, z3dCKeyframeBase::kMode1);
    EXPECT_EQ(a.value.UseCount(), 2);

    // The same block: the handle's value stays.
    b.value.SetValue(3);
    // Both keys already hold this block, so the assignment leaves b's 3 in place of a's 17 and
    // does not count the block twice.
    b = a;
    EXPECT_EQ(b.value.Value(), 3);
    EXPECT_EQ(a.value.UseCount(), 2);

    {
        // Copy construction shares the block as assignment does, and the count falls back to 2
        // when c goes out of scope.
        const z3dCSpoolKey c(a);
        EXPECT_EQ(a.value.UseCount(), 3);
    }
    EXPECT_EQ(a.value.UseCount(), 2);
    b.ReleaseData();
    EXPECT_EQ(a.value.UseCount(), 1);
    ASSERT_EQ(b.ShareData(a.value), 0);
    EXPECT_EQ(a.value.UseCount(), 2);
}

TEST_F(z3dCHFLerpEvalTest, BlendsAGridOntoTheLargerSide)
{
    z3dCSpoolKey key0(0);
    z3dCSpoolKey key1(2);
    MakeGrid(key0, 64, [](uint32_t y, uint32_t x) { return y * 1000 + x; });
    MakeGrid(key1, 128, [](uint32_t y, uint32_t x) { return 65535 - y * 7 - x; });
    z3dCKeySpoolMemInfo out;
    // The keys lie at 0 and 2, so time 1 is halfway and gives the weight 65536 / 2 = 32768. The
    // result takes the larger side, 128, whichever key has it.
    ASSERT_EQ(z3dCHFLerpEval::Shared().InterpolateValue(out, Record(key0, &key1, 1)), 0);
    EXPECT_EQ(out.BlockTag(), 128);
    const std::vector<uint16_t> grid = ValuesOf<uint16_t>(out);
    ASSERT_EQ(grid.size(), 128u * 128u);
    for (uint32_t y = 0; y < 128; ++y) {
        for (uint32_t x = 0; x < 128; ++x) {
            // Each key0 sample serves two rows and two columns; w = 32768.
            const int32_t s0 = int32_t((y / 2) * 1000 + x / 2);
            const int32_t s1 = int32_t(65535 - y * 7 - x);
            // At row 3, column 5: s0 is 1 * 1000 + 2 = 1002, s1 is 65535 - 21 - 5 = 65509, and
            // 1002 + (64507 * 32768 >> 16) = 33255. At this weight the product is at most 65535 *
            // 32768, which still fits in int32_t.
            ASSERT_EQ(grid[size_t(y) * 128 + x], uint16_t(s0 + (((s1 - s0) * 32768) >> 16)))
                << y << ", " << x;
        }
    }
    EXPECT_EQ(key0.value.UseCount(), 1);
    EXPECT_EQ(key1.value.UseCount(), 1);
}

TEST_F(z3dCHFLerpEvalTest, WeightsStopShortOfTheNextKey)
{
    struct Row {
        double time;
        uint16_t from;
        uint16_t to;
        uint16_t expected;
    };
    // Time 0.99999 gives 65535 after the fraction is dropped. Rising, 65535 * 65535 >> 16 is
    // 65534, one short of key1; falling, the shift rounds -65534.00002 down to -65535, and the
    // result is exactly 0. In the third row -49 / 2 becomes -25, so 100 turns into 75. Weight 0
    // gives key0 unchanged.
    const Row rows[] = {
        {0.99999, 0, 65535, 65534}, // w = 65535: never quite key1, and the product needs more than 32 bits
        {0.99999, 65535, 0, 0},
        {0.5, 100, 51, 75}, // the shift rounds toward minus infinity
        {0, 10, 20, 10},
    };
    for (const Row& row : rows) {
        z3dCSpoolKey key0(0);
        z3dCSpoolKey key1(1);
        MakeGrid(key0, 2, [&](uint32_t, uint32_t) { return row.from; });
        MakeGrid(key1, 2, [&](uint32_t, uint32_t) { return row.to; });
        z3dCKeySpoolMemInfo out;
        ASSERT_EQ(z3dCHFLerpEval::Shared().InterpolateValue(out, Record(key0, &key1, row.time)), 0);
        EXPECT_EQ(ValuesOf<uint16_t>(out), std::vector<uint16_t>(4, row.expected)) << row.time;
    }
}

TEST_F(z3dCHFLerpEvalTest, SharesRatherThanCopies)
{
    z3dCSpoolKey key0(0);
    MakeGrid(key0, 4, [](uint32_t y, uint32_t x) { return y + x; });
    z3dCSpoolKey key1(1);
    key1 = key0;
    // The assignment copied key0's time as well, so it has to be moved to 1 to give the two keys
    // an interval.
    key1.time = 1;
    z3dCKeySpoolMemInfo out;
    for (const double time : {0.0, 0.3, 0.9}) {
        ASSERT_EQ(z3dCHFLerpEval::Shared().InterpolateValue(out, Record(key0, &key1, time)), 0);
        EXPECT_EQ(out.Block(), key0.value.Block()) << time;
    }
    // key0, key1 and out. The later passes share a block that out already holds and so add
    // nothing.
    EXPECT_EQ(key0.value.UseCount(), 3);
    ASSERT_EQ(z3dCHFLerpEval::Shared().InterpolateValue(out, Record(key0, nullptr, 0)), 0);
    EXPECT_EQ(out.Block(), key0.value.Block());

    // Constructed with true, the evaluator gives out a block of its own with the same bytes and
    // tag. out drops the shared one, leaving key0 and key1 as its two users.
    z3dCHFLerpEval copying(true);
    EXPECT_EQ(copying.Kind(), z3dCTimeEvalBase::kHeightFieldBlend);
    ASSERT_EQ(copying.InterpolateValue(out, Record(key0, nullptr, 0)), 0);
    EXPECT_NE(out.Block(), key0.value.Block());
    EXPECT_TRUE(out.SameData(key0.value));
    EXPECT_EQ(out.BlockTag(), 4);
    EXPECT_EQ(key0.value.UseCount(), 2);
}

TEST_F(z3dCHFLerpEvalTest, RefusesKeysWithoutAFittingGrid)
{
    z3dCSpoolKey good(0);
    MakeGrid(good, 4, [](uint32_t, uint32_t) { return 1; });
    z3dCKeySpoolMemInfo out;
    // Filled beforehand so that the last check can show that none of the refusals touched the
    // output.
    Fill(out, std::vector<uint16_t> {7, 7});
    const std::vector<uint8_t> before = BytesOf(out);

    z3dCSpoolKey shortGrid(1);
    MakeGrid(shortGrid, 4, [](uint32_t, uint32_t) { return 2; });
    // The block still has 16 samples, while a side of 5 would need 25. A side of 0 is refused with
    // the same code 9; a key without a block gives 16, on either side.
    shortGrid.value.SetBlockTag(5);
    EXPECT_EQ(z3dCHFLerpEval::Shared().InterpolateValue(out, Record(good, &shortGrid, 0.5)), 9);
    shortGrid.value.SetBlockTag(0);
    EXPECT_EQ(z3dCHFLerpEval::Shared().InterpolateValue(out, Record(good, &shortGrid, 0.5)), 9);
    z3dCSpoolKey empty(1);
    EXPECT_EQ(z3dCHFLerpEval::Shared().InterpolateValue(out, Record(good, &empty, 0.5)), 16);
    EXPECT_EQ(z3dCHFLerpEval::Shared().InterpolateValue(out, Record(empty, &good, 0.5)), 16);
    EXPECT_EQ(BytesOf(out), before);
}

TEST_F(z3dCIVLerpEvalTest, BlendsColourAndKeepsKeyZeroAlpha)
{
    z3dCSpoolKey key0(0);
    z3dCSpoolKey key1(1);
    Fill(key0.value, std::vector<uint32_t> {0x10204080, 0xFF000000, 0x00FFFFFF});
    Fill(key1.value, std::vector<uint32_t> {0x80402010, 0x00FFFFFF, 0xFF000000});
    z3dCKeySpoolMemInfo out;
    EXPECT_EQ(z3dCIVLerpEval::Shared().Kind(), z3dCTimeEvalBase::kImageBlend);
    // In the first pixel the top byte 0x10 stays, 0x20 and 0x40 meet at 0x30, 0x40 and 0x20 also
    // at 0x30, and 0x80 falls by 0x38 to 0x48. In the other two, 0 rises by 127 and 255 falls by
    // 128, since the shift rounds down, so both arrive at 0x7F.
    ASSERT_EQ(z3dCIVLerpEval::Shared().InterpolateValue(out, Record(key0, &key1, 0.5)), 0);
    // Weight 128: each channel c + ((o - c) 128 >> 8).
    EXPECT_EQ(ValuesOf<uint32_t>(out), (std::vector<uint32_t> {0x10303048, 0xFF7F7F7F, 0x007F7F7F}));
    EXPECT_EQ(key0.value.UseCount(), 1);

    // Without a next key this shared evaluator copies key0, where the height field one hands out
    // key0's own block.
    ASSERT_EQ(z3dCIVLerpEval::Shared().InterpolateValue(out, Record(key0, nullptr, 0)), 0);
    EXPECT_TRUE(out.SameData(key0.value));
    EXPECT_NE(out.Block(), key0.value.Block());
}

TEST_F(z3dCIVLerpEvalTest, RefusesImagesOfDifferentSizes)
{
    z3dCSpoolKey key0(0);
    z3dCSpoolKey key1(1);
    Fill(key0.value, std::vector<uint32_t> {1, 2, 3, 4});
    Fill(key1.value, std::vector<uint32_t> {5, 6});
    z3dCKeySpoolMemInfo out;
    Fill(out, std::vector<uint32_t> {9});
    EXPECT_EQ(z3dCIVLerpEval::Shared().InterpolateValue(out, Record(key0, &key1, 0.5)), 16);
    EXPECT_EQ(ValuesOf<uint32_t>(out), std::vector<uint32_t> {9});

    z3dCSpoolKey none(0);
    // A key0 without data counts as success here and leaves out as it was, so the return code
    // alone does not tell that an image was made. The height field evaluator returns 16 in this
    // case.
    EXPECT_EQ(z3dCIVLerpEval::Shared().InterpolateValue(out, Record(none, &key1, 0.5)), 0);
    EXPECT_EQ(ValuesOf<uint32_t>(out), std::vector<uint32_t> {9});
}
