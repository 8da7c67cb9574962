/*
 * Checks pictures on their own, outside any list: numbers and names, two pixel operations, and
 * building a picture from a bitmap in memory. Each test declares its CSpoolEnv before the
 * pictures, so the environment outlives them. Pixels go in and out through a navigator as 32-bit
 * values with alpha in the top byte, then red, green and blue.
 */
#include "application/materials/picture/3dCImage.h"

#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/WinBitmap.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Returns the pixels row by row from row 0; an invalid navigator gives an empty vector, so a
// comparison fails without touching any row.
std::vector<uint32_t> Pixels(CImage& image)
{
    std::vector<uint32_t> out;
    CImNavigator nav(&image);
    if (!nav.IsValid())
        return out;
    for (uint32_t y = 0; y < image.TotalRows(); ++y)
        for (uint32_t x = 0; x < image.UnitsPerRow(); ++x)
            out.push_back(nav.Row(y)[x].Get());
    return out;
}

void Fill(CImage& image, const std::vector<uint32_t>& pixels)
{
    CImNavigator nav(&image, {.changed = true});
    ASSERT_TRUE(nav.IsValid());
    for (uint32_t y = 0; y < image.TotalRows(); ++y)
        for (uint32_t x = 0; x < image.UnitsPerRow(); ++x)
            nav.Row(y)[x] = pixels[y * image.UnitsPerRow() + x];
}

TEST(Picture, NewPicturesHaveDistinctNonZeroNumbersAndNoUse)
{
    CSpoolEnv spool;
    C3dCImage a(CImCreation(&spool, 2, 2));
    C3dCImage b(CImCreation(&spool, 2, 2), CImParms());
    EXPECT_NE(a.Number(), 0);
    EXPECT_NE(b.Number(), 0);
    EXPECT_NE(a.Number(), b.Number());
    EXPECT_EQ(a.UseCount(), 0u);
    EXPECT_STREQ(a.ResourceRef().Type(), "C3dCImage");
    EXPECT_EQ(a.LibraryFlag(0) | a.LibraryFlag(1), 0);
    a.SetNumber(77);
    ASSERT_EQ(a.SetPictureName("Bark"), 0);
    EXPECT_EQ(a.Number(), 77);
    EXPECT_STREQ(a.PictureName(), "Bark");
    EXPECT_FALSE(a.HasResourceLink());
    a.RenumberWithIdentity();
    EXPECT_EQ(a.Number(), a.Identity());
}

TEST(Picture, AlphaInvertsAndASingleRowIsDoubled)
{
    CSpoolEnv spool;
    C3dCImage picture(CImCreation(&spool, 3, 1));
    ASSERT_TRUE(picture.IsValid());
    // The alphas 00, FF and 80 become FF, 00 and 7F, that is 255 minus alpha; the colour bytes
    // stay.
    Fill(picture, {0x00112233, 0xFF445566, 0x80778899});
    ASSERT_TRUE(InvertImageAlpha(picture));
    EXPECT_EQ(Pixels(picture), (std::vector<uint32_t> {0xFF112233, 0x00445566, 0x7F778899}));
    ASSERT_TRUE(EnsureTwoImageRows(picture));
    EXPECT_EQ(picture.TotalRows(), 2u);
    EXPECT_EQ(Pixels(picture),
        (std::vector<uint32_t> {0xFF112233, 0x00445566, 0x7F778899, 0xFF112233, 0x00445566, 0x7F778899}));
    // With two rows already there the call succeeds and adds nothing.
    ASSERT_TRUE(EnsureTwoImageRows(picture));
    EXPECT_EQ(picture.TotalRows(), 2u);

    C3dCImage empty(CImCreation(&spool, 0, 0));
    // An empty picture has nothing to invert, which counts as success, but also no row to double,
    // which is a failure.
    EXPECT_TRUE(InvertImageAlpha(empty));
    EXPECT_FALSE(EnsureTwoImageRows(empty));
}

TEST(Picture, CreateFromBitmapTakesTheBitmapsSizeAndPixels)
{
    CSpoolEnv spool;
    BITMAPINFOHEADER header;
    header.biSize = 40;
    header.biWidth = 2;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 32;
    // Rows bottom up.
    const uint32_t bits[4] = {0x80000003, 0x80000004, 0x80000001, 0x80000002};
    // Ten words for the 40-byte header and four for the pixels; a vector of words also gives the
    // alignment that the header pointer needs.
    std::vector<uint32_t> dib(10 + 4);
    std::memcpy(dib.data(), &header, sizeof(header));
    std::memcpy(dib.data() + 10, bits, sizeof(bits));
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    CImCreation creation(&spool);
    std::unique_ptr<C3dCImage> picture(C3dCImage::CreateFromBitmap(creation, CImParms(), h, dib.size() * 4));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->UnitsPerRow(), 2u);
    EXPECT_EQ(Pixels(*picture), (std::vector<uint32_t> {0x80000001, 0x80000002, 0x80000003, 0x80000004}));
    // 20 bytes can't even hold the header, so no picture is made.
    EXPECT_EQ(C3dCImage::CreateFromBitmap(creation, CImParms(), h, 20), nullptr);
    EXPECT_EQ(C3dCImage::CreateFromBitmap(creation, CImParms(), nullptr, 0), nullptr);
}

} // namespace
