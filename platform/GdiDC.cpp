#include "platform/GdiDC.h"

#include "platform/ArgbSurface.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

CGdiDC::CGdiDC(CArgbSurface* surface)
    : m_surface(surface)
{
}

CGdiDC* CGdiDC::CreateCompatible(const CGdiDC*)
{
    return new (std::nothrow) CGdiDC;
}

CGdiPen* CGdiDC::BlackPen()
{
    static CGdiPen pen {px::Rgb(0, 0, 0)};
    return &pen;
}

CGdiBrush* CGdiDC::WhiteBrush()
{
    static CGdiBrush brush {px::Rgb(255, 255, 255), false};
    return &brush;
}

CGdiBrush* CGdiDC::NullBrush()
{
    static CGdiBrush brush {0, true};
    return &brush;
}

CGdiPen* CGdiDC::SelectPen(CGdiPen* pen)
{
    if (!pen)
        return nullptr;
    CGdiPen* previous = m_pen;
    m_pen = pen;
    return previous;
}

CGdiBrush* CGdiDC::SelectBrush(CGdiBrush* brush)
{
    if (!brush)
        return nullptr;
    CGdiBrush* previous = m_brush;
    m_brush = brush;
    return previous;
}

CGdiSection* CGdiDC::SelectBitmap(CGdiSection* section)
{
    if (!section || m_surface)
        return nullptr;
    CGdiSection* previous = m_section;
    m_section = section;
    return previous;
}

int32_t CGdiDC::Width() const
{
    return m_surface ? m_surface->Width() : m_section ? m_section->Width() : 0;
}

int32_t CGdiDC::Height() const
{
    return m_surface ? m_surface->Height() : m_section ? m_section->Height() : 0;
}

uint32_t* CGdiDC::Row_(int32_t y) const
{
    return m_surface ? m_surface->Row(y) : m_section->TopRow(y);
}

uint32_t CGdiDC::PixelAt(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0;
    return Row_(y)[x];
}

tagRECT CGdiDC::DeviceClip() const
{
    tagRECT r {0, 0, Width(), Height()};
    if (m_clipped) {
        r.left = std::max(r.left, m_clip.left);
        r.top = std::max(r.top, m_clip.top);
        r.right = std::max(r.left, std::min(r.right, m_clip.right));
        r.bottom = std::max(r.top, std::min(r.bottom, m_clip.bottom));
    }
    return r;
}

void CGdiDC::Plot_(int32_t x, int32_t y, uint32_t argb)
{
    const tagRECT clip = DeviceClip();
    if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
        Row_(y)[x] = argb;
}

void CGdiDC::Span_(int32_t y, int32_t x0, int32_t x1, uint32_t argb)
{
    FillDevice_(x0, y, x1, y + 1, argb);
}

void CGdiDC::FillDevice_(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t argb)
{
    const tagRECT clip = DeviceClip();
    const int32_t x0 = std::max(left, clip.left);
    const int32_t x1 = std::min(right, clip.right);
    const int32_t y0 = std::max(top, clip.top);
    const int32_t y1 = std::min(bottom, clip.bottom);
    if (x0 >= x1)
        return;
    for (int32_t y = y0; y < y1; ++y)
        std::fill(Row_(y) + x0, Row_(y) + x1, argb);
}

bool CGdiDC::MoveToEx(int32_t x, int32_t y, tagPOINT* previous)
{
    if (previous)
        *previous = m_position;
    m_position = tagPOINT {x, y};
    return true;
}

bool CGdiDC::LineTo(int32_t x, int32_t y)
{
    if (!HasTarget_())
        return false;
    // Bresenham from the current position, every pixel but the end point.
    int64_t x0 = int64_t(m_position.x) + m_origin.x;
    int64_t y0 = int64_t(m_position.y) + m_origin.y;
    const int64_t x1 = int64_t(x) + m_origin.x;
    const int64_t y1 = int64_t(y) + m_origin.y;
    const int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const int64_t dy = y1 > y0 ? y1 - y0 : y0 - y1;
    const int64_t stepX = x1 > x0 ? 1 : -1;
    const int64_t stepY = y1 > y0 ? 1 : -1;
    const uint32_t argb = px::ArgbOf(m_pen->color);
    const tagRECT clip = DeviceClip();
    int64_t error = dx - dy;
    const int32_t width = m_pen->width;
    for (int64_t n = std::max(dx, dy); n > 0; --n) {
        if (width > 1)
            Dot_(int32_t(x0), int32_t(y0), width, argb);
        else if (x0 >= clip.left && x0 < clip.right && y0 >= clip.top && y0 < clip.bottom)
            Row_(int32_t(y0))[x0] = argb;
        const int64_t e2 = 2 * error;
        if (e2 > -dy) {
            error -= dy;
            x0 += stepX;
        }
        if (e2 < dx) {
            error += dx;
            y0 += stepY;
        }
    }
    // A wide pen's line has round ends at both points.
    if (width > 1)
        Dot_(int32_t(x1), int32_t(y1), width, argb);
    m_position = tagPOINT {x, y};
    return true;
}

void CGdiDC::Dot_(int32_t x, int32_t y, int32_t width, uint32_t argb)
{
    // The pixels whose offsets from the centre pixel lie within half the width.
    const int32_t r = width / 2;
    const int64_t r2 = int64_t(width) * width / 4;
    for (int32_t j = -r; j <= r; ++j) {
        int32_t half = 0;
        while (int64_t(half + 1) * (half + 1) + int64_t(j) * j <= r2)
            ++half;
        Span_(y + j, x - half, x + half + 1, argb);
    }
}

bool CGdiDC::SetPixelV(int32_t x, int32_t y, px::COLORREF color)
{
    if (!HasTarget_())
        return false;
    Plot_(x + m_origin.x, y + m_origin.y, px::ArgbOf(color));
    return true;
}

bool CGdiDC::FrameRect(const tagRECT& rect, const CGdiBrush* brush)
{
    if (!HasTarget_() || !brush)
        return false;
    if (brush->hollow || rect.right <= rect.left || rect.bottom <= rect.top)
        return true;
    const uint32_t argb = px::ArgbOf(brush->color);
    const int32_t l = rect.left + m_origin.x;
    const int32_t t = rect.top + m_origin.y;
    const int32_t r = rect.right + m_origin.x;
    const int32_t b = rect.bottom + m_origin.y;
    FillDevice_(l, t, r, t + 1, argb);
    FillDevice_(l, b - 1, r, b, argb);
    FillDevice_(l, t, l + 1, b, argb);
    FillDevice_(r - 1, t, r, b, argb);
    return true;
}

bool CGdiDC::FillRect(const tagRECT& rect, const CGdiBrush* brush)
{
    if (!HasTarget_() || !brush)
        return false;
    if (!brush->hollow)
        FillDevice_(rect.left + m_origin.x, rect.top + m_origin.y, rect.right + m_origin.x,
            rect.bottom + m_origin.y, px::ArgbOf(brush->color));
    return true;
}

bool CGdiDC::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!HasTarget_())
        return false;
    const int32_t l = std::min(left, right) + m_origin.x;
    const int32_t r = std::max(left, right) + m_origin.x;
    const int32_t t = std::min(top, bottom) + m_origin.y;
    const int32_t b = std::max(top, bottom) + m_origin.y;
    if (r <= l || b <= t)
        return true;
    // A pixel belongs to the ellipse when its centre lies inside the ellipse inscribed in the box;
    // each row holds one span, and the outline is the pixels of the spans that touch the outside.
    const double a = (r - l) / 2.0;
    const double e = (b - t) / 2.0;
    const double cx = l + a;
    const double cy = t + e;
    const int32_t rows = b - t;
    std::vector<int32_t> x0(size_t(rows), 0);
    std::vector<int32_t> x1(size_t(rows), -1);
    for (int32_t i = 0; i < rows; ++i) {
        const double v = (t + i + 0.5 - cy) / e;
        if (v * v > 1.0)
            continue;
        const double half = a * std::sqrt(1.0 - v * v);
        x0[size_t(i)] = int32_t(std::ceil(cx - half - 0.5));
        x1[size_t(i)] = int32_t(std::floor(cx + half - 0.5));
    }
    OutlineSpans_(t, x0, x1);
    return true;
}

void CGdiDC::OutlineSpans_(int32_t t, const std::vector<int32_t>& x0, const std::vector<int32_t>& x1)
{
    const int32_t rows = int32_t(x0.size());
    const uint32_t pen = px::ArgbOf(m_pen->color);
    const bool fill = !m_brush->hollow;
    const uint32_t inside = px::ArgbOf(m_brush->color);
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t s0 = x0[size_t(i)];
        const int32_t s1 = x1[size_t(i)];
        if (s1 < s0)
            continue;
        const bool hasAbove = i > 0 && x1[size_t(i - 1)] >= x0[size_t(i - 1)];
        const bool hasBelow = i + 1 < rows && x1[size_t(i + 1)] >= x0[size_t(i + 1)];
        // The columns covered by both neighbouring rows are inside; the rest of the span is outline.
        int32_t in0 = s0 + 1;
        int32_t in1 = s1 - 1;
        if (!hasAbove || !hasBelow) {
            in0 = s1 + 1;
            in1 = s1;
        } else {
            in0 = std::max(in0, std::max(x0[size_t(i - 1)], x0[size_t(i + 1)]));
            in1 = std::min(in1, std::min(x1[size_t(i - 1)], x1[size_t(i + 1)]));
        }
        const int32_t y = t + i;
        if (in1 < in0) {
            Span_(y, s0, s1 + 1, pen);
            continue;
        }
        Span_(y, s0, in0, pen);
        if (fill)
            Span_(y, in0, in1 + 1, inside);
        Span_(y, in1 + 1, s1 + 1, pen);
    }
}

bool CGdiDC::RoundRect(
    int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height)
{
    if (!HasTarget_())
        return false;
    const int32_t l = std::min(left, right) + m_origin.x;
    const int32_t r = std::max(left, right) + m_origin.x;
    const int32_t t = std::min(top, bottom) + m_origin.y;
    const int32_t b = std::max(top, bottom) + m_origin.y;
    if (r <= l || b <= t)
        return true;
    // The corners are quarters of the ellipse of width x height (at most the box) in the corners of
    // the box; a pixel belongs to the shape when its centre lies inside. Rows are spans as in Ellipse.
    const double a = std::clamp(width, 0, r - l) / 2.0;
    const double e = std::clamp(height, 0, b - t) / 2.0;
    const int32_t rows = b - t;
    std::vector<int32_t> x0(size_t(rows), 0);
    std::vector<int32_t> x1(size_t(rows), -1);
    for (int32_t i = 0; i < rows; ++i) {
        const double yc = t + i + 0.5;
        const double into = std::max(t + e - yc, yc - (b - e));
        double inset = 0;
        if (into > 0 && e > 0) {
            const double v = into / e;
            if (v > 1.0)
                continue;
            inset = a - a * std::sqrt(1.0 - v * v);
        }
        x0[size_t(i)] = int32_t(std::ceil(l + inset - 0.5));
        x1[size_t(i)] = int32_t(std::floor(r - inset - 0.5));
    }
    OutlineSpans_(t, x0, x1);
    return true;
}

void CGdiDC::SelectClipRect(const tagRECT* rect)
{
    m_clipped = rect != nullptr;
    if (!rect)
        return;
    m_clip.left = std::min(rect->left, rect->right);
    m_clip.right = std::max(rect->left, rect->right);
    m_clip.top = std::min(rect->top, rect->bottom);
    m_clip.bottom = std::max(rect->top, rect->bottom);
}

int32_t CGdiDC::GetClipRect(tagRECT& out) const
{
    if (!m_clipped)
        return px::kNoClip;
    out = m_clip;
    return px::kHasClip;
}

void CGdiDC::SetViewportOrg(int32_t x, int32_t y, tagPOINT* previous)
{
    if (previous)
        *previous = m_origin;
    m_origin = tagPOINT {x, y};
}

int32_t CGdiDC::SetStretchBltMode(int32_t mode)
{
    const int32_t previous = m_stretchMode;
    m_stretchMode = mode;
    return previous;
}

template<class Combine>
bool CGdiDC::Transfer_(int32_t dx, int32_t dy, int32_t dw, int32_t dh, const CGdiDC& source, int32_t sx,
    int32_t sy, int32_t sw, int32_t sh, bool strict, Combine combine)
{
    if (!HasTarget_() || !source.HasTarget_() || dw < 1 || dh < 1 || sw < 1 || sh < 1)
        return false;
    const int64_t sx0 = int64_t(sx) + source.m_origin.x;
    const int64_t sy0 = int64_t(sy) + source.m_origin.y;
    const bool inside = sx0 >= 0 && sy0 >= 0 && sx0 + sw <= source.Width() && sy0 + sh <= source.Height();
    const bool overlaps = sx0 < source.Width() && sy0 < source.Height() && sx0 + sw > 0 && sy0 + sh > 0;
    if (strict ? !inside : !overlaps)
        return false;
    const int64_t ox = int64_t(dx) + m_origin.x;
    const int64_t oy = int64_t(dy) + m_origin.y;
    const tagRECT clip = DeviceClip();
    const int64_t x0 = std::max<int64_t>(ox, clip.left);
    const int64_t x1 = std::min<int64_t>(ox + dw, clip.right);
    const int64_t y0 = std::max<int64_t>(oy, clip.top);
    const int64_t y1 = std::min<int64_t>(oy + dh, clip.bottom);
    // Each destination pixel takes the source pixel under its centre: (2i + 1) s / (2 d).
    for (int64_t y = y0; y < y1; ++y) {
        const int64_t srcY = sy0 + (2 * (y - oy) + 1) * sh / (2 * int64_t(dh));
        if (srcY < 0 || srcY >= source.Height())
            continue;
        const uint32_t* src = source.Row_(int32_t(srcY));
        uint32_t* dst = Row_(int32_t(y));
        for (int64_t x = x0; x < x1; ++x) {
            const int64_t srcX = sx0 + (2 * (x - ox) + 1) * sw / (2 * int64_t(dw));
            if (srcX >= 0 && srcX < source.Width())
                dst[x] = combine(src[srcX], dst[x]);
        }
    }
    return true;
}

bool CGdiDC::BitBlt(
    int32_t dx, int32_t dy, int32_t w, int32_t h, const CGdiDC& source, int32_t sx, int32_t sy)
{
    return StretchBlt(dx, dy, w, h, source, sx, sy, w, h);
}

bool CGdiDC::StretchBlt(int32_t dx, int32_t dy, int32_t dw, int32_t dh, const CGdiDC& source, int32_t sx,
    int32_t sy, int32_t sw, int32_t sh)
{
    return Transfer_(
        dx, dy, dw, dh, source, sx, sy, sw, sh, false, [](uint32_t s, uint32_t) { return s | 0xFF000000u; });
}

bool CGdiDC::AlphaBlend(int32_t dx, int32_t dy, int32_t dw, int32_t dh, const CGdiDC& source, int32_t sx,
    int32_t sy, int32_t sw, int32_t sh, const BLENDFUNCTION& blend)
{
    if (blend.BlendOp != px::kAcSrcOver)
        return false;
    const uint32_t constant = blend.SourceConstantAlpha;
    const bool perPixel = (blend.AlphaFormat & px::kAcSrcAlpha) != 0;
    // Source over destination on premultiplied channels: d = s + d (255 - sa) / 255, rounded.
    const auto over = [constant, perPixel](uint32_t s, uint32_t d) {
        uint32_t out = 0;
        uint32_t sa = perPixel ? s >> 24 : 255;
        sa = (sa * constant + 127) / 255;
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t sc = (s >> shift) & 0xFF;
            if (shift == 24)
                sc = perPixel ? sc : 255;
            sc = (sc * constant + 127) / 255;
            const uint32_t dc = (d >> shift) & 0xFF;
            const uint32_t c = std::min<uint32_t>(255, sc + (dc * (255 - sa) + 127) / 255);
            out |= c << shift;
        }
        return out;
    };
    return Transfer_(dx, dy, dw, dh, source, sx, sy, sw, sh, true, over);
}
