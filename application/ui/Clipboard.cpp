#include "application/ui/Clipboard.h"

#include "application/materials/picture/3dCImage.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/ClipboardImage.h"
#include "platform/SystemClipboard.h"
#include "platform/WinBitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kHeader = px::kBitmapInfoHeaderBytes;

CSpoolSys* ApplicationSpool_()
{
    return CApplCore::appl_ != nullptr ? CApplCore::appl_->SpoolEnv() : nullptr;
}

// A 24-bit bitmap of the size with zeroed rows; false when the size is empty or does not fit.
bool NewBitmap_(int32_t width, int32_t height, std::vector<uint8_t>& dib, uint64_t& rowBytes)
{
    if (width < 1 || height < 1)
        return false;
    rowBytes = px::DibRowBytes(uint64_t(width), 24);
    try {
        dib.assign(kHeader + rowBytes * uint64_t(height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    px::WriteDib24Header(dib.data(), width, height);
    return true;
}

// The checked bytes copied into words aligned for the header record, the header decoded in place.
const BITMAPINFOHEADER* AlignedCopy_(const uint8_t* bytes, size_t length, std::vector<uint32_t>& words)
{
    words.assign((length + 3) / 4, 0);
    std::memcpy(words.data(), bytes, length);
    BITMAPINFOHEADER h;
    px::DecodeBitmapInfoHeader(bytes, h);
    return new (words.data()) BITMAPINFOHEADER(h);
}

} // namespace

CClipboard::CClipboard(px::Window window)
    : m_valid(true)
    , m_window(window)
{
}

CClipboard::~CClipboard()
{
    m_valid = false;
}

bool CClipboard::BitmapOfImage(CImage* image, std::vector<uint8_t>& dib)
{
    if (!image || !image->IsValid())
        return false;
    const CiRect& active = image->ActiveArea();
    const int32_t width = active.Width();
    const int32_t height = active.Height();
    uint64_t rowBytes = 0;
    if (!NewBitmap_(width, height, dib, rowBytes))
        return false;
    CImNavigator nav(image);
    if (!nav.IsValid())
        return false;
    // The image's last row is stored first, so that the bottom-up bitmap shows it upright.
    for (int32_t y = 0; y < height; ++y) {
        const CImVector* in = nav.Row(uint32_t(y));
        uint8_t* out = dib.data() + kHeader + rowBytes * uint64_t(height - 1 - y);
        for (int32_t x = 0; x < width; ++x, out += 3) {
            const uint32_t p = in[x];
            out[0] = uint8_t(p);
            out[1] = uint8_t(p >> 8);
            out[2] = uint8_t(p >> 16);
        }
    }
    return true;
}

bool CClipboard::BitmapOfSamples(
    const uint16_t* samples, int32_t width, int32_t height, std::vector<uint8_t>& dib)
{
    uint64_t rowBytes = 0;
    if (!samples || !NewBitmap_(width, height, dib, rowBytes))
        return false;
    // The first row in memory is the bitmap's first stored row, which it shows at the bottom.
    for (int32_t y = 0; y < height; ++y) {
        const uint16_t* in = samples + size_t(y) * size_t(width);
        uint8_t* out = dib.data() + kHeader + rowBytes * uint64_t(y);
        for (int32_t x = 0; x < width; ++x, out += 3)
            out[0] = out[1] = out[2] = uint8_t(in[x] >> 8);
    }
    return true;
}

int32_t CClipboard::CheckBitmap(const uint8_t* bytes, size_t length)
{
    if (!bytes || length < kHeader)
        return kErrInvalidFormat;
    BITMAPINFOHEADER h;
    px::DecodeBitmapInfoHeader(bytes, h);
    const uint32_t bits = h.biBitCount;
    if (h.biSize < kHeader || h.biCompression != BI_RGB || h.biWidth < 1 || h.biHeight < 1
        || h.biWidth > kMaxSide || h.biHeight > kMaxSide
        || uint64_t(h.biWidth) * uint64_t(h.biHeight) > kMaxPixels)
        return kErrInvalidFormat;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return kErrInvalidFormat;
    // Only an 8-bit bitmap uses its colour table, and no table holds more than 256 entries.
    if (h.biClrUsed > 256)
        return kErrInvalidFormat;
    const uint64_t entries = bits == 8 && h.biClrUsed == 0 ? 256 : h.biClrUsed;
    const uint64_t rows = px::DibRowBytes(uint64_t(h.biWidth), bits) * uint64_t(h.biHeight);
    if (uint64_t(h.biSize) + 4 * entries + rows > length)
        return kErrInvalidFormat;
    return kErrNone;
}

CImage* CClipboard::ImageOfBitmap(const uint8_t* bytes, size_t length)
{
    if (CheckBitmap(bytes, length) != kErrNone)
        return nullptr;
    std::vector<uint32_t> words;
    const BITMAPINFOHEADER* header = AlignedCopy_(bytes, length, words);
    CImCreation creation(ApplicationSpool_());
    CImage* image = CImage::CreateFrom(creation, CImParms(), header, length, false);
    if (image && !image->IsValid()) {
        delete image;
        return nullptr;
    }
    return image;
}

C3dCImage* CClipboard::PictureOfBitmap(const uint8_t* bytes, size_t length)
{
    if (CheckBitmap(bytes, length) != kErrNone)
        return nullptr;
    std::vector<uint32_t> words;
    const BITMAPINFOHEADER* header = AlignedCopy_(bytes, length, words);
    CImCreation creation(ApplicationSpool_());
    const C3dImResRef reference(0, "");
    return C3dCImage::CreateFromBitmap(creation, C3dCImSuParms(false, reference), header, length);
}

bool CClipboard::CopyImage(CImage* image)
{
    std::vector<uint8_t> dib;
    return BitmapOfImage(image, dib) && px::ClipboardPutDib(dib.data(), dib.size());
}

bool CClipboard::CopyPixels(const uint16_t* samples, int32_t width, int32_t height)
{
    std::vector<uint8_t> dib;
    return BitmapOfSamples(samples, width, height, dib) && px::ClipboardPutDib(dib.data(), dib.size());
}

CImage* CClipboard::PasteImage()
{
    std::vector<uint8_t> dib;
    if (!px::ClipboardTakeDib(dib))
        return nullptr;
    return ImageOfBitmap(dib.data(), dib.size());
}

C3dCImage* CClipboard::PastePicture()
{
    std::vector<uint8_t> dib;
    if (!px::ClipboardTakeDib(dib))
        return nullptr;
    return PictureOfBitmap(dib.data(), dib.size());
}

bool CClipboard::HasImage()
{
    return px::ClipboardHasDib();
}

bool CClipboard::FlipImageRows(CImage* image)
{
    if (!image || !image->IsValid())
        return false;
    const CiRect& active = image->ActiveArea();
    const int32_t width = active.Width();
    const int32_t height = active.Height();
    CImNavigator nav(image, {.changed = true});
    if (!nav.IsValid())
        return false;
    for (int32_t y = 0; y < height / 2; ++y)
        std::swap_ranges(
            nav.Row(uint32_t(y)), nav.Row(uint32_t(y)) + width, nav.Row(uint32_t(height - 1 - y)));
    return true;
}
