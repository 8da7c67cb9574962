/*
 * Computes smooth noise by hashing the corners of the lattice cell around a point and blending
 * what each corner contributes. The public functions narrow the double results of the local
 * helpers to float. The warped forms first evaluate a vector noise, then take the base noise at
 * the displaced point, through templates whose two functions are fixed at compile time. The
 * gradient forms read the NoiseLattice tables, so InitNoiseLattice has to run first; on the
 * zero-filled tables they would return 0 everywhere.
 */
#include "application/noise/lattice/LatticeNoise.h"

#include "application/noise/lattice/NoiseLattice.h"
#include "framework/foundation/Random.h"

namespace {

constexpr int32_t kMask = NoiseLatticeTables::kMask;

double smooth(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

const float* gradient2(int32_t i, int32_t j)
{
    // The sum needs no mask: perm entries and j are at most 1023, so the index stays at or below
    // 2046, inside the repeated half of the tables.
    return NoiseLattice.gradients[NoiseLattice.perm[NoiseLattice.perm[i] + j]];
}

// Corner values are offset . gradient, plus valueWeight times the third component as a lattice value.
double gradientNoise2(double x, double y, double valueWeight, double factor)
{
    const FoldedCoordinate fx = FoldCoordinate(x);
    const FoldedCoordinate fy = FoldCoordinate(y);
    const int32_t i0 = fx.cell;
    const int32_t j0 = fy.cell;
    // The far corner wraps from 1023 to 0, so the last cell blends into the first instead of
    // reading a corner of its own.
    const int32_t i1 = (i0 + 1) & kMask;
    const int32_t j1 = (j0 + 1) & kMask;
    const double dx = fx.fraction;
    const double dy = fy.fraction;
    // ox and oy run from the corner to the point, which is why the far corners are called with the
    // fraction minus 1.
    auto corner = [&](int32_t i, int32_t j, double ox, double oy) {
        const float* g = gradient2(i, j);
        return ox * g[0] + oy * g[1] + valueWeight * g[2];
    };
    const double p = corner(i0, j0, dx, dy);
    const double q = corner(i1, j0, dx - 1.0, dy);
    const double r = corner(i0, j1, dx, dy - 1.0);
    const double t = corner(i1, j1, dx - 1.0, dy - 1.0);
    const double sx = smooth(dx);
    const double a = p + sx * (q - p);
    const double b = r + sx * (t - r);
    // At a lattice point both fractions are 0, so only p survives; its offset is zero as well, and
    // with valueWeight 0 the result is exactly 0.
    return factor * (a + smooth(dy) * (b - a));
}

double gnoise2(double x, double y)
{
    return gradientNoise2(x, y, 0.0, 1.5);
}

double gnoise3(double x, double y, double z)
{
    const FoldedCoordinate fx = FoldCoordinate(x);
    const FoldedCoordinate fy = FoldCoordinate(y);
    const FoldedCoordinate fz = FoldCoordinate(z);
    const int32_t i0 = fx.cell;
    const int32_t j0 = fy.cell;
    const int32_t k0 = fz.cell;
    const int32_t i1 = (i0 + 1) & kMask;
    const int32_t j1 = (j0 + 1) & kMask;
    const int32_t k1 = (k0 + 1) & kMask;
    const double dx = fx.fraction;
    const double dy = fy.fraction;
    const double dz = fz.fraction;
    const int32_t* perm = NoiseLattice.perm;
    auto corner = [&](int32_t i, int32_t j, int32_t k, double ox, double oy, double oz) {
        // Hashes one axis per lookup; each sum again stays within the doubled tables.
        const float* g = NoiseLattice.gradients[perm[perm[i] + j] + k];
        return ox * g[0] + oy * g[1] + oz * g[2];
    };
    const double sx = smooth(dx);
    const double sy = smooth(dy);
    const double sz = smooth(dz);
    // The eight corners collapse in three rounds: four edges along x, two faces along y, then one
    // blend along z.
    auto edge = [&](int32_t j, int32_t k, double oy, double oz) {
        const double a = corner(i0, j, k, dx, oy, oz);
        const double b = corner(i1, j, k, dx - 1.0, oy, oz);
        return a + sx * (b - a);
    };
    const double e00 = edge(j0, k0, dy, dz);
    const double e10 = edge(j1, k0, dy - 1.0, dz);
    const double e01 = edge(j0, k1, dy, dz - 1.0);
    const double e11 = edge(j1, k1, dy - 1.0, dz - 1.0);
    const double f0 = e00 + sy * (e10 - e00);
    const double f1 = e01 + sy * (e11 - e01);
    return 1.5 * (f0 + sz * (f1 - f0));
}

double signed2(double x, double y)
{
    return 2.0 * double(CRandom::noise_(x, y)) - 1.0;
}

double signed3(double x, double y, double z)
{
    return 2.0 * double(CRandom::noise_(x, y, z)) - 1.0;
}

// noise at the point + the vector + 0.5, each coordinate in double precision.
template<double (*noise)(double, double), C3Vector (*vector)(const C3Vector&)>
float warped2(const C3Vector& p)
{
    // The 0.5 moves the sample off the lattice. At a whole-numbered point a gradient vector noise
    // is 0, and without the shift the base gradient noise would be 0 there too.
    const C3Vector v = vector(p);
    return float(noise(p.x + double(v.x) + 0.5, p.y + double(v.y) + 0.5));
}

template<double (*noise)(double, double, double), C3Vector (*vector)(const C3Vector&)>
float warped3(const C3Vector& p)
{
    const C3Vector v = vector(p);
    return float(noise(p.x + double(v.x) + 0.5, p.y + double(v.y) + 0.5, p.z + double(v.z) + 0.5));
}

// The same with the vector times amount.
template<double (*noise)(double, double), C3Vector (*vector)(const C3Vector&)>
float warped2Scaled(const C3Vector& p, float amount)
{
    // The amount scales the displacement only, not the 0.5, so an amount of 0 still samples half a
    // cell away from the point.
    const C3Vector v = vector(p);
    const double a = amount;
    return float(noise(p.x + a * v.x + 0.5, p.y + a * v.y + 0.5));
}

template<double (*noise)(double, double, double), C3Vector (*vector)(const C3Vector&)>
float warped3Scaled(const C3Vector& p, float amount)
{
    const C3Vector v = vector(p);
    const double a = amount;
    return float(noise(p.x + a * v.x + 0.5, p.y + a * v.y + 0.5, p.z + a * v.z + 0.5));
}

} // namespace

float GNoise2(const C3Vector& p)
{
    return float(gnoise2(p.x, p.y));
}

float GNoise3(const C3Vector& p)
{
    return float(gnoise3(p.x, p.y, p.z));
}

float VGNoise2(const C3Vector& p)
{
    return float(gradientNoise2(p.x, p.y, 0.5, 1.3));
}

float VGNoise3(const C3Vector&)
{
    return 0.0f;
}

C3Vector GNoiseVector2(const C3Vector& p)
{
    // The second component is read ten cells further along x, where other corners are hashed, so
    // it differs from the first. The shift is a whole number, so both components still vanish
    // together at lattice points.
    return {float(gnoise2(p.x, p.y)), float(gnoise2(p.x + 10.0, p.y)), 0.0f};
}

C3Vector GNoiseVector3(const C3Vector& p)
{
    return {float(gnoise3(p.x, p.y, p.z)), float(gnoise3(p.x + 10.0, p.y, p.z)),
        float(gnoise3(p.x + 10.0, p.y + 10.0, p.z))};
}

float WGNoise2(const C3Vector& p)
{
    return warped2<gnoise2, GNoiseVector2>(p);
}

float WGNoise3(const C3Vector& p)
{
    return warped3<gnoise3, GNoiseVector3>(p);
}

float WGNoise2Scaled(const C3Vector& p, const float& amount)
{
    return warped2Scaled<gnoise2, GNoiseVector2>(p, amount);
}

float WGNoise3Scaled(const C3Vector& p, const float& amount)
{
    return warped3Scaled<gnoise3, GNoiseVector3>(p, amount);
}

float SignedNoise1(const float& x)
{
    return float(2.0 * double(CRandom::noise_(double(x))) - 1.0);
}

float SignedNoise2(const C3Vector& p)
{
    return float(signed2(p.x, p.y));
}

float SignedNoise3(const C3Vector& p)
{
    return float(signed3(p.x, p.y, p.z));
}

C3Vector SignedNoiseVector2(const C3Vector& p)
{
    return {float(signed2(p.x, p.y)), float(signed2(p.x + 10.0, p.y)), 0.0f};
}

C3Vector SignedNoiseVector3(const C3Vector& p)
{
    // All three components come from the two-dimensional noise, so in WVNoise3 z moves the base
    // sample but never the displacement; GNoiseVector3 does depend on z.
    return {
        float(signed2(p.x, p.y)), float(signed2(p.x + 10.0, p.y)), float(signed2(p.x + 10.0, p.y + 10.0))};
}

float WVNoise2(const C3Vector& p)
{
    return warped2<signed2, SignedNoiseVector2>(p);
}

float WVNoise3(const C3Vector& p)
{
    return warped3<signed3, SignedNoiseVector3>(p);
}

float WVNoise2Scaled(const C3Vector& p, const float& amount)
{
    return warped2Scaled<signed2, SignedNoiseVector2>(p, amount);
}

float WVNoise3Scaled(const C3Vector& p, const float& amount)
{
    return warped3Scaled<signed3, SignedNoiseVector3>(p, amount);
}
