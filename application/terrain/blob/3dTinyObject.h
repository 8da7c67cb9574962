// A light-weight render part of a larger object (a tree's branch segments and leaves): a placement
// matrix with its inverse, a box in the owner's space, the owner's material and a reference count,
// behind the ray slots of a scene object. Rays reach a part in the owner's space: the ray's origin and
// direction are the owner-space ones. The per-ray marks live with the render worker that traces the
// ray (CBlobRayState), never on the part, so several workers may test one part at once.
#pragma once

#include "application/math/34Matrix.h"
#include "application/math/3dVector.h"
#include "application/render/Forward.h"
#include "application/scene/geometry/3dBox.h"
#include "framework/foundation/BaseRecord.h"

#include <cstdint>

class C3dMaterial;

class C3dTinyObject : public CBaseRecord {
public:
    explicit C3dTinyObject(const C34Matrix& matrix);
    C3dTinyObject(const C3dTinyObject&) = delete;
    C3dTinyObject& operator=(const C3dTinyObject&) = delete;
    virtual ~C3dTinyObject() = default;

    // The ray slots. Points are in the part's own space for the surface mapping.
    virtual bool PointToUV(
        const C3dVector& point, double& u, double& v, C3dVector& du, C3dVector& dv, int32_t side)
        = 0;
    virtual bool UVToPoint(double u, double v, C3dVector& point, int32_t side) = 0;
    virtual void SnapToSurface(C3dVector&, C3dVector&) { }
    virtual bool Intersect(C3dRay& ray) = 0;
    // The distance of the hit kept for the last ray tested by worker (see CBlobRayState).
    virtual double CachedHitDistance(const C3dRay& ray) = 0;
    virtual bool Contains(const C3dVector& point) = 0;

    void AddRef() { ++m_RefCount; }
    // Deletes the part when the last reference goes.
    void Release();
    int32_t RefCount() const { return m_RefCount; }

    // Marks of the ray's worker: the ray was found to miss the part; the part's hit beyond the ray's
    // far limit is kept for the ray. A mark may be forgotten (the worker's table is finite); the
    // part is then tested again, with the same answer.
    bool MissedRay(const C3dRay& ray) const;
    void SetMissedRay(const C3dRay& ray);
    bool CachedRay(const C3dRay& ray) const;
    void SetCachedRay(const C3dRay& ray);

    C3dMaterial* Material() const { return m_Material; }
    // Not owned, no reference taken: the owner's material.
    void SetMaterial(C3dMaterial* material) { m_Material = material; }
    const C34Matrix& Matrix() const { return m_Matrix; }
    const C34Matrix& Inverse() const { return m_Inverse; }
    const C3dBox& Box() const { return m_Box; }

protected:
    C3dMaterial* m_Material = nullptr;
    C34Matrix m_Matrix;
    C34Matrix m_Inverse;
    C3dBox m_Box {};
    int32_t m_RefCount = 0;
};
