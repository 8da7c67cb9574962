// The camera's body: its shape, wireframe, ray hits, inside test, bounds and sight-line pick.
#include "application/objects/camera/3dCamera.h"

#include "application/render/3dRay.h"
#include "application/render/RenderStats.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/geometry/GeometryTables.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/sable/ContextBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// One shape serves every camera. It belongs to this file alone: CreateSharedWireframe makes it,
// FreeSharedWireframe deletes it, and callers of SharedWireframe only borrow the pointer, which
// dangles after a free.
CGeometryTables* shared = nullptr;

// The order matters, since kEdges refers to these rows by index: 0 to 3 go round the base, 4 is
// the apex. No edge uses 5 and 6, the origin and the nose tip, but CalcBounds does include them.
constexpr SVertex kVertices[C3dCamera::kShapeVertices] = {
    {C3dCamera::kBoxMin, C3dCamera::kBoxMax, C3dCamera::kBoxMax},
    {C3dCamera::kBoxMax, C3dCamera::kBoxMax, C3dCamera::kBoxMax},
    {C3dCamera::kBoxMax, C3dCamera::kBoxMin, C3dCamera::kBoxMax},
    {C3dCamera::kBoxMin, C3dCamera::kBoxMin, C3dCamera::kBoxMax},
    {0, 0, C3dCamera::kBoxMin},
    {0, 0, 0},
    {0, 0, 2 * C3dCamera::kBoxMax},
};
constexpr SEdge kEdges[C3dCamera::kShapeEdges]
    = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};

// Covers the pyramid only. CalcBounds reaches on to the nose tip at z = 2, so the two boxes differ
// on purpose of their vertex sets.
const C3dBox kShapeBox {{C3dCamera::kBoxMin, C3dCamera::kBoxMin, C3dCamera::kBoxMin},
    {C3dCamera::kBoxMax, C3dCamera::kBoxMax, C3dCamera::kBoxMax}};

// Plane crossings with a smaller denominator are skipped.
constexpr double kParallel = 0.000001;

// The limits count as inside; a NaN fails both comparisons and is outside.
bool Within(double v)
{
    return v >= -1 && v <= 1;
}

} // namespace

int32_t C3dCamera::CreateSharedWireframe()
{
    if (shared)
        return kErrNone;
    CGeometryTables* shape = nullptr;
    if (PoolCreate(shape, CApplCore::appl_->SpoolEnv()) != kErrNone)
        return kErrMemory;
    // The shape is checked before it is published in shared, so no other function can meet one
    // whose tables are unusable. It is still empty here; BuildSharedWireframe fills it.
    if (!shape->IsValid()) {
        delete shape;
        return kErrMemory;
    }
    shared = shape;
    return kErrNone;
}

int32_t C3dCamera::FreeSharedWireframe()
{
    delete shared;
    shared = nullptr;
    return kErrNone;
}

int32_t C3dCamera::BuildSharedWireframe(int32_t, int32_t, int32_t)
{
    if (!shared)
        return kErrNone;
    CSpoolDynTable<SVertex>& vertices = shared->Vertices();
    CSpoolDynTable<SEdge>& edges = shared->Edges();
    // Both tables are held before either is emptied, so a failed hold leaves the old contents
    // whole. The second failure must also give back the first hold.
    if (!vertices.Hold())
        return PelixError_(vertices.SmResult());
    if (!edges.Hold()) {
        vertices.Release();
        return PelixError_(edges.SmResult());
    }
    vertices.DeleteAll();
    edges.DeleteAll();
    bool grown = true;
    // The && stops appending at the first failure, and the edge loop then appends nothing either.
    for (const SVertex& v : kVertices)
        grown = grown && vertices.Append(&v);
    for (const SEdge& e : kEdges)
        grown = grown && edges.Append(&e);
    // A partly filled shape could hold edges whose vertex indices do not exist, so both tables are
    // emptied together.
    if (!grown) {
        vertices.DeleteAll();
        edges.DeleteAll();
    }
    vertices.Release(true);
    edges.Release(true);
    return grown ? kErrNone : kErrMemory;
}

CGeometryTables* C3dCamera::SharedWireframe()
{
    return shared;
}

const C3dBox& C3dCamera::ShapeBox()
{
    return kShapeBox;
}

bool C3dCamera::PointToUV(const C3dVector&, int32_t, double& u, double& v)
{
    u = v = 0;
    return true;
}

bool C3dCamera::UVToPoint(double, double, C3dVector& point, int32_t&)
{
    point.Clear();
    return true;
}

bool C3dCamera::Intersect(C3dRay& ray)
{
    const C34Matrix& toObject = m_placement.InverseWorldMatrix();
    // The faces are tested in object space, where their planes are constant. The t found there is
    // compared directly with the ray's window and stored as the hit distance.
    ray.ToObjectSpace(toObject);
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& d = ray.m_objDirection;
    constexpr double a = kSideA;
    constexpr double b = kSideB;
    // The faces in their order: base, sides y = -(z + 1) / 2, x = -(z + 1) / 2, y = (z + 1) / 2,
    // x = (z + 1) / 2; each gives the numerator and denominator of its crossing and its normal.
    struct SFace {
        double numerator;
        double denominator;
        C3dVector normal;
    };
    // Each crossing is t = (c - n.o) / (n.d) for the plane n.p = c; the sides all pass through the
    // apex, which gives c = b. Example: from (0, 0, 5) along (0, 0, -1) the base gives -4 / -1 = 4
    // and each side 6b / b = 6, at the apex, so the base wins.
    const SFace faces[5] = {
        {1 - o.z, d.z, {0, 0, 1}},
        {b * (o.z + 1) + a * o.y, -(a * d.y + b * d.z), {0, -a, -b}},
        {b * (o.z + 1) + a * o.x, -(a * d.x + b * d.z), {-a, 0, -b}},
        {b * (o.z + 1) - a * o.y, a * d.y - b * d.z, {0, a, -b}},
        {b * (o.z + 1) - a * o.x, a * d.x - b * d.z, {a, 0, -b}},
    };
    double best = std::numeric_limits<double>::infinity();
    int32_t hit = -1;
    C3dVector point;
    for (int32_t f = 0; f < 5; ++f) {
        if (std::fabs(faces[f].denominator) <= kParallel)
            continue;
        const double t = faces[f].numerator / faces[f].denominator;
        // Both window ends are excluded, and the negated test also drops a NaN. Because t must be
        // strictly below best, the earlier face keeps a tie, as on a shared edge.
        if (!(t > ray.m_eNear && t < ray.m_eFar && t < best))
            continue;
        const C3dVector p = C3dVector::Add(o, d.MulScalar(t));
        // Half the pyramid's width at this height: 0 at the apex, 0.5 at z = 0, 1 at the base.
        const double half = (p.z + 1) / 2;
        bool inside = false;
        // A crossing already lies on its plane, so for a side only the free axis needs the
        // half-width test: x for faces 1 and 3, y for 2 and 4. The z test cuts the planes off at
        // the base.
        switch (f) {
        case 0:
            inside = Within(p.x) && Within(p.y);
            break;
        case 1:
            inside = Within(p.y) && Within(p.z) && -half <= p.x && p.x <= half;
            break;
        case 3:
            inside = Within(p.y) && Within(p.z) && std::fabs(p.x) <= half;
            break;
        default:
            inside = Within(p.z) && Within(p.x) && std::fabs(p.y) <= half;
            break;
        }
        if (inside) {
            best = t;
            hit = f;
            point = p;
        }
    }
    // On a miss the hit fields of the ray stay as they were.
    if (hit < 0) {
        if (ray.m_pStats)
            ++ray.m_pStats->m_nRayMisses;
        return false;
    }
    ray.m_eHitDistance = best;
    ray.m_pHitObject = this;
    ray.m_nHitPart = 0;
    ray.m_nHitIndex = 0;
    if (ray.m_bWantSurface) {
        ray.m_eU = ray.m_eV = 0;
        ray.m_dPdu.Clear();
        ray.m_dPdv.Clear();
    }
    ray.m_objPoint = point;
    ray.m_surfPointA = faces[hit].normal;
    ray.m_surfPointB = faces[hit].normal;
    m_placement.WorldMatrix().TransformPoint(point, ray.m_hitPoint);
    C3dVector normal;
    // Normals go through the transpose of the inverse matrix, which keeps them perpendicular to
    // the face under uneven scaling. That can change their length, hence the rescaling, skipped
    // for a zero vector.
    toObject.TransposedTransformVector(normal, faces[hit].normal);
    const double length = std::sqrt(normal.SquaredLength());
    if (length > 0)
        normal.Scale(1 / length);
    ray.m_geomNormal = normal;
    ray.m_normal = normal;
    if (ray.m_pStats)
        ++ray.m_pStats->m_nRayHits;
    return true;
}

bool C3dCamera::Contains(const C3dVector& point)
{
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    if (!(q.z > -1 && q.z < 1))
        return false;
    // Same half width as in Intersect, but strict: at z = 0 it is 0.5, so (0.5, 0, 0) is outside
    // and (0.4, 0, 0) inside.
    const double s = (q.z + 1) / 2;
    return -s < q.x && q.x < s && -s < q.y && q.y < s;
}

void C3dCamera::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    box.SetEmpty();
    // Transforming the vertices themselves gives a tighter box than transforming box corners. The
    // constant table is used, so this works before the shared shape exists.
    for (const SVertex& v : kVertices) {
        C3dVector p;
        matrix.TransformPoint({v.x, v.y, v.z}, p);
        ExtendBoxToPoint(box, p);
    }
}

bool C3dCamera::IsNearSightLine(const C2iVector& point)
{
    if (TrackObject() || (Flags() & (kTurnWithPath | kLocked)) != 0 || !HasNoOwnOffset_())
        return false;
    const C2iVector& a = m_sightStart;
    const C2iVector& b = m_sightEnd;
    // Also takes a line shrunk to one pixel, so past the level case below neither difference can
    // be zero in the divisions.
    if (a.x == b.x)
        return std::abs(point.x - a.x) < kSightLineReach && point.y >= std::min(a.y, b.y)
            && point.y <= std::max(a.y, b.y);
    if (point.x < std::min(a.x, b.x) || point.x > std::max(a.x, b.x))
        return false;
    if (a.y == b.y)
        return std::abs(point.y - a.y) < kSightLineReach;
    if (point.y < std::min(a.y, b.y) || point.y > std::max(a.y, b.y))
        return false;
    // Widened to double before subtracting, so distant screen coordinates cannot overflow an
    // integer.
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    double g = 0;
    // The offset is measured across the line's longer axis, which keeps the slope at most 1. For a
    // line (0, 0) to (10, 20), the pixel (7, 10) gives 5 - 7 = -2 and is near; (8, 10) gives -3
    // and is not.
    if (std::fabs(dx) < std::fabs(dy))
        g = std::trunc(a.x + dx / dy * (double(point.y) - a.y)) - point.x;
    else
        g = std::trunc(a.y + dy / dx * (double(point.x) - a.x)) - point.y;
    return std::fabs(g) < kSightLineReach;
}

bool C3dCamera::Draw(C3dDraw& view, int32_t, bool, bool)
{
    if (!IsShown())
        return true;
    // Kept because the colour is changed for the lines below; it must be back in place before the
    // body is drawn.
    const uint32_t color = view.m_colorLine;
    const C34Matrix& world = m_placement.WorldMatrix();
    const C3dVector nose(0, 0, kBoxMax);
    view.m_colorLine = C3dDraw::BlendColor(color, 0, kLineBlend);
    // The stored target takes precedence over a tracked object, and a camera's own short sight
    // line is drawn only when neither applies.
    if (ShowsTarget()) {
        C3dVector local;
        m_placement.InverseWorldMatrix().TransformPoint(m_target, local);
        view.DrawLine3d(nose, local, false);
        if (view.Depth(m_target)) {
            C2iVector p;
            view.ProjectPoint(m_target, p);
            m_sightEnd = C2iVector(p.x - 1, p.y - 2);
            const float x = float(p.x);
            const float y = float(p.y);
            CLineRaster& raster = view.Raster();
            raster.m_color = kMarkerColor;
            // Short rows above and below four longer ones make a small blob with its corners cut.
            view.DrawScreenLine(x - 1, y - 2, x + 2, y - 2);
            view.DrawScreenLine(x - 1, y + 3, x + 2, y + 3);
            for (float row : {y + 2, y + 1, y, y - 1})
                view.DrawScreenLine(x - 2, row, x + 3, row);
        }
    } else if (C3dObject* tracked = TrackObject()) {
        C3dVector position, local;
        tracked->WorldPosition(position);
        m_placement.InverseWorldMatrix().TransformPoint(position, local);
        view.DrawLine3d(nose, local, false);
    } else if (HasNoOwnOffset_() && (Flags() & kTurnWithPath) == 0) {
        const C3dVector tip(0, 0, 2 * kBoxMax);
        view.DrawLine3d(nose, tip, false);
        // ProjectPoint is given world points, so both ends are transformed first. They are what
        // IsNearSightLine tests, so a pick follows the last drawing, not a later move.
        C3dVector a, b;
        world.TransformPoint(nose, a);
        world.TransformPoint(tip, b);
        view.ProjectPoint(a, m_sightStart);
        view.ProjectPoint(b, m_sightEnd);
    }
    // The frustum belongs to the document's view camera, not to this one. The cast gives null when
    // there is no view camera or it is another kind of object.
    auto* viewCamera = dynamic_cast<C3dCamera*>(C3dCurrentDocument::ViewCamera());
    if (ShowsViewFrame() && viewCamera != nullptr) {
        C3dVector eye, right, up, forward;
        double focal = 1;
        C2Vector window, pan;
        viewCamera->ComputeViewFrame(
            eye, right, up, forward, focal, window, pan, C3dCurrentDocument::RenderImageSize());
        const double hw = double(window.x) / 2;
        const double hh = double(window.y) / 2;
        const auto along = [](const C3dVector& p, double k, const C3dVector& d) {
            return C3dVector(p.x + k * d.x, p.y + k * d.y, p.z + k * d.z);
        };
        // The rays start one focal distance behind the eye, and the window they pass through is
        // centred on the eye.
        const C3dVector back = along(eye, -focal, forward);
        const C3dVector centre = along(back, focal, forward);
        C3dVector ends[4];
        // The corners run round the window, so joining each end to the next, the last to the
        // first, outlines a rectangle.
        const double signs[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (int i = 0; i < 4; ++i) {
            const C3dVector corner = along(along(centre, signs[i][0] * hw, right), signs[i][1] * hh, up);
            C3dVector d = VectorDifference(corner, back);
            const double length = std::sqrt(DotProduct(d, d));
            ends[i] = length > 0 ? along(back, kFrustumLength / length, d) : back;
        }
        view.m_colorLine = C3dDraw::BlendColor(color, kFrustumGrey, kLineBlend);
        for (int i = 0; i < 4; ++i) {
            // These points are in world space and passed with true; the lines above pass
            // object-space points with false.
            view.DrawLine3d(back, ends[i], true);
            view.DrawLine3d(ends[i], ends[(i + 1) % 4], true);
        }
    }
    view.m_colorLine = color;
    return DrawWireframe(SharedWireframe(), view);
}

bool C3dCamera::BuildDisplayWire(CContextBase* context, C3dDraw* draw, int32_t, bool)
{
    if (context == nullptr)
        return false;
    // With the other terms black, emission alone decides the colour of the lines.
    context->SetAmbient(blackC);
    context->SetDiffuse(blackC);
    context->SetSpecular(blackC);
    context->SetShininess(0.0f);
    // The aim line to a tracked object runs in the world.
    if (C3dObject* tracked = TrackObject()) {
        // Both ends are world positions, so the placement is set aside for this line and then
        // restored, or the body would be drawn in the wrong place.
        const CMatrix placement = context->WorldMatrix();
        C3dVector from, to;
        WorldPosition(from);
        tracked->WorldPosition(to);
        context->SetEmission(blackC);
        context->ApplyMaterial();
        context->SetWorldMatrix(CMatrix());
        context->DrawLine(CPosition(float(from.x), float(from.y), float(from.z)),
            CPosition(float(to.x), float(to.y), float(to.z)));
        context->SetWorldMatrix(placement);
    }
    ApplyDisplayWireColour(*this, context, draw);
    DrawWireLines(*this, SharedWireframe(), context);
    context->FinishObject();
    return true;
}
