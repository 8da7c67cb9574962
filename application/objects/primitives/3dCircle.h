// The disc primitive: x² + z² <= 1 in the plane y = 0, a surface hit from either side. Hits and
// crossings record the normal +y, Normal answers -y (the tracer turns normals toward the ray).
// Side 0 is the half x >= 0, side 1 the half x <= 0 (u mirrored). It closes a volume for boolean
// groups with an invisible second crossing. Its deferred hit keeps the whole hit. Three class-wide
// wireframe tables, one per wireframe resolution.
#pragma once

#include "application/objects/primitives/3dPrimitive.h"
#include "application/scene/storage/SceneFactories.h"

#include <cstdint>

class C3dCircle : public C3dPrimitive {
public:
    static constexpr uint32_t kTableCount = 3;
    // The closing crossing lies this far behind the visible one.
    static constexpr double kClosingGap = 1e-7;

    C3dCircle() = default;
    ~C3dCircle() override = default;

    // A ready cylinder, or null when it cannot be made or is not valid.
    static C3dBase* New();

    uint32_t ClassTag() const override { return kClassCircle; }
    const char* ResTypeName() const override { return "C3dCircle"; }

    // u around from +z, v = 1 - rho: 1 at the centre, 0 on the rim.
    bool SurfaceAt(const C3dVector& point, int32_t side, double& u, double& v, C3dVector& dPdu,
        C3dVector& dPdv) override;
    bool UVToPoint(double u, double v, C3dVector& point, int32_t& side) override;
    void NormalAt(C3dVector& out, const C3dVector& point, int32_t side) override;
    int32_t SideCount() override { return 2; }
    bool Intersect(C3dRay& ray) override { return CachedIntersect_(ray); }
    // One crossing of the disc, and with closeVolume an invisible one kClosingGap behind it.
    bool LineCrossings(C3dRay& ray, CHitTable& hits, bool closeVolume) override;
    double InsideDepth(const C3dVector&) override { return 1; }
    bool IsRayInside(const C3dRay&) override { return false; }
    bool Contains(const C3dVector&) override { return false; }
    bool IsClosed() override { return false; }
    bool IsUnbounded() override { return false; }
    bool IsSolid() override { return false; }
    int32_t TriangleCount() override { return 1; }
    const C3dBox& ShapeBox() override;
    // The rim sampled every 15 degrees.
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;
    C3dNewProc FactoryProc() const override { return &New; }
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;

    [[nodiscard]] static int32_t CreateSharedWireframe();
    static int32_t FreeSharedWireframe();
    // Table 1 from r1 segments, table 2 from r2, table 3 from r3; the first failure ends it.
    [[nodiscard]] static int32_t BuildSharedWireframe(int32_t r1, int32_t r2, int32_t r3);
    // A ring of segments vertices (clamped to 3 .. 1024); 0 or 9.
    [[nodiscard]] static int32_t BuildWireframeTable(CGeometryTables* table, int32_t segments);
    // Table 1 to 3, null before creation.
    static CGeometryTables* SharedWireframe(uint32_t table);
    // The table the views draw: 2 with the first switch, else 1 with the second, else 3.
    static CGeometryTables* DrawnWireframe(bool firstSwitch, bool secondSwitch);

protected:
    bool NearestHit_(const C3dRay& ray, double bound, SHit& hit) override;

private:
    // The crossing of the ray's line with the disc at t (point, normal, surface parameters); false
    // when the line is too flat or passes beside the disc.
    bool Crossing_(const C3dRay& ray, SHit& hit);
};
