/*
 * Checks the stored form, copying and blending of CPathVertex and the sharing rules of the counted
 * spool tables that hold such vertices. The vertex tests need no spool environment; the table
 * tests get theirs from the fixture and hold a table while they read its entries.
 */
#include "application/animation/PathVertex.h"

#include "application/animation/z3dCSpoolTableInfoT.h"
#include "tests/application/animation/SpoolFixture.h"

#include <cstring>
#include <gtest/gtest.h>

class z3dCSpoolTableInfoTTest : public AppSpoolFixture { };

namespace {

using TableRef = z3dCSpoolTableInfoT<CPathVertex>;

// Every field has its own value, so a swapped or lost one shows up. All are exact in binary and
// stay exact when halved, which lets the tests compare with equality.
CPathVertex Sample()
{
    CPathVertex v;
    v.position = {1.5, -2, 3.25};
    v.tension = 0.25f;
    v.continuity = -0.5f;
    v.bias = 0.75f;
    v.spare = -1;
    v.twist = 0.5f;
    v.roll = 0.125f;
    v.incoming = {1, 2, 3};
    v.outgoing = {-4, 5, -6};
    v.flags = 0x80000027;
    return v;
}

} // namespace

TEST(CPathVertex, StoredFormIsOneHundredBytesFieldByField)
{
    const CPathVertex v = Sample();
    uint8_t plain[CPathVertex::kStoredSize + 1] = {};
    uint8_t swapped[CPathVertex::kStoredSize + 1] = {};
    // Guard byte behind the record: a Store that writes more than 100 bytes would change it.
    plain[100] = swapped[100] = 0xee;
    v.Store(plain, false);
    v.Store(swapped, true);
    EXPECT_EQ(plain[100], 0xee);
    EXPECT_EQ(swapped[100], 0xee);
    // Position x leads, byte-reversed in the swapped form; the flags end the record.
    double x;
    std::memcpy(&x, plain, 8);
    EXPECT_EQ(x, 1.5);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(swapped[i], plain[7 - i]);
    uint32_t flags;
    std::memcpy(&flags, plain + 96, 4);
    EXPECT_EQ(flags, 0x80000027u);
    float twist;
    // Offset 40 is three doubles of position (24 bytes) and four floats (16 bytes).
    std::memcpy(&twist, plain + 40, 4);
    EXPECT_EQ(twist, 0.5f);

    CPathVertex back;
    back.Load(plain, false);
    EXPECT_EQ(back, v);
    // Cleared so that the second Load cannot pass on what the first one left.
    back = CPathVertex();
    back.Load(swapped, true);
    EXPECT_EQ(back, v);
}

TEST(CPathVertex, AssignDropsTwistAndRollAndBlendKeepsFlags)
{
    const CPathVertex v = Sample();
    CPathVertex copy;
    copy.Assign(v);
    EXPECT_EQ(copy.twist, 0);
    EXPECT_EQ(copy.roll, 0);
    EXPECT_EQ(copy.position, v.position);
    EXPECT_EQ(copy.flags, v.flags);

    CPathVertex a;
    CPathVertex b = Sample();
    CPathVertex blend;
    blend.flags = 1;
    // Halfway from a default vertex to the sample: position x is 1.5 / 2 = 0.75. The flags stay
    // those of the target, not the sample's.
    blend.SetBlend(0.5, a, b);
    EXPECT_EQ(blend.position, C3dVector(0.75, -1, 1.625));
    EXPECT_EQ(blend.twist, 0.25f);
    EXPECT_EQ(blend.spare, -1.0f);
    EXPECT_EQ(blend.outgoing, C3dVector(-2, 2.5, -3));
    EXPECT_EQ(blend.flags, 1u);

    // 0x01 with 0x30 set is 0x31; clearing 0x11 then leaves 0x20.
    blend.SetFlag(0x30, true);
    EXPECT_EQ(blend.flags, 0x31u);
    blend.SetFlag(0x11, false);
    EXPECT_EQ(blend.flags, 0x20u);

    CPathVertex fromPoint({1, 2, 3});
    EXPECT_EQ(fromPoint.spare, 0);
    EXPECT_EQ(fromPoint.flags, CPathVertex::kCurved);
    fromPoint.outgoing = {1, 1, 1};
    fromPoint.twist = 3;
    // Moving the point resets the twist but keeps the tangents.
    fromPoint.SetPoint({4, 5, 6});
    EXPECT_EQ(fromPoint.twist, 0);
    EXPECT_EQ(fromPoint.outgoing, C3dVector(1, 1, 1));
}

TEST_F(z3dCSpoolTableInfoTTest, AppendingStoresAssignCopies)
{
    TableRef ref;
    const CPathVertex v = Sample();
    // A count of two with one source vertex: both entries are copies of it.
    ASSERT_TRUE(ref.AppendVertices(&v, 2));
    // A null source is allowed; the new entry at 0 moves the two copies to 1 and 2.
    ASSERT_TRUE(ref.InsertVertices(0, nullptr, 1));
    ASSERT_EQ(ref.Count(), 3u);
    EXPECT_EQ(ref.RefCount(), 1);
    ASSERT_TRUE(ref.table->Hold());
    EXPECT_EQ(ref.table->Entries()[1].twist, 0);
    EXPECT_EQ(ref.table->Entries()[2].position, v.position);
    ref.table->Release();
    ref.ReleaseTable();
    EXPECT_EQ(ref.table, nullptr);
}

TEST_F(z3dCSpoolTableInfoTTest, SharingCountsAndCopyFromMakesAPrivateTable)
{
    TableRef path;
    const CPathVertex v = Sample();
    ASSERT_TRUE(path.AppendVertices(&v, 3));
    path.table->SetUserData(CSpoolMem::kUser3, 77);
    TableRef key;
    key.Share(path);
    EXPECT_EQ(path.table, key.table);
    EXPECT_EQ(path.RefCount(), 2);
    // Sharing a table the reference already has must not count it twice.
    key.Share(path);
    EXPECT_EQ(path.RefCount(), 2);

    // The path's own shared table is the source: the copy is taken before it is left to the key.
    TableRef::Table* shared = path.table;
    ASSERT_EQ(path.CopyFrom(path.table), 0);
    EXPECT_NE(path.table, shared);
    EXPECT_EQ(path.RefCount(), 1);
    EXPECT_EQ(key.RefCount(), 1);
    EXPECT_EQ(path.Count(), 3u);
    // The user data goes along with the copy.
    EXPECT_EQ(path.table->UserData(CSpoolMem::kUser3), 77);

    // MakeWritable empties an unshared table in place and replaces a shared one.
    TableRef::Table* own = path.table;
    ASSERT_EQ(path.MakeWritable(), 0);
    EXPECT_EQ(path.table, own);
    EXPECT_EQ(path.Count(), 0u);
    key.Share(path);
    ASSERT_EQ(key.MakeWritable(), 0);
    EXPECT_NE(key.table, path.table);
    // Leaving the shared table gives back the key's count on it.
    EXPECT_EQ(path.RefCount(), 1);

    TableRef none;
    // A reference without a table, or a null source, is answered with an error.
    EXPECT_EQ(none.ClearVertices(), kErrMemory);
    EXPECT_EQ(none.CopyFrom(nullptr), kErrMemory);
    // Both references are given up before TearDown takes the spool environment away.
    key.ReleaseTable();
    path.ReleaseTable();
}
