/*
 * Covers the way of bitmap pictures into CImage and back out to surfaces. Pictures are described
 * by an SBmp, turned into bytes by Dib, and imported from memory, from a file or from a module
 * resource; the same picture must arrive by each route. A refused import has to leave the existing
 * pixels alone and report a code, through SmResult when an image exists and through err_ when none
 * was created. Blit tests draw onto surfaces prefilled with a sentinel, so that stray and missing
 * pixels both show. CiRect takes top, left, bottom, right, whereas points are given as x, y.
 */
#include "framework/imaging/Image.h"

#include "BmpBytes.h"
#include "ImageFixture.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/WindowsEnv.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImPlatformData.h"
#include "framework/imaging/ShadowData.h"
#include "platform/ArgbSurface.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using bmptest::CMemoryDib;
using bmptest::Dib;
using bmptest::SBmp;
using imagetest::Env;
using imagetest::Fill;
using imagetest::MakeImage;
using imagetest::Pattern;
using imagetest::Pixels;

namespace {

// 24-bit pixel (x, y) of the test pictures: red x * 40, green y * 50, blue 7.
void Rgb24(uint8_t* p, int32_t x, int32_t y)
{
    // Bitmap bytes run blue, green, red. The factors keep pixels distinct while x is at most 6 and
    // y at most 5; beyond that the bytes would wrap.
    p[0] = 7;
    p[1] = uint8_t(y * 50);
    p[2] = uint8_t(x * 40);
}

uint32_t Expected24(int32_t x, int32_t y)
{
    // The result has alpha 0, so tests that expect repaired alpha add 0xFF000000 themselves.
    return CImVector::MakeRGB(uint8_t(x * 40), uint8_t(y * 50), 7);
}

SBmp Picture24(int32_t width, int32_t height)
{
    SBmp b;
    b.width = width;
    b.height = height;
    // The remaining header fields keep the defaults of SBmp, and tests override the ones they
    // need.
    b.pixel = Rgb24;
    return b;
}

std::string Text(const std::vector<uint8_t>& bytes)
{
    // Built from a range, because picture data contains zero bytes that would end a C string
    // early.
    return std::string(bytes.begin(), bytes.end());
}

// A ".bmp" file in a scratch folder.
class BmpFile {
public:
    explicit BmpFile(const std::vector<uint8_t>& bytes)
        : m_path(m_folder / "picture.bmp")
    {
        ScratchFolder::Write(m_path, Text(bytes));
        // The file object is created only after the bytes have been written to its path.
        m_file = std::make_unique<CFile>(CFileSp(m_path.c_str()));
    }
    const CFile& File() const { return *m_file; }

private:
    // The order of the members matters: m_path is built from m_folder, and on destruction m_file
    // goes first and the folder last.
    ScratchFolder m_folder;
    std::string m_path;
    std::unique_ptr<CFile> m_file;
};

// A surface filled with a sentinel, so what a blit draws shows.
std::unique_ptr<CArgbSurface> Surface(int32_t width, int32_t height)
{
    // Create hands over a raw pointer that the caller owns. The fill goes through Row, so it does
    // not depend on how far apart the rows lie.
    std::unique_ptr<CArgbSurface> s(CArgbSurface::Create(width, height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            s->Row(y)[x] = 0xDEADBEEF;
    return s;
}

} // namespace

TEST(ImageBitmap, RowBytesRoundToWordsWithoutWrapping)
{
    BITMAPINFOHEADER h;
    h.biBitCount = 24;
    h.biWidth = 5;
    // 5 pixels of 24 bits are 15 bytes, padded to 16; 33 pixels of 1 bit need 5 bytes, padded to
    // 8.
    EXPECT_EQ(CWindowsEnv::GetDIBRowBytes(&h), 16u);
    h.biBitCount = 1;
    h.biWidth = 33;
    EXPECT_EQ(CWindowsEnv::GetDIBRowBytes(&h), 8u);
    h.biBitCount = 32;
    h.biWidth = 0x7FFFFFFF;
    // The product is above 32 bits, so both the computation and the return value must be 64 bits
    // wide.
    EXPECT_EQ(CWindowsEnv::GetDIBRowBytes(&h), uint64_t(0x7FFFFFFF) * 4);
    EXPECT_EQ(CWindowsEnv::GetDIBRowBytes(nullptr), 0u);
}

TEST(ImageBitmap, TwentyFourBitPicturesImportTopRowFirstWithAlphaZeroOrRepaired)
{
    const std::vector<uint8_t> dib = Dib(Picture24(3, 2));
    for (bool processAlpha : {false, true}) {
        auto image = MakeImage(3, 2);
        // The temporary CMemoryDib lives until the end of this statement, long enough for the
        // pointer from Header to stay valid during the import.
        ASSERT_TRUE(image->From(CMemoryDib(dib).Header(), dib.size(), processAlpha));
        std::vector<uint32_t> expected;
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x)
                expected.push_back(Expected24(x, y) | (processAlpha ? 0xFF000000 : 0));
        EXPECT_EQ(Pixels(*image), expected) << processAlpha;
    }
}

TEST(ImageBitmap, ThirtyTwoBitPicturesKeepAlphaWhenTheProbeFindsIt)
{
    SBmp b;
    b.bits = 32;
    b.width = 2;
    b.height = 2;
    // Alpha 0x80 throughout is kept, whereas alpha 0 throughout counts as missing and becomes
    // 0xFF.
    for (uint8_t alpha : {uint8_t(0x80), uint8_t(0)}) {
        b.pixel = [alpha](uint8_t* p, int32_t x, int32_t y) {
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 0x33;
            p[3] = alpha;
        };
        const std::vector<uint8_t> dib = Dib(b);
        CMemoryDib memory(dib);
        auto image = MakeImage(2, 2);
        ASSERT_TRUE(image->From(memory.Header(), true));
        // The alpha expected after the import: the source's own, or 255 where the source had none.
        const uint32_t a = alpha ? alpha : 0xFF;
        EXPECT_EQ(Pixels(*image),
            (std::vector<uint32_t> {
                a << 24 | 0x330000, a << 24 | 0x330001, a << 24 | 0x330100, a << 24 | 0x330101}));
    }
}

TEST(ImageBitmap, EightBitPicturesLookUpTheirColourTable)
{
    SBmp b;
    b.bits = 8;
    b.width = 3;
    b.height = 1;
    // Uses the indices 0, 1 and 255, so both the start and the last possible entry of the table
    // are looked up.
    b.pixel = [](uint8_t* p, int32_t x, int32_t) { p[0] = uint8_t(x == 2 ? 255 : x); };
    // A table of two entries: index 255 lies past it and is black.
    b.clrUsed = 2;
    b.palette = {0x00112233, 0x00445566};
    auto image = MakeImage(3, 1);
    std::vector<uint8_t> dib = Dib(b);
    ASSERT_TRUE(image->From(CMemoryDib(dib).Header(), dib.size(), false));
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t> {0x112233, 0x445566, 0}));
    // biClrUsed 0: the full table of 256 entries precedes the rows.
    b.clrUsed = 0;
    b.palette.assign(256, 0);
    b.palette[0] = 0x00ABCDEF;
    b.palette[1] = 0x00010203;
    b.palette[255] = 0x00FFEEDD;
    dib = Dib(b);
    ASSERT_TRUE(image->From(CMemoryDib(dib).Header(), dib.size(), false));
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t> {0xABCDEF, 0x010203, 0xFFEEDD}));
}

TEST(ImageBitmap, SixteenBitPicturesWidenFiveBitChannels)
{
    SBmp b;
    b.bits = 16;
    b.width = 4;
    b.height = 1;
    // Five bits per channel with blue lowest: white, full blue, middle blue, and full red with
    // middle green.
    const uint16_t values[4] = {0x7FFF, 0x001F, 0x0010, 0x7C00 | 0x0200};
    b.pixel = [&values](uint8_t* p, int32_t x, int32_t) {
        // The 16-bit value is stored with its low byte first.
        p[0] = uint8_t(values[x]);
        p[1] = uint8_t(values[x] >> 8);
    };
    const std::vector<uint8_t> dib = Dib(b);
    auto image = MakeImage(4, 1);
    ASSERT_TRUE(image->From(CMemoryDib(dib).Header(), dib.size(), false));
    // 16 widens to 16 << 3 | 16 >> 2 = 132.
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t> {0xFFFFFF, 0x0000FF, 0x000084, 0xFF8400}));
}

TEST(ImageBitmap, PicturesFillOnlyTheActiveAreasTopLeft)
{
    const std::vector<uint8_t> big = Dib(Picture24(6, 5));
    auto image = MakeImage(5, 4);
    const std::vector<uint32_t> before = Pattern(20, 1);
    Fill(*image, before);
    // Rows 1 and 2, columns 1 to 3: an area 3 wide and 2 high, smaller than the first picture and
    // larger than the second.
    image->SetActiveArea(CiRect(1, 1, 3, 4));
    ASSERT_TRUE(image->From(CMemoryDib(big).Header(), big.size(), false));
    std::vector<uint32_t> expected = before;
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            expected[size_t(y + 1) * 5 + size_t(x + 1)] = Expected24(x, y);
    EXPECT_EQ(Pixels(*image), expected) << "the larger picture's top-left part";

    const std::vector<uint8_t> small = Dib(Picture24(2, 1));
    Fill(*image, before);
    ASSERT_TRUE(image->From(CMemoryDib(small).Header(), small.size(), false));
    expected = before;
    expected[6] = Expected24(0, 0);
    expected[7] = Expected24(1, 0);
    EXPECT_EQ(Pixels(*image), expected) << "the smaller picture in the top-left corner only";
}

TEST(ImageBitmap, RefusedHeadersLeaveTheImageUntouched)
{
    struct Case {
        const char* what;
        SBmp bmp;
        int32_t code;
    };
    std::vector<Case> cases;
    const SBmp base = Picture24(2, 2);
    // Changes one property of a picture that is otherwise good, so the refusal can be put down to
    // that property.
    const auto with = [&](const char* what, auto change, int32_t code) {
        SBmp b = base;
        change(b);
        cases.push_back({what, b, code});
    };
    with(
        "top-down", [](SBmp& b) { b.height = -2; }, kErrGeneric);
    with(
        "compressed", [](SBmp& b) { b.compression = 1; }, kErrGeneric);
    with(
        "4 bits", [](SBmp& b) { b.bits = 4; }, kErrGeneric);
    with(
        "header of 39 bytes", [](SBmp& b) { b.size = 39; }, kErrGeneric);
    // A picture without width is refused instead of being treated as an empty import.
    with(
        "zero width", [](SBmp& b) { b.width = 0; }, kErrGeneric);
    // Two rows of 6 bytes, each padded to 8, need 16 bytes, twice what the header claims.
    with(
        "image size below its rows", [](SBmp& b) { b.sizeImage = 8; }, kErrInvalidFormat);
    // 0x40000000 entries of 4 bytes make 2^32 bytes, which 32-bit arithmetic would wrap to 0, and
    // the table would then seem to fit.
    with(
        "colour table past the end", [](SBmp& b) { b.clrUsed = 0x40000000; }, kErrInvalidFormat);
    for (const Case& c : cases) {
        const std::vector<uint8_t> dib = Dib(c.bmp);
        auto image = MakeImage(2, 2);
        const std::vector<uint32_t> before = Pattern(4, 6);
        Fill(*image, before);
        EXPECT_FALSE(image->From(CMemoryDib(dib).Header(), dib.size(), true)) << c.what;
        // Unsupported layouts give the generic code, while sizes that contradict the data give the
        // invalid-format code.
        EXPECT_EQ(image->SmResult(), c.code) << c.what;
        EXPECT_EQ(Pixels(*image), before) << c.what;
        CImCreation creation(&Env());
        EXPECT_EQ(
            CImage::CreateFrom(creation, CImParms(), CMemoryDib(dib).Header(), dib.size(), true), nullptr)
            << c.what;
        // With no image to ask for its result, the code is read from the global err_.
        EXPECT_EQ(err_, c.code) << c.what;
    }
    auto image = MakeImage(1, 1);
    EXPECT_FALSE(image->From(nullptr, false));
    uint32_t w = 0;
    uint32_t h = 0;
    EXPECT_FALSE(CImage::PictDimensions(static_cast<const BITMAPINFOHEADER*>(nullptr), w, h));
}

TEST(ImageBitmap, BitmapsNeverReadPastTheirBytes)
{
    // Each cut leaves the rows short; an exact-size copy makes any over-read show.
    const std::vector<uint8_t> dib = Dib(Picture24(4, 4));
    // The rows take 4 * 12 = 48 bytes. The cuts remove one byte, more than one row, and all of the
    // rows, which leaves just the 40-byte header.
    for (size_t cut : {size_t(1), size_t(16), dib.size() - 40}) {
        const std::vector<uint8_t> shortDib(dib.begin(), dib.end() - std::ptrdiff_t(cut));
        CMemoryDib memory(dib);
        auto image = MakeImage(4, 4);
        EXPECT_FALSE(image->From(memory.Header(), shortDib.size(), false)) << cut;
        EXPECT_EQ(image->SmResult(), kErrInvalidFormat);
        // Here the length comes from the file itself, which ends at the cut.
        BmpFile file(bmptest::File(shortDib));
        EXPECT_FALSE(image->From(file.File(), false)) << cut;
        EXPECT_EQ(image->SmResult(), kErrInvalidFormat);
    }
    // Sides near 2^31 in a small file are refused before anything is made.
    SBmp huge = Picture24(1, 1);
    std::vector<uint8_t> bytes = Dib(huge);
    // Bytes 4 to 7 hold the width and 8 to 11 the height, low byte first, so both become
    // 0x7FFFFFFF.
    bytes[4] = bytes[5] = bytes[6] = 0xFF;
    bytes[7] = 0x7F;
    bytes[8] = bytes[9] = bytes[10] = 0xFF;
    bytes[11] = 0x7F;
    BmpFile file(bmptest::File(bytes));
    CImCreation creation(&Env(), 3, 3);
    EXPECT_EQ(CImage::CreateFrom(creation, CImParms(), file.File(), false), nullptr);
    EXPECT_EQ(err_, kErrInvalidFormat);
    // A refused creation does not overwrite the dimensions that the caller had set.
    EXPECT_EQ(creation.Width(), 3u);
}

TEST(ImageBitmap, FilesMustHoldBothHeadersAndStartWithBM)
{
    const std::vector<uint8_t> good = bmptest::File(Dib(Picture24(2, 2)));
    std::vector<uint8_t> wrongMagic = good;
    wrongMagic[1] = 'X';
    // The file header takes 14 bytes and the bitmap header 40, so 53 is one byte too few.
    const std::vector<uint8_t> tooShort(good.begin(), good.begin() + 53);
    const std::vector<uint8_t>* damaged[] = {&wrongMagic, &tooShort};
    for (const std::vector<uint8_t>* bytes : damaged) {
        BmpFile file(*bytes);
        auto image = MakeImage(2, 2);
        EXPECT_FALSE(image->From(file.File(), false));
        EXPECT_EQ(image->SmResult(), kErrInvalidFormat);
        uint32_t w = 0;
        uint32_t h = 0;
        // Cleared first, because the error code persists between calls and an earlier failure
        // could otherwise satisfy the check below.
        err_ = 0;
        EXPECT_FALSE(CImage::PictDimensions(file.File(), w, h));
        EXPECT_EQ(err_, kErrInvalidFormat);
        CImCreation creation(&Env());
        EXPECT_EQ(CImage::CreateFrom(creation, CImParms(), file.File(), false), nullptr);
        EXPECT_EQ(err_, kErrInvalidFormat);
    }
    BmpFile file(good);
    uint32_t w = 0;
    uint32_t h = 0;
    ASSERT_TRUE(CImage::PictDimensions(file.File(), w, h));
    EXPECT_EQ(w, 2u);
    EXPECT_EQ(h, 2u);
    CImCreation creation(&Env());
    std::unique_ptr<CImage> image(CImage::CreateFrom(creation, CImParms(), file.File(), true));
    ASSERT_TRUE(image);
    // On success the creation record receives the size of the picture, although none was given.
    EXPECT_EQ(creation.Width(), 2u);
    EXPECT_EQ(Pixels(*image)[1], 0xFF000000 | Expected24(1, 0));
    CFile missing(CFileSp("/nonexistent/picture.bmp"));
    EXPECT_FALSE(CImage::PictDimensions(missing, w, h));
    // A file that does not exist is told apart from one with bad content.
    EXPECT_EQ(err_, kErrFileNotFound);
}

TEST(ImageBitmap, BuiltInBitmapResourcesImportFromTheModuleTable)
{
    // The module table holds pointers to these objects. Static storage keeps them valid for as
    // long as the module is registered, even if a failed ASSERT leaves the test before the
    // removal.
    static const std::vector<uint8_t> dib = Dib(Picture24(3, 2));
    static const SResEntry entries[]
        = {{CWindowsEnv::kDIBResourceType, 4242, dib.data(), uint32_t(dib.size())},
            {CWindowsEnv::kDIBResourceType, 4243, dib.data(), 39}};
    static const SResModule module = {entries, 2};
    // Registration has to come before the lookups by number, and the matching removal at the end
    // keeps the entries out of later tests.
    ASSERT_EQ(CWindowsEnv::AddResReference(&module), 1);
    uint32_t w = 0;
    uint32_t h = 0;
    EXPECT_TRUE(CImage::PictDimensions(4242, w, h));
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
    EXPECT_FALSE(CImage::PictDimensions(4243, w, h)) << "too short for a header";
    EXPECT_FALSE(CImage::PictDimensions(4244, w, h));
    CImCreation creation(&Env());
    std::unique_ptr<CImage> image(CImage::CreateFrom(creation, CImParms(), 4242, false));
    ASSERT_TRUE(image);
    // Index 5 is the last pixel of the 3 x 2 picture, x = 2 and y = 1.
    EXPECT_EQ(Pixels(*image)[5], Expected24(2, 1));
    EXPECT_FALSE(image->From(4244, false));
    EXPECT_EQ(CImage::CreateFrom(creation, CImParms(), 4244, false), nullptr);
    EXPECT_EQ(CWindowsEnv::RemoveResReference(&module), 1);
}

TEST(ImageBitmap, CreateFromWithShadowReportsWhereThePictureLies)
{
    SBmp b;
    b.bits = 32;
    b.width = 4;
    b.height = 3;
    // Opaque white throughout, so the shadow cannot show through and the picture's pixels must
    // come out unchanged.
    b.pixel = [](uint8_t* p, int32_t, int32_t) { p[0] = p[1] = p[2] = p[3] = 0xFF; };
    const std::vector<uint8_t> dib = Dib(b);
    const CShadowData shadow(C2iVector(2, 1), 1, 1.0f, CShadowData::kStyleShadow);
    CImCreation creation(&Env());
    CiRect bounds;
    std::unique_ptr<CImage> image(CImage::CreateFrom(
        creation, CImParms(), shadow, CMemoryDib(dib).Header(), dib.size(), true, &bounds));
    ASSERT_TRUE(image);
    EXPECT_EQ(creation.Width(), image->UnitsPerRow());
    EXPECT_EQ(creation.Height(), image->TotalRows());
    // Room for the shadow makes the image wider than the 4 columns of the picture.
    EXPECT_GT(image->UnitsPerRow(), 4u);
    const C2iVector o = image->LogicalOrigin();
    // The picture keeps its top-left at logical (0, 0), so its place in the grid is the negated
    // origin. An origin of (-2, -1) would put it at row 1, column 2.
    EXPECT_EQ(bounds, CiRect(-o.y, -o.x, 3 - o.y, 4 - o.x));
    const std::vector<uint32_t> p = Pixels(*image);
    for (int32_t y = bounds.top; y < bounds.bottom; ++y)
        for (int32_t x = bounds.left; x < bounds.right; ++x)
            EXPECT_EQ(p[size_t(y) * image->UnitsPerRow() + size_t(x)], 0xFFFFFFFFu) << x << "," << y;

    // The file and resource forms reach the same picture.
    BmpFile file(bmptest::File(dib));
    CiRect fileBounds;
    std::unique_ptr<CImage> fromFile(
        CImage::CreateFrom(creation, CImParms(), shadow, file.File(), true, &fileBounds));
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fileBounds, bounds);
    EXPECT_EQ(Pixels(*fromFile), p);
    EXPECT_EQ(CImage::CreateFrom(creation, CImParms(), shadow, 4244, true, nullptr), nullptr);
}

TEST(ImageBitmap, ProcessAlphaRepairsOnlyEmptyAlpha)
{
    auto image = MakeImage(4, 3);
    std::vector<uint32_t> pixels = Pattern(12, 5);
    for (uint32_t& p : pixels)
        p &= 0x00FFFFFF;
    Fill(*image, pixels);
    ASSERT_TRUE(image->ProcessAlphaChannel());
    for (uint32_t& p : pixels)
        p |= 0xFF000000;
    EXPECT_EQ(Pixels(*image), pixels);

    // One pixel in four with alpha: 1000 probes find it.
    pixels.assign(4, 0x00102030);
    // Even alpha 1 in a single pixel counts as alpha, so the other three must keep their 0.
    pixels[2] = 0x01102030;
    auto found = MakeImage(2, 2);
    Fill(*found, pixels);
    ASSERT_TRUE(found->ProcessAlphaChannel());
    EXPECT_EQ(Pixels(*found), pixels);

    // An empty active area is not probed.
    auto empty = MakeImage(2, 2);
    Fill(*empty, {0, 0, 0, 0});
    // Top equals bottom, so the area has no rows. The call still succeeds, and the zero alphas
    // stay unrepaired.
    empty->SetActiveArea(CiRect(1, 1, 1, 2));
    EXPECT_TRUE(empty->ProcessAlphaChannel());
    EXPECT_EQ(Pixels(*empty), std::vector<uint32_t>(4, 0));
}

TEST(ImageBitmap, PlatformDataDescribesTheWholeGridTopDown)
{
    auto image = MakeImage(7, 3);
    // The active area is a single pixel, which shows that the header below describes the grid and
    // not the area.
    image->SetActiveArea(CiRect(1, 1, 2, 2));
    CImPlatformData data(image.get());
    ASSERT_TRUE(data.IsValid());
    EXPECT_EQ(data.Image(), image.get());
    const BITMAPINFOHEADER& h = data.ImageMap()->bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 7);
    // A negative height marks the rows as stored from the top down.
    EXPECT_EQ(h.biHeight, -3);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 32);
    EXPECT_EQ(h.biCompression, BI_RGB);
    EXPECT_TRUE(data.Holder().IsHeld());
    CImPlatformData none(nullptr);
    EXPECT_FALSE(none.IsValid());
}

TEST(ImageBitmap, BlitsDrawTheirRectangles)
{
    auto image = MakeImage(12, 22);
    const std::vector<uint32_t> pixels = Pattern(12 * 22, 13);
    Fill(*image, pixels);
    image->SetActiveArea(CiRect(1, 2, 21, 12));
    image->SetLogicalOrigin(C2iVector(5, -1));
    // Checks the whole surface: inside dst each pixel must be the unscaled source pixel counted
    // from srcTopLeft, and outside it the sentinel must remain. It stops at the first mismatch and
    // names its position.
    const auto drawnAt = [&](const CArgbSurface& s, const CiRect& dst, const C2iVector& srcTopLeft) {
        for (int32_t y = 0; y < s.Height(); ++y)
            for (int32_t x = 0; x < s.Width(); ++x) {
                const bool inside = dst.InOpenR(C2iVector(x, y));
                const uint32_t want = inside
                    ? pixels[size_t(srcTopLeft.y + y - dst.top) * 12 + size_t(srcTopLeft.x + x - dst.left)]
                    : 0xDEADBEEF;
                if (s.Pixel(x, y) != want)
                    return testing::AssertionFailure() << "pixel " << x << "," << y;
            }
        return testing::AssertionSuccess();
    };
    // The active area, 10 wide and 20 high, with its top-left at (3, 4).
    auto s = Surface(30, 30);
    ASSERT_TRUE(image->Blit(s.get(), C2iVector(3, 4)));
    EXPECT_TRUE(drawnAt(*s, CiRect(4, 3, 24, 13), C2iVector(2, 1)));
    // The active area at its logical place: grid (2, 1) + origin (5, -1).
    s = Surface(30, 30);
    ASSERT_TRUE(image->Blit(s.get()));
    // 2 + 5 = 7 is the left column and 1 - 1 = 0 the top row.
    EXPECT_TRUE(drawnAt(*s, CiRect(0, 7, 20, 17), C2iVector(2, 1)));
    // A rectangle partly outside the grid: its inside part, rows 20-21 and columns 8-11, is stretched
    // over the whole rectangle.
    s = Surface(30, 30);
    ASSERT_TRUE(image->Blit(s.get(), CiRect(20, 8, 25, 14)));
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x)
            EXPECT_EQ(s->Pixel(x, y) != 0xDEADBEEF, CiRect(20, 8, 25, 14).InOpenR(C2iVector(x, y)))
                << x << "," << y;
    // The first and last corners of the rectangle show the first and last pixels of the inside
    // part, which a plain unscaled copy would not produce at (13, 24).
    EXPECT_EQ(s->Pixel(8, 20), pixels[20 * 12 + 8]);
    EXPECT_EQ(s->Pixel(13, 24), pixels[21 * 12 + 11]);
    // Wholly outside: nothing drawn, still a success.
    s = Surface(30, 30);
    ASSERT_TRUE(image->Blit(s.get(), CiRect(30, 30, 40, 40), CiRect(0, 0, 10, 10)));
    // An empty rectangle requires the sentinel everywhere.
    EXPECT_TRUE(drawnAt(*s, CiRect(), C2iVector()));
}

TEST(ImageBitmap, BlitsStretchByNearestPixel)
{
    auto image = MakeImage(2, 1);
    Fill(*image, {0xFF0000FF, 0xFF00FF00});
    auto s = Surface(4, 2);
    // The source rectangle comes first and the destination second. Each source pixel covers a 2 x
    // 2 block, and no mixed colours may appear between them.
    ASSERT_TRUE(image->Blit(s.get(), CiRect(0, 0, 1, 2), CiRect(0, 0, 2, 4)));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(s->Pixel(x, y), x < 2 ? 0xFF0000FFu : 0xFF00FF00u) << x << "," << y;
}

TEST(ImageBitmap, PaddedRowsBlitRowByRow)
{
    auto image = MakeImage(3, 3);
    // Three pixels take 12 bytes and the rows are 20 bytes apart, which leaves 8 bytes of padding.
    // A blit that ran the rows together would draw from it.
    ASSERT_TRUE(image->Resize(3, 3, 20));
    const CiRect all = image->TotalArea();
    {
        // The block ends the navigator's life before the image is blitted.
        CImNavigator nav(image.get(), &all, {.changed = true});
        ASSERT_TRUE(nav.IsValid());
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 3; ++x)
                nav.Row(y)[x] = 0xFF000000 | (y * 3 + x);
    }
    auto s = Surface(3, 3);
    ASSERT_TRUE(image->Blit(s.get(), all));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(s->Pixel(x, y), 0xFF000000u | uint32_t(y * 3 + x)) << x << "," << y;
}

TEST(ImageBitmap, RasterizePictureCopiesTheActiveArea)
{
    auto image = MakeImage(5, 4);
    const std::vector<uint32_t> pixels = Pattern(20, 19);
    Fill(*image, pixels);
    image->SetActiveArea(CiRect(1, 2, 4, 5));
    std::unique_ptr<CArgbSurface> s(image->RasterizePicture());
    ASSERT_TRUE(s);
    // The surface has the size of the active area, and its pixel (0, 0) corresponds to column 2,
    // row 1 of the grid.
    ASSERT_EQ(s->Width(), 3);
    ASSERT_EQ(s->Height(), 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(s->Pixel(x, y), pixels[size_t(y + 1) * 5 + size_t(x + 2)]) << x << "," << y;
}
