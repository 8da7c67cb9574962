/*
 * Shades hits and maps coordinates with textures whose samples the test dictates, and compares the
 * outcome with numbers worked out by hand. A typical case sets a component's mode, puts a texture
 * in a slot, lets GetShadeParms fill in the constants and passes them to ShadeHit, which changes
 * both the parameters and the hit. The textures' sample counters show how the material's cache
 * shares textures between slots. Blob cases set members and weights first and then shade the
 * mixture. Mapping cases call static functions and need no material object.
 */
#include "application/materials/material/3dBlobMaterial.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/material/ComponentTimeline.h"
#include "application/materials/material/TextureCache.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/objects/primitives/3dSquare.h"
#include "application/render/3dShadingHit.h"
#include "application/scene/geometry/3dBox.h"
#include "tests/support/PoolFailures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

using Sample = CBaseTexture::STextureSample;

// A picture texture whose sample is what the test sets; it counts its samples.
class CFixedTexture : public CPictTexture {
public:
    // Colour components read rgb and value components read alpha, so one texture can drive either
    // kind. The normal is ignored, which keeps the sample independent of the hit.
    void Sample(STextureSample& sample, const double* /*normal*/) override
    {
        ++samples;
        sample.red = rgb[0];
        sample.green = rgb[1];
        sample.blue = rgb[2];
        sample.alpha = value;
        for (int k = 0; k < 3; ++k)
            sample.gradient[k] = gradient[k];
        sample.valid = valid;
    }

    float rgb[3] = {0.25f, 0.5f, 0.75f};
    double value = 0.5;
    double gradient[3] = {};
    uint8_t valid = 1;
    int samples = 0;
};

struct MaterialDeleter {
    void operator()(C3dMaterial* m) const { delete m; }
};
using MaterialPtr = std::unique_ptr<C3dMaterial, MaterialDeleter>;

// The material a test examines is its set-up: made with every request granted.
MaterialPtr NewMaterial()
{
    const pool_failures::CSetUpScope setUp;
    return MaterialPtr(C3dMaterial::CreateDefault());
}

// A fixed texture of mapping kind kind; the slots that take it own it.
CFixedTexture* NewFixed(uint32_t kind = CBaseTexture::kMapParametric)
{
    auto* texture = new CFixedTexture;
    texture->SetDefaults();
    // The kind also decides whether the cache tells two fixed textures apart: two parametric ones
    // share an entry, a parametric and a world one do not. A test that needs different samples in
    // one material passes different kinds.
    texture->SetMapping({kind, 0});
    return texture;
}

// A hit at (0, 1, 0) facing up, without object.
C3dShadingHit UpHit()
{
    C3dShadingHit hit;
    hit.Start(nullptr, {0, 1, 0}, {0, 1, 0});
    return hit;
}

const C3dBox kScene {{-10, -10, -10}, {10, 10, 10}};

TEST(MaterialTextureCache, OneTextureInEverySlotIsOneEntry)
{
    MaterialPtr m = NewMaterial();
    CFixedTexture* t = NewFixed();
    for (int32_t i = 0; i < C3dMaterial::kComponents; ++i)
        for (int32_t s = 0; s < C3dMaterial::kSlots; ++s) {
            m->Component(i).mode = C3dMaterial::kModeBlend;
            m->SetChannelTexture(t, i, s);
        }
    const C3dMaterial::CTextureCache* cache = m->TextureCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->Count(), 1u);
    for (int32_t i = 0; i < C3dMaterial::kComponents; ++i)
        for (int32_t s = 0; s < C3dMaterial::kSlots; ++s)
            EXPECT_EQ(cache->EntryOf(i, s), 0);
    // The row after the last component belongs to the key blend layer. Without a layer the answer
    // is -1; in the key layer test below the same index gives a real entry.
    EXPECT_EQ(cache->EntryOf(C3dMaterial::kComponents, 0), -1);

    C3dShadingHit hit = UpHit();
    C3dMaterial::SShadeParms parms;
    m->ShadeHit(hit, m->GetShadeParms(parms), kScene);
    // Shading samples per cache entry and not per slot, so a texture used throughout the material
    // costs one sample for the hit.
    EXPECT_EQ(t->samples, 1);
}

// Entries are numbered as distinct textures turn up in component order: component 0 opens entry 0,
// component 5 finds an equal texture there and joins it, component 6 opens entry 1. Shading then
// samples the first of the equal pair and leaves the other alone.
TEST(MaterialTextureCache, EqualTexturesShareTheEntryOfTheFirst)
{
    MaterialPtr m = NewMaterial();
    CFixedTexture* first = NewFixed();
    CFixedTexture* equal = NewFixed();
    CFixedTexture* other = NewFixed(CBaseTexture::kMapWorld);
    m->Component(0).mode = C3dMaterial::kModeTexture;
    m->Component(5).mode = C3dMaterial::kModeTexture;
    m->Component(6).mode = C3dMaterial::kModeTexture;
    m->SetChannelTexture(first, 0, 0);
    m->SetChannelTexture(equal, 5, 0);
    m->SetChannelTexture(other, 6, 0);
    const C3dMaterial::CTextureCache* cache = m->TextureCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->Count(), 2u);
    EXPECT_EQ(cache->EntryOf(5, 0), 0);
    EXPECT_EQ(cache->Texture(0), first);
    EXPECT_EQ(cache->EntryOf(6, 0), 1);

    C3dShadingHit hit = UpHit();
    C3dMaterial::SShadeParms parms;
    m->ShadeHit(hit, m->GetShadeParms(parms), kScene);
    EXPECT_EQ(first->samples, 1);
    EXPECT_EQ(equal->samples, 0);
}

struct MappingKindRow {
    int32_t componentA;
    uint32_t kindA;
    int32_t componentB;
    uint32_t kindB;
    int32_t expected;
};

class MaterialMappingKind : public testing::TestWithParam<MappingKindRow> { };

TEST_P(MaterialMappingKind, CubeKindsOfTheFirstColoursDecide)
{
    const MappingKindRow& r = GetParam();
    MaterialPtr m = NewMaterial();
    // Without textures there is no kind to report, and the answer is -1.
    EXPECT_EQ(m->TextureMappingKind(), -1);
    m->Component(r.componentA).mode = C3dMaterial::kModeTexture;
    m->Component(r.componentB).mode = C3dMaterial::kModeTexture;
    m->SetChannelTexture(NewFixed(r.kindA), r.componentA, 0);
    m->SetChannelTexture(NewFixed(r.kindB), r.componentB, 0);
    EXPECT_EQ(m->TextureMappingKind(), r.expected);
}

// The first two rows pair the same kinds, object cube and parametric, but move the cube from
// component 0 to component 5. The answer goes from 12 to 2, so the place of a cube kind counts as
// well as its presence.
INSTANTIATE_TEST_SUITE_P(Table, MaterialMappingKind,
    testing::Values(MappingKindRow {0, CBaseTexture::kMapObjectCube, 5, CBaseTexture::kMapParametric, 12},
        MappingKindRow {5, CBaseTexture::kMapObjectCube, 9, CBaseTexture::kMapParametric, 2},
        MappingKindRow {1, CBaseTexture::kMapWorldCube, 12, CBaseTexture::kMapWorld, 16}));

// Components 0, 1 and 2 use blend, altitude and texture mode. One call for each slot number shows
// which modes accept a texture there; a call that places t nowhere, as with slot 0, still answers
// 0.
TEST(MaterialTextureCache, SetTextureForAllChannelsFillsOnlySlotsTheModeUses)
{
    MaterialPtr m = NewMaterial();
    const uint32_t modes[] = {C3dMaterial::kModeBlend, C3dMaterial::kModeAltitude, C3dMaterial::kModeTexture};
    for (int32_t i = 0; i < 3; ++i) {
        m->Component(i).mode = modes[i];
        m->SetChannelTexture(NewFixed(), i, 0);
    }
    CFixedTexture* t = NewFixed(CBaseTexture::kMapWorld);
    // The test's own reference keeps t alive after the material has let go of its slots.
    t->AddReference();
    EXPECT_EQ(m->SetTextureForAllChannels(t, 0), 0);
    for (int32_t i = 0; i < C3dMaterial::kComponents; ++i)
        for (int32_t s = 0; s < C3dMaterial::kSlots; ++s)
            EXPECT_NE(m->ChannelTexture(i, s), t);
    // Slot 2 holds the blend weight, so component 0 with its blend mode is the single taker.
    EXPECT_EQ(m->SetTextureForAllChannels(t, 2), 0);
    EXPECT_EQ(m->ChannelTexture(0, 2), t);
    for (int32_t i = 1; i < C3dMaterial::kComponents; ++i)
        EXPECT_EQ(m->ChannelTexture(i, 2), nullptr) << i;
    // Blend and altitude modes use slot 1; the texture mode of component 2 does not.
    EXPECT_EQ(m->SetTextureForAllChannels(t, 1), 0);
    EXPECT_EQ(m->ChannelTexture(0, 1), t);
    EXPECT_EQ(m->ChannelTexture(1, 1), t);
    EXPECT_EQ(m->ChannelTexture(2, 1), nullptr);
    // One reference of the test plus the slots (0, 2), (0, 1) and (1, 1) make 4.
    EXPECT_EQ(t->RefCount(), 4);
    m.reset();
    // The material gave back its three references, so this one is the last. DropReference counts
    // down but leaves the deletion to the caller.
    EXPECT_EQ(t->DropReference(), 0);
    delete t;
}

// Component 0 keyed at 0 with one texture and at 2 with another: between the keys the later key
// sits in the key blend layer and shading blends the two by the time's fraction.
TEST(MaterialKeyLayer, KeysWithDifferentTexturesBlendAtShading)
{
    MaterialPtr m = NewMaterial();
    CFixedTexture* dark = NewFixed();
    // The kind differs from dark's, or the two would merge into one cache entry and the light
    // colour would be lost.
    CFixedTexture* light = NewFixed(CBaseTexture::kMapWorld);
    for (int k = 0; k < 3; ++k) {
        dark->rgb[k] = 0;
        light->rgb[k] = 1;
    }
    ASSERT_EQ(m->CreateTimeline(0), 0);
    auto* timeline = dynamic_cast<CColorComponentTimeline*>(m->Timelines().TimelineAt(0));
    ASSERT_NE(timeline, nullptr);
    for (const double time : {0.0, 2.0}) {
        CColorComponentKF key;
        key.time = time;
        key.value.mode = C3dMaterial::kModeTexture;
        ASSERT_EQ(timeline->InsertKey(key), 0);
    }
    C3dMaterial::SetTexture(timeline->Key(0).value, dark, 0);
    C3dMaterial::SetTexture(timeline->Key(1).value, light, 0);

    bool changed = false;
    ASSERT_EQ(m->EvaluateAt(0.5, changed, -1), 0);
    const C3dMaterial::SKeyLayer* layer = m->KeyLayer();
    ASSERT_NE(layer, nullptr);
    // Time 0.5 lies a quarter of the way between the keys: 0.5 / 2 = 0.25 is the weight of the
    // later one. The component itself keeps the earlier key's texture.
    EXPECT_DOUBLE_EQ(layer->weights[0], 0.25);
    EXPECT_EQ(layer->colors[0].textures[0], light);
    EXPECT_EQ(m->ChannelTexture(0, 0), dark);
    EXPECT_NE(m->Flags() & C3dMaterial::kFlagTextured, 0u);
    ASSERT_NE(m->TextureCache(), nullptr);
    // The layer's textures are cached in the row after the last component; dark opened entry 0, so
    // light is entry 1.
    EXPECT_EQ(m->TextureCache()->EntryOf(C3dMaterial::kComponents, 0), 1);

    C3dMaterial::SShadeParms parms;
    C3dShadingHit hit = UpHit();
    m->ShadeHit(hit, m->GetShadeParms(parms), kScene);
    // 0.75 x 0 from dark plus 0.25 x 1 from light.
    EXPECT_FLOAT_EQ(parms.diffuseColor[1], 0.25f);

    // At a key's own time nothing is left to blend: the layer goes away and component 0 takes
    // light directly. A layer left over here would still mix dark into the colour.
    ASSERT_EQ(m->EvaluateAt(2.0, changed, -1), 0);
    EXPECT_EQ(m->KeyLayer(), nullptr);
    EXPECT_EQ(m->ChannelTexture(0, 0), light);
    m->ShadeHit(hit, m->GetShadeParms(parms), kScene);
    EXPECT_FLOAT_EQ(parms.diffuseColor[1], 1.0f);
}

TEST(MaterialTextureCache, DroppedPictureLeavesComponentsAndKeys)
{
    MaterialPtr m = NewMaterial();
    CFixedTexture* shown = NewFixed();
    CFixedTexture* kept = NewFixed(CBaseTexture::kMapWorld);
    // Both textures show no picture; dropping the null picture takes every picture texture.
    m->Component(0).mode = C3dMaterial::kModeBlend;
    m->SetChannelTexture(shown, 0, 0);
    m->SetChannelTexture(kept, 0, 2);
    std::unique_ptr<C3dTexture> procedural(C3dTexture::CreateDefault());
    m->Component(5).mode = C3dMaterial::kModeTexture;
    m->SetChannelTexture(procedural.get(), 5, 0);
    // The material and the unique_ptr both hold the texture. Without this reference the count
    // would reach zero with the material, before the test is done with it.
    procedural->AddReference();
    EXPECT_EQ(m->TextureKind(), C3dTexture::kClassTag);
    EXPECT_EQ(m->DropPictureTexture(nullptr), 0);
    EXPECT_EQ(m->ChannelTexture(0, 0), nullptr);
    EXPECT_EQ(m->ChannelTexture(0, 2), nullptr);
    // A component left without textures returns to constant mode, while component 5, whose texture
    // is no picture texture, keeps what it has.
    EXPECT_EQ(m->Component(0).mode, C3dMaterial::kModeConstant);
    EXPECT_EQ(m->ChannelTexture(5, 0), procedural.get());
    EXPECT_EQ(m->FirstTexture(), procedural.get());
    ASSERT_NE(m->TextureCache(), nullptr);
    EXPECT_EQ(m->TextureCache()->Count(), 1u);
    m.reset();
    EXPECT_EQ(procedural->DropReference(), 0);
}

TEST(MaterialShading, TexturedFlagWithConstantModesKeepsEveryConstant)
{
    MaterialPtr m = NewMaterial();
    CFixedTexture* t = NewFixed();
    m->Component(0).mode = C3dMaterial::kModeTexture;
    m->SetChannelTexture(t, 0, 0);
    // The texture stays in slot 0 while the mode turns constant. The hit still costs one sample,
    // but no component may use it, so the parameters must come out byte for byte as they went in.
    m->Component(0).mode = C3dMaterial::kModeConstant;
    m->SetFlags(C3dMaterial::kFlagTextured, true);
    C3dMaterial::SShadeParms before;
    m->GetShadeParms(before);
    C3dMaterial::SShadeParms parms = before;
    C3dShadingHit hit = UpHit();
    m->ShadeHit(hit, parms, kScene);
    EXPECT_EQ(t->samples, 1);
    EXPECT_EQ(std::memcmp(&parms, &before, sizeof parms), 0);
    EXPECT_EQ(hit.shadingNormal, hit.worldNormal);
}

struct TransparencyRow {
    float a;
    double texture;
    double expected;
};

// The row's name in test lists: its values (the default would print the padding bytes too).
void PrintTo(const TransparencyRow& r, std::ostream* os)
{
    *os << "a " << r.a << ", texture " << r.texture << ", expected " << r.expected;
}

class MaterialTransparency : public testing::TestWithParam<TransparencyRow> { };

// The sample counts as opacity: transparency is 1 minus the sample plus the constant a, held to at
// most 1.
TEST_P(MaterialTransparency, TextureGivesOpacityAndTheConstantAddsTransparency)
{
    const TransparencyRow& r = GetParam();
    MaterialPtr m = NewMaterial();
    CFixedTexture* t = NewFixed();
    t->value = r.texture;
    m->Component(C3dMaterial::kTrans).mode = C3dMaterial::kModeTexture;
    m->SetChannelTexture(t, C3dMaterial::kTrans, 0);
    m->ValueComponent(C3dMaterial::kTrans).a = r.a;
    C3dMaterial::SShadeParms parms;
    C3dShadingHit hit = UpHit();
    m->ShadeHit(hit, m->GetShadeParms(parms), kScene);
    EXPECT_NEAR(parms.trans, r.expected, 1e-6);
}

// Row three gives 1 - 0.2 + 0.5 = 1.3, which is cut to 1; row four gives 1 - 0.9 + 0.25 = 0.35 and
// stays in range.
INSTANTIATE_TEST_SUITE_P(Table, MaterialTransparency,
    testing::Values(TransparencyRow {0, 1, 0}, TransparencyRow {0, 0, 1}, TransparencyRow {0.5f, 0.2, 1},
        TransparencyRow {0.25f, 0.9, 0.35}));

// The sample 0.25 becomes the specular share and is taken out of diffuse, 1 - 0.25 = 0.75, so the
// two still add up to 1. The reflect parameter itself stays 0.
TEST(MaterialShading, ReflectionTextureMovesDiffuseIntoSpecular)
{
    MaterialPtr m = NewMaterial();
    CFixedTexture* t = NewFixed();
    t->value = 0.25;
    m->Component(C3dMaterial::kReflect).mode = C3dMaterial::kModeTexture;
    m->SetChannelTexture(t, C3dMaterial::kReflect, 0);
    C3dMaterial::SShadeParms parms;
    C3dShadingHit hit = UpHit();
    m->ShadeHit(hit, m->GetShadeParms(parms), kScene);
    EXPECT_DOUBLE_EQ(parms.reflect, 0);
    EXPECT_DOUBLE_EQ(parms.specular, 0.25);
    EXPECT_DOUBLE_EQ(parms.diffuse, 0.75);
}

// Texture mode and blend mode are tried in turn. In blend mode one bad texture, the weight, is
// enough to send the whole component back to its constant a.
TEST(MaterialShading, InvalidSampleLeavesTheColourAtItsConstant)
{
    for (const uint32_t mode : {C3dMaterial::kModeTexture, C3dMaterial::kModeBlend}) {
        MaterialPtr m = NewMaterial();
        CFixedTexture* invalid = NewFixed(CBaseTexture::kMapWorld);
        invalid->valid = 0;
        m->Component(0).mode = mode;
        if (mode == C3dMaterial::kModeTexture) {
            m->SetChannelTexture(invalid, 0, 0);
        } else {
            // Valid ends, invalid weight.
            m->SetChannelTexture(NewFixed(), 0, 0);
            // The three kinds have to differ. With a kind in common the invalid texture would
            // share a valid one's entry and its own sample would not be taken.
            m->SetChannelTexture(NewFixed(CBaseTexture::kMapWorldXY), 0, 1);
            m->SetChannelTexture(invalid, 0, 2);
        }
        C3dMaterial::SShadeParms parms;
        m->GetShadeParms(parms);
        C3dShadingHit hit = UpHit();
        m->ShadeHit(hit, parms, kScene);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(parms.diffuseColor[k], m->ColorComponent(0).a[k]) << mode;
    }
}

// Slot 0 supplies the first end, b the second, and with slot 2 empty mix is the weight of b: 0.8 x
// (1 - 0.25) + 0 x 0.25 = 0.6.
TEST(MaterialShading, BlendWithoutWeightTextureUsesTheMix)
{
    MaterialPtr m = NewMaterial();
    CFixedTexture* t = NewFixed();
    t->value = 0.8;
    C3dMaterial::CValueComponent& c = m->ValueComponent(C3dMaterial::kMetallic);
    c.mode = C3dMaterial::kModeBlend;
    m->SetChannelTexture(t, C3dMaterial::kMetallic, 0);
    c.b = 0.0f;
    c.mix = 0.25f;
    C3dMaterial::SShadeParms parms;
    C3dShadingHit hit = UpHit();
    m->ShadeHit(hit, m->GetShadeParms(parms), kScene);
    EXPECT_NEAR(parms.metallic, 0.8 * 0.75, 1e-6);
}

// The bump of a texture whose gradient is (1, 0, 0) on an upward normal: the tilt m gives the
// normal (-m, 1, 0) normalised.
TEST(MaterialShading, FadingBumpHalvesAtLn2)
{
    // As a float this is off from 0.01 by about 2e-10. Times 20 that exceeds the 1e-9 tolerance
    // below, so the expected strength is computed from the same float.
    const float a = 0.01f;
    for (const double fade : {0.0, std::log(2.0)}) {
        MaterialPtr m = NewMaterial();
        CFixedTexture* t = NewFixed();
        t->gradient[0] = 1;
        t->SetScale({0.5, 0.5, 0.5});
        m->Component(C3dMaterial::kBump).mode = C3dMaterial::kModeTexture;
        m->SetChannelTexture(t, C3dMaterial::kBump, 0);
        m->ValueComponent(C3dMaterial::kBump).a = a;
        m->SetFlags(C3dMaterial::kFlagBumpFades, true);
        C3dShadingHit hit = UpHit();
        // The strength fades as exp(-distance x scale x 0.02). Solved for the distance this gives
        // 0 in the first pass and ln 2 / (0.5 x 0.02), about 69.3, in the second, where the
        // strength drops from 0.2 to 0.1.
        hit.distance = fade / (t->Scale().x * 0.02);
        C3dMaterial::SShadeParms parms;
        m->ShadeHit(hit, m->GetShadeParms(parms), kScene);
        const double strength = 20 * double(a) * (fade == 0 ? 1 : 0.5);
        const double length = std::sqrt(1 + strength * strength);
        EXPECT_NEAR(hit.shadingNormal.x, -strength / length, 1e-9);
        EXPECT_NEAR(hit.shadingNormal.y, 1 / length, 1e-9);
        // The hit records the texture's own gradient, before strength and fading, so it is 1 in
        // both passes.
        EXPECT_DOUBLE_EQ(hit.bumpGradient.x, 1);
    }
}

TEST(MaterialShading, BumpThatCancelsTheNormalKeepsTheWorldNormal)
{
    MaterialPtr m = NewMaterial();
    CFixedTexture* t = NewFixed();
    // 20 x 0.0625 x 0.8 = 1: the bumped normal is the zero vector.
    t->gradient[1] = 0.8;
    m->Component(C3dMaterial::kBump).mode = C3dMaterial::kModeTexture;
    m->SetChannelTexture(t, C3dMaterial::kBump, 0);
    // 0.0625 is a power of two and exact as a float, so rounding leaves no tiny remainder that
    // would be normalised into an arbitrary direction.
    m->ValueComponent(C3dMaterial::kBump).a = 0.0625f;
    C3dShadingHit hit = UpHit();
    C3dMaterial::SShadeParms parms;
    m->ShadeHit(hit, m->GetShadeParms(parms), kScene);
    EXPECT_EQ(hit.shadingNormal, hit.worldNormal);
}

TEST(MaterialShading, DerivedTermsFollowTransparencyAndRefraction)
{
    MaterialPtr m = NewMaterial();
    m->UpdateDerivedTerms();
    EXPECT_EQ(m->DerivedTerms()[1], 0);
    m->ValueComponent(C3dMaterial::kTrans).a = 0.5f;
    m->UpdateDerivedTerms();
    EXPECT_EQ(m->DerivedTerms()[1], 0);
}

TEST(TextureMapping, MirrorAndWrapTiles)
{
    struct Row {
        double u;
        double mirrored;
        double tangentX;
    };
    // Every other tile is mirrored, and a flip turns the tangent too. 3.5 lies in odd tile 3 and
    // becomes 1 - 0.5 with tangent -1; -1.5 is flipped for its sign and again for its odd tile, so
    // its tangent is back at 1. The borders have rules of their own: 0 stays 0 with the tangent
    // turned, and 1.0 becomes 0.99 with the tangent kept.
    for (const Row& r : {Row {0, 0, -1}, Row {3.5, 0.5, -1}, Row {0.25, 0.25, 1}, Row {-0.25, 0.25, -1},
             Row {-1.5, 0.5, 1}, Row {1.0, 0.99, 1}}) {
        Sample s;
        s.u = r.u;
        s.tangentU[0] = 1;
        C3dMaterial::MirrorTile(s);
        EXPECT_DOUBLE_EQ(s.u, r.mirrored) << r.u;
        EXPECT_DOUBLE_EQ(s.tangentU[0], r.tangentX) << r.u;
    }
    // Wrapping keeps u - floor(u), so negative values land inside the tile too: -0.25 + 1 = 0.75,
    // and -3 gives 0 and not 1.
    for (const auto& [u, wrapped] : {std::pair {-0.25, 0.75}, std::pair {2.5, 0.5}, std::pair {-3.0, 0.0}}) {
        Sample s;
        s.u = u;
        s.v = u;
        C3dMaterial::WrapTile(s);
        EXPECT_DOUBLE_EQ(s.u, wrapped) << u;
        EXPECT_DOUBLE_EQ(s.v, wrapped) << u;
    }
}

// A null answer from T::New comes through the cast as an empty unique_ptr, which a caller can test
// before use.
template<typename T> std::unique_ptr<T> MakeObject()
{
    return std::unique_ptr<T>(static_cast<T*>(T::New()));
}

TEST(TextureMapping, ProjectTopMapsOnlyTheUpperHalfOfASphere)
{
    auto sphere = MakeObject<C3dSphere>();
    ASSERT_NE(sphere, nullptr);
    std::unique_ptr<CFixedTexture> t(NewFixed(CBaseTexture::kMapProjectTop));
    // Three different numbers, so that a coordinate left at its offset can be recognised. The hit
    // above the centre is projected into 0 to 1, the one below gets the plain offset in u and v,
    // and w is 1 for both.
    t->SetOffset({0.125, 0.375, 0.5});
    const C3dBox box = sphere->ShapeBox();
    struct Row {
        double y;
        bool mapped;
    };
    for (const Row& r : {Row {0.5, true}, Row {-0.5, false}}) {
        C3dShadingHit hit;
        hit.Start(sphere.get(), {0.1, r.y, 0.2}, {0, 1, 0});
        Sample s;
        C3dMaterial::MapTexture(hit, s, *t);
        if (r.mapped) {
            EXPECT_GE(s.u, 0);
            EXPECT_LE(s.u, 1);
            EXPECT_NE(s.u, 0.125);
        } else {
            EXPECT_DOUBLE_EQ(s.u, 0.125);
            EXPECT_DOUBLE_EQ(s.v, 0.375);
        }
        EXPECT_DOUBLE_EQ(s.w, 1);
    }
    EXPECT_LT(box.min.y, 0);
}

// The square has no extent along y, and scaling a coordinate by that extent would divide by zero.
// The flat axis yields the offset instead, 0.5 for v, while u is still mapped from the point.
TEST(TextureMapping, FlatAxisGivesTheOffset)
{
    auto square = MakeObject<C3dSquare>();
    ASSERT_NE(square, nullptr);
    std::unique_ptr<C3dTexture> t(C3dTexture::CreateDefault());
    ASSERT_NE(t, nullptr);
    t->SetMapping({CBaseTexture::kMapObjectBox, 0});
    t->SetOffset({0.25, 0.5, 0.75});
    C3dShadingHit hit;
    hit.Start(square.get(), {0.5, 0, -0.5}, {0, 1, 0});
    Sample s;
    C3dMaterial::MapTexture(hit, s, *t);
    EXPECT_DOUBLE_EQ(s.v, 0.5);
    EXPECT_NE(s.u, 0.25);

    t->SetMapping({CBaseTexture::kMapProjectFront, 0});
    C3dMaterial::MapTexture(hit, s, *t);
    EXPECT_DOUBLE_EQ(s.v, 0.5);
}

// A point at the origin with a zero normal and no object has no direction or length, so a mapping
// that divides by one would give NaN or infinity. Asking for the gradient brings the tangents into
// the check.
TEST(TextureMapping, OriginAndZeroTangentsGiveFiniteCoordinates)
{
    std::unique_ptr<C3dTexture> t(C3dTexture::CreateDefault());
    for (const uint32_t kind : {CBaseTexture::kMapSpherical, CBaseTexture::kMapSinusoidalSphere,
             CBaseTexture::kMapParametric, CBaseTexture::kMapCylindrical, CBaseTexture::kMapObjectCube}) {
        t->SetMapping({kind, 0});
        C3dShadingHit hit;
        hit.Start(nullptr, {0, 0, 0}, {0, 0, 0});
        Sample s;
        s.wantGradient = 1;
        C3dMaterial::MapTexture(hit, s, *t);
        EXPECT_TRUE(std::isfinite(s.u) && std::isfinite(s.v) && std::isfinite(s.w)) << kind;
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(std::isfinite(s.tangentU[k]) && std::isfinite(s.tangentV[k])) << kind;
    }
}

// The sample taken before a rotation is set is the yardstick: w at exactly 0 or 1 switches the
// rotation off, although x, y and z are not zero.
TEST(TextureMapping, RotationWithWZeroOrOneIsIgnored)
{
    std::unique_ptr<C3dTexture> t(C3dTexture::CreateDefault());
    t->SetMapping({CBaseTexture::kMapWorld, 0});
    C3dShadingHit hit;
    hit.Start(nullptr, {0.3, 0.2, 0.1}, {0, 1, 0});
    Sample plain;
    C3dMaterial::MapTexture(hit, plain, *t);
    for (const double w : {0.0, 1.0}) {
        t->SetRotation({0.7, 0.1, 0.7, w});
        Sample s;
        C3dMaterial::MapTexture(hit, s, *t);
        EXPECT_DOUBLE_EQ(s.u, plain.u);
        EXPECT_DOUBLE_EQ(s.v, plain.v);
        EXPECT_DOUBLE_EQ(s.w, plain.w);
    }
    // A w between the two must turn u, which shows that a rotation makes a difference at this hit.
    t->SetRotation({0, 0.7071067811865476, 0, 0.7071067811865476});
    Sample turned;
    C3dMaterial::MapTexture(hit, turned, *t);
    EXPECT_NE(turned.u, plain.u);
}

// Two spheres with their own materials as the members of a blob.
struct BlobBench {
    // The materials differ in the fields set here and otherwise share the defaults, so a mixed
    // value tells which weights went in. The illumination flag on member 1 lets the tests see that
    // a blob does not take over its members' flags.
    BlobBench()
    {
        for (auto& member : members) {
            member = MakeObject<C3dSphere>();
            C3dMaterial* m = C3dMaterial::CreateDefault();
            member->SetMaterial(m);
            pointers[&member - members] = member.get();
        }
        Material(0).ColorComponent(0).a[0] = 0.2f;
        Material(1).ColorComponent(0).a[0] = 0.6f;
        Material(0).ValueComponent(C3dMaterial::kReflect).a = 0.4f;
        Material(1).ValueComponent(C3dMaterial::kReflect).a = 0.8f;
        Material(0).ColorComponent(C3dMaterial::kSpecExpColor).a[2] = 0.0f;
        Material(1).ColorComponent(C3dMaterial::kSpecExpColor).a[2] = 0.4f;
        Material(1).SetFlags(C3dMaterial::kFlagIllumination, true);
    }
    C3dMaterial& Material(int i) { return *members[i]->Material(); }

    std::unique_ptr<C3dSphere> members[2];
    // Plain pointers to the spheres that members owns, in the form SetMembers takes. The tests
    // declare the bench before the blob, so the spheres outlive it.
    C3dObject* pointers[2] = {};
};

TEST(BlobMaterial, OneMemberOfWeightOneIsThatMember)
{
    BlobBench bench;
    C3dBlobMaterial blob;
    blob.SetDefaults();
    const double weights[] = {1.0};
    blob.SetMembers(bench.pointers + 1, weights, 1);
    blob.BlendMaterials();
    C3dMaterial::SShadeParms got;
    C3dMaterial::SShadeParms want;
    blob.GetShadeParms(got);
    bench.Material(1).GetShadeParms(want);
    EXPECT_FLOAT_EQ(got.diffuseColor[0], want.diffuseColor[0]);
    EXPECT_DOUBLE_EQ(got.reflect, want.reflect);
    EXPECT_DOUBLE_EQ(got.metallicExp, want.metallicExp);
    EXPECT_EQ(got.flags, C3dMaterial::kFlagValueBAndMix);
}

TEST(BlobMaterial, WeightsBlendEveryColourAndValue)
{
    BlobBench bench;
    C3dBlobMaterial blob;
    blob.SetDefaults();
    const double weights[] = {0.25, 0.75};
    blob.SetMembers(bench.pointers, weights, 2);
    blob.BlendMaterials();
    C3dMaterial::SShadeParms got;
    blob.GetShadeParms(got);
    // First member's value times 0.25 plus the second's times 0.75: red is 0.05 + 0.45 = 0.5 and
    // reflection 0.1 + 0.6 = 0.7.
    EXPECT_FLOAT_EQ(got.diffuseColor[0], 0.25f * 0.2f + 0.75f * 0.6f);
    EXPECT_FLOAT_EQ(got.specExpColor[2], 0.75f * 0.4f);
    EXPECT_NEAR(got.reflect, 0.25 * 0.4 + 0.75 * 0.8, 1e-6);
    EXPECT_NEAR(got.metallicExp, 0.8, 1e-9);
    EXPECT_EQ(blob.Flags(), C3dMaterial::kFlagValueBAndMix);
}

TEST(BlobMaterial, MemberWithoutBumpContributesTheWorldNormal)
{
    BlobBench bench;
    CFixedTexture* t = NewFixed();
    t->gradient[0] = 1;
    C3dMaterial& bumped = bench.Material(0);
    bumped.Component(C3dMaterial::kBump).mode = C3dMaterial::kModeTexture;
    bumped.SetChannelTexture(t, C3dMaterial::kBump, 0);
    bumped.ValueComponent(C3dMaterial::kBump).a = 0.05f;
    C3dBlobMaterial blob;
    blob.SetDefaults();
    C3dShadingHit hit = UpHit();
    C3dMaterial::SShadeParms parms;
    struct Row {
        double w0;
        double nx;
    };
    // Alone the bumped member tilts the normal by 20 x 0.05 = 1: (-1, 1, 0) normalised.
    for (const Row& r : {Row {1.0, -std::sqrt(0.5)}, Row {0.0, 0.0}}) {
        const double weights[] = {r.w0, 1 - r.w0};
        blob.SetMembers(bench.pointers, weights, 2);
        blob.BlendMaterials();
        hit = UpHit();
        blob.ShadeHit(hit, blob.GetShadeParms(parms), kScene);
        EXPECT_NEAR(hit.shadingNormal.x, r.nx, 1e-7) << r.w0;
        // The hit ends with the last member as its object, even in the first row, where that
        // member has weight 0.
        EXPECT_EQ(hit.object, bench.pointers[1]);
    }
    const double half[] = {0.5, 0.5};
    blob.SetMembers(bench.pointers, half, 2);
    // The new weights reach the normal without another BlendMaterials; the previous 0 and 1 would
    // leave x at 0. An even mix of (-0.707, 0.707, 0) and (0, 1, 0) is (-0.354, 0.854, 0), about
    // -0.383 in x once normalised.
    blob.ShadeHit(hit, blob.GetShadeParms(parms), kScene);
    EXPECT_LT(hit.shadingNormal.x, 0);
    EXPECT_GT(hit.shadingNormal.x, -std::sqrt(0.5));
    EXPECT_NEAR(hit.shadingNormal.SquaredLength(), 1, 1e-12);
}

TEST(BlobMaterial, OpposedNormalsKeepTheWorldNormal)
{
    BlobBench bench;
    for (int i = 0; i < 2; ++i) {
        CFixedTexture* t = NewFixed();
        // Gradients of equal size and opposite sign tilt the two normals in opposite directions,
        // so with equal weights they cancel.
        t->gradient[0] = i == 0 ? 1e6 : -1e6;
        C3dMaterial& m = bench.Material(i);
        m.Component(C3dMaterial::kBump).mode = C3dMaterial::kModeTexture;
        m.SetChannelTexture(t, C3dMaterial::kBump, 0);
        m.ValueComponent(C3dMaterial::kBump).a = 1.0f;
    }
    C3dBlobMaterial blob;
    blob.SetDefaults();
    const double weights[] = {0.5, 0.5};
    blob.SetMembers(bench.pointers, weights, 2);
    C3dShadingHit hit;
    // The world normal is zero here, since an upward part would be common to both members and
    // survive the sum. Shading must hand it back without dividing by a length of zero.
    hit.Start(nullptr, {0, 1, 0}, {0, 0, 0});
    C3dMaterial::SShadeParms parms;
    blob.ShadeHit(hit, blob.GetShadeParms(parms), kScene);
    EXPECT_TRUE(std::isfinite(hit.shadingNormal.x));
    EXPECT_EQ(hit.shadingNormal, hit.worldNormal);
}

} // namespace
