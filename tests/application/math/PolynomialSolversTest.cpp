/*
 * Runs the quadratic, cubic and quartic solvers over tables of polynomials and checks the number
 * of real roots, their values and the order in which they come out. Each parameterized test hands
 * its solver the coefficients and a buffer filled with NaN, then passes the returned count and the
 * buffer to one shared checker. SolveQuadratic reads the highest degree first, while the other
 * solvers read the lowest degree first, so a table cannot be moved between them unchanged.
 */
#include "application/math/PolynomialSolvers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <ostream>
#include <vector>

namespace {
struct RootCase {
    const char* name;
    std::vector<double> coefficients;
    std::vector<double> roots;
    // Zero demands exact equality with the listed roots.
    double tolerance;
};

void PrintTo(const RootCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string CaseName(const testing::TestParamInfo<RootCase>& info)
{
    // The name becomes part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores.
    return info.param.name;
}

void ExpectRoots(const RootCase& c, int32_t n, const double* roots)
{
    // A wrong count ends the check here, which keeps the loop from indexing past the expected
    // roots.
    ASSERT_EQ(n, int32_t(c.roots.size()));
    for (int32_t i = 0; i < n; ++i)
        EXPECT_NEAR(roots[i], c.roots[i], c.tolerance) << "root " << i;
}

class SolveQuadraticTest : public testing::TestWithParam<RootCase> { };
class QuadraticRootsTest : public testing::TestWithParam<RootCase> { };
class SolveCubicTest : public testing::TestWithParam<RootCase> { };
class SolveQuarticTest : public testing::TestWithParam<RootCase> { };
} // namespace

// A discriminant slightly below zero counts as zero: {1, 0, 1.25e-11} gives -5e-11 and yields the
// root 0 twice, while {1, 0, 2.5e-11} gives about -1e-10 and yields none.
TEST_P(SolveQuadraticTest, CountAndAscendingRoots)
{
    const RootCase& c = GetParam();
    // NaN is near no number, so a root that is counted but not written fails the comparison.
    double roots[2] = {NAN, NAN};
    ExpectRoots(c, SolveQuadratic(c.coefficients.data(), roots), roots);
}

// Highest degree first.
INSTANTIATE_TEST_SUITE_P(Cases, SolveQuadraticTest,
    testing::Values(RootCase {"TwoRoots", {1, -3, 2}, {1, 2}, 0},
        RootCase {"NegativeLeading", {-1, 3, -2}, {1, 2}, 0}, RootCase {"DoubleRoot", {1, 2, 1}, {-1, -1}, 0},
        RootCase {"NoRealRoot", {1, 0, 1}, {}, 0},
        RootCase {"SlightlyNegativeDiscriminantIsClamped", {1, 0, 1.25e-11}, {0, 0}, 0},
        RootCase {"DiscriminantAtMinusToleranceHasNoRoot", {1, 0, 2.5e-11}, {}, 0},
        RootCase {"NoLinearFallback", {1e-11, 1, 1}, {}, 0}),
    CaseName);

// The larger root comes first for {2, -3, 1}, and a double root is reported once, where
// SolveQuadratic reports it twice.
TEST_P(QuadraticRootsTest, RootsInFormulaOrder)
{
    const RootCase& c = GetParam();
    double roots[2] = {NAN, NAN};
    ExpectRoots(c, QuadraticRoots(c.coefficients.data(), roots), roots);
}

// Lowest degree first.
INSTANTIATE_TEST_SUITE_P(Cases, QuadraticRootsTest,
    testing::Values(RootCase {"TwoRoots", {2, -3, 1}, {2, 1}, 0},
        RootCase {"DoubleRootOnce", {1, 2, 1}, {-1}, 0}, RootCase {"NoRealRoot", {1, 0, 1}, {}, 0}),
    CaseName);

// Repeated roots are listed once: x³ - 3x + 2 = (x + 2)(x - 1)² gives -2 and 1, a count of 2.
TEST_P(SolveCubicTest, RootsInFormulaOrder)
{
    const RootCase& c = GetParam();
    double roots[3] = {NAN, NAN, NAN};
    ExpectRoots(c, SolveCubic(c.coefficients.data(), roots), roots);
}

// The cube roots go through the framework's fast logarithm and exponential.
INSTANTIATE_TEST_SUITE_P(Cases, SolveCubicTest,
    testing::Values(RootCase {"ThreeRealRoots", {-6, 11, -6, 1}, {3, 2, 1}, 1e-12},
        RootCase {"OneRealRoot", {-1, 0, 0, 1}, {1}, 1e-9},
        RootCase {"TripleRootAtZero", {0, 0, 0, 1}, {0}, 0},
        RootCase {"DoubleRoot", {2, -3, 0, 1}, {-2, 1}, 1e-9},
        RootCase {"ScaledLeadingCoefficient", {-12, 22, -12, 2}, {3, 2, 1}, 1e-12},
        RootCase {"OneRealRootShifted", {-9, 3, -3, 1}, {3}, 1e-9}),
    CaseName);

TEST_P(SolveQuarticTest, RootsByQuadraticFactor)
{
    const RootCase& c = GetParam();
    double roots[4] = {NAN, NAN, NAN, NAN};
    ExpectRoots(c, SolveQuartic(c.coefficients.data(), roots), roots);
}

// Roots come in pairs, one pair for each quadratic factor. The first case splits into x² - 3x + 2
// and x² - 7x + 12, hence 2, 1 and then 4, 3. A double root shared by both factors appears twice,
// as the 0 of x⁴ - x² does.
INSTANTIATE_TEST_SUITE_P(Cases, SolveQuarticTest,
    testing::Values(RootCase {"FourRealRoots", {24, -50, 35, -10, 1}, {2, 1, 4, 3}, 1e-9},
        RootCase {"DepressedConstantVanishes", {0, 0, -1, 0, 1}, {1, 0, -1, 0}, 1e-9},
        RootCase {"ZeroConstantThroughResolvent", {0, -6, 11, -6, 1}, {1, 0, 3, 2}, 1e-9},
        RootCase {"NoRealRoot", {1, 0, 0, 0, 1}, {}, 0},
        RootCase {"TwoRealRoots", {-3, 0, -2, 0, 1}, {std::sqrt(3.0), -std::sqrt(3.0)}, 1e-9}),
    CaseName);

TEST(SolveQuartic, TorusLikeQuarticRootsSatisfyThePolynomial)
{
    // (x² - 2.2x + 0.85)(x² + 1.4x - 3.2): four real roots in two factors.
    const double c[5] = {0.85 * -3.2, -2.2 * -3.2 + 1.4 * 0.85, 0.85 - 3.2 - 2.2 * 1.4, 1.4 - 2.2, 1};
    double roots[4];
    const int32_t n = SolveQuartic(c, roots);
    ASSERT_EQ(n, 4);
    for (int32_t i = 0; i < n; ++i) {
        const double x = roots[i];
        // Putting each root back into the polynomial, by Horner's rule, makes the check
        // independent of the order of the roots.
        EXPECT_NEAR(c[0] + x * (c[1] + x * (c[2] + x * (c[3] + x * c[4]))), 0, 1e-9) << x;
    }
}

TEST(PolynomialSolvers, HalfPi)
{
    EXPECT_EQ(gHalfPi, std::numbers::pi / 2);
}
