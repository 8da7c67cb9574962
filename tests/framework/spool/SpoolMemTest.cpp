/*
 * Checks the life of a single memory block that can be linked to two entries of a composite file.
 * Data is used between Hold and Release; a purge writes changed data to the data entry and frees
 * the memory, and the next hold reads it back. A storage procedure carries out the file work, and
 * the tests replace it to make single steps fail. Blocks without a link are covered as well: they
 * have nowhere to write, so a purge loses their data.
 */
#include "framework/spool/SpoolMem.h"

#include "framework/foundation/CmFile.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemPool.h"
#include "framework/spool/Holder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A plain block linked to a composite file of its own: no spool system, so no recovery takes it.
class SpoolMemFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CFileSp::MakeTemporarySpec(spec), 0);
        file = std::make_unique<CCmFile>(spec);
        ASSERT_EQ(file->Create(CDynParms(8, 8), "Peli", ".tmp", nullptr), 0);
        ASSERT_EQ(file->Open(CFile::kPermReadWrite, nullptr), 0);
    }
    void TearDown() override
    {
        // The file must be closed before it is deleted. The results are dropped because a failure
        // in cleaning up says nothing about the test.
        static_cast<void>(file->Close());
        static_cast<void>(file->Delete());
    }

    // Two used entries; the data entry holds the bytes.
    CSmRef MakeEntries(const std::vector<char>& bytes)
    {
        uint32_t data = 0, pers = 0;
        // Both numbers are reserved before any data is written. The second entry, for the
        // persistency record, stays at size 0. EXPECT is used throughout because ASSERT needs a
        // function that returns void.
        EXPECT_EQ(file->UseFreeEntry(data), 0);
        EXPECT_EQ(file->UseFreeEntry(pers), 0);
        EXPECT_EQ(file->AllocateEntry(data, uint32_t(bytes.size())), 0);
        if (!bytes.empty()) {
            EXPECT_EQ(file->WriteEntry(data, bytes.data()), 0);
        }
        return CSmRef(data, pers);
    }

    // Reads the block the way a user would: the hold brings purged data back from the file, and
    // the copy is made before the holder lets go.
    std::string Held(CSpoolMem& block)
    {
        CHolder holder(&block);
        if (!holder.IsHeld())
            return "<not held>";
        return std::string(block.Get(), block.Size());
    }

    CFileSp spec;
    std::unique_ptr<CCmFile> file;
};

// Refuses the write message with a result of its own and leaves the others to StorageP, so linking
// and reading still work.
bool FailWrite(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    if (message == CSpoolMem::kStWrite) {
        block->SetSmResult(-34);
        return false;
    }
    return CSpoolMem::StorageP(block, message, arg);
}

// The counterpart for reading: the link succeeds, and the failure appears at the first hold that
// needs the entry's data.
bool FailRead(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    if (message == CSpoolMem::kStRead) {
        block->SetSmResult(-36);
        return false;
    }
    return CSpoolMem::StorageP(block, message, arg);
}

// For this message arg points to a uint32_t that receives the size of the record. The entries from
// MakeEntries hold 0 bytes there, so 32 cannot match.
bool Declares32ByteRecord(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    if (message == CSpoolMem::kStPersistencySize) {
        *static_cast<uint32_t*>(arg) = 32;
        return true;
    }
    return CSpoolMem::StorageP(block, message, arg);
}

} // namespace

TEST_F(SpoolMemFile, ChangedDataSurvivesAPurge)
{
    CSpoolMem block(8);
    ASSERT_TRUE(block.Link(file.get(), CSpoolMem::StorageP));
    ASSERT_TRUE(block.Hold());
    std::memcpy(block.Get(), "spooled!", 8);
    ASSERT_TRUE(block.Release(true));
    EXPECT_TRUE(block.IsDirty());

    // The purge has to write before it frees: the data entry grows to 8 bytes, the block becomes
    // clean, and Size still reports 8 although no memory is left.
    ASSERT_TRUE(block.Purge());
    EXPECT_FALSE(block.IsAllocated());
    EXPECT_FALSE(block.IsDirty());
    EXPECT_EQ(file->EntrySize(block.SpoolFRef().DataR()), 8u);
    EXPECT_EQ(block.Size(), 8u);
    EXPECT_EQ(Held(block), "spooled!");
}

TEST_F(SpoolMemFile, PurgeRefusesHeldUnallocatedAndPurgeDisabledBlocks)
{
    // One block for each reason to refuse: held is in use, unallocated has nothing to free, and
    // disabled has purging switched off.
    CSpoolMem held(4), unallocated(4), disabled(4);
    for (CSpoolMem* b : {&held, &unallocated, &disabled})
        ASSERT_TRUE(b->Link(file.get(), CSpoolMem::StorageP));
    ASSERT_TRUE(held.Hold());
    held.Get()[0] = 'h';
    disabled.SetPurgeDisabled(true);
    ASSERT_TRUE(disabled.Set('d'));

    EXPECT_FALSE(held.Purge());
    EXPECT_FALSE(unallocated.Purge());
    EXPECT_FALSE(disabled.Purge());

    EXPECT_TRUE(held.IsAllocated());
    EXPECT_EQ(held.HoldCount(), 1u);
    EXPECT_FALSE(unallocated.IsAllocated());
    EXPECT_TRUE(disabled.IsAllocated());
    EXPECT_TRUE(disabled.IsDirty());
    // The refused purge must not have written anything either, so the entry still has size 0 while
    // the block stays changed.
    EXPECT_EQ(file->EntrySize(disabled.SpoolFRef().DataR()), 0u);
    EXPECT_TRUE(held.Release());
    EXPECT_EQ(Held(disabled), "dddd");
}

TEST_F(SpoolMemFile, SecondHoldKeepsDataUntilSecondRelease)
{
    CSpoolMem block(4);
    ASSERT_TRUE(block.Link(file.get(), CSpoolMem::StorageP));
    ASSERT_TRUE(block.Hold());
    ASSERT_TRUE(block.Hold());
    // Holds are counted. The first release leaves one hold, which is enough to keep the data in
    // memory.
    EXPECT_TRUE(block.Release());
    EXPECT_FALSE(block.Purge());
    EXPECT_TRUE(block.Release());
    EXPECT_TRUE(block.Purge());
}

TEST_F(SpoolMemFile, EntriesAreReadUpToTheLogicalSize)
{
    // The block's size decides how much is read. The block of 4 takes the first 4 of 6 bytes, and
    // the block of 8 gets 2 bytes and fills the rest with zeros, as does the block of 3 with its
    // empty entry.
    CSpoolMem longer(4), shorter(8), empty(3);
    ASSERT_TRUE(
        longer.Link(file.get(), MakeEntries({'a', 'b', 'c', 'd', 'e', 'f'}), false, CSpoolMem::StorageP));
    ASSERT_TRUE(shorter.Link(file.get(), MakeEntries({'x', 'y'}), false, CSpoolMem::StorageP));
    ASSERT_TRUE(empty.Link(file.get(), MakeEntries({}), false, CSpoolMem::StorageP));
    EXPECT_EQ(Held(longer), "abcd");
    EXPECT_EQ(Held(shorter), std::string("xy\0\0\0\0\0\0", 8));
    EXPECT_EQ(Held(empty), std::string(3, '\0'));
}

TEST_F(SpoolMemFile, RestoringFromEntriesTakesTheDataEntrysSize)
{
    CSpoolMem block(100);
    // With true the size comes from the data entry, so 100 is replaced by 3. The bytes themselves
    // are not read until the first hold.
    ASSERT_TRUE(block.Link(file.get(), MakeEntries({'1', '2', '3'}), true, CSpoolMem::StorageP));
    EXPECT_EQ(block.Size(), 3u);
    EXPECT_FALSE(block.IsAllocated());
    EXPECT_EQ(Held(block), "123");
}

TEST_F(SpoolMemFile, APersistencyOfTheWrongSizeIsRefused)
{
    CSpoolMem block(4);
    // The storage procedure declares a record of 32 bytes but the entry has none. The link is
    // refused with 2 and the block stays unlinked.
    EXPECT_FALSE(block.Link(file.get(), MakeEntries({'a'}), true, Declares32ByteRecord));
    EXPECT_EQ(block.SmResult(), 2);
    EXPECT_FALSE(block.IsLinked());
}

TEST_F(SpoolMemFile, AFailedReadLeavesTheBlockUnheldWithoutStorage)
{
    CSpoolMem block(4);
    ASSERT_TRUE(block.Link(file.get(), MakeEntries({'a', 'b'}), false, FailRead));
    EXPECT_FALSE(block.Hold());
    EXPECT_EQ(block.SmResult(), -36);
    EXPECT_FALSE(block.IsHeld());
    // The memory obtained for the failed read is given back, so no unfilled buffer can pass for
    // the block's data.
    EXPECT_FALSE(block.IsAllocated());
}

TEST_F(SpoolMemFile, AFailedWriteBackKeepsTheDataChangedAndInMemory)
{
    CSpoolMem block(4);
    ASSERT_TRUE(block.Link(file.get(), FailWrite));
    ASSERT_TRUE(block.Set('w'));
    // Freeing the memory after a failed write would lose the only copy of the data. The purge
    // therefore fails as a whole, and the block stays changed so that a later write can try again.
    EXPECT_FALSE(block.Purge());
    EXPECT_EQ(block.SmResult(), -34);
    EXPECT_TRUE(block.IsAllocated());
    EXPECT_TRUE(block.IsDirty());
    EXPECT_FALSE(block.Write());
    EXPECT_EQ(Held(block), "wwww");
}

TEST_F(SpoolMemFile, ReleaseOfAReadOnlyBlockWritesNothing)
{
    CSpoolMem block(4);
    ASSERT_TRUE(block.Link(file.get(), MakeEntries({'r', 'o', 'r', 'o'}), false, CSpoolMem::StorageP));
    block.SetReadOnly(true);
    ASSERT_TRUE(block.Hold());
    block.Get()[0] = 'X';
    // Both requests are ignored for a read-only block, yet the release itself succeeds. The 'X'
    // exists in memory alone, and the purge drops it, so the next hold reads the old bytes.
    EXPECT_TRUE(block.Release({.changed = true, .write = true}));
    EXPECT_FALSE(block.IsDirty());
    ASSERT_TRUE(block.Purge());
    EXPECT_EQ(Held(block), "roro");
}

TEST_F(SpoolMemFile, FreshEntriesOfAReadOnlyFileAreRefused)
{
    static_cast<void>(file->Close());
    ASSERT_EQ(file->Open(CFile::kPermRead, nullptr), 0);
    CSpoolMem block(4);
    // Fresh entries have to be reserved in the file, which a file opened for reading does not
    // allow. The second half shows the same result, -54, when the file is writable but the block
    // is read-only.
    EXPECT_FALSE(block.Link(file.get(), CSpoolMem::StorageP));
    EXPECT_EQ(block.SmResult(), -54);
    CSpoolMem readOnly(4);
    readOnly.SetReadOnly(true);
    static_cast<void>(file->Close());
    ASSERT_EQ(file->Open(CFile::kPermReadWrite, nullptr), 0);
    EXPECT_FALSE(readOnly.Link(file.get(), CSpoolMem::StorageP));
    EXPECT_EQ(readOnly.SmResult(), -54);
}

TEST_F(SpoolMemFile, LinkOperationsRefuseHeldAndLinkedBlocks)
{
    CSpoolMem block(4);
    ASSERT_TRUE(block.Hold());
    EXPECT_FALSE(block.Link(file.get(), CSpoolMem::StorageP));
    EXPECT_TRUE(block.Release());
    ASSERT_TRUE(block.Link(file.get(), CSpoolMem::StorageP));
    EXPECT_FALSE(block.Link(file.get(), CSpoolMem::StorageP));
    // Refusing a block that is already linked sets no error code, so the return value is the one
    // sign of it.
    EXPECT_EQ(block.SmResult(), 0);
    ASSERT_TRUE(block.Hold());
    // A held block's data may be in use through Get, so the operations that would drop or replace
    // it are refused and the link remains.
    EXPECT_FALSE(block.Unlink(true));
    EXPECT_FALSE(block.Discard());
    EXPECT_FALSE(block.Restore());
    EXPECT_TRUE(block.IsLinked());
    EXPECT_TRUE(block.Release());
}

TEST_F(SpoolMemFile, DestructionWritesBackUnlessAutoFree)
{
    CSmRef kept, freed;
    {
        CSpoolMem block(3);
        ASSERT_TRUE(block.Link(file.get(), CSpoolMem::StorageP));
        ASSERT_TRUE(block.Set('k'));
        // The reference is copied while the block lives, because the entries are examined after
        // its destruction.
        kept = block.SpoolFRef();
    }
    {
        CSpoolMem block(3);
        ASSERT_TRUE(block.Link(file.get(), CSpoolMem::StorageP));
        ASSERT_TRUE(block.Set('f'));
        // With this set, the destructor gives both entries back to the file instead of writing the
        // data into them.
        block.SetAutoFree(true);
        freed = block.SpoolFRef();
    }
    EXPECT_TRUE(file->EntryIsUsed(kept.DataR()));
    EXPECT_EQ(file->EntrySize(kept.DataR()), 3u);
    EXPECT_FALSE(file->EntryIsUsed(freed.DataR()));
    EXPECT_FALSE(file->EntryIsUsed(freed.PersR()));
}

TEST_F(SpoolMemFile, UnlinkWithoutFreeingKeepsTheDataInItsEntries)
{
    CSpoolMem block(5);
    ASSERT_TRUE(block.Link(file.get(), CSpoolMem::StorageP));
    ASSERT_TRUE(block.Set('u'));
    // Taken before Unlink, which resets the block's own reference to kNoEntry. Without the copy
    // the entries could not be found again.
    const CSmRef entries = block.SpoolFRef();
    // false keeps the entries in use, so the changed data is written to them before the link is
    // dropped.
    ASSERT_TRUE(block.Unlink(false));
    EXPECT_FALSE(block.IsLinked());
    EXPECT_EQ(block.SpoolFRef().DataR(), CSmRef::kNoEntry);

    CSpoolMem again(5);
    ASSERT_TRUE(again.Link(file.get(), entries, false, CSpoolMem::StorageP));
    EXPECT_EQ(Held(again), "uuuuu");
}

TEST_F(SpoolMemFile, RevertDropsTheChangeAtTheNextPurge)
{
    CSpoolMem block(2);
    ASSERT_TRUE(block.Link(file.get(), MakeEntries({'o', 'k'}), false, CSpoolMem::StorageP));
    ASSERT_TRUE(block.Set('x'));
    // Revert clears the mark for changed data but leaves the memory alone, so the block still
    // reads "xx". The purge then has nothing to write, and the following hold brings "ok" from the
    // entry.
    ASSERT_TRUE(block.Revert());
    EXPECT_EQ(Held(block), "xx");
    ASSERT_TRUE(block.Purge());
    EXPECT_EQ(Held(block), "ok");
}

TEST_F(SpoolMemFile, ResizeOfAStoredBlockKeepsItsPrefix)
{
    CSpoolMem block(4);
    ASSERT_TRUE(block.Link(file.get(), MakeEntries({'a', 'b', 'c', 'd'}), false, CSpoolMem::StorageP));
    // The block has no memory yet, so its 4 bytes must be read first to be kept; the 2 new ones
    // are zero. It counts as changed because the entry still has the old length.
    ASSERT_TRUE(block.Resize(6, {.keep = true}));
    EXPECT_TRUE(block.IsDirty());
    EXPECT_EQ(Held(block), std::string("abcd\0\0", 6));
    ASSERT_TRUE(block.Purge());
    // With lazy the block gets its new size without being loaded, and the next hold reads just the
    // first 2 bytes of the entry.
    ASSERT_TRUE(block.Resize(2, {.keep = true, .lazy = true}));
    EXPECT_FALSE(block.IsAllocated());
    EXPECT_EQ(Held(block), "ab");
}

TEST(SpoolMem, AnUnlinkedBlockIsPlainMemoryThatAPurgeDrops)
{
    CSpoolMem block(3);
    // Before the first hold a resize changes the size alone and allocates nothing, even with keep,
    // since there is no data to save.
    ASSERT_TRUE(block.Resize(5, {.keep = true}));
    EXPECT_FALSE(block.IsAllocated());
    ASSERT_TRUE(block.Set('z'));
    CHolder holder(&block);
    ASSERT_TRUE(holder.IsHeld());
    EXPECT_EQ(std::string(block.Get(), 5), "zzzzz");
    // Refused because holder still holds the block.
    EXPECT_FALSE(block.Purge());
}

TEST(SpoolMem, APurgedUnlinkedBlockComesBackAsZeroBytes)
{
    CSpoolMem block(3);
    ASSERT_TRUE(block.Set('z'));
    // There is no entry to write to, so the purge succeeds by dropping the data. The next hold
    // gets zeroed memory, not the 'z' bytes.
    ASSERT_TRUE(block.Purge());
    CHolder holder(&block);
    ASSERT_TRUE(holder.IsHeld());
    EXPECT_EQ(std::string(block.Get(), 3), std::string(3, '\0'));
}

TEST(SpoolMem, HoldsStampTheBlockFromTheAccessClock)
{
    CSpoolMem a(1), b(1);
    // NextAccess tells the coming stamp without using it up: the hold below gets exactly this
    // value. The clock is shared by the blocks, so touching b gives next + 1.
    const uint32_t next = CSpoolMem::NextAccess();
    ASSERT_TRUE(a.Hold());
    EXPECT_EQ(a.MostRecentAccess(), next);
    b.Touch();
    EXPECT_EQ(b.MostRecentAccess(), next + 1);
    EXPECT_EQ(CSpoolMem::NextAccess(), next + 2);
    EXPECT_TRUE(a.Release());
}

TEST(SpoolMem, CopyCompareAndSwapHoldBothBlocks)
{
    CSpoolMem a(4), b(6);
    ASSERT_TRUE(a.Set('a'));
    ASSERT_TRUE(b.Set('b'));
    int32_t order = 0;
    ASSERT_TRUE(a.Compare(b, order));
    // The first differing byte decides, 'a' against 'b', so the result is -1 although the sizes
    // differ.
    EXPECT_EQ(order, -1);

    a.SetUserData(CSpoolMem::kUser1, 11);
    ASSERT_TRUE(a.Swap(b));
    EXPECT_EQ(a.Size(), 6u);
    EXPECT_EQ(b.Size(), 4u);
    // Swap exchanges data and size, but the user data stays with its block.
    EXPECT_EQ(a.UserData(CSpoolMem::kUser1), 11);
    EXPECT_FALSE(a.IsHeld());
    EXPECT_FALSE(b.IsHeld());

    uint32_t count = 0;
    // The shorter block limits the copy: b has 4 bytes after the swap, so 4 bytes are replaced and
    // the last 2 of a remain 'b'.
    ASSERT_TRUE(a.Copy(b, &count));
    EXPECT_EQ(count, 4u);
    CHolder holder(&a);
    EXPECT_EQ(std::string(a.Get(), 6), "aaaabb");
}

TEST(SpoolMemDeathTest, CopiesEndTheProgram)
{
    CSpoolMem block(1);
    // The statement runs in a child process, so the test program goes on after it ends. The
    // expected text is a regular expression, which is why the parentheses in the second message
    // are escaped.
    EXPECT_DEATH({ CSpoolMem copy(block); }, "CSpoolMem: illegal copy constructor");
    EXPECT_DEATH(
        {
            CSpoolMem other(1);
            other = block;
        },
        "CSpoolMem: illegal operator=\\(\\)");
}
