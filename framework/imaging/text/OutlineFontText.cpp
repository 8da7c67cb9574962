/*
 * Measures text set in an outline font and draws it into an image. The public methods hold the
 * font before they read a glyph and return a zero or empty result if the hold fails. They walk the
 * text with a CTextReader, passed by value so that a look ahead for wrapping leaves the caller's
 * position alone. CMeasure gathers boxes and advances in font units, which Draw and the CiRect
 * form of Bounds carry through the style's matrix. Draw repeats the wrap test of LineWidthOf and
 * BoundsOf, so the three must change together.
 */
#include "framework/foundation/Math.h"
#include "framework/foundation/Rect.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/imaging/text/FontHolder.h"
#include "framework/imaging/text/OutlineFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kEnd = 0;
constexpr uint32_t kLineFeed = 10;
constexpr uint32_t kReturn = 13;
constexpr uint32_t kSpace = 32;

const C22Matrix kIdentity(1.0f, 0.0f, 0.0f, 1.0f);

// M applied to a vector: (m0 x + m1 y, m2 x + m3 y).
C2Vector Apply(const C22Matrix& m, float x, float y)
{
    return C2Vector(m.m[0][0] * x + m.m[0][1] * y, m.m[1][0] * x + m.m[1][1] * y);
}

// Characters of a text in its encoding: 16-bit code units through the Unicode map, or bytes with
// the two-byte rule through the code maps. Next never reads past the terminator.
class CTextReader {
public:
    // Keeps a reference to the font and a pointer into the text, so both must outlive the reader
    // and its copies.
    CTextReader(const COutlineFont& font, const char* text, CIntlSupport::EEncoding encoding)
        : m_font(font)
        , m_at(text)
        , m_wide(encoding == CIntlSupport::kWide16Bit)
    {
    }

    // Returns the character's code and sets its glyph. At the terminator the position stays put,
    // so further calls give kEnd again.
    uint32_t Next(uint16_t& glyph)
    {
        if (m_wide) {
            uint16_t unit = 0;
            // The text arrives as a char pointer and may not be aligned for 16-bit access.
            std::memcpy(&unit, m_at, sizeof unit);
            if (unit != 0)
                m_at += sizeof unit;
            glyph = m_font.UnicodeGlyphOf(unit);
            return unit;
        }
        if (*m_at == 0) {
            glyph = m_font.GlyphOf(0);
            return kEnd;
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(m_at);
        // NextCode advances the pointer it is given, so the position is taken back from it; a
        // character may span more than one byte.
        const uint32_t code = m_font.NextCode(bytes);
        m_at = reinterpret_cast<const char*>(bytes);
        glyph = m_font.GlyphOf(code);
        return code;
    }
    // The text from the next character on.
    CTextReader Rest() const { return *this; }
    bool Wide() const { return m_wide; }

private:
    const COutlineFont& m_font;
    const char* m_at;
    bool m_wide;
};

// A pen measuring glyphs in font units: the union of their bounds, the advance of the line and the
// greatest depth below the line's baseline.
class CMeasure {
public:
    CMeasure(const COutlineFont& font, float spacing, float leading)
        : m_font(font)
        , m_spacing(spacing)
        , m_leading(leading)
    {
    }

    void Glyph(uint16_t g)
    {
        const CRect b = m_font.GlyphBounds(g, m_pen, kIdentity);
        // The first glyph's bounds replace the box rather than join it, so the initial m_box never
        // widens the result.
        m_box = m_any ? CRect::Union(m_box, b) : b;
        m_any = true;
        // Depth is counted from the current baseline: with the pen at y 12 and a glyph bottom at
        // 14 it is 2. It starts at 0 and so never goes negative.
        m_descent = std::max(m_descent, b.bottom - m_pen.y);
        const float a = m_font.Hori(g) + m_spacing;
        m_pen.x += a;
        m_line += a;
    }
    // Box keeps growing over all lines, while Line and Descent start afresh and so describe the
    // last line only.
    void NewLine()
    {
        m_pen.x = 0.0f;
        m_pen.y += m_leading;
        m_descent = 0.0f;
        m_line = 0.0f;
    }
    CRect Box() const { return m_any ? m_box : CRect(0.0f, 0.0f, 0.0f, 0.0f); }
    float Width() const { return m_any ? m_box.right - m_box.left : 0.0f; }
    float Line() const { return m_line; }
    float Descent() const { return m_descent; }

private:
    const COutlineFont& m_font;
    float m_spacing;
    float m_leading;
    C2Vector m_pen {0.0f, 0.0f};
    CRect m_box;
    bool m_any = false;
    float m_line = 0.0f;
    float m_descent = 0.0f;
};

float WordWidthOf(const COutlineFont& font, CTextReader text, float spacing, float leading)
{
    CMeasure measure(font, spacing, leading);
    uint16_t g = 0;
    uint32_t c = text.Next(g);
    // A space straight after the one being tested means an empty word, which never forces a wrap
    // by itself.
    if (c == kSpace)
        return 0.0f;
    for (; c != kEnd && c != kReturn; c = text.Next(g)) {
        // The closing space is measured before the loop ends, so it belongs to the word.
        measure.Glyph(g);
        if (c == kSpace)
            break;
    }
    return measure.Width();
}

// Width of the first line; wrap < 0 never breaks.
float LineWidthOf(const COutlineFont& font, CTextReader text, float spacing, float leading, float wrap)
{
    CMeasure measure(font, spacing, leading);
    uint16_t g = 0;
    for (uint32_t c = text.Next(g); c != kEnd && c != kReturn; c = text.Next(g)) {
        // Only a space can break a line, and a word wider than the wrap stays whole. With 7 units
        // on the line, a next word of 4 and a wrap of 10, 11 exceeds 10 and the line ends before
        // the space.
        if (c == kSpace && wrap >= 0.0f
            && measure.Line() + WordWidthOf(font, text.Rest(), spacing, leading) > wrap)
            break;
        measure.Glyph(g);
    }
    return measure.Width();
}

CRect BoundsOf(
    const COutlineFont& font, CTextReader text, float spacing, float leading, float wrap, float& descent)
{
    CMeasure measure(font, spacing, leading);
    uint16_t g = 0;
    for (uint32_t c = text.Next(g); c != kEnd; c = text.Next(g)) {
        if (c == kReturn
            || (c == kSpace && wrap >= 0.0f
                && measure.Line() + WordWidthOf(font, text.Rest(), spacing, leading) > wrap))
            measure.NewLine();
        else
            measure.Glyph(g);
    }
    descent = measure.Descent();
    return measure.Box();
}

// The style's wrap width in font units, or -1 for none.
float WrapUnits(const CFoStyle& style)
{
    if (style.WrapWidth() == 0)
        return -1.0f;
    // The root of the determinant is the matrix's mean scale. For a uniform scale of 10 the
    // determinant is 100, so a wrap width of 200 becomes 20 font units.
    return float(style.WrapWidth()) / CMath::sqrt_(std::fabs(style.Trans().Determinant()));
}

// v toward zero, held within +-2^30; 0 for a value that is not a number (a degenerate transform).
int32_t Truncated(float v)
{
    // Tested first because clamp lets a NaN through, and converting one to an integer is
    // undefined.
    if (std::isnan(v))
        return 0;
    return int32_t(std::trunc(std::clamp(v, -1073741824.0f, 1073741824.0f)));
}

} // namespace

float COutlineFont::WordWidth(
    const char* text, float spacing, float leading, CIntlSupport::EEncoding encoding)
{
    const CFontHolder hold(this);
    if (!hold.Held() || !text)
        return 0.0f;
    return WordWidthOf(*this, CTextReader(*this, text, encoding), spacing, leading);
}

float COutlineFont::LineWidth(
    const char* text, float spacing, float leading, CIntlSupport::EEncoding encoding)
{
    const CFontHolder hold(this);
    if (!hold.Held() || !text)
        return 0.0f;
    // The -1 turns wrapping off, so only a return or the end of the text closes the line.
    return LineWidthOf(*this, CTextReader(*this, text, encoding), spacing, leading, -1.0f);
}

float COutlineFont::LineWidth(
    const char* text, float spacing, float leading, float wrap, CIntlSupport::EEncoding encoding)
{
    const CFontHolder hold(this);
    if (!hold.Held() || !text)
        return 0.0f;
    // A negative wrap is raised to 0, since below zero it would mean no wrapping at all. The
    // wrapping form of Bounds does the same.
    return LineWidthOf(*this, CTextReader(*this, text, encoding), spacing, leading, std::max(wrap, 0.0f));
}

CRect COutlineFont::Bounds(
    float& descent, const char* text, float spacing, float leading, CIntlSupport::EEncoding encoding)
{
    // Set before the early return so that the caller gets a defined descent even when nothing is
    // measured.
    descent = 0.0f;
    const CFontHolder hold(this);
    if (!hold.Held() || !text)
        return CRect(0.0f, 0.0f, 0.0f, 0.0f);
    return BoundsOf(*this, CTextReader(*this, text, encoding), spacing, leading, -1.0f, descent);
}

CRect COutlineFont::Bounds(float& descent, const char* text, float spacing, float leading, float wrap,
    CIntlSupport::EEncoding encoding)
{
    descent = 0.0f;
    const CFontHolder hold(this);
    if (!hold.Held() || !text)
        return CRect(0.0f, 0.0f, 0.0f, 0.0f);
    return BoundsOf(
        *this, CTextReader(*this, text, encoding), spacing, leading, std::max(wrap, 0.0f), descent);
}

CiRect COutlineFont::Bounds(
    const char* text, const C2Vector& origin, const CFoStyle& style, CIntlSupport::EEncoding encoding)
{
    const CFontHolder hold(this);
    if (!hold.Held() || !text)
        return CiRect(0, 0, 0, 0);
    float d = 0.0f;
    const CRect r = BoundsOf(
        *this, CTextReader(*this, text, encoding), style.Spacing(), style.Leading(), WrapUnits(style), d);
    // The negated comparisons also catch NaN edges, as well as text with no extent.
    if (!(r.top < r.bottom) || !(r.left < r.right))
        return CiRect(0, 0, 0, 0);
    const C22Matrix& m = style.Trans();
    const float hw = (r.right - r.left) / 2.0f;
    const float hh = (r.bottom - r.top) / 2.0f;
    C2Vector o = origin;
    // Gives back the share of the last line's descent that vertical justification took in: with
    // Just().y at 1 the shift is the full d, and the baseline rather than the box bottom meets the
    // origin.
    if (style.IgDesc())
        o = o + Apply(m, 0.0f, style.Just().y * d);
    // Justification 0 puts the box's top left corner at the origin, 0.5 its centre and 1 its
    // bottom right corner.
    const C2Vector centre
        = o + Apply(m, (1.0f - 2.0f * style.Just().x) * hw, (1.0f - 2.0f * style.Just().y) * hh);
    const float m0 = m.m[0][0], m1 = m.m[0][1], m2 = m.m[1][0], m3 = m.m[1][1];
    // Half the extent of the transformed box: opposite corners mirror each other, so two of them
    // suffice. With a scale of 10, hw 3 and hh 1, ex is 32 and ey 12, each including the margin of
    // 2.
    const float ex = std::max(std::fabs(m0 * hw + m1 * hh), std::fabs(m0 * hw - m1 * hh)) + 2.0f;
    const float ey = std::max(std::fabs(m2 * hw + m3 * hh), std::fabs(m2 * hw - m3 * hh)) + 2.0f;
    return CiRect(Truncated(centre.y - ey), Truncated(centre.x - ex), Truncated(centre.y + ey),
        Truncated(centre.x + ex));
}

// Returns 1 when the text was walked to its end or is null, and 0 when the font cannot be held or
// a glyph fails; glyphs drawn before the failure remain.
uint8_t COutlineFont::Draw(const char* text, const C2Vector& origin, CImage* image, const CFoStyle& style,
    CIntlSupport::EEncoding encoding)
{
    if (!text)
        return 1;
    const CFontHolder hold(this);
    if (!hold.Held())
        return 0;
    const float wrap = WrapUnits(style);
    const float spacing = style.Spacing();
    const float leading = style.Leading();
    const C22Matrix& m = style.Trans();
    const C2Vector just = style.Just();
    const CImVector* color = style.Alpha() ? nullptr : &style.Color();

    CTextReader reader(*this, text, encoding);
    float d = 0.0f;
    // The reader is copied here and in the width call below, so it still stands at the first
    // character when the drawing loop starts.
    const CRect r = BoundsOf(*this, reader, spacing, leading, wrap, d);
    const float wb = r.right - r.left;
    const float hb = r.bottom - r.top;
    // Subtracting r.left and r.top turns the box corner into a pen position, as the first glyph's
    // bounds need not begin at the pen.
    C2Vector pen = origin - Apply(m, just.x * wb + r.left, just.y * hb + r.top);
    if (style.IgDesc())
        pen = pen + Apply(m, 0.0f, just.y * d);
    C2Vector lineStart = pen;
    float line = 0.0f;
    // Shifts the first line within the widest one: a box 10 wide, a line of 6 and a justification
    // of 0.5 give 2 units.
    pen = pen + Apply(m, (wb - LineWidthOf(*this, reader, spacing, leading, wrap)) * just.x, 0.0f);

    uint16_t g = 0;
    for (uint32_t c = reader.Next(g); c != kEnd; c = reader.Next(g)) {
        const bool wrapHere = c == kSpace && wrap >= 0.0f
            && line + WordWidthOf(*this, reader.Rest(), spacing, leading) > wrap;
        if (wrapHere || c == kReturn) {
            line = 0.0f;
            // The next line is reckoned from the unjustified start, not from the pen, so one
            // line's shift does not carry over to the next.
            lineStart = lineStart + Apply(m, 0.0f, leading);
            const float lw = LineWidthOf(*this, reader.Rest(), spacing, leading, wrap);
            pen = lineStart + Apply(m, (wb - lw) * just.x, 0.0f);
            continue;
        }
        // Skipped without advancing, so a return and line feed pair moves down just once.
        if (c == kLineFeed)
            continue;
        if (!RasterizeGlyph(g, pen, m, image, color, style.Outline() != 0))
            return 0;
        const float a = Hori(g) + spacing;
        pen = pen + Apply(m, a, 0.0f);
        line += a;
    }
    return 1;
}

uint8_t COutlineFont::DrawListItem(const char* text, CImage* image, float size, float spacing,
    const CImVector* color, const CiRect* rect, CIntlSupport::EEncoding encoding)
{
    const CFontHolder hold(this);
    if (!hold.Held())
        return 0;
    if (!text)
        return 1;
    static constexpr char kDots[] = "...";
    static constexpr uint16_t kWideDots[] = {'.', '.', '.', 0};
    // The ellipsis has to be in the caller's encoding, because the same reader walks it.
    const char* const dots
        = encoding == CIntlSupport::kWide16Bit ? reinterpret_cast<const char*>(kWideDots) : kDots;
    float d = 0.0f;
    // Takes the right edge, not the width, because it is compared with the room counted from the
    // pen.
    const float dotsWidth
        = size * BoundsOf(*this, CTextReader(*this, dots, encoding), spacing, 1.0f, -1.0f, d).right;
    const float textWidth
        = size * BoundsOf(*this, CTextReader(*this, text, encoding), spacing, 1.0f, -1.0f, d).right;

    const CiRect ia = rect ? *rect : image->LogicalActiveArea();
    const CRect area(float(ia.top), float(ia.left), float(ia.bottom), float(ia.right));
    const CRect sb(
        m_fontBox.top * size, m_fontBox.left * size, m_fontBox.bottom * size, m_fontBox.right * size);
    // Centres the scaled font box, not the text's own bounds, so rows share a baseline whatever
    // their letters. For an area from 0 to 20 and a font box from -8 to 2, the baseline is 20 - (5
    // + 2) = 13.
    C2Vector pen(area.left - sb.left, area.bottom - ((area.Height() - sb.Height()) / 2.0f + sb.bottom));
    // Keeps a quarter of the size free at the right: width 100, left edge -1 and size 12 leave 96.
    float room = area.Width() + sb.left - size / 4.0f;

    const C22Matrix m(size, 0.0f, 0.0f, size);
    // Both the text and the ellipsis sit on the pen's baseline, glyph after glyph; a line feed
    // takes no room, as in Draw.
    auto drawRun = [&](const char* run) -> uint8_t {
        CTextReader reader(*this, run, encoding);
        uint16_t g = 0;
        for (uint32_t c = reader.Next(g); c != kEnd; c = reader.Next(g)) {
            if (c == kLineFeed)
                continue;
            if (!RasterizeGlyph(g, pen, m, image, color, false))
                return 0;
            pen.x += (Hori(g) + spacing) * size;
        }
        return 1;
    };
    if (textWidth <= room)
        return drawRun(text);

    // Sets the ellipsis aside beforehand, so it still fits wherever the text is cut. With room 50
    // and dots 12, 38 remain; glyphs with a right edge of 9 and an advance of 10 fit three times,
    // then 8 are left and the dots follow.
    room -= dotsWidth;
    CTextReader reader(*this, text, encoding);
    uint16_t g = 0;
    for (uint32_t c = reader.Next(g); c != kEnd; c = reader.Next(g)) {
        if (c == kLineFeed)
            continue;
        if (!(GlyphBounds(g, C2Vector(0.0f, 0.0f), m).right < room))
            return drawRun(dots);
        if (!RasterizeGlyph(g, pen, m, image, color, false))
            return 0;
        const float a = (Hori(g) + spacing) * size;
        pen.x += a;
        room -= a;
    }
    return 1;
}
