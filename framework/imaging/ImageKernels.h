// Vector kernels of the image operations, one row at a time, dispatched to the best instruction set
// the processor runs (framework/foundation/SimdTargets.h). All are integer kernels: every target writes
// the same bytes as the plain loop each one ends with.
#pragma once

#include <cstddef>
#include <cstdint>

class CImageKernels {
public:
    // Median of the 3 x 3 neighbourhood of every pixel of row r1 (r0 above, r2 below), each channel on
    // its own, the row's ends repeated; alpha is set to 255. lo, mid and hi are scratch of w + 2
    // pixels each.
    static void Median3Row(const uint32_t* r0, const uint32_t* r1, const uint32_t* r2, uint32_t w,
        uint32_t* lo, uint32_t* mid, uint32_t* hi, uint32_t* out);
    // Pixel x of out is the mean of the 2 x 2 block at column 2x of rows s0 and s1, each channel's sum
    // times 16843009 / 4 shifted right 24.
    static void BoxDown2Row(const uint32_t* s0, const uint32_t* s1, uint32_t w, uint32_t* out);
    // Pixel x of out blends s[sx[x]] toward s[sx[x] + 1] by the 8-bit fraction f[4x] / 128 (repeated
    // for the four channels), each channel's difference times the fraction rounding toward minus
    // infinity.
    static void LerpAcross(const uint32_t* s, const int32_t* sx, const int16_t* f, uint32_t w, uint32_t* out);
    // Pixel x of out blends top[x] toward bottom[x] by the 8-bit fraction fy, rounded as LerpAcross.
    static void LerpDown(const uint32_t* top, const uint32_t* bottom, int32_t fy, uint32_t w, uint32_t* out);
    // One [1 2 1] / 4 tap with the rounding 2 on 16-bit values: out[i] from in[i - shift], in[i] and
    // in[i + shift] for i in [begin, end).
    static void Taps(const uint16_t* in, uint16_t* out, size_t begin, size_t end, size_t shift);
};
