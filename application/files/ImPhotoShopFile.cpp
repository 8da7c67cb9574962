/*
 * Reads 8-bit Photoshop pictures in grayscale, indexed or RGB mode, raw or packed, into 32-bit
 * pixels. BeginRead walks the file's sections in order, checks the sizes and allocates the
 * buffers; ReadRow then hands each band to the raw or the packed reader, which fills one plane per
 * channel and has ConvertRow merge them. Colour planes take the first slots and alpha the last
 * one, whatever the mode. m_currentRow carries the position from call to call and moves only when
 * a band succeeds or rows are skipped.
 */
#include "application/files/ImPhotoShopFile.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"

#include "application/files/FileBytes.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kHeaderBytes = 26;
constexpr uint32_t kColorTableBytes = 768;
constexpr uint16_t kResolutionInfo = 0x03ED;
// The format's own limit on rows and columns.
constexpr uint32_t kMaxSide = 30000;

// File positions are passed as int32_t, so sums of lengths from the file are made in 64 bits and
// must pass here before they are narrowed.
bool FitsPosition(int64_t v)
{
    return v >= 0 && v <= INT32_MAX;
}

} // namespace

CImPhotoShopFile::CImPhotoShopFile(const CFileSp& spec, int32_t bandRows)
    : CImFile(spec, bandRows)
    , m_rowByteCounts(0, CMemPool::Data())
    , m_rowOffsets(0, CMemPool::Data())
    , m_packed {{0, CMemPool::Data()}, {0, CMemPool::Data()}, {0, CMemPool::Data()}, {0, CMemPool::Data()}}
    , m_planes {{0, CMemPool::Data()}, {0, CMemPool::Data()}, {0, CMemPool::Data()}, {0, CMemPool::Data()}}
{
    // A constructor has no code to return: a failed open only leaves m_isOpen false, and BeginRead
    // then answers kErrStatus.
    if (Open(kPermRead) == kErrNone) {
        m_formatCode = FourCharCode("8BPS");
        m_isOpen = true;
    }
}

CImPhotoShopFile::~CImPhotoShopFile()
{
    static_cast<void>(Close());
}

int32_t NewPhotoShopFile(CImFile*& made, const CFileSp& spec, int32_t bandRows, intptr_t)
{
    CImPhotoShopFile* reader = nullptr;
    if (const int32_t code = PoolCreate(reader, spec, bandRows); code != kErrNone)
        return code;
    made = reader;
    return kErrNone;
}

bool CImPhotoShopFile::Allocate(CMemBlock& block, uint64_t size)
{
    // Where size_t has 32 bits, a larger size is refused rather than cut short by the cast.
    return block.IsValid() && size <= SIZE_MAX && block.Resize(size_t(size), false);
}

int32_t CImPhotoShopFile::BeginRead(bool headerOnly)
{
    if (!m_isOpen || !CFile::IsOpen())
        return kErrStatus;
    // Cleared first, so that a BeginRead that fails part way leaves a reader that refuses rows.
    m_isPrepared = false;
    m_headerOnly = headerOnly;
    uint8_t h[kHeaderBytes];
    int32_t got = 0;
    if (ReadAt(0, h, kHeaderBytes, got) != kErrNone)
        return kErrDamagedMedia;
    const uint32_t channels = imbytes::BE16(h + 12);
    const uint32_t rows = imbytes::BE32(h + 14);
    const uint32_t columns = imbytes::BE32(h + 18);
    const uint32_t depth = imbytes::BE16(h + 22);
    const uint32_t mode = imbytes::BE16(h + 24);
    // Every sample is read as one byte: other depths are refused rather than misread.
    if (imbytes::BE32(h) != FourCharCode("8BPS") || mode > 16 || channels > 32 || depth != 8)
        return kErrInvalidFormat;
    if (rows < 1 || rows > kMaxSide || columns < 1 || columns > kMaxSide)
        return kErrInvalidFormat;
    // The size is stored before the colour mode is judged, so Width and Height answer even for a
    // file refused for its mode.
    m_height = int32_t(rows);
    m_width = int32_t(columns);
    m_colorMode = int32_t(mode);
    // At most four channels are used; a five-channel file reports 32 bits per pixel. The full
    // count in channels is still needed below to find where the packed rows begin.
    m_channelCount = int32_t(std::min(channels, 4u));
    m_bitsPerPixel = 8 * m_channelCount;
    if (mode < 1 || mode > 3)
        return kErrInvalidFormat;

    uint8_t word[4];
    if (const int32_t code = ReadAt(26, word, 4, got))
        return code;
    const int64_t colorData = imbytes::BE32(word);
    if (!FitsPosition(colorData + 30))
        return kErrInvalidFormat;
    // The colour data's length is at 26 and its bytes start at 30, so the resources' length
    // follows at 30 + colorData. An RGB file without colour data has it at 30, one with a 768-byte
    // table at 798.
    if (const int32_t code = ReadAt(int32_t(colorData + 30), word, 4, got))
        return code;
    const int64_t resources = imbytes::BE32(word);
    const int64_t resourcesEnd = colorData + 34 + resources;
    if (!FitsPosition(resourcesEnd))
        return kErrInvalidFormat;
    for (int64_t block = colorData + 34; block < resourcesEnd;) {
        uint8_t b[12];
        if (!FitsPosition(block + 12))
            return kErrInvalidFormat;
        if (const int32_t code = ReadAt(int32_t(block), b, 12, got))
            return code;
        const int64_t size = imbytes::BE32(b + 8);
        if (imbytes::BE32(b) == FourCharCode("8BIM") && imbytes::BE16(b + 4) == kResolutionInfo) {
            uint8_t r[16];
            if (const int32_t code = ReadAt(int32_t(block + 12), r, 16, got))
                return code;
            // The value is 16.16 fixed point: 0x00480000 gives 72.0. Without this block the
            // resolutions keep their defaults.
            m_horzResolution = float(double(int32_t(imbytes::BE32(r))) / 65536.0);
            m_vertResolution = float(double(int32_t(imbytes::BE32(r + 8))) / 65536.0);
            break;
        }
        // Each turn moves on by at least 12 bytes, even for a size of 0, so the loop ends.
        block += 12 + size;
    }
    // The position comes from the section's declared length, not from where the loop stopped, so
    // leaving it early does no harm.
    if (const int32_t code = ReadAt(int32_t(resourcesEnd), word, 4, got))
        return code;
    // The section after the resources is jumped over by its length; the two-byte compression code
    // follows it.
    const int64_t compressionAt = resourcesEnd + 4 + int64_t(imbytes::BE32(word));
    if (!FitsPosition(compressionAt + 2))
        return kErrInvalidFormat;
    if (const int32_t code = ReadAt(int32_t(compressionAt), word, 2, got))
        return code;
    const uint32_t compression = imbytes::BE16(word);
    if (compression > 1)
        return kErrInvalidFormat;
    m_compression = int32_t(compression);
    const int64_t dataStart = compressionAt + 2;
    uint32_t fileSize = 0;
    if (GetSize(fileSize) != kErrNone)
        return kErrDamagedMedia;
    // The planes the bands read: colour channels and alpha, or, for a file the band readers will
    // refuse, what channels it has. Their rows must come from the file's bytes.
    bool alpha = false;
    const int32_t colours = NeededPlanes(alpha);
    const uint64_t planesRead = colours > 0 ? uint64_t(colours + (alpha ? 1 : 0)) : uint64_t(m_channelCount);
    if (planesRead == 0)
        return kErrInvalidFormat;
    // Raw planes have a known size, so a truncated file is refused before any buffer is made, with
    // headerOnly as well. An RGB picture of 100 by 50 without alpha needs 15000 bytes from
    // dataStart. Four planes of the largest size pass 32 bits, hence the 64-bit product.
    if (m_compression == 0
        && uint64_t(dataStart) + planesRead * uint64_t(m_width) * uint64_t(m_height) > fileSize)
        return kErrInvalidFormat;

    // A header-only open of a packed file returns before its row counts are read, so those remain
    // unchecked.
    if (headerOnly) {
        m_isPrepared = true;
        return kErrNone;
    }
    if (m_bandRows == 0)
        m_bandRows = m_height;
    const uint64_t w = uint64_t(m_width);
    const uint64_t bandRows = uint64_t(std::min(m_bandRows, m_height));
    // A raw band is read whole into each plane, while a packed band reuses the plane for one
    // unpacked row at a time. For a width of 100 and 8 rows that is 800 bytes against 200.
    const uint64_t planeBytes = m_compression == 0 ? w * bandRows : 2 * w;
    const int planes = m_colorMode == 3 ? kPlanes : 2;
    // RGB fills every slot; the other modes allocate only the first and the last. The blocks
    // between stay empty, which ReadRawBand recognises by their size.
    for (int k = 0; k < kPlanes; ++k)
        if ((k < planes - 1 || k == kPlanes - 1) && !Allocate(m_planes[k], planeBytes))
            return kErrMemory;
    if (m_compression == 0) {
        if (!FitsPosition(dataStart))
            return kErrInvalidFormat;
        m_dataStart = int32_t(dataStart);
        m_isPrepared = true;
        return kErrNone;
    }
    // Packed: one 16-bit byte count per row per channel read, then the rows one after another.
    const uint64_t entries = uint64_t(m_height) * uint64_t(m_channelCount);
    if (!Allocate(m_rowByteCounts, 2 * entries) || !Allocate(m_rowOffsets, 4 * entries))
        return kErrMemory;
    if (!FitsPosition(dataStart + int64_t(2 * entries)))
        return kErrInvalidFormat;
    auto* counts = reinterpret_cast<uint16_t*>(m_rowByteCounts.Get());
    auto* offsets = reinterpret_cast<uint32_t*>(m_rowOffsets.Get());
    if (ReadAt(int32_t(dataStart), counts, int32_t(2 * entries), got) != kErrNone)
        return kErrDamagedMedia;
    // The file holds counts for all its channels, also those beyond the four read. With 5 channels
    // and 10 rows the table takes 100 bytes although only 80 were read, and the first packed row
    // starts after all 100.
    int64_t offset = dataStart + int64_t(m_height) * int64_t(channels) * 2;
    // Each header of a packed row gives at most 129 bytes, so a row of the planes read takes at
    // least two bytes per 129 columns, all inside the file.
    const uint64_t leastPacked = 2 * ((w + 128) / 129);
    const uint64_t readEntries = planesRead * uint64_t(m_height);
    for (uint64_t i = 0; i < entries; ++i) {
        // The counts arrive big-endian and are turned to the machine's order in place; the band
        // reader uses them directly.
        counts[i] = imbytes::BE16(reinterpret_cast<const uint8_t*>(&counts[i]));
        // A packed row never needs more than twice the width: more would overflow its slot.
        if (counts[i] > 2 * w || !FitsPosition(offset + counts[i]))
            return kErrInvalidFormat;
        // Only rows that will be read are held to these two limits. A grayscale file with three
        // channels uses two, so the third may lie past the file's end.
        if (i < readEntries && (counts[i] < leastPacked || uint64_t(offset) + counts[i] > fileSize))
            return kErrInvalidFormat;
        offsets[i] = uint32_t(offset);
        offset += counts[i];
    }
    // Each packed row gets a fixed slot of twice the width, the same bound the counts were checked
    // against, so no row can run into the next slot.
    for (int k = 0; k < kPlanes; ++k)
        if ((k < planes - 1 || k == kPlanes - 1) && !Allocate(m_packed[k], 2 * w * bandRows))
            return kErrMemory;
    m_isPrepared = true;
    return kErrNone;
}

int32_t CImPhotoShopFile::SkipRows(int32_t count)
{
    if (m_headerOnly || !m_isOpen || !m_isPrepared)
        return kErrStatus;
    if (count <= 0)
        return kErrNone;
    if (m_currentRow > m_height)
        return kErrStatus;
    // Skipping moves only the row number and reads nothing. The sum is made in 64 bits and stops
    // at the height, after which ReadRow answers kErrStatus.
    m_currentRow = int32_t(std::min(int64_t(m_currentRow) + count, int64_t(m_height)));
    return kErrNone;
}

int32_t CImPhotoShopFile::NeededPlanes(bool& alpha) const
{
    // The channel after the colours is taken as alpha. RGB with 4 channels gives 3 planes and
    // alpha, with 2 channels 0, which the callers treat as a refusal; grayscale with 2 gives 1 and
    // alpha.
    if (m_colorMode == 3) {
        alpha = m_channelCount >= 4;
        return m_channelCount < 3 ? 0 : 3;
    }
    alpha = m_channelCount >= 2;
    return m_channelCount < 1 ? 0 : 1;
}

int32_t CImPhotoShopFile::ReadColorTable(uint8_t* table)
{
    uint8_t word[4];
    int32_t got = 0;
    if (ReadAt(26, word, 4, got) != kErrNone)
        return kErrDamagedMedia;
    // ConvertRow indexes the table with any byte value, so only the full 3 x 256 bytes will do.
    if (imbytes::BE32(word) != kColorTableBytes)
        return kErrInvalidFormat;
    return ReadAt(30, table, int32_t(kColorTableBytes), got) == kErrNone ? kErrNone : kErrDamagedMedia;
}

void CImPhotoShopFile::ConvertRow(
    const uint8_t* const* planes, bool alpha, const uint8_t* table, uint32_t* out) const
{
    const int32_t alphaPlane = kPlanes - 1;
    for (int32_t x = 0; x < m_width; ++x) {
        // A picture without an alpha channel gets 0 in the top byte.
        const uint32_t a = alpha ? planes[alphaPlane][x] : 0;
        uint32_t r;
        uint32_t g;
        uint32_t b;
        if (m_colorMode == 3) {
            r = planes[0][x];
            g = planes[1][x];
            b = planes[2][x];
        } else if (m_colorMode == 2) {
            const uint32_t i = planes[0][x];
            // The table is stored as 256 reds, 256 greens and 256 blues: index 5 takes bytes 5,
            // 261 and 517.
            r = table[i];
            g = table[256 + i];
            b = table[512 + i];
        } else {
            r = g = b = planes[0][x];
        }
        out[x] = a << 24 | r << 16 | g << 8 | b;
    }
}

int32_t CImPhotoShopFile::PrepareBand(int32_t& colours, bool& alpha, uint8_t* table)
{
    colours = NeededPlanes(alpha);
    if (colours == 0)
        return kErrInvalidFormat;
    // Only indexed mode fills the table. In the other modes the caller's buffer stays unset, and
    // ConvertRow does not read it.
    if (m_colorMode == 2)
        return ReadColorTable(table);
    return kErrNone;
}

int32_t CImPhotoShopFile::ReadRawBand(int32_t first, int32_t rows, void* destination, int32_t stride)
{
    bool alpha = false;
    int32_t colours = 0;
    uint8_t table[kColorTableBytes];
    if (const int32_t code = PrepareBand(colours, alpha, table))
        return code;
    const int32_t alphaChannel = colours;
    const int32_t alphaPlane = kPlanes - 1;
    const int64_t w = m_width;
    for (int32_t k = 0; k < colours + (alpha ? 1 : 0); ++k) {
        // In the file alpha comes right after the colours, in memory it has the last slot: for
        // grayscale, channel 1 goes to plane kPlanes - 1.
        const int32_t channel = k < colours ? k : alphaChannel;
        const int32_t plane = k < colours ? k : alphaPlane;
        // Each channel is stored whole, one after another. In a picture of 100 by 50, row 10 of
        // channel 2 lies (2 * 50 + 10) * 100 = 11000 bytes past m_dataStart.
        const int64_t at = int64_t(m_dataStart) + (int64_t(channel) * m_height + first) * w;
        int32_t got = 0;
        if (!FitsPosition(at)
            || ReadAt(int32_t(at), m_planes[plane].Get(), int32_t(rows * w), got) != kErrNone)
            return kErrDamagedMedia;
    }
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* planes[kPlanes] = {};
        // Slots that were not allocated keep a null pointer; ConvertRow does not touch them in the
        // modes that leave them empty.
        for (int k = 0; k < kPlanes; ++k)
            if (m_planes[k].Size() != 0)
                planes[k] = reinterpret_cast<const uint8_t*>(m_planes[k].Get()) + size_t(y) * size_t(w);
        auto* out = reinterpret_cast<uint32_t*>(static_cast<char*>(destination) + size_t(y) * size_t(stride));
        ConvertRow(planes, alpha, table, out);
    }
    return kErrNone;
}

int32_t CImPhotoShopFile::ReadPackedBand(int32_t first, int32_t rows, void* destination, int32_t stride)
{
    bool alpha = false;
    int32_t colours = 0;
    uint8_t table[kColorTableBytes];
    if (const int32_t code = PrepareBand(colours, alpha, table))
        return code;
    const int32_t alphaPlane = kPlanes - 1;
    const int32_t channels = colours + (alpha ? 1 : 0);
    const auto* counts = reinterpret_cast<const uint16_t*>(m_rowByteCounts.Get());
    const auto* offsets = reinterpret_cast<const uint32_t*>(m_rowOffsets.Get());
    const size_t slot = 2 * size_t(m_width);
    // The band's packed rows are all read first and unpacked afterwards. Counts and offsets are
    // ordered by channel, then row, hence the index k * height + r.
    for (int32_t r = first; r < first + rows; ++r)
        for (int32_t k = 0; k < channels; ++k) {
            const int32_t plane = k < colours ? k : alphaPlane;
            const size_t i = size_t(k) * size_t(m_height) + size_t(r);
            char* into = m_packed[plane].Get() + size_t(r - first) * slot;
            int32_t got = 0;
            const int32_t code = m_colorMode == 3 ? ReadNext(int32_t(offsets[i]), into, counts[i], got)
                                                  : ReadAt(int32_t(offsets[i]), into, counts[i], got);
            if (code != kErrNone)
                return kErrDamagedMedia;
        }
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* planes[kPlanes] = {};
        for (int32_t k = 0; k < channels; ++k) {
            const int32_t plane = k < colours ? k : alphaPlane;
            const size_t i = size_t(k) * size_t(m_height) + size_t(first + y);
            // The plane holds a single row, so ConvertRow must use it before the next y overwrites
            // it.
            auto* unpacked = reinterpret_cast<uint8_t*>(m_planes[plane].Get());
            const auto* packed = reinterpret_cast<const uint8_t*>(m_packed[plane].Get()) + size_t(y) * slot;
            if (UnpackRow(packed, unpacked, counts[i]) != kErrNone)
                return kErrStatus;
            planes[plane] = unpacked;
        }
        auto* out = reinterpret_cast<uint32_t*>(static_cast<char*>(destination) + size_t(y) * size_t(stride));
        ConvertRow(planes, alpha, table, out);
    }
    return kErrNone;
}

int32_t CImPhotoShopFile::ReadRow(void* destination, int32_t stride)
{
    if (m_headerOnly || !m_isOpen || !m_isPrepared || m_currentRow >= m_height || !destination
        || int64_t(stride) < 4 * int64_t(m_width))
        return kErrStatus;
    // The last band may be shorter: 100 rows in bands of 32 leave 4 for the fourth call.
    const int32_t rows = std::min(m_bandRows, m_height - m_currentRow);
    if (rows <= 0)
        return kErrStatus;
    if (m_colorMode < 1 || m_colorMode > 3)
        return kErrInvalidFormat;
    const int32_t code = m_compression == 0 ? ReadRawBand(m_currentRow, rows, destination, stride)
                                            : ReadPackedBand(m_currentRow, rows, destination, stride);
    // After a failure the row number stays, so another call tries the same band again.
    if (code == kErrNone)
        m_currentRow += rows;
    return code;
}

int32_t CImPhotoShopFile::UnpackRow(const uint8_t* source, uint8_t* destination, uint32_t count) const
{
    if (m_headerOnly || !source || !destination || count == 0)
        return kErrStatus;
    const uint32_t width = uint32_t(m_width);
    // Packed data that ends early leaves the rest of the row at 0 instead of the previous row's
    // samples.
    std::memset(destination, 0, width);
    uint32_t in = 0;
    uint32_t out = 0;
    while (in < count && out < width) {
        // The header byte is signed: 2 copies the next 3 bytes, while 0xFC is -4 and repeats the
        // next byte 1 + 4 = 5 times. Those two groups turn 6 packed bytes into 8 samples.
        const int32_t n = int8_t(source[in++]);
        if (n >= 0) {
            // The copy is cut to what is left of both the input and the row, but in still advances
            // by the full length, so a group that overruns the input ends the loop.
            const uint32_t take = std::min({uint32_t(n) + 1, count - in, width - out});
            std::memcpy(destination + out, source + in, take);
            out += take;
            in += uint32_t(n) + 1;
        } else {
            if (in >= count)
                break;
            const uint32_t take = std::min(uint32_t(1 - n), width - out);
            std::memset(destination + out, source[in++], take);
            out += take;
        }
    }
    return kErrNone;
}
