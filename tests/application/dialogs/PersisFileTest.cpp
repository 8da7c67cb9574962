#include "application/dialogs/PersisFile.h"

#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// A preferences file of its own in a per-user store of its own; the name is also cleared from the
// program's folder, where older runs kept the file.
class PersisFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char* was = std::getenv("XDG_DATA_HOME"))
            m_savedStore = was;
        setenv("XDG_DATA_HOME", store.Path().c_str(), 1);
        name = "persis test " + std::to_string(getpid());
        CFileSp spec;
        ASSERT_EQ(CAppl::appl_->ResolveApplRelative(name.c_str(), spec), kErrNone);
        oldPath = spec.Name();
        std::filesystem::remove(oldPath);
        ASSERT_EQ(CAppl::appl_->ResolvePersRelative(name.c_str(), spec), kErrNone);
        path = spec.Name();
    }
    void TearDown() override
    {
        std::filesystem::remove(oldPath);
        if (m_savedStore)
            setenv("XDG_DATA_HOME", m_savedStore->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    ScratchFolder store;
    std::string name;
    std::string path; // in the per-user store
    std::string oldPath; // in the program's folder

private:
    std::optional<std::string> m_savedStore;
};

} // namespace

TEST_F(PersisFileTest, SlotsSurviveASaveAndTheNextOpen)
{
    {
        CPersisFile prefs(name.c_str());
        EXPECT_FALSE(prefs.IsValid());
        EXPECT_TRUE(prefs.Slot(CPersisFile::kBmpExportSlot).IsEmpty());
        const std::string longest = "/" + std::string(258, 'f');
        ASSERT_TRUE(prefs.SetSlot(CPersisFile::kBmpExportSlot, CFileSp("/some/folder/")));
        ASSERT_TRUE(prefs.SetSlot(35, CFileSp(longest.c_str())));
        EXPECT_FALSE(prefs.SetSlot(36, CFileSp("/x")));
        ASSERT_TRUE(prefs.Save());
        EXPECT_TRUE(prefs.IsValid());
    }
    EXPECT_EQ(std::filesystem::file_size(path), CPersisFile::kRecordBytes);
    CPersisFile again(name.c_str());
    ASSERT_TRUE(again.IsValid());
    EXPECT_STREQ(again.Slot(CPersisFile::kBmpExportSlot).Name(), "/some/folder/");
    EXPECT_EQ(std::string(again.Slot(35).Name()).size(), 259u);
    EXPECT_TRUE(again.Slot(0).IsEmpty());
    // Slot 27 begins at byte 7236: two zero words, then the path.
    const std::string bytes = ScratchFolder::Read(path);
    EXPECT_EQ(bytes.substr(7236, 8), std::string(8, '\0'));
    EXPECT_EQ(bytes.substr(7244, 14), "/some/folder/" + std::string(1, '\0'));
}

TEST_F(PersisFileTest, AShortFileIsUsedAsFarAsItGoes)
{
    std::string bytes(268 * 3 + 20, '\0');
    bytes.replace(268 + 8, 4, "/abc");
    ScratchFolder::Write(path, bytes);
    CPersisFile prefs(name.c_str());
    ASSERT_TRUE(prefs.IsValid());
    EXPECT_STREQ(prefs.Slot(1).Name(), "/abc");
    EXPECT_TRUE(prefs.Slot(27).IsEmpty());
    ScratchFolder::Write(path, "");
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
