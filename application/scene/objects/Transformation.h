// Where a scene object sits: two authored matrices (own: the shape relative to its origin; offset: the
// origin frame relative to what the parent passes on), each also kept as components that the
// animation tracks drive, and the products derived from them on demand behind a word of cache bits.
// Invariant: a cached product is used only while its bit is set; any write to a matrix or component
// clears the whole word (Invalidate), and a change above the object reaches it through its change
// notice, never through this class. Row vectors: p maps to p·M + t.
#pragma once

#include "application/animation/location/3dLocation.h"
#include "application/math/34Matrix.h"
#include "application/math/3dQuaternion.h"
#include "application/math/3dVector.h"

#include <cstdint>

class C3dObject;

class CTransformation {
public:
    // The components of one matrix: p is scaled, then sheared, then rotated, then translated. Shear
    // (xy, xz, yz): row 1 gains xy·row 0, row 2 gains xz·row 0 and yz·row 1.
    struct SComp {
        C3dLocation location;
        C3dQuaternion rotation;
        C3dVector scale;
        C3dVector shear;

        // A default location, zero scale and shear; the rotation stays as constructed.
        SComp();
        // Position 0 (the other location fields as constructed), identity rotation, scale 1, shear 0.
        void SetIdentity();
    };

    // Cache bits: valid when set.
    static constexpr uint32_t kOwnOffsetValid = 0x1;
    static constexpr uint32_t kWorldValid = 0x2;
    static constexpr uint32_t kInverseWorldValid = 0x4;
    static constexpr uint32_t kLinkValid = 0x8;
    static constexpr uint32_t kInverseLinkValid = 0x10;
    static constexpr uint32_t kLinkCompsValid = 0x20;

    // Parent scale factors are kept this far from 0 and within kMaxInheritedScale.
    static constexpr double kMinInheritedScale = 1e-6;
    static constexpr double kMaxInheritedScale = 10000;

    // owner null: a free-standing transformation without a parent.
    explicit CTransformation(C3dObject* owner = nullptr);

    C3dObject* Owner() const { return m_owner; }

    void ResetBaseComps();
    // Base components, both matrices and both component sets to the identity; caches stale.
    void Reset();
    void Invalidate() { m_cacheFlags = 0; }
    uint32_t CacheFlags() const { return m_cacheFlags; }

    // Components into matrix (Update...Matrix) or matrix into components (Update...Comps); caches stale.
    void UpdateOwnMatrix();
    void UpdateOffsetMatrix();
    void UpdateOwnComps();
    void UpdateOffsetComps();

    // Cached products, computed when their bit is clear.
    const C34Matrix& WorldMatrix() { return (m_cacheFlags & kWorldValid) != 0 ? m_world : ComputeWorld_(); }
    const C34Matrix& LinkMatrix();
    const SComp& LinkComps();
    const C34Matrix& InverseWorldMatrix()
    {
        return (m_cacheFlags & kInverseWorldValid) != 0 ? m_inverseWorld : ComputeInverseWorld_();
    }
    const C34Matrix& InverseLinkMatrix();
    // Stores an inverse of WorldMatrix computed elsewhere and marks it valid.
    void SetInverseWorldMatrix(const C34Matrix& inverse);

    // The link matrix the owner would have with offset in place of its offset matrix.
    C34Matrix LinkMatrixFor(const C34Matrix& offset);
    // Sets the offset matrix so that LinkMatrix becomes link; the offset components are not refreshed
    // (callers that need them run UpdateOffsetComps). Caches stale.
    void SetLinkMatrix(const C34Matrix& link);
    // The parent's link components changed as the owner's link switches say, composed and inverted:
    // the frame the offset matrix hangs from. False when the owner has no parent.
    bool InverseParentFrame(C34Matrix& out);

    // Authored state. Writers call Invalidate (or an Update operation) after a change.
    C34Matrix& OwnMatrix() { return m_own; }
    // The own matrix for writing: every cached product is marked stale first.
    C34Matrix& WritableOwnMatrix()
    {
        Invalidate();
        return m_own;
    }
    C34Matrix& OffsetMatrix() { return m_offset; }
    SComp& OwnComps() { return m_ownComps; }
    SComp& OffsetComps() { return m_offsetComps; }
    const C34Matrix& OwnMatrix() const { return m_own; }
    const C34Matrix& OffsetMatrix() const { return m_offset; }
    const SComp& OwnComps() const { return m_ownComps; }
    const SComp& OffsetComps() const { return m_offsetComps; }
    C3dVector OwnTranslation() const { return {m_own.m[9], m_own.m[10], m_own.m[11]}; }
    C3dVector OffsetTranslation() const { return {m_offset.m[9], m_offset.m[10], m_offset.m[11]}; }
    void SetOwnTranslation(const C3dVector& t);
    void SetOffsetTranslation(const C3dVector& t);

    C3dVector& BaseTranslation() { return m_baseTranslation; }
    C3dQuaternion& BaseRotation() { return m_baseRotation; }
    C3dVector& BaseScale() { return m_baseScale; }

    // Copies matrices, base, cached and authored components; the owner stays and the caches are stale.
    void CopyPlacementFrom(const CTransformation& other);

private:
    void ComputeLink_();
    const C34Matrix& ComputeWorld_();
    const C34Matrix& ComputeInverseWorld_();
    // The parent's link components with the owner's switches applied (no clamping).
    SComp ParentComps_(uint32_t switches);

    C3dVector m_baseTranslation;
    C3dQuaternion m_baseRotation;
    C3dVector m_baseScale {1, 1, 1};
    uint32_t m_cacheFlags = 0;
    C3dObject* m_owner = nullptr;
    C34Matrix m_own;
    C34Matrix m_offset;
    C34Matrix m_ownOffset;
    C34Matrix m_world;
    C34Matrix m_inverseWorld;
    C34Matrix m_link;
    C34Matrix m_inverseLink;
    SComp m_linkComps;
    SComp m_ownComps;
    SComp m_offsetComps;
};

// Builds the matrix of components; with rotation given, its 3x3 block replaces the quaternion.
void ComposeMatrix(const CTransformation::SComp& comps, C34Matrix& out, const C34Matrix* rotation = nullptr);
// The exact inverse of ComposeMatrix for every non-degenerate matrix: Gram-Schmidt on the rows, a
// mirrored matrix giving three negative scales and a proper rotation. Only the position of the
// location is written. With rotation given it receives the rotation rows (translation 0) and the
// quaternion is left alone. A row that collapses (no length left once the earlier rows are taken off)
// gets scale 0, shear 0 and a direction completing a right-handed frame.
void DecomposeMatrix(const C34Matrix& matrix, CTransformation::SComp& comps, C34Matrix* rotation = nullptr);
