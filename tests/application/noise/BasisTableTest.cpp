/*
 * Checks the two static registries of basis functions, 2D and 3D, by name, index and weight and by
 * calling their entries. The noise lattice is set up once before the first test, and each test
 * then makes a table of its own, though the entries are read through the static members. Plain
 * entries are compared with the noise functions called directly. Cellular entries are recomputed
 * from the distances that the Voronoi functions give for the same point.
 */
#include "application/noise/basis/BasisTable.h"

#include "application/noise/lattice/LatticeNoise.h"
#include "application/noise/lattice/NoiseLattice.h"
#include "application/noise/lattice/VoronoiCells.h"
#include "application/noise/lattice/VoronoiNearest.h"
#include "framework/foundation/Random.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

class BasisTableTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitNoiseLattice(); }
    void SetUp() override { m_table.reset(new CBasisTable); }
    std::unique_ptr<CBasisTable> m_table;
};

// Searches from the last entry down, so of two entries with the same name the higher index wins.
// An unknown name gives null, and the callers below call the result at once, so the name must
// exist.
BasisFn byName(CBasisFunction* const* registry, const char* name)
{
    for (int32_t i = CBasisTable::kCount - 1; i >= 0; --i)
        if (std::strcmp(registry[i]->Name(), name) == 0)
            return registry[i]->Function();
    return nullptr;
}

} // namespace

TEST_F(BasisTableTest, RegistriesHoldTheirNamedEntries)
{
    // An assertion that stops the test, since the lines below follow the registry pointers without
    // checking them.
    ASSERT_TRUE(CBasisTable::filled);
    struct Named {
        int32_t index;
        const char* two;
        const char* three;
        float weight;
    };
    for (const Named& n : {Named {0, "GNoise2", "GNoise3", 2.0f}, Named {1, "GNoise2", "GNoise3", 2.0f},
             Named {3, "WGNoise2", "WGNoise3", 3.0f}, Named {4, "WVNoise2", "WVNoise3", 3.0f},
             Named {5, "Voronoise2_d1", "Voronoise3_d1", 2.0f},
             Named {21, "Voronoise2_d2_d1", "Voronoise3_d2_d1", 2.0f},
             Named {26, "Voronoise2_dsq4_dsq3", "Voronoise3_dsq4_dsq3", 2.0f},
             Named {30, "Voronoise2_id4", "Voronoise3_id4", 2.0f}}) {
        EXPECT_EQ(CBasisTable::basis2D[n.index]->Index(), n.index);
        EXPECT_STREQ(CBasisTable::basis2D[n.index]->Name(), n.two);
        EXPECT_STREQ(CBasisTable::basis3D[n.index]->Name(), n.three);
        EXPECT_EQ(CBasisTable::basis2D[n.index]->Weight(), n.weight);
    }
    const C3Vector p(1.3f, 2.7f, 0.4f);
    // Entries 0 and 1 bear the same names, so only their values at a point tell them apart.
    EXPECT_EQ(CBasisTable::basis2D[0]->Function()(p), SignedNoise2(p));
    EXPECT_EQ(CBasisTable::basis2D[1]->Function()(p), GNoise2(p));
    EXPECT_EQ(CBasisTable::basis3D[1]->Function()(p), GNoise3(p));
    EXPECT_EQ(CBasisTable::basis3D[2]->Function()(p), 0.0f);
    EXPECT_EQ(CBasisTable::basis3D[4]->Function()(p), WVNoise3(p));
}

TEST_F(BasisTableTest, FillOnceAndStayFilledAfterATableGoes)
{
    // The entry's address and its function are both kept, to show that a second table neither
    // replaces the entry nor changes it.
    CBasisFunction* const first = CBasisTable::basis2D[7];
    const BasisFn function = first->Function();
    {
        const CBasisTable second;
        EXPECT_EQ(CBasisTable::basis2D[7], first);
    }
    m_table.reset();
    ASSERT_TRUE(CBasisTable::filled);
    for (int32_t i = 0; i < CBasisTable::kCount; ++i) {
        ASSERT_NE(CBasisTable::basis2D[i], nullptr);
        ASSERT_NE(CBasisTable::basis3D[i], nullptr);
    }
    EXPECT_EQ(CBasisTable::basis2D[7], first);
    EXPECT_EQ(first->Function(), function);
    // An index of -1 or 31 falls back to entry 0 instead of reading past the registry.
    EXPECT_EQ(CBasisTable::Function2D(-1), CBasisTable::basis2D[0]->Function());
    EXPECT_EQ(CBasisTable::Function3D(31), CBasisTable::basis3D[0]->Function());
}

TEST_F(BasisTableTest, CellularFormsAtAFeaturePoint)
{
    const auto& t = NoiseLattice;
    // The mask keeps the hash h within 0 to 255. The point is then put exactly on the first
    // feature point stored under h, so its nearest distance is zero.
    const int32_t h = t.cellPerm[t.cellPerm[100] + 100] & 255;
    const C3Vector p(t.cellsUpToThree[h].coords[0], t.cellsUpToThree[h].coords[1], 0.0f);
    CBasisFunction* const* r = CBasisTable::basis2D;
    // At distance 0 the plain forms give 2 * 0 - 1 = -1 and the inverted ones 1 - 2 * 0 = 1,
    // squared or not.
    EXPECT_EQ(byName(r, "Voronoise2_d1")(p), -1.0f);
    EXPECT_EQ(byName(r, "Voronoise2_invd1")(p), 1.0f);
    EXPECT_EQ(byName(r, "Voronoise2_dsq1")(p), -1.0f);
    EXPECT_EQ(byName(r, "Voronoise2_invdsq1")(p), 1.0f);
    // The factor is 1/255, which spreads h over -1 to 1: an h of 51 gives 0.2 * 2 - 1 = -0.6.
    EXPECT_FLOAT_EQ(byName(r, "Voronoise2_id1")(p), float(h) * 0.003921569f * 2.0f - 1.0f);
}

TEST_F(BasisTableTest, CellularFormsFollowTheDistances)
{
    CRndSeed s(5u);
    // These record that the random points reached both special ranges; otherwise the checks inside
    // the two branches could be skipped unnoticed.
    bool saturated3 = false;
    bool unsaturated2 = false;
    for (int k = 0; k < 3000; ++k) {
        const C3Vector p(CRandom::real_(s) * 50.0f, CRandom::real_(s) * 50.0f, CRandom::real_(s) * 50.0f);
        float d2[5];
        float d3[5];
        uint8_t ids[5];
        float dx[5];
        float dy[5];
        float dz[5];
        // The distances come back squared. The second call overwrites ids, dx and dy, which is
        // harmless because just d2 and d3 are used afterwards.
        VoronoiseCells2(p, 4, ids, d2, dx, dy);
        VoronoiseCells3(p, 4, ids, d3, dx, dy, dz);
        const float diff2 = std::sqrt(d2[1]) - std::sqrt(d2[0]);
        const float diff3 = std::sqrt(d3[1]) - std::sqrt(d3[0]);
        const float v2 = CBasisTable::basis2D[21]->Function()(p);
        const float v3 = CBasisTable::basis3D[21]->Function()(p);
        // The 3D form doubles the difference before the clamp and the 2D form does not: a
        // difference of 0.3 gives -0.4 in 2D and 0.2 in 3D.
        EXPECT_FLOAT_EQ(v2, 2.0f * std::min(diff2, 1.0f) - 1.0f);
        EXPECT_FLOAT_EQ(v3, 2.0f * std::min(2.0f * diff3, 1.0f) - 1.0f);
        if (diff3 >= 0.5f) {
            EXPECT_EQ(v3, 1.0f);
            saturated3 = true;
        }
        if (diff2 >= 0.5f && diff2 < 1.0f) {
            EXPECT_LT(v2, 1.0f);
            unsaturated2 = true;
        }
        // The squared distance can be compared with 1 directly, as it passes 1 exactly when its
        // root does. A squared distance of 0.25 gives 2 * 0.5 - 1 = 0.
        EXPECT_FLOAT_EQ(
            CBasisTable::basis2D[11]->Function()(p), d2[3] > 1.0f ? 1.0f : 2.0f * std::sqrt(d2[3]) - 1.0f);
        EXPECT_FLOAT_EQ(CBasisTable::basis3D[20]->Function()(p), 1.0f - 2.0f * std::min(d3[3], 1.0f));
        EXPECT_FLOAT_EQ(
            CBasisTable::basis3D[24]->Function()(p), 2.0f * std::min(2.0f * (d3[2] - d3[1]), 1.0f) - 1.0f);
        float nearest[4];
        // The forms taking the fourth distance less the third are checked against this function's
        // distances, not against d3.
        VoronoiseNearest3(p, 4, nearest);
        const float d43 = std::sqrt(nearest[3]) - std::sqrt(nearest[2]);
        EXPECT_FLOAT_EQ(CBasisTable::basis3D[25]->Function()(p), 2.0f * std::min(2.0f * d43, 1.0f) - 1.0f);
        EXPECT_FLOAT_EQ(CBasisTable::basis3D[26]->Function()(p),
            2.0f * std::min(2.0f * (nearest[3] - nearest[2]), 1.0f) - 1.0f);
        // The cellular forms begin at entry 5; the entries before it are not held to this range
        // here.
        for (int32_t i = 5; i < CBasisTable::kCount; ++i) {
            const float a = CBasisTable::basis2D[i]->Function()(p);
            const float b = CBasisTable::basis3D[i]->Function()(p);
            ASSERT_GE(a, -1.0f);
            ASSERT_LE(a, 1.0f);
            ASSERT_GE(b, -1.0f);
            ASSERT_LE(b, 1.0f);
        }
    }
    EXPECT_TRUE(saturated3);
    EXPECT_TRUE(unsaturated2);
}
