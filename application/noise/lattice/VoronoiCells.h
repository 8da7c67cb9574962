// The Voronoi cell kernels: for a point, the squared distances to its nearest feature points (every
// lattice cell holds one to three at fixed places), with an identifier byte and the offset from the point
// to each. dist[0 ... count-1] start at 100 and come back ascending; an entry that receives no point keeps
// 100 and the caller's ids and offsets. Identifiers are (cell hash + place in the record) mod 256. A count
// of 0 writes nothing; a modulus of 0 acts as 1. Pure functions of the point, like the lattice noises.
#pragma once

#include "framework/foundation/3Vector.h"

#include <cstdint>

// Over cellsUpToThree, read as (x, y) pairs or (x, y, z) triples.
void VoronoiseCells2(const C3Vector& p, uint8_t count, uint8_t* ids, float* dist, float* dx, float* dy);
void VoronoiseCells3(
    const C3Vector& p, uint8_t count, uint8_t* ids, float* dist, float* dx, float* dy, float* dz);
// Over cellsOne: one point per cell.
void VoronoiseCells2Single(const C3Vector& p, uint8_t count, uint8_t* ids, float* dist, float* dx, float* dy);
// Over cellsOne, with the record and the identifier taken as the hash modulo m.
void VoronoiseCells2Mod(
    const C3Vector& p, uint32_t m, uint8_t count, uint8_t* ids, float* dist, float* dx, float* dy);
