// The sizes of one resampling, the source sw x sh pixels and the destination w x h, with the exact
// ratios the resampling kernels are chosen by.
#pragma once

#include "framework/imaging/ImNavigator.h"

#include <cstdint>

struct SResampleSizes {
    SResampleSizes(const CImNavigator& source, const CImNavigator& dest)
        : sw(source.TotalX())
        , sh(source.TotalRows())
        , w(dest.TotalX())
        , h(dest.TotalRows())
    {
    }
    bool Empty() const { return sw == 0 || sh == 0 || w == 0 || h == 0; }
    // The destination is exactly k times the source across and down.
    bool UpBy(uint64_t k) const { return w == k * sw && h == k * sh; }
    // The source is exactly k times the destination across and down.
    bool DownBy(uint64_t k) const { return sw == k * w && sh == k * h; }

    uint32_t sw;
    uint32_t sh;
    uint32_t w;
    uint32_t h;
};
