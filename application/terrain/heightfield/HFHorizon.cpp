#include "application/terrain/heightfield/HFHorizon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

// Lines this close to a band's side count in both bands, against rounding in a ray's band.
constexpr double kBandPad = 0.01;
// How far above the table's height a ray must pass, in elevation units: far beyond the rounding
// of the walk's crossing tests, far below anything a picture shows.
constexpr double kClearance = 0.01;
// The columns ahead of a ray's start at which it is looked up, nearest first: the quads between
// are walked as usual (the start quad and its neighbours may shade the start).
constexpr int32_t kLookAhead[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 64};
// The columns at which a ray is looked for below the surface: a shadowed ray of a low sun runs
// under the hill that shades it for many columns, often far from its start.
constexpr int32_t kLookBelow[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128};

// A height of the table in whole elevation units, rounded up; 0 for no quad (the walk then clips a
// ray below the grid's lowest height).
uint16_t RoundedUp(double value)
{
    if (!(value > 0))
        return 0;
    if (value >= 65535)
        return 65535;
    // The ceiling of a positive height: its whole part, one more when a fraction is left.
    const int32_t whole = int32_t(value);
    return uint16_t(whole + (double(whole) < value ? 1 : 0));
}

} // namespace

bool CHFHorizon::Build(const C3dVector& d, const uint16_t* elevations, int32_t n)
{
    m_direction = d;
    m_bands = 0;
    m_clear.reset();
    m_lowest.reset();
    m_alongZ = std::fabs(d.z) > std::fabs(d.x) ? 1 : 0;
    const double da = m_alongZ ? d.z : d.x;
    const double db = m_alongZ ? d.x : d.z;
    if (!(d.y > 0) || da == 0 || elevations == nullptr || n < 2)
        return false;
    const int32_t q = n - 1;
    m_quads = q;
    m_step = da > 0 ? 1 : -1;
    m_slope = db / da;
    m_rise = d.y / std::fabs(da);
    m_inverse = 1 / da;
    const double spread = -m_slope * q;
    m_bandBase = std::min(0.0, spread) - 1;
    const double bandTop = q + std::max(0.0, spread) + 1;
    const int64_t bands = int64_t(std::ceil(bandTop - m_bandBase)) + 1;
    // The highest and the lowest corner of each quad, column by column along a.
    std::unique_ptr<uint16_t[]> highest(new (std::nothrow) uint16_t[size_t(q) * size_t(q)]);
    std::unique_ptr<uint16_t[]> lowest(new (std::nothrow) uint16_t[size_t(q) * size_t(q)]);
    m_clear.reset(new (std::nothrow) uint16_t[size_t(bands) * size_t(q)]);
    m_lowest.reset(new (std::nothrow) uint16_t[size_t(bands) * size_t(q)]);
    if (!highest || !lowest || !m_clear || !m_lowest) {
        m_clear.reset();
        m_lowest.reset();
        return false;
    }
    const auto corners = [&](int32_t r, int32_t c, size_t at) {
        const uint16_t* e = elevations + size_t(r) * size_t(n) + size_t(c);
        highest[at] = std::max(std::max(e[0], e[1]), std::max(e[n], e[n + 1]));
        lowest[at] = std::min(std::min(e[0], e[1]), std::min(e[n], e[n + 1]));
    };
    if (m_alongZ) {
        for (int32_t r = 0; r < q; ++r)
            for (int32_t c = 0; c < q; ++c)
                corners(r, c, size_t(r) * size_t(q) + size_t(c));
    } else {
        // Turned a few rows at a time, so that the reads and the writes each stay on few pages.
        constexpr int32_t kRows = 16;
        for (int32_t r0 = 0; r0 < q; r0 += kRows) {
            const int32_t r1 = std::min(q, r0 + kRows);
            for (int32_t c = 0; c < q; ++c)
                for (int32_t r = r0; r < r1; ++r)
                    corners(r, c, size_t(c) * size_t(q) + size_t(r));
        }
    }
    // Column by column against the ray's travel, every band at once: a band's rows in a column
    // start where band 0's do, k rows on.
    const double none = -std::numeric_limits<double>::infinity();
    std::unique_ptr<double[]> ahead(new (std::nothrow) double[size_t(bands)]);
    if (!ahead) {
        m_clear.reset();
        m_lowest.reset();
        return false;
    }
    std::fill(ahead.get(), ahead.get() + bands, none);
    for (int32_t step = 0; step < q; ++step) {
        const int32_t i = m_step > 0 ? q - 1 - step : step;
        const double low = m_bandBase + std::min(m_slope * i, m_slope * (i + 1)) - kBandPad;
        const double high = m_bandBase + 1 + std::max(m_slope * i, m_slope * (i + 1)) + kBandPad;
        const int64_t first = int64_t(std::floor(low));
        const int64_t width = int64_t(std::floor(high)) - first;
        const uint16_t* column = highest.get() + size_t(i) * size_t(q);
        const uint16_t* lows = lowest.get() + size_t(i) * size_t(q);
        uint16_t* out = m_clear.get() + size_t(i) * size_t(bands);
        uint16_t* under = m_lowest.get() + size_t(i) * size_t(bands);
        std::fill(under, under + bands, uint16_t(0));
        // Only bands kBegin .. kEnd - 1 meet quads of the column; the others just fall by the rise.
        const int64_t kBegin = std::clamp<int64_t>(-(first + width), 0, bands);
        const int64_t kEnd = std::clamp<int64_t>(q - first, kBegin, bands);
        const auto pass = [&](int64_t k, double top) {
            ahead[k] = std::max(top, ahead[k] - m_rise);
            out[k] = RoundedUp(ahead[k]);
        };
        for (int64_t k = 0; k < kBegin; ++k)
            pass(k, none);
        for (int64_t k = kBegin; k < kEnd; ++k) {
            const int64_t from = std::max<int64_t>(0, first + k);
            const int64_t to = std::min<int64_t>(q - 1, first + k + width);
            // The highest quad of the band in the column, compared as whole heights, and the lowest
            // corner where every line of the band stays over the grid.
            uint16_t most = column[from];
            uint16_t least = lows[from];
            for (int64_t j = from + 1; j <= to; ++j) {
                most = std::max(most, column[j]);
                least = std::min(least, lows[j]);
            }
            pass(k, double(most));
            if (from == first + k && to == first + k + width)
                under[k] = least;
        }
        for (int64_t k = kEnd; k < bands; ++k)
            pass(k, none);
    }
    m_bands = int32_t(bands);
    return true;
}

double CHFHorizon::ClearFrom(const C3dVector& o, double nearDistance, double farDistance) const
{
    if (m_bands == 0)
        return farDistance;
    const C3dVector& d = m_direction;
    const double oa = m_alongZ ? o.z : o.x;
    const double ob = m_alongZ ? o.x : o.z;
    const double da = m_alongZ ? d.z : d.x;
    const double band = std::floor(ob - m_slope * oa - m_bandBase);
    if (!(band >= 0 && band < m_bands))
        return farDistance;
    const uint16_t* clear = m_clear.get() + size_t(band);
    const double start = std::floor(oa + da * nearDistance);
    for (const int32_t ahead : kLookAhead) {
        const double column = start + ahead * m_step;
        if (!(column >= 0 && column < m_quads))
            break;
        const double entry = m_step > 0 ? column : column + 1;
        const double t = (entry - oa) * m_inverse;
        if (!(t < farDistance))
            break;
        const double height = o.y + d.y * t;
        const double need = double(clear[size_t(column) * size_t(m_bands)]);
        // The walk then ends beyond the column, so that every quad it leaves out lies in the
        // clear columns (it stops a hair before its far end).
        if (height > need + kClearance + 1e-9 * std::fabs(height))
            return std::min(farDistance, (entry + m_step - oa) * m_inverse);
    }
    return farDistance;
}

double CHFHorizon::BelowAt(const C3dVector& o, double nearDistance, double farDistance) const
{
    constexpr double kNone = std::numeric_limits<double>::infinity();
    if (m_bands == 0)
        return kNone;
    const C3dVector& d = m_direction;
    const double oa = m_alongZ ? o.z : o.x;
    const double ob = m_alongZ ? o.x : o.z;
    const double da = m_alongZ ? d.z : d.x;
    const double band = std::floor(ob - m_slope * oa - m_bandBase);
    if (!(band >= 0 && band < m_bands))
        return kNone;
    const uint16_t* lowest = m_lowest.get() + size_t(band);
    const double start = std::floor(oa + da * nearDistance);
    for (const int32_t ahead : kLookBelow) {
        const double column = start + ahead * m_step;
        if (!(column >= 0 && column < m_quads))
            break;
        const double entry = m_step > 0 ? column : column + 1;
        const double t = (entry - oa) * m_inverse;
        if (!(t < farDistance))
            break;
        const uint16_t bottom = lowest[size_t(column) * size_t(m_bands)];
        const double height = o.y + d.y * t;
        if (bottom != 0 && t > nearDistance
            && height < double(bottom) - kClearance - 1e-9 * std::fabs(height))
            return t;
    }
    return kNone;
}
