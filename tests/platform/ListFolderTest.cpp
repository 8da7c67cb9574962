// Folder listings: sorted as a person reads names, "." and ".." left out, folders told from files,
// and a missing folder answered with its errno and nothing listed.
#include "platform/PosixFiles.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(ListFolder, NaturalOrder)
{
    struct SCase {
        const char* a;
        const char* b;
        bool less;
    };
    const SCase cases[] = {
        {"Rocks 2", "Rocks 10", true},
        {"Rocks 10", "Rocks 2", false},
        {"apple", "Banana", true},
        {"Banana", "apple", false},
        {"a02", "a2", true},
        {"a2", "a02", false},
        {"a", "ab", true},
        {"ab", "a", false},
        {"same", "same", false},
        {"x9y", "x10", true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(px::NaturalLess(c.a, c.b), c.less) << c.a << " / " << c.b;
}

TEST(ListFolder, SortedEntriesAndKinds)
{
    ScratchFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    std::filesystem::create_directory(folder / "Stones 10");
    std::filesystem::create_directory(folder / "stones 9");
    std::ofstream(folder / "Alpha.mat") << "x";
    std::filesystem::create_directory_symlink(folder / "Stones 10", folder / "link");
    std::vector<px::SFolderEntry> entries;
    ASSERT_EQ(px::ListFolder(folder.Path().c_str(), entries), 0);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "Alpha.mat");
    EXPECT_FALSE(entries[0].folder);
    EXPECT_EQ(entries[1].name, "link");
    EXPECT_TRUE(entries[1].folder);
    EXPECT_EQ(entries[2].name, "stones 9");
    EXPECT_EQ(entries[3].name, "Stones 10");
    EXPECT_TRUE(entries[3].folder);
}

TEST(ListFolder, MissingFolder)
{
    ScratchFolder folder;
    std::vector<px::SFolderEntry> entries {{"stale", false}};
    EXPECT_EQ(px::ListFolder((folder / "none").c_str(), entries), ENOENT);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(px::ListFolder(nullptr, entries), EINVAL);
}

} // namespace
