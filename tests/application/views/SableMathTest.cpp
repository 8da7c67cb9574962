/*
 * Checks the scalar helpers of CSableMath against values worked by hand, against each other and
 * against the tables in SableTables. The split cases come from a table of inputs, while the other
 * tests call the helpers directly with edge values. The noise test builds its expected results
 * from the same tables the helpers are compared with, so it proves how the keys are chained, not
 * what the entries are. The last test looks the functions up by their mangled names in the running
 * program, which ties names, signatures and addresses together. The tests share no state and may
 * run in any order.
 */
#include "application/views/SableMath.h"

#include "platform/sable/SableTables.h"

#include <cmath>
#include <cstdint>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// One input with the whole cell and the fraction expected from it, so that cell + fraction gives x
// again: -2.5 is -3 + 0.5.
struct SplitCase {
    double x;
    int32_t cell;
    double fraction;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter;
// without it a failure would show the struct as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << "split1_(" << c.x << ")";
}

class SableMathSplit : public testing::TestWithParam<SplitCase> { };

TEST_P(SableMathSplit, CellAndFractionInBothPrecisions)
{
    // The outputs start at -9 and 99, which no table row expects, so an output that split1_ leaves
    // unwritten fails the comparison.
    const SplitCase& c = GetParam();
    double fd = -9.0;
    float ff = -9.0f;
    int32_t id = 99;
    int32_t iff = 99;
    CSableMath::split1_(c.x, fd, id);
    CSableMath::split1_(c.x, ff, iff);
    EXPECT_EQ(id, c.cell);
    EXPECT_EQ(fd, c.fraction);
    EXPECT_EQ(iff, c.cell);
    // Exact comparison holds in float too, because the fractions 0, 0.5, 0.75 and 1 are all exact
    // in binary.
    EXPECT_EQ(ff, float(c.fraction));
    double fx = 0, fy = 0;
    int32_t ix = 0, iy = 0;
    // The second coordinate is fixed at 2.25, whose fraction 0.25 occurs in no table row, so
    // swapped x and y outputs would be noticed.
    CSableMath::split2_(c.x, 2.25, fx, fy, ix, iy);
    EXPECT_EQ(ix, c.cell);
    EXPECT_EQ(fx, c.fraction);
    EXPECT_EQ(iy, 2);
    EXPECT_EQ(fy, 0.25);
}

// A negative whole number lands on the cell below with fraction 1.
INSTANTIATE_TEST_SUITE_P(Table, SableMathSplit,
    testing::Values(SplitCase {-2.0, -3, 1.0}, SplitCase {-2.5, -3, 0.5}, SplitCase {2.5, 2, 0.5},
        SplitCase {0.0, 0, 0.0}, SplitCase {-0.25, -1, 0.75}));

TEST(SableMath, MultiplyHigh)
{
    // The result is the upper 32 bits of the 64-bit product. -1 * 1 has all upper bits set, which
    // reads as -1; 2^30 * 8 is 2^33, whose upper half is 2; INT32_MIN squared is 2^62, which
    // leaves 2^30.
    EXPECT_EQ(CSableMath::mulhw_(-1, 1), -1);
    EXPECT_EQ(CSableMath::mulhw_(0x40000000, 8), 2);
    EXPECT_EQ(CSableMath::mulhw_(INT32_MIN, INT32_MIN), 0x40000000);
    // Unsigned, 0xFFFFFFFF * 2 is 0x1FFFFFFFE with upper half 1. A signed multiply would take the
    // first factor as -1 and give a different upper half.
    EXPECT_EQ(CSableMath::mulhwu_(0xFFFFFFFFu, 2u), 1u);
    EXPECT_EQ(CSableMath::mulhwu_(0xFFFFFFFFu, 0xFFFFFFFFu), 0xFFFFFFFEu);
}

TEST(SableMath, ShapingFunctionsAtTheirEdges)
{
    // The value comes first, then the low and the high edge. Both edges are hit exactly, and 0.5
    // lies below the range to show that the result is clamped at 0.
    EXPECT_EQ(CSableMath::smoothstep_(1.0f, 1.0f, 3.0f), 0.0f);
    EXPECT_EQ(CSableMath::smoothstep_(3.0f, 1.0f, 3.0f), 1.0f);
    EXPECT_EQ(CSableMath::smoothstep_(2.0f, 1.0f, 3.0f), 0.5f);
    EXPECT_EQ(CSableMath::smoothstep_(0.5f, 1.0f, 3.0f), 0.0f);
    // The edge itself belongs to the upper side: 2.0 against edge 2.0 gives the last argument, 1.9
    // the one before it.
    EXPECT_EQ(CSableMath::step_(2.0f, 2.0f, -1.0f, 5.0f), 5.0f);
    EXPECT_EQ(CSableMath::step_(1.9f, 2.0f, -1.0f, 5.0f), -1.0f);
    // The interval includes its start 1 and excludes its end 2. Inside, the result is 3, the
    // difference of the last two arguments 4 and 1; outside it is 0 and not the 1.
    for (float x : {1.0f, 1.5f, 1.99f})
        EXPECT_EQ(CSableMath::pulse_(x, 1.0f, 2.0f, 1.0f, 4.0f), 3.0f) << x;
    for (float x : {0.99f, 2.0f, 3.0f})
        EXPECT_EQ(CSableMath::pulse_(x, 1.0f, 2.0f, 1.0f, 4.0f), 0.0f) << x;
    EXPECT_EQ(CSableMath::bstep_(5.0f, 0.0f, 2.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(CSableMath::bstep_(-5.0f, 0.0f, 2.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(CSableMath::bstep_(1.0f, 0.0f, 2.0f, 0.0f, 1.0f), 0.5f);
    // The two differ in how they use the exponent: gammai_ raises 4 to 0.5, gamma_ raises 4 to 1 /
    // 2.0, and both give 2.
    EXPECT_DOUBLE_EQ(CSableMath::gammai_(4.0, 0.5), 2.0);
    EXPECT_DOUBLE_EQ(CSableMath::gamma_(4.0, 2.0), 2.0);
    // The exponent comes out a hair below 1, so the result is not exactly 0.25. The exact
    // comparison pins this rounding; replacing the product by 1 would fail.
    EXPECT_EQ(CSableMath::bias_(0.25, 0.5), std::pow(0.25, -1.0 * -0.9999999999999997));
}

TEST(SableMath, GainTakesTheSecondBranchAtOneHalf)
{
    // At 0.5 the upper half applies, mirrored from 1, with bias_ taken at 1.0; at 0.25 the lower
    // half applies, with bias_ taken at twice the input, 0.5. Both use 1 - g.
    for (double g : {0.2, 0.5, 0.8}) {
        EXPECT_EQ(CSableMath::gain_(0.5, g), 1.0 - CSableMath::bias_(1.0, 1.0 - g) * 0.5) << g;
        EXPECT_EQ(CSableMath::gain_(0.25, g), CSableMath::bias_(0.5, 1.0 - g) * 0.5) << g;
    }
}

TEST(SableMath, SincIsOneAtZeroAndZeroAtWholeNumbers)
{
    EXPECT_EQ(CSableMath::sinc_(0.0), 1.0);
    EXPECT_EQ(CSableMath::sinc_(0.0f), 1.0f);
    // With two arguments a zero in either place gives 1, so the division by zero has to be avoided
    // for both.
    EXPECT_EQ(CSableMath::sinc_(0.0, 3.0), 1.0);
    EXPECT_EQ(CSableMath::sinc_(2.0f, 0.0f), 1.0f);
    // The sine of pi in double is about 1e-16 and not 0, hence a tolerance. At 0.5 the value is
    // sin(pi/2) / (pi/2), which is 2/pi or about 0.63662.
    EXPECT_NEAR(CSableMath::sinc_(1.0), 0.0, 1e-15);
    EXPECT_NEAR(CSableMath::sinc_(0.5), 2.0 / 3.14159265358979323846, 1e-15);
    EXPECT_NEAR(CSableMath::sinc_(0.5f, 1.0f), 0.63662f, 1e-5f);
}

TEST(SableMath, NoiseChainsTheKeysThroughTheByteTable)
{
    const uint8_t* p = SableTables::uiun();
    bool seen[256] = {};
    // 256 entries that cover all 256 byte values must hold each value exactly once, so the table
    // is a permutation.
    for (int i = 0; i < 256; ++i)
        seen[p[i]] = true;
    for (bool s : seen)
        ASSERT_TRUE(s);
    // Keys past the table wrap by their low 8 bits: 256 reads entry 0 and 0xFFFFFFFF reads entry
    // 255.
    for (uint32_t i : {0u, 7u, 255u, 256u, 0xFFFFFFFFu}) {
        EXPECT_EQ(CSableMath::uiunoise_(i), p[i & 255]);
        // Each further key is added to the byte found before and masked again. If the first byte
        // were 10, a second key of 300 would give 310 & 255 = 54 as the next index.
        const uint32_t h2 = (p[i & 255] + 300u) & 255;
        const uint32_t h3 = (p[h2] + 9u) & 255;
        EXPECT_EQ(CSableMath::uiunoise_(i, 300u), p[h2]);
        EXPECT_EQ(CSableMath::uiunoise_(i, 300u, 9u), p[h3]);
        // The float versions walk the same chain through the byte table and use their own table
        // only for the last lookup, so they share h2 and h3 with uiunoise_.
        EXPECT_EQ(CSableMath::urunoise_(i), SableTables::urun()[i & 255]);
        EXPECT_EQ(CSableMath::urgnoise_(i, 300u), SableTables::urgn()[h2]);
        EXPECT_EQ(CSableMath::srgnoise_(i, 300u, 9u), SableTables::srgn()[h3]);
        EXPECT_EQ(CSableMath::urunoise_(i, 300u, 9u), SableTables::urun()[h3]);
        EXPECT_EQ(CSableMath::urgnoise_(i), SableTables::urgn()[i & 255]);
        EXPECT_EQ(CSableMath::srgnoise_(i), SableTables::srgn()[i & 255]);
        EXPECT_EQ(CSableMath::urunoise_(i, 300u), SableTables::urun()[h2]);
        EXPECT_EQ(CSableMath::urgnoise_(i, 300u, 9u), SableTables::urgn()[h3]);
        EXPECT_EQ(CSableMath::srgnoise_(i, 300u), SableTables::srgn()[h2]);
    }
    // The ranges differ at their lower ends: urun starts at 0 inclusive, srgn may reach -1, and
    // urgn must stay above -1. All three stay below 1.
    for (int i = 0; i < 256; ++i) {
        ASSERT_GE(SableTables::urun()[i], 0.0f);
        ASSERT_LT(SableTables::urun()[i], 1.0f);
        ASSERT_GE(SableTables::srgn()[i], -1.0f);
        ASSERT_LT(SableTables::srgn()[i], 1.0f);
        ASSERT_GT(SableTables::urgn()[i], -1.0f);
        ASSERT_LT(SableTables::urgn()[i], 1.0f);
    }
}

struct Export {
    const char* name;
    void* address;
};

// Deduces the function pointer type, so one helper serves every signature. An overloaded name must
// be cast to one signature first, since F cannot be deduced from an overload set.
template<class F> void* Address(F f)
{
    return reinterpret_cast<void*>(f);
}

TEST(SableMath, EveryExportResolvesByNameInTheRunningProgram)
{
    using M = CSableMath;
    // The names follow the Itanium C++ ABI: the lengths 10 and 5 precede CSableMath and bias_, E
    // closes the nested name, and the parameter types follow, d double, f float, i int, j unsigned
    // int, R a reference. A changed parameter type therefore changes the name and the lookup
    // fails.
    const Export exports[] = {
        {"_ZN10CSableMath5bias_Edd", Address(&M::bias_)},
        {"_ZN10CSableMath6bstep_Efffff", Address(&M::bstep_)},
        {"_ZN10CSableMath5gain_Edd", Address(&M::gain_)},
        {"_ZN10CSableMath6gamma_Edd", Address(&M::gamma_)},
        {"_ZN10CSableMath7gammai_Edd", Address(&M::gammai_)},
        {"_ZN10CSableMath6mulhw_Eii", Address(&M::mulhw_)},
        {"_ZN10CSableMath7mulhwu_Ejj", Address(&M::mulhwu_)},
        {"_ZN10CSableMath6pulse_Efffff", Address(&M::pulse_)},
        {"_ZN10CSableMath5sinc_Ef", Address(static_cast<float (*)(float)>(&M::sinc_))},
        {"_ZN10CSableMath5sinc_Eff", Address(static_cast<float (*)(float, float)>(&M::sinc_))},
        {"_ZN10CSableMath5sinc_Ed", Address(static_cast<double (*)(double)>(&M::sinc_))},
        {"_ZN10CSableMath5sinc_Edd", Address(static_cast<double (*)(double, double)>(&M::sinc_))},
        {"_ZN10CSableMath11smoothstep_Efff", Address(&M::smoothstep_)},
        {"_ZN10CSableMath7split1_EdRfRi",
            Address(static_cast<void (*)(double, float&, int32_t&)>(&M::split1_))},
        {"_ZN10CSableMath7split1_EdRdRi",
            Address(static_cast<void (*)(double, double&, int32_t&)>(&M::split1_))},
        {"_ZN10CSableMath7split2_EddRfS0_RiS1_",
            Address(static_cast<void (*)(double, double, float&, float&, int32_t&, int32_t&)>(&M::split2_))},
        {"_ZN10CSableMath7split2_EddRdS0_RiS1_",
            Address(
                static_cast<void (*)(double, double, double&, double&, int32_t&, int32_t&)>(&M::split2_))},
        {"_ZN10CSableMath9srgnoise_Ej", Address(static_cast<float (*)(uint32_t)>(&M::srgnoise_))},
        {"_ZN10CSableMath9srgnoise_Ejj", Address(static_cast<float (*)(uint32_t, uint32_t)>(&M::srgnoise_))},
        {"_ZN10CSableMath9srgnoise_Ejjj",
            Address(static_cast<float (*)(uint32_t, uint32_t, uint32_t)>(&M::srgnoise_))},
        {"_ZN10CSableMath5step_Effff", Address(&M::step_)},
        {"_ZN10CSableMath9uiunoise_Ej", Address(static_cast<uint32_t (*)(uint32_t)>(&M::uiunoise_))},
        {"_ZN10CSableMath9uiunoise_Ejj",
            Address(static_cast<uint32_t (*)(uint32_t, uint32_t)>(&M::uiunoise_))},
        {"_ZN10CSableMath9uiunoise_Ejjj",
            Address(static_cast<uint32_t (*)(uint32_t, uint32_t, uint32_t)>(&M::uiunoise_))},
        {"_ZN10CSableMath9urgnoise_Ej", Address(static_cast<float (*)(uint32_t)>(&M::urgnoise_))},
        {"_ZN10CSableMath9urgnoise_Ejj", Address(static_cast<float (*)(uint32_t, uint32_t)>(&M::urgnoise_))},
        {"_ZN10CSableMath9urgnoise_Ejjj",
            Address(static_cast<float (*)(uint32_t, uint32_t, uint32_t)>(&M::urgnoise_))},
        {"_ZN10CSableMath9urunoise_Ej", Address(static_cast<float (*)(uint32_t)>(&M::urunoise_))},
        {"_ZN10CSableMath9urunoise_Ejj", Address(static_cast<float (*)(uint32_t, uint32_t)>(&M::urunoise_))},
        {"_ZN10CSableMath9urunoise_Ejjj",
            Address(static_cast<float (*)(uint32_t, uint32_t, uint32_t)>(&M::urunoise_))},
    };
    // Guards the list itself, so that a row dropped by accident does not pass unnoticed.
    ASSERT_EQ(std::size(exports), 30u);
    // A null path gives a handle to the running program itself. dlsym finds a function there only
    // if it is in a dynamic symbol table, so a build that does not export these symbols fails
    // below.
    void* self = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(self, nullptr);
    for (const Export& e : exports) {
        void* found = dlsym(self, e.name);
        EXPECT_NE(found, nullptr) << e.name;
        // Finding the name is not enough: it must lead to the same function that C++ code in this
        // test would call, not to a second copy.
        EXPECT_EQ(found, e.address) << e.name;
    }
    dlclose(self);
}

} // namespace
