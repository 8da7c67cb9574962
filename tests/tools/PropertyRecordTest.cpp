// Control properties ('0002') and scroll-bar bitmap names ('0003') written by the resource tool:
// read back through the framework's properties, dumped in the manifest's syntax and rebuilt to the
// same bytes; mistakes name their line.
#include "framework/windowing/toolkit/controls/XTScrollBarProp.h"
#include "tests/tools/ResToolFixture.h"
#include "tools/restool/Manifest.h"
#include "tools/restool/ResDump.h"

#include <fstream>
#include <sstream>

namespace {

// Both records carry the number 1 and the name hbar, which is how one lookup by name reaches the
// two. The entry "decr 0" appears twice on purpose: the later line has to win.
constexpr const char* kBar = "0002 1 hbar\n"
                             "  rect 10 20 110.5 40\n"
                             "  id 7\n"
                             "end\n"
                             "0003 1 hbar\n"
                             "  incr 0 \"right\"\n"
                             "  incr 1 \"right down\"\n"
                             "  decr 0 \"left\"\n"
                             "  decr 0 \"left again\"\n"
                             "  track 3 \"track\"\n"
                             "end\n";

// Adds helpers that turn a built file into its dump, the field lines of that dump or its raw
// bytes.
class PropertyRecords : public ResToolTest {
protected:
    std::string Dump(const std::string& name)
    {
        std::ostringstream out;
        std::string error;
        EXPECT_TRUE(DumpResourceFile(PathOf(name), "", out, error)) << error;
        return out.str();
    }
    // The dump's field lines, without the file name and sizes.
    static std::string Fields(const std::string& dump)
    {
        // Field lines are told apart by their indent of two spaces. What is left can be compared
        // between files that differ in name.
        std::string fields;
        std::istringstream lines(dump);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("  "))
                fields += line + "\n";
        return fields;
    }
    std::string Bytes(const std::string& name)
    {
        // Binary mode and the stream buffer iterator keep the bytes as stored, with no line ends
        // translated and no white space skipped.
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

TEST_F(PropertyRecords, WrittenPropertiesReadBackEqual)
{
    std::string error;
    ASSERT_TRUE(Build(kBar, error)) << error;
    auto env = OpenRead("out.dat");
    ASSERT_TRUE(env->IsValid());
    // A scroll bar's property reads both records in one call: the rectangle and the identifier
    // from '0002', the bitmap names from '0003'.
    CXTScrollBarProp prop;
    ASSERT_EQ(prop.SetupFromRes(env.get(), "hbar"), 0);
    EXPECT_EQ(prop.ResEnv(), env.get());
    EXPECT_EQ(prop.ControlID(), 7u);
    EXPECT_EQ(prop.ControlRect().left, 10.0f);
    EXPECT_EQ(prop.ControlRect().top, 20.0f);
    // 110.5 has an exact float value, so plain equality holds.
    EXPECT_EQ(prop.ControlRect().right, 110.5f);
    EXPECT_EQ(prop.ControlRect().bottom, 40.0f);
    using P = CXTScrollBarProp;
    EXPECT_STREQ(prop.GetBmp(P::kIncrArrow, P::kNormal), "right");
    EXPECT_STREQ(prop.GetBmp(P::kIncrArrow, P::kPressed), "right down");
    EXPECT_STREQ(prop.GetBmp(P::kDecrArrow, P::kNormal), "left again");
    // No line sets this entry, so its name is empty and not null.
    EXPECT_STREQ(prop.GetBmp(P::kDecrArrow, P::kPressed), "");
    // Setting 3 of the track line arrives as the scrubber's fourth setting, counted from 0.
    EXPECT_STREQ(prop.GetBmp(P::kScrubber, P::kFourth), "track");

    // A control property alone reads only its '0002' part; a name without resources answers 1
    // and changes nothing.
    CXTCtrlProperty ctrl(CRect(1, 2, 3, 4), 9);
    EXPECT_EQ(ctrl.SetupFromRes(env.get(), "hbar"), 0);
    EXPECT_EQ(ctrl.ResEnv(), nullptr);
    EXPECT_EQ(ctrl.ControlID(), 7u);
    CXTScrollBarProp missing;
    // Set beforehand to show that a lookup that finds nothing does not clear what is there.
    missing.SetBmp(P::kIncrArrow, P::kNormal, "kept");
    EXPECT_EQ(missing.SetupFromRes(env.get(), "vbar"), 1);
    EXPECT_STREQ(missing.GetBmp(P::kIncrArrow, P::kNormal), "kept");
    // An empty name and a null environment are bad arguments and answer 16, apart from the 1 of a
    // name that is not found.
    EXPECT_EQ(missing.SetupFromRes(env.get(), ""), 16);
    EXPECT_EQ(missing.SetupFromRes(nullptr, "hbar"), 16);
}

TEST_F(PropertyRecords, TheDumpRebuildsTheSameBytes)
{
    std::string error;
    ASSERT_TRUE(Build(kBar, error)) << error;
    const std::string dump = Dump("out.dat");
    // The version line appears although the manifest gives none, so the dump shows the default
    // that was written.
    for (const char* line : {"  version 100\n", "  rect 10 20 110.5 40\n", "  id 7\n",
             "  incr 1 \"right down\"\n", "  decr 0 \"left again\"\n", "  track 3 \"track\"\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << dump;
    // The dumped lines as a manifest again: the same property, the duplicate entry gone.
    std::string manifest;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        // The dump's heading also carries sizes, which a manifest does not take, so only its type
        // is kept and the number and name are written anew.
        if (line.starts_with("0002 ") || line.starts_with("0003 "))
            manifest += line.substr(0, 4) + " 1 hbar\n";
        else if (line.starts_with("  "))
            manifest += line + "\n";
        // The dump has no end lines. They are added after id and track, which works as long as
        // these are the last fields of their records.
        if (line.starts_with("  id") || line.starts_with("  track"))
            manifest += "end\n";
    }
    ASSERT_TRUE(Build(manifest, error, "again.dat")) << error << manifest;
    // Fields are compared here, and not bytes, so that a difference can be read from the failure
    // message.
    EXPECT_EQ(Fields(Dump("again.dat")), Fields(Dump("out.dat")));
    ASSERT_TRUE(Build(kBar, error, "same.dat")) << error;
    EXPECT_EQ(Bytes("same.dat"), Bytes("out.dat"));
}

TEST_F(PropertyRecords, AnotherVersionIsStoredAloneAndReadsNothing)
{
    std::string error;
    // The identifier 5 is accepted beside the foreign version but not stored: only the version
    // goes into the record.
    ASSERT_TRUE(Build("0002 1 p\n  version 99\n  id 5\nend\n0003 1 p\n  version 99\nend\n", error)) << error;
    auto env = OpenRead("out.dat");
    CXTScrollBarProp prop;
    // Reading answers 0 for the foreign version and still leaves this value alone, where a stored
    // identifier would have replaced it.
    prop.SetControlID(3);
    ASSERT_EQ(prop.SetupFromRes(env.get(), "p"), 0);
    EXPECT_EQ(prop.ControlID(), 3u);
    const std::string dump = Dump("out.dat");
    EXPECT_EQ(dump.find("  id "), std::string::npos) << dump;
}

TEST_F(PropertyRecords, MistakesNameTheLine)
{
    struct SCase {
        const char* manifest;
        const char* message;
    };
    // Some cases look nearly right: "inf" parses as a number and fails the range, "track" lacks
    // its quotes, and 4 is one past the last setting. Bitmap names after a foreign version are
    // refused because they would never be read, whereas the version alone is accepted.
    for (const SCase& c : {
             SCase {"0002 1 p\n  rect 1 2 3\nend\n", "control property line expected"},
             SCase {"0002 1 p\n  rect 1 2 3 inf\nend\n", "out of range"},
             SCase {"0002 1 p\n  id x\nend\n", "control identifier expected"},
             SCase {"0003 1 p\n  incr 4 \"a\"\nend\n", "setting 4 out of range"},
             SCase {"0003 1 p\n  side 0 \"a\"\nend\n", "bitmap name line expected"},
             SCase {"0003 1 p\n  track 3 track\nend\n", "bitmap name line expected"},
             SCase {"0003 1 p\n  track 3 \"\"\nend\n", "1 to 31 characters"},
             SCase {"0003 1 p\n  version 7\n  incr 0 \"a\"\nend\n", "never read"},
             SCase {"record 0002 1 p\n  u32be 100\nend\n", "built-in type"},
         }) {
        std::string error;
        EXPECT_FALSE(Build(c.manifest, error)) << c.manifest;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.manifest << ": " << error;
        EXPECT_NE(error.find("m.manifest:"), std::string::npos) << error;
    }
}
