/*
 * Checks how a sky is stored, from raw record bytes up to a saved scene. The record tests build a
 * block in memory, patch words at fixed offsets, read it into a fresh sky and compare settings,
 * flags, link ids and the shared memories. SkyMemories() is state outside any one sky, so tests
 * fill or reset it themselves before a read. ReadRecord leaves the stored resource ids in Link(),
 * which these tests release with DeleteLink. The last two tests go through ReadResource or a scene
 * load instead, after which Link() is null and keys and textures are in place.
 */
#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/materials/texture/3dTexture.h"
#include "application/math/z3dC3Vct.h"
#include "application/render/sky/3dSky.h"
#include "application/render/sky/SkyMemories.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/scene/storage/StoredNumbers.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/spool/ResEntry.h"
#include "tests/application/scene/ElementKeys.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace {

using SkyStorage = ResourceEnvTest;
using S = C3dSky::SSettings;

// Where the sky's own part starts: the base part before it takes 264 bytes. An offset written as
// kPartAt + n is n bytes into that part, so the version-7 star count at 712 is byte 976 of the
// record.
constexpr uint32_t kPartAt = 264;

// Member pointers let FillSky give each listed setting its own value in a loop. A double setting
// left out of this list keeps its default in both writer and reader, so the round trip could not
// notice its loss.
constexpr double S::*kDoubles[] = {&S::SkyLevel, &S::CloudX, &S::CloudZ, &S::Cover, &S::Amplitude,
    &S::Frequency, &S::CloudTurbulence, &S::CloudPhase, &S::ShadowInt, &S::AmbientInt, &S::HazeAmount,
    &S::HazeOffset, &S::HazeClpDst, &S::HazeThick, &S::FogThick, &S::FogAmount, &S::FogOffset, &S::FogClpDst,
    &S::SunGlowS, &S::MoonGlowS, &S::SunDiscI, &S::MoonDiscI, &S::MoonPhAng, &S::MoonPhES, &S::MoonPhTA,
    &S::MoonPhHard, &S::BaseIllScl, &S::MaxIllScl, &S::LinkColBl, &S::LinkValBl, &S::RingInt, &S::RingPriWid,
    &S::RingSecWid, &S::RBowDist, &S::RBowVisi, &S::RBowPriWid, &S::RBowSecWid, &S::RBowGndFad,
    &S::RBowGndPos, &S::RBowCldFad, &S::RBowCldPos, &S::VisiAirDen, &S::WindDir, &S::WindSpeed, &S::WindTurb,
    &S::StarInt, &S::CometInt};
// The order decides the value FillSky gives: HazeShfClr is ninth, starts at 8.125 and so has y =
// 8.375, which the version-7 test looks for at offset 204.
constexpr C3dColor S::*kColors[] = {&S::CumulusC, &S::CirrusC, &S::BaseC, &S::HorizontC, &S::DomeC,
    &S::DefaultC, &S::AmbientC, &S::HazeC, &S::HazeShfClr, &S::FogC};

// Every setting, memory, set word and tag different from its default and from each other.
void FillSky(C3dSky& sky)
{
    // Has to come first, as it would overwrite the values set below.
    sky.SetDefaults();
    sky.SetName("evening");
    // Four different bytes, so a word read in the wrong byte order cannot compare equal.
    sky.SetFlags(0x9abcdef1);
    sky.SetFlags2(0x6);
    S& s = sky.m_Settings;
    // Raised before each store: the first member gets 2.25, the twelfth, HazeOffset, 13.25. Steps
    // of 1 from a quarter value are exact in binary, so the tests can compare with EXPECT_EQ. Two
    // settings swapped in the record would also show.
    double d = 1.25;
    for (auto member : kDoubles)
        s.*member = (d += 1.0);
    float f = 0.125f;
    for (auto member : kColors) {
        s.*member = {f, f + 0.25f, f + 0.5f};
        f += 1.0f;
    }
    s.ReservedVector = {7, 8, 9};
    s.StarOrient = {0.5, -0.25, 0.125};
    s.VisiAirSamples = 321;
    s.StarSeed = -5;
    s.StarCount = 1234;
    s.CometCount = 56;
    // A reference to the shared memories, not a copy: what is written here stays after the sky is
    // gone, until a Reset or another read replaces it.
    SSkyMemories& m = SkyMemories();
    for (int32_t i = 0; i < SSkyMemories::kCount; ++i) {
        CSkySettings& r = m.records[i];
        r.m_shadowIntensity = 10.5f + i;
        r.m_sunDirection = {0.25 * i, 0.5, -0.75};
        r.m_sunColor = 0x102030u + uint32_t(i);
        r.m_skyMode = FourCharCode("soft");
        r.m_starCount = 100 + i;
        r.m_perspectiveColor[2] = uint8_t(25 + i);
        // Negative, to cover the sign as well: memory 2 gets -1 - 2 = -3, checked after reading
        // back.
        r.m_celestialSeed = -1 - i;
        r.m_hazeRange = 100;
        r.m_celestialDirection = {0, 1, double(i)};
        r.m_applyCumulus = 1;
        r.m_stratusTexture.count = 2 + i;
        r.m_stratusTexture.turbulence.m_Amount = 0.25f * float(i);
        r.m_cumulusTexture.components[1].noiseRecord.m_Matrix[0][1] = 0.5 + i;
        r.m_cumulusTexture.components[2].angle[0] = 30.0f;
        r.m_cumulusTexture.result.value = 0.125;
        r.m_cumulusTexture.colorMix[1] = 2;
        r.m_cumulusTexture.spare[4] = 9;
        r.m_reserved[111] = uint8_t(i + 1);
        // Alternates 0 and 1, so memories marked as set and not set both occur.
        m.set[i] = uint32_t(i % 2);
        m.tags[i] = 1000u + uint32_t(i);
    }
    // Clears all channel ids, so that a test gives ids just to the channels it checks.
    for (int32_t channel = 0; channel < C3dSky::kChannels; ++channel)
        sky.m_TimelineResourceIds[channel] = 0;
}

// Goes through memcpy because the address is a byte position in a record and need not be aligned
// for a uint32_t.
void Flip32(uint8_t* at)
{
    uint32_t v = 0;
    std::memcpy(&v, at, 4);
    v = ByteFlip_(v);
    std::memcpy(at, &v, 4);
}
// Reverses eight bytes from a copy; reversing in place without one would overwrite bytes still to
// be read.
void Flip64(uint8_t* at)
{
    uint8_t b[8];
    std::memcpy(b, at, 8);
    for (int i = 0; i < 8; ++i)
        at[i] = b[7 - i];
}
// Flips the 32-bit fields in the half-open range from .. to. The length has to be a multiple of 4,
// otherwise the last flip reaches past the end: 60 to 100 is ten words.
void Words(uint8_t* p, uint32_t from, uint32_t to)
{
    for (uint32_t at = from; at < to; at += 4)
        Flip32(p + at);
}
// The same for 8-byte fields. The start may be a multiple of 4 that is not one of 8, as doubles in
// the record are packed: 212 to 236 holds three of them.
void Doubles(uint8_t* p, uint32_t from, uint32_t to)
{
    for (uint32_t at = from; at < to; at += 8)
        Flip64(p + at);
}

// A texture settings block as a writer of the other byte order stored it.
void SwapTextureBlock(uint8_t* p)
{
    // Offsets count from the start of the 1,080-byte block. A header of 22 words comes first, then
    // three groups at 88, 360 and 632, 272 bytes apart. Ranges not named in this function are left
    // as they are.
    Words(p, 0, 88);
    for (uint32_t group : {88u, 360u, 632u}) {
        Words(p, group, group + 88);
        for (uint32_t part : {group + 88, group + 176}) {
            Doubles(p, part, part + 72);
            Words(p, part + 80, part + 88);
        }
        // The third group ends 8 bytes earlier: 632 + 264 = 896, where the fields after the groups
        // begin. Flipping two words there as well would flip 896 a second time and break the
        // double at 900.
        if (group != 632)
            Words(p, group + 264, group + 272);
    }
    Words(p, 896, 900);
    Doubles(p, 900, 932);
    Doubles(p, 932, 1004);
    Words(p, 1012, 1052);
    Words(p, 1060, 1080);
}

// Swaps one memory of 2,572 bytes. Gaps between the ranges, such as 32 to 36, are not flipped,
// since single bytes have no order to change. The two texture blocks at 300 and 1380 end at 2460,
// and the remaining 112 bytes stay as stored.
void SwapSettingsImage(uint8_t* p)
{
    Words(p, 0, 32);
    Doubles(p, 36, 60);
    Words(p, 60, 100);
    Words(p, 108, 124);
    Words(p, 128, 132);
    Words(p, 136, 144);
    Words(p, 148, 164);
    for (uint32_t at : {168u, 180u, 192u})
        Words(p, at, at + 8);
    Words(p, 204, 208);
    Words(p, 216, 240);
    Words(p, 244, 252);
    Words(p, 256, 272);
    Doubles(p, 272, 296);
    SwapTextureBlock(p + 300);
    SwapTextureBlock(p + 1380);
}

// The whole version-7 element record in the other byte order.
void SwapSkyRecord(CMemBlock& block)
{
    // The ranges below must follow the version-7 layout exactly. A range that is missing, overlaps
    // another or has the wrong width makes the swapped pass of the round trip fail, although the
    // reader may be right.
    auto* b = reinterpret_cast<uint8_t*>(block.Get());
    // Of the base part just the first two words are flipped; the rest of its 264 bytes stays
    // unchanged.
    Words(b, 0, 8);
    uint8_t* p = b + kPartAt;
    Words(p, 0, 8);
    Doubles(p, 8, 16);
    Words(p, 16, 40);
    Doubles(p, 40, 104);
    Words(p, 104, 152);
    Doubles(p, 152, 160);
    Words(p, 160, 172);
    Doubles(p, 172, 180);
    Words(p, 180, 192);
    Doubles(p, 192, 200);
    Words(p, 200, 212);
    Doubles(p, 212, 236);
    Words(p, 236, 248);
    Doubles(p, 248, 280);
    Words(p, 280, 520);
    Doubles(p, 520, 680);
    Words(p, 680, 684);
    Doubles(p, 684, 708);
    Words(p, 708, 720);
    Doubles(p, 720, 736);
    // Five memories, one after the other: 736 + 5 * 2572 = 13596, where the next range starts.
    for (uint32_t i = 0; i < 5; ++i)
        SwapSettingsImage(p + 736 + 2572 * i);
    Words(p, 13596, 13636);
    Doubles(p, 13636, 13652);
    Words(p, 13652, 13656);
    // The part goes on to 13968, but the bytes from 13712 are zeros and read the same in either
    // order.
    Doubles(p, 13656, 13712);
}

using keytest::Key;

// Takes an offset from the start of the record, not of the part, and stores v in the machine's own
// byte order. Nothing checks the range, so the block must hold at least at + 4 bytes.
void SetWord(CMemBlock& block, uint32_t at, uint32_t v)
{
    std::memcpy(block.Get() + at, &v, 4);
}
// Needs at + 8 bytes in the block; memcpy allows offsets such as 456 or 2860 whatever the
// alignment of the block.
void SetDouble(CMemBlock& block, uint32_t at, double v)
{
    std::memcpy(block.Get() + at, &v, 8);
}

// A record of the sky's base part followed by an older part of size bytes, zero-filled.
CMemBlock OlderRecord(const C3dSky& sky, uint32_t version, uint32_t size)
{
    // With the part zero-filled, a field the test does not set reads as 0. A nonzero result there
    // therefore comes from the conversion or from what the sky held before.
    CMemBlock block(kPartAt + size, CMemPool::Data());
    std::memset(block.Get(), 0, block.Size());
    uint32_t offset = 0;
    // The qualified call writes the base part alone, without the sky's version-7 part. EXPECT is
    // used because ASSERT needs a function returning void.
    EXPECT_EQ(sky.C3dBase::WriteRecord(block, offset), 0);
    SetWord(block, kPartAt, version);
    return block;
}

} // namespace

// Writes a filled sky, checks chosen offsets, then reads the same bytes twice: as written and with
// the byte order swapped. Both must give equal settings and memories.
TEST_F(SkyStorage, AVersion7RecordReadsBackInEitherByteOrder)
{
    C3dSky sky;
    FillSky(sky);
    sky.m_TimelineResourceIds[5] = 41;
    sky.m_TimelineResourceIds[55] = 42;
    // A copy, taken before the loop resets the shared memories; a reference would change along
    // with them.
    const SSkyMemories written = SkyMemories();
    CMemBlock block(sky.RecordSize(), CMemPool::Data());
    // Fills the block with a nonzero pattern first, so the zero tail checked below must come from
    // WriteRecord and not from a fresh allocation.
    std::memset(block.Get(), 0xAB, block.Size());
    uint32_t offset = 0;
    ASSERT_EQ(sky.WriteRecord(block, offset), 0);
    EXPECT_EQ(offset, 264u + 13968);
    const auto* part = reinterpret_cast<const uint8_t*>(block.Get() + kPartAt);
    // Fields one by one at their offsets, doubles on 4-byte boundaries; the tail is zeros.
    EXPECT_EQ(Get32(part, false), 7u);
    EXPECT_EQ(Get32(part + 4, false), 0x9abcdef1u);
    // 212 is a multiple of 4 but not of 8: the layout has no padding before doubles, so it cannot
    // be read by laying an aligned struct over it.
    EXPECT_EQ(GetD(part + 212, false), sky.m_Settings.HazeOffset);
    EXPECT_EQ(GetD(part + 684, false), sky.m_Settings.WindDir);
    EXPECT_EQ(GetF(part + 204, false), sky.m_Settings.HazeShfClr.y);
    EXPECT_EQ(int32_t(Get32(part + 708, false)), -5);
    // The channel ids start at 296 with 4 bytes each, so channel 5 is at 316. Channel 55 ends at
    // 520, where the next doubles begin.
    EXPECT_EQ(Get32(part + 296 + 20, false), 41u);
    EXPECT_EQ(GetD(part + 13704, false), sky.m_Settings.MoonDiscI);
    EXPECT_EQ(GetD(part + 13656 + 8, false), -0.25);
    for (uint32_t at = 13712; at < 13968; ++at)
        ASSERT_EQ(part[at], 0) << at;

    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        CMemBlock copy(block.Size(), CMemPool::Data());
        std::memcpy(copy.Get(), block.Get(), block.Size());
        if (swapped) {
            SwapSkyRecord(copy);
            // Makes sure the swap reached the first word; otherwise the second pass would just
            // repeat the first.
            ASSERT_NE(Get32(copy.Get(), false), 1u);
        }
        // Without this the memories from FillSky would still be there, and the comparison would
        // pass even if the read skipped them.
        SkyMemories().Reset();
        C3dSky back;
        back.SetDefaults();
        offset = 0;
        ASSERT_EQ(back.ReadRecord(copy, offset), 0);
        EXPECT_EQ(offset, sky.RecordSize());
        EXPECT_STREQ(back.Name(), "evening");
        EXPECT_EQ(back.Flags(), sky.Flags());
        EXPECT_EQ(back.Flags2(), sky.Flags2());
        EXPECT_TRUE(back.m_Settings == sky.m_Settings);
        EXPECT_TRUE(SkyMemories() == written);
        EXPECT_EQ(SkyMemories().tags[3], 1003u);
        EXPECT_EQ(SkyMemories().records[4].m_cumulusTexture.components[1].noiseRecord.m_Matrix[0][1], 4.5);
        EXPECT_EQ(SkyMemories().records[2].m_celestialSeed, -3);
        // The ids wait in the link record until something resolves them. Here nothing does, so the
        // test deletes it.
        ASSERT_NE(back.Link(), nullptr);
        EXPECT_EQ(back.Link()->version, 7);
        EXPECT_EQ(back.Link()->timelineRes[5], 41);
        EXPECT_EQ(back.m_TimelineResourceIds[55], 42);
        EXPECT_EQ(back.m_LinkRecord.version, 7);
        back.DeleteLink();
        EXPECT_EQ(back.Link(), nullptr);
    }
}

// A refused read must not leave a half-changed sky. The source block comes from FillSky, whose
// values differ from the defaults, so a field copied before the check would show up.
TEST_F(SkyStorage, DamagedAndUnknownPartsLeaveTheSkyAlone)
{
    C3dSky sky;
    FillSky(sky);
    CMemBlock block(sky.RecordSize(), CMemPool::Data());
    uint32_t offset = 0;
    ASSERT_EQ(sky.WriteRecord(block, offset), 0);
    // Compares with default settings because each target sky had SetDefaults called just before
    // the read.
    const auto expectUntouched = [](const C3dSky& s) {
        const C3dSky::SSettings defaults;
        EXPECT_TRUE(s.m_Settings == defaults);
        EXPECT_EQ(s.Flags(), C3dSky::kDefaultFlags);
        EXPECT_EQ(s.Link(), nullptr);
    };
    struct Case {
        const char* what;
        uint32_t version;
        uint32_t size;
        int32_t code;
    };
    // Code 9 stands for a version the reader does not know, code 8 for a part that is too short.
    // The short sizes lie at the edge: 13967 is one byte less than the 13968 a version-7 part
    // needs.
    const Case cases[] = {
        {"version 0", 0, 13968, 9},
        {"version 8", 8, 13968, 9},
        {"a huge version", 0xFFFFFFFF, 13968, 9},
        {"version 7 cut short", 7, 13967, 8},
        {"version 5 cut short", 5, 3063, 8},
        {"version 3 cut short", 3, 2079, 8},
        {"version 1 cut short", 1, 1063, 8},
        {"no version word", 7, 3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMemBlock copy(kPartAt + c.size, CMemPool::Data());
        std::memcpy(copy.Get(), block.Get(), copy.Size());
        // A 3-byte part has no room for the version word, and writing it would run past the block.
        if (c.size >= 4)
            SetWord(copy, kPartAt, c.version);
        C3dSky back;
        back.SetDefaults();
        offset = 0;
        EXPECT_EQ(back.ReadRecord(copy, offset), c.code);
        // An unknown version also leaves the offset where it was; for code 8 the offset is not
        // checked.
        if (c.code == 9) {
            EXPECT_EQ(offset, 0u);
        }
        expectUntouched(back);
    }

    // Star and comet counts: negative ones are refused, large ones capped; visible-air steps are
    // brought into 1 .. 10,000.
    struct Counts {
        int32_t stars;
        int32_t comets;
        int32_t samples;
        int32_t code;
        int32_t starsRead;
        int32_t samplesRead;
    };
    // Stars -1 or comets -7 fail the whole read with code 8. Stars 2,000,000 become 100,000 and
    // samples 0 become 1; in the last case 100,000 stars pass unchanged while 20,000 samples
    // become 10,000.
    for (const Counts c : {Counts {-1, 5, 500, 8, 0, 0}, Counts {5, -7, 500, 8, 0, 0},
             Counts {2000000, 100001, 0, 0, 100000, 1}, Counts {100000, 0, 20000, 0, 100000, 10000}}) {
        CMemBlock copy(block.Size(), CMemPool::Data());
        std::memcpy(copy.Get(), block.Get(), copy.Size());
        SetWord(copy, kPartAt + 712, uint32_t(c.stars));
        SetWord(copy, kPartAt + 716, uint32_t(c.comets));
        SetWord(copy, kPartAt + 680, uint32_t(c.samples));
        C3dSky back;
        back.SetDefaults();
        offset = 0;
        ASSERT_EQ(back.ReadRecord(copy, offset), c.code) << c.stars << " " << c.comets;
        if (c.code != 0) {
            expectUntouched(back);
            // A refused read made no link, so there is nothing to compare or delete.
            continue;
        }
        EXPECT_EQ(back.m_Settings.StarCount, c.starsRead);
        EXPECT_LE(back.m_Settings.CometCount, 100000);
        EXPECT_EQ(back.m_Settings.VisiAirSamples, c.samplesRead);
        back.DeleteLink();
    }
}

// Each block builds an older part, presets the target sky with values that are not defaults, and
// then tells three outcomes apart: taken from the record, set by the conversion, or kept.
TEST_F(SkyStorage, OlderPartsConvertAndKeepWhatTheyDoNotStore)
{
    C3dSky writer;
    writer.SetDefaults();

    // Version 4: the fields version 5 added take their defaults, whatever the sky held before.
    {
        CMemBlock block = OlderRecord(writer, 4, 3064);
        SetWord(block, kPartAt + 4, C3dSky::kNoSunOrMoon | C3dSky::kHaze);
        SetDouble(block, kPartAt + 192, 0.3);
        SetDouble(block, kPartAt + 248, 0.02);
        SetWord(block, kPartAt + 280, FourCharCode("qvtx"));
        SetWord(block, kPartAt + 288, 71);
        // Channel 50 of the ids that start at 296, as in version 7.
        SetWord(block, kPartAt + 296 + 4 * 50, 66);
        SetDouble(block, kPartAt + 664, 45);
        SetWord(block, kPartAt + 692, 300);
        // Memory 1: integers become floats, the later fields fixed values.
        SetWord(block, kPartAt + 716 + 368 + 0, 90);
        // In version 4 the word at 172 of a 368-byte memory is the star count. In the 192-byte
        // memories of version 3 the same offset holds m_atmosRadius, so the two need separate
        // conversions.
        SetWord(block, kPartAt + 716 + 368 + 172, 777);
        // The five memories end at 716 + 5 * 368 = 2556. Five set words follow, then five tags
        // from 2576; + 4 selects memory 1 in both.
        SetWord(block, kPartAt + 2556 + 4, 1);
        SetWord(block, kPartAt + 2576 + 4, 5);
        SetDouble(block, kPartAt + 2596, 2.5);
        SetWord(block, kPartAt + 2612, C3dSky::kHazeHeightMode);
        C3dSky back;
        back.SetDefaults();
        // The presets differ from the defaults expected below, so the checks prove that the read
        // resets these fields.
        back.m_Settings.HazeShfClr = {1, 1, 1};
        back.m_Settings.HazeClpDst = 3;
        back.m_Settings.FogClpDst = 4;
        back.m_Settings.VisiAirSamples = 9;
        back.m_Settings.SunGlowS = 0.125;
        // The record gives no id for this channel, so the old 12 has to become 0 and not survive
        // the read.
        back.m_TimelineResourceIds[55] = 12;
        SkyMemories().records[1].m_stratusTexture.count = 3;
        uint32_t offset = 0;
        ASSERT_EQ(back.ReadRecord(block, offset), 0);
        EXPECT_EQ(offset, kPartAt + 3064);
        const S& s = back.m_Settings;
        EXPECT_EQ(s.HazeShfClr, (C3dColor {0, 0.05f, 0.25f}));
        EXPECT_EQ(s.HazeClpDst, std::numeric_limits<double>::infinity());
        EXPECT_EQ(s.FogClpDst, std::numeric_limits<double>::infinity());
        EXPECT_EQ(s.VisiAirSamples, 500);
        EXPECT_EQ(s.HazeAmount, 0.3);
        EXPECT_EQ(s.FogThick, 0.02);
        EXPECT_EQ(s.WindDir, 45);
        EXPECT_EQ(s.StarCount, 300);
        EXPECT_EQ(s.CloudPhase, 2.5);
        EXPECT_EQ(s.SunGlowS, 0.125) << "not stored before version 7";
        // The stored kNoSunOrMoon bit is gone after the conversion, and the star and comet bits
        // are now in the second flag word.
        EXPECT_EQ(back.Flags(), C3dSky::kHaze);
        EXPECT_EQ(back.Flags2(), C3dSky::kHazeHeightMode | C3dSky::kStars | C3dSky::kComets);
        ASSERT_NE(back.Link(), nullptr);
        EXPECT_EQ(back.Link()->textureTag[0], FourCharCode("qvtx"));
        EXPECT_EQ(back.Link()->textureRef[0], 71);
        EXPECT_EQ(back.Link()->timelineRes[50], 66);
        EXPECT_EQ(back.m_TimelineResourceIds[55], 0);
        const CSkySettings& m = SkyMemories().records[1];
        EXPECT_EQ(m.m_shadowIntensity, 90.0f);
        EXPECT_EQ(m.m_starCount, 777);
        EXPECT_EQ(m.m_glowIntensity, 1.0f);
        EXPECT_EQ(m.m_celestialDirection, (C3dVector {0, 1, 0}));
        EXPECT_EQ(m.m_stratusTexture.count, 3) << "the texture settings keep their contents";
        EXPECT_EQ(SkyMemories().set[1], 1u);
        EXPECT_EQ(SkyMemories().tags[1], 5u);
        back.DeleteLink();
    }

    // Version 2: the flag remap, the colour mode set for haze, the star bits, MaxIllScl scaled.
    {
        CMemBlock block = OlderRecord(writer, 2, 1080);
        SetWord(block, kPartAt + 4, 0x80 | 0x8000 | C3dSky::kSunlightFromAtmosphere | 0x20);
        SetDouble(block, kPartAt + 192, 0.3);
        // Three floats at 140, 144 and 148 make one colour, which the read puts into DefaultC,
        // BaseC and HorizontC alike.
        for (uint32_t i = 0; i < 3; ++i)
            std::memcpy(
                block.Get() + kPartAt + 140 + 4 * i, &std::array<float, 3> {0.5f, 0.25f, 0.125f}[i], 4);
        // Stored as 4.0, expected back as 3.0.
        SetDouble(block, kPartAt + 416 + 40, 4.0);
        // The ids start at 244 here, so channel 42 is at 412, the last slot before the doubles at
        // 416.
        SetWord(block, kPartAt + 244 + 4 * 42, 17);
        SetWord(block, kPartAt + 604, 64);
        C3dSky back;
        back.SetDefaults();
        SkyMemories().tags[0] = 8;
        uint32_t offset = 0;
        ASSERT_EQ(back.ReadRecord(block, offset), 0);
        EXPECT_EQ(offset, kPartAt + 1080);
        const S& s = back.m_Settings;
        EXPECT_EQ(s.MaxIllScl, 3.0);
        // The conversion of version 2 fills in 1000, while version 4 above ends up with the
        // default 500.
        EXPECT_EQ(s.VisiAirSamples, 1000);
        EXPECT_EQ(s.CloudTurbulence, 0.5);
        EXPECT_EQ(s.CloudPhase, 0.5);
        EXPECT_EQ(s.StarCount, 64);
        EXPECT_EQ(s.DefaultC, (C3dColor {0.5f, 0.25f, 0.125f}));
        EXPECT_EQ(s.BaseC, s.DefaultC);
        EXPECT_EQ(s.HorizontC, s.DefaultC);
        // 0x80 remapped to haze and fog and 0x80; the stored atmosphere bit becomes visible air; the
        // colour mode set clears the clouds; 0x8000 turns into the star bits and comes back.
        EXPECT_EQ(back.Flags(),
            0x80u | C3dSky::kHaze | C3dSky::kFog | C3dSky::kVisibleAir | C3dSky::kCustomColors | 0x8000u);
        EXPECT_EQ(back.Flags2(), 7u);
        EXPECT_EQ(back.Link()->timelineRes[42], 17);
        EXPECT_EQ(back.m_TimelineResourceIds[42], 17);
        EXPECT_EQ(SkyMemories().tags[0], 8u) << "version 2 stores no memories";
        back.DeleteLink();
    }

    // Version 1: 1,064 bytes, no channels; only the flag remap, everything after the textures kept.
    {
        CMemBlock block = OlderRecord(writer, 1, 1064);
        SetWord(block, kPartAt + 4, 0x02);
        SetDouble(block, kPartAt + 8, 33.0);
        SetWord(block, kPartAt + 236, 99);
        // In version 2 this word is the id of channel 0. A version-1 part has no channel ids, so
        // 55 must not turn up in the link.
        SetWord(block, kPartAt + 244, 55);
        C3dSky back;
        back.SetDefaults();
        back.m_Settings.WindDir = 12;
        back.m_Settings.CloudPhase = 7;
        back.m_TimelineResourceIds[0] = 31;
        uint32_t offset = 0;
        ASSERT_EQ(back.ReadRecord(block, offset), 0);
        EXPECT_EQ(offset, kPartAt + 1064);
        EXPECT_EQ(back.m_Settings.SkyLevel, 33.0);
        EXPECT_EQ(back.m_Settings.WindDir, 12);
        // Kept at 7, unlike version 2, which sets the phase to 0.5.
        EXPECT_EQ(back.m_Settings.CloudPhase, 7);
        EXPECT_EQ(back.Flags(), 0x82u);
        ASSERT_NE(back.Link(), nullptr);
        EXPECT_EQ(back.Link()->textureRef[0], 99);
        for (int32_t channel = 0; channel < C3dSky::kChannels; ++channel)
            EXPECT_EQ(back.Link()->timelineRes[channel], 0);
        // With no ids in the record, the sky's own array is left alone; version 4 above replaced
        // it.
        EXPECT_EQ(back.m_TimelineResourceIds[0], 31);
        back.DeleteLink();
    }
}

TEST_F(SkyStorage, Version3MemoriesAreConverted)
{
    C3dSky writer;
    writer.SetDefaults();
    CMemBlock block = OlderRecord(writer, 3, 2080);
    // Memory 2 of the 192-byte images that start at 1080, that is byte 264 + 1080 + 384 = 1728 of
    // the record. The images end at 2040, followed by set words and, from 2060, tags.
    const uint32_t image = kPartAt + 1080 + 192 * 2;
    SetWord(block, image + 0, 40);
    SetWord(block, image + 8, 1);
    SetWord(block, image + 120, FourCharCode("dark"));
    // A single byte, written directly: SetWord here would also change the three bytes after it.
    block.Get()[image + 167] = 1;
    SetWord(block, image + 172, 12);
    SetWord(block, kPartAt + 2040 + 8, 1);
    SetWord(block, kPartAt + 2060 + 8, 44);
    C3dSky back;
    back.SetDefaults();
    uint32_t offset = 0;
    ASSERT_EQ(back.ReadRecord(block, offset), 0);
    const CSkySettings& m = SkyMemories().records[2];
    EXPECT_EQ(m.m_shadowIntensity, 40.0f);
    EXPECT_EQ(m.m_fogDensity, 1.0f);
    EXPECT_EQ(m.m_skyMode, FourCharCode("dark"));
    EXPECT_EQ(m.m_cometsOn, 1);
    EXPECT_EQ(m.m_atmosRadius, 12.0f);
    // Not set in the block, which holds zeros there, so this and the next two values are supplied
    // by the conversion.
    EXPECT_EQ(m.m_starCount, 2000);
    EXPECT_EQ(m.m_atmosQuality, 500);
    EXPECT_EQ(m.m_hazeRange, std::numeric_limits<float>::infinity());
    EXPECT_EQ(m.m_fogOn, 1);
    EXPECT_EQ(m.m_hazeOn, 0);
    EXPECT_EQ(m.m_skyOption0, 1);
    EXPECT_EQ(SkyMemories().set[2], 1u);
    EXPECT_EQ(SkyMemories().tags[2], 44u);
    back.DeleteLink();
}

// Two skies write the same channel into one document. Reading and then removing sky 21 must use
// its own keys and texture and leave those of sky 22 in place.
TEST_F(SkyStorage, KeysAndTexturesRoundTripThroughTheDocument)
{
    auto env = Open("sky.res");
    // A sky without keys writes no key resources and stores 0 for every channel.
    {
        C3dSky plain;
        plain.SetDefaults();
        plain.SetResourceId(20);
        // A stale id, and below a timeline without keys: writing must reset the first to 0 and
        // must not store the second.
        plain.m_TimelineResourceIds[3] = 9;
        ASSERT_EQ(plain.CreateTimeline(C3dSky::Sky_eCover), 0);
        auto block = EmptyBlock(env.get());
        ASSERT_EQ(plain.WriteResource(env.get(), *block), 0);
        for (int32_t channel = 0; channel < C3dSky::kChannels; ++channel)
            EXPECT_EQ(plain.m_TimelineResourceIds[channel], 0);
        // The channel names double as resource types, so a missing type table proves that no key
        // resource was written for that channel.
        for (const char* name : C3dSky::kChannelNames) {
            CResTypeTable* table = nullptr;
            CSpoolDynTable<int32_t>* ids = nullptr;
            EXPECT_FALSE(env->GetResTypeTable(name, table, ids)) << name;
        }
    }

    C3dSky sky;
    sky.SetDefaults();
    sky.SetResourceId(21);
    Key(sky, C3dSky::Sky_eSkyLevel, 0, 4.0);
    Key(sky, C3dSky::Sky_eSkyLevel, 2, 8.0);
    Key(sky, C3dSky::Sky_eHazeC, 1, z3dC3VctR {1, 0, 0});
    Key(sky, C3dSky::Sky_eStarOrient, 1, z3dC3VctL {0, 0, 1});
    C3dTexture* clouds = C3dTexture::CreateDefault();
    ASSERT_NE(clouds, nullptr);
    clouds->Data().count = 2;
    clouds->Data().blendMode2 = 1;
    sky.SetTexture(clouds, 0);
    C3dSky other;
    other.SetDefaults();
    other.SetResourceId(22);
    Key(other, C3dSky::Sky_eSkyLevel, 0, 1.0);

    auto block = EmptyBlock(env.get());
    ASSERT_EQ(sky.WriteResource(env.get(), *block), 0);
    ASSERT_EQ(other.WriteResource(env.get(), *block), 0);
    const int32_t level = sky.m_TimelineResourceIds[C3dSky::Sky_eSkyLevel];
    EXPECT_NE(level, 0);
    EXPECT_NE(other.m_TimelineResourceIds[C3dSky::Sky_eSkyLevel], level);
    // 148 bytes come before the keys, and a number key takes 52: two keys give 252. A colour key
    // takes 56 and a vector key 68, as the next checks expect.
    EXPECT_EQ(Load(env.get(), CResRef("Sky_eSkyLevel", level)).size(), 148u + 2 * 52);
    EXPECT_EQ(Load(env.get(), CResRef("Sky_eHazeC", sky.m_TimelineResourceIds[C3dSky::Sky_eHazeC])).size(),
        148u + 56);
    EXPECT_EQ(Load(env.get(), CResRef("Sky_eStarOrient", sky.m_TimelineResourceIds[C3dSky::Sky_eStarOrient]))
                  .size(),
        148u + 68);
    EXPECT_EQ(sky.m_TimelineResourceIds[C3dSky::Sky_eCover], 0);

    C3dSky back;
    back.SetDefaults();
    auto readBlock = EmptyBlock(env.get());
    ASSERT_EQ(back.ReadResource(env.get(), *readBlock, 21), 0);
    EXPECT_EQ(back.Link(), nullptr);
    ASSERT_NE(back.CloudTexture(0), nullptr);
    // The loaded sky is the one holder of the new texture; a second reference would mean a leak
    // after loading.
    EXPECT_EQ(back.CloudTexture(0)->RefCount(), 1);
    EXPECT_TRUE(C3dTexture::SameSettings(back.CloudTexture(0)->Data(), clouds->Data()));
    EXPECT_EQ(back.CloudTexture(1), nullptr);
    bool changed = false;
    // Time 1 lies halfway between the keys 4.0 at 0 and 8.0 at 2, so SkyLevel becomes 6.0. The
    // colour and the vector have a single key, at exactly this time.
    ASSERT_EQ(back.EvaluateAt(1, changed, -1), 0);
    EXPECT_EQ(back.m_Settings.SkyLevel, 6.0);
    EXPECT_EQ(back.m_Settings.HazeC, (C3dColor {1, 0, 0}));
    EXPECT_EQ(back.m_Settings.StarOrient, (C3dVector {0, 0, 1}));
    EXPECT_EQ(back.Timelines().TimelineAt(C3dSky::Sky_eCover), nullptr);

    // Removing takes this sky's keys and texture and leaves the other sky's keys.
    ASSERT_EQ(back.RemoveResource(*readBlock, 21), 0);
    // The ids used below were taken from the skies that wrote the document, so each lookup asks
    // for the resource as it was stored.
    CResEntry entry;
    EXPECT_FALSE(env->GetResEntry(CResRef("Sky_eSkyLevel", level), entry));
    EXPECT_FALSE(env->GetResEntry(CResRef("C3dBaseSky", 21), entry));
    EXPECT_FALSE(env->GetResEntry(CResRef("C3dTexture", clouds->ResourceId()), entry));
    EXPECT_TRUE(env->GetResEntry(
        CResRef("Sky_eSkyLevel", other.m_TimelineResourceIds[C3dSky::Sky_eSkyLevel]), entry));
}

TEST_F(SkyStorage, ASceneSavesAndLoadsItsSky)
{
    {
        // Scene and document live in this inner scope, so both are destroyed before the file is
        // opened again for reading. Nothing can then come from the scene still in memory.
        C3dBaseSys system {C3dBaseSysCreation(CApplCore::appl_->SpoolEnv())};
        C3dBase* element = nullptr;
        ASSERT_EQ(CreateSceneElement<C3dSky>(element, &system), 0);
        auto* sky = static_cast<C3dSky*>(element);
        sky->SetName("scene sky");
        sky->m_Settings.Cover = 0.875;
        sky->SetFlags2(C3dSky::kComets);
        Key(*sky, C3dSky::Sky_eFogC, 0, z3dC3VctR {0, 1, 0});
        auto env = Open("scene.res");
        ASSERT_EQ(system.Save(env.get()), 0);
    }
    auto env = Open("scene.res", CFile::kPermRead, true);
    ASSERT_TRUE(env->IsValid());
    C3dBaseSys loaded {C3dBaseSysCreation(CApplCore::appl_->SpoolEnv())};
    ASSERT_EQ(loaded.Load(env.get(), 0), 0);
    C3dBase* found = nullptr;
    // Looks up by name, family and class tag; the cast below then confirms that the load created a
    // real C3dSky and not just an element with that tag.
    ASSERT_EQ(loaded.FindByName("scene sky", C3dBase::kFamSky, C3dSky::kClassTag, found), 0);
    auto* sky = dynamic_cast<C3dSky*>(found);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->m_Settings.Cover, 0.875);
    EXPECT_EQ(sky->Flags2(), C3dSky::kComets);
    // Loading a scene resolves the links itself, so the fog colour key can be evaluated right
    // away.
    EXPECT_EQ(sky->Link(), nullptr);
    bool changed = false;
    ASSERT_EQ(sky->EvaluateAt(0, changed, -1), 0);
    EXPECT_EQ(sky->m_Settings.FogC, (C3dColor {0, 1, 0}));
}
