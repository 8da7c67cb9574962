/*
 * Checks C3dMaterial, whose components hold constants, a mode and three texture slots, together
 * with the timelines that key them. Slots and keys share textures by reference count, so many
 * tests compare counts: a new texture starts at 0, and the holder that drops the last count
 * deletes it. NewMaterial, NewTexture and KeyedTexture work inside a CSetUpScope, so that their
 * requests are granted. The last group covers the texture cache, which goes stale when a slot is
 * changed directly and is rebuilt when keys are deleted.
 */
#include "application/materials/material/3dMaterial.h"

#include "application/materials/material/3dPhongExt.h"
#include "application/materials/material/ComponentTimeline.h"
#include "application/materials/material/TextureCache.h"
#include "application/materials/picture/PictTexture.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "tests/application/scene/SceneTestObject.h"
#include "tests/application/scene/TimelineDescriptionsScope.h"
#include "tests/support/PoolFailures.h"

#include <bit>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace {

// A texture whose copies cannot be made.
class CUncopyableTexture : public CPictTexture {
public:
    int32_t Duplicate(CBaseTexture*& out) const override
    {
        out = nullptr;
        return kErrMemory;
    }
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

// A picture texture without picture; kind tells textures apart for Equals.
CBaseTexture* NewTexture(uint32_t kind = CBaseTexture::kMapParametric)
{
    const pool_failures::CSetUpScope setUp;
    // Nobody owns the result until a slot or AddReference counts it; a test that does neither
    // would leak it.
    CPictTexture* texture = CPictTexture::CreateDefault();
    texture->SetMapping({kind, 0});
    return texture;
}

TEST(Material, DefaultsFollowTheComponentTable)
{
    MaterialPtr m = NewMaterial();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Flags(), C3dMaterial::kFlagValueBAndMix);
    EXPECT_EQ(std::bit_cast<uint32_t>(m->ColorComponent(0).a[1]), 0x3EFF7CEEu);
    EXPECT_EQ(std::bit_cast<uint32_t>(m->ValueComponent(C3dMaterial::kAmbient).a), 0x3E49374Cu);
    EXPECT_FLOAT_EQ(m->ColorComponent(C3dMaterial::kSpecExpColor).a[2], 0.8f);
    EXPECT_FLOAT_EQ(m->ValueComponent(C3dMaterial::kDiffuse).a, 1.0f);
    EXPECT_FLOAT_EQ(m->ValueComponent(C3dMaterial::kBump).a, 0);
    EXPECT_FLOAT_EQ(m->Quality(), 0.75f);
    EXPECT_FLOAT_EQ(m->Sharpness(), 1.0f);
    EXPECT_DOUBLE_EQ(m->DerivedTerms()[0], 0.8);
    EXPECT_EQ(m->IllumTag(), C3dMaterial::kIllumPhongExt);
    EXPECT_EQ(m->IllumModel(), DefaultIllumModel());
    EXPECT_STREQ(m->ResTypeName(), "C3dBaseMaterial");
    EXPECT_EQ(m->PreviewStale(), 1);
}

struct ModeRow {
    uint32_t before;
    int32_t cleared;
    uint32_t after;
};

void PrintTo(const ModeRow& r, std::ostream* os)
{
    *os << "mode " << r.before << " slot " << r.cleared;
}

class MaterialSlotModes : public testing::TestWithParam<ModeRow> { };

// A mode bit falls when a slot it needs is emptied: bit 1 goes with slot 0, bit 2 with slot 1, and
// bit 4 with any of the three. So 6 with slot 2 cleared leaves 2, while 0x106 with slot 1 cleared
// loses both 2 and 4. The bit 0x100 survives in both rows that set it.
TEST_P(MaterialSlotModes, ClearingASlotAdjustsTheMode)
{
    const ModeRow& r = GetParam();
    MaterialPtr m = NewMaterial();
    for (const int32_t index : {C3dMaterial::kDiffuseColor, C3dMaterial::kBump}) {
        for (int32_t s = 0; s < 3; ++s)
            m->SetChannelTexture(NewTexture(), index, s);
        m->Component(index).mode = r.before;
        m->SetChannelTexture(nullptr, index, r.cleared);
        EXPECT_EQ(m->Component(index).mode, r.after) << index;
        EXPECT_EQ(m->ChannelTexture(index, r.cleared), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MaterialSlotModes,
    testing::Values(ModeRow {4, 0, 0}, ModeRow {1, 0, 0}, ModeRow {2, 1, 0}, ModeRow {4, 1, 0},
        ModeRow {2, 2, 2}, ModeRow {6, 2, 2}, ModeRow {4, 2, 0}, ModeRow {0x104, 0, 0x100},
        ModeRow {0x106, 1, 0x100}));

// UpdateTextureFlag walks the components from 0 and stops at the first that has a texture. On the
// way it zeroes modes that have none, so component 0 loses its 1, while component 3 lies behind
// the textured 2 and is not reached.
TEST(Material, TextureFlagFollowsTheFirstTexturedComponent)
{
    MaterialPtr m = NewMaterial();
    CBaseTexture* t = NewTexture();
    m->SetChannelTexture(t, 2, 0);
    m->Component(0).mode = 1;
    m->Component(2).mode = 1;
    m->Component(3).mode = 1;
    m->UpdateTextureFlag();
    EXPECT_TRUE(m->Flags() & C3dMaterial::kFlagTextured);
    EXPECT_EQ(m->Component(0).mode, 0u);
    EXPECT_EQ(m->Component(2).mode, 1u);
    // Behind the first textured component a mode without texture stays.
    EXPECT_EQ(m->Component(3).mode, 1u);
    // Emptying the slot brings the flag and modes up to date without a call from here. With no
    // texture left to stop at, component 3 loses its mode as well.
    m->SetChannelTexture(nullptr, 2, 0);
    EXPECT_FALSE(m->Flags() & C3dMaterial::kFlagTextured);
    EXPECT_EQ(m->Component(3).mode, 0u);
}

// The default material stops light rays, whatever its colours, reflection and shine; any
// transparency, a transparency texture or a flag the tracer reads at a light ray's hit lets light on.
TEST(Material, StopsLightRaysOnlyWhenOpaqueAndPlain)
{
    struct Row {
        const char* what;
        uint32_t flags;
        float trans;
        bool textured;
        bool stops;
    };
    for (const Row& row :
        {Row {"plain", 0, 0, false, true}, Row {"a little transparent", 0, 0.01f, false, false},
            Row {"transparency texture", 0, 0, true, false}, Row {"thick", 0x2, 0, false, false},
            Row {"glow", 0x4, 0, false, false}, Row {"thin", 0x8, 0, false, false},
            Row {"textured", C3dMaterial::kFlagTextured, 0, false, false},
            Row {"casts no shadows", 0x80, 0, false, false}, Row {"volume", 0x100, 0, false, false},
            Row {"shaded volume", 0x200, 0, false, false}, Row {"scattering volume", 0x400, 0, false, false},
            Row {"seen behind", 0x2000, 0, false, false},
            Row {"unshadowed by itself", 0x200000, 0, false, false}}) {
        MaterialPtr m = NewMaterial();
        m->ValueComponent(C3dMaterial::kReflect).a = 0.5f;
        m->ValueComponent(C3dMaterial::kSpecular).a = 0.8f;
        m->SetFlags(row.flags, true);
        m->ValueComponent(C3dMaterial::kTrans).a = row.trans;
        if (row.textured)
            m->SetChannelTexture(NewTexture(), C3dMaterial::kTrans, 0);
        EXPECT_EQ(m->StopsLightRays(), row.stops) << row.what;
    }
}

TEST(Material, SlotsCountTheirTexturesAndTheLastDeletesIt)
{
    MaterialPtr m = NewMaterial();
    CBaseTexture* t = NewTexture();
    m->SetChannelTexture(t, 0, 0);
    // Setting the texture a slot already holds must leave its count at 1. If the old count were
    // dropped before the new one is taken, it would reach 0 and the texture would be deleted while
    // being stored.
    m->SetChannelTexture(t, 0, 0);
    EXPECT_EQ(t->RefCount(), 1);
    m->SetChannelTexture(t, 7, 2);
    EXPECT_EQ(t->RefCount(), 2);
    EXPECT_EQ(m->ChannelTexture(7, 2), t);
    EXPECT_EQ(m->ChannelTexture(13, 0), nullptr);
    EXPECT_EQ(m->ChannelTexture(0, 3), nullptr);
    m->SetChannelTexture(nullptr, 0, 0);
    EXPECT_EQ(t->RefCount(), 1);
    // The material's destructor drops the last count (AddressSanitizer sees a leak or a second delete).
}

// CopyFrom makes one duplicate for each distinct texture, not for each slot. The shared texture
// sits in two slots and one key, and its duplicate must end up in the same three places with a
// count of 3, while the source's own count stays 3.
TEST(Material, CopySharesOneDuplicateWhereTheSourceSharesOneTexture)
{
    MaterialPtr source = NewMaterial();
    source->SetName("Bark");
    CBaseTexture* shared = NewTexture();
    CBaseTexture* own = NewTexture(CBaseTexture::kMapWorld);
    source->SetChannelTexture(shared, C3dMaterial::kDiffuseColor, 0);
    source->SetChannelTexture(shared, C3dMaterial::kDiffuse, 0);
    source->SetChannelTexture(own, C3dMaterial::kBump, 1);
    source->Component(C3dMaterial::kDiffuseColor).mode = 1;
    source->Component(C3dMaterial::kBump).mode = 4;
    source->ValueComponent(C3dMaterial::kBump).a = 0.25f;
    // A key of component 0 holds the shared texture too.
    bool changed = false;
    ASSERT_EQ(source->AddKey(2.0, changed, C3dMaterial::kDiffuseColor), 0);
    EXPECT_EQ(shared->RefCount(), 3);

    MaterialPtr copy = NewMaterial();
    ASSERT_EQ(copy->CopyFrom(*source), 0);
    EXPECT_STREQ(copy->Name(), "Bark");
    CBaseTexture* duplicate = copy->ChannelTexture(C3dMaterial::kDiffuseColor, 0);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_NE(duplicate, shared);
    EXPECT_EQ(copy->ChannelTexture(C3dMaterial::kDiffuse, 0), duplicate);
    EXPECT_NE(copy->ChannelTexture(C3dMaterial::kBump, 1), own);
    EXPECT_NE(copy->ChannelTexture(C3dMaterial::kBump, 1), duplicate);
    EXPECT_EQ(copy->Component(C3dMaterial::kBump).mode, 4u);
    EXPECT_FLOAT_EQ(copy->ValueComponent(C3dMaterial::kBump).a, 0.25f);
    EXPECT_TRUE(copy->Flags() & C3dMaterial::kFlagTextured);
    auto* keys
        = dynamic_cast<CColorComponentTimeline*>(copy->Timelines().TimelineAt(C3dMaterial::kDiffuseColor));
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->KeyCount(), 1u);
    EXPECT_EQ(keys->Key(0).value.textures[0], duplicate);
    EXPECT_EQ(duplicate->RefCount(), 3);
    EXPECT_EQ(shared->RefCount(), 3);
    // The copied timeline has to write into the copy. If it still aimed at the source's component,
    // playing the copy would change the source.
    EXPECT_EQ(keys->Target(), &copy->ColorComponent(C3dMaterial::kDiffuseColor));
}

// The copy meets one texture it can duplicate and one it cannot. On failure the target must give
// up whatever it took so far: its slots are empty, the source's mode 1 is not carried over, and
// each source texture keeps just the count of its own slot.
TEST(Material, FailedCopyLeavesDefaultsAndNoTextureOfTheSource)
{
    MaterialPtr source = NewMaterial();
    CBaseTexture* plain = NewTexture();
    auto* stubborn = new CUncopyableTexture;
    stubborn->SetDefaults();
    source->SetChannelTexture(plain, 0, 0);
    source->SetChannelTexture(stubborn, 6, 0);
    source->Component(0).mode = 1;
    MaterialPtr copy = NewMaterial();
    EXPECT_EQ(copy->CopyFrom(*source), kErrMemory);
    for (int32_t i = 0; i < C3dMaterial::kComponents; ++i)
        for (int32_t s = 0; s < 3; ++s)
            EXPECT_EQ(copy->ChannelTexture(i, s), nullptr) << i << " " << s;
    EXPECT_EQ(copy->Component(0).mode, 0u);
    EXPECT_EQ(plain->RefCount(), 1);
    EXPECT_EQ(stubborn->RefCount(), 1);
}

TEST(Material, RandomizeChangesConstantsOnly)
{
    MaterialPtr m = NewMaterial();
    CBaseTexture* t = NewTexture();
    m->SetChannelTexture(t, C3dMaterial::kBump, 2);
    m->Component(C3dMaterial::kBump).mode = 4;
    m->ValueComponent(C3dMaterial::kBump).b = 0.5f;
    m->ColorComponent(0).mix = 0.25f;
    bool moved = false;
    // One random draw may land on the old value, so the test asks only that component 0 moved in
    // some round out of 20, while the ranges are checked in each.
    for (int round = 0; round < 20; ++round) {
        const float before = m->ColorComponent(0).a[0];
        m->Randomize();
        moved = moved || m->ColorComponent(0).a[0] != before;
        for (int32_t i = 0; i < C3dMaterial::kValueComponents; ++i) {
            const float a = m->ValueComponent(C3dMaterial::kColorComponents + i).a;
            // The index counts from the first value component, hence the subtraction. Bump may go
            // down to -1, the others only to 0.
            EXPECT_GE(a, i == C3dMaterial::kBump - C3dMaterial::kColorComponents ? -1.0f : 0.0f);
            EXPECT_LE(a, 1.0f);
        }
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(m->ChannelTexture(C3dMaterial::kBump, 2), t);
    EXPECT_EQ(m->Component(C3dMaterial::kBump).mode, 4u);
    EXPECT_FLOAT_EQ(m->ValueComponent(C3dMaterial::kBump).b, 0.5f);
    EXPECT_FLOAT_EQ(m->ColorComponent(0).mix, 0.25f);
    EXPECT_EQ(t->RefCount(), 1);
}

TEST(Material, TrackNamesComeFromListSevenOfTheShippedFile)
{
    const CSceneSpoolScope spool;
    const CTimelineDescriptionsScope descriptions;
    ASSERT_EQ(descriptions.Result(), 0);
    {
        MaterialPtr m = NewMaterial();
        // The 4 bytes cannot hold "Diffuse colour", which takes 15 with its terminator, so
        // TimelineName has to enlarge the block.
        CMemBlock text(4, CMemPool::Objects());
        const std::pair<int32_t, const char*> names[]
            = {{0, "Diffuse colour"}, {12, "Density"}, {14, "Volume colour"}, {18, "Quality"}};
        for (const auto& [track, name] : names) {
            ASSERT_EQ(m->TimelineName(track, text), 0) << track;
            EXPECT_STREQ(text.Get(), name);
        }
        // Track 13 is never described; tracks past the last answer 6 too.
        EXPECT_EQ(m->TimelineName(13, text), kErrNotFound);
        EXPECT_EQ(m->TimelineName(19, text), kErrNotFound);
        EXPECT_EQ(m->TimelineName(-1, text), kErrNotFound);
    }
}

// Component 5 keyed at 0 and 10 with the given textures and modes.
struct AnimRow {
    const char* what;
    int texture0; // 0: none, 1: texture A, 2: texture B (unequal to A)
    int texture1;
    uint32_t mode0;
    uint32_t mode1;
    double time;
    float value;
    int texture; // the texture in slot 0 afterwards
    // What WasChanged answers for the component: 1, or kComponentTexturesDiffer when the keys on
    // either side differ in texture or in the mode of a texture.
    int32_t result;
};

void PrintTo(const AnimRow& r, std::ostream* os)
{
    *os << r.what << " at " << r.time;
}

class MaterialAnimation : public testing::TestWithParam<AnimRow> { };

TEST_P(MaterialAnimation, NumbersInterpolateTexturesStep)
{
    const AnimRow& r = GetParam();
    MaterialPtr m = NewMaterial();
    CBaseTexture* textures[3] = {nullptr, NewTexture(), NewTexture(CBaseTexture::kMapWorld)};
    // The extra count keeps both textures alive after the material is gone, so that the loop at
    // the end can check that slot and keys gave theirs back.
    textures[1]->AddReference();
    textures[2]->AddReference();
    const int32_t c = C3dMaterial::kDiffuse;
    bool changed = false;
    m->SetChannelTexture(textures[r.texture0], c, 0);
    m->Component(c).mode = r.mode0;
    m->ValueComponent(c).a = 0;
    ASSERT_EQ(m->AddKey(0, changed, c), 0);
    m->SetChannelTexture(textures[r.texture1], c, 0);
    m->Component(c).mode = r.mode1;
    m->ValueComponent(c).a = 1;
    ASSERT_EQ(m->AddKey(10, changed, c), 0);
    changed = false;
    ASSERT_EQ(m->EvaluateAt(r.time, changed, -1), 0);
    // A change is reported even in the rows at the later key, where the component already holds
    // that key's value and texture, so the flag does not prove that anything differs.
    EXPECT_TRUE(changed);
    EXPECT_FLOAT_EQ(m->ValueComponent(c).a, r.value);
    EXPECT_EQ(m->ChannelTexture(c, 0), textures[r.texture]);
    EXPECT_EQ(m->Timelines().WasChanged(c), r.result);
    m.reset();
    for (CBaseTexture* t : {textures[1], textures[2]}) {
        EXPECT_EQ(t->RefCount(), 1);
        if (t->DropReference() == 0)
            delete t;
    }
}

// Between the keys the number runs linearly, so 2.5 of 10 gives 0.25, while the texture stays that
// of the earlier key. A time within 0.00005 of a key counts as the key itself: 9.99995 would
// otherwise give 0.999995, outside the tolerance of EXPECT_FLOAT_EQ, and still show texture A.
// Modes that differ without any texture are not reported.
INSTANTIATE_TEST_SUITE_P(Table, MaterialAnimation,
    testing::Values(AnimRow {"same texture", 1, 1, 1, 1, 2.5, 0.25f, 1, 1},
        AnimRow {"texture swap", 1, 2, 1, 1, 5, 0.5f, 1, kComponentTexturesDiffer},
        AnimRow {"texture appears", 0, 1, 1, 1, 5, 0.5f, 0, kComponentTexturesDiffer},
        AnimRow {"mode change", 1, 1, 1, 4, 5, 0.5f, 1, kComponentTexturesDiffer},
        AnimRow {"no textures, modes differ", 0, 0, 0, 4, 5, 0.5f, 0, 1},
        AnimRow {"at the later key", 1, 2, 1, 1, 10.00005, 1.0f, 2, 1},
        AnimRow {"just before it", 1, 2, 1, 1, 9.99995, 1.0f, 2, 1},
        AnimRow {"at the first key", 1, 2, 1, 1, 0.00005, 0.0f, 1, 1},
        AnimRow {"past the last key", 1, 2, 1, 1, 20, 1.0f, 2, 1}));

// The component's keys span 0 to 10 and its texture's -5 to 30. The timeline answers the union of
// both, which lasts 35.
TEST(Material, TheTexturesOwnKeysWidenTheComponentsTimeRange)
{
    MaterialPtr m = NewMaterial();
    CBaseTexture* t = NewTexture();
    bool changed = false;
    ASSERT_EQ(t->AddKey(-5, changed, CBaseTexture::kTrackScale), 0);
    ASSERT_EQ(t->AddKey(30, changed, CBaseTexture::kTrackScale), 0);
    const int32_t c = C3dMaterial::kReflect;
    m->SetChannelTexture(t, c, 0);
    m->Component(c).mode = 1;
    ASSERT_EQ(m->AddKey(0, changed, c), 0);
    // The first key took the default reflection, 0, so the slope up to this value is 0.1 per unit
    // of time and -2.5 extrapolates to -0.25.
    m->ValueComponent(c).a = 1;
    ASSERT_EQ(m->AddKey(10, changed, c), 0);
    z3dCTimelineBase* timeline = m->Timelines().TimelineAt(c);
    EXPECT_DOUBLE_EQ(timeline->StartTime(), -5);
    EXPECT_DOUBLE_EQ(timeline->EndTime(), 30);
    EXPECT_DOUBLE_EQ(timeline->Duration(), 35);
    // Before the first key the numbers extrapolate backward from the first two keys.
    ASSERT_EQ(m->EvaluateAt(-2.5, changed, -1), 0);
    EXPECT_FLOAT_EQ(m->ValueComponent(c).a, -0.25f);
    // Past the last key the value holds instead: 25 gives 1 and not 2.5, although the texture's
    // keys stretch the range to 30.
    ASSERT_EQ(m->EvaluateAt(25, changed, -1), 0);
    EXPECT_FLOAT_EQ(m->ValueComponent(c).a, 1);
}

TEST(Material, AKeyEqualToTheOneAtItsTimeAddsNothing)
{
    MaterialPtr m = NewMaterial();
    CBaseTexture* t = NewTexture();
    m->SetChannelTexture(t, 0, 1);
    bool changed = false;
    ASSERT_EQ(m->AddKey(3, changed, 0), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(t->RefCount(), 2);
    changed = false;
    ASSERT_EQ(m->AddKey(3, changed, 0), 0);
    EXPECT_FALSE(changed);
    EXPECT_EQ(m->TimelineKeyCount(0), 1u);
    EXPECT_EQ(t->RefCount(), 2);
    // Removing the key releases its count.
    ASSERT_EQ(m->Timelines().TimelineAt(0)->RemoveKey(0), 0);
    EXPECT_EQ(t->RefCount(), 1);
}

// CopyFromAtTime both sets the target's component and keys it, so the duplicate has a count of 2,
// one for the slot and one for the key at 4. The source's texture gains no holder and stays at 1.
TEST(Material, CopyAtTimeKeysTheSourcesValues)
{
    MaterialPtr source = NewMaterial();
    CBaseTexture* t = NewTexture();
    source->SetChannelTexture(t, 1, 0);
    source->Component(1).mode = 1;
    source->ColorComponent(1).a[0] = 0.3f;
    MaterialPtr target = NewMaterial();
    bool changed = false;
    ASSERT_EQ(target->CopyFromAtTime(*source, 4, changed), 0);
    EXPECT_TRUE(changed);
    CBaseTexture* duplicate = target->ChannelTexture(1, 0);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_NE(duplicate, t);
    EXPECT_FLOAT_EQ(target->ColorComponent(1).a[0], 0.3f);
    EXPECT_EQ(target->TimelineKeyCount(1), 1u);
    EXPECT_EQ(duplicate->RefCount(), 2);
    EXPECT_EQ(t->RefCount(), 1);
}

// A material keyed at 5 on the reflection whose texture is keyed at 2 and 8.
struct KeyedTexture {
    MaterialPtr m = NewMaterial();
    CBaseTexture* t = NewTexture();
    static constexpr int32_t c = C3dMaterial::kReflect;

    KeyedTexture()
    {
        const pool_failures::CSetUpScope setUp;
        bool changed = false;
        EXPECT_EQ(t->AddKey(2, changed, CBaseTexture::kTrackScale), 0);
        EXPECT_EQ(t->AddKey(8, changed, CBaseTexture::kTrackScale), 0);
        m->SetChannelTexture(t, c, 0);
        m->Component(c).mode = 1;
        // The key takes a second count on the texture. Tests that swap the slot afterwards depend
        // on it to keep t alive.
        EXPECT_EQ(m->AddKey(5, changed, c), 0);
    }
};

// The keys of material and texture merge into 2, 5 and 8. Both calls look strictly past the given
// time, so 5 answers 8 and 2, not itself. The variable next is also an input: with no key after 9
// it keeps the 100 passed in. Before the first key, previous comes back as 0.
TEST(MaterialKeyTimes, TheCachedTexturesKeysCountAsTheMaterials)
{
    const KeyedTexture k;
    struct Row {
        double time, next, previous;
    };
    for (const Row& r : {Row {1, 2, 0}, Row {3, 5, 2}, Row {5, 8, 2}, Row {6, 8, 5}, Row {9, 100, 8}}) {
        double next = 100;
        double previous = -1;
        k.m->NextKeyTime(next, r.time, false);
        k.m->PreviousKeyTime(previous, r.time, false);
        EXPECT_DOUBLE_EQ(next, r.next) << r.time;
        EXPECT_DOUBLE_EQ(previous, r.previous) << r.time;
    }
}

TEST(MaterialKeyTimes, DeletingKeysReachesTheTexturesOfTheRebuiltCache)
{
    KeyedTexture k;
    // A slot changed directly, as an editor does: the cache still lists the old texture.
    pool_failures::CSetUpScope setUp;
    CBaseTexture* other = NewTexture(CBaseTexture::kMapObjectCube);
    bool changed = false;
    ASSERT_EQ(other->AddKey(8, changed, CBaseTexture::kTrackScale), 0);
    // This swaps the slot without telling the material's cache, which from here on lists a texture
    // that only the key at 5 keeps alive.
    C3dMaterial::SetTexture(k.m->Component(k.c), other, 0);
    setUp.End();
    ASSERT_EQ(k.m->TextureCache()->Texture(0), k.t);

    // The cache has to be rebuilt before the cached textures are asked, otherwise the old texture
    // would lose its key and the new one would be missed. 8.00005 is close enough to hit the key
    // at 8, and the material's own key at 5 stays.
    ASSERT_EQ(k.m->DeleteKeysAt(8.00005), 0);
    const C3dMaterial::CTextureCache* cache = k.m->TextureCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->Count(), 1u);
    EXPECT_EQ(cache->Texture(0), other);
    EXPECT_EQ(other->TimelineKeyCount(CBaseTexture::kTrackScale), 0u);
    // The old texture, kept by the material's key, is no longer in the cache and keeps its keys.
    EXPECT_EQ(k.t->TimelineKeyCount(CBaseTexture::kTrackScale), 2u);
    EXPECT_EQ(k.m->TimelineKeyCount(k.c), 1u);

    // This removes the key that kept the old texture alive, so k.t must not be used afterwards.
    ASSERT_EQ(k.m->DeleteKeysAt(5), 0);
    EXPECT_EQ(k.m->TimelineKeyCount(k.c), 0u);
    ASSERT_NE(k.m->TextureCache(), nullptr);
    EXPECT_EQ(k.m->TextureCache()->Texture(0), other);
}

// DeleteAnimation removes the very key that keeps the old texture alive, so a later walk over the
// stale cache would meet a dead pointer. The cache must list the new texture by the time the
// textures' keys are deleted, which the loss of its key at 3 shows.
TEST(MaterialKeyTimes, DeletingTheAnimationReachesTheCachedTextures)
{
    KeyedTexture k;
    pool_failures::CSetUpScope setUp;
    CBaseTexture* other = NewTexture(CBaseTexture::kMapObjectCube);
    bool changed = false;
    ASSERT_EQ(other->AddKey(3, changed, CBaseTexture::kTrackScale), 0);
    C3dMaterial::SetTexture(k.m->Component(k.c), other, 0);
    setUp.End();

    ASSERT_EQ(k.m->DeleteAnimation(false), 0);
    EXPECT_EQ(k.m->TimelineKeyCount(k.c), 0u);
    ASSERT_NE(k.m->TextureCache(), nullptr);
    EXPECT_EQ(k.m->TextureCache()->Texture(0), other);
    EXPECT_EQ(other->TimelineKeyCount(CBaseTexture::kTrackScale), 0u);
    double next = 100;
    k.m->NextKeyTime(next, 0, false);
    EXPECT_DOUBLE_EQ(next, 100);
}

} // namespace
