// The heights a ray of one rising direction must clear over a height-field grid to pass every quad
// ahead of it: a parallel light's rays all share their direction, so one table tells most of them,
// a couple of quads from their start, that nothing lies ahead. The grid's quads are taken along the
// direction's major axis a (x or z) as columns; the lines of the direction are sorted into bands of
// unit width by where they cross a = 0 on the minor axis b. For band k and column i the table holds
// the highest corner over the quads a line of the band crosses in that column or any later one, less
// the ray's rise from the column's entry to there. A ray whose height at a column's entry lies above
// that value meets no quad from there on. Beside it the table keeps the lowest corner over the same
// quads of the column alone: a ray whose height at a column's entry lies below that value is under
// the surface there.
#pragma once

#include "application/math/3dVector.h"

#include <cstdint>
#include <memory>

class CHFHorizon {
public:
    CHFHorizon() = default;
    CHFHorizon(const CHFHorizon&) = delete;
    CHFHorizon& operator=(const CHFHorizon&) = delete;
    ~CHFHorizon() = default;

    // The table of direction d (grid coordinates, rising) over the n x n elevations: false when d
    // does not rise or moves along neither axis, or when its memory cannot be had.
    [[nodiscard]] bool Build(const C3dVector& d, const uint16_t* elevations, int32_t n);
    const C3dVector& Direction() const { return m_direction; }

    // A distance beyond nearDistance from a little before which the ray (origin o, the table's
    // direction) meets no quad, no farther than farDistance; farDistance itself when the table
    // cannot tell.
    double ClearFrom(const C3dVector& o, double nearDistance, double farDistance) const;
    // A distance beyond nearDistance and before farDistance at which the ray (origin o, the table's
    // direction) lies below the surface by more than the rounding of a crossing test; infinity when
    // the table shows none.
    double BelowAt(const C3dVector& o, double nearDistance, double farDistance) const;

private:
    C3dVector m_direction;
    int32_t m_quads = 0; // quads a side
    uint8_t m_alongZ = 0; // the major axis is z
    int32_t m_step = 0; // the ray's step along the major axis
    double m_slope = 0; // db / da
    double m_rise = 0; // height gained per unit along the major axis
    // 1 / da: a lookup's distances may be off by a rounding, which the clearance above the table's
    // heights and the whole column the walk goes on beyond the clear entry absorb.
    double m_inverse = 0;
    double m_bandBase = 0; // b at a = 0 of band 0's lower side
    int32_t m_bands = 0;
    std::unique_ptr<uint16_t[]> m_clear; // band k, column i at i * m_bands + k
    // The lowest corner of the band's quads in the column, laid out alike; 0 where the band's lines
    // leave the grid in the column (the table tells nothing there).
    std::unique_ptr<uint16_t[]> m_lowest;
};
