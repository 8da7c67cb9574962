/*
 * Checks CFile on real files: creating, opening, moving the position, transfers, sharing,
 * permissions, exchange, folders and free space. A CFile names a path and can exist while the file
 * does not; Create makes the file and a separate Open is needed before transfers. Results are
 * confirmed through ScratchFolder, stat or std::filesystem, so that CFile is not its own witness.
 * The exchange tests run twice, once through CFile and once through the copying routine. The last
 * test covers CTmpFile, whose file lives as long as the object.
 */
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/PosixFiles.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

class FileTest : public testing::Test {
protected:
    CFileSp Spec(const std::string& name) const { return CFileSp((dir / name).c_str()); }
    // Gives the permission bits without the file type, so the value can be compared with what was
    // passed to chmod.
    mode_t Mode(const std::string& name) const
    {
        struct stat st { };
        stat((dir / name).c_str(), &st);
        return st.st_mode & 0777;
    }

    ScratchFolder dir;
};

// Walks one file through its whole life. The order matters: opening fails before Create, a second
// Create finds the name taken, and the size is asked for once while open and once after Close.
TEST_F(FileTest, CreateOpenWriteReadRoundTrip)
{
    CFile file(Spec("data.bin"));
    EXPECT_EQ(file.Open(CFile::kPermRead), kErrFileNotFound);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.FileRef(), -1);
    ASSERT_EQ(file.Create("Tel5", "TFil"), kErrNone);
    EXPECT_EQ(file.Create("Tel5", "TFil"), kErrInUse);
    EXPECT_EQ(file.Exists(), kErrNone);

    ASSERT_EQ(file.Open(CFile::kPermReadWrite), kErrNone);
    uint32_t count = 10;
    ASSERT_EQ(file.Write(count, "0123456789"), kErrNone);
    EXPECT_EQ(count, 10u);
    int32_t pos = 0;
    ASSERT_EQ(file.GetFilePos(pos), kErrNone);
    EXPECT_EQ(pos, 10);
    // Four before the end of ten bytes is position 6. Asking for 16 bytes there succeeds with
    // count lowered to 4, so a short read is not an error and callers must look at count.
    ASSERT_EQ(file.SetFilePos(CFile::kPosFromEnd, -4), kErrNone);
    char buffer[16] = {};
    count = 16;
    ASSERT_EQ(file.Read(count, buffer), kErrNone);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    // At the end: nothing read, reported only when asked.
    count = 4;
    EXPECT_EQ(file.Read(count, buffer), kErrNone);
    EXPECT_EQ(count, 0u);
    count = 4;
    EXPECT_EQ(file.Read(count, buffer, true), kErrEndOfFile);

    // Cuts the open file to its first three bytes, "012". GetSize reads the size while it is open,
    // GetFSize after it is closed.
    ASSERT_EQ(file.SetSize(3), kErrNone);
    uint32_t size = 0;
    ASSERT_EQ(file.GetSize(size), kErrNone);
    EXPECT_EQ(size, 3u);
    ASSERT_EQ(file.Close(), kErrNone);
    EXPECT_FALSE(file.IsOpen());
    ASSERT_EQ(file.GetFSize(size), kErrNone);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(ScratchFolder::Read(dir / "data.bin"), "012");
    ASSERT_EQ(file.Delete(), kErrNone);
    EXPECT_EQ(file.Exists(), kErrFileNotFound);
}

// Reads and writes at an offset leave the position to the sequential ones; a write past the end
// grows the file, a read there reports the end only when asked.
TEST_F(FileTest, ReadsAndWritesAtAnOffsetLeaveThePosition)
{
    ScratchFolder::Write(dir / "at.bin", "0123456789");
    CFile file(Spec("at.bin"));
    ASSERT_EQ(file.Open(CFile::kPermReadWrite), kErrNone);
    // Position 2 is the marker for the whole test. After the offset calls it must still be 2, and
    // the next sequential read must return '2'.
    ASSERT_EQ(file.SetFilePos(CFile::kPosFromStart, 2), kErrNone);
    char buffer[8] = {};
    uint32_t count = 3;
    ASSERT_EQ(file.ReadAt(6, count, buffer), kErrNone);
    EXPECT_EQ(std::string(buffer, count), "678");
    count = 2;
    // The file grows from 10 to 14 bytes. Offsets 10 and 11 were never written and read back as
    // zeros.
    ASSERT_EQ(file.WriteAt(12, count, "xy"), kErrNone);
    EXPECT_EQ(count, 2u);
    // Asks for four bytes where two are left and gets "xy". At offset 14, the new end, the same
    // request gives none.
    count = 4;
    ASSERT_EQ(file.ReadAt(12, count, buffer), kErrNone);
    EXPECT_EQ(std::string(buffer, count), "xy");
    count = 4;
    EXPECT_EQ(file.ReadAt(14, count, buffer), kErrNone);
    EXPECT_EQ(count, 0u);
    count = 4;
    EXPECT_EQ(file.ReadAt(14, count, buffer, true), kErrEndOfFile);
    int32_t pos = 0;
    ASSERT_EQ(file.GetFilePos(pos), kErrNone);
    EXPECT_EQ(pos, 2);
    count = 1;
    ASSERT_EQ(file.Read(count, buffer), kErrNone);
    EXPECT_EQ(buffer[0], '2');
    ASSERT_EQ(file.Close(), kErrNone);
    EXPECT_EQ(ScratchFolder::Read(dir / "at.bin"), std::string("0123456789\0\0xy", 14));

    // A closed file answers with a status error, which is distinct from the permission error for
    // writing to one opened for reading.
    count = 1;
    EXPECT_EQ(file.ReadAt(0, count, buffer), kErrStatus);
    ASSERT_EQ(file.Open(CFile::kPermRead), kErrNone);
    count = 1;
    EXPECT_EQ(file.WriteAt(0, count, "z"), kErrPermission);
    // A refused write reports 0 bytes, so count does not keep the amount asked for.
    EXPECT_EQ(count, 0u);
}

// The file itself may be written; it is the way it was opened that makes it read-only here.
// IsReadOnly must reflect that while the file is open.
TEST_F(FileTest, ReadOnlyOpenRefusesWrites)
{
    ScratchFolder::Write(dir / "r.txt", "abc");
    CFile file(Spec("r.txt"));
    ASSERT_EQ(file.Open(CFile::kPermRead), kErrNone);
    bool readOnly = false;
    ASSERT_EQ(file.IsReadOnly(readOnly), kErrNone);
    EXPECT_TRUE(readOnly);
    uint32_t count = 1;
    EXPECT_EQ(file.Write(count, "x"), kErrPermission);
    EXPECT_EQ(ScratchFolder::Read(dir / "r.txt"), "abc");
}

// Readers share a file with each other, but a read-write open excludes them in both directions.
// Three separate objects are used, since the rule is between opens and not within one object.
TEST_F(FileTest, ReadWriteOpenIsNotSharedWithOtherOpens)
{
    ScratchFolder::Write(dir / "s.txt", "abc");
    CFile writer(Spec("s.txt"));
    CFile reader(Spec("s.txt"));
    CFile reader2(Spec("s.txt"));
    ASSERT_EQ(reader.Open(CFile::kPermRead), kErrNone);
    EXPECT_EQ(reader2.Open(CFile::kPermRead), kErrNone);
    EXPECT_EQ(writer.Open(CFile::kPermReadWrite), kErrPermission);
    // Both readers have to go before the writer gets in; one left open would still block it.
    static_cast<void>(reader.Close());
    static_cast<void>(reader2.Close());
    ASSERT_EQ(writer.Open(CFile::kPermReadWrite), kErrNone);
    EXPECT_EQ(reader.Open(CFile::kPermRead), kErrPermission);
}

TEST_F(FileTest, LockedFileIsReadOnly)
{
    ScratchFolder::Write(dir / "l.txt", "abc");
    CFile file(Spec("l.txt"));
    // Starts true, as readOnly does below, so the expected false must come from the call.
    bool locked = true;
    ASSERT_EQ(file.IsLocked(locked), kErrNone);
    EXPECT_FALSE(locked);
    bool readOnly = true;
    ASSERT_EQ(file.IsReadOnly(readOnly), kErrNone);
    EXPECT_FALSE(readOnly);
    // Takes write permission away from everyone. That is enough for the closed file to count as
    // locked and as read-only.
    chmod((dir / "l.txt").c_str(), 0444);
    ASSERT_EQ(file.IsLocked(locked), kErrNone);
    EXPECT_TRUE(locked);
    ASSERT_EQ(file.IsReadOnly(readOnly), kErrNone);
    EXPECT_TRUE(readOnly);
    // The probe of the volume leaves nothing behind.
    EXPECT_EQ(dir.Names().size(), 1u);
}

// The parameter picks the route: false uses CFile::Exchange, true the copying routine. Both must
// give the same outcome in each test.
class FileExchange : public FileTest, public testing::WithParamInterface<bool> {
protected:
    int32_t Swap(const CFileSp& a, const CFileSp& b) const
    {
        if (!GetParam())
            return CFile::Exchange(a, b);
        // This routine returns a system error number, with 0 for success. It is translated so that
        // both routes are compared with the same result codes.
        const int e = px::ExchangeFilesByCopy(a.Name(), b.Name());
        return e == 0 ? kErrNone : PelixWinE_(e);
    }
};

// The permissions belong to the name and not to the contents: "ten" gets the twenty letters but
// stays 0640. Different lengths would expose bytes left over from the longer file, and two names
// at the end mean that no helper file remains.
TEST_P(FileExchange, SwapsContentsAndKeepsEachNamesPermissions)
{
    ScratchFolder::Write(dir / "ten", std::string(10, 'a'));
    ScratchFolder::Write(dir / "twenty", std::string(20, 'b'));
    chmod((dir / "ten").c_str(), 0640);
    chmod((dir / "twenty").c_str(), 0600);
    ASSERT_EQ(Swap(Spec("ten"), Spec("twenty")), kErrNone);
    EXPECT_EQ(ScratchFolder::Read(dir / "ten"), std::string(20, 'b'));
    EXPECT_EQ(ScratchFolder::Read(dir / "twenty"), std::string(10, 'a'));
    EXPECT_EQ(Mode("ten"), 0640u);
    EXPECT_EQ(Mode("twenty"), 0600u);
    EXPECT_EQ(dir.Names().size(), 2u);
}

// A missing partner and a folder on either side are tried. After each failure the target must hold
// its old contents, and the two names left are the target and the folder.
TEST_P(FileExchange, FailureLeavesBothFilesAndNoTemporaryFile)
{
    ScratchFolder::Write(dir / "target", "old contents");
    EXPECT_EQ(Swap(Spec("target"), Spec("missing")), kErrFileNotFound);
    std::filesystem::create_directory(dir / "folder");
    EXPECT_NE(Swap(Spec("target"), Spec("folder")), kErrNone);
    EXPECT_NE(Swap(Spec("folder"), Spec("target")), kErrNone);
    EXPECT_EQ(ScratchFolder::Read(dir / "target"), "old contents");
    EXPECT_EQ(dir.Names().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(AtomicAndByCopy, FileExchange, testing::Values(false, true));

// One side open for reading is enough to refuse the exchange. After Close the same two objects can
// be exchanged.
TEST_F(FileTest, ExchangeRefusesOpenFiles)
{
    ScratchFolder::Write(dir / "a", "a");
    ScratchFolder::Write(dir / "b", "b");
    CFile a(Spec("a"));
    CFile b(Spec("b"));
    ASSERT_EQ(a.Open(CFile::kPermRead), kErrNone);
    EXPECT_EQ(CFile::Exchange(a, b), kErrInUse);
    static_cast<void>(a.Close());
    EXPECT_EQ(CFile::Exchange(a, b), kErrNone);
    EXPECT_EQ(ScratchFolder::Read(dir / "a"), "b");
}

// The result tells whether the folder was there before the call. With true, the first call
// therefore still reports it as not found although it leaves the folder behind, and the next call
// finds it.
TEST_F(FileTest, ExistsDirectoryCreatesOnlyWhenKept)
{
    CFile folder(Spec("sub"));
    EXPECT_EQ(folder.ExistsDirectory(false), kErrFileNotFound);
    EXPECT_FALSE(std::filesystem::exists(dir / "sub"));
    EXPECT_EQ(folder.ExistsDirectory(true), kErrFileNotFound);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "sub"));
    EXPECT_EQ(folder.ExistsDirectory(false), kErrNone);
    // Creating a folder that exists has its own code, so a caller can tell it from a real failure.
    EXPECT_EQ(folder.CreateDirectoryA(), kErrDuplicated);
    EXPECT_EQ(folder.DeleteDirectory(), kErrNone);
    EXPECT_EQ(folder.Open(CFile::kPermRead), kErrFileNotFound);
}

TEST_F(FileTest, FreeSpaceIsTheVolumesAvailableBytesIn64Bits)
{
    struct statvfs vfs { };
    ASSERT_EQ(statvfs(dir.Path().c_str(), &vfs), 0);
    // Widened before the multiplication, so that block count times block size is worked out in 64
    // bits.
    const uint64_t expected = uint64_t(vfs.f_bavail) * vfs.f_frsize;
    uint64_t bytes = 0;
    // The file need not exist: its folder's volume counts.
    ASSERT_EQ(CFile(Spec("none")).FreeSpaceOnVolume(bytes), kErrNone);
    // Other programs may use the volume between the two readings, so a difference below 64 MiB
    // (67108864 bytes) passes. The smaller value is subtracted from the larger because an unsigned
    // difference would wrap.
    const uint64_t slack = uint64_t(64) << 20;
    EXPECT_LT(bytes > expected ? bytes - expected : expected - bytes, slack);
}

TEST(TmpFile, IsOpenWhileAliveAndDeletedAfter)
{
    ScratchFolder dir;
    const char* saved = std::getenv("TMPDIR");
    // Copied because setenv may overwrite the memory that getenv pointed to. Later the pointer is
    // used just to tell whether the variable was set.
    const std::string before = saved ? saved : "";
    setenv("TMPDIR", dir.Path().c_str(), 1);
    std::string name;
    {
        CTmpFile scratch;
        ASSERT_TRUE(scratch.IsValid());
        ASSERT_TRUE(scratch.IsOpen());
        // Copied out of the object, as the name is needed after the block has destroyed it. The
        // end of the block is what closes and deletes the file.
        name = scratch.FileSpec().Name();
        EXPECT_EQ(px::FolderOf(name), dir.Path());
        uint32_t count = 3;
        EXPECT_EQ(scratch.Write(count, "abc"), kErrNone);
        EXPECT_TRUE(std::filesystem::exists(name));
    }
    EXPECT_FALSE(std::filesystem::exists(name));
    // A variable that was not set has to be removed again, since an empty value is not the same as
    // none.
    if (saved)
        setenv("TMPDIR", before.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

} // namespace
