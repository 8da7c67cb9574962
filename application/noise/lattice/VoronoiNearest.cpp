/*
 * Runs the shared Search with only distances, or distances and identifiers, as outputs; the offset
 * pointers keep their null defaults, so no offsets are stored. The kernels differ in dimension, in
 * whether a cell offers all its points or just the first, and in how the hash selects a record.
 */
#include "application/noise/lattice/VoronoiNearest.h"

#include "application/noise/lattice/VoronoiSearch.h"

using VoronoiSearch::Record;
using VoronoiSearch::Search;

void VoronoiseNearest3(const C3Vector& p, uint8_t n, float* dist)
{
    Search<3, true, Record::Low8>(p, n, NoiseLattice.cellsUpToThree, {nullptr, dist});
}

void VoronoiseNearestIds3Multi(const C3Vector& p, uint8_t n, uint8_t* ids, float* dist)
{
    Search<3, true, Record::Low8>(p, n, NoiseLattice.cellsUpToThree, {ids, dist});
}

void VoronoiseNearestIds2Multi(const C3Vector& p, uint8_t n, uint8_t* ids, float* dist)
{
    Search<2, true, Record::Low8>(p, n, NoiseLattice.cellsUpToThree, {ids, dist});
}

void VoronoiseNearest2(const C3Vector& p, uint8_t n, float* dist)
{
    // The full hash spreads cells over four times as many records as the low byte would, so
    // layouts repeat less often.
    Search<2, true, Record::Full>(p, n, NoiseLattice.cellsUpToThree, {nullptr, dist});
}

void VoronoiseNearestIds3(const C3Vector& p, uint8_t n, uint8_t* ids, float* dist)
{
    Search<3, false, Record::Low8>(p, n, NoiseLattice.cellsOne, {ids, dist});
}

void VoronoiseNearest2Single(const C3Vector& p, uint8_t n, float* dist)
{
    Search<2, false, Record::Low8>(p, n, NoiseLattice.cellsOne, {nullptr, dist});
}

void VoronoiseNearestIds2(const C3Vector& p, uint8_t n, uint8_t* ids, float* dist)
{
    Search<2, false, Record::Low8>(p, n, NoiseLattice.cellsOne, {ids, dist});
}
