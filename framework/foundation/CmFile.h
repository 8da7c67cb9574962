// A composite file: one disk file holding numbered entries, each a byte string kept in a chain of
// blocks, behind a 584-byte header and a 72-byte directory record; freed blocks form a sorted free
// list. While open the directory table lives in memory and reaches the disk on Flush and Close.
// Numbers on disk are big-endian. A damaged file gives an error code (8, 1, 16), never a crash.
#pragma once

#include "framework/foundation/DynTable.h"
#include "framework/foundation/File.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdint>

class CDynParms;
class CMemBlock;

class CCmFile : public CFile {
public:
    static constexpr uint32_t kHeaderSize = 584;
    static constexpr uint32_t kDirectoryOffset = 584;
    static constexpr uint32_t kDirectorySize = 72;
    static constexpr uint32_t kBlocksOffset = 656;
    static constexpr uint32_t kTagSize = 12;
    static constexpr uint32_t kRecordSize = 12;
    // The most entries one expansion adds beyond those asked for, whatever step the file names.
    static constexpr uint32_t kMaxGrowthStep = 4096;
    // Leftover bytes up to this many stay in a block as slack instead of becoming a free block.
    static constexpr uint32_t kMaxSlack = 44;
    static constexpr uint32_t kMaxFormatLength = 31;
    static const char* const kDefaultFormat;

    // An entry record in host order; a record not in use has size and offset 0.
    struct SEntry {
        uint8_t used = 0;
        uint8_t reserved[3] = {};
        uint32_t size = 0;
        uint32_t offset = 0;
    };
    // A block tag in host order: the whole block's length, the entry bytes it holds, the next block.
    struct STag {
        uint32_t length = 0;
        uint32_t dataLength = 0;
        uint32_t next = 0;
    };
    // The directory record in host order. The free list is the pseudo-entry freeList: its size is
    // the free data bytes and its offset the head of the list.
    struct SDirectory {
        SEntry directory;
        SEntry freeList;
        uint32_t count = 0;
        uint32_t used = 0;
        uint32_t growth = 0;
    };
    struct SEntryInfo {
        uint8_t used = 0;
        // More than one block, or one block with slack.
        uint8_t fragmented = 0;
        uint32_t dataBytes = 0;
        uint32_t diskBytes = 0;
        uint32_t blocks = 0;
    };
    struct SInfo {
        uint32_t used = 0;
        uint32_t count = 0;
        uint32_t growth = 0;
        SEntryInfo directory;
        SEntryInfo freeList;
    };

    explicit CCmFile(const CFileSp& spec);
    // The composite file held by image (see CFileImage), which must outlive it.
    explicit CCmFile(CFileImage& image);
    ~CCmFile() override;

    // A new composite file with parms' preallocation as entry count and its step as growth step;
    // format null gives kDefaultFormat. The file is left closed; on failure it is deleted.
    [[nodiscard]] int32_t Create(
        const CDynParms& parms, const char* creator, const char* type, const char* format);
    // Opens and validates a composite file; format null accepts any format name.
    [[nodiscard]] int32_t Open(EPermission permission, const char* format);
    [[nodiscard]] int32_t Flush();
    // Always closes; the first failure of writing the structures or closing is returned.
    [[nodiscard]] int32_t Close();
    // The format name (at most 31 characters and the NUL); a closed file is opened for the query.
    [[nodiscard]] int32_t GetFormat(char* format);
    // Rewrites a closed file compactly through a temporary copy beside it, with every entry's number
    // and bytes; format null keeps the file's own; chunk 0 is 2 MiB, at least 64 KiB. The original
    // is replaced only once the copy is complete and flushed. An image is not rebuilt: 16.
    [[nodiscard]] int32_t Rebuild(const char* format, uint32_t chunk);

    [[nodiscard]] int32_t GetInfo(SInfo& info);
    [[nodiscard]] int32_t UseEntry(uint32_t n);
    [[nodiscard]] int32_t UseFreeEntry(uint32_t& n);
    [[nodiscard]] int32_t FreeEntry(uint32_t n);
    // Room for exactly size bytes; the data are kept only when the size does not change.
    [[nodiscard]] int32_t AllocateEntry(uint32_t n, uint32_t size);
    // Whole reads and writes: data holds EntrySize(n) bytes. Block forms: 21 for a smaller block.
    [[nodiscard]] int32_t ReadEntry(uint32_t n, char* data);
    [[nodiscard]] int32_t ReadEntry(uint32_t n, CMemBlock& block);
    [[nodiscard]] int32_t WriteEntry(uint32_t n, const char* data);
    [[nodiscard]] int32_t WriteEntry(uint32_t n, const CMemBlock& block);
    // count bytes from offset within entry n; 1 when offset + count passes the entry's size.
    [[nodiscard]] int32_t ReadEntryPartial(uint32_t n, char* data, uint32_t offset, uint32_t count);
    [[nodiscard]] int32_t ReadEntryPartial(uint32_t n, CMemBlock& block, uint32_t offset, uint32_t count);
    [[nodiscard]] int32_t WriteEntryPartial(uint32_t n, const char* data, uint32_t offset, uint32_t count);
    [[nodiscard]] int32_t WriteEntryPartial(
        uint32_t n, const CMemBlock& block, uint32_t offset, uint32_t count);
    bool EntryIsUsed(uint32_t n) const;
    uint32_t EntrySize(uint32_t n) const;
    // All zero for an entry not in use.
    [[nodiscard]] int32_t GetEntryInfo(uint32_t n, SEntryInfo& info);

    // Where the file was first found damaged since it was opened, as a byte offset from its start
    // (for a file cut short, the size it has); kNoDamage while nothing was found damaged.
    static constexpr uint32_t kNoDamage = UINT32_MAX;
    uint32_t DamagedAt() const { return m_damagedAt; }

    const SDirectory& DirData() const { return m_dir; }
    const CDynTable<SEntry>* DirTable() const { return m_table; }

protected:
    [[nodiscard]] int32_t WriteHeader(const char* format);
    [[nodiscard]] int32_t ValidateHeader(const char* format);
    [[nodiscard]] int32_t ReadDirectoryData();
    [[nodiscard]] int32_t WriteDirectoryData();
    // Tags are read only when they lie wholly inside the file and describe a block inside it.
    [[nodiscard]] int32_t ReadTag(STag& tag, uint32_t offset);
    [[nodiscard]] int32_t WriteTag(const STag& tag, uint32_t offset);
    [[nodiscard]] int32_t SetEUsed(SEntry& entry);
    [[nodiscard]] int32_t SetEFree(SEntry& entry);
    [[nodiscard]] int32_t AllocateE(SEntry& entry, uint32_t size);
    [[nodiscard]] int32_t FreeE(SEntry& entry);
    [[nodiscard]] int32_t ReadE(const SEntry& entry, char* data);
    [[nodiscard]] int32_t WriteE(const SEntry& entry, const char* data);
    [[nodiscard]] int32_t ReadEPartial(const SEntry& entry, char* data, uint32_t offset, uint32_t count);
    [[nodiscard]] int32_t WriteEPartial(
        const SEntry& entry, const char* data, uint32_t offset, uint32_t count);
    [[nodiscard]] int32_t NavigateE(
        const SEntry& entry, uint32_t& blocks, uint32_t& dataBytes, uint32_t& diskBytes);
    [[nodiscard]] int32_t OptimizeEFree();
    [[nodiscard]] int32_t FlushStructures();
    // 0 when the volume has more than bytes + 4096 bytes free, else -34.
    [[nodiscard]] int32_t EnoughSpaceOnDisk(uint64_t bytes) const;
    // Grows the directory to at least wanted entries; on failure the file and the table are as they
    // were.
    [[nodiscard]] int32_t ExpandDirectory(uint32_t wanted);
    // Checks a derived format makes once the directory is read; the composite file itself has none.
    [[nodiscard]] int32_t ValidateOpen() { return kErrNone; }

private:
    [[nodiscard]] int32_t CheckEntry_(uint32_t n) const;
    [[nodiscard]] int32_t SeekTo_(uint32_t offset);
    [[nodiscard]] int32_t ReadAt_(uint32_t offset, char* data, uint32_t count);
    [[nodiscard]] int32_t WriteAt_(uint32_t offset, const char* data, uint32_t count);
    [[nodiscard]] int32_t SetFileSize_(uint32_t size);
    // Notes at as the place of damage unless one was noted already; 8.
    [[nodiscard]] int32_t Damaged_(uint64_t at);
    // No sound chain has more blocks than the file can hold.
    uint32_t MaxBlocks_() const { return m_fileSize / kTagSize + 1; }
    // Takes size bytes of blocks from the free list or the end of the file, chained, and gives the
    // first; on failure the free list is as it was.
    [[nodiscard]] int32_t TakeBlocks_(uint32_t size, uint32_t& first);
    // Writes the table through the directory entry.
    [[nodiscard]] int32_t WriteTable_();
    // Walks the chain of entry; transfer(blockOffset, tag) is called for every block.
    template<typename Transfer> int32_t WalkChain_(const SEntry& entry, Transfer transfer);
    [[nodiscard]] int32_t TransferPartial_(
        const SEntry& entry, char* data, uint32_t offset, uint32_t count, bool write);
    [[nodiscard]] int32_t OpenTable_(uint32_t count, uint32_t growth);
    void DropTable_();
    [[nodiscard]] int32_t Open_(const char* format);
    [[nodiscard]] int32_t Rebuild_(CCmFile& copy, const char* format, uint32_t chunk);

    SDirectory m_dir;
    CDynTable<SEntry>* m_table = nullptr;
    bool m_freeChanged = false;
    bool m_dirChanged = false;
    uint32_t m_hint = 0;
    // Size of the disk file while open, kept so that every tag can be checked against it.
    uint32_t m_fileSize = 0;
    uint32_t m_damagedAt = kNoDamage;
};
