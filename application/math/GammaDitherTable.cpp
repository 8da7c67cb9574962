/*
 * Fills a table of gamma ranges once, in the constructor behind Shared(), and converts pixels by
 * looking each channel up in it.
 */
#include "application/math/GammaDitherTable.h"

#include <bit>

namespace {

// Takes a float's bit pattern, not a numeric value.
uint32_t Gamma16(uint32_t bits)
{
    return C3dColor::Channel16(C3dColor::RenderGammaChannel(std::bit_cast<float>(bits)));
}

} // namespace

CGammaDitherTable::CGammaDitherTable()
    : m_ranges(kGroups)
{
    // The gamma rises with its input, so a group's first and last floats give its range.
    for (uint32_t group = 0; group < kGroups; ++group) {
        const uint32_t first = group << kShift;
        // Group 1, for example, runs from pattern 0x4000 to 0x7FFF.
        const uint32_t last = first + ((1u << kShift) - 1);
        m_ranges[group] = Gamma16(first) | Gamma16(last) << 16;
    }
}

const CGammaDitherTable& CGammaDitherTable::Shared()
{
    static const CGammaDitherTable table;
    return table;
}

void CGammaDitherTable::ToImVector64(
    const C3dColor& linear, uint32_t& pixel, int32_t column, int32_t row) const
{
    // The masks repeat the 16 by 16 pattern, also for negative positions: column 17, row 2 reads
    // entry 18. All three channels share this threshold.
    const uint32_t t = gColorDither[(uint32_t(column) & 15) * 16 + (uint32_t(row) & 15)];
    pixel = (pixel & 0xFF000000u) | Byte(linear.x, t) << 16 | Byte(linear.y, t) << 8 | Byte(linear.z, t);
}
