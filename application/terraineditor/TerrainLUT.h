// The elevation curve of the filtering tab: 128 points, entry i the new elevation for old elevations
// around i x 65535 / 127. It draws itself as a filled profile, reads preset curves from ramp pictures,
// smooths and is applied to a grid through TransformElevations.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/imaging/ImVector.h"

#include <array>
#include <cstdint>

class CImage;

class CTerrainLUT : public CBaseObject {
public:
    static constexpr int32_t kEntries = 128;
    // The colour of the picture above the curve.
    static constexpr uint32_t kAboveCurve = 0x7F7F7F;
    // The colour-map choice whose curve picture is black below the curve.
    static constexpr int32_t kBlackMap = 14;

    // The identity curve.
    CTerrainLUT();
    ~CTerrainLUT() override = default;

    // The identity curve again: entry i = trunc(i x 65535 / 127).
    void Reset();
    // One 1-2-1 pass over entries 1 .. 126; the end entries keep their values.
    void Smooth();
    // Remaps the band cells lo .. hi of the n x n grid through the curve; TransformElevations' result.
    [[nodiscard]] int32_t Apply(uint16_t* elevations, int32_t n, int32_t lo, int32_t hi) const;
    // Column x of a picture W wide shows entry trunc(x / W x 127): colour-table entry 2x (0 for the black
    // map) from the curve down, mid grey above. False when the picture is missing or cannot be held, or
    // a table is needed and missing.
    bool DrawCurve(CImage* picture, const CImVector* colors, int32_t colorMapChoice) const;
    // Entry 127 - x (entry 0 beyond x = 127) becomes the red byte x 256 of the first row's pixel x; the
    // entries the picture does not reach keep their values. False as DrawCurve.
    bool LoadFromRamp(CImage* ramp);

    uint16_t Entry(int32_t i) const { return m_entries[size_t(i)]; }
    void SetEntry(int32_t i, uint16_t value) { m_entries[size_t(i)] = value; }
    const uint16_t* Entries() const { return m_entries.data(); }

private:
    std::array<uint16_t, kEntries> m_entries {};
};
