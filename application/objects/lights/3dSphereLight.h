// The radial light: it lights every direction alike; its body is the unit sphere about the origin.
#pragma once

#include "application/objects/lights/3dShapedLight.h"

#include <cstdint>

class C3dSphereLight : public C3dShapedLight {
public:
    static constexpr uint32_t kClassTag = FourCharCode("sphr");
    static constexpr uint32_t kFigureVertices = 42;
    static constexpr uint32_t kFigureEdges = 78;

    static C3dBase* New();

    uint32_t ClassTag() const override { return kClassTag; }
    const char* ResTypeName() const override { return "C3dSphereLight"; }
    C3dNewProc FactoryProc() const override { return &New; }
    // The class figure through the placement.
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;
    void Illumination(
        const C3dBox& scene, const C3dVector& point, C3dColor& color, double& intensity) override;
    SGelPoint GelPoint(const C3dVector& lightPoint) const override;

    // Sides 0 (z >= 0) and 1 (z < 0); -1 chooses by the point.
    bool PointToUV(const C3dVector& point, int32_t side, double& u, double& v) override;
    bool UVToPoint(double u, double v, C3dVector& point, int32_t& side) override;
    // PointToUV with its tangents.
    void SurfaceAt(const C3dVector& point, int32_t side, double& u, double& v, C3dVector& tangentU,
        C3dVector& tangentV) const;
    int32_t SideCount() override { return 2; }
    bool Intersect(C3dRay& ray) override;
    bool AllCrossings(C3dRay& ray, CHitTable& hits) override;
    // 1 less the distance of the light-space point from the centre.
    double InsideDepth(const C3dVector& point) override;
    // 1 through the centre, e^-6 at the rim.
    double GlowFactor(C3dRay& ray) override;
    bool Contains(const C3dVector& point) override;
    int32_t TriangleCount() override { return 256; }
    const C3dBox& ShapeBox() override;
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;

    [[nodiscard]] static int32_t CreateSharedWireframe();
    static int32_t FreeSharedWireframe();
    [[nodiscard]] static int32_t BuildSharedWireframe(
        int32_t resolution1, int32_t resolution2, int32_t resolution3);
    static CGeometryTables* SharedWireframe();
};
