// The numbers the size and render dialogs share: an image size reduced to a small aspect ratio, and
// a value as their numeric fields show it.
#pragma once

#include <string>

struct SAspect {
    double x;
    double y;
};

// With f = width / height as a float, the first i from 1 to 99 whose i * f lies less than the float
// value of 0.001 above a whole number gives (i * f, i); when none does, (f, 1). A side that is not
// positive gives 1 : 1.
SAspect ReduceAspect(double width, double height);

// "%ld" of the value truncated when it lies within 0.001 of that, else "%.2f".
std::string FormatFieldNumber(double value);
