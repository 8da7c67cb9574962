/*
 * Converts a packed bitmap held in memory to and from a .bmp file and a PNG. The .bmp pair only
 * adds or strips the file header, while the PNG pair goes through a Cairo image surface and turns
 * the row order and pixel layout around. Cairo's stream callbacks join the PNG side to memory:
 * WriteTo_ appends to the output vector and ReadFrom_ walks an SReader over the input. Both PNG
 * functions own the surfaces they make and must destroy them on each way out, failed ones
 * included.
 */
#include "platform/ClipboardImage.h"

#include "platform/WinBitmap.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace px {

namespace {

void PutLE16(uint8_t* out, uint32_t v)
{
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
}

void PutLE32(uint8_t* out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(v >> (8 * i));
}

// Cairo's stream callbacks over a vector and a bounded byte range.
cairo_status_t WriteTo_(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

struct SReader {
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    size_t at = 0;
};

cairo_status_t ReadFrom_(void* closure, unsigned char* data, unsigned int length)
{
    auto* in = static_cast<SReader*>(closure);
    // The position never passes length, so the subtraction cannot wrap; a PNG cut short ends here
    // as a read error.
    if (in->length - in->at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, in->bytes + in->at, length);
    in->at += length;
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

uint64_t DibRowBytes(uint64_t width, uint32_t bits)
{
    // Five pixels of 24 bits are 120 bits: 151 / 32 is 4, so the row takes 16 bytes, one of them
    // padding.
    return (width * bits + 31) / 32 * 4;
}

void WriteDib24Header(uint8_t* out, int32_t width, int32_t height)
{
    // The zeros also stand as the values of the fields not written below, among them
    // biCompression, where 0 is BI_RGB.
    std::memset(out, 0, kBitmapInfoHeaderBytes);
    PutLE32(out, kBitmapInfoHeaderBytes);
    PutLE32(out + 4, uint32_t(width));
    PutLE32(out + 8, uint32_t(height));
    PutLE16(out + 12, 1);
    PutLE16(out + 14, 24);
}

bool WrapBmpFile(const uint8_t* dib, size_t length, std::vector<uint8_t>& file)
{
    if (length < kBitmapInfoHeaderBytes)
        return false;
    BITMAPINFOHEADER h;
    DecodeBitmapInfoHeader(dib, h);
    // An 8-bit bitmap with biClrUsed 0 has a full table of 256 entries. Its pixels then start at
    // 14 + 40 + 1024 = 1078, those of a 24-bit one without a table at 54.
    const uint64_t entries = h.biBitCount == 8 && h.biClrUsed == 0 ? 256 : h.biClrUsed;
    const uint64_t offset = kBitmapFileHeaderBytes + uint64_t(h.biSize) + 4 * entries;
    const uint64_t total = kBitmapFileHeaderBytes + uint64_t(length);
    // The file header stores the total in 32 bits, hence the upper limit.
    if (h.biSize < kBitmapInfoHeaderBytes || offset > total || total > 0xFFFFFFFFu)
        return false;
    file.assign(kBitmapFileHeaderBytes, 0);
    PutLE16(file.data(), kBitmapFileSignature);
    PutLE32(file.data() + 2, uint32_t(total));
    PutLE32(file.data() + 10, uint32_t(offset));
    file.insert(file.end(), dib, dib + length);
    return true;
}

bool UnwrapBmpFile(const uint8_t* file, size_t length, std::vector<uint8_t>& dib)
{
    if (length < kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes || ReadLE16(file) != kBitmapFileSignature)
        return false;
    dib.assign(file + kBitmapFileHeaderBytes, file + length);
    return true;
}

bool DibToPng(const uint8_t* dib, size_t length, std::vector<uint8_t>& png)
{
    if (length < kBitmapInfoHeaderBytes)
        return false;
    BITMAPINFOHEADER h;
    DecodeBitmapInfoHeader(dib, h);
    // 32767 is the largest side a Cairo image surface takes.
    if (h.biSize != kBitmapInfoHeaderBytes || h.biBitCount != 24 || h.biCompression != BI_RGB || h.biWidth < 1
        || h.biHeight < 1 || h.biWidth > 32767 || h.biHeight > 32767)
        return false;
    const uint64_t row = DibRowBytes(uint64_t(h.biWidth), 24);
    // Keeps the row reads below inside the input; surplus bytes at the end are accepted.
    if (kBitmapInfoHeaderBytes + row * uint64_t(h.biHeight) > length)
        return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, h.biWidth, h.biHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    uint8_t* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < h.biHeight; ++y) {
        // The bitmap's last row is the picture's top row.
        const uint8_t* in = dib + kBitmapInfoHeaderBytes + row * uint64_t(h.biHeight - 1 - y);
        auto* out = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(stride));
        // The bitmap's byte order is blue, green, red: bytes 10, 20, 30 (hex) become the word
        // FF302010.
        for (int32_t x = 0; x < h.biWidth; ++x, in += 3)
            out[x] = 0xFF000000u | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
    }
    // Cairo has to be told that its pixels were written directly before it uses them again.
    cairo_surface_mark_dirty(surface);
    png.clear();
    const bool ok = cairo_surface_write_to_png_stream(surface, WriteTo_, &png) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok)
        png.clear();
    return ok;
}

bool PngToDib(const uint8_t* png, size_t length, std::vector<uint8_t>& dib)
{
    SReader in {png, length, 0};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadFrom_, &in);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    // Either the decoded surface itself or its converted copy; after the conversion argb is the
    // one left to destroy.
    cairo_surface_t* argb = surface;
    // Every format Cairo reads PNG into is turned into 32-bit ARGB first.
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32
        && cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) {
        argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
            cairo_image_surface_get_height(surface));
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        if (cairo_surface_status(argb) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(argb);
            return false;
        }
    }
    cairo_surface_flush(argb);
    const int32_t width = cairo_image_surface_get_width(argb);
    const int32_t height = cairo_image_surface_get_height(argb);
    // In RGB24 the top byte is undefined, so it must not be read as alpha.
    const bool alpha = cairo_image_surface_get_format(argb) == CAIRO_FORMAT_ARGB32;
    const uint8_t* pixels = cairo_image_surface_get_data(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    const uint64_t row = DibRowBytes(uint64_t(width), 24);
    bool ok = width > 0 && height > 0 && pixels;
    if (ok) {
        // Zero filling sets the padding at each row's end.
        dib.assign(kBitmapInfoHeaderBytes + row * uint64_t(height), 0);
        WriteDib24Header(dib.data(), width, height);
        for (int32_t y = 0; y < height; ++y) {
            const auto* in = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride));
            uint8_t* out = dib.data() + kBitmapInfoHeaderBytes + row * uint64_t(height - 1 - y);
            for (int32_t x = 0; x < width; ++x, out += 3) {
                const uint32_t p = in[x];
                const uint32_t a = alpha ? p >> 24 : 255;
                for (int c = 0; c < 3; ++c) {
                    const uint32_t v = p >> (8 * c) & 0xFF;
                    // Cairo stores colours multiplied by alpha; this divides them back with
                    // rounding. With a 128 and v 64 it is (16320 + 64) / 128 = 128. Alpha 0 holds
                    // no colour and would divide by zero, so it gives black.
                    out[c] = uint8_t(a == 0 ? 0 : std::min<uint32_t>(255, (v * 255 + a / 2) / a));
                }
            }
        }
    }
    cairo_surface_destroy(argb);
    return ok;
}

} // namespace px
