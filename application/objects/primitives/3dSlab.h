// The infinite slab primitive: the solid layer between y = -1 and y = +1 of object space,
// unbounded in x and z. It keeps no ray cache. Both faces record the normal (0, 1, 0); the tracer
// turns it to face the ray. Picking rays meet a face only within x and z of 10.
#pragma once

#include "application/objects/primitives/3dPrimitive.h"
#include "application/scene/storage/SceneFactories.h"

#include <cstdint>

class C3dSlab : public C3dPrimitive {
public:
    static constexpr double kParallel = 0.00001;
    // Where the two invisible crossings of a line inside the slab and parallel to it lie.
    static constexpr double kFarCrossing = 1000000;

    C3dSlab() = default;
    ~C3dSlab() override = default;

    static C3dBase* New();

    uint32_t ClassTag() const override { return kClassSlab; }
    const char* ResTypeName() const override { return "C3dSlab"; }

    bool SurfaceAt(const C3dVector& point, int32_t side, double& u, double& v, C3dVector& dPdu,
        C3dVector& dPdv) override;
    bool UVToPoint(double u, double v, C3dVector& point, int32_t& side) override;
    void NormalAt(C3dVector& out, const C3dVector& point, int32_t side) override;
    int32_t SideCount() override { return 1; }
    // The nearer face in the window; on a tie the top face.
    bool Intersect(C3dRay& ray) override;
    // Both faces in order; a line inside the slab and parallel to it two invisible crossings at
    // -1,000,000 and 1,000,000. closeVolume is not read.
    bool LineCrossings(C3dRay& ray, CHitTable& hits, bool closeVolume) override;
    // 1 - |y|, within [0, 1].
    double InsideDepth(const C3dVector& point) override;
    bool Contains(const C3dVector& point) override;
    bool IsClosed() override { return true; }
    bool IsUnbounded() override { return true; }
    bool IsSolid() override { return true; }
    int32_t TriangleCount() override { return 2; }
    const C3dBox& ShapeBox() override;
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;
    C3dNewProc FactoryProc() const override { return &New; }
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;

    [[nodiscard]] static int32_t CreateSharedWireframe();
    static int32_t FreeSharedWireframe();
    // The fixed hatched box; the resolutions are not read.
    [[nodiscard]] static int32_t BuildSharedWireframe(int32_t r1, int32_t r2, int32_t r3);
    static CGeometryTables* SharedWireframe();
};
