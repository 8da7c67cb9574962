/*
 * Builds TIFF files and LZW code streams in memory and checks what the reader, the decoder and its
 * string table make of them. A test describes a file as directory entries and strips; the builder
 * lays it out in the chosen byte order, and it is written to the test folder and read back in
 * bands of 32-bit pixels. The decoder tests leave the file out and feed packed codes straight to
 * the decoder. The last test reads files made by other programs, so that the reader is not
 * measured against this builder alone.
 */
#include "application/files/ImTiffFile.h"

#include "application/files/TiffLZWDecode.h"
#include "application/files/TiffStringTable.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/files/ImageFileFixture.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using imfiletest::Append;
using imfiletest::Bytes;
using imfiletest::ImageFileTest;
using imfiletest::SBanded;

namespace {

// Type codes of the TIFF format. SHORT values are written in two bytes, the others used here in
// units of four.
constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
constexpr uint16_t kRational = 5;

struct SEntry {
    uint16_t tag;
    uint16_t type;
    // A rational takes two numbers, numerator then denominator, so {300, 2} is the single value
    // 150.
    std::vector<uint32_t> values;
};

// A TIFF file put together field by field in either byte order: the header, one directory with the
// entries in the order given (values longer than four bytes after it), then the strips, whose
// offsets are filled in as StripOffsets (SHORT or LONG) unless the entries already hold the tag.
struct STiff {
    bool big = false;
    // The builder sorts these by tag, as the format demands, so a test can append them in whatever
    // order suits it.
    std::vector<SEntry> entries;
    std::vector<Bytes> strips;
    // Used for offsets the builder adds itself. SHORT needs every strip to start below 65,536.
    uint16_t offsetType = kLong;
};

Bytes Encode(const SEntry& e, bool big)
{
    Bytes out;
    for (uint32_t v : e.values) {
        if (e.type == kShort)
            imfiletest::Put16(out, v, big);
        else
            imfiletest::Put32(out, v, big);
    }
    return out;
}

Bytes Tiff(const STiff& t)
{
    std::vector<SEntry> entries = t.entries;
    const bool hasOffsets
        = std::any_of(entries.begin(), entries.end(), [](const SEntry& e) { return e.tag == 273; });
    // Offsets given by a test go into the file unchanged, even wrong ones. Otherwise zeros of the
    // right number are added first, because the size of this entry helps decide where the strips
    // start.
    if (!hasOffsets && !t.strips.empty())
        entries.push_back({273, t.offsetType, std::vector<uint32_t>(t.strips.size(), 0)});
    std::sort(entries.begin(), entries.end(), [](const SEntry& a, const SEntry& b) { return a.tag < b.tag; });
    // Two bytes for the count, twelve for each entry and four for the offset of the next
    // directory. Seven entries take 2 + 84 + 4 = 90 bytes, so with the 8-byte header the next free
    // byte is 98.
    const uint32_t ifdBytes = 2 + 12 * uint32_t(entries.size()) + 4;
    // Where the values that do not fit the entries go, and after them the strips.
    uint32_t extra = 8 + ifdBytes;
    for (const SEntry& e : entries) {
        const size_t n = Encode(e, t.big).size();
        // Up to four bytes sit inside the entry and need no room after the directory.
        if (n > 4)
            extra += uint32_t(n);
    }
    uint32_t stripAt = extra;
    for (SEntry& e : entries)
        if (e.tag == 273 && !hasOffsets)
            for (size_t s = 0; s < t.strips.size(); ++s) {
                // Example with eight entries and strips of 2, 2 and 1 bytes: the directory ends at
                // 110, three SHORT offsets take six bytes more, and the strips start at 116, 118
                // and 120.
                e.values[s] = stripAt;
                stripAt += uint32_t(t.strips[s].size());
            }
    Bytes out = t.big ? Bytes {'M', 'M', 0, 42} : Bytes {'I', 'I', 42, 0};
    imfiletest::Put32(out, 8, t.big);
    imfiletest::Put16(out, uint32_t(entries.size()), t.big);
    Bytes values;
    // Moves through the entries in the same order as the size count above, so each offset written
    // matches the place where its values land.
    uint32_t valueAt = 8 + ifdBytes;
    for (const SEntry& e : entries) {
        imfiletest::Put16(out, e.tag, t.big);
        imfiletest::Put16(out, e.type, t.big);
        // The count is in values, not in numbers, and a rational is made of two numbers.
        imfiletest::Put32(
            out, e.type == kRational ? uint32_t(e.values.size() / 2) : uint32_t(e.values.size()), t.big);
        Bytes v = Encode(e, t.big);
        if (v.size() > 4) {
            imfiletest::Put32(out, valueAt, t.big);
            valueAt += uint32_t(v.size());
            Append(values, v);
        } else {
            // A short value stands at the start of the field in both byte orders, with zeros after
            // it.
            v.resize(4, 0);
            Append(out, v);
        }
    }
    // A zero offset ends the chain: there is no second directory.
    imfiletest::Put32(out, 0, t.big);
    Append(out, values);
    for (const Bytes& s : t.strips)
        Append(out, s);
    return out;
}

// The required entries of a width x height image of 8-bit samples.
std::vector<SEntry> Basic(
    uint32_t width, uint32_t height, uint32_t samples, uint32_t photometric, uint32_t compression = 1)
{
    // RowsPerStrip is left out, which makes the whole image one strip. Bits per sample is repeated
    // for each sample; with four samples it takes eight bytes and moves behind the directory.
    return {{256, kLong, {width}}, {257, kShort, {height}}, {258, kShort, std::vector<uint32_t>(samples, 8)},
        {259, kShort, {compression}}, {262, kShort, {photometric}}, {277, kShort, {samples}}};
}

SBanded ReadBanded(const CFileSp& spec, int32_t bandRows)
{
    return imfiletest::ReadBandedWith<CImTiffFile>(
        spec, bandRows, [](const CImTiffFile& reader) { return reader.IsAtEnd(); });
}

// A palette map of 256 16-bit values with the high byte f(i).
std::vector<uint32_t> Map(std::function<uint32_t(uint32_t)> f)
{
    std::vector<uint32_t> out;
    // The low byte 0x11 must have no effect. A reader that took the wrong half of the value would
    // give 0x11 for every colour.
    for (uint32_t i = 0; i < 256; ++i)
        out.push_back(f(i) << 8 | 0x11);
    return out;
}

// Codes packed most significant bit first, each at its own width.
class CCodePacker {
public:
    void Put(uint32_t code, uint32_t width)
    {
        // Code 256 in nine bits gives 0x80 and the first bit of a second byte. 'a' in nine bits
        // then completes that byte to 0x18 and starts a third with 0x40. Unused bits at the end
        // stay zero.
        for (uint32_t b = width; b-- > 0;) {
            if (m_bits % 8 == 0)
                bytes.push_back(0);
            if (code >> b & 1)
                bytes.back() = uint8_t(bytes.back() | 0x80 >> (m_bits % 8));
            ++m_bits;
        }
    }
    Bytes bytes;

private:
    // Counts all bits written so far; the remainder by 8 is the position in the last byte.
    uint32_t m_bits = 0;
};

} // namespace

TEST_F(ImageFileTest, TiffInEitherByteOrderGivesTheSamePixels)
{
    const std::vector<uint32_t> red = Map([](uint32_t i) { return i; });
    const std::vector<uint32_t> green = Map([](uint32_t i) { return 255 - i; });
    std::vector<uint32_t> blue = Map([](uint32_t i) { return i ^ 0x5A; });
    // The formula would give 0x5811 here. The round value 0x8000 shows that the high byte is taken
    // as it is.
    blue[2] = 0x8000;
    std::vector<uint32_t> colorMap = red;
    // The map holds all 256 reds, then the greens, then the blues, not triples.
    colorMap.insert(colorMap.end(), green.begin(), green.end());
    colorMap.insert(colorMap.end(), blue.begin(), blue.end());
    // Index 1, for example, has red 1, green 254 and blue 1 ^ 0x5A = 0x5B, which makes 0x0001FE5B.
    const std::vector<uint32_t> expectedPalette
        = {0x0000FF5Au, 0x0001FE5Bu, 0x0002FD80u, 0x00C837C8u ^ 0x5Au, 0x00FF00A5u, 0x000AF550u};
    const std::vector<uint32_t> expectedRgb = {0x00010203u, 0xFF040506u, 0x0007080Au, 0x000B0C0Du};
    for (const bool big : {false, true}) {
        STiff palette;
        palette.big = big;
        palette.entries = Basic(3, 2, 1, 3);
        palette.entries.push_back({320, kShort, colorMap});
        palette.strips = {{0, 1, 2, 200, 255, 10}};
        const SBanded p = ReadBanded(Write("palette.tif", Tiff(palette)), 32);
        ASSERT_EQ(p.begin, kErrNone) << big;
        EXPECT_EQ(p.band, kErrNone) << big;
        EXPECT_EQ(p.pixels, expectedPalette) << big << " a map entry 0x8000 gives 0x80";

        STiff rgb;
        rgb.big = big;
        rgb.entries = Basic(2, 2, 4, 2);
        rgb.entries.push_back({278, kShort, {1}});
        // Two strips of one row each. The fourth sample goes into the top byte, so 4, 5, 6, 255
        // becomes 0xFF040506.
        rgb.strips = {{1, 2, 3, 0, 4, 5, 6, 255}, {7, 8, 10, 0, 11, 12, 13, 0}};
        const SBanded r = ReadBanded(Write("rgb.tif", Tiff(rgb)), 1);
        ASSERT_EQ(r.begin, kErrNone) << big;
        EXPECT_EQ(r.band, kErrNone) << big;
        EXPECT_EQ(r.pixels, expectedRgb) << big;
    }
}

TEST_F(ImageFileTest, TiffPredictorIsUndoneOnSeveralRawStripsOnly)
{
    // With predictor 2 a sample is stored as the difference from its left neighbour: 10, 1, 1
    // stands for 10, 11, 12. The sum starts afresh in the next row, where 20, 2, 2 stands for 20,
    // 22, 24.
    const Bytes rows = {10, 1, 1, 20, 2, 2};
    for (const bool several : {false, true}) {
        STiff t;
        t.entries = Basic(3, 2, 1, 1);
        t.entries.push_back({317, kShort, {2}});
        if (several) {
            t.entries.push_back({278, kLong, {1}});
            t.strips = {{10, 1, 1}, {20, 2, 2}};
        } else {
            t.strips = {rows};
        }
        const SBanded r = ReadBanded(Write("predicted.tif", Tiff(t)), 32);
        ASSERT_EQ(r.band, kErrNone);
        const std::vector<uint32_t> undone
            = {0x0A0A0Au, 0x0B0B0Bu, 0x0C0C0Cu, 0x141414u, 0x161616u, 0x181818u};
        const std::vector<uint32_t> asStored
            = {0x0A0A0Au, 0x010101u, 0x010101u, 0x141414u, 0x020202u, 0x020202u};
        // The same six bytes come out summed when they lie in two raw strips and unchanged when
        // they lie in one.
        EXPECT_EQ(r.pixels, several ? undone : asStored) << several;
    }
}

TEST_F(ImageFileTest, TiffReaderEndsAfterTheLastBand)
{
    STiff t;
    t.entries = Basic(1, 5, 1, 1);
    t.entries.push_back({278, kShort, {2}});
    t.offsetType = kShort;
    t.strips = {{1, 2}, {3, 4}, {5}};
    CImTiffFile reader(Write("five.tif", Tiff(t)), 2);
    ASSERT_EQ(reader.BeginRead(false), kErrNone);
    EXPECT_EQ(reader.StripCount(), 3) << "SHORT offsets are 16-bit values";
    // Room for exactly five rows: the last band asks for two, but only the one row that is left
    // may be written.
    std::vector<uint32_t> pixels(5, 0);
    uint32_t* at = pixels.data();
    for (int band = 0; band < 3; ++band) {
        EXPECT_FALSE(reader.IsAtEnd());
        ASSERT_EQ(reader.ReadRow(at, 4), kErrNone);
        at += 2;
    }
    EXPECT_TRUE(reader.IsAtEnd());
    EXPECT_EQ(pixels, (std::vector<uint32_t> {0x010101u, 0x020202u, 0x030303u, 0x040404u, 0x050505u}));
    uint32_t untouched = 7;
    // Reading past the end succeeds and writes nothing, so a caller has to stop by IsAtEnd and not
    // by the result.
    EXPECT_EQ(reader.ReadRow(&untouched, 4), kErrNone);
    EXPECT_EQ(untouched, 7u);
    EXPECT_EQ(reader.CurrentRow(), 5);

    CImTiffFile skipping(Write("five.tif", Tiff(t)), 2);
    EXPECT_EQ(skipping.SkipRows(1), kErrStatus) << "not prepared";
    ASSERT_EQ(skipping.BeginRead(false), kErrNone);
    EXPECT_EQ(skipping.SkipRows(-1), kErrStatus);
    // Three rows end in the middle of the second strip, so the next read begins with that strip's
    // second row, which holds 4.
    ASSERT_EQ(skipping.SkipRows(3), kErrNone);
    uint32_t two[2] = {};
    ASSERT_EQ(skipping.ReadRow(two, 4), kErrNone);
    EXPECT_EQ(two[0], 0x040404u);
    // Skipping more rows than are left is no error and stops at the end.
    EXPECT_EQ(skipping.SkipRows(9), kErrNone);
    EXPECT_TRUE(skipping.IsAtEnd());
}

TEST_F(ImageFileTest, TiffResolutionFollowsItsUnit)
{
    // The file gives 300 across and 300 / 2 = 150 down. Unit 1 has no physical size, so 72 is used
    // across and the ratio kept with 36 down. Unit 2 is the inch. Unit 3 is the centimetre: 300 x
    // 2.54 = 762.
    for (const auto& [unit, horz, vert] :
        {std::tuple {1u, 72.0f, 36.0f}, std::tuple {2u, 300.0f, 150.0f}, std::tuple {3u, 762.0f, 381.0f}}) {
        STiff t;
        t.entries = Basic(1, 1, 1, 1);
        t.entries.push_back({282, kRational, {300, 1}});
        t.entries.push_back({283, kRational, {300, 2}});
        t.entries.push_back({296, kShort, {unit}});
        t.strips = {{0}};
        CImTiffFile reader(Write("res.tif", Tiff(t)), 0);
        ASSERT_EQ(reader.BeginRead(false), kErrNone);
        EXPECT_FLOAT_EQ(reader.HorzResolution(), horz) << unit;
        EXPECT_FLOAT_EQ(reader.VertResolution(), vert) << unit;
    }
}

TEST_F(ImageFileTest, TiffFilesOutsideTheSupportedFormsAreRefused)
{
    struct SCase {
        const char* name;
        std::function<void(STiff&)> change;
        int32_t begin;
        int32_t band;
    };
    // The helpers return a change that runs later, so their arguments are captured by value.
    auto without = [](uint16_t tag) {
        return [tag](STiff& t) {
            t.entries.erase(std::remove_if(t.entries.begin(), t.entries.end(),
                                [tag](const SEntry& e) { return e.tag == tag; }),
                t.entries.end());
        };
    };
    auto set = [](uint16_t tag, uint16_t type, std::vector<uint32_t> values) {
        return [=](STiff& t) {
            for (SEntry& e : t.entries)
                if (e.tag == tag) {
                    e.type = type;
                    e.values = values;
                    return;
                }
            t.entries.push_back({tag, type, values});
        };
    };
    auto padded = [](size_t count) {
        return [count](STiff& t) {
            // The added one stands for StripOffsets, which the builder supplies later: padded(50)
            // stops at 49 entries here and the file then holds 50.
            for (uint16_t tag = 400; t.entries.size() + 1 < count; ++tag)
                t.entries.push_back({tag, kShort, {0}});
        };
    };
    // Neighbours such as 50 and 51 entries or widths 16383 and 16384 mark the last accepted and
    // the first refused value. Where BeginRead is to fail, the band column is not looked at. The
    // largest images declare 16383 x 16383 = 268,402,689 samples over four bytes of data and must
    // be refused before a band is read.
    const SCase cases[] = {
        {"50 entries", padded(50), kErrNone, kErrNone},
        {"51 entries", padded(51), kErrInvalidFormat, 0},
        {"width 16383",
            [&](STiff& t) {
                set(256, kLong, {16383})(t);
                // The wide image needs a strip that really holds its two rows, or it would be
                // refused for missing data.
                t.strips = {Bytes(2 * 16383, 7)};
            },
            kErrNone, kErrNone},
        {"width 16384", set(256, kLong, {16384}), kErrInvalidFormat, 0},
        {"height 16384", set(257, kShort, {16384}), kErrInvalidFormat, 0},
        {"no width", without(256), kErrInvalidFormat, 0},
        {"no samples per pixel", without(277), kErrInvalidFormat, 0},
        {"16 bits per sample", set(258, kShort, {16}), kErrInvalidFormat, 0},
        {"bits per sample as LONG", set(258, kLong, {8}), kErrInvalidFormat, 0},
        {"compression 7", set(259, kShort, {7}), kErrInvalidFormat, 0},
        {"white is zero", set(262, kShort, {0}), kErrInvalidFormat, 0},
        {"palette without a map", set(262, kShort, {3}), kErrInvalidFormat, 0},
        {"RGB of one sample", set(262, kShort, {2}), kErrInvalidFormat, 0},
        {"rows per strip 0", set(278, kShort, {0}), kErrInvalidFormat, 0},
        {"rows per strip beyond the height", set(278, kLong, {0xFFFFFFFFu}), kErrNone, kErrNone},
        {"fewer strips than rows need", set(278, kShort, {1}), kErrInvalidFormat, 0},
        {"4097 strips", set(273, kLong, std::vector<uint32_t>(4097, 8)), kErrInvalidFormat, 0},
        {"strip past the end", set(273, kLong, {100000}), kErrInvalidFormat, 0},
        // The rows a header declares must come from the file.
        {"rows past the end", [](STiff& t) { t.strips[0].pop_back(); }, kErrInvalidFormat, 0},
        {"16383 x 16383 of four bytes", set(257, kShort, {16383}), kErrInvalidFormat, 0},
        {"16383 x 16383 of four packed bytes",
            [&](STiff& t) {
                set(256, kLong, {16383})(t);
                set(257, kShort, {16383})(t);
                set(259, kShort, {5})(t);
            },
            kErrInvalidFormat, 0},
        {"predictor 3", set(317, kShort, {3}), kErrInvalidFormat, 0},
    };
    for (const SCase& c : cases) {
        STiff t;
        // Every case starts from the same good 2 x 2 grey image, so a refusal comes from the one
        // change made to it.
        t.entries = Basic(2, 2, 1, 1);
        t.strips = {{1, 2, 3, 4}};
        c.change(t);
        const SBanded r = ReadBanded(Write("bad.tif", Tiff(t)), 32);
        EXPECT_EQ(r.begin, c.begin) << c.name;
        if (c.begin == kErrNone) {
            EXPECT_EQ(r.band, c.band) << c.name;
        }
    }
    Bytes order = Tiff({false, Basic(1, 1, 1, 1), {{0}}});
    // The mark becomes "IM", which is neither of the two byte orders. An empty file, checked next,
    // gives kErrStatus instead.
    order[1] = 'M';
    EXPECT_EQ(ReadBanded(Write("order.tif", order), 32).begin, kErrInvalidFormat);
    EXPECT_EQ(ReadBanded(Write("empty.tif", {}), 32).begin, kErrStatus);
}

TEST(TiffLZWDecode, CodesWidenOneEarlyAndStayAtTwelveBitsUntilAClear)
{
    // Literal codes only: each after the first adds an entry, so the table fills in order.
    CCodePacker packer;
    Bytes expected;
    uint32_t count = CTiffStringTable::kFirstFree;
    uint32_t width = 9;
    std::vector<std::pair<uint32_t, uint32_t>> switches;
    packer.Put(CTiffStringTable::kClearCode, 9);
    for (uint32_t i = 0; i < 3900; ++i) {
        // Steps of 7 visit all 256 byte values in turn, and no two neighbours are equal.
        const uint32_t byte = (i * 7) % 256;
        packer.Put(byte, width);
        expected.push_back(uint8_t(byte));
        // The first code after a clear has no predecessor and adds nothing. The count reaches
        // 4,096 at i = 3838, so the last 61 codes are read with a full table.
        if (i > 0 && count < CTiffStringTable::kCodes)
            ++count;
        // The width grows one entry early: at i = 253 the count is 511, and the next code already
        // takes ten bits although 511 still fits in nine.
        const uint32_t next = count >= 2047 ? 12 : count >= 1023 ? 11 : count >= 511 ? 10 : 9;
        if (next != width)
            switches.emplace_back(count, next);
        width = next;
    }
    EXPECT_EQ(count, 4096u) << "the table is full";
    EXPECT_EQ(switches, (std::vector<std::pair<uint32_t, uint32_t>> {{511, 10}, {1023, 11}, {2047, 12}}));
    // The clear code itself is still written in twelve bits; the codes after it are back at nine.
    packer.Put(CTiffStringTable::kClearCode, 12);
    packer.Put(65, 9);
    packer.Put(66, 9);
    packer.Put(CTiffStringTable::kEndCode, 9);
    expected.push_back(65);
    expected.push_back(66);

    CTiffStringTable table;
    ASSERT_TRUE(table.IsValid());
    CTiffLZWDecode decoder;
    // The 16 spare bytes let surplus output show up in the length.
    Bytes out(expected.size() + 16, 0);
    uint32_t length = 0;
    ASSERT_EQ(decoder.Decode(packer.bytes.data(), uint32_t(packer.bytes.size()), out.data(),
                  uint32_t(out.size()), length, table),
        kErrNone);
    ASSERT_EQ(length, expected.size());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + long(length)), expected);

    // The output never passes its buffer.
    Bytes small(100, 0);
    // A full buffer is a normal end and not an error. The table is used again just as the decode
    // above left it.
    ASSERT_EQ(
        decoder.Decode(packer.bytes.data(), uint32_t(packer.bytes.size()), small.data(), 100, length, table),
        kErrNone);
    EXPECT_EQ(length, 100u);
}

TEST(TiffLZWDecode, APoolSizedForTheStripDecodesWhatTheFullPoolDoes)
{
    // A run of one byte: every code names the string just added, one byte longer than the one
    // before, so the pool fills fastest for the bytes decoded.
    CCodePacker packer;
    packer.Put(CTiffStringTable::kClearCode, 9);
    packer.Put('a', 9);
    uint32_t width = 9;
    for (uint32_t code = CTiffStringTable::kFirstFree; code < 1100; ++code) {
        // The decoder meets each of these codes before it has added the entry, so it must build
        // the string from the previous one plus that string's own first byte.
        packer.Put(code, width);
        width = CTiffLZWDecode::WidthFor(code + 1, width);
    }
    packer.Put(CTiffStringTable::kEndCode, width);
    // Code 258 stands for 2 bytes and code 1099 for 843. The 842 codes sum to (2 + 843) x 842 / 2
    // = 355,745, and the first 'a' makes 355,746.
    const uint32_t all = 1 + (2 + 843) * 842 / 2;
    // The whole output, one byte less so that the last string is cut, and two sizes that end the
    // decode early.
    for (const uint32_t capacity : {all, all - 1, 1000u, 1u}) {
        CTiffStringTable full;
        CTiffStringTable sized(CTiffStringTable::PoolBytesFor(capacity));
        ASSERT_TRUE(sized.IsValid());
        EXPECT_LT(CTiffStringTable::PoolBytesFor(capacity), CTiffStringTable::kPoolBytes);
        CTiffLZWDecode decoder;
        Bytes expected(capacity, 0);
        Bytes out(capacity, 0);
        uint32_t expectedLength = 0;
        uint32_t length = 0;
        ASSERT_EQ(decoder.Decode(packer.bytes.data(), uint32_t(packer.bytes.size()), expected.data(),
                      capacity, expectedLength, full),
            kErrNone);
        ASSERT_EQ(decoder.Decode(packer.bytes.data(), uint32_t(packer.bytes.size()), out.data(), capacity,
                      length, sized),
            kErrNone);
        EXPECT_EQ(length, expectedLength) << capacity;
        EXPECT_EQ(out, expected) << capacity;
        // Equal counts show that both tables took in the same number of entries, not just that the
        // bytes agree.
        EXPECT_EQ(sized.Count(), full.Count()) << capacity;
    }
    // The size is capped at the full pool. 2^40 also needs the 64-bit parameter, as its low 32
    // bits are zero.
    EXPECT_EQ(CTiffStringTable::PoolBytesFor(uint64_t(1) << 40), CTiffStringTable::kPoolBytes);
}

TEST(TiffLZWDecode, AStripWithoutAClearCodeStartsWithALiteral)
{
    CCodePacker packer;
    packer.Put('a', 9);
    packer.Put('b', 9);
    // By now 258 is "ab". Reading it adds 259 as "ba", and 260 is used before it exists, so it
    // becomes "ab" plus its first byte, "aba". The pieces a, b, ab and aba join to "abababa".
    packer.Put(258, 9);
    packer.Put(260, 9);
    packer.Put(CTiffStringTable::kEndCode, 9);
    CTiffStringTable table;
    CTiffLZWDecode decoder;
    Bytes out(16, 0);
    uint32_t length = 0;
    ASSERT_EQ(
        decoder.Decode(packer.bytes.data(), uint32_t(packer.bytes.size()), out.data(), 16, length, table),
        kErrNone);
    EXPECT_EQ(std::string(out.begin(), out.begin() + long(length)), std::string("abababa"));

    // A code beyond the table ends the strip.
    CCodePacker damaged;
    damaged.Put(CTiffStringTable::kClearCode, 9);
    damaged.Put('a', 9);
    // The table is far from holding 400 entries. Decoding stops there with kErrNone, so the 'a'
    // before it is kept and the 'b' after it is not read.
    damaged.Put(400, 9);
    damaged.Put('b', 9);
    ASSERT_EQ(
        decoder.Decode(damaged.bytes.data(), uint32_t(damaged.bytes.size()), out.data(), 16, length, table),
        kErrNone);
    EXPECT_EQ(length, 1u);
}

TEST_F(ImageFileTest, TiffDamagedLzwStripIsRefusedAndTheBandCanBeAskedAgain)
{
    CCodePacker packer;
    packer.Put(CTiffStringTable::kClearCode, 9);
    packer.Put(1, 9);
    packer.Put(CTiffStringTable::kEndCode, 9);
    STiff t;
    // Four samples are needed but the strip decodes to one. The decoder reports such a short
    // result as success, so the reader has to compare the length itself; the failed read leaves
    // the current row at 0.
    t.entries = Basic(2, 2, 1, 1, 5);
    t.strips = {packer.bytes};
    CImTiffFile reader(Write("short.tif", Tiff(t)), 0);
    ASSERT_EQ(reader.BeginRead(false), kErrNone);
    uint32_t pixels[4] = {};
    EXPECT_EQ(reader.ReadRow(pixels, 8), kErrInvalidFormat);
    EXPECT_EQ(reader.CurrentRow(), 0);
    EXPECT_FALSE(reader.IsAtEnd());
}

TEST_F(ImageFileTest, TiffFilesOfTheImageToolsReadAsTheirPixels)
{
    // Enough random colours that the strips' tables fill up and are cleared several times.
    const std::vector<uint32_t> colours = imfiletest::Colours(96 * 64, 9);
    ScratchFolder::Write(PathOf("in.ppm"), imfiletest::Ppm(96, 64, colours));
    // Also makes raw.tif, the input of the tiffcp commands below, so it has to run first.
    if (!Tool("/usr/bin/convert", "in.ppm -compress none raw.tif"))
        GTEST_SKIP() << "ImageMagick is not installed (tools/setup)";
    struct SMade {
        const char* program;
        const char* arguments;
    };
    const SMade made[] = {
        {"/usr/bin/convert", "in.ppm -compress lzw -define tiff:rows-per-strip=64 single.tif"},
        {"/usr/bin/convert", "in.ppm -compress lzw -define tiff:rows-per-strip=5 -endian MSB strips.tif"},
        {"/usr/bin/convert",
            "in.ppm -compress lzw -define tiff:predictor=2 -define tiff:rows-per-strip=7 pred.tif"},
        {"/usr/bin/tiffcp", "-c lzw:2 -r 64 raw.tif cp-single.tif"},
        {"/usr/bin/tiffcp", "-c lzw -r 3 -B raw.tif cp-big.tif"},
        {"/usr/bin/tiffcp", "-c none -r 9 raw.tif cp-raw.tif"},
    };
    for (const SMade& m : made) {
        // The output file is the last word of the arguments.
        const std::string name = std::string(m.arguments).substr(std::string(m.arguments).rfind(' ') + 1);
        ASSERT_TRUE(Tool(m.program, m.arguments)) << m.arguments;
        // Bands of 13 rows match none of the strip heights used, so bands begin and end inside
        // strips, and 64 = 4 x 13 + 12 leaves a shorter last one.
        for (int32_t band : {0, 13}) {
            const SBanded r = ReadBanded(SpecOf(name), band);
            ASSERT_EQ(r.begin, kErrNone) << name;
            EXPECT_EQ(r.band, kErrNone) << name << " band " << band;
            EXPECT_EQ(r.pixels, colours) << name << " band " << band;
        }
    }
    std::vector<uint32_t> grey;
    std::vector<uint32_t> few;
    for (size_t i = 0; i < colours.size(); ++i) {
        const uint32_t g = colours[i] & 0xFF;
        grey.push_back(g * 0x010101u);
        // The 40 different colours fit a palette of 256 entries, so the file can hold them without
        // loss.
        few.push_back(uint32_t(i % 40) * 0x030507u);
    }
    ScratchFolder::Write(PathOf("grey.pgm"), imfiletest::Ppm(96, 64, grey));
    ASSERT_TRUE(Tool("/usr/bin/convert", "grey.pgm -type grayscale -compress lzw grey.tif"));
    EXPECT_EQ(ReadBanded(SpecOf("grey.tif"), 32).pixels, grey);
    ScratchFolder::Write(PathOf("few.ppm"), imfiletest::Ppm(96, 64, few));
    ASSERT_TRUE(Tool("/usr/bin/convert", "few.ppm -type palette -depth 8 -compress lzw few.tif"));
    const SBanded palette = ReadBanded(SpecOf("few.tif"), 32);
    ASSERT_EQ(palette.begin, kErrNone);
    EXPECT_EQ(palette.pixels, few);
}
