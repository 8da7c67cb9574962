/*
 * Checks CImage::MakeShadow and the calls that lay a finished shadow or glow over another image.
 * The Apply tests predict each pixel with Darkened and Tinted, which restate the blend in plain
 * integer arithmetic, and compare whole pixel vectors. The MakeShadow tests go through Data and
 * Shadow, then examine the size, logical origin and pixels of the image that comes back. Coverage
 * travels in two layouts: in the alpha of one pixel per column, or packed with four columns to a
 * 32-bit word, and one test lays both over equal targets to show that they agree. Positions are
 * logical, so an image's origin decides where it lands.
 */
#include "framework/imaging/Image.h"

#include "ImageFixture.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/ShadowData.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using imagetest::Env;
using imagetest::Fill;
using imagetest::MakeImage;
using imagetest::Pattern;
using imagetest::Pixels;

namespace {

// Each colour channel (c * k + 255) >> 8, alpha 0.
uint32_t Darkened(uint32_t p, uint32_t c)
{
    // The 255 added before the shift makes coverage 0 lossless: k is 255 and (32 x 255 + 255) >> 8
    // is 32 again. Coverage 255 gives k = 0 and 255 >> 8 = 0, full black.
    const uint32_t k = 255 - c;
    return CImVector::MakeRGB(uint8_t((CImVector::R_(p) * k + 255) >> 8),
        uint8_t((CImVector::G_(p) * k + 255) >> 8), uint8_t((CImVector::B_(p) * k + 255) >> 8));
}

// Each colour channel toward the colour by c / 256, alpha 0; 255 copies the colour.
uint32_t Tinted(uint32_t p, uint32_t colour, uint32_t c)
{
    // The weight is c / 256, so the blend alone would stop short of the colour: from 0 toward 255
    // it reaches 255 x 255 >> 8 = 254. This branch also returns the colour's own alpha, where the
    // blend returns alpha 0.
    if (c == 255)
        return colour;
    const auto lerp = [c](uint32_t x, uint32_t y) {
        // The difference is signed because a channel may have to fall. The shift rounds toward
        // minus infinity: from 255 toward 16 with c = 128, -239 x 128 >> 8 is -120, which gives
        // 135.
        return uint8_t(int32_t(x) + ((int32_t(y) - int32_t(x)) * int32_t(c) >> 8));
    };
    return CImVector::MakeRGB(lerp(CImVector::R_(p), CImVector::R_(colour)),
        lerp(CImVector::G_(p), CImVector::G_(colour)), lerp(CImVector::B_(p), CImVector::B_(colour)));
}

// The defaults leave the alpha option off and pass a default-constructed rectangle as bounds, so a
// test names only the settings it is about.
CShadowData Data(const C2iVector& offset, uint32_t radius, float opacity, CShadowData::EShadowStyle style,
    bool noAlphaOpt = false, const CiRect& bounds = CiRect(), bool normalize = false)
{
    return CShadowData(
        offset, radius, opacity, style, {.bounds = bounds, .normalize = normalize, .noAlphaOpt = noAlphaOpt});
}

// Takes ownership of the raw pointer from MakeShadow. A null result becomes an empty unique_ptr,
// so callers assert on it before they dereference it.
std::unique_ptr<CImage> Shadow(CImage& image, const CShadowData& data, CImCreation* creationOut = nullptr)
{
    CImCreation creation(&Env());
    std::unique_ptr<CImage> result(image.MakeShadow(creation, CImParms(), data));
    // Copied after the call, so the caller sees the width and height that MakeShadow left in the
    // creation object.
    if (creationOut)
        *creationOut = creation;
    return result;
}

// Alpha of each pixel, in the same row-by-row order as Pixels, so y * width + x indexes both.
std::vector<uint32_t> Alphas(CImage& image)
{
    std::vector<uint32_t> out;
    for (uint32_t p : Pixels(image))
        out.push_back(CImVector::A_(p));
    return out;
}

} // namespace

TEST(ImageShadow, InAlphaFormsDarkenAndTintByCoverageAndSkipZero)
{
    const std::vector<uint32_t> base = {0x80FF8040, 0xFF204060, 0x12345678, 0x00FFFFFF};
    // The first entry is white with alpha 0 and the second black with alpha 255: the coverage must
    // come from alpha alone, whatever the source's colours are.
    const std::vector<uint32_t> cover = {0x00FFFFFF, 0xFF000000, 0x80000000, 0x40000000};
    const uint32_t colour = 0xFF10E020;
    auto source = MakeImage(4, 1);
    Fill(*source, cover);
    for (uint32_t amount : {256u, 128u, 1000u}) {
        auto shadow = MakeImage(4, 1);
        auto glow = MakeImage(4, 1);
        Fill(*shadow, base);
        Fill(*glow, base);
        // An amount of 256 goes through the overloads that take no amount, so these are held to
        // the same formula as the others.
        if (amount == 256) {
            ASSERT_TRUE(shadow->ApplyInAlphaShadowIVs(source.get()));
            ASSERT_TRUE(glow->ApplyInAlphaGlowIVs(source.get(), colour));
        } else {
            ASSERT_TRUE(shadow->ApplyInAlphaShadowIVs(amount, source.get()));
            ASSERT_TRUE(glow->ApplyInAlphaGlowIVs(amount, source.get(), colour));
        }
        const std::vector<uint32_t> s = Pixels(*shadow);
        const std::vector<uint32_t> g = Pixels(*glow);
        EXPECT_EQ(s[0], base[0]) << "zero coverage leaves the pixel untouched";
        EXPECT_EQ(g[0], base[0]);
        for (size_t i = 1; i < 4; ++i) {
            // The amount scales coverage by amount / 256, capped at 255. Alpha 0x80 gives 128 at
            // 256, 64 at 128, and at 1000 it gives 500, which is cut to 255; without the cap, 255
            // - c in Darkened would wrap.
            const uint32_t c = std::min<uint32_t>(CImVector::A_(cover[i]) * amount >> 8, 255);
            EXPECT_EQ(s[i], Darkened(base[i], c)) << "amount " << amount << " pixel " << i;
            EXPECT_EQ(g[i], Tinted(base[i], colour, c)) << "amount " << amount << " pixel " << i;
        }
    }
}

TEST(ImageShadow, AmountOf256EqualsTheFormWithout)
{
    const std::vector<uint32_t> base = Pattern(48, 3);
    auto inAlpha = MakeImage(8, 6);
    Fill(*inAlpha, Pattern(48, 9));
    // Two words per row cover the eight columns of the targets, as each word holds four.
    auto packed = MakeImage(2, 6);
    Fill(*packed, Pattern(12, 11));
    const CImVector colour(0xFF336699);
    std::vector<std::unique_ptr<CImage>> a;
    for (int i = 0; i < 8; ++i) {
        a.push_back(MakeImage(8, 6));
        Fill(*a.back(), base);
    }
    ASSERT_TRUE(a[0]->ApplyInAlphaShadowIVs(inAlpha.get()));
    ASSERT_TRUE(a[1]->ApplyInAlphaShadowIVs(256, inAlpha.get()));
    ASSERT_TRUE(a[2]->ApplyCompressedShadowIVs(packed.get()));
    ASSERT_TRUE(a[3]->ApplyCompressedShadowIVs(256, packed.get()));
    ASSERT_TRUE(a[4]->ApplyInAlphaGlowIVs(inAlpha.get(), colour));
    ASSERT_TRUE(a[5]->ApplyInAlphaGlowIVs(256, inAlpha.get(), colour));
    ASSERT_TRUE(a[6]->ApplyCompressedGlowIVs(packed.get(), colour));
    ASSERT_TRUE(a[7]->ApplyCompressedGlowIVs(256, packed.get(), colour));
    // Each even entry used the form without an amount and the next odd one passed 256. The second
    // check keeps a pair from passing merely because neither call drew anything.
    for (int i = 0; i < 8; i += 2) {
        EXPECT_EQ(Pixels(*a[i]), Pixels(*a[i + 1])) << "pair " << i;
        EXPECT_NE(Pixels(*a[i]), base) << "pair " << i;
    }
}

TEST(ImageShadow, SourcesThatDoNotOverlapChangeNothing)
{
    const std::vector<uint32_t> base = Pattern(16, 5);
    auto source = MakeImage(4, 4);
    source->SetIVs(0xFFFFFFFF);
    // The source now covers logical columns 4 to 7, directly beside the target's 0 to 3. The
    // packed source ends the same way at row -1, just above the target, so an edge test that is
    // off by one would draw. No overlap still counts as success; a null source does not.
    source->SetLogicalOrigin(C2iVector(4, 0));
    auto packed = MakeImage(1, 4);
    packed->SetIVs(0xFFFFFFFF);
    packed->SetLogicalOrigin(C2iVector(0, -4));
    auto target = MakeImage(4, 4);
    Fill(*target, base);
    EXPECT_TRUE(target->ApplyInAlphaShadowIVs(source.get()));
    EXPECT_TRUE(target->ApplyInAlphaGlowIVs(source.get(), CImVector(0xFF0000FF)));
    EXPECT_TRUE(target->ApplyCompressedShadowIVs(packed.get()));
    EXPECT_TRUE(target->ApplyCompressedGlowIVs(7, packed.get(), CImVector(0xFF0000FF)));
    EXPECT_EQ(Pixels(*target), base);
    EXPECT_FALSE(target->ApplyInAlphaShadowIVs(nullptr));
    EXPECT_FALSE(target->ApplyCompressedGlowIVs(nullptr, CImVector(0u)));
}

TEST(ImageShadow, CompressedSourcesPlaceFourColumnsPerWordBySourceOrigin)
{
    // Source origin x = 1: word 0 covers logical columns 1..4, word 1 columns 5..8. The target's
    // active area starts at column 2, so word 0 is cut at the left and word 1 is whole.
    auto packed = MakeImage(3, 1);
    Fill(*packed, {0x00FF8040, 0x00000000, 0x20000000});
    packed->SetLogicalOrigin(C2iVector(1, 0));
    const std::vector<uint32_t> base = Pattern(12, 21);
    auto shadow = MakeImage(12, 1);
    auto glow = MakeImage(12, 1);
    for (CImage* t : {shadow.get(), glow.get()}) {
        Fill(*t, base);
        // The rectangle's order is top, left, bottom, right, with bottom and right exclusive: row
        // 0, columns 2 to 9.
        t->SetActiveArea(CiRect(0, 2, 1, 10));
    }
    const uint32_t colour = 0xFFFFFFFF;
    ASSERT_TRUE(shadow->ApplyCompressedShadowIVs(packed.get()));
    ASSERT_TRUE(glow->ApplyCompressedGlowIVs(packed.get(), colour));
    const std::vector<uint32_t> s = Pixels(*shadow);
    const std::vector<uint32_t> g = Pixels(*glow);
    // Columns 2, 3, 4 take bytes 1..3 of word 0 (0xFF, 0x80, 0x40); the zero word 1 is skipped;
    // columns 9 (byte 0 of word 2, 0x20) is the only one of the last, cut word inside the area.
    const uint32_t cover[12] = {0, 0, 0xFF, 0x80, 0x40, 0, 0, 0, 0, 0x20, 0, 0};
    for (size_t x = 0; x < 12; ++x) {
        const bool inside = x >= 2 && x < 10 && !(x >= 5 && x <= 8);
        EXPECT_EQ(s[x], inside ? Darkened(base[x], cover[x]) : base[x]) << "column " << x;
        EXPECT_EQ(g[x], inside && cover[x] ? Tinted(base[x], colour, cover[x]) : base[x]) << "column " << x;
    }
}

TEST(ImageShadow, CompressedShadowTreatsZeroBytesOfCutWords)
{
    // One word with a single non-zero byte, and a zero word cut by the area's right edge: every byte
    // of both is visited, so zero bytes keep the colour and lose the alpha.
    auto packed = MakeImage(2, 1);
    // The leftmost column sits in the top byte, so 0x80 in the lowest byte belongs to column 3.
    // Word 1 covers columns 4 to 7, of which the area keeps 4 and 5.
    Fill(*packed, {0x00000080, 0x00000000});
    auto target = MakeImage(6, 1);
    Fill(*target, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFF112233, 0xFF445566});
    target->SetActiveArea(CiRect(0, 0, 1, 6));
    ASSERT_TRUE(target->ApplyCompressedShadowIVs(packed.get()));
    const std::vector<uint32_t> p = Pixels(*target);
    EXPECT_EQ(p[0], 0x00102030u);
    // With k = 127 the red channel 0xA0 becomes (160 x 127 + 255) >> 8 = 80.
    EXPECT_EQ(p[3], Darkened(0xFFA0B0C0, 0x80));
    EXPECT_EQ(p[4], 0x00112233u);
    EXPECT_EQ(p[5], 0x00445566u);
}

TEST(ImageShadow, RadiusZeroShadowIsTheMovedAlpha)
{
    // Widths around a multiple of 16: the extra buffer column never shows in the result.
    for (uint32_t width : {15u, 16u, 17u}) {
        auto image = MakeImage(width, 2);
        // Alpha is forced to at least 1 below because empty columns or rows at the shadow's border
        // could fall out of its rectangle and change the expected size.
        std::vector<uint32_t> pixels = Pattern(size_t(width) * 2, width);
        for (uint32_t& p : pixels)
            p |= 0x01000000;
        Fill(*image, pixels);
        // Moving by more than the width leaves a gap of three columns, so picture and shadow never
        // overlap and can be compared separately. The result spans both: width + 3 + width columns
        // and 2 + 1 rows.
        const C2iVector offset(int32_t(width) + 3, 1);
        CImCreation creation;
        auto result = Shadow(*image, Data(offset, 0, 1.0f, CShadowData::kStyleGlow, true), &creation);
        ASSERT_TRUE(result) << width;
        EXPECT_EQ(result->LogicalOrigin(), C2iVector(0, 0));
        ASSERT_EQ(result->UnitsPerRow(), 2 * width + 3) << width;
        ASSERT_EQ(result->TotalRows(), 3u);
        EXPECT_EQ(creation.Width(), 2 * width + 3);
        EXPECT_EQ(creation.Height(), 3u);
        const std::vector<uint32_t> out = Pixels(*result);
        const uint32_t w = result->UnitsPerRow();
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                EXPECT_EQ(out[y * w + x], pixels[y * width + x]) << "picture kept at " << x << "," << y;
                EXPECT_EQ(out[(y + 1) * w + x + width + 3], pixels[y * width + x] & 0xFF000000)
                    << "moved alpha at " << x << "," << y;
            }
    }
}

TEST(ImageShadow, ZeroAlphaGivesNoShadow)
{
    // With alpha 0 everywhere there is nothing to cast, so neither the offset nor the radius may
    // enlarge the result or move its origin.
    auto image = MakeImage(5, 3);
    std::vector<uint32_t> pixels = Pattern(15, 2);
    for (uint32_t& p : pixels)
        p &= 0x00FFFFFF;
    Fill(*image, pixels);
    image->SetLogicalOrigin(C2iVector(-2, 7));
    for (auto style : {CShadowData::kStyleShadow, CShadowData::kStyleGlow}) {
        auto result = Shadow(*image, Data(C2iVector(4, 4), 3, 1.0f, style));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->LogicalOrigin(), C2iVector(-2, 7));
        EXPECT_EQ(result->TotalArea(), image->TotalArea());
        EXPECT_EQ(Pixels(*result), pixels) << "style " << style;
    }
    CImCreation creation;
    // The packed result has no picture to carry, so it comes back as zero words: five columns
    // round up to two words, times three rows.
    auto packed = Shadow(*image, Data(C2iVector(4, 4), 3, 1.0f, CShadowData::kStylePackedGlow), &creation);
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->UnitsPerRow(), 2u);
    EXPECT_EQ(packed->TotalRows(), 3u);
    EXPECT_EQ(creation.Width(), 2u);
    EXPECT_EQ(packed->LogicalOrigin(), C2iVector(-2, 7));
    EXPECT_EQ(Pixels(*packed), std::vector<uint32_t>(6, 0));
}

TEST(ImageShadow, MakeShadowLeavesThePictureUnchanged)
{
    auto image = MakeImage(6, 5);
    const std::vector<uint32_t> pixels = Pattern(30, 8);
    Fill(*image, pixels);
    // The styles run one after another on the same image, so a pixel or an active area altered by
    // any of them shows up in the checks after the loop.
    for (auto style : {CShadowData::kStyleShadow, CShadowData::kStyleGlow, CShadowData::kStylePackedGlow})
        ASSERT_TRUE(Shadow(*image, Data(C2iVector(2, -1), 2, 0.7f, style)));
    EXPECT_EQ(Pixels(*image), pixels);
    EXPECT_EQ(image->ActiveArea(), image->TotalArea());
}

TEST(ImageShadow, ShadowInsideBoundsIsNeitherClippedNorNormalised)
{
    auto image = MakeImage(6, 6);
    image->SetIVs(0xFF808080);
    auto free = Shadow(*image, Data(C2iVector(3, 3), 2, 0.8f, CShadowData::kStyleGlow, true));
    // The bounds lie far outside the shadow. Normalising is switched on to show that it has no
    // effect when no edge is cut.
    auto bounded = Shadow(*image,
        Data(C2iVector(3, 3), 2, 0.8f, CShadowData::kStyleGlow, true, CiRect(-50, -50, 50, 50), true));
    ASSERT_TRUE(free && bounded);
    EXPECT_EQ(bounded->LogicalOrigin(), free->LogicalOrigin());
    EXPECT_EQ(bounded->TotalArea(), free->TotalArea());
    EXPECT_EQ(Pixels(*bounded), Pixels(*free));
}

TEST(ImageShadow, BoundsCutTheShadowAndNormaliseLowersTheCutEdgeToZero)
{
    auto image = MakeImage(8, 8);
    image->SetIVs(0xFF000000);
    // Columns from 9 on are cut off; the shadow would reach further right.
    const CiRect bounds(-100, -100, 100, 9);
    // The shadow's core covers columns 2 to 9, so the cut at 9 leaves column 8 as the last one,
    // still in the dense part. That column is also beyond the picture, which ends at column 7, so
    // its alpha comes from the shadow alone.
    for (bool normalize : {false, true}) {
        auto result = Shadow(
            *image, Data(C2iVector(2, 0), 2, 1.0f, CShadowData::kStyleGlow, true, bounds, normalize));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->LogicalTotalArea().right, 9) << normalize;
        const std::vector<uint32_t> a = Alphas(*result);
        const uint32_t w = result->UnitsPerRow();
        // The strongest alpha in the last column is what counts, because the blur fades the rows
        // near the top and bottom even without normalising.
        uint32_t edge = 0;
        for (uint32_t y = 0; y < result->TotalRows(); ++y)
            edge = std::max(edge, a[y * w + w - 1]);
        if (normalize)
            EXPECT_EQ(edge, 0u);
        else
            EXPECT_GT(edge, 200u);
    }
}

TEST(ImageShadow, HalfOpacityScalesByJustUnderHalf)
{
    // Picture pixel 0 (alpha 11) casts its shadow one column right, under pixel 1 (white, alpha 23).
    // Buffer values 2827 and 5911 scale by k = 2047 (not 2048) to 1412 and 2954.
    auto image = MakeImage(2, 1);
    Fill(*image, {0x0B000000, 0x17FFFFFF});
    // The alphas are chosen so that rounding shows: with k = 2048 the first value would be 1413,
    // and 232 x 1413 >> 16 is 5 instead of 4, giving alpha 28. The third pixel is pixel 1's shadow
    // on empty ground: 2954 >> 8 = 11, or 0x0B.
    auto result = Shadow(*image, Data(C2iVector(1, 0), 0, 0.5f, CShadowData::kStyleShadow));
    ASSERT_TRUE(result);
    // a' = ((255 - 23) x 1412 >> 16) + 23 = 27; k = 23 x 256 / 27 = 218; 218 x 255 >> 8 = 217.
    EXPECT_EQ(Pixels(*result), (std::vector<uint32_t> {0x0B000000, 0x1BD9D9D9, 0x0B000000}));
}

TEST(ImageShadow, ShadowBlackensTransparentPixelsAndSparesOpaqueOnes)
{
    auto image = MakeImage(2, 1);
    image->SetIVs(0xFFFF0000);
    // Pixel 0's shadow falls on the opaque pixel 1. Alpha 255 leaves no room to add any, and k =
    // 255 x 256 / 255 = 256 keeps the colours. Column 2 lies outside the picture and turns plain
    // black.
    auto result = Shadow(*image, Data(C2iVector(1, 0), 0, 1.0f, CShadowData::kStyleShadow));
    ASSERT_TRUE(result);
    EXPECT_EQ(Pixels(*result), (std::vector<uint32_t> {0xFFFF0000, 0xFFFF0000, 0xFF000000}));
}

TEST(ImageShadow, GlowClearsAlphaUnderOpaquePixelsUnlessAsked)
{
    auto image = MakeImage(3, 3);
    image->SetIVs(0xFF2040A0);
    for (bool keep : {false, true}) {
        auto result = Shadow(*image, Data(C2iVector(0, 0), 1, 1.0f, CShadowData::kStyleGlow, keep));
        ASSERT_TRUE(result);
        const C2iVector o = result->LogicalOrigin();
        const std::vector<uint32_t> p = Pixels(*result);
        const uint32_t w = result->UnitsPerRow();
        // Subtracting the result's origin turns logical positions into buffer ones. The centre is
        // logical (1, 1); the pixel tested further down is (3, 1), the first column to the right
        // of the picture.
        const uint32_t centre = p[uint32_t(1 - o.y) * w + uint32_t(1 - o.x)];
        EXPECT_EQ(centre & 0x00FFFFFF, 0x2040A0u) << "colours stay";
        if (keep)
            EXPECT_GT(CImVector::A_(centre), 0u);
        else
            EXPECT_EQ(CImVector::A_(centre), 0u);
        const uint32_t beside = p[uint32_t(1 - o.y) * w + uint32_t(3 - o.x)];
        EXPECT_GT(CImVector::A_(beside), 0u) << "the glow reaches past the picture";
    }
}

TEST(ImageShadow, PackedGlowFiveWideTakesTwoWordsPerRow)
{
    auto image = MakeImage(5, 1);
    Fill(*image, {0x0A000000, 0x14000000, 0x1E000000, 0x28000000, 0x32000000});
    CImCreation creation;
    auto packed
        = Shadow(*image, Data(C2iVector(0, 0), 0, 1.0f, CShadowData::kStylePackedGlow, true), &creation);
    ASSERT_TRUE(packed);
    EXPECT_EQ(creation.Width(), 2u);
    // Columns fill a word from the top byte down, so the fifth column opens the second word and
    // its three spare bytes stay zero.
    EXPECT_EQ(Pixels(*packed), (std::vector<uint32_t> {0x0A141E28, 0x32000000}));
}

TEST(ImageShadow, PackedGlowLaysBackAsTheInAlphaGlow)
{
    auto image = MakeImage(7, 4);
    Fill(*image, Pattern(28, 17));
    auto inAlpha = Shadow(*image, Data(C2iVector(1, 2), 1, 0.9f, CShadowData::kStyleGlow, true));
    auto packed = Shadow(*image, Data(C2iVector(1, 2), 1, 0.9f, CShadowData::kStylePackedGlow, true));
    ASSERT_TRUE(inAlpha && packed);
    // The area comes from the unpacked result, since the width of the packed one counts words
    // rather than pixels.
    const CiRect area = inAlpha->LogicalTotalArea();
    const std::vector<uint32_t> base = Pattern(size_t(area.Width()) * size_t(area.Height()), 4);
    auto a = MakeImage(uint32_t(area.Width()), uint32_t(area.Height()));
    auto b = MakeImage(uint32_t(area.Width()), uint32_t(area.Height()));
    for (CImage* t : {a.get(), b.get()}) {
        // Both targets take the shadow's origin, because sources are placed by logical position;
        // left at their own origin they would meet only part of it.
        t->SetLogicalOrigin(area.TopLeft());
        Fill(*t, base);
    }
    ASSERT_TRUE(a->ApplyInAlphaGlowIVs(inAlpha.get(), CImVector(0xFFFFE000)));
    ASSERT_TRUE(b->ApplyCompressedGlowIVs(packed.get(), CImVector(0xFFFFE000)));
    EXPECT_EQ(Pixels(*a), Pixels(*b));
}

TEST(ImageShadow, RadiusOneSpreadsOnePixelByTheThreeTapFilter)
{
    // Row pass over 0, 0, 65535, 0, 0 gives 0, 16384, 32768, 16384, 0; the column pass halves and
    // quarters again, and only values of 255 and more stay in the shadow's rectangle.
    auto image = MakeImage(1, 1);
    image->SetIVs(0xFF123456);
    auto result = Shadow(*image, Data(C2iVector(0, 0), 1, 1.0f, CShadowData::kStyleGlow, true));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->LogicalOrigin(), C2iVector(-1, -1));
    // The centre is 32768 / 2 = 16384, alpha 0x40, and keeps the picture's colours. Direct
    // neighbours get 8192 (0x20) and corners 16384 / 4 = 4096 (0x10).
    EXPECT_EQ(Pixels(*result),
        (std::vector<uint32_t> {0x10000000, 0x20000000, 0x10000000, 0x20000000, 0x40123456, 0x20000000,
            0x10000000, 0x20000000, 0x10000000}));
}
