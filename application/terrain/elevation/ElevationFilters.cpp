/*
 * Changes square grids of 16-bit elevations cell by cell, by a 3 x 3 kernel, or along lines.
 * Transforms, normalising, smoothing and the border work in place; the filters and the blend write
 * to a grid given by the caller. Where a band applies, cells outside it keep their value but may
 * still feed their neighbours. Results that could leave 0 to 65535 are clamped before they are
 * stored, as a plain cast would wrap them.
 */
#include "application/terrain/elevation/ElevationFilters.h"

#include "application/terrain/elevation/ElevationBlock.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr int32_t kCurveLength = 128;
constexpr int32_t kMaxGrid = 4096;

uint16_t Clamp16(int64_t v)
{
    return uint16_t(std::clamp<int64_t>(v, 0, 65535));
}

size_t Cells(int32_t n)
{
    return size_t(n) * size_t(n);
}

bool InBand(int32_t v, int32_t lo, int32_t hi)
{
    return lo <= v && v <= hi;
}

// The curve's value at the floating position f, from the entry i and its successor.
int32_t ProfileAt(const uint16_t* curve, double f, int32_t i)
{
    const int32_t y0 = curve[i];
    // The last entry has no successor and is held flat, which keeps the read inside the curve.
    const int32_t y1 = i + 1 < kCurveLength ? curve[i + 1] : y0;
    // When i was rounded up, f - i is negative and the line is extended backwards: f = 2.6 with i
    // = 3, entries 100 and 600, gives -100, which the next line raises to 0.
    const int32_t h = y0 + int32_t(double(y1 - y0) * (f - double(i)));
    return std::max(h, 0);
}

// Modes 5 to 8 run one profile along a line of the grid: line e is a column (the profile down its rows)
// or a row (the profile along its columns), and j the position along it.
void ProfileTransform(uint16_t* grid, int32_t n, const uint16_t* curve, int32_t mode)
{
    const bool downRows = mode == 5 || mode == 7;
    const bool raise = mode == 5 || mode == 6;
    for (int32_t e = 0; e < n; ++e)
        for (int32_t j = 0; j < n; ++j) {
            uint16_t& cell = downRows ? grid[size_t(j) * size_t(n) + size_t(e)]
                                      : grid[size_t(e) * size_t(n) + size_t(j)];
            int32_t h = 0;
            if (mode == 5) {
                // As j stays below n, f stays below 128 and truncation gives at most entry 127.
                // The other modes round, so they scale by 127 to keep the same limit.
                const double f = double(j) / double(n) * 128.0;
                h = ProfileAt(curve, f, int32_t(f));
            } else {
                const double f = double(j) / double(n) * 127.0;
                h = ProfileAt(curve, f, int32_t(f + 0.5));
            }
            const int64_t v = cell;
            // Raising moves a cell halfway to a higher profile and leaves it alone under a lower
            // one: 1000 with h = 3000 becomes 2000, with h = 500 it stays 1000. Modes 7 and 8 add
            // half the profile instead.
            cell = raise ? Clamp16((v + std::max<int64_t>(v, h)) >> 1) : Clamp16(v + (h >> 1));
        }
}

void GaussianFalloff(uint16_t* grid, int32_t n, int32_t lo, int32_t hi)
{
    const int32_t g = n / 2;
    const double area = double(n) * double(n);
    for (int32_t e = 0; e < n; ++e)
        for (int32_t m = 0; m < n; ++m) {
            uint16_t& cell = grid[size_t(e) * size_t(n) + size_t(m)];
            if (!InBand(cell, lo, hi))
                continue;
            const double d2 = double(e - g) * double(e - g) + double(m - g) * double(m - g);
            // Dividing by the area makes the falloff independent of the grid size. For even n the
            // centre cell keeps its value, 10000 in the middle of the first row becomes 2018, and
            // in the first corner 407.
            cell = uint16_t(double(cell) * std::exp(-6.4 * d2 / area));
        }
}

// Kernel weights row by row (previous, same, next grid row; columns c - 1, c, c + 1) and the shift.
struct SKernel {
    std::array<int32_t, 9> w;
    int32_t shift;
};

// The weights sum to 260 against a divisor of 256, so a flat 1000 comes out as 1015.
constexpr SKernel kSmoothing {{30, 30, 30, 30, 20, 30, 30, 30, 30}, 8};
// The sum is 262 over 256: a flat 1000 becomes 1023, while differences from the neighbours are
// amplified.
constexpr SKernel kSharpening {{-378, -378, -378, -378, 3286, -378, -378, -378, -378}, 8};
// Opposite signs above and below the diagonal make the result depend on the slope's direction. The
// sum is 2551 over 2048, so a flat 1000 becomes 1245.
constexpr SKernel kRelief {{2330, 258, -1147, 924, -4474, 925, 1147, 258, 2330}, 11};

// The first and last rows stand in for their missing neighbour rows. The previous and current source
// rows are read from copies taken before the destination's row is written, so the destination may be
// the source; the next row is still untouched when it is read.
void Convolve(const uint16_t* source, uint16_t* destination, int32_t n, const SKernel& k)
{
    // These fixed rows are why the grid size is limited to kMaxGrid; a wider row would overrun
    // them.
    std::array<uint16_t, kMaxGrid> rows[2] {};
    uint16_t* above = rows[0].data();
    uint16_t* middle = rows[1].data();
    const size_t rowBytes = size_t(n) * sizeof(uint16_t);
    std::memcpy(middle, source, rowBytes);
    std::memcpy(above, source, rowBytes);
    for (int32_t r = 0; r < n; ++r) {
        const uint16_t* next = r + 1 < n ? source + size_t(r + 1) * size_t(n) : middle;
        uint16_t* out = destination + size_t(r) * size_t(n);
        // Columns 0 and n - 1 are not written, so a separate destination keeps whatever it held
        // there.
        for (int32_t c = 1; c < n - 1; ++c) {
            const int32_t sum = k.w[0] * above[c - 1] + k.w[1] * above[c] + k.w[2] * above[c + 1]
                + k.w[3] * middle[c - 1] + k.w[4] * middle[c] + k.w[5] * middle[c + 1] + k.w[6] * next[c - 1]
                + k.w[7] * next[c] + k.w[8] * next[c + 1];
            // The sum fits 32 bits even for the relief weights, whose magnitudes add up to 13793.
            // It can be negative, which the clamp turns into 0.
            out[c] = Clamp16(sum >> k.shift);
        }
        if (r + 1 < n) {
            // The swap keeps the current row as the one above and frees the older buffer for the
            // next row, copied before the following turn overwrites it.
            std::swap(above, middle);
            std::memcpy(middle, next, rowBytes);
        }
    }
}

} // namespace

bool IsFilterGridSize(int32_t n)
{
    // A power of two has a single bit set, so n & (n - 1) is 0; the sizes accepted are 8, 16 and
    // so on up to 4096.
    return n >= 8 && n <= kMaxGrid && (n & (n - 1)) == 0;
}

int32_t TransformElevations(
    uint16_t* grid, int32_t n, const uint16_t* curve, int32_t mode, int32_t lo, int32_t hi)
{
    // Modes 2 and 4 are refused, and a curve is demanded only by the modes that read it. Both
    // checks come before the size test, so a bad mode is an error even for an empty grid.
    const bool curveMode = mode == 1 || (mode >= 5 && mode <= 8);
    if (!(mode == 0 || mode == 3 || curveMode) || (curveMode && curve == nullptr))
        return kErrParam;
    if (n <= 0)
        return kErrNone;
    const size_t cells = Cells(n);
    switch (mode) {
    case 0:
        for (size_t i = 0; i < cells; ++i)
            grid[i] = uint16_t(65535 - grid[i]);
        break;
    case 1:
        for (size_t i = 0; i < cells; ++i)
            if (InBand(grid[i], lo, hi)) {
                // The position is truncated, without interpolation: 32768 gives 63.5 and so reads
                // entry 63.
                const auto index = int32_t(double(grid[i]) * (1.0 / 65535.0) * 127.0);
                grid[i] = curve[std::min(index, kCurveLength - 1)];
            }
        break;
    case 3:
        GaussianFalloff(grid, n, lo, hi);
        break;
    default:
        ProfileTransform(grid, n, curve, mode);
        break;
    }
    return kErrNone;
}

void NormalizeElevations(uint16_t* grid, int32_t n)
{
    if (n <= 0)
        return;
    const size_t cells = Cells(n);
    int32_t highest = 0;
    int32_t lowest = 65535;
    for (size_t i = 0; i < cells; ++i) {
        highest = std::max<int32_t>(highest, grid[i]);
        lowest = std::min<int32_t>(lowest, grid[i]);
    }
    // A flat grid has no range to stretch, and going on would divide by zero.
    if (highest == lowest || highest == 0)
        return;
    const double range = double(highest - lowest);
    for (size_t i = 0; i < cells; ++i)
        grid[i] = Clamp16(int64_t(double(grid[i] - lowest) * 65535.0 / range));
}

int32_t FilterElevations(const uint16_t* source, uint16_t* destination, int32_t n, int32_t type)
{
    if (!IsFilterGridSize(n))
        return kErrParam;
    const size_t cells = Cells(n);
    switch (type) {
    case 1:
        Convolve(source, destination, n, kSmoothing);
        break;
    case 2:
        Convolve(source, destination, n, kSharpening);
        break;
    case 3:
        Convolve(source, destination, n, kRelief);
        break;
    case 5:
    case 6:
        std::fill(destination, destination + cells, uint16_t(0));
        break;
    case 7:
    case 8:
        for (size_t i = 0; i < cells; ++i)
            destination[i] = uint16_t(65535 - source[i]);
        break;
    case 9:
        // Types 9 and 10 do not read the source; they rework what the destination already holds,
        // so the caller must fill it first.
        NormalizeElevations(destination, n);
        break;
    case 10:
        GaussianFalloff(destination, n, 0, 65535);
        break;
    default:
        return kErrParam;
    }
    return kErrNone;
}

bool SmoothElevations(uint16_t* grid, int32_t n, int32_t lo, int32_t hi)
{
    if (n < 3)
        return true;
    CElevationBlock line {size_t(n)};
    uint16_t* buffer = line.Data();
    if (buffer == nullptr)
        return false;
    // Pass 1 along each row, pass 2 down each column (stride n), each line from its values before the
    // pass; the last inner cell weighs itself three times instead of its outer neighbour.
    for (int32_t pass = 0; pass < 2; ++pass) {
        const size_t along = pass == 0 ? 1 : size_t(n);
        const size_t across = pass == 0 ? size_t(n) : 1;
        for (int32_t e = 0; e < n; ++e) {
            uint16_t* first = grid + size_t(e) * across;
            for (int32_t c = 1; c < n - 1; ++c) {
                const int32_t v = first[size_t(c) * along];
                const int32_t left = first[size_t(c - 1) * along];
                const int32_t right = c == n - 2 ? v : first[size_t(c + 1) * along];
                // The band is tested on the cell alone. Neighbours 100 and 400 around 200 give
                // (100 + 400 + 400) >> 2 = 225. The second pass tests the values left by the
                // first.
                buffer[c] = InBand(v, lo, hi) ? uint16_t((left + 2 * v + right) >> 2) : uint16_t(v);
            }
            // Written back only once the line is finished, so that no cell reads a smoothed left
            // neighbour. The two end cells of a line are left as they are.
            for (int32_t c = 1; c < n - 1; ++c)
                first[size_t(c) * along] = buffer[c];
        }
    }
    return true;
}

void BlendElevations(
    const uint16_t* p, const uint16_t* q, uint16_t* r, int32_t n, int32_t a, int32_t lo, int32_t hi)
{
    if (n <= 0)
        return;
    const size_t cells = Cells(n);
    for (size_t i = 0; i < cells; ++i) {
        const int64_t pv = p[i];
        // The weight a counts in 256ths: 0 keeps p and 256 gives q, so 1000 and 2000 with a = 64
        // give 1250. Both inputs are read before the write, so r may be the same grid as p or q.
        r[i] = InBand(int32_t(pv), lo, hi) ? Clamp16(pv + (((int64_t(q[i]) - pv) * a) >> 8)) : uint16_t(pv);
    }
}

void ClearElevationBorder(uint16_t* grid, int32_t n)
{
    if (n <= 0)
        return;
    const size_t last = size_t(n - 1);
    // One pass covers all four edges; the corners are simply cleared twice.
    for (size_t i = 0; i < size_t(n); ++i) {
        grid[i] = 0;
        grid[last * size_t(n) + i] = 0;
        grid[i * size_t(n)] = 0;
        grid[i * size_t(n) + last] = 0;
    }
}
