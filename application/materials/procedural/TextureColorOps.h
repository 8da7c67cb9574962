// The byte arithmetic of procedural texture colours: ramps, blends, colour spaces and the bump vector's
// soft normalisation. Colours are ARGB words (blue in the lowest byte); only red, green and blue are
// defined, and every operation keeps the alpha byte of its first colour. Truncations toward zero of
// values outside the integer range give INT32_MIN (Trunc32_), and "low byte" keeps its bits 0-7.
#pragma once

#include <cstdint>

// The low byte of trunc(v).
uint32_t TextureLowByte(double v);
// trunc(v) clamped to 0 ... 255.
uint32_t TextureClampByte(double v);
// A colour with red, green and blue replaced and the alpha of base.
uint32_t TextureWithRGB(uint32_t base, uint32_t r, uint32_t g, uint32_t b);
// The grey trunc(v x 254) in all three channels (alpha 0), from the low byte.
uint32_t TextureValueGrey(double v);

// a for t <= 0, b for t >= 1, else per channel a + trunc(t (b - a)).
uint32_t LerpColor(uint32_t a, uint32_t b, double t);
// c0 below 0 (and for NaN), c2 above 1, else c0 -> c1 over the first half and c1 -> c2 over the second.
uint32_t ThreeColorRamp(uint32_t c0, uint32_t c1, uint32_t c2, double t);
// As ThreeColorRamp with each half eased by 3u^2 - 2u^3.
uint32_t ThreeColorSmoothRamp(uint32_t c0, uint32_t c1, uint32_t c2, double t);

// Blend mode 0 ... 18 of colour b (value vb) into a (value va); factor is the blend factor of modes 8-16.
uint32_t BlendColors(uint32_t a, uint32_t b, double va, double vb, int32_t mode, double factor);
// The same for bump vectors, a changed in place.
void BlendVectors(double* a, const double* b, double va, double vb, int32_t mode, double factor);
// v / sqrt(|v|^2 + 0.5 / n), into out.
void SoftNormalize(const double* v, double n, double* out);
// The colour of a bump vector: per channel clamp(128 - trunc(-128 t), 0, 255), t = SoftNormalize(v, 100).
uint32_t BumpVectorColor(uint32_t base, const double* v);

// Red, green, blue to hue, saturation, lightness in the three bytes, and back.
uint32_t RgbToHsl(uint32_t c);
uint32_t HslToRgb(uint32_t c);
// RgbToHsl when space is not 0, else HslToRgb.
uint32_t ConvertColorSpace(int32_t space, uint32_t c);
