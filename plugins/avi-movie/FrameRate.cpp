/*
 * Tries a whole rate first, then a television rate, and last searches for the nearest fraction.
 * The order matters, since the search would otherwise give a television rate some other
 * denominator.
 */
#include "plugins/avi-movie/FrameRate.h"

#include <cmath>

bool MovieFrameRate(float rate, int32_t& numerator, int32_t& denominator)
{
    if (!std::isfinite(rate) || rate <= 0.0f || rate > 1000.0f)
        return false;
    const double r = rate;
    if (std::fabs(r - std::round(r)) < 1e-4) {
        numerator = int32_t(std::lround(r));
        denominator = 1;
        return true;
    }
    // A float holds 29.97 as 29.9699993, so the test allows for its rounding.
    const double television = r * 1.001;
    // For 29.97 the product is about 29.99997, which rounds to 30 and gives 30000/1001.
    if (std::fabs(television - std::round(television)) < 1e-4 * television) {
        numerator = int32_t(std::lround(television)) * 1000;
        denominator = 1001;
        return true;
    }
    int32_t bestDen = 1;
    double bestError = 1e9;
    for (int32_t den = 1; den <= 1000; ++den) {
        const double error = std::fabs(std::round(r * den) / den - r);
        // The margin keeps the smallest denominator among equals: 12.5 becomes 25/2, not 50/4.
        if (error < bestError - 1e-12) {
            bestError = error;
            bestDen = den;
        }
    }
    numerator = int32_t(std::lround(r * bestDen));
    denominator = bestDen;
    return numerator > 0;
}
