#include "application/terrain/heightfield/HFRadialHorizon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

// How far, in grid units, a ray may pass beside the apex or run on past it and still be looked up:
// the rays of a light start a hair off the surface they leave, so they miss its centre by about
// that much. A quad counts in every ring and bin that a point this close to it lies in.
constexpr double kApexPad = 0.1;
// How far the ray's height where it passes the apex may lie from the apex's, in elevation units.
constexpr double kApexError = 16.0;
// How far above every quad's highest corner a cleared ray passes, in elevation units: beyond the
// apex's error and the rounding of the walk's crossing tests, far below anything a picture shows.
constexpr double kSlopeClearance = kApexError + 0.01;
// Quads nearer the apex than this count in every bin.
constexpr double kNearAll = 2.0;
// How far into the cleared rings the walk goes on, in grid units.
constexpr double kRingOverlap = 0.5;

// A slope as a float no lower than the double.
float SlopeRoundedUp(double value)
{
    float f = float(value);
    if (double(f) < value)
        f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}

// The floor of a value well within the range of int64_t, without a call into the library.
int64_t Floor(double value)
{
    const int64_t whole = int64_t(value);
    return whole - (value < double(whole) ? 1 : 0);
}

// How many of a[0] .. a[count - 1] lie below slope, given that a rises: a binary search whose
// halvings depend on count alone, each a choice of position (written as a select; the optimiser may
// still make it a branch).
int64_t CountBelow(const float* a, int64_t count, double slope)
{
    if (count <= 0)
        return 0;
    const float* base = a;
    for (int64_t n = count; n > 1;) {
        const int64_t half = n / 2;
        base = slope > double(base[half - 1]) ? base + half : base;
        n -= half;
    }
    return (base - a) + (slope > double(*base) ? 1 : 0);
}

} // namespace

int64_t CHFRadialHorizon::LastBelow_(int64_t bin, int64_t last, double slope) const
{
    // The blocks' last values first, then the block that holds the answer: a ray's search meets a
    // couple of cache lines rather than one for every step.
    const float* row = m_slopes.get() + size_t(bin) * size_t(m_rings);
    const float* blocks = m_blockLasts.get() + size_t(bin) * size_t(Blocks(m_rings));
    const int64_t from = CountBelow(blocks, (last + 1) / kBlockRings, slope) * kBlockRings;
    return from - 1 + CountBelow(row + from, std::min<int64_t>(kBlockRings, last + 1 - from), slope);
}

int64_t CHFRadialHorizon::BinOf(double x, double z)
{
    // A bearing that rounds up to a whole turn lies in bin 0, as the quads sorted there do.
    return int64_t(Bearing(x, z) * (kBins / 4.0)) & (kBins - 1);
}

double CHFRadialHorizon::Bearing(double x, double z)
{
    const double sum = std::fabs(x) + std::fabs(z);
    if (!(sum > 0))
        return 0;
    const double f = z / sum;
    return x >= 0 ? (z >= 0 ? f : 4 + f) : 2 - f;
}

bool CHFRadialHorizon::Build(const C3dVector& apex, const uint16_t* elevations, int32_t n)
{
    m_apex = apex;
    m_rings = 0;
    m_slopes.reset();
    m_blockLasts.reset();
    if (elevations == nullptr || n < 2)
        return false;
    const int32_t q = n - 1;
    const double ax = apex.x;
    const double az = apex.z;
    const auto farthest
        = [](double a, double lo, double hi) { return std::max(std::fabs(a - lo), std::fabs(a - hi)); };
    const double reach = std::hypot(farthest(ax, 0, q), farthest(az, 0, q)) + kApexPad;
    if (!std::isfinite(reach))
        return false;
    m_width = std::max(1.0, reach / (kMaxRings - 2));
    m_inverseWidth = 1 / m_width;
    const int32_t rings = int32_t(reach * m_inverseWidth) + 2;
    const size_t cells = size_t(kBins) * size_t(rings);
    // The highest corner of the quads of each bin and ring, -1 for none.
    std::unique_ptr<int32_t[]> highest(new (std::nothrow) int32_t[cells]);
    m_slopes.reset(new (std::nothrow) float[cells]);
    if (!highest || !m_slopes) {
        m_slopes.reset();
        return false;
    }
    std::fill(highest.get(), highest.get() + cells, -1);
    const double binsPerUnit = kBins / 4.0;
    // The bearings and distances of the grid points of the rows below and above the quads being
    // sorted: a quad's nearest point to the apex is a corner or lies straight across an edge, and its
    // farthest point is a corner.
    struct SPoint {
        double bearing;
        double distance;
    };
    std::unique_ptr<SPoint[]> points(new (std::nothrow) SPoint[2 * size_t(n)]);
    if (!points) {
        m_slopes.reset();
        return false;
    }
    SPoint* below = points.get();
    SPoint* above = points.get() + n;
    const auto fill = [&](SPoint* row, double z) {
        for (int32_t c = 0; c < n; ++c) {
            const double x = c - ax;
            row[c] = {Bearing(x, z), std::sqrt(x * x + z * z)};
        }
    };
    fill(above, -az);
    for (int32_t r = 0; r < q; ++r) {
        std::swap(below, above);
        fill(above, r + 1 - az);
        const uint16_t* e = elevations + size_t(r) * size_t(n);
        const double z0 = r - az;
        const double z1 = r + 1 - az;
        // The rows of the quad's nearest and farthest corners, and whether the apex lies between its
        // rows.
        const bool acrossZ = !(z0 > 0) && !(z1 < 0);
        const SPoint* nearRow = z0 > 0 ? below : above;
        const SPoint* farRow = std::fabs(z0) >= std::fabs(z1) ? below : above;
        for (int32_t c = 0; c < q; ++c) {
            const int32_t top = std::max(std::max(e[c], e[c + 1]), std::max(e[c + n], e[c + n + 1]));
            const double x0 = c - ax;
            const double x1 = c + 1 - ax;
            const bool acrossX = !(x0 > 0) && !(x1 < 0);
            double nearest = 0;
            if (acrossX && !acrossZ)
                nearest = z0 > 0 ? z0 : -z1;
            else if (acrossZ && !acrossX)
                nearest = x0 > 0 ? x0 : -x1;
            else if (!acrossX)
                nearest = nearRow[x0 > 0 ? c : c + 1].distance;
            const double most = farRow[std::fabs(x0) >= std::fabs(x1) ? c : c + 1].distance;
            const int32_t j0 = std::max(0, int32_t((nearest - kApexPad) * m_inverseWidth));
            const int32_t j1 = std::min(rings - 1, int32_t((most + kApexPad) * m_inverseWidth));
            int64_t b0 = 0;
            int64_t b1 = kBins - 1;
            if (nearest >= kNearAll) {
                // The corners' bearings from the first one's, so that a quad across bearing 0 is one
                // run; the quad lies within a quarter turn of it.
                const double base = below[c].bearing;
                double lo = 0;
                double hi = 0;
                for (const double corner : {below[c + 1].bearing, above[c].bearing, above[c + 1].bearing}) {
                    double offset = corner - base;
                    offset = offset > 2 ? offset - 4 : (offset < -2 ? offset + 4 : offset);
                    lo = std::min(lo, offset);
                    hi = std::max(hi, offset);
                }
                // A point kApexPad from the quad lies within this angle of it (in radians, so in
                // bearing units too).
                const double pad = 1.6 * kApexPad / nearest + 1e-9;
                lo = base + lo - pad;
                hi = base + hi + pad;
                if (hi - lo < 4) {
                    b0 = Floor(lo * binsPerUnit);
                    b1 = Floor(hi * binsPerUnit);
                }
            }
            // The bin count is a power of two: the mask wraps a run across bearing 0.
            const int64_t first = b0 & (kBins - 1);
            const int64_t count = std::min<int64_t>(b1 - b0 + 1, kBins);
            const int64_t straight = std::min<int64_t>(count, kBins - first);
            for (int32_t j = j0; j <= j1; ++j) {
                int32_t* ring = highest.get() + size_t(j) * size_t(kBins);
                for (int64_t b = first; b < first + straight; ++b)
                    ring[b] = std::max(ring[b], top);
                for (int64_t b = 0; b < count - straight; ++b)
                    ring[b] = std::max(ring[b], top);
            }
        }
    }
    // Ring by ring out from the apex: the slope that the ring's highest corner asks of a ray over the
    // whole ring (a height above the apex's is reached soonest at the ring's inner side, one below
    // it at the outer side), the steepest of those so far.
    const double none = -std::numeric_limits<double>::infinity();
    // A block of bins at a time, ring by ring, so that the rings read and each bin's slopes written
    // stay on few cache lines.
    constexpr int32_t kBlock = 16;
    for (int32_t b0 = 0; b0 < kBins; b0 += kBlock) {
        double steepest[kBlock];
        float stored[kBlock];
        std::fill(steepest, steepest + kBlock, none);
        std::fill(stored, stored + kBlock, -std::numeric_limits<float>::infinity());
        for (int32_t j = 0; j < rings; ++j) {
            const int32_t* ring = highest.get() + size_t(j) * size_t(kBins) + size_t(b0);
            const double inner = j * m_width;
            for (int32_t i = 0; i < kBlock; ++i) {
                if (ring[i] >= 0) {
                    const double rise = ring[i] + kSlopeClearance - apex.y;
                    const double slope = rise >= 0
                        ? (j == 0 ? std::numeric_limits<double>::infinity() : rise / inner)
                        : rise / (inner + m_width);
                    if (slope > steepest[i]) {
                        steepest[i] = slope;
                        stored[i] = SlopeRoundedUp(slope);
                    }
                }
                m_slopes[size_t(b0 + i) * size_t(rings) + size_t(j)] = stored[i];
            }
        }
    }
    const int32_t blocks = Blocks(rings);
    m_blockLasts.reset(new (std::nothrow) float[size_t(kBins) * size_t(blocks)]);
    if (!m_blockLasts) {
        m_slopes.reset();
        return false;
    }
    for (int32_t b = 0; b < kBins; ++b)
        m_firsts[b] = m_slopes[size_t(b) * size_t(rings)];
    for (int32_t b = 0; b < kBins; ++b)
        for (int32_t k = 0; k < blocks; ++k)
            m_blockLasts[size_t(b) * size_t(blocks) + size_t(k)] = m_slopes[size_t(b) * size_t(rings)
                + size_t(std::min(k * kBlockRings + kBlockRings - 1, rings - 1))];
    m_rings = rings;
    return true;
}

double CHFRadialHorizon::ClearFrom(
    const C3dVector& o, const C3dVector& d, double nearDistance, double farDistance) const
{
    if (m_rings == 0)
        return farDistance;
    const double across = d.x * d.x + d.z * d.z;
    if (!(across > 0))
        return farDistance;
    // Where the ray passes the apex: close beside it, not much beyond it, at about its height.
    const double tApex = ((m_apex.x - o.x) * d.x + (m_apex.z - o.z) * d.z) / across;
    if (!(tApex > nearDistance))
        return farDistance;
    const double mx = o.x + d.x * tApex - m_apex.x;
    const double mz = o.z + d.z * tApex - m_apex.z;
    if (!(mx * mx + mz * mz <= kApexPad * kApexPad))
        return farDistance;
    const double speed = std::sqrt(across);
    const double past = std::max(0.0, farDistance - tApex);
    if (!(past * speed <= kApexPad))
        return farDistance;
    if (!(std::fabs(o.y + d.y * tApex - m_apex.y) + std::fabs(d.y) * past <= kApexError))
        return farDistance;
    // Seen from the apex the ray runs out backwards along its direction.
    const double slope = -d.y / speed;
    // The rings inside the start's.
    const double start = (tApex - nearDistance) * speed * m_inverseWidth;
    const int64_t last = start < m_rings ? int64_t(start) - 1 : m_rings - 1;
    if (last < 0)
        return farDistance;
    const int64_t bin = BinOf(-d.x, -d.z);
    if (!(slope > double(m_firsts[bin])))
        return farDistance;
    // The outermost ring the slope clears along with every ring inside it (the values rise outward).
    const int64_t lo = LastBelow_(bin, last, slope);
    const double end = tApex - ((lo + 1) * m_width - kRingOverlap) / speed;
    return end > nearDistance ? std::min(farDistance, end) : farDistance;
}

double CHFRadialHorizon::ClearUntil(
    const C3dVector& o, const C3dVector& d, double nearDistance, double farDistance) const
{
    if (m_rings == 0 || !(o == m_apex))
        return nearDistance;
    const double across = d.x * d.x + d.z * d.z;
    if (!(across > 0))
        return nearDistance;
    const double speed = std::sqrt(across);
    const double slope = d.y / speed;
    const double reach = farDistance * speed * m_inverseWidth;
    const int64_t last = reach < m_rings ? int64_t(reach) : m_rings - 1;
    if (last < 0)
        return nearDistance;
    const int64_t bin = BinOf(d.x, d.z);
    if (!(slope > double(m_firsts[bin])))
        return nearDistance;
    const int64_t lo = LastBelow_(bin, last, slope);
    const double start = ((lo + 1) * m_width - kRingOverlap) / speed;
    return start > nearDistance ? std::min(start, farDistance) : nearDistance;
}
