// The tree lab's controls without a window: what a slider's value writes into the shape parameters,
// what the sliders show of a parameter set, and the swatch colour's two colour channels.
#include "application/treelab/TreeLabMapping.h"

#include <gtest/gtest.h>
#include <numbers>

namespace {

using M = CTreeLabMapping;

// Each expected value is worked out in float and only then widened to double, and EXPECT_EQ allows
// no tolerance. A mapping that multiplied in double would differ in the low bits and fail these
// rows. The two thickness sliders have two ends: value goes to the start or maximum width and
// second to the end or minimum width, so 90 and 70 give maximum 0.9 and minimum 0.7.
TEST(TreeLabMapping, ValuesAreStoredAsSinglePrecisionProductsWidened)
{
    // The field is a pointer to member, so one loop can check a different parameter in each row.
    // The gravity rows also fix the range: 100 gives 1.0, 150 is held at 1.0 and -20 at 0.0.
    const struct {
        int32_t id;
        float value;
        float second;
        double C3dTreeParms::*field;
        double expected;
    } cases[] = {
        {M::kTrunkThickness, 200, 1, &C3dTreeParms::m_BranchStartWidth, double(200.0f * 0.001f)},
        {M::kTrunkThickness, 200, 1, &C3dTreeParms::m_BranchEndWidth, double(1.0f * 0.001f)},
        {M::kBranchThickness, 90, 70, &C3dTreeParms::m_MaxBranchingWidth, double(90.0f * 0.01f)},
        {M::kBranchThickness, 90, 70, &C3dTreeParms::m_MinBranchingWidth, double(70.0f * 0.01f)},
        {M::kDistribution, 7, 0, &C3dTreeParms::m_SegmentDistribution, double(7.0f * 0.1f)},
        {M::kLeafSize, 3, 0, &C3dTreeParms::m_LeafSize, double(3.0f * 0.01f)},
        {M::kRandomness, 70, 0, &C3dTreeParms::m_Randomness, double(70.0f * 0.01f)},
        {M::kStartAngle, 180, 0, &C3dTreeParms::m_MinBranchAngle, double(3.1415927f)},
        {M::kEndAngle, 180, 0, &C3dTreeParms::m_MaxBranchAngle, double(3.1415927f)},
        {M::kGravity, 100, 0, &C3dTreeParms::m_Gravity, 1.0},
        {M::kGravity, 150, 0, &C3dTreeParms::m_Gravity, 1.0},
        {M::kGravity, -20, 0, &C3dTreeParms::m_Gravity, 0.0},
    };
    for (const auto& c : cases) {
        // A fresh set for each row, so that no value written by an earlier row can make a later
        // one pass.
        C3dTreeParms parms;
        ASSERT_TRUE(M::ApplySliderValue(parms, c.id, c.value, c.second)) << c.id;
        EXPECT_EQ(parms.*c.field, c.expected) << c.id << " " << c.value;
    }
    // Not the double products: the parameters keep what the lab has always stored.
    C3dTreeParms parms;
    ASSERT_TRUE(M::ApplySliderValue(parms, M::kTrunkThickness, 200, 1));
    EXPECT_NE(parms.m_BranchStartWidth, 0.2);
    EXPECT_NE(parms.m_BranchEndWidth, 0.001);
    ASSERT_TRUE(M::ApplySliderValue(parms, M::kStartAngle, 180, 0));
    EXPECT_NE(parms.m_MinBranchAngle, std::numbers::pi);
}

// Fractions are dropped, not rounded: 20.9 gives 20 and 7.99 gives 7. For the paired counts the
// first number is the maximum and the second the minimum.
TEST(TreeLabMapping, CountsAreTruncatedAndPairsKeepTheOtherEnd)
{
    C3dTreeParms parms;
    ASSERT_TRUE(M::ApplySliderValue(parms, M::kBranchesPerSegment, 20.9f, 4.7f));
    EXPECT_EQ(parms.m_MaxBranchesPerSegment, 20);
    EXPECT_EQ(parms.m_MinBranchesPerSegment, 4);
    ASSERT_TRUE(M::ApplySliderValue(parms, M::kSegments, 12.5f, 3.9f));
    EXPECT_EQ(parms.m_MaxSegments, 12);
    EXPECT_EQ(parms.m_MinSegments, 3);
    ASSERT_TRUE(M::ApplySliderValue(parms, M::kLeafCount, 7.99f, 0));
    EXPECT_EQ(parms.m_LeavesPerTwig, 7);
    parms.SetBranchAngles(0.5, 1.5);
    ASSERT_TRUE(M::ApplySliderValue(parms, M::kStartAngle, 90, 0));
    // The start has just moved to 90 degrees, about 1.571, which is above the end of 1.5. The end
    // still stays, because a start angle writes only the minimum.
    EXPECT_EQ(parms.m_MaxBranchAngle, 1.5);
    ASSERT_TRUE(M::ApplySliderValue(parms, M::kEndAngle, 120, 0));
    // The comparison is exact, so the expected product starts from the single-precision pi widened
    // to double.
    EXPECT_EQ(parms.m_MinBranchAngle, 90 * double(3.1415927f) * M::kPerDegree);
    // The loop relies on the formation buttons having consecutive ids. The id alone carries the
    // choice, so both values are 0; kStacked stores 3 and each following button one more.
    for (int32_t id = M::kStacked; id <= M::kConiferous; ++id) {
        ASSERT_TRUE(M::ApplySliderValue(parms, id, 0, 0));
        EXPECT_EQ(parms.m_LeafFormation, id - M::kStacked + 3);
    }
    // A control that writes no parameter leaves the set alone.
    const C3dTreeParms before = parms;
    for (const int32_t id : std::initializer_list<int32_t> {
             M::kTrunkUniform, M::kTrunkSwatch, M::kDefaultDot, M::kLeafShapeCombo, 0})
        EXPECT_FALSE(M::ApplySliderValue(parms, id, 5, 5)) << id;
    EXPECT_EQ(parms.IsEqual(before), 1);
}

// The reverse direction: the maximum of a pair shows as the slider's first value and the minimum
// as its second. The widths come back multiplied, 0.1 as 100 for the trunk and 0.9 as 90 for the
// branches, and half of pi as 90 degrees.
TEST(TreeLabMapping, LoadingShowsEachParameterOnItsSlider)
{
    C3dTreeParms parms;
    parms.SetBranchesPerSegment(2, 5);
    parms.m_MinSegments = 3;
    parms.m_MaxSegments = 11;
    parms.m_BranchStartWidth = 0.1;
    parms.m_BranchEndWidth = 0.005;
    parms.m_MinBranchingWidth = 0.7;
    parms.m_MaxBranchingWidth = 0.9;
    parms.m_SegmentDistribution = 1.0;
    parms.m_LeafSize = 0.03;
    parms.m_Randomness = 0.7;
    parms.SetBranchAngles(double(3.1415927f) / 2, double(3.1415927f));
    parms.m_LeavesPerTwig = 6;
    parms.m_Gravity = 0.5;
    const M::SValues v = M::LoadValues(parms);
    EXPECT_EQ(v.branchesPerSegment, 5);
    EXPECT_EQ(v.branchesPerSegmentSecond, 2);
    EXPECT_EQ(v.segments, 11);
    EXPECT_EQ(v.segmentsSecond, 3);
    EXPECT_FLOAT_EQ(v.trunkThickness, 100);
    EXPECT_FLOAT_EQ(v.trunkThicknessSecond, 5);
    EXPECT_FLOAT_EQ(v.branchThickness, 90);
    EXPECT_FLOAT_EQ(v.branchThicknessSecond, 70);
    EXPECT_FLOAT_EQ(v.distribution, 10);
    EXPECT_FLOAT_EQ(v.leafSize, 3);
    EXPECT_FLOAT_EQ(v.randomness, 70);
    EXPECT_FLOAT_EQ(v.startAngle, 90);
    EXPECT_FLOAT_EQ(v.endAngle, 180);
    EXPECT_EQ(v.leafCount, 6);
    EXPECT_FLOAT_EQ(v.gravity, 50);
    // Only the five formations of the buttons are shown.
    for (const auto& [formation, shown] : {std::pair {2, -1}, {3, 0}, {5, 2}, {7, 4}, {8, -1}, {0, -1}}) {
        // The button index is the stored formation less 3, so 5 shows as 2. Values outside 3 to 7
        // give -1, which stands for no button.
        parms.m_LeafFormation = formation;
        EXPECT_EQ(M::LoadValues(parms).formation, shown) << formation;
    }
}

TEST(TreeLabMapping, AWholeValueTypedComesBackAsItselfOnReopening)
{
    // Each slider's value through the tree's parameter and back: 80 stored as 0.8 once showed 79.
    const auto shown = [](const M::SValues& v, int32_t id) {
        switch (id) {
        case M::kTrunkThickness:
            return v.trunkThickness;
        case M::kBranchThickness:
            return v.branchThickness;
        case M::kDistribution:
            return v.distribution;
        case M::kGravity:
            return v.gravity;
        case M::kLeafSize:
            return v.leafSize;
        case M::kRandomness:
            return v.randomness;
        case M::kStartAngle:
            return v.startAngle;
        // Only kEndAngle of the ids in the loop below gets here. A slider added to that list needs
        // a case of its own, or it would be compared with the end angle.
        default:
            return v.endAngle;
        }
    };
    for (const int32_t id : {M::kTrunkThickness, M::kBranchThickness, M::kDistribution, M::kGravity,
             M::kLeafSize, M::kRandomness, M::kStartAngle, M::kEndAngle})
        for (int32_t value = 1; value <= 100; ++value) {
            C3dTreeParms parms;
            // The angles are opened to the full half turn first, so that a start of up to 100
            // degrees stays below the end and an end from 1 degree stays above the start.
            parms.SetBranchAngles(0, double(M::kSinglePi));
            ASSERT_TRUE(M::ApplySliderValue(parms, id, float(value), 1));
            EXPECT_EQ(shown(M::LoadValues(parms), id), float(value)) << id << " " << value;
        }
}

TEST(TreeLabMapping, SwatchGivesChannelZeroAndAFifthOfItInChannelOne)
{
    // The fifth is cut to a whole number before it is scaled to the 0 to 1 range: 128 gives 25, 64
    // gives 12, and 4 gives 0. Scaling first would leave 25.6 and fail the first row.
    const struct {
        uint32_t rgb;
        float c0[3];
        float c1[3];
    } cases[] = {
        {0xFF8040, {255, 128, 64}, {51, 25, 12}},
        {0x000000, {0, 0, 0}, {0, 0, 0}},
        {0x04090E, {4, 9, 14}, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        float channel0[3];
        float channel1[3];
        M::SwatchToChannels(c.rgb, channel0, channel1);
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(channel0[i], c.c0[i] * 0.003921569f) << std::hex << c.rgb << " " << i;
            EXPECT_EQ(channel1[i], c.c1[i] * 0.003921569f) << std::hex << c.rgb << " " << i;
        }
    }
}

} // namespace
