/*
 * Reads 8-bit grey, palette and RGB TIFF images, raw or LZW packed, in bands of rows converted to
 * 32-bit pixels. BeginRead must succeed first: it finds the byte order, lets ReadEntries fill the
 * members from the directory, and refuses combinations and strip offsets that the band readers
 * could not handle. ReadRow then picks a reader by compression and by whether one strip holds the
 * whole image, and all of them end in ConvertRows. SkipRows and ReadRow share m_currentRow and
 * m_isAtEnd, so skipped rows are never read from the file. The LZW string table is made once and
 * used again for each strip.
 */
#include "application/files/ImTiffFile.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"

#include "application/files/FileBytes.h"
#include "application/files/TiffLZWDecode.h"
#include "application/files/TiffStringTable.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
constexpr uint16_t kRational = 5;
// One colour's part of the colour map: 256 entries of 16 bits.
constexpr uint32_t kMapBytes = 512;

enum ETag : uint16_t {
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kXResolution = 282,
    kYResolution = 283,
    kResolutionUnit = 296,
    kPredictorTag = 317,
    kColorMap = 320,
};

// Tags that must be present, as bits of a mask.
enum ERequired : uint32_t {
    kHasWidth = 1,
    kHasLength = 2,
    kHasBits = 4,
    kHasCompression = 8,
    kHasPhotometric = 16,
    kHasStrips = 32,
    kHasSamples = 64,
    kHasRowsPerStrip = 128,
    // The sum of the first seven bits. RowsPerStrip stays out, since BeginRead puts the image
    // height in its place when it is absent.
    kAllRequired = 127,
};

} // namespace

// Neither a lack of memory nor a failed open is reported here. Both leave m_isOpen unset, and
// BeginRead then answers kErrStatus.
CImTiffFile::CImTiffFile(const CFileSp& spec, int32_t bandRows)
    : CImFile(spec, bandRows)
    , m_stripOffsets(kMaxStrips * sizeof(uint32_t), CMemPool::Data())
    , m_colorMaps {{1024, CMemPool::Data()}, {1024, CMemPool::Data()}, {1024, CMemPool::Data()}}
{
    if (!m_stripOffsets.IsValid() || !m_colorMaps[0].IsValid() || !m_colorMaps[1].IsValid()
        || !m_colorMaps[2].IsValid())
        return;
    m_stripOffsets.Zero();
    for (auto& map : m_colorMaps)
        map.Zero();
    if (Open(kPermRead) == kErrNone) {
        m_formatCode = FourCharCode("TIFF");
        m_isOpen = true;
    }
}

CImTiffFile::~CImTiffFile()
{
    delete m_stringTable;
    static_cast<void>(Close());
}

// made is written only on success. A reader whose file did not open shows it at BeginRead.
int32_t NewTiffFile(CImFile*& made, const CFileSp& spec, int32_t bandRows, intptr_t)
{
    CImTiffFile* reader = nullptr;
    if (const int32_t code = PoolCreate(reader, spec, bandRows); code != kErrNone)
        return code;
    made = reader;
    return kErrNone;
}

// No range check: callers pass strips that cover rows of the image, and BeginRead made sure that
// there are offsets for all of those.
uint32_t CImTiffFile::Offset(uint32_t strip) const
{
    return m_stripOffsets[strip];
}

// Each entry is 12 bytes: tag, type, a 4-byte count and a 4-byte field holding the value itself
// when it fits, else its file offset. Unknown tags are passed over. Members are set as the entries
// come, so a failure can leave some of them changed; BeginRead then leaves the reader unprepared.
int32_t CImTiffFile::ReadEntries(const uint8_t* entries, uint32_t count, uint32_t& found)
{
    const bool big = m_byteOrder == 0;
    for (uint32_t e = 0; e < count; ++e) {
        const uint8_t* p = entries + 12 * size_t(e);
        const uint16_t tag = imbytes::Get16(p, big);
        const uint16_t type = imbytes::Get16(p + 2, big);
        const uint32_t n = imbytes::Get32(p + 4, big);
        const uint8_t* field = p + 8;
        // Meaningful as an offset only when the value does not fit in the field; for a LONG of
        // count 1 it is the value.
        const uint32_t offset = imbytes::Get32(field, big);
        const bool one = n == 1;
        const bool shortOrLong = type == kShort || type == kLong;
        // A value of count 1: a SHORT lies in the field's first two bytes.
        const uint32_t value = type == kShort ? imbytes::Get16(field, big) : offset;
        int32_t got = 0;
        switch (tag) {
        case kImageWidth:
        case kImageLength:
            if (!one || !shortOrLong || value < 1 || value > uint32_t(kMaxSide))
                return kErrInvalidFormat;
            (tag == kImageWidth ? m_width : m_height) = int32_t(value);
            found |= tag == kImageWidth ? kHasWidth : kHasLength;
            break;
        case kBitsPerSample: {
            if (type != kShort || (n != 1 && n != 3 && n != 4))
                return kErrInvalidFormat;
            uint8_t bits[8];
            // One SHORT lies in the field; three or four take 6 or 8 bytes and are read from the
            // offset. ReadAt takes signed positions, hence the INT32_MAX test.
            if (n == 1)
                std::memcpy(bits, field, 2);
            else if (offset > INT32_MAX || ReadAt(int32_t(offset), bits, int32_t(2 * n), got) != kErrNone)
                return kErrStatus;
            for (uint32_t i = 0; i < n; ++i)
                if (imbytes::Get16(bits + 2 * i, big) != 8)
                    return kErrInvalidFormat;
            // SamplesPerPixel sets this member too, and the later entry wins. In a directory
            // sorted by tag that is SamplesPerPixel, 277 after 258.
            m_samplesPerPixel = int32_t(n);
            found |= kHasBits;
            break;
        }
        case kCompression:
            // 1 is raw rows and 5 is LZW.
            if (!one || type != kShort || (value != 1 && value != 5))
                return kErrInvalidFormat;
            m_compression = int32_t(value);
            found |= kHasCompression;
            break;
        case kPhotometric:
            // 1 is grey with 0 as black, 2 is RGB and 3 is palette colour. Grey with 0 as white is
            // refused.
            if (!one || type != kShort || value < 1 || value > 3)
                return kErrInvalidFormat;
            m_photometric = int32_t(value);
            found |= kHasPhotometric;
            break;
        case kStripOffsets: {
            // The limit on n is what keeps the stack buffer below large enough.
            if (!shortOrLong || n < 1 || n > kMaxStrips)
                return kErrInvalidFormat;
            // SHORT offsets are 16-bit values, LONG ones 32-bit; up to four bytes lie in the field.
            const uint32_t unit = type == kShort ? 2 : 4;
            // Two SHORTs or one LONG fit in the field; three SHORTs make 6 bytes and are read from
            // the offset.
            const uint32_t bytes = n * unit;
            uint8_t from[kMaxStrips * 4];
            if (bytes <= 4)
                std::memcpy(from, field, bytes);
            else if (offset > INT32_MAX || ReadAt(int32_t(offset), from, int32_t(bytes), got) != kErrNone)
                return kErrStatus;
            for (uint32_t i = 0; i < n; ++i)
                m_stripOffsets[i]
                    = unit == 2 ? imbytes::Get16(from + 2 * i, big) : imbytes::Get32(from + 4 * i, big);
            m_stripCount = int32_t(n);
            found |= kHasStrips;
            break;
        }
        case kSamplesPerPixel:
            if (!one || type != kShort || (value != 1 && value != 3 && value != 4))
                return kErrInvalidFormat;
            m_samplesPerPixel = int32_t(value);
            found |= kHasSamples;
            break;
        case kRowsPerStrip:
            if (!one || !shortOrLong || value == 0)
                return kErrInvalidFormat;
            // Files may give a huge value to mean a single strip: 0xFFFFFFFF becomes INT32_MAX
            // here, and BeginRead then cuts it to the image height.
            m_rowsPerStrip = int32_t(std::min<uint32_t>(value, INT32_MAX));
            found |= kHasRowsPerStrip;
            break;
        case kXResolution:
        case kYResolution: {
            if (!one || type != kRational)
                return kErrInvalidFormat;
            uint8_t r[8];
            if (offset > INT32_MAX)
                return kErrDamagedMedia;
            if (const int32_t code = ReadAt(int32_t(offset), r, 8, got))
                return code;
            const double numerator = imbytes::Get32(r, big);
            const int32_t denominator = int32_t(imbytes::Get32(r + 4, big));
            // A zero denominator leaves the resolution as it was.
            if (denominator != 0)
                (tag == kXResolution ? m_horzResolution : m_vertResolution) = float(numerator / denominator);
            break;
        }
        case kResolutionUnit:
            if (type != kShort && !one)
                return kErrInvalidFormat;
            m_resolutionUnit = int32_t(value);
            break;
        case kPredictorTag:
            // 1 means plain samples; 2 means that each sample is stored as its difference from the
            // same channel of the pixel to the left.
            if (!one || type != kShort || (value != 1 && value != 2))
                return kErrInvalidFormat;
            m_predictor = int32_t(value);
            break;
        case kColorMap:
            // Leaves room for the offsets of the second and third tables, at 512 and 1024 bytes
            // further on, to stay within a signed position.
            if (offset > INT32_MAX - 3 * kMapBytes)
                return kErrStatus;
            // The file holds all the red entries, then all the green, then all the blue. They are
            // kept in file byte order, and ConvertRows picks the high byte.
            for (uint32_t k = 0; k < 3; ++k)
                if (ReadAt(int32_t(offset + k * kMapBytes), m_colorMaps[k].Get(), kMapBytes, got) != kErrNone)
                    return kErrStatus;
            m_hasColorMap = true;
            break;
        default:
            break;
        }
    }
    return kErrNone;
}

int32_t CImTiffFile::BeginRead(bool headerOnly)
{
    if (!m_isOpen || !CFile::IsOpen())
        return kErrStatus;
    // Cleared before anything is read, so a failure on the way leaves SkipRows and ReadRow
    // refusing to work.
    m_isPrepared = false;
    m_headerOnly = headerOnly;
    uint8_t h[8];
    int32_t got = 0;
    if (ReadAt(0, h, 8, got) != kErrNone)
        return kErrStatus;
    // The byte-order mark is followed by 42 in that same order, so both are tested together.
    // m_byteOrder is 0 for big-endian and 1 for little-endian.
    if (h[0] == 'M' && h[1] == 'M' && h[2] == 0 && h[3] == 42)
        m_byteOrder = 0;
    else if (h[0] == 'I' && h[1] == 'I' && h[2] == 42 && h[3] == 0)
        m_byteOrder = 1;
    else
        return kErrInvalidFormat;
    const bool big = m_byteOrder == 0;
    const uint32_t ifd = imbytes::Get32(h + 4, big);
    uint8_t word[2];
    // The 2 keeps the position of the first entry, ifd + 2, within a signed 32-bit value.
    if (ifd > INT32_MAX - 2 || ReadAt(int32_t(ifd), word, 2, got) != kErrNone)
        return kErrStatus;
    const uint32_t count = imbytes::Get16(word, big);
    // Must come before the read below, which fills a fixed stack buffer.
    if (count > kMaxEntries)
        return kErrInvalidFormat;
    uint8_t entries[kMaxEntries * 12];
    if (ReadAt(int32_t(ifd + 2), entries, int32_t(12 * count), got) != kErrNone)
        return kErrDamagedMedia;
    uint32_t found = 0;
    if (const int32_t code = ReadEntries(entries, count, found))
        return code;
    if ((found & kAllRequired) != kAllRequired)
        return kErrInvalidFormat;
    // A strip is never taken as longer than the image, so m_rowsPerStrip == m_height is the mark
    // of a single strip that ReadRow tests.
    if (!(found & kHasRowsPerStrip) || m_rowsPerStrip > m_height)
        m_rowsPerStrip = m_height;
    if (m_photometric == 3 && !m_hasColorMap)
        return kErrInvalidFormat;
    // One sample per pixel for grey and palette images and three or four for RGB: anything else
    // would be read with the wrong row length.
    if ((m_photometric == 2) != (m_samplesPerPixel != 1))
        return kErrInvalidFormat;
    // Rounded up: 100 rows in strips of 30 give (100 + 29) / 30 = 4. Offsets beyond that number
    // are allowed and ignored.
    const int64_t strips = (int64_t(m_height) + m_rowsPerStrip - 1) / m_rowsPerStrip;
    if (m_stripCount < strips)
        return kErrInvalidFormat;
    if (const int32_t code = CheckStripsFit(uint32_t(strips)); code != kErrNone)
        return code;
    // A band size of 0 asks for the whole image in one ReadRow.
    if (m_bandRows == 0)
        m_bandRows = m_height;
    if (!headerOnly) {
        // Needed by both LZW readers, which use the table without a test. Header-only mode makes
        // none, and ReadRow returns before reaching them in that mode.
        if (m_compression == 5 && !m_stringTable) {
            // Every strip holds RowsPerStrip rows (the last one fewer).
            m_stringTable = nullptr;
            if (PoolCreate(m_stringTable,
                    CTiffStringTable::PoolBytesFor(
                        uint64_t(m_rowsPerStrip) * uint64_t(m_width) * uint64_t(m_samplesPerPixel)))
                    != kErrNone
                || !m_stringTable->IsValid()) {
                delete m_stringTable;
                m_stringTable = nullptr;
                return kErrMemory;
            }
        }
        // Unit 1 gives only a ratio, so the horizontal value becomes 72 and the vertical one is
        // scaled to match: 2 by 1 becomes 72 by 36. The old horizontal value must be saved before
        // it is overwritten.
        if (m_resolutionUnit == 1) {
            const float oldHorz = m_horzResolution;
            m_horzResolution = 72.0f;
            m_vertResolution = oldHorz != 0.0f ? float(double(m_vertResolution) * 72.0 / oldHorz) : 72.0f;
        } else if (m_resolutionUnit == 3) {
            // Unit 3 counts pixels per centimetre; 100 becomes 254 per inch.
            m_horzResolution = float(double(m_horzResolution) * 2.54);
            m_vertResolution = float(double(m_vertResolution) * 2.54);
        }
        m_bitsPerPixel = 8 * m_samplesPerPixel;
    }
    m_isPrepared = true;
    return kErrNone;
}

// Compares the rows each strip must give with the most its bytes in the file could yield, so that
// a small file claiming a huge image is refused before the band readers reserve memory for it. It
// is a bound only: packed strips can still turn out short when decoded.
int32_t CImTiffFile::CheckStripsFit(uint32_t strips)
{
    uint32_t fileSize = 0;
    if (GetSize(fileSize) != kErrNone)
        return kErrDamagedMedia;
    const uint64_t rowBytes = uint64_t(m_width) * uint64_t(m_samplesPerPixel);
    for (uint32_t s = 0; s < strips; ++s) {
        const uint64_t first = uint64_t(s) * uint64_t(m_rowsPerStrip);
        // The last strip may be shorter: with 100 rows in strips of 30, strip 3 starts at row 90
        // and holds 10.
        const uint64_t rows = std::min<uint64_t>(uint64_t(m_rowsPerStrip), uint64_t(m_height) - first);
        const uint64_t offset = Offset(s);
        if (offset >= fileSize)
            return kErrInvalidFormat;
        // Raw rows lie in the file; packed ones are decoded from the bytes after their offset.
        const uint64_t available = fileSize - offset;
        const uint64_t most = m_compression == 1 ? available : CTiffLZWDecode::MostOutput(available);
        if (rows * rowBytes > most)
            return kErrInvalidFormat;
    }
    return kErrNone;
}

int32_t CImTiffFile::SkipRows(int32_t count)
{
    if (!m_isPrepared)
        return kErrStatus;
    // Tested before count, so at the end even a negative count succeeds and changes nothing.
    if (m_isAtEnd)
        return kErrNone;
    if (count < 0)
        return kErrStatus;
    // Summed in 64 bits, so a large count stops at the height instead of overflowing.
    m_currentRow = int32_t(std::min(int64_t(m_currentRow) + count, int64_t(m_height)));
    if (m_currentRow == m_height)
        m_isAtEnd = true;
    return kErrNone;
}

// Reads a band, not one row: up to m_bandRows rows, fewer at the bottom. With 100 rows and bands
// of 40, three calls give 40, 40 and 20. At the end, and in header-only mode, it succeeds without
// touching destination, so the caller has to watch the end itself.
int32_t CImTiffFile::ReadRow(void* destination, int32_t stride)
{
    if (m_headerOnly || m_isAtEnd)
        return kErrNone;
    if (!m_isPrepared || m_currentRow > m_height || !destination || int64_t(stride) < 4 * int64_t(m_width)
        || m_bandRows <= 0)
        return kErrStatus;
    const int32_t rows = std::min(m_bandRows, m_height - m_currentRow);
    int32_t code = kErrInvalidFormat;
    const bool single = m_rowsPerStrip == m_height;
    if (m_compression == 1)
        code = single ? ReadRawStrip(m_currentRow, rows, destination, stride)
                      : ReadStrips(m_currentRow, rows, destination, stride, false);
    else if (m_compression == 5)
        code = single ? ReadLzwStrip(m_currentRow, rows, destination, stride)
                      : ReadStrips(m_currentRow, rows, destination, stride, true);
    if (code != kErrNone)
        return code;
    // Reached only on success, so after a failure the same band can be asked for again.
    m_currentRow += rows;
    if (m_currentRow >= m_height)
        m_isAtEnd = true;
    return kErrNone;
}

int32_t CImTiffFile::Convert(const uint8_t* source, int32_t rows, void* destination, int32_t stride)
{
    return ConvertRows(source, m_width * m_samplesPerPixel, destination, stride, m_photometric,
        m_samplesPerPixel, rows, m_colorMaps[0].Get(), m_colorMaps[1].Get(), m_colorMaps[2].Get());
}

// Reads up to count bytes, cut at the file's end, and reports the number in got: 500 bytes asked
// at offset 900 of a 1000-byte file give 100. Being short is no error here, as packed strips have
// no known length; callers compare got or the decoded length with what they need.
int32_t CImTiffFile::ReadStripBytes(
    uint32_t offset, uint8_t* buffer, uint64_t count, uint32_t fileSize, uint32_t& got)
{
    got = 0;
    if (offset >= fileSize || offset > INT32_MAX)
        return kErrDamagedMedia;
    const uint32_t n = uint32_t(std::min<uint64_t>({count, uint64_t(fileSize - offset), INT32_MAX}));
    int32_t read = 0;
    if (ReadAt(int32_t(offset), buffer, int32_t(n), read) != kErrNone)
        return kErrDamagedMedia;
    got = uint32_t(read);
    return kErrNone;
}

int32_t CImTiffFile::ReadRawStrip(int32_t first, int32_t rows, void* destination, int32_t stride)
{
    const uint64_t rowBytes = uint64_t(m_width) * uint64_t(m_samplesPerPixel);
    // Raw rows lie back to back, so the band's place follows from its first row: row 10 of a
    // 100-pixel RGB image starts 3000 bytes after the strip's offset.
    const uint64_t at = uint64_t(Offset(0)) + uint64_t(first) * rowBytes;
    const uint64_t bytes = uint64_t(rows) * rowBytes;
    if (at + bytes > INT32_MAX)
        return kErrDamagedMedia;
    CMemBlockT<uint8_t> buffer(size_t(bytes), CMemPool::Data());
    if (!buffer.IsValid())
        return kErrMemory;
    int32_t got = 0;
    if (ReadAt(int32_t(at), buffer.Get(), int32_t(bytes), got) != kErrNone)
        return kErrDamagedMedia;
    return Convert(buffer.Get(), rows, destination, stride);
}

// LZW data can only be decoded from the start, so the whole image is decoded for each band and the
// band's rows are taken from the result.
int32_t CImTiffFile::ReadLzwStrip(int32_t first, int32_t rows, void* destination, int32_t stride)
{
    const uint64_t rowBytes = uint64_t(m_width) * uint64_t(m_samplesPerPixel);
    const uint64_t decodedBytes = uint64_t(m_height) * rowBytes;
    uint32_t fileSize = 0;
    if (GetSize(fileSize) != kErrNone)
        return kErrDamagedMedia;
    // Packed data may be longer than the rows they give: room for twice as much, or for what the
    // file holds after the strip's offset when that is less.
    const uint64_t packedBytes
        = std::min<uint64_t>(2 * decodedBytes, Offset(0) < fileSize ? fileSize - Offset(0) : 0);
    CMemBlockT<uint8_t> packed(size_t(packedBytes), CMemPool::Data());
    CMemBlockT<uint8_t> decoded(size_t(decodedBytes), CMemPool::Data());
    if (!packed.IsValid() || !decoded.IsValid())
        return kErrMemory;
    uint32_t got = 0;
    if (const int32_t code = ReadStripBytes(Offset(0), packed.Get(), packedBytes, fileSize, got))
        return code;
    CTiffLZWDecode decoder;
    uint32_t length = 0;
    if (const int32_t code
        = decoder.Decode(packed.Get(), got, decoded.Get(), uint32_t(decodedBytes), length, *m_stringTable))
        return code;
    // The buffer was not cleared, so a short result is refused rather than converted with
    // undefined rows.
    if (length < decodedBytes)
        return kErrInvalidFormat;
    // Must come before the conversion, which expects plain sample values.
    if (m_predictor == 2)
        decoder.UndoPredictor(
            decoded.Get(), uint32_t(m_width), uint32_t(m_height), uint32_t(m_samplesPerPixel));
    return Convert(decoded.Get() + size_t(first) * rowBytes, rows, destination, stride);
}

// Goes through each strip the band touches and converts only the rows that belong to it. With
// strips of 8 rows, a band of 12 rows from row 10 ends at row 21: strip 1 gives rows 10 to 15 and
// strip 2 gives rows 16 to 21. If a later strip fails, the rows before it are already in
// destination.
int32_t CImTiffFile::ReadStrips(int32_t first, int32_t rows, void* destination, int32_t stride, bool lzw)
{
    const uint64_t rowBytes = uint64_t(m_width) * uint64_t(m_samplesPerPixel);
    const uint64_t stripBytes = uint64_t(m_rowsPerStrip) * rowBytes;
    uint32_t fileSize = 0;
    if (GetSize(fileSize) != kErrNone)
        return kErrDamagedMedia;
    // Room for a strip's bytes: twice its rows, or the whole file when that is less.
    const uint64_t inputBytes = std::min<uint64_t>(2 * stripBytes, fileSize);
    CMemBlockT<uint8_t> input(size_t(inputBytes), CMemPool::Data());
    CMemBlockT<uint8_t> decoded(lzw ? size_t(stripBytes) : 0, CMemPool::Data());
    if (!input.IsValid() || !decoded.IsValid())
        return kErrMemory;
    CTiffLZWDecode decoder;
    const int32_t last = first + rows - 1;
    auto* out = static_cast<char*>(destination);
    for (int32_t s = first / m_rowsPerStrip; s <= last / m_rowsPerStrip; ++s) {
        const int32_t stripFirst = s * m_rowsPerStrip;
        const int32_t stripRows = std::min(m_rowsPerStrip, m_height - stripFirst);
        // The last strip is asked only for the rows it really has, though the buffers have room
        // for a full one.
        const uint64_t want = uint64_t(stripRows) * rowBytes;
        uint32_t got = 0;
        if (const int32_t code = ReadStripBytes(Offset(uint32_t(s)), input.Get(), inputBytes, fileSize, got))
            return code;
        uint8_t* data = input.Get();
        if (lzw) {
            uint32_t length = 0;
            if (const int32_t code = decoder.Decode(
                    input.Get(), got, decoded.Get(), uint32_t(stripBytes), length, *m_stringTable))
                return code;
            if (length < want)
                return kErrInvalidFormat;
            data = decoded.Get();
        } else if (got < want) {
            return kErrDamagedMedia;
        }
        if (m_predictor == 2)
            decoder.UndoPredictor(data, uint32_t(m_width), uint32_t(stripRows), uint32_t(m_samplesPerPixel));
        // The part of the band inside this strip, both ends included. In the example above, strip
        // 1 has from = 10 and to = 15, so its first 2 rows are stepped over.
        const int32_t from = std::max(first, stripFirst);
        const int32_t to = std::min(last, stripFirst + stripRows - 1);
        if (const int32_t code
            = Convert(data + size_t(from - stripFirst) * rowBytes, to - from + 1, out, stride))
            return code;
        // Moves by the rows just written, so the next strip continues right below them.
        out += size_t(to - from + 1) * size_t(stride);
    }
    return kErrNone;
}

// Writes 0xAARRGGBB words. Alpha is the fourth sample when there are four and 0 otherwise, so grey
// 0x80 becomes 0x00808080. The strides are in bytes and may exceed the row's own length. Grey and
// palette rows are read as one byte per pixel, which BeginRead ensures by refusing other sample
// counts for them.
int32_t CImTiffFile::ConvertRows(const uint8_t* source, int32_t sourceStride, void* destination,
    int32_t destinationStride, int32_t photometric, int32_t samples, int32_t rows, const uint8_t* redMap,
    const uint8_t* greenMap, const uint8_t* blueMap)
{
    if (m_headerOnly)
        return kErrNone;
    if (!m_isPrepared)
        return kErrStatus;
    if (!source || !destination || !redMap || !greenMap || !blueMap)
        return kErrMemory;
    if ((samples != 1 && samples != 3 && samples != 4) || photometric < 1 || photometric > 3)
        return kErrInvalidFormat;
    // The high-order byte of a map's 16-bit entry, as the file stores it.
    const size_t high = m_byteOrder == 0 ? 0 : 1;
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* in = source + size_t(y) * size_t(sourceStride);
        auto* out = reinterpret_cast<uint32_t*>(
            static_cast<char*>(destination) + size_t(y) * size_t(destinationStride));
        for (int32_t x = 0; x < m_width; ++x) {
            if (photometric == 1) {
                const uint32_t g = in[x];
                out[x] = g << 16 | g << 8 | g;
            } else if (photometric == 3) {
                // Each map entry takes two bytes, and the 8-bit result uses the high one: index 5
                // is byte 10 in a big-endian file and byte 11 in a little-endian one.
                const size_t i = 2 * size_t(in[x]) + high;
                out[x] = uint32_t(redMap[i]) << 16 | uint32_t(greenMap[i]) << 8 | blueMap[i];
            } else if (samples == 1) {
                return kErrNone;
            } else {
                const uint8_t* p = in + size_t(x) * size_t(samples);
                const uint32_t a = samples == 4 ? p[3] : 0;
                out[x] = a << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            }
        }
    }
    return kErrNone;
}
