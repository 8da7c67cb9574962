/*
 * Turns the parsed lines of a preset text into settings on a material, a texture, an object
 * source, or a sky with its sun. ReadPresetSource comes first: it splits the lines into presets,
 * checks names and descriptions, and keeps the remaining lines as values without interpreting
 * them. The Apply functions and ReadObjectValues then pass those values one by one, in text order,
 * to the line handler of their kind, which picks the setting by keyword. Handlers write straight
 * into the target, so after a false return it still holds what earlier lines set. The reason
 * travels back in why, worded where the check failed.
 */
#include "tools/presets/PresetSources.h"

#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/objects/primitives/3dCircle.h"
#include "application/objects/primitives/3dCone.h"
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dCylinder.h"
#include "application/objects/primitives/3dPyramid.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/objects/primitives/3dSquare.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/presets/AddPreset.h"
#include "application/presets/PresetKind.h"
#include "application/render/sky/3dSky.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

namespace {

std::string At(const STableLine& line)
{
    return "line " + std::to_string(line.number) + ": ";
}

std::string Shown(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// count numbers from word first on, each within [low, high].
bool Numbers(const STableLine& line, size_t first, size_t count, double low, double high, double* out,
    std::string& why)
{
    // The match is exact, so surplus words are refused as well as missing ones. For "value diffuse
    // 0.5" first is 1 and count is 1, which asks for two words. Once this holds, every index used
    // below exists.
    if (line.words.size() != first + count) {
        why = At(line) + "\"" + line.keyword + "\" takes " + std::to_string(count) + " value"
            + (count == 1 ? "" : "s") + (first ? " after its name" : "");
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!TableNumber(line, first + i, out[i], why))
            return false;
        // Both limits are allowed values: with 0 to 1, the number 1 passes and 1.01 is refused.
        // Numbers before the failing one are already in out, so out counts as filled after success
        // alone.
        if (out[i] < low || out[i] > high) {
            why = At(line) + "\"" + line.words[first + i] + "\" lies outside " + Shown(low) + " to "
                + Shown(high);
            return false;
        }
    }
    return true;
}

bool Whole(const STableLine& line, double value, std::string& why)
{
    if (value == std::trunc(value))
        return true;
    why = At(line) + "\"" + line.keyword + "\" takes whole numbers";
    return false;
}

// Returns false on every path, so a caller can refuse a line in one return statement. For anything
// but "keyword" it quotes the line's first word, so such callers must have made sure that the line
// has one.
bool Unknown(const STableLine& line, const std::string& what, std::string& why)
{
    why = At(line) + "unknown " + what + " \"" + (what == "keyword" ? line.keyword : line.words.front())
        + "\"";
    return false;
}

struct SNamed {
    const char* name;
    int32_t index;
};

// The index of the word's name in the table, or -1.
template<size_t N> int32_t Find(const SNamed (&table)[N], const std::string& word)
{
    for (const SNamed& entry : table)
        if (word == entry.name)
            return entry.index;
    // Callers treat any negative result as no match, so an index stored in a table must not be
    // negative.
    return -1;
}

// ---- Materials ----

constexpr SNamed kColourChannels[] = {{"diffuse", C3dMaterial::kDiffuseColor},
    {"ambient", C3dMaterial::kAmbientColor}, {"specular", C3dMaterial::kSpecularColor},
    {"highlight", C3dMaterial::kSpecExpColor}, {"transparency", C3dMaterial::kTransColor}};
// Kept apart from the colour table because the same word leads to different channels: "colour
// diffuse" finds kDiffuseColor, "value diffuse" finds kDiffuse. Reflection, bump and metallic
// exist as values alone, highlight as a colour alone.
constexpr SNamed kValueChannels[] = {{"diffuse", C3dMaterial::kDiffuse}, {"ambient", C3dMaterial::kAmbient},
    {"specular", C3dMaterial::kSpecular}, {"transparency", C3dMaterial::kTrans},
    {"reflection", C3dMaterial::kReflect}, {"bump", C3dMaterial::kBump},
    {"metallic", C3dMaterial::kMetallic}};

// Applies one line of a material preset. The words are checked in full before the material is
// touched, so a refused line leaves it as it was.
bool MaterialLine(const STableLine& line, C3dMaterial& material, std::string& why)
{
    double v[3] = {};
    if (line.keyword == "colour" || line.keyword == "value") {
        const bool colour = line.keyword == "colour";
        if (line.words.empty()) {
            why = At(line) + "\"" + line.keyword + "\" needs a channel";
            return false;
        }
        const int32_t channel
            = colour ? Find(kColourChannels, line.words[0]) : Find(kValueChannels, line.words[0]);
        if (channel < 0)
            return Unknown(line, colour ? "colour channel" : "value channel", why);
        if (!Numbers(line, 1, colour ? 3 : 1, 0, 1, v, why))
            return false;
        if (colour) {
            float* a = material.ColorComponent(channel).a;
            for (size_t i = 0; i < 3; ++i)
                a[i] = float(v[i]);
        } else {
            material.ValueComponent(channel).a = float(v[0]);
        }
        return true;
    }
    if (line.keyword == "refraction") {
        if (!Numbers(line, 0, 1, 1, 3, v, why))
            return false;
        // SetShadingParameters takes five values at once while the text gives one. The other four
        // are read from the material and handed back, so the line does not replace them with
        // values of its own.
        const double* derived = material.DerivedTerms();
        const double values[5]
            = {v[0], material.Edge(), material.Sharpness(), material.Quality(), derived[0]};
        material.SetShadingParameters(values);
        return true;
    }
    return Unknown(line, "keyword", why);
}

// ---- Textures ----

void SetNoise(STextureNoiseSettings& noise, const double* v)
{
    // The order of the numbers on a turbulence line is code, amount, two angles, three scales. The
    // caller has checked that v holds seven numbers and that the first is whole.
    noise.m_Code = int32_t(v[0]);
    noise.m_Amount = float(v[1]);
    noise.m_AngleA = float(v[2]);
    noise.m_AngleB = float(v[3]);
    for (size_t i = 0; i < 3; ++i)
        noise.m_Scale[i] = float(v[4 + i]);
}

// Turns a component number of the text, counted from 1, into a pointer into data. With a count of
// 2, number 2 gives index 1 and number 3 is refused. The count is the one in force at the call, so
// a "components" line that raises it must come before the lines that name the added components. A
// count below 1 is treated as one component.
bool Component(const STableLine& line, double value, C3dTexture::SData& data, CTextureComponent*& component,
    std::string& why)
{
    const int32_t index = int32_t(value) - 1;
    if (value != std::trunc(value) || index < 0 || index >= std::max<int32_t>(data.count, 1)) {
        why = At(line) + "component " + line.words[0] + " is not one of the texture's "
            + std::to_string(std::max<int32_t>(data.count, 1));
        return false;
    }
    component = &data.components[index];
    return true;
}

// Applies one line of a texture preset. Apart from the scale, settings go straight into the
// texture's data, and nothing derived from them is refreshed here; ApplyTextureValues does that
// once after the last line.
bool TextureLine(const STableLine& line, C3dTexture& texture, std::string& why)
{
    C3dTexture::SData& data = texture.Data();
    double v[8] = {};
    CTextureComponent* component = nullptr;
    if (line.keyword == "components") {
        if (!Numbers(line, 0, 1, 1, 3, v, why) || !Whole(line, v[0], why))
            return false;
        data.count = int32_t(v[0]);
    } else if (line.keyword == "outputs") {
        if (!Numbers(line, 0, 1, 1, 7, v, why) || !Whole(line, v[0], why))
            return false;
        data.outputFlags = uint32_t(v[0]);
    } else if (line.keyword == "blend") {
        if (!Numbers(line, 0, 2, 0, 16, v, why) || !Whole(line, v[0], why) || !Whole(line, v[1], why))
            return false;
        data.blendMode2 = int32_t(v[0]);
        data.blendMode3 = int32_t(v[1]);
    } else if (line.keyword == "turbulence") {
        if (!Numbers(line, 0, 7, -1e6, 1e6, v, why) || !Whole(line, v[0], why))
            return false;
        SetNoise(data.turbulence, v);
    } else if (line.keyword == "noise") {
        // The eight numbers are component, code, two angles, three scales and the filter type. The
        // component number passes the wide limits of Numbers first, and Component then narrows it
        // to those the texture has.
        if (!Numbers(line, 0, 8, -1e6, 1e6, v, why) || !Component(line, v[0], data, component, why)
            || !Whole(line, v[1], why))
            return false;
        // Added with or, so one component can take both a "noise" and a "colours" line, each
        // contributing its own output bit.
        component->outputMask |= CTextureComponent::kOutputValue;
        component->noiseCode = int32_t(v[1]);
        component->angle[0] = float(v[2]);
        component->angle[1] = float(v[3]);
        for (size_t i = 0; i < 3; ++i)
            component->scale[i] = float(v[4 + i]);
        component->filter.type = int32_t(v[7]);
    } else if (line.keyword == "colours") {
        // colours <component> <mode 1-16> <AARRGGBB> x 3
        if (line.words.size() != 5) {
            why = At(line) + "\"colours\" takes a component, a mode and three colours";
            return false;
        }
        // Numbers does not fit a line that ends in three colours, so the component and the mode
        // are read one at a time. The word count was checked above, which makes words 0 to 4
        // valid.
        if (!TableNumber(line, 0, v[0], why) || !Component(line, v[0], data, component, why)
            || !TableNumber(line, 1, v[1], why) || !Whole(line, v[1], why))
            return false;
        if (v[1] < 1 || v[1] > 16) {
            why = At(line) + "a colour mode runs from 1 to 16";
            return false;
        }
        component->outputMask |= CTextureComponent::kOutputColor;
        component->colorMap.mode = int32_t(v[1]);
        component->colorMap.colorSpace = STextureColorMap::kSpaceRGB;
        for (size_t i = 0; i < 3; ++i) {
            uint32_t colour = 0;
            // The colours start at word 2, after the component and the mode. Each is stored as
            // soon as it is read, so a bad third colour leaves the first two changed.
            if (!TableColour(line, 2 + i, colour, why))
                return false;
            component->colorMap.colors[i] = CImVector(colour);
        }
    } else if (line.keyword == "scale") {
        if (!Numbers(line, 0, 3, 1e-3, 1e3, v, why))
            return false;
        texture.SetScale({v[0], v[1], v[2]});
    } else {
        return Unknown(line, "keyword", why);
    }
    return true;
}

// ---- Objects ----

struct SShape {
    const char* name;
    FShapeFactory factory;
};

// An object's shape number is its row here plus one: sphere is 1, square is 8. ObjectLine makes
// the number and ShapeFactory resolves it, both from this table, so they stay in step when rows
// change.
constexpr SShape kShapes[] = {{"sphere", &C3dSphere::New}, {"cube", &C3dCube::New},
    {"cylinder", &C3dCylinder::New}, {"cone", &C3dCone::New}, {"torus", &C3dTorus::New},
    {"pyramid", &C3dPyramid::New}, {"disc", &C3dCircle::New}, {"square", &C3dSquare::New}};

// Records one line of an object preset in the plain source struct; no object is created and the
// material is not looked up. A later line with the same keyword replaces the earlier one.
bool ObjectLine(const STableLine& line, SObjectSource& object, std::string& why)
{
    double v[3] = {};
    if (line.keyword == "shape") {
        if (line.words.size() != 1) {
            why = At(line) + "\"shape\" takes one name";
            return false;
        }
        for (size_t i = 0; i < std::size(kShapes); ++i)
            if (line.words[0] == kShapes[i].name) {
                object.shape = uint32_t(i + 1);
                return true;
            }
        return Unknown(line, "shape", why);
    }
    if (line.keyword == "size") {
        if (!Numbers(line, 0, 3, 1e-3, 1e3, v, why))
            return false;
        object.size = C3dVector(v[0], v[1], v[2]);
        return true;
    }
    if (line.keyword == "material") {
        // Two words are the least, not the exact number: the text from word 1 on is the preset
        // name, which may itself consist of several words.
        if (line.words.size() < 2) {
            why = At(line) + "\"material\" takes a material collection and a preset name";
            return false;
        }
        object.materialCollection = line.words[0];
        object.materialName = TableText(line, 1);
        return true;
    }
    return Unknown(line, "keyword", why);
}

// ---- Skies ----

using SSettings = C3dSky::SSettings;

// A stored sky setting by its name: one of the four members is set.
struct SSkyField {
    const char* name;
    // Pointers to members let a table row name a field of any SSettings instance. The one that is
    // not null also tells SkySetting the type, the number of values and their limits.
    double SSettings::*number = nullptr;
    int32_t SSettings::*whole = nullptr;
    C3dColor SSettings::*colour = nullptr;
    C3dVector SSettings::*vector = nullptr;
};

// The builders fill the right slot by position: each passes null for the slots before its own, and
// the later ones keep their null default. Reordering the members of SSkyField means changing the
// builders too.
constexpr SSkyField NumberField(const char* name, double SSettings::*member)
{
    return {name, member};
}
constexpr SSkyField WholeField(const char* name, int32_t SSettings::*member)
{
    return {name, nullptr, member};
}
constexpr SSkyField ColourField(const char* name, C3dColor SSettings::*member)
{
    return {name, nullptr, nullptr, member};
}
constexpr SSkyField VectorField(const char* name, C3dVector SSettings::*member)
{
    return {name, nullptr, nullptr, nullptr, member};
}

const SSkyField kSkyFields[]
    = {NumberField("SkyLevel", &SSettings::SkyLevel), ColourField("CumulusC", &SSettings::CumulusC),
        ColourField("CirrusC", &SSettings::CirrusC), NumberField("CloudX", &SSettings::CloudX),
        NumberField("CloudZ", &SSettings::CloudZ), NumberField("Cover", &SSettings::Cover),
        NumberField("Amplitude", &SSettings::Amplitude), NumberField("Frequency", &SSettings::Frequency),
        NumberField("CloudTurbulence", &SSettings::CloudTurbulence),
        NumberField("CloudPhase", &SSettings::CloudPhase), ColourField("BaseC", &SSettings::BaseC),
        ColourField("HorizontC", &SSettings::HorizontC), ColourField("DomeC", &SSettings::DomeC),
        ColourField("DefaultC", &SSettings::DefaultC), NumberField("ShadowInt", &SSettings::ShadowInt),
        ColourField("AmbientC", &SSettings::AmbientC), NumberField("AmbientInt", &SSettings::AmbientInt),
        ColourField("HazeC", &SSettings::HazeC), NumberField("HazeAmount", &SSettings::HazeAmount),
        ColourField("HazeShfClr", &SSettings::HazeShfClr), NumberField("HazeOffset", &SSettings::HazeOffset),
        NumberField("HazeClpDst", &SSettings::HazeClpDst), NumberField("HazeThick", &SSettings::HazeThick),
        ColourField("FogC", &SSettings::FogC), NumberField("FogThick", &SSettings::FogThick),
        NumberField("FogAmount", &SSettings::FogAmount), NumberField("FogOffset", &SSettings::FogOffset),
        NumberField("FogClpDst", &SSettings::FogClpDst), NumberField("SunGlowS", &SSettings::SunGlowS),
        NumberField("MoonGlowS", &SSettings::MoonGlowS), NumberField("SunDiscI", &SSettings::SunDiscI),
        NumberField("MoonDiscI", &SSettings::MoonDiscI), NumberField("MoonPhAng", &SSettings::MoonPhAng),
        NumberField("MoonPhES", &SSettings::MoonPhES), NumberField("MoonPhTA", &SSettings::MoonPhTA),
        NumberField("MoonPhHard", &SSettings::MoonPhHard), NumberField("BaseIllScl", &SSettings::BaseIllScl),
        NumberField("MaxIllScl", &SSettings::MaxIllScl), NumberField("LinkColBl", &SSettings::LinkColBl),
        NumberField("LinkValBl", &SSettings::LinkValBl), NumberField("RingInt", &SSettings::RingInt),
        NumberField("RingPriWid", &SSettings::RingPriWid), NumberField("RingSecWid", &SSettings::RingSecWid),
        NumberField("RBowDist", &SSettings::RBowDist), NumberField("RBowVisi", &SSettings::RBowVisi),
        NumberField("RBowPriWid", &SSettings::RBowPriWid), NumberField("RBowSecWid", &SSettings::RBowSecWid),
        NumberField("RBowGndFad", &SSettings::RBowGndFad), NumberField("RBowGndPos", &SSettings::RBowGndPos),
        NumberField("RBowCldFad", &SSettings::RBowCldFad), NumberField("RBowCldPos", &SSettings::RBowCldPos),
        NumberField("VisiAirDen", &SSettings::VisiAirDen),
        WholeField("VisiAirSamples", &SSettings::VisiAirSamples), NumberField("WindDir", &SSettings::WindDir),
        NumberField("WindSpeed", &SSettings::WindSpeed), NumberField("WindTurb", &SSettings::WindTurb),
        WholeField("StarSeed", &SSettings::StarSeed), WholeField("StarCount", &SSettings::StarCount),
        WholeField("CometCount", &SSettings::CometCount), NumberField("StarInt", &SSettings::StarInt),
        NumberField("CometInt", &SSettings::CometInt), VectorField("StarOrient", &SSettings::StarOrient)};

// The two flag words: names of the first word's bits, then (second word) the star field's.
struct SSkyFlag {
    const char* name;
    uint32_t bit;
    bool second;
};

constexpr SSkyFlag kSkyFlags[] = {{"haze", C3dSky::kHaze, false},
    {"auto-colours", C3dSky::kAutoColors, false}, {"auto-colours-2", C3dSky::kAutoColors2, false},
    {"custom-colours", C3dSky::kCustomColors, false}, {"fog", C3dSky::kFog, false},
    {"upper-clouds", C3dSky::kUpperClouds, false}, {"lower-clouds", C3dSky::kLowerClouds, false},
    {"shadow-intensity", C3dSky::kShadowIntensityUsed, false}, {"dome-colour", C3dSky::kDomeColor, false},
    {"sun-relative-to-camera", C3dSky::kSunRelativeToCamera, false},
    {"no-haze-for-view", C3dSky::kNoHazeForView, false},
    {"plain-background", C3dSky::kPlainBackground, false}, {"cloud-shadows", C3dSky::kCloudShadows, false},
    {"haze-lit", C3dSky::kHazeLit, false}, {"rainbows", C3dSky::kRainbows, false},
    {"no-sun-or-moon", C3dSky::kNoSunOrMoon, false}, {"halos", C3dSky::kHalos, false},
    {"moon-picture", C3dSky::kMoonPicture, false}, {"moon-phase", C3dSky::kMoonPhase, false},
    {"clouds-follow-camera", C3dSky::kCloudsFollowCamera, false},
    {"horizon-illusion", C3dSky::kHorizonIllusion, false}, {"fog-lit", C3dSky::kFogLit, false},
    {"fixed-cloud-heights", C3dSky::kFixedCloudHeights, false}, {"visible-air", C3dSky::kVisibleAir, false},
    {"atmosphere", C3dSky::kSunlightFromAtmosphere, false}, {"second-halo", C3dSky::kSecondHalo, false},
    {"rainbow-sun-tint", C3dSky::kRainbowSunTint, false},
    {"secondary-rainbow", C3dSky::kSecondaryRainbow, false},
    {"rainbow-cut-at-ground", C3dSky::kRainbowCutAtGround, false},
    {"rainbow-cut-at-clouds", C3dSky::kRainbowCutAtClouds, false},
    {"spherical-clouds", C3dSky::kSphericalClouds, false},
    {"haze-shift-colour", C3dSky::kHazeShiftColor, false}, {"haze-height", C3dSky::kHazeHeightMode, true},
    {"stars", C3dSky::kStars, true}, {"comets", C3dSky::kComets, true}};

bool SkySetting(const STableLine& line, C3dSky& sky, std::string& why)
{
    if (line.words.empty()) {
        why = At(line) + "\"set\" needs a setting";
        return false;
    }
    for (const SSkyField& field : kSkyFields) {
        if (line.words[0] != field.name)
            continue;
        double v[3] = {};
        const bool triple = field.colour || field.vector;
        // Colour parts run from 0 to 1 and everything else from -1e9 to 1e9. That span fits in an
        // int32_t, so the cast of a whole number below cannot overflow.
        if (!Numbers(line, 1, triple ? 3 : 1, field.colour ? 0 : -1e9, field.colour ? 1 : 1e9, v, why))
            return false;
        SSettings& s = sky.m_Settings;
        if (field.whole) {
            if (!Whole(line, v[0], why))
                return false;
            s.*field.whole = int32_t(v[0]);
        } else if (field.number) {
            s.*field.number = v[0];
        } else if (field.colour) {
            (s.*field.colour).SetFloat3(float(v[0]), float(v[1]), float(v[2]));
        } else {
            s.*field.vector = C3dVector(v[0], v[1], v[2]);
        }
        return true;
    }
    why = At(line) + "unknown sky setting \"" + line.words[0] + "\"";
    return false;
}

// Applies one line of a sky preset to the sky or to its sun. The form of a "sun" line is told by
// its word count first and by its first word second.
bool SkyLine(const STableLine& line, C3dSky& sky, C3dSunLight& sun, std::string& why)
{
    double v[3] = {};
    if (line.keyword == "flags") {
        uint32_t flags = 0;
        uint32_t flags2 = 0;
        // All names are looked up before either flag word is handed to the sky, so a misspelt one
        // changes nothing. Both words are built from zero, so a second "flags" line does not add
        // to the first, and a line without names passes two zeros.
        for (const std::string& word : line.words) {
            const SSkyFlag* found = nullptr;
            for (const SSkyFlag& flag : kSkyFlags)
                if (word == flag.name)
                    found = &flag;
            if (!found) {
                why = At(line) + "unknown sky flag \"" + word + "\"";
                return false;
            }
            (found->second ? flags2 : flags) |= found->bit;
        }
        sky.SetFlags(flags);
        sky.SetFlags2(flags2);
        return true;
    }
    if (line.keyword == "set")
        return SkySetting(line, sky, why);
    if (line.keyword != "sun")
        return Unknown(line, "keyword", why);
    // Three words mean a direction, since the intensity form has two and the colour forms have
    // four. A line such as "sun colour 1 0" therefore lands here and is refused because its first
    // word is not a number.
    if (line.words.size() == 3) {
        // The direction toward the sun, made unit.
        if (!Numbers(line, 0, 3, -1, 1, v, why))
            return false;
        C3dVector toward(v[0], v[1], v[2]);
        // A vector without length cannot be made unit, so near-zero input stops here. The text
        // need not give a unit vector: 0 1 1 becomes about 0 0.707 0.707.
        if (std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) < 1e-6) {
            why = At(line) + "the sun's direction has no length";
            return false;
        }
        toward.Normalize();
        sun.m_SunVector = toward;
        sun.m_SunDirection = toward;
        return true;
    }
    const std::string what = line.words.empty() ? "" : line.words[0];
    if (what == "intensity") {
        if (!Numbers(line, 1, 1, 0, 10, v, why))
            return false;
        sun.m_Intensity = v[0];
        return true;
    }
    C3dColor* colour = what == "colour" ? &sun.m_Color
        : what == "disc"                ? &sun.m_DiscColor
        : what == "halo"                ? &sun.m_HaloColor
                                        : nullptr;
    if (!colour) {
        why = At(line) + "\"sun\" takes a direction, or intensity, colour, disc or halo and its values";
        return false;
    }
    if (!Numbers(line, 1, 3, 0, 1, v, why))
        return false;
    colour->SetFloat3(float(v[0]), float(v[1]), float(v[2]));
    return true;
}

template<typename F> bool EveryLine(const SSourcePreset& preset, std::string& why, F&& apply)
{
    for (const STableLine& line : preset.values)
        if (!apply(line))
            return false;
    static_cast<void>(why);
    return true;
}

} // namespace

// Takes any number: 0 and everything above the table give null, so a source whose shape was not
// set can be passed in. Number 1 reads row 0.
FShapeFactory ShapeFactory(uint32_t shape)
{
    return shape >= 1 && shape <= std::size(kShapes) ? kShapes[shape - 1].factory : nullptr;
}

// Fills the collection in one pass and then checks that each preset got its description. Value
// lines are stored as they are, so a wrong keyword or number among them shows up when the values
// are applied. On failure the collection may hold part of the text.
bool ReadPresetSource(const std::string& path, int32_t kind, SSourceCollection& collection, std::string& why)
{
    collection = {};
    collection.path = path;
    collection.name = std::filesystem::path(path).stem().string();
    collection.kind = kind;
    std::vector<STableLine> lines;
    if (!ReadTable(path, lines, why))
        return false;
    const auto fail = [&](const std::string& reason) {
        why = path + ": " + reason;
        return false;
    };
    if (collection.name.empty() || collection.name.size() > 63)
        return fail("a collection's name has 1 to 63 characters");
    std::set<std::string> names;
    for (const STableLine& line : lines) {
        if (line.keyword == "preset") {
            SSourcePreset preset;
            preset.name = TableText(line, 0);
            preset.line = line.number;
            if (preset.name.empty() || preset.name.size() > size_t(CAddPreset::kNameLength))
                return fail(At(line) + "a preset's name has 1 to " + std::to_string(CAddPreset::kNameLength)
                    + " characters");
            // The second member of insert's result tells whether the name was new, so the test and
            // the record are one step. Names are compared exactly, which makes "Oak" and "oak" two
            // presets.
            if (!names.insert(preset.name).second)
                return fail(At(line) + "a second preset \"" + preset.name + "\"");
            collection.presets.push_back(preset);
        } else if (collection.presets.empty()) {
            return fail(At(line) + "\"" + line.keyword + "\" before the first \"preset\"");
        } else if (line.keyword == "description") {
            SSourcePreset& preset = collection.presets.back();
            if (!preset.description.empty())
                return fail(At(line) + "a second description of \"" + preset.name + "\"");
            preset.description = TableText(line, 0);
            if (preset.description.size() > size_t(CAddPreset::kDescriptionLength))
                return fail(At(line) + "a description has at most "
                    + std::to_string(CAddPreset::kDescriptionLength) + " characters");
        } else {
            collection.presets.back().values.push_back(line);
        }
    }
    if (collection.presets.empty())
        return fail("no preset");
    // This waits for the end of the text because a description may come after value lines. The
    // line number kept with the preset lets the reason point to where it starts.
    for (const SSourcePreset& preset : collection.presets)
        if (preset.description.empty())
            return fail(
                "line " + std::to_string(preset.line) + ": \"" + preset.name + "\" has no description");
    return true;
}

bool ApplyMaterialValues(const SSourcePreset& preset, C3dMaterial& material, std::string& why)
{
    return EveryLine(preset, why, [&](const STableLine& line) { return MaterialLine(line, material, why); });
}

bool ApplyTextureValues(const SSourcePreset& preset, C3dTexture& texture, std::string& why)
{
    if (!EveryLine(preset, why, [&](const STableLine& line) { return TextureLine(line, texture, why); }))
        return false;
    // A bump output is the active components' gradient, which the texture derives its outputs from.
    C3dTexture::SData& data = texture.Data();
    // Done after all lines, so it does not matter whether "outputs" comes before or after
    // "components". With a count of 0 the first component still gets the bit.
    if (data.outputFlags & CTextureComponent::kOutputVector)
        for (int32_t i = 0; i < std::max<int32_t>(data.count, 1); ++i)
            data.components[i].outputMask |= CTextureComponent::kOutputVector;
    texture.UpdateComponents(false);
    return true;
}

// Starts from a fresh source, so values of an earlier preset cannot carry over. The size may be
// left out and is then 1 by 1 by 1; the shape and the material may not.
bool ReadObjectValues(const SSourcePreset& preset, SObjectSource& object, std::string& why)
{
    object = {};
    if (!EveryLine(preset, why, [&](const STableLine& line) { return ObjectLine(line, object, why); }))
        return false;
    if (object.shape == 0 || object.materialName.empty()) {
        why = "line " + std::to_string(preset.line) + ": \"" + preset.name
            + "\" needs a shape and a material";
        return false;
    }
    return true;
}

// Writes into two targets: "sun" lines go to the sun, "flags" and "set" lines to the sky. Settings
// that the preset does not name are not touched, so the result also depends on the state the
// caller passes in.
bool ApplySkyValues(const SSourcePreset& preset, C3dSky& sky, C3dSunLight& sun, std::string& why)
{
    return EveryLine(preset, why, [&](const STableLine& line) { return SkyLine(line, sky, sun, why); });
}
