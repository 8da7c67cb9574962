/*
 * Grows whole trees through Generate and through the single growth steps, and checks what comes
 * out against the random sequences that feed it. Branches and roots depend on the seed in the
 * parameters, while twigs and leaves may draw from the shared generator CRandom::gs, so tests set
 * that generator before each tree whose leaves they compare. The steps called directly put their
 * parts in staged lists, which are checked next to the counts in the tree's body.
 */
#include "application/terrain/blob/3dTinyObject.h"
#include "application/terrain/leaf/3dLeaf.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/tree/3dTree.h"
#include "application/terrain/tree/3dTreeData.h"
#include "application/terrain/tree/DefaultLeafShape.h"
#include "framework/foundation/Random.h"
#include "tests/application/terrain/tree/TreeFixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Takes the half-open range from..to and cuts it at the part count. Comparing two results
// therefore compares their lengths as well as the matrices.
std::vector<C34Matrix> Matrices(const C3dTreeData& data, uint32_t from, uint32_t to)
{
    std::vector<C34Matrix> out;
    for (uint32_t i = from; i < to && i < data.Parts().Count(); ++i)
        out.push_back(data.Parts()[i].m_Object->Matrix());
    return out;
}

// The value alone is not enough: the offsets are part of the generator's state and must agree too.
bool SameSeed(const CRndSeed& a, const CRndSeed& b)
{
    return a.value == b.value && a.offsets == b.offsets;
}

} // namespace

TEST_F(TreeTest, ASeedGrowsTheSameBranchesAndRootsAndLeavesNoTraceInTheGenerator)
{
    const C3dTreeParms parms = SmallParms(7);
    CRandom::gs.SetSeed(99);
    C3dTree first;
    ASSERT_EQ(first.Generate(&parms), 0);
    // Coniferous placement draws nothing, so the generator is where it was before.
    CRndSeed expected(99);
    EXPECT_TRUE(SameSeed(CRandom::gs, expected));
    // A different global seed from the 99 used for the first tree: equal matrices then show that
    // nothing in either tree came from the shared generator.
    CRandom::gs.SetSeed(5);
    C3dTree second;
    ASSERT_EQ(second.Generate(&parms), 0);
    const C3dTreeData& a = *first.TreeData();
    const C3dTreeData& b = *second.TreeData();
    // GrowRoots alone makes 28 parts, so a larger count means branches were grown as well.
    ASSERT_GT(a.m_KeptPartCount, 28);
    EXPECT_EQ(a.m_KeptPartCount, b.m_KeptPartCount);
    EXPECT_EQ(Matrices(a, 0, a.Parts().Count()), Matrices(b, 0, b.Parts().Count()));
    // These parameters give four leaves to each twig, and together with the branch parts the
    // leaves make up the whole part list.
    EXPECT_EQ(a.m_LeafCount, 4 * a.m_TwigCount);
    EXPECT_EQ(a.m_BranchCount + a.m_LeafCount, int32_t(a.Parts().Count()));
    EXPECT_EQ(a.Parms().m_Seed, 1234);
    EXPECT_EQ(m_table.Count(), 2u);
}

TEST_F(TreeTest, TwigsAndLeavesDrawFromTheGlobalSequence)
{
    const C3dTreeParms parms = SmallParms(5);
    CRandom::gs.SetSeed(7);
    C3dTree first;
    ASSERT_EQ(first.Generate(&parms), 0);
    const CRndSeed afterFirst = CRandom::gs;
    EXPECT_FALSE(SameSeed(afterFirst, CRndSeed(7)));
    C3dTree second;
    // The generator is not set again here, so the second tree goes on where the first one stopped
    // drawing.
    ASSERT_EQ(second.Generate(&parms), 0);
    const C3dTreeData& a = *first.TreeData();
    const C3dTreeData& b = *second.TreeData();
    // The kept parts are the branches and roots at the front of the list, repeated from the
    // parameter seed. What follows them was placed with global draws and differs between the two
    // trees.
    const uint32_t kept = uint32_t(a.m_KeptPartCount);
    EXPECT_EQ(Matrices(a, 0, kept), Matrices(b, 0, kept));
    EXPECT_NE(Matrices(a, kept, a.Parts().Count()), Matrices(b, kept, b.Parts().Count()));
    // The same start gives the same draws: the leaves repeat too.
    CRandom::gs.SetSeed(7);
    C3dTree third;
    ASSERT_EQ(third.Generate(&parms), 0);
    EXPECT_EQ(
        Matrices(a, 0, a.Parts().Count()), Matrices(*third.TreeData(), 0, third.TreeData()->Parts().Count()));
    // Equal end states mean the third tree also made as many draws as the first, not just the same
    // leaves.
    EXPECT_TRUE(SameSeed(CRandom::gs, afterFirst));
}

TEST_F(TreeTest, GivenParametersAlwaysGrowTwentyFiveLevels)
{
    C3dTreeParms parms = SmallParms();
    // Generate replaces both values in the tree's own copy: the levels 2 by 25 and the rotation 1
    // by a quarter turn. The caller's set is left as it is, so the second tree differs from the
    // first in the levels asked for and nothing else.
    parms.m_MaxLevels = 2;
    parms.m_Rotation = 1;
    C3dTree tree;
    ASSERT_EQ(tree.Generate(&parms), 0);
    EXPECT_EQ(tree.TreeData()->Parms().m_MaxLevels, 25);
    EXPECT_DOUBLE_EQ(tree.TreeData()->Parms().m_Rotation, 3.141592653589793 / 2);
    parms.m_MaxLevels = 25;
    C3dTree same;
    parms.m_MaxLevels = 25;
    ASSERT_EQ(same.Generate(&parms), 0);
    EXPECT_EQ(tree.TreeData()->m_KeptPartCount, same.TreeData()->m_KeptPartCount);
}

TEST_F(TreeTest, ABranchWithoutNodesMakesNothing)
{
    C3dTree tree;
    ASSERT_EQ(tree.Generate(nullptr), 0);
    C3dTreeData& data = *tree.TreeData();
    const int32_t branches = data.m_BranchCount;
    const int32_t twigs = data.m_TwigCount;
    // Zero nodes is answered with 1 and leaves the counts and the staged list empty of new parts.
    // Level 26, one above the 25 of the parameters, is answered with 0 even with three nodes.
    EXPECT_EQ(tree.GrowBranches(data.Parms(), 2, {0, 0, 0}, {0, 1, 0}, 0.1, 0, 0.5, nullptr), 1);
    EXPECT_EQ(data.m_BranchCount, branches);
    EXPECT_EQ(data.m_TwigCount, twigs);
    EXPECT_EQ(tree.StagedBranches().Count(), 0u);
    EXPECT_EQ(tree.GrowBranches(data.Parms(), 26, {0, 0, 0}, {0, 1, 0}, 0.1, 3, 0.5, nullptr), 0);
}

TEST_F(TreeTest, TheRootsAreAFootAndFiveRootsOfFiveSegments)
{
    C3dTree tree;
    ASSERT_EQ(tree.Generate(nullptr), 0);
    C3dTreeData& data = *tree.TreeData();
    // Generate has already grown roots of its own, so the parts are counted from here. The staged
    // list holds the 28 of this call alone.
    const int32_t before = data.m_BranchCount;
    EXPECT_EQ(tree.GrowRoots({0, -1, 0}, 0.12), 1);
    EXPECT_EQ(data.m_BranchCount - before, 28);
    EXPECT_EQ(tree.StagedBranches().Count(), 28u);
}

TEST_F(TreeTest, LeafFormationsPlaceTheirCountsOfLeavesAndSegments)
{
    struct SCase {
        int32_t formation;
        int32_t leaves;
        uint32_t placed;
        uint32_t segments;
    };
    // Columns are formation, leaves asked for, leaves placed and segments placed. In the rows for
    // 4 and 5 the segments are half the leaves, rounded down: 7 gives 3. In those for 3 they are
    // half of one less, so 4 gives 1 and 5 gives 2, and asking for one leaf places three.
    // Formation 8 places nothing.
    const SCase cases[] = {
        {5, 0, 0, 0},
        {8, 4, 0, 0},
        {3, 1, 3, 1},
        {3, 2, 2, 0},
        {3, 3, 3, 1},
        {3, 4, 4, 1},
        {3, 5, 5, 2},
        {4, 1, 1, 0},
        {4, 4, 4, 2},
        {4, 5, 5, 2},
        {5, 1, 1, 0},
        {5, 6, 6, 3},
        {5, 7, 7, 3},
        {6, 4, 4, 0},
        {7, 3, 3, 3},
    };
    for (const SCase& c : cases) {
        C3dTree tree;
        ASSERT_EQ(tree.Generate(nullptr), 0);
        C3dTreeData& data = *tree.TreeData();
        data.Parms().m_LeafFormation = c.formation;
        data.Parms().m_LeavesPerTwig = c.leaves;
        // One twig on no branch part.
        data.Twigs().RemoveAll();
        const C3dTwigPosition twig {{0, 1, 0}, {1, 2, 3}, -1};
        ASSERT_TRUE(data.Twigs().Append(&twig));
        ASSERT_EQ(tree.PlaceLeaves(), 1);
        // Placed leaves and segments wait in the staged lists: the part list is back to the kept
        // parts, while the leaf and branch counts already include the staged ones.
        EXPECT_EQ(data.Parts().Count(), uint32_t(data.m_KeptPartCount)) << c.formation << " " << c.leaves;
        EXPECT_EQ(tree.StagedLeaves().Count(), c.placed) << c.formation << " " << c.leaves;
        EXPECT_EQ(uint32_t(data.m_LeafCount), c.placed) << c.formation << " " << c.leaves;
        EXPECT_EQ(uint32_t(data.m_BranchCount), data.m_KeptPartCount + c.segments)
            << c.formation << " " << c.leaves;
        EXPECT_EQ(tree.StagedBranches().Count(), c.segments) << c.formation << " " << c.leaves;
        for (uint32_t i = 0; i < tree.StagedLeaves().Count(); ++i) {
            const C34Matrix& m = tree.StagedLeaves()[i].m_Object->Matrix();
            if (c.formation == 6) {
                // Bunched leaves start at the twig position itself.
                EXPECT_EQ(m.m[9], 1);
                EXPECT_EQ(m.m[10], 2);
                EXPECT_EQ(m.m[11], 3);
            } else if (c.formation == 7) {
                // Coniferous: one leaf every leaf length along the twig direction.
                EXPECT_DOUBLE_EQ(m.m[10], 2 + 0.08 * i);
                EXPECT_EQ(m.m[9], 1);
            }
        }
    }
}

TEST_F(TreeTest, TreesGrownWithoutLeafShapesGetTheirOwnDefaultLists)
{
    C3dTree first;
    C3dTree second;
    ASSERT_EQ(first.Generate(nullptr), 0);
    ASSERT_EQ(second.Generate(nullptr), 0);
    CLeafShapeList* a = first.TreeData()->LeafShapes();
    CLeafShapeList* b = second.TreeData()->LeafShapes();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_STREQ(a->Name(), kDefaultLeafShapeName);
    EXPECT_STREQ(b->Name(), kDefaultLeafShapeName);
    EXPECT_EQ(a->Count(), 1u);
    EXPECT_EQ(first.TreeData()->Parms().LeafShapeList(), a);
    ASSERT_GT(first.TreeData()->m_LeafCount, 0);
    // Leaves follow the branch parts, so the branch count is the index of the first leaf. The
    // check above makes sure there is one before the cast.
    const auto* leaf = static_cast<const C3dLeaf*>(
        first.TreeData()->Parts()[uint32_t(first.TreeData()->m_BranchCount)].m_Object);
    EXPECT_EQ(leaf->ShapeList(), a);
}
