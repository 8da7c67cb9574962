/*
 * Tests blurring at two levels: the passes over one line of 64-bit pixels, and the image methods
 * that blur the active area along rows, columns or both. The line tests run the same checks on the
 * ARGB, RGB and A passes through a table of function pointers, then pin exact numbers on a single
 * channel. The image tests fill a small image, blur it in place and read the pixels back, looking
 * at direction, transparency, wrapping, channel separation and area limits.
 */
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImVector64.h"
#include "framework/imaging/Image.h"
#include "tests/framework/imaging/ImageFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

using imagetest::Fill;
using imagetest::MakeImage;
using imagetest::Pattern;
using imagetest::Pixels;

// The line passes are protected members of the image.
class BlurKernels : public CImage {
public:
    using CImage::Blur64Scan;
    using CImage::Blur64ScanA;
    using CImage::Blur64ScanRGB;
};

using ScanProc = void (*)(CImVector64*, uint32_t, uint32_t, bool);

// One pass under test. The two flags state which channels the pass may change, and the channel
// test compares them with what really moved.
struct ScanCase {
    const char* name;
    ScanProc scan;
    bool colour;
    bool alpha;
};

// GoogleTest finds this overload through the argument's namespace and prints the name in messages,
// so it has to stay in the same namespace as ScanCase.
void PrintTo(const ScanCase& c, std::ostream* os)
{
    *os << c.name;
}

const ScanCase kScans[] = {
    {"ARGB", &BlurKernels::Blur64Scan, true, true},
    {"RGB", &BlurKernels::Blur64ScanRGB, true, false},
    {"A", &BlurKernels::Blur64ScanA, false, true},
};

// A line whose four channels differ, so a channel mix-up shows.
std::vector<CImVector64> Ramp(uint32_t n)
{
    // Arguments go in as alpha, red, green, blue. Element 1 is 7919, 39210 (104746 cut to 16
    // bits), 65204 and 0; blue jumps to 65535 at each third element.
    std::vector<CImVector64> line;
    for (uint32_t i = 0; i < n; ++i)
        line.emplace_back((i * 7919u) & 0xFFFF, (i * 104729u + 17) & 0xFFFF, (65535 - i * 331u) & 0xFFFF,
            i % 3 == 0 ? 65535u : 0u);
    return line;
}

// Compares both packed words, so a pass that disturbs a channel it does not own is noticed as
// well.
bool Same(const std::vector<CImVector64>& a, const std::vector<CImVector64>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].AR_() != b[i].AR_() || a[i].GB_() != b[i].GB_())
            return false;
    return true;
}

class BlurScanVariant : public testing::TestWithParam<ScanCase> { };

// The weights must add up to exactly one and the rounding must not drift over repeated steps. The
// values sit at the limits: 0xFFFF would expose an overflow in the weighted sum, and 1 would
// vanish if the rounding went down too far.
TEST_P(BlurScanVariant, ConstantLineStaysExactlyConstant)
{
    for (const bool wrap : {false, true})
        for (const uint32_t n : {2u, 3u, 7u, 64u, 101u})
            for (const uint32_t radius : {1u, 2u, 5u, 8u, 1000u}) {
                std::vector<CImVector64> line(n, CImVector64(0xFFFF, 0x1234, 0xFFFE, 1));
                const std::vector<CImVector64> before = line;
                GetParam().scan(line.data(), n, radius, wrap);
                EXPECT_TRUE(Same(line, before)) << "n " << n << " radius " << radius << " wrap " << wrap;
            }
}

// A single element has no neighbour to mix with, so even radius 12 must leave it as it was.
TEST_P(BlurScanVariant, RadiusZeroOrOneElementLeavesTheLine)
{
    for (const bool wrap : {false, true}) {
        std::vector<CImVector64> line = Ramp(9);
        const std::vector<CImVector64> ramp = line;
        GetParam().scan(line.data(), 9, 0, wrap);
        EXPECT_TRUE(Same(line, ramp));
        std::vector<CImVector64> one(1, CImVector64(1, 65535, 2, 40000));
        const std::vector<CImVector64> single = one;
        GetParam().scan(one.data(), 1, 12, wrap);
        EXPECT_TRUE(Same(one, single));
    }
}

TEST_P(BlurScanVariant, RadiusAboveLengthActsAsLengthLessOne)
{
    for (const bool wrap : {false, true}) {
        std::vector<CImVector64> limited = Ramp(11);
        std::vector<CImVector64> large = limited;
        GetParam().scan(limited.data(), 11, 10, wrap);
        // The largest radius would wrap to 0 if 1 were added before it is limited.
        GetParam().scan(large.data(), 11, 0xFFFFFFFF, wrap);
        EXPECT_TRUE(Same(limited, large));
        // Radius 9 has to differ from radius 10, which shows that the limit for 11 elements is 10
        // and not something lower.
        std::vector<CImVector64> smaller = Ramp(11);
        GetParam().scan(smaller.data(), 11, 9, wrap);
        EXPECT_FALSE(Same(limited, smaller));
    }
}

TEST_P(BlurScanVariant, TouchesOnlyItsChannels)
{
    std::vector<CImVector64> line = Ramp(23);
    const std::vector<CImVector64> ramp = line;
    GetParam().scan(line.data(), 23, 6, true);
    bool colourMoved = false;
    bool alphaMoved = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // Red is read on its own because it shares a packed word with alpha; comparing AR_ would
        // count an alpha change as colour.
        colourMoved |= line[i].R_() != ramp[i].R_() || line[i].GB_() != ramp[i].GB_();
        alphaMoved |= line[i].A_() != ramp[i].A_();
    }
    EXPECT_EQ(colourMoved, GetParam().colour);
    EXPECT_EQ(alphaMoved, GetParam().alpha);
}

INSTANTIATE_TEST_SUITE_P(Channels, BlurScanVariant, testing::ValuesIn(kScans));

// One channel of a line through the full pass, every other channel 0.
std::vector<uint32_t> ScanRed(const std::vector<uint32_t>& values, uint32_t radius, bool wrap)
{
    // Red sits in the low half of its packed word, next to alpha. The zero check after the pass
    // catches a sum that carries over into another channel.
    std::vector<CImVector64> line;
    for (const uint32_t v : values)
        line.emplace_back(0, v, 0, 0);
    BlurKernels::Blur64Scan(line.data(), uint32_t(line.size()), radius, wrap);
    std::vector<uint32_t> out;
    for (const CImVector64& p : line) {
        EXPECT_EQ(p.A_() | p.G_() | p.B_(), 0u);
        out.push_back(p.R_());
    }
    return out;
}

TEST(BlurScan, HeldEndsAndRingGiveTheirOwnValues)
{
    // The first tap of a sequence adds no rounding 2; held ends repeat 800 and 0, the ring brings
    // the last element before the first and the first after the last.
    EXPECT_EQ(ScanRed({800, 0, 0}, 1, false), (std::vector<uint32_t> {600, 200, 0}));
    // The weights are 1, 2, 1 over 4. With held ends the first value is (800 + 2 * 800 + 0) / 4 =
    // 600; on the ring its left neighbour is the last element, so it is (0 + 1600 + 0) / 4 = 400,
    // and the last element gains 800 / 4 = 200.
    EXPECT_EQ(ScanRed({800, 0, 0}, 1, true), (std::vector<uint32_t> {400, 200, 200}));
    // Spacings 3, 2, 1 over interleaved sequences.
    const std::vector<uint32_t> v = {0, 65535, 1000, 30000, 0, 500, 12345};
    // Held ends use the first and last element of the whole line, not of the interleaved sequence.
    // At spacing 3, element 1 has nothing three to its left and takes element 0: (0 + 2 * 65535 +
    // 0) / 4 = 32767. After spacing 2, elements 0 and 1 are 5781 and 22780, and spacing 1 gives (3
    // * 5781 + 22780) / 4 = 10030.
    EXPECT_EQ(
        ScanRed(v, 3, false), (std::vector<uint32_t> {10030, 14599, 13755, 14350, 14199, 13132, 15704}));
    EXPECT_EQ(ScanRed(v, 3, true), (std::vector<uint32_t> {12998, 16856, 16706, 16953, 18050, 15989, 12969}));
}

// ---- Image blurs ----

// Opaque black with one opaque grey pixel at (3, 4) of an 8 x 10 image.
std::vector<uint32_t> Spot()
{
    std::vector<uint32_t> pixels(80, 0xFF000000);
    pixels[4 * 8 + 3] = 0xFFC8C8C8;
    return pixels;
}

// Premultiplying and dividing back can lower a full colour by a step, so a zero radius must leave
// the pixels unconverted and not merely unblurred.
TEST(ImageBlur, ZeroRadiiChangeNothing)
{
    auto image = MakeImage(9, 6);
    const std::vector<uint32_t> pattern = Pattern(54, 3);
    Fill(*image, pattern);
    EXPECT_TRUE(image->BlurIVs(0, 0, false));
    EXPECT_TRUE(image->BlurIVsRGB(0, 0, true));
    EXPECT_TRUE(image->BlurIVsA(0, false));
    EXPECT_EQ(Pixels(*image), pattern);
}

TEST(ImageBlur, OneRadiusBlursOneDirectionOnly)
{
    struct Case {
        uint32_t rx;
        uint32_t ry;
    };
    for (const Case c : {Case {0, 5}, Case {5, 0}}) {
        auto image = MakeImage(8, 10);
        Fill(*image, Spot());
        ASSERT_TRUE(image->BlurIVs(c.rx, c.ry, false));
        const std::vector<uint32_t> out = Pixels(*image);
        bool spread = false;
        for (uint32_t y = 0; y < 10; ++y)
            for (uint32_t x = 0; x < 8; ++x) {
                const uint32_t p = out[y * 8 + x];
                // With a horizontal radius of 0 the spot may only spread along column 3, and with
                // a vertical radius of 0 only along row 4. Pixels off that line must stay exact
                // black.
                const bool onLine = c.rx == 0 ? x == 3 : y == 4;
                if (!onLine)
                    EXPECT_EQ(p, 0xFF000000u) << x << "," << y;
                else if (p != 0xFF000000u && (x != 3 || y != 4))
                    spread = true;
            }
        EXPECT_TRUE(spread) << c.rx << "," << c.ry;
    }
}

TEST(ImageBlur, WhiteKeepsThePrecisionOfItsPath)
{
    // One direction divides the premultiplied 16-bit colour back at once (65025 of 65535: 254);
    // two directions pass through the 8-bit premultiplied bytes (254 of 255), which divide back to 255.
    auto image = MakeImage(6, 5);
    ASSERT_TRUE(image->SetIVs(0xFFFFFFFFu));
    ASSERT_TRUE(image->BlurIVs(3, 0, false));
    EXPECT_EQ(Pixels(*image), std::vector<uint32_t>(30, 0xFFFEFEFE));
    // The first blur left the image at 254, so it is filled again before the second path is
    // measured.
    ASSERT_TRUE(image->SetIVs(0xFFFFFFFFu));
    // The overload with one radius uses it for both directions.
    ASSERT_TRUE(image->BlurIVs(2, true));
    EXPECT_EQ(Pixels(*image), std::vector<uint32_t>(30, 0xFFFFFFFF));
}

TEST(ImageBlur, ClearPixelsLendNoColour)
{
    // The left half is transparent red, the right half opaque blue: the blurred edge gains coverage
    // but stays blue.
    auto image = MakeImage(12, 4);
    std::vector<uint32_t> pixels(48);
    for (uint32_t i = 0; i < 48; ++i)
        pixels[i] = i % 12 < 6 ? 0x00FF0000 : 0xFF0000FF;
    Fill(*image, pixels);
    ASSERT_TRUE(image->BlurIVs(3, 2, false));
    const std::vector<uint32_t> out = Pixels(*image);
    // Column 5 is the last transparent one and column 6 the first blue one, so coverage has to
    // flow across this edge in both directions.
    EXPECT_NE(CImVector::A_(out[5]), 0u);
    EXPECT_LT(CImVector::A_(out[6]), 255u);
    // Red multiplied by alpha 0 is 0 before any mixing, so the transparent half adds nothing to
    // the sums. Mixing the plain colours instead would give a purple fringe here.
    for (const uint32_t p : out) {
        EXPECT_EQ(CImVector::R_(p), 0u);
        EXPECT_EQ(CImVector::G_(p), 0u);
    }
}

TEST(ImageBlur, ChannelBlursKeepTheOtherChannels)
{
    const std::vector<uint32_t> pattern = Pattern(70, 11);
    auto rgb = MakeImage(10, 7);
    Fill(*rgb, pattern);
    ASSERT_TRUE(rgb->BlurIVsRGB(4, 2, true));
    auto alpha = MakeImage(10, 7);
    Fill(*alpha, pattern);
    ASSERT_TRUE(alpha->BlurIVsA(2, 4, false));
    const std::vector<uint32_t> a = Pixels(*rgb);
    const std::vector<uint32_t> b = Pixels(*alpha);
    bool colourMoved = false;
    bool alphaMoved = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // The channels left out are compared bit for bit; the two flags then make sure that each
        // blur did change something, so an idle call cannot pass.
        EXPECT_EQ(a[i] & 0xFF000000, pattern[i] & 0xFF000000);
        EXPECT_EQ(b[i] & 0x00FFFFFF, pattern[i] & 0x00FFFFFF);
        colourMoved |= a[i] != pattern[i];
        alphaMoved |= b[i] != pattern[i];
    }
    EXPECT_TRUE(colourMoved);
    EXPECT_TRUE(alphaMoved);
}

TEST(ImageBlur, WrapJoinsTheOppositeEdges)
{
    // A bright first column: with wrap the last column takes some of it, without it stays dark.
    for (const bool wrap : {false, true}) {
        auto image = MakeImage(9, 3);
        std::vector<uint32_t> pixels(27, 0xFF000000);
        for (uint32_t y = 0; y < 3; ++y)
            pixels[y * 9] = 0xFFFFFFFF;
        Fill(*image, pixels);
        ASSERT_TRUE(image->BlurIVsRGB(2, 0, wrap));
        const std::vector<uint32_t> out = Pixels(*image);
        // Radius 2 runs spacings 2 and 1 and so reaches three columns. Column 8 is eight away from
        // the bright one in a straight line, but next to it on the ring.
        EXPECT_EQ(out[8] != 0xFF000000, wrap);
        EXPECT_NE(out[1], 0xFF000000u);
    }
}

TEST(ImageBlur, OnlyTheActiveAreaChanges)
{
    auto image = MakeImage(10, 8);
    const std::vector<uint32_t> pattern = Pattern(80, 5);
    Fill(*image, pattern);
    // The rectangle is given as top, left, bottom, right with the last two exclusive: rows 2 to 5
    // and columns 3 to 7.
    ASSERT_TRUE(image->SetActiveArea(CiRect(2, 3, 6, 8)));
    ASSERT_TRUE(image->BlurIVs(2, 3, true));
    const std::vector<uint32_t> out = Pixels(*image);
    bool inside = false;
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 10; ++x) {
            const size_t i = y * 10 + x;
            if (y >= 2 && y < 6 && x >= 3 && x < 8)
                inside |= out[i] != pattern[i];
            else
                EXPECT_EQ(out[i], pattern[i]) << x << "," << y;
        }
    EXPECT_TRUE(inside);
}

// Having no pixels to work on counts as success, not as an error.
TEST(ImageBlur, EmptyActiveAreaSucceeds)
{
    auto image = MakeImage(0, 0);
    EXPECT_TRUE(image->BlurIVs(3, 3, false));
    EXPECT_TRUE(image->BlurIVsRGB(3, true));
    EXPECT_TRUE(image->BlurIVsA(1, 2, false));
}

} // namespace
