/*
 * Fills the global tables from a fixed seed: random unit gradients, two shuffled permutations and
 * three sets of feature points. InitNoiseLattice runs both halves once and then sets the flag that
 * guards them. Each half fills and shuffles the first 1,024 entries, then copies them into the
 * second half.
 */
#include "application/noise/lattice/NoiseLattice.h"

#include "framework/foundation/Rand15.h"
#include "framework/foundation/Random.h"

#include <bit>
#include <cmath>
#include <cstring>

NoiseLatticeTables NoiseLattice;

namespace {

constexpr int32_t kSize = NoiseLatticeTables::kSize;

// A float in [1, 2) whose 23 mantissa bits are the low bits of one draw.
float mantissaOne(CRndSeed& s)
{
    // The fixed exponent bits stand for 1.0 and the random bits fill the mantissa, so callers
    // subtract 1 to get [0, 1).
    return std::bit_cast<float>(0x3F800000u | (CRandom::uint32_(s) & 0x7FFFFFu));
}

// Every entry swaps with one drawn from the whole table (the top 15 bits of a draw, then their low 10).
void shuffle(int32_t* table, CRndSeed& s)
{
    // Swapping keeps every value present exactly once, so the table remains a permutation whatever
    // is drawn.
    for (int32_t k = 0; k < kSize; ++k) {
        const uint32_t j = (CRandom::uint32_(s) >> 17) & NoiseLatticeTables::kMask;
        const int32_t t = table[k];
        table[k] = table[j];
        table[j] = t;
    }
}

void fillCoords(FeatureCell& cell, CRndSeed& s)
{
    for (int32_t k = 0; k < 3 * cell.count; ++k)
        cell.coords[k] = mantissaOne(s) - 1.0f;
}

} // namespace

void BuildNoiseLattice()
{
    CRndSeed s(1u);
    CRand15::gs.Seed(1);
    NoiseLatticeTables& t = NoiseLattice;
    for (int32_t i = 0; i < kSize; ++i) {
        t.perm[i] = i;
        // Draws points in the cube and rejects those outside the unit ball; normalising the cube's
        // corners too would favour diagonal directions.
        for (;;) {
            const float x = (mantissaOne(s) - 1.0f) * 2.0f - 1.0f;
            const float y = (mantissaOne(s) - 1.0f) * 2.0f - 1.0f;
            const float z = (mantissaOne(s) - 1.0f) * 2.0f - 1.0f;
            const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
            if (length > 1.0)
                continue;
            t.gradients[i][0] = float(x / length);
            t.gradients[i][1] = float(y / length);
            t.gradients[i][2] = float(z / length);
            break;
        }
    }
    shuffle(t.perm, s);
    // Copies only after the shuffle, otherwise the upper half would repeat the unshuffled order.
    for (int32_t k = 0; k < kSize; ++k) {
        t.perm[kSize + k] = t.perm[k];
        std::memcpy(t.gradients[kSize + k], t.gradients[k], sizeof t.gradients[k]);
    }
}

void BuildFeatureCells()
{
    CRndSeed s(1u);
    CRand15::gs.Seed(1);
    NoiseLatticeTables& t = NoiseLattice;
    for (int32_t c = 0; c < kSize; ++c) {
        t.cellPerm[c] = c;
        t.cellsOne[c].count = 1;
        // The number and order of draws are part of the result: moving a count or a fill changes
        // every later table entry. The remainder 0 to 2 becomes 1 to 3 points.
        t.cellsUpToTwo[c].count = uint8_t(((CRandom::uint32_(s) >> 17) & 1u) + 1);
        t.cellsUpToThree[c].count = uint8_t(((CRandom::uint32_(s) >> 17) % 3u) + 1);
        fillCoords(t.cellsOne[c], s);
        fillCoords(t.cellsUpToTwo[c], s);
        fillCoords(t.cellsUpToThree[c], s);
    }
    shuffle(t.cellPerm, s);
    for (int32_t k = 0; k < kSize; ++k) {
        t.cellPerm[kSize + k] = t.cellPerm[k];
        t.cellsOne[kSize + k] = t.cellsOne[k];
        t.cellsUpToTwo[kSize + k] = t.cellsUpToTwo[k];
        t.cellsUpToThree[kSize + k] = t.cellsUpToThree[k];
    }
}

void InitNoiseLattice()
{
    if (NoiseLattice.latticeBuilt)
        return;
    BuildNoiseLattice();
    BuildFeatureCells();
    // Set here only, so calling a half directly does not stop a later rebuild.
    NoiseLattice.latticeBuilt = true;
}
