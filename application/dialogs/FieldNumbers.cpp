/*
 * Turns numbers into what the dialogs show: a size into a small aspect ratio, a value into short
 * text.
 */
#include "application/dialogs/FieldNumbers.h"

#include <cmath>
#include <cstdio>

SAspect ReduceAspect(double width, double height)
{
    const auto f = float(width / height);
    // The single-precision value of 0.001.
    constexpr double kWhole = 0.0010000000474974513;
    for (int i = 1; i <= 99; ++i) {
        const double x = double(i) * double(f);
        // 1920 × 1080 gives f ≈ 1.7777778; i = 9 yields 16.0000001, so the result is about {16,
        // 9}.
        if (x - std::floor(x) < kWhole)
            return {x, double(i)};
    }
    return {double(f), 1.0};
}

std::string FormatFieldNumber(double value)
{
    char text[64];
    const double whole = std::trunc(value);
    if (std::fabs(value - whole) < 0.001)
        std::snprintf(text, sizeof text, "%ld", long(whole));
    else
        std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}
