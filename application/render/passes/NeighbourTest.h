// A second form of the anti-aliasing test that compares the four pixels beside a pixel instead of
// its right, lower and lower-right neighbours.
#pragma once

#include <cstdint>

class CImNavigator;

// False within two pixels of the image's edge; otherwise whether the pixels above, below, left and
// right of (column, row) differ by more than 15 in a channel (C3dRaytraceParm::NeedsSupersampling
// on them in that order).
bool NeighboursNeedSupersampling(const CImNavigator& nav, int32_t column, int32_t row);
