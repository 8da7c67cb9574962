/*
 * Breaks a text into lines that fit a box and draws them one below the other into the surface's
 * own pixels. DrawFixedText gets the column count from the font's advance, hands it to BreakLines
 * and stops at the box's lower edge. It also sets the flag behind FacesUsed, which
 * ReleaseFixedTextFaces reads and clears, so a release with no draw since the last one does
 * nothing.
 */
#include "platform/FixedText.h"

#include "platform/ArgbSurface.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <string>
#include <vector>

namespace px {
namespace {

// The lines of the text, each at most columns characters, broken before words where they can be.
std::vector<std::string> BreakLines(const std::string& text, size_t columns)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // start may equal the size: a text ending in a line feed gets a last empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        const std::string para
            = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t at = 0;
        // Runs once even for an empty paragraph, which keeps blank lines. columns must be at least
        // 1, or the position would never advance.
        do {
            size_t take = std::min(columns, para.size() - at);
            if (at + take < para.size()) {
                // The search starts one place past the line, so a word that just fits is kept.
                // With 6 columns, "ab cde f" finds the space at 6 and gives "ab cde" and "f".
                const size_t space = para.rfind(' ', at + take);
                if (space != std::string::npos && space > at)
                    take = space - at;
            }
            lines.push_back(para.substr(at, take));
            at += take;
            while (at < para.size() && para[at] == ' ')
                ++at;
        } while (at < para.size());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Whether faces were set up since the last release.
bool& FacesUsed()
{
    static bool used = false;
    return used;
}

} // namespace

void ReleaseFixedTextFaces()
{
    if (!FacesUsed())
        return;
    FacesUsed() = false;
    // Cairo's cached faces hold fontconfig objects, so they go before FcFini. No Cairo object may
    // be in use at this point.
    cairo_debug_reset_static_data();
    FcFini();
}

void DrawFixedText(CArgbSurface& surface, const tagRECT& box, const char* text, uint32_t rgb)
{
    if (!text || !*text || box.right <= box.left || box.bottom <= box.top || surface.Width() < 1
        || surface.Height() < 1)
        return;
    cairo_surface_t* target
        = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(surface.Row(0)),
            CAIRO_FORMAT_ARGB32, surface.Width(), surface.Height(), int(surface.Stride()));
    cairo_t* cr = cairo_create(target);
    FacesUsed() = true;
    const tagRECT& c = surface.Clip();
    cairo_rectangle(cr, c.left, c.top, c.right - c.left, c.bottom - c.top);
    cairo_clip(cr);
    cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
    cairo_clip(cr);
    cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFixedTextPixels);
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_text_extents_t m;
    cairo_text_extents(cr, "M", &m);
    const double advance = m.x_advance > 0 ? m.x_advance : kFixedTextPixels / 2;
    // A box 103 wide with an advance of 6 gives 17 columns; the minimum of 1 keeps BreakLines
    // moving.
    const auto columns = size_t(std::max(1.0, std::floor((box.right - box.left) / advance)));
    double baseline = box.top + std::ceil(fe.ascent);
    for (const std::string& line : BreakLines(SystemToUtf8(text), columns)) {
        if (baseline - fe.ascent >= box.bottom)
            break;
        cairo_move_to(cr, box.left, baseline);
        cairo_show_text(cr, line.c_str());
        baseline += std::ceil(fe.height);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
}

} // namespace px
