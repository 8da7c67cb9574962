// The ray walker of a height-field terrain. The surface over an n x n grid of 16-bit elevations is
// cut into quads, each split along the diagonal from (c+1, r) to (c, r+1) into triangle A (lower
// left) and triangle B (upper right). Up to two levels of min/max cells (16 x 16 quads, then 64 or
// 128) let a ray skip blocks it passes over or under. The walk works in grid coordinates: x' and z'
// are column and row positions, y' raw elevation units (object y + 32767.5 on a plain terrain, object
// y on a symmetric one, whose surface is mirrored below the low limit into a lens-shaped solid).
// A walk reads the levels and the elevations and writes only its own state, so several workers may
// walk one terrain at once; building the levels is the owner's alone.
#pragma once

#include "application/math/3dVector.h"
#include "application/render/HitRecord.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class CHitTable;
class CSpoolTable;

// Lowest, then highest elevation of one cell of a level.
struct SCellRange {
    uint16_t low;
    uint16_t high;
};

// The low and high limits of the surface in raw elevation units.
struct SHFLimits {
    double low = -0.01;
    double high = 65535.01;
};

// The working record of one walk; levels below the top walk copies of it.
struct SHFTraceState {
    // Set by the caller.
    SHFLimits limits;
    uint8_t allCrossings = 0; // every crossing of the line goes to crossings, nothing is returned
    CHitTable* crossings = nullptr;

    double t = 0; // position along the ray
    double nearDistance = 0;
    double farDistance = 0;
    int32_t entryColumn = 0, entryRow = 0, exitColumn = 0, exitRow = 0;
    int32_t column = 0, row = 0, index = 0;
    int32_t stepX = 0, stepZ = 0;
    uint8_t rising = 0;
    double invDx = 0, invDz = 0;
    double entryHeight = 0, spanLow = 0, spanHigh = 0;
    C3dVector origin; // grid coordinates
    C3dVector direction;

    // The hit: nearest accepted distance, shading normal (the flat one until finished), flat normal,
    // point (grid coordinates during the walk, object coordinates on return).
    double nearest = 0;
    C3dVector normal;
    C3dVector flatNormal;
    C3dVector point;
    double u = 0, v = 0;
    CHitRecord record; // the crossing record being built in all-crossings mode

    // The cells of each level, held for the whole walk (null: not held).
    const SCellRange* levelCells[2] = {};

    // Work done, for measurements.
    uint32_t cellsVisited = 0;
    uint32_t quadsTested = 0;
};

class CHFTracer {
public:
    // One level of the min/max grid; cell (cx, cz) is entry cx + cz * cellsPerSide of cells.
    struct CGrid {
        int32_t level;
        int32_t cellSize; // in grid steps
        double invCellSize;
        int32_t cellsPerSide;
        CSpoolTable* cells; // owned
    };

    CHFTracer();
    CHFTracer(const CHFTracer&) = delete;
    CHFTracer& operator=(const CHFTracer&) = delete;
    ~CHFTracer();

    // Levels for grid size n over the current elevations (which must be set): 9 when the level table
    // or a level's cells cannot be grown or held; the levels built so far stay usable. The limits
    // return to their defaults.
    [[nodiscard]] int32_t BuildCellGrid(int32_t n);
    void DestroyLevels();
    // Keeps every level's cells held until UnpinLevels (a rebuild keeps them pinned), so that walks
    // on several workers read them without holding; unpinned, each walk holds them itself, which
    // only the main thread may do. False when a level cannot be held (nothing stays pinned).
    bool PinLevels();
    void UnpinLevels();
    bool LevelsPinned() const { return m_pinned; }

    int32_t GridSize() const { return m_n; }
    void SetGridSize(int32_t n) { m_n = n; }
    const uint16_t* Elevations() const { return m_elevations; }
    void SetElevations(const uint16_t* elevations) { m_elevations = elevations; }
    bool IsSymmetric() const { return m_symmetric != 0; }
    void SetSymmetric(bool on) { m_symmetric = on ? 1 : 0; }
    const SHFLimits& Limits() const { return m_limits; }
    void SetLimits(const SHFLimits& limits) { m_limits = limits; }
    int32_t LevelCount() const { return m_levelCount; }
    const CGrid& Level(int32_t i) const { return m_levels[uint32_t(i)]; }

    // Walks the ray (object space) between near and far, with the limits and mode of state. True on
    // a surface hit (state's nearest, normals, point in object coordinates, u and v); in all-crossings
    // mode false, each crossing appended to state.crossings with object-space points.
    bool Trace(const C3dVector& origin, const C3dVector& direction, double nearDistance, double farDistance,
        SHFTraceState& state, bool useLevels) const;

    // Whether the grid point (x', y', z') lies inside the solid below the surface (and above its
    // mirror on a symmetric terrain); checkLimits also keeps it within the limits.
    bool Contains(double x, double y, double z, bool checkLimits, const SHFLimits& limits) const;
    // The surface above (x', z'): false when its height lies outside the limits.
    bool SurfaceAt(double x, double z, double& height, C3dVector& flatNormal, C3dVector& smoothNormal,
        const SHFLimits& limits) const;

    // Elevations with both indices clamped to 0..n-1.
    uint16_t RawElevation(int32_t c, int32_t r) const
    {
        c = c < 0 ? 0 : (c >= m_n ? m_n - 1 : c);
        r = r < 0 ? 0 : (r >= m_n ? m_n - 1 : r);
        return m_elevations[c + r * m_n];
    }
    double Elevation(int32_t c, int32_t r) const { return RawElevation(c, r); }
    // The object-space point of grid point (c, r) of a plain terrain.
    C3dVector VertexPoint(int32_t c, int32_t r) const;
    // The normalised vertex normal at grid point (c, r) in grid units.
    C3dVector VertexNormal(int32_t c, int32_t r) const;

private:
    bool WalkQuads_(SHFTraceState& s) const;
    bool WalkLevel_(SHFTraceState& s, int32_t level) const;
    // The plain planes of a quad that the walk did not reject by its corners.
    bool TestQuad_(SHFTraceState& s, int32_t c, int32_t r) const;
    bool TestQuadSymmetric_(SHFTraceState& s, int32_t c, int32_t r) const;
    // Takes a crossing of one triangle (0 A, 1 B, 2 A', 3 B'); true when it was accepted.
    bool TakeCrossing_(
        SHFTraceState& s, int32_t c, int32_t r, double t, const C3dVector& normal, int32_t triangle) const;
    void Finish_(SHFTraceState& s, int32_t c, int32_t r, bool mirrored) const;
    int32_t BuildLevels_(int32_t n);
    bool FillLevel_(CGrid& grid, const CGrid* below);
    void QuadCell_(double coordinate, int32_t& cell) const;
    // The walk's entry and exit cells of grid's level, or its quads when grid is null.
    void SpanCells_(
        SHFTraceState& s, const CGrid* grid, double entryX, double entryZ, double exitX, double exitZ) const;

    int32_t m_n = 0;
    CDynTable<CGrid> m_levels;
    const uint16_t* m_elevations = nullptr;
    uint8_t m_symmetric = 0;
    SHFLimits m_limits;
    int32_t m_levelCount = 0;
    bool m_pinned = false;
    const SCellRange* m_pinnedCells[2] = {};
};
