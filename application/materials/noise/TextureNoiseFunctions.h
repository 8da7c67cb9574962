// The texture noise basis functions, numbered by noise type 0 ... 49, and the lattice kernels they are
// built from. Pure functions of the point, the dimension and two fixed tables (types 27-48 call the
// noise library, whose lattice InitNoiseLattice builds); none keeps state. A point is three doubles
// x, y, z; the dimension d is 0 (x only), 1 (x, y) or 2 (x, y, z).
#pragma once

#include <cstdint>

// A basis function: about 0 ... 1 for the point p[0 ... 2] and dimension d. Type 8 moves p[1] and
// restores it before returning; no other function changes the point.
using TextureBasisFn = double (*)(double* p, int32_t d);

// A fixed permutation of 0 ... 255 through which every lattice kernel hashes.
extern const int32_t TexturePermutation[256];
// The six ripple centres of type 17, as x, y and z lists.
extern const double RippleCentres[3][6];

inline constexpr double kTexturePi = 3.141592653589763;
inline constexpr double kTextureTwoPi = 6.2831853072;
inline constexpr double kTextureInvPi = 0.31830988618;
inline constexpr double kTextureInvTwoPi = 0.15915494309137826;
inline constexpr double kTextureInv255 = 0.003921568627;

// Truncation toward zero, minus 1 below zero (so a negative integer lies in the cell below with
// fraction 1). Clamped to +-2^30 so lattice arithmetic cannot overflow; NaN gives 0.
int32_t TextureFloor(double t);
// t truncated toward zero, clamped as TextureFloor.
int32_t TextureTrunc(double t);
// The lattice hashes over TexturePermutation, 0 ... 255.
int32_t TextureHash1(int32_t x);
int32_t TextureHash2(int32_t x, int32_t y);
int32_t TextureHash3(int32_t x, int32_t y, int32_t z);
// t reduced into (0, 2pi']; 0 gives 2pi'.
double Mod2pi(double t);

// Smooth value noise, 0 ... 1 (types 6 and 26); d outside 0 ... 2 gives 0.
double TextureValueNoise(double* p, int32_t d);
// Value noise with linear weights, 0 ... 1 (type 5 and every type above 49).
double TextureLinearNoise(double* p, int32_t d);
// One-dimensional raw noise, 0 ... 255 for x >= 0; below zero the smoothing of the negative fraction
// leaves that range.
double TextureNoise1(double x);
// TextureNoise1 with the lattice value at every i with (mask and i) != 0 taken as 0.
double TextureMaskedNoise1(double x, int32_t mask);
// 0 ... 1 ... 0 over one period 2pi'.
double TriangleWave(double t);
// Moves a and b by amp / 512 times the raw 2-D smooth noise at f times the point (b with the new a).
void NoiseWarp2(double& a, double& b, double f, double amp);
// exp(-(9.5 / half) distance) to the feature point of the point's own cell of size s.
double CellFalloff(const double* p, int32_t d, int32_t s);
// Distance to the nearest grid line, on cells subdivided while their hash exceeds 128, to depth 3.
double GridLineDistance(double a, double b, double c, int32_t d, int32_t depth);
// Round bumps on every other unit cell, offset per pair of cells; 0 between them.
double BumpDots(double a, double b, double c, int32_t d);
// The point displaced twice along angles taken from the value noise.
void AngleWarp(const double* p, double* out);
// Adds to acc the swirl of the cell (size s, turn t) holding (a, b).
void SwirlDisplace(double a, double b, int32_t s, double t, double* acc);

// The basis function of noise type 1 ... 49 (a type above 49 gives the linear value noise); null for 0.
TextureBasisFn TextureFunctionForType(int32_t type);
