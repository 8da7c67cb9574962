// The ray walker of a height-field terrain. The surface over an n x n grid of 16-bit elevations is
// cut into quads, each split along the diagonal from (c+1, r) to (c, r+1) into triangle A (lower
// left) and triangle B (upper right). A min/max pyramid over the quads (level k's cells cover
// 2^k x 2^k quads, from 2 x 2 up to one cell for the whole grid) lets a ray skip every block it
// passes over or under; the walk visits the quads it cannot skip in the order of the plain walk of
// every quad, and tests them alike, so both find the same hit. The walk works in grid coordinates:
// x' and z' are column and row positions, y' raw elevation units (object y + 32767.5 on a plain
// terrain, object y on a symmetric one, whose surface is mirrored below the low limit into a
// lens-shaped solid). A walk reads the pyramid and the elevations and writes only its own state, so
// several workers may walk one terrain at once; building the pyramid is the owner's alone.
#pragma once

#include "application/math/3dVector.h"
#include "application/render/HitRecord.h"
#include "application/terrain/heightfield/HFHorizon.h"
#include "application/terrain/heightfield/HFRadialHorizon.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

class CHitTable;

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

// The working record of one walk.
struct SHFTraceState {
    // Set by the caller.
    SHFLimits limits;
    uint8_t allCrossings = 0; // every crossing of the line goes to crossings, nothing is returned
    uint8_t anyHit = 0; // the first crossing found is the hit, with its distance only
    double hitLimit = std::numeric_limits<double>::infinity(); // any-hit mode: only crossings before it
    // The nearest hit without its shading normal and surface parameters: the normal stays the flat
    // one (for a light ray that the surface stops, whose shading reads neither).
    uint8_t flatHit = 0;
    // The ray runs toward a parallel light, whose direction many rays share: the walk keeps a table
    // of the heights that direction must clear and ends where the ray clears them.
    uint8_t parallelLight = 0;
    // With parallelLight or pointLight: the caller takes any crossing before hitLimit as the ray's
    // end (a light ray that the surface stops, whose trace then does nothing that the other objects'
    // hits would), so the walk may answer that the ray crosses the surface without finding where.
    uint8_t shadowProof = 0;
    // The ray runs toward a point light at lightPoint (object coordinates), where all its rays end:
    // the walk keeps a table of the slopes they must clear and ends where the ray clears them.
    uint8_t pointLight = 0;
    C3dVector lightPoint;
    // The ray leaves from a point many rays leave from (a camera's eye): the walk keeps a table of the
    // slopes they must clear around it and starts where the ray may meet a quad.
    uint8_t fromApex = 0;
    CHitTable* crossings = nullptr;

    double t = 0; // position along the ray
    double nearDistance = 0;
    double farDistance = 0;
    int32_t entryColumn = 0, entryRow = 0, exitColumn = 0, exitRow = 0;
    int32_t stepX = 0, stepZ = 0;
    uint8_t rising = 0;
    double invDx = 0, invDz = 0;
    double spanLow = 0, spanHigh = 0; // the heights the ray spans over the symmetric quad tested
    C3dVector origin; // grid coordinates
    C3dVector direction;

    // The hit: nearest accepted distance, shading normal (the flat one until finished), flat normal,
    // point (grid coordinates during the walk, object coordinates on return); in any-hit mode the
    // distance alone.
    double nearest = 0;
    C3dVector normal;
    C3dVector flatNormal;
    C3dVector point;
    double u = 0, v = 0;
    CHitRecord record; // the crossing record being built in all-crossings mode

    // Work done, for measurements: added up over walks; cleared tells whether the last walk was ended
    // by a light's table before the terrain's far side.
    uint32_t cellsVisited = 0;
    uint32_t quadsTested = 0;
    uint8_t cleared = 0;
    // Whether the last walk was answered as a crossing without a step (shadowProof): the ray starts
    // above the surface and lies below it further on, as its light's table or the elevations show.
    uint8_t shadowed = 0;
    // Walks that could have used a table around a point, not yet told to the tracer.
    uint32_t pointAsks = 0;
};

class CHFTracer {
public:
    // One level of the pyramid: cell (cx, cz) covers the quads of columns cx * cellSize to
    // (cx + 1) * cellSize - 1 and the rows alike, clipped to the grid; it is entry cx + cz *
    // cellsPerSide of the level's cells.
    struct SLevel {
        int32_t shift = 0; // cellSize = 1 << shift
        int32_t cellSize = 0;
        int32_t cellsPerSide = 0;
        const SCellRange* cells = nullptr;
    };
    static constexpr int32_t kMaxLevels = 16;

    CHFTracer() = default;
    CHFTracer(const CHFTracer&) = delete;
    CHFTracer& operator=(const CHFTracer&) = delete;
    ~CHFTracer() = default;

    // The pyramid for grid size n over the current elevations (none when they are not set): 9 when
    // its memory cannot be had, and walks then test every quad. The limits return to their defaults.
    [[nodiscard]] int32_t BuildCellGrid(int32_t n);
    void DestroyLevels();

    // The tables around a point light or an eye are made once this many walks could have used
    // them since the pyramid was built: a quarter of the quads by default, about where a table's
    // making costs what its walks save.
    void SetPointTablesDue(uint32_t walks) { m_pointTablesDue = walks; }

    // The tables as the first ray that needs one would make them, made ahead of the rays: of a
    // parallel light's direction d (grid coordinates), of a point light or an eye at point (object
    // coordinates). Nothing when there is one already or every place is taken. Several threads may
    // make different tables at once while rays walk; making one around a point makes them due.
    void MakeHorizon(const C3dVector& d) const;
    void MakeRadialHorizon(const C3dVector& point) const;
    // The walks after which the tables around a point are due.
    uint32_t PointTablesDue() const { return m_pointTablesDue; }

    int32_t GridSize() const { return m_n; }
    void SetGridSize(int32_t n) { m_n = n; }
    const uint16_t* Elevations() const { return m_elevations; }
    void SetElevations(const uint16_t* elevations) { m_elevations = elevations; }
    bool IsSymmetric() const { return m_symmetric != 0; }
    void SetSymmetric(bool on) { m_symmetric = on ? 1 : 0; }
    const SHFLimits& Limits() const { return m_limits; }
    void SetLimits(const SHFLimits& limits) { m_limits = limits; }
    // Levels from the finest (2 x 2 quads) to the top (one cell).
    int32_t LevelCount() const { return m_levelCount; }
    const SLevel& Level(int32_t i) const { return m_levels[i]; }

    // Walks the ray (object space) between near and far, with the limits and mode of state. True on
    // a surface hit (state's nearest, normals, point in object coordinates, u and v); in any-hit mode
    // true on the first crossing found, with its distance alone; in all-crossings mode false, each
    // crossing appended to state.crossings with object-space points.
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
    // The plain walk of every quad along the ray (the views' pick rays walk it).
    bool WalkQuads_(SHFTraceState& s) const;
    bool WalkPyramid_(SHFTraceState& s) const;
    // The pyramid walk of a ray stepping kStepX along x and kStepZ along z (-1, 0 or 1).
    template<int32_t kStepX, int32_t kStepZ> bool WalkSteps_(SHFTraceState& s) const;
    // The quad test of the walks: the quick rejection by the quad's corners, then the planes.
    bool VisitQuad_(SHFTraceState& s, int32_t c, int32_t r, double height, double tExit) const;
    // Where the plain walk stands when it crosses a boundary of the other axis at time t, from
    // index on: the first row whose far side it crosses after t, or the first column whose far side
    // it does not cross before t (at a tie the walk steps in z first); kStep is the ray's step along
    // that axis, o, d and inv the ray's origin, direction and its inverse along it.
    template<int32_t kStep>
    [[nodiscard]] static int32_t RowAt_(
        double o, double d, double inv, int32_t row, int32_t lastRow, double t);
    template<int32_t kStep>
    static int32_t ColumnAt_(double o, double d, double inv, int32_t column, int32_t lastColumn, double t);
    // The plain planes of a quad that the walk did not reject by its corners.
    bool TestQuad_(SHFTraceState& s, int32_t c, int32_t r) const;
    bool TestQuadSymmetric_(SHFTraceState& s, int32_t c, int32_t r) const;
    // Takes a crossing of one triangle (0 A, 1 B, 2 A', 3 B'); true when it was accepted.
    bool TakeCrossing_(
        SHFTraceState& s, int32_t c, int32_t r, double t, const C3dVector& normal, int32_t triangle) const;
    void Finish_(SHFTraceState& s, int32_t c, int32_t r, bool mirrored) const;
    void FillLevels_();
    // Whether the limits keep the whole surface, so that a ray found below it must cross it.
    bool ShadowProofHolds_(const SHFLimits& limits) const;
    // The surface's height under (x', z') of the grid.
    double HeightUnder_(double x, double z) const;
    // Whether the ray (grid coordinates) at t lies over the grid and above its surface by more
    // than the rounding of a crossing test.
    bool StartsAbove_(const C3dVector& o, const C3dVector& d, double t) const;
    // A distance beyond nearDistance and before farDistance at which the ray (grid coordinates) lies
    // over the grid and below its surface by more than the rounding of a crossing test; infinity
    // when none of the points looked at does.
    double BelowAlong_(const C3dVector& o, const C3dVector& d, double nearDistance, double farDistance) const;
    // The table of a parallel light's direction d, made on its first ray; null when every place
    // for one is taken or another worker is making one.
    const CHFHorizon* Horizon_(const C3dVector& d) const;
    // The table of a point light or an eye at apex (grid coordinates), alike; null until the tables
    // are due, counting s's walk.
    const CHFRadialHorizon* RadialHorizon_(const C3dVector& apex, SHFTraceState& s) const;

    int32_t m_n = 0;
    const uint16_t* m_elevations = nullptr;
    uint8_t m_symmetric = 0;
    SHFLimits m_limits;
    int32_t m_levelCount = 0;
    SLevel m_levels[kMaxLevels];
    std::unique_ptr<SCellRange[]> m_cells;
    // The tables of the parallel lights met, made by the first worker to need one; they last as
    // long as the pyramid.
    static constexpr int32_t kHorizons = 4;
    mutable std::mutex m_horizonLock;
    mutable std::unique_ptr<CHFHorizon> m_horizonTables[kHorizons];
    mutable std::atomic<const CHFHorizon*> m_horizons[kHorizons] {};
    // The tables of the point lights and eyes met, alike, and the walks that asked for one, told in
    // batches so that workers seldom write the count.
    mutable std::unique_ptr<CHFRadialHorizon> m_radialTables[kHorizons];
    mutable std::atomic<const CHFRadialHorizon*> m_radials[kHorizons] {};
    mutable std::atomic<uint32_t> m_pointAsks {0};
    uint32_t m_pointTablesDue = 0;
};
