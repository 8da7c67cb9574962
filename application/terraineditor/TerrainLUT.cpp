/*
 * Keeps an elevation curve as a table of samples that starts as the identity and is reshaped by
 * smoothing or by the first row of a ramp picture. Apply hands the table to TransformElevations,
 * and DrawCurve paints it column by column. Both picture methods hold the image while they touch
 * its pixels and answer false when it cannot be held.
 */
#include "application/terraineditor/TerrainLUT.h"

#include "application/terrain/elevation/ElevationFilters.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"

#include <algorithm>

CTerrainLUT::CTerrainLUT()
{
    Reset();
}

void CTerrainLUT::Reset()
{
    for (int32_t i = 0; i < kEntries; ++i)
        m_entries[size_t(i)] = uint16_t(i * 65535 / (kEntries - 1));
}

void CTerrainLUT::Smooth()
{
    // The pass reads from a copy, since smoothing in place would carry new values into the next
    // entries. Four times 65535 fits int32_t, so the sum cannot overflow.
    const std::array<uint16_t, kEntries> e = m_entries;
    for (size_t i = 1; i + 1 < size_t(kEntries); ++i)
        m_entries[i] = uint16_t((int32_t(e[i - 1]) + 2 * int32_t(e[i]) + int32_t(e[i + 1])) >> 2);
}

int32_t CTerrainLUT::Apply(uint16_t* elevations, int32_t n, int32_t lo, int32_t hi) const
{
    return TransformElevations(elevations, n, m_entries.data(), 1, lo, hi);
}

bool CTerrainLUT::DrawCurve(CImage* picture, const CImVector* colors, int32_t colorMapChoice) const
{
    if (picture == nullptr || !picture->IsValid() || (colors == nullptr && colorMapChoice != kBlackMap))
        return false;
    CHolder hold(picture);
    if (!hold.IsHeld())
        return false;
    const int32_t W = int32_t(picture->UnitsPerRow());
    const int32_t H = int32_t(picture->TotalRows());
    for (int32_t x = 0; x < W; ++x) {
        const int32_t d = std::clamp(int32_t(double(x) / double(W) * 127.0), 0, kEntries - 1);
        // Entry 0 gives j = H, a column wholly grey; entry 65535 gives j = 0, a column wholly in
        // the lower colour.
        const int32_t j = std::min(int32_t(double(H) * (1.0 - double(m_entries[size_t(d)]) / 65535.0)), H);
        // The editor's picture is 128 wide, so 2x stays inside the 256-entry table.
        const uint32_t below = colorMapChoice == kBlackMap ? 0u : colors[std::min(2 * x, 255)].Get();
        for (int32_t y = 0; y < H; ++y)
            *picture->At(uint32_t(x), uint32_t(y)) = y < j ? kAboveCurve : below;
    }
    hold.SetChanged(true);
    return true;
}

bool CTerrainLUT::LoadFromRamp(CImage* ramp)
{
    if (ramp == nullptr || !ramp->IsValid())
        return false;
    CHolder hold(ramp);
    if (!hold.IsHeld())
        return false;
    if (ramp->TotalRows() == 0)
        return true;
    const int32_t W = int32_t(ramp->UnitsPerRow());
    for (int32_t x = 0; x < W; ++x) {
        // Pixel 0 fills entry 127 and pixel 127 entry 0; in a wider ramp later pixels overwrite
        // entry 0, so the last one stays.
        const size_t entry = x < kEntries ? size_t(kEntries - 1 - x) : 0;
        m_entries[entry] = uint16_t(ramp->At(uint32_t(x), 0)->R_() * 256);
    }
    return true;
}
