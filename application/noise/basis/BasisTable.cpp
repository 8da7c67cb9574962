/*
 * Turns lattice noises and cell distances into the basis functions of both registries. The
 * template cellular yields one plain function for each combination of dimension, rank and form
 * that is asked for; entries joins these with names and weights and builds the objects once in
 * static memory. Fill copies the resulting pointers into basis2D and basis3D, where Function2D and
 * Function3D look them up by index. Filling has to come before a lookup, since both arrays start
 * out with null pointers.
 */
#include "application/noise/basis/BasisTable.h"

#include "application/noise/lattice/LatticeNoise.h"
#include "application/noise/lattice/VoronoiCells.h"
#include "application/noise/lattice/VoronoiNearest.h"

#include <algorithm>
#include <cmath>
#include <new>

CBasisFunction* CBasisTable::basis2D[kCount] = {};
CBasisFunction* CBasisTable::basis3D[kCount] = {};
bool CBasisTable::filled = false;

namespace {

// The cellular forms over the rank-K distance FK (K from 1), or ranks K and K + 1 for the differences.
enum class Form { D, InvD, Dsq, InvDsq, DDiff, DsqDiff, Id };

constexpr float kInv255 = 0.003921569f;

// Rank and form are template arguments, so an instance has the plain signature of BasisFn and the
// form is chosen at compile time. The distances come back squared, nearest first: the D forms take
// the root, the Dsq forms use them as they are.
template<int Dims, int K, Form F> float cellular(const C3Vector& p)
{
    constexpr bool kDiff = F == Form::DDiff || F == Form::DsqDiff;
    // A difference also reads the rank after K, so its K can be at most 3: dist has room for four.
    // This local kCount is the number of ranks wanted, not the size of the registry.
    constexpr int kCount = kDiff ? K + 1 : K;
    float dist[4];
    uint8_t ids[4] = {};
    float dx[4];
    float dy[4];
    float dz[4];
    // In three dimensions four ranks (K = 4, or a difference with K = 3) go to a kernel that takes
    // no arrays for offsets. Where dx, dy and dz are filled, nothing here reads them.
    if constexpr (Dims == 2)
        VoronoiseCells2(p, kCount, ids, dist, dx, dy);
    else if constexpr (kCount == 4)
        VoronoiseNearest3(p, kCount, dist);
    else
        VoronoiseCells3(p, kCount, ids, dist, dx, dy, dz);
    // Distances beyond 1 saturate, which keeps the result in -1 ... 1. With fk = 0.25, D and InvD
    // both give 0, Dsq gives -0.5 and InvDsq 0.5.
    const float fk = dist[K - 1];
    if constexpr (F == Form::D)
        return fk > 1.0f ? 1.0f : 2.0f * std::sqrt(fk) - 1.0f;
    else if constexpr (F == Form::InvD)
        return fk > 1.0f ? -1.0f : 1.0f - 2.0f * std::sqrt(fk);
    else if constexpr (F == Form::Dsq)
        return 2.0f * std::min(fk, 1.0f) - 1.0f;
    else if constexpr (F == Form::InvDsq)
        return 1.0f - 2.0f * std::min(fk, 1.0f);
    else if constexpr (F == Form::Id)
        return float(ids[K - 1]) * kInv255 * 2.0f - 1.0f;
    else {
        // Three dimensions double the difference, so they saturate at half the two-dimensional gap.
        constexpr float kScale = Dims == 3 ? 2.0f : 1.0f;
        // With fk = 0.25 and next = 0.49, DDiff has t = 0.2 and returns -0.6 in two dimensions,
        // but t = 0.4 and -0.2 in three.
        const float next = dist[K];
        const float t = F == Form::DDiff ? kScale * (std::sqrt(next) - std::sqrt(fk)) : kScale * (next - fk);
        return 2.0f * std::min(t, 1.0f) - 1.0f;
    }
}

struct Entry {
    const char* name;
    float weight;
    BasisFn function;
};

// Entries 5 ... 30 of either registry, by the prefix "Voronoise2_" or "Voronoise3_".
template<int Dims>
constexpr BasisFn kCellular[26] = {cellular<Dims, 1, Form::D>, cellular<Dims, 1, Form::InvD>,
    cellular<Dims, 2, Form::D>, cellular<Dims, 2, Form::InvD>, cellular<Dims, 3, Form::D>,
    cellular<Dims, 3, Form::InvD>, cellular<Dims, 4, Form::D>, cellular<Dims, 4, Form::InvD>,
    cellular<Dims, 1, Form::Dsq>, cellular<Dims, 1, Form::InvDsq>, cellular<Dims, 2, Form::Dsq>,
    cellular<Dims, 2, Form::InvDsq>, cellular<Dims, 3, Form::Dsq>, cellular<Dims, 3, Form::InvDsq>,
    cellular<Dims, 4, Form::Dsq>, cellular<Dims, 4, Form::InvDsq>, cellular<Dims, 1, Form::DDiff>,
    cellular<Dims, 1, Form::DsqDiff>, cellular<Dims, 2, Form::DDiff>, cellular<Dims, 2, Form::DsqDiff>,
    cellular<Dims, 3, Form::DDiff>, cellular<Dims, 3, Form::DsqDiff>, cellular<Dims, 1, Form::Id>,
    cellular<Dims, 2, Form::Id>, cellular<Dims, 3, Form::Id>, cellular<Dims, 4, Form::Id>};

// Must stay in the order of kCellular, as one index k picks from both. For example, k = 16 pairs
// "Voronoise2_d2_d1" with cellular<2, 1, Form::DDiff>, which becomes entry 21.
constexpr const char* kCellularNames[2][26]
    = {{"Voronoise2_d1", "Voronoise2_invd1", "Voronoise2_d2", "Voronoise2_invd2", "Voronoise2_d3",
           "Voronoise2_invd3", "Voronoise2_d4", "Voronoise2_invd4", "Voronoise2_dsq1", "Voronoise2_invdsq1",
           "Voronoise2_dsq2", "Voronoise2_invdsq2", "Voronoise2_dsq3", "Voronoise2_invdsq3",
           "Voronoise2_dsq4", "Voronoise2_invdsq4", "Voronoise2_d2_d1", "Voronoise2_dsq2_dsq1",
           "Voronoise2_d3_d2", "Voronoise2_dsq3_dsq2", "Voronoise2_d4_d3", "Voronoise2_dsq4_dsq3",
           "Voronoise2_id1", "Voronoise2_id2", "Voronoise2_id3", "Voronoise2_id4"},
        {"Voronoise3_d1", "Voronoise3_invd1", "Voronoise3_d2", "Voronoise3_invd2", "Voronoise3_d3",
            "Voronoise3_invd3", "Voronoise3_d4", "Voronoise3_invd4", "Voronoise3_dsq1", "Voronoise3_invdsq1",
            "Voronoise3_dsq2", "Voronoise3_invdsq2", "Voronoise3_dsq3", "Voronoise3_invdsq3",
            "Voronoise3_dsq4", "Voronoise3_invdsq4", "Voronoise3_d2_d1", "Voronoise3_dsq2_dsq1",
            "Voronoise3_d3_d2", "Voronoise3_dsq3_dsq2", "Voronoise3_d4_d3", "Voronoise3_dsq4_dsq3",
            "Voronoise3_id1", "Voronoise3_id2", "Voronoise3_id3", "Voronoise3_id4"}};

// The entries live in static storage for the whole run: filling cannot fail and nothing frees them.
template<int Dims> CBasisFunction* const* entries()
{
    static CBasisFunction* table[CBasisTable::kCount] = {};
    // The initialiser of a local static runs once for each Dims, on the first call; later calls go
    // straight to the finished table.
    static const bool built = [] {
        const bool two = Dims == 2;
        // Entries 0 and 1 carry the same name but different functions, so only the index tells
        // them apart.
        const Entry lattice[5] = {
            {two ? "GNoise2" : "GNoise3", 2.0f, two ? SignedNoise2 : SignedNoise3},
            {two ? "GNoise2" : "GNoise3", 2.0f, two ? GNoise2 : GNoise3},
            {two ? "VGNoise2" : "VGNoise3", 2.0f, two ? VGNoise2 : VGNoise3},
            {two ? "WGNoise2" : "WGNoise3", 3.0f, two ? WGNoise2 : WGNoise3},
            {two ? "WVNoise2" : "WVNoise3", 3.0f, two ? WVNoise2 : WVNoise3},
        };
        // A raw byte array has no destructor to run at exit, so the entries stay readable even
        // while other static objects are being destroyed. The global placement form builds them in
        // place and passes over any operator new a base class may declare.
        alignas(CBasisFunction) static unsigned char raw[CBasisTable::kCount * sizeof(CBasisFunction)];
        CBasisFunction* storage = reinterpret_cast<CBasisFunction*>(raw);
        for (int32_t i = 0; i < 5; ++i)
            table[i] = ::new (storage + i)
                CBasisFunction(i, lattice[i].name, lattice[i].weight, lattice[i].function);
        for (int32_t k = 0; k < 26; ++k) {
            const float weight = 2.0f;
            table[5 + k] = ::new (storage + 5 + k)
                CBasisFunction(5 + k, kCellularNames[Dims - 2][k], weight, kCellular<Dims>[k]);
        }
        return true;
    }();
    (void)built;
    return table;
}

} // namespace

CBasisTable::CBasisTable()
{
    Fill();
}

void CBasisTable::Fill()
{
    // A plain flag without a lock, hence the main-thread rule. Fill2D and Fill3D neither test nor
    // set it.
    if (filled)
        return;
    Fill2D();
    Fill3D();
    filled = true;
}

void CBasisTable::Fill2D()
{
    // Copies pointers only, so a repeated call writes the same addresses again.
    std::copy_n(entries<2>(), kCount, basis2D);
}

void CBasisTable::Fill3D()
{
    std::copy_n(entries<3>(), kCount, basis3D);
}

BasisFn CBasisTable::Function2D(int32_t index)
{
    // An index of -1 or 31 ends up at entry 0 rather than outside the array.
    return basis2D[index >= 0 && index < kCount ? index : 0]->Function();
}

BasisFn CBasisTable::Function3D(int32_t index)
{
    return basis3D[index >= 0 && index < kCount ? index : 0]->Function();
}
