// The editing form of the scene's sky and sun: every value the sky and fog palette and the sky lab
// show, in the editors' units (percent, degrees, switches of 0 or 1, packed colours 0x00RRGGBB), and
// the complete settings of the two cloud textures. Always handled by value; it holds no pointers, so
// a copy shares nothing with its source.
//
// Its stored image is 2,572 bytes: the fields in declaration order at their natural 4-byte places
// (doubles and vectors on 4-byte boundaries), the two texture settings blocks at 300 and 1380 in the
// texture's own stored layout, and the reserved block at 2460.
#pragma once

#include "application/materials/texture/3dTexture.h"
#include "application/math/3dColor.h"
#include "application/math/3dVector.h"
#include "framework/imaging/ImVector.h"

#include <cstdint>

class CSkySettings {
public:
    static constexpr uint32_t kImageSize = 2572;
    static constexpr uint32_t kAtStratusTexture = 300;
    static constexpr uint32_t kAtCumulusTexture = 1380;
    static constexpr uint32_t kAtReserved = 2460;
    static constexpr uint32_t kReservedSize = 112;
    static constexpr uint32_t kOldImageSize4 = 368;
    static constexpr uint32_t kOldImageSize3 = 192;

    // Every field 0 (directions, colours, switches, numbers and the reserved block), both texture
    // settings as a new texture's. A record is filled by a read, a copy or an assignment before use;
    // the zeros keep a stored default record the same from run to run.
    CSkySettings();
    CSkySettings(const CSkySettings&) = default;
    CSkySettings& operator=(const CSkySettings&) = default;
    ~CSkySettings() = default;
    CSkySettings& Assign(const CSkySettings& other) { return *this = other; }

    // The image, in this machine's byte order, into kImageSize bytes.
    void StoreImage(uint8_t* bytes) const;
    // Fills every field from an image; swap: it was written in the other byte order, and each field
    // is swapped by its width (bytes and switches as they stand). The textures' versions stay and
    // their components are updated.
    void LoadImage(const uint8_t* bytes, bool swap);
    // The memory images of older sky records, converted into the leading 300 bytes' fields; the
    // texture settings and the reserved block keep their contents. Versions 4 to 6 stored every
    // float field as an integer; version 3 had fewer fields.
    void LoadImage4(const uint8_t* old, bool swap);
    void LoadImage3(const uint8_t* old, bool swap);
    bool operator==(const CSkySettings& other) const;

    float m_shadowIntensity;
    float m_fogThickness;
    float m_fogDensity;
    float m_hazeDensity;
    float m_cloudHeight;
    float m_cloudCover;
    float m_cloudFrequency;
    float m_cloudAmplitude;
    uint8_t m_sunUp;
    C3dVector m_sunDirection;
    CImVector m_customLeftColor;
    CImVector m_customMiddleColor;
    CImVector m_customRightColor;
    CImVector m_plainColor;
    CImVector m_ambientColor;
    CImVector m_fogColor;
    CImVector m_hazeColor;
    CImVector m_skyDomeColor;
    CImVector m_cloudColor;
    CImVector m_sunColor;
    uint8_t m_stratusOn;
    uint8_t m_cumulusOn;
    uint8_t m_cloudShadowsOn;
    uint8_t m_cloudLinkOn;
    uint8_t m_cloudFixedOn;
    uint8_t m_cloudSphereOn;
    float m_cloudDirection;
    float m_cloudSpeed;
    float m_cloudTurbulence;
    uint32_t m_skyMode;
    uint8_t m_illusionOn;
    float m_illusionA;
    uint8_t m_ringsOn;
    uint8_t m_secondaryRingsOn;
    float m_ringA;
    float m_ringR;
    uint8_t m_moonImageOn;
    uint8_t m_moonPhaseOn;
    float m_moonPhaseAngle;
    float m_moonPhaseTilt;
    float m_phaseE;
    float m_phaseS;
    uint8_t m_sunDisabled;
    uint8_t m_linkToView;
    uint8_t m_starsOn;
    float m_starIntensity;
    int32_t m_starCount;
    uint8_t m_cometsOn;
    float m_cometIntensity;
    int32_t m_cometCount;
    uint8_t m_rainbowsOn;
    uint8_t m_secondaryRainbowOn;
    float m_atmosRadius;
    float m_atmosOpacity;
    uint8_t m_volumetricOn;
    uint8_t m_airFogOn;
    float m_atmosDensity;
    uint8_t m_blendHazeOn;
    uint8_t m_blendFogOn;
    uint8_t m_atmosColor;
    uint8_t m_atmosLuminance;
    uint8_t m_perspectiveColor[3];
    float m_hazeHeight;
    float m_hazeRange;
    float m_hazeThickness;
    float m_fogHeight;
    float m_fogRange;
    int32_t m_atmosQuality;
    uint8_t m_shadowsOn;
    uint8_t m_fogOn;
    uint8_t m_hazeOn;
    uint8_t m_perspectiveOn;
    float m_illusionS;
    int32_t m_celestialSeed;
    uint8_t m_skyOption0;
    uint8_t m_celestialHidden;
    uint8_t m_softShadowOn;
    float m_glowIntensity;
    float m_glowIntensity2;
    float m_diskIntensity;
    float m_diskIntensity2;
    C3dVector m_celestialDirection;
    uint8_t m_applyStratus;
    uint8_t m_applyCumulus;
    C3dTexture::SData m_stratusTexture;
    C3dTexture::SData m_cumulusTexture;
    uint8_t m_reserved[kReservedSize];
};

// Three colour components 0..1 as a packed 0x00RRGGBB: each times 255 in double precision, truncated
// and held within 0..255 (a component past 1 gives 0xFF, a negative one or NaN 0).
uint32_t ColorToRGB32(float red, float green, float blue);
uint32_t ColorToRGB32(const C3dColor& colour);
// The way back: each byte times the single-precision 1/255.
C3dColor RGB32ToColor(uint32_t packed);
