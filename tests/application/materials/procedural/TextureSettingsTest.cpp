/*
 * Checks how texture settings move between animation keys and which rules random textures keep.
 * Two keys and a time go through a shared evaluator, which blends measures such as angles and
 * scales, takes choices such as modes from the earlier key, and writes into a target whose result
 * and matrices it leaves alone while blending. The last test draws many random components and
 * textures from a fixed seed.
 */
#include "application/materials/procedural/z3dCTextureEval.h"
#include "framework/foundation/Random.h"

#include <gtest/gtest.h>

namespace {

using Key = C3dTexture::SettingsKey;

// Spreads three inputs over fields of different kinds, so one call shows what was blended and what
// was taken over: 90 gives an angle of 90, a scale of 180 and a turbulence amount of 9.
C3dTexture::SData Settings(float angle, int32_t code, uint32_t colour)
{
    C3dTexture::SData d;
    d.count = 2;
    d.turbulence.m_Amount = angle / 10.0f;
    d.filter.a = angle;
    d.colorMap.mode = code;
    d.colorMap.colors[0] = colour;
    for (CTextureComponent& c : d.components) {
        c.angle[0] = angle;
        c.scale[1] = angle * 2.0f;
        c.noiseCode = code;
        c.phase.m_Amount = angle;
        c.colorMap.colors[1] = colour;
        c.noiseRecord.m_Octaves = code;
    }
    return d;
}

// A null b stands for a key without a successor. The data holds pointers to non-const keys, hence
// the casts. A failing ASSERT leaves this helper only, and the calling test goes on.
void Interpolate(const Key& a, const Key* b, double t, C3dTexture::SData& out)
{
    z3dCEvalDataT<Key> data;
    data.key0 = const_cast<Key*>(&a);
    data.key1 = const_cast<Key*>(b);
    data.time = t;
    ASSERT_EQ(z3dCTextureEval::Shared().Interpolate(&out, data), 0);
}

TEST(TextureSettingsEval, HalfwayMovesMeasuresAndKeepsTheFirstKeysChoices)
{
    Key a;
    a.time = 1.0;
    a.value = Settings(0.0f, 3, 0xFF000000u);
    Key b;
    b.time = 2.0;
    b.value = Settings(90.0f, 9, 0x00FFFFFFu);
    // Filled with third values, so a field that the evaluator did not write would show 7 or 5.
    C3dTexture::SData out = Settings(7.0f, 5, 0);
    out.result.value = 0.125;
    out.components[0].noiseRecord.m_Matrix[1][1] = 4.0;
    Interpolate(a, &b, 1.5, out);
    EXPECT_EQ(out.count, 2);
    EXPECT_EQ(out.colorMap.mode, 3);
    // Amounts 0 and 9 meet at 4.5; the scales below run from 0 to 180 and so reach 90.
    EXPECT_FLOAT_EQ(out.turbulence.m_Amount, 4.5f);
    EXPECT_FLOAT_EQ(out.filter.a, 45.0f);
    // The count is 2, yet the third component is interpolated as well.
    for (int i = 0; i < 3; ++i) {
        const CTextureComponent& c = out.components[i];
        EXPECT_FLOAT_EQ(c.angle[0], 45.0f) << i;
        EXPECT_FLOAT_EQ(c.scale[1], 90.0f) << i;
        EXPECT_FLOAT_EQ(c.phase.m_Amount, 45.0f) << i;
        EXPECT_EQ(c.noiseCode, 3) << i;
        EXPECT_EQ(c.noiseRecord.m_Octaves, 3) << i;
        // Weight 128 of 256: half of 255 in each channel, the first key's alpha.
        EXPECT_EQ(c.colorMap.colors[1].Get(), 0xFF7F7F7Fu) << i;
    }
    EXPECT_EQ(out.colorMap.colors[0].Get(), 0xFF7F7F7Fu);
    // The last result and the matrices stay as they were in the target.
    EXPECT_EQ(out.result.value, 0.125);
    EXPECT_EQ(out.components[0].noiseRecord.m_Matrix[1][1], 4.0);
}

TEST(TextureSettingsEval, KeysCloserThanTheToleranceCopyTheEarlierKeyWhole)
{
    Key a;
    a.time = 1.0;
    a.value = Settings(10.0f, 3, 0x00102030u);
    a.value.result.value = 0.75;
    Key b;
    b.time = 1.00005;
    b.value = Settings(90.0f, 9, 0x00FFFFFFu);
    C3dTexture::SData out;
    // The keys are 0.00005 apart, so the earlier one is copied, this time with its result.
    // Blending would have put the angles at 10 + 0.4 * 80 = 42.
    Interpolate(a, &b, 1.00002, out);
    EXPECT_TRUE(C3dTexture::SameSettings(out, a.value));
    EXPECT_EQ(out.result.value, 0.75);

    C3dTexture::SData last;
    Interpolate(b, nullptr, 5.0, last);
    EXPECT_TRUE(C3dTexture::SameSettings(last, b.value));
}

TEST(TextureSettingsEval, SettingsTimelinesShareOneEvaluator)
{
    C3dTexture texture;
    texture.SetDefaults();
    ASSERT_EQ(texture.CreateTimeline(C3dTexture::kTrackSettings), 0);
    z3dCTimelineBase* timeline = texture.Timelines().TimelineAt(C3dTexture::kTrackSettings);
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->Evaluator(), &z3dCTextureEval::Shared());
    // A timeline that owned the shared evaluator would destroy it while others still use it.
    EXPECT_FALSE(timeline->OwnsEvaluator());
    EXPECT_EQ(z3dCTextureEval::Shared().Kind(), 42);
}

TEST(TextureRandomize, ComponentsAlwaysOutputSomethingAndTexturesAColour)
{
    CRandom::gs = CRndSeed(12345);
    bool sawMap = false;
    bool sawComponentColour = false;
    for (int i = 0; i < 400; ++i) {
        CTextureComponent c;
        c.Randomize();
        EXPECT_NE(c.outputMask, 0u);
        EXPECT_LE(c.outputMask, 7u);
        const int32_t type = (c.noiseCode >> 2) & 63;
        EXPECT_GE(type, 1);
        EXPECT_LE(type, 48);
        EXPECT_LE(c.noiseCode & 3, 2);
        EXPECT_EQ(c.colorMap.mode != 0, bool(c.outputMask & CTextureComponent::kOutputColor));
        EXPECT_NE(c.colorMap.mode, 9);
        EXPECT_NE(c.colorMap.mode, 10);

        C3dTexture texture;
        texture.Randomize();
        const C3dTexture::SData& d = texture.Data();
        ASSERT_GE(d.count, 1);
        ASSERT_LE(d.count, 3);
        EXPECT_TRUE(d.outputFlags & C3dTexture::kOutputColor);
        // No bit of combinedMask may be missing from outputFlags: 3 against 7 leaves 0, but 4
        // against 3 would leave 4.
        EXPECT_EQ(d.combinedMask & ~d.outputFlags, 0u);
        EXPECT_LT(d.blendMode2, 17);
        if (d.colorMap.mode == 0) {
            bool colour = false;
            for (int k = 0; k < d.count; ++k)
                colour |= bool(d.components[k].outputMask & CTextureComponent::kOutputColor);
            EXPECT_TRUE(colour);
            sawComponentColour = true;
        } else {
            EXPECT_GE(d.colorMap.mode, 1);
            EXPECT_LE(d.colorMap.mode, 16);
            EXPECT_EQ(d.colorMap.colorSpace, 0);
            sawMap = true;
        }
    }
    // Both branches must have been taken, or the checks inside one of them never ran.
    EXPECT_TRUE(sawMap);
    EXPECT_TRUE(sawComponentColour);
}

} // namespace
