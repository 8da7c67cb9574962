/*
 * Saves grown trees as preset files, reads them into other trees and compares parameters, branch
 * curve, leaf shapes and materials. Some tests write through WriteTreePreset and inspect the
 * file's blocks; others build blocks by hand, so that ReadTreePreset meets contents a normal save
 * would not give it. The fixture collects in told the error codes shown to the user, so a test can
 * tell a reported failure from one that is only returned. Files live in the fixture's scratch
 * folder, and trees come from Grow, whose values must differ from the saved ones for a comparison
 * to prove anything.
 */
#include "application/presets/TreePreset.h"

#include "application/presets/DataBlock.h"
#include "application/presets/MeshBlock.h"
#include "application/presets/Renumbering.h"
#include "application/presets/TreeParmsBlock.h"
#include "application/presets/TreePresetBlocks.h"
#include "application/presets/VectorListBlock.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/tree/3dTreeData.h"
#include "application/terrain/tree/DefaultLeafShape.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileImage.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/Subscriber.h"
#include "tests/application/presets/TreePresetFixture.h"
#include "tests/support/PoolFailures.h"

#include <array>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utility>

using presets_test::StoredBytes;
using presets_test::TreePresetTest;

namespace {

// Every field the preset carries, by name, for a table of comparisons.
struct SField {
    const char* name;
    // A lambda without captures converts to this plain function pointer. Returning double lets one
    // table serve integer and floating fields, since a double holds every 32-bit integer exactly.
    double (*get)(const C3dTreeParms&);
};

#define T55_FIELD(member)                                                                                    \
    {                                                                                                        \
#member, [](const C3dTreeParms& p) { return double(p.member); }                                      \
    }
// m_Rotation and m_Seed are absent because reading treats them differently: the tree keeps its own
// rotation, and the seed changes only on request. The round-trip test checks both separately.
const SField kCarried[] = {
    T55_FIELD(m_MinBranchesPerSegment),
    T55_FIELD(m_MaxBranchesPerSegment),
    T55_FIELD(m_MinSegments),
    T55_FIELD(m_MaxSegments),
    T55_FIELD(m_LeavesPerTwig),
    T55_FIELD(m_MinBranchAngle),
    T55_FIELD(m_MaxBranchAngle),
    T55_FIELD(m_BranchStartWidth),
    T55_FIELD(m_BranchEndWidth),
    T55_FIELD(m_MinBranchingWidth),
    T55_FIELD(m_MaxBranchingWidth),
    T55_FIELD(m_Randomness),
    T55_FIELD(m_SegmentDistribution),
    T55_FIELD(m_LeafSize),
    T55_FIELD(m_LeafFormation),
    T55_FIELD(m_Gravity),
};
#undef T55_FIELD

// Parameters that differ from SmallParms in every carried field, the curve included.
C3dTreeParms OtherParms()
{
    C3dTreeParms p;
    p.SetBranchesPerSegment(2, 5);
    p.m_MinSegments = 3;
    p.m_MaxSegments = 6;
    p.m_LeavesPerTwig = 7;
    p.SetBranchAngles(0.3, 0.45);
    p.m_BranchStartWidth = 0.08;
    p.m_BranchEndWidth = 0.01;
    p.m_MinBranchingWidth = 0.2;
    p.m_MaxBranchingWidth = 0.3;
    p.m_Randomness = 0.2;
    p.m_SegmentDistribution = 0.4;
    p.m_LeafSize = 0.09;
    p.m_LeafFormation = 3;
    p.m_Gravity = 0.05;
    p.m_Rotation = 0.7;
    p.m_Seed = 77;
    return p;
}

// The caller owns the block until it is added to a preset file. The checks in here are EXPECT
// because a gtest ASSERT returns without a value and does not compile in a function that returns
// one.
CVectorListBlock* Curve(const std::vector<C3dVector>& points)
{
    auto* block = new CVectorListBlock;
    for (const C3dVector& p : points)
        EXPECT_TRUE(block->AddVector(p.x, p.y, p.z));
    return block;
}

// A mesh block of the vertices and faces (vertex, normal and texture indices all alike).
CMeshBlock* Mesh(const std::vector<C3dVector>& vertices, const std::vector<std::array<int32_t, 3>>& faces)
{
    // Every vertex brings one normal and one texture coordinate, so the three tables have equal
    // length and one index is valid in all of them or in none. Indices are not compared with the
    // table size here, which lets tests build faces that point past the end.
    auto* block = new CMeshBlock;
    for (const C3dVector& v : vertices) {
        block->AddVertex(v.x, v.y, v.z);
        block->AddNormal(0, 0, 1);
        block->AddTexCoord(v.x, v.y);
    }
    for (const auto& corners : faces) {
        // The corner count comes before the indices, and the face is closed only after all three
        // index lists have been filled.
        EXPECT_TRUE(block->BeginFace());
        EXPECT_TRUE(block->SetFaceVertexCount(3));
        for (int32_t i : corners)
            EXPECT_TRUE(block->AddVertexIndex(i));
        for (int32_t i : corners)
            EXPECT_TRUE(block->AddNormalIndex(i));
        for (int32_t i : corners)
            EXPECT_TRUE(block->AddTexCoordIndex(i));
        EXPECT_TRUE(block->EndFace());
    }
    return block;
}

std::vector<C3dVector> CurveOf(const C3dTree& tree)
{
    std::vector<C3dVector> p(4);
    tree.TreeParms()->BranchCurve(p[0], p[1], p[2], p[3]);
    return p;
}

} // namespace

TEST_F(TreePresetTest, BlocksFollowWhatTheTreeHas)
{
    struct Case {
        const char* what;
        bool material;
        bool leafMaterial;
        bool emptyLeafList;
        std::vector<int32_t> types;
    };
    // Type 5 is the tree's own material, 6 the parameters, 3 the branch curve, 1 the leaf mesh and
    // 4 the leaf material. The last case does have a leaf material, yet expects neither 1 nor 4:
    // without a leaf shape the leaf material is not written either.
    const Case cases[] = {
        {"everything", true, true, false, {5, 6, 3, 1, 4}},
        {"no materials", false, false, false, {6, 3, 1}},
        {"own material, empty leaf list", true, true, true, {5, 6, 3}},
    };
    for (const Case& c : cases) {
        C3dTree tree;
        ASSERT_NO_FATAL_FAILURE(Grow(tree, false));
        if (c.material)
            tree.SetMaterial(C3dMaterial::CreateDefault());
        if (c.leafMaterial)
            tree.SetLeafMaterial(C3dMaterial::CreateDefault());
        if (c.emptyLeafList) {
            auto* empty = new CLeafShapeList;
            tree.TreeParms()->SetLeafShapeList(empty);
        }
        const std::string path = PathOf(std::string(c.what) + ".qto");
        ASSERT_EQ(WriteTreePreset(Spec(path), &tree), 0) << c.what;
        EXPECT_EQ(BlockTypes(path), c.types) << c.what;
        // The header names the preset kind.
        const std::string bytes = Contents(path);
        ASSERT_GT(bytes.size(), 216u);
        // The explicit length 16 is needed because the literal contains zero bytes, at which a
        // plain C string would end. The words read 0xD8 = 216, 0x1F4 = 500 (the version) and 0,
        // and the description starts at byte 12.
        EXPECT_EQ(bytes.substr(0, 16), std::string("\0\0\0\xd8\0\0\x01\xf4\0\0\0\0Telm", 16)) << c.what;

        // Reading it into another tree leaves that tree's leaf shapes when the preset has none.
        C3dTree other;
        ASSERT_NO_FATAL_FAILURE(Grow(other, true, 99));
        CLeafShapeList* before = other.TreeParms()->LeafShapeList();
        ASSERT_EQ(ReadTreePreset(Spec(path), &other, false), 0) << c.what;
        if (c.emptyLeafList)
            EXPECT_EQ(other.TreeParms()->LeafShapeList(), before) << c.what;
        else
            EXPECT_NE(other.TreeParms()->LeafShapeList(), before) << c.what;
    }
    EXPECT_TRUE(told.empty());
}

TEST_F(TreePresetTest, ARoundTripCarriesShapeCurveLeafAndBothMaterials)
{
    C3dTree saved;
    ASSERT_NO_FATAL_FAILURE(Grow(saved));
    // Materials unlike those every grown tree of the test starts with.
    saved.Material()->ColorComponent(C3dMaterial::kDiffuseColor).a[2] = 0.625f;
    saved.Material()->SetName("birch bark");
    saved.LeafMaterial()->ValueComponent(C3dMaterial::kDiffuse).a = 0.125f;
    *saved.TreeParms() = OtherParms();
    // The shapes and the curve are set after the assignment above, which overwrites the parameter
    // set as a whole and would otherwise undo them.
    saved.TreeParms()->SetLeafShapeList(saved.TreeData()->LeafShapes());
    const std::vector<C3dVector> curve = {{0, 0.1, 0}, {0.5, 0.2, 0}, {0.6, 0.8, 0}, {0, 0.95, 0}};
    ASSERT_TRUE(saved.TreeParms()->SetBranchCurve(curve[0], curve[1], curve[2], curve[3]));
    const std::string path = PathOf("oak.qto");
    ASSERT_EQ(WriteTreePreset(Spec(path), &saved), 0);

    for (const bool restoreSeed : {false, true}) {
        C3dTree read;
        ASSERT_NO_FATAL_FAILURE(Grow(read, true, 4321));
        const double rotation = read.TreeParms()->m_Rotation;
        // The materials must differ before the read; if they were already equal, the comparisons
        // after it would pass even when nothing had been read.
        ASSERT_NE(StoredBytes(*read.Material()), StoredBytes(*saved.Material()));
        ASSERT_NE(StoredBytes(*read.LeafMaterial()), StoredBytes(*saved.LeafMaterial()));
        ASSERT_EQ(ReadTreePreset(Spec(path), &read, restoreSeed), 0);
        const C3dTreeParms& got = *read.TreeParms();
        // Exact equality is right even for values such as 0.3, because the parameter block stores
        // doubles in full and no rounding takes place.
        for (const SField& field : kCarried)
            EXPECT_EQ(field.get(got), field.get(*saved.TreeParms())) << field.name;
        EXPECT_EQ(got.m_Rotation, rotation);
        // The seed is stored as 0: taken only when asked for.
        EXPECT_EQ(got.m_Seed, restoreSeed ? 0 : 4321);
        EXPECT_EQ(CurveOf(read), curve);
        EXPECT_EQ(StoredBytes(*read.Material()), StoredBytes(*saved.Material()));
        EXPECT_EQ(StoredBytes(*read.LeafMaterial()), StoredBytes(*saved.LeafMaterial()));
        // The materials were filled in place: the tree and its leaf mesh keep theirs.
        EXPECT_EQ(read.LeafMesh()->Material(), read.LeafMaterial());

        const C3dTriangleMesh& a = *saved.TreeParms()->LeafShapeList()->Mesh(0);
        const CLeafShapeList& list = *got.LeafShapeList();
        ASSERT_EQ(list.Count(), 1u);
        EXPECT_STREQ(list.Name(), "Default");
        const C3dTriangleMesh& b = *list.Mesh(0);
        ASSERT_EQ(b.Vertices().count, a.Vertices().count);
        ASSERT_EQ(b.Normals().count, a.Normals().count);
        ASSERT_EQ(b.TexCoords().count, a.TexCoords().count);
        ASSERT_EQ(b.Faces().count, a.Faces().count);
        for (uint32_t i = 0; i < a.Vertices().count; ++i)
            EXPECT_EQ(b.Vertices().entries[i], a.Vertices().entries[i]) << i;
        for (uint32_t i = 0; i < a.Normals().count; ++i)
            EXPECT_EQ(b.Normals().entries[i], a.Normals().entries[i]) << i;
        for (uint32_t i = 0; i < a.TexCoords().count; ++i) {
            EXPECT_EQ(b.TexCoords().entries[i].u, a.TexCoords().entries[i].u) << i;
            EXPECT_EQ(b.TexCoords().entries[i].v, a.TexCoords().entries[i].v) << i;
        }
        for (uint32_t f = 0; f < a.Faces().count; ++f)
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(b.Faces().entries[f].vertices[c], a.Faces().entries[f].vertices[c]);
                EXPECT_EQ(b.Faces().entries[f].normals[c], a.Faces().entries[f].normals[c]);
                EXPECT_EQ(b.Faces().entries[f].texCoords[c], a.Faces().entries[f].texCoords[c]);
            }
        // Equal tables are not enough for a usable shape: the mesh that was read must also be
        // smooth, be flagged as closed and have its grid built.
        EXPECT_EQ(b.Smooth(), 1);
        EXPECT_NE(b.Flags2() & C3dTriangleMesh::kClosed, 0u);
        EXPECT_TRUE(b.IsGridBuilt());
    }

    // Writing the read tree again gives the same file: nothing was lost or changed on the way.
    C3dTree again;
    ASSERT_NO_FATAL_FAILURE(Grow(again, true, 1234));
    ASSERT_EQ(ReadTreePreset(Spec(path), &again, false), 0);
    // Reading leaves the rotation of the receiving tree in place, so it is copied by hand before
    // the second save.
    again.TreeParms()->m_Rotation = saved.TreeParms()->m_Rotation;
    const std::string second = PathOf("again.qto");
    ASSERT_EQ(WriteTreePreset(Spec(second), &again), 0);
    EXPECT_EQ(BlockTypes(second), BlockTypes(path));
    EXPECT_TRUE(told.empty());
}

TEST_F(TreePresetTest, BlocksApplyInFileOrderAndEachOnlyWhenItFits)
{
    const std::vector<C3dVector> first = {{0, 0.1, 0}, {0.4, 0.3, 0}, {0.4, 0.7, 0}, {0, 0.9, 0}};
    const std::vector<C3dVector> second = {{0, 0.2, 0}, {0.3, 0.3, 0}, {0.3, 0.6, 0}, {0, 0.8, 0}};
    struct Case {
        const char* what;
        std::vector<CPresetBlock*> blocks;
        std::vector<C3dVector> curve; // empty: the tree's own stays
    };
    pool_failures::CSetUpScope setUp;
    auto* parms = new CTreeParmsBlock;
    parms->SetMinSegments(9);
    auto* data = new CDataBlock;
    ASSERT_TRUE(data->SetData("abc", 3));
    std::vector<C3dVector> five = first;
    five.push_back({0.9, 0.9, 0});
    // Each of these files reads with result 0, even when its only block is refused. Three points
    // are too few for a curve, and x = 3 lies outside the unit square, so in both cases the tree
    // keeps its own curve. In the last case both curves are valid and the second overwrites the
    // first.
    Case cases[] = {
        {"three vectors", {Curve({first[0], first[1], first[2]})}, {}},
        {"five vectors use the first four", {Curve(five)}, first},
        {"a curve leaving the unit square", {Curve({{0, 0.1, 0}, {3, 0.3, 0}, {3, 0.7, 0}, {0, 0.9, 0}})},
            {}},
        {"later blocks win, a data block is skipped", {Curve(first), data, parms, Curve(second)}, second},
    };
    // The scope ends before the calls to WriteBlocks and Grow, each of which opens one of its own.
    setUp.End();
    // Every case's blocks are handed to their file first, so that none is left when a case stops.
    for (Case& c : cases)
        WriteBlocks(PathOf(std::string(c.what) + ".qto"), c.blocks);
    for (Case& c : cases) {
        // A new tree for each case, so that a curve applied by one case cannot pass for the
        // untouched curve of the next.
        C3dTree tree;
        ASSERT_NO_FATAL_FAILURE(Grow(tree, false));
        const std::vector<C3dVector> own = CurveOf(tree);
        const std::string path = PathOf(std::string(c.what) + ".qto");
        ASSERT_EQ(ReadTreePreset(Spec(path), &tree, false), 0) << c.what;
        EXPECT_EQ(CurveOf(tree), c.curve.empty() ? own : c.curve) << c.what;
    }
    // The loop compares curves only. This further read shows that the parameter block standing
    // between the two curves took effect as well, with its minimum of 9 segments.
    C3dTree tree;
    ASSERT_NO_FATAL_FAILURE(Grow(tree, false));
    ASSERT_EQ(ReadTreePreset(Spec(PathOf("later blocks win, a data block is skipped.qto")), &tree, false), 0);
    EXPECT_EQ(tree.TreeParms()->m_MinSegments, 9);
}

TEST_F(TreePresetTest, ALeafMeshReplacesEveryShapeForTheseParametersOnly)
{
    C3dTree tree;
    ASSERT_NO_FATAL_FAILURE(Grow(tree, false));
    // A list of three shapes, shared with another parameter set.
    pool_failures::CSetUpScope setUp;
    auto* three = new CLeafShapeList;
    three->SetName("three");
    for (int i = 0; i < 3; ++i) {
        auto* mesh = new C3dTriangleMesh;
        ASSERT_EQ(BuildDefaultLeafMesh(*mesh), 0);
        ASSERT_TRUE(three->AddShape(mesh));
    }
    C3dMaterial* material = C3dMaterial::CreateDefault();
    // Only the first shape gets a material. The mesh that later replaces all three shapes is
    // expected to take over this one.
    three->Mesh(0)->SetMaterial(material);
    tree.TreeParms()->SetLeafShapeList(three);
    C3dTreeParms sharing;
    sharing.SetLeafShapeList(three);
    setUp.End();

    // A face whose corners coincide, a plain face, and a face beyond the vertex table fails it all.
    const std::vector<C3dVector> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // With three points the valid indices are 0 to 2, so the 3 in the second face is just past the
    // end. The first face is good, but the mesh is taken whole or not at all, and the list stays
    // the same object with its three shapes.
    WriteBlocks(PathOf("bad.qto"), {Mesh(points, {{0, 1, 2}, {0, 1, 3}})});
    ASSERT_EQ(ReadTreePreset(Spec(PathOf("bad.qto")), &tree, false), 0);
    EXPECT_EQ(tree.TreeParms()->LeafShapeList(), three);
    EXPECT_EQ(three->Count(), 3u);

    // Coinciding corners are no reason to refuse a mesh: the face 1, 1, 1 is kept and counted,
    // with a zero normal because it spans no area.
    WriteBlocks(PathOf("good.qto"), {Mesh(points, {{1, 1, 1}, {0, 1, 2}})});
    ASSERT_EQ(ReadTreePreset(Spec(PathOf("good.qto")), &tree, false), 0);
    const CLeafShapeList* now = tree.TreeParms()->LeafShapeList();
    ASSERT_NE(now, three);
    ASSERT_EQ(now->Count(), 1u);
    EXPECT_STREQ(now->Name(), "three");
    const C3dTriangleMesh& mesh = *now->Mesh(0);
    ASSERT_EQ(mesh.Faces().count, 2u);
    EXPECT_EQ(mesh.Faces().entries[0].normal, C3dVector(0, 0, 0));
    // Face normals are worked out from the corners and not taken from the block, whose vertex
    // normals are (0, 0, 1). The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1),
    // so the stored normal points the opposite way to the corner order under the right-hand rule.
    EXPECT_EQ(mesh.Faces().entries[1].normal, C3dVector(0, 0, -1));
    EXPECT_EQ(mesh.Material(), material);
    // Whatever else held the old list keeps its three shapes.
    EXPECT_EQ(sharing.LeafShapeList()->Count(), 3u);
    // Two parameter sets held the list. The tree let go of it when it took the new one, which
    // leaves the reference of sharing; a new list does not count its creator as a holder.
    EXPECT_EQ(three->RefCount(), 1);
}

TEST_F(TreePresetTest, ABadBlockFailsAloneAndTheOthersApply)
{
    C3dTree tree;
    ASSERT_NO_FATAL_FAILURE(Grow(tree, false));
    CLeafShapeList* shapes = tree.TreeParms()->LeafShapeList();
    const std::vector<C3dVector> curve = {{0, 0.1, 0}, {0.4, 0.3, 0}, {0.4, 0.7, 0}, {0, 0.9, 0}};
    auto* parms = new CTreeParmsBlock;
    parms->SetMaxSegments(11);
    // A face index beyond the vertex table, between two good blocks.
    WriteBlocks(
        PathOf("mixed.qto"), {Curve(curve), Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 7}}), parms});
    // The file is well formed and only the content of one block is wrong, so the result is 0 and
    // nothing is told to the user. Index 7 with three vertices loses the mesh, while the curve
    // before it and the parameters after it are applied.
    ASSERT_EQ(ReadTreePreset(Spec(PathOf("mixed.qto")), &tree, false), 0);
    EXPECT_EQ(CurveOf(tree), curve);
    EXPECT_EQ(tree.TreeParms()->m_MaxSegments, 11);
    EXPECT_EQ(tree.TreeParms()->LeafShapeList(), shapes);
    EXPECT_TRUE(told.empty());
}

TEST_F(TreePresetTest, AFileThatIsNoPresetIsToldAndChangesNothing)
{
    C3dTree tree;
    ASSERT_NO_FATAL_FAILURE(Grow(tree));
    const C3dTreeParms before(*tree.TreeParms());
    const std::string bark = StoredBytes(*tree.Material());
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A good preset cut inside its blocks: the blocks read before the cut are not applied either.
    C3dTree other;
    ASSERT_NO_FATAL_FAILURE(Grow(other, true, 5));
    *other.TreeParms() = OtherParms();
    ASSERT_EQ(WriteTreePreset(Spec(PathOf("whole.qto")), &other), 0);
    const std::string whole = Contents(PathOf("whole.qto"));
    // The short header is consistent in itself, a size word of 200 followed by 196 bytes, but
    // smaller than the 216 a saved preset declares. The cut file has a whole header and loses its
    // last 40 bytes, so the damage shows only after earlier blocks have been read. Applying blocks
    // must therefore wait until the whole file has been read.
    const Case cases[] = {
        {"text", "A text file chosen by mistake.\n"},
        {"short header", presets_test::Long(200) + std::string(196, '\0') + presets_test::Long(1)},
        {"cut in the blocks", whole.substr(0, whole.size() - 40)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        told.clear();
        const std::string path = PathOf(std::string(c.what) + ".qto");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read.
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_EQ(ReadTreePreset(Spec(path), &tree, false), -36) << c.what;
        // Comparing the whole vector also proves that the user is told once and not several times.
        EXPECT_EQ(told, std::vector<int32_t> {-36}) << c.what;
        EXPECT_EQ(tree.TreeParms()->IsEqual(before), 1) << c.what;
        EXPECT_EQ(StoredBytes(*tree.Material()), bark) << c.what;
    }
    told.clear();
    // A missing file and a null tree are reported through the return value alone, as the empty
    // told below shows. The write with a null tree must also return before it creates its file.
    EXPECT_NE(ReadTreePreset(Spec(PathOf("missing.qto")), &tree, false), 0);
    EXPECT_EQ(ReadTreePreset(Spec(PathOf("whole.qto")), nullptr, false), 1);
    EXPECT_EQ(WriteTreePreset(Spec(PathOf("none.qto")), nullptr), 1);
    EXPECT_FALSE(std::filesystem::exists(PathOf("none.qto")));
    EXPECT_TRUE(told.empty());
}

TEST_F(TreePresetTest, AnOpenFileOrImageTakesAndGivesTheBytesOfAFileOnDisk)
{
    C3dTree saved;
    ASSERT_NO_FATAL_FAILURE(Grow(saved, true, 5));
    saved.Material()->SetName("larch");
    *saved.TreeParms() = OtherParms();
    saved.TreeParms()->SetLeafShapeList(saved.TreeData()->LeafShapes());
    const std::string path = PathOf("disk.qto");
    ASSERT_EQ(WriteTreePreset(Spec(path), &saved), 0);
    const std::string disk = Contents(path);
    const auto bytesOf
        = [](const CFileImage& image) { return std::string(image.Bytes().begin(), image.Bytes().end()); };

    // Into a new image and over a longer one: the bytes of the file on disk, the file still open.
    CFileImage fresh;
    // The image starts 100 bytes longer than the preset, so the comparison below holds only if the
    // write also shortens it; otherwise a tail of x characters would remain.
    const std::string longer(disk.size() + 100, 'x');
    CFileImage used(longer.data(), uint32_t(longer.size()));
    for (CFileImage* image : {&fresh, &used}) {
        CFile file(*image);
        // The empty image does not exist as a file until Create is called, while the one built
        // from bytes can be opened at once.
        if (!image->Exists()) {
            ASSERT_EQ(file.Create(), 0);
        }
        ASSERT_EQ(file.Open(CFile::kPermReadWrite), 0);
        ASSERT_EQ(WriteTreePreset(file, &saved), 0);
        EXPECT_TRUE(file.IsOpen());
        ASSERT_EQ(file.Close(), 0);
        EXPECT_EQ(bytesOf(*image), disk);
    }

    // Read from the image, from an open file on disk whose position has moved, and from the path:
    // the same tree, which writes the same bytes again.
    std::vector<std::string> written;
    for (int from = 0; from < 3; ++from) {
        C3dTree tree;
        ASSERT_NO_FATAL_FAILURE(Grow(tree, true, 4321));
        CFile onImage(fresh);
        CFile onDisk(Spec(path));
        // Starts as a failure code, so that only a read that really took place can satisfy the
        // check for 0.
        int32_t code = 1;
        if (from == 0) {
            ASSERT_EQ(onImage.Open(CFile::kPermRead), 0);
            code = ReadTreePreset(onImage, &tree, true);
            EXPECT_TRUE(onImage.IsOpen());
        } else if (from == 1) {
            ASSERT_EQ(onDisk.Open(CFile::kPermRead), 0);
            // The position is moved to the end of the file. A read that went on from the current
            // position would find nothing, so ReadTreePreset has to go back to the start itself.
            ASSERT_EQ(onDisk.SetFilePos(CFile::kPosFromEnd, 0), 0);
            code = ReadTreePreset(onDisk, &tree, true);
        } else {
            code = ReadTreePreset(Spec(path), &tree, true);
        }
        ASSERT_EQ(code, 0) << from;
        EXPECT_EQ(tree.TreeParms()->m_MaxSegments, 6) << from;
        EXPECT_STREQ(tree.Material()->Name(), "larch") << from;
        CFileImage again;
        CFile out(again);
        ASSERT_EQ(out.Create(), 0);
        ASSERT_EQ(out.Open(CFile::kPermReadWrite), 0);
        tree.TreeParms()->m_Rotation = saved.TreeParms()->m_Rotation;
        ASSERT_EQ(WriteTreePreset(out, &tree), 0);
        ASSERT_EQ(out.Close(), 0);
        written.push_back(bytesOf(again));
    }
    // The read by path, at index 2, is the reference for both reads through an open file. Rotation
    // was set alike in all three trees, as it does not come from the preset.
    EXPECT_EQ(written[0], written[2]);
    EXPECT_EQ(written[1], written[2]);

    // A damaged image is told and changes nothing; a closed file, a file open only for reading and a
    // null tree answer 1, the file as it was.
    C3dTree tree;
    ASSERT_NO_FATAL_FAILURE(Grow(tree));
    const C3dTreeParms before(*tree.TreeParms());
    const std::string bark = StoredBytes(*tree.Material());
    const std::string cut = disk.substr(0, disk.size() - 40);
    CFileImage damaged(cut.data(), uint32_t(cut.size()));
    {
        CFile file(damaged);
        ASSERT_EQ(file.Open(CFile::kPermRead), 0);
        EXPECT_EQ(ReadTreePreset(file, &tree, false), -36);
        // told is not cleared in this test, so a single entry also shows that none of the earlier
        // reads and writes told the user anything.
        EXPECT_EQ(told, std::vector<int32_t> {-36});
        EXPECT_EQ(tree.TreeParms()->IsEqual(before), 1);
        EXPECT_EQ(StoredBytes(*tree.Material()), bark);
        // These calls are refused before any data moves: the file is open for reading only, the
        // tree is null, or, after Close, the file is not open. The image is compared with its
        // first bytes at the end.
        EXPECT_EQ(WriteTreePreset(file, &tree), 1);
        EXPECT_EQ(ReadTreePreset(file, nullptr, false), 1);
        EXPECT_EQ(WriteTreePreset(file, nullptr), 1);
        ASSERT_EQ(file.Close(), 0);
        EXPECT_EQ(ReadTreePreset(file, &tree, false), 1);
        EXPECT_EQ(WriteTreePreset(file, &tree), 1);
    }
    EXPECT_EQ(bytesOf(damaged), cut);
    EXPECT_EQ(tree.TreeParms()->IsEqual(before), 1);
}

TEST_F(TreePresetTest, AWriteThatFailsPartWayLeavesTheTargetAsItWas)
{
    C3dTree tree;
    ASSERT_NO_FATAL_FAILURE(Grow(tree, false));
    const std::string existing = PathOf("existing.qto");
    std::ofstream(existing, std::ios::binary) << "the preset saved last week";
    // A file size limit stands in for a full disk: the preset's writes fail past 600 bytes.
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write call fails with an error instead, and that is the path under test.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary process may raise the
    // soft one again afterwards.
    limit.rlim_cur = 600;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // Both results are kept in variables and checked after the limit and the handler are back. A
    // failing ASSERT here would leave the test early, with the limit still in force for whatever
    // runs next in the process.
    const int32_t onNew = WriteTreePreset(Spec(PathOf("new.qto")), &tree);
    const int32_t onExisting = WriteTreePreset(Spec(existing), &tree);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(onNew, 1);
    EXPECT_EQ(onExisting, 1);
    EXPECT_FALSE(std::filesystem::exists(PathOf("new.qto")));
    EXPECT_EQ(Contents(existing), "the preset saved last week");
    // No temporary file is left beside them.
    for (const auto& entry : std::filesystem::directory_iterator(PathOf("")))
        EXPECT_NE(entry.path().filename().string().rfind("pel", 0), 0u) << entry.path();

    // Without the limit the existing preset is replaced whole.
    ASSERT_EQ(WriteTreePreset(Spec(existing), &tree), 0);
    EXPECT_EQ(BlockTypes(existing), (std::vector<int32_t> {6, 3, 1}));
}

TEST_F(TreePresetTest, TheMaterialTransferLeavesIdentitiesAndRenumberingAlone)
{
    C3dTree tree;
    ASSERT_NO_FATAL_FAILURE(Grow(tree));
    tree.Material()->SetResourceId(4711);
    // This variable is global, so it is given a known value first; both transfers must leave it at
    // 0.
    NewIdentityOnDuplicate = 0;
    ASSERT_EQ(WriteTreePreset(Spec(PathOf("ids.qto")), &tree), 0);
    EXPECT_EQ(tree.Material()->ResourceId(), 4711);
    EXPECT_EQ(NewIdentityOnDuplicate, 0);
    C3dTree other;
    ASSERT_NO_FATAL_FAILURE(Grow(other, true, 3));
    other.Material()->SetResourceId(815);
    ASSERT_EQ(ReadTreePreset(Spec(PathOf("ids.qto")), &other, false), 0);
    EXPECT_EQ(other.Material()->ResourceId(), 815);
    // The identities now differ, 4711 and 815, while the stored records are equal: the record
    // holds the content of a material and not its identity.
    EXPECT_EQ(StoredBytes(*other.Material()), StoredBytes(*tree.Material()));
    EXPECT_EQ(NewIdentityOnDuplicate, 0);
}

// Each material block carries the whole resource file of its material under identity 1, byte for
// byte what the same resource file written to disk holds.
TEST_F(TreePresetTest, AMaterialBlockCarriesTheResourceFileOfItsMaterial)
{
    C3dTree tree;
    ASSERT_NO_FATAL_FAILURE(Grow(tree));
    const std::string path = PathOf("carried.qto");
    ASSERT_EQ(WriteTreePreset(Spec(path), &tree), 0);
    std::map<int32_t, std::string> carried;
    {
        presets_test::CStreamOver stream(path, false);
        CPresetFile file;
        file.SetStream(stream.get());
        ASSERT_TRUE(file.Read());
        CPresetBlock* block = nullptr;
        while (file.GetFirstBlock(block) && file.RemoveFirstBlock()) {
            // Once removed from the file the block belongs to the caller. The owner frees it on
            // every way out of the loop body, including the continue and a failing ASSERT.
            const std::unique_ptr<CPresetBlock> owned(block);
            if (block->GetType() != 4 && block->GetType() != 5)
                continue;
            const auto& data = static_cast<const CDataBlock&>(*block);
            std::string bytes(data.GetDataSize(), '\0');
            ASSERT_TRUE(data.GetData(bytes.data(), data.GetDataSize()));
            carried[block->GetType()] = bytes;
        }
        file.SetStream(nullptr);
    }
    const std::pair<int32_t, const C3dMaterial*> materials[]
        = {{5, tree.Material()}, {4, tree.LeafMaterial()}};
    for (const auto& [type, material] : materials) {
        const std::string disk = PathOf("material" + std::to_string(type) + ".res");
        {
            // The expected file is made from a copy, because it needs identity 1 and the tree's
            // own material must not be changed. The identity is set after CopyFrom, so that the
            // copying cannot replace it.
            const std::unique_ptr<C3dMaterial> copy(C3dMaterial::CreateDefault());
            ASSERT_NE(copy, nullptr);
            ASSERT_NE(material, nullptr);
            ASSERT_EQ(copy->CopyFrom(*material), 0);
            copy->SetResourceId(1);
            CResourceEnv env(Spec(disk), CFile::kPermReadWrite);
            ASSERT_TRUE(env.IsValid());
            {
                // The subscriber lives in an inner block so that it is gone before WriteAll; the
                // environment in turn ends before the file is read for the comparison.
                CSubscriber block(CSuCreation(&env, 0));
                const CRenumbering renumbering;
                ASSERT_EQ(copy->WriteResource(&env, block), 0);
            }
            ASSERT_TRUE(env.WriteAll());
        }
        // Indexing the map creates an empty entry for a type that was not found, so this check
        // also catches a material block absent from the preset.
        ASSERT_FALSE(carried[type].empty()) << type;
        EXPECT_TRUE(carried[type] == Contents(disk)) << type;
    }
    EXPECT_TRUE(told.empty());
}

TEST_F(TreePresetTest, ThePresetFolderIsMadeInThePerUserStore)
{
    CFileSp folder;
    ASSERT_EQ(FindTreePresetFolder(folder), 0);
    const std::string path = folder.Name();
    EXPECT_EQ(path, PathOf("store/Vok3d/") + CApplCore::appl_->Name() + "/Presets/Trees/");
    struct stat info { };
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Only the owner may read, write or enter the folder; group and others get no access.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The second call finds the folder already there and must succeed just the same.
    EXPECT_EQ(FindTreePresetFolder(folder), 0);
    EXPECT_TRUE(told.empty());

    // A file where the folder belongs: told as -120, the caller's spec kept.
    std::filesystem::remove_all(path);
    // The trailing slash is cut off, since a path ending in one names a folder and could not be
    // created as a file.
    std::ofstream(path.substr(0, path.size() - 1)) << "in the way";
    EXPECT_EQ(FindTreePresetFolder(folder), 1);
    EXPECT_EQ(told, std::vector<int32_t> {-120});
    EXPECT_EQ(std::string(folder.Name()), path);
}
