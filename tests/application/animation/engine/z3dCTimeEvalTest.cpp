/*
 * Checks how evaluators blend the values of two keys, linearly for numbers and vectors and along
 * an arc for rotations. Most tests fill an evaluation record by hand and pass it straight to an
 * evaluator's shared instance, so a single blend is tested without a timeline; one test runs the
 * same path through a timeline into its target. The tests also fix the edges of the blend: keys
 * very close together, a missing second key and a record of the wrong key type.
 */
#include "application/animation/engine/z3dCSlerpEvalT.h"
#include "tests/application/animation/TimelineFixtures.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {
using QuatKey = z3dCKeyframeT<z3dCQuatL>;
using LongKey = z3dCKeyframeT<int32_t>;

// The record points at the caller's keys, which must outlive it. A null key1 means there is
// nothing to blend towards, and index1 is then 0.
template<typename K> z3dCEvalDataT<K> Record(K& key0, K* key1, double time)
{
    z3dCEvalDataT<K> data;
    data.key0 = &key0;
    data.key1 = key1;
    data.time = time;
    data.index1 = key1 ? 1 : 0;
    return data;
}

QuatKey Rotation(double time, double x, double y, double z, double w, float spins = 0)
{
    QuatKey key;
    key.time = time;
    key.value = z3dCQuatL {x, y, z, w, 0, spins};
    return key;
}

// The rotation angle of a unit quaternion, 0..2 pi.
double Angle(const z3dCQuatL& q)
{
    return 2 * std::acos(std::clamp(q.w, -1.0, 1.0));
}
} // namespace

// Half-way from 0 to -3 is -1.5, which becomes -1; rounding down would give -2. In the last row
// the difference does not fit 32 bits; the expected result matches one that wraps to 1, whose half
// truncates to 0 and leaves the start value.
TEST(z3dCLerpEvalT, LongStepTruncatesTowardZero)
{
    struct Row {
        int32_t from;
        int32_t to;
        int32_t expected;
    };
    const Row rows[] = {{0, 3, 1}, {0, -3, -1}, {10, 13, 11}, {INT32_MAX, INT32_MIN, INT32_MAX}};
    for (const Row& row : rows) {
        LongKey k0;
        LongKey k1;
        k0.value = row.from;
        k1.time = 2;
        k1.value = row.to;
        int32_t out = 0;
        const auto data = Record(k0, &k1, 1);
        ASSERT_EQ((z3dCLerpEvalT<LongKey, int32_t>::Shared().InterpolateValue(out, data)), 0);
        EXPECT_EQ(out, row.expected) << row.from << " -> " << row.to;
    }
}

// At time 1 of 4 a quarter of each difference is added: 10 + 0.25 * 10 = 12.5 for the middle
// component.
TEST(z3dCLerpEvalT, VectorComponentsAndCloseKeys)
{
    using VKey = z3dCKeyframeT<z3dC3VctL>;
    VKey k0;
    VKey k1;
    k0.value = {0, 10, -2};
    k1.time = 4;
    k1.value = {4, 20, 2};
    z3dC3VctL out;
    auto& lerp = z3dCLerpEvalT<VKey, z3dC3VctL>::Shared();
    auto data = Record(k0, &k1, 1);
    ASSERT_EQ(lerp.InterpolateValue(out, data), 0);
    EXPECT_EQ(out, (z3dC3VctL {1, 12.5, -1}));
    // Keys 0.00005 apart interpolate nothing; no second key neither.
    k1.time = 0.00005;
    data = Record(k0, &k1, 0.00003);
    ASSERT_EQ(lerp.InterpolateValue(out, data), 0);
    EXPECT_EQ(out, k0.value);
    // The cast is needed because a bare nullptr would not let the template deduce the key type.
    data = Record(k1, static_cast<VKey*>(nullptr), 9);
    ASSERT_EQ(lerp.InterpolateValue(out, data), 0);
    EXPECT_EQ(out, k1.value);
}

// The untyped entry point must compare the record's key type before reading values. The preset 5
// shows that a refused record leaves the output alone.
TEST(z3dCLerpEvalT, RecordOfAnotherKeyTypeIsRefused)
{
    LongKey k0;
    float out = 5;
    const auto data = Record(k0, static_cast<LongKey*>(nullptr), 0);
    EXPECT_EQ(FloatLerp::Shared().Interpolate(&out, data), kErrType);
    EXPECT_EQ(out, 5);
    EXPECT_EQ(FloatLerp::Shared().Kind(), z3dCTimeEvalBase::kLinear);
    z3dCTimeEvalBase* shared = nullptr;
    EXPECT_EQ(FloatLerp::Shared().Share(shared), 0);
    EXPECT_EQ(shared, &FloatLerp::Shared());
}

TEST(z3dCSlerpEvalT, CloseKeysStillInterpolate)
{
    const double h = std::sqrt(0.5);
    QuatKey k0 = Rotation(0, 0, 0, 0, 1);
    QuatKey k1 = Rotation(0.00005, 0, 0, h, h);
    // The flag and spin count start at odd values to show which fields are written: a blend leaves
    // both alone, while the near-key case below copies the key's spins and still keeps the flag.
    z3dCQuatL out {9, 9, 9, 9, 3, 5};
    auto data = Record(k0, &k1, 0.000025);
    ASSERT_EQ(z3dCQuatSlerpEval::Shared().InterpolateValue(out, data), 0);
    EXPECT_NEAR(Angle(out), std::numbers::pi / 4, 1e-9);
    EXPECT_EQ(out.upsideDown, 3u);
    EXPECT_EQ(out.spins, 5);
    // Within 1e-10 of a key: that key's value, spins included, the flag kept.
    data = Record(k0, &k1, 0.00005 - 1e-11);
    ASSERT_EQ(z3dCQuatSlerpEval::Shared().InterpolateValue(out, data), 0);
    EXPECT_EQ(out.z, h);
    EXPECT_EQ(out.spins, 0);
    EXPECT_EQ(out.upsideDown, 3u);
    EXPECT_EQ(z3dCQuatSlerpEval::Shared().Kind(), z3dCTimeEvalBase::kSpherical);
}

TEST(z3dCSlerpEvalT, ShortestArcAndSpins)
{
    const double h = std::sqrt(0.5);
    struct Row {
        const char* name;
        QuatKey key1;
        double angle;
    };
    // Half-way from the identity towards a quarter turn about z, given as itself, as its negation
    // (the same rotation: still the short way), and with one extra half-turn.
    const Row rows[] = {
        {"plain", Rotation(2, 0, 0, h, h), std::numbers::pi / 4},
        {"negated", Rotation(2, 0, 0, -h, -h), std::numbers::pi / 4},
        {"one spin", Rotation(2, 0, 0, h, h, 1), std::numbers::pi / 4 + std::numbers::pi},
        {"same rotation", Rotation(2, 0, 0, 0, 1), 0},
    };
    for (const Row& row : rows) {
        QuatKey k0 = Rotation(0, 0, 0, 0, 1);
        // The table is const and Record takes a pointer to a mutable key, so each row is copied.
        QuatKey k1 = row.key1;
        z3dCQuatL out;
        const auto data = Record(k0, &k1, 1);
        ASSERT_EQ(z3dCQuatSlerpEval::Shared().InterpolateValue(out, data), 0) << row.name;
        EXPECT_NEAR(Angle(out), row.angle, 1e-12) << row.name;
        // Angle clamps w and would hide a result that is not of unit length, so the length is
        // checked separately.
        EXPECT_NEAR(out.x * out.x + out.y * out.y + out.z * out.z + out.w * out.w, 1, 1e-12) << row.name;
    }
}

// The whole path truncates as the bare evaluator does: -3 * 0.5 = -1.5 is stored in the target as
// -1, and the change is reported.
TEST(z3dCLerpEvalT, LongTimelineAtHalfway)
{
    int32_t target = 0;
    z3dCTimelineT<LongKey, int32_t> timeline;
    timeline.SetTarget(&target);
    timeline.SetEvaluator(&z3dCLerpEvalT<LongKey, int32_t>::Shared());
    timeline.MakeKeyAt(0)->value = 0;
    timeline.MakeKeyAt(2)->value = -3;
    int32_t changed = 0;
    ASSERT_EQ(timeline.Evaluate(1, changed), 0);
    EXPECT_EQ(target, -1);
    EXPECT_EQ(changed, 1);
}

namespace {
// Both two-vector evaluators: kind 1, shared, componentwise blends, close keys and a missing key1
// giving key0's value.
template<typename Eval, typename T> void ExpectTwoVectorLerp()
{
    using Key = z3dCKeyframeT<z3dC2VectorT<T>>;
    Eval& lerp = Eval::Shared();
    EXPECT_EQ(lerp.Kind(), z3dCTimeEvalBase::kLinear);
    z3dCTimeEvalBase* shared = nullptr;
    EXPECT_EQ(lerp.Share(shared), 0);
    EXPECT_EQ(shared, &lerp);

    Key k0;
    Key k1;
    k0.value = {T(2), T(-4)};
    k1.time = 2;
    k1.value = {T(6), T(4)};
    struct Row {
        double key1Time;
        bool withKey1;
        double time;
        z3dC2VectorT<T> expected;
    };
    const Row rows[] = {
        {2, true, 0, {T(2), T(-4)}},
        {2, true, 0.5, {T(3), T(-2)}},
        {2, true, 2, {T(6), T(4)}},
        {2, true, 3, {T(8), T(8)}}, // beyond key1: extrapolated
        {0.00005, true, 0.00003, {T(2), T(-4)}},
        {2, false, 1, {T(2), T(-4)}},
    };
    for (const Row& row : rows) {
        k1.time = row.key1Time;
        // Starting from 99 makes a row fail if the evaluator returns 0 without writing. At 0.5 of
        // 2 the quarter blend gives 2 + 1 = 3 and -4 + 2 = -2; at 3 the factor is 1.5, giving 8
        // and 8.
        z3dC2VectorT<T> out {T(99), T(99)};
        const auto data = Record(k0, row.withKey1 ? &k1 : nullptr, row.time);
        ASSERT_EQ(lerp.Interpolate(&out, data), 0);
        EXPECT_EQ(out, row.expected) << sizeof(T) << "-byte components at " << row.time;
    }
}
} // namespace

TEST(z3dCLerpEvalT, TwoVectorsOfFloatsAndDoubles)
{
    ExpectTwoVectorLerp<z3dCFloat2LerpEval, float>();
    ExpectTwoVectorLerp<z3dCDouble2LerpEval, double>();
}
