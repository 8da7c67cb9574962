/*
 * Follows texture settings through storage: into a record and back, out of two older layouts, and
 * as animation keys in an entry of their own, whose id the texture's record carries. Stored bytes
 * are patched or byte-swapped at fixed offsets before they are read, so the numbers here mirror
 * the stored layout and have to change with it. The store tests write a texture under identity 7,
 * let it go and read it back into a new one. Refused data must leave the earlier settings as they
 * were and no keys behind.
 */
#include "application/materials/texture/3dTexture.h"
#include "application/scene/storage/TimelineKeyBlock.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/spool/ResRef.h"
#include "tests/application/materials/texture/TextureFixtures.h"
#include "tests/support/ByteFlips.h"
#include "tests/support/PoolFailures.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

using flips::FlipDouble;
using flips::FlipWord;

// Offset of the texture part, which follows the C3dBase part and the CBaseTexture part. Offsets
// such as 84 or 1084 below count from here.
constexpr uint32_t kTexturePart = C3dBase::kRecordSize + CBaseTexture::kRecordPartSize;

// Flips the words in [from, to). Both are byte offsets, and their distance has to be a multiple of
// 4, or the last flip would reach past the end.
void FlipWords(char* at, uint32_t from, uint32_t to)
{
    for (uint32_t i = from; i < to; i += 4)
        FlipWord(at + i);
}

// A noise record takes 88 bytes: nine doubles up to byte 72, then 8 bytes that stay as they are,
// then the two words at 80 and 84.
void FlipNoiseRecord(char* at)
{
    for (uint32_t i = 0; i < 72; i += 8)
        FlipDouble(at + i);
    FlipWords(at, 80, 88);
}

// The settings as the texture part holds them after its version word (part is the texture part's
// start), as a writer of the other byte order stores them.
void FlipSettings(char* part)
{
    // Twenty words ahead of the components; the one at 24 is the turbulence amount.
    FlipWords(part, 4, 84);
    // A component takes 272 bytes, 96 of words and two noise records of 88, so the three run from
    // 84 to 84 + 816 = 900.
    for (uint32_t c = 0; c < 3; ++c) {
        char* component = part + 84 + 272 * c;
        FlipWords(component, 0, 96);
        FlipNoiseRecord(component + 96);
        FlipNoiseRecord(component + 184);
    }
    FlipWord(part + 900);
    for (uint32_t at = 904; at < 936; at += 8)
        FlipDouble(part + at);
    FlipNoiseRecord(part + 936);
    // The 8 bytes from 1056 to 1063 are passed over.
    FlipWords(part, 1024, 1056);
    FlipWords(part, 1064, 1084);
}

// The record as a writer of the other byte order stores it; the run-time words of the noise
// records, the gradient request and the transform word carry no meaning and stay.
void FlipTextureRecord(CMemBlock& block)
{
    FlipWord(block.Get());
    FlipWord(block.Get() + 4);
    char* base = block.Get() + C3dBase::kRecordSize;
    FlipWords(base, 0, 12);
    for (uint32_t at = 12; at < 92; at += 8)
        FlipDouble(base + at);
    FlipWords(base, 92, 112);
    char* part = block.Get() + kTexturePart;
    FlipWords(part, 0, 4);
    FlipSettings(part);
    FlipWords(part, 1084, 1088);
}

void FillSettings(C3dTexture& texture)
{
    // Distinct values make a field read from the wrong place show up, and the index i makes the
    // components differ from each other.
    const pool_failures::CSetUpScope setUp;
    C3dTexture::SData& d = texture.Data();
    d.count = 3;
    d.outputFlags = 7;
    d.blendMode2 = 4;
    d.blendMode3 = 17;
    d.turbulence = {6 << 2 | 2, 5.0f, 30.0f, -45.0f, {1.0f, 2.0f, 3.0f}};
    d.filter = {1, 4, 1.5f, -0.25f};
    d.colorMap.mode = 6;
    d.colorMap.colorSpace = 64;
    d.colorMap.colors[1] = 0x00112233u;
    for (int i = 0; i < 3; ++i) {
        CTextureComponent& c = d.components[i];
        c.outputMask = uint32_t(i + 5);
        // The noise type 9 + i sits in the six bits above the two lowest. For i = 0 the code is
        // 5376 + 36 + 2 = 5414, and (5414 >> 2) & 63 gives 9 again.
        c.noiseCode = (10 * 2 + 1) << 8 | (9 + i) << 2 | 2;
        c.angle[0] = -90.0f;
        c.angle[1] = float(10 * i);
        c.scale[0] = 4.0f;
        c.scale[1] = 5.0f;
        c.scale[2] = float(6 + i);
        c.phase = {5 << 2, 20.0f, 15.0f, 25.0f, {7.0f, 8.0f, 9.0f}};
        c.filter = {7, 0, 2.0f, 0.5f};
        c.colorMap.mode = 4;
        c.colorMap.colors[2] = 0x00AABBCCu;
    }
    // Comes last, because the derived data have to match the settings above. They are made with
    // gradients, as ReadRecord makes them, so the two can be compared.
    texture.UpdateComponents(true);
}

// The user settings (everything but the result and the derived data).
void ExpectSameUserSettings(const C3dTexture::SData& a, const C3dTexture::SData& b)
{
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.outputFlags, b.outputFlags);
    EXPECT_EQ(a.blendMode2, b.blendMode2);
    EXPECT_EQ(a.blendMode3, b.blendMode3);
    EXPECT_EQ(a.turbulence.m_Code, b.turbulence.m_Code);
    EXPECT_EQ(a.turbulence.m_Amount, b.turbulence.m_Amount);
    EXPECT_EQ(a.turbulence.m_AngleB, b.turbulence.m_AngleB);
    // One element speaks for an array here, such as m_Scale[2] for the three scales.
    EXPECT_EQ(a.turbulence.m_Scale[2], b.turbulence.m_Scale[2]);
    EXPECT_EQ(a.filter.count, b.filter.count);
    EXPECT_EQ(a.filter.b, b.filter.b);
    EXPECT_EQ(a.colorMap.colorSpace, b.colorMap.colorSpace);
    EXPECT_EQ(a.colorMap.colors[1].Get(), b.colorMap.colors[1].Get());
    for (int i = 0; i < 3; ++i) {
        const CTextureComponent& x = a.components[i];
        const CTextureComponent& y = b.components[i];
        EXPECT_EQ(x.outputMask, y.outputMask) << i;
        EXPECT_EQ(x.noiseCode, y.noiseCode) << i;
        EXPECT_EQ(x.angle[0], y.angle[0]) << i;
        EXPECT_EQ(x.scale[2], y.scale[2]) << i;
        EXPECT_EQ(x.phase.m_Amount, y.phase.m_Amount) << i;
        EXPECT_EQ(x.phase.m_Scale[1], y.phase.m_Scale[1]) << i;
        EXPECT_EQ(x.filter.a, y.filter.a) << i;
        EXPECT_EQ(x.colorMap.colors[2].Get(), y.colorMap.colors[2].Get()) << i;
    }
}

// A key made by AddKey: the texture's settings with component 1's first angle replaced.
void ExpectKeySettings(const C3dTexture::SData& key, const C3dTexture::SData& texture, float angle)
{
    EXPECT_EQ(key.components[0].angle[0], angle);
    // A copy takes the replaced angle, so the texture's own settings stay unchanged for the
    // caller.
    C3dTexture::SData expected = texture;
    expected.components[0].angle[0] = angle;
    ExpectSameUserSettings(key, expected);
}

// Reads in the byte order of the machine. memcpy is used because the address need not be aligned.
uint32_t WordAt(const char* at)
{
    uint32_t v = 0;
    std::memcpy(&v, at, 4);
    return v;
}

TEST(TextureStorage, VersionTwoPartRoundTripsInEitherByteOrder)
{
    C3dTexture texture;
    texture.SetDefaults();
    FillSettings(texture);
    texture.SetSubRecordId(4321);
    auto record = RecordOf(texture);
    ASSERT_EQ(record->Size(), kTexturePart + C3dTexture::kTexturePartSize);
    EXPECT_EQ(WordAt(record->Get() + kTexturePart), 2u);
    EXPECT_EQ(WordAt(record->Get() + kTexturePart + 1084), 4321u);

    // ReadRecord is not told the byte order and has to recognise it from the bytes. Each pass
    // works on its own copy, which keeps record unchanged for the final comparison.
    for (const bool swap : {false, true}) {
        CMemBlock bytes(*record);
        ASSERT_NE(bytes.Get(), nullptr);
        if (swap)
            FlipTextureRecord(bytes);
        C3dTexture read;
        uint32_t offset = 0;
        ASSERT_EQ(read.ReadRecord(bytes, offset), 0) << swap;
        EXPECT_EQ(offset, read.RecordSize());
        ExpectSameUserSettings(read.Data(), texture.Data());
        EXPECT_EQ(read.Data().version, 2u);
        EXPECT_EQ(read.SubRecordId(), 4321);
        // After ReadRecord a link is still present for sub-record 4321; after ReadResource in the
        // store tests it is null.
        ASSERT_NE(read.TextureLink(), nullptr);
        // The derived data are recomputed with gradients.
        EXPECT_EQ(read.Data().gradientRequest, texture.Data().gradientRequest);
        EXPECT_NE(read.Data().components[0].noiseRecord.m_Mode, nullptr);
        EXPECT_TRUE(C3dTexture::SameSettings(read.Data(), texture.Data())) << swap;
        // Write, read, write again: the same bytes.
        if (!swap) {
            auto again = RecordOf(read);
            EXPECT_EQ(std::memcmp(again->Get(), record->Get(), record->Size()), 0);
        }
    }
}

TEST(TextureStorage, VersionOnePartHoldsIntegersWhereVersionTwoHasFloats)
{
    C3dTexture texture;
    texture.SetDefaults();
    FillSettings(texture);
    auto record = RecordOf(texture);
    char* part = record->Get() + kTexturePart;
    const uint32_t one = 1;
    std::memcpy(part, &one, 4);
    const int32_t five = 5;
    const int32_t minus90 = -90;
    // Byte 24 is the turbulence amount, 84 + 12 the first angle of component 1. FillSettings put
    // 5.0f and -90.0f there, and the integers written over them must come back as the same
    // numbers. The stored bits of 5.0f, taken as an integer, would be 1084227584.
    std::memcpy(part + 24, &five, 4);
    std::memcpy(part + 84 + 12, &minus90, 4);
    // The filter parameters are floats in both versions.
    C3dTexture read;
    uint32_t offset = 0;
    ASSERT_EQ(read.ReadRecord(*record, offset), 0);
    // The version that was read is kept, not raised to 2.
    EXPECT_EQ(read.Data().version, 1u);
    EXPECT_EQ(read.Data().turbulence.m_Amount, 5.0f);
    EXPECT_EQ(read.Data().components[0].angle[0], -90.0f);
    EXPECT_EQ(read.Data().filter.a, 1.5f);
    EXPECT_EQ(read.Data().components[1].filter.b, 0.5f);
}

TEST(TextureStorage, UnknownVersionOrShortPartIsRefusedAndChangesNothing)
{
    C3dTexture texture;
    texture.SetDefaults();
    FillSettings(texture);
    auto record = RecordOf(texture);
    const uint32_t three = 3;
    std::memcpy(record->Get() + kTexturePart, &three, 4);
    C3dTexture read;
    read.SetDefaults();
    read.Data().count = 2;
    uint32_t offset = 0;
    EXPECT_EQ(read.ReadRecord(*record, offset), kErrVersion);
    // The base parts have been read, and offset stands at the start of the refused part.
    EXPECT_EQ(offset, kTexturePart);
    // The 2 was set before the read, while the record holds 3, so a partial read would show.
    EXPECT_EQ(read.Data().count, 2);
    EXPECT_EQ(read.TextureLink(), nullptr);

    // One byte short, but filled from a fresh record with the valid version 2, so the length is
    // the reason for the refusal.
    CMemBlock shortRecord(kTexturePart + C3dTexture::kTexturePartSize - 1, CMemPool::Objects());
    ASSERT_NE(shortRecord.Get(), nullptr);
    std::memcpy(shortRecord.Get(), RecordOf(texture)->Get(), shortRecord.Size());
    // Back to the start, because the refused call has moved offset.
    offset = 0;
    EXPECT_EQ(read.ReadRecord(shortRecord, offset), kErrInvalidFormat);
    EXPECT_EQ(read.Data().count, 2);

    CMemBlock small(kTexturePart + 10, CMemPool::Objects());
    offset = 0;
    EXPECT_EQ(texture.WriteRecord(small, offset), kErrBufferSize);
}

TEST(TextureStorage, OldPackedRecordFillsTheSettings)
{
    // The old layout is packed: the colour at 34, for example, is not on a multiple of 4, hence
    // bytes and memcpy. Bytes not set here are 0.
    uint8_t old[C3dTexture::kOldRecordSize] = {};
    old[0] = 2;
    old[1] = 0xFF; // widened with sign
    // 16-bit numbers in the order code, amount, two angles, three scales. Apart from the code they
    // end up as floats.
    const int16_t turbulence[7] = {6 << 2 | 2, 5, -90, 45, 1, 2, 3};
    std::memcpy(old + 4, turbulence, sizeof turbulence);
    old[18] = 7;
    const float a = 0.75f;
    std::memcpy(old + 20, &a, 4);
    old[28] = 6;
    old[29] = 64;
    const uint32_t colour = 0x00123456;
    std::memcpy(old + 34, &colour, 4);
    // Byte 94 starts the second component, which the checks below find in components[1].
    uint8_t* c2 = old + 94;
    c2[0] = 3;
    const int16_t code = 9 << 2 | 2;
    std::memcpy(c2 + 2, &code, 2);
    // Two angles followed by three scales, so the 6 arrives as scale[2].
    const int16_t angles[5] = {-30, 60, 4, 5, 6};
    std::memcpy(c2 + 4, angles, sizeof angles);
    const int16_t phase[7] = {5 << 2, 12, 1, 2, 3, 4, 5};
    std::memcpy(c2 + 14, phase, sizeof phase);
    const float b = -0.5f;
    std::memcpy(c2 + 34, &b, 4);
    std::memcpy(c2 + 48, &colour, 4);

    C3dTexture texture;
    texture.SetDefaults();
    // Set beforehand to show that filling from an old record leaves the version alone.
    texture.Data().version = 2;
    texture.SetFromOldRecord(old);
    const C3dTexture::SData& d = texture.Data();
    EXPECT_EQ(d.version, 2u);
    EXPECT_EQ(d.count, 2);
    // The byte 0xFF is -1 when signed, and -1 as a uint32_t is 0xFFFFFFFF.
    EXPECT_EQ(d.outputFlags, 0xFFFFFFFFu);
    EXPECT_EQ(d.turbulence.m_Code, 6 << 2 | 2);
    EXPECT_EQ(d.turbulence.m_Amount, 5.0f);
    EXPECT_EQ(d.turbulence.m_AngleA, -90.0f);
    EXPECT_EQ(d.turbulence.m_Scale[2], 3.0f);
    EXPECT_EQ(d.filter.type, 7);
    EXPECT_EQ(d.filter.a, 0.75f);
    EXPECT_EQ(d.colorMap.colorSpace, 64);
    EXPECT_EQ(d.colorMap.colors[1].Get(), colour);
    const CTextureComponent& c = d.components[1];
    EXPECT_EQ(c.outputMask, 3u);
    EXPECT_EQ(c.noiseCode, 9 << 2 | 2);
    EXPECT_EQ(c.angle[0], -30.0f);
    EXPECT_EQ(c.scale[2], 6.0f);
    EXPECT_EQ(c.phase.m_Amount, 12.0f);
    EXPECT_EQ(c.phase.m_Scale[2], 5.0f);
    EXPECT_EQ(c.filter.b, -0.5f);
    EXPECT_EQ(c.colorMap.colors[2].Get(), colour);
    // Updated without gradients.
    EXPECT_NE(c.noiseRecord.m_Basis, nullptr);
    EXPECT_EQ(c.gradientFlag, 0u);
}

// Prepares a stored texture with animated settings, so a test can load the bytes of the key entry,
// alter them, store them again and read the texture back. env and block come from
// TextureStoreTest.
class TextureSettingsStore : public TextureStoreTest {
protected:
    static void AddKey(C3dTexture& texture, double time, float angle)
    {
        // The timeline has to be created beforehand. The cast gives null for a timeline of another
        // type, and the ASSERT then ends this helper, not the calling test.
        auto* timeline = dynamic_cast<C3dTexture::SettingsTimeline*>(
            texture.Timelines().TimelineAt(C3dTexture::kTrackSettings));
        ASSERT_NE(timeline, nullptr);
        C3dTexture::SettingsKey key;
        key.time = time;
        key.value = texture.Data();
        key.value.components[0].angle[0] = angle;
        ASSERT_EQ(timeline->InsertKey(key), 0);
    }

    static C3dTexture::SettingsTimeline* Settings(C3dTexture& texture)
    {
        // A texture read without keys need not have this timeline, so the length is checked before
        // the index is used.
        if (texture.Timelines().Length() <= uint32_t(C3dTexture::kTrackSettings))
            return nullptr;
        return dynamic_cast<C3dTexture::SettingsTimeline*>(
            texture.Timelines().TimelineAt(C3dTexture::kTrackSettings));
    }

    // A texture with two settings keys stored under identity 7; answers the settings entry's id.
    int32_t StoreWithKeys()
    {
        const pool_failures::CSetUpScope setUp;
        C3dTexture texture;
        texture.SetDefaults();
        FillSettings(texture);
        texture.SetResourceId(7);
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
        // function has to return one.
        EXPECT_EQ(texture.CreateTimeline(C3dTexture::kTrackSettings), 0);
        AddKey(texture, 0.0, 10.0f);
        AddKey(texture, 2.0, 50.0f);
        // Writing the resource also stores the keys in their own entry and puts that entry's id
        // into the texture. The texture itself ends with this function, so later reads depend on
        // the store alone.
        EXPECT_EQ(texture.WriteResource(env.get(), *block), 0);
        EXPECT_NE(texture.SubRecordId(), 0);
        return texture.SubRecordId();
    }

    int32_t ReadBack(C3dTexture& read) { return read.ReadResource(env.get(), *block, 7); }
};

TEST_F(TextureSettingsStore, KeysRoundTripThroughTheirOwnEntry)
{
    const int32_t id = StoreWithKeys();
    const CResRef ref("3dTxt_TxtData", id);
    const std::string stored = Load(env.get(), ref);
    // A header of 148 bytes and 1132 bytes for a key, 2412 in total. The word at 0 is the block's
    // version, the one at 8 the number of keys.
    ASSERT_EQ(stored.size(), 148u + 2 * 1132u);
    EXPECT_EQ(WordAt(stored.data()), 1u);
    EXPECT_EQ(WordAt(stored.data() + 8), 2u);

    C3dTexture read;
    read.SetDefaults();
    ASSERT_EQ(ReadBack(read), 0);
    EXPECT_EQ(read.SubRecordId(), id);
    EXPECT_EQ(read.TextureLink(), nullptr);
    auto* timeline = Settings(read);
    ASSERT_NE(timeline, nullptr);
    ASSERT_EQ(timeline->KeyCount(), 2u);
    EXPECT_EQ(timeline->Key(1).time, 2.0);
    EXPECT_EQ(timeline->Key(1).value.components[0].angle[0], 50.0f);
    // The settings in a key are stored without the version word, so it comes back as 0 although
    // the texture's own version is 2.
    EXPECT_EQ(timeline->Key(0).value.version, 0u);
    ExpectKeySettings(timeline->Key(0).value, read.Data(), 10.0f);
}

TEST_F(TextureSettingsStore, TextureWithoutKeysWritesIdZeroAndNoEntry)
{
    C3dTexture texture;
    texture.SetDefaults();
    FillSettings(texture);
    texture.SetResourceId(7);
    // A leftover id that writing has to replace with 0, since the timeline exists but holds no
    // keys; otherwise the record would point to an entry that was not written.
    texture.SetSubRecordId(99);
    ASSERT_EQ(texture.CreateTimeline(C3dTexture::kTrackSettings), 0);
    ASSERT_EQ(texture.WriteResource(env.get(), *block), 0);
    EXPECT_EQ(texture.SubRecordId(), 0);
    const std::string record = Load(env.get(), CResRef("C3dTexture", 7));
    ASSERT_EQ(record.size(), texture.RecordSize());
    EXPECT_EQ(WordAt(record.data() + kTexturePart + 1084), 0u);
    CResTypeTable* table = nullptr;
    CSpoolDynTable<int32_t>* links = nullptr;
    // No entry was stored, so the environment does not know the type either.
    EXPECT_FALSE(env->GetResTypeTable("3dTxt_TxtData", table, links));

    C3dTexture read;
    read.SetDefaults();
    ASSERT_EQ(ReadBack(read), 0);
    EXPECT_EQ(Settings(read), nullptr);
}

TEST_F(TextureSettingsStore, MalformedKeyBlocksAnswerTwo)
{
    const int32_t id = StoreWithKeys();
    const CResRef ref("3dTxt_TxtData", id);
    const std::string good = Load(env.get(), ref);
    // The header has to be complete before bytes in it are patched.
    ASSERT_GE(good.size(), 148u);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string negative = good;
    const int32_t minusOne = -1;
    std::memcpy(negative.data() + 8, &minusOne, 4);
    std::string version = good;
    version[0] = 2;
    std::string table = good;
    // 45 does not fit 44 + 28m, which allows 44, 72, 100 and so on. As many bytes are appended, so
    // the total length agrees and the table size alone is wrong.
    const uint32_t tableSize = 45;
    std::memcpy(table.data() + 16, &tableSize, 4);
    table.append(45, '\0');
    const Case cases[] = {
        {"one byte short", good.substr(0, good.size() - 1)},
        {"one byte long", good + '\0'},
        {"negative count", negative},
        {"version 2", version},
        {"table not 44 + 28m", table},
        {"shorter than the header", good.substr(0, 100)},
    };
    for (const Case& c : cases) {
        // Stored under the same id, so the texture record written by StoreWithKeys still leads to
        // the altered entry.
        ASSERT_EQ(Store(env.get(), ref, c.bytes, true), 0) << c.what;
        C3dTexture read;
        read.SetDefaults();
        EXPECT_EQ(ReadBack(read), kErrInvalidFormat) << c.what;
        auto* timeline = Settings(read);
        // No timeline or an empty one will do; half-read keys must not remain.
        EXPECT_TRUE(timeline == nullptr || timeline->KeyCount() == 0) << c.what;
    }
}

TEST_F(TextureSettingsStore, NegativeKeyTimeReadsAsZero)
{
    const int32_t id = StoreWithKeys();
    const CResRef ref("3dTxt_TxtData", id);
    std::string bytes = Load(env.get(), ref);
    const double minus = -3.0;
    // The first key's time is the double right after the header. -3 becomes 0, which still lies
    // ahead of the second key at 2.
    std::memcpy(bytes.data() + 148, &minus, 8);
    ASSERT_EQ(Store(env.get(), ref, bytes, true), 0);
    C3dTexture read;
    read.SetDefaults();
    ASSERT_EQ(ReadBack(read), 0);
    ASSERT_EQ(Settings(read)->KeyCount(), 2u);
    EXPECT_EQ(Settings(read)->Key(0).time, 0.0);
}

TEST_F(TextureSettingsStore, KeysOfTheOtherByteOrderReadTheSame)
{
    const int32_t id = StoreWithKeys();
    const CResRef ref("3dTxt_TxtData", id);
    std::string bytes = Load(env.get(), ref);
    // Six leading words of the header. The texture's own record keeps its byte order, so the order
    // of the key entry has to be recognised separately.
    for (uint32_t at : {0u, 4u, 8u, 12u, 16u, 20u})
        FlipWord(bytes.data() + at);
    for (uint32_t k = 0; k < 2; ++k) {
        char* key = bytes.data() + 148 + 1132 * k;
        FlipDouble(key);
        FlipWord(key + 8);
        // The settings: the same widths as in the texture part, 4 bytes earlier.
        char* s = key + 48 - 4;
        // FlipSettings begins at byte 4 of what it is given, so the first flipped word is key + 48
        // and the four bytes before it stay untouched.
        FlipSettings(s);
    }
    ASSERT_EQ(Store(env.get(), ref, bytes, true), 0);
    C3dTexture read;
    read.SetDefaults();
    ASSERT_EQ(ReadBack(read), 0);
    auto* timeline = Settings(read);
    ASSERT_NE(timeline, nullptr);
    ASSERT_EQ(timeline->KeyCount(), 2u);
    EXPECT_EQ(timeline->Key(1).time, 2.0);
    EXPECT_EQ(timeline->Key(1).value.components[0].angle[0], 50.0f);
    ExpectKeySettings(timeline->Key(0).value, read.Data(), 10.0f);
}

} // namespace
