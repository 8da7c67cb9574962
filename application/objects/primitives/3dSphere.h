// The sphere primitive: the unit sphere about the object-space origin, any ellipsoid through the
// placement. Surface parameters: v from 0 at the bottom pole (0, -1, 0) to 1 at the top pole; u once
// around the vertical axis. Side 0 is the half z > 0 (u from 0 to 0.5), side 1 the half z <= 0.
// Three class-wide wireframe tables, one per wireframe resolution.
#pragma once

#include "application/objects/primitives/3dPrimitive.h"
#include "application/scene/storage/SceneFactories.h"

#include <cstdint>

class C3dSphere : public C3dPrimitive {
public:
    static constexpr uint32_t kTableCount = 3;

    C3dSphere() = default;
    ~C3dSphere() override = default;

    // A ready sphere, or null when it cannot be made or is not valid.
    static C3dBase* New();

    uint32_t ClassTag() const override { return kClassSphere; }
    const char* ResTypeName() const override { return "C3dSphere"; }

    bool SurfaceAt(const C3dVector& point, int32_t side, double& u, double& v, C3dVector& dPdu,
        C3dVector& dPdv) override;
    // Side 0 gives the z >= 0 half, side 1 the z <= 0 half; other sides are taken as side 1's u with
    // a z >= 0 point.
    bool UVToPoint(double u, double v, C3dVector& point, int32_t& side) override;
    void NormalAt(C3dVector& out, const C3dVector& point, int32_t side) override;
    int32_t SideCount() override { return 2; }
    bool Intersect(C3dRay& ray) override { return CachedIntersect_(ray); }
    // Two crossings for every line that meets the sphere (a tangent line twice at one distance).
    bool LineCrossings(C3dRay& ray, CHitTable& hits, bool closeVolume) override;
    // 1 - |q| for the object point q: 1 at the centre, 0 on the surface, negative outside.
    double InsideDepth(const C3dVector& point) override;
    bool Contains(const C3dVector& point) override;
    bool IsClosed() override { return true; }
    bool IsUnbounded() override { return false; }
    bool IsSolid() override { return true; }
    int32_t TriangleCount() override { return 256; }
    const C3dBox& ShapeBox() override;
    // The box of 600 surface points through matrix: exact under scale and translation.
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;
    C3dNewProc FactoryProc() const override { return &New; }
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;

    [[nodiscard]] static int32_t CreateSharedWireframe();
    static int32_t FreeSharedWireframe();
    // Table 1 from r1 segments, table 2 from r2, table 3 from r3; the first failure ends it. A
    // segment count below 1 leaves its table empty.
    [[nodiscard]] static int32_t BuildSharedWireframe(int32_t r1, int32_t r2, int32_t r3);
    // Table 1 to 3, null before creation.
    static CGeometryTables* SharedWireframe(uint32_t table);
    // The table the views draw: 2 with the first switch, else 1 with the second, else 3.
    static CGeometryTables* DrawnWireframe(bool firstSwitch, bool secondSwitch);

protected:
    bool NearestHit_(const C3dRay& ray, double bound, SHit& hit) override;

private:
    // Roots t1 <= t2 of the object-space line in units of its direction; false when it misses.
    static bool Roots_(const C3dRay& ray, double& t1, double& t2);
    void HitAt_(const C3dRay& ray, double t, SHit& hit);
};
