// The time base of a movie from the frame rate the host gives as a float.
#pragma once

#include <cstdint>

// The rate as numerator / denominator: whole rates exactly, the 1000/1001 television rates (29.97,
// 23.976, 59.94) as N000/1001, any other rate as the nearest fraction with a denominator up to 1000.
// False for a rate that is not a number, not positive or above 1000 frames per second.
bool MovieFrameRate(float rate, int32_t& numerator, int32_t& denominator);
