/*
 * Maps each destination cell back to a source position and blends in doubles, row by row; the two
 * buffers must not overlap.
 */
#include "application/terraineditor/ElevationResampling.h"

#include <cstddef>

void ResampleElevations(const uint16_t* source, uint16_t* destination, int32_t w, int32_t h)
{
    if (h <= 0 || w <= 0)
        return;
    // A single row would make steps 0 and the divisions below invalid.
    if (h == 1) {
        destination[0] = source[0];
        return;
    }
    const int64_t span = w - 1;
    const int64_t steps = h - 1;
    for (int64_t i = 0; i < h; ++i) {
        // For w = 3 and h = 5, i = 3 gives m = 1 and fy = 0.5, halfway between source rows 1 and
        // 2.
        const int64_t m = i * span / steps;
        const double fy = double(i * span) / double(steps) - double(m);
        // The last row has no successor; using it twice keeps the read inside the source.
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
