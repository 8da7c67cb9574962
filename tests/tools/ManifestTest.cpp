/*
 * Parses small manifests and checks the bytes, gradient values and error messages that come out.
 * Tables drive the two large groups: one pairs a field line with its exact bytes and goes through
 * ParseOne, which touches no files, while the other pairs a faulty manifest with the place and
 * wording of its error and builds in a scratch folder. The remaining tests compare list layouts
 * and a gradient ramp, and build across several folders to pin down how included files and images
 * are looked up. Those tests put their files in place first, because the lookup depends on which
 * folder holds what.
 */
#include "tools/restool/Manifest.h"

#include "tests/tools/ResToolFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// Built from the iterator range and not from a C string, so zero bytes inside or at the end of the
// list are kept and counted in the size.
std::string Bytes(std::initializer_list<uint8_t> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The one resource of a manifest parsed from text; its bytes, or "<error>" and the message.
std::string ParseOne(const std::string& text)
{
    // The folder handed to Parse is one that should not exist, so texts passed here must not name
    // images or include files.
    CManifest manifest;
    std::string error;
    if (!manifest.Parse(text, "t.manifest", "/nonexistent-t55-manifest-root", error))
        return "<error> " + error;
    // A wrong count comes back as text, so the caller's comparison fails with a readable value and
    // the index below never reaches into an empty list.
    if (manifest.Resources().size() != 1)
        return "<count " + std::to_string(manifest.Resources().size()) + ">";
    return manifest.Resources()[0].bytes;
}

// The line is placed between a record's opening line and its end; the bytes are the whole expected
// content, as a record adds no header of its own.
struct SFieldCase {
    const char* line;
    std::string bytes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SFieldCase. Without it a failing case would be shown as a dump of the struct's memory.
void PrintTo(const SFieldCase& c, std::ostream* os)
{
    *os << c.line;
}

class ManifestFields : public testing::TestWithParam<SFieldCase> { };

} // namespace

TEST_P(ManifestFields, EncodeWithTheirWidthAndByteOrder)
{
    EXPECT_EQ(ParseOne(std::string("record test 1\n") + GetParam().line + "\nend\n"), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Manifest, ManifestFields,
    testing::Values(SFieldCase {"u8 0 255 0x7f", Bytes({0x00, 0xFF, 0x7F})},
        SFieldCase {"i8 -128 127", Bytes({0x80, 0x7F})}, SFieldCase {"u16be 0x1234", Bytes({0x12, 0x34})},
        SFieldCase {"u16le 0x1234", Bytes({0x34, 0x12})}, SFieldCase {"i16be -2", Bytes({0xFF, 0xFE})},
        SFieldCase {"i16le -32768", Bytes({0x00, 0x80})},
        SFieldCase {"u32be 0xDEADBEEF", Bytes({0xDE, 0xAD, 0xBE, 0xEF})},
        SFieldCase {"u32le 4294967295 1", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00})},
        SFieldCase {"i32be -1", Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        SFieldCase {"i32le -2147483648", Bytes({0x00, 0x00, 0x00, 0x80})},
        SFieldCase {"f32be 1.5", Bytes({0x3F, 0xC0, 0x00, 0x00})},
        SFieldCase {"f32le -2", Bytes({0x00, 0x00, 0x00, 0xC0})},
        SFieldCase {"f32be 0.1", Bytes({0x3D, 0xCC, 0xCC, 0xCD})},
        SFieldCase {"f64be 1", Bytes({0x3F, 0xF0, 0, 0, 0, 0, 0, 0})},
        SFieldCase {"f64le 0.5", Bytes({0, 0, 0, 0, 0, 0, 0xE0, 0x3F})},
        SFieldCase {"str8 \"abc\"", Bytes({'a', 'b', 'c', 0, 0, 0, 0, 0})},
        SFieldCase {"str4 \"\xC3\xA9\\\"\"", Bytes({0xE9, '"', 0, 0})},
        SFieldCase {"fourcc Tel5 \"TF l\"", "Tel5TF l"},
        SFieldCase {"hex 00ff 10 # a comment", Bytes({0x00, 0xFF, 0x10})},
        SFieldCase {"zero 3", Bytes({0, 0, 0})}));

TEST(Manifest, ListsAreLaidOutAsTheirReadersExpect)
{
    // With the four-character type in front this makes a 24-byte header. Entries after it keep an
    // even size: "abc" takes 2 + 3 bytes and one NUL, "abcd" takes 2 + 4 and two NULs, and the
    // omitted item 1 is a zero length with two NULs.
    const std::string header = "0100" + std::string(16, '\0');
    // Items left out are empty; a text entry is its length, the text and one or two NULs.
    EXPECT_EQ(ParseOne("ixtx 1 a\n0 \"abc\"\n2 \"abcd\"\nend\n"),
        "ixtx" + header + Bytes({0, 3, 'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 4, 'a', 'b', 'c', 'd', 0, 0}));
    // Encoding 1: the header's encoding byte 1, lengths in bytes, 16-bit characters big-endian (a
    // character past U+FFFF as a surrogate pair) and a zero character.
    const std::string wideHeader = "0100" + std::string(14, '\0') + Bytes({1, 0});
    // U+1D11E less 0x10000 is 0xD11E; its upper ten bits give D834 and its lower ten DD1E. The
    // stored length is therefore 4 bytes for this one character, and 2 for U+041F.
    EXPECT_EQ(ParseOne("ixtx 1 a\nencoding 1\n0 \"\xD0\x9F\"\n2 \"\xF0\x9D\x84\x9E\"\nend\n"),
        "ixtx" + wideHeader
            + Bytes({0, 2, 0x04, 0x1F, 0, 0, 0, 0, 0, 0, 0, 4, 0xD8, 0x34, 0xDD, 0x1E, 0, 0}));
    // Naming encoding 0 must give the same bytes as leaving the line out.
    EXPECT_EQ(ParseOne("ixtx 1 a\nencoding 0\n0 \"abc\"\nend\n"),
        "ixtx" + header + Bytes({0, 3, 'a', 'b', 'c', 0}));
    // Only index 1 is given, so item 0 is filled in as four zero bytes. Colours are stored alpha
    // first.
    EXPECT_EQ(
        ParseOne("ixco 1 a\n1 80FF0000\nend\n"), "ixco" + header + Bytes({0, 0, 0, 0, 0x80, 0xFF, 0, 0}));
    // An image entry takes 40 bytes: a four-byte number, a 32-byte name field and a four-byte word
    // that differs with the kind of item. "shared id 200" stores the number 200, an empty name and
    // 5.
    std::string entries = Bytes({0, 0, 0, 200}) + std::string(32, '\0') + Bytes({0, 0, 0, 5});
    // Item 1 is left out of the list, and its whole entry is zeros.
    entries += std::string(40, '\0');
    // An item given by name stores the number 0 and pads the name to 32 bytes, here 4 + 28.
    entries += Bytes({0, 0, 0, 0}) + "logo" + std::string(28, '\0') + Bytes({0, 0, 0, 11});
    // The number is signed: -2 is stored as FFFFFFFE.
    entries += Bytes({0xFF, 0xFF, 0xFF, 0xFE}) + std::string(32, '\0') + Bytes({0, 0, 0, 1});
    EXPECT_EQ(ParseOne("ixim 1 a\n0 shared id 200\n2 copy name logo\n3 own id -2\nend\n"),
        "ixim" + header + entries);
}

TEST(Manifest, GradientStopsAreJoinedByStraightLines)
{
    CManifest manifest;
    std::string error;
    // Reading on after a failed parse would index an empty list, hence the assertion instead of an
    // expectation.
    ASSERT_TRUE(
        manifest.Parse("SpGradient 7 g\n0 FF000000\n256 80FF0000\n512 00FFFFFF\nend\n", "t", "/", error))
        << error;
    const auto& ramp = manifest.Resources()[0].gradient;
    // Positions 0 and 512 both count, which makes 513 entries and not 512.
    ASSERT_EQ(ramp.size(), 513u);
    // The channels are ordered alpha, red, green, blue, and an 8-bit value is widened by 257, so
    // FF becomes 65535 and 80 becomes 32896.
    EXPECT_EQ(ramp[0], (std::array<uint16_t, 4> {65535, 0, 0, 0}));
    // Halfway between the first two stops alpha is (65535 + 32896) / 2 = 49215.5 and red 65535 / 2
    // = 32767.5. Both round up, to 49216 and 32768.
    EXPECT_EQ(ramp[128], (std::array<uint16_t, 4> {49216, 32768, 0, 0}));
    EXPECT_EQ(ramp[256], (std::array<uint16_t, 4> {32896, 65535, 0, 0}));
    EXPECT_EQ(ramp[512], (std::array<uint16_t, 4> {0, 65535, 65535, 65535}));
}

namespace {

// One faulty manifest with the error it must give. The place is written as file:line with the file
// relative to the scratch folder, and the wording may be any part of the message.
struct SMistakeCase {
    const char* name;
    const char* manifest;
    // Where the message points and what it says.
    const char* where;
    const char* says;
};

void PrintTo(const SMistakeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes the parameter interface alone, because TestWithParam would bring in a second testing::Test
// base beside the one of ResToolTest.
class ManifestMistakes : public ResToolTest, public testing::WithParamInterface<SMistakeCase> { };

} // namespace

// The previous output stays as it was, and nothing else is left in the folder.
TEST_P(ManifestMistakes, NameFileAndLineAndWriteNothing)
{
    const SMistakeCase& c = GetParam();
    // The first line is correct and the second is not, so the error has to count lines within the
    // included file and not point at the include line.
    WriteFile("sub/inc.txt", "0 \"fine\"\n1 \"unclosed\n");
    SPixels pixel {1, 1, {0xFF000000}};
    WritePng("dot.png", pixel);
    // The output exists before the build, which makes a file that was truncated or replaced too
    // early show up below.
    WriteFile("out.dat", "previous");
    std::string error;
    EXPECT_FALSE(Build(c.manifest, error));
    EXPECT_TRUE(error.starts_with(PathOf(c.where) + ": ")) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(ScratchFolder::Read(PathOf("out.dat")), "previous");
    // The complete list of names is compared, so a temporary file left behind by the failed build
    // would fail the test.
    EXPECT_EQ(Names(), (std::vector<std::string> {"dot.png", "m.manifest", "out.dat", "sub"}));
}

INSTANTIATE_TEST_SUITE_P(Manifest, ManifestMistakes,
    testing::Values(SMistakeCase {"UnknownType", "ixtx 1 a\nend\nixtq 2 b\nend\n", "m.manifest:3",
                        "unknown resource type \"ixtq\""},
        SMistakeCase {"NumberOutOfRange", "ixco 2147483648 a\nend\n", "m.manifest:1",
            "resource number 2147483648 out of range (-2147483648..2147483647)"},
        SMistakeCase {"MissingImage", "ImageIV32ARGB 1 a\n  png missing.png\nend\n", "m.manifest:2",
            "missing image file \"missing.png\""},
        SMistakeCase {"TextOutside1252", "ixtx 1 a\n0 \"\xE2\x82\xAC fine\"\n1 \"\xCE\xA9\"\nend\n",
            "m.manifest:3", "character U+03A9 does not fit the Windows-1252 encoding"},
        SMistakeCase {"MalformedUtf8", "ixtx 1 a\n0 \"\xC3\"\nend\n", "m.manifest:2", "malformed UTF-8"},
        SMistakeCase {"EncodingAfterTheItems", "ixtx 1 a\n0 \"x\"\nencoding 1\nend\n", "m.manifest:3",
            "comes once, before its items"},
        SMistakeCase {"UnknownEncoding", "ixtx 1 a\nencoding 2\nend\n", "m.manifest:2",
            "text list encoding 2 out of range (0..1)"},
        SMistakeCase {"MalformedUtf8InASixteenBitList", "ixtx 1 a\nencoding 1\n0 \"\xED\xA0\x80\"\nend\n",
            "m.manifest:3", "malformed UTF-8"},
        SMistakeCase {"PathLeavesTheFolder", "ImageIV32ARGB 1 a\npng sub/../../x.png\nend\n", "m.manifest:2",
            "leaves the manifest's folder"},
        SMistakeCase {
            "AbsolutePath", "ImageIV32ARGB 1 a\npng /etc/hostname\nend\n", "m.manifest:2", "is absolute"},
        SMistakeCase {"MistakeInAnIncludedFile", "ixtx 1 a\ninclude sub/inc.txt\nend\n", "sub/inc.txt:2",
            "quoted text not closed"},
        SMistakeCase {"NotClosed", "\nixtx 1 a\n0 \"x\"\n", "m.manifest:2", "not closed by end"},
        SMistakeCase {"DuplicateNumber", "ixtx 1 a\nend\nixtx 1 b\nend\n", "m.manifest:3",
            "ixtx number 1 is already used at"},
        SMistakeCase {"DuplicateName", "ixco 1 a\nend\nixco 2 a\nend\n", "m.manifest:3",
            "ixco name \"a\" is already used at"},
        SMistakeCase {"LongName", "ixtx 1 abcdefghijklmnopqrstuvwxyz123456\nend\n", "m.manifest:1",
            "longer than 31 characters"},
        SMistakeCase {"ReservedType", "record ResRes:Type 0\nend\n", "m.manifest:1", "is reserved"},
        SMistakeCase {"LongType", "record abcdefghijklmnop 0\nend\n", "m.manifest:1", "1 to 15 characters"},
        SMistakeCase {"RecordOfABuiltInType", "ixtx 1 a\nend\nrecord ixim 2\nu8 1\nend\n", "m.manifest:3",
            "record of the built-in type ixim"},
        SMistakeCase {"ItemsOutOfOrder", "ixtx 1 a\n3 \"x\"\n2 \"y\"\nend\n", "m.manifest:3",
            "item index 2 is not above"},
        SMistakeCase {"FieldOutOfRange", "record elem 1\nu8 256\nend\n", "m.manifest:2",
            "u8 value 256 out of range (0..255)"},
        SMistakeCase {
            "UnknownField", "record elem 1\nu24be 1\nend\n", "m.manifest:2", "unknown field \"u24be\""},
        SMistakeCase {"StringTooLong", "record elem 1\nstr4 \"abcd\"\nend\n", "m.manifest:2",
            "does not fit str4 with its NUL"},
        SMistakeCase {"BadColour", "ixco 1 a\n0 FF00\nend\n", "m.manifest:2", "8 hexadecimal digits"},
        SMistakeCase {"GradientWithoutEnd", "SpGradient 1 g\n0 FF000000\n511 FFFFFFFF\nend\n", "m.manifest:1",
            "last stop of a gradient must be at position 512"},
        SMistakeCase {
            "ImageListSyntax", "ixim 1 a\n0 shared 200\nend\n", "m.manifest:2", "image item expected"}));

TEST_F(ResToolTest, AManifestIncludingItselfEnds)
{
    std::string error;
    // The manifest is the file that it includes, so the nesting limit is what stops the recursion,
    // and it has to do so with an error.
    EXPECT_FALSE(Build("include m.manifest\n", error));
    EXPECT_NE(error.find("nested deeper than 8"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(PathOf("out.dat")));
}

TEST_F(ResToolTest, ALinkOutOfTheFolderIsRefused)
{
    ScratchFolder outside;
    SPixels pixel {1, 1, {0xFF000000}};
    std::string why;
    // The image is valid and really there, so the refusal below cannot come from a missing or
    // unreadable file.
    ASSERT_TRUE(PngWrite(outside / "x.png", pixel, why)) << why;
    std::filesystem::create_directory_symlink(outside.Path(), PathOf("link"));
    std::string error;
    // The path has no ".." and is not absolute; the way out shows up only once the link is
    // resolved.
    EXPECT_FALSE(Build("ImageIV32ARGB 1 a\npng link/x.png\nend\n", error));
    EXPECT_NE(error.find("leads outside the manifest's folder"), std::string::npos) << error;
}

TEST_F(ResToolTest, FilesMissingBesideTheManifestAreFoundInTheSearchFoldersInTurn)
{
    ScratchFolder shared;
    ScratchFolder art;
    std::string why;
    std::filesystem::create_directories(shared / "common");
    // The image path starts at the searched folders and not at the folder of this included file,
    // which itself lies in common.
    ScratchFolder::Write(shared / "common/piece.manifest", "ImageIV32ARGB 2 drawn\npng common/p.png\nend\n");
    std::filesystem::create_directories(art / "common");
    // This image is two pixels wide and the manifest's own is one, so the output tells which of
    // them was taken.
    ASSERT_TRUE(PngWrite(art / "common/p.png", SPixels {2, 1, {0xFF000000, 0xFFFFFFFF}}, why)) << why;
    // The manifest's own folder wins over the search folders.
    WritePng("common/p.png", SPixels {1, 1, {0xFF00FF00}});
    WriteFile("m.manifest", "include common/piece.manifest\n");
    std::string error;
    ASSERT_TRUE(
        BuildFromManifest(PathOf("m.manifest"), PathOf("out.dat"), error, "", {shared.Path(), art.Path()}))
        << error;
    // With the nearer image gone, the same path is not found in the first search folder either and
    // has to be picked up from the second.
    std::filesystem::remove(PathOf("common/p.png"));
    ASSERT_TRUE(
        BuildFromManifest(PathOf("m.manifest"), PathOf("two.dat"), error, "", {shared.Path(), art.Path()}))
        << error;
    const std::string one = ScratchFolder::Read(PathOf("out.dat"));
    const std::string two = ScratchFolder::Read(PathOf("two.dat"));
    // The manifest did not change between the builds, so the difference comes from the image that
    // was found.
    EXPECT_NE(one, two);
    // Still refused: a way out of a search folder, and a file no folder has.
    WriteFile("m.manifest", "include ../x.manifest\n");
    EXPECT_FALSE(BuildFromManifest(PathOf("m.manifest"), PathOf("out.dat"), error, "", {shared.Path()}));
    WriteFile("m.manifest", "include common/none.manifest\n");
    EXPECT_FALSE(BuildFromManifest(PathOf("m.manifest"), PathOf("out.dat"), error, "", {shared.Path()}));
    EXPECT_NE(error.find("missing include file"), std::string::npos) << error;
}
