// The infinite plane primitive: the plane y = 0 of object space, unbounded in x and z (ground,
// water, cloud layers). It keeps no ray cache. Picking rays meet it only within its drawn grid
// (x and z within 10) unless they ask for unbounded planes; render rays meet it everywhere. Hits
// carry u = x / 10 and v = z / 10; PointToUV and UVToPoint use the centred 20-unit parameters of the
// drawn grid instead.
#pragma once

#include "application/objects/primitives/3dPrimitive.h"
#include "application/scene/storage/SceneFactories.h"

#include <cstdint>

class C3dPlane : public C3dPrimitive {
public:
    // Second flag word: the group code marks a boolean member before rendering.
    static constexpr uint32_t kBooleanMember = 0x40;
    // Parallel rays: |d.y| below this.
    static constexpr double kParallel = 0.00001;
    // The depth of the solid that closing crossings give the plane.
    static constexpr double kFloorDepth = 1000000;

    C3dPlane() = default;
    ~C3dPlane() override = default;

    static C3dBase* New();

    uint32_t ClassTag() const override { return kClassPlane; }
    const char* ResTypeName() const override { return "C3dPlane"; }

    bool SurfaceAt(const C3dVector& point, int32_t side, double& u, double& v, C3dVector& dPdu,
        C3dVector& dPdv) override;
    bool UVToPoint(double u, double v, C3dVector& point, int32_t& side) override;
    // (0, 1, 0), not transformed.
    void NormalAt(C3dVector& out, const C3dVector& point, int32_t side) override;
    int32_t SideCount() override { return 1; }
    bool Intersect(C3dRay& ray) override;
    // The surface crossing, and with closeVolume an invisible floor crossing 1,000,000 below.
    bool LineCrossings(C3dRay& ray, CHitTable& hits, bool closeVolume) override;
    double InsideDepth(const C3dVector&) override { return 1; }
    // Below the plane, and only while the object is a boolean member.
    bool Contains(const C3dVector& point) override;
    bool IsRayInside(const C3dRay&) override { return false; }
    bool IsClosed() override { return false; }
    bool IsUnbounded() override { return true; }
    bool IsSolid() override { return false; }
    int32_t TriangleCount() override { return 1; }
    const C3dBox& ShapeBox() override;
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;
    C3dNewProc FactoryProc() const override { return &New; }
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;

    [[nodiscard]] static int32_t CreateSharedWireframe();
    static int32_t FreeSharedWireframe();
    // The fixed grid: nine lines across x and nine across z; the resolutions are not read.
    [[nodiscard]] static int32_t BuildSharedWireframe(int32_t r1, int32_t r2, int32_t r3);
    static CGeometryTables* SharedWireframe();
};
