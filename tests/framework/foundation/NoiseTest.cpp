#include "framework/foundation/3Vector.h"
#include "framework/foundation/3iVector.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/Random.h"

#include <array>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

class Noise : public ::testing::Test {
protected:
    void SetUp() override { CMath::Initialize(); }
};

// L(k) worked by hand: the mixed hash picks four words by its bit fields.
uint32_t HandHash(uint32_t k)
{
    const uint32_t h = std::rotr(k, 11) ^ std::rotr(k, 21) ^ k;
    return std::rotl(gnoise32_[(h >> 18) & 63], 3) ^ std::rotl(gnoise32_[(h >> 12) & 63], 2)
        ^ std::rotl(gnoise32_[(h >> 6) & 63], 1) ^ gnoise32_[h & 63];
}

// Points of a seeded sample spread over a few hundred cells, negative coordinates included.
double Coordinate(CRndSeed& s)
{
    return CRandom::lreals_(s) * 300.0;
}

// The feature point of cell (x, y, z), in cell units.
void FeaturePoint(int32_t x, int32_t y, int32_t z, double p[3])
{
    const uint32_t h = CRandom::lattice_(x, y, z);
    p[0] = x + double(h >> 17) / 32768.0;
    p[1] = y + double((h >> 9) & 0x7FFF) / 32768.0;
    p[2] = z + double(h & 0x7FFF) / 32768.0;
}

} // namespace

TEST_F(Noise, LatticeHashesChainLastCoordinateFirst)
{
    EXPECT_EQ(CRandom::lattice_(0), 0x06CDCBDDu);
    EXPECT_EQ(CRandom::lattice_(0),
        std::rotl(gnoise32_[0], 3) ^ std::rotl(gnoise32_[0], 2) ^ std::rotl(gnoise32_[0], 1) ^ gnoise32_[0]);
    EXPECT_EQ(CRandom::lattice_(-2), 0xF6A820B1u);
    for (int32_t k : {1, -1, 12345, -700000, std::numeric_limits<int32_t>::min()})
        EXPECT_EQ(CRandom::lattice_(k), HandHash(uint32_t(k))) << k;
    EXPECT_EQ(CRandom::lattice_(0, 0), 0xDDDA3609u);
    EXPECT_EQ(CRandom::lattice_(0, 0, 0), 0x6E67F313u);
    EXPECT_EQ(CRandom::lattice_(5, -6), HandHash(std::rotl(HandHash(uint32_t(-6)), 4) ^ 5u));
    EXPECT_EQ(CRandom::lattice_(3, 4, 5), HandHash(std::rotl(CRandom::lattice_(4, 5), 4) ^ 3u));
    EXPECT_EQ(CRandom::lattice_(3, 4, 5, 6), HandHash(std::rotl(CRandom::lattice_(4, 5, 6), 4) ^ 3u));
}

TEST_F(Noise, LatticeBlocksAgreeWithSingleHashes)
{
    const int32_t x = -3;
    const int32_t y = 8;
    const int32_t z = std::numeric_limits<int32_t>::max(); // the block wraps around
    uint32_t out[27];
    CRandom::lattice2_(x, out);
    for (int dx = 0; dx < 2; ++dx)
        EXPECT_EQ(out[dx], CRandom::lattice_(x + dx));
    CRandom::lattice3_(x, out);
    for (int dx = -1; dx <= 1; ++dx)
        EXPECT_EQ(out[dx + 1], CRandom::lattice_(x + dx));
    CRandom::lattice4_(x, y, out);
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            EXPECT_EQ(out[dx + 2 * dy], CRandom::lattice_(x + dx, y + dy));
    CRandom::lattice8_(x, y, z, out);
    for (int dz = 0; dz < 2; ++dz)
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                EXPECT_EQ(out[dx + 2 * dy + 4 * dz],
                    CRandom::lattice_(x + dx, y + dy, int32_t(uint32_t(z) + uint32_t(dz))));
    CRandom::lattice9_(x, y, out);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            EXPECT_EQ(out[(dx + 1) + 3 * (dy + 1)], CRandom::lattice_(x + dx, y + dy));
    CRandom::lattice27_(x, y, z, out);
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                EXPECT_EQ(out[(dx + 1) + 3 * (dy + 1) + 9 * (dz + 1)],
                    CRandom::lattice_(x + dx, y + dy, int32_t(uint32_t(z) + uint32_t(dz))));
}

TEST_F(Noise, ValuesAtLatticePointsComeFromTheirHashAlone)
{
    // One dimension: smoothstep(0.75 a0 + 0.125) with a0 the top 16 bits of L(k) over 65536.
    const auto lattice1 = [](int32_t k) {
        const double r = double(CRandom::lattice_(k) >> 16) / 65536.0 * 0.75 + 0.125;
        return float((3.0 - 2.0 * r) * r * r);
    };
    EXPECT_EQ(CRandom::noise_(0.0), 0.056921351701021194f);
    EXPECT_EQ(CRandom::noise_(0.0), lattice1(0));
    // -2 lies at t = 1 in cell -3: the value of L(-2), as from cell -2 at t = 0.
    EXPECT_EQ(CRandom::noise_(-2.0), 0.9374218583106995f);
    EXPECT_EQ(CRandom::noise_(-2.0), lattice1(-2));
    EXPECT_EQ(CRandom::noise_(7.0), lattice1(7));

    // Two dimensions: S = (c >> 21) / 2048 + 0.3 and the shaping cubic with its float constants.
    EXPECT_EQ(CRandom::noise_(0.0, 0.0), 0.8193507194519043f);
    // Three dimensions: the value nibble of H3(0, 0, 0) = 0x6E67F313 is 6, unit 0.4.
    const double r = double(0.4f) * 0.625 + 0.1875;
    EXPECT_EQ(CRandom::noise_(0.0, 0.0, 0.0), float((3.0 - 2.0 * r) * r * r));
    EXPECT_EQ(CRandom::noise_(0.0, 0.0, 0.0), 0.40673828125f);

    // The gradient at a lattice point is the corner's slopes: nibbles 24, 20 and 12 of 0x6E67F313.
    C3Vector grad;
    EXPECT_EQ(CRandom::noise_(0.0, 0.0, 0.0, grad), 0.40673828125f);
    EXPECT_EQ(grad.x, 0.8667f);
    EXPECT_EQ(grad.y, -0.2f);
    EXPECT_EQ(grad.z, 1.0f);
}

TEST_F(Noise, SmoothNoiseIsContinuousAcrossCells)
{
    // Along x the three-dimensional noise interpolates with tables rounded to four places, so it
    // may step by up to about 1e-4 at a cell face; the other forms are continuous to rounding.
    const double e = 1e-7;
    for (double c : {-3.0, -1.0, 0.0, 1.0, 2.0, 41.0}) {
        EXPECT_NEAR(CRandom::noise_(c - e), CRandom::noise_(c + e), 1e-5) << c;
        EXPECT_NEAR(CRandom::noise_(c - e, 0.37), CRandom::noise_(c + e, 0.37), 1e-5) << c;
        EXPECT_NEAR(CRandom::noise_(0.61, c - e), CRandom::noise_(0.61, c + e), 1e-5) << c;
        EXPECT_NEAR(CRandom::noise_(c - e, 0.2, 0.7), CRandom::noise_(c + e, 0.2, 0.7), 2e-4) << c;
        EXPECT_NEAR(CRandom::noise_(0.3, c - e, 0.7), CRandom::noise_(0.3, c + e, 0.7), 1e-5) << c;
        EXPECT_NEAR(CRandom::noise_(0.3, 0.2, c - e), CRandom::noise_(0.3, 0.2, c + e), 1e-5) << c;
    }
}

TEST_F(Noise, SmoothNoiseStaysInRange)
{
    CRndSeed s(2718u);
    for (int i = 0; i < 20000; ++i) {
        const double x = Coordinate(s);
        const double y = Coordinate(s);
        const double z = Coordinate(s);
        C3Vector g;
        const float values[] = {CRandom::noise_(x), CRandom::noise_(x, y), CRandom::noise_(x, y, z),
            CRandom::noise_(x, y, z, g), CRandom::turbulence_(x, y, z, g, 5)};
        for (float v : values)
            ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v << " at " << x << ", " << y << ", " << z;
        ASSERT_EQ(CRandom::softnoise_(x, y), values[1]);
        ASSERT_NEAR(values[3], values[2], 1e-5);
    }
}

TEST_F(Noise, GradientIsTheSlopeOfTheUnshapedSum)
{
    // value = f(0.625 N + 0.1875) with f(r) = 3r^2 - 2r^3, so d value = 6 r (1 - r) 0.625 dN.
    CRndSeed s(77u);
    const double h = 1e-4;
    for (int i = 0; i < 200; ++i) {
        const double p[3] = {Coordinate(s), Coordinate(s), Coordinate(s)};
        C3Vector g;
        const double v = CRandom::noise_(p[0], p[1], p[2], g);
        // Invert the shaping to recover r (the cubic is monotonic on [0, 1]).
        double lo = 0.0;
        double hi = 1.0;
        for (int k = 0; k < 60; ++k) {
            const double mid = 0.5 * (lo + hi);
            ((3.0 - 2.0 * mid) * mid * mid < v ? lo : hi) = mid;
        }
        const double slope = 6.0 * lo * (1.0 - lo) * 0.625;
        const float grad[3] = {g.x, g.y, g.z};
        for (int a = 0; a < 3; ++a) {
            double q[3] = {p[0], p[1], p[2]};
            q[a] = p[a] + h;
            C3Vector unused;
            const double up = CRandom::noise_(q[0], q[1], q[2], unused);
            q[a] = p[a] - h;
            const double down = CRandom::noise_(q[0], q[1], q[2], unused);
            EXPECT_NEAR((up - down) / (2 * h), slope * grad[a], 0.01) << "axis " << a;
        }
    }
}

TEST_F(Noise, TurbulenceSumsFiveOctavesWhateverTheCount)
{
    const double x = 1.3;
    const double y = -2.7;
    const double z = 0.45;
    C3Vector g1;
    C3Vector g8;
    const float one = CRandom::turbulence_(x, y, z, g1, 1);
    EXPECT_EQ(CRandom::turbulence_(x, y, z, g8, 8), one);
    EXPECT_EQ(g1.x, g8.x);
    double sum = 0.0;
    double weight = 1.0;
    double scale = 1.0;
    double gx = 0.0;
    for (int k = 0; k < 5; ++k) {
        C3Vector g;
        sum += weight * CRandom::noise_(scale * x, scale * y, scale * z, g);
        gx += g.x;
        weight *= 0.5;
        scale *= 2.0;
    }
    EXPECT_NEAR(one, sum * 16.0 / 31.0, 1e-6);
    EXPECT_NEAR(g1.x, gx, 1e-5);
}

TEST_F(Noise, VoronoiMeasuresTheSquaredDistanceToTheNearestFeature)
{
    double f[3];
    FeaturePoint(0, 0, 0, f); // (14131, 13305, 29459) / 32768, far from the faces
    EXPECT_EQ(CRandom::voronoi_(f[0], f[1], f[2]), 1.0f);
    C3Vector d;
    const double dx = 100.0 / 32768.0;
    EXPECT_EQ(CRandom::voronoi_(f[0] + dx, f[1], f[2], d), float(10000.0 / 1073741824.0));
    EXPECT_EQ(d.x, float(dx));
    EXPECT_EQ(d.y, 0.0f);
    EXPECT_EQ(d.z, 0.0f);
}

TEST_F(Noise, VoronoiAgreesWithABruteForceSearch)
{
    CRndSeed s(1618u);
    for (int i = 0; i < 3000; ++i) {
        const double p[3] = {Coordinate(s), Coordinate(s), Coordinate(s)};
        C3Vector d;
        const float v = CRandom::voronoi_(p[0], p[1], p[2], d);
        ASSERT_TRUE(v > 0.0f && v <= 1.0f);
        double best = 1e9;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    double q[3];
                    FeaturePoint(int32_t(std::floor(p[0])) + dx, int32_t(std::floor(p[1])) + dy,
                        int32_t(std::floor(p[2])) + dz, q);
                    double d2 = 0.0;
                    for (int a = 0; a < 3; ++a)
                        d2 += (p[a] - q[a]) * (p[a] - q[a]);
                    best = std::min(best, d2);
                }
        if (best < 0.999) {
            ASSERT_NEAR(v, best, 1e-4) << p[0] << ", " << p[1] << ", " << p[2];
        }
        ASSERT_NEAR(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z, v < 1.0f ? v : best, 1e-4);
    }
}

TEST_F(Noise, HoneycombIsHalfOnAWallAndStaysInRange)
{
    CRndSeed s(99u);
    int walls = 0;
    for (int i = 0; i < 2000; ++i) {
        double p[3] = {Coordinate(s), Coordinate(s), Coordinate(s)};
        double q[3] = {p[0] + 0.8, p[1] - 0.5, p[2] + 0.3};
        C3Vector normal;
        const float v = CRandom::honeycomb_(p[0], p[1], p[2]);
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f);
        ASSERT_NEAR(CRandom::honeycomb_(p[0], p[1], p[2], normal), v, 1e-6);
        ASSERT_NEAR(double(normal.x) * normal.x + double(normal.y) * normal.y + double(normal.z) * normal.z,
            1.0, 1e-5);
        // Bisect between two points with different nearest features down to the wall between them.
        // Feature points lie on the 1/32768 grid, so rounding names them robustly.
        const auto feature = [](const double a[3]) {
            C3Vector d;
            CRandom::voronoi_(a[0], a[1], a[2], d);
            return std::array<double, 3> {std::round((a[0] - d.x) * 32768.0),
                std::round((a[1] - d.y) * 32768.0), std::round((a[2] - d.z) * 32768.0)};
        };
        const std::array<double, 3> fp = feature(p);
        if (feature(q) == fp)
            continue;
        for (int k = 0; k < 40; ++k) {
            double m[3];
            for (int a = 0; a < 3; ++a)
                m[a] = 0.5 * (p[a] + q[a]);
            double* side = feature(m) == fp ? p : q;
            for (int a = 0; a < 3; ++a)
                side[a] = m[a];
        }
        ++walls;
        EXPECT_NEAR(CRandom::honeycomb_(p[0], p[1], p[2]), 0.5, 0.01);
    }
    EXPECT_GT(walls, 100);
}

// Exact values: the plain and periodic forms keep the two-argument root unrounded, the normal form
// rounds w and the value to float, so the last bits differ; the normal's reciprocal root is the float
// one. The period (0, 0, 0) hashes the plain lattice, at an x whose lowest fixed-point bit is 0.
TEST_F(Noise, HoneycombFormsRoundAsTheirDefinitionsSay)
{
    struct SCase {
        double x, y, z;
        uint32_t plain, normal;
    };
    const SCase cases[] = {
        {0.31, -2.5, 1.7, 0x3e0f59efu, 0x3e0f59eeu},
        {0.3237, -2.4929, 1.7029, 0x3f5e7a1fu, 0x3f5e7a20u},
        {0.3648, -2.4716, 1.7116, 0x3dd4aed2u, 0x3dd4aed0u},
    };
    for (const SCase& c : cases) {
        C3Vector normal;
        EXPECT_EQ(std::bit_cast<uint32_t>(CRandom::honeycomb_(c.x, c.y, c.z)), c.plain) << c.x;
        EXPECT_EQ(std::bit_cast<uint32_t>(CRandom::honeycomb_(c.x, c.y, c.z, normal)), c.normal) << c.x;
    }
    C3Vector normal;
    static_cast<void>(CRandom::honeycomb_(0.31, -2.5, 1.7, normal));
    EXPECT_EQ(std::bit_cast<uint32_t>(normal.x), 0x3e89086bu);
    EXPECT_EQ(std::bit_cast<uint32_t>(normal.y), 0x3f65eda1u);
    EXPECT_EQ(std::bit_cast<uint32_t>(normal.z), 0xbeb2999cu);

    const double x = 0.01611328125;
    const double y = -2.4503;
    const double z = 1.7203;
    EXPECT_EQ(std::bit_cast<uint32_t>(CRandom::honeycomb_(x, y, z, C3iVector(0, 0, 0))), 0x3e5da4cbu);
    EXPECT_EQ(std::bit_cast<uint32_t>(CRandom::honeycomb_(x, y, z)), 0x3e5da4cbu);
    EXPECT_EQ(std::bit_cast<uint32_t>(CRandom::honeycomb_(x, y, z, normal)), 0x3e5da4cau);
}

TEST_F(Noise, PeriodicHoneycombRepeatsWithItsPeriod)
{
    const C3iVector periods[]
        = {C3iVector(1, 2, 3), C3iVector(0, 0, 1), C3iVector(1, 4, 7), C3iVector(-2, 5, 2)};
    CRndSeed s(4242u);
    for (const C3iVector& P : periods) {
        int jumps = 0;
        const int n = 1000;
        for (int i = 0; i < n; ++i) {
            const double x = Coordinate(s);
            const double y = Coordinate(s);
            const double z = Coordinate(s);
            const float v = CRandom::honeycomb_(x, y, z, P);
            ASSERT_TRUE(v >= 0.0f && v <= 1.0f);
            ASSERT_EQ(CRandom::honeycomb_(x + P.x, y + P.y, z + P.z, P), v);
            ASSERT_EQ(CRandom::honeycomb_(x - 3.0 * P.x, y - 3.0 * P.y, z - 3.0 * P.z, P), v);
            // Across a z face the period count of the layers changes; every cell must keep its
            // hashes. Only the rare wall that lies beyond the 27 searched cells may jump, as it
            // does on the plain lattice.
            const double face = std::floor(z);
            jumps += std::fabs(CRandom::honeycomb_(x, y, face - 1e-4, P)
                         - CRandom::honeycomb_(x, y, face + 1e-4, P))
                > 0.02;
        }
        EXPECT_LE(jumps, n / 100) << P.x << " " << P.y << " " << P.z;
    }
    // A zero z period cannot repeat: the value is still defined and in range.
    const float flat = CRandom::honeycomb_(0.3, 0.4, 0.5, C3iVector(1, 1, 0));
    EXPECT_TRUE(flat >= 0.0f && flat <= 1.0f);
}
