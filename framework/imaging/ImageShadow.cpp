#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/CommonArea.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ShadowData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The coverage applied: c, or c * amount >> 8 for amounts other than 256, never above full.
uint32_t Coverage_(uint32_t c, uint32_t amount)
{
    if (amount == 256)
        return c;
    return uint32_t(std::min<uint64_t>(uint64_t(c) * amount >> 8, 255));
}

// Shadows scale the colour by 255 - c and leave alpha 0.
void Darken_(CImVector& d, uint32_t c)
{
    d.Scale255(255 - c);
}

// Glows move the colour toward the glow's by c / 256 and leave alpha 0; full coverage copies it.
void Tint_(CImVector& d, uint32_t c, uint32_t colour)
{
    if (c == 255)
        d = colour;
    else
        d.Blend(c, colour);
}

// Applies rule(pixel, coverage) where the source's alpha is not 0.
template<typename Rule> bool ApplyInAlpha_(CImage* target, CImage* source, uint32_t amount, Rule rule)
{
    return ForCommonPixels(target, source, [amount, &rule](CImVector& d, const CImVector& p) {
        const uint32_t c = p.A_();
        if (c != 0)
            rule(d, Coverage_(c, amount));
    });
}

// Applies rule(pixel, coverage) through a packed source: word k of a source row covers the four
// logical columns from origin.x + 4k, the first in bits 24-31. Whole words of zeros are skipped;
// words cut by the area's left or right edge are visited byte by byte.
template<typename Rule> bool ApplyCompressed_(CImage* target, CImage* source, uint32_t amount, Rule rule)
{
    if (!source)
        return false;
    const C2iVector& o = source->LogicalOrigin();
    const auto clamp32 = [](int64_t v) {
        return int32_t(
            std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    };
    const CiRect extent(o.y, o.x, clamp32(int64_t(o.y) + source->TotalRows()),
        clamp32(int64_t(o.x) + 4 * int64_t(source->UnitsPerRow())));
    const CiRect common = CiRect::Intersection(extent, target->LogicalActiveArea());
    if (common.Empty())
        return true;
    const CiRect targetArea = target->LogicalToActive(common);
    // Source columns in bytes from the extent's left edge, so they never go negative.
    const int64_t first = int64_t(common.left) - o.x;
    const int64_t last = int64_t(common.right) - o.x;
    const CiRect sourceArea(
        common.top - o.y, int32_t(first / 4), common.bottom - o.y, int32_t((last + 3) / 4));
    const int64_t base = first & ~int64_t(3);
    return OnAreas(target, targetArea, source, sourceArea, [&](CImNavigator& t, CImNavigator& s) {
        for (uint32_t y = 0; y < t.TotalRows(); ++y) {
            CImVector* d = t.Row(y);
            const CImVector* words = s.Row(y);
            for (int64_t col = first; col < last;) {
                const uint32_t word = words[(col - base) >> 2].Get();
                if ((col & 3) == 0 && col + 4 <= last && word == 0) {
                    col += 4;
                    continue;
                }
                const uint32_t c = (word >> (24 - 8 * (col & 3))) & 0xFF;
                rule(d[col - first], Coverage_(c, amount));
                ++col;
            }
        }
    });
}

// One pass of the line filter with spacing g over n values at a stride: every g-th value, in each
// of the g interleaved sequences, becomes (prev + 2c + next + 2) >> 2 from the old values, the
// line's old first and last values standing in beyond a sequence's ends.
void LinePass_(uint16_t* line, size_t n, size_t stride, size_t g)
{
    const uint32_t firstValue = line[0];
    const uint32_t lastValue = line[(n - 1) * stride];
    for (size_t s = 0; s < g && s < n; ++s) {
        uint32_t prev = firstValue;
        for (size_t i = s; i < n; i += g) {
            uint16_t& c = line[i * stride];
            const uint32_t old = c;
            const uint32_t next = i + g < n ? line[(i + g) * stride] : lastValue;
            c = uint16_t((prev + 2 * old + next + 2) >> 2);
            prev = old;
        }
    }
}

// Smooths one line with radius r: spacings r, (r + 1) / 2, ... down to 1.
void LineFilter_(uint16_t* line, size_t n, size_t stride, size_t r)
{
    for (size_t g = r;; g = (g + 1) / 2) {
        LinePass_(line, n, stride, g);
        if (g == 1)
            break;
    }
}

// The 16-bit working buffer of the shadow, one value per pixel of its rectangle (logical).
class CShadowBuffer {
public:
    CShadowBuffer(const CiRect& rect, size_t width, size_t height)
        : m_rect(rect)
        , m_width(width)
        , m_height(height)
    {
        const size_t n = width * height;
        m_values = reinterpret_cast<uint16_t*>(CMemPool::Data()->Allocate(n * sizeof(uint16_t)));
    }
    CShadowBuffer(const CShadowBuffer&) = delete;
    CShadowBuffer& operator=(const CShadowBuffer&) = delete;
    ~CShadowBuffer()
    {
        if (m_values)
            CMemPool::Data()->Dispose(reinterpret_cast<char*>(m_values));
    }

    bool IsValid() const { return m_values != nullptr; }
    size_t Width() const { return m_width; }
    size_t Height() const { return m_height; }
    const CiRect& Rect() const { return m_rect; }
    uint16_t* Row(size_t y) const { return m_values + y * m_width; }
    // The value at a logical position inside the rectangle.
    uint16_t& At(int32_t x, int32_t y) const
    {
        return Row(size_t(int64_t(y) - m_rect.top))[size_t(int64_t(x) - m_rect.left)];
    }

private:
    CiRect m_rect;
    size_t m_width = 0;
    size_t m_height = 0;
    uint16_t* m_values = nullptr;
};

// The rectangle (logical) outside which no buffer value reaches 255; empty when none does.
CiRect VisibleRect_(const CShadowBuffer& b)
{
    const auto rowMax = [&b](size_t y) { return *std::max_element(b.Row(y), b.Row(y) + b.Width()); };
    size_t top = 0;
    size_t bottom = b.Height();
    while (top < bottom && rowMax(top) < 255)
        ++top;
    while (bottom > top && rowMax(bottom - 1) < 255)
        --bottom;
    if (top == bottom)
        return CiRect();
    const auto colMax = [&b, top, bottom](size_t x) {
        uint16_t m = 0;
        for (size_t y = top; y < bottom; ++y)
            m = std::max(m, b.Row(y)[x]);
        return m;
    };
    size_t left = 0;
    size_t right = b.Width();
    while (left < right && colMax(left) < 255)
        ++left;
    while (right > left && colMax(right - 1) < 255)
        --right;
    const CiRect& r = b.Rect();
    return CiRect(int32_t(r.top + int64_t(top)), int32_t(r.left + int64_t(left)),
        int32_t(r.top + int64_t(bottom)), int32_t(r.left + int64_t(right)));
}

// The largest value on the rectangle's border rows and columns.
uint32_t BorderMax_(const CShadowBuffer& b, const CiRect& s)
{
    uint32_t m = 0;
    for (int32_t x = s.left; x < s.right; ++x)
        m = std::max<uint32_t>({m, b.At(x, s.top), b.At(x, s.bottom - 1)});
    for (int32_t y = s.top; y < s.bottom; ++y)
        m = std::max<uint32_t>({m, b.At(s.left, y), b.At(s.right - 1, y)});
    return m;
}

// Rescales the values inside s: ((v - f) * k) >> 12 limited to 0..65535, with k from the opacity
// (clamped to 0..1) and the floor f.
void Rescale_(const CShadowBuffer& b, const CiRect& s, float opacity, uint32_t f)
{
    if (f >= 65535)
        return;
    const double o = std::isnan(opacity) ? 0.0 : std::clamp(double(opacity), 0.0, 1.0);
    const int64_t p = int64_t(o * 65535.0);
    const int64_t k = p * 4096 / (65535 - int64_t(f));
    for (int32_t y = s.top; y < s.bottom; ++y)
        for (int32_t x = s.left; x < s.right; ++x) {
            uint16_t& v = b.At(x, y);
            const int64_t scaled = v <= f ? 0 : (int64_t(v) - f) * k >> 12;
            v = uint16_t(std::min<int64_t>(scaled, 65535));
        }
}

// A rectangle from 64-bit edges, or false when one does not fit 32 bits.
bool Rect64_(int64_t top, int64_t left, int64_t bottom, int64_t right, CiRect& out)
{
    const auto fits = [](int64_t v) {
        return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    };
    if (!fits(top) || !fits(left) || !fits(bottom) || !fits(right))
        return false;
    out = CiRect(int32_t(top), int32_t(left), int32_t(bottom), int32_t(right));
    return true;
}

// Style 0: the shadow, black of strength s, laid under the result's pixels.
void CompositeShadow_(CImVector& d, uint32_t s)
{
    if (d.Get() == 0) {
        d = uint32_t(s >> 8) << 24;
        return;
    }
    const uint32_t a = d.A_();
    if (a == 255)
        return;
    uint32_t a2 = (((255 - a) * s) >> 16) + a;
    if (a2 == 0)
        a2 = 1;
    const uint32_t k = a * 256 / a2;
    d.Set(uint8_t(a2), uint8_t(k * d.R_() >> 8), uint8_t(k * d.G_() >> 8), uint8_t(k * d.B_() >> 8));
}

// Lays the buffer's values inside the shadow rectangle on the result: composited black for the
// shadow style, the coverage as alpha for the glows (0 under opaque pixels unless noAlphaOpt).
bool LayShadow_(CImage* result, const CShadowBuffer& buffer, const CiRect& shadow, const CShadowData& data)
{
    const CiRect area = result->LogicalToActive(shadow);
    CImNavigator nav(result, &area, {.changed = true});
    if (!nav.IsValid())
        return false;
    const bool glow = data.Style() != CShadowData::kStyleShadow;
    for (uint32_t y = 0; y < nav.TotalRows(); ++y) {
        CImVector* d = nav.Row(y);
        const uint16_t* s = &buffer.At(shadow.left, shadow.top + int32_t(y));
        for (uint32_t x = 0; x < nav.TotalX(); ++x) {
            if (!glow) {
                if (s[x] > 255)
                    CompositeShadow_(d[x], s[x]);
            } else if (d[x].A_() == 255 && !data.NoAlphaOpt()) {
                d[x].SetA(0);
            } else {
                d[x].SetA(uint8_t(s[x] >> 8));
            }
        }
    }
    return true;
}

// Word j of each packed row holds the alphas of glow columns 4j .. 4j + 3, the first in bits 24-31;
// columns past the glow's width give 0.
bool PackRows_(CImage* packed, CImage* glow)
{
    CImNavigator p(packed, {.changed = true});
    CImNavigator g(glow);
    if (!p.IsValid() || !g.IsValid())
        return false;
    const uint32_t width = g.TotalX();
    for (uint32_t y = 0; y < g.TotalRows(); ++y) {
        const CImVector* src = g.Row(y);
        CImVector* dst = p.Row(y);
        for (uint32_t j = 0; j < p.TotalX(); ++j) {
            uint32_t word = 0;
            for (uint32_t i = 0; i < 4 && 4 * j + i < width; ++i)
                word |= src[4 * j + i].A_() << (24 - 8 * i);
            dst[j] = word;
        }
    }
    return true;
}

// Packs the glow's alphas, four columns to a word, into a new image of a quarter of its width.
CImage* PackGlow_(CImage* glow, CImCreation& creation, const CImParms& parms, bool empty)
{
    glow->ResetActiveArea();
    const uint32_t width = glow->UnitsPerRow();
    creation.SetWidth(width / 4 + (width % 4 != 0));
    creation.SetHeight(glow->TotalRows());
    CImage* packed = nullptr;
    if (PoolCreate(packed, creation, parms) != kErrNone || !packed->IsValid()) {
        delete packed;
        return nullptr;
    }
    packed->SetLogicalOrigin(glow->LogicalOrigin());
    if (empty || PackRows_(packed, glow))
        return packed;
    delete packed;
    return nullptr;
}

} // namespace

bool CImage::ApplyInAlphaShadowIVs(CImage* source)
{
    return ApplyInAlphaShadowIVs(256, source);
}

bool CImage::ApplyInAlphaShadowIVs(uint32_t amount, CImage* source)
{
    return ApplyInAlpha_(this, source, amount, Darken_);
}

bool CImage::ApplyCompressedShadowIVs(CImage* source)
{
    return ApplyCompressedShadowIVs(256, source);
}

bool CImage::ApplyCompressedShadowIVs(uint32_t amount, CImage* source)
{
    return ApplyCompressed_(this, source, amount, Darken_);
}

bool CImage::ApplyInAlphaGlowIVs(CImage* source, const CImVector& colour)
{
    return ApplyInAlphaGlowIVs(256, source, colour);
}

bool CImage::ApplyInAlphaGlowIVs(uint32_t amount, CImage* source, const CImVector& colour)
{
    const uint32_t c = colour.Get();
    return ApplyInAlpha_(this, source, amount, [c](CImVector& d, uint32_t w) { Tint_(d, w, c); });
}

bool CImage::ApplyCompressedGlowIVs(CImage* source, const CImVector& colour)
{
    return ApplyCompressedGlowIVs(256, source, colour);
}

bool CImage::ApplyCompressedGlowIVs(uint32_t amount, CImage* source, const CImVector& colour)
{
    const uint32_t c = colour.Get();
    return ApplyCompressed_(this, source, amount, [c](CImVector& d, uint32_t w) {
        if (w != 0)
            Tint_(d, w, c);
    });
}

CImage* CImage::MakeShadow(CImCreation& creation, const CImParms& parms, const CShadowData& data)
{
    // The buffer: the logical active area moved by the offset and grown by twice the radius on every
    // side, never a multiple of 16 wide.
    const CiRect active = LogicalActiveArea();
    const int64_t grow = 2 * int64_t(data.BlurRadius());
    const int64_t left = int64_t(active.left) + data.Offset().x - grow;
    int64_t right = int64_t(active.right) + data.Offset().x + grow;
    if ((right - left) % 16 == 0)
        ++right;
    CiRect bufferRect;
    if (!Rect64_(int64_t(active.top) + data.Offset().y - grow, left,
            int64_t(active.bottom) + data.Offset().y + grow, right, bufferRect))
        return nullptr;
    const size_t bw = size_t(int64_t(bufferRect.right) - bufferRect.left);
    const size_t bh = size_t(int64_t(bufferRect.bottom) - bufferRect.top);
    CShadowBuffer buffer(bufferRect, bw, bh);
    if (!buffer.IsValid())
        return nullptr;

    // The alpha, as 16-bit coverage, 2 x radius inside the buffer's top-left corner.
    {
        CImNavigator nav(this);
        if (!nav.IsValid())
            return nullptr;
        const size_t x0 = (bw - nav.TotalX()) / 2;
        const size_t y0 = (bh - nav.TotalRows()) / 2;
        for (uint32_t y = 0; y < nav.TotalRows(); ++y) {
            const CImVector* src = nav.Row(y);
            uint16_t* dst = buffer.Row(y0 + y) + x0;
            for (uint32_t x = 0; x < nav.TotalX(); ++x)
                dst[x] = uint16_t(src[x].A_() * 257);
        }
    }

    // Rows, then columns; the radius is held below half of each side so every line is long enough.
    const int64_t r
        = std::min<int64_t>({int64_t(data.BlurRadius()), int64_t(bw / 2) - 1, int64_t(bh / 2) - 1});
    if (r > 0) {
        for (size_t y = 0; y < bh; ++y)
            LineFilter_(buffer.Row(y), bw, 1, size_t(r));
        for (size_t x = 0; x < bw; ++x)
            LineFilter_(buffer.Row(0) + x, bh, bw, size_t(r));
    }

    // The shadow's rectangle: where it is visible, cut by the bounds when they do not enclose it.
    const CiRect visible = VisibleRect_(buffer);
    CiRect shadow = visible;
    uint32_t floor = 0;
    if (!visible.Empty() && data.Bounds().NotEmpty() && !data.Bounds().Encloses(visible)) {
        shadow = CiRect::Intersection(visible, data.Bounds());
        if (data.Normalize() && shadow.NotEmpty())
            floor = BorderMax_(buffer, shadow);
    }
    const bool empty = shadow.Empty();
    if (!empty)
        Rescale_(buffer, shadow, data.Opacity(), floor);

    // The result covers this image and its shadow.
    const CiRect all = empty ? active : CiRect::Union(active, shadow);
    creation.SetWidth(uint32_t(all.Width()));
    creation.SetHeight(uint32_t(all.Height()));
    CImage* result = nullptr;
    if (PoolCreate(result, creation, parms) != kErrNone || !result->IsValid()) {
        delete result;
        return nullptr;
    }
    result->SetLogicalOrigin(all.TopLeft());
    if (!result->CopyIVs(this)) {
        delete result;
        return nullptr;
    }
    if (!empty && !LayShadow_(result, buffer, shadow, data)) {
        delete result;
        return nullptr;
    }
    if (data.Style() != CShadowData::kStylePackedGlow)
        return result;
    CImage* packed = PackGlow_(result, creation, parms, empty);
    delete result;
    return packed;
}
