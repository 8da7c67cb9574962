/*
 * Writes materials with textures and key timelines to a resource store, reads them into new
 * objects and compares, often after altering the stored bytes. Written builds and stores the
 * reference material, whose textures and key blocks become resources of their own; Read loads an
 * id into a fresh material and checks the answer code. Tests that need an older or byte-swapped
 * record fetch it with Record, change words in it and store it under the next id, so the original
 * stays readable. Key blocks are reached through TrackNumber.
 */
#include "application/materials/material/3dMaterial.h"
#include "application/materials/material/ComponentTimeline.h"
#include "application/materials/texture/3dTexture.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResTypeTable.h"
#include "framework/spool/SpoolDynTable.h"
#include "tests/application/materials/texture/TextureFixtures.h"
#include "tests/support/ByteFlips.h"
#include "tests/support/PoolFailures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

using flips::FlipWord;

// Where the material's own part starts in a record, after the base class's part; the word 4 bytes
// into it holds the flags.
constexpr uint32_t kPart = C3dBase::kRecordSize;
constexpr int32_t kMaterialId = 31;

// memcpy because a word inside a string's bytes need not be aligned for a uint32_t; the byte order
// is the machine's.
uint32_t WordAt(const char* at)
{
    uint32_t v = 0;
    std::memcpy(&v, at, 4);
    return v;
}

void PutWord(char* at, uint32_t v)
{
    std::memcpy(at, &v, 4);
}

struct MaterialDeleter {
    void operator()(C3dMaterial* m) const { delete m; }
};
using MaterialPtr = std::unique_ptr<C3dMaterial, MaterialDeleter>;

// index has to name a colour component: the cast gives null for another timeline type, and its
// result is dereferenced at once.
CColorComponentTimeline& ColorTimeline(C3dMaterial& m, int32_t index)
{
    const pool_failures::CSetUpScope setUp;
    EXPECT_EQ(m.CreateTimeline(index), 0);
    return *dynamic_cast<CColorComponentTimeline*>(m.Timelines().TimelineAt(index));
}

CValueComponentTimeline& ValueTimeline(C3dMaterial& m, int32_t index)
{
    const pool_failures::CSetUpScope setUp;
    EXPECT_EQ(m.CreateTimeline(index), 0);
    return *dynamic_cast<CValueComponentTimeline*>(m.Timelines().TimelineAt(index));
}

// a goes into the first colour channel or the single value, whichever the timeline's keys have. A
// failed ASSERT_EQ leaves this function but not the calling test.
template<typename Timeline> void AddKey(Timeline& timeline, double time, float a)
{
    const pool_failures::CSetUpScope setUp;
    typename Timeline::Keyframe key;
    key.time = time;
    key.value.mode = C3dMaterial::kModeTexture;
    if constexpr (std::is_same_v<Timeline, CColorComponentTimeline>)
        key.value.a[0] = a;
    else
        key.value.a = a;
    ASSERT_EQ(timeline.InsertKey(key), 0);
}

class MaterialStore : public TextureStoreTest {
protected:
    // A material with one procedural texture in components 0, 5 and 9 and in the two keys of
    // component 0's timeline; written under kMaterialId.
    MaterialPtr Written()
    {
        const pool_failures::CSetUpScope setUp;
        MaterialPtr m(C3dMaterial::CreateDefault());
        C3dTexture* t = C3dTexture::CreateDefault();
        t->SetMapping({CBaseTexture::kMapObjectCube, 0});
        m->Component(0).mode = C3dMaterial::kModeTexture;
        m->Component(5).mode = C3dMaterial::kModeTexture;
        m->Component(9).mode = C3dMaterial::kModeAltitude;
        m->SetChannelTexture(t, 0, 0);
        m->SetChannelTexture(t, 5, 0);
        m->SetChannelTexture(t, 9, 1);
        m->ColorComponent(0).b[2] = 0.125f;
        m->ValueComponent(9).mix = 0.375f;
        m->SetFlags(C3dMaterial::kFlagBumpFades, true);
        CColorComponentTimeline& keys = ColorTimeline(*m, 0);
        AddKey(keys, 0.0, 0.25f);
        AddKey(keys, 2.0, 0.75f);
        // Set on the timeline's stored keys, these add two references to the three that the slots
        // hold.
        for (uint32_t k = 0; k < 2; ++k)
            C3dMaterial::SetTexture(keys.Key(k).value, t, 0);
        m->SetResourceId(kMaterialId);
        EXPECT_EQ(m->WriteResource(env.get(), *block), 0);
        EXPECT_EQ(m->Link(), nullptr);
        return m;
    }
    MaterialPtr Read(int32_t id, int32_t expected = 0)
    {
        pool_failures::CSetUpScope setUp;
        MaterialPtr m(new C3dMaterial);
        m->SetDefaults();
        // Building the empty material is set-up; the scope ends here so that ReadResource runs
        // outside it. The material is returned even when the read fails, so a caller can look at
        // its link.
        setUp.End();
        EXPECT_EQ(m->ReadResource(env.get(), *block, id), expected);
        return m;
    }
    std::string Record(int32_t id) { return Load(env.get(), CResRef(C3dMaterial::kResTypeName, id)); }
    void StoreRecord(int32_t id, const std::string& bytes)
    {
        ASSERT_EQ(Store(env.get(), CResRef(C3dMaterial::kResTypeName, id), bytes), 0);
    }
};

TEST_F(MaterialStore, OneTextureInThreeComponentsAndTwoKeysIsWrittenOnceAndSharedOnReading)
{
    MaterialPtr written = Written();
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* links = nullptr;
    ASSERT_TRUE(env->GetResTypeTable(C3dTexture::kResTypeName, table, links));
    EXPECT_EQ(table->Count(), 1u);
    // A component with a timeline gets a number for its key block; one without keeps 0.
    EXPECT_NE(written->TrackNumber(0), 0u);
    EXPECT_EQ(written->TrackNumber(1), 0u);

    MaterialPtr read = Read(kMaterialId);
    CBaseTexture* t = read->ChannelTexture(0, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ClassTag(), C3dTexture::kClassTag);
    EXPECT_EQ(t->Mapping().kind, CBaseTexture::kMapObjectCube);
    EXPECT_EQ(read->ChannelTexture(5, 0), t);
    EXPECT_EQ(read->ChannelTexture(9, 1), t);
    auto* keys = dynamic_cast<CColorComponentTimeline*>(read->Timelines().TimelineAt(0));
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->KeyCount(), 2u);
    EXPECT_EQ(keys->Key(0).value.textures[0], t);
    EXPECT_EQ(keys->Key(1).value.textures[0], t);
    EXPECT_FLOAT_EQ(keys->Key(1).value.a[0], 0.75f);
    EXPECT_DOUBLE_EQ(keys->Key(1).time, 2.0);
    // Three slots plus two keys: the reader shares the one object between all five places instead
    // of loading the texture again.
    EXPECT_EQ(t->RefCount(), 5);
    EXPECT_EQ(read->Component(9).mode, C3dMaterial::kModeAltitude);
    EXPECT_FLOAT_EQ(read->ColorComponent(0).b[2], 0.125f);
    EXPECT_FLOAT_EQ(read->ValueComponent(9).mix, 0.375f);
    // Reading turns the textured flag on when there are textures, so it is left out of this
    // comparison and checked by itself.
    EXPECT_EQ(read->Flags() & ~C3dMaterial::kFlagTextured, written->Flags() & ~C3dMaterial::kFlagTextured);
    EXPECT_NE(read->Flags() & C3dMaterial::kFlagTextured, 0u);
    ASSERT_NE(read->TextureCache(), nullptr);
    EXPECT_EQ(read->Link(), nullptr);
}

TEST_F(MaterialStore, RecordOfTheOtherByteOrderReadsTheSame)
{
    MaterialPtr written = Written();
    std::string bytes = Record(kMaterialId);
    ASSERT_EQ(bytes.size(), written->RecordSize());
    // The first two words and the words of the material's own part are turned; the rest of the
    // base part stays as it is.
    FlipWord(bytes.data());
    FlipWord(bytes.data() + 4);
    for (uint32_t at = 0; at < C3dMaterial::kRecordPartSize; at += 4)
        FlipWord(bytes.data() + kPart + at);
    StoreRecord(kMaterialId + 1, bytes);
    MaterialPtr read = Read(kMaterialId + 1);
    ASSERT_NE(read->ChannelTexture(5, 0), nullptr);
    EXPECT_EQ(read->ChannelTexture(5, 0)->ClassTag(), C3dTexture::kClassTag);
    EXPECT_EQ(read->ChannelTexture(0, 0), read->ChannelTexture(5, 0));
    EXPECT_FLOAT_EQ(read->ColorComponent(0).b[2], 0.125f);
    EXPECT_FLOAT_EQ(read->ColorComponent(0).a[0], written->ColorComponent(0).a[0]);
    EXPECT_FLOAT_EQ(read->ValueComponent(9).mix, 0.375f);
    EXPECT_FLOAT_EQ(read->Quality(), written->Quality());
    EXPECT_EQ(read->TrackNumber(0), written->TrackNumber(0));
    EXPECT_EQ(read->Flags(), written->Flags() | C3dMaterial::kFlagTextured);
}

TEST_F(MaterialStore, OlderRecordGetsValueBAndMixBelowTheDensity)
{
    MaterialPtr m(C3dMaterial::CreateDefault());
    ASSERT_NE(m, nullptr);
    for (int32_t i = C3dMaterial::kDiffuse; i <= C3dMaterial::kDensity; ++i) {
        m->ValueComponent(i).b = 0.3f;
        m->ValueComponent(i).mix = 0.4f;
    }
    CValueComponentTimeline& keys = ValueTimeline(*m, C3dMaterial::kSpecular);
    AddKey(keys, 1.0, 0.5f);
    m->SetResourceId(kMaterialId);
    ASSERT_EQ(m->WriteResource(env.get(), *block), 0);
    std::string bytes = Record(kMaterialId);
    // Clearing this flag makes the record pass for one that has no b and mix for its values.
    // Reading then puts 1 in both, in components and keys alike, and sets the flag again. The
    // density is exempt and keeps its 0.3 and 0.4.
    PutWord(bytes.data() + kPart + 4, WordAt(bytes.data() + kPart + 4) & ~C3dMaterial::kFlagValueBAndMix);
    StoreRecord(kMaterialId + 1, bytes);

    MaterialPtr read = Read(kMaterialId + 1);
    EXPECT_NE(read->Flags() & C3dMaterial::kFlagValueBAndMix, 0u);
    for (int32_t i = C3dMaterial::kDiffuse; i < C3dMaterial::kDensity; ++i) {
        EXPECT_FLOAT_EQ(read->ValueComponent(i).b, 1.0f) << i;
        EXPECT_FLOAT_EQ(read->ValueComponent(i).mix, 1.0f) << i;
    }
    EXPECT_FLOAT_EQ(read->ValueComponent(C3dMaterial::kDensity).b, 0.3f);
    EXPECT_FLOAT_EQ(read->ValueComponent(C3dMaterial::kDensity).mix, 0.4f);
    auto* readKeys
        = dynamic_cast<CValueComponentTimeline*>(read->Timelines().TimelineAt(C3dMaterial::kSpecular));
    ASSERT_NE(readKeys, nullptr);
    ASSERT_EQ(readKeys->KeyCount(), 1u);
    EXPECT_FLOAT_EQ(readKeys->Key(0).value.b, 1.0f);
    EXPECT_FLOAT_EQ(readKeys->Key(0).value.mix, 1.0f);

    // The current layout keeps what was stored.
    MaterialPtr current = Read(kMaterialId);
    EXPECT_FLOAT_EQ(current->ValueComponent(C3dMaterial::kDiffuse).b, 0.3f);
}

// The density's texture, mode and constant go into the store but do not survive reading: the
// component returns to a constant 0, sharpness to 1 and quality to 0.75.
TEST_F(MaterialStore, WithoutVolumeKindTheDensityAndVolumeSettingsReset)
{
    MaterialPtr m(C3dMaterial::CreateDefault());
    ASSERT_NE(m, nullptr);
    C3dTexture* t = C3dTexture::CreateDefault();
    m->Component(C3dMaterial::kDensity).mode = C3dMaterial::kModeTexture;
    m->SetChannelTexture(t, C3dMaterial::kDensity, 0);
    m->ValueComponent(C3dMaterial::kDensity).a = 0.5f;
    m->SetResourceId(kMaterialId);
    ASSERT_EQ(m->WriteResource(env.get(), *block), 0);
    MaterialPtr read = Read(kMaterialId);
    EXPECT_EQ(read->ChannelTexture(C3dMaterial::kDensity, 0), nullptr);
    EXPECT_EQ(read->Component(C3dMaterial::kDensity).mode, C3dMaterial::kModeConstant);
    EXPECT_FLOAT_EQ(read->ValueComponent(C3dMaterial::kDensity).a, 0);
    EXPECT_FLOAT_EQ(read->Sharpness(), 1.0f);
    EXPECT_FLOAT_EQ(read->Quality(), 0.75f);
}

TEST_F(MaterialStore, MalformedKeyBlocksAnswerTwo)
{
    MaterialPtr written = Written();
    const CResRef ref("Mat_eDiffuseC", int32_t(written->TrackNumber(0)));
    const std::string good = Load(env.get(), ref);
    // A head of 148 bytes and 100 bytes for each of the two keys.
    ASSERT_EQ(good.size(), 148u + 2 * 100u);
    // Four bytes more than two keys account for, with the count unchanged.
    std::string longer = good + std::string(4, '\0');
    std::string negative = good;
    // The word at byte 8 is the key count; a negative one must be refused and not taken as a huge
    // size.
    PutWord(negative.data() + 8, uint32_t(-1));
    std::string wrapped = good;
    // 148 + n x 100 wraps to the block's length in 32 bits.
    PutWord(wrapped.data() + 8, 42949675u);
    std::string table = good + std::string(45, '\0');
    // The word at byte 16 declares the 45 appended bytes.
    PutWord(table.data() + 16, 45);
    std::string version = good;
    PutWord(version.data(), 2);
    for (const std::string* bad : {&longer, &negative, &wrapped, &table, &version}) {
        // The bad block replaces the good one under the same number, so the unchanged material
        // record leads the reader to it.
        ASSERT_EQ(Store(env.get(), ref, *bad, true), 0);
        MaterialPtr read = Read(kMaterialId, 2);
        // A failed read leaves its link on the material, and the test removes it before the
        // material goes.
        EXPECT_NE(read->Link(), nullptr);
        read->DeleteLink();
    }
    // With the good block back in place the same record reads normally, again with five references
    // to its texture.
    ASSERT_EQ(Store(env.get(), ref, good, true), 0);
    MaterialPtr read = Read(kMaterialId);
    ASSERT_NE(read->ChannelTexture(0, 0), nullptr);
    EXPECT_EQ(read->ChannelTexture(0, 0)->RefCount(), 5);
}

TEST_F(MaterialStore, KeyBlockOfTheOtherByteOrderReadsTheSame)
{
    MaterialPtr written = Written();
    const CResRef ref("Mat_eDiffuseC", int32_t(written->TrackNumber(0)));
    std::string bytes = Load(env.get(), ref);
    ASSERT_GE(bytes.size(), 148u + 200);
    for (const uint32_t at : {0u, 4u, 8u, 12u, 16u, 20u})
        FlipWord(bytes.data() + at);
    for (uint32_t k = 0; k < 2; ++k) {
        char* key = bytes.data() + 148 + 100 * k;
        // A key starts with its 8-byte time, which is reversed as a whole, followed by one word.
        // Bytes 12 to 43 stay as they are, and the words from 44 up to 100 are turned.
        std::reverse(key, key + 8);
        FlipWord(key + 8);
        for (uint32_t at = 44; at < 100; at += 4)
            FlipWord(key + at);
    }
    ASSERT_EQ(Store(env.get(), ref, bytes, true), 0);
    MaterialPtr read = Read(kMaterialId);
    auto* keys = dynamic_cast<CColorComponentTimeline*>(read->Timelines().TimelineAt(0));
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->KeyCount(), 2u);
    EXPECT_DOUBLE_EQ(keys->Key(1).time, 2.0);
    EXPECT_FLOAT_EQ(keys->Key(1).value.a[0], 0.75f);
    EXPECT_EQ(keys->Key(1).value.textures[0], read->ChannelTexture(0, 0));
}

TEST_F(MaterialStore, TakenStartingNumberStepsToTheNextFree)
{
    MaterialPtr m(C3dMaterial::CreateDefault());
    ASSERT_NE(m, nullptr);
    CColorComponentTimeline& keys = ColorTimeline(*m, 0);
    AddKey(keys, 1.0, 0.5f);
    m->SetResourceId(kMaterialId);
    // The counter hands out numbers in order: the write's first draw is the one after this.
    const int32_t next = C3dBase::CountedIdentity() + 1;
    ASSERT_EQ(Store(env.get(), CResRef("Mat_eDiffuseC", next), "taken"), 0);
    ASSERT_EQ(Store(env.get(), CResRef("Mat_eDiffuseC", next + 1), "taken"), 0);
    ASSERT_EQ(m->WriteResource(env.get(), *block), 0);
    // The write draws next, finds it and next + 1 taken, and settles on next + 2 without touching
    // the block already there.
    EXPECT_EQ(m->TrackNumber(0), uint32_t(next + 2));
    EXPECT_EQ(Load(env.get(), CResRef("Mat_eDiffuseC", next)), "taken");
    MaterialPtr read = Read(kMaterialId);
    ASSERT_NE(read->Timelines().TimelineAt(0), nullptr);
    EXPECT_EQ(read->Timelines().TimelineAt(0)->KeyCount(), 1u);
}

TEST_F(MaterialStore, RecordOutsideAWriteAnswersFifteen)
{
    MaterialPtr m(C3dMaterial::CreateDefault());
    ASSERT_NE(m, nullptr);
    CMemBlock record(m->RecordSize(), CMemPool::Objects());
    uint32_t offset = 0;
    // Called without WriteResource around it, WriteRecord reports an error but still moves the
    // offset past the whole record.
    EXPECT_EQ(m->WriteRecord(record, offset), kErrStatus);
    EXPECT_EQ(offset, m->RecordSize());
    // A block one byte short of the full record is already refused.
    CMemBlock shortBlock(m->RecordSize() - 1, CMemPool::Objects());
    offset = 0;
    EXPECT_EQ(m->ReadRecord(shortBlock, offset), kErrInvalidFormat);
}

TEST_F(MaterialStore, RemovalTakesTheTexturesAndTheEntry)
{
    MaterialPtr written = Written();
    const int32_t textureId = written->ChannelTexture(0, 0)->ResourceId();
    MaterialPtr read = Read(kMaterialId);
    EXPECT_EQ(read->RemoveResource(*block, kMaterialId), 0);
    // Load answers a text starting with < for a resource that is not there, so the texture is
    // gone, and the record after it.
    EXPECT_EQ(Load(env.get(), CResRef(C3dTexture::kResTypeName, textureId)).rfind("<", 0), 0u);
    EXPECT_EQ(Record(kMaterialId).rfind("<", 0), 0u);
    // The key block stays in the store: 148 + 2 x 100 = 348 bytes.
    EXPECT_EQ(Load(env.get(), CResRef("Mat_eDiffuseC", int32_t(written->TrackNumber(0)))).size(), 348u);
}

} // namespace
