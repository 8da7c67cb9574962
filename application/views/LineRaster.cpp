#include "application/views/LineRaster.h"

#include "framework/imaging/ImNavigator.h"

#include <algorithm>
#include <cmath>
#include <utility>

const float CLineRaster::s_fixedScale = 65536.0f;
const float CLineRaster::s_fixedScaleInv = 1.0f / 65536.0f;

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int32_t kFraction = 0xFFFF;

int32_t Fixed(float v)
{
    return int32_t(v * CLineRaster::s_fixedScale);
}

int32_t FloorFixed(int32_t v)
{
    return v & ~kFraction;
}

int32_t CeilFixed(int32_t v)
{
    return (v + kFraction) & ~kFraction;
}

// Weight of a cap pixel: its share of the minor axis times the share of the major axis covered.
uint32_t CapWeight(int32_t minorShare, int32_t cover)
{
    return uint32_t((minorShare >> 2) * (cover >> 2)) >> 21;
}

} // namespace

void CLineRaster::SetTarget(CImNavigator* target)
{
    m_pTarget = target;
    m_rowPixels = target != nullptr ? int32_t(target->R_() / 4) : 0;
    m_color = kDefaultColor;
}

bool CLineRaster::InnerBounds_(double& xmax, double& ymax) const
{
    if (m_pTarget == nullptr)
        return false;
    // Columns and rows past kMaxInner would not fit the 16.16 spans; they are never drawn.
    xmax = double(std::min<int64_t>(int64_t(m_pTarget->TotalX()) - 2, kMaxInner));
    ymax = double(std::min<int64_t>(int64_t(m_pTarget->TotalY()) - 2, kMaxInner));
    return xmax >= 1 && ymax >= 1;
}

bool CLineRaster::ClipLine(float& x0, float& y0, float& x1, float& y1) const
{
    double xmax = 0;
    double ymax = 0;
    if (!InnerBounds_(xmax, ymax))
        return false;
    // A coordinate that is not a number or infinite names no place on the map. Finite ends are
    // clipped in double precision, where no difference or product of two floats overflows, so every
    // point found lies between the two ends.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    double ax = x0, ay = y0, bx = x1, by = y1;
    const auto code = [&](double x, double y) {
        uint32_t c = x > xmax ? 1 : (x < 1.0 ? 2 : 0);
        c |= y > ymax ? 8 : (y < 1.0 ? 4 : 0);
        return c;
    };
    uint32_t c0 = code(ax, ay);
    uint32_t c1 = code(bx, by);
    int32_t iterations = 0;
    while ((c0 | c1) != 0) {
        if (++iterations > 8 || (c0 & c1) != 0)
            return false;
        if (c0 == 0) {
            std::swap(ax, bx);
            std::swap(ay, by);
            std::swap(c0, c1);
        }
        if (c0 & 2) {
            ay += (by - ay) * (1.0 - ax) / (bx - ax);
            ax = 1.0;
        } else if (c0 & 1) {
            ay += (xmax - ax) * (by - ay) / (bx - ax);
            ax = xmax;
        } else if (c0 & 8) {
            ax += (bx - ax) * (ymax - ay) / (by - ay);
            ay = ymax;
        } else {
            ax += (bx - ax) * (1.0 - ay) / (by - ay);
            ay = 1.0;
        }
        c0 = code(ax, ay);
    }
    // Rounding to float keeps each coordinate inside: the bounds are whole numbers.
    x0 = float(ax);
    y0 = float(ay);
    x1 = float(bx);
    y1 = float(by);
    return true;
}

uint32_t* CLineRaster::PixelAt_(int32_t column, int32_t row) const
{
    auto* base = reinterpret_cast<uint32_t*>(m_pTarget->B_());
    return base + ptrdiff_t(row) * m_rowPixels + column;
}

uint32_t CLineRaster::Blend(uint32_t old, uint32_t color, uint32_t weight)
{
    if (weight == 0)
        return old;
    if (weight >= 256)
        return color;
    // Channel pairs 16 bits apart: alpha with green, red with blue; the difference of each channel
    // is scaled with a floor (arithmetic shift of a signed product).
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int32_t o = int32_t((old >> shift) & 0xFF);
        const int32_t n = int32_t((color >> shift) & 0xFF);
        const int32_t c = o + ((n - o) * int32_t(weight) >> 8);
        out |= uint32_t(c) << shift;
    }
    return out;
}

template<bool smooth> void CLineRaster::Draw_(float x0, float y0, float x1, float y1)
{
    double xmax = 0;
    double ymax = 0;
    if (!InnerBounds_(xmax, ymax))
        return;
    // Ends that ClipLine did not keep are not drawn: written as a test that a NaN fails.
    const auto inside = [](float v, double high) { return v >= 1.0f && double(v) <= high; };
    if (!inside(x0, xmax) || !inside(x1, xmax) || !inside(y0, ymax) || !inside(y1, ymax))
        return;
    const float dx = x0 - x1;
    const float dy = y0 - y1;
    if (std::fabs(dx) > std::fabs(dy)) {
        if (dx == 0)
            return;
        const int32_t slope = Fixed(dy / dx);
        if (x0 > x1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        if constexpr (smooth)
            SmoothSpanXMajor(slope, Fixed(x0), Fixed(y0), Fixed(x1));
        else
            SpanXMajor(slope, Fixed(x0), Fixed(y0), Fixed(x1));
        return;
    }
    if (dy == 0)
        return;
    const int32_t slope = Fixed(dx / dy);
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    if constexpr (smooth)
        SmoothSpanYMajor(slope, Fixed(x0), Fixed(y0), Fixed(y1));
    else
        SpanYMajor(slope, Fixed(x0), Fixed(y0), Fixed(y1));
}

void CLineRaster::DrawLine(float x0, float y0, float x1, float y1)
{
    Draw_<false>(x0, y0, x1, y1);
}

void CLineRaster::DrawLineSmooth(float x0, float y0, float x1, float y1)
{
    Draw_<true>(x0, y0, x1, y1);
}

void CLineRaster::SpanXMajor(int32_t slope, int32_t xStart, int32_t yStart, int32_t xEnd)
{
    const ptrdiff_t step = slope >= 0 ? m_rowPixels : -ptrdiff_t(m_rowPixels);
    uint32_t* p = PixelAt_(xStart >> 16, yStart >> 16);
    int32_t y = yStart;
    int32_t row = y >> 16;
    for (int32_t n = ((xEnd - xStart) >> 16) + 1; n > 0; --n) {
        if ((y >> 16) != row) {
            row = y >> 16;
            p += step;
        }
        *p++ = m_color;
        y += slope;
    }
}

void CLineRaster::SpanYMajor(int32_t slope, int32_t xStart, int32_t yStart, int32_t yEnd)
{
    int32_t x = xStart;
    int32_t row = yStart >> 16;
    for (int32_t n = ((yEnd - yStart) >> 16) + 1; n > 0; --n, ++row) {
        *PixelAt_(x >> 16, row) = m_color;
        x += slope;
    }
}

void CLineRaster::SmoothSpanXMajor(int32_t slope, int32_t xStart, int32_t yStart, int32_t xEnd)
{
    const ptrdiff_t step = slope >= 0 ? m_rowPixels : -ptrdiff_t(m_rowPixels);
    const ptrdiff_t below = m_rowPixels;
    uint32_t* p = PixelAt_(xStart >> 16, yStart >> 16);
    int32_t y = yStart;
    int32_t row = y >> 16;
    const auto blendPair = [&](uint32_t upper, uint32_t lower) {
        p[0] = Blend(p[0], m_color, upper);
        p[below] = Blend(p[below], m_color, lower);
    };
    const auto follow = [&] {
        if ((y >> 16) != row) {
            row = y >> 16;
            p += step;
        }
    };
    // Start cap: the share of the first pixel the line covers; it never steps a row.
    const int32_t c = CeilFixed(xStart);
    int32_t f = y & kFraction;
    blendPair(CapWeight(kOne - f, c - xStart), CapWeight(f, c - xStart));
    ++p;
    y += slope;
    // Interior, dashed by the countdown so the pattern is anchored at the line's end.
    for (int32_t k = (FloorFixed(xEnd) - c) >> 16; k > 0; --k) {
        follow();
        if ((m_dashMask & uint32_t(k)) == 0) {
            const uint32_t f8 = uint32_t(y >> 8) & 0xFF;
            blendPair((255 - f8) >> 1, f8 >> 1);
        }
        ++p;
        y += slope;
    }
    follow();
    f = y & kFraction;
    const int32_t cover = xEnd & kFraction;
    blendPair(CapWeight(kOne - f, cover), CapWeight(f, cover));
}

void CLineRaster::SmoothSpanYMajor(int32_t slope, int32_t xStart, int32_t yStart, int32_t yEnd)
{
    int32_t x = xStart;
    int32_t row = yStart >> 16;
    const auto blendPair = [&](uint32_t left, uint32_t right) {
        uint32_t* p = PixelAt_(x >> 16, row);
        p[0] = Blend(p[0], m_color, left);
        p[1] = Blend(p[1], m_color, right);
    };
    const int32_t c = CeilFixed(yStart);
    int32_t f = x & kFraction;
    blendPair(CapWeight(kOne - f, c - yStart), CapWeight(f, c - yStart));
    ++row;
    x += slope;
    for (int32_t k = (FloorFixed(yEnd) - c) >> 16; k > 0; --k) {
        if ((m_dashMask & uint32_t(k)) == 0) {
            const uint32_t f8 = uint32_t(x >> 8) & 0xFF;
            blendPair((255 - f8) >> 1, f8 >> 1);
        }
        ++row;
        x += slope;
    }
    f = x & kFraction;
    const int32_t cover = yEnd & kFraction;
    blendPair(CapWeight(kOne - f, cover), CapWeight(f, cover));
}
