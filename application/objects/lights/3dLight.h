// The base of the six light objects: a scene object with a colour and an intensity, the fall-off,
// soft-shadow and shadow-ambience parameters the ray tracer applies, an optional colour gradient over
// distance and the choice of projecting the object's own material as a gel. The attribute bits live
// in the second flag word; channels 7 to 14 animate the parameters. Five subclasses are shaped (a unit
// body in the light's own coordinates, met by rays when visible); the sun light has no shape.
// Invariants: m_Link exists only between reading a record and reading its resources; the gradient
// is owned, the stored gel is shared by reference count. Main thread only, but for the ray
// operations and Illumination: once PrepareRayTests has run they only read the light, so render
// workers may call them at once (each keeps its own ray marks).
#pragma once

#include "application/math/3dColor.h"
#include "application/math/3dVector.h"
#include "application/math/z3dC3Vct.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdint>

class C3dGradient;
class C3dMaterial;
class CHitRecord;
class CHitTable;

class C3dLight : public C3dObject {
public:
    // Light attribute bits of the second flag word.
    static constexpr uint32_t kLightVisible = 0x200;
    static constexpr uint32_t kFalloffNone = 0x400;
    static constexpr uint32_t kLightNoShadows = 0x800;
    static constexpr uint32_t kLightGel = 0x1000;
    static constexpr uint32_t kLightInfinite = 0x2000;
    static constexpr uint32_t kLightGradient = 0x200000;
    static constexpr uint32_t kFalloffRanged = 0x20000000;
    static constexpr uint32_t kFalloffSquared = 0x80000000;
    // Third flag word: m_Radius is meaningful.
    static constexpr uint32_t kRadiusValid = 0x2000;

    // Channels of every light.
    static constexpr int32_t kChannelColor = 7;
    static constexpr int32_t kChannelIntensity = 8;
    static constexpr int32_t kChannelRadius = 9;
    static constexpr int32_t kChannelShadowAmbience = 10;
    static constexpr int32_t kChannelRange = 11;
    static constexpr int32_t kChannelGradientRange = 12;
    static constexpr int32_t kChannelGradientOffset = 13;
    static constexpr int32_t kChannelShadowColor = 14;
    static constexpr int32_t kLightChannels = 8;
    static constexpr int32_t kLightTimelines = 15;
    // First channel of a subclass.
    static constexpr int32_t kChannelClass = 15;
    // Text list of the light channels' names.
    static constexpr int32_t kDescriptionList = 3;
    // Key resource names of channels 7 to 14.
    static const char* const kChannelResTypes[kLightChannels];

    // The stored light part: version 3 is written; 1 (192 bytes) and 2 are read.
    static constexpr uint32_t kLightPartVersion = 3;
    static constexpr uint32_t kLightPartSize = 204;
    static constexpr uint32_t kLightPartSizeV1 = 192;

    // Shaped bodies run down to this y with the infinite switch.
    static constexpr double kInfiniteBottom = -1000000;

    // References resolved after a light's record was read.
    class C3dLightLink : public C3dBase::CLink {
    public:
        const char* TypeName() const override { return "C3dLight"; }
        uint32_t gelTag = 0;
        int32_t gelId = 0;
        uint32_t gradientTag = 0;
        int32_t gradientId = 0;
        int32_t channelRes[kLightChannels] = {};
    };

    C3dLight();
    // Deletes the link and the gradient, releases the stored gel.
    ~C3dLight() override;

    uint32_t FamilyTag() const override { return kFamLight; }
    bool IsOfFamily(uint32_t family) const override { return family == kFamLight || family == kFamObject; }
    bool HasEditor() override { return true; }
    // The light parameters, then the object part; 9 when the gradient cannot be copied (nothing of
    // the object part is copied then), 14 when other is no light.
    [[nodiscard]] int32_t CopyTo(C3dBase& other) const override;
    void DeleteLink() override;

    // The light defaults the creators set: the radius bit of the third flag word, white, intensity 5,
    // range 1, no gradient, gradient range 5, grey shadow colour. The attribute bits and the
    // subclass fields stay. 0.
    [[nodiscard]] int32_t SetLightDefaults();
    // Colour to range, a copy of the gradient (9 when it cannot be made: the target then has none),
    // gradient range and offset, shadow colour. Not the stored gel, the flags or subclass fields.
    [[nodiscard]] int32_t CopyLightParms(C3dLight& target) const;

    // The fall-off factor at a distance from the light: 1 without fall-off, 1 / (d + 1) linear,
    // 1 / (d + 1)^2 squared, 1 - clamp(d / range, 0, 1) ranged (a range of 0 lights nothing beyond
    // the light itself).
    double Falloff(double distance) const;

    // The second, stored material; the illumination projects the object's own material instead.
    C3dMaterial* Gel() const { return m_Gel; }
    void SetGel(C3dMaterial* material);

    // Fills the placement's matrix caches before rays are traced, so that render workers calling
    // at once only read the light. 0.
    [[nodiscard]] int32_t PrepareRayTests() override;

    // The colour and intensity this light sends to a world point before fall-off and shadows. An
    // intensity of 0 means the light does not reach the point; the colour is then left as it was.
    // scene is the box of the scene rendered, against which a textured gel reads altitudes. With the
    // gel switch on, the light's own object material filters the light: an untextured one by its
    // first colour, a textured one by its first colour shaded where the light's ray to the point
    // crosses the gel (GelPoint).
    virtual void Illumination(const C3dBox& scene, const C3dVector& point, C3dColor& color, double& intensity)
        = 0;
    // The same for a point the tracer reached along ray: a light whose answer draws random numbers or
    // keeps march state takes them from the ray's render worker. Others answer Illumination.
    virtual void IlluminationFor(
        const C3dRay& ray, const C3dBox& scene, const C3dVector& point, C3dColor& color, double& intensity)
    {
        static_cast<void>(ray);
        Illumination(scene, point, color, intensity);
    }

    // Where the gel is met for a point in the light's coordinates: the gel point and its normal in
    // those coordinates, and the gel's u and v (0 where the angle about the axis is undefined).
    struct SGelPoint {
        C3dVector point;
        C3dVector normal;
        double u = 0;
        double v = 0;
    };
    virtual SGelPoint GelPoint(const C3dVector&) const { return {}; }

    // Channels and storage.
    [[nodiscard]] int32_t CreateTimeline(int32_t track) override;
    void BindTimelines() override;
    int32_t TimelineCount() const override { return kLightTimelines; }
    [[nodiscard]] int32_t TimelineName(int32_t track, CMemBlock& text) override;
    [[nodiscard]] int32_t AddKey(double time, bool& changed, int32_t track) override;
    [[nodiscard]] int32_t AddKeysInRange(double time, bool& changed, int32_t first, int32_t last) override;
    [[nodiscard]] int32_t EvaluateAt(double time, bool& changed, int32_t track) override;
    [[nodiscard]] int32_t KeyChanges(double time, bool& changed, const SKeying& keying) override;
    uint32_t RecordSize() const override { return C3dObject::RecordSize() + kLightPartSize; }
    // 3 for a light part of another version, 2 for one that does not fit its block, 9 when the link
    // cannot be made.
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;
    [[nodiscard]] int32_t ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier) override;
    // The gel and gradient (each under a free number), the keys of channels 7 to 14, then the
    // object's resources and record.
    [[nodiscard]] int32_t WriteResource(CResourceEnv* env, CSubscriber& block) override;
    // The key resources of the light's channels and the gel and gradient only this light holds, then
    // the object's own.
    [[nodiscard]] int32_t RemoveResource(CSubscriber& block, int32_t identifier) override;

    // The shared answers of the shaped bodies.
    void Normal(const CHitRecord&, C3dVector& normal) override { normal.Clear(); }
    void SnapToSurface(C3dVector&) override { }
    double ReservedWeight() override { return 1; }
    bool IsRayInside(const C3dRay& ray) override { return (RayCrossings(ray) & 1) != 0; }
    bool IsClosed() override { return true; }
    bool KeepsCrossingCount() override { return true; }
    bool IsUnbounded() override { return (Flags2() & kLightInfinite) != 0; }
    bool IsSolid() override { return true; }

    // Fields.
    C3dColor m_Color;
    double m_Intensity = 0;
    double m_Radius = 0;
    double m_ShadowAmbience = 0;
    double m_Range = 0;
    C3dGradient* m_Gradient = nullptr;
    double m_GradientRange = 0;
    double m_GradientOffset = 0;
    C3dColor m_ShadowColor;
    C3dMaterial* m_Gel = nullptr;
    C3dLightLink* m_Link = nullptr;
    int32_t m_ChannelRes[kLightChannels] = {};

protected:
    // What a subclass stores of one of its own channels: the field's timeline kind and key resource.
    enum class EValue : uint8_t { kFloat, kDouble, kFloat3, kDouble3 };
    struct SChannel {
        int32_t channel;
        EValue kind;
        const char* resType;
        void* field;
    };
    // Makes, binds, writes and reads the timelines of a subclass's channels.
    [[nodiscard]] int32_t CreateChannelTimeline_(const SChannel& channel);
    void BindChannel_(const SChannel& channel);
    [[nodiscard]] int32_t WriteChannelKeys_(
        CResourceEnv* env, CSubscriber& block, const SChannel& channel, int32_t& number);
    [[nodiscard]] int32_t ReadChannelKeys_(
        CSpoolSys* system, CSubscriber& block, const SChannel& channel, int32_t number);
    [[nodiscard]] int32_t RemoveChannelKeys_(CSubscriber& block, const SChannel& channel, int32_t number);
    // The same for count channels at once, channel i being channelOf(i) with its number numberOf(i);
    // they stop at the first error.
    template<typename ChannelOf, typename NumberOf>
    [[nodiscard]] int32_t WriteChannelsKeys_(
        CResourceEnv* env, CSubscriber& block, int32_t count, ChannelOf channelOf, NumberOf numberOf);
    template<typename ChannelOf, typename NumberOf>
    [[nodiscard]] int32_t ReadChannelsKeys_(
        CSpoolSys* system, CSubscriber& block, int32_t count, ChannelOf channelOf, NumberOf numberOf);
    template<typename ChannelOf, typename NumberOf>
    [[nodiscard]] int32_t RemoveChannelsKeys_(
        CSubscriber& block, int32_t count, ChannelOf channelOf, NumberOf numberOf);
    // The part of size bytes at offset in block, zeroed, its version written first; nullptr when the
    // block has no room for it.
    [[nodiscard]] static char* OpenPart_(CMemBlock& block, uint32_t offset, uint32_t size, uint32_t version);
    // Keys the changed channels among channels (in order) and clears their bits; stops on an error.
    [[nodiscard]] int32_t KeyChannels_(double time, bool& changed, const int32_t* channels, int32_t count);
    // The light's transformations.
    const C34Matrix& ToLight_() { return m_placement.InverseWorldMatrix(); }
    const C34Matrix& ToWorld_() { return m_placement.WorldMatrix(); }
    // The steps after the beam: the colour and strength by distance along the gradient, then the
    // gel. world is the lit point, lightPoint the same in the light's coordinates.
    void FinishIllumination_(const C3dBox& scene, const C3dVector& world, const C3dVector& lightPoint,
        C3dColor& color, double& intensity);
    // Deletes the gradient; copies it into target, which has none (9 when it cannot be made).
    void DropGradient_();
    [[nodiscard]] int32_t CopyGradientTo_(C3dLight& target) const;
    // The stored references of the gel and the gradient (tag and record identifier, 0 for none).
    void GelReference_(uint32_t& tag, int32_t& identifier) const;
    void GradientReference_(uint32_t& tag, int32_t& identifier) const;
    // Reads the gel and gradient the link names; writes them each under a free number; removes the
    // gradient and a gel no other holder keeps.
    [[nodiscard]] int32_t ReadGelAndGradient_(CSpoolSys* system, CSubscriber& block);
    [[nodiscard]] int32_t WriteGelAndGradient_(CResourceEnv* env, CSubscriber& block);
    [[nodiscard]] int32_t RemoveGelAndGradient_(CSubscriber& block);
    // Set while the object part reads its resources, whose end deletes the object's link: the light
    // links are still needed then.
    bool m_holdLinks = false;
    // The light part's resources read for a subclass, its links held for it to read its own after.
    [[nodiscard]] int32_t ReadLightResources_(CSpoolSys* system, CSubscriber& block, int32_t identifier);
    // Copies the colour fields into the values their timelines drive and back.
    virtual void PushChannelValues_();
    virtual void PullChannelValues_();

private:
    SChannel LightChannel_(int32_t channel);
    // The common channels by index from the colour on.
    auto LightChannels_()
    {
        return [this](int32_t i) { return LightChannel_(kChannelColor + i); };
    }

    z3dC3VctR m_colorValue;
    z3dC3VctR m_shadowColorValue;
};

template<typename ChannelOf, typename NumberOf>
int32_t C3dLight::WriteChannelsKeys_(
    CResourceEnv* env, CSubscriber& block, int32_t count, ChannelOf channelOf, NumberOf numberOf)
{
    for (int32_t i = 0; i < count; ++i)
        if (const int32_t code = WriteChannelKeys_(env, block, channelOf(i), numberOf(i)); code != kErrNone)
            return code;
    return kErrNone;
}

template<typename ChannelOf, typename NumberOf>
int32_t C3dLight::ReadChannelsKeys_(
    CSpoolSys* system, CSubscriber& block, int32_t count, ChannelOf channelOf, NumberOf numberOf)
{
    for (int32_t i = 0; i < count; ++i)
        if (const int32_t code = ReadChannelKeys_(system, block, channelOf(i), numberOf(i)); code != kErrNone)
            return code;
    return kErrNone;
}

template<typename ChannelOf, typename NumberOf>
int32_t C3dLight::RemoveChannelsKeys_(
    CSubscriber& block, int32_t count, ChannelOf channelOf, NumberOf numberOf)
{
    for (int32_t i = 0; i < count; ++i)
        if (const int32_t code = RemoveChannelKeys_(block, channelOf(i), numberOf(i)); code != kErrNone)
            return code;
    return kErrNone;
}
