/*
 * Reads and writes .bmp files, mostly through CImageIO and in two tests through the readers
 * CImBitmapFile and CIm8BitmapFile directly. The files to read are built byte by byte from an SBmp
 * or by TinyBmp, written to a scratch folder and compared as opaque ARGB pixels with the top row
 * first. The writing tests check the exact bytes, a round trip, and what is left on disk when
 * writing is refused, fails or is killed. One test exchanges files with ImageMagick and is skipped
 * without it.
 */
#include "application/files/ImBitmapFile.h"

#include "application/files/Im8BitmapFile.h"
#include "application/files/ImageIO.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "platform/PosixFiles.h"
#include "tests/application/files/ImageFileFixture.h"
#include "tests/framework/imaging/BmpBytes.h"
#include "tests/support/LargestAllocation.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using bmptest::SBmp;
using imfiletest::Bytes;
using imfiletest::ImageFileTest;

namespace {

// The ".bmp" file of a bitmap, its rows right after the colour table.
Bytes FileOf(const SBmp& b)
{
    // Rows start after the 14 bytes of the file header, the info header and 4 bytes for each
    // colour: with a 40 byte info header and two colours at 14 + 40 + 8 = 62.
    return bmptest::File(bmptest::Dib(b), 14 + b.size + 4 * uint32_t(b.palette.size()));
}

SBmp Indexed(uint16_t bits, int32_t width, int32_t height, std::vector<uint32_t> palette,
    std::function<uint32_t(int32_t, int32_t)> index)
{
    SBmp b;
    b.bits = bits;
    b.width = width;
    b.height = height;
    b.clrUsed = uint32_t(palette.size());
    b.palette = std::move(palette);
    b.pixel = [bits, index](uint8_t* p, int32_t x, int32_t y) {
        const uint32_t perByte = 8 / bits;
        // Pixels are packed from the high bits down. At 1 bit, x = 8 is the first pixel of its
        // byte and shifts by 7; at 4 bits, x = 1 shifts by 0. The pointer has to be at the byte
        // that holds pixel x, zeroed beforehand, since the values are ORed in.
        const uint32_t shift = 8 - bits * (uint32_t(x) % perByte + 1);
        p[0] = uint8_t(p[0] | index(x, y) << shift);
    };
    return b;
}

struct SDecodeCase {
    const char* name;
    SBmp bmp;
    std::vector<uint32_t> expected;
};

// The headers of a picture of the given size and depth, without a colour table, followed by zeros
// up to 108 bytes.
Bytes TinyBmp(int32_t width, int32_t height, uint16_t depth)
{
    Bytes f(108, 0);
    // Stores a value low byte first, as BMP does: 108 over four bytes becomes 6C 00 00 00. Fields
    // not set stay 0, among them the compression at offset 30.
    const auto set = [&f](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            f[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    set(2, 108, 4);
    set(10, 54, 4);
    set(14, 40, 4);
    set(18, uint32_t(width), 4);
    set(22, uint32_t(height), 4);
    set(26, 1, 2);
    set(28, depth, 2);
    return f;
}

std::vector<uint32_t> ReadBmp(const CFileSp& spec, int32_t& code)
{
    CImageIO io(spec);
    CImage* image = nullptr;
    code = io.ReadImage(image);
    // The unique_ptr takes over whatever image came back, even with an error code, and an empty
    // list tells the caller that there was none.
    std::unique_ptr<CImage> owned(image);
    return owned ? imagetest::Pixels(*owned) : std::vector<uint32_t>();
}

// Pixels of a text PPM as the image tools write it, made opaque.
std::vector<uint32_t> ParsePpm(const std::string& text)
{
    std::istringstream in(text);
    std::string magic;
    uint32_t w = 0;
    uint32_t h = 0;
    // The maximum is read only to step over it; values are not scaled, so the text must use 255.
    // Text that ends early leaves the remaining pixels black.
    uint32_t max = 0;
    in >> magic >> w >> h >> max;
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < w * h; ++i) {
        uint32_t r = 0;
        uint32_t g = 0;
        uint32_t b = 0;
        in >> r >> g >> b;
        out.push_back(0xFF000000u | r << 16 | g << 8 | b);
    }
    return out;
}

} // namespace

TEST_F(ImageFileTest, BmpDepthsDecodeToOpaquePixelsTopRowFirst)
{
    SBmp one;
    one.pixel = [](uint8_t* p, int32_t, int32_t) {
        p[0] = 30;
        p[1] = 20;
        p[2] = 10;
    };
    SBmp rgb16;
    rgb16.bits = 16;
    rgb16.width = 2;
    rgb16.pixel = [](uint8_t* p, int32_t x, int32_t) {
        // 0x7FFF has 31 in each channel, and 31 x 8 = 248 gives 0xF8, so white does not reach
        // 0xFF. 0x7C01 has red 31 and blue 1, which gives 0xFFF80008.
        const uint16_t v = x == 0 ? 0x7FFF : 0x7C00 | 0x0001;
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
    };
    SBmp rgb32;
    rgb32.bits = 32;
    rgb32.width = 1;
    rgb32.height = 2;
    rgb32.pixel = [](uint8_t* p, int32_t, int32_t y) {
        p[0] = 1;
        p[1] = 2;
        // Red is 3 in row 0 and 4 in row 1, which would show up a picture read upside down.
        p[2] = uint8_t(3 + y);
        p[3] = 0x11;
    };
    const std::vector<uint32_t> mono = {0x000000, 0xFFFFFF};
    std::vector<uint32_t> nine;
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 9; ++x)
            nine.push_back((x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    const std::vector<uint32_t> sixteen = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    // Width 9 at 1 bit needs a second byte, and three pixels at 4 bits leave half a byte unused,
    // so uneven row ends are covered too.
    const SDecodeCase cases[] = {
        {"1 x 1 at 24 bits", one, {0xFF0A141Eu}},
        {"width 9 at 1 bit", Indexed(1, 9, 2, mono, [](int32_t x, int32_t y) { return uint32_t(x + y) % 2; }),
            nine},
        {"4 bits", Indexed(4, 3, 1, sixteen, [](int32_t x, int32_t) { return uint32_t(3 - x); }),
            {0xFFA0B0C0u, 0xFF708090u, 0xFF405060u}},
        {"8 bits", Indexed(8, 2, 2, sixteen, [](int32_t x, int32_t y) { return uint32_t(2 * y + x); }),
            {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u}},
        {"16 bits, five per channel", rgb16, {0xFFF8F8F8u, 0xFFF80008u}},
        {"32 bits, fourth byte ignored", rgb32, {0xFF030201u, 0xFF040201u}},
    };
    for (const SDecodeCase& c : cases) {
        int32_t code = -1;
        EXPECT_EQ(ReadBmp(Write("d.bmp", FileOf(c.bmp)), code), c.expected) << c.name;
        EXPECT_EQ(code, kErrNone) << c.name;
    }
}

TEST_F(ImageFileTest, BmpRowsOfOneBitWidthNineAreFourBytes)
{
    // Only the ninth pixel of each row is white, the first bit of the second byte. Nine bits take
    // 2 bytes, and padding makes 4; with another row length the white pixels would drift from row
    // to row.
    const SBmp b
        = Indexed(1, 9, 3, {0x000000, 0xFFFFFF}, [](int32_t x, int32_t) { return uint32_t(x == 8); });
    const Bytes file = FileOf(b);
    EXPECT_EQ(file.size(), 54u + 8 + 3 * 4);
    int32_t code = -1;
    const std::vector<uint32_t> pixels = ReadBmp(Write("nine.bmp", file), code);
    ASSERT_EQ(code, kErrNone);
    ASSERT_EQ(pixels.size(), 27u);
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(pixels[i], i % 9 == 8 ? 0xFFFFFFFFu : 0xFF000000u) << i;
}

TEST_F(ImageFileTest, BmpOfADepthWithoutADecoderIsRefusedBeforeAnyImageIsMade)
{
    // 108 bytes that declare a picture of 8544 x 19456 pixels of depth 0: nothing of it lies in
    // the file.
    const Bytes blank = TinyBmp(8544, 19456, 0);
    ASSERT_EQ(blank.size(), 108u);
    SBmp twoBits;
    twoBits.bits = 2;
    twoBits.width = 4;
    twoBits.height = 4;
    twoBits.palette = {0x112233, 0x445566, 0x778899, 0xAABBCC};
    struct SCase {
        const char* name;
        Bytes file;
    };
    for (const SCase& c : {SCase {"108 bytes of depth 0", blank}, SCase {"depth 2", FileOf(twoBits)},
             SCase {"depth 7", TinyBmp(3, 3, 7)}}) {
        const CFileSp spec = Write("undecoded.bmp", c.file);
        // The watch starts after the file is written, so it covers the readers and the small 4 x 4
        // picture. The declared size at 4 bytes a pixel would be 8544 x 19456 x 4, about 665
        // million bytes, against a limit of 65536 for the largest allocation.
        const alloctest::CLargestAllocation watch;
        int32_t code = -1;
        CImBitmapFile reader(spec, code, true);
        // Opening the file succeeds; the depth is refused by ParseHeader and again by ReadImage.
        ASSERT_EQ(code, kErrNone) << c.name;
        EXPECT_EQ(reader.ParseHeader(), kErrInvalidFormat) << c.name;
        CImage* made = nullptr;
        EXPECT_EQ(reader.ReadImage(made, true), kErrInvalidFormat) << c.name;
        EXPECT_EQ(made, nullptr) << c.name;
        // Through the image I/O object, into a given picture: refused, and the picture kept.
        auto given = imagetest::MakeImage(4, 4);
        ASSERT_TRUE(given->SetIVs(0x12345678u));
        CImage* target = given.get();
        EXPECT_EQ(CImageIO(spec).ReadImage(target), kErrInvalidFormat) << c.name;
        EXPECT_EQ(imagetest::Pixels(*given), std::vector<uint32_t>(16, 0x12345678u)) << c.name;
        if (watch.Available()) {
            EXPECT_LT(watch.Largest(), size_t(64) << 10) << c.name;
        }
    }
}

TEST_F(ImageFileTest, BmpFilesThatBreakTheRulesAreRefused)
{
    // The undamaged file has 54 + 8 + 2 x 4 = 70 bytes, each row being two indices and two bytes
    // of padding. The second pixel of the last stored row is thus 3 bytes from the end, where one
    // case writes index 7 into a table of two colours.
    SBmp base = Indexed(8, 2, 2, {0x102030, 0x405060}, [](int32_t x, int32_t) { return uint32_t(x); });
    const Bytes good = FileOf(base);
    struct SCase {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    auto set32 = [](Bytes& f, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    const SCase cases[] = {
        {"no signature", [](Bytes& f) { f[1] = 'A'; }},
        {"header longer than 40 bytes", [&](Bytes& f) { set32(f, 14, 41); }},
        {"header size 0", [&](Bytes& f) { set32(f, 14, 0); }},
        {"width 0", [&](Bytes& f) { set32(f, 18, 0); }},
        {"width 64001", [&](Bytes& f) { set32(f, 18, 64001); }},
        {"top-down height -10", [&](Bytes& f) { set32(f, 22, uint32_t(-10)); }},
        {"run-length 8 bits", [&](Bytes& f) { set32(f, 30, 1); }},
        {"run-length 4 bits", [&](Bytes& f) { set32(f, 30, 2); }},
        {"data offset past the end", [&](Bytes& f) { set32(f, 10, 0x7FFFFFF0u); }},
        {"rows past the end", [](Bytes& f) { f.resize(f.size() - 1); }},
        {"height past the rows", [&](Bytes& f) { set32(f, 22, 3); }},
        {"colour table past the end",
            [&](Bytes& f) {
                set32(f, 46, 200);
                set32(f, 14 + 32, 0);
                // A colour count of 0 means all 256 at 8 bits: 1024 bytes from offset 54, in a
                // file cut to 60.
                f.resize(60);
                set32(f, 10, 54);
                // One row of 4 bytes at offset 54 fits into the 60, so the colour table is the
                // only thing left that does not.
                set32(f, 22, 1);
            }},
        {"colour index past the table", [](Bytes& f) { f[f.size() - 3] = 7; }},
        {"shorter than the headers", [](Bytes& f) { f.resize(40); }},
        {"empty", [](Bytes& f) { f.clear(); }},
    };
    int32_t code = -1;
    // The undamaged file must be readable; otherwise a refusal below would prove nothing about the
    // damage.
    ASSERT_FALSE(ReadBmp(Write("good.bmp", good), code).empty());
    ASSERT_EQ(code, kErrNone);
    for (const SCase& c : cases) {
        Bytes bad = good;
        c.damage(bad);
        EXPECT_TRUE(ReadBmp(Write("bad.bmp", bad), code).empty()) << c.name;
        EXPECT_EQ(code, kErrInvalidFormat) << c.name;
    }
    EXPECT_TRUE(ReadBmp(SpecOf("missing.bmp"), code).empty());
    EXPECT_EQ(code, kErrFileNotFound);
}

TEST_F(ImageFileTest, WriteBmpWritesBottomUpRowsOfTwentyFourBits)
{
    auto image = imagetest::MakeImage(2, 2);
    imagetest::Fill(*image, {0x80010203u, 0xFF040506u, 0x00070809u, 0xFF0A0B0Cu});
    CImageIO io(SpecOf("two.bmp"));
    ASSERT_EQ(io.WriteBmp(image.get(), false), kErrNone);
    const std::string f = Read("two.bmp");
    ASSERT_EQ(f.size(), 70u);
    // The lengths are given because the rows hold zero bytes, which would end the strings early.
    // Each row is 6 bytes of blue, green, red and 2 of padding, and the alpha values 0x80 and 0
    // are gone.
    const std::string expectedRows
        = std::string("\x09\x08\x07\x0C\x0B\x0A\0\0", 8) + std::string("\x03\x02\x01\x06\x05\x04\0\0", 8);
    EXPECT_EQ(f.substr(54), expectedRows) << "the top row is stored last";
    EXPECT_EQ(f.substr(0, 2), "BM");
    EXPECT_EQ(uint8_t(f[2]), 70);
    EXPECT_EQ(uint8_t(f[10]), 54);
    EXPECT_EQ(uint8_t(f[14]), 40);
    EXPECT_EQ(uint8_t(f[28]), 24);
    EXPECT_EQ(uint8_t(f[38]) | uint8_t(f[39]) << 8, 2834);

    auto wide = imagetest::MakeImage(3, 1);
    CImageIO wideIo(SpecOf("wide.bmp"));
    ASSERT_EQ(wideIo.WriteBmp(wide.get(), false), kErrNone);
    EXPECT_EQ(Read("wide.bmp").size(), 54u + 12);
}

TEST_F(ImageFileTest, WriteBmpThenReadGivesTheSamePixels)
{
    const std::vector<uint32_t> pixels = imagetest::Pattern(7 * 5, 45);
    auto image = imagetest::MakeImage(7, 5);
    imagetest::Fill(*image, pixels);
    CImageIO io(SpecOf("round.bmp"));
    ASSERT_EQ(io.WriteBmp(image.get(), false), kErrNone);
    int32_t code = -1;
    // The 24 bit format has no alpha, so the pattern is expected back with alpha 0xFF. A row of 7
    // pixels is 21 bytes, padded to 24.
    EXPECT_EQ(ReadBmp(SpecOf("round.bmp"), code), imfiletest::WithAlpha(pixels, 0xFF));
    EXPECT_EQ(code, kErrNone);
}

TEST_F(ImageFileTest, WriteBmpReplacesAFileOnlyWhenAsked)
{
    ScratchFolder::Write(PathOf("old.bmp"), "old contents");
    auto image = imagetest::MakeImage(2, 1);
    CImageIO io(SpecOf("old.bmp"));
    EXPECT_EQ(io.WriteBmp(image.get(), false), kErrInUse);
    EXPECT_EQ(Read("old.bmp"), "old contents");
    ASSERT_EQ(io.WriteBmp(image.get(), true), kErrNone);
    EXPECT_EQ(Read("old.bmp").size(), 54u + 8);
    EXPECT_EQ(folder.Names(), std::vector<std::string> {"old.bmp"}) << "no scratch file is left";
}

TEST_F(ImageFileTest, WriteBmpOfUnreachablePixelsWritesNothing)
{
    // An image made this way has a size but no pixels that the writer can reach.
    CImage unusable(CImCreation(nullptr, 4, 4));
    CImageIO io(SpecOf("none.bmp"));
    EXPECT_EQ(io.WriteBmp(&unusable, false), kErrMemory);
    EXPECT_FALSE(Exists("none.bmp"));
    ScratchFolder::Write(PathOf("kept.bmp"), "kept");
    CImageIO keep(SpecOf("kept.bmp"));
    // Replacing is allowed here, yet the old file must stay, so the pixels have to be reached
    // before the old contents are given up.
    EXPECT_EQ(keep.WriteBmp(&unusable, true), kErrMemory);
    EXPECT_EQ(Read("kept.bmp"), "kept");
    CImageIO missingFolder(SpecOf("no/such/folder.bmp"));
    auto image = imagetest::MakeImage(1, 1);
    EXPECT_NE(missingFolder.WriteBmp(image.get(), true), kErrNone);
}

// A write that fails (here at a file-size limit) leaves the name as it was, a picture there or none,
// and no file beside it.
TEST_F(ImageFileTest, WriteBmpThatFailsLeavesTheNameAsItWas)
{
    ScratchFolder::Write(PathOf("old.bmp"), "old contents");
    auto image = imagetest::MakeImage(64, 64);
    rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Exceeding the limit raises SIGXFSZ, whose default action ends the process. When it is
    // ignored, the write returns an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    // 4096 bytes are too few for the 54 + 64 x 64 x 3 = 12342 of this picture. Only the soft limit
    // is lowered, so it can be raised again afterwards.
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    CImageIO fresh(SpecOf("new.bmp"));
    // The codes are kept and judged after the limit and the signal handler are restored, since an
    // assertion that returned early would leave both in force for later tests.
    const int32_t freshCode = fresh.WriteBmp(image.get(), false);
    CImageIO old(SpecOf("old.bmp"));
    const int32_t oldCode = old.WriteBmp(image.get(), true);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(freshCode, kErrDiskFull);
    EXPECT_EQ(oldCode, kErrDiskFull);
    EXPECT_EQ(Read("old.bmp"), "old contents");
    EXPECT_EQ(folder.Names(), std::vector<std::string> {"old.bmp"});
}

// A process killed while it writes a picture leaves the whole picture or none under its name, never a
// part of one; what it left beside it goes at the next start.
TEST_F(ImageFileTest, WriteBmpKilledInTheMiddleLeavesAWholePictureOrNone)
{
    // The file takes 54 + 3,600,000 bytes, which gives the kill a chance of landing inside the
    // write.
    auto image = imagetest::MakeImage(1200, 1000);
    imagetest::Fill(*image, imagetest::Pattern(1200 * 1000, 3));
    {
        CImageIO reference(SpecOf("reference.bmp"));
        ASSERT_EQ(reference.WriteBmp(image.get(), false), kErrNone);
    }
    const std::string whole = Read("reference.bmp");
    int cut = 0;
    for (const int delayMs : {0, 1, 2, 4, 8, 16, 32, 64}) {
        SCOPED_TRACE(delayMs);
        std::filesystem::remove(PathOf("killed.bmp"));
        // The child reports through this pipe before it begins to write, so the delay counts from
        // there and not from the fork.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child is a copy of the test process and leaves with _exit, so it runs no exit
        // handlers and never comes back into the test framework.
        if (child == 0) {
            ::close(ready[0]);
            ::write(ready[1], "go", 2);
            CImageIO io(SpecOf("killed.bmp"));
            static_cast<void>(io.WriteBmp(image.get(), false));
            ::_exit(0);
        }
        ::close(ready[1]);
        char said[2];
        ASSERT_EQ(::read(ready[0], said, 2), 2);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child makes sure that it is gone before its file is looked at.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The contents are compared inside EXPECT_TRUE, so a failure does not print megabytes of
        // picture.
        if (Exists("killed.bmp"))
            EXPECT_TRUE(Read("killed.bmp") == whole);
        else
            ++cut;
    }
    // Some kills came before the picture was complete; whatever they left is of the temporary naming,
    // older than a run that starts now.
    EXPECT_GT(cut, 0);
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // A second is added so that files left just now count as older than the given start.
    ++now.tv_sec;
    px::RemoveTemporaryFilesLeft(folder.Path(), now);
    std::vector<std::string> names = folder.Names();
    // The last round may or may not have left a whole picture, so this name is taken out before
    // the comparison.
    std::erase(names, "killed.bmp");
    EXPECT_EQ(names, std::vector<std::string> {"reference.bmp"});
}

TEST_F(ImageFileTest, BmpFilesOfTheImageToolsReadAsTheirPixels)
{
    const std::vector<uint32_t> colours = imfiletest::Colours(13 * 6, 7);
    ScratchFolder::Write(PathOf("in.ppm"), imfiletest::Ppm(13, 6, colours));
    // The first call also finds out whether the tool is there; once it has succeeded, a later
    // failure is an error and no reason to skip.
    if (!Tool("/usr/bin/convert", "in.ppm bmp3:rgb.bmp"))
        GTEST_SKIP() << "ImageMagick is not installed (tools/setup)";
    int32_t code = -1;
    EXPECT_EQ(ReadBmp(SpecOf("rgb.bmp"), code), imfiletest::WithAlpha(colours, 0xFF));
    EXPECT_EQ(code, kErrNone);

    std::vector<uint32_t> few;
    // Three repeating colours fit into a colour table, so the tool can write an indexed picture.
    for (size_t i = 0; i < colours.size(); ++i)
        few.push_back(i % 3 == 0 ? 0x204060u : i % 3 == 1 ? 0xF0E0D0u : 0x00FF00u);
    ScratchFolder::Write(PathOf("few.ppm"), imfiletest::Ppm(13, 6, few));
    ASSERT_TRUE(Tool("/usr/bin/convert", "few.ppm -type palette bmp3:pal.bmp"));
    EXPECT_EQ(ReadBmp(SpecOf("pal.bmp"), code), imfiletest::WithAlpha(few, 0xFF));
    EXPECT_EQ(code, kErrNone);

    std::vector<uint32_t> bilevel;
    for (size_t i = 0; i < colours.size(); ++i)
        bilevel.push_back(i % 5 < 2 ? 0xFFFFFFu : 0u);
    ScratchFolder::Write(PathOf("bi.ppm"), imfiletest::Ppm(13, 6, bilevel));
    ASSERT_TRUE(Tool("/usr/bin/convert", "bi.ppm -type bilevel bmp3:bi.bmp"));
    EXPECT_EQ(ReadBmp(SpecOf("bi.bmp"), code), imfiletest::WithAlpha(bilevel, 0xFF));

    // And the tools read what the writer makes.
    auto image = imagetest::MakeImage(13, 6);
    imagetest::Fill(*image, colours);
    CImageIO io(SpecOf("ours.bmp"));
    ASSERT_EQ(io.WriteBmp(image.get(), false), kErrNone);
    // Without compression the tool writes the PPM as text, the form that ParsePpm can read.
    ASSERT_TRUE(Tool("/usr/bin/convert", "ours.bmp -compress none ours.ppm"));
    EXPECT_EQ(ParsePpm(Read("ours.ppm")), imfiletest::WithAlpha(colours, 0xFF));
}

TEST_F(ImageFileTest, OlderBitmapReaderKeepsItsOwnCodes)
{
    const SBmp indexed
        = Indexed(8, 3, 2, {0x102030, 0x405060, 0x708090}, [](int32_t x, int32_t) { return uint32_t(x); });
    {
        CIm8BitmapFile reader(Write("ok.bmp", FileOf(indexed)));
        CImage* image = nullptr;
        // Reading before LoadFile is answered with a code of its own.
        EXPECT_EQ(reader.ReadImage(image, true), CIm8BitmapFile::kErrNotLoaded);
        ASSERT_EQ(reader.LoadFile(), kErrNone);
        ASSERT_EQ(reader.ReadImage(image, true), kErrNone);
        // The extra parentheses keep the commas of the list from being taken for macro arguments.
        EXPECT_EQ(imagetest::Pixels(*image),
            (std::vector<uint32_t> {
                0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFF102030u, 0xFF405060u, 0xFF708090u}));
    }
    SBmp rgb;
    rgb.width = 2;
    Bytes noSignature = FileOf(indexed);
    noSignature[0] = 'X';
    const std::pair<Bytes, int32_t> cases[] = {
        {FileOf(rgb), CIm8BitmapFile::kErrDepth},
        {noSignature, CIm8BitmapFile::kErrNoSignature},
    };
    for (const auto& [bytes, expected] : cases) {
        CIm8BitmapFile reader(Write("bad.bmp", bytes));
        // Loading succeeds for both bad files; ParseHeader is the step that judges signature and
        // depth.
        ASSERT_EQ(reader.LoadFile(), kErrNone);
        EXPECT_EQ(reader.ParseHeader(), expected);
    }
}
