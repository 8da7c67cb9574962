// Navigators over a terrain's held elevation block (2-byte units, rows of n). CHFFrNavigator also
// samples the grid at fractional positions: (x, y) in 0..1 map to the first..last column and row,
// blended bilinearly with 8-bit weights, a missing neighbour past the last column or row replaced by
// the point itself.
#pragma once

#include "framework/foundation/Navigator.h"

#include <cstdint>

class CHFNavigator : public CNavigator {
public:
    CHFNavigator(CMemBlock* block, int32_t n)
        : CNavigator(block, 2, uint32_t(n), 0, 0, n, n)
    {
    }
};

class CHFFrNavigator : public CHFNavigator {
public:
    CHFFrNavigator(CMemBlock* block, int32_t n)
        : CHFNavigator(block, n)
        , m_widthMinus1(float(n - 1))
        , m_heightMinus1(float(n - 1))
    {
    }

    // The elevation at (x, y) of data (rows of rowBytes bytes) into out.
    void Sample(uint16_t& out, float x, float y, const uint16_t* data, uint32_t rowBytes) const
    {
        const float gx = x * m_widthMinus1;
        const float gy = y * m_heightMinus1;
        const auto last = int32_t(m_widthMinus1);
        const auto lastRow = int32_t(m_heightMinus1);
        const int32_t c = gx <= 0 ? 0 : (int32_t(gx) > last ? last : int32_t(gx));
        const int32_t r = gy <= 0 ? 0 : (int32_t(gy) > lastRow ? lastRow : int32_t(gy));
        const int32_t wx = int32_t((gx - float(int32_t(gx))) * 256) & 0xff;
        const int32_t wy = int32_t((gy - float(int32_t(gy))) * 256) & 0xff;
        const int32_t c1 = c < last ? c + 1 : c;
        const int32_t r1 = r < lastRow ? r + 1 : r;
        const uint32_t stride = rowBytes / 2;
        const uint16_t* row0 = data + size_t(r) * stride;
        const uint16_t* row1 = data + size_t(r1) * stride;
        const int32_t top = row0[c] + (((row0[c1] - row0[c]) * wx) >> 8);
        const int32_t bottom = row1[c] + (((row1[c1] - row1[c]) * wx) >> 8);
        out = uint16_t(top + (((bottom - top) * wy) >> 8));
    }

private:
    float m_widthMinus1;
    float m_heightMinus1;
};
