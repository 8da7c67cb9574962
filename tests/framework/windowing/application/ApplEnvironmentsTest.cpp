/*
 * Runs an application against a test user folder and checks where it finds its folders and files,
 * how it remembers a chosen scratch location, and how it opens its spool and resource environments
 * and its store of atoms. Results are judged by return codes, by the exact text told on stderr and
 * by what is then on disk. Tests that lend the application a local spool environment take it back
 * before that environment is destroyed.
 */
#include "framework/foundation/CmFile.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "tests/framework/windowing/application/ApplTestSupport.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

using appltest::CApplScope;
using appltest::CPlainAppl;
using appltest::CUserFolder;

namespace {

class ApplEnvironments : public testing::Test {
protected:
    // An ASSERT that fails in SetUp keeps the test body from running, so the bodies can rely on a
    // created application.
    void SetUp() override { ASSERT_TRUE(app.Create(appltest::Parms("Env test"))); }

    std::string Own() const { return user.Path() + "/Vok3d/Env test"; }

    // A block of n bytes, each the low byte of its index plus seed.
    static CMemBlock Bytes(size_t n, int seed)
    {
        CMemBlock block(n, CMemPool::Objects());
        for (size_t i = 0; i < n; ++i)
            block.Get()[i] = char(i + size_t(seed));
        return block;
    }

    // The order matters: members are destroyed in reverse, so the application goes first, while
    // its scope and the user folder still exist.
    const CUserFolder user;
    const CApplScope scope;
    CPlainAppl app;
};

// Answers the permission bits alone, without the file type. A path that can't be examined gives 0,
// so a missing folder fails a comparison with 0700.
mode_t Mode(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

} // namespace

TEST_F(ApplEnvironments, ThePersistenceFolderIsMadePrivateBelowTheUserDataFolder)
{
    CFileSp spec;
    ASSERT_EQ(app.ResolvePersRelative("a.dat", spec), 0);
    EXPECT_EQ(std::string(spec.Name()), Own() + "/a.dat");
    EXPECT_EQ(Mode(user.Path() + "/Vok3d"), 0700u);
    EXPECT_EQ(Mode(Own()), 0700u);
    // A name of 300 characters is refused, and the check after it shows that the refused call left
    // the earlier result in spec.
    EXPECT_EQ(app.ResolvePersRelative(std::string(300, 'x').c_str(), spec), kErrTooMany);
    EXPECT_EQ(std::string(spec.Name()), Own() + "/a.dat");
}

TEST_F(ApplEnvironments, InstallationFoldersLieBelowTheProgram)
{
    // On Linux this link names the running executable, so the expected paths hold wherever the
    // test program was built.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    struct SCase {
        int32_t (CApplCore::*resolve)(const char*, CFileSp&);
        const char* folder;
    };
    const SCase cases[] = {{&CApplCore::ResolveVukeRelative, "/vandros/vuke/"},
        {&CApplCore::ResolveFragmentRelative, "/vandros/fragment/"},
        {&CApplCore::ResolveDataRelative, "/data/"}};
    for (const SCase& c : cases) {
        CFileSp spec;
        ASSERT_EQ((app.*c.resolve)("a.dat", spec), 0);
        EXPECT_EQ(std::string(spec.Name()), program + c.folder + "a.dat");
    }
    CFileSp joined;
    // Bars separate the folders of a partial path, and the leading one adds no level: "|x|a.dat"
    // below "vandros/" ends in "/vandros/x/a.dat".
    ASSERT_EQ(app.ResolveApplRel_("|x|a.dat", "vandros/", joined), 0);
    EXPECT_EQ(std::string(joined.Name()), program + "/vandros/x/a.dat");
}

TEST_F(ApplEnvironments, ALocationRecordOfTheWrongSizeIsReportedAndIgnored)
{
    CMemBlock wrong = Bytes(200, 0);
    // Writing doesn't check the size, so a 200-byte record gets onto disk; it is reading it back
    // as a location that refuses it.
    ASSERT_EQ(app.EnvLocWrite_(wrong, 0, true), 0);
    EXPECT_EQ(app.EnvLocRestore_(), kErrInvalidFormat);
    testing::internal::CaptureStderr();
    app.BeginEnvironmentsLoc();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "The requested directory could not be used as the pelix scratch location (error code 2). The default "
        "location will be used instead.\n");
    EXPECT_EQ(app.EnvLoc(), nullptr);
    // The file is kept as it was.
    CMemBlock back(0, CMemPool::Objects());
    ASSERT_EQ(app.EnvLocRead_(back, 0), 0);
    EXPECT_EQ(back.Compare(wrong), 0);
}

TEST_F(ApplEnvironments, AChosenLocationLastsAcrossRunsUntilForgotten)
{
    const std::string scratch = user.Path() + "/scratch/";
    // The folder has to exist before it is chosen, since SetEnvLoc answers kErrFileNotFound for a
    // missing one.
    std::filesystem::create_directory(scratch);
    const CFileSp folder(scratch.c_str());
    ASSERT_EQ(app.SetEnvLoc(&folder, true, true), 0);
    ASSERT_NE(app.EnvLoc(), nullptr);
    EXPECT_STREQ(app.EnvLoc()->Name(), scratch.c_str());
    EXPECT_STREQ(app.EnvLocDirectory(), "scratch");
    // Ends the location in memory but leaves its record on disk. The BeginEnvironmentsLoc below
    // thus plays the start of a next run, which must find the folder again without a message.
    app.EndEnvironmentsLoc();
    EXPECT_EQ(app.EnvLoc(), nullptr);

    testing::internal::CaptureStderr();
    app.BeginEnvironmentsLoc();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(app.EnvLoc(), nullptr);
    EXPECT_STREQ(app.EnvLoc()->Name(), scratch.c_str());

    // The spool environment's paging file goes to the chosen folder.
    app.CreateEnvironments(nullptr, nullptr, nullptr);
    // Spool and discard environment are the same object here. Its paging file is in the scratch
    // folder while it lives and is gone after DestroyEnvironments, hence the two is_empty checks.
    ASSERT_NE(app.SpoolEnv(), nullptr);
    EXPECT_EQ(app.SpoolEnv(), app.DiscardEnv());
    EXPECT_FALSE(std::filesystem::is_empty(scratch));
    app.DestroyEnvironments();
    EXPECT_EQ(app.SpoolEnv(), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(scratch));

    // A null folder forgets the choice: the location in memory is cleared and its record file
    // deleted.
    ASSERT_EQ(app.SetEnvLoc(nullptr, false, false), 0);
    EXPECT_EQ(app.EnvLoc(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Own() + "/[envloc].dat"));
}

TEST_F(ApplEnvironments, AnUnusableLocationIsReportedWithItsFolder)
{
    // The message shows at most 31 characters of the folder's name: of these 40 it keeps 28 and
    // adds three dots.
    const std::string missing = user.Path() + "/" + std::string(40, 'm') + "/";
    const CFileSp folder(missing.c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.SetEnvLoc(&folder, true, true), kErrFileNotFound);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "The directory \"" + std::string(28, 'm')
            + "...\" on volume \"\" cannot be used as the pelix scratch location (invalid path or directory "
              "not "
              "found).\n");
    EXPECT_EQ(app.EnvLoc(), nullptr);
}

TEST_F(ApplEnvironments, WithoutTheResourceFileTheRunStops)
{
    // No file given and a file that doesn't exist must end alike: one message, no resource
    // environment and an application that is no longer running.
    for (const bool given : {false, true}) {
        SCOPED_TRACE(given);
        const CFileSp absent((user.Path() + "/absent.dat").c_str());
        testing::internal::CaptureStderr();
        app.SetupResEnv(given ? &absent : nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "The default pelix application resource environment could not be found.\n");
        EXPECT_EQ(app.ResEnv(), nullptr);
        EXPECT_FALSE(app.IsRunning());
    }
}

TEST_F(ApplEnvironments, TheProgramsResourceFileOpens)
{
    CSpoolEnv spool;
    // The application belongs to the fixture and outlives this local environment, so the pointer
    // is reset at the end of the test. The resource environment is released before that.
    app.SetSpoolEnv(&spool);
    CFileSp system;
    ASSERT_EQ(app.ResolveDataRelative("system.dat", system), 0);
    app.SetupResEnv(&system);
    ASSERT_NE(app.ResEnv(), nullptr);
    EXPECT_TRUE(app.ResEnv()->IsValid());
    app.ReleaseResEnv();
    EXPECT_EQ(app.ResEnv(), nullptr);
    app.SetSpoolEnv(nullptr);
}

TEST_F(ApplEnvironments, AtomsCopyOnlyIntoBlocksOfTheirSize)
{
    CSpoolEnv spool;
    app.SetSpoolEnv(&spool);
    const CMemBlock prefs = Bytes(40, 3);
    ASSERT_EQ(app.PersAdd("pref", "window", prefs), 0);
    struct SCase {
        size_t size;
        int32_t result;
    };
    // The atom holds 40 bytes, and the code describes the caller's block: 41 is too many, 39 not
    // enough. In both cases the block must keep the bytes it had before the call.
    for (const SCase c : {SCase {40, 0}, SCase {41, kErrTooMany}, SCase {39, kErrNotEnough}}) {
        SCOPED_TRACE(c.size);
        CMemBlock into = Bytes(c.size, 100);
        const CMemBlock before = into;
        EXPECT_EQ(app.PersAtomCopy("pref", "window", into), c.result);
        EXPECT_EQ(into.Compare(c.result == 0 ? prefs : before), 0);
    }
    // Replacing keeps one atom of the new size.
    const CMemBlock longer = Bytes(64, 9);
    ASSERT_EQ(app.PersAdd("pref", "window", longer), 0);
    // PersAtom hands out a block that the caller must delete. After the removal, read still has
    // the old address, so finding it null shows that the failing call cleared it.
    CMemBlock* read = nullptr;
    ASSERT_EQ(app.PersAtom("pref", "window", read), 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Compare(longer), 0);
    delete read;

    ASSERT_EQ(app.PersRemove("pref", "window"), 0);
    EXPECT_NE(app.PersAtom("pref", "window", read), 0);
    EXPECT_EQ(read, nullptr);
    app.SetSpoolEnv(nullptr);
}

TEST_F(ApplEnvironments, TheStoreIsNamedAfterTheFirst27Characters)
{
    const CApplScope keep;
    CPlainAppl named;
    // The name has 30 characters, 26 letters and "0123". The first 27 end with the "0", and with
    // ".dat" the file name comes to 31 characters.
    ASSERT_TRUE(named.Create(appltest::Parms("Abcdefghijklmnopqrstuvwxyz0123")));
    CFileSp store;
    ASSERT_EQ(named.ResolvePersEnv_(store), 0);
    EXPECT_EQ(std::filesystem::path(store.Name()).filename(), "Abcdefghijklmnopqrstuvwxyz0.dat");
}

TEST_F(ApplEnvironments, ShiftAtStartDeletesTheStore)
{
    CSpoolEnv spool;
    app.SetSpoolEnv(&spool);
    ASSERT_EQ(app.PersAdd("pref", "a", Bytes(4, 0)), 0);
    CFileSp store;
    ASSERT_EQ(app.ResolvePersEnv_(store), 0);
    // The first call, with no key down, is the control: the store must survive it. Only then is
    // Shift set, so the deletion after the second call can be put down to the key.
    app.StartingExtras();
    EXPECT_EQ(CFile(store).Exists(), 0);
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    app.StartingExtras();
    EXPECT_EQ(CFile(store).Exists(), kErrFileNotFound);
    app.SetSpoolEnv(nullptr);
}

TEST_F(ApplEnvironments, AnUnterminatedLocationRecordIsReadBounded)
{
    // The record has the right size, so the size check doesn't stop it. From byte 8 on it is
    // filled with 'a' and has no terminator, so reading a name from it must stop at the record's
    // end. The restore fails and sets no location.
    CMemBlock record(CAppl::kEnvLocRecordSize, CMemPool::Objects());
    std::memset(record.Get(), 0, 8);
    std::memset(record.Get() + 8, 'a', CAppl::kEnvLocRecordSize - 8);
    ASSERT_EQ(app.EnvLocWrite_(record, 0, true), 0);
    EXPECT_NE(app.EnvLocRestore_(), 0);
    EXPECT_EQ(app.EnvLoc(), nullptr);
}
