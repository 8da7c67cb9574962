// The common base of the textures a material holds in its slots (procedural and picture textures):
// the mapping that carries a hit into texture space (kind, flags, scale, offset, rotation), the four
// tracks that animate it, its part of the element record, and the interface through which a material
// samples, copies and recognises textures. A texture owns its timelines. Main thread only.
#pragma once

#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCQuatL.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/math/z3dC3Vct.h"
#include "application/scene/elements/3dAnimBase.h"

#include <cstdint>
#include <iosfwd>

class CResourceEnv;

class CBaseTexture : public C3dAnimBase {
public:
    // Mapping kinds: where the texture coordinates of a hit come from. Any other kind maps nothing.
    static constexpr uint32_t kMapObjectBox = 0;
    static constexpr uint32_t kMapWorld = 1;
    static constexpr uint32_t kMapParametric = 2;
    static constexpr uint32_t kMapParametricSized = 3;
    static constexpr uint32_t kMapWorldXZ = 4;
    static constexpr uint32_t kMapSpherical = 5;
    static constexpr uint32_t kMapCylindrical = 6;
    static constexpr uint32_t kMapNormalSpherical = 7;
    static constexpr uint32_t kMapNoiseScatter = 8;
    static constexpr uint32_t kMapProjectTop = 9;
    static constexpr uint32_t kMapProjectFront = 10;
    static constexpr uint32_t kMapProjectSide = 11;
    static constexpr uint32_t kMapObjectCube = 12;
    static constexpr uint32_t kMapSinusoidalSphere = 13;
    static constexpr uint32_t kMapWorldXY = 14;
    static constexpr uint32_t kMapWorldZY = 15;
    static constexpr uint32_t kMapWorldCube = 16;
    static constexpr uint32_t kMapKindCount = 17;

    // Mapping flag bits; no other bit is read.
    static constexpr uint32_t kMirrorRepeat = 0x01;
    static constexpr uint32_t kPictureSizeScale = 0x02;
    static constexpr uint32_t kCentreUV = 0x04;
    static constexpr uint32_t kAlphaOver = 0x08;
    static constexpr uint32_t kMultiplyValue = 0x10;
    static constexpr uint32_t kWrapRepeat = 0x20;
    static constexpr uint32_t kNearestPixel = 0x40;

    static constexpr int32_t kTrackMapping = 0;
    static constexpr int32_t kTrackScale = 1;
    static constexpr int32_t kTrackOffset = 2;
    static constexpr int32_t kTrackRotation = 3;
    static constexpr int32_t kTrackCount = 4;
    // The track names, which are also the resource types of the stored tracks.
    static const char* const kTrackResTypes[kTrackCount];
    // The timeline-description list of the mapping tracks.
    static constexpr int32_t kDescriptionList = 13;

    // The texture's part of the element record, after the base part.
    static constexpr uint32_t kRecordPartSize = 236;
    static constexpr uint32_t kRecordPartVersion = 1;
    // One stored mapping key: time, interpolation code, 32 unused bytes, kind, flags.
    static constexpr uint32_t kMappingKeySize = 52;

    // The value of the mapping track; changes in steps at its keys.
    struct STextureMapping {
        uint32_t kind = 0;
        uint32_t flags = 0;
        bool operator==(const STextureMapping&) const = default;
    };

    // One texture sampled at one hit: the mapping fills the coordinates and tangents, Sample the
    // colour, alpha (a procedural texture's value) and the height gradient.
    struct STextureSample {
        uint8_t wantGradient = 0;
        uint8_t mirror = 0;
        uint8_t wrap = 0;
        // 1: coordinates outside [0, 1] repeat the picture; 0: they give no picture.
        uint8_t tile = 0;
        double u = 0;
        double v = 0;
        double w = 0;
        double tangentU[3] = {};
        double tangentV[3] = {};
        float red = 0;
        float green = 0;
        float blue = 0;
        double alpha = 0;
        double gradient[3] = {};
        // 1 when Sample produced a result.
        uint8_t valid = 0;
    };

    // Carries the stored track numbers from reading the record to reading the tracks.
    class CBaseTxtLink : public C3dBase::CLink {
    public:
        const char* TypeName() const override { return "C3dObject"; }
        // Mapping, scale, offset, rotation; 0 for a track not stored.
        uint32_t trackNumbers[kTrackCount] = {};
    };

    using MappingKey = z3dCKeyframeT<STextureMapping>;
    using MappingTimeline = z3dCTimelineT<MappingKey, STextureMapping>;
    using VectorTimeline = z3dCTimelineT<z3dCKeyframeT<z3dC3VctL>, z3dC3VctL>;
    using QuatTimeline = z3dCTimelineT<z3dCKeyframeT<z3dCQuatL>, z3dCQuatL>;

    // Timelines empty, mapping zero; SetDefaults gives the defaults.
    CBaseTexture() = default;
    // Deletes the link record and the timelines.
    ~CBaseTexture() override;

    uint32_t FamilyTag() const override { return kFamTexture; }
    bool IsOfFamily(uint32_t family) const override { return family == kFamTexture; }
    // The name, then scale, offset, rotation, the reserved float, kind and flags (not the timelines);
    // 16 when other is no texture.
    [[nodiscard]] int32_t CopyTo(C3dBase& other) const override;
    // Deletes the timelines; kind 1, flags 0, scale 0.51, offset 0, rotation (0, 0, 0, 1), reserved 0.
    void SetDefaults() override;
    void DeleteLink() override;
    uint32_t RecordSize() const override { return C3dAnimBase::RecordSize() + kRecordPartSize; }
    // The texture part in either byte order; makes the link record with the four track numbers (9
    // when it cannot, the fields already set). 2 when the part does not fit in the block.
    [[nodiscard]] int32_t ReadRecord(CMemBlock& block, uint32_t& offset) override;
    // Version 1, mapping, the numbers of the tracks last written, the reserved float; 124 zero bytes.
    [[nodiscard]] int32_t WriteRecord(CMemBlock& block, uint32_t& offset) const override;
    // The base, then each track the link record names; the link record goes when all succeeded.
    [[nodiscard]] int32_t ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier) override;
    // Each track with keys as an entry of its own, then the element's entry.
    [[nodiscard]] int32_t WriteResource(CResourceEnv* env, CSubscriber& block) override;
    [[nodiscard]] int32_t CreateTimeline(int32_t track) override;
    void BindTimelines() override;
    int32_t TimelineCount() const override { return kTrackCount; }
    // Tracks 0-3: list 13 of the timeline descriptions; any other index empties text and answers 6.
    [[nodiscard]] int32_t TimelineName(int32_t track, CMemBlock& text) override;

    // Samples the texture for a record whose mapping part is filled; normal is the hit's surface
    // normal (three doubles).
    virtual void Sample(STextureSample& sample, const double* normal) = 0;
    // A new texture of the same class and settings; 0 or the error (9 when out of memory), out null
    // on failure.
    [[nodiscard]] virtual int32_t Duplicate(CBaseTexture*& out) const = 0;
    // Same class, kind, flags, scale, offset and rotation (exactly); the reserved float takes no part.
    virtual bool Equals(const CBaseTexture& other) const;

    const STextureMapping& Mapping() const { return m_mapping; }
    void SetMapping(const STextureMapping& mapping) { m_mapping = mapping; }
    const z3dC3VctL& Scale() const { return m_scale; }
    void SetScale(const z3dC3VctL& scale) { m_scale = scale; }
    const z3dC3VctL& Offset() const { return m_offset; }
    void SetOffset(const z3dC3VctL& offset) { m_offset = offset; }
    const z3dCQuatL& Rotation() const { return m_rotation; }
    void SetRotation(const z3dCQuatL& rotation) { m_rotation = rotation; }
    float Reserved() const { return m_reserved; }
    void SetReserved(float value) { m_reserved = value; }
    // The number under which the mapping track was last written (0: not written).
    uint32_t MappingTrackNumber() const { return m_mappingTrackNumber; }
    const CBaseTxtLink* Link() const { return m_link; }

protected:
    STextureMapping m_mapping;
    z3dC3VctL m_scale;
    z3dC3VctL m_offset;
    z3dCQuatL m_rotation;
    float m_reserved = 0;

private:
    [[nodiscard]] int32_t WriteMappingTrack_(CResourceEnv* env, CSubscriber& block);
    [[nodiscard]] int32_t ReadMappingTrack_(CSpoolSys* system, CSubscriber& block, uint32_t number);

    CBaseTxtLink* m_link = nullptr;
    // Numbers of the tracks in the last WriteResource, which WriteRecord stores.
    uint32_t m_mappingTrackNumber = 0;
    uint32_t m_trackNumbers[kTrackCount] = {};
};

void PrintTo(const CBaseTexture::STextureMapping& mapping, std::ostream* os);

// Reverses the byte order of four consecutive doubles in place.
void SwapFourDoubles(double* first);

// Reads the texture of kind 'qvtx' or 'pctx' stored under name: 6 for another kind, the
// environment's error for an unknown name or a failed read; out is null on failure.
[[nodiscard]] int32_t ReadTextureByKind(
    uint32_t kind, const char* name, CResourceEnv* env, CBaseTexture*& out);

// Which texture ReadTextureFromTable reads: a kind, a resource number (-1: a random entry of the
// kind) and where from.
struct STextureSelector {
    uint32_t kind = 0;
    int32_t number = 0;
    CResourceEnv* env = nullptr;
    CBaseTexture** out = nullptr;
};
// 6 for another kind or, with number -1, a kind without entries; the environment's error otherwise.
[[nodiscard]] int32_t ReadTextureFromTable(const STextureSelector& selector);

// The global picture list of the picture textures, made when the object system starts and freed when
// it stops; 0, or 9 when the list cannot be made.
[[nodiscard]] int32_t StartPictureTextures();
void StopPictureTextures();
