// Temporary files a save left when its run was ended: only plain files of the temporary naming that
// are older than the moment given go; and a complete file given its name only when the name is free.
#include "platform/PosixFiles.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sets a file's change time a minute before or after the moment.
void Touch(const std::string& path, const timespec& moment, int seconds)
{
    const timespec when {moment.tv_sec + seconds, moment.tv_nsec};
    const timespec both[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), both, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(TemporaryFiles, OnlyOlderPlainFilesOfTheTemporaryNamingAreRemoved)
{
    ScratchFolder folder;
    const timespec start = px::ProcessStartTime();
    EXPECT_GT(start.tv_sec, 0);
    struct SCase {
        const char* name;
        int seconds;
        bool removed;
    };
    const SCase cases[] = {
        {"pelA1b2C3.tmp", -60, true},
        {"pelzzzzzz.tmp", -60, true},
        // Changed after the moment: a save of a run going on now.
        {"pelA1b2C4.tmp", 60, false},
        // Other names, however old.
        {"pelA1b2C.tmp", -60, false},
        {"pelA1b2C3d.tmp", -60, false},
        {"pelA1-2C3.tmp", -60, false},
        {"pelA1b2C3.bmp", -60, false},
        {"xelA1b2C3.tmp", -60, false},
        {"scene.qv5", -60, false},
    };
    for (const SCase& c : cases) {
        ScratchFolder::Write(folder.Path() + "/" + c.name, "bytes");
        Touch(folder.Path() + "/" + c.name, start, c.seconds);
    }
    // A folder and a link of the naming stay, and so does what the link points at.
    fs::create_directory(folder.Path() + "/pelfolder.tmp");
    Touch(folder.Path() + "/pelfolder.tmp", start, -60);
    ScratchFolder::Write(folder.Path() + "/target", "kept");
    fs::create_symlink(folder.Path() + "/target", folder.Path() + "/pellinks.tmp");
    Touch(folder.Path() + "/pellinks.tmp", start, -60);

    EXPECT_EQ(px::RemoveTemporaryFilesLeft(folder.Path(), start), 2);
    for (const SCase& c : cases)
        EXPECT_EQ(fs::exists(folder.Path() + "/" + c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(folder.Path() + "/pelfolder.tmp"));
    EXPECT_TRUE(fs::is_symlink(folder.Path() + "/pellinks.tmp"));
    EXPECT_TRUE(fs::exists(folder.Path() + "/target"));
    // Again: nothing more; a missing folder removes nothing.
    EXPECT_EQ(px::RemoveTemporaryFilesLeft(folder.Path() + "/", start), 0);
    EXPECT_EQ(px::RemoveTemporaryFilesLeft(folder.Path() + "/missing", start), 0);
}

TEST(TemporaryFiles, ACompleteFileTakesOnlyAFreeName)
{
    ScratchFolder folder;
    std::string made;
    ASSERT_EQ(px::MakeTempFile(folder.Path(), made), 0);
    ScratchFolder::Write(made, "new");
    const std::string target = folder.Path() + "/picture.bmp";
    ASSERT_EQ(px::PlaceNewFile(made.c_str(), target.c_str()), 0);
    EXPECT_FALSE(fs::exists(made));
    EXPECT_EQ(ScratchFolder::Read(target), "new");
    // The mode of a file made there, not the temporary file's 0600.
    struct stat st { };
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

    ASSERT_EQ(px::MakeTempFile(folder.Path(), made), 0);
    ScratchFolder::Write(made, "second");
    EXPECT_EQ(px::PlaceNewFile(made.c_str(), target.c_str()), EEXIST);
    EXPECT_EQ(ScratchFolder::Read(target), "new");
    EXPECT_EQ(ScratchFolder::Read(made), "second");
}

} // namespace
