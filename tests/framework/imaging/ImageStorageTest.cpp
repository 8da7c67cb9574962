#include "framework/imaging/ImageStorage.h"

#include "framework/foundation/ResultCodes.h"

#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes PackPlane(const Bytes& plane)
{
    Bytes out(plane.size() + plane.size() / 64 + 4);
    out.resize(PRLEPackPlane_(plane.data(), plane.size(), out.data()));
    return out;
}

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

struct SPlaneCase {
    const char* name;
    Bytes plane;
    Bytes packed;
};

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
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint32_t(c.plane[i]) << 16;
    const Bytes packed = Pack(px);
    std::vector<uint32_t> back(px.size());
    ASSERT_EQ(PRLEExpand_(packed.data(), packed.size(), back.data(), back.size()), kErrNone);
    EXPECT_EQ(back, px);
}

const Bytes kNoTriples130 = NoTriples(130);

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
    EXPECT_EQ(px[0], 0x80100530u);
}

TEST(ImageStorage, RandomImagesRoundTripWithinTheWorstCase)
{
    std::mt19937 gen(55);
    for (int round = 0; round < 200; ++round) {
        const size_t n = gen() % 700;
        // Few distinct values make runs; every fourth image is noise.
        const uint32_t mask = round % 4 == 0 ? 0xFFFFFFFF : 0x01010101u * (gen() % 4);
        std::vector<uint32_t> px(n);
        for (uint32_t& p : px)
            p = uint32_t(gen()) & mask;
        const Bytes packed = Pack(px);
        ASSERT_LE(packed.size(), PRLEMaxBytes_(n));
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

struct SExpandCase {
    const char* name;
    Bytes in;
    size_t pixels;
};

void PrintTo(const SExpandCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImageStorageBadPackets : public testing::TestWithParam<SExpandCase> { };

TEST_P(ImageStorageBadPackets, AreRefusedWithInvalidFormat)
{
    const SExpandCase& c = GetParam();
    std::vector<uint32_t> px(c.pixels);
    // Each input is copied to a buffer of exactly its size, so any read past it shows under ASan.
    Bytes in(c.in);
    EXPECT_EQ(PRLEExpand_(in.data(), in.size(), px.data(), px.size()), kErrInvalidFormat);
}

INSTANTIATE_TEST_SUITE_P(ImageStorage, ImageStorageBadPackets,
    testing::Values(SExpandCase {"RunOverrunsPlane", {0x03, 1}, 2},
        SExpandCase {"LiteralOverrunsPlane", {0x83, 1, 2, 3}, 2},
        SExpandCase {"RunAcrossPlanes", {0x02, 1, 0x02, 1, 0x04, 1}, 2},
        SExpandCase {"EndsBeforeLastPlane", {0x81, 1, 0x81, 2, 0x81, 3}, 1},
        SExpandCase {"EndsInsideLiteral", {0x84, 1, 2}, 4},
        SExpandCase {"EndsAfterRunHeader", {0x81, 1, 0x81, 2, 0x81, 3, 0x01}, 1},
        SExpandCase {"Empty", {}, 1}),
    [](const testing::TestParamInfo<SExpandCase>& info) { return std::string(info.param.name); });

TEST(ImageStorage, MaxBytesIsExactForEveryCount)
{
    EXPECT_EQ(PRLEMaxBytes_(0), 16u);
    EXPECT_EQ(PRLEMaxBytes_(1), 20u);
    EXPECT_EQ(PRLEMaxBytes_(16), 81u);
    // Past 66,076,419 pixels the 32-bit product would wrap; here it keeps growing.
    EXPECT_EQ(PRLEMaxBytes_(66076420), 268435456u + 16u);
    EXPECT_EQ(PRLEMaxBytes_(UINT32_MAX), uint64_t(UINT32_MAX) * 65 / 16 + 16);
}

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
        SHeaderCase {"RowBytesWrapInThirtyTwoBits", Header(4, 0x40000001, 4, 1), kErrParam},
        SHeaderCase {"PackedRowTooLong", Header(4, 0x40000000, 0, 1), kErrSize},
        SHeaderCase {"WidthTimesRowsTooLarge", Header(4, 0x10000, 0, 0x4000), kErrSize},
        SHeaderCase {"LargestThatFits", Header(4, 0x3FFFFFFF, 0, 1), kErrNone}),
    [](const testing::TestParamInfo<SHeaderCase>& info) { return std::string(info.param.name); });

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
