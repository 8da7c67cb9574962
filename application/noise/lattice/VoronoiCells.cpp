/*
 * Forwards each cell kernel to the shared Search, choosing dimension, points per cell and record
 * rule as template arguments and passing the caller's arrays as outputs. The two-dimensional forms
 * pass null for dz, which Search then leaves unwritten.
 */
#include "application/noise/lattice/VoronoiCells.h"

#include "application/noise/lattice/VoronoiSearch.h"

using VoronoiSearch::Record;
using VoronoiSearch::Search;

void VoronoiseCells2(const C3Vector& p, uint8_t count, uint8_t* ids, float* dist, float* dx, float* dy)
{
    Search<2, true, Record::Low8>(p, count, NoiseLattice.cellsUpToThree, {ids, dist, dx, dy, nullptr});
}

void VoronoiseCells3(
    const C3Vector& p, uint8_t count, uint8_t* ids, float* dist, float* dx, float* dy, float* dz)
{
    Search<3, true, Record::Low8>(p, count, NoiseLattice.cellsUpToThree, {ids, dist, dx, dy, dz});
}

void VoronoiseCells2Single(const C3Vector& p, uint8_t count, uint8_t* ids, float* dist, float* dx, float* dy)
{
    Search<2, false, Record::Low8>(p, count, NoiseLattice.cellsOne, {ids, dist, dx, dy, nullptr});
}

void VoronoiseCells2Mod(
    const C3Vector& p, uint32_t m, uint8_t count, uint8_t* ids, float* dist, float* dx, float* dy)
{
    // A modulus of 0 becomes 1 because Search takes a remainder by it. With m = 5 a low byte of
    // 203 selects record 3; with m = 1 every cell uses record 0 and identifier 0.
    Search<2, false, Record::Modulus>(
        p, count, NoiseLattice.cellsOne, {ids, dist, dx, dy, nullptr}, m == 0 ? 1u : m);
}
