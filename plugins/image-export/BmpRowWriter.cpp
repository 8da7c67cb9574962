/*
 * Turns 32-bit ARGB rows that arrive from the top into an uncompressed 24-bit BMP. Begin checks
 * the size, writes the header and sets up one row buffer that every later row reuses. WriteRow
 * seeks to the row's own place, counted from the bottom, and End only compares the number of rows
 * written with the height.
 */
#include "plugins/image-export/BmpRowWriter.h"

#include "application/plugins/abi/QVPluginABI.h"

#include <sys/types.h>

namespace {

constexpr uint32_t kHeaderSize = 54;

// Low byte first whatever the machine's byte order; p is a reference, so consecutive calls fill
// the header in sequence.
void Put16(uint8_t*& p, uint32_t v)
{
    *p++ = uint8_t(v);
    *p++ = uint8_t(v >> 8);
}
void Put32(uint8_t*& p, uint32_t v)
{
    Put16(p, v & 0xFFFFu);
    Put16(p, v >> 16);
}

} // namespace

int32_t CBmpRowWriter::Begin(std::FILE* file, int32_t width, int32_t height, float dpi)
{
    // Rounds up to a multiple of four: width 5 gives 15 + 3 = 18, masked to 16.
    const uint64_t stride = (uint64_t(width) * 3 + 3) & ~uint64_t(3);
    const uint64_t imageSize = stride * uint64_t(height);
    // The file's size is a 32-bit field.
    if (imageSize + kHeaderSize > 0xFFFFFFFFu)
        return QV_RESULT_BAD_SIZE;
    m_file = file;
    m_width = width;
    m_height = height;
    m_row = 0;
    // The zeros matter: WriteRow sets only the first 3 * width bytes, so the padding keeps them.
    m_bytes.assign(size_t(stride), 0);
    uint8_t header[kHeaderSize];
    uint8_t* p = header;
    *p++ = 'B';
    *p++ = 'M';
    Put32(p, uint32_t(imageSize) + kHeaderSize);
    Put32(p, 0);
    Put32(p, kHeaderSize);
    Put32(p, 40);
    Put32(p, uint32_t(width));
    Put32(p, uint32_t(height));
    Put16(p, 1);
    Put16(p, 24);
    Put32(p, 0);
    Put32(p, uint32_t(imageSize));
    Put32(p, PixelsPerMetre(dpi));
    Put32(p, PixelsPerMetre(dpi));
    Put32(p, 0);
    Put32(p, 0);
    return std::fwrite(header, 1, sizeof header, file) == sizeof header ? QV_RESULT_OK
                                                                        : QV_RESULT_DAMAGED_MEDIA;
}

int32_t CBmpRowWriter::WriteRow(const uint32_t* argb)
{
    for (size_t x = 0; x < size_t(m_width); ++x) {
        m_bytes[3 * x] = uint8_t(argb[x]);
        m_bytes[3 * x + 1] = uint8_t(argb[x] >> 8);
        m_bytes[3 * x + 2] = uint8_t(argb[x] >> 16);
    }
    // With 10 rows, row 0 goes to 54 + 9 * stride and row 9 to 54, right behind the header.
    const off_t at = off_t(kHeaderSize) + off_t(m_bytes.size()) * off_t(m_height - 1 - m_row);
    if (fseeko(m_file, at, SEEK_SET) != 0
        || std::fwrite(m_bytes.data(), 1, m_bytes.size(), m_file) != m_bytes.size())
        return QV_RESULT_DAMAGED_MEDIA;
    ++m_row;
    return QV_RESULT_OK;
}

int32_t CBmpRowWriter::End()
{
    return m_row == m_height ? QV_RESULT_OK : QV_RESULT_INDEX_RANGE;
}
