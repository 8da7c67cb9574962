/*
 * Exercises CCmFile, a container of numbered entries in one file, through its calls and the bytes
 * it leaves on disk. A test makes a closed file with Make and opens it; an entry then goes through
 * UseEntry, AllocateEntry and WriteEntry in that order. Raw checks rely on big-endian numbers, a
 * directory record from offset 584, the first table block at 656 and a 12-byte tag of length, data
 * size and next offset before each block's data. Later fixtures damage such bytes or stop the
 * directory from growing, and check what still reads back.
 */
#include "framework/foundation/CmFile.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/FileImage.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

namespace {

// Reads four bytes as a big-endian number. The uint8_t cast must come first: where char is signed,
// a byte such as 0xCC would widen to 0xFFFFFFCC and overwrite the higher bytes.
uint32_t Get32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16
        | uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

// The inverse of Get32. It replaces bytes in place, so at + 3 must lie inside the string; 5000 is
// stored as 00 00 13 88.
void Put32(std::string& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(v >> (24 - 8 * i));
}

// The factor 31 is odd, so 256 bytes in a row are all different, and data shifted or read from a
// wrong block does not match. The seed moves the start: seed 1 begins 7, 38, 69.
std::string Pattern(uint32_t size, uint32_t seed)
{
    std::string s(size, '\0');
    for (uint32_t i = 0; i < size; ++i)
        s[i] = char((i * 31 + seed * 7) & 0xFF);
    return s;
}

// GoogleTest builds a new fixture for each test, so no file carries over. An ASSERT inside a
// helper leaves only that helper; the calling test goes on unless it wraps the call in
// ASSERT_NO_FATAL_FAILURE.
class CmFileTest : public testing::Test {
protected:
    std::string Path() const { return dir / "file.cmf"; }
    CFileSp Spec() const { return CFileSp(Path().c_str()); }
    std::string Bytes() const { return ScratchFolder::Read(Path()); }

    // A closed new file.
    void Make(uint32_t count, uint32_t growth = 16, const char* format = nullptr)
    {
        // Create refuses a path that already exists, so a test that calls Make twice has to remove
        // the file in between.
        CCmFile file(Spec());
        ASSERT_EQ(file.Create(CDynParms(count, growth), "Tel5", "TFil", format), kErrNone);
    }
    void OpenFile(CCmFile& file) { ASSERT_EQ(file.Open(CFile::kPermReadWrite, nullptr), kErrNone); }
    void Put(CCmFile& file, uint32_t n, const std::string& data)
    {
        // UseEntry refuses an entry already in use, so this check lets Put rewrite an entry or
        // fill one that UseFreeEntry handed out.
        if (!file.EntryIsUsed(n)) {
            ASSERT_EQ(file.UseEntry(n), kErrNone);
        }
        // Must come before the write: WriteEntry is given no length and takes as many bytes as
        // were allocated.
        ASSERT_EQ(file.AllocateEntry(n, uint32_t(data.size())), kErrNone);
        ASSERT_EQ(file.WriteEntry(n, data.data()), kErrNone);
    }
    // Entry 0 (100 bytes at 860) freed while entry 1 (10 bytes) keeps it from the end of the file.
    void FreeFirstOfTwo(CCmFile& file)
    {
        // Holds for Make(16): entry 0 takes 12 + 100 bytes from 860, and entry 1 follows at 972.
        // Without entry 1 the freed block would be the last one and be cut off instead of joining
        // the free list.
        Put(file, 0, Pattern(100, 1));
        Put(file, 1, Pattern(10, 2));
        ASSERT_EQ(file.FreeEntry(0), kErrNone);
    }
    std::string Get(CCmFile& file, uint32_t n)
    {
        // ReadEntry gets a bare pointer, so the buffer must have the entry's full size beforehand.
        std::string data(file.EntrySize(n), '\0');
        EXPECT_EQ(file.ReadEntry(n, data.data()), kErrNone);
        return data;
    }

    ScratchFolder dir;
};

TEST_F(CmFileTest, NewFileHasHeaderDirectoryAndOneTableBlock)
{
    Make(16);
    const std::string bytes = Bytes();
    // 656 + 12 bytes of tag + 16 entries of 12 bytes = 860.
    ASSERT_EQ(bytes.size(), 860u);
    // 94 spaces, 19 characters of identification and 130 spaces end at 243, where a zero byte
    // follows.
    EXPECT_EQ(bytes.substr(0, 94), std::string(94, ' '));
    EXPECT_EQ(bytes.substr(94, 19), "CCmFile::kIdentify4");
    EXPECT_EQ(bytes.substr(113, 130), std::string(130, ' '));
    EXPECT_EQ(bytes[243], '\0');
    EXPECT_EQ(std::string(bytes.c_str() + 512), "Generic Composite File");
    // Directory record: table of 192 bytes at 656, no free space, 16 entries, none used, step 16.
    EXPECT_EQ(bytes[584], 1);
    EXPECT_EQ(Get32(bytes, 588), 192u);
    EXPECT_EQ(Get32(bytes, 592), 656u);
    EXPECT_EQ(bytes[596], 1);
    EXPECT_EQ(Get32(bytes, 600), 0u);
    EXPECT_EQ(Get32(bytes, 604), 0u);
    EXPECT_EQ(Get32(bytes, 608), 16u);
    EXPECT_EQ(Get32(bytes, 612), 0u);
    EXPECT_EQ(Get32(bytes, 616), 16u);
    // The tag of the table's block: the length 204 counts the tag itself, the data size 192 does
    // not, and next offset 0 ends the chain.
    EXPECT_EQ(Get32(bytes, 656), 204u);
    EXPECT_EQ(Get32(bytes, 660), 192u);
    EXPECT_EQ(Get32(bytes, 664), 0u);

    CCmFile file(Spec());
    // The file exists already; a directory of zero entries is refused as well.
    EXPECT_EQ(file.Create(CDynParms(16, 16), nullptr, nullptr, nullptr), kErrInUse);
    EXPECT_EQ(CCmFile(CFileSp((dir / "zero").c_str())).Create(CDynParms(0, 16), nullptr, nullptr, nullptr),
        kErrGeneric);
}

TEST_F(CmFileTest, OpenRefusesWhatIsNotThisFormat)
{
    Make(16, 16, "Resource Composite File");
    const std::string good = Bytes();
    char format[32] = {};
    CCmFile file(Spec());
    ASSERT_EQ(file.GetFormat(format), kErrNone);
    EXPECT_STREQ(format, "Resource Composite File");
    EXPECT_EQ(file.Open(CFile::kPermRead, "Resource Composite File"), kErrNone);
    static_cast<void>(file.Close());
    // Format names are compared with regard to case. A refused open leaves the object closed, so
    // it can be used again below.
    EXPECT_EQ(file.Open(CFile::kPermRead, "resource composite file"), kErrInvalidFormat);
    EXPECT_FALSE(file.IsOpen());

    struct Damage {
        size_t at;
        std::string bytes;
        int32_t result;
    };
    // Offset 100 lies in the identification text that starts at 94. Each case must give its own
    // result code, which shows which check refused the file.
    const Damage cases[] = {
        {100, "X", kErrCompositeExpected}, {547, "\x01", kErrTagCode}, {551, "\x01", kErrKeyCode},
        {608, std::string(4, '\0'), kErrGeneric}, // entry count 0
    };
    for (const Damage& d : cases) {
        // Each case starts from the good bytes, so exactly one thing is wrong at a time.
        std::string bytes = good;
        bytes.replace(d.at, d.bytes.size(), d.bytes);
        ScratchFolder::Write(Path(), bytes);
        EXPECT_EQ(file.Open(CFile::kPermRead, nullptr), d.result) << "offset " << d.at;
        EXPECT_FALSE(file.IsOpen());
    }
    // Cut just before the table's block, the file has its directory record but no table; it is
    // refused with the same code as an empty file.
    ScratchFolder::Write(Path(), good.substr(0, 656));
    EXPECT_EQ(file.Open(CFile::kPermRead, nullptr), kErrCompositeExpected);
    ScratchFolder::Write(Path(), "");
    EXPECT_EQ(file.Open(CFile::kPermRead, nullptr), kErrCompositeExpected);
}

TEST_F(CmFileTest, RoundTripKeepsEveryEntrysBytes)
{
    Make(4, 4);
    {
        CCmFile file(Spec());
        OpenFile(file);
        // Entry 0 has no data at all, which must survive too. Ten entries make the directory grow
        // twice by its step, from 4 to 8 to 12.
        for (uint32_t n = 0; n < 10; ++n)
            Put(file, n, Pattern(n * 37, n));
        ASSERT_EQ(file.Close(), kErrNone);
    }
    const std::string written = Bytes();
    CCmFile file(Spec());
    OpenFile(file);
    EXPECT_EQ(file.DirData().count, 12u);
    EXPECT_EQ(file.DirData().used, 10u);
    for (uint32_t n = 0; n < 10; ++n)
        EXPECT_EQ(Get(file, n), Pattern(n * 37, n)) << "entry " << n;
    // Writing the same bytes again changes nothing on disk.
    for (uint32_t n = 0; n < 10; ++n)
        ASSERT_EQ(file.WriteEntry(n, Pattern(n * 37, n).data()), kErrNone);
    ASSERT_EQ(file.Close(), kErrNone);
    EXPECT_EQ(Bytes(), written);
}

// The same entries written, grown past the directory, freed, reused and rewritten partly on disk and
// on an image leave the same bytes, and the image reads back as the file does.
TEST_F(CmFileTest, AnImageHoldsTheBytesOfTheSameFileOnDisk)
{
    // Runs the same calls on a file and on an image, so a difference in the bytes can only come
    // from where they are stored.
    const auto fill = [this](CCmFile& file) {
        ASSERT_EQ(file.Create(CDynParms(4, 4), "Tel5", "TFil", "Image Format"), kErrNone);
        OpenFile(file);
        for (uint32_t n = 0; n < 9; ++n)
            Put(file, n, Pattern(n * 53 + 7, n));
        for (uint32_t n : {2u, 5u})
            ASSERT_EQ(file.FreeEntry(n), kErrNone);
        uint32_t reused = 0;
        ASSERT_EQ(file.UseFreeEntry(reused), kErrNone);
        // Both freed entries were smaller, 113 and 272 bytes, so 300 bytes do not fit into the
        // space of either.
        Put(file, reused, Pattern(300, 9));
        ASSERT_EQ(file.WriteEntryPartial(7, "partly", 3, 6), kErrNone);
        ASSERT_EQ(file.Flush(), kErrNone);
        // Entry 8 shrinks from 431 bytes to 20 after a flush, so the file changes again once it
        // has been written out.
        Put(file, 8, Pattern(20, 10));
        ASSERT_EQ(file.Close(), kErrNone);
    };
    {
        CCmFile disk(Spec());
        fill(disk);
    }
    CFileImage image;
    {
        CCmFile held(image);
        fill(held);
    }
    const std::string onDisk = Bytes();
    // Makes sure there is content beyond the header; two empty results would be equal as well.
    ASSERT_GT(onDisk.size(), size_t(CCmFile::kBlocksOffset));
    EXPECT_TRUE(std::string(image.Bytes().begin(), image.Bytes().end()) == onDisk);

    CCmFile held(image);
    char format[32];
    ASSERT_EQ(held.GetFormat(format), kErrNone);
    EXPECT_STREQ(format, "Image Format");
    ASSERT_EQ(held.Open(CFile::kPermRead, "Image Format"), kErrNone);
    CCmFile disk(Spec());
    ASSERT_EQ(disk.Open(CFile::kPermRead, "Image Format"), kErrNone);
    ASSERT_EQ(held.DirData().count, disk.DirData().count);
    for (uint32_t n = 0; n < disk.DirData().count; ++n) {
        ASSERT_EQ(held.EntryIsUsed(n), disk.EntryIsUsed(n)) << "entry " << n;
        if (disk.EntryIsUsed(n)) {
            EXPECT_EQ(Get(held, n), Get(disk, n)) << "entry " << n;
        }
    }
    // A file that is no composite file is refused on an image as on disk.
    CFileImage text("not a composite file", 20);
    // The image holds exactly the 20 characters, without a terminator.
    CCmFile plain(text);
    EXPECT_EQ(plain.Open(CFile::kPermRead, nullptr), kErrCompositeExpected);
}

TEST_F(CmFileTest, AllocationWithoutFreeBlocksAppendsOneBlock)
{
    Make(16);
    CCmFile file(Spec());
    OpenFile(file);
    ASSERT_EQ(file.UseEntry(0), kErrNone);
    ASSERT_EQ(file.AllocateEntry(0, 100), kErrNone);
    ASSERT_EQ(file.Close(), kErrNone);
    const std::string bytes = Bytes();
    // 112 is the 12-byte tag and 100 bytes of data, placed where the new file ended.
    ASSERT_EQ(bytes.size(), 860u + 112u);
    EXPECT_EQ(Get32(bytes, 860), 112u);
    EXPECT_EQ(Get32(bytes, 864), 100u);
    EXPECT_EQ(Get32(bytes, 868), 0u);
}

// One allocation into the free block of 100 data bytes. blockLength is the length expected in the
// tag, tag included; freeBytes is the data space left on the free list, 0 when the block is taken
// whole.
struct FreeBlockCase {
    uint32_t size;
    uint32_t blockLength;
    uint32_t freeBytes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case with it instead of the
// raw bytes of the struct.
void PrintTo(const FreeBlockCase& c, std::ostream* os)
{
    *os << "allocate " << c.size;
}

class CmFileFreeBlock : public CmFileTest, public testing::WithParamInterface<FreeBlockCase> { };

// Allocates into the hole of entry 0, then checks the tags on disk and reads the entries back
// through a second object.
TEST_P(CmFileFreeBlock, TakesTheBlockWithSlackOrSplitsIt)
{
    const FreeBlockCase& c = GetParam();
    Make(16);
    CCmFile file(Spec());
    OpenFile(file);
    ASSERT_NO_FATAL_FAILURE(FreeFirstOfTwo(file));
    ASSERT_EQ(file.Flush(), kErrNone);
    EXPECT_EQ(file.DirData().freeList.size, 100u);
    EXPECT_EQ(file.DirData().freeList.offset, 860u);

    Put(file, 2, Pattern(c.size, 3));
    EXPECT_EQ(file.DirTable()->Entries()[2].offset, 860u);
    EXPECT_EQ(file.DirData().freeList.size, c.freeBytes);
    ASSERT_EQ(file.Close(), kErrNone);
    const std::string bytes = Bytes();
    EXPECT_EQ(Get32(bytes, 860), c.blockLength);
    EXPECT_EQ(Get32(bytes, 864), c.size);
    EXPECT_EQ(Get32(bytes, 868), 0u);
    if (c.freeBytes > 0) {
        // For size 55 the split lies at 860 + 12 + 55 = 927. The two lengths 67 and 45 add up to
        // the old 112, and the new tag costs 12 of the 45, which leaves 33.
        const size_t split = 860 + 12 + c.size;
        EXPECT_EQ(Get32(bytes, 604), split);
        EXPECT_EQ(Get32(bytes, split), 45u);
        EXPECT_EQ(Get32(bytes, split + 4), 33u);
        EXPECT_EQ(Get32(bytes, split + 8), 0u);
    }
    CCmFile again(Spec());
    OpenFile(again);
    EXPECT_EQ(Get(again, 2), Pattern(c.size, 3));
    EXPECT_EQ(Get(again, 1), Pattern(10, 2));
}

// The sizes sit on both sides of the limit: 56 leaves 44 bytes, which stay in the block as slack,
// while 55 leaves 45, enough for a free block of its own.
INSTANTIATE_TEST_SUITE_P(Sizes, CmFileFreeBlock,
    testing::Values(FreeBlockCase {60, 112, 0}, FreeBlockCase {56, 112, 0}, FreeBlockCase {55, 67, 33}));

TEST_F(CmFileTest, FreedBlocksMergeAndTheLastIsCutOff)
{
    Make(16);
    CCmFile file(Spec());
    OpenFile(file);
    Put(file, 0, Pattern(50, 1));
    Put(file, 1, Pattern(60, 2));
    Put(file, 2, Pattern(70, 3));
    ASSERT_EQ(file.Flush(), kErrNone);
    ASSERT_EQ(Bytes().size(), 860u + 62u + 72u + 82u);
    ASSERT_EQ(file.FreeEntry(0), kErrNone);
    ASSERT_EQ(file.FreeEntry(1), kErrNone);
    ASSERT_EQ(file.Flush(), kErrNone);
    CCmFile::SInfo info;
    ASSERT_EQ(file.GetInfo(info), kErrNone);
    EXPECT_EQ(info.freeList.blocks, 1u);
    // The neighbours of 62 and 72 bytes have become one block of 134. The merge wins back one tag,
    // so 122 bytes can hold data instead of 50 + 60.
    EXPECT_EQ(info.freeList.diskBytes, 62u + 72u);
    EXPECT_EQ(info.freeList.dataBytes, 62u + 72u - 12u);
    EXPECT_EQ(info.used, 1u);

    ASSERT_EQ(file.FreeEntry(2), kErrNone);
    ASSERT_EQ(file.Close(), kErrNone);
    // Everything after the table was free and is gone.
    EXPECT_EQ(Bytes().size(), 860u);
}

TEST_F(CmFileTest, EntrySpreadOverBlocksReadsAcrossTheBoundary)
{
    Make(16);
    CCmFile file(Spec());
    OpenFile(file);
    ASSERT_NO_FATAL_FAILURE(FreeFirstOfTwo(file));
    // 150 bytes: the free 100 at 860 and 50 more at the end.
    const std::string data = Pattern(150, 9);
    Put(file, 2, data);
    CCmFile::SEntryInfo info;
    ASSERT_EQ(file.GetEntryInfo(2, info), kErrNone);
    EXPECT_EQ(info.blocks, 2u);
    EXPECT_EQ(info.fragmented, 1);
    EXPECT_EQ(info.dataBytes, 150u);
    char part[40];
    // Bytes 80 to 119 cross the boundary at 100, so 20 come from each block.
    ASSERT_EQ(file.ReadEntryPartial(2, part, 80, 40), kErrNone);
    EXPECT_EQ(std::string(part, 40), data.substr(80, 40));
    // Bytes 95 to 104 put five characters at the end of the first block and five at the start of
    // the second.
    ASSERT_EQ(file.WriteEntryPartial(2, "ABCDEFGHIJ", 95, 10), kErrNone);
    std::string expected = data;
    expected.replace(95, 10, "ABCDEFGHIJ");
    EXPECT_EQ(Get(file, 2), expected);
    // An entry of 150 bytes ends at offset 149. Partial access does not extend it: here one byte
    // is past the end, and below 140 + 11 = 151 is one too many.
    EXPECT_EQ(file.WriteEntryPartial(2, "x", 150, 1), kErrGeneric);
    EXPECT_EQ(file.ReadEntryPartial(2, part, 140, 11), kErrGeneric);
    // The overloads that take a memory block know its size and refuse to overrun it: 150 bytes, or
    // 11, do not fit into 10.
    CMemBlock small(10, CMemPool::Objects());
    EXPECT_EQ(file.ReadEntry(2, small), kErrBufferSize);
    EXPECT_EQ(file.ReadEntryPartial(2, small, 0, 11), kErrBufferSize);
}

TEST_F(CmFileTest, AllocatingTheSameSizeKeepsTheData)
{
    Make(16);
    CCmFile file(Spec());
    OpenFile(file);
    Put(file, 3, Pattern(64, 4));
    ASSERT_EQ(file.AllocateEntry(3, 64), kErrNone);
    EXPECT_EQ(Get(file, 3), Pattern(64, 4));
    // Size 0 gives up the data but not the number; only FreeEntry makes the entry unused.
    ASSERT_EQ(file.AllocateEntry(3, 0), kErrNone);
    EXPECT_EQ(file.EntrySize(3), 0u);
    EXPECT_TRUE(file.EntryIsUsed(3));
    // Entry 4 lies within the directory but is unused, so it can be neither allocated nor freed,
    // and entry 3 cannot be used twice.
    EXPECT_EQ(file.AllocateEntry(4, 10), kErrCompositeDamaged);
    EXPECT_EQ(file.UseEntry(3), kErrCompositeDamaged);
    EXPECT_EQ(file.FreeEntry(4), kErrCompositeDamaged);
}

TEST_F(CmFileTest, DirectoryGrowsByItsStep)
{
    Make(16, 16);
    CCmFile file(Spec());
    OpenFile(file);
    ASSERT_EQ(file.UseEntry(40), kErrNone);
    // One step would reach 32, too few for number 40, so the directory grows to exactly 40 + 1
    // entries.
    EXPECT_EQ(file.DirData().count, 41u);
    ASSERT_EQ(file.Close(), kErrNone);

    ASSERT_TRUE(std::filesystem::remove(Path()));
    Make(16, 16);
    OpenFile(file);
    ASSERT_EQ(file.UseEntry(17), kErrNone);
    // Here one step of 16 is enough, and the directory takes it whole instead of stopping at 18.
    EXPECT_EQ(file.DirData().count, 32u);
    EXPECT_EQ(file.DirData().directory.size, 32u * 12u);
    Put(file, 5, Pattern(20, 5));
    ASSERT_EQ(file.Close(), kErrNone);
    OpenFile(file);
    EXPECT_EQ(file.DirData().count, 32u);
    EXPECT_TRUE(file.EntryIsUsed(17));
    EXPECT_EQ(Get(file, 5), Pattern(20, 5));
}

TEST_F(CmFileTest, DirectoryWithoutStepCannotGrow)
{
    Make(2, 0);
    CCmFile file(Spec());
    OpenFile(file);
    // Numbers 0 and 1 exist, so 2 is the first that needs growth, and a step of 0 forbids it.
    EXPECT_EQ(file.UseEntry(2), kErrCannotExpand);
    // Starts with a value no entry has, so the checks below prove that the call sets it.
    uint32_t n = 99;
    ASSERT_EQ(file.UseFreeEntry(n), kErrNone);
    EXPECT_EQ(n, 0u);
    ASSERT_EQ(file.UseFreeEntry(n), kErrNone);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(file.UseFreeEntry(n), kErrCannotExpand);
    EXPECT_EQ(file.DirData().count, 2u);
}

TEST_F(CmFileTest, UseFreeEntryReusesFreedNumbersAndGrowsWhenFull)
{
    Make(3, 2);
    CCmFile file(Spec());
    OpenFile(file);
    uint32_t n = 0;
    for (uint32_t expected = 0; expected < 3; ++expected) {
        ASSERT_EQ(file.UseFreeEntry(n), kErrNone);
        EXPECT_EQ(n, expected);
    }
    ASSERT_EQ(file.FreeEntry(1), kErrNone);
    ASSERT_EQ(file.UseFreeEntry(n), kErrNone);
    // The freed number is given out again before the directory grows; the next call finds all
    // three in use and grows it by 2, to 5.
    EXPECT_EQ(n, 1u);
    ASSERT_EQ(file.UseFreeEntry(n), kErrNone);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(file.DirData().count, 5u);
}

TEST_F(CmFileTest, RebuildKeepsNumbersAndBytesAndLeavesNoFreeSpace)
{
    Make(8, 8);
    {
        CCmFile file(Spec());
        OpenFile(file);
        for (uint32_t n = 0; n < 12; ++n)
            Put(file, n, Pattern(100 + n * 13, n));
        for (uint32_t n : {1u, 4u, 5u, 9u})
            ASSERT_EQ(file.FreeEntry(n), kErrNone);
        // Entry 4 is used again without data, so the rebuild also meets an entry that has a number
        // but no block.
        ASSERT_EQ(file.UseEntry(4), kErrNone);
        ASSERT_EQ(file.Close(), kErrNone);
    }
    // Progress advances once per directory entry, used or not.
    ASSERT_TRUE(CProgress::InitializeDefaultThread(64, CDynParms(4, 4)));
    // A lambda without captures is needed to convert to a plain function pointer, and it can reach
    // a static variable without capturing it. The reset below keeps a repeated run of the test
    // from adding to the old count.
    static int advances = 0;
    advances = 0;
    ASSERT_TRUE(CProgress::SubscribeToTLCF(1, [](intptr_t, const CCFEntryParms* parms, CCFEntryData*) {
        advances += parms->Value() == CProgress::kAdvanced;
        return int32_t(0);
    }));
    CCmFile file(Spec());
    const int32_t rebuilt = file.Rebuild(nullptr, 0);
    // Ends the progress thread state before any ASSERT, since a failed one would leave the test
    // with the subscriber still registered.
    CProgress::TerminateDefaultThread();
    ASSERT_EQ(rebuilt, kErrNone);
    // Eight entries grew by one step of 8 to 16, and unused ones count too.
    EXPECT_EQ(advances, 16);
    // No temporary file may be left beside the rebuilt one.
    EXPECT_EQ(dir.Names(), std::vector<std::string> {"file.cmf"});
    char format[32];
    ASSERT_EQ(file.GetFormat(format), kErrNone);
    EXPECT_STREQ(format, CCmFile::kDefaultFormat);
    OpenFile(file);
    CCmFile::SInfo info;
    ASSERT_EQ(file.GetInfo(info), kErrNone);
    EXPECT_EQ(info.freeList.dataBytes, 0u);
    EXPECT_EQ(info.freeList.blocks, 0u);
    // Twelve entries less four freed, plus entry 4 used again.
    EXPECT_EQ(info.used, 9u);
    for (uint32_t n = 0; n < 12; ++n) {
        const bool holed = n == 1 || n == 5 || n == 9;
        EXPECT_EQ(file.EntryIsUsed(n), !holed) << "entry " << n;
        if (holed || n == 4)
            continue;
        EXPECT_EQ(Get(file, n), Pattern(100 + n * 13, n)) << "entry " << n;
        CCmFile::SEntryInfo entry;
        ASSERT_EQ(file.GetEntryInfo(n, entry), kErrNone);
        EXPECT_EQ(entry.blocks, 1u);
        EXPECT_EQ(entry.fragmented, 0);
    }
    EXPECT_EQ(file.EntrySize(4), 0u);
}

TEST_F(CmFileTest, RebuildOfADamagedFileKeepsTheOriginal)
{
    Make(4, 4);
    {
        CCmFile file(Spec());
        OpenFile(file);
        Put(file, 0, Pattern(100, 1));
        ASSERT_EQ(file.Close(), kErrNone);
    }
    std::string bytes = Bytes();
    Put32(bytes, 716, 5000); // entry 0's block length runs past the end
    ScratchFolder::Write(Path(), bytes);
    CCmFile file(Spec());
    // The damage must be found before the original is replaced, so neither the bytes nor the
    // folder's contents may change.
    EXPECT_EQ(file.Rebuild("Other", 0), kErrDamaged);
    EXPECT_EQ(Bytes(), bytes);
    EXPECT_EQ(dir.Names().size(), 1u);
}

// Starts from a closed file with one free block in the middle. With a table for four entries the
// blocks begin at 716, 828 and 900, and entry 2 keeps the free one at 828 from being cut off.
class CmFileDamaged : public CmFileTest {
protected:
    // Entries 0 to 2 of 100, 60 and 70 bytes; entry 1 freed.
    void SetUp() override
    {
        Make(4, 4);
        CCmFile file(Spec());
        OpenFile(file);
        Put(file, 0, Pattern(100, 1));
        Put(file, 1, Pattern(60, 2));
        Put(file, 2, Pattern(70, 3));
        ASSERT_EQ(file.FreeEntry(1), kErrNone);
        ASSERT_EQ(file.Close(), kErrNone);
        good = Bytes();
        // The table's data starts at 656 + 12 = 668, and an entry keeps its block offset 8 bytes
        // into its 12-byte record.
        entry0 = Get32(good, 676);
        freeHead = Get32(good, 604);
        ASSERT_NE(freeHead, 0u);
    }
    // Works on a copy of good, so a second call replaces the first damage instead of adding to it.
    void Patch(size_t at, uint32_t v)
    {
        std::string bytes = good;
        Put32(bytes, at, v);
        ScratchFolder::Write(Path(), bytes);
    }

    std::string good;
    uint32_t entry0 = 0;
    uint32_t freeHead = 0;
};

TEST_F(CmFileDamaged, LoopingFreeChainIsDetected)
{
    // The third number of a tag is the next offset, so the free block now follows itself.
    Patch(freeHead + 8, freeHead);
    CCmFile file(Spec());
    OpenFile(file);
    CCmFile::SInfo info;
    EXPECT_EQ(file.GetInfo(info), kErrDamaged);
    // Freeing the entry succeeds although the chain is broken; the flush is what reports the
    // damage.
    ASSERT_EQ(file.FreeEntry(0), kErrNone);
    EXPECT_EQ(file.Flush(), kErrDamaged);
}

TEST_F(CmFileDamaged, TagPointingPastTheEndIsDetected)
{
    Patch(entry0 + 8, 1u << 30);
    CCmFile file(Spec());
    OpenFile(file);
    std::string data(100, '\0');
    EXPECT_EQ(file.ReadEntry(0, data.data()), kErrDamaged);
    char part[10];
    // Bytes 95 to 99 all lie in the first block, so the bad next offset is not needed and the read
    // succeeds.
    EXPECT_EQ(file.ReadEntryPartial(0, part, 95, 5), kErrNone);
    static_cast<void>(file.Close());
    // A length near 2^32: added to 716 in 32 bits it wraps to 700 and would seem to lie inside the
    // file.
    Patch(entry0, 0xFFFFFFF0u);
    CCmFile other(Spec());
    OpenFile(other);
    EXPECT_EQ(other.ReadEntryPartial(0, part, 0, 5), kErrDamaged);
    EXPECT_EQ(other.FreeEntry(0), kErrDamaged);
}

// Read system calls this process has made so far.
uint64_t ReadCalls()
{
    // The file holds pairs of a name with its colon and a number, so each pass of the loop reads
    // one pair.
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "syscr:")
            return value;
    return 0;
}

// A limit derived only from the file size would not help here: 256 MiB could hold about 22 million
// 12-byte tags, and the loop would be followed that often.
TEST_F(CmFileTest, LoopInALargeFileIsFoundWithoutWalkingTheFile)
{
    Make(4, 4);
    {
        CCmFile file(Spec());
        OpenFile(file);
        Put(file, 0, Pattern(100, 1));
        Put(file, 1, Pattern(10, 2));
        ASSERT_EQ(file.UseEntry(2), kErrNone);
        // Allocated but not written. The block makes the file large, and it also keeps entry 0's
        // freed block away from the end.
        ASSERT_EQ(file.AllocateEntry(2, 256u << 20), kErrNone);
        ASSERT_EQ(file.FreeEntry(0), kErrNone);
        ASSERT_EQ(file.Close(), kErrNone);
    }
    uint32_t freeHead = 0;
    {
        // Patched in place, because the string helpers would load the whole file into memory.
        std::fstream io(Path(), std::ios::in | std::ios::out | std::ios::binary);
        std::string record(8, '\0');
        io.seekg(600);
        io.read(record.data(), 8);
        freeHead = Get32(record, 4);
        ASSERT_NE(freeHead, 0u);
        // The string only serves as a buffer here: its first four bytes are written to the tag's
        // next offset, and the directory record stays as it was.
        Put32(record, 0, freeHead);
        io.seekp(freeHead + 8);
        io.write(record.data(), 4);
    }
    CCmFile file(Spec());
    OpenFile(file);
    const uint64_t before = ReadCalls();
    CCmFile::SInfo info;
    EXPECT_EQ(file.GetInfo(info), kErrDamaged);
    // Entry 1 needs more room than it has, so the allocation searches the free chain and must
    // notice the loop as well.
    EXPECT_EQ(file.AllocateEntry(1, 500), kErrDamaged);
    // An upper limit, since reading the counter makes read calls too.
    EXPECT_LT(ReadCalls() - before, 100u);
}

// Each way growing the directory can fail: afterwards the file closes, reopens and every entry
// reads back as it was, and it takes new entries again.
class CmFileGrowthFailure : public CmFileTest {
protected:
    // All four entries are in use, so the next new number forces the directory to grow.
    void SetUp() override
    {
        Make(4, 4);
        CCmFile file(Spec());
        OpenFile(file);
        for (uint32_t n = 0; n < 4; ++n)
            Put(file, n, Pattern(30 + n, n));
        ASSERT_EQ(file.Close(), kErrNone);
    }
    // Entry 3 is compared by size only when a test made it large.
    void ExpectEveryEntry(CCmFile& file)
    {
        ASSERT_EQ(file.DirData().count, 4u);
        for (uint32_t n = 0; n < 3; ++n)
            EXPECT_EQ(Get(file, n), Pattern(30 + n, n)) << "entry " << n;
        if (size3 == 33)
            EXPECT_EQ(Get(file, 3), Pattern(33, 3));
        else
            EXPECT_EQ(file.EntrySize(3), size3);
    }
    // Tries both ways to grow, one step to 8 entries and directly to 10. The entries are checked
    // before closing and again after reopening, so both the state in memory and the file must have
    // survived.
    void ExpectIntactAfter(CCmFile& file, int32_t failure)
    {
        uint32_t n = 0;
        EXPECT_EQ(file.UseFreeEntry(n), failure);
        EXPECT_EQ(file.UseEntry(9), failure);
        ExpectEveryEntry(file);
        EXPECT_EQ(file.Close(), kErrNone);
        OpenFile(file);
        ExpectEveryEntry(file);
    }

    uint32_t size3 = 33;
};

TEST_F(CmFileGrowthFailure, AtTheSizeLimit)
{
    CCmFile file(Spec());
    OpenFile(file);
    // Entry 3 takes the file to 20 bytes short of 4 GiB, too little for any larger table.
    ASSERT_EQ(file.AllocateEntry(3, 0), kErrNone);
    // Writes out the release of entry 3 first, so GetSize gives the size the calculation below
    // starts from.
    ASSERT_EQ(file.Flush(), kErrNone);
    uint32_t size = 0;
    ASSERT_EQ(file.GetSize(size), kErrNone);
    // The tag is subtracted as well, so the block ends exactly 20 bytes below UINT32_MAX. A table
    // for 8 entries needs 12 + 96 bytes.
    size3 = UINT32_MAX - 20 - size - CCmFile::kTagSize;
    ASSERT_EQ(file.AllocateEntry(3, size3), kErrNone);
    ExpectIntactAfter(file, kErrSize);
    // Gives the space back, after which the same growth must succeed.
    ASSERT_EQ(file.AllocateEntry(3, 33), kErrNone);
    ASSERT_EQ(file.WriteEntry(3, Pattern(33, 3).data()), kErrNone);
    ASSERT_EQ(file.UseEntry(9), kErrNone);
    ASSERT_EQ(file.Close(), kErrNone);
    OpenFile(file);
    EXPECT_EQ(file.DirData().count, 10u);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(Get(file, k), Pattern(30 + k, k)) << "entry " << k;
}

TEST_F(CmFileGrowthFailure, WhenTheFileCannotGrow)
{
    CCmFile file(Spec());
    OpenFile(file);
    uint32_t size = 0;
    ASSERT_EQ(file.GetSize(size), kErrNone);
    // A file size limit stands in for a full disk: extending the file fails with EFBIG.
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // The default action of SIGXFSZ ends the process; with the signal ignored, the write returns
    // an error that CCmFile can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    limit.rlim_cur = size;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    uint32_t n = 0;
    // Both results are kept and checked only after the limit and the handler are restored, because
    // they apply to the whole process.
    const int32_t used = file.UseFreeEntry(n);
    const int32_t closed = file.Close();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(used, kErrDiskFull);
    EXPECT_EQ(closed, kErrNone);
    OpenFile(file);
    ExpectEveryEntry(file);
    ASSERT_EQ(file.UseEntry(9), kErrNone);
    ASSERT_EQ(file.Close(), kErrNone);
    OpenFile(file);
    EXPECT_TRUE(file.EntryIsUsed(9));
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(Get(file, k), Pattern(30 + k, k)) << "entry " << k;
}

TEST_F(CmFileGrowthFailure, WithADamagedFreeList)
{
    {
        CCmFile file(Spec());
        OpenFile(file);
        ASSERT_EQ(file.FreeEntry(2), kErrNone);
        ASSERT_EQ(file.Close(), kErrNone);
    }
    std::string bytes = Bytes();
    const uint32_t freeHead = Get32(bytes, 604);
    ASSERT_NE(freeHead, 0u);
    Put32(bytes, freeHead, 0x7FFFFFF0u); // the free block runs past the end of the file
    ScratchFolder::Write(Path(), bytes);
    CCmFile file(Spec());
    OpenFile(file);
    // Takes the last unused number, which needs no space and so does not meet the damage. The next
    // call has to grow the directory, looks for room and finds the broken free block.
    ASSERT_EQ(file.UseEntry(2), kErrNone);
    uint32_t n = 0;
    EXPECT_EQ(file.UseFreeEntry(n), kErrDamaged);
    EXPECT_EQ(file.DirData().count, 4u);
    for (uint32_t k : {0u, 1u, 3u})
        EXPECT_EQ(Get(file, k), Pattern(30 + k, k)) << "entry " << k;
    static_cast<void>(file.Close());
    OpenFile(file);
    for (uint32_t k : {0u, 1u, 3u})
        EXPECT_EQ(Get(file, k), Pattern(30 + k, k)) << "entry " << k;
}

// Where a damaged file goes wrong is kept for the message that tells of it: a file cut short is
// damaged where it ends, a broken tag where the tag lies; a sound file, and the next open, have none.
TEST_F(CmFileDamaged, TheFirstDamageFoundKeepsItsPlace)
{
    {
        CCmFile sound(Spec());
        OpenFile(sound);
        EXPECT_EQ(sound.DamagedAt(), CCmFile::kNoDamage);
        EXPECT_EQ(Get(sound, 2), Pattern(70, 3));
        EXPECT_EQ(sound.DamagedAt(), CCmFile::kNoDamage);
    }
    // Cut inside entry 2's block: the directory still names it, so the open finds the file short.
    const uint32_t entry2 = Get32(good, 676 + 2 * 12);
    ASSERT_GT(entry2, entry0);
    // The blocks put these cuts at 920, eight bytes into entry 2's data, and at 981, a single byte
    // short.
    for (const uint32_t cut : {uint32_t(entry2 + 20), uint32_t(good.size() - 1)}) {
        ScratchFolder::Write(Path(), good.substr(0, cut));
        CCmFile file(Spec());
        std::string data(70, '\0');
        const int32_t opened = file.Open(CFile::kPermRead, nullptr);
        // The damage may show at the open or at the read; either way the code and the place must
        // be the same.
        const int32_t read = opened == kErrNone ? file.ReadEntry(2, data.data()) : opened;
        EXPECT_EQ(read, kErrDamaged) << cut;
        EXPECT_EQ(file.DamagedAt(), cut);
    }
    // A tag whose data would not fit its block, read after a sound entry.
    Patch(entry0 + 4, 5000);
    CCmFile file(Spec());
    OpenFile(file);
    // Entry 2 is sound, so reading it must not record a place.
    EXPECT_EQ(Get(file, 2), Pattern(70, 3));
    std::string data(100, '\0');
    EXPECT_EQ(file.ReadEntry(0, data.data()), kErrDamaged);
    EXPECT_EQ(file.DamagedAt(), entry0);
    // Meeting the same damage again leaves the recorded place unchanged.
    EXPECT_EQ(file.ReadEntry(0, data.data()), kErrDamaged);
    EXPECT_EQ(file.DamagedAt(), entry0);
    static_cast<void>(file.Close());
    ScratchFolder::Write(Path(), good);
    OpenFile(file);
    EXPECT_EQ(file.DamagedAt(), CCmFile::kNoDamage);
}

TEST_F(CmFileDamaged, EntryNumbersPastTheDirectoryAreRefused)
{
    CCmFile file(Spec());
    OpenFile(file);
    char data[4];
    EXPECT_EQ(file.ReadEntry(4, data), kErrParam);
    EXPECT_EQ(file.WriteEntry(1000, data), kErrParam);
    // The largest number matters because adding 1 to it wraps to 0 in 32 bits, which would pass a
    // careless range check.
    EXPECT_EQ(file.ReadEntryPartial(0xFFFFFFFFu, data, 0, 1), kErrParam);
    EXPECT_EQ(file.AllocateEntry(4, 1), kErrParam);
    EXPECT_EQ(file.FreeEntry(4), kErrParam);
    // The two queries have no result code, so a number past the end counts as an unused entry of
    // size 0.
    EXPECT_FALSE(file.EntryIsUsed(4));
    EXPECT_EQ(file.EntrySize(4), 0u);
}

TEST_F(CmFileDamaged, ImpossibleDirectoryIsRefusedBeforeAnyAllocation)
{
    struct Case {
        size_t at;
        uint32_t value;
        int32_t result;
    };
    // The sound file has 4 entries and a table of 48 bytes. The first count would need 0x10000000
    // * 12 bytes, 3 GiB, so the numbers have to be checked against each other before memory is
    // taken for them.
    const Case cases[] = {
        {608, 0x10000000u, kErrGeneric}, // count disagrees with the table size
        {588, 0xFFFFFFF0u, kErrGeneric}, {612, 9u, kErrGeneric}, // more in use than entries
        {600, 0x7FFFFFFFu, kErrDamaged}, // more free bytes than the file holds
        {676, 12u, kErrDamaged}, // entry 0's block inside the header
        {672, 0x7FFFFFFFu, kErrDamaged}, // entry 0 larger than the file
    };
    for (const Case& c : cases) {
        Patch(c.at, c.value);
        CCmFile file(Spec());
        EXPECT_EQ(file.Open(CFile::kPermReadWrite, nullptr), c.result) << "offset " << c.at;
        EXPECT_FALSE(file.IsOpen());
    }
}

} // namespace

TEST_F(CmFileTest, HugeGrowthStepAddsAtMostTheCappedStep)
{
    // With the full step the table would need 0x40000004 * 12 bytes, which in 32 bits wraps to 48,
    // the size of the old table for 4 entries.
    Make(4, 0x40000000u);
    CCmFile file(Spec());
    OpenFile(file);
    ASSERT_EQ(file.UseEntry(5), kErrNone);
    EXPECT_EQ(file.DirData().count, 4u + CCmFile::kMaxGrowthStep);
    // The cap applies to the growth only; the step stored in the directory keeps its value.
    EXPECT_EQ(file.DirData().growth, 0x40000000u);
    Put(file, 5, Pattern(40, 3));
    ASSERT_EQ(file.Close(), kErrNone);
    OpenFile(file);
    EXPECT_EQ(Get(file, 5), Pattern(40, 3));
}
