/*
 * Draws one line of text straight into a surface's pixels, or measures it on a throwaway surface.
 * Both ways set the font through SetFace_, so a measured width fits text drawn at the same size.
 * The Cairo surfaces and contexts live only for the length of one call.
 */
#include "platform/DialogText.h"

#include "platform/ArgbSurface.h"
#include "platform/MenuPainter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace px {

namespace {

constexpr const char* kFace = "sans";

void SetFace_(cairo_t* cr, double size)
{
    NoteTextFacesInUse();
    cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

} // namespace

void DrawDialogText(CArgbSurface& surface, const tagRECT& clip, int32_t x, int32_t y, const char* utf8,
    uint32_t argb, double size)
{
    if (!utf8 || !*utf8 || surface.Width() <= 0 || surface.Height() <= 0)
        return;
    // Cairo writes into the surface's own memory, so nothing needs copying back, and the target
    // must be gone before those pixels are freed.
    cairo_surface_t* target
        = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(surface.Row(0)),
            CAIRO_FORMAT_RGB24, surface.Width(), surface.Height(), int(surface.Stride()));
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
    cairo_clip(cr);
    SetFace_(cr, size);
    // Cairo takes colour parts from 0 to 1: 0x80 becomes 128 / 255, about 0.5. The alpha byte of
    // argb is not used.
    cairo_set_source_rgb(cr, (argb >> 16 & 0xFF) / 255.0, (argb >> 8 & 0xFF) / 255.0, (argb & 0xFF) / 255.0);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, utf8);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    // Cairo's RGB24 leaves the top byte undefined: the pixels stay opaque.
    const int32_t top = std::max<int32_t>(clip.top, 0);
    const int32_t bottom = std::min<int32_t>(clip.bottom, surface.Height());
    const int32_t left = std::max<int32_t>(clip.left, 0);
    const int32_t right = std::min<int32_t>(clip.right, surface.Width());
    // Covers the whole clipped rectangle, not just the pixels a glyph touched.
    for (int32_t row = top; row < bottom; ++row)
        for (int32_t col = left; col < right; ++col)
            surface.Row(row)[col] |= 0xFF000000u;
}

int32_t DialogTextWidth(const char* utf8, double size)
{
    if (!utf8 || !*utf8)
        return 0;
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    SetFace_(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8, &extents);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    // The advance counts trailing spaces, which the ink width leaves out.
    return int32_t(std::lround(extents.x_advance));
}

} // namespace px
