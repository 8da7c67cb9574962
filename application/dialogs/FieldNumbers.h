// The numbers the document and render dialogs show: an image size reduced to its aspect ratio, and
// a field value written as a whole number or with two decimals.
#pragma once

#include <string>

struct SAspect {
    double x;
    double y;
};

// f = width / height in single precision; the first i of 1..99 whose i × f lies within 0.001 above
// a whole number gives (i × f, i), else (f, 1).
SAspect ReduceAspect(double width, double height);
// "%ld" within 0.001 of a whole number, else "%.2f".
std::string FormatFieldNumber(double value);
