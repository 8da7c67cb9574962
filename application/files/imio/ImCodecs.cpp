#include "application/files/imio/ImCodecs.h"

#include "application/files/FileBytes.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <new>
#include <png.h>

namespace imIO {

namespace {

bool Fits(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

// Deflate codes every symbol in at least one bit, and its longest copy, 258 bytes, takes a length
// and a distance symbol: no compressed byte gives more than 8 x 258 / 2 bytes.
constexpr uint64_t kDeflateMostPerByte = 1032;

// Whether the image data chunks of a PNG whose header libpng accepted are enough for the rows its
// header declares: the filtered rows (a filter byte and the packed samples of each row, pass by
// pass when interlaced) are all inflated from those chunks.
bool PngDataHoldsRows(const uint8_t* data, size_t size)
{
    uint64_t width = 0, height = 0, depth = 0, colour = 0, interlaced = 0, compressed = 0;
    bool header = false;
    for (size_t at = 8; at + 8 <= size;) {
        const uint64_t length = imbytes::BE32(data + at);
        const uint8_t* type = data + at + 4;
        const uint64_t present = std::min<uint64_t>(length, size - at - 8);
        if (std::memcmp(type, "IHDR", 4) == 0 && present >= 13) {
            const uint8_t* h = data + at + 8;
            width = imbytes::BE32(h);
            height = imbytes::BE32(h + 4);
            depth = h[8];
            colour = h[9];
            interlaced = h[12];
            header = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            compressed += present;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        if (length > size - at - 8)
            break;
        at += 12 + size_t(length);
    }
    if (!header)
        return false;
    const uint64_t channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
    const auto rows
        = [&](uint64_t w, uint64_t h) { return w == 0 ? 0 : h * (1 + (w * channels * depth + 7) / 8); };
    uint64_t filtered = 0;
    if (interlaced == 0) {
        filtered = rows(width, height);
    } else {
        // Adam7: first column and row, then the steps between them, of each of the seven passes.
        const uint64_t pass[7][4] = {
            {0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : pass) {
            const uint64_t w = width > p[0] ? (width - p[0] + p[2] - 1) / p[2] : 0;
            const uint64_t h = height > p[1] ? (height - p[1] + p[3] - 1) / p[3] : 0;
            filtered += rows(w, h);
        }
    }
    return filtered <= compressed * kDeflateMostPerByte;
}

// Whether the scans of a JPEG whose frame libjpeg read can hold its blocks. Every block of a
// sequential scan, and of the first scan of a progressive image's DC coefficients, is coded in at
// least one bit (its DC difference); every component must come in such a scan, and each scan's
// entropy-coded bytes (restart markers left out) must hold a bit for each of its blocks. Other
// progressive scans may refine nothing. Arithmetic coding has no such bound and is not read.
bool JpegScansHoldBlocks(const jpeg_decompress_struct& info, const uint8_t* data, size_t size)
{
    if (info.arith_code || info.num_components < 1 || info.num_components > MAX_COMPONENTS)
        return false;
    bool covered[MAX_COMPONENTS] = {};
    const auto component = [&](int id) {
        for (int c = 0; c < info.num_components; ++c)
            if (info.comp_info[c].component_id == id)
                return c;
        return -1;
    };
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) {
            ++at;
            continue;
        }
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xD9)
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 2 || length > size - at - 2)
            return false;
        const uint8_t* segment = data + at + 4;
        at += 2 + length;
        if (marker != 0xDA)
            continue;
        // The scan's header: its components, then Ss, Se, and Ah with Al.
        const size_t count = length >= 3 ? segment[0] : 0;
        if (count < 1 || count > 4 || length != 6 + 2 * count)
            return false;
        const uint8_t ss = segment[1 + 2 * count];
        const uint8_t ah = segment[3 + 2 * count] >> 4;
        uint64_t blocks = 0;
        int members[4] = {};
        for (size_t k = 0; k < count; ++k) {
            members[k] = component(segment[1 + 2 * k]);
            if (members[k] < 0)
                return false;
        }
        if (count == 1) {
            const jpeg_component_info& c = info.comp_info[members[0]];
            blocks = uint64_t(c.width_in_blocks) * c.height_in_blocks;
        } else {
            const uint64_t across = (uint64_t(info.image_width) + 8 * info.max_h_samp_factor - 1)
                / (8 * uint64_t(info.max_h_samp_factor));
            const uint64_t down = (uint64_t(info.image_height) + 8 * info.max_v_samp_factor - 1)
                / (8 * uint64_t(info.max_v_samp_factor));
            uint64_t perUnit = 0;
            for (size_t k = 0; k < count; ++k)
                perUnit += uint64_t(info.comp_info[members[k]].h_samp_factor)
                    * info.comp_info[members[k]].v_samp_factor;
            blocks = across * down * perUnit;
        }
        // The entropy-coded bytes run to the next marker that is neither a stuffed zero nor a
        // restart.
        uint64_t coded = 0;
        while (at < size) {
            if (data[at] == 0xFF && at + 1 < size && data[at + 1] != 0x00) {
                if (data[at + 1] >= 0xD0 && data[at + 1] <= 0xD7) {
                    at += 2;
                    continue;
                }
                if (data[at + 1] != 0xFF)
                    break;
            }
            ++coded;
            ++at;
        }
        if (info.progressive_mode && (ss != 0 || ah != 0))
            continue;
        if (coded * 8 < blocks)
            return false;
        for (size_t k = 0; k < count; ++k)
            covered[members[k]] = true;
    }
    for (int c = 0; c < info.num_components; ++c)
        if (!covered[c])
            return false;
    return true;
}

// libjpeg's error manager: the message is dropped and control goes back to the setjmp.
struct SJpegError {
    jpeg_error_mgr manager;
    jmp_buf back;
};

void JpegFail(j_common_ptr info)
{
    longjmp(reinterpret_cast<SJpegError*>(info->err)->back, 1);
}

// Messages are dropped; warnings (a stream cut short, corrupt data) are counted.
void JpegQuiet(j_common_ptr info, int level)
{
    if (level < 0)
        ++info->err->num_warnings;
}

// Reading state that survives a longjmp: plain data only.
struct SJpegRead {
    jpeg_decompress_struct info;
    SJpegError error;
    uint32_t* pixels;
    unsigned char* row;
};

// 0, 2 for a damaged stream or a refused size, 1 when the header was read and pixels must be made.
int JpegHeader(SJpegRead& r, const uint8_t* data, size_t size)
{
    r.info.err = jpeg_std_error(&r.error.manager);
    r.error.manager.error_exit = JpegFail;
    r.error.manager.emit_message = JpegQuiet;
    if (setjmp(r.error.back) != 0) {
        jpeg_destroy_decompress(&r.info);
        return 2;
    }
    jpeg_create_decompress(&r.info);
    jpeg_mem_src(&r.info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&r.info, TRUE);
    if (!Fits(r.info.image_width, r.info.image_height) || !JpegScansHoldBlocks(r.info, data, size)) {
        jpeg_destroy_decompress(&r.info);
        return 2;
    }
    switch (r.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        r.info.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        r.info.out_color_space = JCS_CMYK;
        break;
    default:
        r.info.out_color_space = JCS_RGB;
        break;
    }
    return 1;
}

// The pixels of a stream whose header JpegHeader read; r.pixels and r.row are the caller's.
int JpegPixels(SJpegRead& r)
{
    if (setjmp(r.error.back) != 0) {
        jpeg_destroy_decompress(&r.info);
        return 2;
    }
    jpeg_start_decompress(&r.info);
    const uint32_t w = r.info.output_width;
    const int channels = r.info.output_components;
    // Adobe writes CMYK inverted.
    const bool inverted = r.info.saw_Adobe_marker;
    while (r.info.output_scanline < r.info.output_height) {
        const uint32_t y = r.info.output_scanline;
        JSAMPROW rows[1] = {r.row};
        jpeg_read_scanlines(&r.info, rows, 1);
        uint32_t* out = r.pixels + size_t(y) * w;
        for (uint32_t x = 0; x < w; ++x) {
            const unsigned char* p = r.row + size_t(x) * channels;
            uint32_t red, green, blue;
            if (channels == 1) {
                red = green = blue = p[0];
            } else if (channels == 4) {
                const uint32_t c = inverted ? p[0] : 255u - p[0], m = inverted ? p[1] : 255u - p[1];
                const uint32_t yl = inverted ? p[2] : 255u - p[2], k = inverted ? p[3] : 255u - p[3];
                red = (c * k + 127) / 255;
                green = (m * k + 127) / 255;
                blue = (yl * k + 127) / 255;
            } else {
                red = p[0];
                green = p[1];
                blue = p[2];
            }
            out[x] = 0xFF000000u | red << 16 | green << 8 | blue;
        }
    }
    jpeg_finish_decompress(&r.info);
    const bool whole = r.error.manager.num_warnings == 0;
    jpeg_destroy_decompress(&r.info);
    return whole ? 0 : 2;
}

struct SJpegWrite {
    jpeg_compress_struct info;
    SJpegError error;
    unsigned char* buffer;
    unsigned long length;
    unsigned char* row;
};

int JpegEncode(SJpegWrite& w, const uint32_t* pixels, uint32_t width, uint32_t height, int quality)
{
    w.info.err = jpeg_std_error(&w.error.manager);
    w.error.manager.error_exit = JpegFail;
    w.error.manager.emit_message = JpegQuiet;
    if (setjmp(w.error.back) != 0) {
        jpeg_destroy_compress(&w.info);
        return kErrMemory;
    }
    jpeg_create_compress(&w.info);
    jpeg_mem_dest(&w.info, &w.buffer, &w.length);
    w.info.image_width = width;
    w.info.image_height = height;
    w.info.input_components = 3;
    w.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&w.info);
    jpeg_set_quality(&w.info, quality, TRUE);
    // Full-resolution colour: pictures keep their colour edges (no 2 x 2 chroma averaging).
    for (int c = 0; c < w.info.num_components; ++c) {
        w.info.comp_info[c].h_samp_factor = 1;
        w.info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&w.info, TRUE);
    while (w.info.next_scanline < height) {
        const uint32_t* in = pixels + size_t(w.info.next_scanline) * width;
        for (uint32_t x = 0; x < width; ++x) {
            w.row[3 * x] = uint8_t(in[x] >> 16);
            w.row[3 * x + 1] = uint8_t(in[x] >> 8);
            w.row[3 * x + 2] = uint8_t(in[x]);
        }
        JSAMPROW rows[1] = {w.row};
        jpeg_write_scanlines(&w.info, rows, 1);
    }
    jpeg_finish_compress(&w.info);
    jpeg_destroy_compress(&w.info);
    return kErrNone;
}

} // namespace

bool IsPng(const uint8_t* data, size_t size)
{
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool IsJpeg(const uint8_t* data, size_t size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

int32_t DecodePng(
    const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return kErrInvalidFormat;
    if (!Fits(image.width, image.height) || !PngDataHoldsRows(data, size)) {
        png_image_free(&image);
        return kErrInvalidFormat;
    }
    // Memory order blue, green, red, alpha: the words 0xAARRGGBB of a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    try {
        pixels.assign(size_t(image.width) * image.height, 0);
    } catch (const std::bad_alloc&) {
        png_image_free(&image);
        return kErrMemory;
    }
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        pixels.clear();
        return kErrInvalidFormat;
    }
    width = image.width;
    height = image.height;
    return kErrNone;
}

int32_t DecodeJpeg(
    const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height)
{
    SJpegRead r {};
    const int header = JpegHeader(r, data, size);
    if (header != 1)
        return kErrInvalidFormat;
    const uint32_t w = r.info.image_width, h = r.info.image_height;
    std::vector<unsigned char> row;
    try {
        pixels.assign(size_t(w) * h, 0);
        row.assign(size_t(w) * 4, 0);
    } catch (const std::bad_alloc&) {
        jpeg_destroy_decompress(&r.info);
        return kErrMemory;
    }
    r.pixels = pixels.data();
    r.row = row.data();
    if (JpegPixels(r) != 0) {
        pixels.clear();
        return kErrInvalidFormat;
    }
    width = w;
    height = h;
    return kErrNone;
}

int32_t EncodePng(
    const uint32_t* pixels, uint32_t width, uint32_t height, bool alpha, std::vector<uint8_t>& out)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    std::vector<uint8_t> rgb;
    const void* buffer = pixels;
    if (alpha) {
        image.format = PNG_FORMAT_BGRA;
    } else {
        image.format = PNG_FORMAT_BGR;
        rgb.resize(size_t(width) * height * 3);
        for (size_t i = 0; i < size_t(width) * height; ++i) {
            rgb[3 * i] = uint8_t(pixels[i]);
            rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
            rgb[3 * i + 2] = uint8_t(pixels[i] >> 16);
        }
        buffer = rgb.data();
    }
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, buffer, 0, nullptr))
        return kErrMemory;
    out.resize(bytes);
    if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, buffer, 0, nullptr))
        return kErrMemory;
    out.resize(bytes);
    return kErrNone;
}

int32_t EncodeJpeg(
    const uint32_t* pixels, uint32_t width, uint32_t height, int quality, std::vector<uint8_t>& out)
{
    std::vector<unsigned char> row(size_t(width) * 3);
    SJpegWrite w {};
    w.row = row.data();
    const int32_t code = JpegEncode(w, pixels, width, height, quality);
    if (code == kErrNone && w.buffer != nullptr)
        out.assign(w.buffer, w.buffer + w.length);
    std::free(w.buffer);
    return code;
}

} // namespace imIO
