/*
 * Checks a C3dTexture's settings: their defaults, the fields derived from them, the stored bytes,
 * equality, copying and the settings track. A test usually takes a texture from NewTexture, writes
 * plain fields through Data() and then calls UpdateComponents, which turns them into noise
 * records, mix kinds, gradient flags and the colour conversion. Writing a field derives nothing by
 * itself, so derived values are read after that call. Equality and key comparison go by the stored
 * settings, and a derived field such as the gradient flag counts there too.
 */
#include "application/materials/texture/3dTexture.h"
#include "application/materials/noise/TextureNoiseFunctions.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "tests/application/materials/texture/TextureFixtures.h"
#include "tests/application/scene/TimelineDescriptionsScope.h"
#include "tests/support/PoolFailures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The texture a test examines is its set-up: made with every request granted.
std::unique_ptr<C3dTexture> NewTexture()
{
    // The scope lasts until the return, so creation runs inside it and whatever the test does
    // afterwards runs outside.
    const pool_failures::CSetUpScope setUp;
    std::unique_ptr<C3dTexture> texture(C3dTexture::CreateDefault());
    EXPECT_NE(texture, nullptr);
    return texture;
}

// Two components of every output, with noise and phase settings.
void FillSettings(C3dTexture::SData& d)
{
    // These are plain inputs; the derived records match them once the caller has run
    // UpdateComponents.
    d.count = 2;
    d.outputFlags = 3;
    d.blendMode2 = 3;
    // The first member packs a function type above two low bits, so 5 << 2 is type 5.
    d.turbulence = STextureNoiseSettings {5 << 2, 0.5f, 10, 20, {1, 2, 3}};
    d.colorMap.colors[1] = CImVector(0xff102030u);
    for (CTextureComponent& c : d.components) {
        c.outputMask = 3;
        // Shifts bind tighter than |, so this is 0x1500 | 0x1c | 1 = 0x151d. The low byte holds
        // type 7 above two bits for the dimension, here 1.
        c.noiseCode = (10 * 2 + 1) << 8 | 7 << 2 | 1;
        c.angle[0] = 30;
        c.scale[0] = c.scale[1] = c.scale[2] = 4;
        c.phase = STextureNoiseSettings {3 << 2, 2, 0, 0, {1, 1, 1}};
    }
}

} // namespace

TEST(C3dTexture, CreateDefaultGivesZeroSettingsAndTheBaseMapping)
{
    auto texture = NewTexture();
    const C3dTexture::SData& d = texture->Data();
    EXPECT_EQ(d.count, 0);
    EXPECT_EQ(d.outputFlags, 0u);
    EXPECT_EQ(d.version, 0u);
    EXPECT_EQ(texture->Mapping().kind, CBaseTexture::kMapWorld);
    EXPECT_EQ(texture->Scale(), (z3dC3VctL {0.51, 0.51, 0.51}));
    EXPECT_EQ(texture->ClassTag(), FourCharCode("qvtx"));
    EXPECT_STREQ(texture->ResTypeName(), "C3dTexture");
    // Four tracks come from the base (mapping, scale, offset, rotation) and the fifth is the
    // settings track.
    EXPECT_EQ(texture->TimelineCount(), 5);
    EXPECT_EQ(texture->RecordSize(), C3dBase::kRecordSize + 236 + 1088);
    // Component 1 is bound to the null basis; the combined mask is its (empty) mask.
    EXPECT_EQ(d.components[0].noiseRecord.m_Basis, nullptr);
    EXPECT_EQ(d.combinedMask, 0u);
    EXPECT_EQ(d.colorConversion, 0);
}

// A component with mode 0 leaves the decision to the texture's own space, where 64 gives HSL to
// RGB. With count 1 and mode 3 the component's space takes part: 64 gives HSL to RGB for texture
// spaces 0 and 64 alike, while component space 0 under texture space 64 gives RGB to HSL.
TEST(C3dTexture, ColourConversionFollowsTheColourSpaces)
{
    const struct {
        int32_t textureSpace;
        int32_t count;
        int32_t mode1;
        int32_t space1;
        int32_t mode2;
        int32_t space2;
        int32_t conversion;
    } cases[] = {
        {64, 1, 0, 0, 0, 0, C3dTexture::kConvertHSLToRGB},
        {64, 1, 3, 0, 0, 0, C3dTexture::kConvertRGBToHSL},
        {0, 1, 3, 64, 0, 0, C3dTexture::kConvertHSLToRGB},
        {0, 1, 3, 0, 0, 0, C3dTexture::kConvertNone},
        {64, 1, 3, 64, 0, 0, C3dTexture::kConvertHSLToRGB},
        // With more than one component, component 1 is not tested.
        {64, 2, 3, 0, 0, 0, C3dTexture::kConvertHSLToRGB},
        {0, 2, 3, 64, 0, 0, C3dTexture::kConvertNone},
        {0, 2, 0, 0, 5, 64, C3dTexture::kConvertHSLToRGB},
        // A count of 0 derives no conversion.
        {64, 0, 3, 0, 0, 0, C3dTexture::kConvertNone},
    };
    for (const auto& c : cases) {
        // A fresh texture for each row keeps the conversion of one row from passing as the result
        // of the next.
        auto texture = NewTexture();
        C3dTexture::SData& d = texture->Data();
        d.colorMap.colorSpace = c.textureSpace;
        d.count = c.count;
        d.components[0].colorMap = STextureColorMap {c.mode1, c.space1};
        d.components[1].colorMap = STextureColorMap {c.mode2, c.space2};
        texture->UpdateComponents(false);
        EXPECT_EQ(d.colorConversion, c.conversion)
            << c.textureSpace << " " << c.count << " " << c.mode1 << " " << c.space1 << " " << c.mode2;
    }
}

TEST(C3dTexture, UpdateDerivesRecordsMixKindsAndGradients)
{
    auto texture = NewTexture();
    C3dTexture::SData& d = texture->Data();
    d.count = 2;
    d.blendMode2 = 3;
    d.components[0].outputMask = 2 | 4;
    d.components[1].outputMask = 1;
    // This component lies beyond count 2, so it shows which results follow the mask alone and
    // which also need the component to be active.
    d.components[2].outputMask = 4;
    d.components[0].noiseCode = 7 << 2 | 2;
    d.components[0].scale[0] = 1;
    d.components[0].scale[1] = 2;
    d.components[0].scale[2] = 3;
    // 25 << 2 | 1 is 101: type 25 with dimension 1, which the phase record has to give back
    // separately.
    d.components[0].phase = STextureNoiseSettings {25 << 2 | 1, 1, 0, 0, {1, 2, 3}};
    d.turbulence = STextureNoiseSettings {2 << 2, 1, 0, 0, {1, 1, 1}};

    texture->UpdateComponents(false);
    for (const CTextureComponent& c : d.components)
        EXPECT_EQ(c.gradientFlag, 0u);
    EXPECT_EQ(d.gradientRequest, 0u);
    // Component 1 (colour and vector) and 2 (value), blend mode 3.
    int32_t colour = 0, vector = 0, value = 0;
    // The arguments are component 1's mask 2 | 4 = 6, component 2's mask 1 and the blend mode. The
    // same call fills colour, vector and value, so it has to come before the three comparisons
    // below.
    EXPECT_EQ(d.combinedMask, uint32_t(ChooseMixKinds(6, 1, colour, vector, value, 3)));
    EXPECT_EQ(d.colorMix[0], colour);
    EXPECT_EQ(d.vectorMix[0], vector);
    EXPECT_EQ(d.valueMix[0], value);

    const CTextureComponent& c = d.components[0];
    EXPECT_EQ(c.noiseRecord.m_Basis, TextureFunctionForType(7));
    EXPECT_EQ(c.noiseRecord.m_Dimension, 2);
    const double main[3][3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    // The phase rows are divided by 360, and the first two are turned by a quarter: row 0 has
    // 1/360 in column 1 and row 1 has -2/360 in column 0, while row 2 keeps 3/360 on the diagonal.
    const double phase[3][3] = {{0, 1 / 360.0, 0}, {-2 / 360.0, 0, 0}, {0, 0, 3 / 360.0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(c.noiseRecord.m_Matrix[i][j], main[i][j], 1e-12) << i << j;
            EXPECT_NEAR(c.phaseRecord.m_Matrix[i][j], phase[i][j], 1e-9) << i << j;
        }
    EXPECT_EQ(c.phaseRecord.m_Basis, TextureFunctionForType(25));
    EXPECT_EQ(c.phaseRecord.m_Dimension, 1);
    EXPECT_EQ(d.turbulenceRecord.m_Basis, TextureFunctionForType(2));

    // With gradients the flag follows mask bit 2, and only active components request them.
    texture->UpdateComponents(true);
    // Mask 6 & 4 is 4. The third component gets its flag although it is inactive, so the request
    // of 4 below comes from the first.
    EXPECT_EQ(d.components[0].gradientFlag, 4u);
    EXPECT_EQ(d.components[2].gradientFlag, 4u);
    EXPECT_EQ(d.gradientRequest, 4u);
    // Mask 2 lacks the value 4, so neither active component asks for a gradient. The third one,
    // with mask 4, counts once count is 3.
    d.components[0].outputMask = 2;
    texture->UpdateComponents(true);
    EXPECT_EQ(d.gradientRequest, 0u);
    d.count = 3;
    texture->UpdateComponents(true);
    EXPECT_EQ(d.gradientRequest, 4u);
}

TEST(C3dTexture, StoredSettingsLieAtTheirOffsets)
{
    C3dTexture::SData d;
    d.version = 2;
    d.count = 3;
    d.components[1].noiseCode = 0x1234;
    d.components[2].phaseRecord.m_Dimension = 2;
    d.result.value = 0.75;
    d.spare[4] = 0xabcdef;
    // A basis is set so that the zero words at the end show a reference being left out, not one
    // that was never there.
    d.turbulenceRecord.m_Basis = TextureFunctionForType(3);
    // The buffer starts uninitialised, so StoreSettings itself has to write the zeros checked
    // below.
    uint8_t bytes[C3dTexture::kStoredSettingsSize];
    C3dTexture::StoreSettings(d, bytes);
    const auto word = [&](uint32_t at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes + at, 4);
        return v;
    };
    // Offsets of the record part less its version word.
    EXPECT_EQ(word(0), 3u);
    // Components start at byte 80 and take 272 bytes apiece, with the noise code 8 bytes in: the
    // second one's is at 360.
    EXPECT_EQ(word(80 + 272 + 8), 0x1234u);
    // The third component starts at 624, its phase record 184 bytes further on, and the dimension
    // 84 bytes into that, at 892.
    EXPECT_EQ(word(80 + 544 + 184 + 84), 2u);
    double value = 0;
    std::memcpy(&value, bytes + 924, 8);
    EXPECT_EQ(value, 0.75);
    EXPECT_EQ(word(1076), 0xabcdefu);
    // Function references are not stored.
    EXPECT_EQ(word(932 + 72), 0u);
    EXPECT_EQ(word(932 + 76), 0u);
}

TEST(C3dTexture, EqualityComparesTheStoredSettingsAndTheRotation)
{
    auto a = NewTexture();
    FillSettings(a->Data());
    a->UpdateComponents(false);
    auto b = NewTexture();
    // CopyTo updates the copy without gradients, as a was updated above; otherwise their stored
    // gradient flags could differ.
    ASSERT_EQ(a->CopyTo(*b), 0);
    EXPECT_TRUE(a->Equals(*b));
    EXPECT_TRUE(a->Equals(*a));

    // The version word is outside the comparison; a spare word, the result and the rotation are in.
    b->Data().version = 2;
    EXPECT_TRUE(a->Equals(*b));
    b->Data().spare[2] = 1;
    EXPECT_FALSE(a->Equals(*b));
    // Each changed field is put back before the next one is tried, so a mismatch has a single
    // cause.
    b->Data().spare[2] = 0;
    b->Data().result.value = 1;
    EXPECT_FALSE(a->Equals(*b));
    b->Data().result.value = 0;
    ASSERT_TRUE(a->Equals(*b));
    z3dCQuatL q;
    q.x = 1;
    q.w = 0;
    b->SetRotation(q);
    EXPECT_FALSE(a->Equals(*b));
    EXPECT_FALSE(b->Equals(*a));

    // A texture of another class is never equal.
    CTestTexture other;
    other.SetDefaults();
    EXPECT_FALSE(a->Equals(other));
    EXPECT_FALSE(other.Equals(*a));
}

TEST(C3dTexture, CopyTakesTheSettingsButNotTheSubRecordAndUpdatesWithoutGradients)
{
    auto source = NewTexture();
    FillSettings(source->Data());
    source->Data().version = 1;
    // FillSettings gives mask 3, which lacks the value 4. Mask 7 has it, so the update with
    // gradients sets a flag that the copy must not have.
    source->Data().components[0].outputMask = 7;
    source->SetSubRecordId(42);
    source->UpdateComponents(true);
    auto copy = NewTexture();
    ASSERT_EQ(source->CopyTo(*copy), 0);
    EXPECT_EQ(copy->Data().version, 1u);
    EXPECT_EQ(copy->SubRecordId(), 0);
    EXPECT_EQ(copy->Data().components[0].gradientFlag, 0u);
    // The source's gradient flag is set, so the two differ until it is updated the same way.
    EXPECT_FALSE(source->Equals(*copy));
    source->UpdateComponents(false);
    EXPECT_TRUE(source->Equals(*copy));
    CTestTexture other;
    EXPECT_EQ(source->CopyTo(other), kErrParam);
}

TEST(C3dTexture, DuplicateCopiesSettingsAndTimelinesBoundToTheCopy)
{
    auto source = NewTexture();
    FillSettings(source->Data());
    source->UpdateComponents(false);
    source->SetName("veins");
    bool added = false;
    source->SetScale({1, 1, 1});
    // AddKey records the texture's current scale, so the value is set before each key: 1 at time
    // 0, 5 at time 4.
    ASSERT_EQ(source->AddKey(0, added, CBaseTexture::kTrackScale), 0);
    source->SetScale({5, 5, 5});
    ASSERT_EQ(source->AddKey(4, added, CBaseTexture::kTrackScale), 0);
    CBaseTexture* made = nullptr;
    ASSERT_EQ(source->Duplicate(made), 0);
    // The caller owns the duplicate, so it goes into a unique_ptr before a failed check can leave
    // the test.
    std::unique_ptr<CBaseTexture> copy(made);
    ASSERT_NE(dynamic_cast<C3dTexture*>(made), nullptr);
    EXPECT_STREQ(made->Name(), "veins");
    EXPECT_TRUE(source->Equals(*made));
    EXPECT_EQ(made->TimelineKeyCount(CBaseTexture::kTrackScale), 2u);
    bool changed = false;
    // Time 2 is halfway between the keys: 1 + (5 - 1) * 2 / 4 = 3. The source keeps 5, so the
    // copied timeline writes to the copy. Equality is checked earlier because this call changes
    // the copy's scale.
    ASSERT_EQ(made->EvaluateAt(2, changed, -1), 0);
    EXPECT_EQ(made->Scale().x, 3);
    EXPECT_EQ(source->Scale().x, 5);
}

TEST_F(TextureStoreTest, SettingsTrackIsTrackFour)
{
    const CTimelineDescriptionsScope descriptions;
    ASSERT_EQ(descriptions.Result(), 0);
    auto texture = NewTexture();
    ASSERT_EQ(texture->CreateTimelines(), 0);
    EXPECT_EQ(texture->Timelines().Length(), 5u);
    EXPECT_NE(dynamic_cast<CBaseTexture::MappingTimeline*>(texture->Timelines().TimelineAt(0)), nullptr);
    EXPECT_NE(dynamic_cast<CBaseTexture::QuatTimeline*>(texture->Timelines().TimelineAt(3)), nullptr);
    auto* settings = dynamic_cast<C3dTexture::SettingsTimeline*>(texture->Timelines().TimelineAt(4));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Target(), &texture->Data());

    // Keys of the settings compare by their stored form.
    FillSettings(texture->Data());
    bool added = false;
    ASSERT_EQ(texture->AddKey(0, added, C3dTexture::kTrackSettings), 0);
    // The version is not among the stored settings, so the keys at 0 and 1 are equal although it
    // differs. The angle changed next is stored, so the key at 2 differs.
    texture->Data().version = 2;
    ASSERT_EQ(texture->AddKey(1, added, C3dTexture::kTrackSettings), 0);
    texture->Data().components[1].angle[1] = 45;
    ASSERT_EQ(texture->AddKey(2, added, C3dTexture::kTrackSettings), 0);
    ASSERT_EQ(settings->KeyCount(), 3u);
    EXPECT_EQ(settings->KeysEqual(0, 1), 1);
    EXPECT_EQ(settings->KeysEqual(1, 2), 0);

    // The block starts smaller than the names, so TimelineName has to size it. For an unknown
    // track it empties the block, leaving no earlier name behind.
    CMemBlock text(4, CMemPool::Objects());
    ASSERT_EQ(texture->TimelineName(4, text), 0);
    EXPECT_STREQ(text.Get(), "Texture settings");
    ASSERT_EQ(texture->TimelineName(1, text), 0);
    EXPECT_STREQ(text.Get(), "Texture scale");
    EXPECT_EQ(texture->TimelineName(5, text), kErrNotFound);
    EXPECT_EQ(text.Size(), 0u);
}
