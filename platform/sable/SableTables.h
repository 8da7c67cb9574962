// The display kernel's lattice tables: the byte permutation P (uiun) that hashes lattice keys, and
// three float tables read at the hashed index: U uniform on [0, 1) (urun), G bell-shaped on (-1, 1)
// (urgn) and S uniform on [-1, 1) (srgn); 256 entries each, fixed for every run. And its base-2
// logarithm.
#pragma once

#include <cstdint>

namespace SableTables {
const uint8_t* uiun();
const float* urun();
const float* urgn();
const float* srgn();
double log2_(double x);
} // namespace SableTables
