// The square spotlight: it lights a pyramid below its apex with soft edges along x and z. Its body
// is the pyramid with apex (0, 0.5, 0) and square base of side 1 at y = -0.5; with the infinite
// switch it runs on down the beam.
#pragma once

#include "application/objects/lights/3dShapedLight.h"

#include <cstdint>

class C3dPyramidLight : public C3dShapedLight {
public:
    static constexpr uint32_t kClassTag = FourCharCode("pyrm");
    static constexpr int32_t kChannelFalloffX = 15;
    static constexpr int32_t kChannelFalloffY = 16;
    static constexpr int32_t kTimelines = 17;
    static constexpr int32_t kClassDescriptionList = 10;
    static constexpr uint32_t kFigureVertices = 7;
    static constexpr uint32_t kFigureEdges = 9;
    // The face normals (a, b) are close to, not exactly, (1, 2) / sqrt(5); the face planes use them.
    static constexpr double kFaceA = 0.44720483191134;
    static constexpr double kFaceB = 0.89443157274056;
    // The base's normal points up into the pyramid, as stored scenes have always rendered it.
    static inline const C3dVector kBaseNormal {0, 1, 0};

    class C3dPyrLightLink : public C3dBase::CLink {
    public:
        int32_t falloffXRes = 0;
        int32_t falloffYRes = 0;
    };

    C3dPyramidLight() = default;
    ~C3dPyramidLight() override;
    static C3dBase* New();

    uint32_t ClassTag() const override { return kClassTag; }
    const char* ResTypeName() const override { return "C3dPyrLightType"; }
    C3dNewProc FactoryProc() const override { return &New; }
    // The class figure through the placement.
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;
    [[nodiscard]] int32_t CopyTo(C3dBase& other) const override;
    void Illumination(
        const C3dBox& scene, const C3dVector& point, C3dColor& color, double& intensity) override;
    SGelPoint GelPoint(const C3dVector& lightPoint) const override;

    int32_t TimelineCount() const override { return kTimelines; }

    // The side is not read.
    bool PointToUV(const C3dVector& point, int32_t side, double& u, double& v) override;
    // Writes no point.
    bool UVToPoint(double, double, C3dVector&, int32_t&) override { return true; }
    void SurfaceAt(
        const C3dVector& point, double& u, double& v, C3dVector& tangentU, C3dVector& tangentV) const;
    int32_t SideCount() override { return 1; }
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

    C3dPyrLightLink* m_PyrLink = nullptr;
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
