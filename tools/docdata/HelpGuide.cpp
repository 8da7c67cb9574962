// The help guides: a text of headings and paragraphs laid out on A4 pages and written as a PDF
// through the program's printing device context.
#include "platform/PrintDC.h"
#include "platform/WinBitmap.h"
#include "tools/docdata/DocData.h"

#include <cairo.h>
#include <cstdint>
#include <fontconfig/fontconfig.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Reads a guide into a list of typed lines, draws them into one reusable page bitmap and sends
// that bitmap to the printing context whenever it is full. CPageLayout decides whether a line
// still fits; WriteGuide reacts to a refusal by printing the page, clearing it and setting the
// same line again. The resolution here serves both the printed page and the conversion from points
// to pixels, so the two stay in step. The document must be started before the first page and ended
// after the last.
constexpr int32_t kDpi = 150;
constexpr double kTitlePoints = 20;
constexpr double kHeadingPoints = 14;
constexpr double kBodyPoints = 10.5;
constexpr double kMarginPoints = 54;

struct SLine {
    enum EKind { kTitle, kHeading, kBody } kind;
    std::string text;
};

// Each kept source line becomes one entry, so a paragraph must stand on a single line. The first
// line that is neither empty nor marked with "#" is the title, and the later ones are body text.
// Success means at least one entry, which WriteGuide needs for lines.front().
bool ReadGuide(const char* path, std::vector<SLine>& lines, std::string& why)
{
    std::ifstream in(path);
    if (!in) {
        why = std::string("cannot read ") + path;
        return false;
    }
    std::string line;
    bool title = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            // Headings share their first character with comments and are picked out here. "# note"
            // and "### more" do not start with "## " and are dropped.
            if (line.rfind("## ", 0) == 0)
                lines.push_back({SLine::kHeading, line.substr(3)});
            continue;
        }
        lines.push_back({title ? SLine::kTitle : SLine::kBody, line});
        title = false;
    }
    if (lines.empty()) {
        why = std::string(path) + ": no text";
        return false;
    }
    return true;
}

// The page's pixels: white, the lines set from top to bottom, words wrapped at the margin.
class CPageLayout {
public:
    CPageLayout(int32_t width, int32_t height)
        : m_width(width)
        , m_height(height)
    {
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        m_cairo = cairo_create(m_surface);
        Clear();
    }
    ~CPageLayout()
    {
        cairo_destroy(m_cairo);
        cairo_surface_destroy(m_surface);
    }
    CPageLayout(const CPageLayout&) = delete;
    CPageLayout& operator=(const CPageLayout&) = delete;

    // cairo hands back an error object instead of null when it cannot make a surface, so the
    // constructor may draw regardless and the failure shows up here.
    bool Ok() const { return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS; }
    void Clear()
    {
        cairo_set_source_rgb(m_cairo, 1, 1, 1);
        cairo_paint(m_cairo);
        // Drawing starts at the top margin again: 54 points at 150 dpi are 112.5 pixels.
        m_y = Pixels(kMarginPoints);
        m_empty = true;
    }
    bool Empty() const { return m_empty; }
    // False when the line does not fit on the page any more (nothing set).
    bool Set(const SLine& line)
    {
        const double points = line.kind == SLine::kTitle ? kTitlePoints
            : line.kind == SLine::kHeading               ? kHeadingPoints
                                                         : kBodyPoints;
        cairo_select_font_face(m_cairo, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
            line.kind == SLine::kBody ? CAIRO_FONT_WEIGHT_NORMAL : CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(m_cairo, Pixels(points));
        const double left = Pixels(kMarginPoints);
        const double right = m_width - Pixels(kMarginPoints);
        // The distance between baselines. Body text of 10.5 points gives 14.7 points, or 30.625
        // pixels.
        const double step = Pixels(points * 1.4);
        // The rows are gathered before anything is drawn, because the fit test needs their number.
        std::vector<std::string> rows;
        std::string row;
        size_t at = 0;
        // A search that finds no further blank sets end to the text's size, and at then becomes
        // size + 1, which ends the loop after the last word.
        while (at <= line.text.size()) {
            size_t end = line.text.find(' ', at);
            if (end == std::string::npos)
                end = line.text.size();
            const std::string word = line.text.substr(at, end - at);
            const std::string tried = row.empty() ? word : row + " " + word;
            cairo_text_extents_t extents;
            cairo_text_extents(m_cairo, tried.c_str(), &extents);
            // The test for an empty row lets a word wider than the page stand on a row of its own
            // instead of pushing an empty row before it.
            if (!row.empty() && left + extents.x_advance > right) {
                rows.push_back(row);
                row = word;
            } else {
                row = tried;
            }
            at = end + 1;
        }
        rows.push_back(row);
        const double gap = line.kind == SLine::kBody ? step * 0.5 : step * 0.8;
        // A paragraph is never split: either all its rows fit above the bottom margin or none is
        // drawn. An empty page skips the test, so its first line is accepted whatever its height;
        // WriteGuide relies on this when it sets a refused line again.
        if (!m_empty && m_y + gap + step * double(rows.size()) > m_height - Pixels(kMarginPoints))
            return false;
        m_y += m_empty ? 0 : gap;
        cairo_set_source_rgb(m_cairo, 0, 0, 0);
        for (const std::string& text : rows) {
            // cairo places text by its baseline, so the position moves down before the row is
            // drawn.
            m_y += step;
            cairo_move_to(m_cairo, left, m_y);
            cairo_show_text(m_cairo, text.c_str());
        }
        m_empty = false;
        return true;
    }
    // The page as a bottom-up 32-bit bitmap.
    void Bits(std::vector<uint32_t>& out)
    {
        // Pending drawing must reach the memory before the pixels are read directly.
        cairo_surface_flush(m_surface);
        const unsigned char* data = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        out.resize(size_t(m_width) * size_t(m_height));
        for (int32_t y = 0; y < m_height; ++y) {
            // Rows are stride bytes apart, which cairo chooses and which may exceed width * 4, so
            // the row's start is computed in bytes.
            const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
            for (int32_t x = 0; x < m_width; ++x)
                out[size_t(m_height - 1 - y) * size_t(m_width) + size_t(x)] = row[x];
        }
    }

private:
    static double Pixels(double points) { return points * kDpi / 72.0; }

    int32_t m_width;
    int32_t m_height;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cairo = nullptr;
    // The baseline of the last row set, or the top margin on an empty page.
    double m_y = 0;
    bool m_empty = true;
};

bool WriteGuide(const char* text, const char* pdf, std::string& why)
{
    std::vector<SLine> lines;
    if (!ReadGuide(text, lines, why))
        return false;
    px::SPrintPage page;
    page.dpi = kDpi;
    CPrintDC dc(page);
    const int32_t width = dc.GetDeviceCaps(px::kHorzRes);
    const int32_t height = dc.GetDeviceCaps(px::kVertRes);
    CPageLayout layout(width, height);
    // StartDoc runs only when the surface is usable, so a failed layout starts no document. The
    // first entry's text becomes the document's name.
    if (!layout.Ok() || dc.StartDoc(lines.front().text.c_str(), pdf) <= 0) {
        why = std::string("cannot write ") + pdf;
        return false;
    }
    BITMAPINFO info {};
    info.bmiHeader.biSize = px::kBitmapInfoHeaderBytes;
    info.bmiHeader.biWidth = width;
    // A positive height marks the bitmap as bottom-up, which matches the row order that Bits
    // produces.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> bits;
    // Prints the layout as one full page at its own size. The steps are chained, so the first that
    // fails skips the rest and the caller aborts the document.
    const auto emit = [&]() {
        layout.Bits(bits);
        return dc.StartPage() > 0
            && dc.StretchDIBits(0, 0, width, height, 0, 0, width, height, bits.data(), &info,
                   px::kDibRgbColors, px::kSrcCopy)
            > 0
            && dc.EndPage() > 0;
    };
    for (const SLine& line : lines) {
        if (layout.Set(line))
            continue;
        if (!emit()) {
            dc.AbortDoc();
            why = std::string("cannot write a page of ") + pdf;
            return false;
        }
        layout.Clear();
        // The result can be ignored, since a cleared page accepts any line.
        static_cast<void>(layout.Set(line));
    }
    // The loop prints a page only when the next line needs room, so the last page is still waiting
    // here. It holds at least one line.
    if (!emit() || dc.EndDoc() <= 0) {
        dc.AbortDoc();
        why = std::string("cannot finish ") + pdf;
        return false;
    }
    return true;
}

} // namespace

bool MakeHelpGuide(const char* text, const char* pdf, std::string& why)
{
    // WriteGuide's layout and printing context are gone once it returns. That order is needed, as
    // cairo's static data may be reset only when no cairo object is in use any more.
    const bool ok = WriteGuide(text, pdf, why);
    // The font caches go with the last page, so that a run leaves nothing behind.
    cairo_debug_reset_static_data();
    FcFini();
    return ok;
}
