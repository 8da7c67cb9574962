/*
 * Checks how CFrImNavigator reads an image at fractional coordinates u and v: the wrap and floor
 * helpers, the mapping between pixels and coordinates, and the nearest and bilinear look-ups under
 * several edge rules. Image tests build a small picture with Make, whose pixels encode their own
 * column and row, so a returned colour shows which pixels were read and in what proportion.
 * Bilinear look-ups are tested into both 32-bit and 64-bit pixels, whose scaling and alpha differ.
 */
#include "framework/imaging/FrImNavigator.h"

#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <ostream>

namespace {

// Pixel (x, y) of the test images: alpha 0x80 + y, red x * 16, green y * 16, blue 0x40.
CImVector PixelAt(uint32_t x, uint32_t y)
{
    // Red and green tell columns and rows apart up to 15; at 16 the byte wraps and column 16 would
    // look like column 0, so keep test images at most 16 pixels on a side.
    return CImVector(uint8_t(0x80 + y), uint8_t(x * 16), uint8_t(y * 16), 0x40);
}

// Exposes the number helpers.
class CNumbers : public CFrImNavigator {
public:
    using CFrImNavigator::flor_;
    using CFrImNavigator::frem_;
    using CFrImNavigator::norm_;
    using CFrImNavigator::uint32_;
};

class FrImNavigatorFixture : public testing::Test {
protected:
    // A w x h image of PixelAt in the fixture's paging environment.
    std::unique_ptr<CImage> Make(uint32_t w, uint32_t h)
    {
        // The image is tied to env by pointer, so it must be destroyed before the fixture; a
        // test's local unique_ptr guarantees that.
        auto image = std::make_unique<CImage>(CImCreation(&env, w, h), CImParms());
        EXPECT_TRUE(image->IsValid());
        // This writing navigator ends with the function, before a test opens its own navigator on
        // the image.
        CImNavigator n(image.get(), {.changed = true});
        EXPECT_TRUE(n.IsValid());
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                n.Row(y)[x] = PixelAt(x, y);
        return image;
    }

    CSpoolEnv env;
};

// The expected form of a blended 32-bit result: those carry alpha 0, while nearest look-ups keep
// the pixel's alpha.
CImVector RGB(const CImVector& c)
{
    return CImVector(c.GetRGB());
}

} // namespace

using FrImNavigator = FrImNavigatorFixture;

TEST(FrImNavigatorNumbers, WrapFloorAndFraction)
{
    EXPECT_EQ(CNumbers::norm_(-0.25f, 1), 0.75f);
    EXPECT_EQ(CNumbers::norm_(1.0f, 1), 0.0f);
    EXPECT_EQ(CNumbers::norm_(2.5f, 1), 0.5f);
    // Negative input goes one below its truncated value, so a negative whole number lands one
    // under its true floor: -1.0 gives -2.
    EXPECT_EQ(CNumbers::flor_(-0.5f, 1), -1);
    EXPECT_EQ(CNumbers::flor_(-1.0f, 1), -2);
    EXPECT_EQ(CNumbers::flor_(1.75f, 1), 1);
    // The fraction keeps the sign of its input, unlike norm_, which brings -0.25 up to 0.75.
    EXPECT_EQ(CNumbers::frem_(-1.25f), -0.25f);
    EXPECT_EQ(CNumbers::uint32_(3.9f), 3u);
    // Out of range and NaN give the processor's indefinite integer, never undefined behaviour.
    EXPECT_EQ(CNumbers::flor_(1e20f, 1), INT32_MIN);
    EXPECT_EQ(CNumbers::uint32_(std::numeric_limits<float>::quiet_NaN()), 0x80000000u);
}

TEST_F(FrImNavigator, StartsAtOriginWithOpaqueBlackAndAreaScales)
{
    auto image = Make(8, 16);
    CFrImNavigator n(image.get());
    ASSERT_TRUE(n.IsValid());
    EXPECT_EQ(n.PosU(), 0.0f);
    EXPECT_EQ(n.PosV(), 0.0f);
    EXPECT_EQ(n.ConstantIV(), CImVector(0xFF000000));
    // Soft mapping divides by the full size, 3 / 8 = 0.375, and wraps: 10 / 8 = 1.25 becomes 0.25.
    // Hard mapping uses size - 1, so 0.5 falls at 0.5 * 7 = 3.5. The _f forms do not wrap, hence
    // 2.0 * 7 = 14.
    EXPECT_EQ(n.MapXSoft(3, 1), 0.375f);
    EXPECT_EQ(n.MapYSoft(4, 1), 0.25f);
    EXPECT_EQ(n.MapXSoft(10, 1), 0.25f);
    EXPECT_EQ(n.MapUSoft(1.25f, 1), 2.0f);
    EXPECT_EQ(n.MapUHard(0.5f, 1), 3.5f);
    EXPECT_EQ(n.MapUHard_f(2.0f), 14.0f);
    // Column 7 maps to 7 / 7 = 1, which wraps to 0; the _f form on the next line keeps its 1.
    EXPECT_FLOAT_EQ(n.MapXHard(7, 1), 0.0f);
    EXPECT_FLOAT_EQ(n.MapYHard_f(15), 1.0f);
}

struct SNearestCase {
    const char* name;
    char rule; // 'S', 'R' or 'C'
    float u;
    int32_t column; // -1: the constant colour
};

// GoogleTest finds this overload through the parameter's type, so it must stay in the same
// namespace as SNearestCase.
void PrintTo(const SNearestCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrImNavigatorNearest : public FrImNavigatorFixture,
                             public testing::WithParamInterface<SNearestCase> { };

TEST_P(FrImNavigatorNearest, ReadsTheColumnOrTheConstant)
{
    const SNearestCase& c = GetParam();
    auto image = Make(8, 4);
    CFrImNavigator n(image.get());
    // Its alpha 0x7F lies below the 0x80 that image pixels start from, so the constant can never
    // be mistaken for a pixel.
    n.SetConstantIV(CImVector(0x7F123456));
    CImVector out;
    const float v = 0.5f; // row 2
    switch (c.rule) {
    case 'S':
        n.NearestS_(&out, c.u, v, n.B_(), n.R_(), 1);
        break;
    case 'R':
        n.NearestR_(&out, c.u, v, n.B_(), n.R_(), 1);
        break;
    default:
        n.NearestC_(&out, c.u, v, n.B_(), n.R_(), 1);
        break;
    }
    // Nearest look-ups keep the pixel's alpha.
    EXPECT_EQ(out, c.column < 0 ? CImVector(0x7F123456) : PixelAt(uint32_t(c.column), 2));
}

INSTANTIATE_TEST_SUITE_P(FrImNavigator, FrImNavigatorNearest,
    testing::Values(SNearestCase {"SoftWrapsPastOne", 'S', 1.25f, 2},
        SNearestCase {"SoftNegative", 'S', -0.25f, 6}, SNearestCase {"ReplicateLeft", 'R', -0.1f, 0},
        SNearestCase {"ReplicateRight", 'R', 1.5f, 7}, SNearestCase {"ReplicateFarLeft", 'R', -5.0f, 0},
        SNearestCase {"ConstantJustLeft", 'C', -0.01f, -1}, SNearestCase {"ConstantAtZero", 'C', 0.0f, 0},
        SNearestCase {"ConstantAtOne", 'C', 1.0f, -1}, SNearestCase {"ConstantInside", 'C', 0.99f, 7}),
    [](const testing::TestParamInfo<SNearestCase>& info) { return std::string(info.param.name); });

TEST_F(FrImNavigator, RelativeStepsReachOneWhereSoftWrapReadsColumnZero)
{
    auto image = Make(8, 4);
    CFrImNavigator n(image.get());
    n.GoRelU(0.5f);
    n.GoRelU(0.5f);
    n.GoAbsV(0.25f);
    // The steps leave the position at 1.0; wrapping to column 0 happens in the look-up, which here
    // takes the stored position. Row 1 comes from 0.25 * 4.
    EXPECT_EQ(n.PosU(), 1.0f);
    CImVector out;
    n.NearestS_(&out, n.B_(), n.R_(), 1);
    EXPECT_EQ(out, PixelAt(0, 1));
}

TEST_F(FrImNavigator, SoftBilinearTilesInBothWidths)
{
    auto image = Make(8, 4);
    CFrImNavigator n(image.get());
    CImVector a, b;
    CImVector64 a64, b64;
    n.LinearS_(&a, -0.25f, 0.3f, n.B_(), n.R_(), 1);
    n.LinearS_(&b, 0.75f, 0.3f, n.B_(), n.R_(), 1);
    EXPECT_EQ(a, b);
    n.LinearS_(&a64, -0.25f, 0.3f, n.B_(), n.R_(), 1);
    n.LinearS_(&b64, 0.75f, 0.3f, n.B_(), n.R_(), 1);
    // The wide pixel is compared as two words, alpha with red and green with blue, which together
    // cover all four channels.
    EXPECT_EQ(a64.AR_(), b64.AR_());
    EXPECT_EQ(a64.GB_(), b64.GB_());
    n.LinearS_(&a, 1.0f, 0.0f, n.B_(), n.R_(), 1);
    n.LinearS_(&b, 0.0f, 0.0f, n.B_(), n.R_(), 1);
    EXPECT_EQ(a, b);
    // Half-way past the last column: red halfway between 7 * 16 and column 0's 0.
    n.LinearS_(&a, 0.9375f, 0.0f, n.B_(), n.R_(), 1);
    EXPECT_EQ(a, CImVector(0, 56, 0, 0x40));
}

TEST_F(FrImNavigator, HardBilinearHitsFirstAndLastColumn)
{
    auto image = Make(8, 4);
    CFrImNavigator n(image.get());
    CImVector out;
    n.LinearH_(&out, 0.0f, 0.0f, n.B_(), n.R_(), 1);
    EXPECT_EQ(out, RGB(PixelAt(0, 0)));
    // Just below 1 the cell is (6, 0) with fx 255: red 96 + floor(16 * 255 / 256).
    n.LinearH_(&out, 0.99999f, 0.0f, n.B_(), n.R_(), 1);
    // The 8-bit fraction stops at 255 / 256, so the result is 111, one short of column 7's 112.
    EXPECT_EQ(out.R_(), 96u + 15u);
    EXPECT_EQ(out.A_(), 0u);
}

TEST_F(FrImNavigator, ReplicateBilinearExtendsTheEdges)
{
    auto image = Make(8, 4);
    CFrImNavigator n(image.get());
    CImVector out;
    n.LinearR_(&out, -5.0f, 0.0f, n.B_(), n.R_(), 1);
    EXPECT_EQ(out, RGB(PixelAt(0, 0)));
    // Clamping gives column 7 exactly, red 112, without the loss seen just below 1 in the hard
    // look-up.
    n.LinearR_(&out, 3.0f, 0.0f, n.B_(), n.R_(), 1);
    EXPECT_EQ(out, RGB(PixelAt(7, 0)));
}

TEST_F(FrImNavigator, ConstantRulesOutsideTheImage)
{
    // Nine columns make the hard factor 8, a power of two, so the half-pixel offset below is exact
    // in floating point.
    auto image = Make(9, 4);
    CFrImNavigator n(image.get());
    const CImVector constant(0x7F102030);
    n.SetConstantIV(constant);
    // Half a pixel left of column 0 (hard mapping: u * 8 = -0.5): cell -1 with fx 128.
    const float u = -0.0625f;
    CImVector out;
    n.LinearCH(&out, u, 0.0f, n.B_(), n.R_(), 1);
    // CH returns the constant whole, alpha included, even though half of the cell's width borders
    // column 0.
    EXPECT_EQ(out, constant);
    CImVector64 wide;
    n.LinearCH(&wide, u, 0.0f, n.B_(), n.R_(), 1);
    // The constant widens by 257, repeating its byte: 0x7F becomes 0x7F7F. Blended pixels scale by
    // 256 instead.
    EXPECT_EQ(wide.AR_(), (0x7Fu * 257) << 16 | 0x10u * 257);
    EXPECT_EQ(wide.GB_(), (0x20u * 257) << 16 | 0x30u * 257);
    // CS mixes the constant half in: red 0x10 + floor((0 - 0x10) * 128 / 256), blue halfway to 0x40.
    n.LinearCS(&out, u, 0.0f, n.B_(), n.R_(), 1);
    EXPECT_EQ(out, CImVector(0, 0x08, 0x10, 0x38));
    n.LinearCS(&wide, u, 0.0f, n.B_(), n.R_(), 1);
    // Halfway between 0x7F and 0x80 the wide result keeps the half that 8 bits would drop: 32512 +
    // 128 = 32640.
    EXPECT_EQ(wide.A_(), 256u * 0x7F + (0x80u - 0x7F) * 128);
    // Inside, CH blends like the others.
    CImVector inside;
    n.LinearCH(&out, 0.5f, 0.5f, n.B_(), n.R_(), 1);
    n.LinearR_(&inside, 0.5f, 0.5f, n.B_(), n.R_(), 1);
    EXPECT_EQ(out, inside);
}

TEST_F(FrImNavigator, WholePixelsInBothWidths)
{
    auto image = Make(4, 4);
    {
        // The inner scope ends the writing navigator before the reading one opens.
        CImNavigator w(image.get(), {.changed = true});
        w.Row(1)[1] = CImVector(0xFFFFFFFF);
        w.Row(1)[2] = CImVector(0xFFFFFFFF);
        w.Row(2)[1] = CImVector(0xFFFFFFFF);
        w.Row(2)[2] = CImVector(0xFFFFFFFF);
    }
    CFrImNavigator n(image.get());
    CImVector64 wide;
    // 1/3 of the hard span of 3 is pixel (1, 1). The white 2 x 2 block makes the four neighbours
    // equal, so a slight rounding above 1 cannot change the result.
    n.LinearR_(&wide, 1.0f / 3, 1.0f / 3, n.B_(), n.R_(), 1);
    // A full channel reads 255 * 256 = 65280, not 65535.
    EXPECT_EQ(wide.AR_(), 65280u << 16 | 65280u);
    n.LinearR_(&wide, 0.0f, 0.0f, n.B_(), n.R_(), 1);
    EXPECT_EQ(wide.A_(), 256u * 0x80);
    EXPECT_EQ(wide.B_(), 256u * 0x40);
}

// A one-pixel area of an image of exactly one pixel: any neighbour read would leave the pixel
// memory, which the sanitizer reports.
TEST_F(FrImNavigator, HardBilinearOnOnePixelReadsOnlyThatPixel)
{
    // The hard span of a one-pixel side is 0, so that axis must not step to a second column or
    // row.
    for (const auto& [w, h] : {std::pair<uint32_t, uint32_t> {1, 1}, {1, 3}, {3, 1}}) {
        auto image = Make(w, h);
        CFrImNavigator n(image.get());
        for (const float t : {0.0f, 0.5f, 0.999f, -0.25f, 7.5f}) {
            CImVector out;
            n.LinearH_(&out, t, t, n.B_(), n.R_(), 1);
            CImVector64 wide;
            n.LinearH_(&wide, t, t, n.B_(), n.R_(), 1);
            // A single column has red 0 everywhere, a single row green 0.
            EXPECT_EQ(w == 1 ? out.R_() : out.G_(), 0u);
            // In the 1 x 3 and 3 x 1 images the longer side still blends, so just the 1 x 1 image
            // has one expected pixel for every t.
            if (w == 1 && h == 1) {
                EXPECT_EQ(out, RGB(PixelAt(0, 0)));
                EXPECT_EQ(wide.A_(), 256u * 0x80);
            }
        }
    }
}
