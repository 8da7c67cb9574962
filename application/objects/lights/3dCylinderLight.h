// The round parallel light: it lights a round column below its emitting top. Its body is the
// cylinder of radius 1 from y = -1 to y = 1; with the infinite switch it runs on down the beam.
#pragma once

#include "application/objects/lights/3dShapedLight.h"

#include <cstdint>

// Adds one parameter to the shaped light, the edge exponent, with its own channel, key number and
// pending link. The body is fixed at unit size, so position and size in the scene come from the
// placement's matrices.
class C3dCylinderLight : public C3dShapedLight {
public:
    static constexpr uint32_t kClassTag = FourCharCode("cyln");
    // The first channel after those common to all lights, equal to kChannelClass. kTimelines must
    // stay one above it, as TimelineCount reports channels 0 to 15.
    static constexpr int32_t kChannelEdgeFalloff = 15;
    static constexpr int32_t kTimelines = 16;
    static constexpr int32_t kClassDescriptionList = 11;
    // Two rings of six points and the two ends of the beam line. Both figure counts size the
    // arrays in BuildSharedWireframe, so they have to change together with its loops.
    static constexpr uint32_t kFigureVertices = 14;
    static constexpr uint32_t kFigureEdges = 19;

    // Holds the key number of the edge channel while it is pending; KeepPendingNumbers_ creates it
    // and DropPendingNumbers_ deletes it.
    class C3dCylLightLink : public C3dBase::CLink {
    public:
        int32_t edgeFalloffRes = 0;
    };

    C3dCylinderLight() = default;
    ~C3dCylinderLight() override;
    static C3dBase* New();

    uint32_t ClassTag() const override { return kClassTag; }
    const char* ResTypeName() const override { return "C3dCylLight"; }
    C3dNewProc FactoryProc() const override { return &New; }
    // The class figure through the placement.
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;
    [[nodiscard]] int32_t CopyTo(C3dBase& other) const override;
    void Illumination(
        const C3dBox& scene, const C3dVector& point, C3dColor& color, double& intensity) override;
    // Takes a point already in the light's coordinates, not a world point.
    SGelPoint GelPoint(const C3dVector& lightPoint) const override;

    int32_t TimelineCount() const override { return kTimelines; }

    // Sides 0 top cap, 1 bottom cap, 2 lateral z >= 0, 3 lateral z < 0; -1 by the point.
    bool PointToUV(const C3dVector& point, int32_t side, double& u, double& v) override;
    bool UVToPoint(double u, double v, C3dVector& point, int32_t& side) override;
    void SurfaceAt(const C3dVector& point, int32_t side, double& u, double& v, C3dVector& tangentU,
        C3dVector& tangentV) const;
    int32_t SideCount() override { return 1; }
    bool Intersect(C3dRay& ray) override;
    bool AllCrossings(C3dRay& ray, CHitTable& hits) override;
    double InsideDepth(const C3dVector&) override { return 1; }
    double GlowFactor(C3dRay&) override { return kGlowFactor; }
    bool Contains(const C3dVector& point) override;
    int32_t TriangleCount() override { return 32; }
    const C3dBox& ShapeBox() override;
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;

    // The figure belongs to the class, not to an instance: freeing it takes it from every cylinder
    // light.
    [[nodiscard]] static int32_t CreateSharedWireframe();
    static int32_t FreeSharedWireframe();
    [[nodiscard]] static int32_t BuildSharedWireframe(
        int32_t resolution1, int32_t resolution2, int32_t resolution3);
    static CGeometryTables* SharedWireframe();

    // Exponent applied to 1 - r², r being the distance from the axis: 0 gives a hard edge, and
    // larger values narrow the bright core.
    double m_EdgeFalloff = 0;
    // Owned, and null when nothing is pending.
    C3dCylLightLink* m_CylLink = nullptr;
    // Key resource number of the edge channel; OwnChannels_ hands out its address, so the base
    // class can change it.
    int32_t m_EdgeFalloffRes = 0;

private:
    SChannel Channel_();
    SOwnChannels OwnChannels_() override;
    int32_t* PendingNumber_(int32_t index) override;
    [[nodiscard]] int32_t KeepPendingNumbers_(const int32_t* numbers) override;
    void DropPendingNumbers_() override;
};
