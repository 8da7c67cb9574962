/*
 * Builds small Photoshop files in memory, writes them out through the fixture and checks what two
 * readers make of them. An SPsd is filled in, altered where a test wants a fault, turned into
 * bytes by Psd, then read by CImPhotoShopFile in bands and by CPhShopExchange as a whole image.
 * The two differ on files without an alpha channel: the banded pixels carry alpha 0, the
 * exchange's 0xFF. Errors are told apart by stage, since begin holds the result of preparing the
 * file and band that of reading rows. The closing tests drive CRLCompression directly, without a
 * file.
 */
#include "application/files/ImPhotoShopFile.h"

#include "application/files/PhShopExchange.h"
#include "application/files/PhShopFile.h"
#include "application/files/RLCompression.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/files/ImageFileFixture.h"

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

// A Photoshop file put together field by field; planes (raw) or packed rows (PackBits, channel
// after channel, row after row) as given.
struct SPsd {
    // The defaults describe a one-pixel, 8-bit RGB file, so a test sets only the fields it is
    // about. Nothing ties these numbers to the data below, which is how a header can be made to
    // promise more than the file holds.
    uint16_t channels = 3;
    uint32_t rows = 1;
    uint32_t columns = 1;
    uint16_t depth = 8;
    uint16_t mode = 3;
    Bytes colorData;
    Bytes resources;
    Bytes layers;
    uint16_t compression = 0;
    // Only one of these two is written: planes when compression is 0, packedRows for every other
    // value.
    std::vector<Bytes> planes;
    std::vector<Bytes> packedRows;
};

// With empty sections the pixel data starts at byte 40: 26 bytes of header, three 4-byte section
// lengths and the 2-byte compression. The size checks on written files count on this number.
Bytes Psd(const SPsd& p)
{
    Bytes out = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    imfiletest::Put16(out, p.channels, true);
    imfiletest::Put32(out, p.rows, true);
    imfiletest::Put32(out, p.columns, true);
    imfiletest::Put16(out, p.depth, true);
    imfiletest::Put16(out, p.mode, true);
    for (const Bytes* section : {&p.colorData, &p.resources, &p.layers}) {
        imfiletest::Put32(out, uint32_t(section->size()), true);
        Append(out, *section);
    }
    imfiletest::Put16(out, p.compression, true);
    if (p.compression == 0) {
        for (const Bytes& plane : p.planes)
            Append(out, plane);
    } else {
        // The byte counts of all rows of all channels come first, as one table, and only then the
        // packed data, so the two loops can't be merged.
        for (const Bytes& row : p.packedRows)
            imfiletest::Put16(out, uint32_t(row.size()), true);
        for (const Bytes& row : p.packedRows)
            Append(out, row);
    }
    return out;
}

// A raw RGB file of the pixels (0xAARRGGBB, rows top down), alpha as a fourth channel when asked.
SPsd RgbPsd(uint32_t columns, uint32_t rows, const std::vector<uint32_t>& pixels, bool alpha)
{
    SPsd p;
    p.columns = columns;
    p.rows = rows;
    p.channels = alpha ? 4 : 3;
    // Alpha has to come last: colour planes are stored red, green, blue, and the fourth channel is
    // the one read as alpha. Leaving the loop at shift 24 gives the three-plane file.
    for (int shift : {16, 8, 0, 24}) {
        if (shift == 24 && !alpha)
            break;
        Bytes plane;
        for (uint32_t v : pixels)
            plane.push_back(uint8_t(v >> shift));
        p.planes.push_back(plane);
    }
    return p;
}

// Every band of the file through the banded reader.
SBanded ReadBanded(const CFileSp& spec, int32_t bandRows)
{
    return imfiletest::ReadBandedWith<CImPhotoShopFile>(spec, bandRows,
        [](const CImPhotoShopFile& reader) { return reader.CurrentRow() >= reader.Height(); });
}

// Returns the pixels and hands the result code back through the parameter. The image is owned here
// as soon as the call returns, and an empty vector stands for no image.
std::vector<uint32_t> ReadExchange(const CFileSp& spec, int32_t& code)
{
    CPhShopExchange exchange(spec);
    CImage* image = nullptr;
    code = exchange.ReadImage(image);
    std::unique_ptr<CImage> owned(image);
    return owned ? imagetest::Pixels(*owned) : std::vector<uint32_t>();
}

} // namespace

TEST_F(ImageFileTest, PsdGreyWithASecondChannelCarriesItAsAlpha)
{
    SPsd p;
    p.mode = 1;
    p.channels = 2;
    p.columns = 2;
    p.planes = {{10, 20}, {200, 100}};
    const SBanded r = ReadBanded(Write("grey.psd", Psd(p)), 32);
    ASSERT_EQ(r.begin, kErrNone);
    EXPECT_EQ(r.band, kErrNone);
    // Grey is repeated in the three colours and the second plane becomes alpha: sample 10 with
    // alpha 200 gives 0xC80A0A0A, sample 20 with alpha 100 gives 0x64141414.
    EXPECT_EQ(r.pixels, (std::vector<uint32_t> {0xC80A0A0Au, 0x64141414u}));
}

TEST_F(ImageFileTest, PsdRgbWithoutAlphaIsClearBandedAndOpaqueThroughTheExchange)
{
    const std::vector<uint32_t> pixels = {0x00102030u, 0x00405060u, 0x00708090u};
    const CFileSp spec = Write("rgb.psd", Psd(RgbPsd(3, 1, pixels, false)));
    const SBanded r = ReadBanded(spec, 32);
    ASSERT_EQ(r.band, kErrNone);
    EXPECT_EQ(r.pixels, pixels);
    int32_t code = -1;
    EXPECT_EQ(ReadExchange(spec, code), imfiletest::WithAlpha(pixels, 0xFF));
    EXPECT_EQ(code, kErrNone);
}

TEST_F(ImageFileTest, PsdIndexedSampleSelectsItsEntryOfEachList)
{
    SPsd p;
    p.mode = 2;
    p.channels = 1;
    p.columns = 2;
    // The table is 768 bytes: 256 reds, then 256 greens, then 256 blues, not triplets. Each list
    // follows its own formula so that a mixed-up list shows: index 200 gives red 0xC8, green 255 -
    // 200 = 0x37 and blue 200 ^ 0x55 = 0x9D.
    for (int list = 0; list < 3; ++list)
        for (int i = 0; i < 256; ++i)
            p.colorData.push_back(uint8_t(list == 0 ? i : list == 1 ? 255 - i : i ^ 0x55));
    p.planes = {{200, 0}};
    const CFileSp spec = Write("indexed.psd", Psd(p));
    const SBanded r = ReadBanded(spec, 32);
    ASSERT_EQ(r.band, kErrNone);
    EXPECT_EQ(r.pixels, (std::vector<uint32_t> {0x00C837C8u ^ 0x55u, 0x0000FF55u}));
    int32_t code = -1;
    EXPECT_EQ(ReadExchange(spec, code), (std::vector<uint32_t> {0xFFC8379Du, 0xFF00FF55u}));

    // One byte less, 767, leaves the last blue entry missing. The error is expected from the band,
    // even though neither sample uses that entry.
    p.colorData.pop_back();
    EXPECT_EQ(ReadBanded(Write("short table.psd", Psd(p)), 32).band, kErrInvalidFormat);
}

TEST_F(ImageFileTest, PsdPackedRowsAreCutAtTheWidth)
{
    SPsd p;
    p.mode = 1;
    p.channels = 1;
    p.columns = 4;
    p.rows = 2;
    p.compression = 1;
    // A literal of six bytes and a run: only the first four bytes belong to the row.
    p.packedRows = {{5, 1, 2, 3, 4, 5, 6, 0xFE}, {0xFD, 9}};
    // The first row's 8 bytes are exactly twice the width, the largest count accepted. Its closing
    // 0xFE opens a run that has no value byte, which does no harm because the row is already full.
    // In the second row 0xFD is -3, so the 9 is repeated four times.
    const SBanded r = ReadBanded(Write("packed.psd", Psd(p)), 32);
    ASSERT_EQ(r.begin, kErrNone);
    EXPECT_EQ(r.band, kErrNone);
    EXPECT_EQ(r.pixels,
        (std::vector<uint32_t> {
            0x010101u, 0x020202u, 0x030303u, 0x040404u, 0x090909u, 0x090909u, 0x090909u, 0x090909u}));
    // A count beyond twice the width would overflow the row's slot: the file is refused.
    p.packedRows[1] = {0x7F, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(ReadBanded(Write("overlong.psd", Psd(p)), 32).begin, kErrInvalidFormat);
}

TEST_F(ImageFileTest, PsdBandsCoverEveryRowWhateverTheBandHeight)
{
    const std::vector<uint32_t> pixels = imfiletest::Colours(3 * 40, 3);
    const CFileSp spec = Write("tall.psd", Psd(RgbPsd(3, 40, pixels, false)));
    // Of the 40 rows, bands of 7 leave a last band of 5 and bands of 32 one of 8, while 40 fits
    // exactly and 64 is more than the image has. A height of 0 must still deliver every row.
    for (int32_t band : {0, 1, 7, 32, 40, 64}) {
        const SBanded r = ReadBanded(spec, band);
        EXPECT_EQ(r.band, kErrNone) << band;
        EXPECT_EQ(r.pixels, pixels) << band;
    }
    // The exchange reads bands of 32 and 8 rows: the last, shorter band too.
    int32_t code = -1;
    EXPECT_EQ(ReadExchange(spec, code), imfiletest::WithAlpha(pixels, 0xFF));
    EXPECT_EQ(code, kErrNone);
}

TEST_F(ImageFileTest, PsdHeaderOnlyAndFinishedReadersRefuseRows)
{
    const CFileSp spec = Write("one.psd", Psd(RgbPsd(1, 1, {0x123456u}, false)));
    CImPhotoShopFile headerOnly(spec, 0);
    // Preparing with true succeeds and reports the reader as prepared, yet rows stay unavailable;
    // only BeginRead(false) opens the way to ReadRow.
    ASSERT_EQ(headerOnly.BeginRead(true), kErrNone);
    EXPECT_TRUE(headerOnly.IsPrepared());
    uint32_t pixel = 0;
    EXPECT_EQ(headerOnly.ReadRow(&pixel, 4), kErrStatus);
    CImPhotoShopFile reader(spec, 0);
    EXPECT_EQ(reader.ReadRow(&pixel, 4), kErrStatus) << "not prepared";
    ASSERT_EQ(reader.BeginRead(false), kErrNone);
    // One pixel needs a stride of 4 bytes. The refused call must not use up the row, since the
    // next call still expects the first one.
    EXPECT_EQ(reader.ReadRow(&pixel, 3), kErrStatus) << "narrow stride";
    ASSERT_EQ(reader.ReadRow(&pixel, 4), kErrNone);
    EXPECT_EQ(pixel, 0x123456u);
    EXPECT_EQ(reader.ReadRow(&pixel, 4), kErrStatus) << "past the last row";
    CImPhotoShopFile missing(SpecOf("missing.psd"), 0);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.BeginRead(false), kErrStatus);
}

TEST_F(ImageFileTest, PsdResolutionComesFromItsResourceBlock)
{
    SPsd p = RgbPsd(1, 1, {0}, false);
    p.resources = {'8', 'B', 'I', 'M', 0x04, 0x00, 0, 0, 0, 0, 0, 3, 1, 2, 3};
    // The block starts right after the three data bytes of the one before it, at odd offset 15.
    // Resolutions are 16.16 fixed point: 0x012C8000 is 300 + 0x8000 / 65536 = 300.5, and
    // 0x00960000 is 150.
    const Bytes resolution = {'8', 'B', 'I', 'M', 0x03, 0xED, 0, 0, 0, 0, 0, 16, 0x01, 0x2C, 0x80, 0, 0, 1, 0,
        1, 0, 0x96, 0, 0, 0, 1, 0, 1};
    Append(p.resources, resolution);
    CImPhotoShopFile reader(Write("res.psd", Psd(p)), 0);
    ASSERT_EQ(reader.BeginRead(true), kErrNone);
    EXPECT_FLOAT_EQ(reader.HorzResolution(), 300.5f);
    EXPECT_FLOAT_EQ(reader.VertResolution(), 150.0f);
}

TEST_F(ImageFileTest, PsdFilesOutsideTheSupportedFormsAreRefused)
{
    // Each change is applied to a fresh 2 x 2 RGB file. The band code is compared only when begin
    // succeeds, so the 0 in the other cases is a filler.
    struct SCase {
        const char* name;
        std::function<void(SPsd&)> change;
        int32_t begin;
        int32_t band;
    };
    const SCase cases[] = {
        {"depth 16", [](SPsd& p) { p.depth = 16; }, kErrInvalidFormat, 0},
        {"colour mode 4", [](SPsd& p) { p.mode = 4; }, kErrInvalidFormat, 0},
        {"colour mode 17", [](SPsd& p) { p.mode = 17; }, kErrInvalidFormat, 0},
        {"33 channels", [](SPsd& p) { p.channels = 33; }, kErrInvalidFormat, 0},
        {"compression 2", [](SPsd& p) { p.compression = 2; }, kErrInvalidFormat, 0},
        {"no rows", [](SPsd& p) { p.rows = 0; }, kErrInvalidFormat, 0},
        {"RGB of two channels",
            [](SPsd& p) {
                // The third plane goes too, so the data still matches the header and the fault is
                // left for the band to report.
                p.channels = 2;
                p.planes.pop_back();
            },
            kErrNone, kErrInvalidFormat},
        // The planes a header declares must come from the file.
        {"planes cut short", [](SPsd& p) { p.planes[2].pop_back(); }, kErrInvalidFormat, 0},
        {"30000 x 30000 of twelve bytes",
            [](SPsd& p) {
                // The header now asks for 30000 * 30000 * 3 = 2,700,000,000 bytes, which no longer
                // fits a signed 32-bit number, while the file holds 12.
                p.rows = 30000;
                p.columns = 30000;
            },
            kErrInvalidFormat, 0},
        {"a packed row too short for its width",
            [](SPsd& p) {
                p.compression = 1;
                // 0x81 repeats its byte 128 times, and even the longest run, 129, can't fill 130
                // columns from two bytes. Six rows are two for each of three channels.
                p.columns = 130;
                p.packedRows = std::vector<Bytes>(6, Bytes {0x81, 5});
            },
            kErrInvalidFormat, 0},
        {"resources past the end",
            [](SPsd& p) {
                // Without planes only eight bytes follow the resource length: the two of the
                // section, the empty layer length and the compression.
                p.planes.clear();
                p.resources = Bytes(2, 0);
            },
            kErrDamagedMedia, 0},
    };
    for (const SCase& c : cases) {
        SPsd p = RgbPsd(2, 2, {1, 2, 3, 4}, false);
        c.change(p);
        const SBanded r = ReadBanded(Write("bad.psd", Psd(p)), 32);
        EXPECT_EQ(r.begin, c.begin) << c.name;
        if (c.begin == kErrNone) {
            EXPECT_EQ(r.band, c.band) << c.name;
        }
    }
    SPsd packed = RgbPsd(2, 2, {1, 2, 3, 4}, false);
    packed.compression = 1;
    packed.packedRows = {{1, 1, 2}, {1, 3, 4}, {1, 5, 6}, {1, 7, 8}, {1, 9, 10}, {1, 11, 12}};
    // The intact file must prepare first; otherwise the refusal after cutting its last byte would
    // prove nothing.
    ASSERT_EQ(ReadBanded(Write("packed.psd", Psd(packed)), 32).begin, kErrNone);
    Bytes cut = Psd(packed);
    cut.pop_back();
    EXPECT_EQ(ReadBanded(Write("cut.psd", cut), 32).begin, kErrInvalidFormat);
    Bytes truncated = Psd(RgbPsd(2, 2, {1, 2, 3, 4}, false));
    // Twenty bytes end halfway through the columns field of the 26-byte header, hence damaged
    // media and not an invalid format.
    truncated.resize(20);
    EXPECT_EQ(ReadBanded(Write("truncated.psd", truncated), 32).begin, kErrDamagedMedia);
    // The exchange refuses the same from its header and the planes' bytes, without making a picture.
    int32_t read = -1;
    SPsd large = RgbPsd(2, 2, {1, 2, 3, 4}, false);
    large.rows = 30000;
    large.columns = 30000;
    EXPECT_TRUE(ReadExchange(Write("large.psd", Psd(large)), read).empty());
    EXPECT_EQ(read, kErrInvalidFormat);
    EXPECT_TRUE(ReadExchange(Write("cut.psd", cut), read).empty());
    EXPECT_EQ(read, kErrInvalidFormat);
    Bytes signature = Psd(RgbPsd(2, 2, {1, 2, 3, 4}, false));
    signature[3] = 'T';
    EXPECT_EQ(ReadBanded(Write("signature.psd", signature), 32).begin, kErrInvalidFormat);
    int32_t code = -1;
    EXPECT_TRUE(ReadExchange(Write("signature.psd", signature), code).empty());
    EXPECT_EQ(code, kErrInvalidFormat);
}

TEST_F(ImageFileTest, PsdWrittenByTheExchangeReadsBackTheSame)
{
    const std::vector<uint32_t> pixels = imagetest::Pattern(5 * 37, 11);
    auto image = imagetest::MakeImage(5, 37);
    imagetest::Fill(*image, pixels);
    for (const bool alpha : {false, true}) {
        const std::string name = alpha ? "alpha.psd" : "plain.psd";
        CPhShopExchange exchange(SpecOf(name));
        ASSERT_EQ(exchange.WriteImage(image.get(), false, alpha), kErrNone);
        // The exact size shows that the planes are written raw: 40 + 185 * 3 = 595 bytes, or 780
        // with alpha.
        EXPECT_EQ(Read(name).size(), 40u + 5 * 37 * (alpha ? 4 : 3));
        int32_t code = -1;
        EXPECT_EQ(ReadExchange(SpecOf(name), code), alpha ? pixels : imfiletest::WithAlpha(pixels, 0xFF));
        EXPECT_EQ(code, kErrNone);
        EXPECT_EQ(ReadBanded(SpecOf(name), 32).pixels, alpha ? pixels : imfiletest::WithAlpha(pixels, 0));
    }
    // An existing file is replaced only when asked, and a refused write leaves it as it was.
    CPhShopExchange again(SpecOf("plain.psd"));
    const std::string before = Read("plain.psd");
    auto other = imagetest::MakeImage(2, 2);
    EXPECT_EQ(again.WriteImage(other.get(), false, false), kErrInUse);
    EXPECT_EQ(Read("plain.psd"), before);
    ASSERT_EQ(again.WriteImage(other.get(), true, false), kErrNone);
    EXPECT_EQ(Read("plain.psd").size(), 40u + 2 * 2 * 3);
    // The two names are alpha.psd and plain.psd; a leftover from either the refused or the
    // replacing write would make a third.
    EXPECT_EQ(folder.Names().size(), 2u) << "no scratch file is left";
}

TEST_F(ImageFileTest, PsdFilesOfTheImageToolsReadAsTheirPixels)
{
    const std::vector<uint32_t> colours = imfiletest::Colours(9 * 35, 5);
    ScratchFolder::Write(PathOf("in.ppm"), imfiletest::Ppm(9, 35, colours));
    // A failure of this first conversion skips the test. The second is asserted, because the tool
    // has by then been seen to work.
    if (!Tool("/usr/bin/convert", "in.ppm packed.psd"))
        GTEST_SKIP() << "ImageMagick is not installed (tools/setup)";
    ASSERT_TRUE(Tool("/usr/bin/convert", "in.ppm -compress none raw.psd"));
    for (const char* name : {"packed.psd", "raw.psd"}) {
        const SBanded r = ReadBanded(SpecOf(name), 32);
        ASSERT_EQ(r.begin, kErrNone) << name;
        EXPECT_EQ(r.band, kErrNone) << name;
        EXPECT_EQ(r.pixels, colours) << name;
        int32_t code = -1;
        EXPECT_EQ(ReadExchange(SpecOf(name), code), imfiletest::WithAlpha(colours, 0xFF)) << name;
        EXPECT_EQ(code, kErrNone) << name;
    }
}

TEST(RLCompression, PackedRowsUnpackToTheSameBytes)
{
    const std::vector<Bytes> rows = {
        {},
        {7},
        {1, 1},
        {5, 5, 5},
        Bytes(300, 0xAB),
        {1, 2, 3, 3, 3, 3, 4, 5, 5, 6},
    };
    CRLCompression rl;
    for (const Bytes& row : rows) {
        // The spare byte lets Pack go one past its stated maximum, so that the check on n can
        // catch it.
        Bytes packed(CRLCompression::MaxPackedSize(uint32_t(row.size())) + 1);
        const uint32_t n = rl.Pack(row.data(), uint32_t(row.size()), packed.data(), uint32_t(packed.size()));
        ASSERT_TRUE(n != 0 || row.empty());
        EXPECT_LE(n, CRLCompression::MaxPackedSize(uint32_t(row.size())));
        // The four extra bytes are guards: the first must still be 0xEE after unpacking.
        Bytes unpacked(row.size() + 4, 0xEE);
        EXPECT_EQ(rl.Unpack(unpacked.data(), uint32_t(row.size()), packed.data(), n), kErrNone);
        EXPECT_EQ(Bytes(unpacked.begin(), unpacked.begin() + long(row.size())), row);
        EXPECT_EQ(unpacked[row.size()], 0xEE) << "nothing past the expected size";
    }
    Bytes run300 = Bytes(300, 0xAB);
    Bytes packed(400);
    const uint32_t n = rl.Pack(run300.data(), 300, packed.data(), 400);
    EXPECT_EQ(n, 6u) << "runs of 128, 128 and 44";
    // A run of n is headed by 1 - n, so 128 gives -127, or 0x81. Each of the three runs takes two
    // bytes, which makes the 6.
    EXPECT_EQ(packed[0], uint8_t(-127));
}

TEST(RLCompression, UnpackStopsAtTheExpectedSizeAndAtTheEndOfTheSource)
{
    CRLCompression rl;
    const Bytes run = {0x80, 9};
    Bytes out(200, 0);
    EXPECT_EQ(rl.Unpack(out.data(), 129, run.data(), 2), kErrNone) << "-128 repeats 129 times";
    EXPECT_EQ(out[128], 9);
    EXPECT_EQ(out[129], 0);
    Bytes small(4, 0);
    // Only three of the run's 129 bytes are wanted; the rest is dropped without an error.
    EXPECT_EQ(rl.Unpack(small.data(), 3, run.data(), 2), kErrNone);
    // The leading 4 announces five literal bytes but two follow. The next check passes a run
    // header without its value byte; both must fail and not read past the source.
    const Bytes literal = {4, 1, 2};
    EXPECT_EQ(rl.Unpack(out.data(), 5, literal.data(), 3), kErrInvalidFormat);
    EXPECT_EQ(rl.Unpack(out.data(), 5, run.data(), 1), kErrInvalidFormat);
}
