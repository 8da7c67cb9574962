/*
 * Checks the list of velocity presets against real files: loading factory and user presets,
 * storing, deleting and saving. The fixture gives each test a factory folder and a per-user store
 * of its own, and its WriteFile and ReadFile bypass the list, so a test can plant records and see
 * exactly what a save wrote. Record turns points into the bytes of a stored preset, and
 * ExpectPoints compares a loaded curve with them. Entry 0 is the identity and has no curve; free
 * entries may stand between used ones, so an index stays meaningful.
 */
#include "application/animation/presets/AccelPresetList.h"
#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/presets/AccelPreset.h"
#include "application/animation/presets/AccelRecord.h"
#include "application/animation/presets/VelocityPresetFile.h"
#include "application/scene/storage/ResourceBlock.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/Subscriber.h"
#include "framework/windowing/application/Appl.h"
#include "tests/application/animation/SpoolFixture.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<z3dCAccelEngine::STimeMap>;

// Each point is time, value and kind. The ends lie at times 0 and 1, which a stored curve needs to
// be accepted.
const Points kEaseIn = {{0, 0, 2}, {0.5f, 0.2f, 2}, {1, 1, 2}};
const Points kEaseOut = {{0, 0, 2}, {0.5f, 0.8f, 2}, {1, 1, 2}};
// The value jumps between 0.45 and 0.55. Kind 0 makes each part straight.
const Points kStep = {{0, 0, 0}, {0.45f, 0, 0}, {0.55f, 1, 0}, {1, 1, 0}};

// Gives the bytes of a stored preset. The curve is built from raw point records and not checked
// for use here, so it can also make records that a load has to refuse, such as one with no points.
std::vector<uint8_t> Record(const Points& points, int32_t index, uint32_t flags = 1)
{
    z3dCAccelEngine curve;
    for (const auto& point : points)
        EXPECT_EQ(curve.InsertPointRecord(point), kErrNone);
    // The size depends on the number of points: three of them take 44 + 3 * 28 = 128 bytes.
    std::vector<uint8_t> bytes(CAccelRecord::Size(curve.PointCount()));
    CAccelRecord::Put(bytes.data(), &curve, {flags, index});
    return bytes;
}

// The ASSERT lines leave this helper but not the test that called it, so a caller goes on after a
// mismatch.
void ExpectPoints(const z3dCAccelEngine* curve, const Points& points)
{
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->PointCount(), points.size());
    for (uint32_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(curve->Point(i).time, points[i].time) << i;
        EXPECT_EQ(curve->Point(i).value, points[i].value) << i;
        EXPECT_EQ(curve->Point(i).kind, points[i].kind) << i;
    }
}

// A file that cannot be opened gives an empty string, so a caller comparing two results should
// check that the first is not empty.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Preset files of their own: the factory file in a folder of the data folder named for the
// process, the user's file in a per-user store of its own.
class VelocityPresetsTest : public AppSpoolFixture {
protected:
    void SetUp() override
    {
        // The base fixture sets up first and is taken down last.
        AppSpoolFixture::SetUp();
        if (const char* was = std::getenv("XDG_DATA_HOME"))
            m_savedStore = was;
        // Has to happen before the user's file is resolved below, or its path would lie in the
        // real store of whoever runs the tests. The earlier value is copied above, as setenv may
        // invalidate what getenv returned.
        setenv("XDG_DATA_HOME", store.Path().c_str(), 1);
        // The process number keeps test processes that run at the same time out of each other's
        // factory folder.
        files = {"velocity test " + std::to_string(getpid()), "User Presets.dat", "Factory Presets.dat"};
        CFileSp spec;
        ASSERT_EQ(ResolveVelocityPresetFile(files, true, spec), kErrNone);
        factoryPath = spec.Name();
        ASSERT_EQ(ResolveVelocityPresetFile(files, false, spec), kErrNone);
        userPath = spec.Name();
    }
    void TearDown() override
    {
        std::error_code error;
        // The form with an error code does not throw when a test made no factory folder.
        std::filesystem::remove_all(std::filesystem::path(factoryPath).parent_path(), error);
        // An empty optional means the variable was not set before, which differs from set to an
        // empty text: in that case it has to be removed again.
        if (m_savedStore)
            setenv("XDG_DATA_HOME", m_savedStore->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        AppSpoolFixture::TearDown();
    }

    // A preset file at path holding the records under their ids.
    static void WriteFile(
        const std::string& path, const std::vector<std::pair<int32_t, std::vector<uint8_t>>>& records)
    {
        // Opening makes the file but is not relied on to make its folder.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::unique_ptr<CResourceEnv> env;
        ASSERT_EQ(OpenVelocityPresetEnv(CFileSp(path.c_str()), CFile::kPermReadWrite, env), kErrNone);
        for (const auto& [id, bytes] : records) {
            CSubscriber block(CSuCreation(env.get(), 0));
            ASSERT_TRUE(block.IsValid());
            ASSERT_TRUE(block.Resize(uint32_t(bytes.size())));
            // The bytes may be reached through Get only between Hold and Release, and the block
            // needs its full size before that.
            ASSERT_TRUE(block.Hold());
            std::memcpy(block.Get(), bytes.data(), bytes.size());
            static_cast<void>(block.Release(true));
            ASSERT_EQ(WriteResourceBlock(env.get(), &block, CResRef(kVelocityPresetResType, id)), kErrNone);
        }
    }

    // The ids and records of the presets in the file at path.
    static std::vector<std::pair<int32_t, std::vector<uint8_t>>> ReadFile(const std::string& path)
    {
        // Uses EXPECT throughout, because ASSERT returns without a value and cannot be used in a
        // function that returns one. So a failed open has to be caught by hand below.
        std::vector<std::pair<int32_t, std::vector<uint8_t>>> records;
        std::unique_ptr<CResourceEnv> env;
        EXPECT_EQ(OpenVelocityPresetEnv(CFileSp(path.c_str()), CFile::kPermRead, env), kErrNone);
        if (!env)
            return records;
        // Looks at ids 0 to 63 only. A test that stores a preset under a higher id would not see
        // it here.
        for (int32_t id = 0; id < 64; ++id) {
            const CResRef reference(kVelocityPresetResType, id);
            if (!env->IsInEntry(reference))
                continue;
            CSubscriber block(CSuCreation(env.get(), 0));
            EXPECT_EQ(ReadResourceBlock(env.get(), &block, reference), kErrNone);
            EXPECT_TRUE(block.Hold());
            const auto* bytes = reinterpret_cast<const uint8_t*>(block.Get());
            // Copies the bytes while the block is held, as the pointer is not to be used after
            // Release.
            records.emplace_back(id, std::vector<uint8_t>(bytes, bytes + block.Size()));
            static_cast<void>(block.Release());
        }
        return records;
    }

    ScratchFolder store;
    SVelocityPresetFiles files;
    std::string factoryPath;
    std::string userPath;

private:
    std::optional<std::string> m_savedStore;
};

} // namespace

TEST_F(VelocityPresetsTest, LoadPutsBuiltInAndUserPresetsAtTheirIndexesAndSaveWritesOnlyTheUsers)
{
    WriteFile(factoryPath, {{1, Record(kEaseIn, 1)}, {2, Record(kEaseOut, 2)}});
    WriteFile(userPath, {{3, Record(kStep, 3)}});
    CAccelPresetList list;
    ASSERT_EQ(list.LoadPresets(files), kErrNone);
    // Every entry was used, so a free one follows.
    ASSERT_EQ(list.Count(), 5u);
    EXPECT_EQ(list.Entry(0).flags, CAccelPreset::kUsed | CAccelPreset::kBuiltIn);
    EXPECT_EQ(list.Entry(0).curve, nullptr);
    EXPECT_EQ(list.Entry(1).flags, CAccelPreset::kUsed | CAccelPreset::kBuiltIn);
    ExpectPoints(list.Entry(1).curve, kEaseIn);
    EXPECT_EQ(list.Entry(2).flags, CAccelPreset::kUsed | CAccelPreset::kBuiltIn);
    ExpectPoints(list.Entry(2).curve, kEaseOut);
    EXPECT_EQ(list.Entry(3).flags, CAccelPreset::kUsed);
    ExpectPoints(list.Entry(3).curve, kStep);
    EXPECT_FALSE(list.Entry(4).IsUsed());

    // With the old file gone, whatever is read afterwards was written by this save.
    std::filesystem::remove(userPath);
    ASSERT_EQ(list.SavePresets(files), kErrNone);
    const auto saved = ReadFile(userPath);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].first, 3);
    // Compares whole records: the bytes written by the list equal those made directly from the
    // same points and index, flags included.
    EXPECT_EQ(saved[0].second, Record(kStep, 3));
    // The factory file is only read.
    EXPECT_EQ(ReadFile(factoryPath).size(), 2u);
}

TEST_F(VelocityPresetsTest, TheUsersFileLiesInAPrivateFolderOfThePerUserStore)
{
    CAccelPresetList list;
    // Without a factory file the load fails, but the user's presets still come in.
    WriteFile(userPath, {{2, Record(kStep, 2)}});
    EXPECT_EQ(list.LoadPresets(files), kErrFileNotFound);
    ASSERT_EQ(list.Count(), 3u);
    // The user's preset keeps index 2 although nothing fills 1, so a free entry is left between it
    // and the identity.
    EXPECT_FALSE(list.Entry(1).IsUsed());
    ExpectPoints(list.Entry(2).curve, kStep);
    ASSERT_EQ(list.SavePresets(files), kErrNone);

    const std::filesystem::path user(userPath);
    EXPECT_EQ(user.parent_path().filename(), files.folder);
    // rfind with position 0 tests whether the path begins with the store's folder.
    EXPECT_EQ(user.string().rfind(store.Path() + "/", 0), 0u) << userPath;
    struct stat info { };
    ASSERT_EQ(stat(user.parent_path().c_str(), &info), 0);
    // The folder that the save uses gives access to its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(ReadFile(userPath).size(), 1u);
    // Nothing but the file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user.parent_path()), {}), 1);
}

TEST_F(VelocityPresetsTest, NamesThatLeaveTheirFolderAreRefused)
{
    // A folder may be neither empty nor absolute nor climb out through "..", and a file name may
    // be neither empty nor contain a folder. The user and factory names are bad alike, so each row
    // is refused for both files.
    const SVelocityPresetFiles bad[] = {
        {"", "u.dat", "f.dat"},
        {"/tmp", "u.dat", "f.dat"},
        {"a/../..", "u.dat", "f.dat"},
        {"presets", "../u.dat", "../f.dat"},
        {"presets", "sub/u.dat", "sub/f.dat"},
        {"presets", "", ""},
    };
    for (const SVelocityPresetFiles& names : bad) {
        CFileSp spec;
        EXPECT_EQ(ResolveVelocityPresetFile(names, true, spec), kErrParam)
            << names.folder << " " << names.factory;
        EXPECT_EQ(ResolveVelocityPresetFile(names, false, spec), kErrParam)
            << names.folder << " " << names.user;
    }
}

TEST_F(VelocityPresetsTest, RecordsThatDoNotMakeACurveAreRefusedAndLeaveTheEntry)
{
    // Makes the record as a machine of the other byte order would write it: the first five 4-byte
    // numbers, then in each 28-byte point from offset 44 on the three numbers time, value and
    // kind. The loops are tied to three points, the count in kEaseIn.
    std::vector<uint8_t> swapped = Record(kEaseIn, 4);
    for (size_t at = 0; at < 20; at += 4)
        std::reverse(swapped.begin() + long(at), swapped.begin() + long(at) + 4);
    for (size_t p = 0; p < 3; ++p) {
        for (size_t at = 44 + 28 * p; at < 44 + 28 * p + 12; at += 4)
            std::reverse(swapped.begin() + long(at), swapped.begin() + long(at) + 4);
    }
    std::vector<uint8_t> longer = Record(kEaseIn, 4);
    // Bytes after the last point do not make a record bad, so 140 bytes are accepted where 127 are
    // not.
    longer.resize(longer.size() + 12, 0x77);
    std::vector<uint8_t> shorter = Record(kEaseIn, 4);
    shorter.pop_back();
    std::vector<uint8_t> version3 = Record(kEaseIn, 4);
    version3[0] = 3;
    struct SCase {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t result;
    };
    // The first three rows are the same curve in different dress and must load. In the others the
    // size, the version, the number of points, an end or a number is wrong, and each is refused
    // with one result.
    const SCase cases[] = {
        {"written here", Record(kEaseIn, 4), kErrNone},
        {"other byte order", swapped, kErrNone},
        {"longer block", longer, kErrNone},
        {"127 bytes", shorter, kErrInvalidFormat},
        {"version 3", version3, kErrInvalidFormat},
        {"one point", Record({{0, 0, 2}}, 4), kErrInvalidFormat},
        {"no points", Record({}, 4), kErrInvalidFormat},
        {"late start", Record({{0.2f, 0, 2}, {1, 1, 2}}, 4), kErrInvalidFormat},
        {"early end", Record({{0, 0, 2}, {0.8f, 1, 2}}, 4), kErrInvalidFormat},
        {"a time of 2.4e38", Record({{0, 0, 2}, {2.4e38f, 0.2f, 2}, {1, 1, 2}}, 4), kErrInvalidFormat},
        {"a value of 1e38", Record({{0, 0, 2}, {0.5f, 1e38f, 2}, {1, 1, 2}}, 4), kErrInvalidFormat},
    };
    for (const SCase& c : cases) {
        std::filesystem::remove(userPath);
        WriteFile(userPath, {{4, c.bytes}});
        std::unique_ptr<CResourceEnv> env;
        ASSERT_EQ(OpenVelocityPresetFile(env, files, false), kErrNone);
        CSubscriber block(CSuCreation(env.get(), 0));
        // Stands for the curve an entry already has. Its two points and its address tell it apart
        // from the three points that a successful read brings.
        auto* before = new z3dCAccelEngine;
        ASSERT_EQ(before->Reset(), kErrNone);
        CAccelPreset entry;
        entry.curve = before;
        // -1 is no stored index here, so it shows that a refused record leaves this result
        // unwritten too.
        int32_t index = -1;
        EXPECT_EQ(
            ReadVelocityPreset(env.get(), block, CResRef(kVelocityPresetResType, 4), entry, index), c.result)
            << c.what;
        if (c.result == kErrNone) {
            ExpectPoints(entry.curve, kEaseIn);
            EXPECT_EQ(entry.flags, CAccelPreset::kUsed) << c.what;
            EXPECT_EQ(index, 4) << c.what;
        } else {
            // The record is checked in full before the entry is touched: a refusal keeps the same
            // curve object, with its points and flags.
            EXPECT_EQ(entry.curve, before) << c.what;
            EXPECT_EQ(entry.curve->PointCount(), 2u) << c.what;
            EXPECT_EQ(entry.flags, 0u) << c.what;
            EXPECT_EQ(index, -1) << c.what;
        }
        entry.Clear();
    }
}

TEST_F(VelocityPresetsTest, AStoredIndexBeyondTheListAndItsFreeEntriesIsRefused)
{
    WriteFile(factoryPath, {{1, Record(kEaseIn, 1)}, {2, Record(kEaseOut, 2)}});
    // Three entries before the user's file, one record in it, eight free entries: 12 at most.
    struct SCase {
        int32_t index;
        int32_t result;
    };
    // 12 is 3 + 1 + 8, the last index allowed, and 13 is one too many. 0 belongs to the identity.
    // With 0x7FFFFFFF a check that added 1 to the index first would overflow.
    const SCase cases[] = {{12, kErrNone}, {3, kErrNone}, {13, kErrInvalidFormat}, {0, kErrInvalidFormat},
        {-1, kErrInvalidFormat}, {0x7FFFFFFF, kErrInvalidFormat}};
    for (const SCase& c : cases) {
        std::filesystem::remove(userPath);
        // The id 7 differs from every index tried: the index inside the record decides the entry,
        // not the id.
        WriteFile(userPath, {{7, Record(kStep, c.index)}});
        CAccelPresetList list;
        EXPECT_EQ(list.LoadPresets(files), c.result) << c.index;
        if (c.result == kErrNone) {
            // Index 12 makes 13 entries, with 4 to 11 free, so no further one is needed. Index 3
            // fills the list without a gap, and a free entry follows: 3 + 1 + 1 = 5.
            ASSERT_EQ(list.Count(), uint32_t(c.index) + 1 + (c.index == 3 ? 1 : 0)) << c.index;
            ExpectPoints(list.Entry(uint32_t(c.index)).curve, kStep);
        } else {
            // The built-in presets, and a free entry.
            EXPECT_EQ(list.Count(), 4u) << c.index;
            // The preset was told and left out: the next save writes the file without it.
            ASSERT_EQ(list.SavePresets(files), kErrNone) << c.index;
            CAccelPresetList again;
            EXPECT_EQ(again.LoadPresets(files), kErrNone) << c.index;
            EXPECT_EQ(again.Count(), 4u) << c.index;
        }
    }
}

TEST_F(VelocityPresetsTest, AFailedSaveLeavesTheOldFileByteIdentical)
{
    CAccelPresetList list;
    // No factory file here.
    ASSERT_EQ(list.LoadPresets(files), kErrFileNotFound);
    // A small curve gives a file worth keeping, whose bytes are compared after the failed save.
    z3dCAccelEngine small;
    ASSERT_EQ(small.Reset(), kErrNone);
    int32_t inserted = 0;
    ASSERT_EQ(list.StorePreset(1, small, 7, inserted), kErrNone);
    ASSERT_EQ(list.SavePresets(files), kErrNone);
    const std::string before = Contents(userPath);
    ASSERT_FALSE(before.empty());

    // Many large curves: the new file passes the file size limit part-way.
    z3dCAccelEngine large;
    // 2001 points at 28 bytes each make records of about 56,000 bytes. One fits below the limit of
    // 65,536 set further down, the second does not, so writing fails after it has begun.
    for (int i = 0; i <= 2000; ++i)
        ASSERT_EQ(large.InsertPoint(i / 2000.0, i / 2000.0), kErrNone);
    for (uint32_t index = 2; index < 7; ++index)
        ASSERT_EQ(list.StorePreset(index, large, 7, inserted), kErrNone);
    rlimit was {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    // Passing the limit raises this signal, which by default ends the process. When it is ignored,
    // the write fails with an error that SavePresets can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = was;
    // Lowers the soft limit alone. The hard limit stays, so the old value can be put back without
    // special rights.
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // Kept in a variable so that the limit and the signal are restored before any check, as the
    // output of a failing check could itself run into the limit.
    const int32_t result = list.SavePresets(files);
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, previous);

    EXPECT_NE(result, kErrNone);
    EXPECT_EQ(Contents(userPath), before);
    const std::filesystem::path folder = std::filesystem::path(userPath).parent_path();
    // One entry in the folder means the unfinished new file was cleared away as well.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    // Once there is room again, the save goes through.
    ASSERT_EQ(list.SavePresets(files), kErrNone);
    // Preset 1 and the large ones at 2 to 6.
    EXPECT_EQ(ReadFile(userPath).size(), 6u);
}

TEST_F(VelocityPresetsTest, TheListKeepsAFreeEntryOnceItHoldsEight)
{
    CAccelPresetList list;
    // The false leaves the factory presets out, so the list starts with the identity alone and no
    // factory file is needed.
    ASSERT_EQ(list.BuildPresets(files, false), kErrNone);
    ASSERT_EQ(list.KeepFreeEntry(), kErrNone);
    z3dCAccelEngine curve;
    ASSERT_EQ(curve.Reset(), kErrNone);
    // The room stores into the slot after the last used entry; up to eight slots show the indexes
    // 0 to 7, later ones the entries themselves.
    for (int round = 0; round < 12; ++round) {
        uint32_t index = 0;
        // Stops at the first free entry, or at Count() when there is none; StorePreset then
        // extends the list.
        while (index < list.Count() && list.Entry(index).IsUsed())
            ++index;
        // Starts at 0, the identity's index. If StorePreset did not write it, the check below
        // would find entry 0 in use and fail.
        int32_t inserted = 0;
        ASSERT_EQ(list.StorePreset(index, curve, list.Count() - 1, inserted), kErrNone) << round;
        EXPECT_TRUE(list.Entry(index).IsUsed());
        EXPECT_FALSE(list.Entry(index).IsBuiltIn());
        // With fewer entries than slots the room has empty slots to store into, so a free entry is
        // required only from here on.
        if (list.Count() >= CAccelPresetList::kSlots) {
            EXPECT_TRUE(list.HasFreeEntry()) << round << ", " << list.Count() << " entries";
        }
        // The index of a free entry the call had to make, negative if it made none.
        if (inserted >= 0) {
            EXPECT_FALSE(list.Entry(uint32_t(inserted)).IsUsed());
        }
    }
    // 13 presets and the free entry after them.
    ASSERT_EQ(list.Count(), 14u);

    // Deleting frees the entry and drops the free one that was there before.
    int32_t removed = 0;
    // Entry 5 turns free and the free one at 13 goes, so one remains and the count falls from 14
    // to 13. removed tells which index disappeared.
    ASSERT_TRUE(list.DeletePreset(5, removed));
    EXPECT_EQ(removed, 13);
    EXPECT_EQ(list.Count(), 13u);
    EXPECT_FALSE(list.Entry(5).IsUsed());
    EXPECT_EQ(list.Entry(5).curve, nullptr);
    EXPECT_TRUE(list.HasFreeEntry());
    // Storing into that entry makes a new free one after the last slot's entry.
    int32_t inserted = 0;
    // The third argument is the entry shown in the last slot. The new free entry goes in right
    // behind it, at 9 + 1 = 10, and the presets from there on move up by one.
    ASSERT_EQ(list.StorePreset(5, curve, 9, inserted), kErrNone);
    EXPECT_EQ(inserted, 10);
    EXPECT_EQ(list.Count(), 14u);
    EXPECT_FALSE(list.Entry(10).IsUsed());
}

TEST_F(VelocityPresetsTest, StoringAndDeletingRefuseWhatTheyMustNotChange)
{
    CAccelPresetList list;
    ASSERT_EQ(list.BuildPresets(files, false), kErrNone);
    z3dCAccelEngine curve;
    ASSERT_EQ(curve.Reset(), kErrNone);
    int32_t inserted = 0;
    // Index 2 lies past the end of a list of one entry, so the list grows to reach it.
    ASSERT_EQ(list.StorePreset(2, curve, 7, inserted), kErrNone);
    // Index 1 became a free entry on the way.
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_FALSE(list.Entry(1).IsUsed());

    z3dCAccelEngine onePoint;
    ASSERT_EQ(onePoint.InsertPoint(0, 0), kErrNone);
    struct SCase {
        const char* what;
        uint32_t index;
        const z3dCAccelEngine* curve;
    };
    // Storing does not replace a used entry, be it the identity or a preset: it has to be deleted
    // first. The index kSlots is refused because the list has three entries and no slot shows it.
    // One point does not make a curve.
    const SCase cases[] = {
        {"the identity", 0, &curve},
        {"a user preset", 2, &curve},
        {"past every slot", CAccelPresetList::kSlots, &curve},
        {"an unusable curve", 1, &onePoint},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(list.StorePreset(c.index, *c.curve, 7, inserted), kErrParam) << c.what;
        EXPECT_EQ(list.Count(), 3u) << c.what;
    }
    // Entry 1 was the free one offered the unusable curve, and it must not end up marked as used.
    EXPECT_FALSE(list.Entry(1).IsUsed());

    int32_t removed = 0;
    // Refused in turn: the identity, an entry that is already free, and an index past the end.
    EXPECT_FALSE(list.DeletePreset(0, removed));
    EXPECT_FALSE(list.DeletePreset(1, removed));
    EXPECT_FALSE(list.DeletePreset(3, removed));
    EXPECT_TRUE(list.Entry(0).IsUsed());
    ASSERT_TRUE(list.DeletePreset(2, removed));
    // Eight entries or fewer keep their free ones.
    EXPECT_EQ(removed, -1);
    // The deleted entry stays as a free one, so the count does not change.
    EXPECT_EQ(list.Count(), 3u);
}

TEST_F(VelocityPresetsTest, TheShippedFactoryFileLoadsThroughTheRoomsNames)
{
    CFileSp spec;
    ASSERT_EQ(CAppl::appl_->ResolveDataRelative("timeroom.dat", spec), kErrNone);
    CResourceEnv room(spec, CFile::kPermRead);
    ASSERT_TRUE(room.IsValid());
    // The room's own resource file names the folder and the two files, so the test follows the
    // names the program uses and would notice if they no longer matched the shipped file.
    const CIxText names(room, 1000, CIxText::kNoIndex);
    ASSERT_TRUE(names.IsValid());
    // The order of the texts has to be that of the fields: folder, the user's file, the factory
    // file.
    const SVelocityPresetFiles shipped {names.Text(0), names.Text(1), names.Text(2)};
    EXPECT_EQ(shipped.folder, "Velocity Presets");

    CAccelPresetList list;
    // The true asks for the factory presets to be read. The list is left as read, without a free
    // entry at its end.
    ASSERT_EQ(list.BuildPresets(shipped, true), kErrNone);
    // Identity, ease in, ease out, ease in and out, step.
    ASSERT_EQ(list.Count(), 5u);
    for (uint32_t i = 1; i < list.Count(); ++i) {
        const CAccelPreset& entry = list.Entry(i);
        EXPECT_EQ(entry.flags, CAccelPreset::kUsed | CAccelPreset::kBuiltIn) << i;
        ASSERT_NE(entry.curve, nullptr) << i;
        // A flat check of the flags would not notice a curve that could not be stored again; this
        // one applies the rule that StorePreset uses as well.
        EXPECT_TRUE(CAccelRecord::IsUsableCurve(*entry.curve)) << i;
    }
    // Ease in lies below the diagonal, ease out above it; the step is straight throughout.
    EXPECT_LT(list.Entry(1).curve->Point(1).value, list.Entry(1).curve->Point(1).time);
    EXPECT_GT(list.Entry(2).curve->Point(1).value, list.Entry(2).curve->Point(1).time);
    EXPECT_EQ(list.Entry(3).curve->PointCount(), 4u);
    for (uint32_t p = 0; p < list.Entry(4).curve->PointCount(); ++p)
        EXPECT_EQ(list.Entry(4).curve->Point(p).kind, 0u) << p;
}

TEST_F(VelocityPresetsTest, ADamagedPresetIsToldAndLeftOutWhileTheFilesOthersComeIn)
{
    // The shipped factory file with two bits of "ease in and out" changed: the time of its third
    // point, 0.7, becomes 2.4e38, out of order before the last point's 1.
    CFileSp shipped;
    ASSERT_EQ(CAppl::appl_->ResolveDataRelative("Velocity Presets/Factory Presets.dat", shipped), kErrNone);
    std::string bytes = Contents(shipped.Name());
    // The bytes of the float 0.7, lowest first. The length is given so that the text is taken as
    // four raw bytes.
    const std::string seventenths("\x33\x33\x33\x3F", 4);
    const size_t at = bytes.find(seventenths);
    ASSERT_NE(at, std::string::npos);
    // The pattern has to occur once. With a second match the change could hit another point or
    // preset.
    ASSERT_EQ(bytes.find(seventenths, at + 1), std::string::npos);
    // The last byte of the four holds the sign and most of the exponent, so a single bit there
    // lifts the number to the order of 1e38.
    bytes[at + 3] = char(0x7F);
    bytes[at + 2] = char(0x37);
    std::filesystem::create_directories(std::filesystem::path(factoryPath).parent_path());
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before LoadPresets opens it.
    std::ofstream(factoryPath, std::ios::binary) << bytes;
    // The user's file: a sound preset and one whose third point, 0.8 with one bit changed to 0.2,
    // comes before the second.
    WriteFile(userPath,
        {{5, Record(kStep, 5)}, {6, Record({{0, 0, 2}, {0.6f, 0.5f, 2}, {0.8f, 0.7f, 2}, {1, 1, 2}}, 6)}});
    std::string damaged = Contents(userPath);
    const std::string eighttenths("\xCD\xCC\x4C\x3F", 4);
    // Both records were sound when WriteFile stored them. Changing the bytes afterwards makes the
    // damage arise in the file and not in the way it was written.
    const size_t point = damaged.find(eighttenths);
    ASSERT_NE(point, std::string::npos);
    damaged[point + 3] = char(0x3E);
    std::ofstream(userPath, std::ios::binary) << damaged;

    // The messages go to the standard error stream. Capturing starts before the load and ends
    // right after it, so nothing else gets into the text.
    testing::internal::CaptureStderr();
    CAccelPresetList list;
    // One damaged preset makes the result an error, although every readable preset of both files
    // is in the list by then.
    EXPECT_EQ(list.LoadPresets(files), kErrInvalidFormat);
    const std::string told = testing::internal::GetCapturedStderr();
    // The message names the preset, the point counted from 1, the reason and the file. 2.4e38 is
    // reported as outside 0 to 1, while 0.2 lies within the range and is reported because it comes
    // before 0.6.
    EXPECT_NE(
        told.find("Velocity preset 3 is damaged (point 3 lies outside 0 to 1) and is left out. The file: \""
            + factoryPath + "\""),
        std::string::npos)
        << told;
    EXPECT_NE(told.find("Velocity preset 6 is damaged (point 3 comes before the point ahead of it) and is "
                        "left out. The file: \""
                  + userPath + "\""),
        std::string::npos)
        << told;
    // Ease in, ease out, the step and the user's step are in; the damaged two are not.
    ASSERT_EQ(list.Count(), 6u);
    ExpectPoints(list.Entry(1).curve, kEaseIn);
    ExpectPoints(list.Entry(2).curve, kEaseOut);
    EXPECT_FALSE(list.Entry(3).IsUsed());
    ExpectPoints(list.Entry(4).curve, kStep);
    ExpectPoints(list.Entry(5).curve, kStep);
    EXPECT_FALSE(list.Entry(5).IsBuiltIn());
    // The next save writes the user's file without the damaged preset, which reads whole again.
    ASSERT_EQ(list.SavePresets(files), kErrNone);
    const auto saved = ReadFile(userPath);
    // The damaged preset 6 was left out of the list and so of the new file, and the built-in
    // presets are not written to the user's file either.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].first, 5);
    EXPECT_EQ(saved[0].second, Record(kStep, 5));
}
