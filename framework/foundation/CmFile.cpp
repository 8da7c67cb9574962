/*
 * Keeps numbered entries of varying size inside one file. A header identifies the file, a
 * directory record names two block chains, the entry table and the free list, and the data of an
 * entry lies in a chain of tagged blocks. Open loads the table into memory; the entry calls check
 * the number there and pass the record to the E methods, which walk, take or free blocks. Changes
 * to records gather in m_table and m_dir under two dirty flags until Flush or Close tidies the
 * free list and then writes the table and the directory record. Offsets and sizes are 32-bit,
 * which bounds the file.
 */
#include "framework/foundation/CmFile.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <array>
#include <cstring>

const char* const CCmFile::kDefaultFormat = "Generic Composite File";

namespace {

constexpr size_t kIdentLength = 243;
constexpr size_t kFormatOffset = 512;
constexpr size_t kTagWordOffset = 544;
constexpr size_t kKeyWordOffset = 548;
constexpr uint32_t kDefaultChunk = 2097152;
constexpr uint32_t kMinChunk = 65536;
// Room a rebuild needs on the volume beyond the copied data: header, directory record and slack.
constexpr uint64_t kRebuildReserve = 12292;

// 94 spaces, the version mark, 130 spaces.
constexpr std::array<char, kIdentLength + 1> MakeIdentification()
{
    // The array starts zeroed and the loops fill 243 characters (94 + 19 + 130), so the byte at
    // index 243 stays zero. Readers compare that zero too.
    std::array<char, kIdentLength + 1> text {};
    constexpr char kMark[] = "CCmFile::kIdentify4";
    for (size_t i = 0; i < kIdentLength; ++i)
        text[i] = ' ';
    // The bound leaves out the terminator of kMark, which would otherwise put a zero in the middle
    // of the text.
    for (size_t i = 0; i + 1 < sizeof kMark; ++i)
        text[94 + i] = kMark[i];
    return text;
}
constexpr std::array<char, kIdentLength + 1> kIdentification = MakeIdentification();

// Put32 and Get32 apply the same flip, so a word survives a round trip because flipping twice
// restores it. The memcpy lets p be unaligned, as it is free to be inside the raw char buffers.
void Put32(char* p, uint32_t v)
{
    v = PelixByteFlip_(v);
    std::memcpy(p, &v, 4);
}

uint32_t Get32(const char* p)
{
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return PelixByteFlip_(v);
}

void PutEntry(char* p, const CCmFile::SEntry& e)
{
    // Clearing first gives the three bytes after the used flag a fixed value and makes a free
    // entry a record of zeros, whatever size or offset it still holds in memory.
    std::memset(p, 0, CCmFile::kRecordSize);
    p[0] = char(e.used ? 1 : 0);
    Put32(p + 4, e.used ? e.size : 0);
    Put32(p + 8, e.used ? e.offset : 0);
}

CCmFile::SEntry GetEntry(const char* p)
{
    CCmFile::SEntry e;
    // Any nonzero byte becomes 1, because Open_ adds these flags up to count the used entries.
    e.used = p[0] != 0 ? 1 : 0;
    e.size = Get32(p + 4);
    e.offset = Get32(p + 8);
    return e;
}

// Follows a chain of blocks and notices when it comes back to an offset it passed (Brent's
// method: a remembered offset, moved to the current one after 1, 2, 4 ... steps), so a loop is found
// within twice its length and without memory per block. A chain longer than the file can hold
// blocks is refused too.
class CChainWalk {
public:
    CChainWalk(uint32_t start, uint32_t maxBlocks)
        : m_mark(start)
        , m_maxBlocks(maxBlocks)
    {
    }
    // True when next, the following block of the chain, closes a loop.
    bool Revisits(uint32_t next)
    {
        // For a chain A, B, C, B: B replaces A as the mark after one step, C is passed with the
        // mark kept for two steps, and the second B equals the mark. The count limit also ends a
        // chain that never returns to the mark.
        if (next == m_mark || ++m_blocks > m_maxBlocks)
            return true;
        if (++m_steps == m_power) {
            m_mark = next;
            // Doubling the distance means the mark sooner or later lies inside the loop and stays
            // there long enough for the walk to go round once.
            m_power *= 2;
            m_steps = 0;
        }
        return false;
    }

private:
    uint32_t m_mark;
    uint32_t m_maxBlocks;
    uint32_t m_blocks = 0;
    uint64_t m_steps = 0;
    uint64_t m_power = 1;
};

// A free block of the optimisation's table.
struct SFreeBlock {
    uint32_t offset;
    uint32_t length;
    // The tag the block had in the file, which need not be written again when it stays.
    CCmFile::STag tagged;
};

} // namespace

CCmFile::CCmFile(const CFileSp& spec)
    : CFile(spec)
{
}

CCmFile::CCmFile(CFileImage& image)
    : CFile(image)
{
}

// A failure while closing is lost here, so a caller that needs to know whether the last changes
// reached the file has to call Close itself.
CCmFile::~CCmFile()
{
    if (IsOpen())
        static_cast<void>(Close());
    DropTable_();
}

// Builds an empty composite file and leaves it closed; the caller opens it afterwards. The steps
// run as a chain in which the first failure skips the rest, and the tail then closes and deletes
// what was made.
int32_t CCmFile::Create(const CDynParms& parms, const char*, const char*, const char* format)
{
    if (IsOpen())
        return kErrInUse;
    const uint32_t count = parms.Prealloc();
    if (count == 0)
        return kErrGeneric;
    // The table, its tag and everything before the blocks must fit in 32-bit offsets. The product
    // is formed in 64 bits, so the later 32-bit count * kRecordSize cannot wrap.
    if (uint64_t(count) * kRecordSize + kBlocksOffset + kTagSize > UINT32_MAX)
        return kErrSize;
    if (format && std::strlen(format) > kMaxFormatLength)
        return kErrParam;
    // A failure here returns before the Delete at the end, which is reserved for a file this call
    // has created.
    if (int32_t result = CFile::Create(nullptr, nullptr); result != kErrNone)
        return result;
    int32_t result = CFile::Open(kPermReadWrite);
    if (result == kErrNone)
        result = OpenTable_(count, parms.ExpandF());
    if (result == kErrNone) {
        m_dir = SDirectory();
        // Both chains are marked used although they are empty: FreeE refuses an unused record, and
        // ReadDirectoryData rejects a file where either flag is missing.
        m_dir.directory.used = 1;
        m_dir.freeList.used = 1;
        m_dir.count = count;
        m_dir.growth = parms.ExpandF();
        m_fileSize = 0;
        // The file has to reach kBlocksOffset before the table is allocated, since with an empty
        // free list TakeBlocks_ places the new block at the current end.
        result = SetFileSize_(kBlocksOffset);
    }
    if (result == kErrNone)
        result = WriteHeader(format);
    if (result == kErrNone)
        result = AllocateE(m_dir.directory, count * kRecordSize);
    if (result == kErrNone)
        result = OptimizeEFree();
    if (result == kErrNone) {
        // Forces the write even where the steps above would leave the flag clear, because the
        // zeroed table has not been stored yet.
        m_dirChanged = true;
        result = FlushStructures();
    }
    DropTable_();
    const int32_t closed = CFile::Close();
    if (result == kErrNone)
        result = closed;
    if (result != kErrNone)
        static_cast<void>(Delete());
    return result;
}

int32_t CCmFile::Open(EPermission permission, const char* format)
{
    if (IsOpen())
        return kErrInUse;
    // Reset before anything can fail and not touched on the error path, so the position of the
    // damage can still be looked up after a failed Open.
    m_damagedAt = kNoDamage;
    if (int32_t result = CFile::Open(permission); result != kErrNone)
        return result;
    if (int32_t result = Open_(format); result != kErrNone) {
        DropTable_();
        // The base class Close is used on purpose: the Close of this class would try to write back
        // structures that were just found unusable.
        static_cast<void>(CFile::Close());
        return result;
    }
    // The flags are cleared last, so a file that is opened, read and closed again is not written
    // to.
    m_hint = 0;
    m_freeChanged = false;
    m_dirChanged = false;
    return kErrNone;
}

int32_t CCmFile::Open_(const char* format)
{
    // The size comes first because ReadTag and the range checks below measure offsets against
    // m_fileSize.
    if (int32_t result = GetSize(m_fileSize); result != kErrNone)
        return result;
    // A table has at least one record and so at least one block; a file that ends at kBlocksOffset
    // or before cannot hold it. This also keeps the subtraction further down from wrapping.
    if (m_fileSize <= kBlocksOffset)
        return kErrCompositeExpected;
    if (int32_t result = ValidateHeader(format); result != kErrNone)
        return result;
    if (int32_t result = ReadDirectoryData(); result != kErrNone)
        return result;
    // The count and the size of the directory entry describe the same table, so they must agree
    // before either is used to size memory.
    const uint64_t tableBytes = uint64_t(m_dir.count) * kRecordSize;
    if (tableBytes != m_dir.directory.size)
        return kErrGeneric;
    // The table and the free space must fit in the blocks of the file before any memory is taken.
    if (tableBytes + kTagSize > m_fileSize - kBlocksOffset || m_dir.freeList.size > m_fileSize)
        return Damaged_(m_fileSize);
    if (int32_t result = OpenTable_(m_dir.count, m_dir.growth); result != kErrNone)
        return result;
    CMemBlock raw(size_t(tableBytes), CMemPool::Data());
    if (!raw.IsValid())
        return kErrMemory;
    if (int32_t result = ReadE(m_dir.directory, raw.Get()); result != kErrNone)
        return result;
    uint32_t used = 0;
    // The loop allocates nothing: the storage stays where it is.
    const char* records = raw.Get();
    SEntry* entries = m_table->Entries();
    for (uint32_t n = 0; n < m_dir.count; ++n) {
        SEntry e = GetEntry(records + size_t(n) * kRecordSize);
        // Leftover size or offset words of a free record are dropped, so a free entry looks the
        // same in memory wherever it came from.
        if (!e.used)
            e = SEntry();
        else if (e.size > m_fileSize || (e.size > 0 && e.offset >= m_fileSize))
            return Damaged_(m_fileSize); // the entry's bytes lie past the end: the file was cut short
        else if (e.size > 0 && e.offset < kBlocksOffset)
            return Damaged_(m_dir.directory.offset);
        used += e.used;
        entries[n] = e;
    }
    // The records are the truth; a count that disagrees would keep UseFreeEntry from growing.
    m_dir.used = used;
    return ValidateOpen();
}

int32_t CCmFile::Flush()
{
    if (!m_table)
        return kErrStatus;
    // The order matters: tidying changes the head and size of the free list and sets m_dirChanged,
    // and FlushStructures then stores those values. With both flags clear neither step writes.
    int32_t result = OptimizeEFree();
    if (result == kErrNone)
        result = FlushStructures();
    if (result == kErrNone)
        result = CFile::Flush();
    return result;
}

// Closing an already closed file succeeds. The file is closed even when writing back fails, and
// that earlier error is the one returned.
int32_t CCmFile::Close()
{
    if (!IsOpen())
        return kErrNone;
    int32_t result = kErrNone;
    if (m_table) {
        result = OptimizeEFree();
        if (result == kErrNone)
            result = FlushStructures();
    }
    DropTable_();
    const int32_t closed = CFile::Close();
    return result != kErrNone ? result : closed;
}

// Works on an open or a closed file: a closed one is opened for reading and closed again. The
// buffer must have room for kMaxFormatLength + 1 characters, as the terminator is copied too.
int32_t CCmFile::GetFormat(char* format)
{
    const bool wasOpen = IsOpen();
    if (!wasOpen)
        if (int32_t result = CFile::Open(kPermRead); result != kErrNone)
            return result;
    char header[kHeaderSize];
    int32_t result = ReadAt_(0, header, kHeaderSize);
    if (result == kErrNone && std::memcmp(header, kIdentification.data(), kIdentLength + 1) != 0)
        result = kErrCompositeExpected;
    // Looking one character beyond the longest name tells a name of full length, which is followed
    // by its zero, from one that has no terminator in its field.
    const size_t length = strnlen(header + kFormatOffset, kMaxFormatLength + 1);
    if (result == kErrNone && length > kMaxFormatLength)
        result = kErrDamaged;
    if (result == kErrNone)
        std::memcpy(format, header + kFormatOffset, length + 1);
    if (!wasOpen)
        static_cast<void>(CFile::Close());
    return result;
}

// Compacts a closed file by copying its entries into a temporary file and exchanging the two.
// Entry numbers are kept, so numbers stored elsewhere stay valid.
int32_t CCmFile::Rebuild(const char* format, uint32_t chunk)
{
    if (IsOpen())
        return kErrInUse;
    if (Image())
        return kErrParam;
    bool readOnly = false;
    if (int32_t result = IsReadOnly(readOnly); result != kErrNone)
        return result;
    if (readOnly)
        return kErrPermission;
    CFileSp copySpec;
    if (int32_t result = CFileSp::MakeTemporarySpecSimilarTo(FileSpec(), copySpec); result != kErrNone)
        return result;
    CCmFile copy(copySpec);
    // A chunk of 0 gives 2097152 bytes and 10000 is raised to 65536; larger values are taken as
    // they are.
    chunk = chunk == 0 ? kDefaultChunk : std::max(chunk, kMinChunk);
    int32_t result = Rebuild_(copy, format, chunk);
    // Both files must be closed before the exchange. The result of a good copy was already taken
    // inside Rebuild_, so this Close matters when the copy stopped half way.
    static_cast<void>(copy.Close());
    static_cast<void>(Close());
    if (result == kErrNone)
        result = Exchange(FileSpec(), copySpec);
    // After the exchange the copy holds the old contents; before it, the original is untouched.
    static_cast<void>(CFile(copySpec).Delete());
    return result;
}

int32_t CCmFile::Rebuild_(CCmFile& copy, const char* format, uint32_t chunk)
{
    // The original is only read: whatever happens to the copy, it stays as it was.
    if (int32_t result = Open(kPermRead, nullptr); result != kErrNone)
        return result;
    SInfo info;
    if (int32_t result = GetInfo(info); result != kErrNone)
        return result;
    uint64_t available = 0;
    if (int32_t result = FreeSpaceOnVolume(available); result != kErrNone)
        return result;
    // Only the live part is copied, so the free bytes of the original are taken off the estimate.
    // Tags and slack stay counted.
    if (available <= uint64_t(m_fileSize - info.freeList.dataBytes) + kRebuildReserve)
        return kErrDiskFull;
    char ownFormat[kMaxFormatLength + 1] = {};
    if (!format) {
        if (int32_t result = GetFormat(ownFormat); result != kErrNone)
            return result;
        format = ownFormat;
    }
    // The copy starts with as many entries as the original, so the UseEntry calls below never have
    // to expand its directory.
    if (int32_t result = copy.Create(CDynParms(m_dir.count, m_dir.growth), nullptr, nullptr, format);
        result != kErrNone)
        return result;
    if (int32_t result = copy.Open(kPermReadWrite, nullptr); result != kErrNone)
        return result;
    // Starts at 1 so that a file whose entries are all empty still asks for a buffer of at least
    // one byte.
    uint32_t largest = 1;
    for (uint32_t n = 0; n < m_dir.count; ++n)
        largest = std::max(largest, EntrySize(n));
    CMemBlock buffer(std::min(largest, chunk), CMemPool::Data());
    if (!buffer.IsValid())
        return kErrMemory;
    CProgress progress(m_dir.count);
    for (uint32_t n = 0; n < m_dir.count; ++n) {
        if (EntryIsUsed(n)) {
            const uint32_t size = EntrySize(n);
            if (int32_t result = copy.UseEntry(n); result != kErrNone)
                return result;
            // Nothing is freed in the copy, so its free list stays empty and each nonempty entry
            // gets one contiguous block at the end.
            if (int32_t result = copy.AllocateEntry(n, size); result != kErrNone)
                return result;
            // An entry of 150000 bytes with a buffer of 65536 moves as 65536, 65536 and 18928. An
            // entry of size 0 skips the loop but stays used.
            for (uint32_t done = 0; done < size;) {
                const uint32_t piece = std::min(size - done, uint32_t(buffer.Size()));
                if (int32_t result = ReadEntryPartial(n, buffer.Get(), done, piece); result != kErrNone)
                    return result;
                if (int32_t result = copy.WriteEntryPartial(n, buffer.Get(), done, piece); result != kErrNone)
                    return result;
                done += piece;
            }
        }
        static_cast<void>(progress.Advance(nullptr, 1));
    }
    // This Close writes the table of the copy, so its result decides whether the copy may replace
    // the original.
    return copy.Close();
}

int32_t CCmFile::GetInfo(SInfo& info)
{
    info = SInfo();
    if (!m_table)
        return kErrStatus;
    info.used = m_dir.used;
    info.count = m_dir.count;
    info.growth = m_dir.growth;
    SEntryInfo* parts[2] = {&info.directory, &info.freeList};
    const SEntry* entries[2] = {&m_dir.directory, &m_dir.freeList};
    // The table and the free list are walked on disk, so a damaged chain makes this call fail,
    // with the counts above already filled in.
    for (int i = 0; i < 2; ++i) {
        SEntryInfo& part = *parts[i];
        part.used = 1;
        if (int32_t result = NavigateE(*entries[i], part.blocks, part.dataBytes, part.diskBytes);
            result != kErrNone)
            return result;
        // One block also counts as fragmented when it is longer than its data and tag, that is,
        // when it carries slack from TakeBlocks_.
        part.fragmented = part.blocks > 1 || (part.blocks == 1 && part.diskBytes > part.dataBytes + kTagSize);
    }
    return kErrNone;
}

// Claims the entry with exactly this number and grows the directory when the number lies beyond
// it. An entry already in use is refused.
int32_t CCmFile::UseEntry(uint32_t n)
{
    if (!m_table)
        return kErrStatus;
    if (n >= m_dir.count) {
        // n + 1 would wrap to 0 for this value.
        if (n == UINT32_MAX)
            return kErrParam;
        if (int32_t result = ExpandDirectory(n + 1); result != kErrNone)
            return result;
    }
    // The entry is looked up after the expansion, since appending to the table can move its
    // storage.
    if (int32_t result = SetEUsed((*m_table)[n]); result != kErrNone)
        return result;
    ++m_dir.used;
    m_dirChanged = true;
    return kErrNone;
}

// Picks a free number itself and returns it in n. The directory grows only when the count says
// that no entry is free.
int32_t CCmFile::UseFreeEntry(uint32_t& n)
{
    if (!m_table)
        return kErrStatus;
    if (m_dir.used >= m_dir.count) {
        if (m_dir.count == UINT32_MAX)
            return kErrTooMany;
        // Kept in a local because ExpandDirectory raises m_dir.count; the first of the new records
        // has the old count as its number.
        const uint32_t chosen = m_dir.count;
        if (int32_t result = ExpandDirectory(chosen + 1); result != kErrNone)
            return result;
        n = chosen;
        m_hint = chosen;
    } else {
        bool found = false;
        // A circular search from the hint: with 5 entries and a hint of 5 the candidates are 0, 1,
        // 2, 3, 4. The sum is formed in 64 bits so that it cannot wrap before the remainder is
        // taken.
        for (uint32_t i = 0; i < m_dir.count && !found; ++i) {
            const uint32_t candidate = uint32_t((uint64_t(m_hint) + i) % m_dir.count);
            if (!(*m_table)[candidate].used) {
                n = candidate;
                found = true;
            }
        }
        // The count promised a free entry but the table has none, so the two have come apart.
        if (!found)
            return kErrGeneric;
        m_hint = n + 1;
    }
    if (int32_t result = SetEUsed((*m_table)[n]); result != kErrNone)
        return result;
    ++m_dir.used;
    m_dirChanged = true;
    return kErrNone;
}

int32_t CCmFile::FreeEntry(uint32_t n)
{
    if (int32_t result = CheckEntry_(n); result != kErrNone)
        return result;
    if (int32_t result = FreeE((*m_table)[n]); result != kErrNone)
        return result;
    --m_dir.used;
    // The number just freed is the next one tried. Once nothing is used, numbering starts again at
    // 0.
    m_hint = m_dir.used > 0 ? n : 0;
    return kErrNone;
}

// Sets the size of an entry in use. A different size gives up the old blocks first, so the
// contents are not carried over; the same size leaves blocks and data alone.
int32_t CCmFile::AllocateEntry(uint32_t n, uint32_t size)
{
    if (int32_t result = CheckEntry_(n); result != kErrNone)
        return result;
    return AllocateE((*m_table)[n], size);
}

int32_t CCmFile::ReadEntry(uint32_t n, char* data)
{
    if (int32_t result = CheckEntry_(n); result != kErrNone)
        return result;
    return ReadE((*m_table)[n], data);
}

int32_t CCmFile::ReadEntry(uint32_t n, CMemBlock& block)
{
    if (int32_t result = CheckEntry_(n); result != kErrNone)
        return result;
    // The block may be larger than the entry but not smaller, because ReadE fills entry.size
    // bytes. The overload with a plain pointer leaves this to its caller.
    if (block.Size() < (*m_table)[n].size)
        return kErrBufferSize;
    return ReadE((*m_table)[n], block.Get());
}

int32_t CCmFile::WriteEntry(uint32_t n, const char* data)
{
    if (int32_t result = CheckEntry_(n); result != kErrNone)
        return result;
    return WriteE((*m_table)[n], data);
}

int32_t CCmFile::WriteEntry(uint32_t n, const CMemBlock& block)
{
    if (int32_t result = CheckEntry_(n); result != kErrNone)
        return result;
    if (block.Size() < (*m_table)[n].size)
        return kErrBufferSize;
    return WriteE((*m_table)[n], block.Get());
}

int32_t CCmFile::ReadEntryPartial(uint32_t n, char* data, uint32_t offset, uint32_t count)
{
    if (int32_t result = CheckEntry_(n); result != kErrNone)
        return result;
    return ReadEPartial((*m_table)[n], data, offset, count);
}

int32_t CCmFile::ReadEntryPartial(uint32_t n, CMemBlock& block, uint32_t offset, uint32_t count)
{
    // Here the block needs room for the piece alone, not for the whole entry: the piece is stored
    // from the start of the block, while offset applies to the entry.
    if (count > block.Size())
        return kErrBufferSize;
    return ReadEntryPartial(n, block.Get(), offset, count);
}

int32_t CCmFile::WriteEntryPartial(uint32_t n, const char* data, uint32_t offset, uint32_t count)
{
    if (int32_t result = CheckEntry_(n); result != kErrNone)
        return result;
    return WriteEPartial((*m_table)[n], data, offset, count);
}

int32_t CCmFile::WriteEntryPartial(uint32_t n, const CMemBlock& block, uint32_t offset, uint32_t count)
{
    if (count > block.Size())
        return kErrBufferSize;
    return WriteEntryPartial(n, block.Get(), offset, count);
}

bool CCmFile::EntryIsUsed(uint32_t n) const
{
    return m_table && n < m_dir.count && (*m_table)[n].used;
}

// Gives 0 for a closed file and a number out of range as well as for an empty entry; EntryIsUsed
// tells these apart.
uint32_t CCmFile::EntrySize(uint32_t n) const
{
    return m_table && n < m_dir.count ? (*m_table)[n].size : 0;
}

int32_t CCmFile::GetEntryInfo(uint32_t n, SEntryInfo& info)
{
    info = SEntryInfo();
    // A free or unknown entry is not an error: the caller gets an all-zero record with used at 0.
    if (!EntryIsUsed(n))
        return kErrNone;
    info.used = 1;
    if (int32_t result = NavigateE((*m_table)[n], info.blocks, info.dataBytes, info.diskBytes);
        result != kErrNone)
        return result;
    info.fragmented = info.blocks > 1 || (info.blocks == 1 && info.diskBytes > info.dataBytes + kTagSize);
    return kErrNone;
}

int32_t CCmFile::WriteHeader(const char* format)
{
    if (!format)
        format = kDefaultFormat;
    const size_t length = std::strlen(format);
    if (length > kMaxFormatLength)
        return kErrParam;
    char header[kHeaderSize] = {};
    // The terminator is not copied, but the zeroed header supplies it, just as it ends the format
    // name.
    std::memcpy(header, kIdentification.data(), kIdentLength);
    std::memcpy(header + kFormatOffset, format, length);
    Put32(header + kTagWordOffset, 0);
    Put32(header + kKeyWordOffset, 0);
    return WriteAt_(0, header, kHeaderSize);
}

// A null format accepts any name. The identification is tested first, so the other error codes are
// given only for files that carry it.
int32_t CCmFile::ValidateHeader(const char* format)
{
    char header[kHeaderSize];
    uint32_t count = kHeaderSize;
    if (int32_t result = SeekTo_(0); result != kErrNone)
        return result;
    if (int32_t result = Read(count, header, true); result != kErrNone)
        return result;
    // A short file is reported as not being a composite file, whereas ReadAt_ would have recorded
    // it as damaged.
    if (count < kHeaderSize || std::memcmp(header, kIdentification.data(), kIdentLength + 1) != 0)
        return kErrCompositeExpected;
    const char* name = header + kFormatOffset;
    if (strnlen(name, kMaxFormatLength + 1) > kMaxFormatLength)
        return kErrDamaged;
    if (format && std::strcmp(name, format) != 0)
        return kErrInvalidFormat;
    if (Get32(header + kTagWordOffset) != 0)
        return kErrTagCode;
    if (Get32(header + kKeyWordOffset) != 0)
        return kErrKeyCode;
    return kErrNone;
}

// Fills a local record and moves it to m_dir once it has passed, so a rejected record leaves m_dir
// as it was. The layout must match WriteDirectoryData: two entries at 0 and 12, then three words
// at 24, 28 and 32.
int32_t CCmFile::ReadDirectoryData()
{
    char raw[kDirectorySize];
    if (int32_t result = ReadAt_(kDirectoryOffset, raw, kDirectorySize); result != kErrNone)
        return result;
    SDirectory dir;
    dir.directory = GetEntry(raw);
    dir.freeList = GetEntry(raw + 12);
    dir.count = Get32(raw + 24);
    dir.used = Get32(raw + 28);
    dir.growth = Get32(raw + 32);
    if (dir.count == 0 || dir.used > dir.count || !dir.directory.used || !dir.freeList.used)
        return kErrGeneric;
    m_dir = dir;
    return kErrNone;
}

int32_t CCmFile::WriteDirectoryData()
{
    // Applies the same limits as the reader, so a record that the next Open would refuse on these
    // counts is not written.
    if (m_dir.count == 0 || m_dir.used > m_dir.count)
        return kErrGeneric;
    char raw[kDirectorySize] = {};
    PutEntry(raw, m_dir.directory);
    PutEntry(raw + 12, m_dir.freeList);
    Put32(raw + 24, m_dir.count);
    Put32(raw + 28, m_dir.used);
    Put32(raw + 32, m_dir.growth);
    return WriteAt_(kDirectoryOffset, raw, kDirectorySize);
}

// The gate for every chain walk: a tag that passes lies wholly within the file and its data fits
// in its block, so callers can use its lengths without checking them against the file again.
int32_t CCmFile::ReadTag(STag& tag, uint32_t offset)
{
    if (offset < kBlocksOffset || uint64_t(offset) + kTagSize > m_fileSize)
        return Damaged_(std::min(offset, m_fileSize));
    char raw[kTagSize];
    if (int32_t result = ReadAt_(offset, raw, kTagSize); result != kErrNone)
        return result;
    tag.length = Get32(raw);
    tag.dataLength = Get32(raw + 4);
    tag.next = Get32(raw + 8);
    // The length is tested first because the subtraction would wrap for a length below kTagSize.
    if (tag.length < kTagSize || tag.dataLength > tag.length - kTagSize)
        return Damaged_(offset);
    // A block that runs past the end: the file was cut short where it ends.
    if (uint64_t(offset) + tag.length > m_fileSize)
        return Damaged_(m_fileSize);
    return kErrNone;
}

int32_t CCmFile::WriteTag(const STag& tag, uint32_t offset)
{
    char raw[kTagSize];
    Put32(raw, tag.length);
    Put32(raw + 4, tag.dataLength);
    Put32(raw + 8, tag.next);
    return WriteAt_(offset, raw, kTagSize);
}

// Works on the record alone and starts it without blocks. The callers for numbered entries keep
// m_dir.used in step themselves, since the records of the table and the free list are not counted
// there.
int32_t CCmFile::SetEUsed(SEntry& entry)
{
    if (entry.used)
        return kErrCompositeDamaged;
    entry = SEntry();
    entry.used = 1;
    m_dirChanged = true;
    return kErrNone;
}

int32_t CCmFile::SetEFree(SEntry& entry)
{
    if (!entry.used)
        return kErrCompositeDamaged;
    entry = SEntry();
    m_dirChanged = true;
    return kErrNone;
}

// The entry must be in use, because FreeE rejects it otherwise. When no blocks can be had it stays
// in use with size 0.
int32_t CCmFile::AllocateE(SEntry& entry, uint32_t size)
{
    if (entry.used && entry.size == size)
        return kErrNone;
    if (int32_t result = FreeE(entry); result != kErrNone)
        return result;
    // Cannot fail at this point: FreeE has just cleared the used flag. It is set again because
    // freeing blocks resets the whole record.
    static_cast<void>(SetEUsed(entry));
    entry.size = size;
    if (size == 0)
        return kErrNone;
    uint32_t first = 0;
    if (int32_t result = TakeBlocks_(size, first); result != kErrNone) {
        entry.size = 0;
        return result;
    }
    entry.offset = first;
    return kErrNone;
}

// Returns in first the head of a chain that holds size data bytes, built from free blocks and, if
// they fall short, one new block at the end of the file. m_dir.freeList changes only after all
// tags are written, so a failed call leaves the record in memory at its state after the tidying.
int32_t CCmFile::TakeBlocks_(uint32_t size, uint32_t& first)
{
    // Merging before taking gives fewer and larger blocks. It can also shorten the file, so
    // m_fileSize and the free list are read afterwards.
    if (int32_t result = OptimizeEFree(); result != kErrNone)
        return result;
    uint32_t freeBytes = m_dir.freeList.size;
    uint32_t head = m_dir.freeList.offset;
    // The file would have to grow by the missing bytes and one tag, and must stay within 32-bit
    // offsets.
    if (freeBytes < size && uint64_t(m_fileSize) + (size - freeBytes) + kTagSize > UINT32_MAX)
        return kErrSize;
    // Fixed before the loop moves head on: the chain begins at the first free block or, without
    // any, where the new block will lie.
    const uint32_t start = freeBytes > 0 ? head : m_fileSize;
    // Take free blocks in list order; they are already chained to each other. Only the last one's
    // tag changes, so until it is written the free list on disk is the one the directory names.
    uint32_t needed = size;
    uint32_t last = 0;
    uint32_t lastTaken = 0;
    STag lastTag;
    CChainWalk walk(head, MaxBlocks_());
    while (freeBytes > 0 && needed > 0) {
        STag tag;
        if (ReadTag(tag, head) != kErrNone)
            return kErrDamaged;
        const uint32_t taken = std::min(tag.dataLength, needed);
        // The block holds more than the directory says is free in total, so the two disagree, and
        // going on would wrap freeBytes.
        if (taken > freeBytes)
            return kErrDamaged;
        needed -= taken;
        freeBytes -= taken;
        last = head;
        lastTaken = taken;
        lastTag = tag;
        head = tag.next;
        // The loop check is made only when head is about to be read; after the last block, next
        // can be 0.
        if (freeBytes > 0 && needed > 0 && walk.Revisits(head))
            return kErrDamaged;
    }
    int32_t result = kErrNone;
    if (freeBytes == 0) {
        head = 0;
        if (needed == 0) {
            // The list was used up exactly, so the last tag already ends the chain unless it still
            // names a successor.
            if (lastTag.next != 0) {
                lastTag.next = 0;
                result = WriteTag(lastTag, last);
            }
        } else {
            // The new block's tag is written before the last free block points at it; a failure
            // cuts the file back.
            const uint32_t oldEnd = m_fileSize;
            result = SetFileSize_(oldEnd + needed + kTagSize);
            if (result == kErrNone)
                result = WriteTag(STag {needed + kTagSize, needed, 0}, oldEnd);
            if (result == kErrNone && last != 0) {
                lastTag.next = oldEnd;
                result = WriteTag(lastTag, last);
            }
            if (result != kErrNone && m_fileSize != oldEnd)
                static_cast<void>(SetFileSize_(oldEnd));
        }
    } else {
        const uint32_t leftover = lastTag.dataLength - lastTaken;
        // A small rest is left in the block as slack instead of becoming a free block. It is lost
        // to the free list until FreeE gives the full length back. A rest of 0 comes here too,
        // where the rewritten tag cuts the chain.
        if (leftover <= kMaxSlack) {
            if (leftover > freeBytes)
                return kErrDamaged;
            freeBytes -= leftover;
            result = WriteTag(STag {lastTag.length, lastTaken, 0}, last);
        } else {
            // The split-off tag lies in the free block's data, so writing it changes nothing yet.
            const uint32_t split = last + kTagSize + lastTaken;
            result = WriteTag(STag {leftover, leftover - kTagSize, lastTag.next}, split);
            head = split;
            freeBytes -= kTagSize;
            if (result == kErrNone)
                result = WriteTag(STag {lastTaken + kTagSize, lastTaken, 0}, last);
        }
    }
    if (result != kErrNone)
        return result;
    m_dir.freeList.size = freeBytes;
    m_dir.freeList.offset = head;
    m_dirChanged = true;
    first = start;
    return kErrNone;
}

// Puts the whole chain in front of the free list: with an entry chain 2000, 3000 and an old head
// of 5000 the list becomes 2000, 3000, 5000. The list is then out of order until OptimizeEFree
// sorts it.
int32_t CCmFile::FreeE(SEntry& entry)
{
    if (!entry.used)
        return kErrCompositeDamaged;
    // An entry without blocks gives nothing back; the free list stays as it is.
    if (entry.size != 0 && entry.offset != 0) {
        const uint32_t oldHead = m_dir.freeList.offset;
        uint64_t total = 0;
        uint32_t at = entry.offset;
        CChainWalk walk(at, MaxBlocks_());
        for (;;) {
            STag tag;
            if (int32_t result = ReadTag(tag, at); result != kErrNone)
                return result;
            if (tag.next != 0 && tag.next != oldHead && walk.Revisits(tag.next))
                return kErrDamaged;
            // The whole block becomes available again, including slack that the entry did not use.
            tag.dataLength = tag.length - kTagSize;
            total += tag.dataLength;
            if (tag.next == 0)
                tag.next = oldHead;
            if (int32_t result = WriteTag(tag, at); result != kErrNone)
                return result;
            at = tag.next;
            // Reaching the old head means the entry's own blocks are done. With an empty free list
            // the old head is 0, which is the plain end of the chain.
            if (at == oldHead)
                break;
        }
        // More free bytes than the file has bytes means that some block was counted twice.
        if (total + m_dir.freeList.size > m_fileSize)
            return kErrDamaged;
        m_dir.freeList.size += uint32_t(total);
        m_dir.freeList.offset = entry.offset;
        m_freeChanged = true;
    }
    return SetEFree(entry);
}

// Calls transfer with the offset and tag of each block in chain order; any result other than
// kErrNone stops the walk and is returned. An offset of 0 makes no call and succeeds. A loop may
// be followed for a while before it is noticed, so transfer has to guard its own buffer.
template<typename Transfer> int32_t CCmFile::WalkChain_(const SEntry& entry, Transfer transfer)
{
    uint32_t at = entry.offset;
    CChainWalk walk(at, MaxBlocks_());
    while (at != 0) {
        STag tag;
        if (int32_t result = ReadTag(tag, at); result != kErrNone)
            return result;
        if (int32_t result = transfer(at, tag); result != kErrNone)
            return result;
        at = tag.next;
        if (at != 0 && walk.Revisits(at))
            return Damaged_(at);
    }
    return kErrNone;
}

int32_t CCmFile::ReadE(const SEntry& entry, char* data)
{
    uint32_t total = 0;
    const int32_t result = WalkChain_(entry, [&](uint32_t at, const STag& tag) {
        // Tested before reading, since data has room for entry.size bytes and a chain that is too
        // long would run past it.
        if (uint64_t(total) + tag.dataLength > entry.size)
            return Damaged_(at);
        const int32_t read = ReadAt_(at + kTagSize, data + total, tag.dataLength);
        total += tag.dataLength;
        return read;
    });
    if (result != kErrNone)
        return result;
    // A chain that ends early is damage as well; without this test the rest of the buffer would be
    // left unfilled unnoticed.
    return total == entry.size ? kErrNone : Damaged_(entry.offset);
}

// Stores data in the blocks the entry already has and changes no tag, so it can neither grow nor
// shrink the entry.
int32_t CCmFile::WriteE(const SEntry& entry, const char* data)
{
    uint32_t total = 0;
    const int32_t result = WalkChain_(entry, [&](uint32_t at, const STag& tag) {
        if (uint64_t(total) + tag.dataLength > entry.size)
            return kErrDamaged;
        const int32_t written = WriteAt_(at + kTagSize, data + total, tag.dataLength);
        total += tag.dataLength;
        return written;
    });
    if (result != kErrNone)
        return result;
    return total == entry.size ? kErrNone : kErrDamaged;
}

int32_t CCmFile::ReadEPartial(const SEntry& entry, char* data, uint32_t offset, uint32_t count)
{
    return TransferPartial_(entry, data, offset, count, false);
}

int32_t CCmFile::WriteEPartial(const SEntry& entry, const char* data, uint32_t offset, uint32_t count)
{
    // The cast only lets reading and writing share one routine; with write set, the bytes at data
    // are read and not changed.
    return TransferPartial_(entry, const_cast<char*>(data), offset, count, true);
}

// Moves count bytes from offset within the entry, across as many blocks as needed. With blocks of
// 100 and 200 bytes, offset 80 and count 50, it moves 20 bytes from position 80 of the first block
// and 30 from the start of the second.
int32_t CCmFile::TransferPartial_(
    const SEntry& entry, char* data, uint32_t offset, uint32_t count, bool write)
{
    if (uint64_t(offset) + count > entry.size)
        return kErrGeneric;
    if (count == 0 || entry.offset == 0)
        return kErrNone;
    uint32_t position = 0;
    uint32_t done = 0;
    const int32_t result = WalkChain_(entry, [&](uint32_t at, const STag& tag) {
        const uint64_t end = uint64_t(position) + tag.dataLength;
        const uint32_t wanted = offset + done;
        int32_t moved = kErrNone;
        if (done < count && end > wanted) {
            // Cannot wrap: blocks before this one were either skipped whole or used to their end,
            // so wanted is never below position while bytes remain.
            const uint32_t within = wanted - position;
            const uint32_t piece = std::min(count - done, tag.dataLength - within);
            moved = write ? WriteAt_(at + kTagSize + within, data + done, piece)
                          : ReadAt_(at + kTagSize + within, data + done, piece);
            done += piece;
        }
        position = uint32_t(std::min<uint64_t>(end, UINT32_MAX));
        // The count is done: stop the walk without reading further tags.
        return moved == kErrNone && done == count ? kErrCancelled : moved;
    });
    // kErrCancelled is the signal for an early stop and means success here.
    if (result == kErrCancelled)
        return kErrNone;
    if (result != kErrNone)
        return result;
    return done == count ? kErrNone : kErrDamaged;
}

int32_t CCmFile::NavigateE(const SEntry& entry, uint32_t& blocks, uint32_t& dataBytes, uint32_t& diskBytes)
{
    blocks = 0;
    dataBytes = 0;
    diskBytes = 0;
    uint64_t data = 0;
    uint64_t disk = 0;
    const int32_t result = WalkChain_(entry, [&](uint32_t, const STag& tag) {
        ++blocks;
        data += tag.dataLength;
        disk += tag.length;
        // Stopping once the blocks add up to more than the file also keeps both sums within 32
        // bits for the casts below.
        return disk > m_fileSize ? kErrDamaged : kErrNone;
    });
    if (result != kErrNone)
        return result;
    dataBytes = uint32_t(data);
    diskBytes = uint32_t(disk);
    return kErrNone;
}

// Rewrites the free list in file order with adjacent blocks joined and a free tail cut off. It
// does nothing unless FreeE has added blocks since the last run, so callers can invoke it freely.
int32_t CCmFile::OptimizeEFree()
{
    if (!m_freeChanged || m_dir.freeList.size == 0)
        return kErrNone;
    CDynTable<SFreeBlock> blocks(CDynParms(128, 128));
    if (!blocks.IsValid())
        return kErrMemory;
    const int32_t walked = WalkChain_(m_dir.freeList, [&](uint32_t at, const STag& tag) {
        const SFreeBlock block {at, tag.length, tag};
        return blocks.Append(&block) ? kErrNone : kErrMemory;
    });
    if (walked != kErrNone)
        return walked;
    blocks.Sort([](const SFreeBlock& a, const SFreeBlock& b) {
        // Comparing instead of subtracting gives the right sign for offsets that differ by more
        // than a signed 32-bit number can hold.
        return (a.offset > b.offset) - (a.offset < b.offset);
    });
    // Merge neighbours: a block that starts where the one before ends is absorbed by it.
    uint32_t merged = 0;
    for (uint32_t i = 0; i < blocks.Count(); ++i) {
        // Copied, because the table is compacted in place; merged never passes i, so a write lands
        // on a position that was already read.
        const SFreeBlock block = blocks[i];
        if (merged > 0) {
            SFreeBlock& previous = blocks[merged - 1];
            const uint64_t end = uint64_t(previous.offset) + previous.length;
            // Two free blocks overlap. This is found before any tag is written, so the list on
            // disk is unchanged.
            if (end > block.offset)
                return kErrDamaged;
            if (end == block.offset) {
                // The tag of the absorbed block turns into data space: with 12-byte tags, lengths
                // 100 and 50 make one block of 150 with 138 data bytes instead of 88 and 38.
                previous.length += block.length;
                continue;
            }
        }
        blocks[merged++] = block;
    }
    // A free block at the end of the file is cut off.
    if (merged > 0 && uint64_t(blocks[merged - 1].offset) + blocks[merged - 1].length == m_fileSize) {
        if (int32_t result = SetFileSize_(blocks[merged - 1].offset); result != kErrNone)
            return result;
        --merged;
    }
    uint32_t total = 0;
    for (uint32_t i = 0; i < merged; ++i) {
        const SFreeBlock& block = blocks[i];
        const STag tag {block.length, block.length - kTagSize, i + 1 < merged ? blocks[i + 1].offset : 0};
        // A tag is written only when its length, data length or successor changed, which saves
        // writes for blocks that were already in place.
        const bool kept = tag.length == block.tagged.length && tag.dataLength == block.tagged.dataLength
            && tag.next == block.tagged.next;
        if (!kept)
            if (int32_t result = WriteTag(tag, block.offset); result != kErrNone)
                return result;
        total += tag.dataLength;
    }
    m_dir.freeList.size = total;
    m_dir.freeList.offset = merged > 0 ? blocks[0].offset : 0;
    m_freeChanged = false;
    m_dirChanged = true;
    return kErrNone;
}

int32_t CCmFile::FlushStructures()
{
    if (!m_dirChanged)
        return kErrNone;
    if (!m_table)
        return kErrStatus;
    // The table goes first, so the directory record with its counts is written only after the
    // records it describes.
    if (int32_t result = WriteTable_(); result != kErrNone)
        return result;
    if (int32_t result = WriteDirectoryData(); result != kErrNone)
        return result;
    m_dirChanged = false;
    return kErrNone;
}

int32_t CCmFile::WriteTable_()
{
    // A directory entry that cannot hold every record would lose entries on the next open.
    if (uint64_t(m_dir.count) * kRecordSize != m_dir.directory.size)
        return kErrGeneric;
    // All records are laid out in one buffer, so the table is stored through WriteE like the data
    // of any entry, however many blocks it spans.
    CMemBlock raw(size_t(m_dir.count) * kRecordSize, CMemPool::Data());
    if (!raw.IsValid())
        return kErrMemory;
    char* records = raw.Get();
    const SEntry* entries = m_table->Entries();
    for (uint32_t n = 0; n < m_dir.count; ++n)
        PutEntry(records + size_t(n) * kRecordSize, entries[n]);
    return WriteE(m_dir.directory, records);
}

int32_t CCmFile::EnoughSpaceOnDisk(uint64_t bytes) const
{
    uint64_t available = 0;
    if (int32_t result = FreeSpaceOnVolume(available); result != kErrNone)
        return result;
    // Asks for 4096 bytes beyond the need, so a volume with exactly enough room is reported as
    // full.
    return available > bytes + 4096 ? kErrNone : kErrDiskFull;
}

// Makes room for at least wanted entries. A growth of 0 marks a directory of fixed size.
int32_t CCmFile::ExpandDirectory(uint32_t wanted)
{
    if (m_dir.growth == 0)
        return kErrCannotExpand;
    if (wanted <= m_dir.count)
        return kErrNone;
    // The step comes from the file: a damaged one must not make one use of an entry grow the table
    // by millions of records.
    const uint32_t added = std::max(std::min(m_dir.growth, kMaxGrowthStep), wanted - m_dir.count);
    const uint64_t newCount = uint64_t(m_dir.count) + added;
    if (newCount * kRecordSize > UINT32_MAX - kBlocksOffset)
        return kErrSize;
    const uint64_t addedBytes = uint64_t(added) * kRecordSize;
    // Free space inside the file covers part of the need, so only the rest is asked of the volume.
    if (addedBytes > m_dir.freeList.size) {
        if (int32_t result = EnoughSpaceOnDisk(addedBytes - m_dir.freeList.size); result != kErrNone)
            return result;
    }
    const SEntry zero;
    // The memory table grows first, because WriteTable_ reads as many records as the new count
    // says.
    if (!m_table->Append(&zero, added))
        return kErrMemory;
    // The grown table goes into blocks of its own and the directory record names them before the
    // old table's blocks are freed: a failure on the way leaves the file as it was.
    const uint32_t oldCount = m_dir.count;
    const SEntry oldDirectory = m_dir.directory;
    SEntry grown;
    grown.used = 1;
    grown.size = uint32_t(newCount * kRecordSize);
    int32_t result = TakeBlocks_(grown.size, grown.offset);
    bool taken = result == kErrNone;
    if (result == kErrNone) {
        // Entry and count change together, since WriteTable_ refuses a directory entry whose size
        // does not match the count.
        m_dir.directory = grown;
        m_dir.count = uint32_t(newCount);
        result = WriteTable_();
        if (result == kErrNone)
            result = WriteDirectoryData();
    }
    if (result != kErrNone) {
        m_dir.directory = oldDirectory;
        m_dir.count = oldCount;
        m_table->RemoveAt(oldCount, added);
        // Blocks that cannot be given back stay unused until the next rebuild.
        if (taken)
            static_cast<void>(FreeE(grown));
        return result;
    }
    // A copy is freed because FreeE resets the record it is given, and m_dir.directory now names
    // the new table.
    SEntry old = oldDirectory;
    m_dirChanged = true;
    return FreeE(old);
}

// The common gate of the calls by number: it separates a file without a table, a number out of
// range and an entry that is not in use.
int32_t CCmFile::CheckEntry_(uint32_t n) const
{
    if (!m_table)
        return kErrStatus;
    if (n >= m_dir.count)
        return kErrParam;
    return (*m_table)[n].used ? kErrNone : kErrCompositeDamaged;
}

// For offset 3000000000 the first move goes to 2147483647 and the second adds 852516353.
int32_t CCmFile::SeekTo_(uint32_t offset)
{
    // Positions are signed 32-bit: offsets past 2 GiB take two moves.
    if (offset <= uint32_t(INT32_MAX))
        return SetFilePos(kPosFromStart, int32_t(offset));
    if (int32_t result = SetFilePos(kPosFromStart, INT32_MAX); result != kErrNone)
        return result;
    return SetFilePos(kPosFromCurrent, int32_t(offset - uint32_t(INT32_MAX)));
}

// Succeeds only when all count bytes arrive, and turns an early end of file into damage at the
// first byte that could not be had.
int32_t CCmFile::ReadAt_(uint32_t offset, char* data, uint32_t count)
{
    if (count == 0)
        return kErrNone;
    uint32_t got = count;
    if (int32_t result = ReadAt(offset, got, data, true); result != kErrNone)
        return result == kErrEndOfFile ? Damaged_(offset) : result;
    return got == count ? kErrNone : Damaged_(uint64_t(offset) + got);
}

int32_t CCmFile::Damaged_(uint64_t at)
{
    // The first damage found is kept, as later ones may just follow from it. The cap keeps a real
    // position from being mistaken for kNoDamage.
    if (m_damagedAt == kNoDamage)
        m_damagedAt = uint32_t(std::min<uint64_t>(at, kNoDamage - 1));
    return kErrDamaged;
}

int32_t CCmFile::WriteAt_(uint32_t offset, const char* data, uint32_t count)
{
    if (count == 0)
        return kErrNone;
    uint32_t written = count;
    return WriteAt(offset, written, data);
}

// Changes of size go through here so that m_fileSize, which the range checks rely on, follows the
// real size; after a failure it keeps its old value.
int32_t CCmFile::SetFileSize_(uint32_t size)
{
    if (int32_t result = SetSize(size); result != kErrNone)
        return result;
    m_fileSize = size;
    return kErrNone;
}

int32_t CCmFile::OpenTable_(uint32_t count, uint32_t growth)
{
    DropTable_();
    // The in-memory table grows only when the directory does, by at most the capped step.
    if (PoolCreate(m_table, CDynParms(count, std::clamp(growth, 1u, kMaxGrowthStep))) != kErrNone)
        return kErrMemory;
    const SEntry zero;
    // Appending count zero records makes every entry number valid as an index at once, each entry
    // starting out free.
    if (!m_table->IsValid() || !m_table->Append(&zero, count)) {
        DropTable_();
        return kErrMemory;
    }
    return kErrNone;
}

// Setting the pointer to null matters beyond the delete: the other methods take a null m_table to
// mean that no directory is loaded. Calling this twice is harmless.
void CCmFile::DropTable_()
{
    delete m_table;
    m_table = nullptr;
}
