// A honeycomb picture that tiles seamlessly in both directions: rows run once around a circle and
// columns one lattice period along a period vector of about size cells, so the periodic
// honeycomb repeats at both edges. Uses the periodic honeycomb's process-wide cache: one thread at
// a time.
#pragma once

class CImage;

// Fills the image's active area with grey g * 0x010101 (alpha 0) sampled around the point (x, y,
// z). False, the image unchanged, when it cannot be held, or when size is not a number, is -1 or
// less or reaches 46340 (the period's components would not fit 32 bits).
[[nodiscard]] bool honeycomb_(CImage* image, double x, double y, double z, float size);
