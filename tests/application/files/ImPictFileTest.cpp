#include "application/files/ImPictFile.h"

#include "framework/foundation/ResultCodes.h"
#include "tests/application/files/ImageFileFixture.h"
#include "tests/application/files/PictBytes.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using imfiletest::ImageFileTest;
using picttest::Bytes;
using picttest::SPict;

namespace {

struct SRead {
    int32_t size = -1;
    int32_t pixels = -1;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> image;
};

// GetSize, then ReadPixels into an image the reader makes.
SRead ReadPict(const Bytes& bytes)
{
    SRead out;
    CImPictFile reader(bytes.data(), bytes.size());
    out.size = reader.GetSize(out.width, out.height);
    if (out.size != kErrNone)
        return out;
    out.pixels = reader.ReadPixels(true);
    if (out.pixels == kErrNone && reader.Image())
        out.image = imagetest::Pixels(*reader.Image());
    return out;
}

// GetSize, then ReadPixels into the given image; the read's code, or the size's when that fails
// (a failure of the test).
int32_t ReadPictInto(const Bytes& bytes, CImage* image)
{
    CImPictFile reader(bytes.data(), bytes.size());
    int32_t w = 0;
    int32_t h = 0;
    const int32_t size = reader.GetSize(w, h);
    EXPECT_EQ(size, kErrNone);
    if (size != kErrNone)
        return size;
    reader.SetImage(image);
    return reader.ReadPixels(false);
}

std::vector<uint32_t> Colours(size_t n, uint32_t seed, bool withAlpha)
{
    std::vector<uint32_t> out = imfiletest::Colours(n, seed);
    uint32_t state = seed ^ 0x5A5A;
    for (uint32_t& p : out) {
        state = state * 214013 + 2531011;
        p |= withAlpha ? (state >> 16 & 0xFF) << 24 : 0xFF000000u;
    }
    return out;
}

SPict DirectPict(int32_t width, int32_t height, uint16_t components, uint32_t seed)
{
    SPict p;
    p.width = width;
    p.height = height;
    p.cmpCount = components;
    p.pixels = Colours(size_t(width) * size_t(height), seed, components == 4);
    return p;
}

// An opcode with a region, a long comment and two other opcodes, as they may precede a pixel map.
Bytes LeadingOpcodes()
{
    Bytes b;
    picttest::Be16(b, 0x0001);
    picttest::Be16(b, 10);
    for (uint32_t v : {0u, 0u, 100u, 100u})
        picttest::Be16(b, v);
    picttest::Be16(b, 0x00A1);
    picttest::Be16(b, 100);
    picttest::Be16(b, 6);
    for (uint8_t c : {uint8_t(0x00), uint8_t(0x98), uint8_t(0x00), uint8_t(0x9A), uint8_t(0), uint8_t(0)})
        b.push_back(c);
    picttest::Be16(b, 0x001E);
    picttest::Be16(b, 0x0000);
    return b;
}

} // namespace

class ImPictFile : public ImageFileTest { };

TEST_F(ImPictFile, DirectPixelsAreOpaqueWithThreeComponentsAndTakeAlphaFromTheFirstPlaneWithFour)
{
    for (uint16_t components : {uint16_t(3), uint16_t(4)})
        for (uint16_t packType : {uint16_t(0), uint16_t(4)}) {
            SCOPED_TRACE(testing::Message() << components << " components, packing " << packType);
            SPict p = DirectPict(7, 5, components, 11u + components);
            p.packType = packType;
            const SRead r = ReadPict(picttest::Direct(p));
            ASSERT_EQ(r.size, kErrNone);
            EXPECT_EQ(r.width, 7);
            EXPECT_EQ(r.height, 5);
            ASSERT_EQ(r.pixels, kErrNone);
            EXPECT_EQ(r.image, p.pixels);
        }
}

TEST_F(ImPictFile, OpcodesBeforeThePixelMapAreSteppedOver)
{
    SPict p = DirectPict(3, 2, 3, 5);
    p.before = LeadingOpcodes();
    const SRead r = ReadPict(picttest::Direct(p));
    ASSERT_EQ(r.size, kErrNone);
    ASSERT_EQ(r.pixels, kErrNone);
    EXPECT_EQ(r.image, p.pixels);
}

TEST_F(ImPictFile, IndexedPixelsTakeTheirColourTableEntry)
{
    SPict p;
    p.width = 4;
    p.height = 3;
    p.table = Colours(256, 9, false);
    p.pixels = {200, 200, 200, 200, 0, 1, 255, 200, 7, 7, 7, 128};
    const SRead r = ReadPict(picttest::Indexed(p));
    ASSERT_EQ(r.size, kErrNone);
    ASSERT_EQ(r.pixels, kErrNone);
    std::vector<uint32_t> expected;
    for (uint32_t i : p.pixels)
        expected.push_back(0xFF000000u | (p.table[i] & 0xFFFFFF));
    EXPECT_EQ(r.image, expected);
}

TEST_F(ImPictFile, RowBytesUpTo250ReadOneByteCountsAndLargerReadWords)
{
    // A wide picture: rows of 260 bytes need word counts, yet the row bytes value decides.
    for (uint32_t rowBytes : {250u, 251u, 252u, 0x8000u | 250u, 0x8000u | 252u}) {
        SCOPED_TRACE(rowBytes);
        SPict p;
        p.width = 130;
        p.height = 2;
        p.rowBytes = rowBytes;
        p.table = Colours(256, 3, false);
        for (int32_t i = 0; i < p.width * p.height; ++i)
            p.pixels.push_back(uint32_t(i * 37 % 256));
        const SRead r = ReadPict(picttest::Indexed(p));
        ASSERT_EQ(r.size, kErrNone);
        ASSERT_EQ(r.pixels, kErrNone);
        EXPECT_EQ(r.image[129], 0xFF000000u | (p.table[129 * 37 % 256] & 0xFFFFFF));
        EXPECT_EQ(r.image[259], 0xFF000000u | (p.table[259 * 37 % 256] & 0xFFFFFF));
    }
}

TEST_F(ImPictFile, GivenImageIsFilledWhenItsSizeMatchesAndLeftAloneOtherwise)
{
    const SPict p = DirectPict(6, 4, 4, 21);
    const Bytes bytes = picttest::Direct(p);
    struct SCase {
        uint32_t width;
        uint32_t height;
        int32_t expected;
    };
    for (const SCase& c : {SCase {6, 4, kErrNone}, SCase {5, 4, kErrParam}, SCase {6, 5, kErrParam}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        std::unique_ptr<CImage> image = imagetest::MakeImage(c.width, c.height);
        const std::vector<uint32_t> before(size_t(c.width) * c.height, 0x12345678u);
        imagetest::Fill(*image, before);
        EXPECT_EQ(ReadPictInto(bytes, image.get()), c.expected);
        EXPECT_EQ(imagetest::Pixels(*image), c.expected == kErrNone ? p.pixels : before);
    }
}

TEST_F(ImPictFile, DamagedRowsLeaveAGivenImageUntouched)
{
    const SPict p = DirectPict(4, 3, 3, 8);
    Bytes bytes = picttest::Direct(p);
    bytes.resize(bytes.size() - 2);
    std::unique_ptr<CImage> image = imagetest::MakeImage(4, 3);
    const std::vector<uint32_t> before(12, 0xCAFEF00Du);
    imagetest::Fill(*image, before);
    EXPECT_EQ(ReadPictInto(bytes, image.get()), kErrInvalidFormat);
    EXPECT_EQ(imagetest::Pixels(*image), before);
}

TEST_F(ImPictFile, PictureBytesAreNotChangedByReading)
{
    const Bytes bytes = picttest::Direct(DirectPict(3, 3, 3, 4));
    const Bytes copy = bytes;
    CImPictFile reader(bytes.data(), bytes.size());
    int32_t w = 0;
    int32_t h = 0;
    ASSERT_EQ(reader.GetSize(w, h), kErrNone);
    ASSERT_EQ(reader.ReadPixels(true), kErrNone);
    ASSERT_EQ(reader.GetSize(w, h), kErrNone);
    EXPECT_EQ(bytes, copy);
}

TEST_F(ImPictFile, MalformedPicturesAnswerTheirCodes)
{
    const SPict good = DirectPict(4, 2, 3, 2);
    SPict indexed;
    indexed.width = 2;
    indexed.height = 1;
    indexed.table = {0x112233, 0x445566};
    indexed.pixels = {0, 1};
    const size_t map = 40 + 2;
    struct SCase {
        const char* name;
        std::function<Bytes()> make;
        int32_t size;
        int32_t pixels;
    };
    auto direct = [good](auto change) {
        return [good, change] {
            SPict p = good;
            change(p);
            return picttest::Direct(p);
        };
    };
    // The good picture cut to its first size bytes.
    auto cut = [good](size_t size) {
        return [good, size] {
            Bytes b = picttest::Direct(good);
            b.resize(size);
            return b;
        };
    };
    // The good picture up to its first row, then the row bytes append adds.
    auto rows = [good](auto append) {
        return [good, append] {
            Bytes b = picttest::Direct(good);
            b.resize(map + 68);
            append(b);
            return b;
        };
    };
    const std::vector<SCase> cases = {
        {"shorter than the header", cut(39), kErrInvalidFormat, -1},
        {"version opcode", direct([](SPict& p) { p.versionOp = 0x1101; }), kErrKeyCode, -1},
        {"version", direct([](SPict& p) { p.version = 0x0001; }), kErrNotFound, -1},
        {"header opcode", direct([](SPict& p) { p.headerOp = 0x0C01; }), kErrNotFound, -1},
        {"no pixel map",
            [good] {
                Bytes b = picttest::Direct(good);
                b.resize(40);
                picttest::Be16(b, 0x00FF);
                return b;
            },
            kErrInvalidFormat, -1},
        {"pixel map cut short", cut(map + 60), kErrInvalidFormat, -1},
        {"clip region past the end", direct([](SPict& p) {
             p.before = {0x00, 0x01, 0xFF, 0xF0};
         }),
            kErrInvalidFormat, -1},
        {"empty bounds", direct([](SPict& p) {
             p.width = 0;
             p.pixels.clear();
         }),
            kErrInvalidFormat, -1},
        {"pixel size", direct([](SPict& p) { p.pixelSize = 16; }), kErrNone, kErrInvalidFormat},
        {"pixel type", direct([](SPict& p) { p.pixelType = 0; }), kErrNone, kErrInvalidFormat},
        {"component count", direct([](SPict& p) { p.cmpCount = 2; }), kErrNone, kErrInvalidFormat},
        {"packing type", direct([](SPict& p) { p.packType = 1; }), kErrNone, kErrInvalidFormat},
        {"last row cut short",
            [good] {
                Bytes b = picttest::Direct(good);
                b.pop_back();
                return b;
            },
            kErrNone, kErrInvalidFormat},
        {"row count past the end", rows([](Bytes& b) {
             b.push_back(200);
             b.push_back(0);
             b.push_back(0);
             b.push_back(0);
             b.push_back(0);
             b.push_back(0);
         }),
            kErrNone, kErrInvalidFormat},
        {"fewer bytes than two rows need", rows([](Bytes& b) {
             b.push_back(2);
             b.push_back(0xFD);
             b.push_back(1);
             b.push_back(0);
             b.push_back(0);
         }),
            kErrInvalidFormat, -1},
        // 30000 by 20000 pixels would take 2.4 GB; their rows at least 9.3 MB of the picture.
        {"frame larger than its bytes could fill",
            [good] {
                Bytes b = picttest::Direct(good);
                picttest::SetBe16(b, map + 4 + 6, 10 + 20000);
                picttest::SetBe16(b, map + 4 + 8, 20 + 30000);
                return b;
            },
            kErrInvalidFormat, -1},
        {"run past the row buffer", rows([](Bytes& b) {
             // One repeat of 129 bytes per run: 10 runs overflow a 250-byte buffer.
             b.push_back(20);
             for (int i = 0; i < 10; ++i) {
                 b.push_back(0x80);
                 b.push_back(7);
             }
         }),
            kErrNone, kErrInvalidFormat},
        {"row shorter than its planes", rows([](Bytes& b) {
             for (int y = 0; y < 2; ++y) {
                 b.push_back(2);
                 b.push_back(0xFE);
                 b.push_back(1);
             }
         }),
            kErrNone, kErrInvalidFormat},
        {"index past the colour table",
            [indexed] {
                SPict p = indexed;
                p.pixels = {0, 2};
                return picttest::Indexed(p);
            },
            kErrNone, kErrInvalidFormat},
        {"colour table past the end",
            [indexed] {
                Bytes b = picttest::Indexed(indexed);
                picttest::SetBe16(b, map + 52, 300);
                return b;
            },
            kErrInvalidFormat, -1},
        {"indexed pixel size",
            [indexed] {
                SPict p = indexed;
                p.pixelSize = 4;
                return picttest::Indexed(p);
            },
            kErrNone, kErrInvalidFormat},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SRead r = ReadPict(c.make());
        EXPECT_EQ(r.size, c.size);
        EXPECT_EQ(r.pixels, c.pixels);
    }
    CImPictFile none(nullptr, 0);
    int32_t w = 0;
    int32_t h = 0;
    EXPECT_EQ(none.GetSize(w, h), kErrTagCode);
}

TEST_F(ImPictFile, EveryPrefixOfAPictureIsRefusedOrReadWhole)
{
    SPict p = DirectPict(5, 3, 4, 6);
    p.before = LeadingOpcodes();
    const Bytes bytes = picttest::Direct(p);
    for (size_t n = 0; n < bytes.size(); ++n) {
        const Bytes prefix(bytes.begin(), bytes.begin() + ptrdiff_t(n));
        const SRead r = ReadPict(prefix);
        EXPECT_TRUE(r.size != kErrNone || r.pixels != kErrNone) << n;
    }
}

TEST_F(ImPictFile, PackBitsRepeatsAndCopies)
{
    const Bytes row = {6, 0x02, 1, 2, 3, 0x80, 9};
    std::vector<uint8_t> buffer(250, 0);
    size_t used = 0;
    size_t produced = 0;
    ASSERT_EQ(CImPictFile::UnpackPictRow(
                  row.data(), row.size(), buffer.data(), buffer.size(), true, used, produced),
        kErrNone);
    EXPECT_EQ(used, 7u);
    EXPECT_EQ(produced, 3u + 129u);
    const Bytes words = {0x00, 0x06, 0x02, 1, 2, 3, 0x80, 9};
    ASSERT_EQ(CImPictFile::UnpackPictRow(
                  words.data(), words.size(), buffer.data(), buffer.size(), false, used, produced),
        kErrNone);
    EXPECT_EQ(used, 8u);
    ASSERT_EQ(produced, 3u + 129u);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(buffer[3], 9);
    EXPECT_EQ(buffer[131], 9);
}

TEST_F(ImPictFile, FileFormSkipsThe512ByteHeader)
{
    const SPict p = DirectPict(3, 2, 3, 17);
    Bytes file(512, 0xEE);
    const Bytes picture = picttest::Direct(p);
    file.insert(file.end(), picture.begin(), picture.end());
    CImPictFile reader(Write("picture.pct", file));
    ASSERT_EQ(reader.LoadFile(), kErrNone);
    int32_t w = 0;
    int32_t h = 0;
    ASSERT_EQ(reader.GetSize(w, h), kErrNone);
    ASSERT_EQ(reader.ReadPixels(true), kErrNone);
    EXPECT_EQ(imagetest::Pixels(*reader.Image()), p.pixels);

    CImPictFile shortFile(Write("short.pct", Bytes(100, 0)));
    EXPECT_EQ(shortFile.LoadFile(), kErrInvalidFormat);
    CImPictFile missing(SpecOf("missing.pct"));
    EXPECT_NE(missing.LoadFile(), kErrNone);
}
