/*
 * Checks integer rectangles, whose edges are given in the order top, left, bottom, right. Points
 * and vectors put the horizontal value first, so C2iVector(3, -2) means 3 to the right and 2 up.
 * Three containment rules run through the tests and differ only in how they treat points on the
 * edges. The PrintTo overloads make failed cases readable, and parameter tables supply the points
 * and the differences.
 */
#include "framework/foundation/iRect.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

// One point against CiRect(0, 0, 10, 10) under the three edge rules.
struct PointCase {
    C2iVector p;
    bool encloses;
    bool contains;
    bool inOpenR;
};

// The leading :: reaches the global overload for the vector, which the overloads in this namespace
// would otherwise hide.
void PrintTo(const PointCase& c, std::ostream* os)
{
    ::PrintTo(c.p, os);
}

class CiRectPoint : public testing::TestWithParam<PointCase> { };

TEST_P(CiRectPoint, EdgeRules)
{
    const CiRect r(0, 0, 10, 10);
    const PointCase& c = GetParam();
    EXPECT_EQ(r.Encloses(c.p), c.encloses);
    EXPECT_EQ(r.Contains(c.p), c.contains);
    EXPECT_EQ(r.InOpenR(c.p), c.inOpenR);
}

// Encloses takes in all four edges, Contains none, and InOpenR the top and left ones only: (0, 5)
// passes the third rule and (5, 10) does not.
INSTANTIATE_TEST_SUITE_P(CiRect, CiRectPoint,
    testing::Values(PointCase {{5, 5}, true, true, true}, PointCase {{0, 0}, true, false, true},
        PointCase {{10, 10}, true, false, false}, PointCase {{0, 5}, true, false, true},
        PointCase {{5, 10}, true, false, false}, PointCase {{9, 9}, true, true, true},
        PointCase {{-1, 5}, false, false, false}, PointCase {{11, 5}, false, false, false}));

struct DifferenceCase {
    CiRect a;
    CiRect b;
    std::vector<CiRect> parts;
};

void PrintTo(const DifferenceCase& c, std::ostream* os)
{
    ::PrintTo(c.a, os);
    *os << " minus ";
    ::PrintTo(c.b, os);
}

class CiRectDifference : public testing::TestWithParam<DifferenceCase> { };

TEST_P(CiRectDifference, BandsInOrder)
{
    const DifferenceCase& c = GetParam();
    // Taking one rectangle out of another leaves at most four bands: above, below, left and right.
    CiRect out[4];
    const int32_t n = CiRect::Difference(c.a, c.b, out);
    // Compares the order as well as the parts. Upper and lower bands span the full width; side
    // bands are only as high as the overlap, so no area is covered twice. For {2, 3, 5, 7} the
    // side bands run from row 2 to 5.
    EXPECT_EQ(std::vector<CiRect>(out, out + n), c.parts);
}

const CiRect kA(0, 0, 10, 10);

INSTANTIATE_TEST_SUITE_P(CiRect, CiRectDifference,
    testing::Values(
        DifferenceCase {kA, {2, 3, 5, 7}, {{0, 0, 2, 10}, {5, 0, 10, 10}, {2, 0, 5, 3}, {2, 7, 5, 10}}},
        DifferenceCase {kA, kA, {}}, DifferenceCase {kA, {-5, -5, 20, 20}, {}},
        DifferenceCase {kA, {20, 20, 30, 30}, {kA}},
        // Touching edges do not overlap under the half-open rule.
        DifferenceCase {kA, {10, 0, 20, 10}, {kA}}, DifferenceCase {kA, {-5, -5, 4, 20}, {{4, 0, 10, 10}}},
        DifferenceCase {kA, {3, 6, 20, 20}, {{0, 0, 3, 10}, {3, 0, 10, 6}}},
        DifferenceCase {kA, {-1, 2, 11, 8}, {{0, 0, 10, 2}, {0, 8, 10, 10}}}));

} // namespace

TEST(CiRect, ContainmentOfRectanglesUsesBothCorners)
{
    const CiRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Encloses(r));
    EXPECT_FALSE(r.InOpenR(r)); // its bottom-right corner lies on the excluded edges
    EXPECT_TRUE(r.InOpenR(CiRect(0, 0, 9, 9)));
    EXPECT_FALSE(r.Contains(CiRect(0, 1, 5, 5)));
    // The operator < follows Contains and refuses a shared edge, while <= follows Encloses and
    // accepts it.
    EXPECT_TRUE(CiRect(1, 1, 9, 9) < r);
    EXPECT_FALSE(CiRect(0, 1, 9, 9) < r);
    EXPECT_TRUE(CiRect(0, 1, 9, 10) <= r);
    EXPECT_TRUE(r >= CiRect(0, 1, 9, 10));
    EXPECT_FALSE(CiRect(-1, 1, 9, 9) <= r);
}

TEST(CiRect, IntersectionAndUnionAreNotNormalised)
{
    const CiRect a(0, 0, 5, 5);
    const CiRect b(10, 10, 20, 20);
    // Takes the larger top and left and the smaller bottom and right, so rectangles that lie apart
    // give a bottom of 5 above a top of 10. Check Empty before using the size.
    EXPECT_EQ(CiRect::Intersection(a, b), CiRect(10, 10, 5, 5));
    EXPECT_TRUE(CiRect::Intersection(a, b).Empty());
    EXPECT_EQ(CiRect::Intersection(CiRect(0, 0, 10, 10), CiRect(5, 2, 15, 8)), CiRect(5, 2, 10, 8));
    EXPECT_EQ(CiRect::Intersection(a, CiRect(1, 1, 9, 9), CiRect(2, 0, 3, 3)), CiRect(2, 1, 3, 3));
    // An empty rectangle still widens a union.
    EXPECT_EQ(CiRect::Union(a, CiRect(30, 30, 30, 30)), CiRect(0, 0, 30, 30));
    CiRect c = a;
    // Unite and Intersect change the rectangle itself and also return the result.
    EXPECT_EQ(c.Unite(b), CiRect(0, 0, 20, 20));
    EXPECT_EQ(c, CiRect(0, 0, 20, 20));
    EXPECT_EQ(c.Intersect(CiRect(5, 5, 8, 30)), CiRect(5, 5, 8, 20));
    // The first rectangle counts only by its size, 10 high and 20 wide. The second is cut to 0, 0,
    // 10, 20 in local coordinates.
    EXPECT_EQ(CiRect::ClippedLocal(CiRect(100, 100, 110, 120), CiRect(5, -5, 50, 15)), CiRect(5, 0, 10, 15));
}

TEST(CiRect, StretchInsetsAndCenterTruncates)
{
    CiRect r(0, 0, 10, 10);
    // The first amount is horizontal: left and right move in by 2, top and bottom by 3. Negative
    // amounts grow the rectangle.
    r.Stretch(2, 3);
    EXPECT_EQ(r, CiRect(3, 2, 7, 8));
    CiRect g(0, 0, 10, 10);
    g.Stretch(-1, -1);
    EXPECT_EQ(g, CiRect(-1, -1, 11, 11));
    EXPECT_EQ(CiRect(0, 0, 5, 5).Center(), C2iVector(2, 2));
    // The sum of the edges is halved towards zero, -5 / 2 = -2, whereas CiRange gives -3 for the
    // same ends.
    EXPECT_EQ(CiRect(-5, -5, 0, 0).Center(), C2iVector(-2, -2));
    CiRect o(0, 0, 10, 10);
    o.Offset(C2iVector(3, -2));
    EXPECT_EQ(o, CiRect(-2, 3, 8, 13));
    EXPECT_EQ(o.Diagonal(), C2iVector(10, 10));
    EXPECT_EQ(o.TopRight(), C2iVector(13, -2));
}

TEST(CiRect, MoversKeepTheSize)
{
    const CiRect frame(10, 20, 31, 60);
    CiRect r(0, 0, 4, 6);
    r.Center(frame);
    // top = 10 + 21 / 2 - 4 / 2 = 18, left = 20 + 40 / 2 - 6 / 2 = 37
    EXPECT_EQ(r, CiRect(18, 37, 22, 43));
    // Moves along one axis: top becomes 31 - 4 = 27, and left and right stay.
    r.AlignBottom(frame);
    EXPECT_EQ(r, CiRect(27, 37, 31, 43));
    r.AlignRight(frame);
    EXPECT_EQ(r, CiRect(27, 54, 31, 60));
    r.AlignTop(frame);
    r.AlignLeft(frame);
    EXPECT_EQ(r, CiRect(10, 20, 14, 26));
    // Top and left stay fixed while the opposite edge moves: right = 20 + 1, bottom = 10 + 2.
    r.SetWidth(1);
    r.SetHeight(2);
    EXPECT_EQ(r, CiRect(10, 20, 12, 21));
    CiRect m(0, 5, 10, 8);
    // Takes the smaller value edge by edge, which is neither an intersection nor a union.
    m.Minimize(CiRect(1, 2, 3, 9));
    EXPECT_EQ(m, CiRect(0, 2, 3, 8));
}

TEST(CiRect, WindowRectangleKeepsItsEdges)
{
    const tagRECT w = CiRect(1, 2, 3, 4);
    EXPECT_EQ(w.top, 1);
    EXPECT_EQ(w.left, 2);
    EXPECT_EQ(w.bottom, 3);
    EXPECT_EQ(w.right, 4);
    EXPECT_EQ(CiRect(w), CiRect(1, 2, 3, 4));
    // Corner vectors are horizontal first, so (1, 2) becomes left 1, top 2.
    EXPECT_EQ(CiRect(C2iVector(1, 2), C2iVector(3, 4)), CiRect(2, 1, 4, 3));
    // Each edge is negated where it stands, without swapping, so the bottom ends up above the top.
    EXPECT_EQ(-CiRect(1, 2, 3, 4), CiRect(-1, -2, -3, -4));
}
