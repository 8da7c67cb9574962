// Procedural noise of CRandom: lattice hashes, Hermite noise, turbulence and the cellular functions.
#include "framework/foundation/3Vector.h"
#include "framework/foundation/3iVector.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/Random.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

uint32_t hash1(uint32_t k)
{
    const uint32_t h = std::rotr(k, 11) ^ std::rotr(k, 21) ^ k;
    const uint32_t a = gnoise32_[(h >> 6) & 63];
    const uint32_t b = gnoise32_[(h >> 12) & 63];
    const uint32_t c = gnoise32_[(h >> 18) & 63];
    const uint32_t d = gnoise32_[h & 63];
    return std::rotl(c, 3) ^ std::rotl(b, 2) ^ std::rotl(a, 1) ^ d;
}

uint32_t hash2(uint32_t x, uint32_t y)
{
    return hash1(std::rotl(hash1(y), 4) ^ x);
}

uint32_t hash3(uint32_t x, uint32_t y, uint32_t z)
{
    return hash1(std::rotl(hash1(std::rotl(hash1(z), 4) ^ y), 4) ^ x);
}

// The cell index modulo 2^32 of a whole-numbered double.
uint32_t wrapCell(double f)
{
    if (f >= -2147483648.0 && f < 2147483648.0)
        return uint32_t(int32_t(f));
    if (!std::isfinite(f))
        return 0;
    return uint32_t(uint64_t(int64_t(std::fmod(f, 4294967296.0))));
}

// The cell below c (a negative whole number counts as the top of the cell below) and the fraction.
struct Cell {
    uint32_t i;
    double t;
};

Cell cellOf(double c)
{
    double f = std::trunc(c);
    if (c < 0.0)
        f -= 1.0;
    return {wrapCell(f), c - f};
}

// Hermite basis on [0, 1] from t and its square t2: h01 rises from 0 to 1, h10 and h11 carry the
// slopes at 0 and at 1. base tells whether the value at 0 is added (false for derivatives, where
// that constant drops out).
struct Weights {
    double w01;
    double w10;
    double w11;
    bool base = true;
};

Weights hermite(double t, double t2)
{
    return {(3.0 - (t + t)) * t2, (t - 2.0) * t2 + t, t2 * t - t2};
}

// The derivatives of the basis in t.
Weights hermiteDerivative(double t, double t2)
{
    return {6.0 * (t - t2), (3.0 * t2 - 2.0 * t) - 2.0 * t + 1.0, 3.0 * t2 - 2.0 * t, false};
}

Weights rounded(Weights w)
{
    return {float(w.w01), float(w.w10), float(w.w11), w.base};
}

// Shapes the lattice sum with smoothstep.
double smooth(double r)
{
    return (3.0 - (r + r)) * (r * r);
}

// Bit fields scaled by exact powers of two: the same values as writing them into a significand.
constexpr double k2m6 = 1.0 / 64.0;
constexpr double k2m11 = 1.0 / 2048.0;
constexpr double k2m15 = 1.0 / 32768.0;
constexpr double k2m16 = 1.0 / 65536.0;

// Level tables of the three-dimensional noise: decimals to four places, as floats; step and unit
// are indexed by a signed difference of two nibbles (offset 15).
constexpr float kLevel[16] = {-1.0f, -0.8667f, -0.7333f, -0.6f, -0.4667f, -0.3333f, -0.2f, -0.0667f, 0.0667f,
    0.2f, 0.3333f, 0.4667f, 0.6f, 0.7333f, 0.8667f, 1.0f};
constexpr float kStep[31] = {-2.0f, -1.8667f, -1.7333f, -1.6f, -1.4667f, -1.3333f, -1.2f, -1.0667f, -0.9333f,
    -0.8f, -0.6667f, -0.5333f, -0.4f, -0.2667f, -0.1333f, 0.0f, 0.1333f, 0.2667f, 0.4f, 0.5333f, 0.6667f,
    0.8f, 0.9333f, 1.0667f, 1.2f, 1.3333f, 1.4667f, 1.6f, 1.7333f, 1.8667f, 2.0f};
constexpr float kUnit[31] = {-1.0f, -0.9333f, -0.8667f, -0.8f, -0.7333f, -0.6667f, -0.6f, -0.5333f, -0.4667f,
    -0.4f, -0.3333f, -0.2667f, -0.2f, -0.1333f, -0.0667f, 0.0f, 0.0667f, 0.1333f, 0.2f, 0.2667f, 0.3333f,
    0.4f, 0.4667f, 0.5333f, 0.6f, 0.6667f, 0.7333f, 0.8f, 0.8667f, 0.9333f, 1.0f};

int nib(uint32_t h, int k)
{
    return int((h >> k) & 15);
}

double level(uint32_t h, int k)
{
    return kLevel[nib(h, k)];
}

double step(uint32_t a, uint32_t b, int k)
{
    return kStep[15 + nib(b, k) - nib(a, k)];
}

double unit(uint32_t a, uint32_t b, int k)
{
    return kUnit[15 + nib(b, k) - nib(a, k)];
}

// Interpolations of one x-edge (hashes a at x0, b at x1): value, y slope, z slope, yz cross.
struct Edge {
    double value;
    double ySlope;
    double zSlope;
    double cross;
};

Edge alongX(uint32_t a, uint32_t b, const Weights& w)
{
    const double unitA = kUnit[15 + nib(a, 28)];
    const double base = w.base ? 1.0 : 0.0;
    return {float(((unit(a, b, 28) * w.w01 + level(a, 24) * w.w10) + level(b, 24) * w.w11) + unitA * base),
        float(((step(a, b, 20) * w.w01 + level(a, 16) * w.w10) + level(b, 16) * w.w11) + level(a, 20) * base),
        float(((step(a, b, 12) * w.w01 + level(a, 8) * w.w10) + level(b, 8) * w.w11) + level(a, 12) * base),
        float(((step(a, b, 4) * w.w01 + level(a, 0) * w.w10) + level(b, 0) * w.w11) + level(a, 4) * base)};
}

// The eight corner hashes of a point's cell and its fractions, rounded to float.
struct Cell3 {
    uint32_t h[8];
    float t[3];
};

Cell3 cell3Of(double x, double y, double z)
{
    Cell3 c {};
    const Cell cx = cellOf(x);
    const Cell cy = cellOf(y);
    const Cell cz = cellOf(z);
    CRandom::lattice8_(int32_t(cx.i), int32_t(cy.i), int32_t(cz.i), c.h);
    c.t[0] = float(cx.t);
    c.t[1] = float(cy.t);
    c.t[2] = float(cz.t);
    return c;
}

// The squares behind the weights: x in double, y and z rounded to float.
double squareOf(const Cell3& c, int axis)
{
    const double t = c.t[axis];
    return axis == 0 ? t * t : double(float(t * t));
}

// The lattice sum of the gradient form from the four x-edges (in lattice8_ order, y then z): the z
// sums take the slope at z0 first, the y sum starts with the slope at y0.
double combine(const Edge e[4], const Weights& wy, const Weights& wz)
{
    double a[2];
    double d[2];
    const double bz = wz.base ? 1.0 : 0.0;
    for (int y = 0; y < 2; ++y) {
        const Edge& e0 = e[y];
        const Edge& e1 = e[y + 2];
        a[y] = (((e1.value - e0.value) * wz.w01 + e0.zSlope * wz.w10) + e1.zSlope * wz.w11) + e0.value * bz;
        d[y] = (((e1.ySlope - e0.ySlope) * wz.w01 + e0.cross * wz.w10) + e1.cross * wz.w11) + e0.ySlope * bz;
    }
    const double by = wy.base ? 1.0 : 0.0;
    return ((d[0] * wy.w10 + (a[1] - a[0]) * wy.w01) + d[1] * wy.w11) + a[0] * by;
}

// The gradient form: the shaped value unrounded, and the gradient of the unshaped sum, each partial
// taken by replacing that axis's weights with their derivatives.
double noise3Gradient(double x, double y, double z, float grad[3])
{
    const Cell3 c = cell3Of(x, y, z);
    Weights w[3];
    Weights dw[3];
    for (int axis = 0; axis < 3; ++axis) {
        w[axis] = rounded(hermite(c.t[axis], squareOf(c, axis)));
        dw[axis] = rounded(hermiteDerivative(c.t[axis], squareOf(c, axis)));
    }
    Edge e[4];
    Edge ex[4];
    for (int k = 0; k < 4; ++k) {
        e[k] = alongX(c.h[2 * k], c.h[2 * k + 1], w[0]);
        ex[k] = alongX(c.h[2 * k], c.h[2 * k + 1], dw[0]);
    }
    grad[0] = float(combine(ex, w[1], w[2]));
    grad[1] = float(combine(e, dw[1], w[2]));
    grad[2] = float(combine(e, w[1], dw[2]));
    return smooth(combine(e, w[1], w[2]) * 0.625 + 0.1875);
}

// Fixed-point cell coordinates: adding 3 * 2^36 leaves the coordinate rounded to 1/32768 in the low
// significand bits: 15 bits of fraction, then 32 bits of cell index.
struct Fixed {
    uint32_t i;
    int32_t f;
};

Fixed fixedOf(double c)
{
    const uint64_t bits = std::bit_cast<uint64_t>(c + 206158430208.0);
    return {uint32_t(bits >> 15), int32_t(bits & 0x7FFF)};
}

// Offsets from a cell's feature point to the argument, in 1/32768 of a cell; k is the cell's step
// from the centre cell.
struct Offset {
    int32_t x;
    int32_t y;
    int32_t z;
    bool operator==(const Offset&) const = default;
};

Offset offsetTo(uint32_t h, const int32_t f[3], int kx, int ky, int kz)
{
    return {f[0] - int32_t(h >> 17) - 32768 * kx, f[1] - int32_t((h >> 9) & 0x7FFF) - 32768 * ky,
        f[2] - int32_t(h & 0x7FFF) - 32768 * kz};
}

uint32_t square(int32_t v)
{
    return uint32_t(int64_t(v) * v);
}

struct Nearest {
    uint32_t d; // squared distance in (1/32768)^2
    Offset b;
};

// The nearest feature point: the centre cell first, then only the neighbours whose faces lie nearer
// than the best distance so far. hash(kx, ky, kz) gives the hash of a cell k steps from the centre.
template<typename Hash> Nearest nearestFeature(const int32_t f[3], Hash hash)
{
    Nearest best {0, offsetTo(hash(0, 0, 0), f, 0, 0, 0)};
    best.d = square(best.b.z) + square(best.b.y) + square(best.b.x);
    int lo[3];
    int hi[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] = square(f[a]) < best.d ? -1 : 0;
        hi[a] = square(32767 - f[a]) < best.d ? 1 : 0;
    }
    for (int kz = lo[2]; kz <= hi[2]; ++kz)
        for (int ky = lo[1]; ky <= hi[1]; ++ky)
            for (int kx = lo[0]; kx <= hi[0]; ++kx) {
                const Offset o = offsetTo(hash(kx, ky, kz), f, kx, ky, kz);
                const uint32_t sx = square(o.x);
                const uint32_t sy = square(o.y);
                const uint32_t sz = square(o.z);
                if ((sx | sy | sz) < (1u << 30) && sz + sy + sx < best.d)
                    best = {sz + sy + sx, o};
            }
    return best;
}

struct Wall {
    Offset b; // argument minus the nearest feature point
    Offset a; // argument minus the feature point across the nearest wall; zero when none
    float m;
    float n;
};

// The nearest wall among the bisector planes of the nearest feature point and every other feature
// point of the 27 cells: (n - 2 a.dv)^2 / n is (twice the distance to the plane)^2, compared
// without division.
Wall nearestWall(const int32_t f[3], const uint32_t h[27])
{
    const Nearest near = nearestFeature(
        f, [h](int kx, int ky, int kz) { return h[(kx + 1) + 3 * (ky + 1) + 9 * (kz + 1)]; });
    Wall wall {near.b, {0, 0, 0}, 1099511627776.0f, 1.0f};
    for (int kz = -1; kz <= 1; ++kz)
        for (int ky = -1; ky <= 1; ++ky)
            for (int kx = -1; kx <= 1; ++kx) {
                const Offset a = offsetTo(h[(kx + 1) + 3 * (ky + 1) + 9 * (kz + 1)], f, kx, ky, kz);
                if (a == near.b)
                    continue;
                const double dx = double(a.x) - near.b.x;
                const double dy = double(a.y) - near.b.y;
                const double dz = double(a.z) - near.b.z;
                const double n = float(dz * dz + dy * dy + dx * dx);
                const double adv = a.z * dz + a.y * dy + a.x * dx;
                const double m = (n - 2.0 * adv) * (n - 2.0 * adv);
                if (n * wall.m > m * wall.n) {
                    wall.m = float(m);
                    wall.n = float(n);
                    wall.a = a;
                }
            }
    return wall;
}

// (1 +- w) / 2 by the parity of the nearest feature point's x offset, clamped to [0, 1]. The root
// is the double one and stays unrounded (the normal form alone rounds w to float).
double wallValue(const Wall& wall)
{
    const double w = CMath::sqrt_(double(wall.m), double(wall.n)) * k2m15;
    const double v = (wall.b.x & 1) != 0 ? (1.0 - w) * 0.5 : (1.0 + w) * 0.5;
    return std::clamp(v, 0.0, 1.0);
}

void fixedPoint(double x, double y, double z, uint32_t i[3], int32_t f[3])
{
    const Fixed fx = fixedOf(x);
    const Fixed fy = fixedOf(y);
    const Fixed fz = fixedOf(z);
    i[0] = fx.i;
    i[1] = fy.i;
    i[2] = fz.i;
    f[0] = fx.f;
    f[1] = fy.f;
    f[2] = fz.f;
}

// The periodic honeycomb's last cell and period with their 27 hashes (main-thread state).
struct PeriodicCache {
    bool valid = false;
    uint32_t i[3] = {};
    int32_t period[3] = {};
    uint32_t h[27] = {};
};
PeriodicCache periodicCache;

} // namespace

uint32_t CRandom::lattice_(int32_t x)
{
    return hash1(uint32_t(x));
}

uint32_t CRandom::lattice_(int32_t x, int32_t y)
{
    return hash2(uint32_t(x), uint32_t(y));
}

uint32_t CRandom::lattice_(int32_t x, int32_t y, int32_t z)
{
    return hash3(uint32_t(x), uint32_t(y), uint32_t(z));
}

uint32_t CRandom::lattice_(int32_t x, int32_t y, int32_t z, int32_t w)
{
    return hash1(std::rotl(hash3(uint32_t(y), uint32_t(z), uint32_t(w)), 4) ^ uint32_t(x));
}

void CRandom::lattice2_(int32_t x, uint32_t* out)
{
    for (uint32_t d = 0; d < 2; ++d)
        out[d] = hash1(uint32_t(x) + d);
}

void CRandom::lattice3_(int32_t x, uint32_t* out)
{
    for (uint32_t d = 0; d < 3; ++d)
        out[d] = hash1(uint32_t(x) - 1 + d);
}

void CRandom::lattice4_(int32_t x, int32_t y, uint32_t* out)
{
    for (uint32_t dy = 0; dy < 2; ++dy) {
        const uint32_t hy = std::rotl(hash1(uint32_t(y) + dy), 4);
        for (uint32_t dx = 0; dx < 2; ++dx)
            out[dx + 2 * dy] = hash1(hy ^ (uint32_t(x) + dx));
    }
}

void CRandom::lattice8_(int32_t x, int32_t y, int32_t z, uint32_t* out)
{
    for (uint32_t dz = 0; dz < 2; ++dz) {
        const uint32_t hz = std::rotl(hash1(uint32_t(z) + dz), 4);
        for (uint32_t dy = 0; dy < 2; ++dy) {
            const uint32_t hy = std::rotl(hash1(hz ^ (uint32_t(y) + dy)), 4);
            for (uint32_t dx = 0; dx < 2; ++dx)
                out[dx + 2 * dy + 4 * dz] = hash1(hy ^ (uint32_t(x) + dx));
        }
    }
}

void CRandom::lattice9_(int32_t x, int32_t y, uint32_t* out)
{
    for (uint32_t dy = 0; dy < 3; ++dy) {
        const uint32_t hy = std::rotl(hash1(uint32_t(y) - 1 + dy), 4);
        for (uint32_t dx = 0; dx < 3; ++dx)
            out[dx + 3 * dy] = hash1(hy ^ (uint32_t(x) - 1 + dx));
    }
}

void CRandom::lattice27_(int32_t x, int32_t y, int32_t z, uint32_t* out)
{
    for (uint32_t dz = 0; dz < 3; ++dz) {
        const uint32_t hz = std::rotl(hash1(uint32_t(z) - 1 + dz), 4);
        for (uint32_t dy = 0; dy < 3; ++dy) {
            const uint32_t hy = std::rotl(hash1(hz ^ (uint32_t(y) - 1 + dy)), 4);
            for (uint32_t dx = 0; dx < 3; ++dx)
                out[dx + 3 * dy + 9 * dz] = hash1(hy ^ (uint32_t(x) - 1 + dx));
        }
    }
}

// One-dimensional Hermite noise: each lattice point carries a value (the hash's top 16 bits) and a
// slope in [-1, 1) (its low 16 bits).
float CRandom::noise_(double x)
{
    const Cell c = cellOf(x);
    const uint32_t h0 = hash1(c.i);
    const uint32_t h1 = hash1(c.i + 1);
    const double g0 = double(h0 & 0xFFFF) * k2m15 - 1.0;
    const double g1 = double(h1 & 0xFFFF) * k2m15 - 1.0;
    const double a0 = double(h0 >> 16) * k2m16;
    const double dv = double(int32_t(h1 >> 16) - int32_t(h0 >> 16)) * k2m16;
    const Weights w = hermite(c.t, c.t * c.t);
    const double s = ((w.w10 * g0 + w.w01 * dv) + w.w11 * g1) + a0;
    return float(smooth(s * 0.75 + 0.125));
}

// Bicubic Hermite noise: each corner carries a value, two slopes and a cross derivative. The fields
// are read with offsets (value + 3, slopes + 3) and the offsets' sum K is removed once at the end.
float CRandom::noise_(double x, double y)
{
    const Cell cx = cellOf(x);
    const Cell cy = cellOf(y);
    uint32_t h[4];
    lattice4_(int32_t(cx.i), int32_t(cy.i), h);
    double v[4];
    double sx[4];
    double sy[4];
    double w[4];
    for (int k = 0; k < 4; ++k) {
        v[k] = 3.0 + double(h[k] >> 21) * k2m11;
        sx[k] = 2.0 + double((h[k] >> 7) & 127) * k2m6;
        sy[k] = 2.0 + double((h[k] >> 14) & 127) * k2m6;
        w[k] = 2.0 + double(h[k] & 127) * k2m6;
    }
    const double tx = cx.t;
    const double tx2 = tx * tx;
    const float ty = float(cy.t);
    const float ty2 = float(double(ty) * ty);
    const double a = float((3.0 - (tx + tx)) * tx2);
    const double b = float(tx2 * tx - tx2);
    const double c = (tx - 2.0) * tx2 + tx;
    const double e = (double(ty) - 2.0) * ty2 + ty;
    const double dd = float(double(ty2) * ty - ty2);
    const double hy = (3.0 - (double(ty) + ty)) * ty2;
    // Corners 0..3 are (x0, y0), (x1, y0), (x0, y1), (x1, y1).
    const double r0 = (((v[1] - v[0]) * a + sx[0] * c) + sx[1] * b) + v[0];
    const double r1 = (((v[3] - v[2]) * a + sx[2] * c) + sx[3] * b) + v[2];
    const double q0 = (((sy[1] - sy[0]) * a + w[0] * c) + w[1] * b) + sy[0];
    const double q1 = (((sy[3] - sy[2]) * a + w[2] * c) + w[3] * b) + sy[2];
    const double k = 3.0 * ((c + b) + 1.0) * ((e + dd) + 1.0);
    const double s = ((((r1 - r0) * hy) + (r0 - (k - double(0.3f)))) + q1 * dd) + q0 * e;
    constexpr double kCubic = double(std::bit_cast<float>(0x3F96002Au)); // 1.17188
    constexpr double kSquare = double(std::bit_cast<float>(0x3EF9FFD6u)); // 0.48828
    return float(((kCubic - s * kSquare) * s) * s);
}

// Tricubic Hermite noise with 4-bit fields: each corner carries a value, three slopes and four
// cross derivatives.
float CRandom::noise_(double x, double y, double z)
{
    const Cell3 c = cell3Of(x, y, z);
    const Weights wx = rounded(hermite(c.t[0], squareOf(c, 0)));
    const Weights wy = hermite(c.t[1], squareOf(c, 1));
    Weights wz = hermite(c.t[2], squareOf(c, 2));
    wz.w10 = float(wz.w10);
    wz.w11 = float(wz.w11);
    double a[2];
    double d[2];
    for (int y0 = 0; y0 < 2; ++y0) {
        const Edge e0 = alongX(c.h[2 * y0], c.h[2 * y0 + 1], wx);
        const Edge e1 = alongX(c.h[2 * y0 + 4], c.h[2 * y0 + 5], wx);
        a[y0] = (((e1.value - e0.value) * wz.w01 + e1.zSlope * wz.w11) + e0.zSlope * wz.w10) + e0.value;
        d[y0] = (((e1.ySlope - e0.ySlope) * wz.w01 + e1.cross * wz.w11) + e0.cross * wz.w10) + e0.ySlope;
    }
    const double n = ((wy.w01 * (a[1] - a[0]) + d[0] * wy.w10) + d[1] * wy.w11) + a[0];
    return float(smooth(n * 0.625 + 0.1875));
}

float CRandom::noise_(double x, double y, double z, C3Vector& grad)
{
    float g[3];
    const float v = float(noise3Gradient(x, y, z, g));
    grad = C3Vector(g[0], g[1], g[2]);
    return v;
}

float CRandom::softnoise_(double x, double y)
{
    return noise_(x, y);
}

float CRandom::turbulence_(double x, double y, double z, C3Vector& grad, uint32_t)
{
    float g[3];
    float sum[3];
    float t = float(noise3Gradient(x, y, z, sum));
    double octave = 1.0;
    double weight = 1.0;
    double total = t;
    for (int k = 1; k < 5; ++k) {
        octave *= 2.0;
        weight *= 0.5;
        total = t + weight * noise3Gradient(octave * x, octave * y, octave * z, g);
        if (k < 4)
            t = float(total);
        for (int a = 0; a < 3; ++a)
            sum[a] = float(double(sum[a]) + g[a]);
    }
    grad = C3Vector(sum[0], sum[1], sum[2]);
    return float(total * double(std::bit_cast<float>(0x3F042108u)));
}

float CRandom::voronoi_(double x, double y, double z)
{
    C3Vector d;
    return voronoi_(x, y, z, d);
}

float CRandom::voronoi_(double x, double y, double z, C3Vector& d)
{
    uint32_t i[3];
    int32_t f[3];
    fixedPoint(x, y, z, i, f);
    const Nearest near = nearestFeature(f, [&i](int kx, int ky, int kz) {
        return hash3(i[0] + uint32_t(kx), i[1] + uint32_t(ky), i[2] + uint32_t(kz));
    });
    d = C3Vector(float(near.b.x * k2m15), float(near.b.y * k2m15), float(near.b.z * k2m15));
    return near.d - 1 < (1u << 30) ? float(near.d * (1.0 / 1073741824.0)) : 1.0f;
}

float CRandom::honeycomb_(double x, double y, double z)
{
    uint32_t i[3];
    int32_t f[3];
    fixedPoint(x, y, z, i, f);
    uint32_t h[27];
    lattice27_(int32_t(i[0]), int32_t(i[1]), int32_t(i[2]), h);
    return float(wallValue(nearestWall(f, h)));
}

float CRandom::honeycomb_(double x, double y, double z, C3Vector& normal)
{
    uint32_t i[3];
    int32_t f[3];
    fixedPoint(x, y, z, i, f);
    uint32_t h[27];
    lattice27_(int32_t(i[0]), int32_t(i[1]), int32_t(i[2]), h);
    const Wall wall = nearestWall(f, h);
    const float w = float(CMath::sqrt_(double(wall.m), double(wall.n)) * k2m15);
    const bool odd = (wall.b.x & 1) != 0;
    const float v = float(((odd ? -w : w) + 1.0) * 0.5);
    const double ex = float(wall.b.x - wall.a.x);
    const double ey = float(wall.b.y - wall.a.y);
    const double ez = float(wall.b.z - wall.a.z);
    float k = CMath::sqrtinv_(float(ez * ez + ey * ey + ex * ex));
    if (odd)
        k = -k;
    normal = C3Vector(float(k * ex), float(k * ey), float(k * ez));
    return std::clamp(v, 0.0f, 1.0f);
}

// Each z layer Z of the block is hashed as its representative in one period: the cell minus q_Z
// periods, q_Z = floor((Z + 2^31 + 1) / pz) counted up layer by layer from one division.
float CRandom::honeycomb_(double x, double y, double z, const C3iVector& period)
{
    uint32_t i[3];
    int32_t f[3];
    fixedPoint(x, y, z, i, f);
    f[0] &= 0x7FFE;
    const int32_t p[3] = {period.x, period.y, period.z};
    PeriodicCache& cache = periodicCache;
    if (!cache.valid || !std::equal(i, i + 3, cache.i) || !std::equal(p, p + 3, cache.period)) {
        const uint32_t pz = uint32_t(p[2]);
        // A zero z period cannot repeat the lattice: it is hashed as the plain lattice.
        uint32_t q = pz != 0 ? (i[2] ^ 0x80000000u) / pz : 0;
        uint32_t r = pz != 0 ? (i[2] ^ 0x80000000u) % pz : 0;
        for (uint32_t dz = 0; dz < 3; ++dz) {
            const uint32_t cz = i[2] - 1 + dz - q * pz;
            for (uint32_t dy = 0; dy < 3; ++dy)
                for (uint32_t dx = 0; dx < 3; ++dx)
                    cache.h[dx + 3 * dy + 9 * dz]
                        = hash3(i[0] - 1 + dx - q * uint32_t(p[0]), i[1] - 1 + dy - q * uint32_t(p[1]), cz);
            if (pz != 0 && ++r == pz) {
                r = 0;
                ++q;
            }
        }
        std::copy(i, i + 3, cache.i);
        std::copy(p, p + 3, cache.period);
        cache.valid = true;
    }
    return float(wallValue(nearestWall(f, cache.h)));
}
