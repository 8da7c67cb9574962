/*
 * Measures and draws menu bars, pull-downs and single menu texts. Layout and painting split each
 * text the same way and use the same spacing constants, so the rectangles handed out for hit
 * testing match what is drawn. Widths come from one shared measuring context, while each painting
 * call builds its own short-lived context over the surface's pixels. PaintMenuBar works out its
 * layout itself; PaintMenuPopup relies on one the caller got from MenuPopupLayout for the same
 * menu. ReleaseMenuFaces drops the shared context, and the next measurement makes it again.
 */
#include "platform/MenuPainter.h"

#include "platform/ArgbSurface.h"
#include "platform/TextCodec.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <string>

namespace px {
namespace {

constexpr double kFontPixels = 12.0;
// Space either side of a bar title.
constexpr int32_t kTitleMargin = 7;
// A pull-down's frame, the room for the check mark on the left and the submenu arrow on the right,
// and the gap before a key equivalent.
constexpr int32_t kFrame = 2;
constexpr int32_t kCheckRoom = 20;
constexpr int32_t kArrowRoom = 18;
constexpr int32_t kKeyGap = 24;
constexpr int32_t kMinPopupWidth = 90;
constexpr int32_t kSeparatorHeight = 9;

// Both the measuring context and the drawing contexts get their face here; if they differed,
// measured widths would no longer fit the drawn text.
void SetFace(cairo_t* cr)
{
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFontPixels);
}

// A context for measuring only, made when first needed; faces were used while it exists.
cairo_t*& MeasurerSlot()
{
    // Handed out by reference so that ReleaseMenuFaces can set it back to null, which makes
    // Measurer build a new one.
    static cairo_t* cr = nullptr;
    return cr;
}

cairo_t* Measurer()
{
    cairo_t*& cr = MeasurerSlot();
    if (!cr) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cr = cairo_create(s);
        // The context holds its own reference to the surface, so this gives up only ours.
        cairo_surface_destroy(s);
        SetFace(cr);
    }
    return cr;
}

// The text as shown: UTF-8, without keyboard-letter marks; the key equivalent after a tab apart.
void ShownText(const std::string& text, std::string& label, std::string& key)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // The mark is skipped and the byte after it is taken as it is, so "&&" leaves one "&". A
        // lone "&" at the very end has nothing to mark and stays.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    // "&Open\tCtrl+O" has become "Open\tCtrl+O" here, so tab is 4, the label "Open" and the key
    // "Ctrl+O". Without a tab, find gives npos and substr takes the whole text as the label. Only
    // the first tab splits; a later one stays in the key.
    const size_t tab = plain.find('\t');
    label = SystemToUtf8(plain.substr(0, tab).c_str());
    key = tab == std::string::npos ? std::string() : SystemToUtf8(plain.substr(tab + 1).c_str());
}

int32_t TextWidth(const std::string& utf8)
{
    if (utf8.empty())
        return 0;
    cairo_text_extents_t e;
    cairo_text_extents(Measurer(), utf8.c_str(), &e);
    // Rounds a part pixel up so that the text's room is not too narrow: an advance of 41.2 gives
    // 42, while exactly 41 stays 41. The advance, unlike the ink width, counts trailing spaces.
    return int32_t(e.x_advance + 0.999);
}

// Cairo takes channels from 0 to 1, so 0xFF316AC5 becomes 49/255, 106/255 and 197/255. The alpha
// byte is ignored and the colour is set opaque.
void SetColour(cairo_t* cr, uint32_t argb)
{
    cairo_set_source_rgb(
        cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0);
}

// Text with its baseline centred in the rectangle's height, starting at x.
void DrawText(cairo_t* cr, const std::string& utf8, double x, const tagRECT& r, uint32_t colour)
{
    if (utf8.empty())
        return;
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // With a rectangle from 0 to 20, ascent 11 and descent 3, the baseline is (20 + 11 - 3) / 2 =
    // 14: the text spans 3 to 17, with 3 pixels free on both sides.
    const double baseline = r.top + (r.bottom - r.top + fe.ascent - fe.descent) / 2.0;
    SetColour(cr, colour);
    cairo_move_to(cr, x, std::floor(baseline + 0.5));
    cairo_show_text(cr, utf8.c_str());
}

// Grey is tested before hot, so an unavailable item keeps its grey text even on the highlight.
uint32_t TextColour(const MenuItem& item, bool hot)
{
    if (item.flags & (kMfGrayed | kMfDisabled))
        return kMenuGreyTextColour;
    return hot ? kMenuHighlightTextColour : kMenuTextColour;
}

// A Cairo context drawing straight into the surface's pixels, clipped to its clip rectangle.
class CSurfaceContext {
public:
    // Cairo works on the surface's own memory, not a copy, so the surface must outlive this
    // object. The clip rectangle is read once, here; a later SetClip does not reach this context,
    // so the clip has to be set before construction.
    explicit CSurfaceContext(CArgbSurface& surface)
    {
        m_surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(surface.Row(0)),
            CAIRO_FORMAT_ARGB32, surface.Width(), surface.Height(), int(surface.Stride()));
        m_cr = cairo_create(m_surface);
        const tagRECT& c = surface.Clip();
        cairo_rectangle(m_cr, c.left, c.top, c.right - c.left, c.bottom - c.top);
        cairo_clip(m_cr);
        SetFace(m_cr);
    }
    ~CSurfaceContext()
    {
        // The context goes first because it still refers to the surface; the flush then completes
        // any pending drawing into the pixels before Cairo lets go of them.
        cairo_destroy(m_cr);
        cairo_surface_flush(m_surface);
        cairo_surface_destroy(m_surface);
    }
    // A copy would destroy the same Cairo objects twice.
    CSurfaceContext(const CSurfaceContext&) = delete;
    CSurfaceContext& operator=(const CSurfaceContext&) = delete;

    cairo_t* Get() const { return m_cr; }

private:
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
};

// Copies pixels directly, without Cairo, centred in the rectangle's height: a bitmap 16 high in a
// row of 20 starts 2 pixels down.
void DrawBitmap(CArgbSurface& surface, const CArgbSurface& bitmap, int32_t x, const tagRECT& r)
{
    const int32_t y = r.top + (r.bottom - r.top - bitmap.Height()) / 2;
    surface.CopyFrom(bitmap, tagRECT {0, 0, bitmap.Width(), bitmap.Height()}, x, y);
}

void DrawCheck(cairo_t* cr, const tagRECT& r, uint32_t colour)
{
    const double cy = (r.top + r.bottom) / 2.0;
    SetColour(cr, colour);
    cairo_set_line_width(cr, 1.6);
    // The mark spans 5.5 to 14 pixels from the row's left edge, which keeps it inside kCheckRoom
    // and clear of the label.
    cairo_move_to(cr, r.left + 5.5, cy);
    cairo_line_to(cr, r.left + 8.5, cy + 3);
    cairo_line_to(cr, r.left + 14, cy - 4);
    cairo_stroke(cr);
}

void DrawArrow(cairo_t* cr, const tagRECT& r, uint32_t colour)
{
    const double cy = (r.top + r.bottom) / 2.0;
    SetColour(cr, colour);
    // A filled triangle 4 pixels wide and 8 high whose tip is 7 pixels from the right edge, inside
    // kArrowRoom.
    cairo_move_to(cr, r.right - 11, cy - 4);
    cairo_line_to(cr, r.right - 7, cy);
    cairo_line_to(cr, r.right - 11, cy + 4);
    cairo_close_path(cr);
    cairo_fill(cr);
}

} // namespace

// The key equivalent is not counted. The height comes from the font alone, so null or empty text
// gives width 0 but still a full line height.
void MenuTextExtent(const char* text, int32_t& width, int32_t& height)
{
    std::string label;
    std::string key;
    ShownText(text ? text : "", label, key);
    width = TextWidth(label);
    cairo_font_extents_t fe;
    cairo_font_extents(Measurer(), &fe);
    height = int32_t(std::ceil(fe.height));
}

void PaintMenuText(CArgbSurface& surface, const char* text, int32_t x, const tagRECT& r, uint32_t colour)
{
    std::string label;
    std::string key;
    ShownText(text ? text : "", label, key);
    const CSurfaceContext context(surface);
    DrawText(context.Get(), label, x, r, colour);
}

namespace {

// Text was set outside the menus (the drawn dialogs) since the faces were last given back.
bool gFacesInUse = false;

} // namespace

void NoteTextFacesInUse()
{
    gFacesInUse = true;
}

// Order matters: Cairo's static data may be reset only when no Cairo object is left, so the
// measuring context is destroyed first, and fontconfig is shut down last because Cairo's font
// cache holds its objects. No CSurfaceContext may be alive during this call.
void ReleaseMenuFaces()
{
    cairo_t*& cr = MeasurerSlot();
    if (!cr && !gFacesInUse)
        return;
    if (cr)
        cairo_destroy(cr);
    cr = nullptr;
    gFacesInUse = false;
    cairo_debug_reset_static_data();
    FcFini();
}

std::vector<tagRECT> MenuBarLayout(Menu menu, const tagRECT& strip)
{
    std::vector<tagRECT> titles;
    int32_t x = strip.left;
    MenuItem item;
    // Ends at the first position without an item, so an unknown menu yields no titles.
    for (int32_t i = 0; GetMenuItem(menu, i, item); ++i) {
        // A separator keeps just the two margins, 14 pixels, and still gets a rectangle, so that
        // an index into the result equals the item's position in the menu. A title 40 pixels wide
        // takes 54. Titles are not cut off at strip.right.
        int32_t width = 2 * kTitleMargin;
        if (item.bitmap) {
            width += item.bitmap->Width();
        } else if (!(item.flags & kMfSeparator)) {
            std::string label;
            std::string key;
            ShownText(item.text, label, key);
            width += TextWidth(label);
        }
        titles.push_back(tagRECT {x, strip.top, x + width, strip.bottom});
        x += width;
    }
    return titles;
}

void PaintMenuBar(CArgbSurface& surface, const tagRECT& strip, Menu menu, int32_t hot)
{
    // Must come before the CSurfaceContext below, which copies the clip when built. A clip the
    // caller had set is replaced and not put back at the end.
    surface.SetClip(&strip);
    surface.Fill(strip, kMenuColour);
    const std::vector<tagRECT> titles = MenuBarLayout(menu, strip);
    {
        const CSurfaceContext context(surface);
        MenuItem item;
        for (int32_t i = 0; i < int32_t(titles.size()) && GetMenuItem(menu, i, item); ++i) {
            const tagRECT& r = titles[size_t(i)];
            // A separator is not highlighted even when hot names it.
            const bool lit = i == hot && !(item.flags & kMfSeparator);
            if (lit)
                surface.Fill(r, kMenuHighlightColour);
            if (item.bitmap) {
                DrawBitmap(surface, *item.bitmap, r.left + kTitleMargin, r);
            } else if (!(item.flags & kMfSeparator)) {
                std::string label;
                std::string key;
                ShownText(item.text, label, key);
                DrawText(context.Get(), label, r.left + kTitleMargin, r, TextColour(item, lit));
            }
        }
    }
    surface.SetClip(nullptr);
}

// Needs two steps: the widest label and widest key are known only after all items are seen, so the
// right edges are left at 0 and filled in afterwards.
PopupLayout MenuPopupLayout(Menu menu)
{
    PopupLayout layout;
    int32_t labels = 0;
    int32_t keys = 0;
    int32_t y = kFrame;
    MenuItem item;
    for (int32_t i = 0; GetMenuItem(menu, i, item); ++i) {
        int32_t height = kMenuHeight;
        if (item.flags & kMfSeparator) {
            height = kSeparatorHeight;
        } else if (item.bitmap) {
            // The 2 extra pixels leave one free above and one below a tall bitmap.
            height = std::max(kMenuHeight, item.bitmap->Height() + 2);
            labels = std::max(labels, item.bitmap->Width());
        } else {
            std::string label;
            std::string key;
            ShownText(item.text, label, key);
            labels = std::max(labels, TextWidth(label));
            keys = std::max(keys, TextWidth(key));
        }
        layout.items.push_back(tagRECT {kFrame, y, 0, y + height});
        y += height;
    }
    // Labels of 60 and keys of 40 give 4 + 20 + 60 + 24 + 40 + 18 = 166; without any key the gap
    // goes too, leaving 102. An empty menu gets the minimum width of 90 and a height of 4, the
    // frame alone.
    layout.width = std::max(
        kMinPopupWidth, 2 * kFrame + kCheckRoom + labels + (keys ? kKeyGap + keys : 0) + kArrowRoom);
    layout.height = y + kFrame;
    for (tagRECT& r : layout.items)
        r.right = layout.width - kFrame;
    return layout;
}

void PaintMenuPopup(CArgbSurface& surface, Menu menu, const PopupLayout& layout, int32_t hot)
{
    const tagRECT all {0, 0, layout.width, layout.height};
    surface.Fill(all, kMenuEdgeColour);
    // Filling one pixel further in leaves a one-pixel outline of the edge colour. As items begin
    // at kFrame, a highlight does not touch that outline.
    surface.Fill(tagRECT {1, 1, layout.width - 1, layout.height - 1}, kMenuColour);
    const CSurfaceContext context(surface);
    cairo_t* cr = context.Get();
    MenuItem item;
    // Rectangles and items are paired by position, so the layout must belong to the menu's present
    // items; the loop stops when either runs out.
    for (int32_t i = 0; i < int32_t(layout.items.size()) && GetMenuItem(menu, i, item); ++i) {
        const tagRECT& r = layout.items[size_t(i)];
        if (item.flags & kMfSeparator) {
            // A separator from 22 to 31 gets its line at 26, with 4 pixels above and 4 below.
            const int32_t mid = (r.top + r.bottom) / 2;
            surface.Fill(tagRECT {r.left + 1, mid, r.right - 1, mid + 1}, kMenuEdgeColour);
            continue;
        }
        const bool lit = i == hot;
        if (lit)
            surface.Fill(r, kMenuHighlightColour);
        const uint32_t colour = TextColour(item, lit);
        if (item.flags & kMfChecked)
            DrawCheck(cr, r, colour);
        if (item.submenu != kNoMenu)
            DrawArrow(cr, r, colour);
        if (item.bitmap) {
            DrawBitmap(surface, *item.bitmap, r.left + kCheckRoom, r);
            continue;
        }
        std::string label;
        std::string key;
        ShownText(item.text, label, key);
        DrawText(cr, label, r.left + kCheckRoom, r, colour);
        // Keys end together, kArrowRoom before the right edge. In the 166-wide example r.right is
        // 164, so a key of 40 starts at 106, just 24 past the widest label's end at 82.
        if (!key.empty())
            DrawText(cr, key, r.right - kArrowRoom - TextWidth(key), r, colour);
    }
}

} // namespace px
