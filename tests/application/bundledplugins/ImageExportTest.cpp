/*
 * Calls the image export plug-in directly, selector by selector, and checks its BMP and PNG files
 * and its answers to bad input. An export is a start, then writes of row blocks from the top down
 * without gaps, then a finish once the rows are complete; a close gives up an unfinished one. The
 * fixture builds good records and sends blocks, and the tests change single fields to provoke one
 * refusal at a time. Files are read back by independent means: libpng for PNG, the program's own
 * reader and the raw header bytes for BMP. Progress and cancelling go through the shared Host()
 * state.
 */
#include "application/files/ImageIO.h"
#include "framework/foundation/FileSp.h"
#include "framework/imaging/Image.h"
#include "tests/application/bundledplugins/BundledPlugins.h"
#include "tests/framework/imaging/ImageFixture.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using bundled::CPluginLibrary;
using bundled::Host;

namespace {

// Format indices in the plug-in's own order, the same order NamesItsTwoFormats expects.
constexpr int32_t kBmp = 0;
constexpr int32_t kPng = 1;

// The defaults stand for "not found": read stays false if the pixels can't be decoded, and unit
// stays -1 if the file has no resolution chunk.
struct SPng {
    bool read = false;
    uint32_t width = 0;
    uint32_t height = 0;
    png_uint_32 ppmX = 0;
    png_uint_32 ppmY = 0;
    int unit = -1;
    std::vector<uint8_t> rgb;
};

// Reads the file twice, because libpng's simplified interface delivers the pixels but not the
// resolution chunk.
SPng ReadPng(const std::string& path)
{
    SPng out;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return out;
    // Set before PNG_IMAGE_SIZE, which depends on it: three bytes a pixel, so 9 x 7 pixels need
    // 189 bytes.
    image.format = PNG_FORMAT_RGB;
    out.width = image.width;
    out.height = image.height;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    out.read = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    // The resolution, through the full reader.
    FILE* file = std::fopen(path.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error in the block jumps back to setjmp with a nonzero value; the condition is then
    // false and control goes on to the clean-up.
    if (file && png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_read_info(png, info);
        // Leaves the three outputs untouched when the chunk is absent.
        png_get_pHYs(png, info, &out.ppmX, &out.ppmY, &out.unit);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (file)
        std::fclose(file);
    return out;
}

class ImageExport : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plugin.IsLoaded());
        ASSERT_FALSE(folder.Path().empty());
        plugin.EnterFormats(2);
    }

    // Fields not set here stay zero. A zero bytesPerRow means rows packed at width * 4 bytes.
    QVImageExportRecord Record(int32_t format, int32_t width, int32_t height, const char* name)
    {
        QVImageExportRecord r = {};
        r.header.formatIndex = format;
        std::snprintf(r.header.path, sizeof r.header.path, "%s", folder.File(name).c_str());
        r.resolution = 300.0f;
        r.bitsPerPixel = 32;
        r.width = width;
        r.height = height;
        return r;
    }
    // The block of rows [first, first + rows) of pixels.
    int32_t Block(QVImageExportRecord& r, std::vector<uint32_t>& pixels, int32_t first, int32_t rows)
    {
        r.firstRow = first;
        r.rows = rows;
        // The record points at the block's first row, not at the picture's. For width 9 and first
        // row 3 that is pixel 27. The step is the width, so this suits packed rows only.
        r.pixels = pixels.data() + size_t(first) * size_t(r.width);
        return plugin.Call(QV_SEL_WRITE, &r);
    }
    // Writes the picture in blocks of the given heights.
    void Export(QVImageExportRecord& r, std::vector<uint32_t>& pixels, const std::vector<int32_t>& blocks)
    {
        // The block heights must add up to the record's height, as 3 + 3 + 1 does for 7 rows, or
        // the finish is refused. A failed ASSERT leaves this helper only, not the test that called
        // it.
        ASSERT_EQ(plugin.Call(QV_SEL_START, &r), QV_RESULT_OK);
        int32_t row = 0;
        for (int32_t rows : blocks) {
            ASSERT_EQ(Block(r, pixels, row, rows), QV_RESULT_OK) << "row " << row;
            row += rows;
        }
        ASSERT_EQ(plugin.Call(QV_SEL_FINISH, &r), QV_RESULT_OK);
    }

    // Declared before plugin, so it is destroyed after it: the plug-in closes its export and is
    // unloaded before the folder is removed.
    bundled::CTempFolder folder;
    CPluginLibrary plugin {"ImageExport.qvi", QV_EXPORT_IMAGE_ENTRY};
};

TEST_F(ImageExport, NamesItsTwoFormats)
{
    QVIOHeader h = {};
    ASSERT_EQ(plugin.Call(QV_SEL_FORMAT_COUNT, &h), QV_RESULT_OK);
    // The count comes back in the field that otherwise carries the format's index.
    ASSERT_EQ(h.formatIndex, 2);
    const char* names[][2] = {{"BMP image", ".bmp"}, {"PNG image", ".png"}};
    for (int32_t i = 0; i < 2; ++i) {
        // Cleared for each format, so texts left from the previous answer can't satisfy the
        // checks.
        h = {};
        h.formatIndex = i;
        ASSERT_EQ(plugin.Call(QV_SEL_FORMAT_INFO, &h), QV_RESULT_OK);
        EXPECT_STREQ(h.text1, names[i][0]);
        EXPECT_STREQ(h.text2, names[i][0]);
        EXPECT_STREQ(h.text3, names[i][1]);
    }
    h = {};
    EXPECT_EQ(plugin.Call(QV_SEL_PLUGIN_NAME, &h), QV_RESULT_OK);
    EXPECT_STREQ(h.text1, "Image Export");
}

TEST_F(ImageExport, PngInBlocksReadsBackExactlyWithItsResolution)
{
    for (int32_t width : {9, 16}) {
        QVImageExportRecord r = Record(kPng, width, 7, "seven.png");
        std::vector<uint32_t> pixels = bundled::Pattern(width, 7, 2);
        Export(r, pixels, {3, 3, 1});
        const SPng png = ReadPng(r.header.path);
        ASSERT_TRUE(png.read);
        EXPECT_EQ(png.width, uint32_t(width));
        EXPECT_EQ(png.height, 7u);
        EXPECT_TRUE(png.rgb == bundled::Rgb(pixels));
        // 300 dots per inch are 300 / 0.0254 = 11811.02 per metre, stored as 11811.
        EXPECT_EQ(png.ppmX, 11811u);
        EXPECT_EQ(png.ppmY, 11811u);
        EXPECT_EQ(png.unit, PNG_RESOLUTION_METER);
    }
}

TEST_F(ImageExport, BmpReadsBackThroughTheProgramsReader)
{
    // Widths 9 and 10 need row padding, 16 none.
    for (int32_t width : {9, 10, 16}) {
        QVImageExportRecord r = Record(kBmp, width, 7, "seven.bmp");
        std::vector<uint32_t> pixels = bundled::Pattern(width, 7, 1);
        Export(r, pixels, {3, 3, 1});
        CImageIO io(CFileSp(r.header.path));
        // Starts as one pixel, so the size compared below has to come from the file.
        std::unique_ptr<CImage> owned = imagetest::MakeImage(1, 1);
        CImage* image = owned.get();
        ASSERT_EQ(io.ReadImage(image), 0) << width;
        // The pixels are read from owned, so the reader must have filled that object and not put
        // another in its place.
        ASSERT_EQ(image, owned.get());
        std::vector<uint32_t> read = imagetest::Pixels(*owned);
        ASSERT_EQ(read.size(), pixels.size());
        for (size_t i = 0; i < read.size(); ++i)
            ASSERT_EQ(read[i] & 0xFFFFFFu, pixels[i] & 0xFFFFFFu) << "pixel " << i;
        // The resolution in pixels per metre, at bytes 38 and 42 of the file.
        const std::vector<uint8_t> bytes = bundled::ReadFile(r.header.path);
        ASSERT_GE(bytes.size(), 54u);
        // Little-endian: 11811 is 0x2E23, stored as the bytes 23 2E 00 00.
        EXPECT_EQ(bytes[38] | bytes[39] << 8 | bytes[40] << 16 | bytes[41] << 24, 11811);
        EXPECT_EQ(bytes[42] | bytes[43] << 8 | bytes[44] << 16 | bytes[45] << 24, 11811);
        // A 54-byte header, then rows rounded up to a multiple of 4 bytes. Width 9 gives 27,
        // rounded to 28, and 54 + 28 * 7 = 250 bytes in all.
        EXPECT_EQ(bytes.size(), 54u + ((uint32_t(width) * 3 + 3) & ~3u) * 7);
    }
}

TEST_F(ImageExport, RowsGivenWithTheirOwnStride)
{
    // Two pixels of slack after each row of 5.
    QVImageExportRecord r = Record(kPng, 5, 3, "stride.png");
    std::vector<uint32_t> wide = bundled::Pattern(7, 3, 0);
    ASSERT_EQ(plugin.Call(QV_SEL_START, &r), QV_RESULT_OK);
    // Set after the start, so the stride belongs to the write and not to the opened export.
    r.bytesPerRow = 7 * 4;
    ASSERT_EQ(Block(r, wide, 0, 1), QV_RESULT_OK);
    // Block would step by the width of 5 and land inside row 0's slack; row 1 begins at pixel 7,
    // so the record is filled by hand.
    r.firstRow = 1;
    r.rows = 2;
    r.pixels = wide.data() + 7;
    ASSERT_EQ(plugin.Call(QV_SEL_WRITE, &r), QV_RESULT_OK);
    ASSERT_EQ(plugin.Call(QV_SEL_FINISH, &r), QV_RESULT_OK);
    std::vector<uint32_t> expected;
    for (int32_t y = 0; y < 3; ++y)
        expected.insert(expected.end(), wide.begin() + 7 * y, wide.begin() + 7 * y + 5);
    EXPECT_TRUE(ReadPng(r.header.path).rgb == bundled::Rgb(expected));
}

TEST_F(ImageExport, BlocksOutOfOrderOrBeyondTheHeightAreRefused)
{
    struct SCase {
        const char* name;
        int32_t first;
        int32_t rows;
        int32_t expected;
    };
    // Rows 0 to 2 are already written when a case runs, so row 3 is the one due. "past the height"
    // starts there but ends at 3 + 5 = 8, beyond the 7 rows.
    const SCase cases[] = {
        {"gap after rows 0-2", 5, 1, QV_RESULT_INDEX_RANGE},
        {"again from row 0", 0, 1, QV_RESULT_INDEX_RANGE},
        {"past the height", 3, 5, QV_RESULT_INDEX_RANGE},
        {"no rows", 3, 0, QV_RESULT_INDEX_RANGE},
        {"negative rows", 3, -1, QV_RESULT_INDEX_RANGE},
        {"negative first row", -1, 1, QV_RESULT_INDEX_RANGE},
    };
    for (int32_t format : {kBmp, kPng}) {
        for (const SCase& c : cases) {
            QVImageExportRecord r = Record(format, 4, 7, "bad.img");
            // One row more than the picture has, so the block of "past the height" still lies
            // within the buffer.
            std::vector<uint32_t> pixels = bundled::Pattern(4, 8, 0);
            ASSERT_EQ(plugin.Call(QV_SEL_START, &r), QV_RESULT_OK);
            ASSERT_EQ(Block(r, pixels, 0, 3), QV_RESULT_OK);
            r.firstRow = c.first;
            r.rows = c.rows;
            r.pixels = pixels.data();
            EXPECT_EQ(plugin.Call(QV_SEL_WRITE, &r), c.expected) << c.name;
            // Takes no record. It drops the open export along with its file, which lets the next
            // case start afresh.
            EXPECT_EQ(plugin.Call(QV_SEL_CLOSE, nullptr), QV_RESULT_OK);
            EXPECT_FALSE(bundled::Exists(r.header.path)) << c.name;
        }
    }
}

TEST_F(ImageExport, OtherBadRecordsAreRefused)
{
    QVImageExportRecord r = Record(kPng, 4, 2, "bad.png");
    std::vector<uint32_t> pixels = bundled::Pattern(4, 2, 0);
    // Nothing has been started yet, so a write and a finish are refused for their order, whatever
    // the record holds.
    EXPECT_EQ(Block(r, pixels, 0, 1), QV_RESULT_STATUS);
    EXPECT_EQ(plugin.Call(QV_SEL_FINISH, &r), QV_RESULT_STATUS);
    ASSERT_EQ(plugin.Call(QV_SEL_START, &r), QV_RESULT_OK);
    // The refused blocks work on copies and leave the export open: row 0 is still accepted after
    // them.
    QVImageExportRecord bad = r;
    bad.width = 5;
    EXPECT_EQ(Block(bad, pixels, 0, 1), QV_RESULT_BAD_SIZE);
    bad = r;
    // Four pixels need 16 bytes, so a stride of 12 is too short for a row.
    bad.bytesPerRow = 12;
    EXPECT_EQ(Block(bad, pixels, 0, 1), QV_RESULT_BAD_SIZE);
    bad = r;
    bad.firstRow = 0;
    bad.rows = 1;
    bad.pixels = nullptr;
    EXPECT_EQ(plugin.Call(QV_SEL_WRITE, &bad), QV_RESULT_NULL_POINTER);
    // A finish with rows missing leaves no file.
    EXPECT_EQ(Block(r, pixels, 0, 1), QV_RESULT_OK);
    // One row of two was written.
    EXPECT_EQ(plugin.Call(QV_SEL_FINISH, &r), QV_RESULT_INDEX_RANGE);
    EXPECT_FALSE(bundled::Exists(r.header.path));

    // Each change spoils one thing in a record that would otherwise start, so the answer can be
    // tied to it.
    struct SCase {
        const char* name;
        void (*change)(QVImageExportRecord&);
        int32_t expected;
    };
    // "missing folder" turns the path into case.png.d/none/x.png, whose folders do not exist.
    // Format 2 is the first index past the two formats.
    const SCase cases[] = {
        {"no width", [](QVImageExportRecord& x) { x.width = 0; }, QV_RESULT_BAD_SIZE},
        {"too high", [](QVImageExportRecord& x) { x.height = 70000; }, QV_RESULT_BAD_SIZE},
        {"no resolution", [](QVImageExportRecord& x) { x.resolution = 0.0f; }, QV_RESULT_BAD_SIZE},
        {"missing folder", [](QVImageExportRecord& x) { std::strcat(x.header.path, ".d/none/x.png"); },
            QV_RESULT_DAMAGED_MEDIA},
        {"no path", [](QVImageExportRecord& x) { x.header.path[0] = 0; }, QV_RESULT_DAMAGED_MEDIA},
        {"unknown format", [](QVImageExportRecord& x) { x.header.formatIndex = 2; },
            QV_RESULT_UNKNOWN_OBJECT},
    };
    for (const SCase& c : cases) {
        QVImageExportRecord x = Record(kPng, 4, 2, "case.png");
        c.change(x);
        EXPECT_EQ(plugin.Call(QV_SEL_START, &x), c.expected) << c.name;
        EXPECT_FALSE(bundled::Exists(folder.File("case.png"))) << c.name;
    }
}

TEST_F(ImageExport, ADestinationThatCannotBeWrittenAnswersDamagedMedia)
{
    for (int32_t format : {kBmp, kPng}) {
        // Its folder is a file.
        const std::string blocker = folder.File("blocker");
        FILE* file = std::fopen(blocker.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        QVImageExportRecord r = Record(format, 4, 2, "blocker/x.img");
        EXPECT_EQ(plugin.Call(QV_SEL_START, &r), QV_RESULT_DAMAGED_MEDIA);
        std::vector<uint32_t> pixels = bundled::Pattern(4, 2, 0);
        // A failed start leaves no export open, so the write is refused as out of order.
        EXPECT_EQ(Block(r, pixels, 0, 1), QV_RESULT_STATUS);
    }
}

TEST_F(ImageExport, ACancelInTheProgressStopsTheExport)
{
    for (int32_t format : {kBmp, kPng}) {
        // The count is shared and runs on from one format to the next; without the reset the
        // second export would be cancelled at its first block.
        Host().progressCalls = 0;
        // With blocks of one row and one progress call for each, 40 blocks pass and the 41st, row
        // 40, is told to stop.
        Host().cancelFromCall = 41;
        QVImageExportRecord r = Record(format, 8, 100, "hundred.img");
        std::vector<uint32_t> pixels = bundled::Pattern(8, 100, 0);
        ASSERT_EQ(plugin.Call(QV_SEL_START, &r), QV_RESULT_OK);
        for (int32_t row = 0; row < 40; ++row)
            ASSERT_EQ(Block(r, pixels, row, 1), QV_RESULT_OK);
        EXPECT_EQ(Host().lastDone, 40);
        EXPECT_EQ(Host().lastTotal, 100);
        EXPECT_EQ(Block(r, pixels, 40, 1), QV_RESULT_CANCELLED);
        // The cancel sticks: later writes and the finish give the same answer, and the file is
        // gone.
        EXPECT_EQ(Block(r, pixels, 41, 1), QV_RESULT_CANCELLED);
        EXPECT_EQ(plugin.Call(QV_SEL_FINISH, &r), QV_RESULT_CANCELLED);
        EXPECT_FALSE(bundled::Exists(r.header.path));
    }
}

TEST_F(ImageExport, CloseWithoutFinishDeletesThePartialFile)
{
    QVImageExportRecord r = Record(kBmp, 4, 4, "partial.bmp");
    std::vector<uint32_t> pixels = bundled::Pattern(4, 4, 0);
    ASSERT_EQ(plugin.Call(QV_SEL_START, &r), QV_RESULT_OK);
    ASSERT_EQ(Block(r, pixels, 0, 2), QV_RESULT_OK);
    // Shows that the file really existed halfway, so its absence after the close is a deletion.
    EXPECT_TRUE(bundled::Exists(r.header.path));
    EXPECT_EQ(plugin.Call(QV_SEL_CLOSE, nullptr), QV_RESULT_OK);
    EXPECT_FALSE(bundled::Exists(r.header.path));
}

} // namespace
