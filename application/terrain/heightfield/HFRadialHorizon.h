// The slopes rays toward one point light, or from one eye, must clear over a height-field grid.
// Every such ray ends at the light (or leaves from the eye), so seen from that point it runs out along
// one bearing at one slope (height gained per unit of horizontal distance). The grid's quads are
// sorted by bearing from the point into bins of a full turn and by horizontal distance from it into
// rings of one width. For bin b and ring j the table holds the steepest slope from the point that the
// highest corner of a quad of the bin reaches in ring j or any nearer ring, with a margin above it. A
// ray whose slope lies above the value of a ring meets no quad from that ring in to the point: a
// light ray's walk stops at the ring's outer side, and a camera ray's starts there.
#pragma once

#include "application/math/3dVector.h"

#include <cstdint>
#include <memory>

class CHFRadialHorizon {
public:
    CHFRadialHorizon() = default;
    CHFRadialHorizon(const CHFRadialHorizon&) = delete;
    CHFRadialHorizon& operator=(const CHFRadialHorizon&) = delete;
    ~CHFRadialHorizon() = default;

    // The table of the point at apex (grid coordinates) over the n x n elevations: false when its
    // memory cannot be had or the grid has no quad.
    [[nodiscard]] bool Build(const C3dVector& apex, const uint16_t* elevations, int32_t n);
    const C3dVector& Apex() const { return m_apex; }

    // A distance beyond nearDistance from a little before which the ray (origin o, direction d, grid
    // coordinates) meets no quad, no farther than farDistance; farDistance itself when the table
    // cannot tell, as for a ray that does not end at the apex.
    double ClearFrom(const C3dVector& o, const C3dVector& d, double nearDistance, double farDistance) const;

    // A distance from which a ray leaving the apex (origin o, direction d, grid coordinates) may start
    // its walk: it meets no quad nearer; nearDistance when the table cannot tell, farDistance at most.
    double ClearUntil(const C3dVector& o, const C3dVector& d, double nearDistance, double farDistance) const;

    // The bearing of (x, z) in [0, 4): it grows with the angle from the x axis toward the z axis, a
    // quarter turn per unit, never faster than the angle in radians.
    static double Bearing(double x, double z);

    static constexpr int32_t kBins = 1024; // a power of two
    static constexpr int32_t kMaxRings = 1024;

private:
    // The bin of the bearing of (x, z).
    static int64_t BinOf(double x, double z);
    // The last ring of bin, up to last, whose slope lies below slope along with every ring inside it;
    // -1 when ring 0's does not.
    int64_t LastBelow_(int64_t bin, int64_t last, double slope) const;

    static constexpr int32_t kBlockRings = 16; // a cache line of a bin's slopes
    static int32_t Blocks(int32_t rings) { return (rings + kBlockRings - 1) / kBlockRings; }

    C3dVector m_apex;
    int32_t m_rings = 0;
    double m_width = 1; // of a ring, in grid units
    double m_inverseWidth = 1;
    std::unique_ptr<float[]> m_slopes; // bin b, ring j at b * m_rings + j; rising with j
    // The last slope of each block of kBlockRings rings: bin b, block k at b * Blocks(m_rings) + k.
    std::unique_ptr<float[]> m_blockLasts;
    float m_firsts[kBins] = {}; // ring 0's slope of each bin, which most rays ask first
};
