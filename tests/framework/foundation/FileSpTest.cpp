/*
 * Checks how CFileSp turns text into a full path and what it derives from that path. Text with
 * bars is resolved against a folder, plain paths are normalised by their text alone, and the
 * length limit applies to the finished path. Further tests cover inserting an index character
 * before the extension, names for display, and temporary files. The alias tests join these parts:
 * the file with '$' inserted in its name holds the path that ResolveARP follows once and
 * ResolveRef follows to the end of the chain.
 */
#include "framework/foundation/FileSp.h"
#include "framework/foundation/File.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/PosixFiles.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

std::string CurrentFolder()
{
    return std::filesystem::current_path().string();
}

// Each level drops the last component, so "/w/x" with one level gives "/w" and level 0 returns the
// path unchanged. At the root, parent_path returns the root again.
std::string ParentOf(const std::string& path, int levels)
{
    std::filesystem::path p(path);
    for (int i = 0; i < levels; ++i)
        p = p.parent_path();
    return p.string();
}

// One leading bar stands for the starting folder and each further leading bar climbs one level.
// Later bars separate names, as a slash does.
struct UniversalCase {
    const char* text;
    // Number of leading bars less one, so "|||b.txt" has 2.
    int levelsUp;
    // What must follow the folder reached, with slashes and without a leading one.
    const char* rest;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Otherwise a failing case would be shown as raw bytes.
void PrintTo(const UniversalCase& c, std::ostream* os)
{
    *os << c.text;
}

class FileSpUniversal : public testing::TestWithParam<UniversalCase> { };

// With "/w/x" as the current folder, "||a|b.txt" has to become "/w/a/b.txt". The expected text is
// worked out from the real current folder, so the test does not depend on where it is started.
TEST_P(FileSpUniversal, ResolvesBelowTheCurrentFolder)
{
    const UniversalCase& c = GetParam();
    CFileSp spec(c.text);
    ASSERT_EQ(spec.Result(), kErrNone);
    std::string expected = ParentOf(CurrentFolder(), c.levelsUp) + "/" + c.rest;
    EXPECT_EQ(std::string(spec.Name()), expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, FileSpUniversal,
    testing::Values(UniversalCase {"|a|b.txt", 0, "a/b.txt"}, UniversalCase {"||a|b.txt", 1, "a/b.txt"},
        UniversalCase {"|||b.txt", 2, "b.txt"}));

// The relative form names no folder: three leading bars become two parent steps, as the first bar
// only marks the start. The block is handed to the caller, who deletes it.
TEST(FileSp, UniversalRelativePathBecomesParentSteps)
{
    CMemBlock* block = nullptr;
    ASSERT_EQ(CFileSp::ResolveUniversalRP(block, "|||data|a.dat"), kErrNone);
    EXPECT_STREQ(block->Get(), "../../data/a.dat");
    delete block;
}

// 259 characters is the longest full path accepted. 260 are refused for their length alone, while
// a slash with 258 letters just fits.
TEST(FileSp, PathLengthLimit)
{
    EXPECT_EQ(CFileSp(std::string(260, 'a').c_str()).Result(), kErrTooMany);
    const std::string longest = "/" + std::string(258, 'a');
    CFileSp accepted(longest.c_str());
    EXPECT_EQ(accepted.Result(), kErrNone);
    EXPECT_EQ(std::string(accepted.Name()), longest);
    // A relative name of 259 characters cannot be made a full path within the limit.
    EXPECT_EQ(CFileSp(std::string(259, 'a').c_str()).Result(), kErrParam);
}

TEST(FileSp, NormalisesLexicallyAndKeepsFolderSeparator)
{
    // The folders need not exist, since the steps are removed from the text. A trailing separator
    // is kept, but a path that ends in a parent step comes out without one.
    EXPECT_STREQ(CFileSp("/a/./b/../c.txt").Name(), "/a/c.txt");
    EXPECT_STREQ(CFileSp("/a//b/").Name(), "/a/b/");
    EXPECT_STREQ(CFileSp("/a/b/..").Name(), "/a");
    // Empty text is a relative path with no steps and gives the current folder. A default-built
    // specification stays empty instead, and still reports success.
    EXPECT_STREQ(CFileSp("").Name(), CurrentFolder().c_str());
    CFileSp empty;
    EXPECT_EQ(empty.Result(), kErrNone);
    EXPECT_TRUE(empty.IsEmpty());
}

// Whole paths are taken as they come; dot parts that only look like steps stay, real steps and
// doubled separators are still worked out.
TEST(FileSp, WholePathsStayAndStepsAreStillWorkedOut)
{
    // Pairs that look alike differ on purpose: "/a/." loses its end while "/a/b/./" keeps the
    // separator. A parent step at the root stays at the root, and names such as ".a", "b." and
    // "..." are ordinary names.
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/", "/"},
        {"/a/b.txt", "/a/b.txt"},
        {"/a/b/", "/a/b/"},
        {"/.a/b./...", "/.a/b./..."},
        {"/a/.", "/a"},
        {"/a/b/./", "/a/b/"},
        {"/a/../b", "/b"},
        {"/..", "/"},
        {"//a", "/a"},
        {"/a/b//", "/a/b/"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CFileSp(c.path).Name(), c.expected) << c.path;
}

// Two leading bars climb from "/p/q/r" to "/p/q", giving "/p/q/x/y.dat". The process-wide current
// folder must be the same afterwards, because other code resolves paths against it.
TEST(FileSp, SetRelativeToResolvesAgainstTheGivenFolder)
{
    const std::string before = CurrentFolder();
    CFileSp spec;
    ASSERT_EQ(spec.SetRelativeTo("||x|y.dat", "/p/q/r"), kErrNone);
    EXPECT_STREQ(spec.Name(), "/p/q/x/y.dat");
    EXPECT_EQ(CurrentFolder(), before);
}

struct InsertCase {
    const char* name;
    const char* expected;
    // Position of the inserted character within the whole name, counted from 0. IndRemove needs
    // this value to restore the name.
    uint32_t index;
};

void PrintTo(const InsertCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileSpIndInsert : public testing::TestWithParam<InsertCase> { };

// Insert and remove are inverse steps, with index carrying the place from one to the other.
TEST_P(FileSpIndInsert, InsertsBeforeTheExtensionAndRemovesAgain)
{
    const InsertCase& c = GetParam();
    FSSpec spec;
    std::strcpy(spec.name, c.name);
    uint32_t index = 0;
    ASSERT_EQ(CFileSp::IndInsert(spec, index, '$', 4), kErrNone);
    EXPECT_STREQ(spec.name, c.expected);
    EXPECT_EQ(index, c.index);
    ASSERT_EQ(CFileSp::IndRemove(spec, index), kErrNone);
    EXPECT_STREQ(spec.name, c.name);
}

// With the limit 4, ".qv5" counts as an extension and the character goes before it. ".html" is too
// long to count, so the character goes to the end, at index 6.
INSTANTIATE_TEST_SUITE_P(Names, FileSpIndInsert,
    testing::Values(InsertCase {"x.qv5", "x$.qv5", 1}, InsertCase {"x.html", "x.html$", 6},
        InsertCase {"x", "x$", 1},
        // A dot in a folder name is not an extension.
        InsertCase {"/d.ir/x", "/d.ir/x$", 7}));

TEST(FileSp, IndInsertAndRemoveRefuseBadNames)
{
    FSSpec spec;
    uint32_t index = 0;
    EXPECT_EQ(CFileSp::IndInsert(spec, index, '$', 4), kErrParam);
    // A refused insert sets the index to the largest value, which cannot be a place in a name.
    EXPECT_EQ(index, ~uint32_t(0));
    // 259 characters already fill the longest path, so one more does not fit.
    std::memset(spec.name, 'a', 259);
    EXPECT_EQ(CFileSp::IndInsert(spec, index, '$', 4), kErrParam);
    std::strcpy(spec.name, "ab");
    // "ab" has places 0 and 1; index 2 is the terminator and not a character to remove.
    EXPECT_EQ(CFileSp::IndRemove(spec, 2), kErrParam);
}

TEST(FileSp, DisplayNamesAreCutTo31Characters)
{
    char out[64];
    const std::string stem33(33, 'n');
    static_cast<void>(CFileSp(("/f/" + stem33 + ".txt").c_str()).FileName(out));
    // 28 letters and three dots make 31. Dropping the extension does not help here, as the stem
    // alone has 33 characters.
    EXPECT_EQ(std::string(out), std::string(28, 'n') + "...");
    static_cast<void>(CFileSp(("/f/" + stem33 + ".txt").c_str()).FileName(out, true));
    EXPECT_EQ(std::string(out), std::string(28, 'n') + "...");
    // Exactly 32 characters come back whole. The cut to 31 starts with longer names.
    const std::string name32(32, 'm');
    static_cast<void>(CFileSp(("/f/" + name32).c_str()).FileName(out));
    EXPECT_EQ(std::string(out), name32);
    static_cast<void>(CFileSp("/f/scene.qv5").FileName(out, true));
    EXPECT_STREQ(out, "scene");

    // Gives the last folder of the path without its parents, or "/" when the file lies in the
    // root. The volume name is empty for these paths.
    static_cast<void>(CFileSp("/x.txt").DirectoryName(out));
    EXPECT_STREQ(out, "/");
    static_cast<void>(CFileSp("/docs/scenes/x.qv5").DirectoryName(out));
    EXPECT_STREQ(out, "scenes");
    static_cast<void>(CFileSp("/a/b").VolumeName(out));
    EXPECT_STREQ(out, "");
}

// A second call changes nothing and reports that no separator was added, so repeated calls do not
// pile up slashes. The root is refused.
TEST(FileSp, ResolveDirectoryAppendsOneSeparator)
{
    CFileSp spec("/a/b");
    bool appended = false;
    ASSERT_EQ(spec.ResolveDirectory(&appended), kErrNone);
    EXPECT_TRUE(appended);
    EXPECT_STREQ(spec.Name(), "/a/b/");
    ASSERT_EQ(spec.ResolveDirectory(&appended), kErrNone);
    EXPECT_FALSE(appended);
    EXPECT_STREQ(spec.Name(), "/a/b/");
    CFileSp root("/");
    EXPECT_EQ(root.ResolveDirectory(&appended), kErrParam);
}

TEST(FileSp, EqualityIsCaseSensitive)
{
    // The names compared are the normalised ones, so a "." step makes no difference but the case
    // of a letter does.
    EXPECT_TRUE(CFileSp("/a/File.txt") == CFileSp("/a/./File.txt"));
    EXPECT_TRUE(CFileSp("/a/File.txt") != CFileSp("/a/file.txt"));
}

TEST(FileSp, TemporaryNamesAreNewPrivateFilesInTheModelsFolder)
{
    ScratchFolder dir;
    CFileSp model((dir / "target.qv5").c_str());
    CFileSp first;
    CFileSp second;
    // The call creates the file as well as choosing its name, which keeps the second call from
    // getting the same one. It is empty and open to its owner alone.
    ASSERT_EQ(CFileSp::MakeTemporarySpecSimilarTo(model, first), kErrNone);
    ASSERT_EQ(CFileSp::MakeTemporarySpecSimilarTo(model, second), kErrNone);
    EXPECT_TRUE(first != second);
    EXPECT_EQ(px::FolderOf(first.Name()), dir.Path());
    struct stat st { };
    ASSERT_EQ(stat(first.Name(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_TRUE(first.IsTemporaryReservation());

    // Create takes the reserved file over; a second Create of the same name finds it taken.
    CFile made(first);
    EXPECT_EQ(made.Create(), kErrNone);
    EXPECT_EQ(CFile(CFileSp(first.Name())).Create(), kErrInUse);
}

// An alias for "scene.qv5" is a text file "scene$.qv5" beside it, whose contents are the path to
// use instead.
class FileSpAlias : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir / name; }
    void Alias(const std::string& name, const std::string& contents) const
    {
        ScratchFolder::Write(dir / name, contents);
    }

    ScratchFolder dir;
};

TEST_F(FileSpAlias, MissingAliasLeavesTheSpecificationUnresolved)
{
    CFileSp spec(Path("scene.qv5").c_str());
    // Starts true, so the test shows that the call clears it. A missing alias is a success with
    // the name left as it was.
    bool resolved = true;
    ASSERT_EQ(spec.ResolveARP(&resolved), kErrNone);
    EXPECT_FALSE(resolved);
    EXPECT_EQ(std::string(spec.Name()), Path("scene.qv5"));
}

TEST_F(FileSpAlias, EmptyAliasIsRefused)
{
    Alias("scene$.qv5", "");
    CFileSp spec(Path("scene.qv5").c_str());
    bool resolved = true;
    EXPECT_EQ(spec.ResolveARP(&resolved), kErrParam);
    EXPECT_FALSE(resolved);
}

TEST_F(FileSpAlias, AliasPathIsTakenFromTheProgramsFolder)
{
    std::string program;
    ASSERT_TRUE(px::ExecutableFolder(program));
    // The leading bar stands for the program's folder here, not for the current one or that of the
    // alias. The newline at the end must not become part of the path.
    Alias("scene$.qv5", "|data|other.qv5\n");
    CFileSp spec(Path("scene.qv5").c_str());
    bool resolved = false;
    ASSERT_EQ(spec.ResolveARP(&resolved), kErrNone);
    EXPECT_TRUE(resolved);
    EXPECT_EQ(std::string(spec.Name()), program + "/data/other.qv5");
}

// Eight aliases lead from f0 to f8, and that many steps are allowed. The file at the end of the
// chain need not exist.
TEST_F(FileSpAlias, ResolveRefFollowsAChainToItsEnd)
{
    // Absolute paths in the aliases keep the chain inside the scratch folder.
    for (int i = 0; i < 8; ++i)
        Alias("f" + std::to_string(i) + "$.dat", Path("f" + std::to_string(i + 1) + ".dat"));
    CFileSp spec(Path("f0.dat").c_str());
    ASSERT_EQ(spec.ResolveRef(), kErrNone);
    EXPECT_EQ(std::string(spec.Name()), Path("f8.dat"));

    // A ninth step is one too many. The specification then keeps its first name and does not stop
    // at some link in between.
    Alias("f8$.dat", Path("f9.dat"));
    CFileSp tooLong(Path("f0.dat").c_str());
    EXPECT_EQ(tooLong.ResolveRef(), kErrParam);
    EXPECT_EQ(std::string(tooLong.Name()), Path("f0.dat"));
}

// Both a loop over two names and an alias that names itself must end in an error and not run on
// for ever.
TEST_F(FileSpAlias, CycleIsAnError)
{
    Alias("a$.dat", Path("b.dat"));
    Alias("b$.dat", Path("a.dat"));
    CFileSp spec(Path("a.dat").c_str());
    EXPECT_EQ(spec.ResolveRef(), kErrParam);
    Alias("self$.dat", Path("self.dat"));
    CFileSp self(Path("self.dat").c_str());
    EXPECT_EQ(self.ResolveRef(), kErrParam);
}

TEST(FileSp, ContentsEndInAZeroByte)
{
    ScratchFolder dir;
    ScratchFolder::Write(dir / "t.txt", "hello");
    CMemBlock* block = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(CFileSp((dir / "t.txt").c_str()).Contents(block, &size), kErrNone);
    // The size counts the five letters, while the block has room for at least one byte more, the
    // terminator that lets it be used as a C string. The caller deletes the block.
    EXPECT_EQ(size, 5u);
    EXPECT_GE(block->Size(), 6u);
    EXPECT_STREQ(block->Get(), "hello");
    delete block;

    ScratchFolder::Write(dir / "empty.txt", "");
    // At this point block still holds the address deleted above. An empty file is an error, and
    // the call must replace that old pointer with null.
    EXPECT_EQ(CFileSp((dir / "empty.txt").c_str()).Contents(block), kErrEndOfFile);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(CFileSp((dir / "none.txt").c_str()).Contents(block), kErrFileNotFound);
}

} // namespace
