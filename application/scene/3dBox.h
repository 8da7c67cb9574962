// An axis-aligned box of doubles: the minimum corner, then the maximum corner. An empty box has its
// minimum at +infinity and its maximum at -infinity, so that growing it by any point gives that point.
#pragma once

#include "application/math/3dVector.h"

#include <limits>

struct C3dBox {
    C3dVector min;
    C3dVector max;

    void SetEmpty()
    {
        min.SetAll(std::numeric_limits<double>::infinity());
        max.SetAll(-std::numeric_limits<double>::infinity());
    }
    bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    C3dVector Extent() const { return VectorDifference(max, min); }
    C3dVector Centre() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2}; }
    bool operator==(const C3dBox&) const = default;
};
