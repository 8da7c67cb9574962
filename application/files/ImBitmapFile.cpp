/*
 * Turns an uncompressed bitmap held in memory into opaque 32-bit pixels. LoadFile fills the block,
 * ParseLayout checks the headers and records where the table and rows lie, and DecodeLayout walks
 * the rows through ConvertRow. The last two are static and work only on their arguments, so
 * another reader can share them. ConvertRow does no bounds checks on the file's bytes: it relies
 * on a layout that ParseLayout has accepted.
 */
#include "application/files/ImBitmapFile.h"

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
#include "platform/WinBitmap.h"

namespace {

constexpr uint32_t kMaxSide = 64000;
constexpr uint64_t kHeadersBytes = px::kBitmapFileHeaderBytes + px::kBitmapInfoHeaderBytes;

// The top byte is a full alpha: 0x12, 0x34, 0x56 gives 0xFF123456.
uint32_t Opaque(uint8_t r, uint8_t g, uint8_t b)
{
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// Colour-table entry i: blue, green, red and a byte that is not read.
uint32_t Entry(const SBmpLayout& l, uint32_t i)
{
    const uint8_t* e = l.bytes + l.colorTable + 4 * uint64_t(i);
    return Opaque(e[2], e[1], e[0]);
}

// The first width pixels of one stored row; false for a colour index past the table.
bool ConvertRow(const SBmpLayout& l, const uint8_t* row, uint32_t* out)
{
    const uint32_t w = l.width;
    switch (l.depth) {
    case 1:
    case 4:
    case 8: {
        const uint32_t bits = l.depth;
        const uint32_t perByte = 8 / bits;
        const uint32_t mask = (1u << bits) - 1;
        for (uint32_t x = 0; x < w; ++x) {
            // The leftmost pixel sits in the highest bits. At depth 4, x = 0 shifts by 4 and x = 1
            // by 0; at depth 1, x = 10 reads byte 1 shifted by 5.
            const uint32_t shift = 8 - bits * (x % perByte + 1);
            const uint32_t i = uint32_t(row[x / perByte] >> shift) & mask;
            if (i >= l.colors)
                return false;
            out[x] = Entry(l, i);
        }
        return true;
    }
    case 16:
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t v = px::ReadLE16(row + 2 * size_t(x));
            // Five bits per channel move to the top of each byte and the low three stay 0, so
            // 0x7FFF becomes 0xFFF8F8F8. Bit 15 is ignored.
            out[x] = Opaque(uint8_t(v >> 7 & 0xF8), uint8_t(v >> 2 & 0xF8), uint8_t(v << 3 & 0xF8));
        }
        return true;
    case 24:
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = row + 3 * size_t(x);
            out[x] = Opaque(p[2], p[1], p[0]);
        }
        return true;
    case 32:
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = row + 4 * size_t(x);
            out[x] = Opaque(p[2], p[1], p[0]);
        }
        return true;
    default:
        return true;
    }
}

} // namespace

bool SBmpLayout::Decodable() const
{
    return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

CImBitmapFile::CImBitmapFile(const CFileSp& spec, int32_t& result, bool loadNow)
    : CFile(spec)
    , m_block(0, CMemPool::Data())
{
    // Without loadNow the result is kErrNone although nothing is loaded, so LoadFile must still be
    // called before any decoding.
    result = loadNow ? CImBitmapFile::LoadFile() : kErrNone;
}

CImBitmapFile::~CImBitmapFile()
{
    if (m_ownsImage)
        delete m_image;
}

int32_t CImBitmapFile::LoadFile()
{
    // The flags drop before anything can fail, so a failed load leaves a reader that refuses to
    // decode even though the old block is still held.
    m_loaded = false;
    m_ready = false;
    m_parsed = false;
    uint32_t size = 0;
    if (const int32_t code = GetFSize(size))
        return code;
    CMemBlock block(size, CMemPool::Data());
    if (!block.IsValid())
        return kErrMemory;
    if (const int32_t code = Open(kPermRead))
        return code;
    uint32_t count = size;
    int32_t code = size ? Read(count, block.Get()) : kErrNone;
    if (code == kErrNone && count != size)
        code = kErrDamagedMedia;
    // The file is closed after a failed read too, and the close's code counts only when the read
    // was good.
    const int32_t closed = Close();
    if (code == kErrNone)
        code = closed;
    if (code != kErrNone)
        return code;
    m_block.Swap(block);
    m_loaded = true;
    m_ready = true;
    return kErrNone;
}

int32_t CImBitmapFile::ParseLayout(const uint8_t* bytes, uint64_t size, SBmpLayout& out)
{
    out = SBmpLayout();
    if (!bytes || size < kHeadersBytes || px::ReadLE16(bytes) != px::kBitmapFileSignature)
        return kErrInvalidFormat;
    BITMAPINFOHEADER h;
    px::DecodeBitmapInfoHeader(bytes + px::kBitmapFileHeaderBytes, h);
    // Negative heights, which mark top-down files, are refused here; DecodeLayout relies on the
    // bottom row being stored first.
    if (h.biSize < 1 || h.biSize > px::kBitmapInfoHeaderBytes || h.biWidth < 1
        || h.biWidth > int32_t(kMaxSide) || h.biHeight < 1 || h.biHeight > int32_t(kMaxSide)
        || h.biCompression == 1 || h.biCompression == 2 || h.biCompression > 3)
        return kErrInvalidFormat;
    out.bytes = bytes;
    out.size = size;
    out.width = uint32_t(h.biWidth);
    out.height = uint32_t(h.biHeight);
    out.depth = h.biBitCount;
    out.colorsUsed = h.biClrUsed;
    // The table follows the info header at its declared length: a biSize of 40 after the 14-byte
    // file header puts it at 54.
    out.colorTable = px::kBitmapFileHeaderBytes + uint64_t(h.biSize);
    out.pixels = px::ReadLE32(bytes + 10);
    // Rows are padded to whole groups of 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) /
    // 32 = 8 groups, so 32 bytes.
    out.rowBytes = (uint64_t(out.width) * out.depth + 31) / 32 * 4;
    // A depth without a decoder would give a picture of the declared size whose pixels no byte of
    // the file holds.
    if (!out.Decodable())
        return kErrInvalidFormat;
    if (out.depth <= 8) {
        const uint32_t full = 1u << out.depth;
        // A count of 0 or one beyond the depth's range means a full table. At depth 4, 20 gives 16
        // entries, while 10 gives 10 and makes index 10 an error in ConvertRow.
        out.colors = out.colorsUsed != 0 && out.colorsUsed < full ? out.colorsUsed : full;
        if (out.colorTable + 4 * uint64_t(out.colors) > size)
            return kErrInvalidFormat;
    }
    // The first comparison must come first, since it keeps size - out.pixels from wrapping below
    // zero.
    if (out.pixels > size || uint64_t(out.height) * out.rowBytes > size - out.pixels)
        return kErrInvalidFormat;
    return kErrNone;
}

int32_t CImBitmapFile::ParseHeader()
{
    m_parsed = false;
    if (!m_loaded)
        return kErrMemory;
    // The layout keeps a pointer into m_block, so it is good only until the next load swaps that
    // block; LoadFile clears m_parsed for this reason.
    if (const int32_t code
        = ParseLayout(reinterpret_cast<const uint8_t*>(m_block.Get()), m_block.Size(), m_layout))
        return code;
    m_parsed = true;
    return kErrNone;
}

int32_t CImBitmapFile::DecodeLayout(const SBmpLayout& l, CImage* image)
{
    if (!l.Decodable())
        return kErrInvalidFormat;
    if (!image)
        return kErrMemory;
    const CiRect all = image->TotalArea();
    CImNavigator nav(image, &all, {.changed = true});
    if (!nav.IsValid())
        return kErrMemory;
    for (uint32_t i = 0; i < l.height; ++i) {
        // Stored row 0 is the bottom of the picture: with a height of 3, stored rows 0, 1, 2 go to
        // image rows 2, 1, 0.
        auto* out = reinterpret_cast<uint32_t*>(nav.Row(l.height - 1 - i));
        // A bad colour index stops here with the earlier rows already written. ReadImage deletes
        // such an image, but one given to DecodeInto stays partly filled.
        if (!ConvertRow(l, l.bytes + l.pixels + uint64_t(i) * l.rowBytes, out))
            return kErrInvalidFormat;
    }
    return kErrNone;
}

int32_t CImBitmapFile::Decode(CImage* image)
{
    // The methods called here are virtual, so a subclass can replace the decoder of a single
    // depth.
    switch (m_layout.depth) {
    case 1:
        return Decode1(image);
    case 4:
        return Decode4(image);
    case 8:
        return Decode8(image);
    case 16:
        return Decode16(image);
    case 24:
        return Decode24(image);
    case 32:
        return Decode32(image);
    default:
        return kErrInvalidFormat;
    }
}

int32_t CImBitmapFile::Decode1(CImage* image)
{
    return DecodeLayout(m_layout, image);
}

int32_t CImBitmapFile::Decode4(CImage* image)
{
    return DecodeLayout(m_layout, image);
}

int32_t CImBitmapFile::Decode8(CImage* image)
{
    return DecodeLayout(m_layout, image);
}

int32_t CImBitmapFile::Decode16(CImage* image)
{
    return DecodeLayout(m_layout, image);
}

int32_t CImBitmapFile::Decode24(CImage* image)
{
    return DecodeLayout(m_layout, image);
}

int32_t CImBitmapFile::Decode32(CImage* image)
{
    return DecodeLayout(m_layout, image);
}

int32_t CImBitmapFile::ReadImage(CImage*& image, bool ownsImage)
{
    if (!m_loaded)
        return kErrMemory;
    if (!m_parsed)
        if (const int32_t code = ParseHeader())
            return code;
    CSpoolEnv* spool = CAppl::appl_ ? CAppl::appl_->SpoolEnv() : nullptr;
    if (!spool)
        return kErrMemory;
    CImage* made = nullptr;
    if (PoolCreate(made, CImCreation(spool, m_layout.width, m_layout.height), CImParms()) != kErrNone
        || !made->IsValid()) {
        delete made;
        return kErrMemory;
    }
    if (const int32_t code = Decode(made)) {
        delete made;
        return code;
    }
    // The old image is released only after the new one has decoded. When ownsImage is false the
    // caller must delete the new image, and m_image is just a pointer to it.
    if (m_ownsImage)
        delete m_image;
    m_image = made;
    m_ownsImage = ownsImage;
    image = made;
    return kErrNone;
}

int32_t CImBitmapFile::DecodeInto(CImage* image)
{
    if (!m_loaded)
        return kErrMemory;
    if (!m_parsed)
        if (const int32_t code = ParseHeader())
            return code;
    // DecodeLayout does not compare sizes itself, so an image of other dimensions has to be
    // stopped here before rows are written by the layout's width and height.
    if (!image || image->UnitsPerRow() != m_layout.width || image->TotalRows() != m_layout.height)
        return kErrInvalidFormat;
    return Decode(image);
}
