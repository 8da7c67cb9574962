// A noise source of a procedural texture made ready to evaluate: its 32-bit noise code (bits 0-1
// dimension, 2-7 noise type, 8 and up 10 x mode + octaves) bound to the basis and mode functions, and
// its two angles and three scales turned into the placement matrix. Function references are valid only
// in the running program; records read from storage are rebound.
#pragma once

#include "application/materials/noise/TextureNoiseModes.h"

struct STextureNoise {
    double m_Matrix[3][3] = {};
    TextureBasisFn m_Basis = nullptr;
    TextureModeFn m_Mode = nullptr;
    int32_t m_Octaves = 0;
    int32_t m_Dimension = 0;
};

// A stored noise settings block: code, amount (not used for binding), angles A and B in degrees, scales.
struct STextureNoiseSettings {
    int32_t m_Code = 0;
    float m_Amount = 0.0f;
    float m_AngleA = 0.0f;
    float m_AngleB = 0.0f;
    float m_Scale[3] = {};
};

// Basis, dimension, octaves and mode of the record from the code.
void BindNoiseFunctions(int32_t code, STextureNoise& record);
// Rows of the placement matrix for angles a, b (degrees, any offset already added) and scales l,
// every entry times s. Used as tabled, not as a rotation: the rows are not orthogonal in general.
void BuildPlacementMatrix(double a, double b, const float* l, double s, double (&m)[3][3]);
// The record from a settings block: 90 degrees added to angle A, no extra scale; then bound.
void BuildNoiseRecord(const STextureNoiseSettings& settings, STextureNoise& record);
// Maps p into the record's noise space and samples its mode (p is left unchanged).
double SampleNoiseRecord(const STextureNoise& record, const double* p);

// Chooses how a second component (mask2) mixes into the first (mask1) per output channel for blend
// mode mode; masks have bit 0 value, bit 1 colour, bit 2 bump vector. Answers mask1 | mask2.
int32_t ChooseMixKinds(
    int32_t mask1, int32_t mask2, int32_t& colour, int32_t& vector, int32_t& value, int32_t mode);
