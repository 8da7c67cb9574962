// The terrain editor's fractal generator: owns a basis table (keeping the basis registries filled), the
// registry of the 25 terrain fractal types and the fractal's placement (scale and offsets, which persist
// between fills), and fills a rectangle of a 16-bit elevation grid with the current type: optionally at a
// random scale and position, moved a tile in a compass direction, only where the elevation lies within a
// band, and faded into the old elevations along the area's edges. Main thread only.
#pragma once

#include "application/noise/basis/BasisTable.h"
#include "application/noise/terrain/TerrainFractalRegistry.h"
#include "framework/foundation/iRect.h"

#include <cstdint>
#include <memory>

class CTextureEngine {
public:
    // The move codes of FillElevations.
    static constexpr uint32_t kMoveNorth = 0x746E7468; // 'tnth': x offset + scale
    static constexpr uint32_t kMoveSouth = 0x74737468; // 'tsth': x offset - scale
    static constexpr uint32_t kMoveEast = 0x74657374; // 'test': y offset + scale
    static constexpr uint32_t kMoveWest = 0x74777374; // 'twst': y offset - scale

    // A new engine with its basis table and its registry (also building the noise lattice if needed):
    // kErrNone with made set, or kErrMemory with made untouched and nothing left behind.
    [[nodiscard]] static int32_t Make(std::unique_ptr<CTextureEngine>& made);
    CTextureEngine(const CTextureEngine&) = delete;
    CTextureEngine& operator=(const CTextureEngine&) = delete;
    virtual ~CTextureEngine();

    // kErrNone, or kErrMemory with the entries that could not be made null.
    [[nodiscard]] static int32_t BuildFractalRegistry(TerrainFractalEntry** registry);

    // The type the next fill uses, 0 ... 24.
    void SetCurrentType(int32_t type) { m_currentType = type; }
    int32_t CurrentType() const { return m_currentType; }
    int32_t SetupType() const { return m_setupType; }
    float Scale() const { return m_scale; }
    float XOffset() const { return m_xOffset; }
    float YOffset() const { return m_yOffset; }
    const TerrainFractalParams& Parameters() const { return m_params; }
    const TerrainFractalEntry* Entry(int32_t type) const;

    // Fills area (top, left, bottom, right) of a grid of lines x stride elements: bottom - top lines of
    // right - left elements, each line starting stride elements after the one before. Elements whose
    // value lies outside low ... high (fractions of 65535) are left alone. With blendEdges the first and
    // last 20 % of the lines and of the elements fade from the old values to the new. Answers 0; 16 for
    // an area outside the grid or smaller than 2 x 2 or a type outside 0 ... 24, and 9 for a move code
    // outside the list, in both cases before anything is drawn or changed.
    // An evaluation result as an elevation: trunc(v x 65535), at most 65535; NaN and values below 0 give 0.
    static uint16_t ElevationOf(float v);

    [[nodiscard]] int32_t FillElevations(uint16_t* grid, uint32_t stride, uint32_t lines, bool blendEdges,
        const CiRect* area, float low, float high, bool randomScale, bool randomOffset, bool forceSetup,
        uint32_t move);

private:
    CTextureEngine();

    std::unique_ptr<CBasisTable> m_basisTable;
    TerrainFractalEntry* m_registry[kTerrainFractalTypes] = {};
    // Whether m_registry counts among the live registries.
    bool m_registryLive = false;
    float m_scale = 1.0f;
    float m_xOffset = 0.0f;
    float m_yOffset = 0.0f;
    int32_t m_setupType = -1;
    TerrainFractalParams m_params;
    int32_t m_currentType = 0;
};
