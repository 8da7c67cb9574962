/*
 * Checks C3dGradient from single lookups up to its stored record and painted bars. Several tests
 * share the two-stop ramp of MakeRamp, in which red climbs from 0 to 1 while alpha falls from 1 to
 * 0, so one expected number serves both. Lookups start from an output of -1, which tells an
 * untouched result from a real colour. The record tests alter the bytes in a copy of a written
 * block and read them into a fresh gradient.
 */
#include "application/materials/gradient/3dGradient.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolEnv.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

// Black at 0, white at 1 (midpoint of the second stop as given), opaque to transparent.
void MakeRamp(C3dGradient& g, float midpoint = 0.5f)
{
    // Stop fields run red, green, blue, position, midpoint; AddAlphaStopValues takes alpha,
    // position, midpoint.
    ASSERT_EQ(g.AddColorStop({0, 0, 0, 0, 0.5f}), 0);
    ASSERT_EQ(g.AddColorStop({1, 1, 1, 1, midpoint}), 0);
    ASSERT_EQ(g.AddAlphaStopValues(1, 0, 0.5f), 0);
    ASSERT_EQ(g.AddAlphaStopValues(0, 1, midpoint), 0);
}

float RedAt(const C3dGradient& g, float t, float s = 0)
{
    float c[3] = {-1, -1, -1};
    g.ColorAt(t, s, c);
    return c[0];
}

struct LookupRow {
    float midpoint;
    uint32_t flags;
    float t;
    float shift;
    float expected;
};

void PrintTo(const LookupRow& r, std::ostream* os)
{
    *os << "midpoint " << r.midpoint << " flags " << r.flags << " t " << r.t << " shift " << r.shift;
}

class GradientLookup : public testing::TestWithParam<LookupRow> { };

// The second stop's midpoint is the t at which the blend reaches one half, with a straight line on
// either side. For midpoint 0.25, t 0.125 gives 0.5 * 0.125 / 0.25 = 0.25, and t 0.625 gives 0.5 +
// 0.5 * 0.375 / 0.75 = 0.75. With kCycleShift, 0.9 + 0.3 = 1.2 wraps to 0.2 and 0.1 - 0.3 to 0.8.
TEST_P(GradientLookup, ColourAndAlphaFollowMidpointRepeatAndShift)
{
    const LookupRow& r = GetParam();
    C3dGradient g;
    MakeRamp(g, r.midpoint);
    g.SetColorFlags(r.flags);
    g.SetAlphaFlags(r.flags);
    EXPECT_FLOAT_EQ(RedAt(g, r.t, r.shift), r.expected);
    float alpha = -1;
    g.AlphaAt(r.t, r.shift, alpha);
    EXPECT_FLOAT_EQ(alpha, 1 - r.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, GradientLookup,
    testing::Values(LookupRow {0.5f, 0, 0.25f, 0, 0.25f}, LookupRow {0.25f, 0, 0.25f, 0, 0.5f},
        LookupRow {0.25f, 0, 0.125f, 0, 0.25f}, LookupRow {0.25f, 0, 0.625f, 0, 0.75f},
        LookupRow {0.0f, 0, 0.0f, 0, 0.5f}, LookupRow {1.0f, 0, 1.0f, 0, 1.0f},
        // Outside the stops: clamped, or repeated periodically.
        LookupRow {0.5f, 0, -0.5f, 0, 0.0f}, LookupRow {0.5f, C3dGradient::kRepeatOutside, -0.5f, 0, 0.5f},
        LookupRow {0.5f, 0, 1.25f, 0, 1.0f}, LookupRow {0.5f, C3dGradient::kRepeatOutside, 1.25f, 0, 0.25f},
        // A shift past the end: clamped, or cycled round to the start.
        LookupRow {0.5f, 0, 0.9f, 0.3f, 1.0f}, LookupRow {0.5f, C3dGradient::kCycleShift, 0.9f, 0.3f, 0.2f},
        LookupRow {0.5f, C3dGradient::kCycleShift, 0.1f, -0.3f, 0.8f}));

// Two stops at one position leave no span to blend or wrap in. Both lie at 0.5, with red 0.25 and
// 0.75, and a t below, on or above them must give 0.25 even with both flags set.
TEST(Gradient, TooFewStopsLeaveTheOutputAndAZeroLengthRampAnswersItsFirstStop)
{
    C3dGradient g;
    EXPECT_FLOAT_EQ(RedAt(g, 0.5f), -1);
    ASSERT_EQ(g.AddColorStop({0.25f, 0, 0, 0.5f, 0.5f}), 0);
    EXPECT_FLOAT_EQ(RedAt(g, 0.5f), -1);
    float c[3] = {-1, -1, -1};
    g.ColorAtPosition(0.5f, c);
    EXPECT_FLOAT_EQ(c[0], -1);
    ASSERT_EQ(g.AddColorStop({0.75f, 0, 0, 0.5f, 0.5f}), 0);
    g.SetColorFlags(C3dGradient::kRepeatOutside | C3dGradient::kCycleShift);
    for (const float t : {-1.0f, 0.5f, 3.0f})
        EXPECT_FLOAT_EQ(RedAt(g, t, 0.4f), 0.25f) << t;
}

TEST(Gradient, AddedStopsStaySortedAndDefaultsRunWhiteToBlack)
{
    C3dGradient g;
    EXPECT_STREQ(g.Name(), "Gradient");
    EXPECT_EQ(g.ColorStops().Count(), 0u);
    g.SetDefaults();
    ASSERT_EQ(g.ColorStops().Count(), 2u);
    EXPECT_FLOAT_EQ(g.ColorStops()[0].red, 1);
    EXPECT_FLOAT_EQ(g.ColorStops()[1].red, 0);
    // The checks below take red from the second byte, 0x80 = 128, and blue from the fourth, 0x20 =
    // 32.
    ASSERT_EQ(g.AddColorStopRGB(CImVector(0xFF, 0x80, 0x40, 0x20), 0.5f, 0.5f), 0);
    ASSERT_EQ(g.ColorStops().Count(), 3u);
    EXPECT_FLOAT_EQ(g.ColorStops()[0].position, 0);
    EXPECT_FLOAT_EQ(g.ColorStops()[1].position, 0.5f);
    EXPECT_FLOAT_EQ(g.ColorStops()[1].red, 128.0f / 255);
    EXPECT_FLOAT_EQ(g.ColorStops()[1].blue, 32.0f / 255);
    EXPECT_FLOAT_EQ(g.ColorStops()[2].position, 1);
    ASSERT_EQ(g.AddAlphaStopValues(0.5f, -1, 0.5f), 0);
    EXPECT_FLOAT_EQ(g.AlphaStops()[0].position, -1);

    C3dGradient copy;
    // The copy starts with stops of its own: a CopyFrom that appended would end with 2 + 3 = 5
    // colour stops.
    copy.SetDefaults();
    g.SetColorFlags(3);
    ASSERT_EQ(copy.CopyFrom(g), 0);
    EXPECT_EQ(copy.ColorStops().Count(), 3u);
    EXPECT_EQ(copy.AlphaStops().Count(), 3u);
    EXPECT_EQ(copy.ColorFlags(), 3u);
}

void SwapWord(char* p)
{
    uint32_t w = 0;
    std::memcpy(&w, p, 4);
    w = ByteFlip_(w);
    std::memcpy(p, &w, 4);
}

TEST(Gradient, RecordReadsBackInEitherByteOrder)
{
    C3dGradient g;
    g.SetName("Sunset");
    MakeRamp(g, 0.25f);
    ASSERT_EQ(g.AddColorStop({0.1f, 0.2f, 0.3f, 0.4f, 0.6f}), 0);
    g.SetColorFlags(C3dGradient::kRepeatOutside);
    g.SetAlphaFlags(C3dGradient::kCycleShift);
    ASSERT_EQ(g.RecordSize(), C3dBase::kRecordSize + 52 + 3 * 28 + 2 * 20);
    CMemBlock block(g.RecordSize(), CMemPool::Objects());
    uint32_t offset = 0;
    ASSERT_EQ(g.WriteRecord(block, offset), 0);
    EXPECT_EQ(offset, g.RecordSize());

    CMemBlock swapped(block);
    ASSERT_NE(swapped.Get(), nullptr);
    // Only the first two words of the base part are flipped; its other bytes stay as written, and
    // the name must read the same from both blocks. Behind it, all 52 + 84 + 40 = 176 bytes are
    // flipped as 32-bit words.
    SwapWord(swapped.Get());
    SwapWord(swapped.Get() + 4);
    for (uint32_t at = C3dBase::kRecordSize; at < swapped.Size(); at += 4)
        SwapWord(swapped.Get() + at);

    for (CMemBlock* source : {&block, &swapped}) {
        C3dGradient back;
        uint32_t read = 0;
        ASSERT_EQ(back.ReadRecord(*source, read), 0);
        EXPECT_EQ(read, g.RecordSize());
        EXPECT_STREQ(back.Name(), "Sunset");
        EXPECT_EQ(back.ColorFlags(), g.ColorFlags());
        EXPECT_EQ(back.AlphaFlags(), g.AlphaFlags());
        ASSERT_EQ(back.ColorStops().Count(), 3u);
        ASSERT_EQ(back.AlphaStops().Count(), 2u);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(std::memcmp(&back.ColorStops()[i], &g.ColorStops()[i], sizeof(g.ColorStops()[i])), 0);
        for (uint32_t i = 0; i < 2; ++i)
            EXPECT_EQ(std::memcmp(&back.AlphaStops()[i], &g.AlphaStops()[i], sizeof(g.AlphaStops()[i])), 0);
    }
}

TEST(Gradient, RecordWhoseStopCountsOverrunItIsRefused)
{
    C3dGradient g;
    MakeRamp(g);
    CMemBlock block(g.RecordSize(), CMemPool::Objects());
    uint32_t offset = 0;
    ASSERT_EQ(g.WriteRecord(block, offset), 0);
    struct Row {
        uint32_t at;
        uint32_t value;
    };
    // The words at 12 and 16 behind the base part are the stop counts, both 2 as written. A 3
    // overruns the block by one stop. 0x40000000 times 28 or 20 bytes is a multiple of 2^32, so a
    // 32-bit product would come out as 0 and slip past a plain size check.
    for (const Row r : {Row {12, 3}, Row {16, 3}, Row {12, 0x40000000}, Row {16, 0xFFFFFFFF}}) {
        CMemBlock bad(block);
        ASSERT_NE(bad.Get(), nullptr);
        std::memcpy(bad.Get() + C3dBase::kRecordSize + r.at, &r.value, 4);
        C3dGradient back;
        uint32_t read = 0;
        EXPECT_EQ(back.ReadRecord(bad, read), kErrInvalidFormat) << r.at << " " << r.value;
        EXPECT_EQ(back.ColorStops().Count(), 0u);
        EXPECT_EQ(back.AlphaStops().Count(), 0u);
    }
    // One byte short of the fixed part. The block named small holds that part in full, but none of
    // the 2 * 28 + 2 * 20 = 96 bytes of stops.
    CMemBlock shortBlock(C3dBase::kRecordSize + 51, CMemPool::Objects());
    std::memcpy(shortBlock.Get(), block.Get(), shortBlock.Size());
    C3dGradient back;
    uint32_t read = 0;
    EXPECT_EQ(back.ReadRecord(shortBlock, read), kErrInvalidFormat);
    CMemBlock small(C3dBase::kRecordSize + 52, CMemPool::Objects());
    uint32_t written = 0;
    EXPECT_EQ(g.WriteRecord(small, written), kErrBufferSize);
}

TEST(Gradient, BarsPaintTheRampAcrossTheImage)
{
    CSpoolEnv spool;
    CImage image(CImCreation(&spool, 5, 2), CImParms());
    ASSERT_TRUE(image.IsValid());
    C3dGradient g;
    MakeRamp(g);
    ASSERT_EQ(g.DrawColorBar(&image), 0);
    {
        CHolder hold(&image);
        EXPECT_EQ(uint32_t(*image.At(0, 1)), 0xFF000000u);
        // t runs 0, 0.2, ... 0.8 (a running float sum, a little above 0.8 at the end, so alpha truncates to
        // 50): the last column stops one step short of the end.
        EXPECT_EQ(uint32_t(*image.At(2, 0)), 0x99666666u);
        EXPECT_EQ(uint32_t(*image.At(4, 1)), 0x32CCCCCCu);
    }
    // This bar shows 1 - alpha as grey under a top byte of 0: alpha 1 in column 0 gives 0x00,
    // about 0.2 in column 4 gives 0.8 * 255 = 204 = 0xCC.
    ASSERT_EQ(g.DrawAlphaBar(&image), 0);
    {
        CHolder hold(&image);
        EXPECT_EQ(uint32_t(*image.At(0, 0)), 0x00000000u);
        EXPECT_EQ(uint32_t(*image.At(4, 1)), 0x00CCCCCCu);
    }
    // The lone stop is black, so a white pixel shows that the bar was painted without using it.
    C3dGradient single;
    ASSERT_EQ(single.AddColorStop({0, 0, 0, 0.5f, 0.5f}), 0);
    ASSERT_EQ(single.DrawColorBar(&image), 0);
    {
        CHolder hold(&image);
        EXPECT_EQ(uint32_t(*image.At(1, 1)), 0xFFFFFFFFu);
    }
    EXPECT_EQ(g.DrawColorBar(nullptr), kErrParam);
}

TEST(Gradient, DeleteGradientTableDeletesEveryEntryAndKeepsTheCount)
{
    CDynTable<C3dGradient*> table(CDynParms(0, 4));
    // The null entry between the two gradients has to be passed over without ending the walk.
    C3dGradient* entries[3] = {new C3dGradient, nullptr, new C3dGradient};
    for (C3dGradient* e : entries)
        ASSERT_TRUE(table.Append(&e));
    EXPECT_EQ(DeleteGradientTable(table), 0);
    EXPECT_EQ(table.Count(), 3u);
}

} // namespace
