/*
 * Checks the parameter set of a tree: its defaults, copying and comparison, its 680-byte record,
 * the text file it can be read from, its random draws, and the branch profile with the curve
 * helpers it rests on. Most tests start from a default set, change a few fields and compare with
 * IsEqual, which ignores the leaf shape list. The record test sets out the byte layout by hand to
 * make a block in the other byte order.
 */
#include "application/terrain/tree/3dTreeParms.h"

#include "application/terrain/leaf/LeafShapeList.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/Random.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A text file for the test, removed at its end.
class CTextFile {
public:
    // The object's address in the name keeps two files alive at the same time apart. The stream is
    // a temporary, so it is flushed and closed before the constructor returns, and binary mode
    // keeps the line ends as given.
    explicit CTextFile(const std::string& text)
        : m_path(std::filesystem::temp_directory_path()
            / ("treeshape-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".txt"))
    {
        std::ofstream(m_path, std::ios::binary) << text;
    }
    ~CTextFile() { std::filesystem::remove(m_path); }
    std::string Path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

} // namespace

TEST(TreeParms, NewSetHasTheDefaults)
{
    const C3dTreeParms p;
    EXPECT_EQ(p.m_MaxLevels, 25);
    EXPECT_EQ(p.m_MaxBranchesPerSegment, 3);
    EXPECT_EQ(p.m_MinBranchesPerSegment, 3);
    EXPECT_EQ(p.m_MinBranchAngle, kPi / 4);
    EXPECT_EQ(p.m_MaxBranchAngle, kPi / 4);
    EXPECT_EQ(p.m_BranchStartWidth, 1.0);
    EXPECT_EQ(p.m_MinBranchingWidth, 0.05);
    EXPECT_EQ(p.m_MaxBranchingWidth, 0.0);
    EXPECT_EQ(p.m_Randomness, 0.1);
    EXPECT_EQ(p.m_SegmentDistribution, 0.5);
    EXPECT_EQ(p.m_Rotation, kPi / 2);
    EXPECT_EQ(p.m_Gravity, 0.1);
    EXPECT_EQ(p.m_BranchV1, C3dVector(0, 0.333333, 0));
    EXPECT_EQ(p.m_BranchV2, C3dVector(0.75, 0.333333, 0));
    EXPECT_EQ(p.m_BranchV3, C3dVector(0.75, 0.5, 0));
    EXPECT_EQ(p.m_BranchV4, C3dVector(0, 1, 0));
    EXPECT_STREQ(p.m_ShapeName, "Default");
    EXPECT_STREQ(p.m_LeafName, "");
    EXPECT_EQ(p.LeafShapeList(), nullptr);
    EXPECT_EQ(p.RecordSize(), 680u);
}

TEST(TreeParms, CopiesShareTheLeafListAndCompareWithoutIt)
{
    auto* list = new CLeafShapeList;
    C3dTreeParms a;
    EXPECT_EQ(a.SetLeafShapeList(list), 0);
    EXPECT_EQ(list->RefCount(), 1);
    {
        C3dTreeParms b(a);
        EXPECT_EQ(b.LeafShapeList(), list);
        EXPECT_EQ(list->RefCount(), 2);
        const C3dTreeParms& same = b;
        // Assigning through the reference is a self-assignment: releasing the old list before
        // taking the new one must not lose it, so the count stays 2.
        b = same;
        EXPECT_EQ(list->RefCount(), 2);
        EXPECT_EQ(a.IsEqual(b), 1);
        b.SetLeafShapeList(nullptr);
        EXPECT_EQ(a.IsEqual(b), 1);
        // Names are compared with regard to case: "default" is not "Default".
        std::strcpy(b.m_ShapeName, "default");
        EXPECT_EQ(a.IsEqual(b), 0);
        // Brings back the name and the list, so gravity is the one difference in the next check.
        b = a;
        b.m_Gravity = 0.2;
        EXPECT_EQ(a.IsEqual(b), 0);
    }
    // The copy gave its reference back when it went out of scope.
    EXPECT_EQ(list->RefCount(), 1);
}

TEST(TreeParms, BlockReadsBackEqualAlsoSwapped)
{
    C3dTreeParms a;
    a.m_MinSegments = 4;
    a.m_MaxSegments = 9;
    a.m_LeavesPerTwig = 6;
    a.m_LeafSize = 0.25;
    a.m_LeafFormation = 2;
    a.m_Seed = -123456;
    a.m_BranchV2 = {0.5, 0.4, 0.125};
    std::strcpy(a.m_LeafName, "Maple");
    std::strcpy(a.m_ShapeName, "Weeping");
    a.m_ShapeIndex = 3;
    a.m_ShapeVersion = 7;
    CMemBlock block(700, CMemPool::Data());
    // The filler makes bytes that WriteRecord does not touch recognisable.
    std::memset(block.Get(), 0x5A, block.Size());
    // Starting at 10 shows that positions are taken from the offset and not from the start of the
    // block: 10 + 680 = 690.
    uint32_t offset = 10;
    ASSERT_EQ(a.WriteRecord(block, offset), 0);
    EXPECT_EQ(offset, 690u);
    // The name's terminator is written; what follows it is left.
    EXPECT_EQ(block.Get()[10 + 216 + 5], 0);
    EXPECT_EQ(uint8_t(block.Get()[10 + 216 + 6]), 0x5A);

    C3dTreeParms b;
    offset = 10;
    ASSERT_EQ(b.ReadRecord(block, offset, false), 0);
    EXPECT_EQ(a.IsEqual(b), 1);

    // The same block in the other byte order: every number reversed by its width.
    CMemBlock swapped(block);
    char* at = swapped.Get() + 10;
    auto flip32 = [&](uint32_t where) {
        // Copied out and back because the record starts at 10, where a word need not be aligned.
        uint32_t v;
        std::memcpy(&v, at + where, 4);
        v = ByteFlip_(v);
        std::memcpy(at + where, &v, 4);
    };
    auto flip64 = [&](uint32_t where) { std::reverse(at + where, at + where + 8); };
    // Six words fill 0 to 23 and nine doubles 24 to 95; then a word at 96, doubles at 100 and 108,
    // a word at 116 and twelve doubles up to 215. The text from 216 to 671 has no byte order, and
    // two words at 672 and 676 end the record.
    for (uint32_t w = 0; w < 24; w += 4)
        flip32(w);
    for (uint32_t w = 24; w < 96; w += 8)
        flip64(w);
    flip32(96);
    flip64(100);
    flip64(108);
    flip32(116);
    for (uint32_t w = 120; w < 216; w += 8)
        flip64(w);
    flip32(672);
    flip32(676);
    C3dTreeParms c;
    offset = 10;
    ASSERT_EQ(c.ReadRecord(swapped, offset, true), 0);
    EXPECT_EQ(a.IsEqual(c), 1);

    // Too short a block is refused and changes nothing.
    CMemBlock shortBlock(679, CMemPool::Data());
    C3dTreeParms d;
    offset = 0;
    EXPECT_NE(d.ReadRecord(shortBlock, offset, false), 0);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(d.IsEqual(C3dTreeParms()), 1);
    EXPECT_NE(a.WriteRecord(shortBlock, offset), 0);
}

TEST(TreeParms, TextFileSetsOnlyTheKeysItNames)
{
    struct SCase {
        const char* name;
        const char* text;
        int32_t maxSegments;
        C3dVector branchV2;
    };
    const C3dVector v2 = C3dTreeParms().m_BranchV2;
    // Keys match in any case, the equals sign and the commas may be missing, and text after a
    // value is skipped up to the line end. A value that cannot be read ends the reading, so the
    // branchV2 line behind it has no effect, yet the call still returns true.
    const SCase cases[] = {
        {"four lines", "maxsegments = 12\n/ a comment line\nbranchv2 0.5, 0.4, 0\nunknownKey 3\n", 12,
            {0.5, 0.4, 0}},
        {"value on the next line", "MaxSegments\n  7 rest of line\nbranchV2 1 2 3", 7, {1, 2, 3}},
        {"ends after a key", "MaxSegments", 0, v2},
        {"ends after a key and equals", "MaxSegments = ", 0, v2},
        {"comment at the end", "MaxSegments 5\n// no line end", 5, v2},
        {"bad value stops reading", "MaxSegments x\nbranchV2 1 2 3\n", 0, v2},
        {"last value wins", "MaxSegments 3\nMAXSEGMENTS 4\n", 4, v2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTextFile file(c.text);
        C3dTreeParms p;
        ASSERT_TRUE(p.ReadTreeShapeFile(file.Path().c_str()));
        EXPECT_EQ(p.m_MaxSegments, c.maxSegments);
        EXPECT_EQ(p.m_BranchV2, c.branchV2);
        // A default set with just the two expected fields changed: equality shows that no other
        // field moved.
        C3dTreeParms expected;
        expected.m_MaxSegments = c.maxSegments;
        expected.m_BranchV2 = c.branchV2;
        EXPECT_EQ(p.IsEqual(expected), 1);
    }
    CTextFile leaf("Leaf   Oak_leaf trailing\nseed -5\nrandomness 0.75\n");
    C3dTreeParms p;
    ASSERT_TRUE(p.ReadTreeShapeFile(leaf.Path().c_str()));
    // The name ends at the first blank, so "trailing" is not part of it.
    EXPECT_STREQ(p.m_LeafName, "Oak_leaf");
    EXPECT_EQ(p.m_Seed, -5);
    EXPECT_EQ(p.m_Randomness, 0.75);

    C3dTreeParms untouched;
    EXPECT_FALSE(untouched.ReadTreeShapeFile("/nonexistent/folder/tree.txt"));
    EXPECT_EQ(untouched.IsEqual(C3dTreeParms()), 1);
}

TEST(TreeParms, RandomDraws)
{
    // The generator is shared by the whole program, so its state is put back at the end of the
    // test.
    const CRndSeed saved = CRandom::gs;
    CRandom::gs.SetSeed(1234);
    C3dTreeParms p;
    p.m_MinSegments = 10;
    p.m_MaxSegments = 10;
    // Equal limits leave a single possible result.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(p.RandomSegments(), 10);
    p.SetBranchesPerSegment(1, 3);
    int counts[4] = {};
    constexpr int kDraws = 30000;
    for (int i = 0; i < kDraws; ++i) {
        const int32_t n = p.RandomBranchesPerSegment();
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 3);
        ++counts[n];
    }
    // 1 and 3 take a quarter each, 2 a half.
    EXPECT_NEAR(counts[1], kDraws / 4, kDraws / 40);
    EXPECT_NEAR(counts[2], kDraws / 2, kDraws / 40);
    EXPECT_NEAR(counts[3], kDraws / 4, kDraws / 40);
    p.m_MinBranchingWidth = 0.2;
    p.m_MaxBranchingWidth = 0.4;
    for (int i = 0; i < 100; ++i) {
        const double w = p.RandomBranchingWidth();
        // The lower limit can be drawn, the upper one cannot.
        EXPECT_GE(w, 0.2);
        EXPECT_LT(w, 0.4);
    }
    CRandom::gs = saved;
}

TEST(TreeParms, BranchCurveStaysInTheUnitSquare)
{
    C3dTreeParms p;
    // The curve is tested, not its control points. With both middle points at x 1.5 it reaches
    // 0.75 * 1.5 = 1.125 halfway and is refused; at 1.2 it reaches 0.9 and is accepted, although
    // the points lie outside the square. A refused call leaves the old curve in place.
    EXPECT_FALSE(p.SetBranchCurve({0, 0, 0}, {1.5, 0.5, 0}, {1.5, 0.5, 0}, {0, 1, 0}));
    EXPECT_EQ(p.m_BranchV2, C3dVector(0.75, 0.333333, 0));
    EXPECT_FALSE(p.SetBranchCurve({0, 0, 0}, {NAN, 0.5, 0}, {0.5, 0.5, 0}, {0, 1, 0}));
    EXPECT_TRUE(p.SetBranchCurve({0, 0, 0}, {1.2, 0.5, 0}, {1.2, 0.5, 0}, {0, 1, 0}));
    C3dVector a, b, c, d;
    EXPECT_TRUE(p.BranchCurve(a, b, c, d));
    EXPECT_EQ(b, C3dVector(1.2, 0.5, 0));
}

TEST(TreeParms, BranchReach)
{
    C3dTreeParms p;
    // Below the profile's first height nothing grows, whatever the angle.
    for (const double angle : {0.0, 0.5, 1.2})
        EXPECT_EQ(p.BranchReach(0.2, angle), 0);
    EXPECT_EQ(p.BranchReach(1.1, 0.5), 0);
    // Straight across at a height: the profile's x there (the chord between two samples).
    const double reach = p.BranchReach(0.5, kPi / 2);
    EXPECT_GT(reach, 0.4);
    EXPECT_LT(reach, 0.75);
    // The crossing helper: a horizontal line at height 0.5 meets the chord (1, 0)-(1, 1) at 1.
    EXPECT_DOUBLE_EQ(ChordCrossing(0.5, kPi / 2, {1, 0, 0}, {1, 1, 0}), 1);
    // This chord starts at height 0.6, above the line, so there is no crossing and the result is
    // 0.
    EXPECT_EQ(ChordCrossing(0.5, kPi / 2, {1, 0.6, 0}, {1, 1, 0}), 0);
}

TEST(BezierCurve, EvaluationLengthAndNodes)
{
    // Evenly spaced control points on a line make the position proportional to the parameter: 0.5
    // gives 1.5 of the length 3.
    const SBezierCurve line {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    EXPECT_EQ(EvalCubicBezier(line, 0.5), C3dVector(1.5, 0, 0));
    EXPECT_NEAR(line.ArcLength(0, 1), 3, 1e-12);
    EXPECT_EQ(line.ArcLength(0.5, 0.5), 0);
    // A reversed range counts as empty and does not give a negative length.
    EXPECT_EQ(line.ArcLength(0.6, 0.5), 0);
    SBezierCurve moved = line;
    C34Matrix shift;
    shift.SetTranslation(0, 1, 0);
    EXPECT_EQ(moved.RotateAt(0, shift), C3dVector(3, 1, 0));
    const SNodeDistribution nodes {0.5, 0.2, 0.8, 5};
    // Five nodes run from 0.2 to 0.8 with both ends included, so index 4 is the last. A single
    // node has nothing to be spread towards and takes the start.
    EXPECT_DOUBLE_EQ(nodes.PositionAt(0), 0.2);
    EXPECT_DOUBLE_EQ(nodes.PositionAt(4), 0.8);
    EXPECT_EQ((SNodeDistribution {0.5, 0.3, 0.8, 1}.PositionAt(0)), 0.3);
}
