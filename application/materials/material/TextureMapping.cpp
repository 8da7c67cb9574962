/*
 * Turns a shading hit into texture coordinates and two tangents, written to the caller's sample
 * record. MapTexture resets the sample, gathers the object's box and world matrix with the
 * texture's scale, offset and rotation into an SMapping, and then runs the branch for the mapping
 * kind. Most branches end in mirror or wrap tiling, while some skip it by clearing a flag. The
 * caller must set wantGradient beforehand, because it is read here and never reset.
 */
#include "application/materials/material/3dMaterial.h"
#include "application/materials/noise/TextureNoiseFunctions.h"
#include "application/materials/picture/PictTexture.h"
#include "application/math/3dQuaternion.h"
#include "application/render/3dShadingHit.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/Math.h"

#include <algorithm>
#include <cmath>

namespace {

using STextureSample = CBaseTexture::STextureSample;

// Pi rounded to eleven decimals, about 2e-13 above the true value. The arctangent branches add
// this one, so exchanging it for CMath::pi_ can shift their results in the last digits.
constexpr double kPiShort = 3.14159265359;
constexpr uint32_t kClassSphere = FourCharCode("sphr");

double Inv(double d)
{
    // A flat box has an extent of 0 on one axis; returning 0 makes that coordinate collapse to a
    // constant instead of becoming infinite.
    return std::abs(d) >= 1e-10 ? 1.0 / d : 0.0;
}

// v scaled to unit length; a zero (or non-finite) vector stays as it is.
C3dVector Normalised(const C3dVector& v)
{
    const double length = std::sqrt(v.SquaredLength());
    if (!(length > 0) || !std::isfinite(length))
        return v;
    return v.MulScalar(1.0 / length);
}

C3dVector Row(const C34Matrix& w, int i)
{
    // The block is stored three numbers to a row, so row 2 is m[6] to m[8], while column 1 is
    // m[1], m[4] and m[7].
    return {w.m[3 * i], w.m[3 * i + 1], w.m[3 * i + 2]};
}

C3dVector Column1(const C34Matrix& w)
{
    return {w.m[1], w.m[4], w.m[7]};
}

// The transpose of W's block applied to t.
C3dVector TransposeApply(const C34Matrix& w, const C3dVector& t)
{
    C3dVector out;
    w.TransposedTransformVector(out, t);
    return out;
}

void SetTangents(STextureSample& s, const C3dVector& u, const C3dVector& v)
{
    s.tangentU[0] = u.x;
    s.tangentU[1] = u.y;
    s.tangentU[2] = u.z;
    s.tangentV[0] = v.x;
    s.tangentV[1] = v.y;
    s.tangentV[2] = v.z;
}

// What one mapping needs beyond the sample: the mapping object's box, class and world matrix, the
// texture's scale, offset and rotation.
struct SMapping {
    C3dBox box;
    C3dVector ext;
    uint32_t objectClass = 0;
    C34Matrix world;
    C3dVector s;
    C3dVector o;
    // The rotation matrix is filled only when this is true.
    bool rotate = false;
    C34Matrix rotation;

    // ((p rotated) scaled by k per axis) + o.
    C3dVector Map(const C3dVector& p, const C3dVector& k, bool withOffset = true) const
    {
        // The order matters: scale acts along the rotated axes, and the offset is added unscaled,
        // in texture units. Unrotated x = 2 with k.x = 0.5 and o.x = 0.25 gives 1.25.
        C3dVector q = p;
        if (rotate)
            rotation.TransformVector(p, q);
        C3dVector out {q.x * k.x, q.y * k.y, q.z * k.z};
        if (withOffset)
            out = C3dVector {out.x + o.x, out.y + o.y, out.z + o.z};
        return out;
    }
    // For the world mappings: with s at 1, two world units span one unit of texture.
    C3dVector Half() const { return s.MulScalar(0.5); }
    // Makes the box's full extent cover s units of texture, whatever the object's size.
    C3dVector ScaleOverExtent() const { return {s.x * Inv(ext.x), s.y * Inv(ext.y), s.z * Inv(ext.z)}; }
};

// The angle about the vertical axis of (x, z); 0 on the axis itself.
double AngleAbout(double x, double z)
{
    if (x == 0 && z == 0)
        return 0;
    // The arctangent covers only half a turn, so negative z adds the other half. (1, 1) gives
    // -pi/4 and (1, -1) gives 5pi/4; the result runs from -pi/2 to 3pi/2, so u can be negative
    // before tiling.
    if (z < 0)
        return std::atan(-x / z) + kPiShort;
    // z = 0 takes the limit from positive z.
    return z > 0 ? std::atan(-x / z) : (x > 0 ? -CMath::pi_ / 2 : CMath::pi_ / 2);
}

// The angle from the upward vertical, arccos(y) in [0, pi].
double AngleFromTop(double y)
{
    // The max keeps the root real when rounding takes y slightly past 1.
    const double t = std::sqrt(std::max(0.0, 1 - y * y));
    if (y > 0)
        return std::atan(t / y);
    if (y < 0)
        return std::atan(t / y) + kPiShort;
    return CMath::pi_ / 2;
}

// Spherical coordinates of direction d as texture coordinates.
C3dVector SpherePoint(const C3dVector& d)
{
    const double theta = AngleAbout(d.x, d.z);
    const double phi = AngleFromTop(d.y);
    // The second coordinate runs from 0 at the bottom to 1 at the top.
    return {theta / CMath::_2pi_, (CMath::pi_ - phi) / CMath::pi_, 1};
}

// The direction of p, or when p is the origin the hit's normal (never a zero vector).
C3dVector DirectionOf(const C3dVector& p, const C3dShadingHit& hit)
{
    if (p.SquaredLength() > 0)
        return Normalised(p);
    if (hit.worldNormal.SquaredLength() > 0)
        return Normalised(hit.worldNormal);
    return {0, 1, 0};
}

void Project(const C3dShadingHit& hit, STextureSample& s, const SMapping& m, uint32_t kind)
{
    const C3dVector& p = hit.objectPoint;
    const bool sphere = m.objectClass == kClassSphere;
    const double mid[3]
        = {(m.box.min.x + m.box.max.x) / 2, (m.box.min.y + m.box.max.y) / 2, (m.box.min.z + m.box.max.z) / 2};
    const double pc[3] = {p.x, p.y, p.z};
    const double lo[3] = {m.box.min.x, m.box.min.y, m.box.min.z};
    const double ext[3] = {m.ext.x, m.ext.y, m.ext.z};
    const double off[3] = {m.o.x, m.o.y, m.o.z};
    // The two object axes of the projection and the rows of W that go with them.
    int a = 0;
    int b = 2;
    bool counts = false;
    if (kind == CBaseTexture::kMapProjectTop) {
        // A sphere takes the projection only on the half facing it, hence the test against the
        // middle; other objects are tested against a face of the box.
        counts = p.y >= (sphere ? mid[1] : m.box.min.y);
    } else if (kind == CBaseTexture::kMapProjectFront) {
        b = 1;
        counts = p.z <= (sphere ? mid[2] : m.box.max.z);
    } else {
        a = 2;
        b = 1;
        counts = p.x <= (sphere ? mid[0] : m.box.max.x);
    }
    // Points on the far side all get the offset as their coordinate and zero tangents, so they
    // share one texture position.
    if (!counts) {
        SetTangents(s, {}, {});
        s.u = m.o.x;
        s.v = m.o.y;
        s.w = 1;
        return;
    }
    if (s.wantGradient == 1)
        SetTangents(s, Normalised(Row(m.world, a)), Normalised(Row(m.world, b)));
    // The chosen pair is passed as x and y, so it is scaled by s.x and s.y whichever axes it came
    // from, while box and offset below go by object axis.
    const C3dVector q = m.Map({pc[a], pc[b], 1}, m.s, false);
    // With scale 1, no offset and a box from -1 to 1, a point at 0.5 gives 0.75. Clamping holds
    // the texture's edge value beyond the box instead of repeating it.
    s.u = std::clamp((q.x - lo[a]) * Inv(ext[a]) + off[a], 0.0, 1.0);
    s.v = std::clamp((q.y - lo[b]) * Inv(ext[b]) + off[b], 0.0, 1.0);
    s.w = 1;
}

// The dominant-axis projection of point p with normal n; world: fixed tangents, no box.
void CubeMap(STextureSample& s, const SMapping& m, C3dVector p, C3dVector n, bool world)
{
    if (m.rotate) {
        C3dVector q;
        m.rotation.TransformVector(p, q);
        p = q;
        const C34Matrix inverse = m.rotation.Inverse();
        inverse.TransformVector(n, q);
        n = q;
    }
    n = Normalised(n);
    const C3dVector a {std::abs(n.x), std::abs(n.y), std::abs(n.z)};
    // The offset is subtracted before scaling, so here it is in units of the point, unlike in Map.
    const C3dVector d {p.x - m.o.x, p.y - m.o.y, p.z - m.o.z};
    const C3dVector k = world ? m.s : m.ScaleOverExtent();
    const C3dVector ex {1, 0, 0};
    const C3dVector ey {0, 1, 0};
    const C3dVector ez {0, 0, 1};
    // Ties go to x and then to y, so each normal picks exactly one face. A normal of (0, -1, 0)
    // takes the y face, with u from x and v from z.
    if (a.x >= a.y && a.x >= a.z) {
        // Adding 0.5 puts the point at the offset in the middle of the texture.
        s.u = k.z * d.z + 0.5;
        s.v = k.y * d.y + 0.5;
        if (world)
            SetTangents(s, ez, ey);
        else
            SetTangents(s, Normalised(Row(m.world, 2)), Normalised(Row(m.world, 1)));
    } else if (a.y >= a.x && a.y >= a.z) {
        s.u = k.x * d.x + 0.5;
        s.v = k.z * d.z + 0.5;
        if (world)
            SetTangents(s, ex, ez);
        else
            SetTangents(s, Normalised(Row(m.world, 0)), Normalised(Row(m.world, 2)));
    } else {
        s.u = k.x * d.x + 0.5;
        s.v = k.y * d.y + 0.5;
        if (world)
            SetTangents(s, ex, ey);
        else
            SetTangents(s, Normalised(Row(m.world, 0)), Normalised(Row(m.world, 1)));
    }
    s.w = 1;
}

void SetUVW(STextureSample& s, const C3dVector& q)
{
    s.u = q.x;
    s.v = q.y;
    s.w = q.z;
}

} // namespace

void C3dMaterial::MirrorTile(STextureSample& s)
{
    const auto fold = [](double& t, double& tangent) {
        // Brings t into one period of length 2, whose second half runs backwards: 1.25 becomes
        // 0.75 and -0.25 becomes 1.75 and then 0.25, both with the tangent turned round.
        double f = t > 0 ? t - 2 * std::trunc(t / 2) : 2 - ((-t) - 2 * std::trunc(-t / 2));
        if (f > 1) {
            t = 2 - f;
            tangent = -tangent;
        } else {
            t = f;
        }
        // Keeps the result below 1, so a coordinate of exactly 1 comes out as 0.99.
        t = std::min(t, 0.99);
    };
    fold(s.u, s.tangentU[0]);
    fold(s.v, s.tangentV[1]);
}

void C3dMaterial::WrapTile(STextureSample& s)
{
    const auto wrap = [](double& t) {
        // trunc rounds towards zero and so leaves negatives negative: -0.25 stays -0.25 and needs
        // the added 1 to become 0.75.
        t -= std::trunc(t);
        if (t < 0)
            t += 1;
    };
    wrap(s.u);
    wrap(s.v);
}

void C3dMaterial::MapTexture(const C3dShadingHit& hit, STextureSample& s, const CBaseTexture& texture)
{
    const uint32_t flags = texture.Mapping().flags;
    // Cleared first because several branches write tangents only for pictures or only when a
    // gradient is wanted.
    SetTangents(s, {}, {});
    s.u = s.v = s.w = 0;
    s.mirror = (flags & CBaseTexture::kMirrorRepeat) != 0 ? 1 : 0;
    s.wrap = (flags & CBaseTexture::kWrapRepeat) != 0 ? 1 : 0;
    s.tile = 1;

    SMapping m;
    // The material's owner takes precedence over the object hit, so box, class and matrix all come
    // from the owner when there is one.
    C3dObject* object = hit.materialOwner != nullptr ? hit.materialOwner : hit.object;
    if (object != nullptr) {
        m.box = object->ShapeBox();
        m.ext = m.box.Extent();
        m.objectClass = object->ClassTag();
        m.world = object->Placement().WorldMatrix();
    } else {
        m.box.min = m.box.max = C3dVector {};
    }
    m.s = C3dVector {texture.Scale().x, texture.Scale().y, texture.Scale().z};
    m.o = C3dVector {texture.Offset().x, texture.Offset().y, texture.Offset().z};
    const bool picture = texture.ClassTag() == CPictTexture::kClassTag;
    if (picture) {
        if ((flags & CBaseTexture::kPictureSizeScale) == 0) {
            // A stored scale of 0 gives 1 and a stored scale of 1 gives 18. This has to happen
            // before the switch, where every use of the scale expects the converted value.
            m.s = C3dVector {17 * m.s.x + 1, 17 * m.s.y + 1, 17 * m.s.z + 1};
        } else {
            // With this flag the stored scale is a size, so doubling it halves the repeats; a size
            // near zero counts as 1.
            const auto inverse = [](double v) { return std::abs(v) < 1e-10 ? 1.0 : 1.0 / v; };
            m.s = C3dVector {inverse(m.s.x), inverse(m.s.y), inverse(m.s.z)};
            s.tile = 0;
        }
    }
    // A rotation whose w is exactly 0 or 1 is ignored (as stored scenes expect).
    const z3dCQuatL& q = texture.Rotation();
    if (q.w != 0.0 && q.w != 1.0) {
        m.rotate = true;
        m.rotation.SetFromQuaternion(C3dQuaternion(q.x, q.y, q.z, q.w));
    }

    // Says whether mirror or wrap tiling follows the switch.
    bool tail = true;
    const bool gradient = s.wantGradient == 1;
    switch (texture.Mapping().kind) {
    case CBaseTexture::kMapObjectBox:
        SetUVW(s, m.Map(hit.objectPoint, m.ScaleOverExtent()));
        if (picture) {
            // Pictures have two coordinates and lie in the object's x-z plane here, so the z
            // result moves into v.
            s.v = s.w;
            SetTangents(s, {1, 0, 0}, {0, 0, 1});
        }
        tail = false;
        break;
    case CBaseTexture::kMapWorld:
        SetUVW(s, m.Map(hit.worldPoint, m.Half()));
        if (picture) {
            s.v = -s.v;
            SetTangents(s, {1, 0, 0}, {0, 1, 0});
        }
        // Only pictures are tiled; other textures receive the continuous position.
        tail = picture;
        break;
    case CBaseTexture::kMapParametric:
    case CBaseTexture::kMapParametricSized: {
        const bool centre = (flags & CBaseTexture::kCentreUV) != 0;
        // Moving the middle to the origin and back afterwards makes scale and rotation work about
        // (0.5, 0.5): u = 0.75 at scale 2 gives 1.0 instead of 1.5.
        const C3dVector p = centre ? C3dVector {hit.u - 0.5, hit.v - 0.5, 1} : C3dVector {hit.u, hit.v, 1};
        C3dVector k = m.s;
        if (texture.Mapping().kind == CBaseTexture::kMapParametricSized) {
            const auto rowSum
                = [&m](int i) { return m.world.m[3 * i] + m.world.m[3 * i + 1] + m.world.m[3 * i + 2]; };
            // Ties the repeats to the object's size: a matrix with only 4 on its x diagonal gives
            // k.x = 2 * s.x.
            k = C3dVector {m.s.x * 0.5 * rowSum(0), m.s.y * 0.5 * rowSum(1), m.s.z * 0.5 * rowSum(2)};
        }
        SetUVW(s, m.Map(p, k));
        s.w = 1;
        if (centre) {
            s.u += 0.5;
            s.v += 0.5;
        }
        if (gradient)
            SetTangents(s, Normalised(TransposeApply(m.world, hit.dPdu)),
                Normalised(TransposeApply(m.world, hit.dPdv)));
        else
            SetTangents(s, hit.dPdu, hit.dPdv);
        break;
    }
    case CBaseTexture::kMapWorldXZ:
        SetUVW(s, m.Map(hit.worldPoint, m.Half()));
        // v must take the z result before w is overwritten with 1.
        s.v = s.w;
        s.w = 1;
        if (picture)
            SetTangents(s, {1, 0, 0}, {0, 0, 1});
        tail = picture;
        break;
    case CBaseTexture::kMapSpherical:
    case CBaseTexture::kMapNormalSpherical: {
        const bool normal = texture.Mapping().kind == CBaseTexture::kMapNormalSpherical;
        const C3dVector d = DirectionOf(normal ? hit.worldNormal : hit.objectPoint, hit);
        SetUVW(s, m.Map(SpherePoint(d), m.s));
        s.w = 1;
        // (-z, 0, x) is horizontal and perpendicular to the direction, so it points around the
        // vertical axis.
        if (gradient && normal)
            SetTangents(s, {-d.z, 0, d.x}, {-d.x, -1, -d.z});
        else if (gradient)
            SetTangents(s, Normalised(TransposeApply(m.world, {-d.z, 0, d.x})), Normalised(Column1(m.world)));
        break;
    }
    case CBaseTexture::kMapCylindrical: {
        const C3dVector& p = hit.objectPoint;
        const double theta = AngleAbout(p.x, p.z);
        SetUVW(s, m.Map({theta / CMath::_2pi_, (p.y - m.box.min.y) * Inv(m.ext.y), 1}, m.s));
        s.w = 1;
        if (gradient)
            SetTangents(s, Normalised(TransposeApply(m.world, {-p.z, 0, p.x})), Normalised(Column1(m.world)));
        break;
    }
    case CBaseTexture::kMapNoiseScatter: {
        const TextureBasisFn noise = TextureFunctionForType(9);
        const C3dVector& p = hit.objectPoint;
        // The same point in two arrangements, so that u and v get separate noise values.
        double a[3] = {10 * p.x, 10 * p.y, 10 * p.z};
        double b[3] = {10 * p.y, 10 * p.x, -10 * p.z};
        SetUVW(s, m.Map({noise(a, 3), noise(b, 3), 1}, m.s));
        s.w = 1;
        if (gradient)
            SetTangents(s, {1, 0, 0}, {0, 0, 1});
        break;
    }
    case CBaseTexture::kMapProjectTop:
    case CBaseTexture::kMapProjectFront:
    case CBaseTexture::kMapProjectSide:
        Project(hit, s, m, texture.Mapping().kind);
        // Project has already clamped the coordinates to 0 to 1.
        tail = false;
        break;
    case CBaseTexture::kMapObjectCube: {
        // The normal is turned into the object's frame to match the object point, so the faces
        // follow the object as it rotates.
        CubeMap(s, m, hit.objectPoint, TransposeApply(m.world, hit.worldNormal), false);
        break;
    }
    case CBaseTexture::kMapSinusoidalSphere: {
        const C3dVector d = DirectionOf(hit.objectPoint, hit);
        double hx = d.x;
        double hz = d.z;
        const double h = std::sqrt(hx * hx + hz * hz);
        // On the vertical axis any horizontal direction serves; the limit from +z is taken.
        if (h > 0) {
            hx /= h;
            hz /= h;
        } else {
            hx = 0;
            hz = 1;
        }
        // Gives a full turn from 0 to 2 pi: hz = 1 is 0, hx = -1 is pi/2, hz = -1 is pi and hx = 1
        // is 3 pi/2.
        const double theta = hx > 0 ? std::acos(-hz) + CMath::pi_ : std::acos(hz);
        const double phi = CMath::pi_ - std::acos(std::clamp(d.y, -1.0, 1.0));
        // The sine narrows each row towards the poles: the equator spans u from 0 to 1, phi = pi/6
        // spans 0.25 to 0.75, and a pole shrinks to 0.5.
        const C3dVector p {
            ((theta - CMath::pi_) * std::sin(phi) + CMath::pi_) / CMath::_2pi_, phi / CMath::pi_, 1};
        SetUVW(s, m.Map(p, m.s));
        s.w = 1;
        if (gradient)
            SetTangents(s, Normalised(TransposeApply(m.world, {-hz, 0, hx})), Normalised(Column1(m.world)));
        break;
    }
    case CBaseTexture::kMapWorldXY:
        SetUVW(s, m.Map(hit.worldPoint, m.Half()));
        s.w = 1;
        if (picture)
            SetTangents(s, {1, 0, 0}, {0, 1, 0});
        tail = picture;
        break;
    case CBaseTexture::kMapWorldZY:
        SetUVW(s, m.Map(hit.worldPoint, m.Half()));
        s.u = s.w;
        s.w = 1;
        if (picture)
            SetTangents(s, {0, 0, 1}, {0, 1, 0});
        tail = picture;
        break;
    case CBaseTexture::kMapWorldCube:
        CubeMap(s, m, hit.worldPoint, hit.worldNormal, true);
        break;
    // Other kinds keep the zero coordinates and tangents set at the start.
    default:
        break;
    }
    if (!tail)
        return;
    // Mirror wins when both flags are set.
    if (s.mirror != 0)
        MirrorTile(s);
    else if (s.wrap != 0)
        WrapTile(s);
}
