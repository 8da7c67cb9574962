/*
 * Checks how CPathCurve maps parameters to segments, derives control points, positions, frames and
 * bounds, picks by ray and stores tangents. Build fills a curve from points; the fixture provides
 * the spool environment its vertex table needs. Tests that touch vertices directly hold the table,
 * work through VertexOf and release it again. The curve keeps the control points of the selected
 * segment, so an edit to a vertex of that segment is followed by InvalidateSegment.
 */
#include "application/animation/PathCurve.h"

#include "application/math/34Matrix.h"
#include "tests/application/animation/SpoolFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>

class CPathCurveTest : public AppSpoolFixture { };

namespace {

// An ASSERT in a helper leaves only the helper, so after a failed append the calling test still
// runs on. RefreshBounds comes last so that the cached box covers all points and, for a closed
// path, the closing segment.
void Build(CPathCurve& curve, std::initializer_list<C3dVector> points, bool closed = false)
{
    curve.SetFlags(closed ? CPathCurve::kClosed : 0);
    for (const C3dVector& p : points) {
        // A vertex made from a point has kCurved set; tests that need straight segments clear the
        // flags afterwards.
        const CPathVertex v(p);
        ASSERT_TRUE(curve.Vertices().AppendVertices(&v, 1));
    }
    curve.RefreshBounds();
}

// Vertex i, writable while the curve's table is held by the caller.
CPathVertex& VertexOf(CPathCurve& curve, uint32_t i)
{
    return curve.Vertices().table->Entries()[i];
}

// Absolute tolerance for each component, limits included.
bool Near(const C3dVector& a, const C3dVector& b, double tolerance = 1e-9)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance
        && std::fabs(a.z - b.z) <= tolerance;
}

// Returns three consecutive matrix entries from 3 * row on: 0, 1 and 2 give the frame's x, y and z
// axes, so 2 reads m[6] to m[8].
C3dVector Column(const C3dQuaternion& q, int row)
{
    C34Matrix m;
    m.SetFromQuaternion(q);
    return {m.m[3 * row], m.m[3 * row + 1], m.m[3 * row + 2]};
}

} // namespace

TEST_F(CPathCurveTest, SegmentAtMapsParameters)
{
    CPathCurve open;
    Build(open, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    CPathCurve closed;
    Build(closed, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
    // An open path clamps: 7 comes back as 2, at the end of segment 1. A closed path leaves the
    // parameter alone and wraps only the index: -0.25 counts as 3.75, segment 3 at 0.75. The edge
    // case is -4, which gives the end of segment 3 and not the start of segment 0.
    const struct {
        CPathCurve* curve;
        float parameter;
        int32_t index;
        float fraction;
        float clamped;
    } cases[] = {
        {&open, -1, 0, 0, 0},
        {&open, 0, 0, 0, 0},
        {&open, 1.5f, 1, 0.5f, 1.5f},
        {&open, 2, 1, 1, 2},
        {&open, 7, 1, 1, 2},
        {&closed, 4.25f, 0, 0.25f, 4.25f},
        {&closed, -0.25f, 3, 0.75f, -0.25f},
        {&closed, -1.25f, 2, 0.75f, -1.25f},
        {&closed, -4, 3, 1, -4},
    };
    for (const auto& c : cases) {
        float p = c.parameter;
        // No case expects -9, so an output left unset is noticed.
        int32_t index = -9;
        float fraction = -9;
        c.curve->SegmentAt(p, index, fraction);
        EXPECT_EQ(index, c.index) << c.parameter;
        EXPECT_FLOAT_EQ(fraction, c.fraction) << c.parameter;
        EXPECT_EQ(p, c.clamped) << c.parameter;
    }
}

TEST_F(CPathCurveTest, NeighbourIndicesOfOpenAndClosedPaths)
{
    CPathCurve open;
    Build(open, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    CPathCurve closed;
    Build(closed, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, true);
    // An open path answers -1 for a missing neighbour, but vertex 3 expects nextButOne 5 = 3 + 2,
    // past the four vertices. That value alone therefore does not prove that a vertex exists. A
    // closed path wraps: vertex 3 is followed by 0 and then 1.
    const struct {
        CPathCurve* curve;
        int32_t i, next, previous, nextButOne;
    } cases[] = {
        {&open, 0, 1, -1, 2},
        {&open, 2, 3, 1, -1},
        {&open, 3, -1, 2, 5},
        {&closed, 0, 1, 3, 2},
        {&closed, 2, 3, 1, 0},
        {&closed, 3, 0, 2, 1},
    };
    for (const auto& c : cases) {
        int32_t next, previous, nextButOne;
        c.curve->NeighbourIndices(c.i, next, previous, nextButOne);
        EXPECT_EQ(next, c.next) << c.i;
        EXPECT_EQ(previous, c.previous) << c.i;
        EXPECT_EQ(nextButOne, c.nextButOne) << c.i;
    }
}

TEST_F(CPathCurveTest, ControlPoints)
{
    // Two vertices: P1 and P2 at 19 % of the chord, curved or not.
    CPathCurve two;
    Build(two, {{0, 0, 0}, {10, 0, 0}});
    ASSERT_TRUE(two.Vertices().table->Hold());
    two.SelectSegment(0);
    two.Vertices().table->Release();
    // 0.19 * 10 = 1.9 from either end. The points are read after Release, so they live in the
    // curve and not in the table.
    EXPECT_TRUE(Near(two.ControlPoint(1), {1.9, 0, 0}, 1e-6));
    EXPECT_TRUE(Near(two.ControlPoint(2), {8.1, 0, 0}, 1e-6));

    // Tension 1 on the inner vertex puts both of its neighbouring inner control points on it.
    CPathCurve corner;
    Build(corner, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
    ASSERT_TRUE(corner.Vertices().table->Hold());
    // Vertex 1 ends segment 0 and starts segment 1, so it governs control point 2 of the one and
    // control point 1 of the other.
    VertexOf(corner, 1).tension = 1;
    corner.SelectSegment(0);
    EXPECT_TRUE(Near(corner.ControlPoint(2), {1, 1, 0}));
    corner.SelectSegment(1);
    EXPECT_TRUE(Near(corner.ControlPoint(1), {1, 1, 0}));

    // An explicit outgoing tangent wins over tension.
    VertexOf(corner, 1).flags |= CPathVertex::kExplicitOut;
    VertexOf(corner, 1).outgoing = {0, 0, 5};
    // Segment 1 is already selected, so its control points must be marked stale for the new
    // tangent to count.
    corner.InvalidateSegment();
    corner.SelectSegment(1);
    // The tangent is an offset from the vertex: (1, 1, 0) + (0, 0, 5).
    EXPECT_TRUE(Near(corner.ControlPoint(1), {1, 1, 5}));

    // First segment of an open path with tension and continuity 0: P1 = P0 + 0.19 (P2 - P0).
    corner.SelectSegment(0);
    const C3dVector p2 = corner.ControlPoint(2);
    // P0 is the origin and drops out of the formula.
    EXPECT_TRUE(Near(corner.ControlPoint(1), p2.MulScalar(double(0.19f)), 1e-7));

    // A straight segment keeps the 19 % points whatever its neighbours.
    VertexOf(corner, 2).flags = 0;
    corner.SelectSegment(2);
    EXPECT_EQ(corner.Flags() & CPathCurve::kCurrentCurved, 0u);
    // The chord runs from (2, 0, 0) to (3, 1, 0), so 19 % of it adds 0.19 to x and to y.
    EXPECT_TRUE(Near(corner.ControlPoint(1), {2.19, 0.19, 0}, 1e-6));
    C3dVector mid;
    corner.SegmentPoint(0.5f, mid);
    EXPECT_TRUE(Near(mid, {2.5, 0.5, 0}));
    corner.Vertices().table->Release();
}

TEST_F(CPathCurveTest, OrientationFollowsThePath)
{
    CPathCurve line;
    Build(line, {{0, 0, 0}, {4, 0, 0}});
    C3dQuaternion q;
    ASSERT_EQ(line.OrientationAt(0.5f, q, false), 0);
    // The frame's z axis follows the path and y stays up; x is y cross z, (0, 1, 0) x (1, 0, 0) =
    // (0, 0, -1).
    EXPECT_TRUE(Near(Column(q, 0), {0, 0, -1}));
    EXPECT_TRUE(Near(Column(q, 1), {0, 1, 0}));
    EXPECT_TRUE(Near(Column(q, 2), {1, 0, 0}));

    // Along z the frame's y axis stays perpendicular to world x.
    CPathCurve up;
    Build(up, {{0, 0, 0}, {0, 0, 4}});
    ASSERT_EQ(up.OrientationAt(0.5f, q, false), 0);
    EXPECT_TRUE(Near(Column(q, 2), {0, 0, 1}));
    EXPECT_NEAR(Column(q, 1).x, 0, 1e-12);

    // Bank with twists 0 and 1: turned by 0.25 rad about z at 0.25.
    ASSERT_TRUE(line.Vertices().table->Hold());
    VertexOf(line, 1).twist = 1;
    line.Vertices().table->Release();
    // The orientation query above already selected this segment, before the twist changed.
    line.InvalidateSegment();
    C3dQuaternion plain;
    C3dQuaternion banked;
    ASSERT_EQ(line.OrientationAt(0.25f, plain, false), 0);
    ASSERT_EQ(line.OrientationAt(0.25f, banked, true), 0);
    const C3dVector x0 = Column(plain, 0);
    const C3dVector x1 = Column(banked, 0);
    // The angle between the two unit x axes gives the size of the turn but not its sense.
    EXPECT_NEAR(std::acos(DotProduct(x0, x1)), 0.25, 1e-9);
    // Banking turns about the path's direction, so the z axis must not move.
    EXPECT_TRUE(Near(Column(banked, 2), {1, 0, 0}));

    CPathCurve empty;
    EXPECT_EQ(empty.OrientationAt(0, q, false), kErrMemory);
    float p = 0;
    C3dVector out;
    EXPECT_EQ(empty.PositionAt(p, out, C34Matrix()), kErrMemory);
}

TEST_F(CPathCurveTest, PositionAtMapsThroughTheMatrix)
{
    CPathCurve line;
    Build(line, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    ASSERT_TRUE(line.Vertices().table->Hold());
    // With both segments straight the expected points can be worked out by hand.
    VertexOf(line, 0).flags = 0;
    VertexOf(line, 1).flags = 0;
    line.Vertices().table->Release();
    line.InvalidateSegment();
    C34Matrix shift;
    shift.SetTranslation(0, 0, 10);
    float p = 1.5f;
    C3dVector out;
    ASSERT_EQ(line.PositionAt(p, out, shift), 0);
    // 1.5 is the middle of segment 1, (4, 2, 0), and the matrix adds 10 to z.
    EXPECT_TRUE(Near(out, {4, 2, 10}));
    p = 9;
    ASSERT_EQ(line.PositionAt(p, out, shift), 0);
    // The parameter is written back clamped: two segments end at 2.
    EXPECT_EQ(p, 2);
    EXPECT_TRUE(Near(out, {4, 4, 10}));
}

TEST_F(CPathCurveTest, BoundsIncludeTheClosingSegment)
{
    CPathCurve triangle;
    Build(triangle, {{0, 0, 0}, {2, 0, 0}, {1, 2, 0}}, true);
    C3dBox world;
    // CalcBounds works the box out through a matrix, while Box returns what RefreshBounds cached
    // in Build; both must take in the closing segment.
    triangle.CalcBounds(world, C34Matrix());
    // The curved closing segment bulges past the chord from (1, 2) back to (0, 0).
    EXPECT_LT(world.min.x, -0.005);
    // Without the closing segment the cached box would start at x = 0.
    EXPECT_LT(triangle.Box().min.x, -0.02);
    EXPECT_GE(triangle.Box().max.y, 2);

    CPathCurve single;
    Build(single, {{1, 1, 1}});
    // One vertex makes no segment, so the box stays inverted with its minimum at plus infinity.
    EXPECT_TRUE(std::isinf(single.Box().min.x) && single.Box().min.x > 0);
    CPathCurve none;
    none.RefreshBounds();
    EXPECT_EQ(none.Box(), C3dBox());
}

TEST_F(CPathCurveTest, PickFindsTheNearestChordInFront)
{
    CPathCurve line;
    Build(line, {{0, 0, 0}, {10, 0, 0}});
    ASSERT_TRUE(line.Vertices().table->Hold());
    VertexOf(line, 0).flags = 0;
    line.Vertices().table->Release();
    double t = 0;
    // The ray passes 0.08 beside the line and misses, while 0.07 below hits: the pick tolerance
    // for this line lies between the two.
    EXPECT_FALSE(line.Pick({4, 0.08, -5}, {0, 0, 1}, 0, 1e30, t));
    EXPECT_FALSE(line.IsPicked());
    ASSERT_TRUE(line.Pick({4, 0.07, -5}, {0, 0, 1}, 0, 1e30, t));
    EXPECT_TRUE(line.IsPicked());
    // The ray meets the chord at x = 4 of 10, hence 0.4; from z = -5 to 0 the distance is 5.
    EXPECT_NEAR(line.PickedParameter(), 0.4, 1e-12);
    EXPECT_NEAR(t, 5, 1e-12);
    // A path behind the ray's origin is not picked.
    line.SetPicked(false);
    EXPECT_FALSE(line.Pick({4, 0.07, 5}, {0, 0, 1}, 0, 1e30, t));

    // Two crossings of one ray: the nearer one counts, not the first segment.
    CPathCurve fold;
    // Segment 0 runs out along z at y = 0 and segment 2 comes back at y = 1, so a ray along y at z
    // = 5 crosses both in their middles.
    Build(fold, {{0, 0, 0}, {0, 0, 10}, {0, 1, 10}, {0, 1, 0}});
    ASSERT_TRUE(fold.Vertices().table->Hold());
    for (uint32_t i = 0; i < 4; ++i)
        VertexOf(fold, i).flags = 0;
    fold.Vertices().table->Release();
    ASSERT_TRUE(fold.Pick({0, -5, 5}, {0, 1, 0}, 0, 1e30, t));
    // From y = -5 the ray first meets y = 0 after 5, in segment 0 at 0.5.
    EXPECT_NEAR(t, 5, 1e-12);
    EXPECT_NEAR(fold.PickedParameter(), 0.5, 1e-12);
    ASSERT_TRUE(fold.Pick({0, 5, 5}, {0, -1, 0}, 0, 1e30, t));
    // From the other side it first meets y = 1 after 4, in segment 2, hence 2.5.
    EXPECT_NEAR(t, 4, 1e-12);
    EXPECT_NEAR(fold.PickedParameter(), 2.5, 1e-12);
}

TEST_F(CPathCurveTest, RecomputeTangentsStoresAutomaticOnes)
{
    CPathCurve none;
    // No vertices is an error, whereas a single vertex, which has no segment, succeeds.
    EXPECT_EQ(none.RecomputeTangents(), kErrNotFound);
    CPathCurve single;
    Build(single, {{1, 1, 1}});
    EXPECT_EQ(single.RecomputeTangents(), 0);

    CPathCurve curve;
    Build(curve, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
    ASSERT_TRUE(curve.Vertices().table->Hold());
    // The store flags ask for the automatic tangents to be kept. RecomputeTangents replaces them
    // with the explicit flags, as the comparison of all flags below shows.
    VertexOf(curve, 1).flags |= CPathVertex::kStoreIn | CPathVertex::kStoreOut;
    curve.SelectSegment(0);
    // Tangents are offsets from the vertex: the incoming one is P2 - P3 of the segment before, the
    // outgoing one P1 - P0 of the segment after. Both are taken before RecomputeTangents changes
    // the vertex.
    const C3dVector expectedIn = VectorDifference(curve.ControlPoint(2), curve.ControlPoint(3));
    curve.SelectSegment(1);
    const C3dVector expectedOut = VectorDifference(curve.ControlPoint(1), curve.ControlPoint(0));
    curve.Vertices().table->Release();
    ASSERT_EQ(curve.RecomputeTangents(), 0);
    ASSERT_TRUE(curve.Vertices().table->Hold());
    const CPathVertex& v = VertexOf(curve, 1);
    EXPECT_EQ(v.flags, CPathVertex::kCurved | CPathVertex::kExplicitIn | CPathVertex::kExplicitOut);
    EXPECT_TRUE(Near(v.incoming, expectedIn));
    EXPECT_TRUE(Near(v.outgoing, expectedOut));
    curve.Vertices().table->Release();
}

TEST_F(CPathCurveTest, AdvanceFrameFollowsATurn)
{
    CPathCurve bend;
    // A right-angled turn, from along z to along x.
    Build(bend, {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}});
    // Prepares the starting frame that RunningFrame returns below.
    ASSERT_TRUE(bend.SetTwistFromFirstSegment(0));
    ASSERT_TRUE(bend.Vertices().table->Hold());
    bend.SelectSegment(1);
    C3dQuaternion frame = bend.RunningFrame();
    C3dVector xAxis;
    bool turned = false;
    // Each step takes the frame the step before left. The |= does not short-circuit, so
    // AdvanceFrame still runs after a turn was reported.
    for (float u = 0; u <= 1; u += 0.05f)
        turned |= bend.AdvanceFrame(u, xAxis, frame);
    bend.Vertices().table->Release();
    EXPECT_TRUE(turned);
    EXPECT_NEAR(xAxis.SquaredLength(), 1, 1e-9);
    // The frame's z axis follows the segment's end direction.
    C34Matrix m;
    m.SetFromQuaternion(frame);
    C3dVector z(m.m[6], m.m[7], m.m[8]);
    const C3dVector end = bend.TangentAt(1);
    // A dot product within 1e-4 of 1 allows about 0.8 degrees between the directions.
    EXPECT_NEAR(DotProduct(z, end), 1, 1e-4);
}
