// The cube primitive: the axis-aligned cube of edge 1 about the object-space origin, any box
// through the placement. Sides 0 to 5 are the faces +z, -z, +y, -y, +x, -x; a hit records the
// face's axis (0 x, 1 y, 2 z) as its part and the positive unit vector of that axis as its normal,
// outward on the + faces and inward on the - faces (the tracer turns it to face the ray).
#pragma once

#include "application/objects/primitives/3dPrimitive.h"
#include "application/scene/storage/SceneFactories.h"

#include <cstdint>

class C3dCube : public C3dPrimitive {
public:
    // Direction components of at most this magnitude meet neither face of their axis.
    static constexpr double kParallel = 1e-6;

    C3dCube() = default;
    ~C3dCube() override = default;

    static C3dBase* New();

    uint32_t ClassTag() const override { return kClassCube; }
    const char* ResTypeName() const override { return "C3dCube"; }

    // The face row: x when p.x is exactly +-0.5 (side -1, 4 or 5 as it fits), else y likewise, else z.
    bool SurfaceAt(const C3dVector& point, int32_t side, double& u, double& v, C3dVector& dPdu,
        C3dVector& dPdv) override;
    // The point of side (0 .. 5) with those parameters; another side gives the origin.
    bool UVToPoint(double u, double v, C3dVector& point, int32_t& side) override;
    // The outward normal of side; another side keeps the vector in out. Then to world space.
    void NormalAt(C3dVector& out, const C3dVector& point, int32_t side) override;
    int32_t SideCount() override { return 6; }
    // Faces in the order +x, -x, +y, -y, +z, -z; of equal distances the first face wins.
    bool Intersect(C3dRay& ray) override { return CachedIntersect_(ray); }
    // The entry and the exit of the line (both at one distance for a line that only touches an edge
    // or a corner); closeVolume is not read.
    bool LineCrossings(C3dRay& ray, CHitTable& hits, bool closeVolume) override;
    // 1 - 2 max(|q.x|, |q.y|, |q.z|) of the object point q.
    double InsideDepth(const C3dVector& point) override;
    bool Contains(const C3dVector& point) override;
    bool IsClosed() override { return true; }
    bool IsUnbounded() override { return false; }
    bool IsSolid() override { return true; }
    int32_t TriangleCount() override { return 6; }
    const C3dBox& ShapeBox() override;
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;
    C3dNewProc FactoryProc() const override { return &New; }
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;

    [[nodiscard]] static int32_t CreateSharedWireframe();
    static int32_t FreeSharedWireframe();
    // The fixed 3 x 3 x 3 lattice: each face's outline and middle lines; resolutions not read.
    [[nodiscard]] static int32_t BuildSharedWireframe(int32_t r1, int32_t r2, int32_t r3);
    static CGeometryTables* SharedWireframe();

protected:
    bool NearestHit_(const C3dRay& ray, double bound, SHit& hit) override;

private:
    // Face f (0 .. 5 in the order +x, -x, +y, -y, +z, -z) met by the ray's line, at any distance.
    static bool Face_(const C3dRay& ray, uint32_t face, SHit& hit);
};
