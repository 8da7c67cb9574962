// Typed interface records: named fields over the defaults, stored big-endian through the records'
// own storage procedures, refused when the reader would refuse them, and dumped field by field.
#include "framework/elements/Positioner.h"
#include "framework/spool/Holder.h"
#include "tests/tools/ResToolFixture.h"
#include "tools/restool/Manifest.h"
#include "tools/restool/ResDump.h"

#include <sstream>

namespace {

class TypedRecords : public ResToolTest {
protected:
    // Gives the resource's bytes exactly as they lie in the file, header included, so that tests
    // can check offsets. A failed load gives the 9 characters "<missing>", which no expected
    // record size matches: callers assert the size first, and so stop before they index into a
    // record that is too short.
    std::string Stored(CResourceEnv& env, const CResRef& ref)
    {
        CSubscriber block {CSuCreation(&env, 0)};
        CSuParms parms = ResParms(ref);
        if (CResourceEnv::LoadResource(&env, block, parms, false) != 0)
            return "<missing>";
        // The hold lasts until the return value has been built, so the block stays put while its
        // bytes are copied.
        CHolder hold(&block);
        return std::string(block.Get(), block.Size());
    }
};

} // namespace

TEST_F(TypedRecords, FieldsInAnyOrderOverTheDefaultsAreStoredBigEndian)
{
    std::string error;
    // The fields are deliberately not in the order of the stored records: options comes first here
    // but is the last word of hoca, at 232, while root comes last and is stored at 24.
    ASSERT_TRUE(Build("hoca 3 palette\n  options 0x09\n  ready \"arrow\"\n  root -2\nend\n"
                      "elem 4 panel\n  flags 0x13\n  user 0xFFE02020 -1 0 7\nend\n"
                      "eset 5 kids\n  child elem id 4 priority 20 user 9\n  child Bnel name \"b\"\nend\n",
        error))
        << error;
    auto env = OpenRead("out.dat");
    ASSERT_TRUE(env->IsValid());
    const std::string hoca = Stored(*env, CResRef("hoca", 3));
    ASSERT_EQ(hoca.size(), 236u);
    EXPECT_EQ(hoca.substr(0, 8), "hoca0100");
    // Root -2 as a 32-bit two's complement word. Root layers, ready cursor and the rest are
    // checked at fixed offsets too, so a change to the record's layout shows up here.
    EXPECT_EQ(BigEndianAt(hoca, 24), 0xFFFFFFFEu);
    EXPECT_EQ(BigEndianAt(hoca, 60), 2u);
    EXPECT_EQ(BigEndianAt(hoca, 100), 2u);
    EXPECT_EQ(hoca.substr(104, 6), std::string("arrow\0", 6));
    EXPECT_EQ(BigEndianAt(hoca, 232), 9u);

    const std::string elem = Stored(*env, CResRef("elem", 4));
    ASSERT_EQ(elem.size(), 472u);
    EXPECT_EQ(BigEndianAt(elem, 120), 0xFFE02020u);
    EXPECT_EQ(BigEndianAt(elem, 124), 0xFFFFFFFFu);
    // 0x3F800000 is the float 1. The manifest gives elem only flags and user, so this word and the
    // 16 at 452 are defaults.
    EXPECT_EQ(BigEndianAt(elem, 412), 0x3F800000u);
    EXPECT_EQ(BigEndianAt(elem, 452), 16u);
    EXPECT_EQ(BigEndianAt(elem, 460), 0x10001u);
    EXPECT_EQ(BigEndianAt(elem, 468), 0x13u);

    const std::string eset = Stored(*env, CResRef("eset", 5));
    // A fixed part of 76 bytes, whose last word at 72 is the number of children, then 80 bytes for
    // each of the two children. The first child therefore starts at 76 and the second at 156.
    ASSERT_EQ(eset.size(), 76u + 160u);
    EXPECT_EQ(BigEndianAt(eset, 72), 2u);
    EXPECT_EQ(eset.substr(76, 5), std::string("elem\0", 5));
    EXPECT_EQ(BigEndianAt(eset, 76 + 16), 4u);
    EXPECT_EQ(BigEndianAt(eset, 76 + 52), 20u);
    EXPECT_EQ(BigEndianAt(eset, 76 + 56), 9u);
    // The second child is given by name instead of by id: it has 1 at offset 60 of its part and
    // the name at offset 20, where the first child has its number at offset 16.
    EXPECT_EQ(BigEndianAt(eset, 156 + 60), 1u);
    EXPECT_EQ(eset.substr(156 + 20, 2), std::string("b\0", 2));

    std::ostringstream out;
    ASSERT_TRUE(DumpResourceFile(PathOf("out.dat"), "", out, error)) << error;
    // The dump prints user words as signed decimals, so 0xFFE02020 comes back as -2088928, while
    // flags stay hexadecimal. Fields left out of the manifest are printed with their defaults,
    // such as the priority 0 and user 0 of the second child.
    for (const char* line : {"  ready \"arrow\"\n", "  root -2\n", "  rootlayers 2\n",
             "  user -2088928 -1 0 7\n", "  scaling 1 1\n", "  flags 0x13\n",
             "  child \"elem\" id 4 priority 20 user 9\n", "  child \"Bnel\" name \"b\" priority 0 user 0\n"})
        EXPECT_NE(out.str().find(line), std::string::npos) << line << out.str();
}

TEST_F(TypedRecords, MistakesNameTheFieldAndLine)
{
    struct SCase {
        const char* manifest;
        const char* message;
    };
    // Several rows sit just past a limit: 0x100000000 is one more than 32 bits hold, and the child
    // type of 16 characters is one over the 15 allowed. Others use a field that exists elsewhere:
    // location belongs to elem, where it needs four values, but not to hoca.
    for (const SCase& c : {
             SCase {"canv 1 a\n  colour FF00\nend\n", "8 hexadecimal digits"},
             SCase {"canv 1 a\n  options 1\n  options 2\nend\n", "field options is set twice"},
             SCase {"imca 1 a\n  size 3\nend\n", "unknown field \"size\" of imca"},
             SCase {"hoca 1 a\n  location 1 2 3 4\nend\n", "unknown field \"location\" of hoca"},
             SCase {"elem 1 a\n  location 1 2 3\nend\n", "takes 4 values"},
             SCase {"elem 1 a\n  name \"0123456789012345678901234567890123\"\nend\n", "longer than 31 bytes"},
             SCase {"elem 1 a\n  user 0x100000000 0 0 0\nend\n", "out of range"},
             SCase {"eset 1 a\n  child elem number 3\nend\n", "by id <number> or name <name>"},
             SCase {"eset 1 a\n  child 0123456789abcdef id 3\nend\n", "1 to 15 characters"},
         }) {
        SCOPED_TRACE(c.manifest);
        std::string error;
        EXPECT_FALSE(Build(c.manifest, error));
        // Each message must name the manifest as well as the mistake, so that its writer can find
        // the place.
        EXPECT_NE(error.find("m.manifest:"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(TypedRecords, RawRecordsOfTypedTypesAreStoredAsTheyStandAndDumpedAsDamaged)
{
    std::string error;
    // The header is that of a real hoca, but the record is far shorter than the 236 bytes of a
    // complete one. The build accepts it because the raw form is not checked against the type.
    ASSERT_TRUE(Build("record hoca 1 short\n  fourcc hoca\n  fourcc 0100\n  zero 10\nend\n", error)) << error;
    std::ostringstream out;
    // The dump reports failure but still writes its output, where the damaged record is marked, so
    // both are checked.
    EXPECT_FALSE(DumpResourceFile(PathOf("out.dat"), "", out, error));
    EXPECT_NE(out.str().find("damaged: the framework's reader refuses the record"), std::string::npos)
        << out.str();
}

TEST_F(TypedRecords, PositionerRecordsTakeTheirFieldsInAnyOrderOverTheDefaults)
{
    std::string error;
    // The second record names no field at all and serves as the reference for the defaults, both
    // in its bytes and when read back.
    ASSERT_TRUE(Build("posi 6 place\n  switches 0x9\n  align 0.5 1\n  dpos 0.25 -2\nend\n"
                      "posi 7 plain\nend\n",
        error))
        << error;
    auto env = OpenRead("out.dat");
    ASSERT_TRUE(env->IsValid());
    const std::string place = Stored(*env, CResRef("posi", 6));
    ASSERT_EQ(place.size(), 68u);
    const std::string plain = Stored(*env, CResRef("posi", 7));
    ASSERT_EQ(plain.size(), 68u);
    EXPECT_EQ(place.substr(0, 8), "posi0100");
    EXPECT_EQ(plain.substr(0, 8), "posi0100");
    // Stored big-endian by the positioner's own storage procedure.
    EXPECT_EQ(BigEndianAt(place, 24), 0x3E800000u);
    // Floats are stored as their IEEE single bits: 0.25 is 0x3E800000, -2 is 0xC0000000, 0.5 is
    // 0x3F000000 and 1 is 0x3F800000.
    EXPECT_EQ(BigEndianAt(place, 28), 0xC0000000u);
    EXPECT_EQ(BigEndianAt(place, 56), 0x3F000000u);
    EXPECT_EQ(BigEndianAt(place, 60), 0x3F800000u);
    EXPECT_EQ(BigEndianAt(place, 64), 9u);
    // Fields not named keep the defaults: nothing fixed, every quantity 0.
    EXPECT_EQ(place.substr(32, 24), std::string(24, '\0'));
    // From 24 to the end of the 68 bytes: everything after the header is zero.
    EXPECT_EQ(plain.substr(24, 44), std::string(44, '\0'));

    // The positioner reads back what was written.
    CPositioner read;
    ASSERT_EQ(read.SetupFromRes(env.get(), 6, nullptr), 0);
    // Exact comparison is right here, because 0.25, -2, 0.5 and 1 have no rounding error in
    // binary.
    EXPECT_EQ(read.DPos().x, 0.25f);
    EXPECT_EQ(read.DPos().y, -2.0f);
    EXPECT_EQ(read.Align().x, 0.5f);
    EXPECT_EQ(read.Align().y, 1.0f);
    // Switches 0x9 sets bits 0 and 3, so two of the four answers are true and two false; a mix-up
    // of neighbouring bits would show.
    EXPECT_TRUE(read.FixXSize());
    EXPECT_FALSE(read.FixYSize());
    EXPECT_FALSE(read.FixXPos());
    EXPECT_TRUE(read.FixYPos());
    CPositioner defaults;
    // Values that record 6 leaves out must equal those of record 7, which leaves out everything.
    ASSERT_EQ(defaults.SetupFromRes(env.get(), 7, nullptr), 0);
    EXPECT_EQ(read.SPos().x, defaults.SPos().x);
    EXPECT_EQ(read.DSize().y, defaults.DSize().y);
    EXPECT_EQ(read.SSize().x, defaults.SSize().x);

    std::ostringstream out;
    ASSERT_TRUE(DumpResourceFile(PathOf("out.dat"), "", out, error)) << error;
    for (const char* line : {"  dpos 0.25 -2\n", "  align 0.5 1\n", "  switches 0x9\n"})
        EXPECT_NE(out.str().find(line), std::string::npos) << line << out.str();
}

TEST_F(TypedRecords, ImageAndTextElementRecordsAreStoredBigEndianAndDumpedBack)
{
    std::string error;
    ASSERT_TRUE(
        Build("imel 8 icon\n  flags 0x121\n  opacitytest 250\n  originmap 0.5 0.5\n  image 30001\nend\n"
              "txel 9 label\n  string \"Hi\"\n  switches 0x21\n  stylename \"title\"\n  origin 4 2\nend\n",
            error))
        << error;
    auto env = OpenRead("out.dat");
    ASSERT_TRUE(env->IsValid());
    const std::string imel = Stored(*env, CResRef("imel", 8));
    ASSERT_EQ(imel.size(), 212u);
    EXPECT_EQ(imel.substr(0, 8), "imel0100");
    EXPECT_EQ(BigEndianAt(imel, 24), 30001u);
    EXPECT_EQ(BigEndianAt(imel, 144), 0x3F000000u);
    // Left out: layer 1, shadow offset (12, 12) and radius 16, opacity 1, glow white.
    EXPECT_EQ(BigEndianAt(imel, 152), 1u);
    EXPECT_EQ(BigEndianAt(imel, 156), 12u);
    EXPECT_EQ(BigEndianAt(imel, 164), 16u);
    EXPECT_EQ(BigEndianAt(imel, 192), 0xFFFFFFFFu);
    EXPECT_EQ(BigEndianAt(imel, 200), 0x3F800000u);
    // The cast matters where char is signed: the byte 250 would otherwise compare as -6.
    EXPECT_EQ(uint8_t(imel[207]), 250);
    EXPECT_EQ(BigEndianAt(imel, 208), 0x121u);
    const std::string txel = Stored(*env, CResRef("txel", 9));
    ASSERT_EQ(txel.size(), 268u);
    EXPECT_EQ(txel.substr(0, 8), "txel0100");
    // The length of 3 takes in the closing zero, so a longer string that merely begins with "Hi"
    // would fail.
    EXPECT_EQ(txel.substr(24, 3), std::string("Hi\0", 3));
    EXPECT_EQ(txel.substr(136, 6), std::string("title\0", 6));
    EXPECT_EQ(BigEndianAt(txel, 204), 0x40800000u);
    EXPECT_EQ(BigEndianAt(txel, 212), 1u);
    EXPECT_EQ(BigEndianAt(txel, 264), 0x21u);

    std::ostringstream dump;
    ASSERT_TRUE(DumpResourceFile(PathOf("out.dat"), "", dump, error)) << error;
    EXPECT_NE(dump.str().find("  opacitytest 250\n"), std::string::npos) << dump.str();
    EXPECT_NE(dump.str().find("  stylename \"title\"\n"), std::string::npos) << dump.str();
}

// Strings of encoding 1 are 16-bit characters, big-endian in the file, read back by the text
// element's reader and dumped in the manifest's syntax, so the dump builds the same record again.
TEST_F(TypedRecords, SixteenBitStringsOfTextElementsRoundTrip)
{
    const std::string manifest = "txel 9 label\n  encoding 1\n  string \"\xD0\x9E\xD0\x9A \xE2\x82\xAC\"\n"
                                 "  switches 0x1\nend\n";
    std::string error;
    ASSERT_TRUE(Build(manifest, error)) << error;
    // Kept now, because the rebuild at the end writes over out.dat.
    const std::string first = ScratchFolder::Read(PathOf("out.dat"));
    auto env = OpenRead("out.dat");
    const std::string txel = Stored(*env, CResRef("txel", 9));
    ASSERT_EQ(txel.size(), 268u);
    EXPECT_EQ(uint8_t(txel[23]), 1);
    // Each character takes two bytes, high byte first: the UTF-8 pair D0 9E becomes 04 1E, the
    // space 00 20 and the three bytes E2 82 AC become 20 AC. The explicit length is needed because
    // the expected bytes contain zeros.
    EXPECT_EQ(txel.substr(24, 10), std::string("\x04\x1E\x04\x1A\x00\x20\x20\xAC\x00\x00", 10));
    // The rebuild below writes out.dat again, so the environment that reads it is let go first.
    env.reset();

    std::ostringstream dump;
    ASSERT_TRUE(DumpResourceFile(PathOf("out.dat"), "", dump, error)) << error;
    const std::string text = dump.str();
    EXPECT_NE(text.find("  string \"\xD0\x9E\xD0\x9A \xE2\x82\xAC\"\n"), std::string::npos) << text;
    std::string rebuilt;
    std::istringstream lines(text);
    std::string line;
    // The dump's first line is not part of the record and is dropped. The record's own heading is
    // replaced by the manifest's; field lines are indented by two spaces and so cannot be mistaken
    // for it. The closing "end" is added when building.
    std::getline(lines, line);
    while (std::getline(lines, line))
        rebuilt += line.starts_with("txel ") ? "txel 9 label\n" : line + "\n";
    ASSERT_TRUE(Build(rebuilt + "end\n", error)) << error << rebuilt;
    // Byte for byte the same file, which also requires that a build puts nothing variable, such as
    // a time, into its output.
    EXPECT_EQ(ScratchFolder::Read(PathOf("out.dat")), first);
}

TEST_F(TypedRecords, SixteenBitStringsLongerThanTheFieldAreRefused)
{
    // A stand-by output that each refused build must leave untouched.
    WriteFile("out.dat", "previous");
    struct Row {
        const char* manifest;
        const char* says;
    };
    const Row rows[] = {
        // 32 characters leave no room for the zero character.
        {"txel 9 a\n  encoding 1\n  string \"abcdefghijklmnopqrstuvwxyz012345\"\nend\n",
            "longer than 31 16-bit characters"},
        {"txel 9 a\n  string \"\xD0\x9E\"\nend\n", "does not fit the Windows-1252 encoding"},
        {"txel 9 a\n  encoding 1\n  string \"\xC3\"\nend\n", "malformed UTF-8"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.manifest);
        std::string error;
        EXPECT_FALSE(Build(row.manifest, error));
        EXPECT_NE(error.find(row.says), std::string::npos) << error;
        EXPECT_EQ(ScratchFolder::Read(PathOf("out.dat")), "previous");
    }
    std::string error;
    // The same 32 characters fit when encoding 1 is not set, so the limit above belongs to the
    // 16-bit form. This build succeeds and replaces out.dat, so it has to come after the loop.
    EXPECT_TRUE(Build("txel 9 a\n  string \"abcdefghijklmnopqrstuvwxyz012345\"\nend\n", error)) << error;
}
