// The sun as a light: no shape, light from one direction everywhere. It carries the sun's settings
// the sky reads (the direction toward the sun, the disc and halo colours) and keeps what the sky
// computed and wrote back (sun direction, sunlight colour and intensity). The sky ties itself to the
// light on every update and unties itself when destroyed (ForgetSky).
#pragma once

#include "application/math/3dColor.h"
#include "application/math/3dVector.h"
#include "application/math/z3dC3Vct.h"
#include "application/objects/lights/3dLight.h"

#include <cstdint>

class C3dSky;

class C3dSunLight : public C3dLight {
public:
    static constexpr uint32_t kClassTag = FourCharCode("sunl");
    static constexpr int32_t kChannelDiscColor = 15;
    static constexpr int32_t kChannelHaloColor = 16;
    static constexpr int32_t kChannelSunVector = 17;
    // Markers: the camera mode bit that shows them, the sky bit that carries the sun vector through
    // the camera, their colours, and the size of a sun light other than the document's.
    static constexpr uint32_t kMarkerCameraMode = 0x4000;
    static constexpr uint32_t kSkyCameraSun = 0x200;
    static constexpr uint32_t kSunMarkerColor = 0xA0A000;
    static constexpr uint32_t kOppositeMarkerColor = 0x0000A0;
    static constexpr double kOtherSunScale = 0.6;
    static constexpr int32_t kSunChannels = 3;
    static constexpr int32_t kTimelines = 18;
    static constexpr int32_t kClassDescriptionList = 4;
    static constexpr uint32_t kPartSize = 64;
    // The name of a document's own sun light.
    static constexpr const char* kSunlightName = "sunlight";

    class C3dSunLightLink : public C3dBase::CLink {
    public:
        int32_t channelRes[kSunChannels] = {};
    };

    C3dSunLight() = default;
    ~C3dSunLight() override;
    static C3dBase* New();

    uint32_t ClassTag() const override { return kClassTag; }
    const char* ResTypeName() const override { return "C3dSunLight"; }
    C3dNewProc FactoryProc() const override { return &New; }
    // The object defaults, white at intensity 1 and the sun's own defaults; the attribute bits and
    // the other light fields stay.
    void SetDefaults() override;
    void DeleteLink() override;
    // Makes this light a copy of source, all but the sky it is tied to; 9 when the gradient cannot be
    // copied.
    [[nodiscard]] int32_t CopySun(const C3dSunLight& source);
    // The sky's sunlight at the point when a sky that derives it from the atmosphere updated this
    // light, else the sunlight colour and intensity the sky last wrote.
    void Illumination(
        const C3dBox& scene, const C3dVector& point, C3dColor& color, double& intensity) override;
    // The same with the atmosphere's march state and random stream of the ray's render worker.
    void IlluminationFor(const C3dRay& ray, const C3dBox& scene, const C3dVector& point, C3dColor& color,
        double& intensity) override;
    // Only in animation mode; a changed sun vector is made unit.
    [[nodiscard]] int32_t EvaluateAt(double time, bool& changed, int32_t track) override;

    [[nodiscard]] int32_t CreateTimeline(int32_t track) override;
    void BindTimelines() override;
    int32_t TimelineCount() const override { return kTimelines; }
    [[nodiscard]] int32_t TimelineName(int32_t track, CMemBlock& text) override;
    [[nodiscard]] int32_t KeyChanges(double time, bool& changed, const SKeying& keying) override;
    uint32_t RecordSize() const override { return C3dLight::RecordSize() + kPartSize; }
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;
    [[nodiscard]] int32_t ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier) override;
    [[nodiscard]] int32_t WriteResource(CResourceEnv* env, CSubscriber& block) override;
    // 1 as soon as a key resource of channels 15 to 17 cannot be removed.
    [[nodiscard]] int32_t RemoveResource(CSubscriber& block, int32_t identifier) override;

    // The sky ties and unties itself.
    C3dSky* Sky() const { return m_Sky; }
    void SetSky(C3dSky* sky) { m_Sky = sky; }
    // Clears the tie when it names sky.
    void ForgetSky(const C3dSky* sky);

    // No surface.
    bool IsSelectable() override { return false; }
    bool PointToUV(const C3dVector&, int32_t, double&, double&) override { return false; }
    bool UVToPoint(double, double, C3dVector&, int32_t&) override { return false; }
    int32_t SideCount() override { return 1; }
    bool Intersect(C3dRay&) override { return false; }
    bool AllCrossings(C3dRay&, CHitTable&) override { return true; }
    double InsideDepth(const C3dVector&) override { return 1; }
    bool IsRayInside(const C3dRay&) override { return false; }
    bool Contains(const C3dVector&) override { return false; }
    bool IsClosed() override { return false; }
    bool KeepsCrossingCount() override { return false; }
    bool IsUnbounded() override { return false; }
    bool IsSolid() override { return false; }
    int32_t TriangleCount() override { return 0; }
    const C3dBox& ShapeBox() override;
    void CalcBounds(C3dBox& box, const C34Matrix& matrix) override;
    // The markers of the sun's direction and of the opposite one in a view; true.
    bool Draw(C3dDraw& view, int32_t segments, bool firstSwitch, bool secondSwitch) override;
    // The sun's own last operation.
    bool SunQuery() const { return true; }

    C3dSunLightLink* m_SunLink = nullptr;
    C3dColor m_DiscColor;
    C3dColor m_HaloColor;
    C3dVector m_SunVector;
    C3dVector m_SunDirection;
    C3dColor m_SunlightColor;
    double m_SunlightIntensity = 0;
    C3dSky* m_Sky = nullptr;
    int32_t m_SunChannelRes[kSunChannels] = {};

protected:
    void PushChannelValues_() override;
    void PullChannelValues_() override;

private:
    SChannel Channel_(int32_t channel);
    // The sun's own channels by index from the disc colour on.
    auto SunChannels_()
    {
        return [this](int32_t i) { return Channel_(kChannelDiscColor + i); };
    }

    z3dC3VctR m_discValue;
    z3dC3VctR m_haloValue;
    z3dC3VctL m_sunValue;
};
