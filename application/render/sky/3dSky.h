// The scene's sky, one per document: every sky setting (colours, clouds and wind, haze, fog, visible
// air, sun and moon glow and discs, moon phase, rings, rainbows, stars and comets), 56 animation
// channels over them, two reference-counted cloud textures and the physical atmosphere. Stored as an
// element of the scene file under "C3dBaseSky": a flat record (3dSkyRecord.cpp) plus resources for the
// textures and for every keyed channel. The derived state is written by the sky update and read by
// the per-ray sky shading; it is copied but never stored.
#pragma once

#include "application/animation/engine/z3dCTimelineList.h"
#include "application/math/34Matrix.h"
#include "application/math/3dColor.h"
#include "application/math/3dVector.h"
#include "application/math/z3dC3Vct.h"
#include "application/render/sky/3dAerialPerspective.h"
#include "application/scene/elements/3dAnimBase.h"
#include "framework/foundation/FourCharCode.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

class C3dLightSpoolTable;
class C3dRay;
class CRenderWorker;
class C3dStarField;
class C3dSunLight;
class C3dTexture;
class CFrImNavigator;
class CImage;
class CMemBlock;

class C3dSky : public C3dAnimBase {
public:
    static constexpr uint32_t kFamilyTag = FourCharCode("sky0");
    static constexpr uint32_t kClassTag = FourCharCode("base");
    static constexpr const char* kResTypeName = "C3dBaseSky";
    static constexpr int32_t kChannels = 56;
    // The timeline-description list of the channels, indexed by channel.
    static constexpr int32_t kDescriptionList = 6;
    // The sky part of the element record, after the base part.
    static constexpr uint32_t kPartSize = 13968;
    static constexpr uint32_t kPartVersion = 7;
    static constexpr int32_t kTextureSlots = 2;
    // Star and comet counts a record may ask for.
    static constexpr int32_t kMaxStarCount = 100000;
    // Visible-air steps a record may ask for.
    static constexpr int32_t kMinAirSamples = 1;
    static constexpr int32_t kMaxAirSamples = 10000;

    // Flags.
    static constexpr uint32_t kHaze = 0x1;
    static constexpr uint32_t kAutoColors = 0x2;
    static constexpr uint32_t kAutoColors2 = 0x4;
    static constexpr uint32_t kCustomColors = 0x8;
    static constexpr uint32_t kColorModeBits = kAutoColors | kAutoColors2 | kCustomColors;
    static constexpr uint32_t kFog = 0x10;
    static constexpr uint32_t kUpperClouds = 0x20;
    static constexpr uint32_t kLowerClouds = 0x40;
    static constexpr uint32_t kShadowIntensityUsed = 0x80;
    static constexpr uint32_t kDomeColor = 0x100;
    static constexpr uint32_t kSunRelativeToCamera = 0x200;
    static constexpr uint32_t kNoHazeForView = 0x400;
    static constexpr uint32_t kPlainBackground = 0x800;
    static constexpr uint32_t kCloudShadows = 0x1000;
    static constexpr uint32_t kHazeLit = 0x2000;
    static constexpr uint32_t kRainbows = 0x4000;
    static constexpr uint32_t kNoSunOrMoon = 0x8000;
    static constexpr uint32_t kHalos = 0x10000;
    static constexpr uint32_t kMoonPicture = 0x20000;
    static constexpr uint32_t kMoonPhase = 0x40000;
    static constexpr uint32_t kCloudsFollowCamera = 0x80000;
    static constexpr uint32_t kHorizonIllusion = 0x100000;
    static constexpr uint32_t kFogLit = 0x200000;
    static constexpr uint32_t kFixedCloudHeights = 0x400000;
    static constexpr uint32_t kVisibleAir = 0x800000;
    // The sun light asks the sky for its colour: the physical atmosphere.
    static constexpr uint32_t kSunlightFromAtmosphere = 0x1000000;
    static constexpr uint32_t kSecondHalo = 0x2000000;
    static constexpr uint32_t kRainbowSunTint = 0x4000000;
    static constexpr uint32_t kSecondaryRainbow = 0x8000000;
    static constexpr uint32_t kRainbowCutAtGround = 0x10000000;
    static constexpr uint32_t kRainbowCutAtClouds = 0x20000000;
    static constexpr uint32_t kSphericalClouds = 0x40000000;
    static constexpr uint32_t kHazeShiftColor = 0x80000000;
    static constexpr uint32_t kDefaultFlags = 0x7e0000b3;
    // Flags2.
    static constexpr uint32_t kHazeHeightMode = 0x1;
    static constexpr uint32_t kStars = 0x2;
    static constexpr uint32_t kComets = 0x4;

    // The channels; the enumeration names are the channels' resource type names.
    enum EChannel : int32_t {
        Sky_eSkyLevel,
        Sky_eCumulusC,
        Sky_eCirrusC,
        Sky_eCloudX,
        Sky_eCloudZ,
        Sky_eCover,
        Sky_eAmplitude,
        Sky_eFrequency,
        Sky_eBaseC,
        Sky_eHorizontC,
        Sky_eDomeC,
        Sky_eDefaultC,
        Sky_eShadowInt,
        Sky_eAmbientC,
        Sky_eAmbientInt,
        Sky_eHazeC,
        Sky_eHazeAmount,
        Sky_eFogC,
        Sky_eFogThick,
        Sky_eFogAmount,
        Sky_eMoonPhAng,
        Sky_eMoonPhES,
        Sky_eMoonPhTA,
        Sky_eMoonPhHard,
        Sky_eBaseIllScl,
        Sky_eMaxIllScl,
        Sky_eLinkColBl,
        Sky_eLinkValBl,
        Sky_eRingInt,
        Sky_eRingPriWid,
        Sky_eRingSecWid,
        Sky_eRBowDist,
        Sky_eRBowVisi,
        Sky_eRBowPriWid,
        Sky_eRBowSecWid,
        Sky_eRBowGndFad,
        Sky_eRBowGndPos,
        Sky_eRBowCldFad,
        Sky_eRBowCldPos,
        Sky_eVisiAirDen,
        Sky_eWindDir,
        Sky_eWindSpeed,
        Sky_eWindTurb,
        Sky_eHazeShfClr,
        Sky_eHazeOffset,
        Sky_eHazeClpDst,
        Sky_eHazeThick,
        Sky_eFogOffset,
        Sky_eFogClpDst,
        Sky_eStarInt,
        Sky_eCometInt,
        Sky_eStarOrient,
        Sky_eSunGlowS,
        Sky_eMoonGlowS,
        Sky_eSunDiscI,
        Sky_eMoonDiscI,
    };
    // "Sky_eSkyLevel" ... "Sky_eMoonDiscI", by channel.
    static const char* const kChannelNames[kChannels];
    // The kind of a channel's timeline; kNone for the channels that have none.
    enum class EChannelKind : uint8_t { kNone, kDouble, kColor, kVector };
    static EChannelKind ChannelKind(int32_t channel);

    // What a read record says about resources, from ReadRecord to ReadResource.
    class C3dSkyLink : public C3dBase::CLink {
    public:
        const char* TypeName() const override { return kResTypeName; }

        int32_t version = 0;
        uint32_t textureTag[kTextureSlots] = {};
        int32_t textureRef[kTextureSlots] = {};
        int32_t timelineRes[kChannels] = {};
    };

    // Every stored setting, in memory order; the initialisers are the defaults.
    struct SSettings {
        double SkyLevel = 18.06640625;
        C3dColor CumulusC {0.8f, 0.8f, 0.8f};
        C3dColor CirrusC {1, 1, 1};
        // Integrated wind.
        double CloudX = 0;
        double CloudZ = 0;
        double Cover = 0.5;
        double Amplitude = 1.0;
        double Frequency = 0.25;
        // Copy of WindTurb and the cloud evolution phase, made by EvaluateAt.
        double CloudTurbulence = 0;
        double CloudPhase = 0;
        // Stored and copied; nothing reads it.
        C3dVector ReservedVector;
        C3dColor BaseC {0.2f, 0.2f, 1};
        C3dColor HorizontC {1, 1, 1};
        C3dColor DomeC {0, 0, 0};
        C3dColor DefaultC {0.2f, 0.2f, 1};
        double ShadowInt = 0.1;
        C3dColor AmbientC {0.5f, 0.5f, 0.5f};
        double AmbientInt = 1.0;
        C3dColor HazeC {1, 1, 1};
        double HazeAmount = 0.4;
        C3dColor HazeShfClr {0, 0.05f, 0.25f};
        double HazeOffset = 0.5;
        double HazeClpDst = std::numeric_limits<double>::infinity();
        double HazeThick = 0.5;
        C3dColor FogC {1, 1, 1};
        double FogThick = 0;
        double FogAmount = 0;
        double FogOffset = 0.11;
        double FogClpDst = std::numeric_limits<double>::infinity();
        double SunGlowS = 1.0;
        double MoonGlowS = 1.0;
        double SunDiscI = 1.0;
        double MoonDiscI = 1.0;
        double MoonPhAng = 220;
        double MoonPhES = 0;
        double MoonPhTA = -30;
        double MoonPhHard = 1.0;
        double BaseIllScl = 1.0;
        double MaxIllScl = 3.0;
        double LinkColBl = 1.0;
        double LinkValBl = 1.0;
        double RingInt = 1.0;
        double RingPriWid = 5.0;
        double RingSecWid = 2.5;
        double RBowDist = 100;
        double RBowVisi = 0.3;
        double RBowPriWid = 0.1405408347024;
        double RBowSecWid = 0.1051042352657;
        double RBowGndFad = 2.0;
        double RBowGndPos = 0;
        double RBowCldFad = 2.0;
        double RBowCldPos = 0;
        double VisiAirDen = 0.5;
        int32_t VisiAirSamples = 500;
        // Degrees.
        double WindDir = 0;
        double WindSpeed = 0.1;
        double WindTurb = 0.5;
        // Negative: the stars come from the star catalogue.
        int32_t StarSeed = 0;
        int32_t StarCount = 2000;
        int32_t CometCount = 10;
        double StarInt = 1.0;
        double CometInt = 1.0;
        C3dVector StarOrient {0, 1, 0};

        bool operator==(const SSettings&) const = default;
    };

    // What the sky update derives for rendering, in memory order.
    struct SDerived {
        C3dColor SkyBaseColor;
        C3dColor SkyHorizonColor;
        C3dColor SkyDomeColor;
        C3dVector SunDirection;
        C3dColor SunColor;
        C3dColor SunColor2;
        double SunGlowExponent = 0;
        double SunGlow = 0;
        double SunDisc = 0;
        C3dVector LightDirection;
        C3dColor LightColor;
        double LightIntensity = 0;
        C3dVector MoonDirection;
        C3dColor MoonColor;
        C3dColor MoonColor2;
        double MoonGlowExponent = 0;
        double MoonGlow = 0;
        double MoonDisc = 0;
        double MoonPhaseNow[4] = {};
        double IllusionAndRainbowNow[15] = {};
        C3dVector MainLightDirection;
        C3dColor MainLightColor;
        C3dColor MainLightColor2;
        double HazeHalf = 0;
        double CloudLevelLow = 0;
        double CloudLevelHigh = 0;
        double CloudTextureYLow = 0;
        double CloudTextureYHigh = 0;
        double CloudOffsetLow[2] = {};
        double CloudOffsetHigh[2] = {};
        double CloudFrequency = 0;
        double CloudTurbulenceNow = 0;
        double CloudPhaseNow = 0;
        C3dColor CloudColor;
        C3dColor AmbientSkyColor;
        C3dColor CelestialLightColor;
        C3dColor AmbientColorNow;
        double AmbientIntensityNow = 0;
        double ShadowIntensityNow = 0;
        double HazeStart = 0;
        double HazeVisibility = 0;
        C3dColor HazeColorNow;
        float HazeCoefficients[3] = {};
        double FogStart = 0;
        double FogVisibility = 0;
        C3dColor FogColorNow;

        // IllusionAndRainbowNow from the fifteen settings BaseIllScl ... RBowCldPos, in their order.
        void TakeIllusionAndRainbow(const SSettings& s);
    };

    // The bases and the link record; StarSeed is the current time in seconds and every other setting
    // unset until SetDefaults. The aerial perspective comes with Init (Make calls it): until then the
    // sky has none and is not valid. The first sky alive loads the shared moon picture (phase 0) and shows
    // it; a sky made while others live shows none until a copy or a load gives it one.
    C3dSky();
    // Releases the cloud textures, deletes the link, the aerial perspective and the star field, and
    // unties the sun light the aerial perspective is attached to when it names this sky. The last
    // sky alive deletes the shared moon picture.
    ~C3dSky() override;
    // False when its aerial perspective could not be made.
    bool IsValid() const override { return m_AerialPerspective != nullptr && C3dAnimBase::IsValid(); }

    // Makes the aerial perspective of a sky that has none: kErrNone, or kErrMemory with the sky as it
    // was.
    [[nodiscard]] int32_t Init();
    // A new sky with its aerial perspective: kErrNone with made set, or kErrMemory with made
    // untouched and nothing left behind.
    [[nodiscard]] static int32_t Make(C3dSky*& made);
    // A new sky with its defaults; null when it cannot be made or is not valid.
    static C3dSky* CreateDefault();
    // The object system's factory.
    static C3dBase* New();
    // Number of skies alive.
    static int32_t InstanceCount();

    uint32_t FamilyTag() const override { return kFamilyTag; }
    uint32_t ClassTag() const override { return kClassTag; }
    bool IsOfFamily(uint32_t family) const override { return family == kFamilyTag; }
    const char* ResTypeName() const override { return kResTypeName; }
    // Empties the timeline list, then SetDefaultValues.
    void SetDefaults() override;
    // Flags, Flags2 and every setting to the defaults, the aerial perspective's defaults, and the
    // five sky memories reset.
    void SetDefaultValues();
    void DeleteLink() override;

    // The settings, the flags, the derived state (all but ShadowIntensityNow), the moon picture, a
    // copy of the star field (none when the source has none), and each cloud texture's settings
    // where both skies hold that texture. The name, timelines, resource ids, link, aerial
    // perspective and texture pointers stay. 0, or 9 when the star field cannot be copied.
    [[nodiscard]] int32_t CopyFrom(const C3dSky& source);
    // Slot index (0 upper, 1 lower cloud layer) takes texture (counted up); the texture it held is
    // counted down and deleted at zero whenever the slot changes.
    void SetTexture(C3dTexture* texture, int32_t index);
    C3dTexture* CloudTexture(int32_t index) const;
    // For the readers of the two older formats: a HazeAmount strictly between 0 and 0.5 becomes
    // 0.4 x HazeAmount + 0.3.
    void AdjustLegacyField();

    // ---- Sky update, stars and the moon picture
    // The data files, looked up in the program's data folder unless a path says otherwise.
    static constexpr const char* kStarCatalogueFile = "Starcat.dat";
    static constexpr const char* kMoonImageFile = "MoonImage.dat";
    // The moon picture of a phase is image resource kMoonImageResource + phase of the moon file.
    static constexpr int32_t kMoonImageResource = 1100;
    // Both paths are kept in buffers of this size, the terminating zero included.
    static constexpr size_t kPathBufferSize = 512;

    // Derives the rendering state from the settings for the current time and camera, and writes the
    // dominant light (sun by day, moon by night) into the scene's sun light: the entry of lights
    // named "sunlight", else its first sun light. camera: the camera's world matrix, or null. The
    // table is held for the call. 0 with nothing changed when the table has no sun light; the
    // table's code when it cannot be held; else the result of building a wanted star field, which
    // is tried again on the next update when it failed.
    [[nodiscard]] int32_t Update(C3dLightSpoolTable* lights, const C34Matrix* camera);
    // A random field of StarCount stars and CometCount comets from StarSeed, replacing the sky's
    // field (none for no stars and comets). 0, or 9 with no field when memory runs out.
    [[nodiscard]] int32_t RebuildStarField();
    // Up to StarCount stars from the catalogue file, replacing the sky's field; the table holds the
    // records that were read. 0; -43 (the catalogue cannot be opened) or the lookup's code, each
    // leaving the sky without a field; 9 when memory runs out.
    [[nodiscard]] int32_t LoadStarCatalogue();
    // Picture kMoonImageResource + phase of the moon file becomes the shared moon picture and this
    // sky's. 0, or the lookup's, the file's or the picture's code with the shared picture unchanged.
    [[nodiscard]] int32_t LoadMoonImages(int32_t phase);
    // The catalogue's and the moon file's paths, relative to the data folder unless absolute.
    // std::invalid_argument for a null path or one of kPathBufferSize characters or more; the path
    // kept before stays.
    static void SetStarfieldPath(const char* path);
    static void SetMoonImagePath(const char* path);
    static const char* StarfieldPath();
    static const char* MoonImagePath();
    // The picture every sky shares while any sky lives; null when none could be loaded.
    static CImage* SharedMoonImage();
    // image (null: none) becomes the shared picture and every living sky that showed the old one
    // shows it. A picture a sky loaded is deleted; a given one stays its giver's, who shares another
    // (or none) before deleting it. A given picture outlives the last sky and is the first sky's.
    static void ShareMoonImage(CImage* image);
    C3dStarField* StarField() const { return m_StarField; }
    // The sky is left without stars and comets.
    void DeleteStarField();
    // field becomes the sky's star field (the old one deleted).
    void AttachStarField(std::unique_ptr<C3dStarField> field) { TakeStarField_(field); }

    uint32_t RecordSize() const override { return C3dBase::RecordSize() + kPartSize; }
    // The base part, then the sky part of version 7.
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;
    // The base part, then a sky part of version 1 to 7 in either byte order: 8 when the block is too
    // short for the version's part, 9 for any other version (the offset set back to 0) or without
    // memory for the link. On failure the sky is unchanged.
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    // The version-7 part at offset; the same results.
    [[nodiscard]] virtual int32_t ReadRecordBlock(CMemBlock& block, uint32_t& offset);
    // The cloud textures and channel keys the link names, after the record; the first error.
    [[nodiscard]] int32_t ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier) override;
    // The cloud textures not yet stored, the keys of every keyed channel under a free number, then
    // the element; the first error.
    [[nodiscard]] int32_t WriteResource(CResourceEnv* env, CSubscriber& block) override;
    // The cloud textures' entries, the channel key entries, then the element's; the first error.
    [[nodiscard]] int32_t RemoveResource(CSubscriber& block, int32_t identifier) override;

    [[nodiscard]] int32_t CreateTimeline(int32_t channel) override;
    void BindTimelines() override;
    int32_t TimelineCount() const override { return kChannels; }
    // Item channel of list 6; 6 for a channel without a timeline and past the last.
    [[nodiscard]] int32_t TimelineName(int32_t channel, CMemBlock& text) override;
    // Every channel, then the wind integrated into CloudX, CloudZ and CloudPhase, CloudTurbulence
    // from WindTurb, and the cloud textures. Nothing without timelines.
    [[nodiscard]] int32_t EvaluateAt(double time, bool& changed, int32_t channel) override;
    [[nodiscard]] int32_t AddKey(double time, bool& changed, int32_t channel) override;
    [[nodiscard]] int32_t AddKeysInRange(double time, bool& changed, int32_t first, int32_t last) override;

    // The air along a view ray, when the physical atmosphere is on.
    void AerialPerspectiveAlongRay(C3dRay& ray);
    // The sunlight arriving at point through the atmosphere; ray (may be null) for the shadow test.
    void SunlightAt(C3dRay* ray, const C3dVector& point, C3dColor& colour);
    // The sun light's question, without a ray. Black without an aerial perspective.
    virtual void SunlightAt(const C3dVector& point, C3dColor& colour) const;
    // The same asked on a render worker: marched through the worker's copy of the atmosphere with
    // the worker's random stream, so that workers never share either.
    void SunlightAt(const C3dVector& point, C3dColor& colour, CRenderWorker& worker) const;

    // What the tracer asks of the sky for a ray that leaves the scene: the sky seen along it (the
    // gradient, sun and moon with their glows, halos and discs, the two cloud layers, stars and
    // comets) added to the ray's colour, then the haze and fog up to the distance at which the sky
    // is taken to be. Reads only the state of the last update.
    virtual void SkyColorForRay(C3dRay& ray) const;
    // A light ray toward a light at infinity: its transmission lowered by the clouds it crosses,
    // when cloud shadows are on.
    virtual void CloudShadow(C3dRay& ray) const;
    // The atmosphere over distance along the ray (may be +infinity) changing the ray's colour: fog,
    // haze, rainbows, visible air and the physical atmosphere.
    virtual void HazeAlongRay(C3dRay& ray, double distance) const;
    // The fractal break-up (0..1) of the upper and the lower cloud layer at cloud point (x, z).
    double UpperCloudBreakup(double x, double z) const;
    double LowerCloudBreakup(double x, double z) const;
    // Where the ray leaves the curved cloud shell radius (hundreds of units) above the planet's
    // surface: the hit and the ray's start, scaled to cloud texture units, added into point. False
    // (point unchanged) when the ray misses the shell.
    bool CloudSphereHit(const C3dRay& ray, double radius, C3dVector& point) const;

    // A sun light going away unties itself from the aerial perspective.
    void ForgetSun(const C3dSunLight* sun);

    uint32_t Flags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    uint32_t Flags2() const { return m_Flags2; }
    void SetFlags2(uint32_t flags) { m_Flags2 = flags; }
    C3dSkyLink* Link() const { return m_Link; }
    C3dAerialPerspective* AerialPerspective() const { return m_AerialPerspective; }
    // The atmosphere a ray marches through: the worker's own copy when it has one, else the sky's.
    C3dAerialPerspective* AtmosphereFor(CRenderWorker* worker) const;

    uint32_t m_Flags = 0;
    uint32_t m_Flags2 = 0;
    C3dSkyLink* m_Link = nullptr;
    // The last link's version, texture tags and references.
    C3dSkyLink m_LinkRecord;
    C3dAerialPerspective* m_AerialPerspective = nullptr;
    SSettings m_Settings;
    SDerived m_Derived;
    C34Matrix m_StarMatrix;
    C34Matrix m_StarMatrixInverse;
    // The shared moon picture; not owned.
    CImage* m_MoonImage = nullptr;
    // The picture as a render holds it (CMoonHold, invalid when the hold failed) while the render
    // lasts; null otherwise. Never copied.
    const CFrImNavigator* m_MoonHeld = nullptr;
    // The stars and comets; owned, null while none are built.
    C3dStarField* m_StarField = nullptr;
    // The resource number each channel's keys were last stored under; 0: none.
    int32_t m_TimelineResourceIds[kChannels] = {};

private:
    void PushChannelValues_();
    void PullChannelValues_();
    void IntegrateWind_(double time);
    // Takes a link made from a read part: its version, textures and (from version 2) channel numbers.
    void TakeLink_(C3dSkyLink* link);
    // The field replaces the sky's.
    void TakeStarField_(std::unique_ptr<C3dStarField>& field);
    // A copy of the source's field, or none when it has none; 9 (this sky's field kept) without memory.
    [[nodiscard]] int32_t CopyStarField_(const C3dSky& source);
    // Every living sky that shows picture old shows image instead.
    static void RepointMoonImage_(const CImage* old, CImage* image);
    static void DropSharedMoonImage_();

    C3dTexture* m_CloudTextures[kTextureSlots] = {};
    // The colour and vector channels' timeline values.
    z3dC3VctR m_colorValues[kChannels] = {};
    z3dC3VctL m_starOrientValue;
    // The living skies, newest first.
    C3dSky* m_nextSky = nullptr;
    C3dSky* m_previousSky = nullptr;
};
