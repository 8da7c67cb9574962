/*
 * Checks CArgbSurface on plain memory, with no window or screen. Each test makes a small surface,
 * acts on it and compares it pixel by pixel with a value worked out in the test. The stretch tests
 * take their source from Bitmap, whose pixels encode their own position, so a wrong pixel tells
 * which source pixel was copied instead. Untouched surface pixels are expected to be 0, as Create
 * leaves them, and clipping is judged by that.
 */
#include "platform/ArgbSurface.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A top-down 32-bit bitmap of width x height pixels, pixel (x, y) = y * 16 + x.
struct Bitmap {
    // The value y * 16 + x is unique only while width is at most 16; the widest bitmap here has 8
    // columns. Pixel (0, 0) is 0, the same as an untouched surface pixel.
    Bitmap(int32_t width, int32_t height)
        : pixels(size_t(width) * size_t(height))
    {
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = width;
        // A negative height marks the rows as stored top first, so row y starts at pixels[y *
        // width].
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                pixels[size_t(y) * size_t(width) + size_t(x)] = uint32_t(y * 16 + x);
    }
    std::vector<uint32_t> pixels;
    BITMAPINFO info {};
};

} // namespace

TEST(ArgbSurface, CreatesZeroedSurfacesAndRefusesNegativeSides)
{
    std::unique_ptr<CArgbSurface> s(CArgbSurface::Create(3, 2));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Width(), 3);
    EXPECT_EQ(s->Height(), 2);
    // The stride is in bytes: 3 pixels of 4 bytes make 12.
    EXPECT_EQ(s->Stride(), 12u);
    EXPECT_EQ(s->Pixel(2, 1), 0u);
    EXPECT_EQ(CArgbSurface::Create(-1, 2), nullptr);
    // A side of 0 gives a real, empty surface; null is kept for refused sizes.
    std::unique_ptr<CArgbSurface> empty(CArgbSurface::Create(0, 0));
    EXPECT_TRUE(empty);
}

TEST(ArgbSurface, ResizeKeepsTheSharedPixelsAndZeroesTheNewOnes)
{
    struct Case {
        int32_t width;
        int32_t height;
    };
    // Wider and taller, narrower and shorter, one side each way, to nothing and back.
    const Case cases[] = {{7, 6}, {2, 3}, {6, 2}, {3, 5}, {0, 0}, {4, 4}};
    for (const Case& c : cases) {
        std::unique_ptr<CArgbSurface> s(CArgbSurface::Create(4, 4));
        ASSERT_TRUE(s);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                s->Row(y)[x] = uint32_t(0xFF000000u | uint32_t(y * 16 + x));
        // The clip is set smaller than the surface so that the checks below can tell a clip reset
        // to the new size from one left at (2, 2).
        const tagRECT clip {1, 1, 2, 2};
        s->SetClip(&clip);
        ASSERT_TRUE(s->Resize(c.width, c.height));
        EXPECT_EQ(s->Width(), c.width);
        EXPECT_EQ(s->Height(), c.height);
        EXPECT_EQ(s->Clip().right, c.width);
        EXPECT_EQ(s->Clip().bottom, c.height);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                // Kept pixels carry a full alpha byte, so even the one from (0, 0) differs from
                // the 0 of a new pixel.
                const uint32_t kept = x < 4 && y < 4 ? uint32_t(0xFF000000u | uint32_t(y * 16 + x)) : 0u;
                EXPECT_EQ(s->Pixel(x, y), kept) << c.width << " x " << c.height << " at " << x << ", " << y;
            }
    }
    std::unique_ptr<CArgbSurface> s(CArgbSurface::Create(2, 2));
    ASSERT_TRUE(s);
    // A refused resize must leave the old surface in place, here still 2 wide.
    EXPECT_FALSE(s->Resize(-1, 3));
    EXPECT_EQ(s->Width(), 2);
}

TEST(ArgbSurface, StretchCopyTakesTheNearestPixelAndClipsToTheSurface)
{
    Bitmap b(4, 3);
    std::unique_ptr<CArgbSurface> s(CArgbSurface::Create(5, 5));
    // Source columns 1-2 and rows 1-2 doubled onto (-1, 1) .. (3, 5): the left column falls off.
    EXPECT_EQ(s->StretchCopy(-1, 1, 4, 4, 1, 1, 2, 2, b.pixels.data(), &b.info), 2);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            // Destination columns start at -1, hence x + 1 below: column 0 takes source column 1,
            // columns 1 and 2 take source column 2. At (2, 3) the value is (1 + 1) * 16 + 1 + 1 =
            // 34, which is source pixel (2, 2).
            uint32_t want = 0;
            if (y >= 1 && x <= 2)
                want = uint32_t((1 + (y - 1) / 2) * 16 + 1 + (x + 1) / 2);
            EXPECT_EQ(s->Pixel(x, y), want) << x << "," << y;
        }
    // Shrinking by three picks the middle pixel of each group.
    Bitmap wide(6, 1);
    std::unique_ptr<CArgbSurface> t(CArgbSurface::Create(2, 1));
    EXPECT_EQ(t->StretchCopy(0, 0, 2, 1, 0, 0, 6, 1, wide.pixels.data(), &wide.info), 1);
    EXPECT_EQ(t->Pixel(0, 0), 1u);
    EXPECT_EQ(t->Pixel(1, 0), 4u);
}

TEST(ArgbSurface, StretchCopyOfUnscaledColumnsMatchesTheNearestPixelRule)
{
    // Same width on both sides (rows also scaled in the last case): whole rows copied, clipped on
    // either side of the surface, from a source rectangle that starts inside the bitmap.
    struct SCase {
        int32_t dx, dy, dw, dh, sx, sy, sw, sh;
    };
    const SCase cases[] = {{0, 0, 4, 3, 0, 0, 4, 3}, {-2, 1, 3, 2, 1, 1, 3, 2}, {3, -1, 3, 3, 0, 0, 3, 3},
        {-1, 0, 7, 3, 0, 1, 7, 2}, {1, 1, 2, 4, 2, 0, 2, 2}};
    Bitmap b(8, 3);
    for (const SCase& c : cases) {
        std::unique_ptr<CArgbSurface> s(CArgbSurface::Create(5, 4));
        ASSERT_TRUE(s);
        // The result is the number of source rows, c.sh, whatever the clipping leaves and however
        // many rows are drawn.
        EXPECT_EQ(
            s->StretchCopy(c.dx, c.dy, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh, b.pixels.data(), &b.info), c.sh);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 5; ++x) {
                uint32_t want = 0;
                if (x >= c.dx && x < c.dx + c.dw && y >= c.dy && y < c.dy + c.dh) {
                    // Takes the source row under the centre of the destination row, in whole
                    // numbers. With sh = 2 and dh = 3 the offsets are 1 * 2 / 6 = 0, 3 * 2 / 6 = 1
                    // and 5 * 2 / 6 = 1, so from sy = 1 the rows read are 1, 2, 2.
                    const int32_t row = c.sy + (2 * (y - c.dy) + 1) * c.sh / (2 * c.dh);
                    want = uint32_t(row * 16 + c.sx + (x - c.dx));
                }
                EXPECT_EQ(s->Pixel(x, y), want) << c.dx << "," << c.dy << " at " << x << "," << y;
            }
    }
}

TEST(ArgbSurface, StretchCopyRefusesWhatItCannotDraw)
{
    Bitmap b(4, 3);
    std::unique_ptr<CArgbSurface> s(CArgbSurface::Create(4, 4));
    const void* bits = b.pixels.data();
    EXPECT_EQ(s->StretchCopy(0, 0, 4, 3, 0, 0, 4, 3, nullptr, &b.info), -1);
    EXPECT_EQ(s->StretchCopy(0, 0, 4, 3, 0, 0, 4, 3, bits, nullptr), -1);
    EXPECT_EQ(s->StretchCopy(0, 0, 4, 3, 1, 0, 4, 3, bits, &b.info), -1) << "source past the right edge";
    EXPECT_EQ(s->StretchCopy(0, 0, 4, 3, 0, 1, 4, 3, bits, &b.info), -1) << "source past the last row";
    EXPECT_EQ(s->StretchCopy(0, 0, 4, 3, 0, 0, 0, 3, bits, &b.info), -1) << "empty source";
    BITMAPINFO bottomUp = b.info;
    // A positive height means rows stored bottom first, which is refused even though size and
    // depth fit.
    bottomUp.bmiHeader.biHeight = 3;
    EXPECT_EQ(s->StretchCopy(0, 0, 4, 3, 0, 0, 4, 3, bits, &bottomUp), -1);
    BITMAPINFO deep = b.info;
    deep.bmiHeader.biBitCount = 24;
    EXPECT_EQ(s->StretchCopy(0, 0, 4, 3, 0, 0, 4, 3, bits, &deep), -1);
    // An empty or far-off destination draws nothing but copies the rows.
    EXPECT_EQ(s->StretchCopy(0, 0, 0, 3, 0, 0, 4, 3, bits, &b.info), 3);
    // Adding 100 to 0x7FFFFFF0 goes past the largest int32_t, so the far edge of this destination
    // can't be held in 32 bits.
    EXPECT_EQ(s->StretchCopy(0x7FFFFFF0, 0x7FFFFFF0, 100, 100, 0, 0, 4, 3, bits, &b.info), 3);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(s->Pixel(x, y), 0u);
}
