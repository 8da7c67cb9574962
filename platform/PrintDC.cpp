/*
 * Writes a printed document as a PDF through cairo, behind calls in the style of a Windows printer
 * device context. StartDoc opens a temporary file beside the target and a surface that streams
 * into it, StretchDIBits paints bitmap bands between StartPage and EndPage, and EndDoc finishes
 * the PDF and gives it the target's name. Success, failure, abort and destruction all end in
 * Close_. m_surface tells whether a document is open, m_inPage whether a page is.
 */
#include "platform/PrintDC.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

constexpr double kPointsPerInch = 72.0;

// Cairo's writer over the temporary file; a short write fails the document.
cairo_status_t WriteFd_(void* closure, const unsigned char* data, unsigned int length)
{
    const int fd = *static_cast<const int*>(closure);
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        if (n <= 0)
            return CAIRO_STATUS_WRITE_ERROR;
        data += n;
        length -= unsigned(n);
    }
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

CPrintDC::CPrintDC(const px::SPrintPage& page)
    : m_page(page)
{
}

CPrintDC::~CPrintDC()
{
    Close_(false);
}

// The printable area is the page less a margin on both sides, in device pixels and cut to whole
// ones: 612 points wide with margins of 36 at 144 dpi gives 540 * 2 = 1080. Unknown indexes give
// 0.
int32_t CPrintDC::GetDeviceCaps(int32_t index) const
{
    const double perPoint = m_page.dpi / kPointsPerInch;
    switch (index) {
    case px::kLogPixelsX:
    case px::kLogPixelsY:
        return m_page.dpi;
    case px::kHorzRes:
        return int32_t((m_page.widthPoints - 2 * m_page.marginPoints) * perPoint);
    case px::kVertRes:
        return int32_t((m_page.heightPoints - 2 * m_page.marginPoints) * perPoint);
    default:
        return 0;
    }
}

int32_t CPrintDC::SetStretchBltMode(int32_t mode)
{
    const int32_t previous = m_stretchMode;
    m_stretchMode = mode;
    return previous;
}

int32_t CPrintDC::StartDoc(const char* documentName, const char* path)
{
    if (m_surface || !path || !*path || m_page.dpi < 1)
        return 0;
    const std::filesystem::path target(path);
    // "/docs/out.pdf" gives "/docs/.out.pdf.XXXXXX". Being in the same folder, the file can take
    // the target's name by a rename.
    std::string pattern = (target.has_parent_path() ? target.parent_path().string() + "/" : std::string())
        + "." + target.filename().string() + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return 0;
    m_fd = fd;
    m_temporary = pattern;
    m_target = path;
    m_pages = 0;
    m_painted.clear();
    // Cairo keeps the address of m_fd and writes through it until the surface is finished, so this
    // object must stay where it is and the descriptor must stay open that long.
    m_surface = cairo_pdf_surface_create_for_stream(WriteFd_, &m_fd, m_page.widthPoints, m_page.heightPoints);
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
        Close_(false);
        return 0;
    }
    if (documentName && *documentName)
        cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE, documentName);
    m_cairo = cairo_create(m_surface);
    return 1;
}

int32_t CPrintDC::StartPage()
{
    if (!m_surface || m_inPage)
        return 0;
    m_inPage = true;
    return 1;
}

int32_t CPrintDC::EndPage()
{
    if (!m_surface || !m_inPage)
        return 0;
    m_inPage = false;
    cairo_show_page(m_cairo);
    ++m_pages;
    // A cairo context keeps its first error, so a failure while painting shows here as well.
    return cairo_status(m_cairo) == CAIRO_STATUS_SUCCESS ? 1 : 0;
}

int32_t CPrintDC::EndDoc()
{
    if (!m_surface || m_inPage || m_pages == 0) {
        Close_(false);
        return 0;
    }
    cairo_destroy(m_cairo);
    m_cairo = nullptr;
    // Finishing writes the last parts of the PDF through WriteFd_, so the status is asked for only
    // afterwards; fsync then puts the data on disk before Close_ renames the file.
    cairo_surface_finish(m_surface);
    const bool written = cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS && fsync(m_fd) == 0;
    Close_(written);
    // Close_ empties m_target only when the rename succeeded, which is how that result gets back
    // here.
    return written && m_target.empty() ? 1 : 0;
}

int32_t CPrintDC::AbortDoc()
{
    const bool open = m_surface != nullptr;
    Close_(false);
    return open ? 1 : 0;
}

// The order counts: the context goes before its surface, and the surface before the descriptor it
// still writes to. With nothing open this does nothing, so the destructor may call it after
// EndDoc.
void CPrintDC::Close_(bool keep)
{
    if (m_cairo)
        cairo_destroy(m_cairo);
    m_cairo = nullptr;
    if (m_surface) {
        // Destroying an unfinished surface finishes it into the temporary file, removed below.
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
    }
    m_inPage = false;
    // close comes first in the expression so that it runs even when the file is to be dropped; an
    // error from it also drops the file.
    if (m_fd >= 0)
        keep = close(m_fd) == 0 && keep;
    m_fd = -1;
    if (!m_temporary.empty()) {
        if (!keep || rename(m_temporary.c_str(), m_target.c_str()) != 0)
            unlink(m_temporary.c_str());
        else
            m_target.clear();
    }
    m_temporary.clear();
}

// Paints one part of a bottom-up 24 or 32 bit bitmap; sy counts rows from the bottom. Destination
// values are device pixels from the margin corner. The result is the number of source rows, or 0
// when refused.
int32_t CPrintDC::StretchDIBits(int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy,
    int32_t sw, int32_t sh, const void* bits, const BITMAPINFO* info, uint32_t usage, uint32_t rop)
{
    if (!m_inPage || !bits || !info || usage != px::kDibRgbColors || rop != px::kSrcCopy)
        return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const uint32_t depth = h.biBitCount;
    if ((depth != 24 && depth != 32) || h.biCompression != BI_RGB || h.biWidth < 1 || h.biHeight < 1)
        return 0;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || sx < 0 || sy < 0 || sx + sw > h.biWidth
        || sy + sh > h.biHeight)
        return 0;
    cairo_surface_t* band = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sw, sh);
    if (cairo_surface_status(band) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(band);
        return 0;
    }
    cairo_surface_flush(band);
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 15 bytes and take 16.
    const uint64_t rowBytes = (uint64_t(h.biWidth) * depth + 31) / 32 * 4;
    const auto* rows = static_cast<const uint8_t*>(bits);
    uint8_t* out = cairo_image_surface_get_data(band);
    const int stride = cairo_image_surface_get_stride(band);
    const uint32_t step = depth / 8;
    for (int32_t y = 0; y < sh; ++y) {
        // Band row y from the top is stored row sy + sh - 1 - y from the bottom.
        const uint8_t* in = rows + rowBytes * uint64_t(sy + sh - 1 - y) + uint64_t(sx) * step;
        auto* line = reinterpret_cast<uint32_t*>(out + size_t(y) * size_t(stride));
        for (int32_t x = 0; x < sw; ++x, in += step)
            line[x] = 0xFF000000u | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
    }
    cairo_surface_mark_dirty(band);
    const double scale = kPointsPerInch / m_page.dpi;
    cairo_save(m_cairo);
    cairo_translate(m_cairo, m_page.marginPoints + dx * scale, m_page.marginPoints + dy * scale);
    // After this one unit is one source pixel: at 144 dpi scale is 0.5, so 100 pixels drawn 200
    // wide cover 100 points.
    cairo_scale(m_cairo, dw * scale / sw, dh * scale / sh);
    cairo_rectangle(m_cairo, 0, 0, sw, sh);
    cairo_clip(m_cairo);
    cairo_set_source_surface(m_cairo, band, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(m_cairo), CAIRO_FILTER_NEAREST);
    cairo_paint(m_cairo);
    cairo_restore(m_cairo);
    cairo_surface_destroy(band);
    if (cairo_status(m_cairo) != CAIRO_STATUS_SUCCESS)
        return 0;
    m_painted.push_back({dx, dy, dw, dh, sh});
    return sh;
}
