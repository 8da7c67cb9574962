/*
 * Builds resource files from manifests and reads them back through the framework's own readers,
 * the dump and raw bytes, so that writer and reader are checked against each other. Most tests
 * follow one path: Build writes out.dat into the scratch folder, OpenRead opens it as an
 * environment, and the resources are loaded by name or number. The shared manifest needs the image
 * that SetUp writes, and its escapes have to go through Utf8Manifest before it is built. The
 * program itself is run as well, for its exit status. Data taken from a loaded resource is read
 * while a holder keeps it in place.
 */
#include "tools/restool/ResBuild.h"

#include "framework/foundation/CmFile.h"
#include "framework/imaging/GradCreation.h"
#include "framework/imaging/GradParms.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxColor.h"
#include "framework/imaging/IxImage.h"
#include "framework/imaging/SpGradient.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "tests/tools/ResToolFixture.h"
#include "tools/restool/ResDump.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// One text list, one colour list and one image, named and numbered.
constexpr const char* kManifest = R"(# Texts, colours and an image.
ixtx 10 "texts"
    0 "Hello"
    2 "Gr\u00f6\u00dfe \u20ac"
    3 "tab\tand \"quotes\""
end

ixco 11 colours
    0 80FF0000   # half-transparent red
    1 FF102030
end

ImageIV32ARGB -5 logo
    png images/logo.png
end
)";

// The pixels include colours under alpha 0, 1 and 7F. Premultiplying, or clearing what is fully
// transparent, would change them and fail the comparison.
const SPixels kLogo {3, 2, {0xFF000000, 0x80FF8040, 0x00FFFFFF, 0x01020304, 0xFFFFFFFF, 0x7F00FF00}};

std::string Utf8Manifest()
{
    // \u escapes in the raw literal above stand for the UTF-8 characters the manifest holds.
    std::string text = kManifest;
    const std::pair<const char*, const char*> characters[]
        = {{"\\u00f6", "\xC3\xB6"}, {"\\u00df", "\xC3\x9F"}, {"\\u20ac", "\xE2\x82\xAC"}};
    // Each escape is six characters long and occurs once in the manifest, so one replacement
    // apiece is enough. An escape that is not found would make replace throw. The other
    // backslashes are left for the manifest parser.
    for (const auto& [escape, utf8] : characters)
        text.replace(text.find(escape), 6, utf8);
    return text;
}

// Collects the pixels row by row from the top left, the order in which SPixels keeps them, so the
// two vectors compare directly.
std::vector<uint32_t> PixelsOf(CImage& image)
{
    std::vector<uint32_t> pixels;
    const CiRect all = image.TotalArea();
    CImNavigator nav(&image, &all);
    EXPECT_TRUE(nav.IsValid());
    // EXPECT_TRUE records the failure but does not leave the function, so the rows of an invalid
    // navigator have to be avoided here.
    if (!nav.IsValid())
        return pixels;
    for (uint32_t y = 0; y < nav.TotalRows(); ++y)
        for (uint32_t x = 0; x < nav.TotalX(); ++x)
            pixels.push_back(nav.Row(y)[x].Get());
    return pixels;
}

class ResBuild : public ResToolTest {
protected:
    void SetUp() override
    {
        ResToolTest::SetUp();
        // Written before each test because Utf8Manifest names this file and would not build
        // without it.
        WritePng("images/logo.png", kLogo);
    }

    // The whole stored bytes of a resource.
    static std::string Stored(CResourceEnv& env, const CResRef& ref)
    {
        // A plain subscriber is loaded in place of the typed reader, which gives the bytes as
        // stored and not an interpreted image or list.
        CSubscriber block {CSuCreation(&env, 0)};
        CSuParms parms(
            true, ref, CSmRef(), CSpoolMem::StorageP, CSpoolSys::SSCFProc, CSuParms::kDefaultPriority);
        if (CResourceEnv::LoadResource(&env, block, parms, false) != 0)
            return "<not loaded>";
        CHolder hold(&block);
        // The size is passed along, since resources contain zero bytes that would end a C string
        // early. The markers in angle brackets make a failed load or hold visible in the caller's
        // comparison.
        return hold.IsHeld() ? std::string(block.Get(), block.Size()) : "<not held>";
    }

    static std::string Dump(const std::string& path, const std::string& pngFolder = "")
    {
        std::ostringstream out;
        std::string error;
        // A failure comes back as text that begins with "<failed> ", so a test can check the
        // message and a search for dump lines cannot succeed by accident.
        const bool ok = DumpResourceFile(path, pngFolder, out, error);
        return ok ? out.str() : "<failed> " + error;
    }
};

int RunTool(const std::string& arguments)
{
    // The arguments go through the shell unquoted, so paths with spaces would be split. Output is
    // discarded, as only the status counts.
    const std::string command = std::string(T55_BINARY_DIR) + "/bin/t55res " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // A program ended by a signal has no exit status; -1 stands for it and matches none of the
    // expected values.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST_F(ResBuild, TextsColoursAndImagesReadBackThroughTheFrameworksReaders)
{
    std::string error;
    ASSERT_TRUE(Build(Utf8Manifest(), error)) << error;
    {
        // The file is first opened as a bare container to read its format name, and this scope
        // closes it before the environment opens it.
        CCmFile file {CFileSp(PathOf("out.dat").c_str())};
        char format[CCmFile::kMaxFormatLength + 1] = {};
        ASSERT_EQ(file.GetFormat(format), 0);
        EXPECT_STREQ(format, "Resource Composite File");
    }
    auto env = OpenRead("out.dat");
    ASSERT_TRUE(env->IsValid()) << env->ResResult();

    CIxText texts(*env, "texts", CIxText::kNoIndex);
    ASSERT_EQ(texts.Result(), 0);
    // Looked up by name and by number, the list is one shared subscriber and not two loaded
    // copies.
    EXPECT_EQ(texts.Subscriber(), CIxText(*env, 10, CIxText::kNoIndex).Subscriber());
    // The highest index is 3, so there are four entries although the manifest gives three. Item 1
    // reads as empty text.
    ASSERT_EQ(texts.Entries(), 4u);
    {
        CIxTxHolder hold(&texts, true);
        ASSERT_EQ(hold.Result(), 0);
        EXPECT_STREQ(texts.Text(0), "Hello");
        EXPECT_STREQ(texts.Text(1), "");
        // The characters arrive as Windows-1252 bytes, with the euro sign as 80. The literal is
        // split because a hex escape takes in all hex digits that follow, and the "e" after DF is
        // one.
        EXPECT_STREQ(texts.Text(2),
            "Gr\xF6\xDF"
            "e \x80");
        EXPECT_STREQ(texts.Text(3), "tab\tand \"quotes\"");
    }

    // The index chosen here is the entry that Color() returns without an argument, while Color(0)
    // names its entry itself.
    CIxColor colours(*env, "colours", 1);
    ASSERT_EQ(colours.Result(), 0);
    EXPECT_EQ(colours.Entries(), 2u);
    EXPECT_EQ(colours.Color().Get(), 0xFF102030u);
    EXPECT_EQ(colours.Color(0).Get(), 0x80FF0000u);

    CImage image {CImCreation(env.get(), 0, 0)};
    CImParms parms(true, CImResRef("logo", false));
    ASSERT_EQ(CResourceEnv::LoadResource(env.get(), image, parms, false), 0);
    EXPECT_EQ(image.UnitsPerRow(), 3u);
    EXPECT_EQ(image.TotalRows(), 2u);
    // Compared exactly, so neither the PNG reader nor the stored form may alter a colour, whatever
    // its alpha.
    EXPECT_EQ(PixelsOf(image), kLogo.argb);
    CResEntry entry;
    // Resource numbers are signed, and -5 must find the entry as well as its name does.
    ASSERT_TRUE(env->GetResEntry(CResRef("ImageIV32ARGB", -5), entry));
    EXPECT_STREQ(entry.Name(), "logo");
}

TEST_F(ResBuild, TheDumpListsWhatWasAuthoredAndWritesTheImagesBack)
{
    std::string error;
    ASSERT_TRUE(Build(Utf8Manifest(), error)) << error;
    std::filesystem::create_directory(PathOf("png"));
    const std::string dump = Dump(PathOf("out.dat"), PathOf("png"));
    // The lines show the dump turning stored bytes back into manifest text: Windows-1252 becomes
    // UTF-8, and tabs and quotes are escaped again. The colour list's 32 bytes are a 24-byte
    // header and two colours of four.
    for (const std::string line :
        {"ixtx 10 \"texts\": data ", "  text 0 \"Hello\"\n", "  text 1 \"\"\n",
            "  text 2 \"Gr\xC3\xB6\xC3\x9F"
            "e \xE2\x82\xAC\"\n",
            "  text 3 \"tab\\tand \\\"quotes\\\"\"\n", "ixco 11 \"colours\": data 32 bytes, header 0 bytes\n",
            "  colour 0 80FF0000\n", "  colour 1 FF102030\n", "ImageIV32ARGB -5 \"logo\": data ",
            "header 80 bytes\n", "  image 3 x 2 pixels, written to "})
        EXPECT_NE(dump.find(line), std::string::npos) << line << " in\n" << dump;
    SPixels back;
    // The dump names an image file after its type and number, so the sign of -5 appears in the
    // name.
    ASSERT_TRUE(PngRead(PathOf("png/ImageIV32ARGB_-5.png"), back, error)) << error;
    EXPECT_EQ(back.width, 3u);
    EXPECT_EQ(back.argb, kLogo.argb);
}

TEST_F(ResBuild, TheSameManifestBuildsTheSameBytes)
{
    std::string error;
    ASSERT_TRUE(Build(Utf8Manifest(), error, "a.dat")) << error;
    // The second output has another name, so the name must not find its way into the bytes.
    ASSERT_TRUE(Build(Utf8Manifest(), error, "b.dat")) << error;
    EXPECT_EQ(ScratchFolder::Read(PathOf("a.dat")), ScratchFolder::Read(PathOf("b.dat")));
}

TEST_F(ResBuild, RecordsAndImageListsAreStoredByteForByte)
{
    std::string error;
    ASSERT_TRUE(Build("record elem 1000 panel\n  fourcc elem\n  u16be 3\n  i32le -2\n  str6 \"ok\"\nend\n"
                      "ixim 3 icons\n  0 own id -5\n  1 empty\nend\n",
        error))
        << error;
    auto env = OpenRead("out.dat");
    ASSERT_TRUE(env->IsValid());
    // The fields follow one another without padding: 4 + 2 + 4 + 6 = 16 bytes. The length is given
    // because the literal contains zeros.
    EXPECT_EQ(Stored(*env, CResRef("elem", 1000)), std::string("elem\x00\x03\xFE\xFF\xFF\xFFok\0\0\0\0", 16));
    const std::string list = Stored(*env, CResRef("ixim", 3));
    ASSERT_EQ(list.size(), 24u + 2 * 40);
    EXPECT_EQ(list.substr(0, 8), "ixim0100");
    // -5 in four big-endian bytes.
    EXPECT_EQ(list.substr(24, 4), std::string("\xFF\xFF\xFF\xFB", 4));
    // The last word of entry 0 is at 24 + 36 = 60, and that of entry 1 is 40 further on, at 100,
    // where "empty" leaves zeros.
    EXPECT_EQ(list.substr(60, 4), std::string("\0\0\0\1", 4));
    EXPECT_EQ(list.substr(100, 4), std::string(4, '\0'));
}

TEST_F(ResBuild, ImageListsServeTheImagesTheyName)
{
    std::string error;
    // Own images and copies are made from their resources while linked, so each entry names an
    // image of its own.
    const std::string lists
        = "ImageIV32ARGB 6 second\n  png images/logo.png\nend\n"
          "ImageIV32ARGB 7 third\n  png images/logo.png\nend\n"
          "ixim 3 icons\n  0 shared id -5\n  1 copy name second\n  2 own id 7\n  4 empty\nend\n";
    ASSERT_TRUE(Build(Utf8Manifest() + lists, error)) << error;
    auto env = OpenRead("out.dat");
    ASSERT_TRUE(env->IsValid());
    CIxImage list(*env, "icons", CIxImage::kNoIndex);
    ASSERT_EQ(list.Result(), 0);
    ASSERT_EQ(list.Entries(), 5u);
    // The expected pair of shared and local for each kind: a shared image sets the first, a copy
    // the second, and an own image neither.
    const std::pair<uint8_t, uint8_t> flags[] = {{1, 0}, {0, 1}, {0, 0}};
    for (uint32_t i = 0; i < 3; ++i) {
        // Both flags start at 9, a value no entry is expected to give, so a flag that Image leaves
        // unwritten is noticed.
        uint8_t shared = 9;
        uint8_t local = 9;
        CImage* image = list.Image(i, shared, local);
        ASSERT_NE(image, nullptr) << i;
        EXPECT_EQ(std::make_pair(shared, local), flags[i]) << i;
        EXPECT_EQ(PixelsOf(*image), kLogo.argb) << i;
    }
    // Item 3 is left out of the manifest and item 4 is written as empty. Both answer null, yet
    // both count towards the five entries.
    EXPECT_EQ(list.Image(3), nullptr);
    EXPECT_EQ(list.Image(4), nullptr);
}

TEST_F(ResBuild, GradientsKeepTheirStops)
{
    std::string error;
    // The stops are opaque up to the middle and clear at the end. The file keeps transparency, the
    // reverse of alpha, so alpha FF is stored as 00 and the last stop's 00 as FF.
    ASSERT_TRUE(Build("SpGradient 4 sky\n  0 FF000000\n  256 FF4080C0\n  512 00FFFFFF\nend\n", error))
        << error;
    auto env = OpenRead("out.dat");
    ASSERT_TRUE(env->IsValid());
    // Packed: entry 0's colour, two segments of 256 entries (length byte 0) to the stops' colours,
    // then entry 0's transparency and two alpha segments.
    EXPECT_EQ(Stored(*env, CResRef("SpGradient", 4)),
        std::string("\0\0\0"
                    "\0\x40\x80\xC0"
                    "\0\xFF\xFF\xFF"
                    "\0"
                    "\0\0"
                    "\0\xFF",
            16));
    CSpGradient gradient {CGradCreation(env.get())};
    CGradParms parms(true, CGradResRef("sky", false));
    ASSERT_EQ(CResourceEnv::LoadResource(env.get(), gradient, parms, false), 0);
    // The unpacked entries are read straight from the resource's memory, so the hold has to stay
    // until the last comparison.
    CHolder hold(&gradient);
    ASSERT_TRUE(hold.IsHeld());
    const auto* entries = reinterpret_cast<const CImVector64*>(gradient.Get());
    // Each entry is converted to a CImVector first, which makes it comparable with the stop's ARGB
    // value from the manifest.
    EXPECT_EQ(CImVector(entries[0]).Get(), 0xFF000000u);
    EXPECT_EQ(CImVector(entries[256]).Get(), 0xFF4080C0u);
    EXPECT_EQ(CImVector(entries[512]).Get(), 0x00FFFFFFu);
}

TEST_F(ResBuild, ADamagedFileOrResourceFailsTheDump)
{
    WriteFile("garbage.dat", std::string(2048, 'x'));
    EXPECT_TRUE(
        Dump(PathOf("garbage.dat")).starts_with("<failed> " + PathOf("garbage.dat") + ": not a readable"));
    EXPECT_TRUE(Dump(PathOf("none.dat")).starts_with("<failed> " + PathOf("none.dat") + ": no such file"));
    // A text list of 25 bytes is malformed; the listing names it and fails. The tool refuses to write
    // one, so it is stored through the environment.
    std::string error;
    // A sound resource goes in beside the damaged one, to show that the listing does not stop at
    // the first damage.
    ASSERT_TRUE(Build("ixco 6 fine\nend\n", error)) << error;
    {
        // Opened for writing, and closed with this scope, so the damaged resource is in the file
        // before the dump reads it.
        auto env = Open("out.dat", CFile::kPermReadWrite, true);
        ASSERT_TRUE(env->IsValid());
        CResRef broken("ixtx", 5);
        ASSERT_EQ(broken.SetName("broken"), 0);
        // 8 + 17 bytes leave a single byte after the 24-byte header, too short even for the
        // two-byte length of an entry.
        ASSERT_EQ(Store(env.get(), broken, std::string("ixtx0100") + std::string(17, '\0')), 0);
    }
    std::ostringstream out;
    // The call fails and still fills the listing: the error counts the damage and the output says
    // where it is.
    EXPECT_FALSE(DumpResourceFile(PathOf("out.dat"), "", out, error));
    EXPECT_EQ(error, PathOf("out.dat") + ": 1 damaged resource");
    EXPECT_NE(out.str().find(
                  "ixtx 5 \"broken\": data 25 bytes, header 0 bytes\n  damaged: text list does not read"),
        std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("ixco 6 \"fine\""), std::string::npos) << out.str();
}

TEST_F(ResBuild, TheProgramsExitStatusTellsTheOutcome)
{
    WriteFile("garbage.dat", std::string(2048, 'x'));
    WriteFile("good.manifest", "ixtx 1 a\n0 \"x\"\nend\n");
    // The text lacks its quotes, which makes a manifest that is read but does not parse.
    WriteFile("bad.manifest", "ixtx 1 a\n0 x\nend\n");
    EXPECT_EQ(RunTool("build " + PathOf("good.manifest") + " " + PathOf("good.dat")), 0);
    EXPECT_EQ(RunTool("dump " + PathOf("good.dat")), 0);
    EXPECT_EQ(RunTool("build " + PathOf("bad.manifest") + " " + PathOf("bad.dat")), 1);
    // A failed build must not leave an output file that could be taken for a good one.
    EXPECT_FALSE(std::filesystem::exists(PathOf("bad.dat")));
    EXPECT_EQ(RunTool("dump " + PathOf("garbage.dat")), 1);
    // Status 2 stands for a wrong command line, here a missing file name, as against 1 for a build
    // or dump that was tried and failed.
    EXPECT_EQ(RunTool("dump"), 2);
    EXPECT_EQ(RunTool("dump " + PathOf("good.dat") + " --png " + PathOf("")), 2);
}

// A list of encoding 1 reads through the framework's text list as 16-bit characters, which the
// framework turns into the system's encoding (Latin) or UTF-8 (any script).
TEST_F(ResBuild, SixteenBitTextListsReadBackThroughTheFrameworksReader)
{
    std::string error;
    // Item 1 is left out, so the list has three entries and the empty one between the others must
    // read as an empty 16-bit text too.
    ASSERT_TRUE(Build("ixtx 10 wide\nencoding 1\n0 \"Gr\xC3\xB6\xC3\x9F"
                      "e \xE2\x82\xAC\"\n"
                      "2 \"\xD0\x9E\xD1\x82\xD0\xBC\xD0\xB5\xD0\xBD\xD0\xB0\"\nend\n",
        error))
        << error;
    auto env = OpenRead("out.dat");
    CIxText texts(*env, "wide", CIxText::kNoIndex);
    ASSERT_EQ(texts.Result(), 0);
    EXPECT_EQ(texts.Encoding(), CIntlSupport::kWide16Bit);
    ASSERT_EQ(texts.Entries(), 3u);
    // The pointers from Text() are used in the conversions below, so the hold lasts to the end of
    // the test.
    CIxTxHolder hold(&texts, true);
    ASSERT_EQ(hold.Result(), 0);
    char sys[64];
    CIntlSupport::ConvertToSys(sys, sizeof sys, texts.Text(0), CIntlSupport::kWide16Bit);
    EXPECT_STREQ(sys,
        "Gr\xF6\xDF"
        "e \x80");
    CIntlSupport::ConvertToSys(sys, sizeof sys, texts.Text(1), CIntlSupport::kWide16Bit);
    EXPECT_STREQ(sys, "");
    char utf8[64];
    // The Cyrillic text is converted to UTF-8 because Windows-1252 has no such letters, while the
    // Latin text above fits the system's encoding.
    ASSERT_EQ(CIntlSupport::ReEncodeString(
                  utf8, sizeof utf8, CIntlSupport::kUtf8, texts.Text(2), CIntlSupport::kWide16Bit),
        0);
    EXPECT_STREQ(utf8, "\xD0\x9E\xD1\x82\xD0\xBC\xD0\xB5\xD0\xBD\xD0\xB0");

    std::ostringstream dump;
    ASSERT_TRUE(DumpResourceFile(PathOf("out.dat"), "", dump, error)) << error;
    // The encoding line comes before the items in the dump, the same order a manifest requires.
    EXPECT_NE(dump.str().find("  encoding 1\n  text 0 \"Gr\xC3\xB6\xC3\x9F"
                              "e \xE2\x82\xAC\"\n"),
        std::string::npos)
        << dump.str();
}
