// The outline rasterizer's coverage against FreeType's anti-aliasing renderer, which computes the
// exact area of every pixel that an outline covers: the same outline, placed by the same matrix and
// origin, through both. Thin strokes (one-pixel stems, hairlines) and the interface faces at the
// sizes the interface draws them.
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/imaging/text/FontHolder.h"
#include "framework/imaging/text/OutlineFont.h"
#include "tests/framework/imaging/ImageFixture.h"
#include "tests/framework/imaging/text/FontBuilder.h"
#include "tests/tools/ResToolFixture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSide = 40;

struct SPlace {
    C22Matrix m;
    C2Vector origin;
};

// Coverage 0 to 255 of each pixel of a kSide x kSide image, row by row.
using Coverage = std::vector<int32_t>;

Coverage OurCoverage(const COutlineFont& font, uint16_t g, const SPlace& at)
{
    auto image = imagetest::MakeImage(kSide, kSide);
    imagetest::Fill(*image, std::vector<uint32_t>(kSide * kSide, 0));
    EXPECT_EQ(font.RasterizeGlyph(g, at.origin, at.m, image.get(), nullptr, false), 1);
    Coverage c;
    for (const uint32_t p : imagetest::Pixels(*image))
        c.push_back(int32_t(p >> 24));
    return c;
}

// FreeType's pixel (i, j) covers x from i to i + 1 and y from kSide - j - 1 to kSide - j, y upward; the
// rasterizer's pixel (i, j) is the unit square around the point (i, j), y downward.
Coverage FreeTypeCoverage(const COutlineFont& font, uint16_t g, const SPlace& at)
{
    const uint32_t n = font.GlyphPoints(g);
    const uint8_t* flags = font.Flag(g);
    const uint8_t* points = font.Glyf(g);
    std::vector<FT_Vector> xy;
    std::vector<char> tags;
    std::vector<short> ends;
    if (n > 0 && !(flags[0] & COutlineFont::kGlyphEnd))
        for (uint32_t k = 0; k < n; ++k) {
            const C2Vector p = COutlineFont::Point(points, k);
            const double x = double(at.m.m[0][0]) * p.x + double(at.m.m[0][1]) * p.y + at.origin.x;
            const double y = double(at.m.m[1][0]) * p.x + double(at.m.m[1][1]) * p.y + at.origin.y;
            xy.push_back({FT_Pos(std::lround((x + 0.5) * 64)), FT_Pos(std::lround((kSide - y - 0.5) * 64))});
            tags.push_back(flags[k] & COutlineFont::kOnOutline ? FT_CURVE_TAG_ON : FT_CURVE_TAG_CONIC);
            if (flags[k] & (COutlineFont::kContourEnd | COutlineFont::kGlyphEnd) || k + 1 == n)
                ends.push_back(short(k));
        }
    std::vector<unsigned char> gray(kSide * kSide, 0);
    if (!xy.empty()) {
        FT_Library library = nullptr;
        EXPECT_EQ(FT_Init_FreeType(&library), 0);
        FT_Outline outline {};
        outline.n_points = short(xy.size());
        outline.n_contours = short(ends.size());
        outline.points = xy.data();
        outline.tags = tags.data();
        outline.contours = ends.data();
        outline.flags = FT_OUTLINE_EVEN_ODD_FILL;
        FT_Bitmap bitmap {};
        bitmap.rows = kSide;
        bitmap.width = kSide;
        bitmap.pitch = int(kSide);
        bitmap.buffer = gray.data();
        bitmap.num_grays = 256;
        bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
        EXPECT_EQ(FT_Outline_Get_Bitmap(library, &outline, &bitmap), 0);
        FT_Done_FreeType(library);
    }
    return Coverage(gray.begin(), gray.end());
}

struct SDifference {
    int32_t max = 0;
    double sum = 0;
    uint32_t pixels = 0; // inked by either
    double Mean() const { return pixels ? sum / pixels : 0.0; }
    void Add(const Coverage& ours, const Coverage& theirs)
    {
        for (size_t i = 0; i < ours.size(); ++i) {
            if (ours[i] == 0 && theirs[i] == 0)
                continue;
            const int32_t d = std::abs(ours[i] - theirs[i]);
            max = std::max(max, d);
            sum += d;
            ++pixels;
        }
    }
};

using GlyphCoverage = SystemDataFixture;

// How much ink each row of pixels holds.
std::vector<int32_t> RowSums(const Coverage& c)
{
    std::vector<int32_t> sums(kSide, 0);
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
            sums[y] += c[y * kSide + x];
    return sums;
}

} // namespace

TEST_F(GlyphCoverage, ThinStrokesEndWhereFreeTypesDo)
{
    // In pixels (the identity matrix), each with its ends between pixel centres: a stem one pixel
    // wide, a stem of 0.8 pixel, a hairline 0.6 pixel high, a bar one pixel high and a stem of 1.15
    // pixels, at origins from whole to nearly whole pixels.
    using fonttest::Square;
    fonttest::SFontSpec spec;
    spec.glyphs = {{Square(-7.3f, 0, 0, 1), 2}, {Square(-6.6f, 0, 0, 0.8f), 2},
        {Square(-0.6f, 0, 0, 7.3f), 8}, {Square(-1, 0, 0, 6.7f), 8}, {Square(-5.2f, 0, 0, 1.15f), 2}};
    auto env = Open("thin.res");
    ASSERT_TRUE(env->IsValid());
    auto built = fonttest::Build(spec);
    ASSERT_TRUE(built);
    ASSERT_EQ(fonttest::StoreFont(env.get(), *built, "thin"), kErrNone);
    auto font = fonttest::LoadFont(env.get(), "thin");
    CFontHolder hold(font.get());
    ASSERT_TRUE(hold.Held());
    SDifference all;
    for (uint16_t g = 0; g < 5; ++g)
        for (const float x : {10.0f, 10.25f, 10.5f, 10.75f, 10.9f})
            for (const float y : {20.0f, 20.3f, 20.5f, 20.8f}) {
                SCOPED_TRACE(testing::Message() << "glyph " << g << " at " << x << ", " << y);
                const SPlace at {C22Matrix(), C2Vector(x, y)};
                const Coverage ours = OurCoverage(*font, g, at);
                const Coverage theirs = FreeTypeCoverage(*font, g, at);
                all.Add(ours, theirs);
                // The upright stems that hold a column of pixel centres: every row of pixels, their
                // ends included, holds the ink FreeType gives it.
                if (g == 0 || g == 4) {
                    const std::vector<int32_t> a = RowSums(ours);
                    const std::vector<int32_t> b = RowSums(theirs);
                    for (uint32_t row = 0; row < kSide; ++row)
                        EXPECT_NEAR(a[row], b[row], 12) << "row " << row;
                }
            }
    EXPECT_LE(all.max, 72);
    EXPECT_LE(all.Mean(), 4.0);
}

TEST_F(GlyphCoverage, InterfaceFacesAtInterfaceSizes)
{
    // The printable ASCII glyphs of both faces at the sizes of the interface's styles, on whole
    // pixels and off them: on average within 12 of 255 of the exact coverage; and from 11 pixels per
    // em, where they are at least a pixel wide, the stems of 'l', 'I' and '|' as wide and as long as
    // FreeType draws them, row by row.
    for (const char* face : {"DejaVu Sans", "DejaVu Sans Bold"}) {
        CFoStyle style;
        ASSERT_EQ(style.SetFont(*m_env, face, 1), 0);
        COutlineFont& font = *style.Font();
        CFontHolder hold(&font);
        ASSERT_TRUE(hold.Held());
        for (const float size : {9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 15.0f}) {
            SDifference d;
            for (uint32_t c = 33; c < 127; ++c)
                for (const C2Vector origin : {C2Vector(8, 24), C2Vector(8.25f, 24.5f)}) {
                    SCOPED_TRACE(testing::Message()
                        << face << " " << size << " '" << char(c) << "' at " << origin.x << ", " << origin.y);
                    const SPlace at {C22Matrix(size, 0, 0, size), origin};
                    const Coverage ours = OurCoverage(font, font.GlyphOf(c), at);
                    const Coverage theirs = FreeTypeCoverage(font, font.GlyphOf(c), at);
                    d.Add(ours, theirs);
                    if (size < 11 || (c != 'l' && c != 'I' && c != '|'))
                        continue;
                    const std::vector<int32_t> a = RowSums(ours);
                    const std::vector<int32_t> b = RowSums(theirs);
                    for (uint32_t row = 0; row < kSide; ++row)
                        EXPECT_NEAR(a[row], b[row], 24) << "row " << row;
                }
            EXPECT_LE(d.Mean(), 12.0) << face << " " << size;
        }
    }
}
