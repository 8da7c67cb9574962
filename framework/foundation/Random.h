// The framework's pseudo-random library and procedural noise: static members only.
// Every draw advances the CRndSeed it is given; the noise functions are pure functions of space.
// Main-thread state: the two Gaussian caches, gs and the periodic honeycomb's cell cache are
// process-wide and unguarded, so Gaussian draws, draws from gs and the periodic honeycomb_ belong
// to one thread at a time.
#pragma once

#include "framework/foundation/RndSeed.h"

#include <bit>
#include <cstdint>

class C2Vector;
class C3Vector;
class C3iVector;
class C22Matrix;
class C33Matrix;
class CMemBlock;

// The 64 words behind the generator step (words 0-60) and the lattice hash (all 64). Inline
// callers compile the step against this table, so it is fixed word for word.
extern const uint32_t gnoise32_[64];

class CRandom {
public:
    // The shared stream: seed 0 at load, reseeded from the millisecond tick count at start-up.
    static CRndSeed gs;
    static CRndSeed& globalseed_() { return gs; }

    // h = first byte; then h = ((h * 31277) ^ h) + c for each further byte, modulo 2^32.
    static uint32_t Seed(const char* text);

    // Empties both Gaussian caches, so the next Gaussian draw of each precision steps its seed.
    static void resetgaussian_();

    // The core step: four offsets walk their prime-length rings down, four table words are mixed
    // into the running sum, and the sum is the result.
    static uint32_t uint32_(CRndSeed& s)
    {
        const uint32_t o = s.offsets;
        int32_t o3 = int32_t(o >> 24) - 4;
        int32_t o2 = int32_t((o >> 16) & 0xFF) - 12;
        int32_t o1 = int32_t((o >> 8) & 0xFF) - 24;
        int32_t o0 = int32_t(o & 0xFF) - 28;
        if (o3 < 0)
            o3 += 188;
        if (o2 < 0)
            o2 += 212;
        if (o1 < 0)
            o1 += 236;
        if (o0 < 0)
            o0 += 244;
        const uint32_t a = gnoise32_[o3 >> 2];
        const uint32_t b = gnoise32_[o2 >> 2];
        const uint32_t c = gnoise32_[o1 >> 2];
        const uint32_t d = gnoise32_[o0 >> 2];
        s.value += std::rotl(c, 3) ^ std::rotl(b, 2) ^ d ^ std::rotl(a, 1);
        s.offsets = (uint32_t(o3) << 24) | (uint32_t(o2) << 16) | (uint32_t(o1) << 8) | uint32_t(o0);
        return s.value;
    }
    [[nodiscard]] static int32_t int32_(CRndSeed& s) { return int32_t(uint32_(s)); }

    // Uniform reals from random significand bits: [0, 1), (0, 1] and [-1, 0) U (0, 1].
    static float real_(CRndSeed& s)
    {
        return std::bit_cast<float>(0x3F800000u | (uint32_(s) & 0x7FFFFF)) - 1.0f;
    }
    static float realp_(CRndSeed& s);
    static float reals_(CRndSeed& s);
    // The same with 52 bits from two steps.
    static double lreal_(CRndSeed& s);
    static double lrealp_(CRndSeed& s);
    static double lreals_(CRndSeed& s);

    // Exponential deviates, mean 1 or the given mean.
    static float reale_(CRndSeed& s);
    static float reale_(float mean, CRndSeed& s);
    static double lreale_(CRndSeed& s);
    static double lreale_(double mean, CRndSeed& s);

    // Normal deviates by Box-Muller; each pair's second value waits in the cache of its precision
    // and is returned by the next draw of that precision, whichever seed it names.
    static float realg_(CRndSeed& s);
    static float realg_(float mean, float sigma, CRndSeed& s);
    static double lrealg_(CRndSeed& s);
    static double lrealg_(double mean, double sigma, CRndSeed& s);

    // Uniform in [0, n); the sum of count throws of a faces-sided die (0 ... faces - 1 each), by a
    // normal approximation clamped to [0, (faces - 1) * count] above 16 throws.
    static uint32_t dice_(uint32_t n, CRndSeed& s);
    static uint32_t dice_(uint32_t faces, uint32_t count, CRndSeed& s);

    // 1 or 0: the low bit; v < k; probability k / n; real_ < p.
    static uint32_t coin_(CRndSeed& s);
    static uint32_t coin_(uint32_t k, CRndSeed& s);
    static uint32_t coin_(uint32_t k, uint32_t n, CRndSeed& s);
    static uint32_t coin_(float p, CRndSeed& s);

    // Random unit vectors (uniform on the circle and the sphere) and rotations.
    static C2Vector C2Vector_(CRndSeed& s);
    static C3Vector C3Vector_(CRndSeed& s);
    static C22Matrix C22Matrix_(CRndSeed& s);
    static C33Matrix C33Matrix_(CRndSeed& s);

    // n successive draws of the matching single kind, in element order.
    static void array_(uint32_t* p, uint32_t n, CRndSeed& s);
    static void array_(int32_t* p, uint32_t n, CRndSeed& s);
    static void array_(float* p, uint32_t n, CRndSeed& s);
    static void array_(double* p, uint32_t n, CRndSeed& s);
    static void arrayp_(float* p, uint32_t n, CRndSeed& s);
    static void arrayp_(double* p, uint32_t n, CRndSeed& s);
    static void arrays_(float* p, uint32_t n, CRndSeed& s);
    static void arrays_(double* p, uint32_t n, CRndSeed& s);
    static void arraye_(float* p, uint32_t n, CRndSeed& s);
    static void arraye_(float* p, uint32_t n, float mean, CRndSeed& s);
    static void arraye_(double* p, uint32_t n, CRndSeed& s);
    static void arraye_(double* p, uint32_t n, double mean, CRndSeed& s);
    static void arrayg_(float* p, uint32_t n, CRndSeed& s);
    static void arrayg_(float* p, uint32_t n, float mean, float sigma, CRndSeed& s);
    static void arrayg_(double* p, uint32_t n, CRndSeed& s);
    static void arrayg_(double* p, uint32_t n, double mean, double sigma, CRndSeed& s);
    static void array_(C2Vector* p, uint32_t n, CRndSeed& s);
    static void array_(C3Vector* p, uint32_t n, CRndSeed& s);
    static void array_(C22Matrix* p, uint32_t n, CRndSeed& s);
    static void array_(C33Matrix* p, uint32_t n, CRndSeed& s);

    // In-place shuffles: element i swaps with one drawn from 0 ... i, for i = 1 ... n - 1.
    static void shuffle_(char* text, CRndSeed& s);
    static void shuffle_(char* p, uint32_t n, CRndSeed& s);
    static void shuffle_(unsigned char* p, uint32_t n, CRndSeed& s);
    static void shuffle_(int16_t* p, uint32_t n, CRndSeed& s);
    static void shuffle_(uint16_t* p, uint32_t n, CRndSeed& s);
    static void shuffle_(int32_t* p, uint32_t n, CRndSeed& s);
    static void shuffle_(uint32_t* p, uint32_t n, CRndSeed& s);
    static void shuffle_(float* p, uint32_t n, CRndSeed& s);
    static void shuffle_(double* p, uint32_t n, CRndSeed& s);

    // Scrambles a buffer in place by XOR with the stream seeded by the key; applying it twice with
    // the same key restores the buffer.
    static void crypt_(char* buf, uint32_t len, uint32_t key);
    static void crypt_(char* buf, uint32_t len, const char* key);
    static void crypt_(CMemBlock& block, uint32_t key);
    static void crypt_(CMemBlock& block, const char* key);

    // Lattice hashes of 32-bit integer points (wrap-around is part of the hash).
    static uint32_t lattice_(int32_t x);
    static uint32_t lattice_(int32_t x, int32_t y);
    static uint32_t lattice_(int32_t x, int32_t y, int32_t z);
    static uint32_t lattice_(int32_t x, int32_t y, int32_t z, int32_t w);
    // out[0 ... 1] = x, x+1
    static void lattice2_(int32_t x, uint32_t* out);
    // out[0 ... 2] = x-1, x, x+1
    static void lattice3_(int32_t x, uint32_t* out);
    // out[dx + 2dy], dx, dy in {0, 1}
    static void lattice4_(int32_t x, int32_t y, uint32_t* out);
    // out[dx + 2dy + 4dz], dx, dy, dz in {0, 1}
    static void lattice8_(int32_t x, int32_t y, int32_t z, uint32_t* out);
    // out[(dx+1) + 3(dy+1)], dx, dy in {-1, 0, 1}
    static void lattice9_(int32_t x, int32_t y, uint32_t* out);
    // out[(dx+1) + 3(dy+1) + 9(dz+1)], dx, dy, dz in {-1, 0, 1}
    static void lattice27_(int32_t x, int32_t y, int32_t z, uint32_t* out);

    // Smooth Hermite noise, nominally in [0, 1] (not clamped). The gradient form writes the
    // gradient of the sum before its final shaping.
    static float noise_(double x);
    static float noise_(double x, double y);
    static float noise_(double x, double y, double z);
    static float noise_(double x, double y, double z, C3Vector& grad);
    static float softnoise_(double x, double y);
    // Five octaves always; octaves is not read. grad is the unscaled sum of the octaves' gradients.
    static float turbulence_(double x, double y, double z, C3Vector& grad, uint32_t octaves);

    // Squared distance to the nearest feature point in cell units, in (0, 1], else 1. d receives the
    // offset from that feature point to the argument. Requires |coordinates| < 2^31.
    static float voronoi_(double x, double y, double z);
    static float voronoi_(double x, double y, double z, C3Vector& d);

    // Cell-boundary value in [0, 1]: 0.5 on a cell wall, toward 0 or 1 (by the cell's parity) inside.
    static float honeycomb_(double x, double y, double z);
    // The same value and the unit normal of the nearest cell wall.
    static float honeycomb_(double x, double y, double z, C3Vector& normal);
    // The lattice repeats with the translation period; a period with z = 0 leaves it unrepeated.
    // Keeps the last cell's hashes in a process-wide cache: one thread at a time.
    static float honeycomb_(double x, double y, double z, const C3iVector& period);
};
