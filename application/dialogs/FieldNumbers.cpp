#include "application/dialogs/FieldNumbers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int32_t kMaxAspectSteps = 99;
constexpr double kAspectEpsilon = double(0.001f);
constexpr double kWholeEpsilon = 0.001;

} // namespace

SAspect ReduceAspect(double width, double height)
{
    if (!(width > 0.0 && height > 0.0))
        return {1.0, 1.0};
    const double f = double(float(width / height));
    for (int32_t i = 1; i <= kMaxAspectSteps; ++i) {
        const double x = double(i) * f;
        if (x - std::floor(x) < kAspectEpsilon)
            return {x, double(i)};
    }
    return {f, 1.0};
}

std::string FormatFieldNumber(double value)
{
    char text[64];
    const double whole = std::trunc(value);
    if (std::fabs(value - whole) <= kWholeEpsilon && std::fabs(whole) < 2147483648.0)
        std::snprintf(text, sizeof text, "%ld", long(whole));
    else
        std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}
