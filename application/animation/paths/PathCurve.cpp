/*
 * Evaluates a motion path: points, directions, frames, bounds and ray picks. A query such as
 * PositionAt holds the vertex table, turns the path parameter into a segment index and a fraction,
 * has SelectSegment load that segment's control points and twists into members, evaluates those
 * and releases the table. SegmentPoint, TangentAt and AdvanceFrame work on whichever segment was
 * selected last, so a selection must come before them. The selected segment outlives the query
 * that chose it and is recognised by its index alone.
 */
#include "application/animation/paths/PathCurve.h"

#include "application/math/34Matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The sampling steps of the bounds, in single precision as the drawing steps through them.
constexpr double kBoundsStep = double(0.05f);
constexpr double kCalcStep = double(0.2f);
constexpr double kFrameEpsilon = double(1e-6f);

C3dVector Plus(const C3dVector& a, const C3dVector& b)
{
    return C3dVector::Add(a, b);
}

C3dVector Lerp(const C3dVector& a, const C3dVector& b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

double Length(const C3dVector& v)
{
    return std::sqrt(v.SquaredLength());
}

// Inverted on purpose: the first point added becomes both corners.
const C3dBox kEmptyBox {{kInf, kInf, kInf}, {-kInf, -kInf, -kInf}};

} // namespace

uint32_t CPathCurve::SegmentCount() const
{
    const uint32_t n = VertexCount();
    if (IsClosed())
        return n;
    // The count is unsigned, so 0 - 1 would wrap to a huge number of segments.
    return n == 0 ? 0 : n - 1;
}

// A closed path wraps and leaves the parameter as given, while an open one clamps it. With 4
// segments, 5.25 on a closed path is segment 1 at 0.25; with 3 segments, 7.5 on an open path
// becomes 3, which is segment 2 at fraction 1, the end of the last segment.
void CPathCurve::SegmentAt(float& parameter, int32_t& index, float& fraction) const
{
    const int32_t s = int32_t(SegmentCount());
    if (std::isnan(parameter))
        parameter = 0;
    const double a = std::trunc(double(parameter));
    if (IsClosed()) {
        if (s == 0) {
            index = 0;
            fraction = 0;
            return;
        }
        fraction = float(double(parameter) - a);
        index = int32_t(std::fmod(a, double(s)));
        // Truncation goes towards zero, so a negative parameter leaves a fraction of 0 or less and
        // has to step one segment back. With 4 segments, -0.25 gives index 0 and fraction -0.25,
        // which become segment 3 at 0.75.
        if (parameter < 0) {
            index = index + s - 1;
            fraction = fraction + 1;
        }
        return;
    }
    if (a >= s || parameter < 0) {
        parameter = std::clamp(parameter, 0.0f, float(s));
        index = int32_t(std::clamp(a, 0.0, double(std::max(s - 1, 0))));
        fraction = parameter - float(index);
        return;
    }
    index = int32_t(a);
    fraction = float(double(parameter) - a);
}

// On a closed path the indices wrap: with 4 vertices, i = 3 has next 0, previous 2 and next but
// one 1.
void CPathCurve::NeighbourIndices(int32_t i, int32_t& next, int32_t& previous, int32_t& nextButOne) const
{
    const int32_t n = int32_t(VertexCount());
    if (IsClosed()) {
        previous = i == 0 ? n - 1 : i - 1;
        next = i == n - 1 ? 0 : i + 1;
        nextButOne = i < n - 2 ? i + 2 : i + 2 - n;
        return;
    }
    previous = i - 1;
    next = i == n - 1 ? -1 : i + 1;
    nextButOne = i == n - 2 ? -1 : i + 2;
}

int32_t CPathCurve::SelectSegment(int32_t i)
{
    // Only the index is compared, so after a change to the vertices InvalidateSegment must be
    // called before the same segment is computed anew.
    if (i == m_nCurrentSegment)
        return 0;
    m_nCurrentSegment = i;
    const int32_t n = int32_t(VertexCount());
    if (n < 2 || i < 0 || i >= n) {
        // No segment: the curve stays on the one vertex there is.
        const C3dVector only = (n > 0 && i >= 0 && i < n) ? Vertex_(i).position : C3dVector();
        m_p[0] = m_p[1] = m_p[2] = m_p[3] = only;
        m_fStartRoll = m_fEndRoll = m_fStartTwist = m_fEndTwist = m_fTwistStep = 0;
        m_flags &= ~kCurrentCurved;
        return 0;
    }
    int32_t next;
    int32_t previous;
    int32_t nextButOne;
    NeighbourIndices(i, next, previous, nextButOne);
    const CPathVertex& v0 = Vertex_(i);
    const CPathVertex& v1 = Vertex_(next);
    C3dVector& p0 = m_p[0];
    C3dVector& p1 = m_p[1];
    C3dVector& p2 = m_p[2];
    C3dVector& p3 = m_p[3];
    p0 = v0.position;
    p3 = v1.position;
    m_fStartRoll = v0.roll;
    m_fEndRoll = v1.roll;
    m_fStartTwist = v0.twist;
    m_fEndTwist = v1.twist;
    // A twentieth of the twist difference. AdvanceFrame adds it at each call that turns the frame
    // away from u = 0; twists of 0 and 1 give steps of 0.05.
    m_fTwistStep = float((double(v1.twist) - double(v0.twist)) * 0.05);
    if (v0.flags & CPathVertex::kCurved)
        m_flags |= kCurrentCurved;
    else
        m_flags &= ~kCurrentCurved;

    bool haveP1 = false;
    bool haveP2 = false;
    // Explicit tangents are offsets from their own vertex and take precedence over the automatic
    // ones. Each side is decided separately, so a segment can mix one explicit and one automatic
    // control point.
    if (v0.flags & CPathVertex::kExplicitOut) {
        p1 = Plus(p0, v0.outgoing);
        haveP1 = true;
    }
    if (v1.flags & CPathVertex::kExplicitIn) {
        p2 = Plus(p3, v1.incoming);
        haveP2 = true;
    }
    if (haveP1 && haveP2)
        return 0;
    const float k = kControlFraction;
    // Two vertices offer no outer neighbour to shape the curve, so even a curved segment then
    // takes the chord points at the end of this method.
    if ((m_flags & kCurrentCurved) && n > 2) {
        if (!haveP1 && previous >= 0) {
            const float a = v0.tension, b = v0.continuity, c = v0.bias;
            const float incomingWeight = k * (1 - a) * (1 + b) * (1 + c);
            const float outgoingWeight = k * (1 - a) * (1 - b) * (1 - c);
            // P1 is pushed along the chord arriving at v0 and the one leaving it. With tension,
            // continuity and bias 0 both weights are 0.19: for previous, P0 and P3 at x = 0, 10
            // and 20, P1 is 10 + 1.9 + 1.9 = 13.8. Tension 1 makes both weights 0 and puts P1 on
            // P0.
            p1 = Plus(Plus(p0, VectorDifference(p0, Vertex_(previous).position).MulScalar(incomingWeight)),
                VectorDifference(p3, p0).MulScalar(outgoingWeight));
            haveP1 = true;
        }
        if (!haveP2 && nextButOne >= 0) {
            const float a = v1.tension, b = v1.continuity, c = v1.bias;
            const float incomingWeight = k * (1 - a) * (1 - b) * (1 + c);
            const float outgoingWeight = k * (1 - a) * (1 + b) * (1 - c);
            // The mirror image of P1, with both chords pointing backwards: for P0, P3 and the
            // vertex after them at x = 10, 20 and 30 and zero parameters, P2 is 20 - 1.9 - 1.9 =
            // 16.2.
            p2 = Plus(Plus(p3, VectorDifference(p0, p3).MulScalar(incomingWeight)),
                VectorDifference(p3, Vertex_(nextButOne).position).MulScalar(outgoingWeight));
            haveP2 = true;
        }
        // The first segment of an open path has no previous vertex, so P1 aims at P2, which must
        // be computed by now. With more than two vertices only one end can lack its neighbour, so
        // the other control point is always ready. For P0 = 0, P2 = 6.2 and zero parameters, P1 is
        // 0.19 * 6.2 = 1.178.
        if (!haveP1) {
            const C3dVector q = Plus(p3, VectorDifference(p2, p3).MulScalar(1 + v0.continuity));
            p1 = Plus(p0, VectorDifference(q, p0).MulScalar(v0.tension + k));
            haveP1 = true;
        }
        if (!haveP2) {
            const C3dVector q = Plus(p0, VectorDifference(p1, p0).MulScalar(1 + v1.continuity));
            p2 = Plus(p3, VectorDifference(q, p3).MulScalar(v1.tension + k));
        }
        return 0;
    }
    // SegmentPoint ignores these on a straight segment, but RecomputeTangents and
    // SetTwistFromFirstSegment still read them, so they must be set.
    if (!haveP1)
        p1 = Lerp(p0, p3, k);
    if (!haveP2)
        p2 = Lerp(p3, p0, k);
    return 0;
}

int32_t CPathCurve::SegmentPoint(float u, C3dVector& out) const
{
    const C3dVector* p = m_p;
    // Straight segments skip the inner points so that u advances evenly: with controls at 0.19 and
    // 0.81 of the chord, the cubic would be at about 0.21 for u = 0.25.
    if (!(m_flags & kCurrentCurved)) {
        out = Lerp(p[0], p[3], u);
        return 0;
    }
    const C3dVector a = Lerp(p[0], p[1], u);
    const C3dVector b = Lerp(p[1], p[2], u);
    const C3dVector c = Lerp(p[2], p[3], u);
    const C3dVector d = Lerp(a, b, u);
    const C3dVector e = Lerp(b, c, u);
    out = Lerp(d, e, u);
    return 0;
}

C3dVector CPathCurve::TangentAt(float u) const
{
    const C3dVector* p = m_p;
    C3dVector direction;
    if (!(m_flags & kCurrentCurved)) {
        direction = VectorDifference(p[3], p[0]);
    } else {
        const C3dVector a = Lerp(p[0], p[1], u);
        const C3dVector b = Lerp(p[1], p[2], u);
        const C3dVector c = Lerp(p[2], p[3], u);
        // The last two points of the de Casteljau scheme differ by a third of the derivative;
        // normalizing leaves just its direction.
        direction = VectorDifference(Lerp(b, c, u), Lerp(a, b, u));
    }
    direction.Normalize();
    return direction;
}

int32_t CPathCurve::PositionAt(float& parameter, C3dVector& out, const C34Matrix& matrix)
{
    // A path without a table also ends here, since Hold_ fails on a null table.
    if (!Hold_())
        return kErrMemory;
    int32_t index;
    float fraction;
    SegmentAt(parameter, index, fraction);
    SelectSegment(index);
    C3dVector point;
    SegmentPoint(fraction, point);
    // The point is a local copy by now, so the mapping needs no hold on the table.
    Release_();
    matrix.TransformPoint(point, out);
    return 0;
}

int32_t CPathCurve::OrientationAt(float parameter, C3dQuaternion& out, bool bank)
{
    if (!Hold_())
        return kErrMemory;
    int32_t index;
    float fraction;
    SegmentAt(parameter, index, fraction);
    SelectSegment(index);
    // A path without a segment keeps the frame of one along z.
    C3dVector d = VertexCount() >= 2 ? TangentAt(fraction) : C3dVector(0, 0, 1);
    Release_();
    C3dVector x;
    C3dVector y;
    // y is perpendicular to both d and the world x axis; d = (0, 0, 1) gives y = (0, 1, 0) and x =
    // (1, 0, 0). Towards +x that y would shrink to nothing, so x is built first there: d = (1, 0,
    // 0) gives x = (0, 0, -1) and y = (0, 1, 0).
    if (std::fabs(d.x - 1) >= 0.00001) {
        y = C3dVector(0, d.z, -d.y);
        x = CrossProduct(y, d);
    } else {
        x = C3dVector(d.z, 0, -d.x);
        y = CrossProduct(d, x);
    }
    x.Normalize();
    y.Normalize();
    d.Normalize();
    C34Matrix frame;
    // The axes are the rows of the matrix; AdvanceFrame relies on the same layout when it reads
    // elements 6 to 8 as the z axis.
    const C3dVector rows[3] = {x, y, d};
    for (int r = 0; r < 3; ++r) {
        frame.m[3 * r] = rows[r].x;
        frame.m[3 * r + 1] = rows[r].y;
        frame.m[3 * r + 2] = rows[r].z;
    }
    frame.ToQuaternion(out);
    if (bank) {
        // The twists are members filled by SelectSegment, so they can be read after the release.
        // Twists 0 and 1 at fraction 0.25 give an angle of 0.25.
        const double angle = double(m_fStartTwist) + (double(m_fEndTwist) - double(m_fStartTwist)) * fraction;
        C3dQuaternion twist;
        twist.SetAxisRotation(2, angle);
        twist.MultiplyBy(out);
        out = twist;
    }
    return 0;
}

bool CPathCurve::SetTwistFromFirstSegment(float angle)
{
    // Forgotten before the selection so that P0 and P1 come from the present vertices, and again
    // afterwards so that the caller's next selection starts afresh.
    m_nCurrentSegment = -1;
    const bool held = Hold_();
    SelectSegment(0);
    if (held)
        Release_();
    const bool ok = m_runningFrame.SetAxisAngle(VectorDifference(m_p[1], m_p[0]), angle);
    m_nCurrentSegment = -1;
    return ok;
}

// Turns the frame's z axis onto the path direction by the shortest rotation, then splits the
// result into pitch, yaw and roll and rebuilds it with a roll chosen here. Since each call
// continues from the frame of the previous one, a ribbon has to be walked in order from segment 0
// at u = 0, where the running frame is loaded.
bool CPathCurve::AdvanceFrame(float u, C3dVector& xAxis, C3dQuaternion& frame)
{
    C34Matrix m;
    bool turned = false;
    if (m_nCurrentSegment == 0 && std::fabs(double(u)) < kFrameEpsilon)
        frame = m_runningFrame;
    m.SetFromQuaternion(frame);
    const C3dVector d = TangentAt(u);
    const C3dVector r2(m.m[6], m.m[7], m.m[8]);
    const C3dVector v = CrossProduct(r2, d);
    // A vanishing cross product gives no axis to turn about; the frame then stays as it is and
    // xAxis is still filled.
    const bool parallel = std::fabs(v.x) < 0.00001 && std::fabs(v.y) < 0.00001 && std::fabs(v.z) < 0.00001;
    // The clamp keeps a dot product that rounding has pushed just past 1 from making acos return
    // NaN.
    const double angle = parallel ? 0 : -std::acos(std::clamp(DotProduct(r2, d), -1.0, 1.0));
    if (!parallel && std::fabs(angle) >= 1e-10) {
        C3dQuaternion turn;
        turn.SetAxisAngle(v, angle);
        frame.MultiplyBy(turn);
        m.SetFromQuaternion(frame);
        C3dVector angles; // pitch, yaw, roll
        m.ToCameraAngles(angles);
        frame.SetAxisRotation(1, -angles.y);
        C3dQuaternion pitch;
        pitch.SetAxisRotation(0, -angles.x);
        pitch.MultiplyBy(frame);
        frame = pitch;
        double r;
        // Three cases: the very start of the path takes start twist plus start roll (0.3 and 0.1
        // give 0.4); the start of a later segment keeps the roll the frame already has and notes
        // it as the start roll; elsewhere the twist step is added, so angles.z = -0.2 and a step
        // of 0.05 give 0.25.
        if (m_nCurrentSegment != 0 || u != 0) {
            if (std::fabs(double(u)) >= kFrameEpsilon) {
                r = double(m_fTwistStep) - angles.z;
            } else {
                r = -angles.z;
                // Changes only the loaded copy: selecting another segment overwrites it with the
                // vertex's roll.
                m_fStartRoll = float(r);
            }
        } else {
            r = double(m_fStartTwist) + double(m_fStartRoll);
        }
        C3dQuaternion roll;
        roll.SetAxisRotation(2, r);
        roll.MultiplyBy(frame);
        frame = roll;
        m.SetFromQuaternion(frame);
        turned = true;
    }
    xAxis = C3dVector(m.m[0], m.m[1], m.m[2]);
    return turned;
}

int32_t CPathCurve::RecomputeTangents()
{
    // Tested before Hold_, which would report a null table as a memory error.
    if (m_vertices.table == nullptr)
        return kErrNotFound;
    if (!Hold_())
        return kErrMemory;
    const int32_t n = int32_t(VertexCount());
    bool changed = false;
    for (int32_t i = 0; i + 1 < n; ++i) {
        int32_t next;
        int32_t previous;
        int32_t nextButOne;
        NeighbourIndices(i, next, previous, nextButOne);
        CPathVertex& vertex = m_vertices.table->Entries()[i];
        if ((vertex.flags & CPathVertex::kStoreIn) && previous >= 0) {
            SelectSegment(previous);
            // P2 - P3 of the segment ending at this vertex is the very offset SelectSegment adds
            // back to P3, so the control point stays where it was. Swapping the flags makes this
            // happen once per request.
            vertex.incoming = VectorDifference(m_p[2], m_p[3]);
            vertex.flags = (vertex.flags & ~CPathVertex::kStoreIn) | CPathVertex::kExplicitIn;
            changed = true;
        }
        if ((vertex.flags & CPathVertex::kStoreOut) && nextButOne >= 0) {
            SelectSegment(i);
            vertex.outgoing = VectorDifference(m_p[1], m_p[0]);
            vertex.flags = (vertex.flags & ~CPathVertex::kStoreOut) | CPathVertex::kExplicitOut;
            changed = true;
        }
    }
    // Passes on whether a vertex was written while the table was held.
    Release_(changed);
    return 0;
}

void CPathCurve::RefreshBounds()
{
    m_box = kEmptyBox;
    if (!Hold_()) {
        m_box = C3dBox();
        return;
    }
    const int32_t n = int32_t(VertexCount());
    // A closed path of one vertex counts one segment but has no curve, so it is left out and the
    // box stays empty.
    const int32_t segments = n < 2 ? 0 : int32_t(SegmentCount());
    for (int32_t i = 0; i < segments; ++i) {
        SelectSegment(i);
        ExtendBoxToPoint(m_box, Vertex_(i).position);
        C3dVector point;
        // 0.05f is slightly more than 0.05, so the twentieth step passes 1 and the loop ends after
        // 19 points; the end point is added separately below.
        for (double u = kBoundsStep; u <= 1; u += kBoundsStep) {
            SegmentPoint(float(u), point);
            ExtendBoxToPoint(m_box, point);
        }
        SegmentPoint(1, point);
        ExtendBoxToPoint(m_box, point);
    }
    Release_();
}

void CPathCurve::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    box = kEmptyBox;
    if (!Hold_()) {
        box = C3dBox();
        return;
    }
    const int32_t n = int32_t(VertexCount());
    // Resets the running frame and forgets the current segment, so the loop below computes its
    // segments from the present vertices.
    SetTwistFromFirstSegment(n > 0 ? Vertex_(0).twist : 0);
    const int32_t segments = n < 2 ? 0 : int32_t(SegmentCount());
    C3dVector mapped;
    for (int32_t i = 0; i < segments; ++i) {
        SelectSegment(i);
        // Points are mapped one by one, which fits a rotated path more closely than mapping the
        // corners of a finished box.
        matrix.TransformPoint(m_p[0], mapped);
        ExtendBoxToPoint(box, mapped);
        for (double u = kCalcStep;; u += kCalcStep) {
            // The fifth step lands slightly above 1 because of 0.2f; it is evaluated at exactly 1
            // and ends the loop.
            const bool last = u >= 1;
            C3dVector point;
            SegmentPoint(last ? 1.0f : float(u), point);
            matrix.TransformPoint(point, mapped);
            ExtendBoxToPoint(box, mapped);
            if (last)
                break;
        }
    }
    Release_();
}

bool CPathCurve::Pick(const C3dVector& origin, const C3dVector& direction, double near, double far, double& t)
{
    if (!Hold_())
        return false;
    const int32_t n = int32_t(VertexCount());
    SetTwistFromFirstSegment(n > 0 ? Vertex_(0).twist : 0);
    const int32_t segments = n < 2 ? 0 : int32_t(SegmentCount());
    bool found = false;
    double best = far;
    double bestParameter = 0;
    for (int32_t i = 0; i < segments; ++i) {
        SelectSegment(i);
        const bool curved = (m_flags & kCurrentCurved) != 0;
        // The chords: 20 of a curved segment, the one of a straight segment.
        C3dVector points[21];
        int32_t chords = 1;
        points[0] = m_p[0];
        if (curved) {
            chords = 0;
            // The slack above 1 admits the twentieth step despite rounding in the sum, and the
            // next one, 1.05, stays out, so the 21 points are filled exactly.
            for (double u = 0.05; u < 1.000001; u += 0.05)
                SegmentPoint(float(u), points[++chords]);
        } else {
            points[1] = m_p[3];
        }
        double total = 0;
        for (int32_t c = 0; c < chords; ++c)
            total += Length(VectorDifference(points[c + 1], points[c]));
        double before = 0;
        for (int32_t c = 0; c < chords; ++c) {
            const C3dVector& a = points[c];
            const C3dVector chord = VectorDifference(points[c + 1], a);
            const double length = Length(chord);
            // Avoids dividing by a vanishing length. When all chords are this short no hit can
            // arise, so total is never a zero divisor below.
            if (length < 1e-10)
                continue;
            const C3dVector e = chord.MulScalar(1 / length);
            const C3dVector normal = CrossProduct(direction, e);
            const double nn = normal.SquaredLength();
            // A ray parallel to the chord has no single nearest point, and nn would be a near-zero
            // divisor.
            if (nn >= 1e-10) {
                const C3dVector toOrigin = VectorDifference(origin, a);
                // Nearest approach of two lines: s is the distance along the chord, because e has
                // unit length, and rayT is a multiple of direction.
                const double s = -DotProduct(normal, CrossProduct(toOrigin, direction)) / nn;
                const double rayT = -DotProduct(CrossProduct(toOrigin, e), normal) / nn;
                // best starts at far and shrinks with each hit, so the hit nearest the origin wins
                // whatever the order of the segments.
                if (s >= 0 && s <= length && rayT > near && rayT < best) {
                    const C3dVector onRay = Plus(origin, direction.MulScalar(rayT));
                    const C3dVector onChord = Plus(a, e.MulScalar(s));
                    if (Length(VectorDifference(onRay, onChord)) <= kPickReach) {
                        found = true;
                        best = rayT;
                        // The fraction is the share of the segment's chord length: in segment 2
                        // with total 10, before 4 and s 1, the parameter is 2 + 5 / 10 = 2.5.
                        bestParameter = curved ? i + (before + s) / total : i + s / length;
                    }
                }
            }
            before += length;
        }
    }
    Release_();
    if (!found)
        return false;
    t = best;
    m_pickedParameter = bestParameter;
    m_bPicked = 1;
    return true;
}
