#include "framework/foundation/File.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/WindowsEnv.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImPlatformData.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ShadowData.h"
#include "platform/ArgbSurface.h"
#include "platform/WinBitmap.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// A ".bmp" file starts with a 14-byte file header and the 40-byte bitmap header.
constexpr uint32_t kMinBmpFileBytes = px::kBitmapFileHeaderBytes + px::kBitmapInfoHeaderBytes;

// A bitmap in memory: its header and the bytes from the header's start, of which length may be read.
struct SDib {
    BITMAPINFOHEADER header;
    const uint8_t* bytes = nullptr;
    uint64_t length = 0;
};

// Where an accepted bitmap's parts lie, in bytes from the header's start. All in 64 bits: a 32-bit
// width of 32-bit pixels times a 32-bit height cannot wrap.
struct SDibLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t rowBytes = 0;
    uint64_t paletteEntries = 0;
    // The rows end here; the last stored row is the picture's top row.
    uint64_t rowsEnd = 0;
};

// 0 with the layout; 1 for a refused header; 2 when the rows it claims do not fit in the bytes.
int32_t Layout_(const SDib& dib, SDibLayout& out)
{
    const BITMAPINFOHEADER& h = dib.header;
    const uint32_t bits = h.biBitCount;
    if (h.biSize < px::kBitmapInfoHeaderBytes || (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        || h.biCompression != BI_RGB || h.biWidth < 1 || h.biHeight < 1)
        return kErrGeneric;
    out.width = uint32_t(h.biWidth);
    out.height = uint32_t(h.biHeight);
    out.rowBytes = CWindowsEnv::GetDIBRowBytes(&h);
    const uint64_t rows = uint64_t(out.height) * out.rowBytes;
    const uint64_t image = h.biSizeImage ? h.biSizeImage : rows;
    // An 8-bit bitmap that does not say how many colours it uses has the full table.
    out.paletteEntries = bits == 8 && h.biClrUsed == 0 ? 256 : h.biClrUsed;
    out.rowsEnd = uint64_t(h.biSize) + 4 * out.paletteEntries + image;
    if (image < rows || out.rowsEnd > dib.length)
        return kErrInvalidFormat;
    return kErrNone;
}

// 5 bits widened to 8 by repeating the top bits: 0 stays 0, 31 becomes 255.
uint8_t Widen5_(uint32_t c)
{
    return uint8_t(c << 3 | c >> 2);
}

// The first width pixels of one stored row; every depth but 32 gives alpha 0.
void ConvertRow_(const uint8_t* row, CImVector* out, uint32_t width, const SDib& dib, const SDibLayout& l)
{
    switch (dib.header.biBitCount) {
    case 32:
        for (uint32_t x = 0; x < width; ++x)
            out[x] = px::ReadLE32(row + 4 * size_t(x));
        break;
    case 24:
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + 3 * size_t(x);
            out[x] = CImVector::MakeRGB(p[2], p[1], p[0]);
        }
        break;
    case 16:
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t v = px::ReadLE16(row + 2 * size_t(x));
            out[x] = CImVector::MakeRGB(Widen5_(v >> 10 & 31), Widen5_(v >> 5 & 31), Widen5_(v & 31));
        }
        break;
    default: {
        // Colour-table entries are blue, green, red, unused; an index past the table is black.
        const uint8_t* table = dib.bytes + dib.header.biSize;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t i = row[x];
            const uint8_t* e = table + 4 * size_t(i);
            out[x] = i < l.paletteEntries ? CImVector::MakeRGB(e[2], e[1], e[0]) : 0u;
        }
        break;
    }
    }
}

// The code of the image's last failure, never 0.
int32_t ImageError_(const CImage* image)
{
    return PelixError_(image->SmResult());
}

// Converts the bitmap into the active area's top-left corner, the picture's top row first.
int32_t Convert_(CImage* image, const SDib& dib, bool processAlpha)
{
    SDibLayout l;
    if (const int32_t code = Layout_(dib, l))
        return code;
    const CiRect& active = image->ActiveArea();
    const uint32_t w = std::min(l.width, uint32_t(active.Width()));
    const uint32_t h = std::min(l.height, uint32_t(active.Height()));
    if (w != 0 && h != 0) {
        const CiRect target(active.top, active.left, active.top + int32_t(h), active.left + int32_t(w));
        CImNavigator nav(image, &target, {.changed = true});
        if (!nav.IsValid())
            return ImageError_(image);
        for (uint32_t y = 0; y < h; ++y)
            ConvertRow_(dib.bytes + (l.rowsEnd - (y + 1) * l.rowBytes), nav.Row(y), w, dib, l);
    }
    if (processAlpha && !image->ProcessAlphaChannel())
        return ImageError_(image);
    return kErrNone;
}

// The bitmap of a built-in resource; false when no registered module has it.
bool ResourceDib_(int32_t id, SDib& dib)
{
    uint32_t size = 0;
    const uint8_t* bytes = CWindowsEnv::GetDIBResource(id, size);
    if (!bytes)
        return false;
    px::DecodeBitmapInfoHeader(bytes, dib.header);
    dib.bytes = bytes;
    dib.length = size;
    return true;
}

// A ".bmp" file read into uncounted system memory after its file header: the bitmap header and,
// unless only the headers are wanted, everything that follows it.
class CBmpFile {
public:
    CBmpFile() = default;
    CBmpFile(const CBmpFile&) = delete;
    CBmpFile& operator=(const CBmpFile&) = delete;
    ~CBmpFile() { CMemPool::DisposeSys(m_bytes); }

    // 0; 2 for a file shorter than 54 bytes or not starting "BM"; 9 without memory; the file's code.
    int32_t Read(const CFile& source, bool headersOnly)
    {
        CFile file(source.FileSpec());
        if (const int32_t code = file.Open(CFile::kPermRead))
            return code;
        uint32_t size = 0;
        if (const int32_t code = file.GetSize(size))
            return code;
        if (size < kMinBmpFileBytes)
            return kErrInvalidFormat;
        uint8_t head[px::kBitmapFileHeaderBytes];
        uint32_t count = sizeof head;
        if (const int32_t code = file.Read(count, reinterpret_cast<char*>(head)))
            return code;
        if (count < sizeof head || px::ReadLE16(head) != px::kBitmapFileSignature)
            return kErrInvalidFormat;
        count = headersOnly ? px::kBitmapInfoHeaderBytes : size - px::kBitmapFileHeaderBytes;
        m_bytes = CMemPool::AllocateSys(count);
        if (!m_bytes)
            return kErrMemory;
        if (const int32_t code = file.Read(count, m_bytes))
            return code;
        // The file may have shrunk since its size was taken.
        if (count < px::kBitmapInfoHeaderBytes)
            return kErrInvalidFormat;
        m_dib.bytes = reinterpret_cast<const uint8_t*>(m_bytes);
        m_dib.length = count;
        px::DecodeBitmapInfoHeader(m_dib.bytes, m_dib.header);
        return kErrNone;
    }

    const SDib& Dib() const { return m_dib; }

private:
    char* m_bytes = nullptr;
    SDib m_dib;
};

// A bitmap trusted to lie whole in memory behind its header, or bounded by length.
SDib MemoryDib_(const BITMAPINFOHEADER* header, uint64_t length)
{
    SDib dib;
    dib.header = *header;
    dib.bytes = reinterpret_cast<const uint8_t*>(header);
    dib.length = length;
    return dib;
}

constexpr uint64_t kTrusted = std::numeric_limits<uint64_t>::max();

// A new image of the bitmap's size in creation, converted; null with the code in err_. The bitmap is
// checked against its bytes before anything is made.
CImage* Create_(CImCreation& creation, const CImParms& parms, const SDib& dib, bool processAlpha)
{
    SDibLayout l;
    if ((err_ = Layout_(dib, l)) != kErrNone)
        return nullptr;
    creation.SetWidth(l.width);
    creation.SetHeight(l.height);
    CImage* image = nullptr;
    if (PoolCreate(image, creation, parms) != kErrNone) {
        err_ = kErrMemory;
        return nullptr;
    }
    if (!image->IsValid()) {
        err_ = ImageError_(image);
        delete image;
        return nullptr;
    }
    if ((err_ = Convert_(image, dib, processAlpha)) != kErrNone) {
        delete image;
        return nullptr;
    }
    return image;
}

// The picture with its shadow: the picture's place in the result goes to pictureBounds.
CImage* Shadowed_(CImCreation& creation, const CImParms& parms, const CShadowData& shadow, CImage* picture,
    CiRect* pictureBounds)
{
    if (!picture)
        return nullptr;
    if (pictureBounds)
        *pictureBounds = picture->TotalArea();
    CImage* result = picture->MakeShadow(creation, parms, shadow);
    delete picture;
    if (!result) {
        err_ = kErrMemory;
        return nullptr;
    }
    if (pictureBounds)
        pictureBounds->Offset(-result->LogicalOrigin());
    return result;
}

} // namespace

bool CImage::ProcessAlphaChannel()
{
    if (ActiveArea().Empty())
        return true;
    {
        CImNavigator nav(this);
        if (!nav.IsValid())
            return false;
        for (int probe = 0; probe < 1000; ++probe) {
            const uint32_t x = CRandom::uint32_(CRandom::gs) % nav.TotalX();
            const uint32_t y = CRandom::uint32_(CRandom::gs) % nav.TotalRows();
            if (nav.Row(y)[x].A_() != 0)
                return true;
        }
    }
    return SetIVsA(255);
}

bool CImage::Blit(CArgbSurface* dc)
{
    return Blit(dc, ActiveArea(), LogicalActiveArea());
}

bool CImage::Blit(CArgbSurface* dc, const C2iVector& at)
{
    return Blit(dc, ActiveArea(), CiRect(at, at + ActiveArea().Diagonal()));
}

bool CImage::Blit(CArgbSurface* dc, const CiRect& rect)
{
    return Blit(dc, rect, rect);
}

bool CImage::Blit(CArgbSurface* dc, const CiRect& source, const CiRect& destination)
{
    CImPlatformData data(this);
    if (!data.IsValid())
        return false;
    BlitRect(data, dc, source, destination);
    return true;
}

void CImage::BlitRect(
    CImPlatformData& data, CArgbSurface* dc, const CiRect& source, const CiRect& destination)
{
    const CiRect clip = CiRect::Intersection(source, TotalArea());
    if (clip.Empty() || !dc || !data.IsValid() || data.Image() != this)
        return;
    BITMAPINFO map = *data.ImageMap();
    const int32_t w = clip.Width();
    const int32_t h = clip.Height();
    const char* bits = Get() + size_t(clip.top) * BytesPerRow() + size_t(clip.left) * BytesPerUnit();
    // One call draws packed rows; padded rows, and rows a failed or short call left, go one at a time.
    int32_t drawn = -1;
    if (BytesPerRow() == UnitsPerRow() * BytesPerUnit()) {
        map.bmiHeader.biHeight = -h;
        drawn = dc->StretchCopy(destination.left, destination.top, destination.Width(), destination.Height(),
            0, 0, w, h, bits, &map);
    }
    if (drawn == h)
        return;
    map.bmiHeader.biWidth = w;
    map.bmiHeader.biHeight = -1;
    for (int32_t r = std::max(drawn, 0); r < h; ++r)
        dc->StretchCopy(destination.left, destination.top + r, destination.Width(), 1, 0, 0, w, 1,
            bits + size_t(r) * BytesPerRow(), &map);
}

CArgbSurface* CImage::RasterizePicture()
{
    const CiRect& active = ActiveArea();
    CArgbSurface* surface = CArgbSurface::Create(active.Width(), active.Height());
    if (!surface)
        return nullptr;
    CImPlatformData data(this);
    if (!data.IsValid()) {
        delete surface;
        return nullptr;
    }
    BlitRect(data, surface, active, CiRect(0, 0, active.Height(), active.Width()));
    return surface;
}

bool CImage::PictDimensions(int32_t resourceId, uint32_t& width, uint32_t& height)
{
    SDib dib;
    if (!ResourceDib_(resourceId, dib))
        return false;
    return PictDimensions(&dib.header, width, height);
}

bool CImage::PictDimensions(const CFile& file, uint32_t& width, uint32_t& height)
{
    CBmpFile bmp;
    if ((err_ = bmp.Read(file, true)) != kErrNone)
        return false;
    return PictDimensions(&bmp.Dib().header, width, height);
}

bool CImage::PictDimensions(const BITMAPINFOHEADER* header, uint32_t& width, uint32_t& height)
{
    if (!header)
        return false;
    width = uint32_t(header->biWidth);
    height = uint32_t(header->biHeight);
    return true;
}

bool CImage::From(int32_t resourceId, bool processAlpha)
{
    SDib dib;
    if (!ResourceDib_(resourceId, dib)) {
        SetSmResult(kErrNotFound);
        return false;
    }
    const int32_t code = Convert_(this, dib, processAlpha);
    SetSmResult(code);
    return code == kErrNone;
}

bool CImage::From(const CFile& file, bool processAlpha)
{
    CBmpFile bmp;
    int32_t code = bmp.Read(file, false);
    if (code == kErrNone)
        code = Convert_(this, bmp.Dib(), processAlpha);
    SetSmResult(code);
    return code == kErrNone;
}

bool CImage::From(const BITMAPINFOHEADER* header, bool processAlpha)
{
    return From(header, kTrusted, processAlpha);
}

bool CImage::From(const BITMAPINFOHEADER* header, size_t length, bool processAlpha)
{
    if (!header || length < px::kBitmapInfoHeaderBytes) {
        SetSmResult(header ? kErrInvalidFormat : kErrGeneric);
        return false;
    }
    const int32_t code = Convert_(this, MemoryDib_(header, length), processAlpha);
    SetSmResult(code);
    return code == kErrNone;
}

CImage* CImage::CreateFrom(
    CImCreation& creation, const CImParms& parms, int32_t resourceId, bool processAlpha)
{
    SDib dib;
    if (!ResourceDib_(resourceId, dib)) {
        err_ = kErrNotFound;
        return nullptr;
    }
    return Create_(creation, parms, dib, processAlpha);
}

CImage* CImage::CreateFrom(CImCreation& creation, const CImParms& parms, const CFile& file, bool processAlpha)
{
    CBmpFile bmp;
    if ((err_ = bmp.Read(file, false)) != kErrNone)
        return nullptr;
    return Create_(creation, parms, bmp.Dib(), processAlpha);
}

CImage* CImage::CreateFrom(
    CImCreation& creation, const CImParms& parms, const BITMAPINFOHEADER* header, bool processAlpha)
{
    return CreateFrom(creation, parms, header, kTrusted, processAlpha);
}

CImage* CImage::CreateFrom(CImCreation& creation, const CImParms& parms, const BITMAPINFOHEADER* header,
    size_t length, bool processAlpha)
{
    if (!header || length < px::kBitmapInfoHeaderBytes) {
        err_ = header ? kErrInvalidFormat : kErrGeneric;
        return nullptr;
    }
    return Create_(creation, parms, MemoryDib_(header, length), processAlpha);
}

CImage* CImage::CreateFrom(CImCreation& creation, const CImParms& parms, const CShadowData& shadow,
    int32_t resourceId, bool processAlpha, CiRect* pictureBounds)
{
    return Shadowed_(
        creation, parms, shadow, CreateFrom(creation, CImParms(), resourceId, processAlpha), pictureBounds);
}

CImage* CImage::CreateFrom(CImCreation& creation, const CImParms& parms, const CShadowData& shadow,
    const CFile& file, bool processAlpha, CiRect* pictureBounds)
{
    return Shadowed_(
        creation, parms, shadow, CreateFrom(creation, CImParms(), file, processAlpha), pictureBounds);
}

CImage* CImage::CreateFrom(CImCreation& creation, const CImParms& parms, const CShadowData& shadow,
    const BITMAPINFOHEADER* header, bool processAlpha, CiRect* pictureBounds)
{
    return Shadowed_(
        creation, parms, shadow, CreateFrom(creation, CImParms(), header, processAlpha), pictureBounds);
}

CImage* CImage::CreateFrom(CImCreation& creation, const CImParms& parms, const CShadowData& shadow,
    const BITMAPINFOHEADER* header, size_t length, bool processAlpha, CiRect* pictureBounds)
{
    return Shadowed_(creation, parms, shadow, CreateFrom(creation, CImParms(), header, length, processAlpha),
        pictureBounds);
}
