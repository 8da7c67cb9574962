// Printers for the value types of the renderer's tests, so that a failing row shows its inputs.
#pragma once

#include "application/math/3dColor.h"
#include "application/math/3dVector.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const C3dVector& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline void PrintTo(const C3dColor& c, std::ostream* os)
{
    *os << "(" << c.x << ", " << c.y << ", " << c.z << ")";
}

inline testing::AssertionResult VectorNear(const C3dVector& a, const C3dVector& b, double tolerance = 1e-12)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance
        && std::fabs(a.z - b.z) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
        << testing::PrintToString(a) << " is not within " << tolerance << " of " << testing::PrintToString(b);
}
