/*
 * Draws three circles around the selection's box and turns mouse movement over the sphere they
 * outline into a rotation. ButtonDown needs a hit on the sphere and saves the offset matrices,
 * Drag adds the arc between successive hits to m_qRotation, and ButtonUp ends the gesture. Drag
 * itself leaves the objects alone. Draw also sets the radius that SphereHit tests.
 */
#include "application/editing/RotationManipObj.h"

#include "application/objects/camera/3dCamera.h"
#include "application/scene/objects/3dObject.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>

namespace {

// In radians, pi/16: eight steps make a quarter turn.
constexpr double kStep = 0.19634953;

// One entry more than there are steps, because segment i runs from entry i to entry i + 1.
struct SCircleTable {
    float cosine[CRotationManipObj::kQuarterSteps + 1];
    float sine[CRotationManipObj::kQuarterSteps + 1];
};

const SCircleTable& CircleTable()
{
    static const SCircleTable table = [] {
        SCircleTable t {};
        for (int32_t i = 0; i <= CRotationManipObj::kQuarterSteps; ++i) {
            t.cosine[i] = float(std::cos(i * kStep));
            t.sine[i] = float(std::sin(i * kStep));
        }
        return t;
    }();
    return table;
}

} // namespace

CRotationManipObj::CRotationManipObj(CDynTable<C3dObject*>* selection)
    : CManipulationObject(selection)
{
    m_qRotation.SetIdentity();
    // Builds the table now, so the first Draw finds it ready.
    CircleTable();
}

int32_t CRotationManipObj::Draw(C3dDraw& view)
{
    // Segments take the view's line colour (depth-cued), not the raster's.
    const uint32_t line = view.m_colorLine;
    view.m_colorLine = kColour & 0xFFFFFFu;
    const C3dVector c = m_box.Centre();
    const SCircleTable& t = CircleTable();
    const double r = m_fRadius;
    // One circle in each coordinate plane: (u, v) are its two axes.
    const auto point = [&c, r](int plane, double u, double v) {
        switch (plane) {
        case 0:
            return C3dVector(c.x + r * u, c.y + r * v, c.z);
        case 1:
            return C3dVector(c.x + r * u, c.y, c.z + r * v);
        default:
            return C3dVector(c.x, c.y + r * u, c.z + r * v);
        }
    };
    for (int plane = 0; plane < 3; ++plane)
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            // The table covers one quadrant and the signs mirror it into the others: bit 0 negates
            // u, bit 1 negates v, so quadrant 2 has su = 1 and sv = -1.
            const double su = (quadrant & 1) != 0 ? -1 : 1;
            const double sv = (quadrant & 2) != 0 ? -1 : 1;
            for (int32_t i = 0; i < kQuarterSteps; ++i) {
                const C3dVector a = point(plane, su * t.cosine[i], sv * t.sine[i]);
                const C3dVector b = point(plane, su * t.cosine[i + 1], sv * t.sine[i + 1]);
                view.DrawLine3d(a, b, true);
            }
        }
    view.m_colorLine = line;
    const C3dVector extent = m_box.Extent();
    // The longest side of the box sets the radius. It is computed after the circles, so it serves
    // the hit tests and the Draw that follow.
    m_fRadius = float(kRadiusFactor * std::max({extent.x, extent.y, extent.z}));
    return kErrNone;
}

// Finds the nearer crossing of the view ray with the sphere; a ray that only touches it counts as
// a miss, and hit is then left unchanged. With radius 5, the centre 10 along the ray and 3 beside
// it, d2 is 109 - 100 = 9, the root is 4 and the hit lies 6 along the ray.
bool CRotationManipObj::SphereHit(C3dDraw& view, const C2iVector& point, C3dVector& hit) const
{
    C3dVector origin, direction;
    view.ScreenRay(point, origin, direction);
    const double length = std::sqrt(DotProduct(direction, direction));
    if (length == 0)
        return false;
    // The projection t is a distance only for a direction of unit length.
    direction = direction.MulScalar(1 / length);
    const C3dVector c = m_box.Centre();
    const C3dVector l = VectorDifference(c, origin);
    const double t = DotProduct(l, direction);
    const double d2 = DotProduct(l, l) - t * t;
    const double r2 = double(m_fRadius) * double(m_fRadius);
    if (r2 - d2 <= 0)
        return false;
    hit = C3dVector::Add(origin, direction.MulScalar(t - std::sqrt(r2 - d2)));
    return true;
}

int32_t CRotationManipObj::ButtonDown(C3dDraw& view, const C2iVector& point)
{
    if (!HasSelection() || !SphereHit(view, point, m_vLastHit))
        return kNotTaken;
    m_bFirstStep = 1;
    // Matrices of the previous gesture go first, so that entry i belongs to selected object i.
    m_matrices.RemoveAll();
    for (uint32_t i = 0; i < m_pSelection->Count(); ++i) {
        C3dObject* object = (*m_pSelection)[i];
        object->Placement().Invalidate();
        const C34Matrix offset = object->Placement().OffsetMatrix();
        if (!m_matrices.Append(&offset))
            return kErrMemory;
    }
    m_bDragging = 1;
    return kErrNone;
}

int32_t CRotationManipObj::Drag(C3dDraw& view, const C2iVector& point)
{
    if (m_bDragging == 0)
        return kNotTaken;
    const C3dVector c = m_box.Centre();
    C3dVector hit;
    if (!SphereHit(view, point, hit)) {
        // Onto the rim: the ray meets the plane through the centre facing the camera.
        C3dVector origin, direction;
        // The direction need not have unit length here, since dividing by across cancels its
        // length. A ray parallel to the plane meets no point and leaves the rotation as it is.
        view.ScreenRay(point, origin, direction);
        const C3dVector normal = view.m_pCamera != nullptr
            ? MatrixRow(view.m_pCamera->Placement().WorldMatrix(), 2)
            : C3dVector(0, 0, 1);
        const double across = DotProduct(direction, normal);
        if (across == 0)
            return kErrNone;
        const double t = DotProduct(VectorDifference(c, origin), normal) / across;
        const C3dVector onPlane = C3dVector::Add(origin, direction.MulScalar(t));
        const C3dVector out = VectorDifference(onPlane, c);
        const double length = std::sqrt(DotProduct(out, out));
        if (length == 0)
            return kErrNone;
        // Scales the offset from the centre to the radius: with radius 5, a point 20 away is
        // pulled in by 0.25.
        hit = C3dVector::Add(c, out.MulScalar(double(m_fRadius) / length));
    }
    const C3dVector a = VectorDifference(m_vLastHit, c);
    const C3dVector b = VectorDifference(hit, c);
    const double la = std::sqrt(DotProduct(a, a));
    const double lb = std::sqrt(DotProduct(b, b));
    if (la == 0 || lb == 0)
        return kErrNone;
    // Rounding can push the quotient just past 1, where acos gives no number; hence the clamp.
    const float angle = float(std::acos(std::clamp(DotProduct(a, b) / (la * lb), -1.0, 1.0)));
    // Equal directions have a zero cross product and so no axis. m_vLastHit stays as it was, so
    // movements too small to measure add up until they count.
    if (angle == 0)
        return kErrNone;
    C3dQuaternion step;
    // With a along X and b along Y, the axis is Z and the angle passed is about -1.5708.
    step.SetAxisAngle(CrossProduct(a, b), -double(angle));
    // m_qRotation still holds the previous gesture's turn, so the first step replaces it and the
    // later ones multiply onto it.
    if (m_bFirstStep != 0) {
        m_qRotation = step;
        m_bFirstStep = 0;
    } else {
        m_qRotation.MultiplyBy(step);
    }
    // The next step is measured from this hit, which is why each one holds only the arc since the
    // last.
    m_vLastHit = hit;
    return kErrNone;
}

int32_t CRotationManipObj::ButtonUp(C3dDraw&, const C2iVector&)
{
    if (m_bDragging == 0)
        return kNotTaken;
    m_bDragging = 0;
    return kErrNone;
}
