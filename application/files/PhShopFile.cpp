/*
 * Reads and writes the layout of a Photoshop file: a header, three sections that each start with
 * their length, a compression word and then the image planes one after another. The header and the
 * section lengths are read on first use and kept in members, from which the getters and the plane
 * offsets are served. For packed files LoadRowCounts adds a table of row sizes, which CheckPlanes
 * tests against the file size and ReadRows uses to find its rows. Create fills the same members
 * itself, so WriteRows can follow it at once.
 */
#include "application/files/PhShopFile.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"

#include "application/files/FileBytes.h"
#include "application/files/RLCompression.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>

CPhShopFile::CPhShopFile()
    : CPhShopFile(CFileSp())
{
}

CPhShopFile::CPhShopFile(CFileSp spec)
    : CFile(spec)
    , m_rowByteCounts(0, CMemPool::Data())
    , m_rowStarts(0, CMemPool::Data())
    , m_packed(0, CMemPool::Data())
{
    // Validity depends on having the unpacker, which ReadRows uses without a test of its own, so
    // callers check IsValid first.
    m_valid = PoolCreate(m_rl) == kErrNone;
}

CPhShopFile::~CPhShopFile()
{
    // The result is lost here. Code that must know whether the data reached the file calls Close
    // itself beforehand.
    static_cast<void>(Close());
    delete m_rl;
}

int32_t CPhShopFile::ReadAtPos(int64_t position, void* buffer, uint32_t count)
{
    // Positions are sums of lengths taken from the file, so they are carried in 64 bits and tested
    // here before being narrowed for SetFilePos. A damaged length thus ends in an error and not in
    // a wrapped position.
    if (position < 0 || position > INT32_MAX)
        return kErrDamagedMedia;
    if (const int32_t code = SetFilePos(kPosFromStart, int32_t(position)))
        return code;
    uint32_t n = count;
    if (const int32_t code = Read(n, static_cast<char*>(buffer)))
        return code;
    // Read can succeed with fewer bytes at the end of the file, and callers rely on a full buffer,
    // so a short read is an error.
    return n == count ? kErrNone : kErrDamagedMedia;
}

int32_t CPhShopFile::WriteAtPos(int64_t position, const void* buffer, uint32_t count)
{
    if (position < 0 || position > INT32_MAX)
        return kErrSize;
    if (const int32_t code = SetFilePos(kPosFromStart, int32_t(position)))
        return code;
    uint32_t n = count;
    if (const int32_t code = Write(n, static_cast<const char*>(buffer)))
        return code;
    // A short write without an error code is taken to mean that the disk is full.
    return n == count ? kErrNone : kErrDiskFull;
}

int32_t CPhShopFile::ReadHeader()
{
    if (m_headerRead)
        return kErrNone;
    // The bytes go into a local buffer first: after a failed read the members are unchanged and
    // the flag stays unset, so the next getter tries again.
    uint8_t h[kHeaderBytes];
    if (const int32_t code = ReadAtPos(0, h, kHeaderBytes))
        return code;
    // The file stores its numbers with the high byte first, and assembling them from bytes gives
    // the same result on every host.
    m_signature = imbytes::BE32(h);
    m_version = imbytes::BE16(h + 4);
    std::memcpy(m_reserved, h + 6, sizeof m_reserved);
    m_channels = imbytes::BE16(h + 12);
    m_rows = imbytes::BE32(h + 14);
    m_columns = imbytes::BE32(h + 18);
    m_depth = imbytes::BE16(h + 22);
    m_mode = imbytes::BE16(h + 24);
    m_headerRead = true;
    return kErrNone;
}

int32_t CPhShopFile::ReadSectionLengths()
{
    if (m_sectionsRead)
        return kErrNone;
    if (const int32_t code = ReadHeader())
        return code;
    uint8_t w[4];
    if (const int32_t code = ReadAtPos(26, w, 4))
        return code;
    m_colorModeLength = imbytes::BE32(w);
    // Each length is found only by skipping the section before it, so the reads must keep this
    // order. With lengths of 768, 100 and 0 the second length is at 798, the third at 902, the
    // compression word at 906 and the data at 908.
    const int64_t l = m_colorModeLength;
    if (const int32_t code = ReadAtPos(l + 30, w, 4))
        return code;
    m_resourcesLength = imbytes::BE32(w);
    const int64_t r = m_resourcesLength;
    if (const int32_t code = ReadAtPos(l + r + 34, w, 4))
        return code;
    m_layerMaskLength = imbytes::BE32(w);
    const int64_t m = m_layerMaskLength;
    if (const int32_t code = ReadAtPos(l + r + m + 38, w, 2))
        return code;
    m_compression = imbytes::BE16(w);
    m_dataStart = l + r + m + 40;
    // Packed data begins with a two-byte size for each row of each channel. With 3 channels of 200
    // rows the planes start 1200 bytes after m_dataStart; raw planes start right at it.
    m_firstPlane = m_dataStart + (m_compression ? int64_t(m_rows) * m_channels * 2 : 0);
    m_sectionsRead = true;
    return kErrNone;
}

int32_t CPhShopFile::Signature(uint32_t& value)
{
    // The value is assigned even when the read failed, here and in the getters below, so it means
    // something only after kErrNone.
    const int32_t code = ReadHeader();
    value = m_signature;
    return code;
}

int32_t CPhShopFile::Version(uint16_t& value)
{
    const int32_t code = ReadHeader();
    value = m_version;
    return code;
}

int32_t CPhShopFile::Rows(uint32_t& value)
{
    const int32_t code = ReadHeader();
    value = m_rows;
    return code;
}

int32_t CPhShopFile::Columns(uint32_t& value)
{
    const int32_t code = ReadHeader();
    value = m_columns;
    return code;
}

int32_t CPhShopFile::Channels(uint16_t& value)
{
    const int32_t code = ReadHeader();
    value = m_channels;
    return code;
}

int32_t CPhShopFile::Depth(uint16_t& value)
{
    const int32_t code = ReadHeader();
    value = m_depth;
    return code;
}

int32_t CPhShopFile::ColorMode(uint16_t& value)
{
    const int32_t code = ReadHeader();
    value = m_mode;
    return code;
}

int32_t CPhShopFile::ColorModeDataLength(uint32_t& value)
{
    const int32_t code = ReadSectionLengths();
    value = m_colorModeLength;
    return code;
}

int32_t CPhShopFile::ImageResourcesLength(uint32_t& value)
{
    const int32_t code = ReadSectionLengths();
    value = m_resourcesLength;
    return code;
}

int32_t CPhShopFile::LayerMaskLength(uint32_t& value)
{
    const int32_t code = ReadSectionLengths();
    value = m_layerMaskLength;
    return code;
}

int32_t CPhShopFile::Compression(uint16_t& value)
{
    const int32_t code = ReadSectionLengths();
    value = m_compression;
    return code;
}

int32_t CPhShopFile::WriteHeader()
{
    uint8_t h[kHeaderBytes];
    imbytes::PutBE32(h, m_signature);
    imbytes::PutBE16(h + 4, m_version);
    std::memcpy(h + 6, m_reserved, sizeof m_reserved);
    imbytes::PutBE16(h + 12, m_channels);
    imbytes::PutBE32(h + 14, m_rows);
    imbytes::PutBE32(h + 18, m_columns);
    imbytes::PutBE16(h + 22, m_depth);
    imbytes::PutBE16(h + 24, m_mode);
    return WriteAtPos(0, h, kHeaderBytes);
}

int32_t CPhShopFile::WriteSectionLengths()
{
    // Only the length words and the compression word are written, at the positions
    // ReadSectionLengths uses. The section contents are not, which suits the zero lengths Create
    // sets.
    uint8_t w[4];
    const int64_t l = m_colorModeLength;
    const int64_t r = m_resourcesLength;
    const int64_t m = m_layerMaskLength;
    imbytes::PutBE32(w, m_colorModeLength);
    if (const int32_t code = WriteAtPos(26, w, 4))
        return code;
    imbytes::PutBE32(w, m_resourcesLength);
    if (const int32_t code = WriteAtPos(l + 30, w, 4))
        return code;
    imbytes::PutBE32(w, m_layerMaskLength);
    if (const int32_t code = WriteAtPos(l + r + 34, w, 4))
        return code;
    imbytes::PutBE16(w, m_compression);
    return WriteAtPos(l + r + m + 38, w, 2);
}

int32_t CPhShopFile::Create(const uint8_t* data, uint32_t size, uint16_t channels, uint32_t rows,
    uint32_t columns, uint16_t depth, uint16_t mode)
{
    const uint64_t samples = uint64_t(rows) * channels * columns;
    // Checked before the file exists, because positions are limited to 31 bits: 3 channels of
    // 30000 by 30000 need 2700000000 bytes and are refused. One-bit samples go eight to a byte, so
    // 10 samples count as (10 + 8) / 8 = 2.
    const uint64_t fileSize = (depth == 1 ? (samples + 8) / 8 : samples) + kCreatedDataStart;
    if (fileSize > INT32_MAX)
        return kErrSize;
    // This return must stay ahead of the cleanup below, which would otherwise delete an existing
    // file that was the reason for the refusal.
    if (const int32_t code = CFile::Create("8BIM", "8BPS"))
        return code;
    int32_t code = Open(kPermReadWrite);
    if (code == kErrNone) {
        m_signature = FourCharCode("8BPS");
        m_version = 1;
        std::memset(m_reserved, 0, sizeof m_reserved);
        m_channels = channels;
        m_rows = rows;
        m_columns = columns;
        m_depth = depth;
        m_mode = mode;
        m_colorModeLength = m_resourcesLength = m_layerMaskLength = 0;
        m_compression = 0;
        // Marks the members as loaded, so that getters and ReadRows use these values and do not
        // read them back.
        m_headerRead = m_sectionsRead = true;
        m_dataStart = m_firstPlane = kCreatedDataStart;
        code = WriteHeader();
    }
    if (code == kErrNone)
        code = WriteSectionLengths();
    // The file gets its full size at once, so WriteRows can then fill the planes in any order.
    if (code == kErrNone)
        code = SetSize(uint32_t(fileSize));
    if (code == kErrNone && data && size)
        code = WriteAtPos(kCreatedDataStart, data, size);
    if (code != kErrNone) {
        static_cast<void>(Close());
        static_cast<void>(Delete());
        m_headerRead = m_sectionsRead = false;
    }
    return code;
}

int32_t CPhShopFile::ReadColorTable(uint8_t* table)
{
    if (const int32_t code = ReadSectionLengths())
        return code;
    // Any other length is refused, since the caller's buffer has room for exactly this many bytes.
    if (m_colorModeLength != kColorTableBytes)
        return kErrInvalidFormat;
    return ReadAtPos(30, table, kColorTableBytes);
}

int32_t CPhShopFile::LoadRowCounts()
{
    // The caller must have run ReadSectionLengths, which supplies the row and channel counts and
    // m_dataStart.
    const uint64_t entries = uint64_t(m_rows) * m_channels;
    if (m_rowByteCounts.Size() == 2 * entries && entries != 0)
        return kErrNone;
    // The format's own limits: 56 channels of at most 30000 rows.
    if (entries == 0 || m_channels > 56 || m_rows > 30000)
        return kErrInvalidFormat;
    if (!m_rowByteCounts.Resize(size_t(2 * entries), false)
        || !m_rowStarts.Resize(size_t(8 * entries), false))
        return kErrMemory;
    auto* counts = reinterpret_cast<uint8_t*>(m_rowByteCounts.Get());
    if (const int32_t code = ReadAtPos(m_dataStart, counts, uint32_t(2 * entries))) {
        // The table's size is what the test at the top goes by, so it is emptied to keep a failed
        // read from passing as loaded.
        m_rowByteCounts.Resize(0, false);
        return code;
    }
    auto* starts = reinterpret_cast<uint64_t*>(m_rowStarts.Get());
    uint64_t sum = 0;
    for (uint64_t i = 0; i < entries; ++i) {
        // Each start is the sum of the sizes before it, counted from m_firstPlane: sizes 5, 7 and
        // 4 give starts 0, 5 and 12.
        starts[i] = sum;
        sum += imbytes::BE16(counts + 2 * i);
    }
    return kErrNone;
}

int32_t CPhShopFile::CheckPlanes(uint32_t channels)
{
    if (const int32_t code = ReadSectionLengths())
        return code;
    uint32_t size = 0;
    if (const int32_t code = GetSize(size))
        return code;
    if (channels == 0 || channels > m_channels || m_firstPlane > int64_t(size))
        return kErrInvalidFormat;
    const uint64_t held = uint64_t(size) - uint64_t(m_firstPlane);
    // Planes are stored in channel order, so only the first ones, which the caller is going to
    // read, have to be present.
    const uint64_t rows = uint64_t(channels) * m_rows;
    if (m_compression == 0)
        return rows * m_columns <= held ? kErrNone : kErrInvalidFormat;
    if (const int32_t code = LoadRowCounts())
        return code;
    const auto* counts = reinterpret_cast<const uint8_t*>(m_rowByteCounts.Get());
    const auto* starts = reinterpret_cast<const uint64_t*>(m_rowStarts.Get());
    // Two packed bytes are reckoned to yield at most 129 samples, so a row of 1000 columns needs
    // at least 2 * (1128 / 129) = 16 bytes. A row with fewer could not be filled.
    const uint64_t least = 2 * ((uint64_t(m_columns) + 128) / 129);
    for (uint64_t i = 0; i < rows; ++i) {
        const uint64_t n = imbytes::BE16(counts + 2 * i);
        if (n < least || starts[i] + n > held)
            return kErrInvalidFormat;
    }
    return kErrNone;
}

int32_t CPhShopFile::ReadRows(
    uint32_t first, uint32_t channel, uint32_t count, uint8_t* buffer, uint32_t bufferSize)
{
    if (const int32_t code = ReadSectionLengths())
        return code;
    // The sum is formed in 64 bits, so a large first cannot wrap round and pass the test.
    if (!buffer || count < 1 || count > uint32_t(kMaxBandRows) || uint64_t(first) + count > m_rows
        || channel >= m_channels)
        return kErrParam;
    const uint64_t bytes = uint64_t(count) * m_columns;
    if (bytes > bufferSize)
        return kErrBufferSize;
    // All rows of one channel precede those of the next. With 100 columns and 50 rows, row 10 of
    // channel 2 lies 100 * (10 + 2 * 50) = 11000 bytes after m_firstPlane.
    if (m_compression == 0)
        return ReadAtPos(m_firstPlane + int64_t(m_columns) * (int64_t(first) + int64_t(channel) * m_rows),
            buffer, uint32_t(bytes));
    if (const int32_t code = LoadRowCounts())
        return code;
    const auto* counts = reinterpret_cast<const uint8_t*>(m_rowByteCounts.Get());
    const auto* starts = reinterpret_cast<const uint64_t*>(m_rowStarts.Get());
    const uint64_t index = uint64_t(first) + uint64_t(channel) * m_rows;
    uint64_t total = 0;
    // Packed rows of a channel follow one another without gaps, so the summed sizes allow the
    // whole band to be fetched in one read.
    for (uint32_t i = 0; i < count; ++i)
        total += imbytes::BE16(counts + 2 * (index + i));
    if (total > INT32_MAX)
        return kErrInvalidFormat;
    // The buffer only grows and is used again for the next band.
    if (m_packed.Size() < total && !m_packed.Resize(size_t(total), false))
        return kErrMemory;
    auto* packed = reinterpret_cast<uint8_t*>(m_packed.Get());
    if (const int32_t code = ReadAtPos(m_firstPlane + int64_t(starts[index]), packed, uint32_t(total)))
        return code;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t n = imbytes::BE16(counts + 2 * (index + i));
        if (const int32_t code = m_rl->Unpack(buffer + size_t(i) * m_columns, m_columns, packed, n))
            return code;
        // The step is the size from the table and not what Unpack consumed, so every row begins at
        // its recorded place.
        packed += n;
    }
    return kErrNone;
}

int32_t CPhShopFile::WriteRows(uint32_t first, uint32_t channel, uint32_t count, const uint8_t* buffer)
{
    // Unlike ReadRows, this does not load the section lengths: it relies on Create having set the
    // dimensions and m_firstPlane. The samples are stored raw, matching the compression of 0 set
    // there.
    if (!buffer || uint64_t(first) + count > m_rows || channel >= m_channels)
        return kErrParam;
    const uint64_t bytes = uint64_t(count) * m_columns;
    if (bytes > INT32_MAX)
        return kErrSize;
    return WriteAtPos(m_firstPlane + int64_t(m_columns) * (int64_t(first) + int64_t(channel) * m_rows),
        buffer, uint32_t(bytes));
}
