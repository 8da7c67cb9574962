// The surface description of a scene object: thirteen animated components (five colours, eight
// values), each a constant or fed by up to three textures, the volume settings and the timelines that
// animate them. Every texture slot (in a component or in a component key) owns one reference count of
// its texture; the slot that drops the last count deletes the texture. Main thread only.
#pragma once

#include "application/materials/texture/BaseTexture.h"
#include "application/math/z3dC3Vct.h"
#include "application/scene/elements/3dAnimBase.h"

#include <cstdint>

struct C3dBox;
class C3dCImage;
class C3dIllumModel;
class C3dMaterialLink;
class COptTexture;
class CResourceEnv;
struct CTimelineResParms;
struct C3dShadingHit;

class C3dMaterial : public C3dAnimBase {
public:
    static constexpr uint32_t kClassBase = FourCharCode("base");
    static constexpr uint32_t kIllumPhongExt = FourCharCode("phex");
    static constexpr const char* kResTypeName = "C3dBaseMaterial";

    static constexpr int32_t kColorComponents = 5;
    static constexpr int32_t kValueComponents = 8;
    static constexpr int32_t kComponents = kColorComponents + kValueComponents;
    static constexpr int32_t kTrackFlags = 13;
    static constexpr int32_t kTrackVolumeColor = 14;
    static constexpr int32_t kTrackRefraction = 15;
    static constexpr int32_t kTrackEdge = 16;
    static constexpr int32_t kTrackSharpness = 17;
    static constexpr int32_t kTrackQuality = 18;
    static constexpr int32_t kTrackCount = 19;
    static constexpr int32_t kSlots = 3;
    // The material's part of the element record, after the base part, and its component parts.
    static constexpr uint32_t kRecordPartSize = 712;
    static constexpr uint32_t kRecordPartVersion = 1;
    static constexpr uint32_t kColorPartSize = 56;
    static constexpr uint32_t kValuePartSize = 40;
    // Stored component keys: the 44-byte key head, then the component part.
    static constexpr uint32_t kColorKeySize = 100;
    static constexpr uint32_t kValueKeySize = 84;
    // The track names, which are also the resource types of the stored tracks.
    static const char* const kTrackResTypes[19];
    // The timeline-description list of the material's tracks.
    static constexpr int32_t kDescriptionList = 7;

    // Component indices.
    static constexpr int32_t kDiffuseColor = 0;
    static constexpr int32_t kAmbientColor = 1;
    static constexpr int32_t kSpecularColor = 2;
    static constexpr int32_t kSpecExpColor = 3;
    static constexpr int32_t kTransColor = 4;
    static constexpr int32_t kDiffuse = 5;
    static constexpr int32_t kAmbient = 6;
    static constexpr int32_t kSpecular = 7;
    static constexpr int32_t kTrans = 8;
    static constexpr int32_t kReflect = 9;
    static constexpr int32_t kBump = 10;
    static constexpr int32_t kMetallic = 11;
    static constexpr int32_t kDensity = 12;

    // Modes: constant, one texture, altitude blend of slots 0 and 1, texture blend of slots 0 and 1
    // by slot 2 (or by the mix).
    static constexpr uint32_t kModeConstant = 0;
    static constexpr uint32_t kModeTexture = 1;
    static constexpr uint32_t kModeAltitude = 0x2;
    static constexpr uint32_t kModeBlend = 0x4;

    // Flags.
    static constexpr uint32_t kFlagThick = 0x2;
    // Evaluated by the tracer as a light: the material glows.
    static constexpr uint32_t kFlagTracerEvaluated = 0x4;
    static constexpr uint32_t kFlagThin = 0x8;
    static constexpr uint32_t kFlagBumpFades = 0x10;
    static constexpr uint32_t kFlagIllumination = 0x20;
    static constexpr uint32_t kFlagTextured = 0x40;
    static constexpr uint32_t kFlagNoShadowsCast = 0x80;
    static constexpr uint32_t kFlagVolume = 0x100;
    static constexpr uint32_t kFlagShadedVolume = 0x200;
    static constexpr uint32_t kFlagScatterVolume = 0x400;
    static constexpr uint32_t kFlagVolumeKinds = kFlagVolume | kFlagShadedVolume | kFlagScatterVolume;
    static constexpr uint32_t kFlagBehind = 0x2000;
    static constexpr uint32_t kFlagTintByDistance = 0x4000;
    static constexpr uint32_t kFlagTintGradient = 0x8000;
    static constexpr uint32_t kFlagValueBAndMix = 0x10000;
    static constexpr uint32_t kFlagSelfUnshadowed = 0x200000;

    // The texture slots and mode word both component kinds begin with.
    struct SComponentSlots {
        CBaseTexture* textures[kSlots] = {};
        uint32_t mode = 0;
    };
    struct CColorComponent : SComponentSlots {
        float a[3] = {};
        float b[3] = {};
        float mix = 0;
    };
    struct CValueComponent : SComponentSlots {
        float a = 0;
        float b = 0;
        float mix = 0;
    };

    // The flat record of the material's shading values at a hit: filled from the constants by
    // GetShadeParms, overwritten by the textured components in ShadeHit, read by the illumination.
    struct SShadeParms {
        uint32_t flags = 0;
        float diffuseColor[3] = {};
        double diffuse = 0;
        float ambientColor[3] = {};
        double ambient = 0;
        float specularColor[3] = {};
        double specular = 0;
        float specExpColor[3] = {};
        float transColor[3] = {};
        double trans = 0;
        float volumeColor[3] = {};
        double reflect = 0;
        double bump = 0;
        double refraction = 0;
        double density = 0;
        double edge = 0;
        double sharpness = 0;
        double quality = 0;
        double metallic = 0;
        double metallicExp = 0;
        double grazingLoss = 0;
        double grazingExp = 0;
        double facingGain = 0;
        double facingExp = 0;
    };

    // The later key of every component whose two bracketing keys differ in textures or mode, with
    // the weight toward it; its slots own counted references.
    struct SKeyLayer {
        CColorComponent colors[kColorComponents];
        CValueComponent values[kValueComponents];
        double weights[kComponents] = {};

        SComponentSlots& Component(int32_t index);
    };

    // The distinct textures of the components and of the key blend layer, and for each slot the
    // entry that serves it (defined in TextureCache.h).
    class CTextureCache;

    C3dMaterial();
    // Empties every slot and deletes the timelines, releasing the textures of their keys.
    ~C3dMaterial() override;

    // A valid material with its defaults, or null.
    static C3dMaterial* CreateDefault();
    static C3dBase* Create();

    uint32_t FamilyTag() const override { return kFamMaterial; }
    uint32_t ClassTag() const override { return kClassBase; }
    bool IsOfFamily(uint32_t family) const override { return family == kFamMaterial; }
    const char* ResTypeName() const override { return kResTypeName; }
    // Deletes every timeline, then ResetChannels.
    void SetDefaults() override;
    [[nodiscard]] int32_t CreateTimeline(int32_t track) override;
    void BindTimelines() override;
    int32_t TimelineCount() const override { return kTrackCount; }
    // List 7 of the timeline descriptions; track 13 and tracks past 18 answer 6.
    [[nodiscard]] int32_t TimelineName(int32_t track, CMemBlock& text) override;
    // Every timeline, then the key blend layer, the flag 0x40 and the cache, then each cached texture
    // with timelines at the same time; the first error.
    [[nodiscard]] int32_t EvaluateAt(double time, bool& changed, int32_t track) override;
    // The material's keys, then those of every cached texture with timelines.
    void NextKeyTime(double& next, double time, bool deep) const override;
    void PreviousKeyTime(double& previous, double time, bool deep) const override;
    // The material's keys at time, the cache rebuilt, then every cached texture's; the first error.
    [[nodiscard]] int32_t DeleteKeysAt(double time) override;
    // Every timeline (deep: the dependents' first), the cache rebuilt, then every cached texture's
    // animation; the first error.
    [[nodiscard]] int32_t DeleteAnimation(bool deep) override;

    void DeleteLink() override;
    uint32_t RecordSize() const override { return C3dAnimBase::RecordSize() + kRecordPartSize; }
    // The material part in either byte order, then a new link with the texture references, modes
    // and track numbers; 2 when the part does not fit, 9 without a link. A material without volume
    // kind loses its density textures and volume settings.
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    // The material part with the texture references; outside WriteResource (no link) the track
    // numbers stay 0 and the answer is 15.
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;
    // The element, then the textures and key blocks the record names (each texture read once); an
    // older record gets value B and mix 1.0.
    [[nodiscard]] int32_t ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier) override;
    // Every distinct texture once under a fresh identity, the key blocks under free numbers, then
    // the element's entry; the link is gone afterwards on every path.
    [[nodiscard]] int32_t WriteResource(CResourceEnv* env, CSubscriber& block) override;
    // The textures' entries and the element's entry; the key blocks stay.
    [[nodiscard]] int32_t RemoveResource(CSubscriber& block, int32_t identifier) override;
    const C3dMaterialLink* Link() const { return m_link; }

    // Flags 0x10000, every slot emptied, modes 0, the A constants their defaults (B and mix kept),
    // the volume settings and derived terms their defaults, flag 0x40 clear. The timelines stay.
    void ResetChannels();

    // Stores texture in slot (null empties it), counting references; the same texture does nothing.
    static void SetTexture(SComponentSlots& component, CBaseTexture* texture, int32_t slot);
    void SetFlags(uint32_t bits, bool on);
    uint32_t Flags() const { return m_flags; }
    // Null for an index or slot outside the components.
    CBaseTexture* ChannelTexture(int32_t index, int32_t slot) const;
    // SetTexture on the component; a cleared slot adjusts the mode (slot 0: constant; slot 1: no
    // blend; slot 2: no texture blend); then UpdateTextureFlag.
    void SetChannelTexture(CBaseTexture* texture, int32_t index, int32_t slot);
    // Flag 0x40 is set by the first component with a mode and a texture; components before it with a
    // mode and no texture become constant.
    void UpdateTextureFlag();

    // An independent copy of source: its textures duplicated once each (shared slots stay shared in
    // the copy), its timelines copied with their keys' textures replaced likewise. On failure this
    // material is left at its defaults holding no texture of the source; the error (9).
    [[nodiscard]] int32_t CopyFrom(const C3dMaterial& source);
    // The source's values and duplicated component textures applied to this animated material, then
    // keys at time on every track; this material's timelines stay.
    [[nodiscard]] int32_t CopyFromAtTime(const C3dMaterial& source, double time, bool& changed);
    // New random constants for the colours, strengths and volume colour; slots and modes stay.
    void Randomize();

    // The constants into out (and out returned); nothing else is touched.
    SShadeParms& GetShadeParms(SShadeParms& out) const;
    // Samples every distinct texture at hit once, overwrites the fields of the textured components
    // in parms and bends hit's shading normal by the bump. scene is the scene box, whose top divides
    // the hit's height into the altitude ratio. Nothing without a texture cache. The material is only
    // read: hits of one material may be shaded on several threads at once.
    virtual void ShadeHit(C3dShadingHit& hit, SShadeParms& parms, const C3dBox& scene) const;
    // Maps and samples every cache entry at hit into hit's texture results.
    virtual void SampleTextures(C3dShadingHit& hit) const;
    // One component through the cache (index 0 to 12, 13 to 25 for the key blend layer) into a
    // colour or value that holds the constant on entry.
    void EvaluateColorComponent(
        const CColorComponent& component, int32_t index, const C3dShadingHit& hit, float* inout) const;
    void EvaluateValueComponent(
        const CValueComponent& component, int32_t index, const C3dShadingHit& hit, double& inout) const;
    // The bump component: the shading normal of hit bent by the sampled gradient.
    void EvaluateBump(C3dShadingHit& hit, const CValueComponent& component, int32_t index) const;
    // The same between the component and the key blend layer's, by the layer's weight.
    void EvaluateColorLayered(int32_t index, double weight, const C3dShadingHit& hit, float* inout) const;
    void EvaluateValueLayered(int32_t index, double weight, const C3dShadingHit& hit, double& inout) const;
    void EvaluateBumpLayered(C3dShadingHit& hit, int32_t index, double weight) const;
    // The four grazing and facing terms from the transparency and the refraction.
    void UpdateDerivedTerms();
    // The same four terms into parms, the material untouched: what a render worker computes for its
    // own hit, since hits of one material are shaded on several threads at once.
    void DeriveTerms(SShadeParms& parms) const;
    // The four terms that a transparency and a refraction give (both as floats), into parms.
    static void DeriveTerms(double trans, double refraction, SShadeParms& parms);
    // Whether every light ray that meets the material ends there with no light through, wherever
    // it meets it: opaque and untextured, casting shadows, neither thin, glowing, seen behind,
    // see-through by thickness nor a volume.
    bool StopsLightRays() const;

    // Fills the mapping half of sample for texture at hit: the coordinates in the texture's space
    // and, for bump textures, the directions along which they grow.
    static void MapTexture(
        const C3dShadingHit& hit, CBaseTexture::STextureSample& sample, const CBaseTexture& texture);
    // The two folds that repeat a texture: mirrored (u and v into [0, 0.99]) and wrapped (into [0, 1)).
    static void MirrorTile(CBaseTexture::STextureSample& sample);
    static void WrapTile(CBaseTexture::STextureSample& sample);

    // Deletes the texture cache and builds it again from the slots of the components and of the key
    // blend layer; no cache when nothing holds a texture or it cannot be made.
    void RebuildTextureCache();
    // The key blend layer after the timelines were evaluated at time; 0, or 9 without memory.
    [[nodiscard]] int32_t BuildKeyLayer(double time);
    // 'qvtx' when any component holds a procedural texture, else 'pctx' when any holds a picture
    // texture, else 0.
    uint32_t TextureKind() const;
    // texture into slot of every component and component key whose mode uses that slot (mode 2: slot
    // 1; mode 4: slots 1 and 2); the cache is not rebuilt. 0.
    [[nodiscard]] int32_t SetTextureForAllChannels(CBaseTexture* texture, int32_t slot);
    // Removes every picture texture showing picture from the components and their keys. 0.
    int32_t DropPictureTexture(const C3dCImage* picture);
    // Prepares the cached procedural textures again; those of the bump with gradients.
    void RefreshTextures();
    // The first texture over the components and slots, or null.
    CBaseTexture* FirstTexture() const;
    // The mapping kind the previews use: a cube kind of components 0 or 1 decides, else the kind of
    // the last texture; -1 without a cache or a texture.
    int32_t TextureMappingKind() const;
    const CTextureCache* TextureCache() const { return m_cache; }
    const SKeyLayer* KeyLayer() const { return m_keyLayer; }

    SComponentSlots& Component(int32_t index);
    const SComponentSlots& Component(int32_t index) const;
    CColorComponent& ColorComponent(int32_t index) { return m_colors[index]; }
    const CColorComponent& ColorComponent(int32_t index) const { return m_colors[index]; }
    // index 5 .. 12.
    CValueComponent& ValueComponent(int32_t index) { return m_values[index - kColorComponents]; }
    const CValueComponent& ValueComponent(int32_t index) const { return m_values[index - kColorComponents]; }

    uint32_t IllumTag() const { return m_illumTag; }
    // The illumination model the tag names: the one extended Phong model, never owned.
    const C3dIllumModel* IllumModel() const { return m_pIllumModel; }
    const z3dC3VctR& VolumeColor() const { return m_volumeColor; }
    float Refraction() const { return m_refraction; }
    float Edge() const { return m_edge; }
    float Sharpness() const { return m_sharpness; }
    float Quality() const { return m_quality; }
    const double* DerivedTerms() const { return m_derived; }
    // The four shading floats (refraction, edge, sharpness, quality) and the metallic exponent, for
    // the readers of older files; the further derived terms are cleared.
    void SetShadingParameters(const double (&values)[5]);
    uint8_t PreviewStale() const { return m_previewStale; }
    void SetPreviewStale(uint8_t stale) { m_previewStale = stale; }
    // The real-time preview's texture of the material, owned; null until the preview asks for one.
    COptTexture* OptTexture() const { return m_pOptTexture; }
    // Keeps a display texture of the size, or makes one in place of another: 0, or 9 when it cannot
    // be made (the material then has none).
    [[nodiscard]] int32_t PrepareOptTexture(int32_t width, int32_t height);
    void DeleteOptTexture();
    uint32_t TrackNumber(int32_t track) const { return m_trackNumbers[track]; }

    // The volume colour and the four volume values, as the material lab and the metaball blend set them.
    void SetVolumeSettings(
        const float* volumeColor, double refraction, double edge, double sharpness, double quality);

protected:
    // The live flags the metaball blend writes.
    void SetFlagWord(uint32_t flags) { m_flags = flags; }
    void SetMetallicExponent(double exponent) { m_derived[0] = exponent; }
    // The four grazing and facing terms into parms.
    void CopyDerivedTerms(SShadeParms& parms) const;

private:
    // Registers the three slots of one cache index.
    void CacheComponentTextures(int32_t index, const SComponentSlots& slots);
    void DeleteKeyLayer_();
    // Storage helpers (MaterialStorage.cpp).
    [[nodiscard]] int32_t ReadComponentTexture(
        CResourceEnv* env, uint32_t classCode, uint32_t identity, int32_t slot, SComponentSlots& slots);
    [[nodiscard]] int32_t RegisterComponentTextures(
        SComponentSlots& slots, bool setIdentity, CResourceEnv* env);
    [[nodiscard]] int32_t RegisterKeyTextures(bool setIdentity, CResourceEnv* env);
    // The same, each texture keeping its identity.
    [[nodiscard]] int32_t RegisterComponentTextures(SComponentSlots& slots)
    {
        return RegisterComponentTextures(slots, false, nullptr);
    }
    [[nodiscard]] int32_t RegisterKeyTextures() { return RegisterKeyTextures(false, nullptr); }
    // Creates the timeline of track and reads its stored key block into block, parms set for it.
    [[nodiscard]] int32_t ReadTrackBlock(
        int32_t track, CSpoolSys* system, CSubscriber& block, CTimelineResParms& parms);
    [[nodiscard]] int32_t ReadComponentKeys(
        int32_t index, CSpoolSys* system, CResourceEnv* env, CSubscriber& block);
    [[nodiscard]] int32_t WriteComponentKeys(int32_t index, CResourceEnv* env, CSubscriber& block);
    [[nodiscard]] int32_t WriteResource_(CResourceEnv* env, CSubscriber& block);
    // Every slot of every component emptied (modes untouched).
    void EmptySlots_();
    // Steps 2 and 3 of a copy: flags, model and volume settings, then modes, slots and constants.
    void CopyValues_(const C3dMaterial& source);

    uint32_t m_illumTag = kIllumPhongExt;
    const C3dIllumModel* m_pIllumModel = nullptr;
    CColorComponent m_colors[kColorComponents];
    CValueComponent m_values[kValueComponents];
    uint32_t m_flags = 0;
    uint8_t m_previewStale = 1;
    COptTexture* m_pOptTexture = nullptr;
    z3dC3VctR m_volumeColor {};
    float m_refraction = 0;
    float m_edge = 0;
    float m_sharpness = 0;
    float m_quality = 0;
    double m_derived[5] = {};
    uint32_t m_trackNumbers[kTrackCount] = {};
    SKeyLayer* m_keyLayer = nullptr;
    C3dMaterialLink* m_link = nullptr;
    CTextureCache* m_cache = nullptr;
};
