/*
 * Converts between PNG files and packed ARGB words with libpng's simplified interface, using a
 * byte buffer in between because libpng's format is defined by byte order in memory and SPixels by
 * word value. Reading checks the dimensions before it allocates, and fills the result only after
 * decoding has succeeded.
 */
#include "tools/restool/Png.h"

#include <cstring>
#include <png.h>

bool PngRead(const std::string& path, SPixels& out, std::string& why)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        why = std::string("not a readable PNG file (") + image.message + ")";
        png_image_free(&image);
        return false;
    }
    // The product is taken in 64 bits, since 65536 x 65536 would wrap to 0 in 32. At the limit,
    // 8192 x 8192, the byte buffer takes 256 MiB.
    if (image.width == 0 || image.height == 0 || uint64_t(image.width) * image.height > kPngMaxPixels) {
        why = "PNG image of " + std::to_string(image.width) + " x " + std::to_string(image.height)
            + " pixels is empty or too large";
        png_image_free(&image);
        return false;
    }
    // A, R, G, B bytes per pixel, straight alpha.
    image.format = PNG_FORMAT_ARGB;
    // PNG_IMAGE_SIZE depends on the format, so the format must be set first.
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        why = std::string("damaged PNG file (") + image.message + ")";
        png_image_free(&image);
        return false;
    }
    out.width = image.width;
    out.height = image.height;
    out.argb.resize(size_t(out.width) * out.height);
    for (size_t i = 0; i < out.argb.size(); ++i) {
        const uint8_t* p = bytes.data() + 4 * i;
        // Shifts make the result independent of the machine's byte order: bytes 80 FF 00 10 become
        // 0x80FF0010.
        out.argb[i] = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
    return true;
}

bool PngWrite(const std::string& path, const SPixels& pixels, std::string& why)
{
    // The count must match the dimensions, because libpng reads width x height x 4 bytes from the
    // buffer sized by argb.
    if (pixels.width == 0 || pixels.height == 0
        || pixels.argb.size() != size_t(pixels.width) * pixels.height) {
        why = "an empty image cannot be written as PNG";
        return false;
    }
    std::vector<uint8_t> bytes(pixels.argb.size() * 4);
    for (size_t i = 0; i < pixels.argb.size(); ++i) {
        const uint32_t v = pixels.argb[i];
        bytes[4 * i] = uint8_t(v >> 24);
        bytes[4 * i + 1] = uint8_t(v >> 16);
        bytes[4 * i + 2] = uint8_t(v >> 8);
        bytes[4 * i + 3] = uint8_t(v);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = pixels.width;
    image.height = pixels.height;
    image.format = PNG_FORMAT_ARGB;
    // The stride of 0 means packed rows, top row first, as the buffer is laid out.
    if (!png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr)) {
        why = std::string("cannot write PNG (") + image.message + ")";
        png_image_free(&image);
        return false;
    }
    return true;
}
