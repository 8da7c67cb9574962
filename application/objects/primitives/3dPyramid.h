// The pyramid primitive: a square base of side 1 at y = -0.5 of the object-space unit box and the
// apex at (0, 0.5, 0). Faces, numbered as hits record them and as Normal takes them: 0 the base, 1
// the -z side, 2 the -x side, 3 the +z side, 4 the +x side. Surface parameters come in three parts:
// 0 the base, 1 the two z sides, 2 the two x sides. The base's recorded normal points up into the
// solid, the sides' outward.
#pragma once

#include "application/objects/primitives/3dPrimitive.h"
#include "application/scene/storage/SceneFactories.h"

#include <cstdint>

class C3dPyramid : public C3dPrimitive {
public:
    // The slopes of the side planes, kept as the stored scenes were made with them (close to 1/sqrt(5)
    // and 2/sqrt(5)).
    static constexpr double kA = 0.44720483191134;
    static constexpr double kB = 0.89443157274056;
    static constexpr double kParallel = 1e-6;

    C3dPyramid() = default;
    ~C3dPyramid() override = default;

    static C3dBase* New();

    uint32_t ClassTag() const override { return kClassPyramid; }
    const char* ResTypeName() const override { return "C3dPyramid"; }

    // All outputs cleared first. Part -1 decides from the point (the apex gives u = v = 0; a point
    // within the cross-section of its height takes the z sides' row when |z| >= |x|, else the x
    // sides'); parts 0 to 2 take their row; a point of no part and another part leave them cleared.
    bool SurfaceAt(const C3dVector& point, int32_t part, double& u, double& v, C3dVector& dPdu,
        C3dVector& dPdv) override;
    // Part 0 sets x and z of the base (y stays); parts 1 and 2 give the point of the mid-plane z = 0
    // or x = 0 at those parameters; another part leaves the point.
    bool UVToPoint(double u, double v, C3dVector& point, int32_t& part) override;
    // The recorded normal of face side; another side keeps the vector in out. Then to world space.
    void NormalAt(C3dVector& out, const C3dVector& point, int32_t side) override;
    int32_t SideCount() override { return 3; }
    // Faces in the order base, -z, -x, +z, +x; of equal distances the first face wins.
    bool Intersect(C3dRay& ray) override { return CachedIntersect_(ray); }
    // The entry and the exit of the line (one distance twice for a line through the apex alone).
    bool LineCrossings(C3dRay& ray, CHitTable& hits, bool closeVolume) override;
    // Distance to the nearest face over the radius of the inscribed sphere.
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
    // The base outline and the four lateral edges; resolutions not read.
    [[nodiscard]] static int32_t BuildSharedWireframe(int32_t r1, int32_t r2, int32_t r3);
    static CGeometryTables* SharedWireframe();

protected:
    bool NearestHit_(const C3dRay& ray, double bound, SHit& hit) override;

private:
    // Face f (0 .. 4) met by the ray's line, at any distance.
    static bool Face_(const C3dRay& ray, uint32_t face, SHit& hit);
};
