#include "framework/spool/FragmentSys.h"

#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Fragment.h"
#include "framework/spool/IxText.h"
#include "framework/spool/PdProc.h"
#include "tests/framework/spool/ResListSupport.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Hooks the test fragment "fragfull" calls: what its entry answers, and who exited.
extern "C" int32_t FragmentTestEntry_(const char* name);
extern "C" void FragmentTestExit_(const char* name);

namespace {

int32_t g_entryAnswer = 0;
std::vector<std::string> g_exits;

const std::string kFirst = std::string(T55_FRAGMENT_DIR) + "/first";
const std::string kSecond = std::string(T55_FRAGMENT_DIR) + "/second/";
const std::string kFullPath = kSecond + "fragfull.dll";

// Whether the loader still has the library at path.
bool IsLoaded(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// The protected start-up and teardown hooks of the application object.
struct Hooks : CApplCore {
    static void Setup(const char* listName) { (CApplCore::appl_->*(&Hooks::SetupCodeFragments))(listName); }
    static void Release() { (CApplCore::appl_->*(&Hooks::ReleaseCodeFragments))(); }
};

class FragmentSysTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(file.IsValid());
        g_entryAnswer = 0;
        g_exits.clear();
    }

    // A system whose search path is the list "fragments_" of the folders given.
    void SearchPath(CFragmentSys& sys, const std::vector<std::string>& folders)
    {
        ASSERT_EQ(file.Add("ixtx", ++m_lists, IxTextList(folders), fragments_), 0);
        ASSERT_EQ(sys.SetSearchPath(file.Env(), fragments_), 0);
        ASSERT_TRUE(sys.IsValid());
    }

    CResFile file;

private:
    int32_t m_lists = 0;
};

struct RefCase {
    const char* reference;
    int32_t result;
    const char* fragment;
    const char* symbol;
};

void PrintTo(const RefCase& c, std::ostream* os)
{
    *os << '"' << c.reference << '"';
}

class FragmentSysParseRef : public testing::TestWithParam<RefCase> { };

const std::string k31(31, 'f');
const std::string k32(32, 'f');
const std::string kFragment32 = k32 + "|x";
const std::string kSymbol32 = "a|" + k32;
const std::string kLongest = k31 + "|" + k31;
const std::string k64 = k31 + "|" + k31 + "|";

} // namespace

extern "C" int32_t FragmentTestEntry_(const char*)
{
    return g_entryAnswer;
}

extern "C" void FragmentTestExit_(const char* name)
{
    g_exits.emplace_back(name);
}

TEST_P(FragmentSysParseRef, SplitsAtTheFirstBar)
{
    const RefCase& c = GetParam();
    char fragment[32] = "old";
    char symbol[32] = "old";
    EXPECT_EQ(CFragmentSys::ParseRef(c.reference, fragment, symbol), c.result);
    EXPECT_STREQ(fragment, c.fragment);
    EXPECT_STREQ(symbol, c.symbol);
}

INSTANTIATE_TEST_SUITE_P(References, FragmentSysParseRef,
    testing::Values(RefCase {"ab|cd", 0, "ab", "cd"}, RefCase {"a|b|c", 0, "a", "b"},
        RefCase {"ab|", kErrNotFound, "", ""}, RefCase {"|ab", kErrNotFound, "", ""},
        RefCase {"abcd", kErrInvalidFormat, "", ""}, RefCase {"ab", kErrInvalidFormat, "", ""},
        RefCase {kFragment32.c_str(), kErrTooMany, "", ""}, RefCase {kSymbol32.c_str(), kErrTooMany, "", ""},
        RefCase {kLongest.c_str(), 0, k31.c_str(), k31.c_str()},
        RefCase {k64.c_str(), kErrInvalidFormat, "", ""}));

TEST_F(FragmentSysTest, ResolvingTheNullSymbolLoadsNothing)
{
    CFragmentSys sys;
    SearchPath(sys, {kSecond});
    char* symbol = reinterpret_cast<char*>(&sys);
    EXPECT_EQ(CFragmentSys::ResolveFromSRT(symbol, "", CFragment::kClassProc, &sys), 0);
    EXPECT_EQ(symbol, nullptr);
    EXPECT_EQ(
        CFragmentSys::ResolveFromSRT(symbol, "fragfull|NULL", CFragment::kClassProc, &sys), kErrNotHandled);
    EXPECT_EQ(CFragmentSys::ResolveFromSRT(symbol, "x|NULL", CFragment::kClassProc, nullptr), kErrNotHandled);
    EXPECT_EQ(sys.Count(), 0u);
    EXPECT_FALSE(IsLoaded(kFullPath));
    EXPECT_EQ(CFragmentSys::ResolveFromSRT(symbol, "fragfull|add", CFragment::kClassProc, nullptr),
        kErrNoFragmentSys);
    EXPECT_EQ(CFragmentSys::ResolveFromSRT(symbol, "fragfull|add", CFragment::kClassProc, &sys), 0);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(reinterpret_cast<int32_t (*)(int32_t, int32_t)>(symbol)(2, 3), 5);
}

TEST_F(FragmentSysTest, ALibraryWithoutEntryLinksOnceForEveryCaller)
{
    CFragmentSys sys;
    SearchPath(sys, {kFirst, kSecond});
    CFragment* first = nullptr;
    ASSERT_EQ(sys.GetFragment(first, "fragplain", true), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsValid());
    EXPECT_STREQ(first->Name(), "fragplain");
    EXPECT_STREQ(first->Information(), "[not available]");
    EXPECT_STREQ(first->Version(), "[not available]");
    CFragment* again = nullptr;
    ASSERT_EQ(sys.GetFragment(again, "fragplain", true), 0);
    EXPECT_EQ(again, first);
    EXPECT_EQ(sys.Count(), 1u);
    EXPECT_TRUE(IsLoaded(kFirst + "/fragplain.dll"));
    EXPECT_EQ(sys.ReleaseFragment("fragplain"), 0);
    EXPECT_FALSE(IsLoaded(kFirst + "/fragplain.dll"));
    EXPECT_EQ(sys.ReleaseFragment("fragplain"), kErrNotFound);
}

TEST_F(FragmentSysTest, AFailingEntryIsExitedAndUnloaded)
{
    CFragmentSys sys;
    SearchPath(sys, {kSecond});
    g_entryAnswer = 7;
    CFragment* fragment = reinterpret_cast<CFragment*>(&sys);
    EXPECT_EQ(sys.GetFragment(fragment, "fragfull", true), 7);
    EXPECT_EQ(fragment, nullptr);
    EXPECT_EQ(g_exits, std::vector<std::string> {"fragfull"});
    EXPECT_EQ(sys.Count(), 0u);
    EXPECT_FALSE(IsLoaded(kFullPath));
    char* procedure = nullptr;
    EXPECT_EQ(sys.GetProcedure(procedure, "fragfull", "add"), 7);
    EXPECT_EQ(procedure, nullptr);
}

TEST_F(FragmentSysTest, AnEnteredFragmentGivesItsSymbolsByClass)
{
    CFragmentSys sys;
    // A relative folder without a trailing "/" is taken from the program's folder; an empty entry
    // names the program's folder itself.
    const std::string relative = fs::relative(kFirst, fs::canonical("/proc/self/exe").parent_path()).string();
    SearchPath(sys, {relative, "", kSecond});
    CFragment* fragment = nullptr;
    ASSERT_EQ(sys.GetFragment(fragment, "fragfull", false), 0);
    EXPECT_TRUE(IsLoaded(kFullPath));
    EXPECT_EQ(fragment->Data()[0], 1);
    EXPECT_STREQ(fragment->Information(), "Test fragment");
    EXPECT_STREQ(fragment->Author(), "[not available]");

    char* symbol = nullptr;
    ASSERT_EQ(sys.GetProcedure(symbol, "fragfull", "add"), 0);
    EXPECT_EQ(reinterpret_cast<int32_t (*)(int32_t, int32_t)>(symbol)(40, 2), 42);
    ASSERT_EQ(sys.GetData(symbol, "fragfull", "counter"), 0);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(symbol), 5);
    EXPECT_EQ(sys.GetData(symbol, "fragfull", "add"), kErrType);
    EXPECT_EQ(symbol, nullptr);
    EXPECT_EQ(sys.GetProcedure(symbol, "fragfull", "missing"), kErrNotFound);
    intptr_t user0 = 9;
    intptr_t user1 = 9;
    EXPECT_EQ(sys.GetSymbol(symbol, user0, user1, "fragfull", "doit", CPdProc::kClass, true), 0);
    EXPECT_NE(symbol, nullptr);
    EXPECT_EQ(user0, 0);

    EXPECT_EQ(sys.ReleaseAllFragments(), 0);
    EXPECT_EQ(sys.Count(), 0u);
    EXPECT_EQ(g_exits, std::vector<std::string> {"fragfull"});
    EXPECT_FALSE(IsLoaded(kFullPath));
}

TEST_F(FragmentSysTest, AMissingLibraryOrSearchPathIsTold)
{
    CFragmentSys sys;
    CFragment* fragment = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(sys.GetFragment(fragment, "fragfull", kSecond.c_str(), true), kErrNotFound);
    SearchPath(sys, {kFirst});
    EXPECT_EQ(sys.GetFragment(fragment, "fragfull", true), kErrFileNotFound);
    EXPECT_EQ(sys.GetFragment(fragment, "fragfull", false), kErrFileNotFound);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told,
        "Error while linking the code fragment \"fragfull\" (no search path available).\n"
        "Error while linking the code fragment \"fragfull\" (library not found).\n");
    // A list that cannot be opened leaves the search path as it was.
    CIxText* before = sys.SearchPathA();
    EXPECT_NE(sys.SetSearchPath(file.Env(), "missing"), 0);
    EXPECT_EQ(sys.SearchPathA(), before);
    // A folder given by the caller is searched instead of the search path.
    ASSERT_EQ(sys.GetFragment(fragment, "fragfull", kSecond.c_str(), true), 0);
    EXPECT_TRUE(IsLoaded(kFullPath));
}

TEST_F(FragmentSysTest, NamesThatCouldLeaveTheFolderAreRefused)
{
    CFragmentSys sys;
    SearchPath(sys, {kFirst, kSecond});
    const struct {
        const char* name;
        int32_t result;
    } cases[] = {{"../second/fragfull", kErrParam}, {"second/fragfull", kErrParam}, {"a\\b", kErrParam},
        {"..", kErrParam}, {"a..b", kErrParam}, {"", kErrParam}, {k32.c_str(), kErrTooMany}};
    for (const auto& c : cases) {
        CFragment* fragment = nullptr;
        EXPECT_EQ(sys.GetFragment(fragment, c.name, true), c.result) << c.name;
        EXPECT_EQ(sys.GetFragment(fragment, c.name, kFirst.c_str(), true), c.result) << c.name;
    }
    EXPECT_EQ(sys.Count(), 0u);
}

TEST_F(FragmentSysTest, LinksAndAliasesLeadingOutOfTheFolderAreRefused)
{
    const fs::path folder = fs::temp_directory_path() / ("t55frag-" + std::to_string(getpid()));
    fs::create_directories(folder / "inner");
    fs::create_symlink(kFullPath, folder / "linked.dll");
    std::ofstream(folder / "aliased$.dll") << kFullPath << "\n";
    fs::copy_file(kFullPath, folder / "inner" / "fragfull.dll");
    fs::create_symlink(folder / "inner" / "fragfull.dll", folder / "fragfull.dll");
    {
        CFragmentSys sys;
        SearchPath(sys, {folder.string()});
        CFragment* fragment = nullptr;
        testing::internal::CaptureStderr();
        EXPECT_EQ(sys.GetFragment(fragment, "linked", true), kErrParam);
        EXPECT_EQ(sys.GetFragment(fragment, "aliased", true), kErrParam);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(sys.Count(), 0u);
        EXPECT_FALSE(IsLoaded(kFullPath));
        // A link that stays inside the folder is followed, and the library loaded by its real path.
        ASSERT_EQ(sys.GetFragment(fragment, "fragfull", true), 0);
        EXPECT_TRUE(IsLoaded((folder / "inner" / "fragfull.dll").string()));
        EXPECT_FALSE(IsLoaded(kFullPath));
    }
    fs::remove_all(folder);
}

TEST_F(FragmentSysTest, NamedProceduresRunThroughTheDefaultSystem)
{
    ASSERT_EQ(file.Add("ixtx", 1, IxTextList({kSecond}), fragments_), 0);
    ASSERT_EQ(file.Add("ixtx", 2, IxTextList({"fragfull|doit", "size=12"}), "doit"), 0);
    ASSERT_EQ(file.Add("ixtx", 3, IxTextList({"fragfull|NULL", "size=12"}), "none"), 0);
    ASSERT_EQ(file.Add("ixtx", 4, IxTextList({"", "size=12"}), "empty"), 0);
    ASSERT_EQ(file.Add("ixtx", 5, IxTextList({}), "nothing"), 0);
    CCFEntryParms parms(0, 3);
    EXPECT_EQ(CPdProc::call_(file.Env(), "doit", &parms), kErrNoFragmentSys);
    {
        const CApplResEnv scope(&file.Env());
        Hooks::Setup(nullptr);
        ASSERT_NE(CApplCore::appl_->FragmentSys(), nullptr);
        EXPECT_TRUE(CApplCore::appl_->IsRunning());
        EXPECT_EQ(CPdProc::call_(file.Env(), "none", &parms), 0);
        EXPECT_EQ(CPdProc::call_(file.Env(), 4, &parms), 0);
        EXPECT_FALSE(IsLoaded(kFullPath));
        EXPECT_EQ(CPdProc::call_(file.Env(), "nothing", &parms), kErrNotEnough);
        EXPECT_EQ(CPdProc::call_(file.Env(), "doit", &parms), 15);
        EXPECT_EQ(CPdProc::call_(file.Env(), 2, &parms), 15);
        EXPECT_EQ(CPdProc::call_(file.Env(), "absent", &parms), kErrNotFound);
        Hooks::Release();
    }
    EXPECT_EQ(CApplCore::appl_->FragmentSys(), nullptr);
    EXPECT_EQ(g_exits, std::vector<std::string> {"fragfull"});
    EXPECT_FALSE(IsLoaded(kFullPath));
}

TEST_F(FragmentSysTest, ReadersReadTextLists)
{
    ASSERT_EQ(
        file.Add("ixtx", 3, IxTextList({"frag|doit", "size=0x1F", "octal=010", "mode=On"}), "texts"), 0);
    CIxText texts(file.Env(), "texts", CIxText::kNoIndex);
    ASSERT_EQ(texts.Result(), 0);
    int32_t size = 0;
    EXPECT_EQ(CPdProc::int32_(texts, "size", size, 0, true), 0);
    EXPECT_EQ(size, 31);
    int16_t octal = 0;
    EXPECT_EQ(CPdProc::int16_(texts, "octal", octal, 0, true), 0);
    EXPECT_EQ(octal, 8);
    uint8_t mode = 9;
    EXPECT_EQ(CPdProc::flag_(texts, "mode", mode, 0, true), kErrInvalidFormat);
    EXPECT_EQ(mode, 0);
    double depth = 0;
    EXPECT_EQ(CPdProc::lreal_(texts, "depth", depth, 1.5, true), kErrNotFound);
    EXPECT_EQ(depth, 1.5);
    char title[CPdProc::kStringSize];
    EXPECT_EQ(CPdProc::string_(texts, "title", title, "untitled", false), 0);
    EXPECT_STREQ(title, "untitled");
}

TEST_F(FragmentSysTest, SetupWithoutResourceFileStopsTheRun)
{
    const CApplResEnv none(nullptr);
    testing::internal::CaptureStderr();
    Hooks::Setup(nullptr);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CApplCore::appl_->FragmentSys(), nullptr);
    EXPECT_FALSE(CApplCore::appl_->IsRunning());
    EXPECT_NE(told.find("code fragments could not be set up"), std::string::npos);
}
