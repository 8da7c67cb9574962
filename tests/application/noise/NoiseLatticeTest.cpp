/*
 * Checks how the shared noise tables are built and how a coordinate is folded into a cell and a
 * fraction. One hash over all the tables shows that a second initialisation and a rebuild leave
 * the same bits, while other tests replay the generator from seed 1 and compare the first entries
 * draw by draw. Those replays depend on the exact order of draws, so reordering the builders fails
 * them even if the tables stay valid. The fold tests cover the mirror at -100, the reflection at
 * 2^31 - 1, and NaN and infinite input.
 */
#include "application/noise/lattice/NoiseLattice.h"

#include "framework/foundation/Rand15.h"
#include "framework/foundation/Random.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// FNV-1a over every table, field by field.
uint32_t latticeHash()
{
    uint32_t h = 2166136261u;
    // Takes the word low byte first by shifting, so the hash does not depend on the machine's byte
    // order.
    auto add = [&](uint32_t word) {
        for (int b = 0; b < 4; ++b) {
            h ^= (word >> (8 * b)) & 0xFFu;
            h *= 16777619u;
        }
    };
    const NoiseLatticeTables& t = NoiseLattice;
    // Floats go in as their bits, so a change in the last place of a single component alters the
    // hash.
    for (const auto& g : t.gradients)
        for (float c : g)
            add(std::bit_cast<uint32_t>(c));
    for (int32_t v : t.perm)
        add(uint32_t(v));
    for (int32_t v : t.cellPerm)
        add(uint32_t(v));
    for (const FeatureCell* table : {t.cellsOne, t.cellsUpToTwo, t.cellsUpToThree})
        for (int32_t i = 0; i < 2 * NoiseLatticeTables::kSize; ++i) {
            add(table[i].count);
            for (float c : table[i].coords)
                add(std::bit_cast<uint32_t>(c));
        }
    return h;
}

float unitDraw(CRndSeed& s)
{
    // The low 23 bits become the mantissa of a float in 1 ... 2, and subtracting 1 leaves 0 up to
    // but not including 1. Mantissa bits 0x400000 give 1.5, hence 0.5.
    return std::bit_cast<float>(0x3F800000u | (CRandom::uint32_(s) & 0x7FFFFFu)) - 1.0f;
}

} // namespace

TEST(NoiseLattice, BuildsOnceAndTheSameInEveryProcess)
{
    InitNoiseLattice();
    ASSERT_TRUE(NoiseLattice.latticeBuilt);
    const uint32_t first = latticeHash();
    InitNoiseLattice();
    EXPECT_EQ(latticeHash(), first);
    // Building again from scratch, as a new process does, gives the same tables.
    BuildNoiseLattice();
    // Equal hashes after calling both builders directly show that they start from a fixed seed and
    // do not carry on from an earlier stream.
    BuildFeatureCells();
    EXPECT_EQ(latticeHash(), first);
    const NoiseLatticeTables& t = NoiseLattice;
    // Computed outside the program from the generator and the table rules.
    EXPECT_EQ(t.perm[0], 43);
    EXPECT_EQ(t.perm[3], 870);
    EXPECT_FLOAT_EQ(t.gradients[0][0], -0.2725518047809601f);
    EXPECT_FLOAT_EQ(t.gradients[0][1], 0.9117394685745239f);
    // Covers every table at once, so any intended change to the table contents needs a new value
    // here.
    EXPECT_EQ(first, 0x8E2A8D55u);
}

TEST(NoiseLattice, TablesFollowTheirGenerator)
{
    InitNoiseLattice();
    const NoiseLatticeTables& t = NoiseLattice;
    // Gradients: candidates of three draws, rejected outside the unit ball, then normalised.
    CRndSeed s(1u);
    for (int32_t i = 0; i < 4; ++i) {
        double x;
        double y;
        double z;
        double length;
        // Rejection makes the number of draws per gradient vary, so entry i can be checked only by
        // replaying all the entries before it. The draws must be taken in the order x, y, z.
        do {
            x = unitDraw(s) * 2.0f - 1.0f;
            y = unitDraw(s) * 2.0f - 1.0f;
            z = unitDraw(s) * 2.0f - 1.0f;
            length = std::sqrt(x * x + y * y + z * z);
        } while (length > 1.0);
        EXPECT_EQ(t.gradients[i][0], float(x / length)) << i;
        EXPECT_EQ(t.gradients[i][2], float(z / length)) << i;
    }
    std::vector<int> seen(NoiseLatticeTables::kSize, 0);
    for (int32_t k = 0; k < NoiseLatticeTables::kSize; ++k) {
        // Counts how often each value occurs; a duplicate would leave another slot at 0, and the
        // count of ones after the loop would fall short of kSize.
        ++seen[t.perm[k]];
        // The upper half repeats the lower, which lets lookups use perm[i] + j, up to 2046,
        // without a mask.
        EXPECT_EQ(t.perm[1024 + k], t.perm[k]);
        EXPECT_EQ(t.cellPerm[1024 + k], t.cellPerm[k]);
        EXPECT_EQ(t.gradients[1024 + k][1], t.gradients[k][1]);
        const double g = double(t.gradients[k][0]) * t.gradients[k][0]
            + double(t.gradients[k][1]) * t.gradients[k][1] + double(t.gradients[k][2]) * t.gradients[k][2];
        EXPECT_NEAR(g, 1.0, 1e-6);
        EXPECT_EQ(t.cellsOne[k].count, 1);
        EXPECT_GE(t.cellsUpToTwo[k].count, 1);
        EXPECT_LE(t.cellsUpToTwo[k].count, 2);
        EXPECT_GE(t.cellsUpToThree[k].count, 1);
        EXPECT_LE(t.cellsUpToThree[k].count, 3);
        // Coordinates beyond the cell's count stay 0, three floats to a point.
        for (int c = 3 * t.cellsUpToThree[k].count; c < 9; ++c)
            EXPECT_EQ(t.cellsUpToThree[k].coords[c], 0.0f);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), NoiseLatticeTables::kSize);

    // Feature cells: two count draws, then the coordinates table by table.
    CRndSeed c(1u);
    // Both counts are drawn before any coordinate, even though the one-point table has no use for
    // them.
    const uint32_t two = CRandom::uint32_(c);
    const uint32_t three = CRandom::uint32_(c);
    EXPECT_EQ(t.cellsUpToTwo[0].count, ((two >> 17) & 1u) + 1);
    // A shifted draw of 5 gives 5 % 3 + 1 = 3 points.
    EXPECT_EQ(t.cellsUpToThree[0].count, ((three >> 17) % 3u) + 1);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(t.cellsOne[0].coords[k], unitDraw(c));
    // The number of coordinates drawn depends on the count, so a wrong count would also shift
    // every later draw.
    for (int k = 0; k < 3 * t.cellsUpToTwo[0].count; ++k)
        EXPECT_EQ(t.cellsUpToTwo[0].coords[k], unitDraw(c));
}

// Building the feature cells has a side effect on CRand15::gs: whatever state it had, here one set
// by seed 77 and a draw, it is left at 1.
TEST(NoiseLattice, BuildersSeedTheRuntimeGenerator)
{
    CRand15::gs.Seed(77);
    static_cast<void>(CRand15::gs.Next());
    BuildFeatureCells();
    EXPECT_EQ(CRand15::gs.state, 1u);
}

namespace {
struct FoldCase {
    double c;
    int32_t cell;
    double fraction;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FoldCase. The failing coordinate is enough to identify a case.
void PrintTo(const FoldCase& f, std::ostream* os)
{
    *os << "c " << f.c;
}

class FoldCoordinateTest : public testing::TestWithParam<FoldCase> { };
} // namespace

TEST_P(FoldCoordinateTest, MapsToCellAndFraction)
{
    const FoldCase& f = GetParam();
    const FoldedCoordinate r = FoldCoordinate(f.c);
    EXPECT_EQ(r.cell, f.cell);
    EXPECT_DOUBLE_EQ(r.fraction, f.fraction);
}

// The fold adds 100, takes the absolute value and splits it: -350.5 becomes -250.5, then 250.5, so
// cell 250 and fraction 0.5. 1948.5 becomes 2048.5, two full wraps, so cell 0. NaN and both
// infinities are expected at cell 0 with fraction 0.
INSTANTIATE_TEST_SUITE_P(Cases, FoldCoordinateTest,
    testing::Values(FoldCase {0.25, 100, 0.25}, FoldCase {-100.0, 0, 0.0}, FoldCase {-100.75, 0, 0.75},
        FoldCase {-350.5, 250, 0.5}, FoldCase {924.5, 0, 0.5}, FoldCase {1948.5, 0, 0.5},
        // Reflected at 2^31 - 1 (after the shift by 100): 2^31 - 1 + 10 folds back to 2^31 - 11.
        FoldCase {2147483547.0 + 10.0, (2147483637 & 1023), 0.0},
        // One period (2 (2^31 - 1)) away gives the same place.
        FoldCase {4294967294.0 + 0.25, 100, 0.25}, FoldCase {-4294967294.0 - 200.25, 100, 0.25},
        FoldCase {std::numeric_limits<double>::quiet_NaN(), 0, 0.0},
        FoldCase {std::numeric_limits<double>::infinity(), 0, 0.0},
        FoldCase {-std::numeric_limits<double>::infinity(), 0, 0.0}));

TEST(FoldCoordinate, HugeCoordinatesStayInRange)
{
    // At these sizes repeated subtraction would make no progress, so the fold needs another way to
    // reduce the value. The cell must stay in 0 ... 1023 because it is used as a table index.
    for (double c = 1e10; c < 1e308; c *= 7.3) {
        const FoldedCoordinate r = FoldCoordinate(c);
        EXPECT_GE(r.cell, 0);
        EXPECT_LT(r.cell, 1024);
        EXPECT_GE(r.fraction, 0.0);
        EXPECT_LT(r.fraction, 1.0);
    }
}
