/*
 * Converts a sky settings record to and from its byte image. A single table of offsets and fields
 * drives construction, storing and loading, and the type of each field selects its byte form; the
 * two textures and the reserved block are handled beside it. Older images go through the same
 * table up to a cut-off offset, after which the remaining fields are filled one by one. Equality
 * is decided on the stored images, so it follows the table too. The colour functions at the end
 * convert between float channels and packed bytes.
 */
#include "application/render/sky/SkySettings.h"

#include "application/scene/storage/StoredNumbers.h"

#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// Calls f(offset, field) for every field of the record but the textures and the reserved block.
template<typename Settings, typename F> void ForEachField(Settings& s, F f)
{
    // The offsets are the stored layout and must stay as they are, gaps included: 106 and 107 are
    // unused because the next four-byte field starts at 108. A field left out of this table would
    // be neither initialized, stored, loaded nor compared.
    f(0, s.m_shadowIntensity);
    f(4, s.m_fogThickness);
    f(8, s.m_fogDensity);
    f(12, s.m_hazeDensity);
    f(16, s.m_cloudHeight);
    f(20, s.m_cloudCover);
    f(24, s.m_cloudFrequency);
    f(28, s.m_cloudAmplitude);
    f(32, s.m_sunUp);
    f(36, s.m_sunDirection);
    f(60, s.m_customLeftColor);
    f(64, s.m_customMiddleColor);
    f(68, s.m_customRightColor);
    f(72, s.m_plainColor);
    f(76, s.m_ambientColor);
    f(80, s.m_fogColor);
    f(84, s.m_hazeColor);
    f(88, s.m_skyDomeColor);
    f(92, s.m_cloudColor);
    f(96, s.m_sunColor);
    f(100, s.m_stratusOn);
    f(101, s.m_cumulusOn);
    f(102, s.m_cloudShadowsOn);
    f(103, s.m_cloudLinkOn);
    f(104, s.m_cloudFixedOn);
    f(105, s.m_cloudSphereOn);
    f(108, s.m_cloudDirection);
    f(112, s.m_cloudSpeed);
    f(116, s.m_cloudTurbulence);
    f(120, s.m_skyMode);
    f(124, s.m_illusionOn);
    f(128, s.m_illusionA);
    f(132, s.m_ringsOn);
    f(133, s.m_secondaryRingsOn);
    f(136, s.m_ringA);
    f(140, s.m_ringR);
    f(144, s.m_moonImageOn);
    f(145, s.m_moonPhaseOn);
    f(148, s.m_moonPhaseAngle);
    f(152, s.m_moonPhaseTilt);
    f(156, s.m_phaseE);
    f(160, s.m_phaseS);
    f(164, s.m_sunDisabled);
    f(165, s.m_linkToView);
    f(166, s.m_starsOn);
    f(168, s.m_starIntensity);
    f(172, s.m_starCount);
    f(176, s.m_cometsOn);
    f(180, s.m_cometIntensity);
    f(184, s.m_cometCount);
    f(188, s.m_rainbowsOn);
    f(189, s.m_secondaryRainbowOn);
    f(192, s.m_atmosRadius);
    f(196, s.m_atmosOpacity);
    f(200, s.m_volumetricOn);
    f(201, s.m_airFogOn);
    f(204, s.m_atmosDensity);
    f(208, s.m_blendHazeOn);
    f(209, s.m_blendFogOn);
    f(210, s.m_atmosColor);
    f(211, s.m_atmosLuminance);
    f(212, s.m_perspectiveColor[0]);
    f(213, s.m_perspectiveColor[1]);
    f(214, s.m_perspectiveColor[2]);
    f(216, s.m_hazeHeight);
    f(220, s.m_hazeRange);
    f(224, s.m_hazeThickness);
    f(228, s.m_fogHeight);
    f(232, s.m_fogRange);
    f(236, s.m_atmosQuality);
    f(240, s.m_shadowsOn);
    f(241, s.m_fogOn);
    f(242, s.m_hazeOn);
    f(243, s.m_perspectiveOn);
    f(244, s.m_illusionS);
    f(248, s.m_celestialSeed);
    f(252, s.m_skyOption0);
    f(253, s.m_celestialHidden);
    f(254, s.m_softShadowOn);
    f(256, s.m_glowIntensity);
    f(260, s.m_glowIntensity2);
    f(264, s.m_diskIntensity);
    f(268, s.m_diskIntensity2);
    f(272, s.m_celestialDirection);
    f(296, s.m_applyStratus);
    f(297, s.m_applyCumulus);
}

// The branches go by exact type, and whatever is not listed is cast to 32 bits. A new field of a
// wider type needs its own branch here and in GetField, or it would be cut down. A vector takes 24
// bytes.
template<typename T> void PutField(uint8_t* at, const T& v)
{
    if constexpr (std::is_same_v<T, float>)
        PutF(at, v);
    else if constexpr (std::is_same_v<T, uint8_t>)
        *at = v;
    else if constexpr (std::is_same_v<T, C3dVector>) {
        PutD(at, v.x);
        PutD(at + 8, v.y);
        PutD(at + 16, v.z);
    } else if constexpr (std::is_same_v<T, CImVector>)
        Put32(at, v.Get());
    else
        Put32(at, uint32_t(v));
}

template<typename T> void GetField(const uint8_t* at, bool swap, T& v)
{
    if constexpr (std::is_same_v<T, float>)
        v = GetF(at, swap);
    else if constexpr (std::is_same_v<T, uint8_t>)
        v = *at;
    else if constexpr (std::is_same_v<T, C3dVector>)
        v = {GetD(at, swap), GetD(at + 8, swap), GetD(at + 16, swap)};
    else if constexpr (std::is_same_v<T, CImVector>)
        v = Get32(at, swap);
    else
        v = T(Get32(at, swap));
}

// Does nothing for a field that is not a float. The integer is read as signed, so the stored bits
// 0xFFFFFFFF become -1.0.
template<typename T> void IntAsFloat(const uint8_t* at, bool swap, T& field)
{
    if constexpr (std::is_same_v<T, float>)
        field = float(int32_t(Get32(at, swap)));
}

// The fields of an old memory image that start before byte end; its float fields were integers.
void LoadOldFields(CSkySettings& r, const uint8_t* old, bool swap, uint32_t end)
{
    ForEachField(r, [old, swap, end](uint32_t at, auto& field) {
        using T = std::remove_reference_t<decltype(field)>;
        // The cut-off is compared with a field's first byte, so a field starting just below end is
        // still read whole.
        if (at >= end)
            return;
        if constexpr (std::is_same_v<T, float>)
            IntAsFloat(old + at, swap, field);
        else
            GetField(old + at, swap, field);
    });
}

} // namespace

CSkySettings::CSkySettings()
{
    ForEachField(*this, [](uint32_t, auto& field) { field = {}; });
    m_customLeftColor = m_customMiddleColor = m_customRightColor = m_plainColor = m_ambientColor = 0u;
    m_fogColor = m_hazeColor = m_skyDomeColor = m_cloudColor = m_sunColor = 0u;
    std::memset(m_reserved, 0, sizeof m_reserved);
}

void CSkySettings::StoreImage(uint8_t* bytes) const
{
    // Clears the gaps between fields as well; left uninitialized, they would make equal records
    // differ in the comparison of images below.
    std::memset(bytes, 0, kImageSize);
    ForEachField(*this, [bytes](uint32_t at, const auto& field) { PutField(bytes + at, field); });
    C3dTexture::StoreSettings(m_stratusTexture, bytes + kAtStratusTexture);
    C3dTexture::StoreSettings(m_cumulusTexture, bytes + kAtCumulusTexture);
    std::memcpy(bytes + kAtReserved, m_reserved, kReservedSize);
}

void CSkySettings::LoadImage(const uint8_t* bytes, bool swap)
{
    ForEachField(*this, [bytes, swap](uint32_t at, auto& field) { GetField(bytes + at, swap, field); });
    C3dTexture::LoadSettings(bytes + kAtStratusTexture, swap, m_stratusTexture);
    C3dTexture::LoadSettings(bytes + kAtCumulusTexture, swap, m_cumulusTexture);
    // The reserved bytes are copied as they stand in both directions, with no swapping even for an
    // image of the other byte order.
    std::memcpy(m_reserved, bytes + kAtReserved, kReservedSize);
}

bool CSkySettings::operator==(const CSkySettings& other) const
{
    // Comparing images takes in the textures' stored settings and the reserved block without a
    // second list of fields; anything the image does not carry cannot make two records differ.
    uint8_t a[kImageSize];
    uint8_t b[kImageSize];
    StoreImage(a);
    other.StoreImage(b);
    return std::memcmp(a, b, kImageSize) == 0;
}

// A memory image of versions 4 to 6 (368 bytes) into the leading fields of a settings record: every
// float field was an integer; the fields past byte 252 take fixed values.
void CSkySettings::LoadImage4(const uint8_t* old, bool swap)
{
    CSkySettings& r = *this;
    // The last field read is m_skyOption0 at 252. Everything the table places from 253 on is
    // skipped and has to be set below; the textures and the reserved block are left as the record
    // had them.
    LoadOldFields(r, old, swap, 253);
    r.m_celestialHidden = 0;
    r.m_softShadowOn = 0;
    r.m_glowIntensity = r.m_glowIntensity2 = r.m_diskIntensity = r.m_diskIntensity2 = 1.0f;
    r.m_celestialDirection = {0, 1, 0};
    r.m_applyStratus = 0;
    r.m_applyCumulus = 0;
}

// A memory image of version 3 (192 bytes).
void CSkySettings::LoadImage3(const uint8_t* old, bool swap)
{
    CSkySettings& r = *this;
    // The layouts agree only up to m_starsOn at 166. Beyond that the old image is packed
    // differently, for example with the comet switch at 167 instead of 176, so each later field is
    // fetched from its old place or given a fixed value.
    LoadOldFields(r, old, swap, 167);
    // The table has just filled this field from byte 105; the fixed value replaces what was read,
    // so this must come after the load.
    r.m_cloudSphereOn = 0;
    r.m_starIntensity = 1.0f;
    r.m_starCount = 2000;
    r.m_cometsOn = old[167];
    r.m_cometIntensity = 1.0f;
    r.m_cometCount = 10;
    r.m_rainbowsOn = old[168];
    r.m_secondaryRainbowOn = old[169];
    IntAsFloat(old + 172, swap, r.m_atmosRadius);
    IntAsFloat(old + 176, swap, r.m_atmosOpacity);
    r.m_volumetricOn = old[180];
    r.m_airFogOn = old[181];
    IntAsFloat(old + 184, swap, r.m_atmosDensity);
    r.m_blendHazeOn = old[188];
    r.m_blendFogOn = old[189];
    r.m_atmosColor = old[190];
    r.m_atmosLuminance = old[191];
    r.m_perspectiveColor[0] = r.m_perspectiveColor[1] = r.m_perspectiveColor[2] = 0;
    r.m_hazeHeight = 0;
    r.m_hazeRange = std::numeric_limits<float>::infinity();
    r.m_hazeThickness = 1.0f;
    r.m_fogHeight = 0;
    r.m_fogRange = std::numeric_limits<float>::infinity();
    r.m_atmosQuality = 500;
    r.m_shadowsOn = 1;
    // The old image has no switches for fog and haze, so they are derived from the amounts at 4, 8
    // and 12. A test against zero gives the same answer in either byte order, which is why no swap
    // is passed.
    r.m_fogOn = Get32(old + 4, false) != 0 || Get32(old + 8, false) != 0 ? 1 : 0;
    r.m_hazeOn = Get32(old + 12, false) != 0 ? 1 : 0;
    r.m_perspectiveOn = 0;
    r.m_illusionS = 1.0f;
    r.m_celestialSeed = 0;
    r.m_skyOption0 = 1;
    r.m_celestialHidden = 0;
    r.m_softShadowOn = 0;
    r.m_glowIntensity = r.m_glowIntensity2 = r.m_diskIntensity = r.m_diskIntensity2 = 1.0f;
    r.m_celestialDirection = {0, 1, 0};
    r.m_applyStratus = 0;
    r.m_applyCumulus = 0;
}

namespace {

uint32_t ColorByte(float component)
{
    // The negated test sends NaN as well as negative values to 0, and the upper bound is checked
    // before the cast, which would be undefined for values out of range. Fractions are dropped:
    // 0.5 gives 127.5 and so 127.
    const double product = double(component) * 255;
    if (!(product > 0))
        return 0;
    return product >= 255 ? 255 : uint32_t(product);
}

} // namespace

uint32_t ColorToRGB32(float red, float green, float blue)
{
    // Red lands in bits 16 to 23 and the top byte stays 0: (1, 0.5, 0) packs to 0xFF7F00.
    return ColorByte(red) << 16 | ColorByte(green) << 8 | ColorByte(blue);
}

uint32_t ColorToRGB32(const C3dColor& colour)
{
    return ColorToRGB32(colour.x, colour.y, colour.z);
}

C3dColor RGB32ToColor(uint32_t packed)
{
    // Maps a byte of 0 to 255 onto 0 to 1. Since packing truncates, 0.5 returns from a round trip
    // as 127/255, about 0.498.
    constexpr float kByteScale = 1.0f / 255;
    return {float(CImVector::R_(packed)) * kByteScale, float(CImVector::G_(packed)) * kByteScale,
        float(CImVector::B_(packed)) * kByteScale};
}
