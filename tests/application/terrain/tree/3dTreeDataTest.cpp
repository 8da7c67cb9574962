/*
 * Builds small tree bodies by hand and checks how they bound their parts, write themselves to a
 * memory block and read back. Fill assembles a body, Written turns it into bytes, and the tests
 * read those bytes into a second C3dTreeData, either as written, with byte order changed by
 * ToOtherByteOrder, or with one word overwritten. The part order matters throughout: branches come
 * first and leaves after them, and stored indices count from there. The last test covers reference
 * counts and the table that holds the bodies.
 */
#include "application/terrain/tree/3dTreeData.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/geometry/GeometryTables.h"
#include "application/terrain/blob/3dTinyBlob.h"
#include "application/terrain/leaf/3dLeaf.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/tree/DefaultLeafShape.h"
#include "application/terrain/tree/TreeBranchBlob.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "tests/application/scene/SceneTestObject.h"
#include "tests/support/ByteFlips.h"
#include "tests/support/PoolFailures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using flips::FlipDoubles;
using flips::FlipWord;

// Sets just the diagonal and the translation; the other elements stay as the C34Matrix constructor
// left them. The scale is the piece's full length: Piece(0, 0.8, 0, 0.8) spans y 0.4 to 1.2 when
// drawn.
C34Matrix Piece(double x, double y, double z, double scale)
{
    C34Matrix m;
    m.m[0] = m.m[4] = m.m[8] = scale;
    m.SetTranslation(x, y, z);
    return m;
}

// The shapes, bodies and records a test starts from are its set-up: made with every request granted.
CLeafShapeList* DefaultShapes()
{
    const pool_failures::CSetUpScope setUp;
    auto* list = new CLeafShapeList;
    auto* mesh = new C3dTriangleMesh;
    EXPECT_EQ(BuildDefaultLeafMesh(*mesh), 0);
    EXPECT_TRUE(list->AddShape(mesh));
    list->SetName(kDefaultLeafShapeName);
    return list;
}

// A body of three linked branch pieces (the third grows from the first), two leaves and a twig.
void Fill(C3dTreeData& data, bool leaves = true)
{
    const pool_failures::CSetUpScope setUp;
    // ASSERT macros need a function returning void, and a failure here leaves Fill but not the
    // calling test.
    ASSERT_EQ(data.CreateGeometry(), 0);
    CLeafShapeList* shapes = leaves ? DefaultShapes() : new CLeafShapeList;
    data.SetLeafShapes(shapes);
    data.Parms().SetLeafShapeList(shapes);
    const C34Matrix pieces[3] = {Piece(0, 0, 0, 1), Piece(0, 0.8, 0, 0.8), Piece(0.6, 0.3, 0, 0.5)};
    const int32_t parents[3] = {-1, 0, 0};
    std::vector<CTreeBranchBlob*> blobs;
    for (int32_t i = 0; i < 3; ++i) {
        auto* blob = new CTreeBranchBlob(pieces[i], i);
        // Each blob is entered as its own neighbour before its parent, and the parent link is made
        // from both ends. Blob 0 thus ends up with itself, blob 1 and blob 2.
        blob->AddNeighbour(blob);
        if (parents[i] >= 0) {
            blob->AddNeighbour(blobs[size_t(parents[i])]);
            blobs[size_t(parents[i])]->AddNeighbour(blob);
        }
        blobs.push_back(blob);
        // The second argument is the position to insert at. Here it equals the current part count,
        // so the blob is appended and its part index matches the number it was built with.
        ASSERT_TRUE(data.AddPart(blob, uint32_t(i)));
        // AddPart does not keep the branch and leaf counts, so they are raised by hand; the
        // written record is laid out by them.
        ++data.m_BranchCount;
    }
    data.m_FirstBranch = blobs[0];
    for (int32_t i = 0; leaves && i < 2; ++i) {
        ASSERT_TRUE(
            data.AddPart(new C3dLeaf(Piece(0.2 * i, 1.2, 0.1, 0.3), shapes, 0), data.Parts().Count()));
        ++data.m_LeafCount;
    }
    // Direction first, then position, then the index of the branch that carries the twig: it
    // points up from y 0.5 on branch 1.
    const C3dTwigPosition twig {{0, 1, 0}, {0, 0.5, 0}, 1};
    ASSERT_TRUE(data.Twigs().Append(&twig));
    data.m_TwigCount = 1;
    data.m_KeptPartCount = 3;
    data.Parms().m_Seed = 1234;
}

std::unique_ptr<CMemBlock> Written(const C3dTreeData& data)
{
    const pool_failures::CSetUpScope setUp;
    // The block is exactly as large as RecordSize promises, so the cursor check below catches a
    // size that disagrees with what Write produces.
    auto block = std::make_unique<CMemBlock>(data.RecordSize(), CMemPool::Objects());
    uint32_t cursor = 0;
    EXPECT_EQ(data.Write(*block, cursor), 0);
    EXPECT_EQ(cursor, block->Size());
    return block;
}

// Turns a written body without leaf shapes into the other byte order, field by field.
void ToOtherByteOrder(CMemBlock& block, const C3dTreeData& data)
{
    // Offsets are relative to the section that at points to: 64 bytes of head, 272 of shape list,
    // 680 of parameters, then the parts and twigs. The 272 holds just for a list without shapes,
    // which is why the body must come from Fill with leaves off.
    char* at = block.Get();
    for (int i = 0; i < 4; ++i)
        FlipWord(at + 4 * i);
    FlipDoubles(at + 16, 6);
    at += 64;
    for (int i = 0; i < 4; ++i)
        FlipWord(at + 256 + 4 * i);
    at += 272;
    for (int i = 0; i < 6; ++i)
        FlipWord(at + 4 * i);
    FlipDoubles(at + 24, 8);
    FlipWord(at + 96);
    FlipDoubles(at + 100, 2);
    FlipWord(at + 116);
    FlipDoubles(at + 120, 12);
    FlipWord(at + 672);
    FlipWord(at + 676);
    at += 680;
    // A part takes 100 bytes: one index word and twelve matrix doubles, 4 + 96. A twig takes 52:
    // six doubles and the index of its branch, 48 + 4.
    for (int32_t i = 0; i < data.m_BranchCount + data.m_LeafCount; ++i, at += 100) {
        FlipWord(at);
        FlipDoubles(at + 4, 12);
    }
    for (int32_t i = 0; i < data.m_TwigCount; ++i, at += 52) {
        FlipDoubles(at, 6);
        FlipWord(at + 48);
    }
}

class TreeDataTest : public testing::Test {
protected:
    // As a fixture member it outlives the locals of the test body, so bodies and blocks made there
    // are destroyed while the scope still stands.
    CSceneSpoolScope m_spool;
};

} // namespace

TEST_F(TreeDataTest, WithoutPartsTheBoxStaysZeroAndTheGridIsEmpty)
{
    C3dTreeData data;
    ASSERT_TRUE(data.IsValid());
    ASSERT_TRUE(data.BuildCellGrid());
    EXPECT_EQ(data.Bounds(), (C3dBox {}));
    EXPECT_EQ(data.CellSize(), (C3dVector {}));
    // The last index on z is asked for on purpose: even without parts the grid answers for its
    // cells instead of having none.
    EXPECT_EQ(data.Grid().Cell(7, 3, 19).m_Count, 0u);
    EXPECT_EQ(data.Grid().CountX(), 20);
}

TEST_F(TreeDataTest, PartsGrowTheBoxWithMarginsAndTakeAReference)
{
    C3dTreeData data;
    auto* blob = new CTreeBranchBlob(Piece(0, 0, 0, 1), 0);
    ASSERT_NE(blob, nullptr);
    ASSERT_TRUE(data.AddPart(blob, 0));
    // The body holds the one reference to the blob, so the test must not delete it. The box is 2
    // wide, and 1 % of that is 0.02 on each side, giving 1.02.
    EXPECT_EQ(blob->RefCount(), 1);
    // The blob's box is [-1, 1]^3, padded by 1 %.
    EXPECT_DOUBLE_EQ(data.m_BoundsMin.x, -1.02);
    EXPECT_DOUBLE_EQ(data.m_BoundsMax.y, 1.02);
    CLeafShapeList* shapes = DefaultShapes();
    // A leaf turned so that its blade is flat in y: its box gets the minimum margin on y.
    C34Matrix flat;
    flat.m[4] = 0;
    flat.m[5] = 0;
    flat.m[7] = 0;
    flat.m[8] = 0;
    flat.SetTranslation(0, 3, 0);
    auto* leaf = new C3dLeaf(flat, shapes, 0);
    ASSERT_NE(leaf, nullptr);
    ASSERT_TRUE(data.AddPart(leaf, 0));
    // Inserting at 0 moves the blob behind the leaf.
    EXPECT_EQ(data.Parts()[0].m_Object, leaf);
    // With no height of its own the leaf gets 1e-7 below and above, 2e-7 in total, so the top of
    // the body's box lies at 3 + 1e-7.
    EXPECT_NEAR(data.Parts()[0].m_BoxMax.y - data.Parts()[0].m_BoxMin.y, 2e-7, 1e-12);
    EXPECT_NEAR(data.m_BoundsMax.y, 3 + 1e-7, 1e-12);
    EXPECT_EQ(data.m_PartsAdded, 2);
    data.Clear();
    EXPECT_EQ(data.Parts().Count(), 0u);
    EXPECT_EQ(data.m_PartsAdded, 0);
    EXPECT_EQ(data.Bounds(), (C3dBox {}));
}

TEST_F(TreeDataTest, ABodyRoundTripsInBothByteOrders)
{
    C3dTreeData data;
    Fill(data, false);
    ASSERT_TRUE(data.BuildCellGrid());
    const auto block = Written(data);
    for (const bool swap : {false, true}) {
        CMemBlock copy(*block);
        if (swap)
            ToOtherByteOrder(copy, data);
        C3dTreeData read;
        uint32_t cursor = 0;
        ASSERT_EQ(read.Read(copy, cursor, swap), 0);
        EXPECT_EQ(cursor, copy.Size());
        EXPECT_EQ(read.m_BranchCount, 3);
        EXPECT_EQ(read.m_LeafCount, 0);
        EXPECT_EQ(read.m_TwigCount, 1);
        EXPECT_EQ(read.m_KeptPartCount, 3);
        EXPECT_EQ(read.Parms().m_Seed, 1234);
        ASSERT_NE(read.LeafShapes(), nullptr);
        EXPECT_EQ(read.LeafShapes()->Count(), 0u);
        // Pointers cannot be stored, so Read has to link the parameters to the list it has just
        // made, and m_FirstBranch to the first part it has made.
        EXPECT_EQ(read.Parms().LeafShapeList(), read.LeafShapes());
        EXPECT_EQ(read.Bounds(), data.Bounds());
        EXPECT_EQ(read.m_FirstBranch, read.Parts()[0].m_Object);
        auto* third = static_cast<CTreeBranchBlob*>(read.Parts()[2].m_Object);
        EXPECT_EQ(third->ParentIndex(), 0);
        EXPECT_EQ(read.Twigs()[0], data.Twigs()[0]);
        ASSERT_NE(read.Geometry(), nullptr);
        // Three pieces give three edges with two vertices each; linked pieces do not share an end.
        EXPECT_EQ(read.Geometry()->Vertices().Count(), 6u);
        EXPECT_EQ(read.Geometry()->Edges().Count(), 3u);
        // Each branch piece is drawn along its axis, from its top end to its bottom end.
        CSpoolDynTable<SVertex>& vertices = read.Geometry()->Vertices();
        // The vertices are held while Entries is used and released after the loop.
        ASSERT_TRUE(vertices.Hold());
        // Each pair is the piece's y plus and minus half its scale: 0 ± 0.5, 0.8 ± 0.4 and 0.3 ±
        // 0.25.
        const double ends[][2] = {{0.5, -0.5}, {1.2, 0.4}, {0.55, 0.05}};
        // The count is tested again because a failed EXPECT above does not stop the test, and the
        // loop would otherwise index past the entries.
        for (uint32_t i = 0; i < 3 && vertices.Count() == 6; ++i) {
            EXPECT_NEAR(vertices.Entries()[2 * i].y, ends[i][0], 1e-12) << i;
            EXPECT_NEAR(vertices.Entries()[2 * i + 1].y, ends[i][1], 1e-12) << i;
        }
        static_cast<void>(vertices.Release(false));
        EXPECT_TRUE(read.Grid().HasCells());
        if (swap)
            continue;
        const auto again = Written(read);
        ASSERT_EQ(again->Size(), block->Size());
        EXPECT_EQ(std::memcmp(again->Get(), block->Get(), block->Size()), 0);
    }
}

TEST_F(TreeDataTest, LeavesReadBackWithTheirShapes)
{
    C3dTreeData data;
    Fill(data);
    const auto block = Written(data);
    C3dTreeData read;
    uint32_t cursor = 0;
    ASSERT_EQ(read.Read(*block, cursor, false), 0);
    EXPECT_EQ(read.m_LeafCount, 2);
    ASSERT_EQ(read.LeafShapes()->Count(), 1u);
    EXPECT_EQ(read.LeafShapes()->Mesh(0)->Vertices().count, 20u);
    // Index 4 is the second leaf, behind three branches and the first leaf. It must point to the
    // list that was read, not to the one it was written from.
    auto* leaf = static_cast<C3dLeaf*>(read.Parts()[4].m_Object);
    EXPECT_EQ(leaf->ShapeList(), read.LeafShapes());
    EXPECT_EQ(leaf->Matrix(), data.Parts()[4].m_Object->Matrix());
    const auto again = Written(read);
    ASSERT_EQ(again->Size(), block->Size());
    EXPECT_EQ(std::memcmp(again->Get(), block->Get(), block->Size()), 0);
}

TEST_F(TreeDataTest, DamagedBodiesAreRefused)
{
    C3dTreeData data;
    Fill(data);
    const auto block = Written(data);
    // The start of the parts is counted back from the end, since the leaf shapes ahead of them
    // vary in size: three branches, two leaves and one twig make 552 bytes.
    const uint32_t parts = uint32_t(block->Size()) - 3 * 100 - 2 * 100 - 52;
    struct SCase {
        const char* what;
        uint32_t offset;
        int32_t value;
    };
    // Each row damages one word. Parent 1 in the second branch names the branch itself, shape 1 is
    // one past a list of one, and twig branch 3 is one past branches 0 to 2. A third leaf would
    // need 100 bytes where just the 52 of the twig are left.
    const SCase cases[] = {
        {"branch count beyond the block", 0, 400},
        {"leaf count beyond the block", 4, 3},
        {"parent not earlier", parts + 100, 1},
        {"parent beyond the parts", parts + 200, 7},
        {"negative shape", parts + 300, -1},
        {"shape beyond the list", parts + 400, 1},
        {"twig on no branch", parts + 500 + 48, 3},
    };
    for (const SCase& c : cases) {
        CMemBlock copy(*block);
        ASSERT_NE(copy.Get(), nullptr);
        std::memcpy(copy.Get() + c.offset, &c.value, 4);
        C3dTreeData read;
        uint32_t cursor = 0;
        EXPECT_EQ(read.Read(copy, cursor, false), 8) << c.what;
        EXPECT_EQ(cursor, 0u) << c.what;
    }
    // A branch stored without a parent reads as the start of a chain of its own.
    CMemBlock copy(*block);
    const int32_t none = -1;
    // This is the same word that was refused with the value 7: -1 is the one value outside the
    // part range shown to be accepted.
    std::memcpy(copy.Get() + parts + 200, &none, 4);
    C3dTreeData read;
    uint32_t cursor = 0;
    EXPECT_EQ(read.Read(copy, cursor, false), 0);
}

TEST_F(TreeDataTest, TheLastReleaseLeavesItsOwnTable)
{
    pool_failures::CSetUpScope setUp;
    C3dTreeDataTable own;
    C3dTreeDataTable other;
    ASSERT_TRUE(own.IsValid());
    auto* data = new C3dTreeData;
    auto* kept = new C3dTreeData;
    ASSERT_EQ(own.AppendData(kept), 0);
    ASSERT_EQ(own.AppendData(data), 0);
    ASSERT_EQ(other.AppendData(data), 0);
    setUp.End();
    // Data sits in two tables but knows just this one. The first Release leaves 1 and changes
    // neither table; the second reaches 0 and takes the entry out of own, while other keeps its
    // count.
    data->SetTable(&own);
    data->AddRef();
    data->AddRef();
    EXPECT_EQ(data->Release(), 1);
    EXPECT_EQ(own.Count(), 2u);
    EXPECT_EQ(data->Release(), 0);
    EXPECT_EQ(own.Count(), 1u);
    EXPECT_EQ(other.Count(), 1u);
    int32_t index = 0;
    ASSERT_EQ(own.IndexOf(kept, index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(kept->Release(), 0); // already at 0: removed and deleted
    EXPECT_EQ(own.Count(), 1u);
}
