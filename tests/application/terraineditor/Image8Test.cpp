/*
 * Tests the 8-bit grey image: its palette, its 80-byte stored header, paging, resource storage,
 * drawing and resampling. The fixture makes its own spool environment the application's one, and
 * MakeGrey() builds images in it from a function of column and row. BytesOf() reads the pixels
 * back as packed rows, so a test can compare them with a formula or with an earlier copy. Palette
 * changes reach the drawing colours only when the platform colour table is updated, and several
 * tests depend on that order.
 */
#include "application/terrain/image8/Image8.h"

#include "application/terrain/image8/Im8Creation.h"
#include "application/terrain/image8/Im8Navigator.h"
#include "application/terrain/image8/Im8Parms.h"
#include "application/terrain/image8/Im8PlatformData.h"
#include "application/terrain/image8/Im8ResRef.h"
#include "application/terrain/image8/Image8Storage.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/ArgbSurface.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Installs a paging environment as the application's spool system while a test runs.
class Image8 : public testing::Test {
protected:
    // The previous environment is kept so that TearDown() can put it back before the fixture, and
    // env with it, is destroyed.
    void SetUp() override
    {
        ASSERT_TRUE(env.IsValid());
        saved = CApplCore::appl_->SpoolEnv();
        CApplCore::appl_->SetSpoolEnv(&env);
    }
    void TearDown() override { CApplCore::appl_->SetSpoolEnv(saved); }

    CSpoolEnv env;
    CSpoolEnv* saved = nullptr;
};

// Takes the environment from the application, so it must run after SetUp(). The function px gets
// the column first and the row second, and it is called row by row.
std::unique_ptr<CImage8> MakeGrey(
    uint32_t w, uint32_t h, const std::function<uint8_t(uint32_t, uint32_t)>& px)
{
    auto image = std::make_unique<CImage8>(CIm8Creation(CApplCore::appl_->SpoolEnv(), w, h), CIm8Parms());
    EXPECT_TRUE(image->IsValid());
    CIm8Navigator n(image.get(), {.changed = true});
    EXPECT_TRUE(n.IsGreyImage());
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            n.Row(y)[x] = px(x, y);
    return image;
}

// The whole grid's bytes, row by row.
Bytes BytesOf(CImage8* image)
{
    // Passing the total area makes the result independent of the active area, which some tests set
    // smaller than the grid.
    const CiRect all = image->TotalArea();
    CIm8Navigator n(image, &all);
    EXPECT_TRUE(n.IsGreyImage());
    Bytes out;
    for (uint32_t y = 0; y < n.TotalRows(); ++y)
        out.insert(out.end(), n.Row(y), n.Row(y) + n.TotalX());
    return out;
}

// Builds a record whose active area is the whole grid with its top left at the defaults of
// SImageHeader. The values are not checked, so the refused cases can be built with it too.
Bytes Header(uint32_t bpu, uint32_t width, uint32_t rowBytes, uint32_t rows)
{
    SImageHeader h;
    h.bytesPerUnit = bpu;
    h.unitsPerRow = width;
    h.bytesPerRow = rowBytes;
    h.totalRows = rows;
    h.activeBottom = int32_t(rows);
    h.activeRight = int32_t(width);
    Bytes out(80);
    Image8HeaderEncode_(h, out.data());
    return out;
}

} // namespace

// Entry 7 belongs to one pixel only: (1, 2) would be 40 * 2 + 1 = 81 but is set to 7, and the
// other values are 0 to 3, 40 to 43, 80, 82 and 83.
TEST_F(Image8, PaletteEntryColoursItsPixelsAndTheTableFollowsOnlyOnUpdate)
{
    auto grey
        = MakeGrey(4, 3, [](uint32_t x, uint32_t y) { return uint8_t(x == 1 && y == 2 ? 7 : 40 * y + x); });
    ASSERT_TRUE(grey->PlatformReady());
    EXPECT_EQ(grey->BitmapInfo()->bmiColors[7].rgbRed, 7);
    EXPECT_EQ(grey->SetPaletteEntry(7, CImVector(0x00FF0000u), false), 0);
    // Update off: the colour table keeps the grey.
    EXPECT_EQ(grey->BitmapInfo()->bmiColors[7].rgbRed, 7);
    EXPECT_EQ(grey->BitmapInfo()->bmiColors[7].rgbBlue, 7);

    CImage image(CImCreation(CApplCore::appl_->SpoolEnv(), 4, 3));
    // The fill differs from every expected colour, top byte included, so a pixel that the copy
    // skipped is noticed.
    ASSERT_TRUE(image.SetIVs(0xDEADBEEFu));
    ASSERT_TRUE(grey->CopyToImage(&image));
    CImNavigator n(&image);
    ASSERT_TRUE(n.IsValid());
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            const uint32_t v = x == 1 && y == 2 ? 7 : 40 * y + x;
            // The copy already shows red for value 7 although the colour table is still grey, so
            // it reads the palette itself. Other values repeat in three bytes: 43 becomes
            // 0x2B2B2B.
            EXPECT_EQ(n.Row(y)[x].Get(), v == 7 ? 0x00FF0000u : v * 0x010101u) << x << "," << y;
        }

    // Valid entries run from 0 to 255; an index just outside either end is refused, and entry 255
    // is still white afterwards.
    EXPECT_EQ(grey->SetPaletteEntry(256, CImVector(0x00FF0000u), true), kErrParam);
    EXPECT_EQ(grey->SetPaletteEntry(-1, CImVector(0x00FF0000u), true), kErrParam);
    EXPECT_EQ(grey->PaletteEntry(255).Get(), 0xFFFFFFu);
    EXPECT_EQ(grey->SetPaletteEntry(7, CImVector(0x00FF0000u), true), 0);
    const RGBQUAD& q = grey->BitmapInfo()->bmiColors[7];
    EXPECT_EQ(
        std::vector<int>({q.rgbBlue, q.rgbGreen, q.rgbRed, q.rgbReserved}), std::vector<int>({0, 0, 255, 0}));
}

// With the origin at (1, 1), grey pixel (x, y) lands on image pixel (x + 1, y + 1). Image pixel
// (2, 2) therefore gets grey (1, 1), which is 10 + 1 = 11, while row 0 lies outside the common
// area and keeps its fill.
TEST_F(Image8, CopyToImageCoversOnlyTheCommonLogicalArea)
{
    auto grey = MakeGrey(3, 3, [](uint32_t x, uint32_t y) { return uint8_t(10 * y + x); });
    grey->SetLogicalOrigin(C2iVector(1, 1));
    CImage image(CImCreation(CApplCore::appl_->SpoolEnv(), 3, 3));
    ASSERT_TRUE(image.SetIVs(0xFF000001u));
    ASSERT_TRUE(grey->CopyToImage(&image));
    CImNavigator n(&image);
    ASSERT_TRUE(n.IsValid());
    EXPECT_EQ(n.Row(0)[0].Get(), 0xFF000001u);
    EXPECT_EQ(n.Row(0)[2].Get(), 0xFF000001u);
    EXPECT_EQ(n.Row(1)[1].Get(), 0x000000u);
    EXPECT_EQ(n.Row(2)[2].Get(), 11u * 0x010101u);
}

TEST_F(Image8, HeaderKeepsOriginAndActiveAreaBigEndian)
{
    auto grey = MakeGrey(45, 41, [](uint32_t x, uint32_t y) { return uint8_t(x ^ y); });
    grey->SetLogicalOrigin(C2iVector(-3, 7));
    grey->SetActiveArea(CiRect(2, 1, 30, 40));
    uint32_t size = 0;
    EXPECT_TRUE(CImage8::StorageP(grey.get(), CSpoolMem::kStPersistencySize, &size));
    EXPECT_EQ(size, 80u);
    CMemBlock record(80, CMemPool::Objects());
    // The filler proves that building the record writes all 80 bytes, including the 32 zeros after
    // the fields.
    std::memset(record.Get(), 0xEE, 80);
    ASSERT_TRUE(CImage8::StorageP(grey.get(), CSpoolMem::kStBuildPersistency, &record));
    const auto* b = reinterpret_cast<const uint8_t*>(record.Get());
    // Two four-letter tags are followed by ten 32-bit words: bytes per unit, width, row bytes,
    // rows, the two origin values, then top, left, bottom and right of the active area. That is 8
    // + 10 * 4 = 48 bytes; the origin's -3 appears as FF FF FF FD.
    const Bytes expected = {'i', 'm', 'g', 'e', 'i', 'v', '0', '8', 0, 0, 0, 1, 0, 0, 0, 45, 0, 0, 0, 45, 0,
        0, 0, 41, 0xFF, 0xFF, 0xFF, 0xFD, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 30, 0, 0, 0, 40};
    EXPECT_EQ(Bytes(b, b + 48), expected);
    EXPECT_EQ(Bytes(b + 48, b + 80), Bytes(32, 0));

    auto back = MakeGrey(5, 5, [](uint32_t, uint32_t) { return uint8_t(0); });
    // The pixels are paged out first, because the record replaces the 5 x 5 grid by one of 45 x
    // 41.
    if (back->IsAllocated()) {
        ASSERT_TRUE(back->Purge());
    }
    ASSERT_TRUE(CImage8::StorageP(back.get(), CSpoolMem::kStApplyPersistency, &record));
    EXPECT_EQ(back->UnitsPerRow(), 45u);
    EXPECT_EQ(back->TotalRows(), 41u);
    EXPECT_EQ(back->BytesPerRow(), 45u);
    EXPECT_EQ(back->LogicalOrigin(), C2iVector(-3, 7));
    EXPECT_EQ(back->ActiveArea(), CiRect(2, 1, 30, 40));
}

// One stored header and the code that applying it must give. kErrNone stands for a header that is
// accepted and turns the image into 5 x 3.
struct SHeaderCase {
    const char* name;
    Bytes header;
    int32_t result;
};

// GoogleTest finds this function by the type of its argument, so it must stay in the same
// namespace as SHeaderCase. It makes failures show the case name instead of the raw bytes.
void PrintTo(const SHeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class Image8Headers : public Image8, public testing::WithParamInterface<SHeaderCase> { };

Bytes Shortened(Bytes b)
{
    b.pop_back();
    return b;
}

// Works on its own copy of the bytes; the index must lie inside them, as it is not checked.
Bytes WithByte(Bytes b, size_t at, uint8_t v)
{
    b[at] = v;
    return b;
}

// A refused header leaves the 5 x 4 image as it was, origin and area included.
TEST_P(Image8Headers, AreAppliedOrRefusedWhole)
{
    const SHeaderCase& c = GetParam();
    auto image = MakeGrey(5, 4, [](uint32_t, uint32_t) { return uint8_t(0); });
    image->SetLogicalOrigin(C2iVector(2, 2));
    image->SetActiveArea(CiRect(1, 1, 3, 3));
    if (image->IsAllocated()) {
        ASSERT_TRUE(image->Purge());
    }
    // The block is exactly as long as the header, so the shortened case really offers 79 bytes
    // instead of 80.
    CMemBlock record(c.header.size(), CMemPool::Objects());
    std::memcpy(record.Get(), c.header.data(), c.header.size());
    EXPECT_EQ(CImage8::StorageP(image.get(), CSpoolMem::kStApplyPersistency, &record), c.result == kErrNone);
    if (c.result != kErrNone) {
        // StorageP() only answers true or false; the reason for a refusal is read from the image
        // afterwards.
        EXPECT_EQ(image->SmResult(), c.result);
        EXPECT_EQ(image->UnitsPerRow(), 5u);
        EXPECT_EQ(image->TotalRows(), 4u);
        EXPECT_EQ(image->LogicalOrigin(), C2iVector(2, 2));
        EXPECT_EQ(image->ActiveArea(), CiRect(1, 1, 3, 3));
        return;
    }
    EXPECT_EQ(image->UnitsPerRow(), 5u);
    EXPECT_EQ(image->TotalRows(), 3u);
    EXPECT_EQ(image->ActiveArea(), CiRect(0, 0, 3, 5));
}

// Row bytes of 0 are accepted as packed rows and 8 as padding for width 5, but 3 cannot hold a
// row. 0x80000000 rows are negative as a signed 32-bit number, and 0x10000 * 0x10000 bytes is
// 2^32, one more than 32 bits can hold. The names become parts of test names, so they must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Image8, Image8Headers,
    testing::Values(SHeaderCase {"Packed", Header(1, 5, 0, 3), kErrNone},
        SHeaderCase {"PaddedRows", Header(1, 5, 8, 3), kErrNone},
        SHeaderCase {"WrongFirstTag", WithByte(Header(1, 5, 0, 3), 0, 'I'), kErrInvalidFormat},
        SHeaderCase {"WrongSecondTag", WithByte(Header(1, 5, 0, 3), 7, '9'), kErrInvalidFormat},
        SHeaderCase {"Short", Shortened(Header(1, 5, 0, 3)), kErrInvalidFormat},
        SHeaderCase {"TwoBytesPerUnit", Header(2, 5, 0, 3), kErrParam},
        SHeaderCase {"NoWidth", Header(1, 0, 0, 3), kErrParam},
        SHeaderCase {"RowBytesThreeForWidthFive", Header(1, 5, 3, 3), kErrParam},
        SHeaderCase {"NoRows", Header(1, 5, 0, 0), kErrParam},
        SHeaderCase {"NegativeRows", Header(1, 5, 0, 0x80000000u), kErrParam},
        SHeaderCase {"BeyondThirtyTwoBits", Header(1, 0x10000, 0, 0x10000), kErrParam}),
    [](const testing::TestParamInfo<SHeaderCase>& info) { return std::string(info.param.name); });

TEST_F(Image8, PagedOutAndBackKeepsTheBytes)
{
    CImage8 image(CIm8Creation(&env, 37, 11), CIm8Parms());
    ASSERT_TRUE(image.IsValid());
    Bytes pixels;
    {
        // The navigator lives in its own block, so it has let go of the image before Purge() is
        // called. Each value is stored in the image and in the expected bytes by the same
        // expression.
        CIm8Navigator n(&image, {.changed = true});
        ASSERT_TRUE(n.IsGreyImage());
        for (uint32_t y = 0; y < 11; ++y)
            for (uint32_t x = 0; x < 37; ++x)
                pixels.push_back(n.Row(y)[x] = uint8_t(x * 7 + y * 13));
    }
    ASSERT_TRUE(image.Purge());
    EXPECT_FALSE(image.IsAllocated());
    EXPECT_EQ(BytesOf(&image), pixels);
}

TEST_F(Image8, StoredAsAResourceAndLoadedBackKeepsBytesOriginAndArea)
{
    // Declared first and so destroyed last: the images go before the environment they use, and the
    // environment before the folder that holds its file.
    ScratchFolder folder;
    auto resEnv
        = std::make_unique<CResourceEnv>(CFileSp((folder / "grey.res").c_str()), CFile::kPermReadWrite);
    ASSERT_TRUE(resEnv->IsValid());
    auto image = MakeGrey(13, 6, [](uint32_t x, uint32_t y) { return uint8_t(x * 19 + y); });
    image->SetLogicalOrigin(C2iVector(-3, 7));
    image->SetActiveArea(CiRect(2, 1, 5, 12));
    // Taken before the image is stored, so the expected bytes do not depend on what storing does
    // to it.
    const Bytes pixels = BytesOf(image.get());
    ASSERT_EQ(
        CResourceEnv::AddResource(resEnv.get(), image.get(), CIm8Parms(false, CIm8ResRef(4, false)), true),
        kErrNone);
    // Starts without any size; width, rows, origin and active area must all come from the stored
    // resource.
    CImage8 back(CIm8Creation(resEnv.get(), 0, 0));
    CIm8Parms parms(true, CIm8ResRef(4, false));
    ASSERT_EQ(CResourceEnv::LoadResource(resEnv.get(), back, parms, false), kErrNone);
    EXPECT_EQ(back.UnitsPerRow(), 13u);
    EXPECT_EQ(back.TotalRows(), 6u);
    EXPECT_EQ(back.LogicalOrigin(), C2iVector(-3, 7));
    EXPECT_EQ(back.ActiveArea(), CiRect(2, 1, 5, 12));
    EXPECT_EQ(BytesOf(&back), pixels);
}

// Pixel values start at 1, so a drawn pixel differs from the surface's initial 0. Rectangles are
// given as top, left, bottom, right.
TEST_F(Image8, BlitDrawsOnlyTheInsidePartMovedWithTheSource)
{
    auto grey = MakeGrey(4, 4, [](uint32_t x, uint32_t y) { return uint8_t(16 * y + x + 1); });
    std::unique_ptr<CArgbSurface> surface(CArgbSurface::Create(6, 5));
    ASSERT_TRUE(surface);
    // Source (-2, -1) .. (2, 3): the inside part is columns 0-1, rows 0-2, drawn at (3 + 2, 1 + 1).
    ASSERT_TRUE(grey->Blit(surface.get(), CiRect(-1, -2, 3, 2), CiRect(1, 3, 5, 7)));
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            uint32_t expected = 0;
            // The surface is 6 wide, so source column 1 would fall on column 6 and is cut off.
            // Only source column 0 shows, at x = 5, with the values 1, 17 and 33 on rows 2 to 4.
            if (x == 5 && y >= 2 && y <= 4)
                expected = uint32_t(16 * (y - 2) + 1) * 0x010101u;
            EXPECT_EQ(surface->Pixel(x, y), expected) << x << "," << y;
        }
    // Far outside the surface: nothing drawn, no write outside it.
    ASSERT_TRUE(grey->Blit(surface.get(), CiRect(0, 0, 4, 4), CiRect(-100, -100, -96, -96)));
    // Hanging over the bottom-right corner: only the source's first pixel lands, at (5, 4).
    ASSERT_TRUE(grey->Blit(surface.get(), CiRect(0, 0, 4, 4), CiRect(4, 5, 8, 9)));
    // The first drawing left 33 * 0x010101 here, so the value 1 shows that this pixel was drawn
    // again.
    EXPECT_EQ(surface->Pixel(5, 4), 0x010101u);
    EXPECT_EQ(surface->Pixel(4, 4), 0u);
}

// The palette entry is set without an update, so the first drawing still uses grey 1. After
// UpdatePlatformColors() the new colour appears without its top byte.
TEST_F(Image8, BlitUsesTheColourTable)
{
    auto grey = MakeGrey(2, 1, [](uint32_t x, uint32_t) { return uint8_t(x); });
    std::unique_ptr<CArgbSurface> surface(CArgbSurface::Create(2, 1));
    ASSERT_EQ(grey->SetPaletteEntry(1, CImVector(0xFF123456u), false), 0);
    ASSERT_TRUE(grey->Blit(surface.get()));
    EXPECT_EQ(surface->Pixel(1, 0), 0x010101u);
    ASSERT_TRUE(grey->UpdatePlatformColors());
    ASSERT_TRUE(grey->Blit(surface.get()));
    EXPECT_EQ(surface->Pixel(1, 0), 0x123456u);
    CIm8PlatformData data(grey.get());
    ASSERT_TRUE(data.IsValid());
    EXPECT_EQ(grey->BitmapInfo()->bmiHeader.biSize, 40u);
    EXPECT_EQ(grey->BitmapInfo()->bmiHeader.biWidth, 2);
    // A negative height in a bitmap header means that the rows run from top to bottom.
    EXPECT_EQ(grey->BitmapInfo()->bmiHeader.biHeight, -1);
    EXPECT_EQ(grey->BitmapInfo()->bmiHeader.biBitCount, 8);
}

// Resampling ------------------------------------------------------------------------------------------

namespace {

// Columns and rows have different factors and the product term breaks the regular pattern, so
// swapped axes or shifted pixels change the result. For example (1, 0) gives 73 and (0, 1) gives
// 151.
uint8_t Hash(uint32_t x, uint32_t y)
{
    return uint8_t((x * 73 + y * 151 + ((x * y) >> 2)) & 255);
}

// The destination is filled with 0xAA first, so a refused resampling can be recognised by its
// untouched bytes. Without a result pointer a refusal fails the test; with one, the caller judges
// it.
Bytes Resampled(uint32_t sw, uint32_t sh, uint32_t w, uint32_t h, int32_t mode, bool* result = nullptr)
{
    auto source = MakeGrey(sw, sh, Hash);
    auto dest = MakeGrey(w, h, [](uint32_t, uint32_t) { return uint8_t(0xAA); });
    const bool ok = dest->Resample(source.get(), mode);
    if (result)
        *result = ok;
    else
        EXPECT_TRUE(ok);
    return BytesOf(dest.get());
}

} // namespace

TEST_F(Image8, NearestResamplingTakesTheExactPixels)
{
    const Bytes down4 = Resampled(64, 64, 16, 16, 0);
    for (uint32_t i = 0; i < 16; ++i)
        for (uint32_t j = 0; j < 16; ++j)
            ASSERT_EQ(down4[16 * i + j], Hash(4 * j, 4 * i));
    const Bytes up4 = Resampled(16, 16, 64, 64, 0);
    for (uint32_t i = 0; i < 64; ++i)
        for (uint32_t j = 0; j < 64; ++j)
            ASSERT_EQ(up4[64 * i + j], Hash(j / 4, i / 4));
    const Bytes odd = Resampled(100, 100, 37, 37, 0);
    for (uint32_t i = 0; i < 37; ++i)
        for (uint32_t j = 0; j < 37; ++j)
            ASSERT_EQ(odd[37 * i + j], Hash(j * 100 / 37, i * 100 / 37));
    // Up by a ratio that is not whole: rows floor(i (H - 1) / (H' - 1)), each source pixel 2 or 3 times.
    const Bytes up = Resampled(4, 3, 10, 5, 0);
    // The row formula would give 0, 0, 0, 1, 1, 1, 2, 2, 2, 3 for the columns, which is a
    // different spread, so they are listed here.
    const uint32_t columns[10] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 3};
    for (uint32_t i = 0; i < 5; ++i)
        for (uint32_t j = 0; j < 10; ++j)
            EXPECT_EQ(up[10 * i + j], Hash(columns[j], i * 2 / 4)) << i << "," << j;
}

TEST_F(Image8, SmoothResamplingAveragesBlocksAndBlendsInSteps)
{
    const Bytes half = Resampled(8, 8, 4, 4, 1);
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 4; ++j) {
            const uint32_t sum = Hash(2 * j, 2 * i) + Hash(2 * j + 1, 2 * i) + Hash(2 * j, 2 * i + 1)
                + Hash(2 * j + 1, 2 * i + 1);
            // The mean is cut, not rounded. The first block holds 0, 73, 151 and 224, so 448 / 4 =
            // 112.
            ASSERT_EQ(half[4 * i + j], sum / 4);
        }
    // 100 -> 150: the first row blends only along the row, the first column only down it, and every
    // weight is a multiple of 1/256.
    const Bytes up = Resampled(100, 100, 150, 150, 1);
    // The step is a 16.16 fixed-point number, here 43544. At j = 149 the position is 6488056, just
    // under 99 * 65536, so c is 98 and c + 1 is still the last pixel, 99.
    const uint64_t step = (100 * 65536 - 65537) / 149;
    // The shift rounds down for falling values as well. For j = 1 the weight is 170, so between 0
    // and 73 the result is 73 * 170 >> 8 = 48.
    auto lerp = [](int32_t a, int32_t b, int32_t f) { return a + (((b - a) * f) >> 8); };
    for (uint32_t j = 0; j < 150; ++j) {
        const uint64_t p = j * step;
        const uint32_t c = uint32_t(p >> 16);
        const int32_t f = int32_t((p >> 8) & 255);
        ASSERT_EQ(up[j], lerp(Hash(c, 0), Hash(c + 1, 0), f)) << j;
        ASSERT_EQ(up[150 * j], lerp(Hash(0, c), Hash(0, c + 1), f)) << j;
    }
    EXPECT_EQ(up[0], Hash(0, 0));
}

TEST_F(Image8, EqualSizesCopyBicubicRefusesAndOnePixelTakesTheFirst)
{
    EXPECT_EQ(Resampled(9, 5, 9, 5, 1), Resampled(9, 5, 9, 5, 0));
    // Mode 2 is refused as soon as the sizes differ, yet between equal sizes it copies like the
    // others.
    const Bytes copy = Resampled(9, 5, 9, 5, 2);
    for (uint32_t i = 0; i < 45; ++i)
        ASSERT_EQ(copy[i], Hash(i % 9, i / 9));
    bool ok = true;
    EXPECT_EQ(Resampled(16, 16, 8, 8, 2, &ok), Bytes(64, 0xAA));
    EXPECT_FALSE(ok);
    EXPECT_EQ(Resampled(16, 16, 32, 32, 7, &ok), Bytes(32 * 32, 0xAA));
    EXPECT_FALSE(ok);
    for (const int32_t mode : {0, 1}) {
        // Even the smoothing mode takes the first pixel here instead of an average over all 256.
        EXPECT_EQ(Resampled(16, 16, 1, 1, mode), Bytes(1, Hash(0, 0)));
        EXPECT_EQ(Resampled(1, 1, 1, 4, mode), Bytes(4, Hash(0, 0)));
    }
}

using Image8Death = Image8;

TEST_F(Image8Death, HiddenGridOverloadsEndTheProgram)
{
    // The statement runs in a child process, so the test itself goes on afterwards. The message is
    // a regular expression matched against the error output, hence the escaped parentheses.
    EXPECT_DEATH(
        {
            auto image = MakeGrey(2, 2, [](uint32_t, uint32_t) { return uint8_t(0); });
            image->Resize(1, 4, 2, 0, {.keep = true});
        },
        "CImage8::Resize\\(\\): illegal call to overloaded method");
    EXPECT_DEATH(
        {
            auto image = MakeGrey(2, 2, [](uint32_t, uint32_t) { return uint8_t(0); });
            auto other = MakeGrey(2, 2, [](uint32_t, uint32_t) { return uint8_t(0); });
            image->Swap(*other);
        },
        "CImage8::Swap\\(\\): illegal call to overloaded method");
}
