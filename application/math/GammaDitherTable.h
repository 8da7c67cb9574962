// The render gamma and the ordered dither of a pixel's conversion by table: for the floats of 0..1
// grouped by their top bits (the sign, the exponent and the mantissa's first 9 bits), the lowest and
// highest 16-bit value the gamma gives the group. Where both dither to the same byte, that byte is
// the channel's; elsewhere the channel takes the gamma's own arithmetic. The bytes are those of
// C3dColor::ApplyRenderGamma followed by ToImVector64, for every float.
#pragma once

#include "application/math/3dColor.h"

#include <bit>
#include <cstdint>
#include <vector>

class CGammaDitherTable {
public:
    static constexpr uint32_t kShift = 14;
    // The groups of the floats from 0 up to (not including) 1.
    static constexpr uint32_t kGroups = 0x3F800000u >> kShift;

    // The shared table, made on first use (thread-safe).
    static const CGammaDitherTable& Shared();

    // What ApplyRenderGamma and then ToImVector64 make of linear: the three bytes of pixel, its top
    // byte kept.
    void ToImVector64(const C3dColor& linear, uint32_t& pixel, int32_t column, int32_t row) const;
    // The dithered byte of one linear channel at dither value t.
    uint32_t Byte(float c, uint32_t t) const
    {
        const uint32_t bits = std::bit_cast<uint32_t>(c);
        if (bits < 0x3F800000u) {
            const uint32_t range = m_ranges[bits >> kShift];
            const uint32_t low = C3dColor::DitherByte(range & 0xFFFFu, t);
            if (low == C3dColor::DitherByte(range >> 16, t))
                return low;
        }
        return C3dColor::DitherByte(C3dColor::Channel16(C3dColor::RenderGammaChannel(c)), t);
    }
    // The lowest and highest 16-bit gamma value of group's floats.
    uint32_t Low(uint32_t group) const { return m_ranges[group] & 0xFFFFu; }
    uint32_t High(uint32_t group) const { return m_ranges[group] >> 16; }

private:
    CGammaDitherTable();

    std::vector<uint32_t> m_ranges; // low | high << 16, by group
};
