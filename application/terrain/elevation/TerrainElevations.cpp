/*
 * Holds the terrain's elevations only if none are present at construction; size, data and errors
 * are read from the terrain on each call, so they stay right after a resample.
 */
#include "application/terrain/elevation/TerrainElevations.h"

#include "framework/foundation/ResultCodes.h"

CTerrainElevations::CTerrainElevations(C3dHeightField& terrain)
    : m_terrain(terrain)
{
    if (terrain.Elevations() == nullptr)
        m_hold.emplace(terrain, true);
}

int32_t CTerrainElevations::Error() const
{
    if (m_hold && !m_hold->IsHeld())
        return m_hold->Error();
    return m_terrain.Elevations() != nullptr && m_terrain.GridSize() > 0 ? kErrNone : kErrParam;
}

int32_t CTerrainElevations::ResampleTo(int32_t side)
{
    int32_t size = m_terrain.GridSize();
    return m_terrain.ResampleTo(size, side);
}
