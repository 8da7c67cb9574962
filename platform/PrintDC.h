// A printer device context that writes its pages to a PDF file through Cairo. The page is measured
// in points (1/72 inch) with an unprintable margin on every side; device pixels are of the chosen
// resolution and start at the printable area's top-left. A document is written complete into a
// temporary file beside its target and renamed over the target when it ends; an aborted or failed
// document leaves no file and the target as it was. Main thread only.
#pragma once

#include "platform/WinBitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace px {

// Device capabilities.
inline constexpr int32_t kHorzRes = 8;
inline constexpr int32_t kVertRes = 10;
inline constexpr int32_t kLogPixelsX = 88;
inline constexpr int32_t kLogPixelsY = 90;
// Colours of StretchDIBits are RGB values; the raster operation copies the source.
inline constexpr uint32_t kDibRgbColors = 0;
inline constexpr uint32_t kSrcCopy = 0x00CC0020;

// The paper and the resolution of a printer.
struct SPrintPage {
    double widthPoints = 595.0;
    double heightPoints = 842.0;
    double marginPoints = 18.0;
    int32_t dpi = 300;
};

} // namespace px

class CPrintDC {
public:
    // One StretchDIBits as it reached the page, in device pixels and source rows.
    struct SPainted {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t rows = 0;
    };

    explicit CPrintDC(const px::SPrintPage& page);
    // Aborts a document still open.
    ~CPrintDC();
    CPrintDC(const CPrintDC&) = delete;
    CPrintDC& operator=(const CPrintDC&) = delete;

    const px::SPrintPage& Page() const { return m_page; }
    // The resolution for kLogPixelsX/Y, the printable area in device pixels for kHorzRes/kVertRes,
    // 0 for other indexes.
    int32_t GetDeviceCaps(int32_t index) const;
    // Answers the previous mode; every mode takes the nearest source pixel.
    int32_t SetStretchBltMode(int32_t mode);

    // Starts the document written to path (the temporary file is made exclusively in its folder);
    // a positive job number, or 0 when the file cannot be made or a document is open.
    int32_t StartDoc(const char* documentName, const char* path);
    // Each answers a positive number, or 0 (or less) when no document or page is in the right state
    // or Cairo failed; a failed EndDoc leaves no file, the target as it was.
    int32_t StartPage();
    int32_t EndPage();
    int32_t EndDoc();
    // Ends the document without writing it.
    int32_t AbortDoc();
    bool DocumentOpen() const { return m_surface != nullptr; }
    // Pages ended in the open or last document.
    int32_t Pages() const { return m_pages; }
    // What the open or last document painted.
    const std::vector<SPainted>& Painted() const { return m_painted; }

    // Paints the source rectangle (sx, sy counted from the bitmap's bottom row, as the window
    // system counts for a bottom-up bitmap) of a 24- or 32-bit uncompressed bottom-up bitmap
    // scaled onto the device rectangle; answers the rows painted, 0 when nothing was (no page, a
    // refused header or empty sizes).
    int32_t StretchDIBits(int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw,
        int32_t sh, const void* bits, const BITMAPINFO* info, uint32_t usage, uint32_t rop);

private:
    void Close_(bool keep);

    px::SPrintPage m_page;
    int32_t m_stretchMode = 1;
    struct _cairo_surface* m_surface = nullptr;
    struct _cairo* m_cairo = nullptr;
    int m_fd = -1;
    std::string m_temporary;
    std::string m_target;
    bool m_inPage = false;
    int32_t m_pages = 0;
    std::vector<SPainted> m_painted;
};
