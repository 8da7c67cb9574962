/*
 * Turns the first supported pixel map of a version 2 QuickDraw picture into 32-bit 0xAARRGGBB
 * pixels. The bytes come from the caller or from LoadFile; GetSize then walks the opcodes, records
 * where the pixel map lies and gives its size. ReadPixels relies on that record, checks the format
 * and hands the fields to ReadPixmap, which runs UnpackPictRow over the rows once to check them
 * and once more to write. Loading new bytes clears the record, so GetSize must run again before
 * ReadPixels. m_ownsImage decides whether the destructor and SetImage delete the image.
 */
#include "application/files/ImPictFile.h"

#include "application/files/FileBytes.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kFileHeaderBytes = 512;
// A 2-byte size and an 8-byte frame, the version opcode with its word, the header opcode and 24
// bytes of header data: 2 + 8 + 4 + 2 + 24 = 40.
constexpr size_t kOpcodesStart = 40;
constexpr uint16_t kOpVersion = 0x0011;
constexpr uint16_t kVersion2 = 0x02FF;
constexpr uint16_t kOpHeader = 0x0C00;
constexpr uint16_t kOpClip = 0x0001;
constexpr uint16_t kOpLongComment = 0x00A1;
constexpr uint16_t kOpPackBitsRect = 0x0098;
constexpr uint16_t kOpDirectBitsRect = 0x009A;
// Rows whose row bytes are at most this carry one-byte counts.
constexpr uint32_t kOneByteCountLimit = 250;
// Floor for the unpack buffer, leaving narrow rows room for padding: a width of 10 asks for 80
// bytes and gets 250.
constexpr size_t kMinRowBuffer = 250;
// Counted from the record's start: 46 bytes of fields, then the 8-byte head of the colour table,
// whose last word, at 52, is the number of entries less one.
constexpr size_t kPackBitsTable = 54;
// A 4-byte base address, the same 46 bytes of fields and the 18 bytes of rectangles and mode, with
// no colour table between them: 4 + 46 + 18 = 68.
constexpr size_t kDirectRows = 68;
// Source and destination rectangles and the transfer mode after the colour table.
constexpr size_t kRectsAndMode = 18;

// Rectangle coordinates may be negative: 0xFFF6 is -10, so a left of -10 and a right of 90 give a
// width of 100.
int32_t Signed16(const uint8_t* p)
{
    return int16_t(imbytes::BE16(p));
}

} // namespace

// The fields of a pixel map that decide how its rows are read, in host order.
struct CImPictFile::SPixmap {
    int32_t kind = kPixmapNone;
    uint32_t rowBytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t packType = 0;
    uint32_t pixelType = 0;
    uint32_t pixelSize = 0;
    uint32_t cmpCount = 0;
    uint32_t cmpSize = 0;
    // Offset of the first colour-table entry and the number of entries (PackBitsRect only).
    size_t table = 0;
    uint32_t entries = 0;
    // Offset of the first packed row.
    size_t rows = 0;

    // The row bytes, bounds, packing and pixel layout, read from the row-bytes word at r on.
    void ReadFields(const uint8_t* r)
    {
        // The top bit only marks a pixel map as opposed to a bitmap and is no part of the size:
        // 0x8064 means 100 row bytes.
        rowBytes = imbytes::BE16(r) & 0x7FFFu;
        width = Signed16(r + 8) - Signed16(r + 4);
        height = Signed16(r + 6) - Signed16(r + 2);
        packType = imbytes::BE16(r + 12);
        pixelType = imbytes::BE16(r + 26);
        pixelSize = imbytes::BE16(r + 28);
        cmpCount = imbytes::BE16(r + 30);
        cmpSize = imbytes::BE16(r + 32);
    }
};

// Null data counts as no data whatever size says, and GetSize then answers kErrTagCode.
CImPictFile::CImPictFile(const uint8_t* data, size_t size)
    : m_data(data)
    , m_size(data ? size : 0)
    , m_hasData(data != nullptr)
    , m_block(0, CMemPool::Data())
{
}

CImPictFile::CImPictFile(const CFileSp& spec)
    : CFile(spec)
    , m_block(0, CMemPool::Data())
{
}

CImPictFile::~CImPictFile()
{
    if (m_ownsImage)
        delete m_image;
}

void CImPictFile::SetImage(CImage* image)
{
    // Setting the image already held must not delete it; it only passes ownership back to the
    // caller.
    if (m_ownsImage && m_image != image)
        delete m_image;
    m_image = image;
    m_ownsImage = false;
}

int32_t CImPictFile::LoadFile()
{
    if (const int32_t code = Open(kPermRead))
        return code;
    uint32_t size = 0;
    int32_t code = GetFSize(size) == kErrNone && size >= kFileHeaderBytes ? kErrNone : kErrInvalidFormat;
    // A file shorter than the header gets an empty block here, since the subtraction would wrap.
    CMemBlock block(size > kFileHeaderBytes ? size - kFileHeaderBytes : 0, CMemPool::Data());
    if (code == kErrNone && !block.IsValid())
        code = kErrVersion;
    if (code == kErrNone && SetFilePos(kPosFromStart, int32_t(kFileHeaderBytes)) != kErrNone)
        code = kErrInvalidFormat;
    // This wraps for a file shorter than the header, but code is already set then and count goes
    // unused.
    uint32_t count = size - kFileHeaderBytes;
    if (code == kErrNone && count > 0
        && (Read(count, block.Get()) != kErrNone || count != size - kFileHeaderBytes))
        code = kErrInvalidFormat;
    static_cast<void>(Close());
    if (code != kErrNone)
        return code;
    // The members change only from here on, so a failed load keeps the bytes and the pixel map of
    // an earlier one.
    m_block.Swap(block);
    m_data = reinterpret_cast<const uint8_t*>(m_block.Get());
    m_size = m_block.Size();
    m_ownsData = true;
    m_hasData = true;
    m_pixmapKind = kPixmapNone;
    return kErrNone;
}

int32_t CImPictFile::GetSize(int32_t& width, int32_t& height)
{
    if (!m_hasData)
        return kErrTagCode;
    // Cleared first, so that a failed search cannot leave ReadPixels with an old position.
    m_pixmapKind = kPixmapNone;
    if (m_size < kOpcodesStart)
        return kErrInvalidFormat;
    if (imbytes::BE16(m_data + 10) != kOpVersion)
        return kErrKeyCode;
    if (imbytes::BE16(m_data + 12) != kVersion2 || imbytes::BE16(m_data + 14) != kOpHeader)
        return kErrNotFound;
    size_t at = kOpcodesStart;
    while (at + 2 <= m_size) {
        const uint16_t op = imbytes::BE16(m_data + at);
        at += 2;
        if (op == kOpClip) {
            if (at + 2 > m_size)
                return kErrInvalidFormat;
            // The clip's length word counts itself, so a length of 10 moves on by 10; a smaller
            // value than 2 still steps over the word.
            at += std::max<size_t>(imbytes::BE16(m_data + at), 2);
        } else if (op == kOpLongComment) {
            if (at + 4 > m_size)
                return kErrInvalidFormat;
            // A kind word and a length word come before the comment's data, and the length covers
            // the data alone.
            at += 4 + size_t(imbytes::BE16(m_data + at + 2));
        } else if (op == kOpPackBitsRect || op == kOpDirectBitsRect) {
            const size_t fixed = op == kOpPackBitsRect ? kPackBitsTable : kDirectRows;
            // The whole fixed part must lie in the data before any field is read, as ReadPixels
            // later reads the same fields unchecked.
            if (at + fixed > m_size)
                return kErrInvalidFormat;
            const uint8_t* r = m_data + at + (op == kOpPackBitsRect ? 0 : 4);
            const int32_t w = Signed16(r + 8) - Signed16(r + 4);
            const int32_t h = Signed16(r + 6) - Signed16(r + 2);
            if (w <= 0 || h <= 0)
                return kErrInvalidFormat;
            // Where the packed rows start. For PackBitsRect the table size moves it: 256 entries
            // give 54 + 8 * 256 + 18 = 2120 bytes after the record's start.
            uint64_t rows = at + kDirectRows;
            if (op == kOpPackBitsRect) {
                const uint64_t entries = uint64_t(imbytes::BE16(m_data + at + 52)) + 1;
                rows = at + kPackBitsTable + 8 * entries + kRectsAndMode;
                if (rows > m_size)
                    return kErrInvalidFormat;
            }
            // Every row holds at least width bytes, packed as runs of at most 129 bytes of two bytes
            // each after a count of at least one byte: a frame larger than the bytes could fill
            // is refused here, before anyone makes an image of its size.
            if (rows + uint64_t(h) * (1 + 2 * ((uint64_t(w) + 128) / 129)) > m_size)
                return kErrInvalidFormat;
            // Set together and only after every check, so a kind other than kPixmapNone means that
            // m_pixmap, the table and the row start lie within m_data.
            m_pixmapKind = op == kOpPackBitsRect ? kPixmapPackBits : kPixmapDirectBits;
            m_pixmap = at;
            width = w;
            height = h;
            return kErrNone;
        }
    }
    return kErrInvalidFormat;
}

// A control byte n of 0 or more copies the next n + 1 bytes; a negative one repeats the next byte
// 1 - n times, so -128 is a run of 129. With a one-byte count, 05 FE AA 01 05 06 gives AA AA AA 05
// 06: used is 6 and produced is 5. On failure both stay 0, though buffer may be partly written.
int32_t CImPictFile::UnpackPictRow(const uint8_t* source, size_t available, uint8_t* buffer,
    size_t bufferSize, bool oneByteCount, size_t& used, size_t& produced)
{
    used = 0;
    produced = 0;
    const size_t countBytes = oneByteCount ? 1 : 2;
    if (available < countBytes)
        return kErrInvalidFormat;
    const size_t count = oneByteCount ? source[0] : imbytes::BE16(source);
    if (count > available - countBytes)
        return kErrInvalidFormat;
    const uint8_t* in = source + countBytes;
    const uint8_t* end = in + count;
    size_t out = 0;
    while (in < end) {
        const int32_t n = int8_t(*in++);
        if (n >= 0) {
            const size_t run = size_t(n) + 1;
            // Checked against what is left rather than by adding to out, so neither the packed
            // bytes nor the buffer can be overrun. A control byte with nothing after it fails too.
            if (run > size_t(end - in) || run > bufferSize - out)
                return kErrInvalidFormat;
            std::copy(in, in + run, buffer + out);
            in += run;
            out += run;
        } else {
            const size_t run = size_t(1 - n);
            if (in == end || run > bufferSize - out)
                return kErrInvalidFormat;
            std::fill(buffer + out, buffer + out + run, *in++);
            out += run;
        }
    }
    used = countBytes + count;
    produced = out;
    return kErrNone;
}

int32_t CImPictFile::ReadPixels(bool ownsImage)
{
    // Takes effect before any check, so it holds for a given image even when the call fails.
    m_ownsImage = ownsImage;
    if (m_pixmapKind == kPixmapNone)
        return kErrInvalidFormat;
    const uint8_t* r = m_data + m_pixmap;
    SPixmap map;
    map.kind = m_pixmapKind;
    if (m_pixmapKind == kPixmapPackBits) {
        map.ReadFields(r);
        map.entries = uint32_t(imbytes::BE16(r + 52)) + 1;
        map.table = m_pixmap + kPackBitsTable;
        map.rows = map.table + 8 * size_t(map.entries) + kRectsAndMode;
        // Pack types 0 and 4 both go through the PackBits row decoder; pixels must be single 8-bit
        // indices.
        if ((map.packType != 0 && map.packType != 4) || map.pixelSize != 8 || map.cmpSize != 8)
            return kErrInvalidFormat;
    } else {
        // A direct record leads with a base address word.
        map.ReadFields(r + 4);
        map.rows = m_pixmap + kDirectRows;
        if ((map.packType != 0 && map.packType != 4) || map.pixelType != 16 || map.pixelSize != 32
            || (map.cmpCount != 3 && map.cmpCount != 4) || map.cmpSize != 8)
            return kErrInvalidFormat;
    }
    return ReadPixmap(map);
}

int32_t CImPictFile::ReadPixmap(const SPixmap& map)
{
    // GetSize refused sizes of 0 or less, so the casts cannot wrap.
    const auto width = uint32_t(map.width);
    const auto height = uint32_t(map.height);
    if (m_image && (m_image->UnitsPerRow() != width || m_image->TotalRows() != height))
        return kErrParam;
    const bool direct = map.kind == kPixmapDirectBits;
    // Direct rows hold one plane of width bytes per component, so 100 pixels of 4 components need
    // 400 bytes. Rows may unpack to more, and the rest is ignored.
    const size_t needed = direct ? size_t(map.cmpCount) * width : width;
    const bool oneByteCount = map.rowBytes <= kOneByteCountLimit;
    std::vector<uint8_t> row;
    try {
        row.resize(std::max<size_t>(8 * size_t(width), kMinRowBuffer));
    } catch (const std::bad_alloc&) {
        return kErrVersion;
    }
    // Every row is unpacked once before any pixel is written, so a damaged picture leaves the
    // image as it was and a short one never makes an image.
    auto walk = [&](auto&& takeRow) -> int32_t {
        // at never passes m_size: map.rows was checked by GetSize, and used never exceeds the
        // bytes offered.
        size_t at = map.rows;
        for (uint32_t y = 0; y < height; ++y) {
            size_t used = 0;
            size_t produced = 0;
            if (UnpackPictRow(m_data + at, m_size - at, row.data(), row.size(), oneByteCount, used, produced)
                    != kErrNone
                || produced < needed)
                return kErrInvalidFormat;
            if (const int32_t code = takeRow(y))
                return code;
            at += used;
        }
        return kErrNone;
    };
    // Indices are checked against the table size here, which lets the second walk look up entries
    // without a test.
    const int32_t checked = walk([&](uint32_t) {
        if (!direct)
            for (uint32_t x = 0; x < width; ++x)
                if (row[x] >= map.entries)
                    return kErrInvalidFormat;
        return kErrNone;
    });
    if (checked != kErrNone)
        return checked;

    const bool made = m_image == nullptr;
    if (made) {
        CSpoolEnv* spool = CAppl::appl_ ? CAppl::appl_->SpoolEnv() : nullptr;
        if (!spool)
            return kErrVersion;
        CImage* image = nullptr;
        if (PoolCreate(image, CImCreation(spool, width, height), CImParms()) != kErrNone
            || !image->IsValid()) {
            delete image;
            return kErrVersion;
        }
        m_image = image;
    }
    int32_t code = kErrNone;
    {
        // The inner block ends the navigator's life before a made image may be deleted below.
        const CiRect all = m_image->TotalArea();
        CImNavigator nav(m_image, &all, {.changed = true});
        if (!nav.IsValid()) {
            code = kErrVersion;
        } else {
            const uint8_t* table = m_data + map.table;
            code = walk([&](uint32_t y) {
                auto* out = reinterpret_cast<uint32_t*>(nav.Row(y));
                if (direct) {
                    const bool alpha = map.cmpCount == 4;
                    const uint8_t* a = row.data();
                    // The planes follow each other as alpha, red, green, blue, or from red on with
                    // three components. For width 10 with alpha, red starts at 10, green at 20 and
                    // blue at 30.
                    const uint8_t* red = row.data() + (alpha ? width : 0);
                    const uint8_t* green = red + width;
                    const uint8_t* blue = green + width;
                    for (uint32_t x = 0; x < width; ++x)
                        out[x] = uint32_t(alpha ? a[x] : 0xFFu) << 24 | uint32_t(red[x]) << 16
                            | uint32_t(green[x]) << 8 | blue[x];
                } else {
                    for (uint32_t x = 0; x < width; ++x) {
                        // An entry is four 16-bit words: an index, which is ignored because
                        // position decides, then red, green and blue. The high byte of each colour
                        // is kept.
                        const uint8_t* e = table + 8 * size_t(row[x]);
                        out[x] = 0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[4]) << 8 | e[6];
                    }
                }
                return kErrNone;
            });
        }
    }
    // Only an image made in this call is deleted; the pointer is cleared so that the destructor
    // does not delete it again.
    if (code != kErrNone && made) {
        delete m_image;
        m_image = nullptr;
    }
    return code;
}
