// The procedural three-dimensional texture: computed at any point of space from up to three noise
// components combined by blend modes, displaced by a turbulence, filtered and colour-mapped. All of
// it lives in one settings value (SData), which is also the value of the texture's own track 4.
// Invariant: the derived fields of the settings are brought up to date by UpdateComponents after
// every change of the others; the function references of its noise records are valid only after
// that update in this process.
#pragma once

#include "application/materials/noise/TextureNoiseBinding.h"
#include "application/materials/texture/BaseTexture.h"
#include "application/materials/texture/TextureComponent.h"
#include "application/materials/texture/TextureRecords.h"

#include <cstdint>

class CNavigator;

class C3dTexture : public CBaseTexture {
public:
    static constexpr uint32_t kClassTag = FourCharCode("qvtx");
    static constexpr const char* kResTypeName = "C3dTexture";
    static constexpr int32_t kTrackSettings = 4;
    static constexpr int32_t kTextureTrackCount = 5;
    // The timeline-description list of the settings track.
    static constexpr int32_t kSettingsDescriptionList = 14;
    // The texture's part of the element record, after the base texture part.
    static constexpr uint32_t kTexturePartSize = 1088;
    // The stored settings from the component count to the spare words: what Equals compares and
    // what a settings key stores.
    static constexpr uint32_t kStoredSettingsSize = 1080;
    static constexpr uint32_t kStoredComponentSize = 272;
    static constexpr uint32_t kStoredNoiseSize = 88;
    // The packed texture record of the oldest flat scene format.
    static constexpr uint32_t kOldRecordSize = 198;

    // Output flags of the texture.
    static constexpr uint32_t kOutputValue = 0x1;
    static constexpr uint32_t kOutputColor = 0x2;
    static constexpr uint32_t kOutputVector = 0x4;
    // Colour conversion at the end of an evaluation.
    static constexpr int32_t kConvertNone = 0;
    static constexpr int32_t kConvertRGBToHSL = 1;
    static constexpr int32_t kConvertHSLToRGB = 2;

    // Everything particular to the procedural texture, in stored order.
    struct SData {
        // Layout version (1 or 2) of the record last read; 0 in a new texture.
        uint32_t version = 0;
        // Active components, 1 to 3; 0 in a new texture, which evaluates component 1 alone.
        int32_t count = 0;
        uint32_t outputFlags = 0;
        // How component 2 combines with component 1, and component 3 with their result.
        int32_t blendMode2 = 0;
        int32_t blendMode3 = 0;
        // Code, amount (0 or below: none), angles and scales of the turbulence.
        STextureNoiseSettings turbulence;
        STextureFilter filter;
        STextureColorMap colorMap;
        CTextureComponent components[3];
        // Scratch: written by every evaluation.
        STextureResult result;
        // Derived from here on.
        STextureNoise turbulenceRecord;
        // Index 0 for component 2, 1 for component 3.
        int32_t colorMix[2] = {};
        int32_t vectorMix[2] = {};
        int32_t valueMix[2] = {};
        uint32_t combinedMask = 0;
        int32_t colorConversion = 0;
        uint32_t gradientRequest = 0;
        // Run-time word without stored meaning.
        uint32_t transformWord = 0;
        uint32_t spare[5] = {};

        // Evaluates settings at (x, y, z) into settings.result; the derived fields must be up to
        // date and the caller sets this thread's three evaluation inputs first.
        static void EvaluateAt(double x, double y, double z, SData& settings);
        // The same into result; settings stay untouched.
        static void EvaluateAt(double x, double y, double z, const SData& settings, STextureResult& result);
    };

    // Carries the id of the stored settings track from reading the record to reading the resource.
    class C3dTextureLink : public C3dBase::CLink {
    public:
        int32_t subRecordId = 0;
    };

    using SettingsKey = z3dCKeyframeT<SData>;
    using SettingsTimeline = z3dCTimelineT<SettingsKey, SData>;

    C3dTexture() = default;
    // Deletes the texture link record.
    ~C3dTexture() override;

    // A texture with its defaults set, or null when it cannot be made or is not valid.
    static C3dTexture* CreateDefault();
    // The object system's factory: CreateDefault as a scene element.
    static C3dBase* Create();

    uint32_t ClassTag() const override { return kClassTag; }
    // The base texture part, then the whole settings (not the sub-record id); the other texture's
    // components are updated without gradients. 0; 16 when other is no procedural texture.
    [[nodiscard]] int32_t CopyTo(C3dBase& other) const override;
    const char* ResTypeName() const override { return kResTypeName; }
    // Deletes the timelines, sets the base mapping defaults and updates the components without
    // gradients; the settings themselves stay.
    void SetDefaults() override;
    // Deletes both link records.
    void DeleteLink() override;
    uint32_t RecordSize() const override { return CBaseTexture::RecordSize() + kTexturePartSize; }
    [[nodiscard]] int32_t CreateTimeline(int32_t track) override;
    void BindTimelines() override;
    int32_t TimelineCount() const override { return kTextureTrackCount; }
    // Track 4: item 0 of list 14; the others from the base.
    [[nodiscard]] int32_t TimelineName(int32_t track, CMemBlock& text) override;
    void Sample(STextureSample& sample, const double* normal) override;
    // CreateDefault, CopyTo, then the timelines; 9 when the texture cannot be made (out null), else
    // the code of copying the timelines.
    [[nodiscard]] int32_t Duplicate(CBaseTexture*& out) const override;
    // The base comparison (rotation included), then the 1,080 stored bytes of the settings after
    // the version word.
    bool Equals(const CBaseTexture& other) const override;

    // Recomputes every derived field; without gradients every gradient flag is cleared.
    void UpdateComponents(bool withGradients);

    // The base part, then the texture part (version 2) with the sub-record id.
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;
    // The base part, then a texture part of version 1 or 2 in either byte order; 2 when it does not
    // fit in the block, 3 for another version (settings and position untouched), 9 without memory
    // for the link record. The components are updated with gradients.
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    // The settings keys under "3dTxt_TxtData" (a free id, 0 without keys), then the base texture.
    [[nodiscard]] int32_t WriteResource(CResourceEnv* env, CSubscriber& block) override;
    // The base texture's resources, then the settings keys the link record names.
    [[nodiscard]] int32_t ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier) override;
    // The settings from the oldest format's 198-byte packed record (native byte order); the version,
    // the last result and the derived data stay; the components are updated without gradients.
    void SetFromOldRecord(const uint8_t (&record)[kOldRecordSize]);

    // Component which (1 to 3; anything else is 1) alone at (x, y, z), without turbulence, into the
    // result, with its display colour.
    void EvaluateComponentAt(double x, double y, double z, int32_t which);
    // Random settings; the caller updates the components afterwards.
    void Randomize();
    // Paints row y of a square preview (32-bit pixels) of component which (0 to 2) or of the whole
    // texture (3); step 1 paints single pixels, a larger step 4 x 4 blocks; shape 0 flat, 1 cube, 2
    // sphere. Writes nothing outside the image.
    void DrawPreview(CNavigator& image, int32_t y, int32_t step, int32_t which, int32_t shape);
    // Blends the texture's value over the square x in [0, 0.2), y in (0, 0.2] into a grid of
    // unsigned 16-bit elevations by the colour map's mode (0 or unknown: replace) at the strength of
    // colour 0's red byte; leaves the output flags at value only. The answer is always 0.
    int32_t BlendTextureIntoGrid(CNavigator& grid);
    // Paints row (with step above 1, the 4-row band from row) of the colour, value and bump pictures
    // of the flat patch; sets the colour output flag for good. Writes nothing outside the images.
    void DrawChannelPreviewRow(
        CNavigator& colourImage, CNavigator& valueImage, CNavigator& bumpImage, int32_t row, int32_t step);

    // Writes the settings from the component count to the spare words (kStoredSettingsSize bytes,
    // native byte order, the noise records' function references as zeros).
    static void StoreSettings(const SData& data, uint8_t* bytes);
    // Reads settings written by StoreSettings (swap: in the other byte order; integers: amounts,
    // angles and scales stored as integers, as the first layout does) into data; the version, the
    // noise records' function references and the caller's update stay to be done.
    static void LoadSettings(const uint8_t* bytes, bool swap, SData& data, bool integers = false);
    // True when the stored settings of a and b are equal byte for byte.
    static bool SameSettings(const SData& a, const SData& b);

    SData& Data() { return m_data; }
    const SData& Data() const { return m_data; }
    int32_t SubRecordId() const { return m_subRecordId; }
    void SetSubRecordId(int32_t id) { m_subRecordId = id; }
    C3dTextureLink* TextureLink() const { return m_textureLink; }
    void SetTextureLink(C3dTextureLink* link);

private:
    C3dTextureLink* m_textureLink = nullptr;
    SData m_data;
    // Id of the stored settings track; 0 without keys.
    int32_t m_subRecordId = 0;
};

// Settings keys hold equal values when their stored settings are equal.
template<> struct z3dCValueTraits<C3dTexture::SData> {
    static void Copy(C3dTexture::SData& target, const C3dTexture::SData& source) { target = source; }
    static bool Equal(const C3dTexture::SData& a, const C3dTexture::SData& b)
    {
        return C3dTexture::SameSettings(a, b);
    }
};
