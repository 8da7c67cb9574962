/*
 * Translates between the palette's settings record, in percents, bytes and packed colours, and the
 * units of the live sky and its sun light. Two tables drive both directions: one pairs switches
 * with flag bits, the other describes each animated value with its conversions and key channel.
 * Reading fills the record from the sky. Applying compares the record with a previous one and
 * writes and keys only the animated values that differ, while flag words, wanted cloud textures
 * and stored skies are written without comparison. Applying goes on after an error and returns the
 * first one.
 */
#include "application/skyeditor/SkySettingsTransfer.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/GrabHandleHost.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/sky/3dSky.h"
#include "application/render/sky/SkyMemories.h"
#include "application/render/sky/SkySettings.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/skyeditor/ViewDotTable.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using Record = CSkySettings;
using Sky = C3dSky::SSettings;

constexpr uint32_t kSoft = FourCharCode("soft");
constexpr uint32_t kDark = FourCharCode("dark");
constexpr uint32_t kCust = FourCharCode("cust");
// The sun light's second flag word: the light is on.
constexpr uint32_t kSunOn = 0x100;
// Bits 26, 28 and 29 are set on every give; bits 10 and 11 are the sky's own.
constexpr uint32_t kAlwaysSet
    = C3dSky::kRainbowSunTint | C3dSky::kRainbowCutAtGround | C3dSky::kRainbowCutAtClouds;
// A give rebuilds the switch word from the record, so a flag the record does not carry has to be
// listed here or the give clears it.
constexpr uint32_t kKeptBits = C3dSky::kNoHazeForView | C3dSky::kPlainBackground;
constexpr double kDegree = 0.017453292519943295;

struct SSwitchBit {
    uint8_t Record::*field;
    uint32_t bit;
};

// Used by both the read and the give, so one line here makes a switch work in both directions. The
// order has no effect.
constexpr SSwitchBit kSwitchBits[] = {
    {&Record::m_hazeOn, C3dSky::kHaze},
    {&Record::m_fogOn, C3dSky::kFog},
    {&Record::m_stratusOn, C3dSky::kUpperClouds},
    {&Record::m_cumulusOn, C3dSky::kLowerClouds},
    {&Record::m_shadowsOn, C3dSky::kShadowIntensityUsed},
    {&Record::m_linkToView, C3dSky::kSunRelativeToCamera},
    {&Record::m_cloudShadowsOn, C3dSky::kCloudShadows},
    {&Record::m_blendHazeOn, C3dSky::kHazeLit},
    {&Record::m_rainbowsOn, C3dSky::kRainbows},
    {&Record::m_celestialHidden, C3dSky::kNoSunOrMoon},
    {&Record::m_ringsOn, C3dSky::kHalos},
    {&Record::m_moonImageOn, C3dSky::kMoonPicture},
    {&Record::m_moonPhaseOn, C3dSky::kMoonPhase},
    {&Record::m_cloudLinkOn, C3dSky::kCloudsFollowCamera},
    {&Record::m_illusionOn, C3dSky::kHorizonIllusion},
    {&Record::m_blendFogOn, C3dSky::kFogLit},
    {&Record::m_cloudFixedOn, C3dSky::kFixedCloudHeights},
    {&Record::m_volumetricOn, C3dSky::kVisibleAir},
    {&Record::m_airFogOn, C3dSky::kSunlightFromAtmosphere},
    {&Record::m_secondaryRingsOn, C3dSky::kSecondHalo},
    {&Record::m_secondaryRainbowOn, C3dSky::kSecondaryRainbow},
    {&Record::m_cloudSphereOn, C3dSky::kSphericalClouds},
    {&Record::m_perspectiveOn, C3dSky::kHazeShiftColor},
};

// ---- The give (v: record value) and take (s: sky value) rules

double Same(double v)
{
    return v;
}
double Percent(double v)
{
    return v * 0.01;
}
double FromPercent(double s)
{
    return s * 100;
}
double Tenths(double v)
{
    return v * 0.1;
}
double FromTenths(double s)
{
    return s * 10;
}
// The scale is inverted: a record value of 30 becomes 0.7, and 0.7 reads back as 30.
double ShadowGive(double v)
{
    return 1 - v * 0.01;
}
double ShadowTake(double s)
{
    return (1 - s) * 100;
}
// Quadratic, which gives finer steps near zero: 50 becomes 2500 * 0.01 * 0.05 = 1.25. The take
// undoes it with a root: 1.25 * 0.2 = 0.25, whose root is 0.5, so 50.
double FogThicknessGive(double v)
{
    return v * v * 0.01 * 0.05;
}
double FogThicknessTake(double s)
{
    return std::sqrt(s * 20 * 0.01) * 100;
}
// The full range 0 to 100 covers 0 to 5, so 40 becomes 2.
double HazeDensityGive(double v)
{
    return v * 0.01 * 5;
}
// A thin haze never reads as none.
double HazeDensityTake(double s)
{
    // A sky value of 0.003 gives r = 0.06, which would truncate to 0, so it reads as 1. The raised
    // number goes back to the sky only if the field is edited, because a give compares records
    // with each other.
    const double r = s * 0.2 * 100;
    return std::trunc(r) == 0 && s > 0 ? 1 : r;
}
double CloudHeightGive(double v)
{
    return v * 0.01 * 160000 / 1024 + 4.8828125;
}
double CloudHeightTake(double s)
{
    return (s * 1024 - 5000) * 6.25e-6 * 100;
}
// 40 becomes 1, and 1 reads back as 40.
double CoverGive(double v)
{
    return v * 0.01 * 2.5;
}
double CoverTake(double s)
{
    return s * 0.4 * 100;
}
double FrequencyGive(double v)
{
    // 100 becomes 1. The clamp keeps the frequency above zero, so 0 becomes 1e-7, and anything
    // over 200 is held at 2.
    return std::clamp(v * 0.005 * 2, 1e-7, 2.0);
}
double FrequencyTake(double s)
{
    return s * 0.5 * 200;
}
// 250 becomes 2.5, and 2.5 reads back as 250.
double AmplitudeGive(double v)
{
    return v * 0.002 * 5;
}
double AmplitudeTake(double s)
{
    return s * 0.2 * 500;
}
// 100 stands for an infinite distance both ways.
double RangeGive(double v)
{
    // Other values are natural logarithms of the distance: 3 becomes about 20.1. The comparison is
    // exact, so 99.9 is still an ordinary, very large distance.
    return v == 100 ? std::numeric_limits<double>::infinity() : std::exp(v);
}
double RangeTake(double s)
{
    return s == std::numeric_limits<double>::infinity() ? 100 : std::log(s);
}
// Maps -100 to 100 onto 0 to 1, with 0 in the middle at 0.5.
double HazeHeightGive(double v)
{
    return v * 0.005 + 0.5;
}
double HazeHeightTake(double s)
{
    return s * 200 - 100;
}
// v must not be negative, or the root is not a number. 25 becomes 0.5, which squares back to 25.
double PhaseSGive(double v)
{
    return std::sqrt(v) * 0.1;
}
double PhaseSTake(double s)
{
    return s * s * 100;
}
// Half of what Tenths gives for the same value: 10 makes a first width of 1 and a second of 0.5.
double RingSecondGive(double v)
{
    return v * 0.1 * 0.5;
}
double StarGive(double v)
{
    return v * 0.02;
}
double StarTake(double s)
{
    return s * 50;
}
// The atmosphere radius: the percent of 2..20 degrees as the tangents of the angle and of 2 degrees less.
double RadiusGive(double v)
{
    // 50 stands for 9 + 2 = 11 degrees here and 9 degrees in the second value. The take reads the
    // first alone: (11 - 2) * 100 / 18 = 50.
    return std::tan((v * 18 * 0.01 + 2) * kDegree);
}
double RadiusSecondGive(double v)
{
    return std::tan(v * 18 * 0.01 * kDegree);
}
double RadiusTake(double s)
{
    return (std::atan(s) / kDegree - 2) * 100 / 18;
}

uint8_t ByteOf(double value)
{
    // Written as a negated test so that a value that is not a number also becomes 0. The fraction
    // is cut off: 42.9 gives 42, and 300 gives 255.
    if (!(value > 0))
        return 0;
    return value >= 255 ? 255 : uint8_t(value);
}

// ---- The animated fields, in the order a give writes and keys them

enum class EKind : uint8_t { kFloat, kByte, kColor, kPerspective, kQuality, kVector };

// Describes how one value is compared, given, taken and keyed. The kind decides which pointers are
// used and must be set; the perspective, quality and vector kinds name their record fields
// directly in the functions below.
struct SRow {
    EKind kind;
    // -1 for a value without a channel; such a row must never reach Key.
    int32_t channel;
    // The second channel of a value kept twice (ring and atmosphere radius), keyed after the first.
    int32_t channel2 = -1;
    float Record::*value = nullptr;
    uint8_t Record::*byte = nullptr;
    CImVector Record::*color = nullptr;
    double Sky::*target = nullptr;
    double Sky::*target2 = nullptr;
    C3dColor Sky::*colorTarget = nullptr;
    double (*give)(double) = nullptr;
    double (*give2)(double) = nullptr;
    double (*take)(double) = nullptr;
    // Keyed only while this switch is on; null: always.
    uint8_t Record::*keyWhen = nullptr;
};

SRow Float(int32_t channel, float Record::*value, double Sky::*target, double (*give)(double),
    double (*take)(double), uint8_t Record::*keyWhen = nullptr)
{
    SRow row {EKind::kFloat, channel};
    row.value = value;
    row.target = target;
    row.give = give;
    row.take = take;
    row.keyWhen = keyWhen;
    return row;
}

// One record value that drives two sky values. The second channel is taken to be the one right
// after the first, so the two must stay neighbours in the sky's channel numbering. Only the first
// sky value is read back.
SRow Pair(int32_t channel, float Record::*value, double Sky::*target, double Sky::*target2,
    double (*give)(double), double (*give2)(double), double (*take)(double))
{
    SRow row = Float(channel, value, target, give, take);
    row.channel2 = channel + 1;
    row.target2 = target2;
    row.give2 = give2;
    return row;
}

// Needs no conversion functions: Give and Take scale a byte by a hundredth themselves.
SRow Byte(int32_t channel, uint8_t Record::*byte, double Sky::*target)
{
    SRow row {EKind::kByte, channel};
    row.byte = byte;
    row.target = target;
    return row;
}

SRow Colour(int32_t channel, CImVector Record::*color, C3dColor Sky::*target)
{
    SRow row {EKind::kColor, channel};
    row.color = color;
    row.colorTarget = target;
    return row;
}

const std::vector<SRow>& Rows()
{
    using S = C3dSky;
    // Built on the first call and kept for the program's run. Give, take and comparison all walk
    // this one list, so a value added here takes part in all three.
    static const std::vector<SRow> rows = [] {
        SRow perspective {EKind::kPerspective, S::Sky_eHazeShfClr};
        perspective.colorTarget = &Sky::HazeShfClr;
        perspective.keyWhen = &Record::m_perspectiveOn;
        return std::vector<SRow> {
            Float(S::Sky_eSkyLevel, &Record::m_cloudHeight, &Sky::SkyLevel, CloudHeightGive, CloudHeightTake),
            Float(S::Sky_eCover, &Record::m_cloudCover, &Sky::Cover, CoverGive, CoverTake),
            Float(
                S::Sky_eAmplitude, &Record::m_cloudAmplitude, &Sky::Amplitude, AmplitudeGive, AmplitudeTake),
            Float(
                S::Sky_eFrequency, &Record::m_cloudFrequency, &Sky::Frequency, FrequencyGive, FrequencyTake),
            Float(S::Sky_eShadowInt, &Record::m_shadowIntensity, &Sky::ShadowInt, ShadowGive, ShadowTake,
                &Record::m_shadowsOn),
            Float(S::Sky_eFogThick, &Record::m_fogThickness, &Sky::FogThick, FogThicknessGive,
                FogThicknessTake, &Record::m_fogOn),
            Float(S::Sky_eFogAmount, &Record::m_fogDensity, &Sky::FogAmount, Percent, FromPercent,
                &Record::m_fogOn),
            Float(S::Sky_eFogOffset, &Record::m_fogHeight, &Sky::FogOffset, Percent, FromPercent,
                &Record::m_fogOn),
            Float(S::Sky_eFogClpDst, &Record::m_fogRange, &Sky::FogClpDst, RangeGive, RangeTake,
                &Record::m_fogOn),
            Float(S::Sky_eHazeThick, &Record::m_hazeThickness, &Sky::HazeThick, Percent, FromPercent,
                &Record::m_hazeOn),
            Float(S::Sky_eHazeAmount, &Record::m_hazeDensity, &Sky::HazeAmount, HazeDensityGive,
                HazeDensityTake, &Record::m_hazeOn),
            Float(S::Sky_eHazeOffset, &Record::m_hazeHeight, &Sky::HazeOffset, HazeHeightGive, HazeHeightTake,
                &Record::m_hazeOn),
            Float(S::Sky_eHazeClpDst, &Record::m_hazeRange, &Sky::HazeClpDst, RangeGive, RangeTake,
                &Record::m_hazeOn),
            perspective,
            Colour(S::Sky_eBaseC, &Record::m_customMiddleColor, &Sky::BaseC),
            Colour(S::Sky_eHorizontC, &Record::m_customRightColor, &Sky::HorizontC),
            Colour(S::Sky_eDefaultC, &Record::m_plainColor, &Sky::DefaultC),
            Colour(S::Sky_eAmbientC, &Record::m_ambientColor, &Sky::AmbientC),
            Colour(S::Sky_eFogC, &Record::m_fogColor, &Sky::FogC),
            Colour(S::Sky_eHazeC, &Record::m_hazeColor, &Sky::HazeC),
            Colour(S::Sky_eDomeC, &Record::m_skyDomeColor, &Sky::DomeC),
            Colour(S::Sky_eCumulusC, &Record::m_cloudColor, &Sky::CumulusC),
            Float(S::Sky_eBaseIllScl, &Record::m_illusionS, &Sky::BaseIllScl, Tenths, FromTenths),
            Float(S::Sky_eMaxIllScl, &Record::m_illusionA, &Sky::MaxIllScl, Tenths, FromTenths),
            Float(S::Sky_eRingInt, &Record::m_ringA, &Sky::RingInt, Percent, FromPercent),
            Pair(S::Sky_eRingPriWid, &Record::m_ringR, &Sky::RingPriWid, &Sky::RingSecWid, Tenths,
                RingSecondGive, FromTenths),
            Float(S::Sky_eMoonPhAng, &Record::m_moonPhaseAngle, &Sky::MoonPhAng, Same, Same),
            Float(S::Sky_eMoonPhTA, &Record::m_moonPhaseTilt, &Sky::MoonPhTA, Same, Same),
            Float(S::Sky_eMoonPhES, &Record::m_phaseE, &Sky::MoonPhES, Percent, FromPercent),
            Float(S::Sky_eMoonPhHard, &Record::m_phaseS, &Sky::MoonPhHard, PhaseSGive, PhaseSTake),
            Pair(S::Sky_eRBowPriWid, &Record::m_atmosRadius, &Sky::RBowPriWid, &Sky::RBowSecWid, RadiusGive,
                RadiusSecondGive, RadiusTake),
            Float(S::Sky_eRBowVisi, &Record::m_atmosOpacity, &Sky::RBowVisi, Percent, FromPercent),
            Float(S::Sky_eVisiAirDen, &Record::m_atmosDensity, &Sky::VisiAirDen, Percent, FromPercent),
            SRow {EKind::kQuality, -1},
            Byte(S::Sky_eLinkColBl, &Record::m_atmosColor, &Sky::LinkColBl),
            Byte(S::Sky_eLinkValBl, &Record::m_atmosLuminance, &Sky::LinkValBl),
            Float(S::Sky_eWindDir, &Record::m_cloudDirection, &Sky::WindDir, Same, Same),
            Float(S::Sky_eWindSpeed, &Record::m_cloudSpeed, &Sky::WindSpeed, Percent, FromPercent),
            Float(S::Sky_eWindTurb, &Record::m_cloudTurbulence, &Sky::WindTurb, Percent, FromPercent),
            Float(S::Sky_eSunGlowS, &Record::m_glowIntensity, &Sky::SunGlowS, Percent, FromPercent),
            Float(S::Sky_eMoonGlowS, &Record::m_glowIntensity2, &Sky::MoonGlowS, Percent, FromPercent),
            Float(S::Sky_eSunDiscI, &Record::m_diskIntensity, &Sky::SunDiscI, Percent, FromPercent),
            Float(S::Sky_eMoonDiscI, &Record::m_diskIntensity2, &Sky::MoonDiscI, Percent, FromPercent),
            SRow {EKind::kVector, S::Sky_eStarOrient},
        };
    }();
    return rows;
}

// Exact comparison of the two records, never of a record with the sky. A value that lost precision
// when it was read is therefore not written back unless it was edited. A new kind needs a case
// here, or its rows never count as changed.
bool Differs(const SRow& row, const Record& a, const Record& b)
{
    switch (row.kind) {
    case EKind::kFloat:
        return a.*row.value != b.*row.value;
    case EKind::kByte:
        return a.*row.byte != b.*row.byte;
    case EKind::kColor:
        return uint32_t(a.*row.color) != uint32_t(b.*row.color);
    case EKind::kPerspective:
        return !std::equal(a.m_perspectiveColor, a.m_perspectiveColor + 3, b.m_perspectiveColor);
    case EKind::kQuality:
        return a.m_atmosQuality != b.m_atmosQuality;
    case EKind::kVector:
        return !(a.m_celestialDirection == b.m_celestialDirection);
    }
    return false;
}

// direction made unit into target; a zero or non-finite one leaves target as it is.
void StoreUnit(const C3dVector& direction, C3dVector& target)
{
    // (0, 3, 4) has length 5 and is stored as (0, 0.6, 0.8). The negated test also rejects a
    // length that is not a number.
    const double length = std::sqrt(direction.SquaredLength());
    if (!(length > 0) || !std::isfinite(length))
        return;
    target = {direction.x / length, direction.y / length, direction.z / length};
}

void Give(const SRow& row, const Record& r, Sky& s)
{
    switch (row.kind) {
    case EKind::kFloat:
        s.*row.target = row.give(double(r.*row.value));
        // The second value comes from the same record field, not from the first sky value.
        if (row.target2)
            s.*row.target2 = row.give2(double(r.*row.value));
        break;
    case EKind::kByte:
        s.*row.target = double(r.*row.byte) * 0.01;
        break;
    case EKind::kColor:
        s.*row.colorTarget = RGB32ToColor(r.*row.color);
        break;
    case EKind::kPerspective:
        s.HazeShfClr = {float(r.m_perspectiveColor[0] * 0.01), float(r.m_perspectiveColor[1] * 0.01),
            float(r.m_perspectiveColor[2] * 0.01)};
        break;
    case EKind::kQuality:
        // Quality 5 asks for 50 samples. The product is formed as a double, so a huge quality
        // cannot overflow before it is clamped.
        s.VisiAirSamples = int32_t(std::clamp(
            double(r.m_atmosQuality) * 10, double(C3dSky::kMinAirSamples), double(C3dSky::kMaxAirSamples)));
        break;
    case EKind::kVector:
        StoreUnit(r.m_celestialDirection, s.StarOrient);
        break;
    }
}

void Take(const SRow& row, const Sky& s, Record& r)
{
    switch (row.kind) {
    case EKind::kFloat:
        r.*row.value = float(row.take(s.*row.target));
        break;
    case EKind::kByte:
        // Whole percents only: 0.426 reads as 42.
        r.*row.byte = ByteOf(std::trunc(s.*row.target * 100));
        break;
    case EKind::kColor:
        r.*row.color = ColorToRGB32(s.*row.colorTarget);
        break;
    case EKind::kPerspective:
        r.m_perspectiveColor[0] = ByteOf(double(s.HazeShfClr.x) * 100);
        r.m_perspectiveColor[1] = ByteOf(double(s.HazeShfClr.y) * 100);
        r.m_perspectiveColor[2] = ByteOf(double(s.HazeShfClr.z) * 100);
        break;
    case EKind::kQuality:
        // Truncated, so 57 samples read as quality 5. They stay 57 in the sky until the quality is
        // edited.
        r.m_atmosQuality = int32_t(s.VisiAirSamples * 0.1);
        break;
    case EKind::kVector:
        r.m_celestialDirection = s.StarOrient;
        break;
    }
}

// Keys channel on element; the first error is kept and a new key noted.
void Key(C3dAnimBase& element, double time, int32_t channel, bool& keyed, int32_t& result)
{
    bool changed = false;
    const int32_t code = element.AddKey(time, changed, channel);
    if (code != kErrNone && result == kErrNone)
        result = code;
    // Gathers over all calls of one give, so that the handle host is told once at the end rather
    // than per key.
    keyed = keyed || changed;
}

int32_t GiveStars(const Record& r, C3dSky& sky)
{
    Sky& s = sky.m_Settings;
    // Seed, counts and intensities are stored before the star field is loaded or rebuilt, and also
    // when both switches are off, so the sky keeps them for later.
    s.StarSeed = r.m_celestialSeed;
    s.StarCount = std::clamp(r.m_starCount, 0, C3dSky::kMaxStarCount);
    s.CometCount = std::clamp(r.m_cometCount, 0, C3dSky::kMaxStarCount);
    s.StarInt = StarGive(double(r.m_starIntensity));
    s.CometInt = StarGive(double(r.m_cometIntensity));
    if (!r.m_starsOn && !r.m_cometsOn) {
        sky.DeleteStarField();
        return kErrNone;
    }
    // A negative seed selects the star catalogue, any other a rebuilt field.
    const int32_t code = r.m_celestialSeed < 0 ? sky.LoadStarCatalogue() : sky.RebuildStarField();
    // After a failure the field is dropped, so no earlier field stays beside the new settings.
    if (code != kErrNone)
        sky.DeleteStarField();
    return code;
}

// Compares the same fields that GiveStars reads. A field added there must be added here too, or
// editing it alone would not reach the sky.
bool StarsDiffer(const Record& a, const Record& b)
{
    return a.m_starsOn != b.m_starsOn || a.m_starCount != b.m_starCount
        || a.m_starIntensity != b.m_starIntensity || a.m_cometsOn != b.m_cometsOn
        || a.m_cometCount != b.m_cometCount || a.m_cometIntensity != b.m_cometIntensity
        || a.m_celestialSeed != b.m_celestialSeed;
}

void GiveSun(const Record& r, const Record& previous, C3dSunLight& sun, bool addKeys, double time,
    bool& keyed, int32_t& result)
{
    // Written on every give, without comparison or key; the record holds the opposite sense, so 0
    // switches the light on.
    sun.SetFlags2(kSunOn, r.m_sunDisabled == 0);
    const auto key = [&](int32_t channel) {
        if (addKeys)
            Key(sun, time, channel, keyed, result);
    };
    if (!(r.m_sunDirection == previous.m_sunDirection)) {
        StoreUnit(r.m_sunDirection, sun.m_SunVector);
        key(C3dSunLight::kChannelSunVector);
    }
    if (uint32_t(r.m_sunColor) != uint32_t(previous.m_sunColor)) {
        // Light and disc get the same colour. The disc colour is the one keyed here and the one
        // read back.
        sun.m_Color = sun.m_DiscColor = RGB32ToColor(r.m_sunColor);
        key(C3dSunLight::kChannelDiscColor);
    }
    if (uint32_t(r.m_customLeftColor) != uint32_t(previous.m_customLeftColor)) {
        sun.m_HaloColor = RGB32ToColor(r.m_customLeftColor);
        key(C3dSunLight::kChannelHaloColor);
    }
    if (r.m_softShadowOn != previous.m_softShadowOn) {
        // Soft shadows are a radius of 1.5, but any radius above 0 reads as on. As only a changed
        // switch is written, a light with radius 3 keeps it through gives that leave the switch
        // alone.
        sun.m_Radius = r.m_softShadowOn ? 1.5 : 0;
        key(C3dLight::kChannelRadius);
    }
}

void WriteStoredSkies(const CViewDotTable& dots)
{
    SSkyMemories& memories = SkyMemories();
    // Bounded by both sides. When there are fewer dots than memories, the memories past the last
    // dot keep what they hold.
    const uint32_t count = std::min(dots.Count(), uint32_t(SSkyMemories::kCount));
    for (uint32_t i = 0; i < count; ++i) {
        memories.records[i] = dots[i].m_Settings;
        memories.set[i] = dots[i].m_Filled;
        memories.tags[i] = dots[i].m_Word;
    }
}

} // namespace

// record is input as well as output: the sun colour it held before decides sunColourChanged, and
// fields whose source is absent, such as a texture or the sun, keep their old values.
void ReadSkySettings(CSkySettings& record, const C3dSky& sky, const C3dSunLight* sun, bool& sunColourChanged)
{
    const uint32_t flags = sky.Flags();
    for (const SSwitchBit& sw : kSwitchBits)
        record.*sw.field = (flags & sw.bit) != 0 ? 1 : 0;
    // Should several mode bits be set, the first in this order wins; with none the mode is 'aoff',
    // for which a give sets no mode bit.
    record.m_skyMode = (flags & C3dSky::kAutoColors) != 0 ? kSoft
        : (flags & C3dSky::kAutoColors2) != 0             ? kDark
        : (flags & C3dSky::kCustomColors) != 0            ? kCust
                                                          : FourCharCode("aoff");
    const Sky& s = sky.m_Settings;
    const uint32_t celestial = sky.Flags2();
    // A set bit with a count of 0 reads as off. The next give rebuilds this flag word from the
    // record and so clears the bit.
    record.m_starsOn = (celestial & C3dSky::kStars) != 0 && s.StarCount != 0 ? 1 : 0;
    record.m_cometsOn = (celestial & C3dSky::kComets) != 0 && s.CometCount != 0 ? 1 : 0;
    record.m_skyOption0 = (celestial & C3dSky::kHazeHeightMode) != 0 ? 1 : 0;
    record.m_starCount = s.StarCount;
    record.m_cometCount = s.CometCount;
    record.m_celestialSeed = s.StarSeed;
    record.m_starIntensity = float(StarTake(s.StarInt));
    record.m_cometIntensity = float(StarTake(s.CometInt));
    for (const SRow& row : Rows())
        Take(row, s, record);
    if (const C3dTexture* stratus = sky.CloudTexture(0))
        record.m_stratusTexture = stratus->Data();
    if (const C3dTexture* cumulus = sky.CloudTexture(1))
        record.m_cumulusTexture = cumulus->Data();
    // Both marks are set, so the next give writes both cloud textures back unless the caller
    // clears them.
    record.m_applyStratus = 1;
    record.m_applyCumulus = 1;
    // Answered before the early return, so a document without a sun light reports no change.
    sunColourChanged = false;
    if (!sun)
        return;
    record.m_sunDisabled = (sun->Flags2() & kSunOn) == 0 ? 1 : 0;
    record.m_sunDirection = sun->m_SunVector;
    // Compared in packed form, so a difference too small to alter the packed colour does not count
    // as a change.
    const uint32_t colour = ColorToRGB32(sun->m_DiscColor);
    if (colour != uint32_t(record.m_sunColor)) {
        record.m_sunColor = colour;
        sunColourChanged = true;
    }
    record.m_customLeftColor = ColorToRGB32(sun->m_HaloColor);
    record.m_softShadowOn = sun->m_Radius > 0 ? 1 : 0;
}

// The steps depend on their order: the clock is extended before the key time is read, and the
// keyed state is complete only after the sun light, when the handle host is told. Without a sun,
// dots or addKeys the matching part is left out.
int32_t ApplySkySettings(const CSkySettings& record, const CSkySettings& previous, C3dSky& sky,
    C3dSunLight* sun, bool addKeys, const CViewDotTable* dots)
{
    int32_t result = kErrNone;
    // 1. The switch word and the celestial byte.
    uint32_t flags = (sky.Flags() & kKeptBits) | kAlwaysSet;
    for (const SSwitchBit& sw : kSwitchBits)
        if (record.*sw.field)
            flags |= sw.bit;
    if (record.m_skyMode == kSoft)
        flags |= C3dSky::kAutoColors;
    else if (record.m_skyMode == kDark)
        flags |= C3dSky::kAutoColors2;
    else if (record.m_skyMode == kCust)
        flags |= C3dSky::kCustomColors;
    // The dome colour has no switch in the record: any colour other than 0 turns it on.
    if (uint32_t(record.m_skyDomeColor) != 0)
        flags |= C3dSky::kDomeColor;
    const uint32_t celestial = (record.m_skyOption0 ? C3dSky::kHazeHeightMode : 0)
        | (record.m_starsOn ? C3dSky::kStars : 0) | (record.m_cometsOn ? C3dSky::kComets : 0);
    // 2. The star block.
    if (StarsDiffer(record, previous))
        result = GiveStars(record, sky);
    // 3.
    sky.SetFlags(flags);
    // Both words are set even when the star step failed; its error is kept for the end while the
    // rest is still given.
    sky.SetFlags2(celestial);
    // 4. The key time.
    z3dCAnimManager* clock = C3dCurrentDocument::Clock();
    if (addKeys && clock)
        clock->ExtendDurationToCurrentTime();
    // Read once, so that the sky's and the sun's keys from one give share the same time.
    const double time = C3dCurrentDocument::CurrentTime();
    bool keyed = false;
    // 5. The animated values.
    for (const SRow& row : Rows()) {
        // An unedited value is neither written nor keyed, so whatever the sky now holds for it
        // stays.
        if (!Differs(row, record, previous))
            continue;
        Give(row, record, sky.m_Settings);
        // A value whose group is off is keyed all the same once its channel holds keys: the next
        // evaluation of the channel (a time change, the reopened scene) would give it back the keyed
        // value and lose the change.
        const bool animated = row.channel >= 0 && sky.TimelineKeyCount(row.channel) > 0;
        // The value itself is already in the sky at this point; only the key is in question. With
        // fog off, an edited fog density is stored but gets a key only if its channel has some.
        // The quality row has no channel and stops here.
        if (!addKeys || row.kind == EKind::kQuality || (row.keyWhen && !(record.*row.keyWhen) && !animated))
            continue;
        Key(sky, time, row.channel, keyed, result);
        // Both halves of a pair are keyed together, or the second would not follow the first when
        // the channels are evaluated.
        if (row.channel2 >= 0)
            Key(sky, time, row.channel2, keyed, result);
    }
    // 6. The cloud textures.
    const auto giveTexture = [&sky](int32_t slot, const C3dTexture::SData& data) {
        // A slot without a texture is passed over. The components are updated after the data is
        // replaced, since they have to match the new data.
        if (C3dTexture* texture = sky.CloudTexture(slot)) {
            texture->Data() = data;
            texture->UpdateComponents(true);
        }
    };
    if (record.m_applyStratus)
        giveTexture(0, record.m_stratusTexture);
    if (record.m_applyCumulus)
        giveTexture(1, record.m_cumulusTexture);
    // 7. The sun light.
    if (sun)
        GiveSun(record, previous, *sun, addKeys, time, keyed, result);
    // 8. The dots become the stored skies.
    if (dots)
        WriteStoredSkies(*dots);
    // 9.
    if (keyed)
        if (CGrabHandleHost* host = CGrabHandleHost::Current())
            host->PostAddedKey();
    // The first error of the star step or of any key; the steps after it have been carried out all
    // the same.
    return result;
}
