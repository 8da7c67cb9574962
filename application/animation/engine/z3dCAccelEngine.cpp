/*
 * Evaluates a speed curve kept as a table of points in time order. Work on a segment goes through
 * a cache: PrepareSegment turns two neighbouring points into a control polygon and, for a curved
 * segment, cubic coefficients, which the evaluating methods then read. Remap and SlopeAt choose
 * and prepare the segment themselves, while InverseRemap works on whichever one is current.
 * PrepareSegment returns at once for the index already cached, so after a point is inserted or
 * moved the caller must call ClearCurrentSegment before geometry is read again.
 */
#include "application/animation/engine/z3dCAccelEngine.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/math/PolynomialSolvers.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {
constexpr uint32_t kPointGrowth = 32;
constexpr double kSamePoint = 1e-10;
// Points closer than this in the time-value plane count as one; segments narrower are vertical.
constexpr float kNearPoint = 1e-6f;
// Below this the cubic term of a segment polynomial is rounding noise in single precision.
constexpr double kNoCubicTerm = 1e-7;
constexpr float kHandle = 0.4f;

// The unit vector along v; a zero vector stays zero rather than dividing by its length.
C2Vector Unit(const C2Vector& v)
{
    const float length = v.Mag();
    return length > 0 ? v * (1.0f / length) : C2Vector();
}

// The tangent at the joint of chord c1 (time extent d1) followed by chord c2 (extent d2): its slope is
// the mean of the two chord slopes.
C2Vector WeightedTangent(const C2Vector& c1, float d1, const C2Vector& c2, float d2)
{
    // Each chord is weighted by the other's extent, which makes both contributions equally wide in
    // time. Chords (0.2, 0.1) and (0.4, 0.6) give (0.08, 0.04) + (0.08, 0.12) = (0.16, 0.16),
    // slope 1, the mean of 0.5 and 1.5.
    return Unit(c1 * d2 + c2 * d1);
}

float Component(const C2Vector& v, bool ofValue)
{
    return ofValue ? v.y : v.x;
}

// The real roots of c0 + c1 s + c2 s^2 + c3 s^3, falling back to the quadratic or the line when the
// higher terms vanish (the cubic solver needs c3 non-zero).
int32_t PolynomialRoots(const double (&c)[4], double (&roots)[3])
{
    if (std::fabs(c[3]) >= kNoCubicTerm)
        return SolveCubic(c, roots);
    if (std::fabs(c[2]) >= kNoCubicTerm) {
        // SolveQuadratic takes the highest coefficient first, the reverse of the order in c.
        const double q[3] = {c[2], c[1], c[0]};
        double two[2];
        const int32_t n = SolveQuadratic(q, two);
        roots[0] = two[0];
        roots[1] = two[1];
        return n;
    }
    if (c[1] == 0)
        return 0;
    roots[0] = -c[0] / c[1];
    return 1;
}
} // namespace

z3dCAccelEngine::z3dCAccelEngine()
    : m_points(CDynParms(0, kPointGrowth))
{
}

z3dCAccelEngine::~z3dCAccelEngine()
{
    m_points.RemoveAll();
}

int32_t z3dCAccelEngine::Reset()
{
    m_points.RemoveAll();
    m_current = -1;
    const STimeMap start {0, 0, kCurved};
    const STimeMap end {1, 1, kCurved};
    if (!m_points.Append(&start) || !m_points.Append(&end)) {
        // Emptied so that a failure never leaves a curve of one point.
        m_points.RemoveAll();
        return kErrMemory;
    }
    return 0;
}

int32_t z3dCAccelEngine::DuplicateInto(z3dCAccelEngine*& target) const
{
    const bool made = target == nullptr;
    if (made) {
        target = nullptr;
        if (PoolCreate(target) != kErrNone || !target->IsValid()) {
            delete target;
            target = nullptr;
            return kErrMemory;
        }
    }
    const uint32_t n = m_points.Count();
    // Taken before the table grows, so that the copy lands behind the points the target already
    // has.
    const uint32_t first = target->m_points.Count();
    if (!target->m_points.Append(nullptr, n)) {
        if (made) {
            delete target;
            target = nullptr;
        }
        return kErrMemory;
    }
    if (n > 0)
        std::memcpy(
            static_cast<void*>(target->m_points.Entries() + first), m_points.Entries(), n * sizeof(STimeMap));
    target->m_current = -1;
    return 0;
}

// Linear scan in table order. With points at 0, 0.5 and 1, a time of 0.7 answers 1, or 2 with
// laterAnswersItself; 1.5 answers 2 either way and leaves exact untouched, so callers initialise
// it.
int32_t z3dCAccelEngine::PointIndex_(double time, bool& exact, bool laterAnswersItself) const
{
    const int32_t n = int32_t(m_points.Count());
    if (n == 0)
        return -1;
    for (int32_t i = 0; i < n; ++i) {
        const double t = m_points[uint32_t(i)].time;
        if (std::fabs(t - time) < kSamePoint) {
            exact = true;
            return i;
        }
        if (t > time) {
            exact = false;
            return laterAnswersItself ? i : i - 1;
        }
    }
    return n - 1;
}

int32_t z3dCAccelEngine::PointIndexAt(double time, bool& exact) const
{
    return PointIndex_(time, exact, false);
}

int32_t z3dCAccelEngine::PointIndexAtOrAfter(double time, bool& exact) const
{
    return PointIndex_(time, exact, true);
}

int32_t z3dCAccelEngine::InsertPoint(double time, double value)
{
    if (!IsValid())
        return kErrGeneric;
    uint32_t at = 0;
    if (FindSlot_(time, at)) {
        m_points[at].value = float(value);
        return 0;
    }
    const STimeMap point {float(time), float(value), kCurved};
    return m_points.InsertAt(at, &point) ? 0 : kErrMemory;
}

int32_t z3dCAccelEngine::InsertPointRecord(const STimeMap& point)
{
    if (!IsValid())
        return kErrGeneric;
    uint32_t at = 0;
    if (FindSlot_(point.time, at)) {
        m_points[at] = point;
        return 0;
    }
    return m_points.InsertAt(at, &point) ? 0 : kErrMemory;
}

int32_t z3dCAccelEngine::AppendPoint(const STimeMap& point)
{
    return m_points.Append(&point) ? 0 : kErrMemory;
}

// On false, at is the index where an insertion keeps the times sorted: among 0, 0.5 and 1 a time
// of 0.7 gives 2, and an empty table gives 0.
bool z3dCAccelEngine::FindSlot_(double time, uint32_t& at) const
{
    const uint32_t n = m_points.Count();
    // The points are sorted, so a time past the last one is past them all: adding points in time
    // order costs constant time each.
    if (n > 0 && time - double(m_points[n - 1].time) >= kSamePoint) {
        at = n;
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const float t = m_points[i].time;
        if (std::fabs(double(t) - time) < kSamePoint) {
            at = i;
            return true;
        }
        if (t > time) {
            at = i;
            return false;
        }
    }
    at = n;
    return false;
}

int32_t z3dCAccelEngine::MovePoint(int32_t& index, double time, double value)
{
    const int32_t n = int32_t(m_points.Count());
    if (index < 0 || index >= n)
        return 0;
    STimeMap* p = m_points.Entries();
    p[index].time = float(time);
    p[index].value = float(value);
    if (index == 0)
        return 0;
    // Strict comparisons leave points at equal times in their order, which preserves a vertical
    // step. Moving the last of 0, 0.2, 0.4 and 1 to 0.3 swaps it once and returns index 2.
    while (index > 1 && p[index - 1].time > p[index].time) {
        std::swap(p[index - 1], p[index]);
        --index;
    }
    while (index < n - 1 && p[index + 1].time < p[index].time) {
        std::swap(p[index + 1], p[index]);
        ++index;
    }
    return 0;
}

int32_t z3dCAccelEngine::RemovePoint(uint32_t index)
{
    if (index >= m_points.Count())
        return kErrParam;
    m_points.RemoveAt(index);
    // Indices past the removed point have shifted, so the cached index may name another segment.
    m_current = -1;
    return 0;
}

int32_t z3dCAccelEngine::PrepareSegment(int32_t a)
{
    const int32_t n = int32_t(m_points.Count());
    if (a == m_current || a < 0 || a + 1 >= n)
        return 0;
    m_current = a;
    const STimeMap* pts = m_points.Entries();
    C2Vector& p0 = m_p[0];
    C2Vector& p1 = m_p[1];
    C2Vector& p2 = m_p[2];
    C2Vector& p3 = m_p[3];
    p0 = C2Vector(pts[a].time, pts[a].value);
    p3 = C2Vector(pts[a + 1].time, pts[a + 1].value);
    m_curved = (pts[a].kind & kCurved) != 0;
    // A straight segment sets only P0 and P3. The inner control points and the coefficients keep
    // earlier values, so readers test m_curved before using them.
    if (!m_curved)
        return 0;
    const float d = p3.x - p0.x;
    // A segment without time extent has no handles to speak of: it is taken as straight.
    if (std::fabs(d) < kNearPoint) {
        m_curved = false;
        return 0;
    }
    // Handles are unit vectors times h, so neither reaches further than 0.4 of the extent and they
    // cannot cross in time. An extent of 0.5 gives handles 0.2 long.
    const float h = kHandle * d;

    C2Vector prev;
    C2Vector next;
    // A neighbour that coincides with the end point gives no direction and counts as absent. The
    // assignment inside the condition fills prev only when there is a previous point.
    const bool hasPrev
        = a > 0 && ((prev = C2Vector(pts[a - 1].time, pts[a - 1].value)) - p0).Mag() >= kNearPoint;
    const bool prevCurved = a > 0 && (pts[a - 1].kind & kCurved) != 0;
    const bool hasNext
        = a < n - 2 && ((next = C2Vector(pts[a + 2].time, pts[a + 2].value)) - p3).Mag() >= kNearPoint;
    const bool nextCurved = (pts[a + 1].kind & kCurved) != 0;

    if (hasPrev) {
        // After a curved segment the tangent at P0 is the mean of both chord slopes; after a
        // straight one it continues that line, so the joint has no kink.
        const C2Vector t0
            = prevCurved ? WeightedTangent(p0 - prev, p0.x - prev.x, p3 - p0, d) : Unit(p0 - prev);
        p1 = p0 + t0 * h;
        if (hasNext) {
            // The chords run backwards in time here, so the tangent points from P3 back into the
            // segment.
            p2 = p3 + WeightedTangent(p3 - next, next.x - p3.x, p0 - p3, d) * h;
        } else {
            p2 = p3 + Unit(p1 - p3) * h;
            if ((p1 - p3).Mag() < kNearPoint)
                m_curved = false;
        }
    } else if (hasNext) {
        const C2Vector t3
            = nextCurved ? WeightedTangent(p3 - next, next.x - p3.x, p0 - p3, d) : Unit(p3 - next);
        p2 = p3 + t3 * h;
        p1 = p0 + Unit(p2 - p0) * h;
    } else {
        // With no usable neighbour the segment is its own chord and is treated as straight,
        // whatever its kind bit. The identity curve from Reset ends up here.
        const C2Vector u = Unit(p3 - p0);
        p1 = p0 + u * h;
        p2 = p3 - u * h;
        m_curved = false;
    }
    if (m_curved) {
        // The Bezier polygon expanded to powers of s: at s = 0 only P0 remains, and at s = 1 the
        // four terms sum to P3.
        m_a = -p0 + p1 * 3.0f - p2 * 3.0f + p3;
        m_b = p0 * 3.0f - p1 * 6.0f + p2 * 3.0f;
        m_c = p0 * -3.0f + p1 * 3.0f;
        m_d = p0;
    }
    return 0;
}

void z3dCAccelEngine::CurvePoint(float s, C2Vector& out) const
{
    if (m_curved && m_points.Count() > 2)
        out = ((m_a * s + m_b) * s + m_c) * s + m_d;
    else
        out = m_p[0] + (m_p[3] - m_p[0]) * s;
}

int32_t z3dCAccelEngine::CurveRoots_(bool ofValue, double target, double tolerance, double (&roots)[3]) const
{
    // Moving the target into the constant term turns the search into one for zeros. With a
    // tolerance of 1e-5 a root of 1.000005 is kept as 1, while 1.1 is dropped.
    const double c[4] = {double(Component(m_d, ofValue)) - target, Component(m_c, ofValue),
        Component(m_b, ofValue), Component(m_a, ofValue)};
    double found[3];
    const int32_t n = PolynomialRoots(c, found);
    int32_t kept = 0;
    for (int32_t i = n - 1; i >= 0; --i)
        if (found[i] > -tolerance && found[i] - 1 < tolerance)
            roots[kept++] = std::clamp(found[i], 0.0, 1.0);
    return kept;
}

void z3dCAccelEngine::Remap(z3dCTimelineBase& timeline, double& time)
{
    const double start = timeline.StartTime();
    const double end = timeline.EndTime();
    const double length = timeline.Duration();
    const double u = time;
    const int32_t n = int32_t(m_points.Count());
    // A curve with fewer than two points has no segment: it plays at constant speed.
    if (n < 2) {
        time = start + length * u;
        return;
    }
    if (std::fabs(u) < kSamePoint) {
        time = start + length * m_points[0].value;
        return;
    }
    if (std::fabs(u - 1) < kSamePoint) {
        time = start + length * m_points[uint32_t(n - 1)].value;
        return;
    }
    bool exact = false;
    int32_t i = PointIndexAt(u, exact);
    if (i == n - 1 && exact) {
        time = end;
        return;
    }
    // Positions before the first or after the last point use the nearest segment.
    i = std::clamp(i, 0, n - 2);
    if (i != m_current)
        PrepareSegment(i);
    const C2Vector& p0 = m_p[0];
    const C2Vector& p3 = m_p[3];
    const double extent = double(p3.x) - double(p0.x);
    if (m_curved) {
        // The time component is solved for s first, then the value is read at that s. If no root
        // is accepted, s is the linear fraction of the extent.
        double roots[3];
        double s;
        if (CurveRoots_(false, u, 0.00001, roots) > 0)
            s = roots[0];
        else
            s = std::clamp(extent != 0 ? (u - p0.x) / extent : 0.0, 0.0, 1.0);
        C2Vector point;
        CurvePoint(float(s), point);
        time = start + length * std::clamp(double(point.y), 0.0, 1.0);
        return;
    }
    // For P0 (0, 0) and P3 (0.5, 1), u = 0.25 gives y = 0.5; a range starting at 2 with length 4
    // then yields 4. Without extent the later point's value applies.
    const double y = extent != 0 ? p0.y + (u - p0.x) / extent * (double(p3.y) - double(p0.y)) : double(p3.y);
    time = start + length * y;
}

int32_t z3dCAccelEngine::InverseRemap(z3dCTimelineBase& timeline, STimeMap (&results)[3]) const
{
    if (m_current < 0)
        return 0;
    const double start = timeline.StartTime();
    const double length = timeline.Duration();
    // Read before anything is written, because results[0] is both input and output.
    const double y = results[0].time;
    const C2Vector& p0 = m_p[0];
    const C2Vector& p3 = m_p[3];
    if (m_curved) {
        double roots[3];
        const int32_t n = CurveRoots_(true, y, 1e-6, roots);
        for (int32_t k = 0; k < n; ++k) {
            C2Vector point;
            CurvePoint(float(roots[k]), point);
            results[k].time = float(start + length * std::clamp(double(point.x), 0.0, 1.0));
        }
        return n;
    }
    // A flat segment cannot be solved for time; its start answers.
    if (std::fabs(p3.y - p0.y) < kNearPoint) {
        results[0].time = float(start + length * p0.x);
        return 1;
    }
    if (std::fabs(p3.x - p0.x) < kNearPoint) {
        results[0].time = float(start + length * p0.x);
        results[1].time = float(start + length * p3.x);
        return 2;
    }
    const double slope = (double(p3.y) - p0.y) / (double(p3.x) - p0.x);
    const double intercept = p0.y - slope * p0.x;
    // The clamp is to the whole unit range, not to the segment. From (0, 0) to (0.5, 1) the slope
    // is 2, so y = 0.5 gives 0.25.
    results[0].time = float(start + length * std::clamp((y - intercept) / slope, 0.0, 1.0));
    return 1;
}

double z3dCAccelEngine::SlopeAt(double time)
{
    const int32_t n = int32_t(m_points.Count());
    bool exact = false;
    // Before the first point the first segment answers; from the last point on, and for a table
    // with fewer than two points, the slope is 0.
    const int32_t i = std::max(PointIndexAt(time, exact), 0);
    if (i >= n - 1)
        return 0;
    PrepareSegment(i);
    double dt;
    double dv;
    if (m_curved) {
        const double t0 = m_points[uint32_t(i)].time;
        const double extent = double(m_points[uint32_t(i + 1)].time) - t0;
        const double c = extent != 0 ? (time - t0) / extent : 0;
        dt = 3 * m_a.x * c * c + 2 * m_b.x * c + m_c.x;
        dv = 3 * m_a.y * c * c + 2 * m_b.y * c + m_c.y;
    } else {
        dt = double(m_p[3].x) - m_p[0].x;
        dv = double(m_p[3].y) - m_p[0].y;
    }
    if (std::fabs(dt) < 1e-6)
        return 1;
    // The absolute value makes rising and falling curves alike: a slope of 1 or -1 has an angle of
    // pi/4 and gives 0.5.
    return std::clamp(std::fabs(std::atan(dv / dt)) / (CMath::pi_ / 2), 0.0, 1.0);
}
