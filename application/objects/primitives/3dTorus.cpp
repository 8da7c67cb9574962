/*
 * Keeps a torus about the object-space y axis, with a tube radius and a ring radius that can be
 * animated, stored, intersected and drawn. The radii feed a derived box, which the ray code uses
 * to reject lines early, so a change of radius has to be followed by UpdateRadii. Rays go through
 * LineRoots_, which solves a quartic, and HitAt_ turns a root into a hit. Keys of the two radii
 * are stored as separate resources whose ids travel in the record. The single wireframe table is
 * shared by all tori and rebuilt on drawing when its radii or segment count differ.
 */
#include "application/objects/primitives/3dTorus.h"

#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCLerpEvalT.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/math/PolynomialSolvers.h"
#include "application/objects/primitives/WireSegments.h"
#include "application/render/3dRay.h"
#include "application/render/HitTable.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "application/scene/geometry/GeometryTables.h"
#include "application/scene/storage/StoredNumbers.h"
#include "application/scene/storage/TimelineKeyBlock.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Index 0 is the minor and 1 the major radius, the same order as in m_keyIds and the two tracks.
// Stored keys are looked up by these names.
const char* const C3dTorus::kRadiusResTypes[2] = {"Tor_eMinorRad", "Tor_eMajorRad"};

namespace {

using DoubleTimeline = z3dCTimelineT<z3dCKeyframeT<double>, double>;
using DoubleLerp = z3dCLerpEvalT<z3dCKeyframeT<double>, double>;

CGeometryTables* table = nullptr;
// What the table was last built for; none at first.
struct SLastBuild {
    bool built = false;
    int32_t segments = 0;
    double minor = 0;
    double major = 0;
} lastBuild;

// Direction components and axis tests below this count as zero.
constexpr double kTiny = 1e-10;
// The bounding cylinder is this much wider than the torus.
constexpr double kCylinderWidth = 1.1;

// Byte offsets within the torus part of the record: the version takes the first 4 bytes, each
// radius 8, and the two key ids lie at 20 and 24.
constexpr uint32_t kAtMinor = 4;
constexpr uint32_t kAtMajor = 12;
constexpr uint32_t kAtKeyIds = 20;

double Axis(const C3dVector& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The surface point at angle a around the axis and b around the tube (radians), b measured from +y.
C3dVector Sample(double minor, double major, double a, double b)
{
    const double ring = major + minor * std::sin(b);
    return {ring * std::cos(a), minor * std::cos(b), ring * std::sin(a)};
}

} // namespace

C3dBase* C3dTorus::New()
{
    return NewSceneElement<C3dTorus>();
}

// A major radius of 0 is allowed, and one below the minor radius gives a torus without a hole.
// Infinite and NaN radii fail, which keeps them out of the ray and depth calculations.
bool C3dTorus::HasSurface() const
{
    return std::isfinite(m_minor) && std::isfinite(m_major) && m_minor > 0 && m_major >= 0;
}

void C3dTorus::SetRadii(double minor, double major)
{
    m_minor = minor;
    m_major = major;
    UpdateRadii();
}

// Needed after every direct write to m_minor or m_major, since LineRoots_ rejects lines by m_box
// and would otherwise lose valid hits. Radii 1 and 3 give a box from (-4, -1, -4) to (4, 1, 4).
void C3dTorus::UpdateRadii()
{
    const double outer = m_major + m_minor;
    m_box.min = C3dVector(-outer, -m_minor, -outer);
    m_box.max = C3dVector(outer, m_minor, outer);
    SetFlags(kFrameBoxStale, true);
}

// ---- Element and animation

int32_t C3dTorus::CopyTo(C3dBase& other) const
{
    // The radii go over only when the target is a torus too; the base part is copied in either
    // case.
    if (auto* torus = dynamic_cast<C3dTorus*>(&other)) {
        torus->m_minor = m_minor;
        torus->m_major = m_major;
        torus->UpdateRadii();
    }
    return C3dObject::CopyTo(other);
}

int32_t C3dTorus::CreateTimeline(int32_t track)
{
    if (const int32_t code = C3dObject::CreateTimeline(track); code != kErrNone)
        return code;
    // An existing timeline is left alone, so asking twice for the same track does no harm.
    if ((track != kTrackMinorRadius && track != kTrackMajorRadius) || Timelines().TimelineAt(track))
        return kErrNone;
    double* value = track == kTrackMinorRadius ? &m_minor : &m_major;
    return Timelines().AddDoubleTimeline(track, value, &DoubleLerp::Shared()) != kErrNone ? kErrMemory
                                                                                          : kErrNone;
}

// A timeline holds the address of the value it drives, so each radius timeline is pointed at this
// object's own field. A track without a timeline gives a null cast and is skipped.
void C3dTorus::BindTimelines()
{
    C3dObject::BindTimelines();
    z3dCTimelineList& list = Timelines();
    if (auto* t = dynamic_cast<DoubleTimeline*>(list.TimelineAt(kTrackMinorRadius)))
        t->SetTarget(&m_minor);
    if (auto* t = dynamic_cast<DoubleTimeline*>(list.TimelineAt(kTrackMajorRadius)))
        t->SetTarget(&m_major);
}

int32_t C3dTorus::TimelineName(int32_t track, CMemBlock& text)
{
    if (track == kTrackMinorRadius || track == kTrackMajorRadius)
        return TimelineDescription(8, uint32_t(track - kTrackMinorRadius), text);
    return C3dObject::TimelineName(track, text);
}

int32_t C3dTorus::KeyChanges(double time, bool& changed, const SKeying& keying)
{
    // Pending changes stay pending when neither automatic keying nor a forced key applies.
    if (PendingChanges() == 0 || (!C3dCurrentDocument::AutoKey() && !keying.force))
        return kErrNone;
    for (const int32_t track : {kTrackMinorRadius, kTrackMajorRadius}) {
        const uint32_t bit = 1u << track;
        if ((PendingChanges() & bit) == 0)
            continue;
        if (const int32_t code = AddKey(time, changed, track); code != kErrNone)
            return code;
        // The bit is cleared only once the key is in, so a failed AddKey leaves this radius
        // pending.
        SetPendingChanges(PendingChanges() & ~bit);
    }
    // The bits still set belong to tracks of the base class.
    if (PendingChanges() != 0)
        return C3dObject::KeyChanges(time, changed, keying);
    return kErrNone;
}

// ---- Stored form

int32_t C3dTorus::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    if (const int32_t code = C3dObject::WriteRecord(block, offset); code != kErrNone)
        return code;
    // The sum is taken in 64 bits so that a large offset cannot wrap round and pass the test.
    if (uint64_t(offset) + kTorusPartSize > block.Size())
        return kErrBufferSize;
    char* part = block.Get() + offset;
    Put32(part, kTorusPartVersion);
    PutD(part + kAtMinor, m_minor);
    PutD(part + kAtMajor, m_major);
    // These are the ids WriteResource assigned last, so they are current only after the keys have
    // been written.
    Put32(part + kAtKeyIds, uint32_t(m_keyIds[0]));
    Put32(part + kAtKeyIds + 4, uint32_t(m_keyIds[1]));
    offset += kTorusPartSize;
    return kErrNone;
}

int32_t C3dTorus::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    if (const int32_t code = C3dObject::ReadRecord(block, offset); code != kErrNone)
        return code;
    if (uint64_t(offset) + kTorusPartSize > block.Size()) {
        DeleteLink();
        return kErrInvalidFormat;
    }
    const bool swap = IsSwappedRecord(block);
    const char* part = block.Get() + offset;
    // The radii are taken as stored, without a range check; HasSurface later keeps unusable values
    // from producing hits.
    m_minor = GetD(part + kAtMinor, swap);
    m_major = GetD(part + kAtMajor, swap);
    m_keyIds[0] = int32_t(Get32(part + kAtKeyIds, swap));
    m_keyIds[1] = int32_t(Get32(part + kAtKeyIds + 4, swap));
    offset += kTorusPartSize;
    // The box is not stored, so it has to be derived again from the radii just read.
    UpdateRadii();
    return kErrNone;
}

int32_t C3dTorus::WriteResource(CResourceEnv* env, CSubscriber& block)
{
    if (!env || !env->IsValid())
        return kErrNotFound;
    for (int32_t i = 0; i < 2; ++i) {
        // Id 0 means that no keys are stored for this radius, and ReadResource skips it. Resetting
        // first prevents an old id from surviving after the keys are gone.
        m_keyIds[i] = 0;
        z3dCTimelineBase* timeline = Timelines().TimelineAt(kTrackMinorRadius + i);
        if (!timeline || timeline->KeyCount() == 0)
            continue;
        CTimelineResParms parms;
        parms.timeline = timeline;
        parms.environment = env;
        parms.block = &block;
        parms.reference = FreshReference_(env, kRadiusResTypes[i]);
        if (const int32_t code = WriteKeys52(parms); code != kErrNone)
            return code;
        m_keyIds[i] = parms.reference.Identity();
    }
    // Comes last, so that both key ids are settled before the base class writes its share.
    return C3dObject::WriteResource(env, block);
}

int32_t C3dTorus::RemoveResource(CSubscriber& block, int32_t identifier)
{
    // The key entries are removed by the ids in m_keyIds, ahead of the base class's own removal.
    if (const int32_t code = RemoveEntries_(block, kRadiusResTypes, m_keyIds, 2); code != kErrNone)
        return code;
    return C3dObject::RemoveResource(block, identifier);
}

int32_t C3dTorus::ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier)
{
    if (const int32_t code = C3dObject::ReadResource(system, block, identifier); code != kErrNone)
        return code;
    int32_t code = kErrNone;
    CResourceEnv* env = ResourceEnvOf(system, kErrNotFound, code);
    if (!env)
        return code;
    for (int32_t i = 0; i < 2; ++i) {
        // The ids must have come in with the record by now; a nonzero one means that a key
        // resource exists for this radius.
        if (m_keyIds[i] == 0)
            continue;
        // The timeline must exist before ReadKeys52 can fill it; CreateTimeline keeps one that is
        // already there.
        if ((code = CreateTimeline(kTrackMinorRadius + i)) != kErrNone)
            return code;
        CTimelineResParms parms;
        parms.timeline = Timelines().TimelineAt(kTrackMinorRadius + i);
        parms.environment = env;
        parms.block = &block;
        parms.reference = CResRef(kRadiusResTypes[i], m_keyIds[i]);
        if ((code = ReadKeys52(parms)) != kErrNone)
            return code;
    }
    return kErrNone;
}

// ---- Geometry

C3dVector C3dTorus::Gradient_(const C3dVector& p) const
{
    const double rho = std::sqrt(p.x * p.x + p.z * p.z);
    const double r2 = m_minor * m_minor;
    // On the axis (a torus without hole) the tube's direction there is vertical.
    const double k = rho > 0 ? 2 * (rho - m_major) / (rho * r2) : 0;
    return {k * p.x, 2 * p.y / r2, k * p.z};
}

// Returns up to four distances in lengths of d, in no promised order: NearestHit_ scans them all
// and LineCrossings sorts its records. Any point of the line could start the quartic, so K affects
// only the precision and is added back at the end.
bool C3dTorus::LineRoots_(const C3dRay& ray, double (&t)[4], int32_t& n) const
{
    n = 0;
    if (!HasSurface())
        return false;
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    // A line parallel to an axis outside the box on that axis misses.
    for (int axis = 0; axis < 3; ++axis) {
        const double da = Axis(d, axis);
        const double oa = Axis(o, axis);
        if (-kTiny < da && da < kTiny && (oa < Axis(m_box.min, axis) || oa > Axis(m_box.max, axis)))
            return false;
    }
    // Start the quartic where the line enters the bounding cylinder, through its top or bottom or
    // through its side, so that its coefficients stay of comparable size.
    const double wide = kCylinderWidth * m_box.max.x;
    const double Y = wide * wide;
    double K = std::numeric_limits<double>::infinity();
    bool entered = false;
    if (d.y <= -kTiny || d.y >= kTiny) {
        const double t1 = (m_box.min.y - o.y) / d.y;
        const double t2 = (m_box.max.y - o.y) / d.y;
        // The earlier of the two cap planes. It serves as the start only if the line passes it
        // within the cylinder's radius.
        const double cap = t1 >= t2 ? t2 : t1;
        const double x = o.x + cap * d.x;
        const double z = o.z + cap * d.z;
        if (x * x + z * z < Y) {
            K = cap;
            entered = true;
        }
    }
    if (!entered) {
        const double c[3] = {d.x * d.x + d.z * d.z, 2 * (d.x * o.x + d.z * o.z), o.x * o.x + o.z * o.z - Y};
        double roots[2];
        if (SolveQuadratic(c, roots) == 0)
            return false;
        K = roots[0];
        const double y1 = o.y + roots[0] * d.y;
        const double y2 = o.y + roots[1] * d.y;
        // Both crossings of the cylinder's side lie below the box or both above it, so the line
        // never reaches the torus's height in between.
        if ((y1 < m_box.min.y && y2 < m_box.min.y) || (y1 > m_box.max.y && y2 > m_box.max.y))
            return false;
    }
    const double length = std::sqrt(d.SquaredLength());
    if (!(length > 0))
        return false;
    const C3dVector nd = d.MulScalar(1 / length);
    const C3dVector p0 = C3dVector::Add(o, d.MulScalar(K));
    const double R2 = m_major * m_major;
    const double L = nd.SquaredLength();
    const double M = p0.x * nd.x + p0.y * nd.y + p0.z * nd.z;
    const double H = p0.SquaredLength() + R2 - m_minor * m_minor;
    const double C = nd.x * nd.x + nd.z * nd.z;
    const double B = p0.x * nd.x + p0.z * nd.z;
    const double D = p0.x * p0.x + p0.z * p0.z;
    // Coefficients from the constant term up to s^4, from squaring |p|^2 + major^2 - minor^2 = 2 *
    // major * rho, with s measured along the unit direction from p0.
    const double c[5]
        = {H * H - 4 * R2 * D, 4 * M * H - 8 * R2 * B, 4 * M * M + 2 * L * H - 4 * R2 * C, 4 * M * L, L * L};
    double s[4];
    n = SolveQuartic(c, s);
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i)
        if (std::isfinite(s[i]))
            t[kept++] = s[i] / length + K;
    n = kept;
    return n > 0;
}

void C3dTorus::HitAt_(const C3dRay& ray, double t, bool unitNormal, SHit& hit) const
{
    const C3dVector p = C3dVector::Add(ray.m_objOrigin, ray.m_objDirection.MulScalar(t));
    hit.t = t;
    hit.part = 0;
    hit.point = p;
    hit.normal = Gradient_(p);
    // NearestHit_ asks for a unit normal, while LineCrossings passes the gradient on at its own
    // length.
    if (unitNormal)
        hit.normal.Normalize();
    if (!ray.m_bWantSurface)
        return;
    const double rho = std::sqrt(p.x * p.x + p.z * p.z);
    const double e = rho - m_major;
    if (p.z != 0)
        hit.u = (std::atan(-p.x / p.z) + (p.z < 0 ? CMath::pi_ : 0)) / CMath::_2pi_;
    else
        hit.u = p.x < 0 ? 0 : 1.5707963268 / CMath::_2pi_;
    if (e != 0)
        hit.v = 1 - (std::atan((m_minor - p.y) / e) / CMath::pi_ + 1);
    else
        hit.v = p.y > 0 ? 0 : -0.5;
    hit.dPdu = C3dVector(-p.z, e, 0);
    hit.dPdv = C3dVector(p.y / m_minor, e / m_minor, 0);
}

bool C3dTorus::NearestHit_(const C3dRay& ray, double bound, SHit& hit)
{
    double roots[4];
    int32_t n = 0;
    if (!LineRoots_(ray, roots, n))
        return false;
    bool found = false;
    // Starts at the bound and shrinks with each closer root, so the scan needs no sorted roots.
    // hit is written only when one was found.
    double best = bound;
    for (int32_t i = 0; i < n; ++i)
        if (ray.m_eNear < roots[i] && roots[i] < best) {
            best = roots[i];
            found = true;
        }
    if (found)
        HitAt_(ray, best, true, hit);
    return found;
}

bool C3dTorus::LineCrossings(C3dRay& ray, CHitTable& hits, bool)
{
    ray.ToObjectSpace(m_placement.InverseWorldMatrix());
    double roots[4];
    int32_t n = 0;
    // A single root cannot bound a stretch inside the torus, so it is dropped; the call still
    // succeeds.
    if (!LineRoots_(ray, roots, n) || n < 2)
        return true;
    // Marks where this call's records begin, so it must be read before the first one is added.
    const uint32_t first = hits.Count();
    for (int32_t i = 0; i < n; ++i) {
        SHit hit;
        HitAt_(ray, roots[i], false, hit);
        CHitRecord record;
        FillCrossing_(ray, hit, true, record);
        PutCrossing_(hits, hits.Count(), record);
    }
    // This call's records in increasing distance; what others put in the table stays where it is.
    std::stable_sort(hits.Entries() + first, hits.Entries() + hits.Count(),
        [](const CHitRecord& a, const CHitRecord& b) { return a.m_eDistance < b.m_eDistance; });
    return true;
}

bool C3dTorus::SurfaceAt(
    const C3dVector& point, int32_t side, double& u, double& v, C3dVector& dPdu, C3dVector& dPdv)
{
    const double x = point.x, y = point.y, z = point.z;
    const double rho = std::sqrt(x * x + z * z);
    if (z < 0)
        u = std::atan2(-z, x) / CMath::_2pi_;
    else if (z > 0)
        u = std::atan2(-z, x) / CMath::_2pi_ + 1;
    else
        u = side == 0 || side == 2 ? 1 : 0;
    // A signed angle between -0.25 and 0.25 of a turn. The outer half of the tube uses it
    // directly, plus 1 below the equator, and the inner half uses 0.5 - a. With radii 1 and 3, rho
    // = 2.5 and y = 0.866, a is about 0.167 and v about 0.333.
    const double a = m_minor > 0 ? std::asin(std::clamp(y / m_minor, -1.0, 1.0)) / CMath::_2pi_ : 0;
    if (y > 0)
        v = rho < m_major ? 0.5 - a : a;
    else if (y < 0)
        v = rho < m_major ? 0.5 - a : a + 1;
    else if (rho > m_major)
        v = side == 2 || side == 3 ? 1 : 0;
    else
        v = 0.5;
    // Stands in for a zero tube radius, which would otherwise divide by zero in dPdv.
    const double r = m_minor != 0 ? m_minor : 1;
    dPdu = C3dVector(-z, rho - m_major, 0);
    dPdv = C3dVector(y / r, (rho - m_major) / r, 0);
    return true;
}

bool C3dTorus::UVToPoint(double u, double v, C3dVector& point, int32_t&)
{
    // Distance from the axis: v = 0 lies on the outer equator, 0.25 on top and 0.5 on the inner
    // equator.
    const double ring = m_major + m_minor * std::cos(CMath::_2pi_ * v);
    point = C3dVector(ring * std::cos(CMath::_2pi_ * u), m_minor * std::sin(CMath::_2pi_ * v),
        ring * std::sin(CMath::_2pi_ * u));
    return true;
}

void C3dTorus::NormalAt(C3dVector& out, const C3dVector& point, int32_t)
{
    const double rho = std::sqrt(point.x * point.x + point.z * point.z);
    // The vector from the nearest point of the tube's centre circle to the point. With major
    // radius 3, (0, 0, 4) gives (0, 0, 1). On the axis no nearest point is singled out, so the
    // sign of y chooses up or down.
    const C3dVector n = rho > 0
        ? C3dVector(point.x - m_major * point.x / rho, point.y, point.z - m_major * point.z / rho)
        : C3dVector(0, point.y >= 0 ? 1 : -1, 0);
    WorldNormal(n, out);
}

// Measures from the tube's centre circle: 1 on the circle, 0 on the surface and negative outside.
// With radii 1 and 3 the object point (3.5, 0, 0) has e = 0.5 and depth 0.5. Without a surface the
// answer is -1, outside.
double C3dTorus::InsideDepth(const C3dVector& point)
{
    if (!HasSurface())
        return -1;
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    const double e = std::sqrt(q.x * q.x + q.z * q.z) - m_major;
    return 1 - std::sqrt(e * e + q.y * q.y) / m_minor;
}

bool C3dTorus::Contains(const C3dVector& point)
{
    if (!HasSurface())
        return false;
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    if (!(q.y > -m_minor && q.y < m_minor))
        return false;
    const double rho = std::sqrt(q.x * q.x + q.z * q.z);
    const double f = m_minor * std::cos(1.570796326795 * std::fabs(q.y) / m_minor);
    return m_major - f < rho && rho < m_major + f;
}

// Takes 576 surface points from the current radii and does not read m_box. The 15 degree steps
// include the quarter turns, so the extremes along the object axes are among the samples.
void C3dTorus::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    box.SetEmpty();
    double a = 0;
    for (int i = 0; i < 24; ++i, a += 15) {
        double b = 0;
        for (int j = 0; j < 24; ++j, b += 15) {
            C3dVector mapped;
            matrix.TransformPoint(
                Sample(m_minor, m_major, a * kWireDegreesToRadians, b * kWireDegreesToRadians), mapped);
            ExtendBoxToPoint(box, mapped);
        }
    }
}

// ---- Wireframe

int32_t C3dTorus::CreateSharedWireframe()
{
    // Forgets the last build, because a match with it would make DrawnWireframe skip filling the
    // new table.
    lastBuild = SLastBuild();
    return CreateWireframe_(table);
}

int32_t C3dTorus::FreeSharedWireframe()
{
    FreeWireframe_(table);
    lastBuild = SLastBuild();
    return kErrNone;
}

// There is nothing to build ahead of time, since the shape depends on the radii of the torus being
// drawn; DrawnWireframe does the work.
int32_t C3dTorus::BuildSharedWireframe(int32_t, int32_t, int32_t)
{
    return kErrNone;
}

CGeometryTables* C3dTorus::SharedWireframe()
{
    return table;
}

// Takes the radii from lastBuild and not from an argument, so the caller must set that first. A
// count of n gives n * n vertices and 2 * n * n edges; n = 12 means 30 degree steps, 144 vertices
// and 288 edges.
int32_t C3dTorus::BuildWireframeTable(CGeometryTables* target, int32_t segments)
{
    const uint32_t n = ClampWireSegments(segments);
    const double step = 360.0 / n;
    CWireframeBuild build(target);
    double a = 0;
    for (uint32_t ring = 0; ring < n; ++ring, a += step) {
        const uint32_t first = ring * n;
        double b = 0;
        for (uint32_t i = 0; i < n; ++i, b += step) {
            const C3dVector p = Sample(
                lastBuild.minor, lastBuild.major, a * kWireDegreesToRadians, b * kWireDegreesToRadians);
            build.Vertex(p.x, p.y, p.z);
        }
        for (uint32_t i = 0; i < n; ++i)
            build.Edge(first + i, first + (i + 1 < n ? i + 1 : 0));
        // The first ring has no predecessor, and first - n would wrap round for it; the last loop
        // joins it to the final ring instead.
        if (ring > 0)
            for (uint32_t i = 0; i < n; ++i)
                build.Edge(first - n + i, first + i);
    }
    for (uint32_t i = 0; i < n; ++i)
        build.Edge(i, (n - 1) * n + i);
    return build.Result();
}

// The table holds one torus at a time, so a call for other radii or segments overwrites it and the
// result should be drawn before the next call. Tori with different radii drawn in turn cause a
// rebuild each time.
CGeometryTables* C3dTorus::DrawnWireframe(int32_t segments)
{
    const bool same = lastBuild.built && lastBuild.segments == segments && lastBuild.minor == m_minor
        && lastBuild.major == m_major;
    if (!same) {
        // Set before the build, which reads the radii from here. A failed build therefore counts
        // as done and is not tried again until a value changes.
        lastBuild = {true, segments, m_minor, m_major};
        // A failed build leaves what the table holds; the drawing shows that.
        static_cast<void>(BuildWireframeTable(table, segments));
    }
    return table;
}

bool C3dTorus::Draw(C3dDraw& view, int32_t segments, bool, bool)
{
    return DrawWireframe(DrawnWireframe(segments), view);
}

int32_t C3dTorus::ReleaseDisplayGeometry()
{
    // The flag is set only when display lists exist along with a context, and this is tested
    // before the base class does its release.
    if (DisplayLists() != 0 && DisplayContext() != nullptr)
        m_bTorusStale = 1;
    return C3dObject::ReleaseDisplayGeometry();
}
