/*
 * Checks a gradient table of 513 entries, each with four 16-bit channels, from creation and paging
 * through conversion to 32-bit colours and drawing into images. Most tests build a gradient with
 * Make, put a known table in with Write, run one operation and compare its output with values
 * worked out in the test. Entry 512 closes the last of 512 intervals, so several tests probe
 * whether it takes part. The resampling tests check the error-diffused output against
 * DirectSamples, which gets the same numbers by another route from the table of DiffusionRamp.
 */
#include "framework/imaging/SpGradient.h"

#include "framework/imaging/GradCreation.h"
#include "framework/imaging/GradParms.h"
#include "framework/imaging/GradResRef.h"
#include "framework/spool/SmRef.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SpoolSys.h"
#include "tests/framework/imaging/GradientFixture.h"
#include "tests/framework/imaging/ImageFixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

using gradtest::Make;
using gradtest::Read;
using gradtest::Table;
using gradtest::Write;

TEST(SpGradient, CreationHoldsBothEndsOfTheRamp)
{
    CSpoolEnv env;
    const CGradCreation c(&env);
    EXPECT_EQ(c.System(), &env);
    EXPECT_EQ(c.BytesPerUnit(), 8u);
    // The 512 intervals of the ramp need 513 entries; at 8 bytes each that makes 513 * 8 = 4104
    // bytes.
    EXPECT_EQ(c.TotalUnits(), 513u);
    EXPECT_EQ(c.Size(), 4104u);
    CGradCreation copy;
    copy = c;
    EXPECT_EQ(copy.Size(), 4104u);
    EXPECT_EQ(copy.System(), &env);
}

TEST(SpGradient, ParmsDefaultToTheGradientsProcedureAndAGlobalReference)
{
    const CGradParms p;
    EXPECT_FALSE(p.Restore());
    EXPECT_EQ(p.StorageP(), &CSpGradient::StorageP);
    EXPECT_EQ(p.SSCFProc(), &CSpoolSys::SSCFProc);
    EXPECT_EQ(p.Priority(), 0x3FFFFFFF);
    EXPECT_STREQ(p.Reference().Type(), "SpGradient");
    EXPECT_EQ(p.Reference().Identity(), 0);
    EXPECT_FALSE(p.Reference().ByName());
    EXPECT_TRUE(p.Reference().CanBeGlobal());
    EXPECT_EQ(p.SmReference().DataR(), CSmRef::kNoEntry);
    EXPECT_EQ(p.SmReference().PersR(), CSmRef::kNoEntry);
}

TEST(SpGradient, ReferencesByNumberAndByName)
{
    const CGradResRef byNumber(7, false);
    EXPECT_STREQ(byNumber.Type(), kCSpGradientResType);
    EXPECT_EQ(byNumber.Identity(), 7);
    EXPECT_FALSE(byNumber.CanBeGlobal());
    const CGradResRef byName("sunset", true);
    EXPECT_TRUE(byName.ByName());
    EXPECT_EQ(byName.Identity(), 0);
    EXPECT_STREQ(byName.Name(), "sunset");
}

TEST(SpGradient, NewGradientEditsTheWholeRamp)
{
    CSpoolEnv env;
    CSpGradient g {CGradCreation(&env), CGradParms()};
    ASSERT_TRUE(g.IsValid());
    EXPECT_EQ(g.Lo_(), 0u);
    EXPECT_EQ(g.Hi_(), 512u);
    EXPECT_EQ(g.TotalUnits(), 513u);
    // The two ends are kept as given, even with the low end above the high one: 300 and 12 are
    // neither swapped nor clamped.
    g.SetRange(300, 12);
    EXPECT_EQ(g.Lo_(), 300u);
    EXPECT_EQ(g.Hi_(), 12u);
    // The table pages out and back as it lies.
    ASSERT_TRUE(g.Hold());
    // The last entry is changed while the table is held. Release(true) has to carry the change
    // through Purge, so that the next Hold finds the same two words.
    g.Entries()[512] = CImVector64(0xFFFF1234, 0x56789ABC);
    ASSERT_TRUE(g.Release(true));
    ASSERT_TRUE(g.Purge());
    ASSERT_TRUE(g.Hold());
    EXPECT_EQ(g.Entries()[512].AR_(), 0xFFFF1234u);
    EXPECT_EQ(g.Entries()[512].GB_(), 0x56789ABCu);
    EXPECT_TRUE(g.Release());
}

TEST(SpGradient, GreyAndTransparencyTests)
{
    auto g = Make();
    ASSERT_TRUE(g->Linearize());
    EXPECT_TRUE(g->IsGrayscale());
    EXPECT_FALSE(g->HasTransparency());
    Table t = Read(*g);
    // The colours are still grey here, yet an alpha of 0xFF00 already ends IsGrayscale.
    // HasTransparency goes by the high byte: 0xFF00 gives 0xFF and counts as opaque, 0xFEFF gives
    // 0xFE and does not.
    t[200].SetA(0xFF00);
    Write(*g, t);
    EXPECT_FALSE(g->IsGrayscale());
    EXPECT_FALSE(g->HasTransparency());
    t[200].SetA(0xFEFF);
    Write(*g, t);
    EXPECT_TRUE(g->HasTransparency());
    t[200].SetA(0xFFFF);
    // Alpha is full again, so the single differing blue in the last entry decides; a scan that
    // stopped at entry 511 would miss it.
    t[512].SetB(1);
    Write(*g, t);
    EXPECT_FALSE(g->IsGrayscale());
}

TEST(SpGradient, TwoHundredFiftySixColoursAreTheEvenEntries)
{
    auto g = Make();
    Table t = gradtest::Random(20);
    Write(*g, t);
    CImVector out[256];
    ASSERT_TRUE(g->CvtTo256x32(out));
    for (uint32_t k = 0; k < 256; ++k) {
        const CImVector64& e = t[2 * k];
        // Each channel is cut to its high byte, not rounded, so 0x12FF becomes 0x12. Alpha takes
        // the top byte, then red, green and blue.
        ASSERT_EQ(out[k].Get(), (e.A_() >> 8) << 24 | (e.R_() >> 8) << 16 | (e.G_() >> 8) << 8 | e.B_() >> 8)
            << k;
    }
    // The last colour, k = 255, reads entry 510, so entries 511 and 512 can change without any
    // effect on the output.
    t[512].Set(0xFFFFFFFF, 0xFFFFFFFF);
    t[511].Set(0xFFFFFFFF, 0xFFFFFFFF);
    Write(*g, t);
    CImVector again[256];
    ASSERT_TRUE(g->CvtTo256x32(again));
    EXPECT_EQ(std::memcmp(out, again, sizeof out), 0);
}

namespace {

// A ramp whose error-diffused samples never reach the clamps: red and green rise, blue falls, alpha
// falls from 60000.
Table DiffusionRamp()
{
    Table t;
    // The channels run from 60000, 0, 0, 46080 at entry 0 to 8800, 30720, 51200, 0 at entry 512,
    // which leaves room in 16 bits for the carried remainder.
    for (uint32_t i = 0; i <= 512; ++i)
        t[i] = CImVector64(60000 - 100 * i, 60 * i, 100 * i, 90 * (512 - i));
    return t;
}

// The samples of one channel computed directly: sample n of the whole run is floor(P_n / q) -
// floor(P_(n-1) / q) in units of q, with P the running sum of the interpolated, pre-scaled values
// and q the weight of the lowest kept bit. Carrying each remainder to the next sample must give
// exactly this when nothing is clamped.
std::vector<uint32_t> DirectSamples(
    const Table& t, int channel, uint32_t samples, uint32_t preShift, uint32_t q)
{
    std::vector<uint32_t> out;
    uint64_t sum = 0;
    uint64_t before = 0;
    for (uint32_t i = 0; i < 512; ++i) {
        int64_t a = gradtest::Channel(t[i], channel);
        int64_t b = gradtest::Channel(t[i + 1], channel);
        // Colours are scaled down before the remainder is added; alpha is not. With a shift of 5,
        // 0xFFFF becomes 0xFFFF - 0x7FF = 0xF800, and the largest remainder for q = 2048, 0x7FF,
        // brings it back to 0xFFFF at most.
        if (channel != 0) {
            a -= a >> preShift;
            b -= b >> preShift;
        }
        for (uint32_t k = 0; k < samples; ++k) {
            // The slope b - a is signed, so falling channels interpolate too. For red at 8 samples
            // the first interval adds 0, 7, 15, 22, 30, 37, 45 and 52, a sum of 208; the next
            // value, 60, makes it 268 and passes 256, so sample 8 is the first to be 1.
            sum += uint64_t((a * samples + int64_t(k) * (b - a)) / samples);
            out.push_back(uint32_t((sum / q - before / q) * q >> 8));
            before = sum;
        }
    }
    return out;
}

// One resampling mode: samples per interval, the bits argument, and the two constants
// DirectSamples needs. In each case q is 1 << (16 - preShift), the size of one step when preShift
// bits of a colour channel are kept.
struct SResampleCase {
    uint32_t samples;
    uint32_t bits;
    uint32_t preShift;
    uint32_t q;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter,
// so it has to stay in the namespace of the struct.
void PrintTo(const SResampleCase& c, std::ostream* os)
{
    *os << c.samples << " samples, bits " << c.bits;
}

class SpGradientResample : public testing::TestWithParam<SResampleCase> { };

} // namespace

TEST_P(SpGradientResample, CarriesEachChannelsErrorOnToTheNextSample)
{
    const SResampleCase& c = GetParam();
    auto g = Make();
    const Table t = DiffusionRamp();
    Write(*g, t);
    // The 512 intervals at 8 samples make 4096 colours, at 128 samples 65536, which is also how
    // the conversion is chosen below.
    std::vector<CImVector> out(512 * c.samples);
    if (c.samples == 8)
        ASSERT_TRUE(g->CvtTo4096x32(out.data(), c.bits));
    else
        ASSERT_TRUE(g->CvtTo65536x32(out.data(), c.bits));
    // Alpha keeps 8 bits in every mode, hence q = 256 whatever the case says; the shift is ignored
    // for channel 0.
    const std::vector<uint32_t> alpha = DirectSamples(t, 0, c.samples, 0, 256);
    const std::vector<uint32_t> red = DirectSamples(t, 1, c.samples, c.preShift, c.q);
    const std::vector<uint32_t> green = DirectSamples(t, 2, c.samples, c.preShift, c.q);
    const std::vector<uint32_t> blue = DirectSamples(t, 3, c.samples, c.preShift, c.q);
    for (size_t n = 0; n < out.size(); ++n) {
        ASSERT_EQ(out[n].A_(), alpha[n]) << n;
        ASSERT_EQ(out[n].R_(), red[n]) << n;
        ASSERT_EQ(out[n].G_(), green[n]) << n;
        ASSERT_EQ(out[n].B_(), blue[n]) << n;
    }
    // The first sample is entry 0, the last lies just before entry 512.
    EXPECT_EQ(out[0].R_(), 0u);
    // Green nears 100 * 512 = 51200, a high byte of 200, before scaling and quantizing shift it a
    // little.
    EXPECT_GT(out.back().G_(), 190u);
}

// In the 128-sample conversion a bits value of 32 keeps 8 bits per colour, 16 keeps 5 and 0 keeps
// 4. The 8-sample conversion keeps 8 bits even though it is passed 0.
INSTANTIATE_TEST_SUITE_P(SpGradient, SpGradientResample,
    testing::Values(SResampleCase {8, 0, 8, 256}, SResampleCase {128, 32, 8, 256},
        SResampleCase {128, 16, 5, 2048}, SResampleCase {128, 0, 4, 4096}));

TEST(SpGradient, ResamplingClampsTheTopWithoutWrapping)
{
    auto g = Make();
    Table t;
    // Alpha is the channel that needs the clamp. Its first sample leaves a remainder of 0xFF, and
    // 0xFFFF + 0xFF = 0x100FE would wrap to a sample of 0 if cut to 16 bits.
    t.fill(CImVector64(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF));
    Write(*g, t);
    std::vector<CImVector> out(65536);
    ASSERT_TRUE(g->CvtTo4096x32(out.data(), 0));
    for (size_t n = 0; n < 4096; ++n)
        ASSERT_EQ(out[n].Get(), 0xFFFFFFFFu) << n;
    // Scaling takes 0xFFFF to 0xFF00, 0xF800 or 0xF000, exact multiples of the step, so the
    // colours show 0xFF, 0xF8 or 0xF0 with nothing to carry, while alpha stays 0xFF.
    for (const auto& [bits, expected] :
        {std::pair {32u, 0xFFFFFFFFu}, {16u, 0xFFF8F8F8u}, {4u, 0xFFF0F0F0u}}) {
        ASSERT_TRUE(g->CvtTo65536x32(out.data(), bits));
        for (size_t n = 0; n < out.size(); ++n)
            ASSERT_EQ(out[n].Get(), expected) << bits << " bits, sample " << n;
    }
}

TEST(SpGradient, FlipReversesTheBytesOfEveryWord)
{
    auto g = Make();
    const Table before = gradtest::Random(21);
    Write(*g, before);
    ASSERT_EQ(g->Flip(), 0);
    const Table flipped = Read(*g);
    // The swap works on 32-bit words, so 0x11223344 becomes 0x44332211 and the two halves of an
    // entry do not change places. A second Flip therefore restores the table.
    EXPECT_EQ(flipped[7].AR_(), __builtin_bswap32(before[7].AR_()));
    EXPECT_EQ(flipped[512].GB_(), __builtin_bswap32(before[512].GB_()));
    ASSERT_EQ(g->Flip(), 0);
    EXPECT_EQ(Read(*g), before);
}

// Rendering ---------------------------------------------------------------------------------------

namespace {

uint32_t Narrow(const CImVector64& v)
{
    return CImVector(v).Get();
}

} // namespace

TEST(SpGradient, StripsShowTheEntriesAcrossAndDown)
{
    auto g = Make();
    const Table t = gradtest::Random(22);
    Write(*g, t);
    auto across = imagetest::MakeImage(4, 3);
    ASSERT_TRUE(g->ComputeImage(across.get()));
    // Column x shows entry 512 * x / 4. Entry 512 itself is not reached.
    const std::vector<uint32_t> row {Narrow(t[0]), Narrow(t[128]), Narrow(t[256]), Narrow(t[384])};
    std::vector<uint32_t> expected;
    for (int y = 0; y < 3; ++y)
        expected.insert(expected.end(), row.begin(), row.end());
    EXPECT_EQ(imagetest::Pixels(*across), expected);

    auto down = imagetest::MakeImage(2, 3);
    // Going down, row y shows entry 512 * y / 3 rounded down: 0, 170 and 341.
    ASSERT_TRUE(g->ComputeImageV(down.get()));
    EXPECT_EQ(imagetest::Pixels(*down),
        (std::vector<uint32_t> {
            Narrow(t[0]), Narrow(t[0]), Narrow(t[170]), Narrow(t[170]), Narrow(t[341]), Narrow(t[341])}));

    // Transparency as grey: opaque black, clear white, alpha byte 0.
    Table alpha = t;
    // The grey is 255 minus the alpha byte: 0xFF gives 0, 0x00FF has the byte 0 and gives 255,
    // 0x80 gives 127.
    alpha[0].SetA(0xFFFF);
    alpha[256].SetA(0x00FF);
    alpha[384].SetA(0x8000);
    Write(*g, alpha);
    auto grey = imagetest::MakeImage(4, 2);
    ASSERT_TRUE(g->ComputeImageAlpha(grey.get()));
    const std::vector<uint32_t> px = imagetest::Pixels(*grey);
    EXPECT_EQ(px[0], 0x00000000u);
    EXPECT_EQ(px[2], 0x00FFFFFFu);
    EXPECT_EQ(px[7], 0x007F7F7Fu);
}

TEST(SpGradient, StripsCoverOnlyTheActiveArea)
{
    auto g = Make();
    ASSERT_TRUE(g->Linearize());
    auto image = imagetest::MakeImage(6, 4);
    imagetest::Fill(*image, std::vector<uint32_t>(24, 0x12345678));
    // The rectangle is given as top, left, bottom, right with the last two exclusive: rows 1 and
    // 2, columns 2 and 3. The gradient is stretched over these two columns, so they show entries 0
    // and 256, not the entries of a six-pixel strip.
    ASSERT_TRUE(image->SetActiveArea(CiRect(1, 2, 3, 4)));
    ASSERT_TRUE(g->ComputeImage(image.get()));
    const std::vector<uint32_t> px = imagetest::Pixels(*image);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 6; ++x) {
            const bool inside = y >= 1 && y < 3 && x >= 2 && x < 4;
            const uint32_t level = x == 2 ? 0 : 127 * 256 >> 8;
            ASSERT_EQ(px[y * 6 + x], inside ? (0xFF000000u | level * 0x010101u) : 0x12345678u)
                << x << "," << y;
        }
}

// A clear gradient shows the bare checkerboard; rows longer than the area's width stay untouched.
TEST(SpGradient, ClearGradientShowsTheCheckerboard)
{
    auto g = Make();
    Table t;
    // Red is full under an alpha of 0, so any red in the result would mean the colour leaked
    // through.
    t.fill(CImVector64(0, 0xFFFF, 0, 0));
    Write(*g, t);
    auto image = imagetest::MakeImage(11, 9);
    imagetest::Fill(*image, std::vector<uint32_t>(99, 0xAABBCCDD));
    ASSERT_TRUE(image->SetActiveArea(CiRect(1, 1, 9, 9)));
    ASSERT_TRUE(g->ComputeImageWithAlpha(image.get(), 4));
    const std::vector<uint32_t> px = imagetest::Pixels(*image);
    for (uint32_t y = 0; y < 9; ++y)
        for (uint32_t x = 0; x < 11; ++x) {
            uint32_t expected = 0xAABBCCDD;
            if (y >= 1 && x >= 1 && x < 9) {
                const uint32_t ax = x - 1;
                const uint32_t ay = y - 1;
                // The checks are counted from the corner of the active area, not of the image, and
                // the first one is black.
                expected = ((ax / 4) % 2) == ((ay / 4) % 2) ? 0x00000000 : 0x00FFFFFF;
            }
            ASSERT_EQ(px[y * 11 + x], expected) << x << "," << y;
        }
}

TEST(SpGradient, ColoursAreLaidOverTheChecksByTheirAlpha)
{
    auto g = Make();
    Table t;
    t.fill(CImVector64(0xFFFF, 0x1200, 0x3400, 0x5600));
    // Alpha byte 128 weighs colour and background equally, with one cut after the sum. Over black,
    // red is 255 * 128 / 256 = 127 and blue 128 * 128 / 256 = 64. Over white, blue is (128 * 128 +
    // 255 * 128) / 256 = 191, or 0xBF. The opaque entries around it must match their colour
    // exactly on both kinds of check.
    t[256] = CImVector64(0x8000, 0xFF00, 0, 0x8000);
    Write(*g, t);
    auto image = imagetest::MakeImage(4, 3);
    ASSERT_TRUE(g->ComputeImageWithAlpha(image.get(), 1));
    const std::vector<uint32_t> px = imagetest::Pixels(*image);
    EXPECT_EQ(px[0], 0x00123456u);
    EXPECT_EQ(px[1], 0x00123456u);
    // Entry 256 (alpha byte 128) over black at (2, 0) and over white at (2, 1).
    EXPECT_EQ(px[2], 0x007F0040u);
    EXPECT_EQ(px[6], 0x00FF7FBFu);
    EXPECT_EQ(px[10], px[2]);
}
