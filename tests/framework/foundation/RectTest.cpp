/*
 * Checks CRect, a float rectangle whose numbers run top, left, bottom, right, unlike tagRECT,
 * which starts with left. A table of cases drives the difference of two rectangles; the other
 * tests cover edges, conversion, centring and combination.
 */
#include "framework/foundation/Rect.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

struct DifferenceCase {
    CRect a;
    CRect b;
    // The order counts, because the test compares the pieces as a sequence; it is empty when
    // nothing of a is left.
    std::vector<CRect> parts;
};

// GoogleTest finds this by argument lookup and prints the two rectangles when a case fails.
void PrintTo(const DifferenceCase& c, std::ostream* os)
{
    ::PrintTo(c.a, os);
    *os << " minus ";
    ::PrintTo(c.b, os);
}

class CRectDifference : public testing::TestWithParam<DifferenceCase> { };

TEST_P(CRectDifference, BandsInOrder)
{
    const DifferenceCase& c = GetParam();
    // Four is enough: a hole in the middle leaves one piece on each side.
    CRect out[4];
    const int32_t n = CRect::Difference(c.a, c.b, out);
    EXPECT_EQ(std::vector<CRect>(out, out + n), c.parts);
}

const CRect kA(0, 0, 10, 10);

// In the first case the bands above and below keep the full width, and the left and right pieces
// span only rows 2 to 5. The fourth case only touches a's bottom edge, so a comes back whole.
INSTANTIATE_TEST_SUITE_P(CRect, CRectDifference,
    testing::Values(
        DifferenceCase {kA, {2, 3, 5, 7}, {{0, 0, 2, 10}, {5, 0, 10, 10}, {2, 0, 5, 3}, {2, 7, 5, 10}}},
        DifferenceCase {kA, kA, {}}, DifferenceCase {kA, {20, 20, 30, 30}, {kA}},
        DifferenceCase {kA, {10, 0, 20, 10}, {kA}},
        DifferenceCase {kA, {-1, 2.5f, 11, 7.25f}, {{0, 0, 10, 2.5f}, {0, 7.25f, 10, 10}}}));

} // namespace

TEST(CRect, EdgeRules)
{
    const CRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Encloses(C2Vector(10, 10)));
    EXPECT_FALSE(r.InOpenR(C2Vector(10, 10)));
    EXPECT_TRUE(r.InOpenR(C2Vector(0, 0)));
    EXPECT_TRUE(r.InOpenR(C2Vector(9.999f, 0)));
    // Contains excludes all edges, and this point lies on the left one.
    EXPECT_FALSE(r.Contains(C2Vector(0.5f, 0)));
    EXPECT_TRUE(r.Contains(C2Vector(0.5f, 0.5f)));
    EXPECT_FALSE(r.InOpenR(r));
    EXPECT_TRUE(CRect(0.5f, 0.5f, 9.5f, 9.5f) < r);
    // Shares the top and right edges with r, which <= allows and < does not.
    EXPECT_TRUE(CRect(0, 0.5f, 9.5f, 10) <= r);
    EXPECT_FALSE(CRect(0, 0.5f, 9.5f, 10) < r);
}

TEST(CRect, WindowRectangleTruncatesTowardZero)
{
    const tagRECT w(CRect(-0.5f, 1.9f, 2.5f, 3.99f));
    EXPECT_EQ(w.top, 0);
    EXPECT_EQ(w.left, 1);
    EXPECT_EQ(w.bottom, 2);
    EXPECT_EQ(w.right, 3);
    EXPECT_EQ(CRect(tagRECT {-1, 2, 3, 4}), CRect(2, -1, 4, 3));
}

TEST(CRect, CentringUsesHalves)
{
    CRect r(0, 0, 2, 4);
    r.CenterV(CRect(0, 0, 5, 4));
    EXPECT_EQ(r, CRect(1.5f, 0, 3.5f, 4));
    r.CenterH(CRect(0, 0, 5, 5));
    EXPECT_EQ(r, CRect(1.5f, 0.5f, 3.5f, 4.5f));
    EXPECT_EQ(CRect(0, 0, 5, 5).Center(), C2Vector(2.5f, 2.5f));
    // The arguments go across first, then down: left and right each move in by 0.5, top and bottom
    // by 0.25.
    r.Stretch(0.5f, 0.25f);
    EXPECT_EQ(r, CRect(1.75f, 1, 3.25f, 4));
}

TEST(CRect, LerpIntersectionAndUnion)
{
    const CRect t(0, 1, 0.5f, 0.25f);
    EXPECT_EQ(CRect::Lerp(t, CRect(0), CRect(8)), CRect(0, 8, 4, 2));
    // Without overlap the result is inverted, with bottom 5 less than top 10, and not a zero
    // rectangle.
    EXPECT_EQ(CRect::Intersection(CRect(0, 0, 5, 5), CRect(10, 10, 20, 20)), CRect(10, 10, 5, 5));
    EXPECT_EQ(CRect::Union(CRect(0, 0, 5, 5), CRect(1, -1, 2, 2)), CRect(0, -1, 5, 5));
    // The second rectangle is measured from the corner of the first, which is 2 high and 3 wide,
    // and is cut to that size.
    EXPECT_EQ(CRect::ClippedLocal(CRect(7, 7, 9, 10), CRect(-1, 1, 5, 5)), CRect(0, 1, 2, 3));
}
