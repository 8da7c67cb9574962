#include "application/dialogs/PersisFile.h"

#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// A preferences file of its own in the program's folder, removed at the end.
class PersisFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        name = "persis test " + std::to_string(getpid());
        CFileSp spec;
        ASSERT_EQ(CAppl::appl_->ResolveApplRelative(name.c_str(), spec), kErrNone);
        path = spec.Name();
        std::filesystem::remove(path);
    }
    void TearDown() override { std::filesystem::remove(path); }

    std::string name;
    std::string path;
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
