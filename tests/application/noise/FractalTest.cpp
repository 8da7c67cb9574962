/*
 * Checks the fractal sums and products against the same octaves written out by hand. The expected
 * values come from the basis noise at points scaled by the lacunarity, each octave multiplied by
 * its weight; two helpers supply the noise and the scaled point. The noise lattice must be ready
 * first, so it is set up once before the tests. Later tests cover sums that displace their point,
 * and distorted fractals, in which one fractal shifts the point given to another.
 */
#include "application/noise/fractal/Fractal.h"
#include "application/noise/basis/BasisTable.h"
#include "application/noise/fractal/DistortedFractal.h"
#include "application/noise/fractal/FractalSums.h"
#include "application/noise/fractal/Multifractal.h"
#include "application/noise/lattice/LatticeNoise.h"
#include "application/noise/lattice/NoiseLattice.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

class FractalTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitNoiseLattice(); }
};

const C3Vector kPoint(1.3f, -2.6f, 0.75f);

// The basis of entry 1 (gradient noise) at a point.
float b(const C3Vector& p)
{
    return GNoise2(p);
}

C3Vector times(const C3Vector& p, float k, int n)
{
    // Scales by repeated multiplication. Only x and y change, which is enough for a 2D basis; n =
    // 0 returns the point itself.
    C3Vector q = p;
    for (int i = 0; i < n; ++i) {
        q.x *= k;
        q.y *= k;
    }
    return q;
}

} // namespace

TEST_F(FractalTest, NoOctavesGiveTheEmptyResults)
{
    const CFractal f(1, 0.0f, 0.8f, 2.1f);
    const CMultifractal m(0.7f, 0.5f, 1, 0.0f, 0.8f, 2.1f);
    FractalSample s;
    for (auto op : {&CFractal::Fbm, &CFractal::Fbm3, &CFractal::Turbulence, &CFractal::Ridges}) {
        // A start of 5 exposes a method that returns early without writing its result.
        s.value = 5.0f;
        (f.*op)(kPoint, s);
        EXPECT_EQ(s.value, 0.0f);
    }
    for (auto op : {&CMultifractal::Multifractal, &CMultifractal::InvertedMultifractal,
             &CMultifractal::ValueMultifractal, &CMultifractal::ValueRidgedMultifractal,
             &CMultifractal::HeteroTerrain, &CMultifractal::ValueHeteroTerrain,
             &CMultifractal::HybridMultifractal, &CMultifractal::ValueHybridMultifractal}) {
        s.value = 5.0f;
        (m.*op)(kPoint, s);
        EXPECT_EQ(s.value, 0.0f);
    }
    // The cascades are products, so with no octaves they give 1, where the sums give 0.
    m.ValueCascade(kPoint, s);
    EXPECT_EQ(s.value, 1.0f);
    m.ValueCascade3(kPoint, s);
    EXPECT_EQ(s.value, 1.0f);
    EXPECT_EQ(f.Evaluate(kPoint), 0.0f);
    EXPECT_EQ(CascadeValueNoise(kPoint, 0.5f, 2.0f, 0.0f, 0.3f), 1.0f);
    const C3Vector v = VectorValueFbm(kPoint, 2.0f, 0.5f, 0.0f);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
}

TEST_F(FractalTest, FractionalOctavesAddAWeightedRemainder)
{
    const float L = 2.1f;
    const CFractal whole(1, 2.0f, 0.9f, L);
    const CFractal part(1, 2.5f, 0.9f, L);
    FractalSample a;
    FractalSample c;
    whole.Fbm(kPoint, a);
    part.Fbm(kPoint, c);
    // Octave 3 enters with the half that remains of 2.5. As the loop has already rounded up to
    // octaves 0, 1 and 2, 2.5 octaves add more than three whole ones.
    const float third = part.Weight(3) * b(times(kPoint, L, 3)) * 0.5f;
    // The loop runs ceil(2.5) = 3 octaves, then the remainder at the point scaled three times.
    const float loop = a.value + part.Weight(2) * b(times(kPoint, L, 2));
    EXPECT_NEAR(c.value, loop + third, 1e-6f);
    EXPECT_NEAR(part.Evaluate(kPoint), loop + third, 1e-6f);
    // One octave: b at the caller's point.
    const CFractal one(1, 1.0f, 0.9f, L);
    // Weight 0 is 1 and the point is not yet scaled, so one octave equals the basis exactly.
    one.Fbm(kPoint, a);
    EXPECT_EQ(a.value, b(kPoint));
    EXPECT_EQ(one.Evaluate(kPoint), b(kPoint));
    one.Turbulence(kPoint, a);
    EXPECT_EQ(a.value, std::fabs(b(kPoint)));
    // Ridges turn the noise over around 0.5: a value of 0.2 or -0.2 gives 0.3 in both cases.
    one.Ridges(kPoint, a);
    EXPECT_FLOAT_EQ(a.value, 0.5f - std::fabs(b(kPoint)));
    // Octaves beyond the last weight are held at 11.
    const CFractal many(1, 14.5f, 0.9f, L);
    EXPECT_EQ(many.Octaves(), 11.0f);
}

TEST_F(FractalTest, WeightsFollowHAndLacunarity)
{
    CFractal f(0, 7.0f, 0.8f, 2.1f);
    EXPECT_EQ(f.Weight(0), 1.0f);
    // Weight k is the lacunarity to the power -k * H: with 2.1 and 0.8, weight 1 is about 0.552
    // and weight 2 about 0.305.
    for (int k = 1; k < CFractalFunction::kWeights; ++k)
        EXPECT_FLOAT_EQ(f.Weight(k), float(std::pow(2.1, -k * 0.8)));
    float before[CFractalFunction::kWeights];
    for (int k = 0; k < CFractalFunction::kWeights; ++k)
        before[k] = f.Weight(k);
    f.SetH(1.2f);
    EXPECT_EQ(f.Weight(0), 1.0f);
    for (int k = 1; k < CFractalFunction::kWeights; ++k) {
        EXPECT_NE(f.Weight(k), before[k]);
        before[k] = f.Weight(k);
    }
    // H stays at the 1.2 set before, so weight 1 becomes 3 to the power -1.2, about 0.268. The
    // expected value widens 1.2f to double to use the same H as the fractal.
    f.SetLacunarity(3.0f);
    EXPECT_EQ(f.Weight(0), 1.0f);
    for (int k = 1; k < CFractalFunction::kWeights; ++k)
        EXPECT_FLOAT_EQ(f.Weight(k), float(std::pow(3.0, -k * double(1.2f))));
}

TEST_F(FractalTest, StaticWeightsFollowTheirArguments)
{
    const C3Vector p(0.4f, 0.9f, 0.2f);
    // Two whole octaves of entry 1: b(p) + w1 b(L p).
    for (const float H : {0.5f, 1.0f}) {
        // The calls change H and then the lacunarity, so weights kept from an earlier call would
        // fail. For lacunarity 2, weight 1 is about 0.707 at H = 0.5 and 0.5 at H = 1.
        const float expected = GNoise2(p) + float(std::pow(2.0, -double(H))) * GNoise2(times(p, 2.0f, 1));
        EXPECT_NEAR(StaticWeightFbm(p, 1, H, 2.0f, 2.0f), expected, 1e-6f) << H;
    }
    EXPECT_NEAR(
        StaticWeightFbm(p, 1, 1.0f, 3.0f, 2.0f), GNoise2(p) + GNoise2(times(p, 3.0f, 1)) / 3.0f, 1e-6f);
    // Half an octave has no whole one to run, so just the remainder is left, taken at the unscaled
    // point.
    EXPECT_EQ(StaticWeightFbm(p, 1, 1.0f, 3.0f, 0.5f), GNoise2(p) * 0.5f);
    EXPECT_EQ(StaticWeightFbm3(p, 1, 1.0f, 3.0f, 1.0f), GNoise3(p));
}

TEST_F(FractalTest, CascadesAndSumsFollowTheirOctaves)
{
    const float L = 2.0f;
    // The arguments are offset, basis entry, octaves, H and lacunarity, so weight 1 is 0.5. The
    // hybrid below takes its gain as an extra second argument.
    const CMultifractal m(0.6f, 1, 2.0f, 1.0f, L);
    FractalSample s;
    m.Multifractal(kPoint, s);
    const float b0 = b(kPoint);
    const float b1 = b(times(kPoint, L, 1));
    // The offset is added after weighting: noise of 0.2 and then 0.4 gives 0.8 * (0.4 * 0.5 + 0.6)
    // = 0.64.
    EXPECT_NEAR(s.value, (b0 + 0.6f) * (b1 * m.Weight(1) + 0.6f), 1e-6f);
    m.InvertedMultifractal(kPoint, s);
    EXPECT_NEAR(s.value, ((1 - b0) + 0.6f) * ((1 - b1) * m.Weight(1) + 0.6f), 1e-6f);
    m.HeteroTerrain(kPoint, s);
    const float v0 = b0 + 0.6f;
    // Here the offset is added before weighting, and each step grows with the height so far: the
    // same noise gives 0.8 + 0.8 * 1.0 * 0.5 = 1.2.
    EXPECT_NEAR(s.value, v0 + v0 * (b1 + 0.6f) * m.Weight(1), 1e-6f);
    const CMultifractal hybrid(0.6f, 0.8f, 1, 2.0f, 1.0f, L);
    hybrid.HybridMultifractal(kPoint, s);
    EXPECT_NEAR(s.value, v0 + v0 * 0.8f * (b1 + 0.6f) * hybrid.Weight(1), 1e-6f);

    const float n0 = 2.0f * CRandom::noise_(double(kPoint.x), double(kPoint.y)) - 1.0f;
    const C3Vector q = times(kPoint, L, 1);
    const float n1 = 2.0f * CRandom::noise_(double(q.x), double(q.y)) - 1.0f;
    EXPECT_NEAR(CascadeValueNoise(kPoint, 0.5f, L, 2.0f, 0.3f), (0.3f + n0) * (0.3f + n1 * 0.5f), 1e-6f);
    const C3Vector v = VectorValueFbm(kPoint, L, 0.5f, 1.0f);
    // This sum scales the point before its first octave, so one octave equals the noise at q. The
    // cascade above starts at the unscaled point.
    EXPECT_EQ(v.x, VectorValueNoise(q).x);
    EXPECT_EQ(v.y, VectorValueNoise(q).y);
}

TEST_F(FractalTest, EvaluateVectorMovesItsPointWithinAndBetweenOctaves)
{
    const float L = 2.0f;
    const CFractalFunction f(1, 2.0f, 1.0f, L);
    const C3Vector r = f.EvaluateVector(kPoint);
    const C3Vector p0 = kPoint;
    // The shifts of 5.5 in x and 10.5 in y, made between the components of the first octave, stay
    // in place when the point is scaled: (1.3, -2.6) goes on to (13.6, 15.8).
    const C3Vector p1((p0.x + 5.5f) * L, (p0.y + 10.5f) * L, p0.z * L);
    auto at = [](float x, float y) { return GNoise2(C3Vector(x, y, 0.0f)); };
    const float w = f.Weight(1);
    EXPECT_NEAR(r.x, at(p0.x, p0.y) + w * at(p1.x, p1.y), 1e-6f);
    EXPECT_NEAR(r.y, at(p0.x + 5.5f, p0.y) + w * at(p1.x + 5.5f, p1.y), 1e-6f);
    EXPECT_NEAR(r.z, at(p0.x + 5.5f, p0.y + 10.5f) + w * at(p1.x + 5.5f, p1.y + 10.5f), 1e-6f);
}

TEST_F(FractalTest, DistortedFractalDisplacesTheMainFractal)
{
    std::unique_ptr<CDistortedFractal> none;
    ASSERT_EQ(CDistortedFractal::Make(none, 0.0f, 2.0f, 1, 3.0f, 1.0f, 2.0f), kErrNone);
    const CFractalFunction main(1, 3.0f, 1.0f, 2.0f);
    EXPECT_EQ(none->Evaluate(kPoint), main.Evaluate(kPoint));

    // Size 0 keeps the amount and samples the distortion at (0.5, 0.5, 0.5) and (10.5, 0.5, 0.5).
    std::unique_ptr<CDistortedFractal> flat;
    ASSERT_EQ(CDistortedFractal::Make(flat, 0.25f, 0.0f, 1, 3.0f, 1.0f, 2.0f), kErrNone);
    EXPECT_EQ(flat->Amount(), 0.25f);
    EXPECT_EQ(flat->DistortionScale(), 0.0f);
    const float dx = main.Evaluate(C3Vector(0.5f, 0.5f, 0.5f));
    const float dy = main.Evaluate(C3Vector(10.5f, 0.5f, 0.5f));
    // Both points use the same dx and dy, since at size 0 the place where the distortion is
    // sampled no longer depends on the point.
    for (const C3Vector& p : {kPoint, C3Vector(7.0f, 3.0f, 1.0f)})
        EXPECT_EQ(flat->Evaluate(p), main.Evaluate(C3Vector(p.x + dx * 0.25f, p.y + dy * 0.25f, p.z)));

    std::unique_ptr<CDistortedFractal> sized;
    ASSERT_EQ(CDistortedFractal::Make(sized, 0.5f, 2.0f, 0, 2.0f, 0.5f, 1, 4.0f, 1.5f, 2.0f), kErrNone);
    // The stored amount is the given amount times the size, 0.5 * 2 = 1, and the scale is one over
    // the size. Size 0 above is the exception, with no division and the amount kept.
    EXPECT_EQ(sized->Amount(), 1.0f);
    EXPECT_EQ(sized->DistortionScale(), 0.5f);
    EXPECT_EQ(sized->Distortion()->Octaves(), 2.0f);
    EXPECT_EQ(sized->Main()->Octaves(), 4.0f);
    // With a single set of settings both fractals take the same basis, though Make had given them
    // entries 0 and 1.
    sized->Set(0.5f, 4.0f, 1, 3.0f, 1.0f, 2.0f);
    EXPECT_EQ(sized->Amount(), 2.0f);
    EXPECT_EQ(sized->Distortion()->Basis(), sized->Main()->Basis());
    EXPECT_TRUE(std::isfinite(sized->Evaluate3(kPoint)));
}

TEST_F(FractalTest, DistortedSumsLeaveTheirArgumentsAlone)
{
    const C3Vector p(2.5f, 1.25f, 0.5f);
    const float first = DistortedValueFbm(p, 0.8f, 3.0f, 2.0f, 0.3f, 0.1f, 0.5f);
    // A call that moved the caller's point would make this second result differ from the first.
    EXPECT_EQ(DistortedValueFbm(p, 0.8f, 3.0f, 2.0f, 0.3f, 0.1f, 0.5f), first);
    const float q = DistortedWarpedFbm(p, 0.8f, 3.0f, 1.0f, 0.0f, 0.5f, 0.0f);
    EXPECT_EQ(q, 0.5f);
}
