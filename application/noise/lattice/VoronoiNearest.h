// The nearest-feature kernels through which textures ask for cellular noise: the n nearest feature
// points' squared distances in dist[0 ... n-1] (each set to 100 first, ascending; entries that receive no
// point keep 100), and in the identifier kernels one byte per point in ids (entries that receive no point
// keep the caller's value). The same search as the cell kernels, without offsets. The two-dimensional
// kernels read x and y only. n = 0 writes nothing.
#pragma once

#include "framework/foundation/3Vector.h"

#include <cstdint>

// Over cellsUpToThree, records by the hash's low 8 bits; identifiers (hash + place) mod 256.
void VoronoiseNearest3(const C3Vector& p, uint8_t n, float* dist);
void VoronoiseNearestIds3Multi(const C3Vector& p, uint8_t n, uint8_t* ids, float* dist);
void VoronoiseNearestIds2Multi(const C3Vector& p, uint8_t n, uint8_t* ids, float* dist);
// Over cellsUpToThree, records by the whole 10-bit hash: all 1,024 records serve it.
void VoronoiseNearest2(const C3Vector& p, uint8_t n, float* dist);
// Over cellsOne (one point per cell); identifiers are the hash's low 8 bits.
void VoronoiseNearestIds3(const C3Vector& p, uint8_t n, uint8_t* ids, float* dist);
void VoronoiseNearest2Single(const C3Vector& p, uint8_t n, float* dist);
void VoronoiseNearestIds2(const C3Vector& p, uint8_t n, uint8_t* ids, float* dist);
