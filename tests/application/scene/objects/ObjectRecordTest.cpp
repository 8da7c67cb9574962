/*
 * Checks how a scene object is stored, first as a flat record in a memory block, then as a
 * resource with its tracks and material. WriteRecord and ReadRecord move an offset through a base
 * part of 264 bytes and the object's own part behind it. WriteResource stores keyed tracks and the
 * material as entries with identities of their own, which ReadResource follows back and
 * RemoveResource deletes along with the object's entry.
 */
#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/animation/location/z3dLocationTimeline.h"
#include "application/materials/material/3dMaterial.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "tests/application/scene/ElementKeys.h"
#include "tests/application/scene/StoreTestObjects.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

using ObjectRecord = ResourceEnvTest;

using keytest::Key;

// Copies the four bytes instead of casting the pointer, so the offset need not be aligned. The
// value comes out in the machine's byte order, and the caller keeps at + 4 within the block.
uint32_t WordAt(const CMemBlock& block, uint32_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, block.Get() + at, 4);
    return v;
}

} // namespace

TEST_F(ObjectRecord, VersionTwoIsWrittenAndBothVersionsAdvanceByTheirLength)
{
    CStoreTestObject object;
    ASSERT_TRUE(object.IsValid());
    // The size is 264 bytes of base part plus 1024 of the object's part, which is why the offsets
    // below are written as 264 + n.
    EXPECT_EQ(object.RecordSize(), 1288u);
    object.SetName("Sphere 3");
    object.SetFamily(5);
    object.SetAttributes(0x1234);
    // 0.625 is exact in a float, so the value read back can be compared with plain equality.
    object.SetPathParameter(0.625f);
    object.SetRenderObject(17);
    // A text field has 256 bytes including its terminator, so 255 of these 300 characters are
    // kept.
    const std::string longText(300, 'x');
    object.SetText(0, longText.c_str());
    object.SetText(1, "second");
    C3dVector position {1, 2, 3};
    object.SetPosition(position, false);

    CMemBlock block(object.RecordSize(), CMemPool::Data());
    uint32_t offset = 0;
    ASSERT_EQ(object.WriteRecord(block, offset), 0);
    EXPECT_EQ(offset, 1288u);
    EXPECT_EQ(WordAt(block, 264), 2u);
    EXPECT_EQ(WordAt(block, 264 + 12), 0u) << "no material yet";
    EXPECT_EQ(WordAt(block, 264 + 212), 5u);
    EXPECT_EQ(WordAt(block, 264 + 768), 17u);
    EXPECT_EQ(block.Get()[264 + 256 + 255], '\0') << "a text keeps its terminator";

    CStoreTestObject back;
    offset = 0;
    ASSERT_EQ(back.ReadRecord(block, offset), 0);
    EXPECT_EQ(offset, 1288u);
    EXPECT_STREQ(back.Name(), "Sphere 3");
    EXPECT_EQ(back.Family(), 5);
    EXPECT_EQ(back.Attributes(), 0x1234u);
    EXPECT_EQ(back.PathParameter(), 0.625f);
    EXPECT_EQ(back.RenderObject(), 17);
    EXPECT_EQ(std::string(back.Text(0)), longText.substr(0, 255));
    EXPECT_STREQ(back.Text(1), "second");
    EXPECT_EQ(back.Placement().OffsetMatrix(), object.Placement().OffsetMatrix());
    EXPECT_EQ(back.Placement().OwnMatrix(), object.Placement().OwnMatrix());
    EXPECT_NE(back.Flags() & C3dObject::kWorldBoxStale, 0u);
    EXPECT_NE(back.Flags() & C3dObject::kFrameBoxStale, 0u);
    back.DeleteLink();

    // The older part: 376 bytes, no texts and no render object number.
    CMemBlock v1(264 + 376, CMemPool::Data());
    ASSERT_NE(v1.Get(), nullptr);
    std::memcpy(v1.Get(), block.Get(), 264 + 376);
    const uint32_t one = 1;
    // The block is a cut copy of the version 2 record. The fields checked below lie at the same
    // places in both versions, so changing the version word is enough to make it an older one.
    std::memcpy(v1.Get() + 264, &one, 4);
    CStoreTestObject old;
    offset = 0;
    ASSERT_EQ(old.ReadRecord(v1, offset), 0);
    EXPECT_EQ(offset, 264u + 376);
    EXPECT_EQ(old.Family(), 5);
    // Bytes 256 to 375 of the part still hold x characters copied from the version 2 text, yet
    // they must not turn up as a text here.
    EXPECT_STREQ(old.Text(0), "");
    EXPECT_EQ(old.RenderObject(), 0);
    old.DeleteLink();

    // Another version is refused and nothing is taken; a part that does not fit is damaged.
    const uint32_t three = 3;
    std::memcpy(block.Get() + 264, &three, 4);
    CStoreTestObject other;
    offset = 0;
    EXPECT_EQ(other.ReadRecord(block, offset), kErrVersion);
    // The block holds family 5, so a family of 0 shows that the version is checked before this
    // field is taken.
    EXPECT_EQ(other.Family(), 0);
    // One byte less than the older part needs, with version 1 still in place, so the length alone
    // is at fault.
    CMemBlock shortBlock(264 + 375, CMemPool::Data());
    ASSERT_NE(shortBlock.Get(), nullptr);
    std::memcpy(shortBlock.Get(), v1.Get(), 264 + 375);
    offset = 0;
    EXPECT_EQ(other.ReadRecord(shortBlock, offset), kErrInvalidFormat);
}

TEST_F(ObjectRecord, ARecordOfTheOtherByteOrderReadsTheSame)
{
    CStoreTestObject object;
    object.SetFamily(9);
    object.SetAttributes(0xA0B0C0D0u);
    object.SetPathParameter(-2.5f);
    C3dVector position {4, -5, 6};
    object.SetPosition(position, false);
    CMemBlock block(object.RecordSize(), CMemPool::Data());
    uint32_t offset = 0;
    ASSERT_EQ(object.WriteRecord(block, offset), 0);
    // Swap every numeric field as a big-endian writer would have stored it.
    auto flip32 = [&](uint32_t at) {
        uint32_t v = WordAt(block, at);
        // The field is swapped as an integer even where it holds a float, since the swap is a
        // matter of bytes and not of value.
        v = ByteFlip_(v);
        std::memcpy(block.Get() + at, &v, 4);
    };
    flip32(0);
    flip32(4);
    // The swaps cover the part without gaps up to the texts: five words from 0, 24 doubles from 20
    // to 212 (20 + 24 * 8), words at 212 and 216, seven words from 220 to 248, then 248 and 252.
    // The texts at 256 to 767 are plain bytes and keep their order; the word at 768 follows them.
    for (uint32_t at : {0u, 4u, 8u, 12u, 16u, 212u, 216u, 248u, 252u, 768u})
        flip32(264 + at);
    for (uint32_t t = 0; t < 7; ++t)
        flip32(264 + 220 + 4 * t);
    for (uint32_t d = 0; d < 24; ++d) {
        double v = 0;
        std::memcpy(&v, block.Get() + 264 + 20 + 8 * d, 8);
        v = ByteFlip_(v);
        std::memcpy(block.Get() + 264 + 20 + 8 * d, &v, 8);
    }
    CStoreTestObject back;
    offset = 0;
    ASSERT_EQ(back.ReadRecord(block, offset), 0);
    EXPECT_EQ(back.Family(), 9);
    EXPECT_EQ(back.Attributes(), 0xA0B0C0D0u);
    EXPECT_EQ(back.PathParameter(), -2.5f);
    EXPECT_EQ(back.Placement().OffsetMatrix(), object.Placement().OffsetMatrix());
    back.DeleteLink();
}

TEST_F(ObjectRecord, TracksWithKeysAreStoredUnderFreshIdentitiesAndReadBack)
{
    auto env = Open("object.res");
    CStoreTestObject object;
    object.SetName("moving");
    Key(object, C3dObject::kTrackLocation, 1.0, C3dLocation(C3dVector {1, 2, 3}));
    Key(object, C3dObject::kTrackLocation, 2.0, C3dLocation(C3dVector {4, 5, 6}));
    Key(object, C3dObject::kTrackRotation, 0.5, z3dCQuatL {0, 0, 0.6, 0.8, 0, 1});
    Key(object, C3dObject::kTrackScale, 3.0, z3dC3VctL {2, 2, 2});
    // A track without keys is not stored.
    ASSERT_EQ(object.CreateTimeline(C3dObject::kTrackShear), 0);
    ASSERT_EQ(object.Timelines().TimelineAt(C3dObject::kTrackShear)->KeyCount(), 0u);
    object.SetResourceId(77);

    auto block = EmptyBlock(env.get());
    ASSERT_EQ(object.WriteResource(env.get(), *block), 0);
    // A track without keys gets no identity, and 0 stands for that in the object.
    EXPECT_EQ(object.TrackId(C3dObject::kTrackShear), 0);
    EXPECT_EQ(object.TrackId(0), 0);
    for (int32_t t : {C3dObject::kTrackLocation, C3dObject::kTrackRotation, C3dObject::kTrackScale}) {
        ASSERT_NE(object.TrackId(t), 0) << t;
        CResEntry entry;
        EXPECT_TRUE(env->GetResEntry(CResRef(C3dObject::kTrackResTypes[t], object.TrackId(t)), entry)) << t;
    }
    CResEntry none;
    EXPECT_FALSE(env->GetResEntry(CResRef("Obj_eShear", 0), none));
    // The entry has a header of 148 bytes and 92 bytes for each of the two keys, 332 in all.
    EXPECT_EQ(Load(env.get(), CResRef("Obj_ePosition", object.TrackId(C3dObject::kTrackLocation))).size(),
        148u + 2 * 92);

    CStoreTestObject back;
    // A new block is used, so the data has to come from the stored entry and not from what the
    // write left in memory.
    auto readBlock = EmptyBlock(env.get());
    ASSERT_EQ(back.ReadResource(env.get(), *readBlock, 77), 0);
    EXPECT_EQ(back.Link(), nullptr);
    EXPECT_STREQ(back.Name(), "moving");
    EXPECT_EQ(back.TimelineKeyCount(C3dObject::kTrackLocation), 2u);
    EXPECT_EQ(back.TimelineKeyCount(C3dObject::kTrackRotation), 1u);
    EXPECT_EQ(back.TimelineKeyCount(C3dObject::kTrackScale), 1u);
    // The track existed in the written object but had no keys. It comes back as null, not as an
    // empty track.
    EXPECT_EQ(back.Timelines().TimelineAt(C3dObject::kTrackShear), nullptr);
    auto* location
        = dynamic_cast<z3dLocationTimeline*>(back.Timelines().TimelineAt(C3dObject::kTrackLocation));
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(static_cast<z3dCLocationKey&>(location->Key(1)).value.position.y, 5.0);

    // Removing takes the tracks and the object's own entry.
    ASSERT_EQ(back.RemoveResource(*readBlock, 77), 0);
    CResEntry entry;
    EXPECT_FALSE(
        env->GetResEntry(CResRef("Obj_ePosition", object.TrackId(C3dObject::kTrackLocation)), entry));
    EXPECT_FALSE(env->GetResEntry(CResRef("CTestObject", 77), entry));
}

TEST_F(ObjectRecord, APathParameterTrackRoundTrips)
{
    auto env = Open("follower.res");
    CStoreTestObject object;
    object.SetFlags(C3dObject::kFollowPath, true);
    Key(object, C3dObject::kTrackPathParameter, 0.0, 0.0f);
    Key(object, C3dObject::kTrackPathParameter, 5.0, 1.0f);
    object.SetResourceId(5);
    auto block = EmptyBlock(env.get());
    ASSERT_EQ(object.WriteResource(env.get(), *block), 0);
    ASSERT_NE(object.TrackId(C3dObject::kTrackPathParameter), 0);
    CStoreTestObject back;
    // The block that WriteResource filled is passed on to the read here, where the neighbouring
    // tests supply a new one; both ways have to work.
    ASSERT_EQ(back.ReadResource(env.get(), *block, 5), 0);
    EXPECT_EQ(back.TimelineKeyCount(C3dObject::kTrackPathParameter), 2u);
}

TEST_F(ObjectRecord, TheMaterialIsStoredReadAndRemovedWithTheObject)
{
    auto env = Open("material.res");
    CStoreTestObject object;
    C3dMaterial* material = C3dMaterial::CreateDefault();
    ASSERT_NE(material, nullptr);
    material->ColorComponent(C3dMaterial::kDiffuseColor).a[1] = 0.625f;
    object.SetMaterial(material);
    object.SetResourceId(78);
    auto block = EmptyBlock(env.get());
    ASSERT_EQ(object.WriteResource(env.get(), *block), 0);
    // Asked for after the write, because by then the material must have the identity its entry is
    // found under.
    const int32_t materialId = material->ResourceId();
    ASSERT_NE(materialId, 0);
    CResEntry entry;
    EXPECT_TRUE(env->GetResEntry(CResRef(C3dMaterial::kResTypeName, materialId), entry));

    CStoreTestObject back;
    auto readBlock = EmptyBlock(env.get());
    ASSERT_EQ(back.ReadResource(env.get(), *readBlock, 78), 0);
    ASSERT_NE(back.Material(), nullptr);
    EXPECT_NE(back.Material(), material);
    EXPECT_FLOAT_EQ(back.Material()->ColorComponent(C3dMaterial::kDiffuseColor).a[1], 0.625f);
    // Together with the different pointer, a count of 1 shows that the read built a new material
    // held by this object alone, instead of sharing the one still in memory.
    EXPECT_EQ(back.Material()->RefCount(), 1);

    ASSERT_EQ(back.RemoveResource(*readBlock, 78), 0);
    EXPECT_FALSE(env->GetResEntry(CResRef(C3dMaterial::kResTypeName, materialId), entry));
    EXPECT_FALSE(env->GetResEntry(CResRef("CTestObject", 78), entry));
}
