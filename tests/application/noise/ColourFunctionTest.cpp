/*
 * Checks that colour functions are created whole or not at all, that their colours stay within 0
 * to 1, and that their arithmetic matches the same steps written out by hand. One list of makers
 * builds the fractal-based functions through their own Make and hands them over as CTexFuncBase,
 * so the memory and range tests treat them alike. Evaluate works on a FractalSample, whose colour
 * and value are then inspected. The noise lattice is set up once for the fixture's tests; folding
 * and matrices are tested outside the fixture.
 */
#include "application/noise/colour/ColoredDblDistrtGeneralFractal_2.h"
#include "application/noise/colour/ColoredDistortedGeneralFractal_2.h"
#include "application/noise/colour/ColoredGeneralFractal.h"
#include "application/noise/colour/MultiGrey_2.h"
#include "application/noise/colour/Painterly_2.h"
#include "application/noise/colour/RGBN_DfBm_2.h"
#include "application/noise/colour/RGBN_fBm_2.h"
#include "application/noise/colour/RGB_DfBm_2.h"
#include "application/noise/colour/RGB_fBm_2.h"
#include "application/noise/fractal/FractalFunction.h"
#include "application/noise/fractal/FractalSums.h"
#include "application/noise/lattice/NoiseLattice.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class ColourFunctionTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitNoiseLattice(); }
};

const C3Vector kPoint(0.8f, 1.9f, 0.4f);

// Both ends are allowed. A component that is not a number fails too, since its comparisons are
// false.
void expectUnit(const C3dColor& c)
{
    for (float v : {c.x, c.y, c.z}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}

// One maker of each colour function built from fractals, with its name.
struct SColourMaker {
    const char* name;
    std::function<int32_t(std::unique_ptr<CTexFuncBase>&)> make;
};

// Make needs a pointer of the exact type, so the object is built in one and moved to the base
// pointer on success. On failure out keeps what it held. The arguments keep their deduced types,
// so their number and their int or float kind choose the overload of Make.
template<typename T, typename... Args> int32_t MakeAs(std::unique_ptr<CTexFuncBase>& out, Args... args)
{
    std::unique_ptr<T> made;
    const int32_t code = T::Make(made, args...);
    if (code == kErrNone)
        out = std::move(made);
    return code;
}

std::vector<SColourMaker> ColourMakers()
{
    using Distorted = CColoredDistortedGeneralFractal_2;
    using Double = CColoredDblDistrtGeneralFractal_2;
    return {
        {"RGB_DfBm_2", [](auto& out) { return MakeAs<CRGB_DfBm_2>(out, 0.2f, 1.0f, 1, 3.0f, 0.9f, 2.0f); }},
        {"RGBN_DfBm_2", [](auto& out) { return MakeAs<CRGBN_DfBm_2>(out, 0.2f, 1.0f, 1, 3.0f, 0.9f, 2.0f); }},
        {"distorted, one set",
            [](auto& out) {
                // The settings of a fractal come as a basis entry, an octave count and H, here 1,
                // 3 and 0.9, and the lacunarity closes the list. The longer forms below put
                // further sets before that last value.
                return MakeAs<Distorted>(out, 0.5f, 0.5f, 2.0f, 0.3f, 2.0f, 1, 3.0f, 0.9f, 2.0f);
            }},
        {"distorted, two sets",
            [](auto& out) {
                return MakeAs<Distorted>(
                    out, 0.5f, 0.5f, 2.0f, 0.3f, 2.0f, 1, 3.0f, 0.9f, 0, 2.0f, 0.5f, 2.0f);
            }},
        {"distorted, three sets",
            [](auto& out) {
                return MakeAs<Distorted>(
                    out, 0.5f, 0.5f, 2.0f, 0.3f, 2.0f, 1, 3.0f, 0.9f, 0, 2.0f, 0.5f, 3, 2.0f, 0.7f, 2.0f);
            }},
        {"double distorted, one set",
            [](auto& out) { return MakeAs<Double>(out, 0.5f, 0.5f, 2.0f, 0.3f, 2.0f, 1, 3.0f, 0.9f, 2.0f); }},
        {"double distorted, two sets",
            [](auto& out) {
                return MakeAs<Double>(out, 0.5f, 0.5f, 2.0f, 0.3f, 2.0f, 1, 3.0f, 0.9f, 0, 2.0f, 0.5f, 2.0f);
            }},
        {"coloured",
            [](auto& out) {
                return MakeAs<CColoredGeneralFractal>(out, 0.5f, 0.25f, 0.0f, 1, 3.0f, 0.9f, 2.0f);
            }},
    };
}

} // namespace

// Each part (the function, its fractals, a distorted fractal's own two, an inner function) is a
// request of its own: a refusal of any gives the memory error and no function, never one with a
// part missing.
TEST_F(ColourFunctionTest, AColourFunctionMadeWithEachRequestRefusedInTurnComesWholeOrNotAtAll)
{
    for (const SColourMaker& maker : ColourMakers()) {
        SCOPED_TRACE(maker.name);
        bool madeUnrefused = false;
        // Request n is the one refused. A function that needs three requests fails for n = 1, 2
        // and 3, then comes whole at n = 4, where nothing was refused and the loop ends.
        for (uint32_t n = 1; n < 20 && !madeUnrefused; ++n) {
            SCOPED_TRACE(n);
            std::unique_ptr<CTexFuncBase> function;
            CMemPool::Data()->FailRequests(n, 0);
            const int32_t code = maker.make(function);
            // The count is read before FailRequests is called again, and refusals are switched off
            // before the function is evaluated or the next one is made.
            madeUnrefused = CMemPool::Data()->RefusedRequests() == 0;
            CMemPool::Data()->FailRequests(0, 0);
            if (madeUnrefused) {
                ASSERT_EQ(code, kErrNone);
                ASSERT_NE(function, nullptr);
                FractalSample s;
                function->Evaluate(kPoint, s);
                expectUnit(s.colour);
            } else {
                EXPECT_EQ(code, kErrMemory);
                EXPECT_EQ(function, nullptr);
            }
        }
        // Fails if a function was still being refused at n = 19, because its successful creation
        // would then never have been checked.
        EXPECT_TRUE(madeUnrefused);
    }
}

TEST(FoldUnit, ReflectsIntoTheUnitRange)
{
    struct Case {
        float in;
        float out;
    };
    // The fold is a zigzag of period 2 that ignores the sign: 1.3 gives 2 - 1.3 = 0.7, and -5.75
    // becomes 5.75, then 1.75 after taking off 4, then 0.25.
    for (const Case& c : {Case {1.3f, 0.7f}, Case {2.3f, 0.3f}, Case {-0.4f, 0.4f}, Case {1.0f, 1.0f},
             Case {0.25f, 0.25f}, Case {3.0f, 1.0f}, Case {4.0f, 0.0f}, Case {-5.75f, 0.25f}})
        EXPECT_NEAR(FoldUnit(c.in, 1.0f), c.out, 1e-6f) << c.in;
}

TEST(TexFuncBase, MatricesRotateRowVectors)
{
    CTexFuncBase::Matrix3 x;
    CTexFuncBase::Matrix3 y;
    CTexFuncBase::Matrix3 z;
    // The float quarter turn is not exact, so the cosines are only nearly zero and the results are
    // compared with a tolerance.
    const float quarter = float(M_PI / 2);
    CTexFuncBase::RotationX(quarter, x);
    CTexFuncBase::RotationY(quarter, y);
    CTexFuncBase::RotationZ(quarter, z);
    // Row vectors: (0, 1, 0) about x goes to (0, cos, sin) = z; about z (1, 0, 0) goes to y.
    C3Vector r = CTexFuncBase::TransformRow(C3Vector(0, 1, 0), x);
    EXPECT_NEAR(r.z, 1.0f, 1e-6f);
    r = CTexFuncBase::TransformRow(C3Vector(1, 0, 0), z);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    // About y the x axis goes to minus z, which fixes the direction of this rotation.
    r = CTexFuncBase::TransformRow(C3Vector(1, 0, 0), y);
    EXPECT_NEAR(r.z, -1.0f, 1e-6f);
    // The product may be written over its first factor.
    CTexFuncBase::Matrix3 m;
    CopyMatrix3(x, m);
    CTexFuncBase::MultiplyMatrix(m, z, m);
    CTexFuncBase::Matrix3 expected;
    CTexFuncBase::MultiplyMatrix(x, z, expected);
    // Exact equality is meant, as both products do the same arithmetic. If an entry of m were
    // overwritten while still needed as a factor, later entries would differ.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(m[i][j], expected[i][j]);
}

TEST_F(ColourFunctionTest, MultiGreyAddsItsCascade)
{
    FractalSample s;
    // Evaluate adds to the value it finds, so a start other than zero shows whether that value is
    // kept.
    s.value = 0.37f;
    s.colour = {0.1f, 0.2f, 0.3f};
    // With a second argument of 0 nothing is added, and the value stays exactly as it was.
    const CMultiGrey_2 none(0.3f, 0.0f, 0.4f);
    none.Evaluate(kPoint, s);
    EXPECT_EQ(s.value, 0.37f);
    const CMultiGrey_2 grey(0.3f, 0.5f, 0.4f);
    grey.Evaluate(kPoint, s);
    // The displacement is sampled at the point scaled by 0.3 and is applied to x and y alone,
    // again times 0.3; z goes on unchanged. The second argument of 0.5 appears below as a factor
    // of 50 on the cascade.
    const C3Vector d
        = VectorValueFbm(C3Vector(0.3f * kPoint.x, 0.3f * kPoint.y, 0.3f * kPoint.z), 3.1f, 0.35f, 5.0f);
    const float c = CascadeValueNoise(
        C3Vector(kPoint.x + 0.3f * d.x, kPoint.y + 0.3f * d.y, kPoint.z), 0.4f, 2.7f, 5.0f, 0.15f);
    EXPECT_FLOAT_EQ(s.value, 0.37f + 50.0f * c);
    EXPECT_EQ(s.colour, (C3dColor {0.1f, 0.2f, 0.3f}));
}

TEST_F(ColourFunctionTest, ZeroAngleFactorPassesTheColourVector)
{
    std::unique_ptr<CColoredGeneralFractal> coloured;
    ASSERT_EQ(CColoredGeneralFractal::Make(coloured, 0.5f, 0.25f, 0.0f, 1, 3.0f, 0.9f, 2.0f), kErrNone);
    // Built with the same settings as the coloured function's fractal, so its vector is the one
    // expected inside. A component of 3 would give 3 * 0.25 + 0.5 = 1.25, which folds to 0.75.
    const CFractalFunction f(1, 3.0f, 0.9f, 2.0f);
    FractalSample s;
    coloured->Evaluate(kPoint, s);
    const C3Vector v = f.EvaluateVector(kPoint);
    EXPECT_FLOAT_EQ(s.colour.x, FoldUnit(v.x * 0.25f + 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(s.colour.z, FoldUnit(v.z * 0.25f + 0.5f, 1.0f));
}

TEST_F(ColourFunctionTest, PlainColoursClampAndABlackNormalisedColourIsZero)
{
    FractalSample s;
    std::unique_ptr<CRGB_fBm_2> plain;
    ASSERT_EQ(CRGB_fBm_2::Make(plain, 0.5f, 4.0f, 1, 3.0f, 0.9f, 2.0f), kErrNone);
    plain->Evaluate(kPoint, s);
    expectUnit(s.colour);
    std::unique_ptr<CRGBN_fBm_2> black;
    // Offset and gain of 0 make a vector of length 0. Dividing by that length would give
    // components that are not numbers, so exact black is required.
    ASSERT_EQ(CRGBN_fBm_2::Make(black, 0.0f, 0.0f, 1, 3.0f, 0.9f, 2.0f), kErrNone);
    black->Evaluate(kPoint, s);
    EXPECT_EQ(s.colour, (C3dColor {0.0f, 0.0f, 0.0f}));
    std::unique_ptr<CRGBN_fBm_2> unit;
    ASSERT_EQ(CRGBN_fBm_2::Make(unit, 0.0f, 1.0f, 1, 3.0f, 0.9f, 2.0f), kErrNone);
    unit->Evaluate(kPoint, s);
    const C3Vector v = CFractalFunction(1, 3.0f, 0.9f, 2.0f).EvaluateVector(kPoint);
    // The vector is brought to length 1 before the clamp, and negative components end at 0: (-3,
    // 4, 0) becomes (-0.6, 0.8, 0) and then (0, 0.8, 0).
    const float k = 1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    EXPECT_FLOAT_EQ(s.colour.x, std::fmin(std::fmax(v.x * k, 0.0f), 1.0f));
}

TEST_F(ColourFunctionTest, EveryColourFunctionStaysInTheUnitCube)
{
    // Owns the functions while the list below holds bare pointers to them, so it must live as long
    // as that list is used.
    std::vector<std::unique_ptr<CTexFuncBase>> made;
    for (const SColourMaker& maker : ColourMakers()) {
        std::unique_ptr<CTexFuncBase> function;
        ASSERT_EQ(maker.make(function), kErrNone) << maker.name;
        made.push_back(std::move(function));
    }
    const CPainterly_2 h(0.5f, 1.5f, 0.3f, 0.01f);
    std::vector<const CTexFuncBase*> all {&h};
    for (const auto& function : made)
        all.push_back(function.get());
    for (float x = -3.0f; x < 3.0f; x += 0.77f)
        for (const CTexFuncBase* fn : all) {
            // A new sample for each call keeps one function's output from reaching the next. The
            // value must read 0 afterwards: these functions deliver colour only.
            FractalSample s;
            s.colour = {0.5f, 0.5f, 0.5f};
            fn->Evaluate(C3Vector(x, 0.6f * x + 1.0f, 0.3f), s);
            expectUnit(s.colour);
            EXPECT_EQ(s.value, 0.0f);
        }
}
