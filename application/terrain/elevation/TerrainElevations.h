// A terrain's grid for the elevation effects that work on a terrain object. The editor holds the
// elevations around such an effect; when nobody does, this holds them for its lifetime. It never adds a
// second hold, since ResampleTo cannot grow a block that is held twice.
#pragma once

#include "application/terrain/heightfield/3dHeightField.h"

#include <cstdint>
#include <optional>

class CTerrainElevations {
public:
    explicit CTerrainElevations(C3dHeightField& terrain);
    CTerrainElevations(const CTerrainElevations&) = delete;
    CTerrainElevations& operator=(const CTerrainElevations&) = delete;

    // 0 when the elevations can be read and written, else the hold's error.
    [[nodiscard]] int32_t Error() const;
    int32_t Size() const { return m_terrain.GridSize(); }
    // Valid until the next resample.
    uint16_t* Data() const { return m_terrain.Elevations(); }
    // Resamples the grid in place to side (rounded as ResampleTo rounds); 0 or its error, the terrain
    // keeping the size it had.
    [[nodiscard]] int32_t ResampleTo(int32_t side);

private:
    C3dHeightField& m_terrain;
    std::optional<C3dHeightField::CMemHolder> m_hold;
};
