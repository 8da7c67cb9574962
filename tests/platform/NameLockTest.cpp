#include "platform/NameLock.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class NameLockTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/t55lockXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string Path(const char* name) const { return m_folder + "/" + name; }
    // A claim of name, with its lock in fd.
    int Claim(const std::string& path, int& fd) const
    {
        std::string prepared;
        if (const int r = px::PrepareEmptyFile(m_folder, prepared); r != 0)
            return r;
        return px::ClaimLockedName(prepared, path, fd);
    }
    size_t Entries() const
    {
        size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_folder))
            ++n;
        return n;
    }

    std::string m_folder;
};

TEST_F(NameLockTest, ClaimedNameIsPrivateAndInUseUntilReleased)
{
    const std::string name = Path("t5spool0.tmp");
    EXPECT_EQ(px::FreeLockedName(name), 0);
    int fd = -1;
    ASSERT_EQ(Claim(name, fd), 0);
    ASSERT_GE(fd, 0);
    struct stat st { };
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The prepared file went; only the claimed name is left.
    EXPECT_EQ(Entries(), 1u);
    EXPECT_EQ(px::FreeLockedName(name), EBUSY);
    int other = -1;
    EXPECT_EQ(Claim(name, other), EEXIST);
    EXPECT_EQ(other, -1);
    EXPECT_EQ(Entries(), 1u);
    int again = -1;
    EXPECT_EQ(px::RelockName(name, again), EBUSY);
    px::ReleaseLockedName(name, fd);
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(NameLockTest, StaleFileIsRemovedAndTheNameClaimedAgain)
{
    const std::string name = Path("t5spool1.tmp");
    std::ofstream(name) << "left by a run that died";
    EXPECT_EQ(px::FreeLockedName(name), 0);
    EXPECT_FALSE(std::filesystem::exists(name));
    int fd = -1;
    ASSERT_EQ(Claim(name, fd), 0);
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
    px::ReleaseLockedName(name, fd);
}

TEST_F(NameLockTest, WhatIsNoPlainFileIsLeftAlone)
{
    const std::string target = Path("target");
    std::ofstream(target) << "kept";
    const std::string link = Path("t5spool2.tmp");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(px::FreeLockedName(link), EPERM);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    const std::string folder = Path("t5spool3.tmp");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    EXPECT_EQ(px::FreeLockedName(folder), EPERM);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    std::ifstream in(target);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "kept");
}

TEST_F(NameLockTest, ReleaseLeavesANewerClaimOfTheName)
{
    const std::string name = Path("t5spool4.tmp");
    int fd = -1;
    ASSERT_EQ(Claim(name, fd), 0);
    // The name now names another file: the release must not remove it.
    ASSERT_EQ(::unlink(name.c_str()), 0);
    std::ofstream(name) << "newer";
    px::ReleaseLockedName(name, fd);
    EXPECT_TRUE(std::filesystem::exists(name));
}

TEST_F(NameLockTest, LockGivenUpCanBeTakenBackByTheNextOpener)
{
    const std::string name = Path("t5spool5.tmp");
    int fd = -1;
    ASSERT_EQ(Claim(name, fd), 0);
    ::close(fd);
    // The name stays while nobody holds the lock; whoever locks it next holds the name.
    int again = -1;
    ASSERT_EQ(px::RelockName(name, again), 0);
    EXPECT_EQ(px::FreeLockedName(name), EBUSY);
    px::ReleaseLockedName(name, again);
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_EQ(px::RelockName(name, again), ENOENT);
}

} // namespace
