#include "application/files/imio/ImCodecs.h"

#include "framework/foundation/ResultCodes.h"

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
    if (!Fits(r.info.image_width, r.info.image_height)) {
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
    if (!Fits(image.width, image.height)) {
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
