/*
 * Exercises the colour stops, ramps, copies and widget operations of CSpGradient on its table of
 * entries 0 to 512 with 16-bit channels. A typical test writes a known table, sets the inclusive
 * range to work on, runs one operation, reads the table back and compares it with a formula.
 * Random tables come from fixed seeds. Tests that set no range rely on a new gradient covering the
 * whole table.
 */
#include "framework/imaging/SpGradient.h"

#include "framework/imaging/ImVector.h"
#include "framework/imaging/ImVector64.h"
#include "tests/framework/imaging/GradientFixture.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>

using gradtest::Channel;
using gradtest::Make;
using gradtest::Read;
using gradtest::Table;
using gradtest::Write;

namespace {

// The arguments are alpha, red, green, blue. An 8-bit 255 becomes 0xFF00 in the table, not 0xFFFF.
const CImVector kOpaqueWhite(255, 255, 255, 255);
const CImVector kOpaqueBlack(255, 0, 0, 0);

Table Zeros()
{
    Table t;
    t.fill(CImVector64(0u, 0u));
    return t;
}

} // namespace

// Stops -------------------------------------------------------------------------------------------

TEST(SpGradientOps, WhiteAtTheStartThenBlackAtTheEndMakeAStraightRamp)
{
    auto g = Make();
    Write(*g, Zeros());
    // The last argument false lets the stop set alpha too; with true it changes colour only.
    ASSERT_TRUE(g->ApplyColor(kOpaqueWhite, 0, false));
    ASSERT_TRUE(g->ApplyColor(kOpaqueBlack, 512, false));
    const Table t = Read(*g);
    EXPECT_EQ(t[0], CImVector64(0xFF00, 0xFF00, 0xFF00, 0xFF00));
    for (uint32_t k = 1; k <= 511; ++k) {
        // The step is 65280 / 512 = 127.5, truncated to 127. Entry 511 is therefore still at 383,
        // and entry 512 drops to 0 because the stop sets it directly.
        ASSERT_EQ(t[k].R_(), 0xFF00 - 127 * k) << k;
        ASSERT_EQ(t[k].G_(), t[k].R_());
        ASSERT_EQ(t[k].B_(), t[k].R_());
    }
    EXPECT_EQ(t[512], CImVector64(0xFF00, 0, 0, 0));
    EXPECT_TRUE(std::all_of(t.begin(), t.end(), [](const CImVector64& v) { return v.A_() == 0xFF00; }));
    // Opaque from 8-bit values is not exactly opaque: no grey ramp, yet no transparency.
    EXPECT_FALSE(g->IsGrayscale());
    EXPECT_FALSE(g->HasTransparency());
}

// One snapping case: the inclusive range, the position asked for, and the entry where the stop
// should take effect.
struct SSnapCase {
    uint32_t lo;
    uint32_t hi;
    uint32_t position;
    uint32_t actsAt;
};

void PrintTo(const SSnapCase& c, std::ostream* os)
{
    *os << "range " << c.lo << ".." << c.hi << " at " << c.position;
}

class SpGradientSnap : public testing::TestWithParam<SSnapCase> { };

// A white stop on a clear table peaks where it acts; nothing outside the range changes.
TEST_P(SpGradientSnap, StopActsAtTheSnappedPosition)
{
    const SSnapCase& c = GetParam();
    auto g = Make();
    Write(*g, Zeros());
    g->SetRange(c.lo, c.hi);
    ASSERT_TRUE(g->ApplyColor(kOpaqueWhite, c.position, true));
    const Table t = Read(*g);
    const auto peak = std::max_element(
        t.begin(), t.end(), [](const CImVector64& a, const CImVector64& b) { return a.R_() < b.R_(); });
    // max_element returns the first of equal maxima, so a plateau would be reported at its lowest
    // entry.
    EXPECT_EQ(uint32_t(peak - t.begin()), c.actsAt);
    EXPECT_GE(peak->R_(), 0xFF00u - 512);
    for (uint32_t i = 0; i <= 512; ++i) {
        // The upper end is capped at 512 because one case has a range that reaches past the table.
        if (i < c.lo || i > std::min(c.hi, 512u))
            ASSERT_EQ(t[i].R_(), 0u) << i;
        ASSERT_EQ(t[i].A_(), 0u) << "colour only";
    }
}

INSTANTIATE_TEST_SUITE_P(SpGradientOps, SpGradientSnap,
    testing::Values(SSnapCase {0, 85, 3, 0}, SSnapCase {0, 85, 5, 5}, SSnapCase {0, 85, 80, 80},
        SSnapCase {0, 85, 81, 85}, SSnapCase {3, 7, 0, 7}, SSnapCase {3, 7, 3, 7}, SSnapCase {3, 7, 5, 7},
        SSnapCase {3, 7, 7, 7}, SSnapCase {3, 7, 400, 7}, SSnapCase {0, 512, 508, 512},
        SSnapCase {100, 300, 200, 200},
        // A high end below 5 never snaps, and a position past it acts there.
        SSnapCase {0, 3, 100, 3},
        // A range reaching past the table acts up to entry 512.
        SSnapCase {400, 9000, 600, 512}));

TEST(SpGradientOps, AlphaStopsSetOnlyAlphaAndDirectSetsKeepTheLowByte)
{
    auto g = Make();
    Table before = Zeros();
    // The colours get values with non-zero low bytes, so an alpha stop that disturbed or rounded
    // them would show.
    for (uint32_t i = 0; i <= 512; ++i)
        before[i].SetRGB(i, 2 * i, 3 * i);
    Write(*g, before);
    g->SetRange(10, 20);
    // Only the low eight bits of the alpha count: 0x1FF acts as 0xFF and is stored as 0xFF00.
    ASSERT_TRUE(g->ApplyAlpha(0x1FF, 10));
    Table t = Read(*g);
    EXPECT_EQ(t[10].A_(), 0xFF00u);
    EXPECT_EQ(t[20].A_(), 0u);
    // The step is 65280 / 10 = 6528, so halfway down the range alpha is 65280 - 5 * 6528 = 32640.
    EXPECT_EQ(t[15].A_(), 0xFF00u - 5 * (0xFF00u / 10));
    for (uint32_t i = 0; i <= 512; ++i) {
        ASSERT_EQ(t[i].GB_(), before[i].GB_());
        ASSERT_EQ(t[i].R_(), before[i].R_());
    }
    ASSERT_TRUE(g->ApplyAlpha(128, 20));
    t = Read(*g);
    EXPECT_EQ(t[20].A_(), 0x8000u);
    // The stop at 20 leaves the value at the other end of the range as the first stop set it.
    EXPECT_EQ(t[10].A_(), 0xFF00u);
}

TEST(SpGradientOps, RangeBelowItsLowChangesNothing)
{
    auto g = Make();
    const Table before = gradtest::Random(3);
    Write(*g, before);
    g->SetRange(300, 12);
    // An inverted range counts as nothing to do, not as an error, so the calls still return true.
    EXPECT_TRUE(g->ApplyColor(kOpaqueWhite, 100, false));
    EXPECT_TRUE(g->ApplyAlpha(0, 100));
    EXPECT_TRUE(g->WidgetOp(CSpGradient::kFlip, 1.0f));
    EXPECT_EQ(Read(*g), before);
}

// Whole-table ramps -------------------------------------------------------------------------------

TEST(SpGradientOps, DefaultRampsAndFadeIn)
{
    auto g = Make();
    ASSERT_TRUE(g->Linearize());
    // Linearize writes alpha 0xFFFF, the exactly opaque value that the grey-ramp check wants and
    // that 8-bit stops cannot produce.
    EXPECT_TRUE(g->IsGrayscale());
    Table t = Read(*g);
    EXPECT_EQ(t[0], CImVector64(0xFFFF, 0, 0, 0));
    // The ramp rises by 127 per entry, so it ends at 127 * 512 = 65024, short of full white.
    EXPECT_EQ(t[512], CImVector64(0xFFFF, 65024, 65024, 65024));
    ASSERT_TRUE(g->Clip());
    t = Read(*g);
    EXPECT_EQ(t[0].A_(), 0u);
    // Clip fades alpha in over the first 32 entries as alpha * i / 32, so entry 16 has half and
    // entry 32 is untouched. The colours stay as they were.
    EXPECT_EQ(t[16].A_(), 0xFFFFu >> 1);
    EXPECT_EQ(t[31].A_(), (0xFFFFu * 31) >> 5);
    EXPECT_EQ(t[32].A_(), 0xFFFFu);
    EXPECT_EQ(t[16].R_(), 127u * 16);
    EXPECT_TRUE(g->HasTransparency());
    // This replaces the faded alpha by the same 127-per-entry ramp and leaves the colour alone.
    ASSERT_TRUE(g->LinearizeAlpha());
    t = Read(*g);
    EXPECT_EQ(t[0].A_(), 0u);
    EXPECT_EQ(t[512].A_(), 65024u);
    EXPECT_EQ(t[300].R_(), 127u * 300);
}

TEST(SpGradientOps, ColorizeRunsFromBlackThroughTheColourTowardWhite)
{
    auto g = Make();
    ASSERT_TRUE(g->Colorize(CImVector(0, 200, 100, 0)));
    const Table t = Read(*g);
    EXPECT_EQ(t[0], CImVector64(0, 0, 0, 0));
    EXPECT_EQ(t[1], CImVector64(0xFFFF, 0, 0, 0));
    // Up to entry 257 the value is (k - 1) times the colour. From there each step adds 255 minus
    // the colour: red gains 55 per entry and ends at 256 * 200 + 255 * 55 = 65225, which is the
    // 200 + 65025 expected below.
    EXPECT_EQ(t[256], CImVector64(0xFFFF, 255 * 200, 255 * 100, 0));
    EXPECT_EQ(t[257], CImVector64(0xFFFF, 256 * 200, 256 * 100, 0));
    EXPECT_EQ(t[258], CImVector64(0xFFFF, 256 * 200 + 55, 256 * 100 + 155, 255));
    EXPECT_EQ(t[512], CImVector64(0xFFFF, 200 + 65025, 100 + 65025, 65025));
    for (uint32_t k = 2; k <= 512; ++k)
        ASSERT_GE(t[k].R_(), t[k - 1].R_()) << k;
}

// Copies ------------------------------------------------------------------------------------------

TEST(SpGradientOps, CopyChannelsTakesTheMaskedChannelsOfTheOverlap)
{
    auto g = Make();
    auto source = Make();
    const Table mine = gradtest::Random(1);
    const Table theirs = gradtest::Random(2);
    Write(*g, mine);
    Write(*source, theirs);
    g->SetRange(100, 300);
    source->SetRange(200, 512);
    // Entries are copied index to index within both ranges, here 200 to 300, without the
    // stretching that CopyScaled does.
    ASSERT_TRUE(g->CopyChannels(*source, CSpGradient::kChannelA | CSpGradient::kChannelG));
    const Table t = Read(*g);
    for (uint32_t i = 0; i <= 512; ++i) {
        const bool inside = i >= 200 && i <= 300;
        ASSERT_EQ(t[i].A_(), inside ? theirs[i].A_() : mine[i].A_()) << i;
        ASSERT_EQ(t[i].G_(), inside ? theirs[i].G_() : mine[i].G_()) << i;
        ASSERT_EQ(t[i].R_(), mine[i].R_()) << i;
        ASSERT_EQ(t[i].B_(), mine[i].B_()) << i;
    }
}

TEST(SpGradientOps, CopyScaledStretchesTheSourceRangeAndFadesTheEnds)
{
    auto g = Make();
    auto source = Make();
    ASSERT_TRUE(source->Linearize());
    source->SetRange(0, 256);
    Write(*g, Zeros());
    ASSERT_TRUE(g->CopyScaled(*source, false, CSpGradient::kChannelR));
    Table t = Read(*g);
    for (uint32_t i = 0; i <= 512; ++i) {
        // Destination i reads the source at i / 2: grey 63.5 i, a little less by the truncations.
        ASSERT_LE(t[i].R_(), 127 * i / 2) << i;
        // The slack of 130 is a little more than one source step of 127, enough for a position
        // truncated to the entry below.
        ASSERT_GE(t[i].R_() + 130, 127 * i / 2) << i;
        ASSERT_EQ(t[i].G_(), 0u);
        ASSERT_EQ(t[i].A_(), 0u);
    }
    Write(*g, Zeros());
    // With true the copied values fade to zero at both ends of the range, while the middle keeps
    // the value of the unfaded copy.
    ASSERT_TRUE(g->CopyScaled(*source, true, CSpGradient::kChannelR));
    const Table faded = Read(*g);
    EXPECT_EQ(faded[0].R_(), 0u);
    EXPECT_EQ(faded[512].R_(), 0u);
    EXPECT_EQ(faded[256].R_(), t[256].R_());
    EXPECT_LT(faded[20].R_(), t[20].R_());
    EXPECT_LT(faded[500].R_(), t[500].R_());
    // Empty ranges copy nothing.
    source->SetRange(7, 7);
    Write(*g, Zeros());
    EXPECT_TRUE(g->CopyScaled(*source, false, CSpGradient::kChannelAll));
    EXPECT_EQ(Read(*g), Zeros());
}

// Widget operations -------------------------------------------------------------------------------

class SpGradientEveryOp : public testing::TestWithParam<CSpGradient::EWidgetOp> { };

TEST_P(SpGradientEveryOp, RangeOfOneEntryChangesNothing)
{
    auto g = Make();
    const Table before = gradtest::Random(4);
    Write(*g, before);
    g->SetRange(250, 250);
    // Runs with a range of one entry, where a length of hi - lo would be 0. The operation has to
    // report success and leave the table alone.
    EXPECT_TRUE(g->WidgetOp(GetParam(), 0.5f));
    EXPECT_EQ(Read(*g), before);
}

// The operations are listed by hand, so a new one is covered only once it is added here.
INSTANTIATE_TEST_SUITE_P(SpGradientOps, SpGradientEveryOp,
    testing::Values(CSpGradient::kHueRotate, CSpGradient::kBrighten, CSpGradient::kSaturate,
        CSpGradient::kBlur, CSpGradient::kContrast, CSpGradient::kSqueeze, CSpGradient::kRotate,
        CSpGradient::kRepeat, CSpGradient::kFlip, CSpGradient::kBlurWrap));

TEST(SpGradientOps, BrightenByOneSaturatesEveryColour)
{
    auto g = Make();
    const Table before = gradtest::Random(5);
    for (const float amount : {1.0f, -1.0f}) {
        Write(*g, before);
        ASSERT_TRUE(g->WidgetOp(CSpGradient::kBrighten, amount));
        const Table t = Read(*g);
        // Whatever the colour was, an amount of 1 ends at white and -1 at black, with alpha kept.
        // Values beyond the 16-bit range must therefore clamp and not wrap.
        const uint32_t expected = amount > 0 ? 65535 : 0;
        for (uint32_t i = 0; i <= 512; ++i) {
            ASSERT_EQ(t[i], CImVector64(before[i].A_(), expected, expected, expected)) << i;
        }
    }
}

struct SHueCase {
    float amount;
    CImVector64 from;
    CImVector64 to;
};

void PrintTo(const SHueCase& c, std::ostream* os)
{
    *os << "amount " << c.amount;
}

class SpGradientHue : public testing::TestWithParam<SHueCase> { };

TEST_P(SpGradientHue, RotatesTheColourChannels)
{
    auto g = Make();
    Table t;
    // The same colour fills the table, so checking the first and last entries is enough to see
    // that the operation spans it.
    t.fill(GetParam().from);
    Write(*g, t);
    ASSERT_TRUE(g->WidgetOp(CSpGradient::kHueRotate, GetParam().amount));
    const Table back = Read(*g);
    EXPECT_EQ(back[0], GetParam().to);
    EXPECT_EQ(back[512], GetParam().to);
}

// A full turn equals no turn, and a third of a turn only moves the channels round. In the last
// case red 1000 feeds red and blue with weight 256 and green with -256, where the negative result
// becomes 0.
INSTANTIATE_TEST_SUITE_P(SpGradientOps, SpGradientHue,
    testing::Values(SHueCase {0.0f, CImVector64(7, 100, 200, 300), CImVector64(7, 100, 200, 300)},
        SHueCase {1.0f, CImVector64(7, 100, 200, 300), CImVector64(7, 100, 200, 300)},
        // The start of the second sector: R' = G, G' = B, B' = R.
        SHueCase {1.0f / 3, CImVector64(0xFFFF, 0xFFFF, 0, 0), CImVector64(0xFFFF, 0, 0, 0xFFFF)},
        SHueCase {1.0f / 3, CImVector64(1, 100, 200, 300), CImVector64(1, 200, 300, 100)},
        SHueCase {-1.0f / 3, CImVector64(1, 100, 200, 300), CImVector64(1, 300, 100, 200)},
        // Halfway through the first sector (f = 128): u = v = 256, w = -256.
        SHueCase {1.0f / 6, CImVector64(1, 1000, 0, 0), CImVector64(1, 1000, 0, 1000)}));

TEST(SpGradientOps, SaturationAndContrastOfZeroFlattenAndOfOneKeep)
{
    auto g = Make();
    const Table before = gradtest::Random(6);
    Write(*g, before);
    ASSERT_TRUE(g->WidgetOp(CSpGradient::kSaturate, 1.0f));
    ASSERT_TRUE(g->WidgetOp(CSpGradient::kContrast, 1.0f));
    EXPECT_EQ(Read(*g), before);
    ASSERT_TRUE(g->WidgetOp(CSpGradient::kSaturate, 0.0f));
    Table t = Read(*g);
    for (uint32_t i = 0; i <= 512; ++i) {
        // Multiplying by 21845 and shifting by 16 stands in for a division by 3 and can land one
        // lower: a sum of 300 gives 99. The largest sum, 3 * 65535, still fits 32 bits after the
        // multiplication.
        const uint32_t grey = ((before[i].R_() + before[i].G_() + before[i].B_()) * 21845u) >> 16;
        ASSERT_EQ(t[i], CImVector64(before[i].A_(), grey, grey, grey)) << i;
    }
    g->SetRange(10, 13);
    // Contrast 0 pulls the four entries to their mean. The table is already grey at this point, so
    // checking red covers the other colours.
    ASSERT_TRUE(g->WidgetOp(CSpGradient::kContrast, 0.0f));
    const Table flat = Read(*g);
    uint64_t sum = 0;
    for (uint32_t i = 10; i <= 13; ++i)
        sum += t[i].R_();
    for (uint32_t i = 10; i <= 13; ++i)
        EXPECT_EQ(flat[i].R_(), sum / 4);
    EXPECT_EQ(flat[14], t[14]);
}

// One pass of step 1 over entries 100..110 (no widening): 1, 2, 1 with the range's ends repeated.
TEST(SpGradientOps, BlurOfRadiusOneIsOnePassOfOneTwoOne)
{
    auto g = Make();
    const Table before = gradtest::Random(7);
    Write(*g, before);
    g->SetRange(100, 110);
    // An amount of 1 / 64 corresponds to a radius of one entry.
    ASSERT_TRUE(g->WidgetOp(CSpGradient::kBlur, 1.0f / 64));
    const Table t = Read(*g);
    for (uint32_t i = 100; i <= 110; ++i)
        for (int c = 1; c < 4; ++c) {
            const uint32_t previous = Channel(before[i == 100 ? 100 : i - 1], c);
            const uint32_t next = Channel(before[i == 110 ? 110 : i + 1], c);
            // Each entry but the first of the range is rounded by adding 2 before the division;
            // the first is truncated. For 1, 2, 2 that is 9 / 4 = 2 against 7 / 4 = 1. The formula
            // has to follow this exactly, since the comparison has no tolerance.
            const uint32_t expected = (previous + 2 * Channel(before[i], c) + next + (i == 100 ? 0 : 2)) / 4;
            ASSERT_EQ(Channel(t[i], c), expected) << i << " channel " << c;
        }
    for (uint32_t i = 0; i <= 512; ++i)
        ASSERT_EQ(t[i].A_(), before[i].A_());
    EXPECT_EQ(t[99], before[99]);
    EXPECT_EQ(t[111], before[111]);
}

// Over the whole table the wrapping blur takes entry 512 before entry 0 and entry 0 after 512.
TEST(SpGradientOps, WrappingBlurJoinsTheEnds)
{
    auto g = Make();
    const Table before = gradtest::Random(8);
    Write(*g, before);
    // Ends this close to the table's ends are widened to the whole table by the wrapping blur,
    // which is why entries 0 and 512 change although they lie outside the range.
    g->SetRange(2, 510);
    ASSERT_TRUE(g->WidgetOp(CSpGradient::kBlurWrap, 1.0f / 64));
    const Table t = Read(*g);
    EXPECT_EQ(t[0].G_(), (before[512].G_() + 2 * before[0].G_() + before[1].G_()) / 4);
    EXPECT_EQ(t[512].G_(), (before[511].G_() + 2 * before[512].G_() + before[0].G_() + 2) / 4);
    EXPECT_EQ(t[300].B_(), (before[299].B_() + 2 * before[300].B_() + before[301].B_() + 2) / 4);
}

TEST(SpGradientOps, BlursKeepAFlatTableAndARadiusOfZero)
{
    auto g = Make();
    Table flat;
    // The weights 1, 2, 1 add up to 4, so a constant comes back exactly, with or without the
    // rounding term.
    flat.fill(CImVector64(0x1234, 0x5678, 0x9ABC, 0xDEF0));
    for (const auto op : {CSpGradient::kBlur, CSpGradient::kBlurWrap}) {
        Write(*g, flat);
        ASSERT_TRUE(g->WidgetOp(op, 4.0f));
        EXPECT_EQ(Read(*g), flat);
        const Table noisy = gradtest::Random(9);
        Write(*g, noisy);
        // 0.01 * 64 is below one entry, so the radius truncates to 0 and even a noisy table has to
        // stay as it is.
        ASSERT_TRUE(g->WidgetOp(op, 0.01f));
        EXPECT_EQ(Read(*g), noisy);
    }
}

TEST(SpGradientOps, LongBlurSmoothsAStep)
{
    auto g = Make();
    Table step;
    for (uint32_t i = 0; i <= 512; ++i)
        step[i] = i < 256 ? CImVector64(0xFFFF, 0, 0, 0) : CImVector64(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
    Write(*g, step);
    ASSERT_TRUE(g->WidgetOp(CSpGradient::kBlur, 0.5f));
    const Table t = Read(*g);
    EXPECT_LT(t[0].R_(), 100u);
    EXPECT_GT(t[512].R_(), 65435u);
    EXPECT_GT(t[250].R_(), 10000u);
    EXPECT_LT(t[262].R_(), 55535u);
    // A blur with positive weights cannot overshoot, so the smoothed step has to keep rising. A
    // dip would point to an overflow or a misplaced neighbour.
    for (uint32_t i = 1; i <= 512; ++i)
        ASSERT_GE(t[i].R_(), t[i - 1].R_()) << i;
}

TEST(SpGradientOps, RotateShiftsCyclicallyAndFlipReverses)
{
    auto g = Make();
    const Table before = gradtest::Random(10);
    Write(*g, before);
    // As with the wrapping blur, the near-full range is widened to all 513 entries. A quarter of
    // 513 truncates to a shift of 128, so entry 0 receives entry 128 and entry 385 receives entry
    // 0.
    g->SetRange(1, 511);
    ASSERT_TRUE(g->WidgetOp(CSpGradient::kRotate, 0.25f));
    Table t = Read(*g);
    for (uint32_t i = 0; i <= 512; ++i)
        ASSERT_EQ(t[i], before[(i + 128) % 513]) << i;
    ASSERT_TRUE(g->WidgetOp(CSpGradient::kRotate, -0.25f));
    EXPECT_EQ(Read(*g), before);
    g->SetRange(100, 200);
    ASSERT_TRUE(g->WidgetOp(CSpGradient::kFlip, 0.0f));
    t = Read(*g);
    // Entries i and 300 - i trade places, 100 with 200, and 150 stays in the middle. Flipping
    // twice therefore restores the table.
    for (uint32_t i = 0; i <= 512; ++i)
        ASSERT_EQ(t[i], i >= 100 && i <= 200 ? before[300 - i] : before[i]) << i;
    ASSERT_TRUE(g->WidgetOp(CSpGradient::kFlip, 0.0f));
    EXPECT_EQ(Read(*g), before);
}

TEST(SpGradientOps, RepeatTwiceTakesEverySecondEntryNudgedTowardTheNext)
{
    auto g = Make();
    const Table before = gradtest::Random(11);
    Write(*g, before);
    ASSERT_TRUE(g->WidgetOp(CSpGradient::kRepeat, 0.2f));
    const Table t = Read(*g);
    for (uint32_t i = 0; i < 512; ++i) {
        // The second copy starts at entry 256, where 2 * 256 wraps to 0. The last entry read is
        // 511, as the neighbour of 510.
        const uint32_t j = (2 * i) % 512;
        for (int c = 0; c < 4; ++c) {
            const int64_t a = Channel(before[j], c);
            const int64_t b = Channel(before[j + 1], c);
            // The result lies 2048 / 65536, or 1/32, of the way to the next entry: from 0 toward
            // 3200 gives 100. The signed type is needed because the difference can be negative;
            // the shift then rounds down.
            ASSERT_EQ(int64_t(Channel(t[i], c)), a + ((b - a) * 2048 >> 16)) << i << " channel " << c;
        }
    }
    EXPECT_EQ(t[512], before[512]);
}

TEST(SpGradientOps, RepeatBelowOneTimeChangesNothing)
{
    auto g = Make();
    const Table before = gradtest::Random(12);
    Write(*g, before);
    // The table is written only once because none of these amounts may change it. The negative
    // ones check that a count below zero is treated as nothing to repeat.
    for (const float amount : {0.0f, 0.1f, -0.5f, -100.0f}) {
        ASSERT_TRUE(g->WidgetOp(CSpGradient::kRepeat, amount));
        EXPECT_EQ(Read(*g), before) << amount;
    }
}

TEST(SpGradientOps, FullSqueezePullsEntriesFromTwiceAsFar)
{
    auto g = Make();
    ASSERT_TRUE(g->Linearize());
    const Table ramp = Read(*g);
    ASSERT_TRUE(g->WidgetOp(CSpGradient::kSqueeze, 0.0f));
    EXPECT_EQ(Read(*g), ramp);
    ASSERT_TRUE(g->WidgetOp(CSpGradient::kSqueeze, -1.0f));
    Table t = Read(*g);
    for (uint32_t i = 0; i <= 512; ++i) {
        // On the linear ramp a value divided by 127 tells which entry it came from. Entry 256
        // reads from 256 * 1.5 = 384, while 0 and 512 read themselves. The tolerance allows an
        // error of two entries.
        const double from = i * (2.0 - i / 512.0);
        ASSERT_NEAR(double(t[i].R_()), 127.0 * from, 127.0 * 2) << i;
        ASSERT_EQ(t[i].A_(), 0xFFFFu);
    }
    // Positive amounts squeeze toward the high end: the mirror image.
    Write(*g, ramp);
    ASSERT_TRUE(g->WidgetOp(CSpGradient::kSqueeze, 1.0f));
    t = Read(*g);
    for (uint32_t i = 0; i <= 512; ++i) {
        // Mirrored, entry 256 reads from 512 - 256 * 1.5 = 128.
        const double from = 512.0 - (512 - i) * (2.0 - (512 - i) / 512.0);
        ASSERT_NEAR(double(t[i].R_()), 127.0 * from, 127.0 * 2) << i;
    }
}

TEST(SpGradientOps, SqueezeOfAShortRangeStaysInsideTheTable)
{
    auto g = Make();
    const Table before = gradtest::Random(13);
    for (uint32_t lo : {211u, 480u, 509u}) {
        Write(*g, before);
        // The range ends at the last entry, so a source position that overshot it would leave the
        // table. Both ends of the range have to keep their own values, even when it holds only
        // four entries.
        g->SetRange(lo, 512);
        ASSERT_TRUE(g->WidgetOp(CSpGradient::kSqueeze, -1.0f));
        const Table t = Read(*g);
        EXPECT_EQ(t[512], before[512]);
        EXPECT_EQ(t[lo], before[lo]);
    }
}
