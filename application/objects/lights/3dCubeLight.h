// The parallel light: it lights a square column below its emitting top with soft edges along x and
// z. Its body is the cube of side 1 about the origin; with the infinite switch it runs on down the
// beam as a square column.
#pragma once

#include "application/objects/lights/3dShapedLight.h"

#include <cstdint>

class C3dCubeLight : public C3dShapedLight {
public:
    static constexpr uint32_t kClassTag = FourCharCode("cube");
    static constexpr int32_t kChannelFalloffX = 15;
    static constexpr int32_t kChannelFalloffY = 16;
    static constexpr int32_t kTimelines = 17;
    static constexpr int32_t kClassDescriptionList = 9;
    static constexpr uint32_t kFigureVertices = 10;
    static constexpr uint32_t kFigureEdges = 13;
    // Both faces of a pair share the normal of the positive face, as stored scenes have always
    // rendered them.
    static inline const C3dVector kNormalX {1, 0, 0};
    static inline const C3dVector kNormalY {0, 1, 0};
    static inline const C3dVector kNormalZ {0, 0, 1};

    class C3dCubeLightLink : public C3dBase::CLink {
    public:
        int32_t falloffXRes = 0;
        int32_t falloffYRes = 0;
    };

    C3dCubeLight() = default;
    ~C3dCubeLight() override;
    static C3dBase* New();

    uint32_t ClassTag() const override { return kClassTag; }
    const char* ResTypeName() const override { return "C3dCubeLight"; }
    C3dNewProc FactoryProc() const override { return &New; }
    // The class figure through the placement.
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;
    [[nodiscard]] int32_t CopyTo(C3dBase& other) const override;
    void Illumination(
        const C3dBox& scene, const C3dVector& point, C3dColor& color, double& intensity) override;
    SGelPoint GelPoint(const C3dVector& lightPoint) const override;

    int32_t TimelineCount() const override { return kTimelines; }

    // Sides 0 z = 0.5, 1 z = -0.5, 2 y = 0.5, 3 y = -0.5, 4 x = 0.5, 5 x = -0.5; -1 by the point.
    bool PointToUV(const C3dVector& point, int32_t side, double& u, double& v) override;
    bool UVToPoint(double u, double v, C3dVector& point, int32_t& side) override;
    void SurfaceAt(const C3dVector& point, int32_t side, double& u, double& v, C3dVector& tangentU,
        C3dVector& tangentV) const;
    int32_t SideCount() override { return 6; }
    bool Intersect(C3dRay& ray) override;
    bool AllCrossings(C3dRay& ray, CHitTable& hits) override;
    double InsideDepth(const C3dVector&) override { return 1; }
    double GlowFactor(C3dRay&) override { return kGlowFactor; }
    bool Contains(const C3dVector& point) override;
    int32_t TriangleCount() override { return 6; }
    const C3dBox& ShapeBox() override;
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;

    [[nodiscard]] static int32_t CreateSharedWireframe();
    static int32_t FreeSharedWireframe();
    [[nodiscard]] static int32_t BuildSharedWireframe(
        int32_t resolution1, int32_t resolution2, int32_t resolution3);
    static CGeometryTables* SharedWireframe();

    C3dCubeLightLink* m_CubeLink = nullptr;
    float m_FalloffX = 0;
    float m_FalloffY = 0;
    int32_t m_FalloffXRes = 0;
    int32_t m_FalloffYRes = 0;

private:
    SChannel Channel_(int32_t channel);
    SOwnChannels OwnChannels_() override;
    int32_t* PendingNumber_(int32_t index) override;
    [[nodiscard]] int32_t KeepPendingNumbers_(const int32_t* numbers) override;
    void DropPendingNumbers_() override;
};
