// The pixels of a navigator's area in row order, for the image tests and the fuzz targets (no
// test framework needed).
#pragma once

#include "framework/imaging/ImNavigator.h"

#include <cstdint>
#include <vector>

namespace imagetest {

inline std::vector<uint32_t> RowPixels(const CImNavigator& nav)
{
    std::vector<uint32_t> out;
    for (uint32_t y = 0; y < nav.TotalRows(); ++y)
        for (uint32_t x = 0; x < nav.TotalX(); ++x)
            out.push_back(nav.Row(y)[x].Get());
    return out;
}

} // namespace imagetest
