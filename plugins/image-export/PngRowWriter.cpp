/*
 * Feeds ARGB rows to libpng as 8-bit RGB. Begin creates the libpng structures and writes the
 * leading chunks, WriteRow repacks and compresses one row, End writes the closing chunk, and the
 * destructor frees the structures. Each of the three sets its own jump target, because a jump
 * buffer is valid only while the function that called setjmp is still running.
 */
#include "plugins/image-export/PngRowWriter.h"

#include "application/plugins/abi/QVPluginABI.h"

#include <csetjmp>

namespace {

// libpng's failures come back through the jump buffer of the call that met them, without a message.
void PngError(png_structp png, png_const_charp)
{
    // libpng does not allow its error handler to return.
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) { }

} // namespace

CPngRowWriter::~CPngRowWriter()
{
    // Also serves a Begin that stopped before m_info was made; libpng accepts a null info pointer
    // here.
    if (m_png)
        png_destroy_write_struct(&m_png, &m_info);
}

int32_t CPngRowWriter::Begin(std::FILE* file, int32_t width, int32_t height, float dpi)
{
    m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!m_png)
        return QV_RESULT_MEMORY;
    m_info = png_create_info_struct(m_png);
    if (!m_info)
        return QV_RESULT_MEMORY;
    // Sized before setjmp, so that a jump skips no C++ allocation.
    m_row.resize(size_t(width) * 3);
    if (setjmp(png_jmpbuf(m_png)))
        return QV_RESULT_DAMAGED_MEDIA;
    png_set_user_limits(m_png, 0x7fffffff, 0x7fffffff);
    png_init_io(m_png, file);
    png_set_IHDR(m_png, m_info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const uint32_t ppm = PixelsPerMetre(dpi);
    png_set_pHYs(m_png, m_info, ppm, ppm, PNG_RESOLUTION_METER);
    png_write_info(m_png, m_info);
    return QV_RESULT_OK;
}

int32_t CPngRowWriter::WriteRow(const uint32_t* argb)
{
    for (size_t x = 0; x < m_row.size() / 3; ++x) {
        // Red first, the reverse of BMP: 0xFF102030 becomes 10 20 30 and the alpha byte is
        // dropped.
        m_row[3 * x] = png_byte(argb[x] >> 16);
        m_row[3 * x + 1] = png_byte(argb[x] >> 8);
        m_row[3 * x + 2] = png_byte(argb[x]);
    }
    if (setjmp(png_jmpbuf(m_png)))
        return QV_RESULT_DAMAGED_MEDIA;
    png_write_row(m_png, m_row.data());
    return QV_RESULT_OK;
}

int32_t CPngRowWriter::End()
{
    if (setjmp(png_jmpbuf(m_png)))
        return QV_RESULT_DAMAGED_MEDIA;
    png_write_end(m_png, m_info);
    return QV_RESULT_OK;
}
