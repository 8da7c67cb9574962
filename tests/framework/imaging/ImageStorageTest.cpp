/*
 * Checks how images are stored: the plane-by-plane run-length packing, the 80-byte image header,
 * the rule for which entry lengths can belong to a shape, and the whole path through a resource
 * file. The first tests call the packing and header functions directly on byte vectors, mostly
 * from tables of named cases. The later ones share the ImageStorageEnv fixture, which makes
 * images, stores them in a scratch resource file, overwrites their entries with chosen bytes and
 * loads them again. A stored resource has a header entry and a data entry, and the shape in the
 * first has to be one that the length of the second can fill. Damaged input is expected to give a
 * particular result code and to leave the target as it was.
 */
#include "framework/imaging/ImageStorage.h"

#include "framework/foundation/2iVector.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/SharedImages.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Packs a single plane of bytes, without the split into colour planes that Pack goes through. The
// buffer has room for one extra byte per 64 plus four: 130 bytes get 136, and the NoTriples130
// case uses 133 of them.
Bytes PackPlane(const Bytes& plane)
{
    Bytes out(plane.size() + plane.size() / 64 + 4);
    out.resize(PRLEPackPlane_(plane.data(), plane.size(), out.data()));
    return out;
}

// Packs whole pixels into four consecutive planes: alpha, red, then green and blue as differences
// from red. The buffer is sized by PRLEMaxBytes_ and then cut to the length the packer returns, so
// the result holds packets and no 64-byte head.
Bytes Pack(const std::vector<uint32_t>& pixels)
{
    Bytes out(size_t(PRLEMaxBytes_(pixels.size())));
    out.resize(PRLEPack_(pixels.data(), pixels.size(), out.data()));
    return out;
}

Bytes Repeat(size_t n, uint8_t v)
{
    return Bytes(n, v);
}

// n bytes of which no three neighbours are equal.
Bytes NoTriples(size_t n)
{
    Bytes b(n);
    // Halving the index gives pairs: 0, 0, 1, 1, 2, 2. The wrap after 512 bytes goes from 255, 255
    // to 0, 0 and makes no triple either.
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i / 2);
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Builds an encoded header from the shape alone; origin and active area keep the defaults of
// SImageHeader. A rowBytes of 0 stands for rows without padding, so a width of 4 then means 16
// bytes a row.
Bytes Header(uint32_t bpu, uint32_t width, uint32_t rowBytes, uint32_t height)
{
    SImageHeader h;
    h.bytesPerUnit = bpu;
    h.unitsPerRow = width;
    h.bytesPerRow = rowBytes;
    h.totalRows = height;
    Bytes out(kImageHeaderBytes);
    ImageHeaderEncode_(h, out.data());
    return out;
}

} // namespace

// One plane and the exact packets it must become. A packet starts with a count byte: below 0x80 it
// is a run of that many copies of the next byte, from 0x80 up it is a literal whose low seven bits
// count the bytes that follow.
struct SPlaneCase {
    const char* name;
    Bytes plane;
    Bytes packed;
};

// GoogleTest finds this overload through the type's namespace and prints the case name in failure
// messages; without it the parameter would be shown as raw bytes. The other case structs have one
// for the same reason.
void PrintTo(const SPlaneCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImageStoragePlanes : public testing::TestWithParam<SPlaneCase> { };

TEST_P(ImageStoragePlanes, PackAsGivenAndExpandBack)
{
    const SPlaneCase& c = GetParam();
    EXPECT_EQ(PackPlane(c.plane), c.packed);
    // As the red plane of an image, and back.
    std::vector<uint32_t> px(c.plane.size());
    // Alpha stays 0, but green and blue do not pack as zeros: they are stored as differences from
    // red, so a red of 7 gives 0xF9 in both. The round trip therefore covers three planes with
    // content.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint32_t(c.plane[i]) << 16;
    const Bytes packed = Pack(px);
    std::vector<uint32_t> back(px.size());
    ASSERT_EQ(PRLEExpand_(packed.data(), packed.size(), back.data(), back.size()), kErrNone);
    EXPECT_EQ(back, px);
}

// Named so that the expected packets can be cut out of the very same bytes.
const Bytes kNoTriples130 = NoTriples(130);

// The last byte of a run of equal bytes comes out as a literal of its own: five 7s are a run of 4
// and a literal of 1, and 200 nines are 126 + 73 + 1. Four equal bytes are still one literal. The
// 130 bytes without triples split into literals of 125, 2 and 3.
INSTANTIATE_TEST_SUITE_P(ImageStorage, ImageStoragePlanes,
    testing::Values(SPlaneCase {"FiveEqual", Repeat(5, 7), {0x04, 7, 0x81, 7}},
        SPlaneCase {"TwoHundredEqual", Repeat(200, 9), {0x7E, 9, 0x49, 9, 0x81, 9}},
        SPlaneCase {"FourEqualAreOneLiteral", Repeat(4, 3), {0x84, 3, 3, 3, 3}}, SPlaneCase {"Empty", {}, {}},
        SPlaneCase {"NoTriples130", kNoTriples130,
            Cat({{0xFD}, Bytes(kNoTriples130.begin(), kNoTriples130.begin() + 125), {0x82},
                Bytes(kNoTriples130.begin() + 125, kNoTriples130.begin() + 127), {0x83},
                Bytes(kNoTriples130.begin() + 127, kNoTriples130.end())})},
        SPlaneCase {"LiteralStopsAtRun", {1, 2, 5, 5, 5, 5, 5, 6}, {0x82, 1, 2, 0x05, 5, 0x81, 6}}),
    [](const testing::TestParamInfo<SPlaneCase>& info) { return std::string(info.param.name); });

TEST(ImageStorage, OnePixelPacksToFourOneByteLiteralsOfDifferences)
{
    // a = 0x80, r = 0x10, g = 0x05 (0x05 - 0x10 = 0xF5), b = 0x30 (0x20).
    const std::vector<uint32_t> px = {0x80100530};
    EXPECT_EQ(Pack(px), (Bytes {0x81, 0x80, 0x81, 0x10, 0x81, 0xF5, 0x81, 0x20}));
    // Taking the differences must not alter the caller's pixels.
    EXPECT_EQ(px[0], 0x80100530u);
}

TEST(ImageStorage, RandomImagesRoundTripWithinTheWorstCase)
{
    // The fixed seed makes every run use the same images, so a failing round number can be
    // reproduced.
    std::mt19937 gen(55);
    for (int round = 0; round < 200; ++round) {
        // The count can be 0, so an empty image may take part in the round trip too.
        const size_t n = gen() % 700;
        // Few distinct values make runs; every fourth image is noise.
        const uint32_t mask = round % 4 == 0 ? 0xFFFFFFFF : 0x01010101u * (gen() % 4);
        std::vector<uint32_t> px(n);
        for (uint32_t& p : px)
            p = uint32_t(gen()) & mask;
        const Bytes packed = Pack(px);
        ASSERT_LE(packed.size(), PRLEMaxBytes_(n));
        // Filled with a pattern so that a pixel the expander leaves unwritten shows up as a
        // difference instead of passing as zero.
        std::vector<uint32_t> back(n, 0xDEADBEEF);
        ASSERT_EQ(PRLEExpand_(packed.data(), packed.size(), back.data(), n), kErrNone);
        ASSERT_EQ(back, px) << "round " << round;
    }
}

TEST(ImageStorage, ExpandAcceptsZeroLengthPackets)
{
    // Plane by plane: a zero run and a zero literal add nothing.
    const Bytes in = {0x00, 0xAA, 0x80, 0x81, 0x11, 0x01, 0x22, 0x81, 0x00, 0x81, 0xFF};
    uint32_t px = 0;
    ASSERT_EQ(PRLEExpand_(in.data(), in.size(), &px, 1), kErrNone);
    EXPECT_EQ(px, 0x11222221u);
}

TEST(ImageStorage, ExpandOfNoPixelsNeedsNoPixelMemory)
{
    // With no pixels both pointers may be null, and the second call shows that an empty run is
    // still accepted as input.
    EXPECT_EQ(PRLEExpand_(nullptr, 0, nullptr, 0), kErrNone);
    const Bytes in = {0x00, 0xAA};
    EXPECT_EQ(PRLEExpand_(in.data(), in.size(), nullptr, 0), kErrNone);
}

struct SExpandCase {
    const char* name;
    Bytes in;
    size_t pixels;
};

void PrintTo(const SExpandCase& c, std::ostream* os)
{
    *os << c.name;
}

// Packets that do not fill four planes exactly. A packet may not pass the end of its own plane,
// and the input may not stop early.
class ImageStorageBadPackets : public testing::TestWithParam<SExpandCase> { };

TEST_P(ImageStorageBadPackets, AreRefusedWithInvalidFormat)
{
    const SExpandCase& c = GetParam();
    std::vector<uint32_t> px(c.pixels);
    // Each input is copied to a buffer of exactly its size, so any read past it shows under ASan.
    Bytes in(c.in);
    EXPECT_EQ(PRLEExpand_(in.data(), in.size(), px.data(), px.size()), kErrInvalidFormat);
}

// RunAcrossPlanes has the right total, 2 + 2 + 4 = 8 bytes for two pixels, but its last run covers
// two planes at once and is refused for that. EndsAfterRunHeader has a count for the blue plane
// and no value byte after it.
INSTANTIATE_TEST_SUITE_P(ImageStorage, ImageStorageBadPackets,
    testing::Values(SExpandCase {"RunOverrunsPlane", {0x03, 1}, 2},
        SExpandCase {"LiteralOverrunsPlane", {0x83, 1, 2, 3}, 2},
        SExpandCase {"RunAcrossPlanes", {0x02, 1, 0x02, 1, 0x04, 1}, 2},
        SExpandCase {"EndsBeforeLastPlane", {0x81, 1, 0x81, 2, 0x81, 3}, 1},
        SExpandCase {"EndsInsideLiteral", {0x84, 1, 2}, 4},
        SExpandCase {"EndsAfterRunHeader", {0x81, 1, 0x81, 2, 0x81, 3, 0x01}, 1},
        SExpandCase {"Empty", {}, 1}),
    [](const testing::TestParamInfo<SExpandCase>& info) { return std::string(info.param.name); });

// The bound is 65 bytes per 16 pixels, rounded down, plus 16: one pixel gives 4 + 16 = 20 and
// sixteen give 65 + 16 = 81. Buffers are sized by it, so a bound that is too small would let the
// packer write past the end.
TEST(ImageStorage, MaxBytesIsExactForEveryCount)
{
    EXPECT_EQ(PRLEMaxBytes_(0), 16u);
    EXPECT_EQ(PRLEMaxBytes_(1), 20u);
    EXPECT_EQ(PRLEMaxBytes_(16), 81u);
    // Past 66,076,419 pixels the 32-bit product would wrap; here it keeps growing.
    EXPECT_EQ(PRLEMaxBytes_(66076420), 268435456u + 16u);
    EXPECT_EQ(PRLEMaxBytes_(UINT32_MAX), uint64_t(UINT32_MAX) * 65 / 16 + 16);
}

// A run packet takes two bytes and covers at most 127, so n pixels need 8 bytes for each begun
// 127. For example 127 pixels need 8 bytes and 128 need 16.
TEST(ImageStorage, MinBytesAreTwoPerBegunHundredTwentySevenInEachPlane)
{
    EXPECT_EQ(PRLEMinBytes_(0), 0u);
    EXPECT_EQ(PRLEMinBytes_(1), 8u);
    EXPECT_EQ(PRLEMinBytes_(127), 8u);
    EXPECT_EQ(PRLEMinBytes_(128), 16u);
    EXPECT_EQ(PRLEMinBytes_(uint64_t(UINT32_MAX) + 1), 8 * ((uint64_t(UINT32_MAX) + 127) / 127));
    // Four planes of 127 equal bytes in 127-runs: the smallest input that fills 127 pixels.
    const Bytes in = {0x7F, 1, 0x7F, 2, 0x7F, 3, 0x7F, 4};
    std::vector<uint32_t> px(127);
    ASSERT_EQ(PRLEExpand_(in.data(), in.size(), px.data(), px.size()), kErrNone);
    // Green is 3 + 2 = 5 and blue 4 + 2 = 6, since both are stored relative to red.
    EXPECT_EQ(px[126], 0x01020506u);
    // One pixel more leaves the first plane a byte short after its 127-run, and the next run would
    // cross into the second plane.
    std::vector<uint32_t> more(128);
    EXPECT_EQ(PRLEExpand_(in.data(), in.size(), more.data(), more.size()), kErrInvalidFormat);
}

namespace {

// Leaves bytesPerUnit at its default, which the header round trip below shows to be 4.
SImageHeader Shape(uint32_t width, uint32_t rowBytes, uint32_t height)
{
    SImageHeader h;
    h.unitsPerRow = width;
    h.bytesPerRow = rowBytes;
    h.totalRows = height;
    return h;
}

} // namespace

struct SFitCase {
    const char* name;
    SImageHeader header;
    uint64_t length;
    int32_t result;
};

void PrintTo(const SFitCase& c, std::ostream* os)
{
    *os << c.name;
}

// Decides from the length alone whether an entry can hold the shape. It fits if it is exactly the
// plain size, or, for rows without padding, at least the 64-byte head plus the smallest packets
// for that many pixels.
class ImageStorageEntryFits : public testing::TestWithParam<SFitCase> { };

TEST_P(ImageStorageEntryFits, OnlyAnEntryThatCanFillTheShape)
{
    const SFitCase& c = GetParam();
    EXPECT_EQ(ImageEntryFits_(c.header, c.length), c.result);
}

// The 4 x 3 shape has 12 pixels: plain is 48 bytes and packed starts at 64 + 8 = 72. Packed has no
// upper limit at the plain size, as one pixel is 4 bytes plain but 72 packed. The cases of nearly
// 2^32 bytes pair a tiny entry with a huge claim, and then try the exact limits.
INSTANTIATE_TEST_SUITE_P(ImageStorage, ImageStorageEntryFits,
    testing::Values(SFitCase {"PlainExactly", Shape(4, 0, 3), 48, kErrNone},
        SFitCase {"PlainOneShort", Shape(4, 0, 3), 47, kErrInvalidFormat},
        SFitCase {"PlainPaddedRows", Shape(4, 20, 3), 60, kErrNone},
        SFitCase {"PaddedRowsOneShort", Shape(4, 20, 3), 59, kErrInvalidFormat},
        SFitCase {"PaddedRowsCannotBePacked", Shape(4, 20, 3), 64 + 8, kErrInvalidFormat},
        SFitCase {"PackedSmallest", Shape(4, 0, 3), 64 + 8, kErrNone},
        SFitCase {"PackedOneShort", Shape(4, 0, 3), 64 + 7, kErrInvalidFormat},
        SFitCase {"PackedLongerThanPlain", Shape(1, 0, 1), 72, kErrNone},
        SFitCase {"PackedOfTwoRunsAPlane", Shape(128, 0, 1), 64 + 16, kErrNone},
        SFitCase {"PackedOfTwoRunsAPlaneOneShort", Shape(128, 0, 1), 64 + 15, kErrInvalidFormat},
        SFitCase {"PackedHeadOnly", Shape(4, 0, 3), 64, kErrInvalidFormat},
        SFitCase {"NoPixelsEmpty", Shape(4, 0, 0), 0, kErrNone},
        SFitCase {"NoPixelsPacked", Shape(4, 0, 0), 64, kErrNone},
        SFitCase {"NoPixelsTooShortToBePacked", Shape(4, 0, 0), 10, kErrInvalidFormat},
        SFitCase {"EmptyEntryOfPixels", Shape(4, 0, 3), 0, kErrInvalidFormat},
        SFitCase {"FourGigabytesOfPaddedRows", Shape(8, 196640, 21093), 4989, kErrInvalidFormat},
        SFitCase {"FourGigabytesPacked", Shape(0x3FFFFFFF, 0, 1), 5000, kErrInvalidFormat},
        SFitCase {"FourGigabytesPackedSmallest", Shape(0x3FFFFFFF, 0, 1),
            64 + 8 * ((uint64_t(0x3FFFFFFF) + 126) / 127), kErrNone},
        SFitCase {"FourGigabytesPlain", Shape(0x3FFFFFFF, 0, 1), uint64_t(0x3FFFFFFF) * 4, kErrNone}),
    [](const testing::TestParamInfo<SFitCase>& info) { return std::string(info.param.name); });

// The 80 bytes are two four-letter tags, then big-endian words, then zeros from byte 48 on. The
// origin y and the active area in bytes 28 to 47 are checked through the decoder instead of byte
// by byte.
TEST(ImageStorage, HeaderRoundTripsEveryWord)
{
    SImageHeader h;
    h.unitsPerRow = 3;
    h.bytesPerRow = 16;
    h.totalRows = 2;
    h.originX = -5;
    h.originY = 7;
    h.activeTop = 1;
    h.activeLeft = 0;
    h.activeBottom = 2;
    h.activeRight = -1;
    // Filled with 0xEE so that the zero tail proves the encoder writes it and does not rely on a
    // cleared buffer.
    Bytes out(kImageHeaderBytes, 0xEE);
    ImageHeaderEncode_(h, out.data());
    const Bytes head = {'i', 'm', 'g', 'e', 'i', 'v', '3', '2', 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 16, 0, 0, 0,
        2, 0xFF, 0xFF, 0xFF, 0xFB};
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 28), head);
    EXPECT_EQ(Bytes(out.begin() + 48, out.end()), Bytes(32, 0));
    SImageHeader back;
    ASSERT_EQ(ImageHeaderDecode_(out.data(), out.size(), back), kErrNone);
    EXPECT_EQ(back, h);
}

struct SHeaderCase {
    const char* name;
    Bytes in;
    int32_t result;
};

void PrintTo(const SHeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

// Besides the result code, this checks that a refused header leaves the caller's struct untouched;
// the width of 99 would give away a partial decode.
class ImageStorageHeaders : public testing::TestWithParam<SHeaderCase> { };

TEST_P(ImageStorageHeaders, AreCheckedInOrder)
{
    const SHeaderCase& c = GetParam();
    SImageHeader h;
    h.unitsPerRow = 99;
    const SImageHeader before = h;
    EXPECT_EQ(ImageHeaderDecode_(c.in.data(), c.in.size(), h), c.result);
    if (c.result != kErrNone) {
        EXPECT_EQ(h, before);
    }
}

Bytes Shortened(Bytes b)
{
    b.pop_back();
    return b;
}

Bytes WithByte(Bytes b, size_t at, uint8_t v)
{
    b[at] = v;
    return b;
}

// Row bytes must be 0 or a multiple of 4 no smaller than the width needs. A width of 0x40000001
// needs 0x100000004 bytes, which would look like the given 4 if computed in 32 bits. Too large
// begins at 2^32 bytes in total: 0x10000 x 0x4000 pixels reach it, while 0x3FFFFFFF pixels stop
// four bytes below.
INSTANTIATE_TEST_SUITE_P(ImageStorage, ImageStorageHeaders,
    testing::Values(SHeaderCase {"Good", Header(4, 4, 0, 3), kErrNone},
        SHeaderCase {"LongerRows", Header(4, 4, 20, 3), kErrNone},
        SHeaderCase {"NoRows", Header(4, 4, 0, 0), kErrNone},
        SHeaderCase {"WrongFirstTag", WithByte(Header(4, 4, 0, 3), 0, 'I'), kErrInvalidFormat},
        SHeaderCase {"WrongSecondTag", WithByte(Header(4, 4, 0, 3), 7, '4'), kErrInvalidFormat},
        SHeaderCase {"Short", Shortened(Header(4, 4, 0, 3)), kErrInvalidFormat},
        SHeaderCase {"TwoBytesPerUnit", Header(2, 4, 0, 3), kErrParam},
        SHeaderCase {"ThreeBytesPerUnit", Header(3, 4, 0, 3), kErrParam},
        SHeaderCase {"NoWidth", Header(4, 0, 0, 3), kErrParam},
        SHeaderCase {"RowsShorterThanPixels", Header(4, 4, 12, 3), kErrParam},
        SHeaderCase {"RowsOfPartPixels", Header(4, 3, 13, 2), kErrParam},
        SHeaderCase {"RowBytesWrapInThirtyTwoBits", Header(4, 0x40000001, 4, 1), kErrParam},
        SHeaderCase {"PackedRowTooLong", Header(4, 0x40000000, 0, 1), kErrSize},
        SHeaderCase {"WidthTimesRowsTooLarge", Header(4, 0x10000, 0, 0x4000), kErrSize},
        SHeaderCase {"LargestThatFits", Header(4, 0x3FFFFFFF, 0, 1), kErrNone}),
    [](const testing::TestParamInfo<SHeaderCase>& info) { return std::string(info.param.name); });

// Writing uses the tag prle, reading also takes rle2. The 0xEE fill shows that the remaining 60
// bytes of the head are written as zeros.
TEST(ImageStorage, PackedTagsAreBothAccepted)
{
    Bytes head(kPRLEHeadBytes, 0xEE);
    PRLEWriteHead_(head.data());
    EXPECT_EQ(Bytes(head.begin(), head.begin() + 4), (Bytes {'p', 'r', 'l', 'e'}));
    EXPECT_EQ(Bytes(head.begin() + 4, head.end()), Bytes(60, 0));
    EXPECT_TRUE(PRLEIsTag_(head.data()));
    EXPECT_TRUE(PRLEIsTag_(reinterpret_cast<const uint8_t*>("rle2")));
    EXPECT_FALSE(PRLEIsTag_(reinterpret_cast<const uint8_t*>("prlf")));
}

// Through the storage procedure -----------------------------------------------------------------------

namespace {

// Gives each test a paging environment and a new resource file in a scratch folder. The folder is
// declared first and so destroyed last, after the resource environment that has a file in it.
class ImageStorageEnv : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(spoolEnv.IsValid());
        savedEnv = CApplCore::appl_->SpoolEnv();
        // Installs the fixture's environment just when the application has none; TearDown puts the
        // earlier value back in both cases.
        if (!savedEnv)
            CApplCore::appl_->SetSpoolEnv(&spoolEnv);
        resEnv
            = std::make_unique<CResourceEnv>(CFileSp((folder / "images.res").c_str()), CFile::kPermReadWrite);
        ASSERT_TRUE(resEnv->IsValid()) << resEnv->ResResult();
    }
    void TearDown() override
    {
        // The resource environment goes first, while the application still has the spool
        // environment it was used with.
        resEnv.reset();
        CApplCore::appl_->SetSpoolEnv(savedEnv);
    }

    // A w x h image in the paging environment filled from the generator.
    std::unique_ptr<CImage> Make(uint32_t w, uint32_t h, const std::function<uint32_t(size_t)>& pixel)
    {
        auto image = std::make_unique<CImage>(CImCreation(&spoolEnv, w, h), CImParms());
        EXPECT_TRUE(image->IsValid());
        CImNavigator n(image.get(), {.changed = true});
        EXPECT_TRUE(n.IsValid());
        // The generator is called row by row from left to right, once per pixel, so a lambda that
        // draws random numbers gives the same image each time.
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                n.Row(y)[x] = CImVector(pixel(size_t(y) * w + x));
        return image;
    }

    // Reads the pixels row by row through a navigator, so row padding does not enter the result.
    // It also works on a purged image, whose pixels are brought back for the navigator.
    static std::vector<uint32_t> PixelsOf(CImage* image)
    {
        CImNavigator n(image);
        EXPECT_TRUE(n.IsValid());
        std::vector<uint32_t> px;
        for (uint32_t y = 0; y < n.TotalY(); ++y)
            for (uint32_t x = 0; x < n.TotalX(); ++x)
                px.push_back(n.Row(y)[x].Get());
        return px;
    }

    // Stores the image as resource number id and answers the bytes of its data entry.
    Bytes Store(CImage* image, int32_t id)
    {
        // EXPECT is used here, and in the other helpers that return a value, because the ASSERT
        // macros return from the function and need it to be void.
        const CImParms parms(false, CImResRef(id, false));
        EXPECT_EQ(CResourceEnv::AddResource(resEnv.get(), image, parms, true), kErrNone);
        CResEntry entry;
        EXPECT_TRUE(resEnv->GetResEntry(CImResRef(id, false), entry));
        // The entry is read straight from the file beneath the resource environment, so the tests
        // see the stored bytes and not what loading makes of them.
        CCmFile* file = resEnv->Storage();
        Bytes data(file->EntrySize(entry.DataR()));
        if (!data.empty()) {
            EXPECT_EQ(file->ReadEntry(entry.DataR(), reinterpret_cast<char*>(data.data())), kErrNone);
        }
        return data;
    }

    // Replaces the header entry (header) or the data entry of resource number id.
    void Replace(int32_t id, bool header, const Bytes& bytes)
    {
        CResEntry entry;
        ASSERT_TRUE(resEnv->GetResEntry(CImResRef(id, false), entry));
        CCmFile* file = resEnv->Storage();
        const uint32_t n = header ? entry.PersR() : entry.DataR();
        ASSERT_EQ(file->AllocateEntry(n, uint32_t(bytes.size())), kErrNone);
        if (!bytes.empty()) {
            ASSERT_EQ(file->WriteEntry(n, reinterpret_cast<const char*>(bytes.data())), kErrNone);
        }
    }

    std::unique_ptr<CImage> Load(int32_t id)
    {
        // Made as 0 x 0, so the shape the tests find afterwards must have come from the stored
        // header.
        auto image = std::make_unique<CImage>(CImCreation(resEnv.get(), 0, 0));
        CImParms parms(true, CImResRef(id, false));
        EXPECT_EQ(CResourceEnv::LoadResource(resEnv.get(), *image, parms, false), kErrNone);
        return image;
    }

    ScratchFolder folder;
    CSpoolEnv spoolEnv;
    CSpoolEnv* savedEnv = nullptr;
    std::unique_ptr<CResourceEnv> resEnv;
};

} // namespace

// The entry is the 64-byte head plus four literals of two bytes. It stays packed although the
// plain pixel is 4 bytes, because what forces the plain form is an equal length, not a shorter
// one.
TEST_F(ImageStorageEnv, OnePixelResourceIsTheSeventyTwoBytePackedEntry)
{
    auto image = Make(1, 1, [](size_t) { return 0x80100530u; });
    image->SetLogicalOrigin(C2iVector(-3, 4));
    const Bytes data = Store(image.get(), 1);
    Bytes expected(kPRLEHeadBytes);
    PRLEWriteHead_(expected.data());
    expected.insert(expected.end(), {0x81, 0x80, 0x81, 0x10, 0x81, 0xF5, 0x81, 0x20});
    EXPECT_EQ(data, expected);
    auto back = Load(1);
    EXPECT_EQ(back->UnitsPerRow(), 1u);
    EXPECT_EQ(back->TotalRows(), 1u);
    EXPECT_EQ(back->LogicalOrigin(), C2iVector(-3, 4));
    EXPECT_EQ(PixelsOf(back.get()), std::vector<uint32_t> {0x80100530u});
}

// Purging drops the pixel memory and the next hold must restore it, once from the paging
// environment and once from the resource file.
TEST_F(ImageStorageEnv, PixelsSurvivePurgeAndReholdInBothEnvironments)
{
    std::mt19937 gen(9);
    auto image = Make(37, 11, [&gen](size_t i) { return i % 5 ? uint32_t(gen()) : 0xFF00FF00u; });
    const std::vector<uint32_t> pixels = PixelsOf(image.get());
    ASSERT_TRUE(image->Purge());
    EXPECT_FALSE(image->IsAllocated());
    EXPECT_EQ(PixelsOf(image.get()), pixels);

    const Bytes data = Store(image.get(), 2);
    // 407 pixels are 1628 bytes plain. An entry of just that length would be in plain form and
    // would not begin with the packed tag.
    EXPECT_EQ(data.size() == 37 * 11 * 4, false);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 4), (Bytes {'p', 'r', 'l', 'e'}));
    auto back = Load(2);
    EXPECT_EQ(PixelsOf(back.get()), pixels);
    {
        // Changed and purged: written packed into the resource and read back.
        CImNavigator n(back.get(), {.changed = true});
        ASSERT_TRUE(n.IsValid());
        n.Row(3)[4] = CImVector(0x01020304);
    }
    ASSERT_TRUE(back->Purge());
    std::vector<uint32_t> changed = pixels;
    // Row 3, column 4 of a 37 wide image is index 115.
    changed[3 * 37 + 4] = 0x01020304;
    EXPECT_EQ(PixelsOf(back.get()), changed);
}

// Packed output exactly as long as the plain pixels is stored as big-endian pixels instead.
TEST_F(ImageStorageEnv, PackedAsLongAsPlainIsStoredPlain)
{
    std::mt19937 gen(1);
    std::vector<uint32_t> px;
    // Searches for an image whose packed form, head included, is exactly n * 4 bytes. The colours
    // are noise and hardly shrink, so it is the stretch of opaque alpha that must save the 64
    // bytes of the head; lengthening it changes the size in small steps until it matches.
    for (size_t n = 40; n < 400 && px.empty(); ++n)
        for (size_t runs = 0; runs < n && px.empty(); ++runs) {
            std::vector<uint32_t> candidate(n);
            for (size_t i = 0; i < n; ++i)
                candidate[i] = i < runs ? 0xFF000000u | (uint32_t(gen()) & 0xFFFFFF) : uint32_t(gen());
            if (kPRLEHeadBytes + Pack(candidate).size() == n * 4)
                px = candidate;
        }
    ASSERT_FALSE(px.empty());
    auto image = Make(uint32_t(px.size()), 1, [&px](size_t i) { return px[i]; });
    const Bytes data = Store(image.get(), 3);
    // At this length the size cannot tell the two forms apart, so it has to mean plain pixels, and
    // the first four bytes are the first pixel and not a tag.
    ASSERT_EQ(data.size(), px.size() * 4);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 4),
        (Bytes {uint8_t(px[0] >> 24), uint8_t(px[0] >> 16), uint8_t(px[0] >> 8), uint8_t(px[0])}));
    EXPECT_EQ(PixelsOf(image.get()), px);
    EXPECT_EQ(PixelsOf(Load(3).get()), px);
}

// With no rows the data entry has no bytes at all, not even a packed head; the width of 3 comes
// back from the header entry.
TEST_F(ImageStorageEnv, EmptyImageHasAnEmptyEntry)
{
    auto image = Make(3, 0, [](size_t) { return 0u; });
    EXPECT_TRUE(Store(image.get(), 4).empty());
    auto back = Load(4);
    EXPECT_EQ(back->UnitsPerRow(), 3u);
    EXPECT_EQ(back->TotalRows(), 0u);
}

struct SBadEntryCase {
    const char* name;
    Bytes data;
    // Too short for any form of the 2 x 2 pixels: refused when the header is restored.
    bool atLoad;
};

void PrintTo(const SBadEntryCase& c, std::ostream* os)
{
    *os << c.name;
}

// Bad data is caught at one of two points. A length that fits no form fails the load itself, while
// wrong contents of a possible length load without error and fail when the pixels are first held.
class ImageStorageBadEntries : public ImageStorageEnv, public testing::WithParamInterface<SBadEntryCase> { };

// A 2 x 2 image whose data entry is replaced: the load, or else the next hold, fails with 2.
TEST_P(ImageStorageBadEntries, AreRefusedWithInvalidFormat)
{
    auto image = Make(2, 2, [](size_t i) { return uint32_t(i); });
    Store(image.get(), 5);
    Replace(5, false, GetParam().data);
    auto back = std::make_unique<CImage>(CImCreation(resEnv.get(), 0, 0));
    CImParms parms(true, CImResRef(5, false));
    const int32_t loaded = CResourceEnv::LoadResource(resEnv.get(), *back, parms, false);
    if (GetParam().atLoad) {
        EXPECT_EQ(loaded, kErrInvalidFormat);
        // A refused load leaves the image as it was made, 0 wide and not subscribed to the
        // resource.
        EXPECT_EQ(back->UnitsPerRow(), 0u);
        EXPECT_FALSE(back->DoesSubscribe());
        return;
    }
    ASSERT_EQ(loaded, kErrNone);
    EXPECT_FALSE(back->Hold());
    EXPECT_EQ(back->SmResult(), kErrInvalidFormat);
}

// Puts the 64-byte head before the packets and then writes the tag over its first four bytes, so a
// wrong tag or the second valid one can be tried with the rest unchanged.
Bytes Packed(Bytes packets, const char* tag = "prle")
{
    Bytes out(kPRLEHeadBytes);
    PRLEWriteHead_(out.data());
    std::memcpy(out.data(), tag, 4);
    out.insert(out.end(), packets.begin(), packets.end());
    return out;
}

// Four pixels are 16 bytes plain or at least 64 + 8 = 72 packed. EntryEndsInsideThePlanes has 70
// bytes and fails at load. EntryEndsInsideTheLastPlane has 74, which passes the length check, and
// then gives the last plane 3 bytes of 4.
INSTANTIATE_TEST_SUITE_P(ImageStorage, ImageStorageBadEntries,
    testing::Values(SBadEntryCase {"OneByte", Bytes(1, 0), true},
        SBadEntryCase {"SixtyThreeBytes", Bytes(63, 0), true},
        SBadEntryCase {"WrongTag", Packed({0x04, 1, 0x04, 2, 0x04, 3, 0x04, 4}, "prlf"), false},
        SBadEntryCase {"PacketsOverrunAPlane", Packed({0x05, 1, 0x04, 2, 0x04, 3, 0x04, 4}), false},
        SBadEntryCase {"EntryEndsInsideThePlanes", Packed({0x04, 1, 0x04, 2, 0x84, 3}), true},
        SBadEntryCase {
            "EntryEndsInsideTheLastPlane", Packed({0x04, 1, 0x04, 2, 0x04, 3, 0x83, 4, 5, 6}), false}),
    [](const testing::TestParamInfo<SBadEntryCase>& info) { return std::string(info.param.name); });

struct SClaimCase {
    const char* name;
    Bytes header;
    bool emptyData;
};

void PrintTo(const SClaimCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImageStorageOverclaims : public ImageStorageEnv, public testing::WithParamInterface<SClaimCase> { };

// A 2 x 2 resource (an 84-byte packed entry) whose header is replaced by one its data cannot fill:
// every way of loading it fails with 2 before pixel memory is asked for, and nothing is made.
TEST_P(ImageStorageOverclaims, AreRefusedWhenTheHeaderIsRestored)
{
    auto image = Make(2, 2, [](size_t i) { return uint32_t(i) * 0x01030507u; });
    // Each plane has four different bytes and becomes a five-byte literal: 64 + 4 * 5 = 84.
    ASSERT_EQ(Store(image.get(), 7).size(), 84u);
    Replace(7, true, GetParam().header);
    if (GetParam().emptyData) {
        Replace(7, false, {});
    }
    const CImParms parms(true, CImResRef(7, false));
    // Given a shape of its own, 3 x 1, so that the checks below can tell an untouched image from
    // one reset to zero.
    auto back = std::make_unique<CImage>(CImCreation(resEnv.get(), 3, 1));
    // The load gets a copy, and the calls after it use the same unchanged parameters.
    CImParms loadParms = parms;
    EXPECT_EQ(CResourceEnv::LoadResource(resEnv.get(), *back, loadParms, false), kErrInvalidFormat);
    EXPECT_EQ(back->UnitsPerRow(), 3u);
    EXPECT_EQ(back->TotalRows(), 1u);
    EXPECT_FALSE(back->DoesSubscribe());
    // Starts as a pointer that is not null and is not followed here, so the null expected
    // afterwards shows that the failing call set it. The same is done before the other two calls.
    CImage* made = reinterpret_cast<CImage*>(this);
    EXPECT_EQ(CreateImage(made, CImCreation(resEnv.get(), 0, 0), parms), kErrInvalidFormat);
    EXPECT_EQ(made, nullptr);
    made = reinterpret_cast<CImage*>(this);
    EXPECT_EQ(CreateImageResource(made, CImCreation(resEnv.get(), 0, 0), parms), kErrInvalidFormat);
    EXPECT_EQ(made, nullptr);
    made = reinterpret_cast<CImage*>(this);
    EXPECT_EQ(LoadSharedImage(made, CImCreation(resEnv.get(), 0, 0), parms), kErrInvalidFormat);
    EXPECT_EQ(made, nullptr);
}

// 4096 x 4096 pixels would need over a million bytes even as 127-runs, and 255 pixels need 64 + 24
// = 88, four more than there are. In the last case the header is right, but an entry of 0 bytes is
// neither 16 plain nor 72 packed.
INSTANTIATE_TEST_SUITE_P(ImageStorage, ImageStorageOverclaims,
    testing::Values(SClaimCase {"FourGigabytesOfPaddedRows", Header(4, 8, 196640, 21093), false},
        SClaimCase {"SixtyFourMegabytesPacked", Header(4, 4096, 0, 4096), false},
        // 84 bytes give 254 pixels at most: two 127-runs a plane, four bytes to spare.
        SClaimCase {"MorePixelsThanItsPacketsCanGive", Header(4, 255, 0, 1), false},
        SClaimCase {"ItsOwnShapeWithAnEmptyEntry", Header(4, 2, 0, 2), true}),
    [](const testing::TestParamInfo<SClaimCase>& info) { return std::string(info.param.name); });

TEST_F(ImageStorageEnv, RleTwoTagReadsLikePrle)
{
    auto image = Make(2, 2, [](size_t i) { return uint32_t(i); });
    Store(image.get(), 6);
    CResEntry entry;
    ASSERT_TRUE(resEnv->GetResEntry(CImResRef(6, false), entry));
    // Alpha is a run of four 0xFF, red the literal 1 to 4, green and blue are zero differences.
    // Both colours therefore repeat red, and the pixels come out as greys.
    const Bytes data = Packed({0x04, 0xFF, 0x84, 1, 2, 3, 4, 0x04, 0, 0x04, 0}, "rle2");
    CCmFile* file = resEnv->Storage();
    ASSERT_EQ(file->AllocateEntry(entry.DataR(), uint32_t(data.size())), kErrNone);
    ASSERT_EQ(file->WriteEntry(entry.DataR(), reinterpret_cast<const char*>(data.data())), kErrNone);
    auto back = Load(6);
    EXPECT_EQ(PixelsOf(back.get()), (std::vector<uint32_t> {0xFF010101, 0xFF020202, 0xFF030303, 0xFF040404}));
}

struct SHeaderMsgCase {
    const char* name;
    Bytes header;
    int32_t result;
};

void PrintTo(const SHeaderMsgCase& c, std::ostream* os)
{
    *os << c.name;
}

// Sends the header to the image's storage procedure directly, without a resource file. The
// procedure answers true or false, and the reason for a refusal is found in SmResult.
class ImageStorageHeaderMessages : public ImageStorageEnv,
                                   public testing::WithParamInterface<SHeaderMsgCase> { };

TEST_P(ImageStorageHeaderMessages, ApplyOrRefuseTheShape)
{
    const SHeaderMsgCase& c = GetParam();
    auto image = Make(5, 5, [](size_t) { return 0u; });
    // A smaller active area than the image, so that the check at the end can see it replaced by
    // the full 3 rows and 4 columns of the new shape.
    image->SetActiveArea(CiRect(1, 1, 2, 2));
    CMemBlock record(c.header.size(), CMemPool::Objects());
    std::memcpy(record.Get(), c.header.data(), c.header.size());
    CImage* target = image.get();
    // Restoring happens while the image has no storage; with a pool limit of 0 recovery may have
    // purged it already.
    if (target->IsAllocated()) {
        ASSERT_TRUE(target->Purge());
    }
    ASSERT_FALSE(target->IsAllocated());
    EXPECT_EQ(CImage::StorageP(target, CSpoolMem::kStApplyPersistency, &record), c.result == kErrNone);
    if (c.result != kErrNone) {
        EXPECT_EQ(target->SmResult(), c.result);
        // A refused header must not change the shape, so the width is still 5.
        EXPECT_EQ(target->UnitsPerRow(), 5u);
        return;
    }
    EXPECT_EQ(target->UnitsPerRow(), 4u);
    EXPECT_EQ(target->TotalRows(), 3u);
    EXPECT_EQ(target->ActiveArea(), CiRect(0, 0, 3, 4));
}

INSTANTIATE_TEST_SUITE_P(ImageStorage, ImageStorageHeaderMessages,
    testing::Values(SHeaderMsgCase {"Good", Header(4, 4, 0, 3), kErrNone},
        SHeaderMsgCase {"ThreeBytesPerUnit", Header(3, 4, 0, 3), kErrParam},
        SHeaderMsgCase {"RowBytesTwelveForWidthFour", Header(4, 4, 12, 3), kErrParam},
        SHeaderMsgCase {"TooLarge", Header(4, 0x10000, 0, 0x4000), kErrSize},
        SHeaderMsgCase {"WrongTag", WithByte(Header(4, 4, 0, 3), 4, 'x'), kErrInvalidFormat}),
    [](const testing::TestParamInfo<SHeaderMsgCase>& info) { return std::string(info.param.name); });

// The opposite direction: the image reports the size of its header record and then fills one in.
// The record carries the real row length, 3 * 4 = 12, and not the 0 that a header may use for rows
// without padding.
TEST_F(ImageStorageEnv, HeaderMessagesAnswerEightyAndTheShape)
{
    auto image = Make(3, 2, [](size_t) { return 0u; });
    image->SetLogicalOrigin(C2iVector(5, -6));
    image->SetActiveArea(CiRect(0, 1, 2, 3));
    uint32_t size = 0;
    EXPECT_TRUE(CImage::StorageP(image.get(), CSpoolMem::kStPersistencySize, &size));
    EXPECT_EQ(size, 80u);
    CMemBlock record(80, CMemPool::Objects());
    EXPECT_TRUE(CImage::StorageP(image.get(), CSpoolMem::kStBuildPersistency, &record));
    SImageHeader h;
    ASSERT_EQ(ImageHeaderDecode_(reinterpret_cast<const uint8_t*>(record.Get()), 80, h), kErrNone);
    EXPECT_EQ(h.unitsPerRow, 3u);
    EXPECT_EQ(h.bytesPerRow, 12u);
    EXPECT_EQ(h.totalRows, 2u);
    EXPECT_EQ(h.originX, 5);
    EXPECT_EQ(h.originY, -6);
    EXPECT_EQ(h.activeLeft, 1);
    EXPECT_EQ(h.activeRight, 3);
    // These messages are answered with false; the image itself is passed as the argument.
    for (const auto msg : {CSpoolMem::kStReadPost, CSpoolMem::kStWritePre, CSpoolMem::kStWritePost})
        EXPECT_FALSE(CImage::StorageP(image.get(), msg, image.get()));
}
