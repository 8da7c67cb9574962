/*
 * Holds CFile on a memory image to the behaviour of CFile on disk. One scripted sequence of calls
 * runs first on three disk files that share a path, then on three CFile objects that share one
 * CFileImage, and the two logs must match as text. The disk run sets the standard, so few result
 * codes are spelled out there. The remaining tests cover what is particular to an image: building
 * it from bytes, taking the bytes out, and refusing work that needs a folder or a file name.
 */
#include "framework/foundation/FileImage.h"

#include "framework/foundation/CmFile.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the same operations on file, with other and third naming the same file, and logs every
// result, count, position and size read back.
std::string Script(CFile& file, CFile& other, CFile& third)
{
    // Nothing is asserted in here, because the log itself is the result. A differing line carries
    // its label, which points to the step where the two runs part. Steps build on the state left
    // by earlier ones, so moving one changes the later lines.
    std::ostringstream log;
    auto put = [&log](const char* what, int32_t result) { log << what << '=' << result << '\n'; };
    // Transfer calls take the wanted byte count in count and leave the number moved in it. It is
    // therefore set again before each transfer, and is never set above the 32 bytes of this buffer
    // for a read.
    char buffer[32] = {};
    uint32_t count = 0;
    uint32_t size = 0;
    int32_t pos = 0;
    put("open missing", file.Open(CFile::kPermRead));
    put("exists missing", file.Exists());
    put("delete missing", file.Delete());
    put("size missing", file.GetFSize(size));
    put("create", file.Create());
    put("create again", file.Create());
    put("exists", file.Exists());
    put("open", file.Open(CFile::kPermReadWrite));
    put("open twice", file.Open(CFile::kPermRead));
    put("reader beside the writer", other.Open(CFile::kPermRead));
    put("exists while written", other.Exists());
    count = 10;
    put("write", file.Write(count, "0123456789"));
    log << count << '\n';
    put("position", file.GetFilePos(pos));
    log << pos << '\n';
    // Four bytes before the end of ten is position 6. The read then asks for 32 bytes and gets the
    // four that are left, "6789".
    put("from the end", file.SetFilePos(CFile::kPosFromEnd, -4));
    count = sizeof buffer;
    put("read", file.Read(count, buffer));
    log << std::string(buffer, count) << '\n';
    count = 4;
    put("read at the end", file.Read(count, buffer));
    log << count << '\n';
    count = 4;
    put("read at the end, told", file.Read(count, buffer, true));
    put("before the start", file.SetFilePos(CFile::kPosFromStart, -1));
    // Eight back from the end at 10 is position 2, provided that the seek to -1 just before did
    // not move the position. The read that follows shows where it landed.
    put("back", file.SetFilePos(CFile::kPosFromCurrent, -8));
    count = 2;
    put("read at the position", file.Read(count, buffer));
    log << std::string(buffer, count) << '\n';
    count = 2;
    // The file holds ten bytes, so writing two at offset 14 makes it 16 long with a gap at 10 to
    // 13.
    put("write past the end", file.WriteAt(14, count, "xy"));
    count = sizeof buffer;
    put("read at", file.ReadAt(8, count, buffer));
    // Built with an explicit length because the bytes from the gap are zeros, which would end a C
    // string early.
    log << std::string(buffer, count) << '\n';
    count = 4;
    put("read at past the end", file.ReadAt(40, count, buffer, true));
    put("far", file.SetFilePos(CFile::kPosFromStart, 18));
    count = 1;
    put("write at the far position", file.Write(count, "z"));
    put("size", file.GetSize(size));
    log << size << '\n';
    put("position after", file.GetFilePos(pos));
    log << pos << '\n';
    bool readOnly = true;
    put("read-only", file.IsReadOnly(readOnly));
    log << readOnly << '\n';
    put("flush", file.Flush());
    put("close", file.Close());
    put("size closed", file.GetFSize(size));
    log << size << '\n';
    put("close again", file.Close());
    count = 1;
    put("read closed", file.Read(count, buffer));
    // Sharing is tried through separate objects on one file: two readers together first, then a
    // writer while both are still open. Both readers must be closed before the next writer is
    // opened.
    put("reader", file.Open(CFile::kPermRead));
    put("second reader", other.Open(CFile::kPermRead));
    put("writer beside readers", third.Open(CFile::kPermReadWrite));
    put("read-only open", file.IsReadOnly(readOnly));
    log << readOnly << '\n';
    count = 1;
    put("write read-only", file.WriteAt(0, count, "!"));
    log << count << '\n';
    put("cut read-only", file.SetSize(2));
    put("close reader", file.Close());
    put("close second reader", other.Close());
    put("writer", third.Open(CFile::kPermReadWrite));
    // Cutting at 12 drops "xy" and what lies behind it, and keeps two zeros of the gap. The final
    // comparison of bytes relies on this length.
    put("cut", third.SetSize(12));
    put("position after the cut", third.GetFilePos(pos));
    log << pos << '\n';
    count = 1;
    put("shared writer", other.Open(CFile::kPermSharedReadWrite));
    put("close shared writer", other.Close());
    put("close writer", third.Close());
    // Opening for writing alone keeps the contents. The refused reads must not move the position,
    // as "AB" has to land on the first two bytes.
    put("write only", file.Open(CFile::kPermWrite));
    count = 1;
    put("read write-only", file.Read(count, buffer));
    count = 1;
    put("read at write-only", file.ReadAt(0, count, buffer));
    count = 2;
    put("write write-only", file.Write(count, "AB"));
    put("close write-only", file.Close());
    return log.str();
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own scratch
// folder.
class FileImageTest : public testing::Test {
protected:
    CFileSp Spec(const std::string& name) const { return CFileSp((dir / name).c_str()); }

    ScratchFolder dir;
};

// Results, counts, positions, sharing and the bytes left are those of a file on disk.
TEST_F(FileImageTest, AFileOnAnImageAnswersAsTheSameFileOnDisk)
{
    CFile disk(Spec("file.bin"));
    CFile diskOther(Spec("file.bin"));
    CFile diskThird(Spec("file.bin"));
    const std::string onDisk = Script(disk, diskOther, diskThird);
    // Declared ahead of the three files that use it, so it is destroyed after them.
    CFileImage image;
    CFile file(image);
    CFile other(image);
    CFile third(image);
    EXPECT_EQ(Script(file, other, third), onDisk);
    const std::string bytes = ScratchFolder::Read(dir / "file.bin");
    // The length 12 is needed because of the embedded zeros. The digits "01" were overwritten by
    // "AB", "23456789" stayed, and the two zeros are the start of the gap that survived the cut.
    EXPECT_EQ(bytes, std::string("AB23456789\0\0", 12));
    EXPECT_EQ(std::string(image.Bytes().begin(), image.Bytes().end()), bytes);
    EXPECT_EQ(file.FileRef(), -1);

    EXPECT_EQ(disk.Delete(), kErrNone);
    EXPECT_EQ(file.Delete(), kErrNone);
    EXPECT_FALSE(image.Exists());
    EXPECT_EQ(file.Exists(), disk.Exists());
    // The folder is empty once the disk file is deleted, so the run on the image put no file
    // there.
    EXPECT_TRUE(dir.Names().empty());
}

TEST_F(FileImageTest, AnImageMadeFromBytesExistsAndGivesThemUp)
{
    const char bytes[] = "abcdef";
    // The array has seven bytes with its terminator; passing 6 leaves the terminator out of the
    // image.
    CFileImage image(bytes, 6);
    CFile file(image);
    uint32_t size = 0;
    ASSERT_EQ(file.GetFSize(size), kErrNone);
    EXPECT_EQ(size, 6u);
    std::vector<char> taken;
    image.TakeBytes(taken);
    EXPECT_EQ(std::string(taken.begin(), taken.end()), "abcdef");
    // Taking the bytes leaves an image that still exists with size 0, which is not the same as a
    // deleted one.
    EXPECT_TRUE(image.Exists());
    EXPECT_EQ(image.Size(), 0u);
    // A null pointer with length 0 gives an existing empty file, whereas a default-built image has
    // to be created first.
    CFileImage empty(nullptr, 0);
    EXPECT_EQ(CFile(empty).Exists(), kErrNone);
}

// An image has no name, so nothing that needs a folder or a name beside it is done.
TEST_F(FileImageTest, WhatNeedsAFolderIsRefused)
{
    CFileImage image;
    CFile file(image);
    // Created first, so that the refusals below cannot come from a missing file.
    ASSERT_EQ(file.Create(), kErrNone);
    EXPECT_EQ(file.CreateDirectoryA(), kErrParam);
    EXPECT_EQ(file.ExistsDirectory(true), kErrParam);
    EXPECT_EQ(file.DeleteDirectory(), kErrParam);
    ScratchFolder::Write(dir / "named", "named");
    const CFile named(Spec("named"));
    // Exchange is tried with the image on either side, and the named file must keep its contents
    // both times.
    EXPECT_EQ(CFile::Exchange(file, named), kErrParam);
    EXPECT_EQ(CFile::Exchange(named, file), kErrParam);
    EXPECT_EQ(ScratchFolder::Read(dir / "named"), "named");
    // Starts as the opposite of the expected answer, so a call that left the flag alone would fail
    // the test. The same is done again for the read-only flag.
    bool flag = true;
    ASSERT_EQ(file.IsLocked(flag), kErrNone);
    EXPECT_FALSE(flag);
    flag = true;
    ASSERT_EQ(file.IsReadOnly(flag), kErrNone);
    EXPECT_FALSE(flag);
    // Room up to the 32-bit sizes of every file.
    uint64_t room = 0;
    ASSERT_EQ(file.FreeSpaceOnVolume(room), kErrNone);
    EXPECT_EQ(room, uint64_t(UINT32_MAX));
    // A write that would pass them is refused whole.
    ASSERT_EQ(file.Open(CFile::kPermReadWrite), kErrNone);
    uint32_t count = 4;
    // Offset 4294967294 plus 4 bytes ends at 4294967298, past the largest 32-bit size of
    // 4294967295. No part is written: count comes back as 0 and the image stays empty.
    EXPECT_EQ(file.WriteAt(UINT32_MAX - 1, count, "over"), kErrSize);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(image.Size(), 0u);
    ASSERT_EQ(file.Close(), kErrNone);

    CFileImage composite;
    CCmFile cm(composite);
    ASSERT_EQ(cm.Create(CDynParms(8, 8), nullptr, nullptr, nullptr), kErrNone);
    // Without this check the comparison after Rebuild could pass on two empty images.
    ASSERT_FALSE(composite.Bytes().empty());
    const std::vector<char> before = composite.Bytes();
    EXPECT_EQ(cm.Rebuild(nullptr, 0), kErrParam);
    EXPECT_EQ(composite.Bytes(), before);
    // The one name left is the file "named" written above, so Rebuild added nothing beside it.
    EXPECT_EQ(dir.Names().size(), 1u);
}

} // namespace
