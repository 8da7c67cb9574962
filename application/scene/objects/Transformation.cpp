/*
 * Keeps an object's placement as two matrices, own and offset, and derives the link and world
 * matrices from them on demand. The link is the offset carried through the parent's link, and the
 * world is the own matrix times the link; children build on the link, so a parent's own matrix
 * never reaches them. Link switches make a child drop parts of the parent's frame, which needs the
 * matrix split into rotation, scale and shear and put together again. Derived matrices are cached
 * under bits of m_cacheFlags, and changing an input clears the bits of this object alone.
 */
#include "application/scene/objects/Transformation.h"

#include "application/scene/objects/3dObject.h"
#include "framework/foundation/Math.h"

#include <cmath>

namespace {

// Elements 9 to 11 are the fourth row. Points are row vectors, so in a product the left matrix
// acts first.
C3dVector Translation(const C34Matrix& m)
{
    return {m.m[9], m.m[10], m.m[11]};
}

void SetTranslationRow(C34Matrix& m, const C3dVector& t)
{
    m.SetTranslation(t.x, t.y, t.z);
}

// A unit vector orthogonal to the unit vectors given (count 0, 1 or 2), for a collapsed row.
C3dVector CompleteFrame(const C3dVector* units, int count, int axis)
{
    if (count == 2)
        return CrossProduct(units[0], units[1]);
    // Tries the coordinate axes in turn, starting with the row's own, and removes what lies along
    // the given units. With (0, 1, 0) given and axis 1, y leaves nothing and z is taken.
    for (int k = 0; k < 3; ++k) {
        const int which = (axis + k) % 3;
        C3dVector e(which == 0 ? 1 : 0, which == 1 ? 1 : 0, which == 2 ? 1 : 0);
        for (int i = 0; i < count; ++i)
            e = VectorDifference(e, units[i].MulScalar(DotProduct(e, units[i])));
        const double len = std::sqrt(e.SquaredLength());
        // One unit vector cannot be close to all three axes, so some axis always keeps more than
        // half its length.
        if (len > 0.5)
            return e.MulScalar(1 / len);
    }
    return {};
}

// A residual row counts as collapsed when nothing measurable is left of it.
bool Collapsed(double residual, double original)
{
    // The negated comparison also counts NaN as collapsed. The limit is relative: for a row of
    // length 100, a residual of 1e-10 or less is nothing. When both arguments are the same length,
    // a tiny finite row still passes and only zero collapses.
    return !(residual > 1e-12 * original) || residual == 0;
}

// Scale factors within (-min, min) become min with their sign, then all are clamped.
void ClampScale(C3dVector& s)
{
    for (double* f : {&s.x, &s.y, &s.z}) {
        // Zero is pushed away from zero too, so the frame keeps three usable axes. signbit tells
        // -0 from 0, so a zero scale that DecomposeMatrix negated stays on the negative side.
        if (-CTransformation::kMinInheritedScale < *f && *f < CTransformation::kMinInheritedScale)
            *f = std::signbit(*f) ? -CTransformation::kMinInheritedScale
                                  : CTransformation::kMinInheritedScale;
        *f = std::fmax(
            -CTransformation::kMaxInheritedScale, std::fmin(CTransformation::kMaxInheritedScale, *f));
    }
}

} // namespace

// A default SComp is not the identity: composed as it is, its zero scale gives a matrix of zero
// rows. Call SetIdentity or fill it first.
CTransformation::SComp::SComp()
    : scale(0, 0, 0)
    , shear(0, 0, 0)
{
}

void CTransformation::SComp::SetIdentity()
{
    location.position.Clear();
    rotation.SetIdentity();
    scale.Set(1, 1, 1);
    shear.Clear();
}

// A given rotation matrix replaces comps.rotation, and its translation is ignored.
void ComposeMatrix(const CTransformation::SComp& comps, C34Matrix& out, const C34Matrix* rotation)
{
    C34Matrix rot;
    if (rotation != nullptr)
        rot = *rotation;
    else
        rot.SetFromQuaternion(comps.rotation);
    const C3dVector r0 = MatrixRow(rot, 0);
    const C3dVector r1 = MatrixRow(rot, 1);
    const C3dVector r2 = MatrixRow(rot, 2);
    const C3dVector& h = comps.shear;
    // Shear adds the plain rotation rows before scaling, the order DecomposeMatrix undoes. Without
    // rotation, scale.y 2 and shear.x 0.5 give row 1 as (0.5, 1, 0) times 2, or (1, 2, 0).
    const C3dVector row2 = C3dVector::Add(C3dVector::Add(r2, r0.MulScalar(h.y)), r1.MulScalar(h.z));
    const C3dVector row1 = C3dVector::Add(r1, r0.MulScalar(h.x));
    SetMatrixRow(out, 0, r0.MulScalar(comps.scale.x));
    SetMatrixRow(out, 1, row1.MulScalar(comps.scale.y));
    SetMatrixRow(out, 2, row2.MulScalar(comps.scale.z));
    SetTranslationRow(out, comps.location.position);
}

// Orthogonalises the rows in order: what is left of each row gives its axis and scale, what was
// removed gives the shear. A collapsed row gets scale 0 and a made-up axis, so the rotation stays
// a full frame.
void DecomposeMatrix(const C34Matrix& matrix, CTransformation::SComp& comps, C34Matrix* rotation)
{
    comps.location.position = Translation(matrix);
    C3dVector u[3];
    const C3dVector row0 = MatrixRow(matrix, 0);
    const C3dVector row1 = MatrixRow(matrix, 1);
    const C3dVector row2 = MatrixRow(matrix, 2);

    double sx = std::sqrt(row0.SquaredLength());
    const bool flat0 = Collapsed(sx, sx);
    if (flat0)
        sx = 0;
    u[0] = flat0 ? C3dVector {} : row0.MulScalar(1 / sx);

    // Rows after a collapsed first row are measured against the frame completed later.
    double sy = 0, sz = 0, xy = 0, xz = 0, yz = 0;
    if (!flat0) {
        const double k = DotProduct(row1, u[0]);
        const C3dVector r1 = VectorDifference(row1, u[0].MulScalar(k));
        sy = std::sqrt(r1.SquaredLength());
        if (Collapsed(sy, std::sqrt(row1.SquaredLength()))) {
            sy = 0;
            u[1] = CompleteFrame(u, 1, 1);
        } else {
            u[1] = r1.MulScalar(1 / sy);
            // Divided by the row's scale because ComposeMatrix multiplies the shear by it again:
            // row 1 of (1, 2, 0) against (1, 0, 0) has k 1 and sy 2, hence 0.5.
            xy = k / sy;
        }
        const double k2 = DotProduct(row2, u[0]);
        C3dVector r2 = VectorDifference(row2, u[0].MulScalar(k2));
        const double k3 = DotProduct(r2, u[1]);
        r2 = VectorDifference(r2, u[1].MulScalar(k3));
        sz = std::sqrt(r2.SquaredLength());
        if (Collapsed(sz, std::sqrt(row2.SquaredLength()))) {
            sz = 0;
            u[2] = CompleteFrame(u, 2, 2);
        } else {
            u[2] = r2.MulScalar(1 / sz);
            xz = k2 / sz;
            yz = k3 / sz;
        }
    } else {
        // Without a first row the other two are kept as they are, orthogonalised among themselves.
        sy = std::sqrt(row1.SquaredLength());
        if (Collapsed(sy, sy)) {
            sy = 0;
            u[1] = CompleteFrame(u, 0, 1);
        } else {
            u[1] = row1.MulScalar(1 / sy);
        }
        const double k3 = DotProduct(row2, u[1]);
        const C3dVector r2 = VectorDifference(row2, u[1].MulScalar(k3));
        sz = std::sqrt(r2.SquaredLength());
        if (Collapsed(sz, std::sqrt(row2.SquaredLength()))) {
            sz = 0;
            u[2] = CompleteFrame(&u[1], 1, 2);
        } else {
            u[2] = r2.MulScalar(1 / sz);
            yz = k3 / sz;
        }
        // The cross product makes this frame right-handed, so the mirror test below leaves it
        // alone.
        u[0] = CrossProduct(u[1], u[2]);
    }

    // A quaternion cannot hold a mirroring, so it moves into the scale. Negating three axes turns
    // the handedness, and negating the scales as well keeps the product, shear included. A mirror
    // in x becomes a half turn about x with scale (-1, -1, -1).
    if (DotProduct(u[0], CrossProduct(u[1], u[2])) < 0.0) {
        for (C3dVector& v : u)
            v.Scale(-1);
        sx = -sx;
        sy = -sy;
        sz = -sz;
    }
    comps.scale.Set(sx, sy, sz);
    comps.shear.Set(xy, xz, yz);
    C34Matrix rot;
    for (int r = 0; r < 3; ++r)
        SetMatrixRow(rot, r, u[r]);
    rot.SetTranslation(0, 0, 0);
    // With a matrix requested, comps.rotation is not written.
    if (rotation != nullptr)
        *rotation = rot;
    else
        rot.ToQuaternion(comps.rotation);
}

CTransformation::CTransformation(C3dObject* owner)
    : m_owner(owner)
{
    ResetBaseComps();
    Reset();
}

void CTransformation::ResetBaseComps()
{
    m_baseTranslation.Clear();
    m_baseRotation.SetIdentity();
    m_baseScale.Set(1, 1, 1);
}

void CTransformation::Reset()
{
    ResetBaseComps();
    m_own.SetIdentity();
    m_offset.SetIdentity();
    m_ownComps.SetIdentity();
    m_offsetComps.SetIdentity();
    m_cacheFlags = 0;
}

// Use after editing the components; UpdateOwnComps goes the other way, after editing the matrix.
// Each overwrites its target, so calling the wrong one loses the edit.
void CTransformation::UpdateOwnMatrix()
{
    m_cacheFlags = 0;
    ComposeMatrix(m_ownComps, m_own);
}

void CTransformation::UpdateOffsetMatrix()
{
    m_cacheFlags = 0;
    ComposeMatrix(m_offsetComps, m_offset);
}

void CTransformation::UpdateOwnComps()
{
    m_cacheFlags = 0;
    DecomposeMatrix(m_own, m_ownComps);
}

void CTransformation::UpdateOffsetComps()
{
    m_cacheFlags = 0;
    DecomposeMatrix(m_offset, m_offsetComps);
}

// Only the matrix changes. m_ownComps keeps the former position until UpdateOwnComps runs, and
// UpdateOwnMatrix before that would bring it back.
void CTransformation::SetOwnTranslation(const C3dVector& t)
{
    SetTranslationRow(m_own, t);
    m_cacheFlags = 0;
}

void CTransformation::SetOffsetTranslation(const C3dVector& t)
{
    SetTranslationRow(m_offset, t);
    m_cacheFlags = 0;
}

// Does not look at kWorldValid itself but always rebuilds. Without a parent the link equals the
// offset, so the own-offset product is the world.
const C34Matrix& CTransformation::ComputeWorld_()
{
    if (m_owner != nullptr && m_owner->Parent() != nullptr) {
        m_world = C34Matrix::Product(m_own, LinkMatrix());
    } else {
        if ((m_cacheFlags & kOwnOffsetValid) == 0) {
            m_ownOffset = C34Matrix::Product(m_own, m_offset);
            m_cacheFlags |= kOwnOffsetValid;
        }
        m_world = m_ownOffset;
    }
    m_cacheFlags |= kWorldValid;
    return m_world;
}

const C34Matrix& CTransformation::LinkMatrix()
{
    if ((m_cacheFlags & kLinkValid) == 0) {
        ComputeLink_();
        m_cacheFlags |= kLinkValid;
    }
    return m_link;
}

const CTransformation::SComp& CTransformation::LinkComps()
{
    if ((m_cacheFlags & kLinkCompsValid) == 0) {
        DecomposeMatrix(LinkMatrix(), m_linkComps);
        m_cacheFlags |= kLinkCompsValid;
    }
    return m_linkComps;
}

const C34Matrix& CTransformation::ComputeInverseWorld_()
{
    m_inverseWorld = WorldMatrix().Inverse();
    m_cacheFlags |= kInverseWorldValid;
    return m_inverseWorld;
}

const C34Matrix& CTransformation::InverseLinkMatrix()
{
    if ((m_cacheFlags & kInverseLinkValid) == 0) {
        m_inverseLink = LinkMatrix().Inverse();
        m_cacheFlags |= kInverseLinkValid;
    }
    return m_inverseLink;
}

// Stores the caller's inverse without checking it against the world matrix; the next change of an
// input discards it.
void CTransformation::SetInverseWorldMatrix(const C34Matrix& inverse)
{
    m_inverseWorld = inverse;
    m_cacheFlags |= kInverseWorldValid;
}

// Needs an owner with a parent. Works on a copy, so the parent's cached components stay whole for
// its other children.
CTransformation::SComp CTransformation::ParentComps_(uint32_t switches)
{
    SComp comps = m_owner->Parent()->Placement().LinkComps();
    if (switches & C3dObject::kLinkNoRotation)
        comps.rotation.SetIdentity();
    if (switches & C3dObject::kLinkNoScale) {
        comps.scale.Set(1, 1, 1);
        comps.shear.Clear();
    }
    if (switches & C3dObject::kLinkNoShear)
        comps.shear.Clear();
    return comps;
}

void CTransformation::ComputeLink_()
{
    C3dObject* parent = m_owner != nullptr ? m_owner->Parent() : nullptr;
    if (parent == nullptr) {
        m_link = m_offset;
        return;
    }
    const uint32_t switches = m_owner->Flags() & C3dObject::kLinkSwitches;
    CTransformation& above = parent->Placement();
    // Without switches the parent's matrix is used directly, with no split and no clamping of
    // scale.
    if (switches == 0) {
        m_link = C34Matrix::Product(m_offset, above.LinkMatrix());
        return;
    }
    SComp comps = ParentComps_(switches);
    ClampScale(comps.scale);
    C34Matrix frame;
    ComposeMatrix(comps, frame);
    m_link = C34Matrix::Product(m_offset, frame);
    const C3dVector t = OffsetTranslation();
    C3dVector placed;
    // The switched frame settles the axes; this chain settles the position, first match wins. With
    // the parent's link at x 10 and scale 2, an offset of x 1 lands at 1 when unlinked, at 11 when
    // translate-only and at 12 through the full link. Dropping scale or rotation therefore still
    // lets the origin follow the whole parent matrix.
    if (parent->ClassTag() == C3dObject::kClassPath) {
        above.LinkMatrix().TransformPoint(t, placed);
    } else if (switches & C3dObject::kLinkUnlinked) {
        placed = t;
    } else if (switches & C3dObject::kLinkTranslateOnly) {
        placed = C3dVector::Add(t, Translation(above.LinkMatrix()));
    } else if (switches & (C3dObject::kLinkNoScale | C3dObject::kLinkNoRotation)) {
        above.LinkMatrix().TransformPoint(t, placed);
    } else {
        return;
    }
    SetTranslationRow(m_link, placed);
}

// Returns false and leaves out untouched when there is no parent.
bool CTransformation::InverseParentFrame(C34Matrix& out)
{
    if (m_owner == nullptr || m_owner->Parent() == nullptr)
        return false;
    const SComp comps = ParentComps_(m_owner->Flags() & C3dObject::kLinkSwitches);
    C34Matrix frame;
    ComposeMatrix(comps, frame);
    out = frame.Inverse();
    return true;
}

// Answers what the link would be with another offset by swapping it in for one computation. m_link
// is restored along with the flags, since those may declare it valid; the result is returned by
// value for the same reason.
C34Matrix CTransformation::LinkMatrixFor(const C34Matrix& offset)
{
    const C34Matrix saved = m_offset;
    const uint32_t flags = m_cacheFlags;
    const C34Matrix link = m_link;
    m_offset = offset;
    m_cacheFlags &= ~kLinkValid;
    const C34Matrix result = LinkMatrix();
    m_offset = saved;
    m_link = link;
    m_cacheFlags = flags;
    return result;
}

// Solves for the offset that yields the given link under the current parent and switches. The own
// matrix stays, so the world moves with the link, and m_offsetComps is not refreshed here.
void CTransformation::SetLinkMatrix(const C34Matrix& link)
{
    C3dObject* parent = m_owner != nullptr ? m_owner->Parent() : nullptr;
    if (parent == nullptr) {
        m_offset = link;
        m_cacheFlags = 0;
        return;
    }
    CTransformation& above = parent->Placement();
    const uint32_t switches = m_owner->Flags() & C3dObject::kLinkSwitches;
    if (switches == 0) {
        m_offset = C34Matrix::Product(link, above.InverseLinkMatrix());
        m_cacheFlags = 0;
        return;
    }
    C34Matrix inverse;
    InverseParentFrame(inverse);
    m_offset = C34Matrix::Product(link, inverse);
    const C3dVector t = Translation(link);
    C3dVector placed;
    // The same precedence as the link matrix: a path parent always carries the origin through its
    // whole frame.
    if (parent->ClassTag() == C3dObject::kClassPath) {
        above.InverseLinkMatrix().TransformPoint(t, placed);
        SetTranslationRow(m_offset, placed);
    } else if (switches & C3dObject::kLinkUnlinked) {
        SetTranslationRow(m_offset, t);
    } else if (switches & C3dObject::kLinkTranslateOnly) {
        // Undoes the translate-only sum: a link at x 11 under a parent link at x 10 gives offset x
        // 1.
        SetTranslationRow(m_offset, VectorDifference(t, Translation(above.LinkMatrix())));
    } else if (switches & (C3dObject::kLinkNoScale | C3dObject::kLinkNoRotation)) {
        above.InverseLinkMatrix().TransformPoint(t, placed);
        SetTranslationRow(m_offset, placed);
    }
    m_cacheFlags = 0;
}

void CTransformation::CopyPlacementFrom(const CTransformation& other)
{
    m_own = other.m_own;
    m_offset = other.m_offset;
    m_baseTranslation = other.m_baseTranslation;
    m_baseRotation = other.m_baseRotation;
    m_baseScale = other.m_baseScale;
    m_ownOffset = other.m_ownOffset;
    m_world = other.m_world;
    m_inverseWorld = other.m_inverseWorld;
    m_link = other.m_link;
    m_inverseLink = other.m_inverseLink;
    m_linkComps = other.m_linkComps;
    m_ownComps = other.m_ownComps;
    m_offsetComps = other.m_offsetComps;
    // The owner is not copied, and the link and world depend on its parent and switches, so the
    // copied caches are marked stale and get rebuilt.
    m_cacheFlags = 0;
}
