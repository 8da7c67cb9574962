/*
 * Copies elevations between square grids by walking the destination and working out where each
 * cell comes from in the source. ResampleElevations blends neighbours in floating point, while the
 * two crop functions share one argument check and pick single cells with 16.16 fixed-point steps.
 * Only the stretch, which repeats source cells, is smoothed afterwards.
 */
#include "application/terrain/elevation/ElevationResampling.h"

#include "application/terrain/elevation/ElevationFilters.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"

#include <algorithm>
#include <cstddef>

void ResampleElevations(const uint16_t* source, uint16_t* destination, int32_t w, int32_t h)
{
    if (h <= 0 || w <= 0)
        return;
    // A single cell would make steps 0 and the divisions below fail.
    if (h == 1) {
        destination[0] = source[0];
        return;
    }
    const int64_t span = w - 1;
    const int64_t steps = h - 1;
    for (int64_t i = 0; i < h; ++i) {
        // With w = 3 and h = 5, i = 1 gives m = 0 and fy = 0.5; i = 4 gives m = 2 and fy = 0,
        // where m1 stays at 2 instead of running past the last row.
        const int64_t m = i * span / steps;
        const double fy = double(i * span) / double(steps) - double(m);
        const int64_t m1 = m + 1 < w ? m + 1 : m;
        const uint16_t* row0 = source + size_t(m) * size_t(w);
        const uint16_t* row1 = source + size_t(m1) * size_t(w);
        uint16_t* out = destination + size_t(i) * size_t(h);
        for (int64_t j = 0; j < h; ++j) {
            const int64_t t = j * span / steps;
            const double fx = double(j * span) / double(steps) - double(t);
            const int64_t t1 = t + 1 < w ? t + 1 : t;
            const double top = row0[t] + fx * (double(row0[t1]) - row0[t]);
            const double bottom = row1[t] + fx * (double(row1[t1]) - row1[t]);
            out[j] = uint16_t(top + fy * (bottom - top));
        }
    }
}

namespace {

// A square of at least one cell inside the n x n grid, read from a distinct source.
bool IsCropSquare(const uint16_t* source, const uint16_t* destination, int32_t n, const CiRect& rect)
{
    // The differences are taken in 64 bits so that extreme edges cannot overflow before they are
    // checked.
    const int64_t w = int64_t(rect.right) - rect.left;
    return source != destination && n > 0 && w >= 1 && int64_t(rect.bottom) - rect.top == w && rect.top >= 0
        && rect.left >= 0 && rect.bottom <= n && rect.right <= n;
}

} // namespace

int32_t CropElevationsStretch(const uint16_t* source, uint16_t* destination, int32_t n, const CiRect& rect)
{
    if (!IsCropSquare(source, destination, n, rect))
        return kErrParam;
    const int64_t w = int64_t(rect.right) - rect.left;
    if (w == n)
        return kErrNone;
    // Rounded down, so the last index (n - 1) x step >> 16 stays below w. For n = 8 and w = 4 the
    // step is 32768 and column 7 reads cell 3 of the square.
    const int64_t step = w * 65536 / n;
    const auto cells = size_t(n);
    for (int64_t k = 0; k < n; ++k) {
        const int64_t from = n - 1 - rect.top - ((k * step) >> 16);
        const uint16_t* in = source + size_t(from) * cells + size_t(rect.left);
        uint16_t* out = destination + size_t(n - 1 - k) * cells;
        for (int64_t j = 0; j < n; ++j)
            out[j] = in[(j * step) >> 16];
    }
    // Without its line buffer a smoothing pass is left out.
    for (int32_t pass = 0; pass < 2; ++pass)
        if (!SmoothElevations(destination, n, 0, 65535))
            break;
    return kErrNone;
}

int32_t CropElevationsPlace(const uint16_t* source, uint16_t* destination, int32_t n, const CiRect& rect)
{
    if (!IsCropSquare(source, destination, n, rect))
        return kErrParam;
    const auto cells = size_t(n);
    std::fill(destination, destination + cells * cells, uint16_t(0));
    const int64_t w = int64_t(rect.right) - rect.left;
    const int64_t step = int64_t(n) * 65536 / w;
    for (int64_t k = 0; k < w; ++k) {
        // For n = 8 and w = 4 the step is 131072: k = 0 reads grid row 6 and k = 3 reads row 0.
        const int64_t from = std::min<int64_t>(n - (((k + 1) * step) >> 16), n - 1);
        const uint16_t* in = source + size_t(from) * cells;
        uint16_t* out = destination + size_t(n - 1 - rect.top - k) * cells + size_t(rect.left);
        for (int64_t i = 0; i < w; ++i)
            out[i] = in[(i * step) >> 16];
    }
    return kErrNone;
}
