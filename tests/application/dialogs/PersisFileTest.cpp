/*
 * Checks the preferences file that remembers one folder per slot, by writing it through
 * CPersisFile and reading it back both through a new object and as raw bytes. The fixture works
 * out two places for one file name, the per-user store and the program's folder, and the tests
 * place files in either to see which is read, written or moved. Short, overlong and unterminated
 * contents are covered, then the static calls that remember a dialog's folder. The last test makes
 * saving fail and checks that the old file and an image export are unharmed.
 */
#include "application/files/PersisFile.h"

#include "application/files/FileDialog.h"
#include "application/files/ImageIO.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "tests/application/dialogs/ScratchStore.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/framework/imaging/ImageFixture.h"

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// A preferences file of its own in a per-user store of its own; the name is also cleared from the
// program's folder, where older runs kept the file.
class PersisFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps test programs that run at the same time from sharing a file in
        // the program's folder.
        name = "persis test " + std::to_string(getpid());
        CFileSp spec;
        ASSERT_EQ(CAppl::appl_->ResolveApplRelative(name.c_str(), spec), kErrNone);
        oldPath = spec.Name();
        // A file left there would be moved into the empty store by the first open and upset tests
        // that expect no file.
        std::filesystem::remove(oldPath);
        ASSERT_EQ(CAppl::appl_->ResolvePersRelative(name.c_str(), spec), kErrNone);
        path = spec.Name();
    }
    void TearDown() override { std::filesystem::remove(oldPath); }

    ScratchStore store;
    std::string name;
    std::string path; // in the per-user store
    std::string oldPath; // in the program's folder
};

} // namespace

TEST_F(PersisFileTest, SlotsSurviveASaveAndTheNextOpen)
{
    {
        CPersisFile prefs(name.c_str());
        // Without a file the object is not valid, yet its slots can be read as empty and set; a
        // successful save makes it valid.
        EXPECT_FALSE(prefs.IsValid());
        EXPECT_TRUE(prefs.Slot(CPersisFile::kSlotBmpExport).IsEmpty());
        // A slot has 268 bytes: 8 before the path and 260 for it, so 259 characters and the
        // terminating zero fill it exactly.
        const std::string longest = "/" + std::string(258, 'f');
        ASSERT_TRUE(prefs.SetSlot(CPersisFile::kSlotBmpExport, CFileSp("/some/folder/")));
        ASSERT_TRUE(prefs.SetSlot(35, CFileSp(longest.c_str())));
        // Slots are numbered 0 to 35, so 36 is the first number refused.
        EXPECT_FALSE(prefs.SetSlot(36, CFileSp("/x")));
        ASSERT_TRUE(prefs.Save());
        EXPECT_TRUE(prefs.IsValid());
    }
    EXPECT_EQ(std::filesystem::file_size(path), CPersisFile::kRecordBytes);
    CPersisFile again(name.c_str());
    ASSERT_TRUE(again.IsValid());
    EXPECT_STREQ(again.Slot(CPersisFile::kSlotBmpExport).Name(), "/some/folder/");
    EXPECT_EQ(std::string(again.Slot(35).Name()).size(), 259u);
    EXPECT_TRUE(again.Slot(0).IsEmpty());
    // Slot 27 begins at byte 7236: two zero words, then the path.
    const std::string bytes = ScratchFolder::Read(path);
    EXPECT_EQ(bytes.substr(7236, 8), std::string(8, '\0'));
    EXPECT_EQ(bytes.substr(7244, 14), "/some/folder/" + std::string(1, '\0'));
}

TEST_F(PersisFileTest, AShortFileIsUsedAsFarAsItGoes)
{
    // 824 bytes: slots 0 to 2 whole and the first 20 bytes of slot 3. Slot 1's path starts at 268
    // + 8 = 276, while slot 27 lies wholly past the end and has to read as empty.
    std::string bytes(268 * 3 + 20, '\0');
    bytes.replace(268 + 8, 4, "/abc");
    ScratchFolder::Write(path, bytes);
    CPersisFile prefs(name.c_str());
    ASSERT_TRUE(prefs.IsValid());
    EXPECT_STREQ(prefs.Slot(1).Name(), "/abc");
    EXPECT_TRUE(prefs.Slot(27).IsEmpty());
    ScratchFolder::Write(path, "");
    // A file of no bytes counts as no file at all, unlike one that is merely short.
    EXPECT_FALSE(CPersisFile(name.c_str()).IsValid());
}

TEST_F(PersisFileTest, LivesInThePerUserStoreAndTakesTheProgramFoldersFileOnce)
{
    // A save writes the store's file, never the program's folder.
    {
        CPersisFile prefs(name.c_str());
        ASSERT_TRUE(prefs.SetSlot(1, CFileSp("/mine/")));
        ASSERT_TRUE(prefs.Save());
    }
    EXPECT_EQ(std::filesystem::file_size(path), CPersisFile::kRecordBytes);
    EXPECT_FALSE(std::filesystem::exists(oldPath));

    // A file an older run left in the program's folder moves into an empty store once.
    std::filesystem::remove(path);
    std::string bytes(CPersisFile::kRecordBytes, '\0');
    // Slot 2's path starts at 2 x 268 + 8 = 544.
    bytes.replace(268 * 2 + 8, 4, "/old");
    ScratchFolder::Write(oldPath, bytes);
    {
        CPersisFile prefs(name.c_str());
        ASSERT_TRUE(prefs.IsValid());
        EXPECT_STREQ(prefs.Slot(2).Name(), "/old");
    }
    EXPECT_FALSE(std::filesystem::exists(oldPath));
    EXPECT_EQ(ScratchFolder::Read(path), bytes);

    // Once the store has its file, a file in the program's folder is left alone.
    ScratchFolder::Write(oldPath, std::string(CPersisFile::kRecordBytes, '\0'));
    CPersisFile again(name.c_str());
    EXPECT_STREQ(again.Slot(2).Name(), "/old");
    EXPECT_TRUE(std::filesystem::exists(oldPath));
}

TEST_F(PersisFileTest, AFileOfAnyLengthIsReadAsFarAsItGoesAndEverySlotEndsInItself)
{
    // 5,000 bytes of no zero at all: slot 3's path has no terminator of its own.
    std::string bytes(5000, 'p');
    // Every path gets a leading slash, since a path that is not absolute reads as empty and would
    // hide what is tested. The last slot reached is 18, whose path starts at byte 4832, still
    // inside the 5,000.
    for (size_t slot = 0; slot * CPersisFile::kSlotBytes < bytes.size(); ++slot)
        bytes[slot * CPersisFile::kSlotBytes + 8] = '/';
    ScratchFolder::Write(path, bytes);
    CPersisFile prefs(name.c_str());
    ASSERT_TRUE(prefs.IsValid());
    for (size_t i = 0; i < CPersisFile::kRecordBytes; ++i) {
        const bool slotEnd = i % CPersisFile::kSlotBytes == CPersisFile::kSlotBytes - 1;
        // Expected is the file's own byte, except for two cases that must be 0: bytes past the
        // file's end, and the last byte of each slot, which ends the path there.
        const uint8_t expected = i >= bytes.size() || slotEnd ? 0 : uint8_t(bytes[i]);
        ASSERT_EQ(prefs.Record()[i], expected) << "byte " << i;
    }
    EXPECT_EQ(std::string(prefs.Slot(3).Name()), "/" + std::string(258, 'p'));
    // Slot 20 begins at byte 5360.
    EXPECT_TRUE(prefs.Slot(20).IsEmpty()) << "past the file's end";

    // A path that is not absolute is no folder to start in.
    std::string relative(CPersisFile::kRecordBytes, '\0');
    relative.replace(8, 4, "abc/");
    ScratchFolder::Write(path, relative);
    EXPECT_TRUE(CPersisFile(name.c_str()).Slot(0).IsEmpty());
}

TEST_F(PersisFileTest, APathOf259CharactersFitsAndALongerOneIsRefused)
{
    const std::string longest = "/" + std::string(257, 'f') + "/";
    const std::string tooLong = longest + "g";
    CPersisFile prefs(name.c_str());
    ASSERT_TRUE(prefs.SetSlot(CPersisFile::kSlotMovie, CFileSp(longest.c_str())));
    const CFileSp refused(tooLong.c_str());
    // At 260 characters the file spec itself already reports the error; SetSlot then refuses a
    // spec in that state.
    EXPECT_EQ(refused.Result(), kErrTooMany);
    EXPECT_FALSE(prefs.SetSlot(CPersisFile::kSlotMovie, refused));
    EXPECT_FALSE(prefs.SetSlot(CPersisFile::kSlots, CFileSp("/x/")));
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(CPersisFile::RememberedFolder(CPersisFile::kSlotMovie, name.c_str()).Name(), longest);
    // The result is 1 for a failure and 0 for success. The failed call leaves the folder saved
    // before it, as the next line reads from the file.
    EXPECT_EQ(CPersisFile::RememberFolder(CPersisFile::kSlotMovie, refused, name.c_str()), 1);
    EXPECT_EQ(CPersisFile::RememberedFolder(CPersisFile::kSlotMovie, name.c_str()).Name(), longest);
}

TEST_F(PersisFileTest, ARememberedFolderStartsTheNextDialogOfItsSlot)
{
    EXPECT_TRUE(CPersisFile::RememberedFolder(CPersisFile::kSlotSaveSceneAs).IsEmpty()) << "no file yet";
    // Only the folder part is kept, up to and including the last slash: "/scenes/valley.qv5" gives
    // "/scenes/", a path that ends in a slash stays as it is, and "/top.qv5" gives "/".
    EXPECT_EQ(CPersisFile::RememberFolder(CPersisFile::kSlotSaveSceneAs, CFileSp("/scenes/valley.qv5")), 0);
    EXPECT_EQ(CPersisFile::RememberFolder(CPersisFile::kSlotGradientFiles, CFileSp("/gradients/")), 0);
    EXPECT_EQ(CPersisFile::RememberFolder(CPersisFile::kSlotOpenScene, CFileSp("/top.qv5")), 0);
    EXPECT_STREQ(CPersisFile::RememberedFolder(CPersisFile::kSlotSaveSceneAs).Name(), "/scenes/");
    EXPECT_STREQ(CPersisFile::RememberedFolder(CPersisFile::kSlotGradientFiles).Name(), "/gradients/");
    EXPECT_STREQ(CPersisFile::RememberedFolder(CPersisFile::kSlotOpenScene).Name(), "/");
    EXPECT_TRUE(CPersisFile::RememberedFolder(CPersisFile::kSlotMergeScene).IsEmpty());
    EXPECT_EQ(CPersisFile::RememberFolder(CPersisFile::kSlots, CFileSp("/x/")), 1);
    EXPECT_EQ(CPersisFile::RememberFolder(CPersisFile::kSlotMovie, CFileSp()), 1);
    // Only the store's file was written, and no temporary file stays beside it.
    CFileSp spec;
    ASSERT_EQ(CPersisFile::Locate(CPersisFile::kName, spec), kErrNone);
    const std::string folder = std::filesystem::path(spec.Name()).parent_path();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string> {CPersisFile::kName});
}

namespace {

// Global because the answerer is a plain function and can carry no state of its own.
std::string gBmpPath;

int32_t AnswerBmp(const SFileDialogRequest&, CFileSp& chosen)
{
    return chosen.Set(gBmpPath.c_str());
}

// Files may grow to limit bytes while it lives; growing further fails instead of signalling.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // The default action of SIGXFSZ ends the process; when it is ignored, the write that
        // passes the limit returns an error instead.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_saved;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        lower.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the signal handler is put back, so there is no moment when a
        // growing file could end the process.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved {};
    void (*m_handler)(int) = nullptr;
};

} // namespace

TEST_F(PersisFileTest, AFailedSaveLeavesTheOldFileWholeAndTheExportGoesOn)
{
    ASSERT_EQ(CPersisFile::RememberFolder(CPersisFile::kSlotBmpExport, CFileSp("/before/")), 0);
    CFileSp spec;
    ASSERT_EQ(CPersisFile::Locate(CPersisFile::kName, spec), kErrNone);
    const std::string before = ScratchFolder::Read(spec.Name());
    ASSERT_EQ(before.size(), CPersisFile::kRecordBytes);

    // The store cannot be written: a read-only folder, and for a user who may write anyway, no
    // file may grow past 4,096 bytes.
    ScratchFolder pictures;
    gBmpPath = pictures / "render.bmp";
    const std::string folder = std::filesystem::path(spec.Name()).parent_path();
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        const FileSizeLimit limit(4096);
        // A slot in the first 4,096 bytes: a write in place would change them before it failed.
        EXPECT_EQ(CPersisFile::RememberFolder(CPersisFile::kSlotSaveSceneAs, CFileSp("/after/")), 1);
        SetFileDialogAnswerer(AnswerBmp);
        auto image = imagetest::MakeImage(2, 2);
        CImageIO io(CFileSp(gBmpPath.c_str()));
        // The export reports success although the folder chosen for it cannot be remembered. Its
        // file is far below the limit, so only the preferences save fails.
        EXPECT_EQ(SaveImageAsBmpAsk(io, image.get()), 0);
        SetFileDialogAnswerer(nullptr);
    }
    // Write permission has to return before the scratch folder can be cleaned up.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    // A 54-byte header and two rows: two pixels of 3 bytes make 6, padded to 8, so 70 bytes in
    // all.
    EXPECT_EQ(std::filesystem::file_size(gBmpPath), 54u + 2 * 8);
    EXPECT_EQ(ScratchFolder::Read(spec.Name()), before);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string> {CPersisFile::kName});
    // The export's own folder was not stored, so the slot still holds what the first save put
    // there.
    EXPECT_STREQ(CPersisFile::RememberedFolder(CPersisFile::kSlotBmpExport).Name(), "/before/");
}
