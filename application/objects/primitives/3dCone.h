// The cone primitive: apex (0, 1, 0), base the disc of radius 1 in the plane y = -1, so the radius at
// height y is (1 - y) / 2. Surface parts: side 0 the base, any other the mantle (side 2 with u
// mirrored); hits record part 1 for the base and 2 for the mantle. Its deferred hit keeps the whole
// hit. Three class-wide wireframe tables, one per wireframe resolution.
#pragma once

#include "application/objects/primitives/3dPrimitive.h"
#include "application/scene/storage/SceneFactories.h"

#include <cstdint>

class C3dCone : public C3dPrimitive {
public:
    static constexpr uint32_t kTableCount = 3;
    // Parts of a hit.
    static constexpr int32_t kPartBase = 1;
    static constexpr int32_t kPartMantle = 2;

    C3dCone() = default;
    ~C3dCone() override = default;

    // A ready cylinder, or null when it cannot be made or is not valid.
    static C3dBase* New();

    uint32_t ClassTag() const override { return kClassCone; }
    const char* ResTypeName() const override { return "C3dCone"; }

    // Base values on side 0, or with side -1 for a point exactly at y = -1 inside the rim; mantle
    // values otherwise (all 0 beyond the cone's height).
    bool SurfaceAt(const C3dVector& point, int32_t side, double& u, double& v, C3dVector& dPdu,
        C3dVector& dPdv) override;
    bool UVToPoint(double u, double v, C3dVector& point, int32_t& side) override;
    void NormalAt(C3dVector& out, const C3dVector& point, int32_t side) override;
    int32_t SideCount() override { return 2; }
    bool Intersect(C3dRay& ray) override { return CachedIntersect_(ray); }
    // At most two crossings: the base, then the mantle roots, in increasing distance.
    bool LineCrossings(C3dRay& ray, CHitTable& hits, bool closeVolume) override;
    // The nearer of the distances to the base and to the mantle over the radius of the inscribed
    // circle: 1 at its centre, 0 on the surface.
    double InsideDepth(const C3dVector& point) override;
    bool Contains(const C3dVector& point) override;
    bool IsClosed() override { return true; }
    bool IsUnbounded() override { return false; }
    bool IsSolid() override { return true; }
    int32_t TriangleCount() override { return 32; }
    const C3dBox& ShapeBox() override;
    // The base rim sampled every 15 degrees and the apex.
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;
    C3dNewProc FactoryProc() const override { return &New; }
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;

    [[nodiscard]] static int32_t CreateSharedWireframe();
    static int32_t FreeSharedWireframe();
    // Table 1 from r1 segments, table 2 from r2, table 3 from r3; the first failure ends it.
    [[nodiscard]] static int32_t BuildSharedWireframe(int32_t r1, int32_t r2, int32_t r3);
    // A base ring of segments vertices (clamped to 3 .. 1024) joined to the apex; 0 or 9.
    [[nodiscard]] static int32_t BuildWireframeTable(CGeometryTables* table, int32_t segments);
    // Table 1 to 3, null before creation.
    static CGeometryTables* SharedWireframe(uint32_t table);
    // The table the views draw: 2 with the first switch, else 1 with the second, else 3.
    static CGeometryTables* DrawnWireframe(bool firstSwitch, bool secondSwitch);

protected:
    bool NearestHit_(const C3dRay& ray, double bound, SHit& hit) override;

private:
    // The candidates of the ray's line in their order (base, then the mantle roots ascending); each
    // filled hit goes to accept, which answers whether to go on.
    template<typename Accept> void Candidates_(const C3dRay& ray, Accept&& accept);
};
