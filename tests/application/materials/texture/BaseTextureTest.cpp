/*
 * Exercises what CBaseTexture gives its subclasses, by way of CTestTexture: mapping, scale, offset
 * and rotation, their four timelines, the record part and the stored tracks. The record holds the
 * values and four track numbers, where 0 means no stored track. Reading a record puts the numbers
 * in a link; reading the resource then loads the tracks and removes the link, or keeps it when a
 * track is refused. FillMapping and ExpectSameMapping set and compare the values, while
 * MappingBlock and AppendKey build track bytes by hand so that malformed ones can be read too.
 */
#include "application/materials/texture/BaseTexture.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "application/scene/storage/TimelineKeyBlock.h"
#include "framework/foundation/ByteFlip.h"
#include "tests/application/materials/texture/TextureFixtures.h"
#include "tests/application/scene/TimelineDescriptionsScope.h"
#include "tests/support/ByteFlips.h"
#include "tests/support/PoolFailures.h"

#include <bit>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

using flips::FlipDouble;
using flips::FlipWord;

using Mapping = CBaseTexture::STextureMapping;

// A texture with every mapping field away from its default.
void FillMapping(CBaseTexture& texture)
{
    texture.SetMapping(Mapping {
        CBaseTexture::kMapSinusoidalSphere, CBaseTexture::kMirrorRepeat | CBaseTexture::kNearestPixel});
    // The values are compared exactly after copying and storing, so they mix signs, fractions and
    // magnitudes from 1e-300 to 3e10.
    texture.SetScale({1.5, -2.25, 3e10});
    texture.SetOffset({-0.125, 7, 1e-300});
    z3dCQuatL rotation;
    // The squares of the four components add up to 0.953125, not 1, so an exact round trip also
    // shows that nothing normalises the rotation on the way.
    rotation.x = 0.5;
    rotation.y = -0.5;
    rotation.z = 0.25;
    rotation.w = 0.625;
    texture.SetRotation(rotation);
    texture.SetReserved(4.5f);
}

void ExpectSameMapping(const CBaseTexture& a, const CBaseTexture& b)
{
    // The reserved float is compared here although Equals ignores it, so this is the stricter
    // check after a copy or a read. EXPECT_EQ carries on after a difference, so one run reports
    // all of them.
    EXPECT_EQ(a.Mapping(), b.Mapping());
    EXPECT_EQ(a.Scale(), b.Scale());
    EXPECT_EQ(a.Offset(), b.Offset());
    EXPECT_EQ(a.Rotation().x, b.Rotation().x);
    EXPECT_EQ(a.Rotation().y, b.Rotation().y);
    EXPECT_EQ(a.Rotation().z, b.Rotation().z);
    EXPECT_EQ(a.Rotation().w, b.Rotation().w);
    EXPECT_EQ(a.Reserved(), b.Reserved());
}

template<typename T> T* TrackOf(CBaseTexture& texture, int32_t track)
{
    // The result is null when the track has no timeline or one of another type. The pointer is
    // borrowed from the texture and is dead once SetDefaults deletes the timelines.
    return dynamic_cast<T*>(texture.Timelines().TimelineAt(track));
}

void AddMappingKey(CBaseTexture& texture, double time, Mapping value, uint32_t flags)
{
    // The key goes straight into the timeline, so the caller chooses its value and interpolation
    // flags and the texture's current mapping is not involved. The timeline has to exist already.
    // A failed ASSERT in here ends this helper, not the test that called it.
    auto* timeline = TrackOf<CBaseTexture::MappingTimeline>(texture, CBaseTexture::kTrackMapping);
    ASSERT_NE(timeline, nullptr);
    CBaseTexture::MappingKey key;
    key.time = time;
    key.flags = flags;
    key.value = value;
    ASSERT_EQ(timeline->InsertKey(key), 0);
}

// A stored mapping block: header, keys (time, code, kind, flags), then an optional table.
std::string MappingBlock(uint32_t count, uint32_t tableSize, uint32_t version = 1, uint32_t cycle = 0)
{
    // The header starts zeroed and six words are written at its front. The count and table size
    // are stored as given and add no bytes, so a test can state lengths that disagree with what
    // follows.
    std::string bytes(kKeyBlockHeaderSize, '\0');
    const uint32_t header[6] = {version, 1, count, 0, tableSize, cycle};
    std::memcpy(bytes.data(), header, sizeof header);
    return bytes;
}
void AppendKey(std::string& bytes, double time, uint32_t code, uint32_t kind, uint32_t flags)
{
    // A key takes 52 bytes: time at 0, code at 8, kind at 44 and flags at 48. Bytes 12 to 43 stay
    // zero.
    std::string key(CBaseTexture::kMappingKeySize, '\0');
    std::memcpy(key.data(), &time, 8);
    std::memcpy(key.data() + 8, &code, 4);
    std::memcpy(key.data() + 44, &kind, 4);
    std::memcpy(key.data() + 48, &flags, 4);
    bytes += key;
}

} // namespace

TEST(BaseTexture, DefaultsFamilyAndCopy)
{
    CTestTexture texture;
    // The constructor leaves a plain Mapping {}; the world mapping checked next is put in by
    // SetDefaults.
    EXPECT_EQ(texture.Mapping(), Mapping {});
    texture.SetDefaults();
    EXPECT_EQ(texture.Mapping(), (Mapping {CBaseTexture::kMapWorld, 0}));
    EXPECT_EQ(texture.Scale(), (z3dC3VctL {0.51, 0.51, 0.51}));
    EXPECT_EQ(texture.Offset(), (z3dC3VctL {0, 0, 0}));
    EXPECT_EQ(texture.Rotation().w, 1);
    EXPECT_EQ(texture.Rotation().x, 0);
    EXPECT_EQ(texture.FamilyTag(), FourCharCode("txtr"));
    EXPECT_TRUE(texture.IsOfFamily(FourCharCode("txtr")));
    EXPECT_FALSE(texture.IsOfFamily(FourCharCode("3dob")));
    EXPECT_EQ(texture.TimelineCount(), 4);

    // CopyTo takes the name and the mapping but no timeline.
    FillMapping(texture);
    texture.SetName("marble");
    // The source gets its timelines before the copy is made, so the copy's length of 0 shows that
    // they stay behind.
    ASSERT_EQ(texture.CreateTimelines(), 0);
    CTestTexture copy;
    copy.SetDefaults();
    ASSERT_EQ(texture.CopyTo(copy), 0);
    ExpectSameMapping(copy, texture);
    EXPECT_STREQ(copy.Name(), "marble");
    EXPECT_EQ(copy.Timelines().Length(), 0u);
    // Defaults delete the timelines again.
    texture.SetDefaults();
    EXPECT_EQ(texture.Timelines().TimelineAt(0), nullptr);
}

TEST(BaseTexture, EqualityComparesClassMappingAndRotationButNotTheReservedFloat)
{
    CTestTexture base;
    base.SetDefaults();
    FillMapping(base);
    EXPECT_TRUE(base.Equals(base));
    const struct {
        const char* change;
        // A lambda without captures converts to this plain function pointer, which lets each row
        // carry its own change.
        void (*apply)(CTestTexture&);
        bool equal;
    } cases[] = {
        {"nothing", [](CTestTexture&) {}, true},
        {"reserved float", [](CTestTexture& t) { t.SetReserved(-1); }, true},
        {"kind",
            [](CTestTexture& t) {
                t.SetMapping(Mapping {1, t.Mapping().flags});
            },
            false},
        {"flags",
            [](CTestTexture& t) {
                t.SetMapping(Mapping {t.Mapping().kind, 0});
            },
            false},
        {"scale z",
            [](CTestTexture& t) {
                t.SetScale({t.Scale().x, t.Scale().y, 1});
            },
            false},
        {"offset x",
            [](CTestTexture& t) {
                t.SetOffset({0, t.Offset().y, t.Offset().z});
            },
            false},
        {"rotation w",
            [](CTestTexture& t) {
                z3dCQuatL q = t.Rotation();
                // Changing the sign of w alone, from 0.625 to -0.625, gives another rotation;
                // changing the sign of all four components would not.
                q.w = -q.w;
                t.SetRotation(q);
            },
            false},
        {"rotation y",
            [](CTestTexture& t) {
                z3dCQuatL q = t.Rotation();
                q.y = 0;
                t.SetRotation(q);
            },
            false},
    };
    for (const auto& c : cases) {
        CTestTexture other;
        other.SetDefaults();
        // The texture starts out with base's values, so the row's single change decides the
        // result. Both directions are compared because equality has to be symmetric.
        FillMapping(other);
        c.apply(other);
        EXPECT_EQ(base.Equals(other), c.equal) << c.change;
        EXPECT_EQ(other.Equals(base), c.equal) << c.change;
    }
}

TEST_F(TextureStoreTest, TracksAreTypedBoundAndNamed)
{
    const CTimelineDescriptionsScope descriptions;
    ASSERT_EQ(descriptions.Result(), 0);
    CTestTexture texture;
    texture.SetDefaults();
    ASSERT_EQ(texture.CreateTimelines(), 0);
    ASSERT_NE(TrackOf<CBaseTexture::MappingTimeline>(texture, 0), nullptr);
    ASSERT_NE(TrackOf<CBaseTexture::VectorTimeline>(texture, 1), nullptr);
    ASSERT_NE(TrackOf<CBaseTexture::VectorTimeline>(texture, 2), nullptr);
    ASSERT_NE(TrackOf<CBaseTexture::QuatTimeline>(texture, 3), nullptr);
    EXPECT_EQ(texture.Timelines().Length(), 4u);
    // Track 4 is one past the last base track. The call succeeds but adds nothing, so the length
    // stays 4.
    EXPECT_EQ(texture.CreateTimeline(4), 0);
    EXPECT_EQ(texture.Timelines().Length(), 4u);

    // The mapping changes in steps at its keys; scale is interpolated.
    AddMappingKey(texture, 0, Mapping {2, 0x1}, 0);
    AddMappingKey(texture, 10, Mapping {9, 0x20}, 0);
    texture.SetScale({1, 1, 1});
    bool added = false;
    ASSERT_EQ(texture.AddKey(0, added, CBaseTexture::kTrackScale), 0);
    texture.SetScale({3, 3, 3});
    ASSERT_EQ(texture.AddKey(10, added, CBaseTexture::kTrackScale), 0);
    bool changed = false;
    // At 9.5 the scale is 1 + 2 * 9.5 / 10 = 2.9, while the mapping still has the value from time
    // 0. It changes when time 10 itself is reached.
    ASSERT_EQ(texture.EvaluateAt(9.5, changed, -1), 0);
    EXPECT_EQ(texture.Mapping(), (Mapping {2, 0x1}));
    EXPECT_NEAR(texture.Scale().x, 2.9, 1e-12);
    ASSERT_EQ(texture.EvaluateAt(10, changed, -1), 0);
    EXPECT_EQ(texture.Mapping(), (Mapping {9, 0x20}));

    CMemBlock text(4, CMemPool::Objects());
    // The order matters: the index in this list is used as the track number.
    const char* names[] = {"Texture mapping", "Texture scale", "Texture offset", "Texture rotation"};
    for (int32_t t = 0; t < 4; ++t) {
        ASSERT_EQ(texture.TimelineName(t, text), 0);
        EXPECT_STREQ(text.Get(), names[t]);
    }
    // The block still holds "Texture rotation" when this loop starts, so a size of 0 shows that
    // the failed call cleared it.
    for (int32_t t : {4, 17, -1}) {
        EXPECT_EQ(texture.TimelineName(t, text), kErrNotFound) << t;
        EXPECT_EQ(text.Size(), 0u) << t;
    }
}

TEST(BaseTexture, RecordPartReadsTheSameInEitherByteOrder)
{
    CTestTexture texture;
    texture.SetDefaults();
    texture.SetName("swapped");
    FillMapping(texture);
    auto record = RecordOf(texture);
    EXPECT_EQ(record->Size(), C3dBase::kRecordSize + CBaseTexture::kRecordPartSize);
    char* part = record->Get() + C3dBase::kRecordSize;
    uint32_t version = 0;
    std::memcpy(&version, part, 4);
    EXPECT_EQ(version, 1u);
    // Stored track numbers, for the reader to find.
    const uint32_t numbers[4] = {11, 22, 33, 44};
    // The texture has no tracks, so four distinct numbers are written into the record by hand.
    // Were two of them exchanged on reading, the comparison below would fail.
    std::memcpy(part + 92, numbers, sizeof numbers);

    for (const bool swap : {false, true}) {
        // The flips are made on a block set up for this pass, so the record keeps its written
        // order for the shortened read at the end.
        CMemBlock bytes(*record);
        if (swap) {
            FlipWord(bytes.Get());
            FlipWord(bytes.Get() + 4);
            char* p = bytes.Get() + C3dBase::kRecordSize;
            // Values are flipped by their own width. Eight words are followed by ten doubles in
            // bytes 12 to 91: three for the scale, three for the offset and four for the rotation.
            // Flipping a double as two words would leave its halves exchanged.
            for (uint32_t at : {0u, 4u, 8u, 92u, 96u, 100u, 104u, 108u})
                FlipWord(p + at);
            for (uint32_t at = 12; at < 92; at += 8)
                FlipDouble(p + at);
        }
        CTestTexture read;
        uint32_t offset = 0;
        // The call is the same in both passes, so the reader has to find out the byte order from
        // the bytes themselves.
        ASSERT_EQ(read.ReadRecord(bytes, offset), 0) << swap;
        EXPECT_EQ(offset, read.RecordSize());
        ExpectSameMapping(read, texture);
        EXPECT_STREQ(read.Name(), "swapped");
        // ReadRecord loads no tracks. It leaves the stored numbers in the link, which lasts until
        // it is deleted.
        ASSERT_NE(read.Link(), nullptr);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(read.Link()->trackNumbers[i], numbers[i]) << swap << i;
        EXPECT_EQ(read.MappingTrackNumber(), 11u);
        EXPECT_STREQ(read.Link()->TypeName(), "C3dObject");
        read.DeleteLink();
        EXPECT_EQ(read.Link(), nullptr);
    }

    // A part cut short is refused.
    CMemBlock cut(record->Size() - 1, CMemPool::Objects());
    ASSERT_NE(cut.Get(), nullptr);
    std::memcpy(cut.Get(), record->Get(), cut.Size());
    CTestTexture read;
    uint32_t offset = 0;
    EXPECT_EQ(read.ReadRecord(cut, offset), kErrInvalidFormat);
}

TEST(BaseTexture, SwapFourDoublesReversesEachDouble)
{
    // The reversed patterns must not be NaN, which compares unequal even to itself. For example, 1
    // is 3FF0000000000000 in hex and becomes 000000000000F03F, a tiny but ordinary number.
    double values[4] = {1, -2.5, 1e300, 0.1};
    const double before[4] = {1, -2.5, 1e300, 0.1};
    SwapFourDoubles(values);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(values[i], ByteFlip_(before[i]));
    SwapFourDoubles(values);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(values[i], before[i]);
}

TEST_F(TextureStoreTest, ATextureWithoutAnimationStoresNoTracks)
{
    CTestTexture texture;
    texture.SetDefaults();
    FillMapping(texture);
    // The timelines exist but have no keys, so this separates an empty timeline, which is not
    // stored, from an animated one.
    ASSERT_EQ(texture.CreateTimelines(), 0);
    texture.SetResourceId(5);
    ASSERT_EQ(texture.WriteResource(env.get(), *block), 0);
    for (const char* type : CBaseTexture::kTrackResTypes) {
        CResTypeTable* table = nullptr;
        CSpoolDynTable<int32_t>* links = nullptr;
        EXPECT_FALSE(env->GetResTypeTable(type, table, links)) << type;
    }
    const std::string stored = Load(env.get(), CResRef("CTestTexture", 5));
    ASSERT_EQ(stored.size(), texture.RecordSize());
    // Bytes 92 to 107 of the texture part are the four track numbers, and zeros there stand for no
    // tracks.
    EXPECT_EQ(stored.substr(C3dBase::kRecordSize + 92, 16), std::string(16, '\0'));

    CTestTexture read;
    read.SetDefaults();
    auto in = EmptyBlock(env.get());
    ASSERT_EQ(read.ReadResource(env.get(), *in, 5), 0);
    ExpectSameMapping(read, texture);
    // Since no track was stored, reading creates no timelines, although the texture that was
    // written had four.
    EXPECT_EQ(read.Timelines().Length(), 0u);
    EXPECT_EQ(read.Link(), nullptr);
}

TEST_F(TextureStoreTest, AnimatedTracksRoundTrip)
{
    // The texture written is set-up; its read below is what meets refused requests.
    pool_failures::CSetUpScope setUp;
    CTestTexture texture;
    texture.SetDefaults();
    ASSERT_EQ(texture.CreateTimelines(), 0);
    // The three keys cover mode 1, mode 2 and neither, in the order that modes[] expects below.
    AddMappingKey(texture, 0, Mapping {3, 0x4}, z3dCKeyframeBase::kMode1);
    AddMappingKey(texture, 2.5, Mapping {16, 0x7f}, z3dCKeyframeBase::kMode2);
    AddMappingKey(texture, 4, Mapping {0, 0}, 0);
    auto* curve = new z3dCAccelEngine;
    ASSERT_EQ(curve->InsertPoint(0, 0), 0);
    ASSERT_EQ(curve->InsertPoint(1, 1), 0);
    TrackOf<CBaseTexture::MappingTimeline>(texture, 0)->SetCurve(curve, true);
    bool added = false;
    texture.SetOffset({1, 2, 3});
    // The key takes the offset set just before it; the rotation key below works the same way.
    ASSERT_EQ(texture.AddKey(1, added, CBaseTexture::kTrackOffset), 0);
    z3dCQuatL q;
    q.z = 1;
    q.w = 0;
    texture.SetRotation(q);
    ASSERT_EQ(texture.AddKey(2, added, CBaseTexture::kTrackRotation), 0);
    texture.SetResourceId(8);
    ASSERT_EQ(texture.WriteResource(env.get(), *block), 0);
    EXPECT_NE(texture.MappingTrackNumber(), 0u);
    // End has to stand between the write and the read, since everything after it runs outside the
    // set-up scope.
    setUp.End();

    CTestTexture read;
    read.SetDefaults();
    auto in = EmptyBlock(env.get());
    ASSERT_EQ(read.ReadResource(env.get(), *in, 8), 0);
    EXPECT_EQ(read.Link(), nullptr);
    auto* mapping = TrackOf<CBaseTexture::MappingTimeline>(read, 0);
    ASSERT_NE(mapping, nullptr);
    ASSERT_EQ(mapping->KeyCount(), 3u);
    const uint32_t modes[3] = {z3dCKeyframeBase::kMode1, z3dCKeyframeBase::kMode2, 0};
    const auto* source = TrackOf<CBaseTexture::MappingTimeline>(texture, 0);
    for (uint32_t i = 0; i < 3; ++i) {
        // source points to a const timeline while Key is called on a non-const one, hence the
        // cast; the keys are not changed.
        EXPECT_EQ(mapping->Key(i).time, const_cast<CBaseTexture::MappingTimeline*>(source)->Key(i).time);
        EXPECT_EQ(mapping->Key(i).value, const_cast<CBaseTexture::MappingTimeline*>(source)->Key(i).value);
        // The mask limits the comparison to the two mode bits, so other flag bits may differ after
        // reading.
        EXPECT_EQ(mapping->Key(i).flags & (z3dCKeyframeBase::kMode1 | z3dCKeyframeBase::kMode2), modes[i]);
    }
    ASSERT_NE(mapping->Curve(), nullptr);
    EXPECT_EQ(mapping->Curve()->PointCount(), 2u);
    // The scale timeline had no keys when written, so reading creates none for it, unlike the
    // offset and rotation tracks with one key apiece.
    EXPECT_EQ(read.Timelines().TimelineAt(CBaseTexture::kTrackScale), nullptr);
    EXPECT_EQ(read.TimelineKeyCount(CBaseTexture::kTrackOffset), 1u);
    EXPECT_EQ(read.TimelineKeyCount(CBaseTexture::kTrackRotation), 1u);
    bool changed = false;
    // Time 3 lies after the single offset key at 1 and the single rotation key at 2, so both
    // tracks hold their key's value.
    ASSERT_EQ(read.EvaluateAt(3, changed, -1), 0);
    EXPECT_EQ(read.Offset(), (z3dC3VctL {1, 2, 3}));
    EXPECT_EQ(read.Rotation().z, 1);
}

TEST_F(TextureStoreTest, StoredMappingKeysAreCheckedBeforeAnyIsTaken)
{
    CTestTexture texture;
    texture.SetDefaults();
    ASSERT_EQ(texture.CreateTimeline(CBaseTexture::kTrackMapping), 0);
    // One real key makes the write produce a track resource with a number. The cases below replace
    // the bytes of that resource, and the texture's own record keeps pointing to it.
    AddMappingKey(texture, 1, Mapping {2, 0}, 0);
    texture.SetResourceId(3);
    ASSERT_EQ(texture.WriteResource(env.get(), *block), 0);
    const CResRef track(CBaseTexture::kTrackResTypes[0], int32_t(texture.MappingTrackNumber()));

    std::string good = MappingBlock(4, 0);
    // Kinds 5 to 8 and flags 1, 2, 4 and 8 let key i be checked as {5 + i, 1 << i}. The first time
    // is negative and the last code, 9, is unknown; both are accepted.
    AppendKey(good, -3, 0, 5, 0x1);
    AppendKey(good, 1, 1, 6, 0x2);
    AppendKey(good, 2, 2, 7, 0x4);
    AppendKey(good, 3, 9, 8, 0x8);
    // The length has to match header, keys and table exactly, so one trailing byte is refused
    // although the four keys are intact.
    std::string longer = good + "x";
    std::string badVersion = good;
    // Byte 0 is the low byte of the version word on a little-endian host, so this turns version 1
    // into 2.
    badVersion[0] = 2;
    std::string negativeCount = MappingBlock(0xFFFFFFFFu, 0);
    // 148 + 52 x 2^30 is 148 again in 32-bit arithmetic.
    std::string wrappingCount = MappingBlock(0x40000000u, 0);
    // The 45 table bytes are really present, so the total length agrees and the table size itself
    // is the reason for the refusal.
    std::string oddTable = MappingBlock(0, 45) + std::string(45, '\0');
    // As a signed number 0xFFFFFFEC is -20, which would put the stated end at 148 - 20 = 128,
    // inside the header.
    std::string negativeTable = MappingBlock(0, 0xFFFFFFECu);
    std::string badCycle = MappingBlock(0, 0, 1, 7);
    const struct {
        const char* name;
        const std::string* bytes;
        int32_t result;
    } cases[] = {
        {"keys with every interpolation code", &good, 0},
        {"one byte too many", &longer, kErrInvalidFormat},
        {"version 2", &badVersion, kErrInvalidFormat},
        {"negative count", &negativeCount, kErrInvalidFormat},
        {"count whose length wraps 32 bits", &wrappingCount, kErrInvalidFormat},
        {"table size not a whole curve", &oddTable, kErrInvalidFormat},
        {"negative table size", &negativeTable, kErrInvalidFormat},
        {"unknown cycle mode", &badCycle, kErrInvalidFormat},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Store(env.get(), track, *c.bytes, true), 0) << c.name;
        CTestTexture read;
        read.SetDefaults();
        auto in = EmptyBlock(env.get());
        EXPECT_EQ(read.ReadResource(env.get(), *in, 3), c.result) << c.name;
        // The timeline is there even after a refused read, so its key count can be checked in
        // either case.
        auto* mapping = TrackOf<CBaseTexture::MappingTimeline>(read, 0);
        ASSERT_NE(mapping, nullptr) << c.name;
        if (c.result != 0) {
            // Nothing taken, and the link stays for a retry.
            EXPECT_EQ(mapping->KeyCount(), 0u) << c.name;
            EXPECT_NE(read.Link(), nullptr) << c.name;
            continue;
        }
        ASSERT_EQ(mapping->KeyCount(), 4u);
        // A negative time reads as 0; codes 0, 1, 2 set the interpolation bits, others none.
        EXPECT_EQ(mapping->Key(0).time, 0);
        const uint32_t modes[4] = {0, z3dCKeyframeBase::kMode1, z3dCKeyframeBase::kMode2, 0};
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(
                mapping->Key(i).flags & (z3dCKeyframeBase::kMode1 | z3dCKeyframeBase::kMode2), modes[i]);
            EXPECT_EQ(mapping->Key(i).value, (Mapping {5 + i, 1u << i}));
        }
    }
}
