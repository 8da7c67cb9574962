/*
 * Runs the plug-in host against real shared libraries that each test copies into a temporary
 * folder. The libraries call back into this program through exported C functions, which append
 * each call to a shared list and hand out tunable versions and format counts. Tests then compare
 * the recorded selector sequences, the format table and the result codes with what loading,
 * collecting, broadcasting and unloading should produce. The host's tables are global and belong
 * to the loading thread until it unloads, so the fixture unloads after each test, before it
 * removes the folder.
 */
#include "application/plugins/PluginHost.h"

#include "application/files/printing/PrintOptions.h"
#include "application/plugins/HostCallbacks.h"
#include "application/plugins/PluginTablesLock.h"
#include "application/plugins/QVPlugin.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/DynLibrary.h"
#include "platform/PosixFiles.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One call as the hook saw it. Both handles are compared as addresses and not followed, since the
// record or plug-in may be gone by then.
struct SCall {
    std::string plugin;
    int32_t selector;
    // The record's broadcast handle during the call, and the plug-in's own handle.
    void* recordHandle;
    void* self;
    // The working folder during the call, which reveals even a change that is undone before
    // loading returns.
    std::string folder;
};

// Guards the list, as plug-ins may be loaded on a second thread. It is not recursive and the hook
// takes it, so no test may call into the host while holding it.
std::mutex callsMutex;
std::vector<SCall> calls;
constexpr uint32_t kDefaultVersion[4] = {1, 0, 1, 0};
constexpr uint32_t kDefaultMinHost[4] = {5, 5, 12, 35};
// Read when the tunable plug-in is opened. These values outlive a test, so one that changes them
// has to restore the defaults.
uint32_t tunedVersion[4] = {1, 0, 1, 0};
uint32_t tunedMinHost[4] = {5, 5, 12, 35};
std::atomic<int32_t> tunedFormats {1};

std::string CurrentFolder()
{
    // Gives an empty text when getcwd fails, for instance on a path that does not fit the buffer.
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

} // namespace

// Every test plug-in reports each call here, on the calling thread.
extern "C" __attribute__((visibility("default"))) void QVTestHook(
    const char* plugin, int32_t selector, void* record, void* self)
{
    void* handle = nullptr;
    // Below the format count the record is not read as a QVIOHeader: the open, for one, passes a
    // different structure. The record can also be null, as in an unmarked broadcast.
    if (record && selector >= QV_SEL_FORMAT_COUNT)
        handle = static_cast<QVIOHeader*>(record)->handle;
    std::lock_guard<std::mutex> lock(callsMutex);
    // The name is copied into a std::string, so the entry stays readable after its library has
    // been unmapped.
    calls.push_back({plugin, selector, handle, self, CurrentFolder()});
}

// What the tunable test plug-in reports at its next open.
extern "C" __attribute__((visibility("default"))) void QVTestVersions(
    uint32_t version[4], uint32_t minHost[4])
{
    std::memcpy(version, tunedVersion, sizeof tunedVersion);
    std::memcpy(minHost, tunedMinHost, sizeof tunedMinHost);
}

// The number of formats the tunable test plug-in claims.
extern "C" __attribute__((visibility("default"))) int32_t QVTestFormatCount()
{
    return tunedFormats;
}

namespace {

namespace fs = std::filesystem;

// Gives each test its own folder and an empty call list. The plug-in tables are global, so
// anything left loaded would reach the next test.
class PluginHost : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the text must be writable and
        // afterwards holds the real path.
        std::string pattern = px::TempFolder() + "/t55plugXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The closing slash matters: file names are appended directly to this text.
        folder = root + "/plugins/";
        fs::create_directory(folder);
        std::lock_guard<std::mutex> lock(callsMutex);
        calls.clear();
    }
    void TearDown() override
    {
        // Also answers kErrNone when the test has already unloaded, so it can run after all of
        // them. It comes before the removal because the libraries are files in that folder.
        EXPECT_EQ(UnloadPlugins(), kErrNone);
        EXPECT_EQ(PluginTable(), nullptr);
        fs::remove_all(root);
    }

    // A built test plug-in copied into the folder (under another name when given).
    void Add(const char* plugin, const char* as = nullptr, const std::string& into = "")
    {
        // A folder given in `into` needs its closing slash. copy_file throws when the target
        // exists, so a name can be added once per folder.
        fs::copy_file(
            std::string(T55_PLUGIN_DIR) + "/" + plugin, (into.empty() ? folder : into) + (as ? as : plugin));
    }
    // Returns a copy made under the lock, so the caller can walk it while plug-ins go on
    // recording. Without a name it holds the calls of all plug-ins.
    std::vector<SCall> Calls(const char* plugin = nullptr)
    {
        std::lock_guard<std::mutex> lock(callsMutex);
        std::vector<SCall> out;
        for (const SCall& c : calls)
            if (!plugin || c.plugin == plugin)
                out.push_back(c);
        return out;
    }
    // The selectors one plug-in received, in order. In the expected lists, 0 comes first on
    // loading, 3 comes once for each format read, and 1 comes on unloading.
    std::vector<int32_t> Selectors(const char* plugin)
    {
        std::vector<int32_t> out;
        for (const SCall& c : Calls(plugin))
            out.push_back(c.selector);
        return out;
    }
    // The table's plug-in for the file name.
    CQVPlugin* Plugin(const char* name)
    {
        // A missing table simply ends the loop at once, so the answer is null both without tables
        // and for an unknown name.
        CDynTable<CQVPlugin*>* table = PluginTable();
        for (uint32_t i = 0; table && i < table->Count(); ++i)
            if (fs::path((*table)[i]->Library().Name()).filename() == name)
                return (*table)[i];
        return nullptr;
    }
    // Whether the process still has the folder's copy of the library mapped.
    bool Mapped(const char* name)
    {
        std::string canonical;
        // A file that cannot be resolved counts as not mapped.
        if (px::CanonicalPath((folder + name).c_str(), canonical) != 0)
            return false;
        // RTLD_NOLOAD yields a handle only if the library is already mapped, and never maps it.
        // The handle still adds a reference, which must be given back or this check itself would
        // keep the library in memory.
        void* handle = dlopen(canonical.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    }
    // Keeps the table's order, so comparing the result checks the sorting as well as the content.
    std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        CDynTable<QVFormatItem>* table = PluginFormatTable();
        for (uint32_t i = 0; table && i < table->Count(); ++i)
            out.push_back((*table)[i].name);
        return out;
    }
    // Two formats each, six in all: alpha has Apple and Mango, beta banana and Kiwi, gamma cherry
    // and zebra.
    void LoadThree()
    {
        for (const char* p : {"alpha.qvo", "beta.qvo", "gamma.qvo"})
            Add(p);
        ASSERT_EQ(LoadPlugins(folder.c_str(), ".qvo"), kErrNone);
    }

    std::string root;
    std::string folder;
};

TEST_F(PluginHost, AnEmptyFolderLoadsNothingAndUnloadsCleanly)
{
    // The error does not mean that nothing was set up: both tables exist, empty, and have to be
    // unloaded again.
    EXPECT_EQ(LoadPlugins(folder.c_str(), ".qvo"), kErrFileNotFound);
    ASSERT_NE(PluginFormatTable(), nullptr);
    EXPECT_EQ(PluginFormatTable()->Count(), 0u);
    EXPECT_EQ(PluginTable()->Count(), 0u);
    std::string text = "Plug-ins:\n";
    EXPECT_EQ(ListPlugins(text), kErrNone);
    EXPECT_EQ(text, "Plug-ins:\nNo plug-ins available!\n");
    EXPECT_EQ(UnloadPlugins(), kErrNone);
    EXPECT_EQ(PluginFormatTable(), nullptr);
    // Without tables this still succeeds, whereas UnloadPluginLibraries answers kErrStatus in the
    // same state.
    EXPECT_EQ(UnloadPlugins(), kErrNone);
    // A folder that does not exist gives the same answer as an empty one.
    EXPECT_EQ(LoadPlugins((root + "/missing/").c_str(), ".qvo"), kErrFileNotFound);
}

// Nothing is loaded here, so no tables exist. The handle check has no result code and answers
// false instead.
TEST_F(PluginHost, WithoutTablesEveryOperationAnswersStatus)
{
    char buffer[64];
    uint32_t index = 0;
    QVIOHeader header {};
    std::string text;
    EXPECT_EQ(CallPluginEntry(QV_SEL_START, &header, 0, false), kErrStatus);
    EXPECT_EQ(UnloadPluginLibraries(), kErrStatus);
    EXPECT_EQ(ClearPluginFormats(), kErrStatus);
    EXPECT_EQ(CollectPluginFormats(&header, QV_SEL_CAN_EXPORT), kErrStatus);
    EXPECT_EQ(BroadcastToPlugins(&header, QV_SEL_BEFORE_EXPORT, true), kErrStatus);
    EXPECT_EQ(BuildPluginFileFilter(buffer, sizeof buffer, true), kErrStatus);
    EXPECT_EQ(GetPluginFormatName(buffer, sizeof buffer, 0), kErrStatus);
    EXPECT_EQ(GetPluginFormatExtension(buffer, sizeof buffer, 0), kErrStatus);
    EXPECT_EQ(FindPluginFormatByExtension(".obj", index), kErrStatus);
    EXPECT_EQ(SetPluginProgressCallback(nullptr), kErrStatus);
    EXPECT_EQ(ListPlugins(text), kErrStatus);
    EXPECT_EQ(ScanPluginFolder(folder.c_str(), ".qvo"), kErrStatus);
    EXPECT_EQ(InitPluginFormats(false), kErrStatus);
    EXPECT_FALSE(IsLoadedPluginHandle(&header));
}

// A library without the entry and a file that is no library stay without formats; the others load.
TEST_F(PluginHost, BrokenLibrariesStayWithoutFormatsAndTheOthersLoad)
{
    Add("alpha.qvo");
    Add("noentry.qvo");
    {
        std::ofstream(folder + "junk.qvo") << "no library";
    }
    // A folder with the right extension. The count of 3 below covers alpha, noentry and junk, so
    // this one is not taken in.
    fs::create_directory(folder + "folder.qvo");
    // One plug-in with formats is enough for success, whatever happens to the others.
    EXPECT_EQ(LoadPlugins(folder.c_str(), ".qvo"), kErrNone);
    EXPECT_EQ(PluginTable()->Count(), 3u);
    EXPECT_EQ(Names(), (std::vector<std::string> {"Apple", "Mango"}));
    for (const char* broken : {"noentry.qvo", "junk.qvo"}) {
        SCOPED_TRACE(broken);
        CQVPlugin* plugin = Plugin(broken);
        ASSERT_NE(plugin, nullptr);
        EXPECT_FALSE(plugin->IsLoaded());
        // A broken plug-in keeps its place in the table, and another attempt fails in the same
        // way.
        EXPECT_EQ(plugin->Load(), kErrCreation);
    }
    EXPECT_TRUE(Calls("noentry").empty());
    // The file is a real library, so it must not stay mapped once its entry is found missing.
    EXPECT_FALSE(Mapped("noentry.qvo"));
    EXPECT_TRUE(Mapped("alpha.qvo"));
    EXPECT_EQ(Selectors("alpha"), (std::vector<int32_t> {0, 2, 3, 3}));
    EXPECT_EQ(UnloadPlugins(), kErrNone);
    // Unloading adds the closing 1 before the library is unmapped.
    EXPECT_EQ(Selectors("alpha"), (std::vector<int32_t> {0, 2, 3, 3, 1}));
    EXPECT_FALSE(Mapped("alpha.qvo"));
}

// The extension is compared exactly: ".QVM" is no movie plug-in.
TEST_F(PluginHost, ExtensionsCompareWithCase)
{
    Add("movie.qvm");
    // The same library under a second name; both copies would report their calls as "movie".
    Add("movie.qvm", "shout.QVM");
    EXPECT_EQ(LoadPlugins(folder.c_str(), ".qvm"), kErrNone);
    ASSERT_EQ(PluginTable()->Count(), 1u);
    EXPECT_NE(Plugin("movie.qvm"), nullptr);
    // Needed before the next load, which would answer kErrStatus while this thread still has
    // tables.
    EXPECT_EQ(UnloadPlugins(), kErrNone);
    EXPECT_EQ(LoadPlugins(folder.c_str(), ".QVM"), kErrFileNotFound);
    // The scan does match the file by its exact ".QVM" and lists it, but it is not loaded.
    ASSERT_NE(Plugin("shout.QVM"), nullptr);
    EXPECT_FALSE(Plugin("shout.QVM")->IsLoaded());
    // These four calls all stem from the first load, so the entry of the ".QVM" copy was never
    // called.
    EXPECT_EQ(Selectors("movie"), (std::vector<int32_t> {0, 2, 3, 1}));
}

TEST_F(PluginHost, TooOldPluginsAndTooNewHostsAreRefusedAndClosed)
{
    Add("old.qvo");
    Add("future.qvo");
    Add("nomem.qvo");
    EXPECT_EQ(LoadPlugins(folder.c_str(), ".qvo"), kErrFileNotFound);
    for (const char* name : {"old", "future"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string(name) + ".qvo";
        // The version is known only after the open, so a refused plug-in has been opened and must
        // get its close.
        EXPECT_EQ(Selectors(name), (std::vector<int32_t> {0, 1}));
        EXPECT_FALSE(Plugin(file.c_str())->IsLoaded());
        EXPECT_FALSE(Mapped(file.c_str()));
    }
    // The reported version stays readable after the refusal.
    EXPECT_EQ(Plugin("old.qvo")->Version()[0], 0u);
    EXPECT_EQ(Plugin("old.qvo")->Version()[3], 9u);
    EXPECT_EQ(Plugin("future.qvo")->Load(), kErrCancelled);
    // A failed open stays loaded, is reported and gives no formats.
    CQVPlugin* nomem = Plugin("nomem.qvo");
    EXPECT_TRUE(nomem->IsLoaded());
    // No 1 follows the 0: unlike a refused version, a failed open does not close the plug-in.
    EXPECT_EQ(Selectors("nomem"), (std::vector<int32_t> {0}));
    // Unloads the libraries but keeps the plug-in objects, so the nomem pointer can still be used
    // below.
    EXPECT_EQ(UnloadPluginLibraries(), kErrNone);
    EXPECT_FALSE(nomem->IsLoaded());
    EXPECT_EQ(nomem->Load(), kErrMemory);
    EXPECT_TRUE(nomem->IsLoaded());
    EXPECT_TRUE(Mapped("nomem.qvo"));
}

// From 1.0.1 on (the fourth part not compared), for hosts up to this one's version.
TEST_F(PluginHost, VersionsAreComparedPartByPart)
{
    Add("tunable.qvo");
    ASSERT_EQ(LoadPlugins(folder.c_str(), ".qvo"), kErrNone);
    CQVPlugin* plugin = Plugin("tunable.qvo");
    const struct {
        uint32_t version[4];
        uint32_t minHost[4];
        int32_t result;
    } cases[] = {{{1, 0, 0, 99}, {5, 5, 12, 35}, kErrCancelled}, {{0, 9, 9, 9}, {0, 0, 0, 0}, kErrCancelled},
        {{1, 0, 1, 0}, {5, 5, 12, 35}, kErrNone}, {{2, 0, 0, 0}, {0, 0, 0, 0}, kErrNone},
        {{1, 1, 0, 0}, {5, 5, 12, 36}, kErrCancelled}, {{1, 1, 0, 0}, {5, 6, 0, 0}, kErrCancelled},
        {{1, 1, 0, 0}, {5, 5, 11, 99}, kErrNone}, {{1, 1, 0, 0}, {4, 99, 99, 99}, kErrNone}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.version) + " " + testing::PrintToString(c.minHost));
        // The versions are read at the open, so the library has to be unloaded for new values to
        // count.
        EXPECT_EQ(UnloadPluginLibraries(), kErrNone);
        std::memcpy(tunedVersion, c.version, sizeof tunedVersion);
        std::memcpy(tunedMinHost, c.minHost, sizeof tunedMinHost);
        EXPECT_EQ(plugin->Load(), c.result);
        EXPECT_EQ(plugin->IsLoaded(), c.result == kErrNone);
        // Kept for refused versions too, including the fourth part that takes no part in the
        // comparison.
        EXPECT_EQ(plugin->Version()[3], c.version[3]);
    }
    std::memcpy(tunedVersion, kDefaultVersion, sizeof tunedVersion);
    std::memcpy(tunedMinHost, kDefaultMinHost, sizeof tunedMinHost);
}

// A plug-in claiming more formats than any has is not asked for one of them, and gets none; the
// largest count a plug-in may have is read whole; collecting again and again stops at the table's
// bound.
TEST_F(PluginHost, FormatCountsAndTheFormatTableAreBounded)
{
    Add("tunable.qvo");
    // The largest integer, the first count over the bound and a negative one; all three must be
    // turned down before a format is read.
    for (const int32_t count : {INT32_MAX, kPluginFormatsAtMost + 1, -5}) {
        SCOPED_TRACE(count);
        tunedFormats = count;
        EXPECT_EQ(LoadPlugins(folder.c_str(), ".qvo"), kErrFileNotFound);
        EXPECT_EQ(PluginFormatTable()->Count(), 0u);
        const std::vector<int32_t> asked = Selectors("tunable");
        EXPECT_EQ(std::count(asked.begin(), asked.end(), QV_SEL_FORMAT_INFO), 0);
        EXPECT_EQ(UnloadPlugins(), kErrNone);
        // Taken after the unload, because the plug-in's close reaches the hook, which locks the
        // same mutex.
        std::lock_guard<std::mutex> lock(callsMutex);
        calls.clear();
    }
    tunedFormats = kPluginFormatsAtMost;
    ASSERT_EQ(LoadPlugins(folder.c_str(), ".qvo"), kErrNone);
    EXPECT_EQ(PluginFormatTable()->Count(), uint32_t(kPluginFormatsAtMost));
    QVObjectExportRecord record {};
    int32_t result = kErrNone;
    // Loading has already put one full batch into the table. If the bound were 8 batches, round 7
    // would fill it and round 8 would fail; the limit of 9 rounds ends the loop even if no error
    // ever comes.
    for (uint32_t round = 0; round < kFormatTableAtMost / kPluginFormatsAtMost + 1 && result == kErrNone;
         ++round)
        result = CollectPluginFormats(&record.header, QV_SEL_CAN_EXPORT);
    EXPECT_EQ(result, kErrMemory);
    EXPECT_EQ(PluginFormatTable()->Count(), kFormatTableAtMost);
    // Back to the initial value, since the variable outlives this test.
    tunedFormats = 1;
}

TEST_F(PluginHost, FormatsOfThreePluginsAreSortedByName)
{
    LoadThree();
    // The order ignores case: by character codes Kiwi and Mango would come before banana.
    EXPECT_EQ(Names(), (std::vector<std::string> {"Apple", "banana", "cherry", "Kiwi", "Mango", "zebra"}));
    const QVFormatItem& apple = (*PluginFormatTable())[0];
    EXPECT_STREQ(apple.description, "Zulu image");
    EXPECT_STREQ(apple.extension, ".app");
    EXPECT_EQ(apple.handle, Plugin("alpha.qvo"));
    // The format's number inside its own plug-in, not its place in the table, which is 0.
    EXPECT_EQ(apple.index, 1);
    EXPECT_EQ(apple.secondHandle, nullptr);
    EXPECT_TRUE(IsLoadedPluginHandle(apple.handle));
    // An address that is no plug-in in the table is answered with false.
    EXPECT_FALSE(IsLoadedPluginHandle(&apple));

    QVIOHeader header {};
    header.formatIndex = 1;
    // The table has the places 0 to 5, so 6 is the first one out of range.
    EXPECT_EQ(CallPluginEntry(QV_SEL_START, &header, 6, false), kErrParam);
    // True asks for the second handle, which a format loaded directly does not have.
    EXPECT_EQ(CallPluginEntry(QV_SEL_START, &header, 1, true), kErrNotFound);
    // The plug-in's own answer comes back unchanged, next to the host's error codes.
    EXPECT_EQ(CallPluginEntry(QV_SEL_CAN_EXPORT, &header, 0, false), QV_RESULT_NO);
    // Libraries load again on demand.
    EXPECT_EQ(UnloadPluginLibraries(), kErrNone);
    // Formats go together with the libraries, so they have to be read in again.
    EXPECT_EQ(PluginFormatTable()->Count(), 0u);
    EXPECT_EQ(InitPluginFormats(true), kErrNone);
    // With true, the libraries are unloaded again once their formats are in the table.
    EXPECT_FALSE(Plugin("beta.qvo")->IsLoaded());
    header = QVIOHeader {};
    EXPECT_EQ(CallPluginEntry(QV_SEL_CAN_EXPORT, &header, 1, false), QV_RESULT_YES);
    EXPECT_TRUE(Plugin("beta.qvo")->IsLoaded());
    // 0, 2, 3, 3 from loading and 1 from unloading; the same five from reading the formats again;
    // then 0 and 6 from the call, which opened the library on demand.
    EXPECT_EQ(Selectors("beta"), (std::vector<int32_t> {0, 2, 3, 3, 1, 0, 2, 3, 3, 1, 0, 6}));

    char text[8];
    EXPECT_EQ(GetPluginFormatName(text, sizeof text, 2), kErrNone);
    EXPECT_STREQ(text, "cherry");
    EXPECT_EQ(GetPluginFormatExtension(text, sizeof text, 2), kErrNone);
    EXPECT_STREQ(text, ".OBJ");
    // Four bytes hold three characters and the zero; a shortened name is no error.
    EXPECT_EQ(GetPluginFormatName(text, 4, 2), kErrNone);
    EXPECT_STREQ(text, "che");
    EXPECT_EQ(GetPluginFormatName(text, sizeof text, 6), kErrParam);
    uint32_t index = 99;
    // Finds ".OBJ", so case is ignored here, unlike the file extension in the folder scan.
    EXPECT_EQ(FindPluginFormatByExtension(".obj", index), kErrNone);
    EXPECT_EQ(index, 2u);
    // The start of an extension is no match, and a failed search leaves the index as it was.
    EXPECT_EQ(FindPluginFormatByExtension(".ob", index), kErrNotFound);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(ClearPluginFormats(), kErrNone);
    // An empty table has its own result here, while calling a format in it is a parameter error.
    EXPECT_EQ(FindPluginFormatByExtension(".obj", index), kErrNotEnough);
    EXPECT_EQ(CallPluginEntry(QV_SEL_START, &header, 0, false), kErrParam);
}

TEST_F(PluginHost, FileFilterFollowsTheDescriptionsAndTheTableWithIt)
{
    LoadThree();
    char buffer[512];
    // The fill shows where writing ends: the byte right after the expected text must still be 'x'.
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(BuildPluginFileFilter(buffer, sizeof buffer, true), kErrNone);
    // Ends each text with its own zero, so the two empty texts at the end of the list add two
    // further zeros.
    const auto join = [](std::initializer_list<const char*> texts) {
        std::string out;
        for (const char* t : texts)
            out.append(t).push_back('\0');
        return out;
    };
    const std::string pairs = join({"alpha image", "*.ban", "Beta image", "*.man", "Charlie image", "*.zeb",
        "delta image", "*.OBJ", "Echo image", "*.kiw", "Zulu image", "*.app", "", ""});
    // With true, an entry for all formats comes first, its patterns joined by semicolons in the
    // order of the pairs.
    const std::string all = join({"All formats", "*.ban;*.man;*.zeb;*.OBJ;*.kiw;*.app"}) + pairs;
    // Built with an explicit length, as a comparison of C strings would stop at the first zero.
    EXPECT_EQ(std::string(buffer, all.size()), all);
    EXPECT_EQ(buffer[all.size()], 'x');
    // Building the filter reorders the table by description, so a position in the filter is also a
    // table index: "Echo image" is the fifth pair, and ".kiw" is found at 4.
    EXPECT_EQ(Names(), (std::vector<std::string> {"banana", "Mango", "zebra", "cherry", "Kiwi", "Apple"}));
    uint32_t index = 0;
    EXPECT_EQ(FindPluginFormatByExtension(".kiw", index), kErrNone);
    EXPECT_EQ(index, 4u);

    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(BuildPluginFileFilter(buffer, sizeof buffer, false), kErrNone);
    EXPECT_EQ(std::string(buffer, pairs.size()), pairs);
    // Too small: nothing written.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(BuildPluginFileFilter(buffer, pairs.size() - 1, false), kErrBufferSize);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(ClearPluginFormats(), kErrNone);
    EXPECT_EQ(BuildPluginFileFilter(buffer, sizeof buffer, true), kErrNotEnough);
}

// The operations' texts in "system.dat", as their built-in texts read.
TEST_F(PluginHost, TextsComeFromTheResourceFile)
{
    // The file read in a spool environment of its own, both given back on every way out.
    struct SResources {
        SResources()
        {
            CApplCore::appl_->SetSpoolEnv(&spool);
            const std::string path = std::string(T55_BINARY_DIR) + "/bin/data/system.dat";
            system = std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead,
                CResourceEnv::kDfFormat, nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true,
                CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, true);
            CApplCore::appl_->SetResEnv(system.get());
        }
        ~SResources()
        {
            // The application must stop pointing at the resource environment before that is
            // destroyed; the spool environment follows, as in the constructor but backwards.
            CApplCore::appl_->SetResEnv(previousResources);
            system.reset();
            CApplCore::appl_->SetSpoolEnv(previousSpool);
        }
        // These initializers run before the constructor's body, so they catch the environments
        // before they are replaced.
        CSpoolEnv* previousSpool = CApplCore::appl_->SpoolEnv();
        CResourceEnv* previousResources = CApplCore::appl_->ResEnv();
        CSpoolEnv spool;
        std::unique_ptr<CResourceEnv> system;
    } resources;
    ASSERT_TRUE(resources.system->IsValid()) << resources.system->ResResult();
    const char* texts[] = {"All formats", "Exporting image as ", "Export image", "Exporting image",
        "%ld%% complete (row:%ld)", "Rendering image as ", "Render to Disk",
        "%ld%% complete (row:%ld, col:%ld)", "Importing from ", "Import object"};
    // "missing" is the text passed for a failed lookup, so a match shows that the file was read.
    // The % patterns are compared as they stand, without being filled in.
    for (uint32_t i = 0; i < 10; ++i) {
        char buffer[64];
        LoadPrintText(i, "missing", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, texts[i]) << i;
    }
    LoadThree();
    char filter[512];
    EXPECT_EQ(BuildPluginFileFilter(filter, sizeof filter, true), kErrNone);
    // The comparison ends at the first zero, so it covers just the leading text of the filter.
    EXPECT_STREQ(filter, "All formats");
}

TEST_F(PluginHost, CollectingKeepsTheFormatsThatAnswerYes)
{
    LoadThree();
    QVObjectExportRecord record {};
    // Collecting adds to the table, so the six formats from loading have to go first.
    EXPECT_EQ(ClearPluginFormats(), kErrNone);
    EXPECT_EQ(CollectPluginFormats(&record.header, QV_SEL_CAN_EXPORT), kErrNone);
    EXPECT_EQ(Names(), (std::vector<std::string> {"banana", "Kiwi", "Mango"}));
    EXPECT_EQ((*PluginFormatTable())[2].handle, Plugin("alpha.qvo"));
    EXPECT_EQ((*PluginFormatTable())[2].index, 0);

    // Through a collecting plug-in: its name joins the description, and both handles are kept.
    CQVPlugin* collector = Plugin("gamma.qvo");
    EXPECT_EQ(ClearPluginFormats(), kErrNone);
    record.header.handle = collector;
    record.header.handleIndex = 5;
    EXPECT_EQ(CollectPluginFormats(&record.header, QV_SEL_CAN_EXPORT), kErrNone);
    ASSERT_EQ(PluginFormatTable()->Count(), 3u);
    const QVFormatItem& kiwi = (*PluginFormatTable())[1];
    EXPECT_STREQ(kiwi.description, "Echo image (gamma)");
    EXPECT_EQ(kiwi.handle, collector);
    // Taken from the record's handleIndex, while the format's own number, 1, is kept in
    // secondIndex.
    EXPECT_EQ(kiwi.index, 5);
    EXPECT_EQ(kiwi.secondHandle, Plugin("beta.qvo"));
    EXPECT_EQ(kiwi.secondIndex, 1);
    QVIOHeader header {};
    // True reaches the plug-in behind the second handle: the answer is "beta", not the collector's
    // "gamma".
    EXPECT_EQ(CallPluginEntry(QV_SEL_PLUGIN_NAME, &header, 1, true), kErrNone);
    EXPECT_STREQ(header.text1, "beta");

    // Nothing answering yes leaves the table empty.
    EXPECT_EQ(UnloadPluginLibraries(), kErrNone);
    EXPECT_EQ(CollectPluginFormats(&record.header, QV_SEL_CAN_EXPORT), kErrFileNotFound);
}

TEST_F(PluginHost, MarkedBroadcastShowsEachPluginItsOwnHandle)
{
    LoadThree();
    {
        // The block gives the mutex back before the broadcast, whose calls lock it in the hook.
        std::lock_guard<std::mutex> lock(callsMutex);
        calls.clear();
    }
    QVObjectExportRecord record {};
    // A value other than 0, so that the reset after the broadcast can be seen.
    record.header.handleIndex = 7;
    EXPECT_EQ(BroadcastToPlugins(&record.header, QV_SEL_BEFORE_EXPORT, true), kErrNone);
    const std::vector<SCall> seen = Calls();
    ASSERT_EQ(seen.size(), 3u);
    // The order is part of the check: gamma is called first and alpha last.
    EXPECT_EQ(seen[0].plugin, "gamma");
    EXPECT_EQ(seen[2].plugin, "alpha");
    for (const SCall& c : seen) {
        SCOPED_TRACE(c.plugin);
        EXPECT_EQ(c.selector, QV_SEL_BEFORE_EXPORT);
        EXPECT_NE(c.self, nullptr);
        // The record carries the handle of whichever plug-in is being called, and is cleared once
        // all have been.
        EXPECT_EQ(c.recordHandle, c.self);
    }
    EXPECT_EQ(record.header.handle, nullptr);
    EXPECT_EQ(record.header.handleIndex, 0);
    // Marking writes into the record and so needs one; an unmarked broadcast accepts null.
    EXPECT_EQ(BroadcastToPlugins(nullptr, QV_SEL_BEFORE_EXPORT, true), kErrParam);
    EXPECT_EQ(BroadcastToPlugins(nullptr, QV_SEL_FINISH, false), kErrNone);
}

// A refused plug-in is left out and its refusal is not reported.
TEST_F(PluginHost, ListNamesEveryPluginWithItsVersion)
{
    Add("old.qvo");
    LoadThree();
    // The list comes from the plug-ins and not from their formats, so an empty format table
    // changes nothing.
    EXPECT_EQ(ClearPluginFormats(), kErrNone);
    std::string text;
    EXPECT_EQ(ListPlugins(text), kErrNone);
    EXPECT_EQ(text, "alpha (1.0.1.0)\nbeta (1.0.1.0)\ngamma (1.0.1.0)\n");
}

TEST_F(PluginHost, ProgressSlotTakesTheFunctionOrTheDefault)
{
    LoadThree();
    const QVHostCallbacks* block = HostCallbacks();
    ASSERT_NE(block, nullptr);
    // A second block filled separately, to compare with the host's slot by slot.
    QVHostCallbacks filled;
    FillHostCallbacks(filled);
    for (uint32_t i = 0; i < QV_HOST_CALLBACK_SLOTS; ++i)
        ASSERT_EQ(block->slot[i], filled.slot[i]) << i;
    EXPECT_EQ(block->slot[QV_SLOT_PROGRESS], reinterpret_cast<QVHostCallback>(&DefaultProgressCallback));
    const QVProgressCallback cancel = [](const char*, int32_t, int32_t) -> int32_t { return 1; };
    EXPECT_EQ(SetPluginProgressCallback(cancel), kErrNone);
    // Read through the pointer fetched earlier: the host changes its block in place, so plug-ins
    // holding it see the new function.
    EXPECT_EQ(block->slot[QV_SLOT_PROGRESS], reinterpret_cast<QVHostCallback>(cancel));
    EXPECT_EQ(SetPluginProgressCallback(nullptr), kErrNone);
    EXPECT_EQ(block->slot[QV_SLOT_PROGRESS], reinterpret_cast<QVHostCallback>(&DefaultProgressCallback));
}

// Loading never changes the current folder; libraries outside the plug-in folder are refused.
TEST_F(PluginHost, LoadingKeepsTheCurrentFolderAndStaysInsideThePluginFolder)
{
    const std::string before = CurrentFolder();
    fs::create_directory(root + "/outside");
    Add("alpha.qvo", nullptr, root + "/outside/");
    // The link lies in the plug-in folder, but its target, resolved from there, lies outside; the
    // target decides.
    fs::create_symlink("../outside/alpha.qvo", folder + "link.qvo");
    Add("beta.qvo");
    EXPECT_EQ(LoadPlugins(folder.c_str(), ".qvo"), kErrNone);
    EXPECT_EQ(CurrentFolder(), before);
    // The hook noted the folder during each call, so a change made and undone while loading would
    // show here.
    for (const SCall& c : Calls())
        EXPECT_EQ(c.folder, before) << c.plugin << " " << c.selector;
    EXPECT_FALSE(Calls("beta").empty());
    EXPECT_TRUE(Calls("alpha").empty());
    EXPECT_EQ(Plugin("link.qvo")->Load(), kErrCreation);

    FSSpec relative {};
    // A path that is not absolute, naming a library that has already loaded properly from the same
    // folder.
    std::snprintf(relative.name, sizeof relative.name, "plugins/beta.qvo");
    CFileSp file;
    file.Set_(relative);
    auto* plugin = new CQVPlugin(file, folder.c_str());
    ASSERT_TRUE(plugin->IsValid());
    EXPECT_EQ(plugin->Load(), kErrCreation);
    // Unchanged from the first load, so the refused attempt never reached the entry.
    EXPECT_EQ(Selectors("beta"), (std::vector<int32_t> {0, 2, 3, 3}));
}

// The first thread holds the tables from LoadPlugins to UnloadPlugins; the second waits for them.
TEST_F(PluginHost, ASecondThreadsLoadWaitsForTheFirstThreadsUnload)
{
    Add("alpha.qvo");
    const std::string second = root + "/second/";
    fs::create_directory(second);
    Add("beta.qvo", nullptr, second);
    ASSERT_EQ(LoadPlugins(folder.c_str(), ".qvo"), kErrNone);
    std::atomic<bool> done {false};
    int32_t secondResult = -1;
    uint32_t secondCount = 0;
    std::thread other([&] {
        secondResult = LoadPlugins(second.c_str(), ".qvo");
        // Read before the unload, which takes the tables away.
        secondCount = PluginFormatTable() ? PluginFormatTable()->Count() : 0;
        (void)UnloadPlugins();
        done = true;
    });
    // Waits until the second thread is really blocked. Checking done as well ends the loop if that
    // thread gets through without waiting, and the next line then fails.
    while (CPluginTablesLock::Waiting() == 0 && !done)
        std::this_thread::yield();
    EXPECT_FALSE(done);
    EXPECT_EQ(Names(), (std::vector<std::string> {"Apple", "Mango"}));
    // Must run on this thread, which holds the tables; it lets the second thread go on.
    EXPECT_EQ(UnloadPlugins(), kErrNone);
    // After the join the plain variables written by the other thread can be read.
    other.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(secondResult, kErrNone);
    EXPECT_EQ(secondCount, 2u);
    std::vector<std::string> order;
    for (const SCall& c : Calls())
        order.push_back(c.plugin + ":" + std::to_string(c.selector));
    // All of alpha's calls, including its close, come before beta's first one, so the two loads
    // did not overlap.
    EXPECT_EQ(order,
        (std::vector<std::string> {"alpha:0", "alpha:2", "alpha:3", "alpha:3", "alpha:1", "beta:0", "beta:2",
            "beta:3", "beta:3", "beta:1"}));
}

TEST_F(PluginHost, ASecondLoadOnTheSameThreadLeavesTheTablesAsTheyAre)
{
    LoadThree();
    CDynTable<CQVPlugin*>* table = PluginTable();
    // The thread that already holds the tables gets an error at once instead of waiting for
    // itself.
    EXPECT_EQ(LoadPlugins(folder.c_str(), ".qvo"), kErrStatus);
    EXPECT_EQ(CreatePluginTables(), kErrStatus);
    // The same table object with the same six formats: the refused calls replaced and added
    // nothing.
    EXPECT_EQ(PluginTable(), table);
    EXPECT_EQ(PluginFormatTable()->Count(), 6u);
}

} // namespace
