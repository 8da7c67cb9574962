/*
 * Checks the two alpha-channel operations of C3dRasterParm, clearing mask bits and counting pixels
 * whose top alpha bit is clear, on images small enough to verify by hand. MakeImage fills a
 * spool-backed image from a row-by-row list, the operation runs on it, and Pixels reads it back in
 * the same order. Rectangles are given as top, left, bottom, right, with the bottom and right
 * edges excluded.
 */
#include "application/render/3dRasterParm.h"

#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "tests/application/render/RenderTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class C3dRasterParmTest : public AppSpoolTest {
protected:
    // A w x h image of the given pixels, row by row.
    std::unique_ptr<CImage> MakeImage(uint32_t w, uint32_t h, const std::vector<uint32_t>& pixels)
    {
        auto image = std::make_unique<CImage>(CImCreation(&Spool(), w, h), CImParms());
        EXPECT_TRUE(image->IsValid());
        const CiRect all = image->TotalArea();
        // Opened with changed set because the loop writes through it; the navigator in Pixels only
        // reads and leaves it out.
        CImNavigator nav(image.get(), &all, {.changed = true});
        EXPECT_TRUE(nav.IsValid());
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                nav.Row(y)[x] = pixels[y * w + x];
        return image;
    }
};

std::vector<uint32_t> Pixels(CImage& image)
{
    const CiRect all = image.TotalArea();
    CImNavigator nav(&image, &all);
    std::vector<uint32_t> out;
    for (uint32_t y = 0; y < nav.TotalRows(); ++y)
        for (uint32_t x = 0; x < nav.TotalX(); ++x)
            out.push_back(nav.Row(y)[x].Get());
    return out;
}

} // namespace

TEST_F(C3dRasterParmTest, ConstructionKeepsTheImageOnly)
{
    const C3dRasterParm empty;
    EXPECT_EQ(empty.m_fValid, 1);
    EXPECT_EQ(empty.m_pImage, nullptr);
    EXPECT_EQ(empty.m_pCanvas, nullptr);
    auto image = MakeImage(2, 2, {0, 0, 0, 0});
    const C3dRasterParm parm(image.get(), CiRect(0, 0, 1, 1));
    EXPECT_EQ(parm.m_fValid, 1);
    EXPECT_EQ(parm.m_pImage, image.get());
}

TEST_F(C3dRasterParmTest, ClearAlphaBitsTouchesOnlyTheMaskInTheClippedRectangle)
{
    auto image = MakeImage(3, 2, {0xFF112233, 0xC0445566, 0x3F778899, 0x80AABBCC, 0xFFDDEEFF, 0x01000000});
    const C3dRasterParm parm(image.get(), image->TotalArea());
    // Columns 1 onwards of both rows; the rectangle reaches past the image.
    parm.ClearAlphaBits(CiRect(-5, 1, 10, 10), 0xC0);
    // Column 0 keeps its alpha, even the 0x80 that the mask would clear. In column 1, 0xFF loses
    // 0xC0 and becomes 0x3F.
    EXPECT_EQ(Pixels(*image),
        (std::vector<uint32_t> {0xFF112233, 0x00445566, 0x3F778899, 0x80AABBCC, 0x3FDDEEFF, 0x01000000}));
    // Neither rectangle covers a pixel: the first lies wholly outside, the second has its bottom
    // above its top. Even the full mask 0xFF must leave the image alone.
    parm.ClearAlphaBits(CiRect(5, 5, 9, 9), 0xFF);
    parm.ClearAlphaBits(CiRect(1, 2, 0, 3), 0xFF);
    EXPECT_EQ(Pixels(*image)[0], 0xFF112233u);

    const C3dRasterParm none;
    none.ClearAlphaBits(CiRect(0, 0, 1, 1), 0xFF);
}

TEST_F(C3dRasterParmTest, CountUnmarkedPixelsCountsAlphaBit7Clear)
{
    auto image = MakeImage(3, 2, {0xFF000000, 0x7F000000, 0x00FFFFFF, 0x80000000, 0x40000000, 0x3F000000});
    const C3dRasterParm parm(image.get(), image->TotalArea());
    struct Case {
        CiRect area;
        int32_t count;
    };
    const Case cases[] = {
        {CiRect(0, 0, 2, 3), 4},
        {CiRect(0, 0, 1, 3), 2},
        {CiRect(1, 1, 2, 3), 2},
        {CiRect(-3, -3, 1, 1), 0},
        {CiRect(0, 0, 0, 0), 0},
        {CiRect(4, 4, 8, 8), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parm.CountUnmarkedPixels(c.area), c.count)
            << c.area.top << " " << c.area.left << " " << c.area.bottom << " " << c.area.right;
    // Without an image the result is -1, which tells it apart from the 0 of an empty area.
    EXPECT_EQ(C3dRasterParm().CountUnmarkedPixels(CiRect(0, 0, 1, 1)), -1);
}
