/*
 * Checks the arithmetic behind procedural textures at two levels. Free functions that filter a
 * value, turn one kind of output into another and blend two components run on hand-made results
 * with worked-out answers. The fixture then drives a whole texture: settings are changed through
 * its live data, UpdateComponents derives what the evaluation needs, and the evaluation leaves its
 * answer in the data's result. Slope, height and side sit in a shared context that outlives a
 * test, so the fixtures set them or call InitNoiseTables, which puts the slope back to 0.
 */
#include "application/materials/procedural/TextureEvaluation.h"
#include "application/materials/procedural/TextureEvalContext.h"
#include "tests/application/materials/OneNoiseComponent.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

struct FilterRow {
    int32_t type;
    int32_t count;
    float a;
    float b;
    double v;
    double expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of FilterRow; without it a failing row would be shown as raw bytes. The expected number is left
// out because EXPECT_NEAR prints it.
void PrintTo(const FilterRow& r, std::ostream* os)
{
    *os << "type " << r.type << " n " << r.count << " a " << r.a << " b " << r.b << " v " << r.v;
}

class TextureFilters : public testing::TestWithParam<FilterRow> {
protected:
    void SetUp() override
    {
        // Types 10 and 11 scale by these: 0.8 becomes 0.8 * 0.5 = 0.4 with the height and 0.8 *
        // 0.75 = 0.6 with the side. The three numbers differ, so a filter that reads the wrong one
        // misses its expected value.
        STextureEvalContext& ctx = TextureEvalContext();
        ctx.m_TextureSlope = 0.25;
        ctx.m_TextureHeight = 0.5;
        ctx.m_TextureSide = 0.75;
    }
};

// Type 1 rounds up to steps of 1 / count: 0.3 * 4 = 1.2 goes up to 2, and 2 / 4 = 0.5; a count of
// 0 or below gives 1. Type 2 smooths the fraction of a * v with s: -0.25 wraps to 0.75, and
// s(0.75) = 1.6875 - 0.84375 = 0.84375. Type 5 is v to the power a. Type 7 is a * v + b cut off at
// 1, so 2 * 0.9 gives 1. Type 0 hands back even 1.7 unclamped.
TEST_P(TextureFilters, MapTheValue)
{
    const FilterRow& r = GetParam();
    const STextureFilter filter {r.type, r.count, r.a, r.b};
    EXPECT_NEAR(ApplyTextureFilter(r.v, filter), r.expected, 1e-12);
}

// s(u) = 3u^2 - 2u^3; with slope 0.25, height 0.5, side 0.75.
INSTANTIATE_TEST_SUITE_P(TextureEvaluation, TextureFilters,
    testing::Values(FilterRow {0, 0, 0, 0, 1.7, 1.7}, FilterRow {1, 4, 1, 0, 0.3, 0.5},
        FilterRow {1, 4, 1, 0, 0.8, 1.0}, FilterRow {1, 4, 1, 0, 0.5, 0.5}, FilterRow {1, 4, 1, 0, -2.0, 0.0},
        FilterRow {1, 0, 1, 0, 0.3, 1.0}, FilterRow {1, 0, 1, 0, -5.0, 1.0},
        FilterRow {1, -3, 1, 0, 0.1, 1.0}, FilterRow {1, 2000000000, 1, 0, 0.3, 600000000.0 / 2000000000.0},
        FilterRow {2, 0, 2, 0, 0.75, 0.5}, FilterRow {2, 0, 1, 0, -0.25, 0.84375},
        FilterRow {3, 0, 0, 0.25, 0.3, 0.75}, FilterRow {4, 0, 1, 0, 0.25, 0.1875},
        FilterRow {4, 0, 1, 0, 0.75, 0.75}, FilterRow {4, 0, -2, 0, 0.75, 1.0},
        FilterRow {5, 0, 2, 0, 0.5, 0.25}, FilterRow {5, 0, 0.5f, 0, 0.25, 0.5},
        FilterRow {5, 0, 3, 0, 0.5, 0.125}, FilterRow {6, 0, 1, 0, 0, 1.0},
        FilterRow {6, 0, 2, 0, 0.5, std::exp(-1.0)}, FilterRow {7, 0, 2, -0.5, 0.5, 0.5},
        FilterRow {7, 0, 2, 0, 0.9, 1.0},
        FilterRow {8, 2, 1, 0, 0.5, (1.2 * 0.5 - 0.5 * 2 * 0.25) * 4 * (0.5 - 0.33)},
        FilterRow {9, 0, 2, 0.5, 0.8, 0.8}, FilterRow {10, 0, 1, 0, 0.8, 0.4},
        FilterRow {11, 0, 1, 0, 0.8, 0.6}, FilterRow {12, 0, 1, 0, 0.5, 0.5},
        FilterRow {12, 0, 1, 0, 2.0, 1.0}, FilterRow {13, 4, 1, 0, 0, 0.0}, FilterRow {14, 0, 1, 0, 0.5, 0.0},
        FilterRow {-1, 0, 1, 0, 0.5, 0.5}));

STextureResult Result(uint32_t colour, double value, double v0 = 0, double v1 = 0, double v2 = 0)
{
    STextureResult r;
    r.color = colour;
    r.value = value;
    r.vector[0] = v0;
    r.vector[1] = v1;
    r.vector[2] = v2;
    return r;
}

// The mask 2 says that the result holds a colour alone, so the other outputs are derived from it.
// The value is the mean channel over 255, here 447 / 765 or about 0.584. A vector component is
// (channel - 128) / 256, so 255 gives 127 / 256 and 64 gives -64 / 256.
TEST(TextureEvaluation, ColourOutputOfAColourOnlyResultGivesItsValue)
{
    STextureColorMap none;
    STextureResult r = Result(0x00FF8040, 0.0);
    MapTextureOutput(r, 2, C3dTexture::kOutputValue, none);
    EXPECT_DOUBLE_EQ(r.value, (255.0 + 128.0 + 64.0) / 765.0);
    EXPECT_EQ(r.color.Get(), 0x00FF8040u);

    // Start afresh, because the first call has written its value into r.
    r = Result(0x00FF8040, 0.0);
    MapTextureOutput(r, 2, C3dTexture::kOutputVector, none);
    EXPECT_DOUBLE_EQ(r.vector[0], 127.0 / 256.0);
    EXPECT_DOUBLE_EQ(r.vector[2], -64.0 / 256.0);
}

// A value-only result mapped by a three-colour ramp: the ramp alone, without the final quarter blend.
TEST(TextureEvaluation, ValueOnlyResultTakesTheTextureMapWithoutFinalBlend)
{
    STextureColorMap map;
    map.mode = 6;
    map.colors[0] = 0x00000000u;
    map.colors[1] = 0x00646464u;
    map.colors[2] = 0x00C8C8C8u;
    // At 0.25 the ramp is halfway between its first two colours, 0 and 100, which gives 50 = 0x32.
    // The white start colour makes a blend visible, since it would pull the channels far above 50.
    STextureResult r = Result(0x00FFFFFF, 0.25);
    MapTextureOutput(r, 1, C3dTexture::kOutputColor | C3dTexture::kOutputVector, map);
    EXPECT_EQ(r.color.Get() & 0xFFFFFF, 0x00323232u);
    EXPECT_DOUBLE_EQ(r.vector[1], 0.25);
    // A colour result with the same map gets a quarter of the mapped colour.
    r = Result(0x00FFFFFF, 0.25);
    // Three quarters of 255 plus a quarter of 50 is 203.75, which ends as 204 = 0xCC.
    MapTextureOutput(r, 3, C3dTexture::kOutputColor, map);
    EXPECT_EQ(r.color.Get() & 0xFFFFFF, 0x00CCCCCCu);
}

// Both components produce everything; blend mode 4 takes all three from the larger value and keeps
// component 1's on a tie.
TEST(TextureEvaluation, LargerValueBlendTakesValueColourAndVector)
{
    int32_t colour = 0;
    int32_t vector = 0;
    int32_t value = 0;
    // Masks of 7 mean that both sides deliver value, colour and vector. The call fills the three
    // selectors that CombineComponentResults takes below, so it has to come first.
    ASSERT_EQ(ChooseMixKinds(7, 7, colour, vector, value, 4), 7);
    STextureColorMap map1;
    STextureColorMap map2;
    map2.colors[0] = 0x00102030u;
    // Larger than, smaller than and equal to component 1's 0.4. r is rebuilt in the loop because
    // the combination is written into it.
    for (const double nv : {0.6, 0.3, 0.4}) {
        STextureResult r = Result(0x00A0B0C0, 0.4, 0.1, 0.2, 0.3);
        STextureResult n = Result(0x00000000, nv, -0.1, -0.2, -0.3);
        CombineComponentResults(map1, map2, r, n, 4, colour, vector, value);
        const bool second = nv > 0.4;
        EXPECT_DOUBLE_EQ(r.value, second ? nv : 0.4) << nv;
        // Component 2's colour comes from the first colour of its map, not from the black in n.
        EXPECT_EQ(r.color.Get() & 0xFFFFFF, second ? 0x00102030u : 0x00A0B0C0u) << nv;
        EXPECT_DOUBLE_EQ(r.vector[2], second ? -0.3 : 0.3) << nv;
    }
}

TEST(TextureEvaluation, SubtractiveBlendKeepsColoursAndValuesInRange)
{
    int32_t colour = 0;
    int32_t vector = 0;
    int32_t value = 0;
    ChooseMixKinds(3, 3, colour, vector, value, 7);
    STextureColorMap map1;
    STextureColorMap map2;
    // By channel, 0x20 - 0xFF and 0x80 - 0xFF fall below zero and stop at 0, while 0x40 - 0x10
    // leaves 0x30. The value behaves alike: 0.2 - 0.7 ends at 0.
    map2.colors[0] = 0x00FF10FFu;
    STextureResult r = Result(0x00204080, 0.2);
    STextureResult n = Result(0, 0.7);
    CombineComponentResults(map1, map2, r, n, 7, colour, vector, value);
    EXPECT_EQ(r.color.Get() & 0xFFFFFF, 0x00003000u);
    EXPECT_DOUBLE_EQ(r.value, 0.0);
}

class ProceduralTexture : public testing::Test {
protected:
    void SetUp() override
    {
        InitNoiseTables();
        texture.reset(C3dTexture::CreateDefault());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies may use
        // texture without a null check.
        ASSERT_NE(texture, nullptr);
    }

    // One value component of noise type 6 in three dimensions.
    C3dTexture::SData& OneComponent() { return SetOneNoiseComponent(*texture, 7.0f); }

    // EvaluateAt is static and writes into the data it is handed; colour and vector stay readable
    // in result until the next evaluation.
    double ValueAt(double x, double y, double z)
    {
        C3dTexture::SData::EvaluateAt(x, y, z, texture->Data());
        return texture->Data().result.value;
    }

    std::unique_ptr<C3dTexture> texture;
};

TEST_F(ProceduralTexture, TurbulenceIsChosenAgainAtEveryEvaluation)
{
    C3dTexture::SData& d = OneComponent();
    texture->UpdateComponents(false);
    const double plain = ValueAt(0.3, 0.4, 0.5);

    // The noise type sits above the two low bits: 6 << 2 | 2 is type 6 with 2 in the low bits.
    d.turbulence.m_Code = 6 << 2 | 2;
    d.turbulence.m_Amount = 4000.0f;
    d.turbulence.m_Scale[0] = d.turbulence.m_Scale[1] = d.turbulence.m_Scale[2] = 3.0f;
    texture->UpdateComponents(false);
    const double turbulent = ValueAt(0.3, 0.4, 0.5);
    EXPECT_NE(turbulent, plain);
    // An amount that reaches 0 switches the turbulence off without an update.
    d.turbulence.m_Amount = 0.0f;
    EXPECT_EQ(ValueAt(0.3, 0.4, 0.5), plain);
    d.turbulence.m_Amount = -1.0f;
    EXPECT_EQ(ValueAt(0.3, 0.4, 0.5), plain);
    d.turbulence.m_Amount = 4000.0f;
    // The earlier number returns exactly, so the pause at 0 has not disturbed what the update
    // derived.
    EXPECT_EQ(ValueAt(0.3, 0.4, 0.5), turbulent);
    // So does a turbulence of noise type 0.
    d.turbulence.m_Code = 2;
    texture->UpdateComponents(false);
    EXPECT_EQ(ValueAt(0.3, 0.4, 0.5), plain);
}

TEST_F(ProceduralTexture, DefaultTextureEvaluatesComponentOneOfTypeZero)
{
    EXPECT_EQ(texture->Data().count, 0);
    EXPECT_DOUBLE_EQ(ValueAt(1.0, 2.0, 3.0), 0.5);
}

TEST_F(ProceduralTexture, GradientsComeOnlyWithTheGradientFlag)
{
    C3dTexture::SData& d = OneComponent();
    d.components[0].outputMask = CTextureComponent::kOutputValue | CTextureComponent::kOutputVector;
    d.outputFlags = C3dTexture::kOutputValue | C3dTexture::kOutputVector;
    texture->UpdateComponents(false);
    // Called for the vector it leaves in d.result; d refers to the texture's own data and so sees
    // it.
    ValueAt(0.31, 0.42, 0.53);
    EXPECT_EQ(d.result.vector[0], 0.0);
    texture->UpdateComponents(true);
    ValueAt(0.31, 0.42, 0.53);
    const double length = std::hypot(d.result.vector[0], d.result.vector[1], d.result.vector[2]);
    EXPECT_GT(length, 0.0);
    EXPECT_LT(length, 1.0);
}

// Sample with mirroring evaluates at the absolute coordinates and flips the gradient components of
// the negative ones.
TEST_F(ProceduralTexture, MirroredSampleFlipsTheGradientOfNegativeCoordinates)
{
    C3dTexture::SData& d = OneComponent();
    d.components[0].outputMask = CTextureComponent::kOutputValue | CTextureComponent::kOutputVector;
    d.outputFlags = C3dTexture::kOutputValue | C3dTexture::kOutputVector;
    texture->UpdateComponents(true);
    const double normal[3] = {0.0, 1.0, 0.0};
    CBaseTexture::STextureSample positive;
    positive.u = 0.2;
    positive.v = 0.3;
    positive.w = 0.4;
    positive.wantGradient = 1;
    // Copied before either is sampled, because Sample writes into its argument: u comes back as
    // 0.2 in the mirrored one.
    CBaseTexture::STextureSample mirrored = positive;
    mirrored.u = -0.2;
    mirrored.mirror = 1;
    texture->Sample(positive, normal);
    texture->Sample(mirrored, normal);
    EXPECT_EQ(positive.valid, 1);
    EXPECT_EQ(mirrored.valid, 1);
    EXPECT_EQ(mirrored.alpha, positive.alpha);
    EXPECT_EQ(mirrored.gradient[0], -positive.gradient[0]);
    EXPECT_EQ(mirrored.gradient[1], positive.gradient[1]);
    EXPECT_DOUBLE_EQ(mirrored.u, 0.2);
}

TEST_F(ProceduralTexture, ComponentAloneShowsItsDisplayColour)
{
    C3dTexture::SData& d = OneComponent();
    d.components[1].outputMask = 0;
    texture->UpdateComponents(false);
    // Components are counted from 1 here: 1 is components[0], 2 is components[1]. v has to be read
    // before the second call, which overwrites the result.
    texture->EvaluateComponentAt(0.1, 0.2, 0.3, 1);
    const double v = d.result.value;
    // The product with 0x010101 copies the grey byte into three channels: 0.5 * 254 = 127 = 0x7F
    // gives 0x7F7F7F, the colour expected of component 2 although its mask is 0.
    const uint32_t g = uint32_t(int32_t(v * 254.0));
    EXPECT_EQ(d.result.color.Get(), g * 0x010101u);
    texture->EvaluateComponentAt(0.1, 0.2, 0.3, 2);
    EXPECT_EQ(d.result.color.Get(), 0x7F7F7Fu);
}

TEST(TextureEvaluation, InitNoiseTablesTwiceGivesTheSameTables)
{
    InitNoiseTables();
    int32_t permutation[256];
    double ripples[3][6];
    std::memcpy(permutation, TexturePermutation, sizeof permutation);
    std::memcpy(ripples, RippleCentres, sizeof ripples);
    // A leftover slope shows that the call resets the context as well as the tables.
    TextureEvalContext().m_TextureSlope = 0.7;
    InitNoiseTables();
    EXPECT_EQ(std::memcmp(permutation, TexturePermutation, sizeof permutation), 0);
    EXPECT_EQ(std::memcmp(ripples, RippleCentres, sizeof ripples), 0);
    EXPECT_EQ(TextureEvalContext().m_TextureSlope, 0.0);
}

} // namespace
