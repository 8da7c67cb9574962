/*
 * Checks reading and saving of picture files end to end: pictures are built in memory, written to
 * a scratch folder, read back and compared pixel by pixel. Pixels travel as flat row-major vectors
 * of 32-bit ARGB values, so one vector can be the source, the expected result and the result.
 * Helpers encode PNG and JPEG through libpng and libjpeg directly, which gives the reader files
 * that its own saver did not write. The fixture installs a spool environment and a file dialog
 * answerer before each test and takes down every hook afterwards. The answerer is a plain
 * function, so it reaches the running test's dialog through a global pointer. Further tests cover
 * the type popup, the filter host and the opening of the library's data file.
 */
#include "application/files/imio/ImIO.h"

#include "application/files/FileDialog.h"
#include "application/files/ImageIO.h"
#include "application/files/imio/ImCodecs.h"
#include "application/files/imio/ImageIO_PSHost.h"
#include "application/files/imio/ImageQ_External.h"
#include "application/plugins/ImLinkTypeListPopup.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "tests/application/files/PictBytes.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/framework/imaging/ImageFixture.h"
#include "tests/support/LargestAllocation.h"
#include "tests/support/PoolFailures.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <memory>
#include <png.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using Pixels = std::vector<uint32_t>;

// The vector is read as pixels[y * w + x], so it must hold at least w * h values. The caller owns
// the picture, and the tests compare against the same vector later.
std::unique_ptr<CImage> MakeImage(uint32_t w, uint32_t h, const Pixels& pixels)
{
    const pool_failures::CSetUpScope setUp;
    auto image = std::make_unique<CImage>(CImCreation(CApplCore::appl_->SpoolEnv(), w, h), CImParms());
    EXPECT_TRUE(image->IsValid());
    // Opened for change because the rows are written through it; PixelsOf uses the plain form for
    // reading.
    CImNavigator nav(image.get(), {.changed = true});
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            nav.Row(y)[x] = pixels[y * w + x];
    return image;
}

// Reads in the order MakeImage writes, row by row from the top, so the result compares directly
// with the vector a picture was made from.
Pixels PixelsOf(CImage& image)
{
    Pixels out;
    CImNavigator nav(&image);
    for (uint32_t y = 0; y < image.TotalRows(); ++y)
        for (uint32_t x = 0; x < image.UnitsPerRow(); ++x)
            out.push_back(nav.Row(y)[x].Get());
    return out;
}

// 7 x 5 pixels, each its own colour, with four alpha values.
Pixels Distinct()
{
    // Every channel stays within its byte up to i = 34, where red is 238, green 85 and blue 103,
    // so none spills into its neighbour. Pixel 1 is 0x8007FA04: alpha 0x80, red 7, green 250, blue
    // 4. Pixel 3 has alpha 0 but red 21, green 240 and blue 10, so a format that loses the colour
    // of clear pixels is noticed.
    Pixels p;
    const uint32_t alphas[4] = {0xFF, 0x80, 0x20, 0x00};
    for (uint32_t i = 0; i < 35; ++i)
        p.push_back(alphas[i % 4] << 24 | (i * 7) << 16 | (255 - i * 5) << 8 | (i * 3 + 1));
    return p;
}

// Works on its own copy, so the caller's vector keeps its alpha. It gives the expected picture for
// formats saved without alpha: 0x8007FA04 becomes 0xFF07FA04.
Pixels Opaque(Pixels p)
{
    for (uint32_t& v : p)
        v |= 0xFF000000u;
    return p;
}

std::vector<uint8_t> Bytes(const std::string& path)
{
    const std::string s = ScratchFolder::Read(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    ScratchFolder::Write(path, std::string(bytes.begin(), bytes.end()));
}

// A PNG through libpng's simplified writer, in one of its formats (palette, grey and alpha, 16-bit).
std::vector<uint8_t> SimplePng(uint32_t w, uint32_t h, uint32_t format, const void* data,
    const void* colormap = nullptr, uint32_t colormapEntries = 0)
{
    // The data are tightly packed rows in the layout that format names, since the row stride is
    // passed as 0. A colormap is needed just for the formats with the colormap flag, and data then
    // holds indices into it.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = format;
    image.colormap_entries = colormapEntries;
    png_alloc_size_t size = 0;
    // With no memory given, libpng writes nothing and reports the bytes needed in size. The second
    // call then fills a buffer of that length and sets size to what it wrote.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, data, 0, colormap));
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, data, 0, colormap));
    out.resize(size);
    return out;
}

// An interlaced 8-bit RGBA PNG through libpng's full writer.
void InterlacedPng(const std::string& path, uint32_t w, uint32_t h, const Pixels& argb)
{
    // ASSERT_NE leaves the function on failure, which works because the function returns void; the
    // path then holds no new file and the caller's read shows it.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // All rows are allocated up front and not resized, so the pointers gathered below stay valid
    // until png_write_png has used them.
    std::vector<std::vector<uint8_t>> rows(h, std::vector<uint8_t>(w * 4));
    std::vector<png_bytep> pointers;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t v = argb[y * w + x];
            // PNG wants the bytes as red, green, blue, alpha, while the value has alpha on top:
            // 0x8007FA04 is stored as 07 FA 04 80.
            rows[y][4 * x] = uint8_t(v >> 16);
            rows[y][4 * x + 1] = uint8_t(v >> 8);
            rows[y][4 * x + 2] = uint8_t(v);
            rows[y][4 * x + 3] = uint8_t(v >> 24);
        }
        pointers.push_back(rows[y].data());
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, pointers.data());
    // Writes the header, the rows in all seven Adam7 passes and the end chunk in one call, so the
    // IHDR and the row pointers must be set before it.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// A JPEG through libjpeg of w x h pixels of components samples each, its rows filled by fill (row
// y, its samples); progressive when asked. libjpeg's defaults keep colour at half resolution.
template<typename Fill>
std::vector<uint8_t> EncodeJpeg(
    uint32_t w, uint32_t h, int components, J_COLOR_SPACE space, bool progressive, const Fill& fill)
{
    // libjpeg's standard error handler ends the process on a fatal error, so there is no failure
    // result to check here.
    jpeg_compress_struct info {};
    jpeg_error_mgr error {};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // libjpeg allocates the buffer with malloc, and jpeg_destroy_compress does not release it.
    // Pointer and length are final after jpeg_finish_compress, so the bytes are copied out after
    // that and the buffer is freed by hand.
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = w;
    info.image_height = h;
    info.input_components = components;
    info.in_color_space = space;
    // The defaults depend on in_color_space, so that is set first. The progressive script must
    // follow the defaults, which would otherwise replace it, and come before jpeg_start_compress.
    jpeg_set_defaults(&info);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(w) * size_t(components));
    // jpeg_write_scanlines advances next_scanline, which makes it both the loop counter and the
    // row number handed to fill.
    while (info.next_scanline < h) {
        fill(info.next_scanline, row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + length);
    std::free(buffer);
    return out;
}

// A grey JPEG through libjpeg.
std::vector<uint8_t> GreyJpeg(uint32_t w, uint32_t h)
{
    // A ramp from 0 at the left edge to 255 at the right: for w = 20, x = 1 gives 13 and x = 19
    // gives 255. The division by w - 1 requires w to be at least 2.
    return EncodeJpeg(w, h, 1, JCS_GRAYSCALE, false, [w](uint32_t, unsigned char* row) {
        for (uint32_t x = 0; x < w; ++x)
            row[x] = uint8_t(x * 255 / (w - 1));
    });
}

// An RGB JPEG through libjpeg, its colour at half resolution both ways, and progressive when asked.
std::vector<uint8_t> ColourJpeg(uint32_t w, uint32_t h, bool progressive)
{
    // Red rises from left to right and green from top to bottom, with blue fixed at 128. Both w
    // and h must be at least 2 because of the divisions.
    return EncodeJpeg(w, h, 3, JCS_RGB, progressive, [w, h](uint32_t y, unsigned char* row) {
        for (uint32_t x = 0; x < w; ++x) {
            row[3 * x] = uint8_t(x * 255 / (w - 1));
            row[3 * x + 1] = uint8_t(y * 255 / (h - 1));
            row[3 * x + 2] = 128;
        }
    });
}

// The file dialog a test answers: what it was asked, and its answer.
struct SDialog {
    // The filter is read as a C string, so this holds the text up to its first null character,
    // which the tests expect to be the first description.
    std::string firstDescription;
    std::string folder;
    bool save = false;
    // Counted from 0: a value of 2 picks the third type offered.
    uint32_t filterIndex = 0;
    // Any value but kErrNone is returned before chosen or the filter index is touched, which is
    // how a test plays a cancelled dialog.
    int32_t answer = kErrNone;
    std::string chosen;
};
// Answer has no argument for the test's state and finds it here. Set in SetUp and cleared in
// TearDown, so it must not be followed outside a running test.
SDialog* gDialog = nullptr;

// The request is recorded before the answer is looked at, so a test can check what was asked even
// when the dialog is cancelled. Null filters and folders are recorded as empty strings.
int32_t Answer(const SFileDialogRequest& request, CFileSp& chosen)
{
    gDialog->firstDescription = request.filter ? request.filter : "";
    gDialog->folder = request.startFolder ? request.startFolder->Name() : "";
    gDialog->save = request.save;
    if (gDialog->answer != kErrNone)
        return gDialog->answer;
    // A caller may ask without wanting the filter index back, so the pointer is tested before it
    // is written.
    if (request.filterIndex)
        *request.filterIndex = gDialog->filterIndex;
    chosen = CFileSp(gDialog->chosen.c_str());
    return kErrNone;
}

// The errno value that Fault reports. A test sets it before each save, and TearDown removes the
// hook but leaves this value.
int gFaultErrno = 0;
int Fault()
{
    return gFaultErrno;
}

// Each test gets its own scratch folder and dialog. The tests install write faults and popup
// answerers without removing them, and rely on TearDown for that even when an assertion ends the
// test early.
class ImIO : public testing::Test {
protected:
    void SetUp() override
    {
        // Kept so that TearDown can put it back, as the application object outlives the test.
        // MakeImage takes its environment from the application, so this setup has to come before
        // any picture is made.
        m_previous = CAppl::appl_->SpoolEnv();
        CAppl::appl_->SetSpoolEnv(&imagetest::Env());
        gDialog = &dialog;
        SetFileDialogAnswerer(Answer);
    }
    void TearDown() override
    {
        // The answerer is removed before gDialog is cleared, so Answer is not left installed with
        // a null pointer behind it.
        SetFileDialogAnswerer(nullptr);
        imIO::SetWriteFault(nullptr);
        CImLink_TypeListPopup::SetAnswerer(nullptr);
        gDialog = nullptr;
        CAppl::appl_->SetSpoolEnv(m_previous);
    }

    // The file read into a new image; null on failure, with the code.
    std::unique_ptr<CImage> Load(const std::string& path, int32_t& code)
    {
        // A null pointer asks LoadImage for a new picture, while a pointer to an existing one asks
        // it to read into that. The check below ties the two results together: a picture comes
        // back exactly when the code is kErrNone. The new picture is then owned by the unique_ptr.
        CImage* image = nullptr;
        code = imIO::LoadImage(CFileSp(path.c_str()), image);
        EXPECT_EQ(code == kErrNone, image != nullptr) << path;
        return std::unique_ptr<CImage>(image);
    }

    ScratchFolder folder;
    SDialog dialog;

private:
    CSpoolEnv* m_previous = nullptr;
};

} // namespace

// Covers the formats that keep pixels exactly with the source vector as the expectation, then JPEG
// within a tolerance.
TEST_F(ImIO, SavedPicturesReadBackAsTheirFormatKeepsThem)
{
    const Pixels picture = Distinct();
    auto image = MakeImage(7, 5, picture);
    struct SCase {
        const char* name;
        const char* extension;
        // The meaning depends on the extension. For .png, 1 keeps alpha and 0 drops it, so the
        // same picture is expected back either as it was or with every alpha at 0xFF. For .jpg it
        // is the quality.
        int32_t option;
        Pixels expected;
    };
    for (const SCase& c :
        {SCase {"alpha.png", ".png", 1, picture}, SCase {"plain.png", ".png", 0, Opaque(picture)},
            SCase {"plain.bmp", ".bmp", 0, Opaque(picture)}}) {
        const std::string path = folder / c.name;
        ASSERT_EQ(
            imIO::SaveImage(CFileSp(path.c_str()), image.get(), c.extension, c.option, nullptr), kErrNone)
            << c.name;
        int32_t code = 0;
        auto back = Load(path, code);
        ASSERT_TRUE(back) << c.name << " " << code;
        EXPECT_EQ(back->UnitsPerRow(), 7u);
        EXPECT_EQ(back->TotalRows(), 5u);
        Pixels got = PixelsOf(*back);
        // Alpha read from a BMP is left out of the comparison: it is forced to 0xFF, and the
        // colours alone decide.
        if (std::string(c.extension) == ".bmp")
            got = Opaque(got);
        EXPECT_EQ(got, c.expected) << c.name;
    }

    // A smooth ramp at quality 100 stays within 2 of every channel.
    Pixels ramp;
    // Red runs from 40 to 102, green from 60 to 105 and blue from 30 to 76. The steps are small
    // and far from 0 and 255, so JPEG's rounding has little to distort and no channel is clipped.
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            ramp.push_back(0xFF000000u | (x * 2 + 40) << 16 | (y * 3 + 60) << 8 | (x + y + 30));
    auto smooth = MakeImage(32, 16, ramp);
    const std::string jpeg = folder / "ramp.jpg";
    // The extension is in capitals, so this also checks that its case does not matter.
    ASSERT_EQ(imIO::SaveImage(CFileSp(jpeg.c_str()), smooth.get(), ".JPG", 100, nullptr), kErrNone);
    int32_t code = 0;
    auto back = Load(jpeg, code);
    ASSERT_TRUE(back);
    const Pixels got = PixelsOf(*back);
    for (size_t i = 0; i < ramp.size(); ++i)
        for (int shift : {0, 8, 16}) {
            // The shift binds tighter than the mask, so each value is one channel as a byte. They
            // are made int because the difference may be negative.
            const int a = int(ramp[i] >> shift & 0xFF), b = int(got[i] >> shift & 0xFF);
            ASSERT_LE(std::abs(a - b), 2) << "pixel " << i << " shift " << shift;
        }
    // JPEG stores no alpha, so the loop above skips it and the reader has to supply full opacity.
    EXPECT_EQ(got[0] >> 24, 0xFFu);

    // A one-component JPEG has to be spread over all three channels, so red, green and blue must
    // agree exactly in every pixel.
    WriteBytes(folder / "grey.jpg", GreyJpeg(20, 4));
    auto grey = Load(folder / "grey.jpg", code);
    ASSERT_TRUE(grey);
    for (uint32_t v : PixelsOf(*grey))
        ASSERT_TRUE((v >> 16 & 0xFF) == (v >> 8 & 0xFF) && (v >> 8 & 0xFF) == (v & 0xFF)) << std::hex << v;
}

TEST_F(ImIO, EveryKindOfPngReadsAsTheSameArgbPicture)
{
    // Four grey levels, opaque or clear.
    const uint8_t levels[4] = {0, 85, 170, 255};
    Pixels want;
    std::vector<uint8_t> greyAlpha, rgb16be;
    std::vector<uint8_t> indices;
    std::vector<uint8_t> colormap; // RGBA entries
    // The same 12 pixels are laid out in several encodings. Levels repeat every 4 pixels and clear
    // ones every 3, so each level occurs both opaque and clear. Pixel 1 is 0xFF555555, and pixel 3
    // is 0x00FFFFFF, white but clear.
    for (uint32_t i = 0; i < 12; ++i) {
        const uint8_t g = levels[i % 4];
        const uint8_t a = i % 3 == 0 ? 0 : 255;
        want.push_back(uint32_t(a) << 24 | uint32_t(g) * 0x010101u);
        greyAlpha.push_back(g);
        greyAlpha.push_back(a);
        // Entries 0 to 3 of the colormap are the opaque levels and 4 to 7 the same levels clear.
        // Pixel 6 has level 170 and alpha 0, so its index is 2 + 4 = 6.
        indices.push_back(uint8_t(i % 4 + (a == 0 ? 4 : 0)));
    }
    for (int k = 0; k < 8; ++k) {
        const uint8_t g = levels[k % 4];
        colormap.insert(colormap.end(), {g, g, g, uint8_t(k < 4 ? 255 : 0)});
    }
    std::vector<uint16_t> rgb16;
    // Multiplying by 257 repeats the byte in both halves of the 16-bit sample: 255 becomes 65535
    // and 85 becomes 21845. Alpha is not written, so clear pixels turn opaque in this form.
    for (uint32_t v : want)
        for (int shift : {16, 8, 0})
            rgb16.push_back(uint16_t((v >> shift & 0xFF) * 257));
    struct SCase {
        const char* what;
        std::vector<uint8_t> bytes;
        bool opaque;
    };
    std::vector<SCase> cases = {
        {"palette with a transparent entry",
            SimplePng(4, 3, PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_COLORMAP, indices.data(), colormap.data(), 8),
            false},
        {"grey with alpha", SimplePng(4, 3, PNG_FORMAT_GA, greyAlpha.data()), false},
        {"16-bit RGB", SimplePng(4, 3, PNG_FORMAT_LINEAR_RGB, rgb16.data()), true},
    };
    InterlacedPng(folder / "interlaced.png", 4, 3, want);
    cases.push_back({"interlaced RGBA", Bytes(folder / "interlaced.png"), false});
    for (const SCase& c : cases) {
        WriteBytes(folder / "kind.png", c.bytes);
        int32_t code = 0;
        auto image = Load(folder / "kind.png", code);
        ASSERT_TRUE(image) << c.what << " " << code;
        // Pixel 0 is black and pixel 3 white, the two ends that a gamma curve leaves in place.
        // Pixel 3 is clear in the source picture but comes back opaque, as its alpha was never
        // stored.
        if (std::string(c.what) == "16-bit RGB") {
            // Linear 16-bit samples come back through the gamma of 8-bit output: only the end points
            // are exact, every sample is opaque and grey.
            const Pixels got = PixelsOf(*image);
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i] >> 24, 0xFFu) << i;
                EXPECT_EQ(got[i] >> 16 & 0xFF, got[i] & 0xFF) << i;
            }
            EXPECT_EQ(got[0] & 0xFFFFFF, 0u);
            EXPECT_EQ(got[3] & 0xFFFFFF, 0xFFFFFFu);
            continue;
        }
        EXPECT_EQ(PixelsOf(*image), c.opaque ? Opaque(want) : want) << c.what;
    }
}

TEST_F(ImIO, TheFormatComesFromTheBytesAndBadFilesAreRefused)
{
    const Pixels picture = Distinct();
    auto image = MakeImage(7, 5, picture);
    ASSERT_EQ(
        imIO::SaveImage(CFileSp((folder / "real.png").c_str()), image.get(), ".png", 1, nullptr), kErrNone);
    ASSERT_EQ(
        imIO::SaveImage(CFileSp((folder / "real.bmp").c_str()), image.get(), ".bmp", 0, nullptr), kErrNone);
    // The names are crossed: PNG bytes under .jpg and BMP bytes under .png. A reader going by the
    // name would refuse both.
    WriteBytes(folder / "p.jpg", Bytes(folder / "real.png"));
    WriteBytes(folder / "b.png", Bytes(folder / "real.bmp"));
    int32_t code = 0;
    auto png = Load(folder / "p.jpg", code);
    ASSERT_TRUE(png) << code;
    EXPECT_EQ(PixelsOf(*png), picture);
    auto bmp = Load(folder / "b.png", code);
    ASSERT_TRUE(bmp) << code;
    // Both sides are made opaque, since the BMP was saved without alpha.
    EXPECT_EQ(Opaque(PixelsOf(*bmp)), Opaque(picture));

    ScratchFolder::Write(folder / "empty.png", "");
    ScratchFolder::Write(folder / "notes.png", "these are words, not pixels");
    struct SCase {
        const char* name;
        int32_t code;
    };
    // An empty file and a text file exist but are no picture, which is a format error; a file that
    // is not there has its own code.
    for (const SCase& c : {SCase {"empty.png", kErrInvalidFormat}, SCase {"notes.png", kErrInvalidFormat},
             SCase {"missing.png", kErrFileNotFound}}) {
        EXPECT_FALSE(Load(folder / c.name, code)) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
    }

    // An Adobe CMYK JPEG of a grey ramp reads as a grey ramp.
    auto cmyk = Load(std::string(T55_TEST_SOURCE_DIR) + "/fuzz/corpus/ImIO/cmyk.jpg", code);
    ASSERT_TRUE(cmyk) << code;
    EXPECT_EQ(cmyk->UnitsPerRow(), 6u);
    const Pixels ramp = PixelsOf(*cmyk);
    for (uint32_t v : ramp) {
        const int r = int(v >> 16 & 0xFF), g = int(v >> 8 & 0xFF), b = int(v & 0xFF);
        EXPECT_LE(std::abs(r - g) + std::abs(g - b), 6) << std::hex << v;
    }
    // The ramp runs from light to dark. The greyness check above would not notice inverted
    // samples, but they would turn this order round.
    EXPECT_GT(ramp.front() & 0xFF, ramp.back() & 0xFF);

    // Into a given picture: resized to the file's size; a failed read leaves it as it was.
    auto given = MakeImage(2, 2, {1, 2, 3, 4});
    // LoadImage takes the pointer by reference, so the test checks afterwards that it still points
    // to the given picture and not to a new one.
    CImage* target = given.get();
    ASSERT_EQ(imIO::LoadImage(CFileSp((folder / "real.png").c_str()), target), kErrNone);
    EXPECT_EQ(target, given.get());
    EXPECT_EQ(PixelsOf(*given), picture);
    // The bytes are refused, so both the 2 x 2 size and the four pixels must survive: the target
    // may not be resized before the file is known to be readable.
    auto kept = MakeImage(2, 2, {1, 2, 3, 4});
    target = kept.get();
    EXPECT_EQ(imIO::LoadImage(CFileSp((folder / "notes.png").c_str()), target), kErrInvalidFormat);
    EXPECT_EQ(kept->UnitsPerRow(), 2u);
    EXPECT_EQ(PixelsOf(*kept), (Pixels {1, 2, 3, 4}));

    // Every 64th cut of a PNG, and a JPEG without its end.
    const std::vector<uint8_t> whole = Bytes(folder / "real.png");
    // The first cut is 0 bytes, an empty file. Where the cut falls decides whether the header or
    // the data is short, so either code is accepted, but a picture is not.
    for (size_t cut = 0; cut < whole.size(); cut += 64) {
        WriteBytes(folder / "cut.png", std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        EXPECT_FALSE(Load(folder / "cut.png", code)) << cut;
        EXPECT_TRUE(code == kErrInvalidFormat || code == kErrDamagedMedia) << cut << " " << code;
    }
    const std::vector<uint8_t> jpeg = GreyJpeg(64, 64);
    // Half the file still has a whole header. libjpeg by itself only warns about an early end and
    // makes up the remaining data, so the test demands that such a picture is refused and not
    // returned partly filled.
    WriteBytes(folder / "cut.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
    EXPECT_FALSE(Load(folder / "cut.jpg", code));
    EXPECT_EQ(code, kErrInvalidFormat);
}

TEST_F(ImIO, DeclaredSizesOverTheLimitsAreRefusedFromTheHeader)
{
    const Pixels row = {0xFF000000u, 0xFFFFFFFFu, 0xFF808080u};
    const std::vector<uint8_t> small = SimplePng(1, 3, PNG_FORMAT_BGRA, row.data());
    // The header chunk: width and height at 16 and 20, its CRC at 29.
    const auto declare = [&](uint32_t width, uint32_t height) {
        // Starts from the intact file each time, so one case does not carry over into the next.
        std::vector<uint8_t> bytes = small;
        for (int i = 0; i < 4; ++i) {
            // PNG numbers have the high byte first: 40000 is 0x9C40 and is stored as 00 00 9C 40.
            bytes[16 + i] = uint8_t(width >> (24 - 8 * i));
            bytes[20 + i] = uint8_t(height >> (24 - 8 * i));
        }
        // The CRC covers the chunk's type and its data, 4 + 13 = 17 bytes from offset 12. With a
        // stale CRC the file would be refused as damaged, and the size would not be what is
        // tested.
        const uint32_t crc = uint32_t(crc32(0, bytes.data() + 12, 17));
        for (int i = 0; i < 4; ++i)
            bytes[29 + i] = uint8_t(crc >> (24 - 8 * i));
        return bytes;
    };
    struct SCase {
        uint32_t width, height;
    };
    // One case is too wide and one too tall. The third has neither side at 40000 yet declares 400
    // million pixels.
    for (const SCase& c : {SCase {40000, 3}, SCase {3, 40000}, SCase {20000, 20000}}) {
        WriteBytes(folder / "huge.png", declare(c.width, c.height));
        int32_t code = 0;
        EXPECT_FALSE(Load(folder / "huge.png", code)) << c.width << " x " << c.height;
        EXPECT_EQ(code, kErrInvalidFormat) << c.width << " x " << c.height;
    }
}

TEST_F(ImIO, PicturesLargerThanTheirBytesHoldAreRefusedBeforeAnythingOfTheirSizeIsMade)
{
    // Writes into bytes that must already exist. 16000 is 0x3E80, stored as 3E 80 when big is set
    // and as 80 3E when not.
    const auto put16 = [](std::vector<uint8_t>& f, size_t at, uint32_t v, bool big) {
        f[at + (big ? 0 : 1)] = uint8_t(v >> 8);
        f[at + (big ? 1 : 0)] = uint8_t(v);
    };
    const auto put32 = [](std::vector<uint8_t>& f, size_t at, uint32_t v, bool big) {
        for (size_t i = 0; i < 4; ++i)
            f[at + i] = uint8_t(big ? v >> (24 - 8 * i) : v >> (8 * i));
    };
    // 108 bytes of BMP headers for 8544 x 19456 pixels of depth 0.
    std::vector<uint8_t> bmp(108, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    // Little-endian fields: file size, offset of the pixels, header size, width, height and
    // planes. The depth at offset 28 stays 0, so width times depth gives 0 bytes a row, and
    // comparing row bytes with the file's length alone would let this picture through.
    put32(bmp, 2, 108, false);
    put32(bmp, 10, 54, false);
    put32(bmp, 14, 40, false);
    put32(bmp, 18, 8544, false);
    put32(bmp, 22, 19456, false);
    put16(bmp, 26, 1, false);
    // A 1 x 3 PNG whose header says 16000 x 16000, its CRC made right.
    const Pixels row = {0xFF000000u, 0xFFFFFFFFu, 0xFF808080u};
    std::vector<uint8_t> png = SimplePng(1, 3, PNG_FORMAT_BGRA, row.data());
    put32(png, 16, 16000, true);
    put32(png, 20, 16000, true);
    put32(png, 29, uint32_t(crc32(0, png.data() + 12, 17)), true);
    // A 64 x 64 JPEG whose frame says 16000 x 16000.
    std::vector<uint8_t> jpeg = GreyJpeg(64, 64);
    const uint8_t startOfFrame[2] = {0xFF, 0xC0};
    const auto frame
        = std::search(jpeg.begin(), jpeg.end(), std::begin(startOfFrame), std::end(startOfFrame));
    // Without the marker the offsets below would be meaningless, so the test stops here.
    ASSERT_NE(frame, jpeg.end());
    // After the two marker bytes come a two-byte length and one byte of precision, which puts the
    // height at 5 and the width at 7 from the marker.
    put16(jpeg, size_t(frame - jpeg.begin()) + 5, 16000, true);
    put16(jpeg, size_t(frame - jpeg.begin()) + 7, 16000, true);
    // A TIFF of 16000 x 16000 grey samples with a strip of four bytes.
    std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 7, 0};
    // Each entry is a tag, a field type and a value, in the ascending tag order TIFF asks for. The
    // strip offset is 8 bytes of header + 2 of count + 7 * 12 of entries + 4 for the next
    // directory = 98, where the four sample bytes begin.
    const uint32_t entries[7][3] = {{256, 4, 16000}, {257, 4, 16000}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
        {273, 4, 8 + 2 + 7 * 12 + 4}, {277, 3, 1}};
    for (const auto& e : entries) {
        const size_t at = tiff.size();
        tiff.resize(at + 12, 0);
        put16(tiff, at, e[0], false);
        put16(tiff, at + 2, e[1], false);
        put32(tiff, at + 4, 1, false);
        // Type 3 is a 16-bit value that sits at the start of the four-byte field, and the resize
        // has already zeroed the rest; type 4 fills the field.
        if (e[1] == 3)
            put16(tiff, at + 8, e[2], false);
        else
            put32(tiff, at + 8, e[2], false);
    }
    // Four zero bytes say that no further directory follows; the last four are the strip.
    tiff.insert(tiff.end(), {0, 0, 0, 0, 1, 2, 3, 4});
    // A raw RGB Photoshop file of 16000 x 16000 with twelve bytes of planes.
    std::vector<uint8_t> psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3};
    // 26 bytes of header, three empty sections of a four-byte length each, two bytes of
    // compression where 0 means raw, then the 12 bytes of planes. Three raw planes of the declared
    // size would need 768,000,000 bytes.
    psd.resize(26 + 12 + 2 + 12, 0);
    put32(psd, 14, 16000, true);
    put32(psd, 18, 16000, true);
    put16(psd, 22, 8, true);
    put16(psd, 24, 3, true);
    // A picture file whose direct pixel map says 16000 x 16000 over the rows of 2 x 2.
    picttest::SPict small;
    small.pixels = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
    // A picture file has 512 bytes ahead of the picture itself, so every offset into the picture
    // below is counted from 512.
    std::vector<uint8_t> pict(512, 0);
    const std::vector<uint8_t> picture = picttest::Direct(small);
    pict.insert(pict.end(), picture.begin(), picture.end());
    // Bounds of the pixel map: after the 40 leading bytes, its opcode, base address and row bytes.
    put16(pict, 512 + 48 + 4, uint32_t(small.top + 16000), true);
    // Bounds are top, left, bottom, right, two bytes each. Bottom and right are moved to 16000
    // past the unchanged top and left, while the row data still belong to 2 x 2 pixels.
    put16(pict, 512 + 48 + 6, uint32_t(small.left + 16000), true);

    struct SCase {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const SCase cases[] = {
        {"a BMP of depth 0", bmp},
        {"a PNG", png},
        {"a JPEG", jpeg},
        {"a TIFF", tiff},
        {"a Photoshop file", psd},
        {"a picture file", pict},
    };
    for (const SCase& c : cases) {
        // The name has no extension, so the bytes alone tell the format.
        WriteBytes(folder / "declared", c.bytes);
        // Made before the watch starts, so its own memory is not counted. The largest request is
        // read before PixelsOf runs, which leaves just the two refused reads in between.
        auto given = MakeImage(2, 2, {1, 2, 3, 4});
        const alloctest::CLargestAllocation watch;
        int32_t code = 0;
        EXPECT_FALSE(Load(folder / "declared", code)) << c.what;
        EXPECT_EQ(code, kErrInvalidFormat) << c.what;
        // Refusal is checked on both paths: Load asks for a new picture, and this call reads into
        // an existing one that has to stay untouched.
        CImage* target = given.get();
        EXPECT_EQ(imIO::LoadImage(CFileSp((folder / "declared").c_str()), target), kErrInvalidFormat)
            << c.what;
        // Refused from the headers: nothing near a picture of that size (a gigabyte) was asked for.
        if (watch.Available()) {
            // The bound is 1 MiB, while 16000 x 16000 pixels of four bytes take 1,024,000,000
            // bytes.
            EXPECT_LT(watch.Largest(), size_t(1) << 20) << c.what;
        }
        EXPECT_EQ(PixelsOf(*given), (Pixels {1, 2, 3, 4})) << c.what;
    }

    // Pictures that compress as far as their formats go still read: a blank 1024 x 1024 PNG of
    // about a thousandth of its rows, and JPEGs with half-resolution colour, progressive or not.
    const std::vector<uint8_t> zeros(1024 * 1024, 0);
    const std::vector<uint8_t> blank = SimplePng(1024, 1024, PNG_FORMAT_GRAY, zeros.data());
    // The rows hold 1,048,576 grey bytes, and deflate shrinks such data to roughly a thousandth at
    // best. A check of declared size against file length must therefore allow for that ratio, or
    // valid blank pictures would be refused.
    EXPECT_LT(blank.size(), 1200u);
    struct SGood {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t width;
    };
    // Half-resolution colour is coded in units of 16 x 16 pixels, and 40 x 24 is no whole number
    // of them, so the right and bottom units are partly filled.
    for (const SGood& g : {SGood {"blank PNG", blank, 1024}, SGood {"JPEG", ColourJpeg(40, 24, false), 40},
             SGood {"progressive JPEG", ColourJpeg(40, 24, true), 40}}) {
        WriteBytes(folder / "good", g.bytes);
        int32_t code = 0;
        auto image = Load(folder / "good", code);
        ASSERT_TRUE(image) << g.what << " " << code;
        EXPECT_EQ(image->UnitsPerRow(), g.width) << g.what;
    }
}

TEST_F(ImIO, SavesGoByExtensionAndNeverLeaveAPartialFile)
{
    auto image = MakeImage(7, 5, Distinct());
    const std::string upper = folder / "upper.PNG";
    ASSERT_EQ(imIO::SaveImage(CFileSp(upper.c_str()), image.get(), ".PNG", 0, nullptr), kErrNone);
    EXPECT_TRUE(imIO::IsPng(Bytes(upper).data(), Bytes(upper).size()));
    // Three refusals follow: an unknown extension, a quality above 100 and a folder that does not
    // exist. The listing after them must show the first file alone, so none of them may leave
    // anything behind.
    EXPECT_EQ(imIO::SaveImage(CFileSp((folder / "x.tga").c_str()), image.get(), ".tga", 0, nullptr),
        kErrInvalidFormat);
    EXPECT_EQ(
        imIO::SaveImage(CFileSp((folder / "x.jpg").c_str()), image.get(), ".jpg", 101, nullptr), kErrParam);
    EXPECT_EQ(imIO::SaveImage(CFileSp((folder / "no/such/x.png").c_str()), image.get(), ".png", 0, nullptr),
        kErrDamagedMedia);
    EXPECT_EQ(folder.Names(), std::vector<std::string> {"upper.PNG"});

    // The faulty saves go over an existing file. Its bytes must stay as they were, and the folder
    // listing would reveal a temporary file left behind.
    const std::vector<uint8_t> before = Bytes(upper);
    // A full disk has its own result code, while an input/output error is reported as damaged
    // media.
    for (const auto& [error, code] : {std::pair {ENOSPC, kErrDiskFull}, std::pair {EIO, kErrDamagedMedia}}) {
        gFaultErrno = error;
        imIO::SetWriteFault(Fault);
        EXPECT_EQ(imIO::SaveImage(CFileSp(upper.c_str()), image.get(), ".jpg", 0, nullptr), code) << error;
        EXPECT_EQ(Bytes(upper), before) << error;
        EXPECT_EQ(folder.Names(), std::vector<std::string> {"upper.PNG"}) << error;
    }
}

TEST_F(ImIO, TheDialogsReadAndWriteWhatTheUserChose)
{
    auto image = MakeImage(7, 5, Distinct());
    ASSERT_EQ(
        imIO::SaveImage(CFileSp((folder / "pick.png").c_str()), image.get(), ".png", 1, nullptr), kErrNone);
    // A second folder, so the folder the dialog starts in differs from the one the picture is
    // chosen from and a change of where can be seen.
    ScratchFolder start;
    CFileSp file("/unchanged");
    CFileSp where(start.Path().c_str());
    CImage* picture = nullptr;
    // On cancel the picture pointer, the file and the folder must all keep their values, though
    // the request itself was made and recorded.
    dialog.answer = kErrCancelled;
    EXPECT_EQ(imIO::Get(picture, file, &where), kErrCancelled);
    EXPECT_EQ(picture, nullptr);
    EXPECT_STREQ(file.Name(), "/unchanged");
    EXPECT_STREQ(where.Name(), start.Path().c_str());
    EXPECT_EQ(dialog.firstDescription, "Pictures");
    EXPECT_EQ(dialog.folder, start.Path());

    dialog.answer = kErrNone;
    dialog.chosen = folder / "pick.png";
    ASSERT_EQ(imIO::Get(picture, file, &where), kErrNone);
    // Get makes a new picture for a null pointer and the caller owns it.
    std::unique_ptr<CImage> got(picture);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->UnitsPerRow(), 7u);
    EXPECT_EQ(got->TotalRows(), 5u);
    EXPECT_STREQ(file.Name(), dialog.chosen.c_str());
    // After a successful choice, where moves from the start folder to the folder of the chosen
    // file, written with a closing slash.
    EXPECT_EQ(std::string(where.Name()), folder.Path() + "/");

    // The save dialog offers the types in order; the third is JPEG.
    dialog.chosen = folder / "put.jpg";
    dialog.filterIndex = 2;
    ASSERT_EQ(imIO::Put(image.get(), file, nullptr), kErrNone);
    EXPECT_TRUE(dialog.save);
    EXPECT_EQ(dialog.firstDescription, "PNG image");
    // The bytes are checked and not just the name, so the type chosen in the dialog has to reach
    // the encoder.
    EXPECT_TRUE(imIO::IsJpeg(Bytes(folder / "put.jpg").data(), Bytes(folder / "put.jpg").size()));
}

TEST_F(ImIO, TheTypePopupGivesTheChosenType)
{
    CImLink_TypeListPopup::SetAnswerer([](const std::vector<std::string>& entries) {
        // The title and a separator come before the four types.
        EXPECT_EQ(entries,
            (std::vector<std::string> {
                "Save as", "-", "PNG image", "PNG image with alpha", "JPEG image", "BMP image"}));
        // Answers count from 1 and include the title and the separator: 1 is "Save as", 2 is "-",
        // 3 and 4 are the PNG types, so 5 is JPEG.
        return int32_t(5);
    });
    CImLink_TypeListPopup popup("Save as");
    std::string description, extension;
    // Starts at -1 so that the 0 expected below proves the popup wrote it.
    int32_t option = -1;
    ASSERT_EQ(popup.Run(0, C2iVector(10, 10), description, extension, option), kErrNone);
    EXPECT_EQ(description, "JPEG image");
    EXPECT_EQ(extension, ".jpg");
    EXPECT_EQ(option, 0);
    // An answer of 0 means nothing was chosen. The strings still hold the JPEG type from the first
    // run, so finding them empty shows that a cancelled run clears them.
    CImLink_TypeListPopup::SetAnswerer([](const std::vector<std::string>&) { return int32_t(0); });
    EXPECT_EQ(popup.Run(0, C2iVector(10, 10), description, extension, option), kErrCancelled);
    EXPECT_TRUE(description.empty());
    EXPECT_TRUE(extension.empty());
}

TEST_F(ImIO, TheFilterHostHasNoFiltersAndNeverOwnsTheImage)
{
    // Filled beforehand, so an empty result shows that the call wrote to it and did not just
    // return.
    char name[256] = "left over";
    EXPECT_EQ(CImageIO_PSHost::GetPSHost_Filter_Name(name, sizeof name), kErrNone);
    EXPECT_STREQ(name, "");
    auto image = MakeImage(2, 1, {5, 6});
    auto destination = MakeImage(2, 1, {7, 8});
    CImageQ_External* source = nullptr;
    CImageQ_External* target = nullptr;
    ASSERT_EQ(CImageQ_External::Construct_CImageQ(source, image.get()), kErrNone);
    ASSERT_EQ(CImageQ_External::Construct_CImageQ(target, destination.get()), kErrNone);
    float resolution = 72.0f;
    int32_t depth = 24;
    // An empty name counts as no filter chosen and gives kErrCancelled, while a name the host does
    // not have gives kErrNotFound. Neither may change the destination.
    EXPECT_EQ(CImageIO_PSHost::PSHost_Filter_Name("", 255, source, target, resolution, depth, nullptr),
        kErrCancelled);
    EXPECT_EQ(CImageIO_PSHost::PSHost_Filter_Name("Blur", 255, source, target, resolution, depth, nullptr),
        kErrNotFound);
    EXPECT_EQ(PixelsOf(*destination), (Pixels {7, 8}));
    // The first call gives the picture back and the wrapper lets go of it, so the second call
    // returns null.
    EXPECT_EQ(CImageQ_External::HandOverMainImage_CImageQ(source), image.get());
    EXPECT_EQ(CImageQ_External::HandOverMainImage_CImageQ(source), nullptr);
    // The source wrapper has already handed its picture over, but the target still holds
    // destination. That picture belongs to its unique_ptr, so deleting it here as well would free
    // it twice.
    CImageQ_External::Destruct_CImageQ(source);
    CImageQ_External::Destruct_CImageQ(target);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(PixelsOf(*image), (Pixels {5, 6}));
}

TEST_F(ImIO, TheLibraryStartsWithItsFileOrWithoutIt)
{
    EXPECT_NE(imIO::Initialize((folder / "no imageio.dat").c_str()), kErrNone);
    EXPECT_FALSE(imIO::IsInitialized());
    // With no file open, four built-in types are still listed, so saving and the dialogs do not
    // depend on the data file.
    EXPECT_EQ(imIO::ImageTypes().size(), 4u);
    EXPECT_EQ(imIO::ImageTypes()[2].description, "JPEG image");
    const std::string built = std::string(T55_BINARY_DIR) + "/bin/data/imageio.dat";
    ASSERT_EQ(imIO::Initialize(built.c_str()), kErrNone) << built;
    EXPECT_TRUE(imIO::IsInitialized());
    EXPECT_EQ(imIO::ImageTypes()[1].description, "PNG image with alpha");
    imIO::SetLanguage(1);
    EXPECT_EQ(imIO::Language(), 1);
    // A language out of range falls back to 0 and does not keep the 1 set before.
    imIO::SetLanguage(7);
    EXPECT_EQ(imIO::Language(), 0);
    imIO::Terminate();
    // The second call meets a library that is already closed and must do no harm, since callers
    // may close it without asking first.
    imIO::Terminate();
    EXPECT_FALSE(imIO::IsInitialized());
}

// The library's file opened with each of its requests refused in turn: every refusal ends in a
// result code and leaves the library closed with its built-in types, and the open after them all
// gives the file's types.
TEST_F(ImIO, TheLibraryFileOpenedWithItsRequestsRefusedStaysClosedWithTheBuiltInTypes)
{
    const std::string built = std::string(T55_BINARY_DIR) + "/bin/data/imageio.dat";
    bool opened = false;
    // Each round refuses a later request, until one opens the file with nothing refused: opening
    // then needs fewer than n requests and every one has had its turn. The bound of 400 ends the
    // loop if that point is never reached.
    for (uint32_t n = 1; n < 400 && !opened; ++n) {
        CMemPool::Data()->FailRequests(n, 0);
        const int32_t code = imIO::Initialize(built.c_str());
        const uint64_t refused = CMemPool::Data()->RefusedRequests();
        // Refusals are switched off before any check runs, so the checks and Terminate do not run
        // into them.
        CMemPool::Data()->FailRequests(0, 0);
        if (refused == 0) {
            ASSERT_EQ(code, kErrNone) << "request " << n;
            EXPECT_TRUE(imIO::IsInitialized());
            EXPECT_EQ(imIO::ImageTypes()[1].description, "PNG image with alpha");
            opened = true;
            continue;
        }
        if (code == kErrNone) {
            // A refusal the file's reader recovered from: the library is whole all the same.
            EXPECT_TRUE(imIO::IsInitialized()) << "request " << n;
        } else {
            EXPECT_FALSE(imIO::IsInitialized()) << "request " << n;
            EXPECT_EQ(imIO::ImageTypes().size(), 4u) << "request " << n;
        }
        // Closes the library whether or not it opened, so each round starts from the closed state.
        // The successful round skips this and is closed after the loop.
        imIO::Terminate();
    }
    // Fails if no round up to 399 ran without a refusal, in which case the loop would have ended
    // without having covered every request.
    EXPECT_TRUE(opened);
    imIO::Terminate();
}
