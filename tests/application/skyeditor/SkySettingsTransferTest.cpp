/*
 * Checks the rules that convert between the editor's record, in its own units, and the settings,
 * flags and keys of a sky and a sun. The fixture reads a default sky into record and previous. A
 * test then edits record and calls Give, which applies it against previous, and looks at the sky
 * directly or through a fresh Read. Since a give acts on differences, previous must be brought up
 * to date between steps that are meant to be separate. The stored skies are shared by the process,
 * so the tests that fill them reset them.
 */
#include "application/materials/texture/3dTexture.h"
#include "application/render/sky/3dStarField.h"
#include "application/render/sky/SkyMemories.h"
#include "application/skyeditor/ViewDotTable.h"
#include "framework/foundation/FourCharCode.h"
#include "tests/application/skyeditor/SkyTransferFixture.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The settings as bytes, so that an unchanged block compares infinities and all.
bool SameSettings(const C3dSky::SSettings& a, const C3dSky::SSettings& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(ColorToRGB32, EachComponentIsTruncatedAndHeldWithinAByte)
{
    struct SCase {
        float r, g, b;
        uint32_t packed;
    };
    // Each component is multiplied by 255 and cut off: 0.999 gives 254.7 and so 0xFE, 0.5 gives
    // 127.5 and so 0x7F. 1.01 and 100 are held at 0xFF, negative values at 0, and a NaN becomes 0.
    // Red lies in the highest of the three bytes.
    const SCase cases[] = {
        {0.2f, 1, 0.999f, 0x0033FFFE},
        {1, 0.5f, 0, 0x00FF7F00},
        {1.01f, -0.1f, 0.5f, 0x00FF007F},
        {0, 0, 0, 0},
        {100, -100, std::nanf(""), 0x00FF0000},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << ", " << c.g << ", " << c.b);
        EXPECT_EQ(ColorToRGB32(c.r, c.g, c.b), c.packed);
    }
    // The way back multiplies each byte by 1/255, and the expected red is written as the same
    // product so that the comparison can be exact: 0x33 is 51.
    const C3dColor back = RGB32ToColor(0x0033FF00);
    EXPECT_EQ(back.x, 51 * (1.0f / 255));
    EXPECT_EQ(back.y, 1.0f);
    EXPECT_EQ(back.z, 0.0f);
}

using SkyRead = SkyTransferTest;

TEST_F(SkyRead, TheDefaultSkyAndSunReadAsTheEditorsDefaults)
{
    const CSkySettings& r = record;
    // The record's units differ from the sky's. A shadow intensity of 90 stands for 0.1 in the
    // sky, as the scale runs backwards, and a cloud cover of 20 for 0.5.
    EXPECT_FLOAT_EQ(r.m_shadowIntensity, 90);
    EXPECT_FLOAT_EQ(r.m_hazeDensity, 8);
    EXPECT_FLOAT_EQ(r.m_cloudHeight, 8.4375f);
    EXPECT_FLOAT_EQ(r.m_cloudCover, 20);
    EXPECT_FLOAT_EQ(r.m_cloudFrequency, 25);
    EXPECT_FLOAT_EQ(r.m_cloudAmplitude, 100);
    EXPECT_FLOAT_EQ(r.m_cloudSpeed, 10);
    EXPECT_FLOAT_EQ(r.m_cloudTurbulence, 50);
    EXPECT_FLOAT_EQ(r.m_illusionA, 30);
    EXPECT_FLOAT_EQ(r.m_illusionS, 10);
    EXPECT_FLOAT_EQ(r.m_ringR, 50);
    EXPECT_FLOAT_EQ(r.m_moonPhaseAngle, 220);
    EXPECT_FLOAT_EQ(r.m_moonPhaseTilt, -30);
    EXPECT_FLOAT_EQ(r.m_phaseS, 100);
    EXPECT_FLOAT_EQ(r.m_atmosRadius, 33.333332f);
    EXPECT_FLOAT_EQ(r.m_atmosOpacity, 30);
    EXPECT_FLOAT_EQ(r.m_atmosDensity, 50);
    EXPECT_EQ(r.m_atmosColor, 100);
    EXPECT_EQ(r.m_perspectiveColor[0], 0);
    EXPECT_EQ(r.m_perspectiveColor[1], 5);
    EXPECT_EQ(r.m_perspectiveColor[2], 25);
    EXPECT_FLOAT_EQ(r.m_hazeHeight, 0);
    EXPECT_EQ(r.m_hazeRange, 100);
    EXPECT_EQ(r.m_fogRange, 100);
    EXPECT_FLOAT_EQ(r.m_fogHeight, 11);
    EXPECT_EQ(r.m_atmosQuality, 50);
    EXPECT_EQ(r.m_starCount, 2000);
    EXPECT_FLOAT_EQ(r.m_starIntensity, 50);
    EXPECT_EQ(uint32_t(r.m_customMiddleColor), 0x3333FFu);
    EXPECT_EQ(uint32_t(r.m_ambientColor), 0x7F7F7Fu);
    EXPECT_EQ(uint32_t(r.m_cloudColor), 0xCCCCCCu);
    EXPECT_EQ(uint32_t(r.m_sunColor), 0xFFFFFFu);
    EXPECT_EQ(uint32_t(r.m_skyDomeColor), 0u);
    EXPECT_EQ(r.m_skyMode, FourCharCode("soft"));
    // Seven switches, each 1, add up to 7; the five in the next check must all be off.
    EXPECT_EQ(r.m_hazeOn + r.m_fogOn + r.m_shadowsOn + r.m_stratusOn + r.m_cloudSphereOn
            + r.m_secondaryRingsOn + r.m_secondaryRainbowOn,
        7);
    EXPECT_EQ(r.m_cumulusOn + r.m_rainbowsOn + r.m_starsOn + r.m_sunDisabled + r.m_softShadowOn, 0);
    EXPECT_NEAR(r.m_sunDirection.x, 0.7428, 1e-4);
    EXPECT_EQ(r.m_applyStratus, 1);
    EXPECT_EQ(r.m_applyCumulus, 1);
}

TEST_F(SkyRead, TheSkyModeComesFromTheFirstModeBitSetAndTheCelestialSwitchesNeedCounts)
{
    struct SCase {
        uint32_t bits;
        uint32_t mode;
    };
    // The bits are tried in the order soft 0x2, dark 0x4, custom 0x8. So 0x6 and 0xE read as soft,
    // 0xC as dark, and no bit at all as "aoff".
    const SCase cases[] = {{0x6, FourCharCode("soft")}, {0xC, FourCharCode("dark")},
        {0x8, FourCharCode("cust")}, {0x0, FourCharCode("aoff")}, {0xE, FourCharCode("soft")}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.bits);
        sky->SetFlags(c.bits);
        EXPECT_EQ(Read().m_skyMode, c.mode);
    }
    // Both switch bits stay set from here on. A count of 0 is enough to make a switch read as off.
    sky->SetFlags2(C3dSky::kStars | C3dSky::kComets);
    sky->m_Settings.StarCount = 0;
    EXPECT_EQ(Read().m_starsOn, 0);
    EXPECT_EQ(Read().m_cometsOn, 1);
    sky->m_Settings.CometCount = 0;
    EXPECT_EQ(Read().m_cometsOn, 0);
}

TEST_F(SkyRead, RangesAndHazeDensityFollowTheirRulesBothWays)
{
    struct SRange {
        float value;
        double sky;
    };
    // A range r is stored as e to the power r, so 0 gives 1 and 2 gives about 7.39. The top value
    // 100 stands for no limit and is stored as infinity.
    for (const SRange& c : {SRange {2, std::exp(2.0)}, SRange {100, kInfinity}, SRange {0, 1.0}}) {
        SCOPED_TRACE(c.value);
        record.m_fogRange = c.value;
        // No case uses -1, so the range always counts as changed and is written.
        previous.m_fogRange = -1;
        ASSERT_EQ(Give(), 0);
        EXPECT_EQ(sky->m_Settings.FogClpDst, c.sky);
        EXPECT_FLOAT_EQ(Read().m_fogRange, c.value);
    }
    struct SHaze {
        double sky;
        float read;
    };
    // The density reads as 20 times the amount, but anything above zero reads as at least 1: 0.5
    // gives 10, while 0.04 would give 0.8 and reads as 1. Zero stays 0.
    for (const SHaze& c : {SHaze {0.04, 1}, SHaze {0.5, 10}, SHaze {0, 0}, SHaze {0.01, 1}}) {
        SCOPED_TRACE(c.sky);
        sky->m_Settings.HazeAmount = c.sky;
        EXPECT_FLOAT_EQ(Read().m_hazeDensity, c.read);
    }
    // Frequencies are divided by 100 and held within limits: 300 ends at 2, and 0 becomes 1e-7 so
    // that the sky never gets a zero frequency. previous keeps the default 25, so both gives see a
    // change.
    record.m_cloudFrequency = 300;
    ASSERT_EQ(Give(), 0);
    EXPECT_EQ(sky->m_Settings.Frequency, 2.0);
    record.m_cloudFrequency = 0;
    ASSERT_EQ(Give(), 0);
    EXPECT_EQ(sky->m_Settings.Frequency, 1e-7);
}

TEST_F(SkyRead, EachGiveRuleHasItsTakeRuleAsInverse)
{
    struct SCase {
        const char* name;
        float CSkySettings::*field;
        float value;
        double C3dSky::SSettings::*member;
        double sky;
    };
    using R = CSkySettings;
    using S = C3dSky::SSettings;
    // Each row holds a record value and the sky value it must become, for example shadow intensity
    // 25 as 1 - 0.25 = 0.75 and haze density 40 as 40 / 20 = 2.
    const SCase cases[] = {
        {"cloud height 0", &R::m_cloudHeight, 0, &S::SkyLevel, 4.8828125},
        {"cloud frequency 150", &R::m_cloudFrequency, 150, &S::Frequency, 1.5},
        {"cloud frequency 200", &R::m_cloudFrequency, 200, &S::Frequency, 2},
        {"cloud cover 40", &R::m_cloudCover, 40, &S::Cover, 1},
        {"shadow intensity 25", &R::m_shadowIntensity, 25, &S::ShadowInt, 0.75},
        {"fog thickness 100", &R::m_fogThickness, 100, &S::FogThick, 5},
        {"haze density 40", &R::m_hazeDensity, 40, &S::HazeAmount, 2},
        {"haze height -100", &R::m_hazeHeight, -100, &S::HazeOffset, 0},
        {"phase s 25", &R::m_phaseS, 25, &S::MoonPhHard, 0.5},
        {"ring r 50", &R::m_ringR, 50, &S::RingPriWid, 5},
        {"illusion a 30", &R::m_illusionA, 30, &S::MaxIllScl, 3},
        {"moon phase angle 90", &R::m_moonPhaseAngle, 90, &S::MoonPhAng, 90},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        record.*c.field = c.value;
        // Some rows use the default value, such as ring r 50. Without a differing previous value
        // the give would skip the field, and the row would test nothing but the default.
        previous.*c.field = c.value + 1;
        ASSERT_EQ(Give(), 0);
        EXPECT_NEAR(sky->m_Settings.*c.member, c.sky, 1e-12);
        EXPECT_NEAR(Read().*c.field, c.value, 1e-4);
        // Keeps the next row's give down to that row's own field.
        previous = record;
    }
    // The ring row also sets the second ring, to half the first one's 5.
    EXPECT_EQ(sky->m_Settings.RingSecWid, 2.5);
}

using SkyApply = SkyTransferTest;

TEST_F(SkyApply, AnUnchangedRecordRewritesOnlyTheWordsTheSunBitTexturesAndStoredSkies)
{
    C3dTexture* stratus = C3dTexture::CreateDefault();
    ASSERT_NE(stratus, nullptr);
    sky->SetTexture(stratus, 0);
    // The texture's own data keeps its old blend mode while record and previous both hold 3. The
    // comparison sees no difference, yet the texture must receive the 3.
    record.m_stratusTexture = stratus->Data();
    record.m_stratusTexture.blendMode2 = 3;
    record.m_applyStratus = 1;
    previous = record;
    // Something else changed the sky behind the record: the give leaves that value alone.
    sky->m_Settings.Cover = 0.9;
    // Both flag words and the sun's bit are cleared behind the record, so that their rewriting
    // shows although no field has changed.
    sky->SetFlags(0);
    sky->SetFlags2(0);
    sun->SetFlags2(kSunOn, false);
    const C3dSky::SSettings before = sky->m_Settings;
    const C3dVector sunVector = sun->m_SunVector;
    CViewDotTable dots(CDynParms(5, 1));
    CViewDotItem item;
    item.m_Filled = 1;
    item.m_Word = 77;
    item.m_Settings = record;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(dots.Append(&item));
    clock.SetAutoKey(true);
    // Called directly because Give passes no dots. Keys are allowed here, so their absence below
    // comes from the record being unchanged.
    ASSERT_EQ(ApplySkySettings(record, previous, *sky, sun.get(), true, &dots), 0);

    EXPECT_TRUE(SameSettings(sky->m_Settings, before));
    EXPECT_EQ(sky->Flags(), C3dSky::kDefaultFlags);
    EXPECT_EQ(sky->Flags2(), 0u);
    EXPECT_NE(sun->Flags2() & kSunOn, 0u);
    EXPECT_EQ(sun->m_SunVector, sunVector);
    EXPECT_EQ(stratus->Data().blendMode2, 3);
    EXPECT_TRUE(sky->keyed.empty());
    EXPECT_TRUE(sun->keyed.empty());
    EXPECT_EQ(host.addedKeyPosts, 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(SkyMemories().set[i], 1u);
        EXPECT_EQ(SkyMemories().tags[i], 77u);
        EXPECT_TRUE(SkyMemories().records[i] == record);
    }
    SkyMemories().Reset();
}

TEST_F(SkyApply, TheSwitchWordIsBuiltFromTheRecordAndKeepsTheSkysOwnBits)
{
    record.m_skyMode = FourCharCode("cust");
    // The view bit belongs to the sky and must survive the give. The colour mode bits belong to
    // the record and must come out as custom alone.
    sky->SetFlags(C3dSky::kNoHazeForView | C3dSky::kAutoColors | C3dSky::kAutoColors2);
    ASSERT_EQ(Give(), 0);
    uint32_t flags = sky->Flags();
    EXPECT_EQ(flags & C3dSky::kColorModeBits, C3dSky::kCustomColors);
    EXPECT_NE(flags & C3dSky::kNoHazeForView, 0u);
    EXPECT_EQ(flags & (C3dSky::kPlainBackground | C3dSky::kDomeColor), 0u);
    // These three bits were not in the word set above, so the give itself has to add them.
    const uint32_t always
        = C3dSky::kRainbowSunTint | C3dSky::kRainbowCutAtGround | C3dSky::kRainbowCutAtClouds;
    EXPECT_EQ(flags & always, always);

    record.m_skyMode = FourCharCode("aoff");
    // A dome colour other than 0 switches the dome bit on; with the default 0 it stayed off above.
    record.m_skyDomeColor = 0x010000u;
    sky->SetFlags(C3dSky::kPlainBackground);
    ASSERT_EQ(Give(), 0);
    flags = sky->Flags();
    EXPECT_EQ(flags & C3dSky::kColorModeBits, 0u);
    EXPECT_NE(flags & C3dSky::kDomeColor, 0u);
    // The plain background is also the sky's own: it is kept when it was set, and the view bit is
    // not brought back from the earlier give.
    EXPECT_EQ(flags & (C3dSky::kPlainBackground | C3dSky::kNoHazeForView), C3dSky::kPlainBackground);
    EXPECT_EQ(Read().m_skyMode, FourCharCode("aoff"));

    record.m_skyOption0 = 1;
    record.m_cometsOn = 1;
    ASSERT_EQ(Give(), 0);
    EXPECT_EQ(sky->Flags2(), C3dSky::kHazeHeightMode | C3dSky::kComets);
}

TEST_F(SkyApply, ChangedValuesAreKeyedOnlyWhileTheirGroupIsOn)
{
    const double one = 1;
    clock.SetScaledDuration(&one);
    const double now = 5;
    // The time lies beyond the duration of 1, so that a key added here has to lengthen the
    // document.
    clock.SetCurrentScaledTime(&now, false);
    const double duration = clock.ScaledDuration();

    record.m_hazeOn = 0;
    record.m_hazeThickness = 20;
    // Without keys the value still reaches the sky, but neither a channel nor the duration
    // changes.
    ASSERT_EQ(Give(false), 0);
    EXPECT_EQ(sky->m_Settings.HazeThick, double(20.0f) * 0.01);
    EXPECT_TRUE(sky->keyed.empty());
    EXPECT_EQ(clock.ScaledDuration(), duration);
    previous = record;

    struct SCase {
        const char* what;
        void (*change)(CSkySettings&);
        std::vector<int32_t> keys;
    };
    // The rows build on each other, as record is carried along: haze is still off from above. A
    // group's new state counts, so an intensity changed together with switching shadows off is not
    // keyed, and one changed together with switching them on is. Quality is never keyed, while the
    // atmosphere radius and the ring radius key two channels each.
    const SCase cases[] = {
        {"haze off, thickness", [](CSkySettings& r) { r.m_hazeThickness = 33; }, {}},
        {"shadows off", [](CSkySettings& r) { r.m_shadowsOn = 0, r.m_shadowIntensity = 40; }, {}},
        {"shadows on", [](CSkySettings& r) { r.m_shadowsOn = 1, r.m_shadowIntensity = 50; }, {12}},
        {"quality", [](CSkySettings& r) { r.m_atmosQuality = 70; }, {}},
        {"atmosphere radius", [](CSkySettings& r) { r.m_atmosRadius = 0; }, {33, 34}},
        {"ring radius", [](CSkySettings& r) { r.m_ringR = 40; }, {29, 30}},
        {"fog off, density; cover",
            [](CSkySettings& r) { r.m_fogOn = 0, r.m_fogDensity = 9, r.m_cloudCover = 40; }, {5}},
        {"several",
            [](CSkySettings& r) { r.m_cloudHeight = 1, r.m_cloudColor = 0x123456u, r.m_diskIntensity = 7; },
            {0, 1, 54}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(record);
        const int posts = host.addedKeyPosts;
        ASSERT_EQ(Give(), 0);
        EXPECT_EQ(sky->keyed, c.keys);
        // A give posts once however many channels it keys, as in the last row with three, and not
        // at all when it keys none.
        EXPECT_EQ(host.addedKeyPosts - posts, c.keys.empty() ? 0 : 1);
        previous = record;
    }
    // Values that were not keyed must still have been written: haze thickness 33, quality 70 as
    // 700 samples and fog density 9.
    EXPECT_EQ(sky->m_Settings.HazeThick, double(33.0f) * 0.01);
    EXPECT_EQ(sky->m_Settings.VisiAirSamples, 700);
    EXPECT_EQ(sky->m_Settings.FogAmount, double(9.0f) * 0.01);
    // A radius of 0 leaves the first rainbow a width of 2 degrees, stored as a tangent, and the
    // second none.
    EXPECT_DOUBLE_EQ(sky->m_Settings.RBowPriWid, std::tan(2 * M_PI / 180));
    EXPECT_EQ(sky->m_Settings.RBowSecWid, 0.0);
    EXPECT_FLOAT_EQ(Read().m_atmosRadius, 0);
    EXPECT_EQ(clock.ScaledDuration(), 5.0);
    ASSERT_NE(sky->Timelines().TimelineAt(C3dSky::Sky_eRBowPriWid), nullptr);
    // Fog density was changed while fog was off, so its channel has no timeline yet.
    EXPECT_EQ(sky->Timelines().TimelineAt(C3dSky::Sky_eFogAmount), nullptr);

    // Once the channel holds keys, a value changed while its group is off is keyed too: its keys
    // would otherwise give the old value back at the next evaluation.
    bool changed = false;
    // Puts a key at time 0 by hand. Give clears the recorded channels first, so this key doesn't
    // show up in the check below.
    ASSERT_EQ(sky->AddKey(0, changed, C3dSky::Sky_eFogAmount), 0);
    record.m_fogDensity = 42;
    ASSERT_EQ(Give(), 0);
    EXPECT_EQ(sky->keyed, std::vector<int32_t> {C3dSky::Sky_eFogAmount});
    // Evaluated at time 5, the channel must give the new 42 and not the 9 held by the key at time
    // 0.
    ASSERT_EQ(sky->EvaluateAt(now, changed, -1), 0);
    EXPECT_EQ(Read().m_fogDensity, 42.0f);
}

TEST_F(SkyApply, TheStarBlockRebuildsLoadsOrDeletesTheFieldAndClampsCounts)
{
    record.m_starsOn = 1;
    record.m_starCount = 300;
    record.m_celestialSeed = 4;
    ASSERT_EQ(Give(), 0);
    ASSERT_NE(sky->StarField(), nullptr);
    EXPECT_GT(sky->StarField()->Count(), 0u);
    EXPECT_NE(sky->Flags2() & C3dSky::kStars, 0u);
    previous = record;

    // With stars and comets both off the field is deleted. The counts are still written, held
    // within 0 and kMaxStarCount, and they are not keyed.
    record.m_starsOn = 0;
    record.m_cometsOn = 0;
    record.m_starCount = 1 << 30;
    record.m_cometCount = -5;
    ASSERT_EQ(Give(), 0);
    EXPECT_EQ(sky->StarField(), nullptr);
    EXPECT_EQ(sky->m_Settings.StarCount, C3dSky::kMaxStarCount);
    EXPECT_EQ(sky->m_Settings.CometCount, 0);
    EXPECT_TRUE(sky->keyed.empty());
    previous = record;

    // The catalogue's stars, from a catalogue that is missing: the sky has no field.
    C3dSky::SetStarfieldPath(PathOf("none.dat").c_str());
    record.m_cometsOn = 1;
    record.m_cometCount = 3;
    // Seed -1 picks the catalogue in place of generated stars, so this give depends on the file
    // and must report the failure.
    record.m_celestialSeed = -1;
    EXPECT_NE(Give(), 0);
    EXPECT_EQ(sky->StarField(), nullptr);
    C3dSky::SetStarfieldPath(C3dSky::kStarCatalogueFile);
    previous = record;
    // The seed is still -1, but the path is the default one again. The field then holds exactly
    // the 50 stars asked for; the 3 comets are not part of that count.
    record.m_starsOn = 1;
    record.m_starCount = 50;
    ASSERT_EQ(Give(), 0);
    ASSERT_NE(sky->StarField(), nullptr);
    EXPECT_EQ(sky->StarField()->Count(), 50u);
}

TEST_F(SkyApply, TheSunTakesItsDirectionColoursSoftnessAndSwitch)
{
    bool changed = true;
    CSkySettings read = record;
    // changed starts as true, so a read that finds nothing new has to clear it.
    ReadSkySettings(read, *sky, sun.get(), changed);
    EXPECT_FALSE(changed);
    read.m_sunColor = 0x102030u;
    // The edited colour differs from the sun's, so the read puts white back and reports the
    // change.
    ReadSkySettings(read, *sky, sun.get(), changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(uint32_t(read.m_sunColor), 0xFFFFFFu);

    // The direction is brought to length 1: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
    record.m_sunDirection = {3, 0, 4};
    record.m_softShadowOn = 1;
    record.m_sunColor = 0xFF0000u;
    record.m_sunDisabled = 1;
    ASSERT_EQ(Give(), 0);
    EXPECT_EQ(sun->m_SunVector, C3dVector(0.6, 0, 0.8));
    EXPECT_EQ(sun->m_Radius, 1.5);
    EXPECT_EQ(sun->m_Color.x, 1.0f);
    EXPECT_EQ(sun->m_DiscColor.y, 0.0f);
    EXPECT_EQ(sun->Flags2() & kSunOn, 0u);
    // Direction, colour and softness make three keys in this order, with a single post. The switch
    // adds none.
    EXPECT_EQ(sun->keyed, (std::vector<int32_t> {17, 15, 9}));
    EXPECT_EQ(host.addedKeyPosts, 1);
    EXPECT_EQ(Read().m_sunDisabled, 1);
    EXPECT_EQ(Read().m_softShadowOn, 1);
    previous = record;

    // A zero vector keeps the direction, as a zero sky vector keeps the star orientation.
    record.m_sunDirection = {0, 0, 0};
    record.m_celestialDirection = {0, 0, 0};
    // Clearing the disabled switch must bring the sun's bit back, even though the direction is
    // left alone.
    record.m_sunDisabled = 0;
    ASSERT_EQ(Give(), 0);
    EXPECT_EQ(sun->m_SunVector, C3dVector(0.6, 0, 0.8));
    EXPECT_EQ(sky->m_Settings.StarOrient, C3dVector(0, 1, 0));
    EXPECT_NE(sun->Flags2() & kSunOn, 0u);
}

TEST_F(SkyApply, TheDotsBecomeTheStoredSkiesWithTheirWordsAndFilledFlags)
{
    CViewDotTable dots(CDynParms(5, 1));
    CViewDotItem item;
    for (uint32_t i = 0; i < 5; ++i) {
        item.m_Word = 100 + i;
        item.m_Filled = 1;
        item.m_Settings.m_cloudCover = float(i);
        ASSERT_TRUE(dots.Append(&item));
    }
    // record equals previous, so the dots are what this give has to carry. It fills the stored
    // skies, which the dots then read back before the second give.
    ASSERT_EQ(ApplySkySettings(record, previous, *sky, sun.get(), false, &dots), 0);
    dots.LoadStoredSkies();
    // Dot 2 loses its flag alone: its word 102 and its cloud cover 2 must still be stored.
    dots[2].m_Filled = 0;
    ASSERT_EQ(ApplySkySettings(record, previous, *sky, sun.get(), false, &dots), 0);
    for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SkyMemories().set[i], i == 2 ? 0u : 1u);
        EXPECT_EQ(SkyMemories().tags[i], 100 + i);
        EXPECT_EQ(SkyMemories().records[i].m_cloudCover, float(i));
    }
    SkyMemories().Reset();
}
