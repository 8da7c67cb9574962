// The square primitive: a two-sided square of side 2 in the object-space plane y = 0, any
// rectangle or parallelogram through the placement. It has one face (part 0) with the normal
// (0, 1, 0), u = (x + 1) / 2 and v = (z + 1) / 2. It encloses nothing; in a boolean group it closes
// itself into a slab 1e-7 thick. Whether it counts as unbounded is a flag of the stored object.
#pragma once

#include "application/objects/primitives/3dPrimitive.h"
#include "application/scene/storage/SceneFactories.h"

#include <cstdint>

class C3dSquare : public C3dPrimitive {
public:
    // Third flag word: the square is treated as unbounded by bounds and ray culling.
    static constexpr uint32_t kUnbounded = 0x4;
    // |d.y| at most this meets nothing (ten times the cube's tolerance).
    static constexpr double kParallel = 1e-5;
    // How far behind its crossing the closing crossing lies, in units of d.
    static constexpr double kThickness = 1e-7;

    C3dSquare() = default;
    ~C3dSquare() override = default;

    static C3dBase* New();

    uint32_t ClassTag() const override { return kClassSquare; }
    const char* ResTypeName() const override { return "C3dSquare"; }

    bool SurfaceAt(const C3dVector& point, int32_t part, double& u, double& v, C3dVector& dPdu,
        C3dVector& dPdv) override;
    bool UVToPoint(double u, double v, C3dVector& point, int32_t& part) override;
    // (0, 1, 0) to world space, whatever the side.
    void NormalAt(C3dVector& out, const C3dVector& point, int32_t side) override;
    int32_t SideCount() override { return 1; }
    bool Intersect(C3dRay& ray) override { return CachedIntersect_(ray); }
    // The crossing, and with closeVolume an invisible one 1e-7 behind it.
    bool LineCrossings(C3dRay& ray, CHitTable& hits, bool closeVolume) override;
    double InsideDepth(const C3dVector&) override { return 1; }
    bool Contains(const C3dVector&) override { return false; }
    bool IsRayInside(const C3dRay&) override { return false; }
    bool IsClosed() override { return false; }
    bool IsUnbounded() override { return (Flags3() & kUnbounded) != 0; }
    bool IsSolid() override { return false; }
    int32_t TriangleCount() override { return 1; }
    const C3dBox& ShapeBox() override;
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;
    C3dNewProc FactoryProc() const override { return &New; }
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;

    [[nodiscard]] static int32_t CreateSharedWireframe();
    static int32_t FreeSharedWireframe();
    // The outline; resolutions not read.
    [[nodiscard]] static int32_t BuildSharedWireframe(int32_t r1, int32_t r2, int32_t r3);
    static CGeometryTables* SharedWireframe();

protected:
    bool NearestHit_(const C3dRay& ray, double bound, SHit& hit) override;

private:
    // The crossing of the ray's line with the square, at any distance.
    static bool Face_(const C3dRay& ray, SHit& hit);
    static void Parameters_(const C3dRay& ray, SHit& hit);
};
