/*
 * Checks that lights survive storage: a light's fields are written to a flat record, read back
 * into a second light and compared, first alone and then through a resource environment with keys,
 * gradients and gels. The record tests call WriteRecord and ReadRecord directly on a pool block,
 * and both calls move an offset that the test sets to 0 beforehand. ReadRecord leaves key resource
 * numbers in a pending link, while ReadResource goes on to turn them into timelines and clears the
 * link. Byte offsets are spelt out by hand, so a changed layout shows up even when writer and
 * reader agree with each other. The last part repeats the reads while the memory pool refuses
 * requests.
 */
#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/materials/gradient/3dGradient.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/math/z3dC3Vct.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/scene/storage/StoredNumbers.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "tests/application/scene/ElementKeys.h"
#include "tests/framework/spool/ResourceTestSupport.h"
#include "tests/support/PoolFailures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace {

using LightStorage = ResourceEnvTest;

// Offsets: the base part, the object part, then the light part.
constexpr uint32_t kObjectAt = 264;
// The light part starts at 264 + 1024 = 1288, and its 204 bytes put the shape's own part at 1492.
// That holds for light parts of version 2 and 3; a version 1 part is 12 bytes shorter.
constexpr uint32_t kLightAt = 264 + 1024;
constexpr uint32_t kSubAt = kLightAt + 204;

using keytest::Key;

// Copies the word out and back with memcpy, since an offset into the byte block need not suit the
// alignment of the type. A second flip at the same offset undoes the first, so callers must name
// each field once.
void Flip32(CMemBlock& block, uint32_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, block.Get() + at, 4);
    v = ByteFlip_(v);
    std::memcpy(block.Get() + at, &v, 4);
}
// Turns all eight bytes around as one unit; two Flip32 calls would leave the two halves in the
// wrong places. Alignment is a real concern here: the first double of the object part is at 264 +
// 20 = 284, no multiple of 8.
void Flip64(CMemBlock& block, uint32_t at)
{
    double v = 0;
    std::memcpy(&v, block.Get() + at, 8);
    v = ByteFlip_(v);
    std::memcpy(block.Get() + at, &v, 8);
}

// Swaps every numeric field of a cone light's record as a writer of the other byte order stored it.
void SwapConeRecord(CMemBlock& block)
{
    Flip32(block, 0);
    Flip32(block, 4);
    // With the two loops below, this list covers bytes 0 to 255 of the object part without gap or
    // overlap: five words up to 20, 24 doubles up to 212, two words up to 220, seven up to 248 and
    // two up to 256. The word at 768 stands alone.
    for (uint32_t at : {0u, 4u, 8u, 12u, 16u, 212u, 216u, 248u, 252u, 768u})
        Flip32(block, kObjectAt + at);
    for (uint32_t t = 0; t < 7; ++t)
        Flip32(block, kObjectAt + 220 + 4 * t);
    for (uint32_t d = 0; d < 24; ++d)
        Flip64(block, kObjectAt + 20 + 8 * d);
    // In the light part, words fill bytes 0 to 15, 64 to 75 and 112 to 127, six doubles fill 16 to
    // 63, and eight more words fill 128 to 159. Bytes 76 to 111 and 160 to 203 are reserved zeros,
    // which read the same in either order.
    for (uint32_t at : {0u, 4u, 8u, 12u, 64u, 68u, 72u, 112u, 116u, 120u, 124u})
        Flip32(block, kLightAt + at);
    for (uint32_t at : {16u, 24u, 32u, 40u, 48u, 56u})
        Flip64(block, kLightAt + at);
    for (uint32_t i = 0; i < 8; ++i)
        Flip32(block, kLightAt + 128 + 4 * i);
    // The cone's own part is a version word, the edge falloff as a double at 4 and its key
    // resource number at 12.
    Flip32(block, kSubAt);
    Flip64(block, kSubAt + 4);
    Flip32(block, kSubAt + 12);
}

// Compares floating point values for exact equality, because a record must give back the same
// values without rounding. The resource numbers are compared as well: ReadRecord puts them into
// the light itself besides the pending link.
void ExpectSameCone(const C3dConeLight& a, const C3dConeLight& b)
{
    EXPECT_EQ(a.m_Color, b.m_Color);
    EXPECT_EQ(a.m_Intensity, b.m_Intensity);
    EXPECT_EQ(a.m_Radius, b.m_Radius);
    EXPECT_EQ(a.m_ShadowAmbience, b.m_ShadowAmbience);
    EXPECT_EQ(a.m_Range, b.m_Range);
    EXPECT_EQ(a.m_GradientRange, b.m_GradientRange);
    EXPECT_EQ(a.m_GradientOffset, b.m_GradientOffset);
    EXPECT_EQ(a.m_ShadowColor, b.m_ShadowColor);
    EXPECT_EQ(a.m_EdgeFalloff, b.m_EdgeFalloff);
    EXPECT_EQ(a.Flags2(), b.Flags2());
    for (int32_t i = 0; i < C3dLight::kLightChannels; ++i)
        EXPECT_EQ(a.m_ChannelRes[i], b.m_ChannelRes[i]) << i;
    EXPECT_EQ(a.m_EdgeFalloffRes, b.m_EdgeFalloffRes);
}

// Defaults come first because SetLightDefaults would replace values set before it, such as the
// intensity, which it puts at 5. The numeric settings from intensity to edge falloff all differ,
// so a reader that exchanged two of them would fail the comparison. The returned pointer is the
// argument's own address, and the caller keeps the light.
C3dConeLight* MadeCone(C3dConeLight& light)
{
    EXPECT_EQ(light.SetLightDefaults(), 0);
    light.m_Color = {0.25f, 0.5f, 0.75f};
    light.m_Intensity = 3.5;
    light.m_Radius = 0.125;
    light.m_ShadowAmbience = 0.2;
    light.m_Range = 12;
    light.m_GradientRange = 7;
    light.m_GradientOffset = 0.5;
    light.m_ShadowColor = {0.1f, 0.2f, 0.3f};
    light.m_EdgeFalloff = 2.5;
    // 41 and 42 are mere markers: the record tests do not look up the entries they would name.
    light.m_ChannelRes[3] = 41;
    light.m_EdgeFalloffRes = 42;
    light.SetFlags2(C3dLight::kLightVisible | C3dLight::kLightInfinite, true);
    return &light;
}

} // namespace

TEST_F(LightStorage, AConeLightRecordReadsBackInEitherByteOrder)
{
    C3dConeLight light;
    MadeCone(light);
    EXPECT_EQ(light.RecordSize(), 264u + 1024 + 204 + 16);
    CMemBlock block(light.RecordSize(), CMemPool::Data());
    ASSERT_NE(block.Get(), nullptr);
    // A fill other than zero makes skipped bytes visible: a reserved byte the writer left alone
    // would still be 0xAB in the checks below.
    std::memset(block.Get(), 0xAB, block.Size());
    uint32_t offset = 0;
    ASSERT_EQ(light.WriteRecord(block, offset), 0);
    EXPECT_EQ(offset, light.RecordSize());
    // Reserved bytes are zeros.
    for (uint32_t at = 76; at < 112; ++at)
        EXPECT_EQ(block.Get()[kLightAt + at], 0) << at;
    for (uint32_t at = 160; at < 204; ++at)
        EXPECT_EQ(block.Get()[kLightAt + at], 0) << at;

    // Each pass works on a copy because SwapConeRecord changes the bytes in place. ReadRecord is
    // not told which order it gets, so it has to find that out from the record.
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        CMemBlock copy(block.Size(), CMemPool::Data());
        ASSERT_NE(copy.Get(), nullptr);
        std::memcpy(copy.Get(), block.Get(), block.Size());
        if (swapped)
            SwapConeRecord(copy);
        C3dConeLight back;
        offset = 0;
        ASSERT_EQ(back.ReadRecord(copy, offset), 0);
        EXPECT_EQ(offset, light.RecordSize());
        ExpectSameCone(back, light);
        // The numbers wait in two links, one for the channels common to lights and one for the
        // cone's edge. Nothing resolves them in this test, so it drops them itself, and DeleteLink
        // must reset both pointers.
        ASSERT_NE(back.m_Link, nullptr);
        EXPECT_EQ(back.m_Link->channelRes[3], 41);
        ASSERT_NE(back.m_ConeLink, nullptr);
        EXPECT_EQ(back.m_ConeLink->edgeFalloffRes, 42);
        back.DeleteLink();
        EXPECT_EQ(back.m_Link, nullptr);
        EXPECT_EQ(back.m_ConeLink, nullptr);
    }
}

// The part after the light part: version 1, the edge values, then their key resource numbers.
template<typename Light> void ExpectEdgePartRoundTrips(uint32_t partSize)
{
    // A failed ASSERT in this function leaves only this function, so the calling test still goes
    // on to the next shape.
    Light light;
    ASSERT_EQ(light.SetLightDefaults(), 0);
    // Picks the branch by asking whether the class has a single edge falloff. The test yields
    // false instead of a compile error only because Light is a template parameter, and if
    // constexpr then keeps the members a class lacks out of the build.
    constexpr bool kOne = requires
    {
        light.m_EdgeFalloff;
    };
    if constexpr (kOne) {
        light.m_EdgeFalloff = 2.5;
        light.m_EdgeFalloffRes = 42;
    } else {
        light.m_FalloffX = 1.5f;
        light.m_FalloffY = 0.25f;
        light.m_FalloffXRes = 43;
        light.m_FalloffYRes = 44;
    }
    // One falloff takes 4 bytes of version, 8 of double and 4 of resource number, 16 in all. Two
    // falloffs take 4 + 2 * 4 + 2 * 4 = 20, as they are stored as floats.
    ASSERT_EQ(light.RecordSize(), kSubAt + partSize);
    CMemBlock block(light.RecordSize(), CMemPool::Data());
    ASSERT_NE(block.Get(), nullptr);
    std::memset(block.Get(), 0xAB, block.Size());
    uint32_t offset = 0;
    ASSERT_EQ(light.WriteRecord(block, offset), 0);
    EXPECT_EQ(offset, light.RecordSize());
    // The stored bytes are checked before they are read back, because a writer and a reader
    // sharing one wrong offset would still pass a round trip.
    const char* part = block.Get() + kSubAt;
    EXPECT_EQ(Get32(part, false), 1u);
    if constexpr (kOne) {
        EXPECT_EQ(GetD(part + 4, false), 2.5);
        EXPECT_EQ(Get32(part + 12, false), 42u);
    } else {
        EXPECT_EQ(GetF(part + 4, false), 1.5f);
        EXPECT_EQ(GetF(part + 8, false), 0.25f);
        EXPECT_EQ(Get32(part + 12, false), 43u);
        EXPECT_EQ(Get32(part + 16, false), 44u);
    }

    Light back;
    offset = 0;
    ASSERT_EQ(back.ReadRecord(block, offset), 0);
    EXPECT_EQ(offset, light.RecordSize());
    if constexpr (kOne) {
        EXPECT_EQ(back.m_EdgeFalloff, 2.5);
        EXPECT_EQ(back.m_EdgeFalloffRes, 42);
    } else {
        EXPECT_EQ(back.m_FalloffX, 1.5f);
        EXPECT_EQ(back.m_FalloffY, 0.25f);
        EXPECT_EQ(back.m_FalloffXRes, 43);
        EXPECT_EQ(back.m_FalloffYRes, 44);
    }
    // A block one byte short of the part is refused.
    CMemBlock shortBlock(light.RecordSize() - 1, CMemPool::Data());
    ASSERT_NE(shortBlock.Get(), nullptr);
    offset = 0;
    // The same short length gives a buffer error when writing and a format error when reading. For
    // a cone that is 1507 bytes instead of 1508.
    EXPECT_EQ(light.WriteRecord(shortBlock, offset), kErrBufferSize);
    ASSERT_NE(shortBlock.Get(), nullptr);
    // Filled from the good record after the refused write, so that the lacking last byte is the
    // one reason left for the read to fail.
    std::memcpy(shortBlock.Get(), block.Get(), shortBlock.Size());
    Light damaged;
    offset = 0;
    EXPECT_EQ(damaged.ReadRecord(shortBlock, offset), kErrInvalidFormat);
}

TEST_F(LightStorage, EveryShapedLightKeepsItsEdgePartByteForByte)
{
    {
        SCOPED_TRACE("cone");
        ExpectEdgePartRoundTrips<C3dConeLight>(16);
    }
    {
        SCOPED_TRACE("cylinder");
        ExpectEdgePartRoundTrips<C3dCylinderLight>(16);
    }
    {
        SCOPED_TRACE("cube");
        ExpectEdgePartRoundTrips<C3dCubeLight>(20);
    }
    {
        SCOPED_TRACE("pyramid");
        ExpectEdgePartRoundTrips<C3dPyramidLight>(20);
    }
    {
        SCOPED_TRACE("sphere");
        C3dSphereLight sphere;
        // A sphere adds no part of its own, so its record ends at 1492, where the other shapes
        // begin their edge part.
        EXPECT_EQ(sphere.RecordSize(), kSubAt);
    }
}

TEST_F(LightStorage, OlderAndDamagedLightParts)
{
    C3dConeLight light;
    MadeCone(light);
    CMemBlock block(light.RecordSize(), CMemPool::Data());
    ASSERT_NE(block.Get(), nullptr);
    uint32_t offset = 0;
    ASSERT_EQ(light.WriteRecord(block, offset), 0);
    // Writes the word in the machine's own order, which is the order of the record made just
    // above.
    const auto setWord = [](CMemBlock& b, uint32_t at, uint32_t v) { std::memcpy(b.Get() + at, &v, 4); };
    const auto fresh = [](C3dConeLight& l) {
        EXPECT_EQ(l.SetLightDefaults(), 0);
        l.m_GradientOffset = 0.75;
    };

    // Version 1 and 2 keep what they do not store; a material named by the object part sets the gel.
    for (uint32_t version : {1u, 2u}) {
        SCOPED_TRACE(version);
        CMemBlock old(block.Size(), CMemPool::Data());
        ASSERT_NE(old.Get(), nullptr);
        std::memcpy(old.Get(), block.Get(), block.Size());
        setWord(old, kLightAt, version);
        setWord(old, kObjectAt + 12, FourCharCode("matr"));
        setWord(old, kObjectAt + 16, 9);
        // The gel bit is cleared in the stored flags, so finding it set after the read shows that
        // it came from the material type and number patched in above.
        setWord(old, kObjectAt + 8, light.Flags2() & ~C3dLight::kLightGel);
        // A sphere can read the cone's record up to the end of the light part, as it expects
        // nothing after it. The final offset thus gives the length of that part: 1288 + 192 = 1480
        // for version 1 and 1288 + 204 = 1492 for version 2.
        C3dSphereLight back;
        ASSERT_EQ(back.SetLightDefaults(), 0);
        // The block holds 0.5 at the place of the gradient offset, so a result of 0.75 proves that
        // the older versions leave the field alone.
        back.m_GradientOffset = 0.75;
        offset = 0;
        ASSERT_EQ(back.ReadRecord(old, offset), 0);
        EXPECT_EQ(offset, kLightAt + (version == 1 ? 192u : 204u));
        EXPECT_NE(back.Flags2() & C3dLight::kLightGel, 0u);
        EXPECT_EQ(back.m_Intensity, 3.5);
        EXPECT_EQ(back.m_GradientOffset, 0.75);
        EXPECT_EQ(back.m_ShadowColor, (C3dColor {0.5f, 0.5f, 0.5f}));
        // Version 1 does not take the range and leaves it at 1, while version 2 reads the 12 that
        // MadeCone stored.
        EXPECT_EQ(back.m_Range, version == 1 ? 1.0 : 12.0);
        back.DeleteLink();
    }

    // Version 3 keeps its stored bits whatever the object part names.
    {
        CMemBlock v3(block.Size(), CMemPool::Data());
        ASSERT_NE(v3.Get(), nullptr);
        std::memcpy(v3.Get(), block.Get(), block.Size());
        setWord(v3, kObjectAt + 12, FourCharCode("matr"));
        C3dConeLight back;
        fresh(back);
        offset = 0;
        ASSERT_EQ(back.ReadRecord(v3, offset), 0);
        // The object part names a material type as in the older records, yet here the stored flags
        // decide, and MadeCone did not set the gel bit.
        EXPECT_EQ(back.Flags2() & C3dLight::kLightGel, 0u);
        back.DeleteLink();
    }

    // Without the radius bit of the third word the radius reads as 0 and the bit is set.
    {
        CMemBlock noRadius(block.Size(), CMemPool::Data());
        ASSERT_NE(noRadius.Get(), nullptr);
        std::memcpy(noRadius.Get(), block.Get(), block.Size());
        // The word at 252 of the object part is the third flag word. The record still holds the
        // radius 0.125, so reading 0 shows that the bit decides and not the number.
        setWord(noRadius, kObjectAt + 252, light.Flags3() & ~C3dLight::kRadiusValid);
        C3dConeLight back;
        offset = 0;
        ASSERT_EQ(back.ReadRecord(noRadius, offset), 0);
        EXPECT_EQ(back.m_Radius, 0.0);
        EXPECT_NE(back.Flags3() & C3dLight::kRadiusValid, 0u);
        back.DeleteLink();
    }

    // Another version, or a part cut short, is refused.
    {
        CMemBlock bad(block.Size(), CMemPool::Data());
        ASSERT_NE(bad.Get(), nullptr);
        std::memcpy(bad.Get(), block.Get(), block.Size());
        // 4 is one above the version the writer stores. The refusal has to come before the fields
        // are taken: the intensity stays at the default 5 and does not become the stored 3.5.
        setWord(bad, kLightAt, 4);
        C3dConeLight back;
        fresh(back);
        offset = 0;
        EXPECT_EQ(back.ReadRecord(bad, offset), kErrVersion);
        EXPECT_EQ(back.m_Intensity, 5.0) << "nothing of a refused part is taken";
        back.DeleteLink();
        // This cut falls inside the light part, after 100 of its 204 bytes.
        CMemBlock cut(kLightAt + 100, CMemPool::Data());
        ASSERT_NE(cut.Get(), nullptr);
        std::memcpy(cut.Get(), block.Get(), cut.Size());
        offset = 0;
        EXPECT_EQ(back.ReadRecord(cut, offset), kErrInvalidFormat);
        back.DeleteLink();
        // Here the light part is whole and the cone's part has 8 of its 16 bytes, so the block
        // ends in the middle of the falloff double. A length check on the light part alone would
        // let this through.
        CMemBlock noSub(kSubAt + 8, CMemPool::Data());
        ASSERT_NE(noSub.Get(), nullptr);
        std::memcpy(noSub.Get(), block.Get(), noSub.Size());
        offset = 0;
        EXPECT_EQ(back.ReadRecord(noSub, offset), kErrInvalidFormat);
        back.DeleteLink();
    }
}

TEST_F(LightStorage, KeysGradientAndRecordRoundTripThroughTheDocument)
{
    auto env = Open("lights.res");
    C3dPyramidLight light;
    ASSERT_EQ(light.SetLightDefaults(), 0);
    light.SetName("square");
    light.SetResourceId(31);
    // The colour runs from red at 0 to blue at 2, so evaluating at 1 must give the halfway value
    // (0.5, 0, 0.5). Intensity and falloff have a single key at 1 and give its value there.
    Key(light, C3dLight::kChannelColor, 0, z3dC3VctR {1, 0, 0});
    Key(light, C3dLight::kChannelColor, 2, z3dC3VctR {0, 0, 1});
    Key(light, C3dLight::kChannelIntensity, 1, 8.0);
    Key(light, C3dPyramidLight::kChannelFalloffY, 1, 3.0f);
    // A channel with a timeline but no keys stores 0.
    ASSERT_EQ(light.CreateTimeline(C3dLight::kChannelRange), 0);
    light.m_Gradient = new C3dGradient;
    ASSERT_NE(light.m_Gradient, nullptr);
    ASSERT_EQ(light.m_Gradient->AddColorStop({0, 1, 0, 0, 0.5f}), 0);
    light.SetFlags2(C3dLight::kLightGradient, true);

    // A second light keyed the same way gets other numbers.
    C3dSphereLight other;
    ASSERT_EQ(other.SetLightDefaults(), 0);
    other.SetResourceId(32);
    Key(other, C3dLight::kChannelColor, 0, z3dC3VctR {0, 1, 0});
    other.m_Gradient = new C3dGradient;

    auto block = EmptyBlock(env.get());
    ASSERT_EQ(light.WriteResource(env.get(), *block), 0);
    ASSERT_EQ(other.WriteResource(env.get(), *block), 0);
    EXPECT_NE(light.m_ChannelRes[0], 0);
    EXPECT_NE(light.m_ChannelRes[1], 0);
    // The slots of m_ChannelRes count from the first light channel, hence the subtraction.
    EXPECT_EQ(light.m_ChannelRes[C3dLight::kChannelRange - C3dLight::kChannelColor], 0);
    EXPECT_EQ(light.m_FalloffXRes, 0);
    EXPECT_NE(light.m_FalloffYRes, 0);
    // Both lights store colour keys under the same type name, so an equal number would make them
    // share one entry.
    EXPECT_NE(other.m_ChannelRes[0], light.m_ChannelRes[0]);
    ASSERT_NE(other.m_Gradient, nullptr);
    EXPECT_NE(other.m_Gradient->ResourceId(), light.m_Gradient->ResourceId());
    // The sizes fit a head of 148 bytes and, for each key, 44 bytes plus its value: 12 for a
    // colour, 8 for a double and 4 for a float. Two colour keys give 148 + 2 * 56 = 260 bytes.
    EXPECT_EQ(Load(env.get(), CResRef("Light_C", light.m_ChannelRes[0])).size(), 148u + 2 * 56);
    EXPECT_EQ(Load(env.get(), CResRef("Light_Int", light.m_ChannelRes[1])).size(), 148u + 52);
    EXPECT_EQ(Load(env.get(), CResRef("PyrL_eFallOffY", light.m_FalloffYRes)).size(), 148u + 48);

    C3dPyramidLight back;
    auto readBlock = EmptyBlock(env.get());
    ASSERT_EQ(back.ReadResource(env.get(), *readBlock, 31), 0);
    // Null links show that ReadResource has used up the pending numbers, so no DeleteLink is
    // needed here.
    EXPECT_EQ(back.m_Link, nullptr);
    EXPECT_EQ(back.m_PyrLink, nullptr);
    EXPECT_STREQ(back.Name(), "square");
    ASSERT_NE(back.m_Gradient, nullptr);
    EXPECT_EQ(back.m_Gradient->ColorStops().Count(), 1u);
    for (int32_t channel :
        {C3dLight::kChannelColor, C3dLight::kChannelIntensity, int32_t(C3dPyramidLight::kChannelFalloffY)}) {
        ASSERT_NE(back.Timelines().TimelineAt(channel), nullptr) << channel;
    }
    // A stored number of 0 means no keys. The range, whose timeline was empty, and the X falloff,
    // which was not keyed, therefore both come back without a timeline.
    EXPECT_EQ(back.Timelines().TimelineAt(C3dLight::kChannelRange), nullptr);
    EXPECT_EQ(back.Timelines().TimelineAt(C3dPyramidLight::kChannelFalloffX), nullptr);
    bool changed = false;
    ASSERT_EQ(back.EvaluateAt(1, changed, -1), 0);
    EXPECT_EQ(back.m_Color, (C3dColor {0.5f, 0, 0.5f}));
    EXPECT_EQ(back.m_Intensity, 8.0);
    EXPECT_EQ(back.m_FalloffY, 3.0f);

    // Removing takes the keys and the gradient of this light and leaves the other light's.
    ASSERT_EQ(back.RemoveResource(*readBlock, 31), 0);
    CResEntry entry;
    EXPECT_FALSE(env->GetResEntry(CResRef("Light_C", light.m_ChannelRes[0]), entry));
    EXPECT_FALSE(env->GetResEntry(CResRef("PyrL_eFallOffY", light.m_FalloffYRes), entry));
    EXPECT_FALSE(env->GetResEntry(CResRef("C3dBaseGradient", light.m_Gradient->ResourceId()), entry));
    EXPECT_FALSE(env->GetResEntry(CResRef("C3dPyrLightType", 31), entry));
    EXPECT_TRUE(env->GetResEntry(CResRef("Light_C", other.m_ChannelRes[0]), entry));
    EXPECT_TRUE(env->GetResEntry(CResRef("C3dBaseGradient", other.m_Gradient->ResourceId()), entry));
}

TEST_F(LightStorage, ASunLightKeepsItsPartAndKeys)
{
    auto env = Open("sun.res");
    C3dSunLight sun;
    sun.SetDefaults();
    sun.SetResourceId(12);
    sun.m_DiscColor = {1, 0.5f, 0.25f};
    sun.m_SunVector = {0, 1, 0};
    Key(sun, C3dSunLight::kChannelSunVector, 0, z3dC3VctL {2, 0, 0});
    Key(sun, C3dSunLight::kChannelHaloColor, 0, z3dC3VctR {0, 1, 0});
    EXPECT_EQ(sun.RecordSize(), 264u + 1024 + 204 + 64);
    auto block = EmptyBlock(env.get());
    ASSERT_EQ(sun.WriteResource(env.get(), *block), 0);
    // The vector's value takes 24 bytes, three doubles, so its one key is 44 + 24 = 68 bytes long.
    // Slot 0 belongs to a channel without keys and stays 0.
    EXPECT_EQ(Load(env.get(), CResRef("SunL_eSunVctr", sun.m_SunChannelRes[2])).size(), 148u + 68);
    EXPECT_EQ(sun.m_SunChannelRes[0], 0);

    C3dSunLight back;
    auto readBlock = EmptyBlock(env.get());
    ASSERT_EQ(back.ReadResource(env.get(), *readBlock, 12), 0);
    EXPECT_EQ(back.m_SunLink, nullptr);
    EXPECT_EQ(back.m_DiscColor, sun.m_DiscColor);
    EXPECT_EQ(back.m_SunVector, sun.m_SunVector);
    ASSERT_EQ(back.RemoveResource(*readBlock, 12), 0);
    CResEntry entry;
    EXPECT_FALSE(env->GetResEntry(CResRef("SunL_eSunVctr", sun.m_SunChannelRes[2]), entry));
    EXPECT_FALSE(env->GetResEntry(CResRef("SunL_eHaloClr", sun.m_SunChannelRes[1]), entry));
}

TEST_F(LightStorage, AGelIsStoredOnceTakenNumbersAreAvoidedAndASharedGelStays)
{
    auto env = Open("gels.res");
    pool_failures::CSetUpScope setUp;
    C3dMaterial* gel = C3dMaterial::CreateDefault();
    ASSERT_NE(gel, nullptr);
    gel->SetName("slide");
    // The whole material is stored: its colours and its textures.
    const float tint[3] = {0.5f, 0.25f, 1};
    std::memcpy(gel->ColorComponent(C3dMaterial::kDiffuseColor).a, tint, sizeof tint);
    C3dTexture* texture = C3dTexture::CreateDefault();
    ASSERT_NE(texture, nullptr);
    texture->SetMapping({CBaseTexture::kMapParametric, 0});
    gel->Component(C3dMaterial::kDiffuseColor).mode = C3dMaterial::kModeTexture;
    gel->SetChannelTexture(texture, C3dMaterial::kDiffuseColor, 0);
    C3dSphereLight light;
    ASSERT_EQ(light.SetLightDefaults(), 0);
    light.SetResourceId(51);
    light.SetGel(gel);
    setUp.End();
    auto block = EmptyBlock(env.get());
    // A number another entry already has is not overwritten: the gel gets a free one.
    C3dMaterial squatter;
    squatter.SetName("other");
    ASSERT_EQ(squatter.WriteResource(env.get(), *block), 0);
    // Gives the gel the number of a material already in the file, which forces the clash. Writing
    // the light must then renumber the gel, and the squatter is read back later to show that its
    // entry was not replaced.
    gel->SetResourceId(squatter.ResourceId());
    ASSERT_EQ(light.WriteResource(env.get(), *block), 0);
    EXPECT_NE(gel->ResourceId(), squatter.ResourceId());
    EXPECT_NE(gel->ResourceId(), 0);

    C3dSphereLight back;
    auto readBlock = EmptyBlock(env.get());
    ASSERT_EQ(back.ReadResource(env.get(), *readBlock, 51), 0);
    ASSERT_NE(back.Gel(), nullptr);
    EXPECT_STREQ(back.Gel()->Name(), "slide");
    // The count has to be 1 here, because the removal below depends on whether another light holds
    // the gel.
    EXPECT_EQ(back.Gel()->RefCount(), 1);
    const C3dMaterial::CColorComponent& first = back.Gel()->ColorComponent(C3dMaterial::kDiffuseColor);
    EXPECT_EQ(0, std::memcmp(first.a, tint, sizeof tint));
    EXPECT_EQ(first.mode, C3dMaterial::kModeTexture);
    ASSERT_NE(first.textures[0], nullptr);
    EXPECT_EQ(first.textures[0]->Mapping().kind, CBaseTexture::kMapParametric);
    EXPECT_NE(back.Gel()->Flags() & C3dMaterial::kFlagTextured, 0u);
    C3dMaterial squatterBack;
    ASSERT_EQ(squatterBack.ReadResource(env.get(), *readBlock, squatter.ResourceId()), 0);
    EXPECT_STREQ(squatterBack.Name(), "other");

    // While another light holds the gel, removing this light leaves it.
    C3dSphereLight holder;
    // Raises the gel to two holders, so the first RemoveResource takes the light's entry and must
    // leave the gel's.
    holder.SetGel(back.Gel());
    ASSERT_EQ(back.RemoveResource(*readBlock, 51), 0);
    CResEntry entry;
    EXPECT_TRUE(env->GetResEntry(CResRef("C3dBaseMaterial", gel->ResourceId()), entry));
    EXPECT_FALSE(env->GetResEntry(CResRef("C3dSphereLight", 51), entry));
    // Once it is the last holder the gel goes too, with its texture (its own entry is already gone: 6).
    const CResRef textureRef(first.textures[0]->ResTypeName(), first.textures[0]->ResourceId());
    EXPECT_TRUE(env->GetResEntry(textureRef, entry));
    holder.SetGel(nullptr);
    // The light's entry went in the first call, hence the not-found code, but the call must still
    // go on to remove the gel and its texture. Stopping at the first error would leave both in the
    // file.
    EXPECT_EQ(back.RemoveResource(*readBlock, 51), kErrNotFound);
    EXPECT_FALSE(env->GetResEntry(CResRef("C3dBaseMaterial", gel->ResourceId()), entry));
    EXPECT_FALSE(env->GetResEntry(textureRef, entry));
}

TEST_F(LightStorage, TheProjectedGelIsTheLightsOwnStoredMaterial)
{
    auto env = Open("projected.res");
    C3dCubeLight light;
    ASSERT_EQ(light.SetLightDefaults(), 0);
    light.SetResourceId(61);
    light.SetFlags2(C3dLight::kLightGel, true);
    C3dMaterial* gel = C3dMaterial::CreateDefault();
    ASSERT_NE(gel, nullptr);
    const float tint[3] = {0.5f, 0.25f, 1};
    std::memcpy(gel->ColorComponent(C3dMaterial::kDiffuseColor).a, tint, sizeof tint);
    // The material is attached with SetMaterial and not with SetGel. Together with the gel flag
    // set above, this makes the light's own material the projected one.
    light.SetMaterial(gel);
    auto block = EmptyBlock(env.get());
    ASSERT_EQ(light.WriteResource(env.get(), *block), 0);

    C3dCubeLight back;
    auto readBlock = EmptyBlock(env.get());
    ASSERT_EQ(back.ReadResource(env.get(), *readBlock, 61), 0);
    ASSERT_NE(back.Material(), nullptr);
    EXPECT_NE(back.Flags2() & C3dLight::kLightGel, 0u);
    C3dColor color;
    double intensity = 0;
    // The colour comes out as the gel's diffuse tint with the default intensity of 5, which needs
    // both the flag and the material to have been restored.
    back.Illumination(C3dBox {}, {0, 0, 0}, color, intensity);
    EXPECT_EQ(color, (C3dColor {0.5f, 0.25f, 1}));
    EXPECT_EQ(intensity, 5.0);
}

namespace {

// A shaped light's record read while the pool refuses the pending link, then its whole stored form
// read with each of its requests refused in turn: every refusal ends in a result code, leaves the
// light as it was and the file as it was, and the read after them all gives back what was stored.
struct SRefusedReads : ResourceEnvTest {
    // Static, so it runs without an object of this fixture; the calling test passes in its open
    // environment. Each shape needs an id of its own there.
    template<typename Light> static void Expect(CResourceEnv* env, int32_t id)
    {
        Light light;
        ASSERT_EQ(light.SetLightDefaults(), 0);
        light.SetResourceId(id);
        light.SetName("shaped");
        constexpr bool kOne = requires
        {
            light.m_EdgeFalloff;
        };
        if constexpr (kOne) {
            light.m_EdgeFalloff = 2.5;
            // The key's value 3 differs from the plain 2.5 (or 1.5 in the other branch), so
            // evaluating at 1 tells a linked timeline from a field that was merely read.
            Key(light, Light::kChannelEdgeFalloff, 1, 3.0);
        } else {
            light.m_FalloffX = 1.5f;
            Key(light, Light::kChannelFalloffX, 1, 3.0f);
        }
        auto block = EmptyBlock(env);
        ASSERT_EQ(light.WriteResource(env, *block), 0);

        CMemBlock record(light.RecordSize(), CMemPool::Data());
        ASSERT_NE(record.Get(), nullptr);
        uint32_t offset = 0;
        ASSERT_EQ(light.WriteRecord(record, offset), 0);
        Light fresh;
        ASSERT_EQ(fresh.SetLightDefaults(), 0);
        // The block, its content and the receiving light are ready before refusals start, so the
        // refusal can only strike inside ReadRecord.
        CMemPool::Data()->FailRequests(0, 1);
        offset = 0;
        EXPECT_EQ(fresh.ReadRecord(record, offset), kErrMemory);
        CMemPool::Data()->FailRequests(0, 0);
        if constexpr (kOne)
            EXPECT_NE(fresh.m_EdgeFalloff, 2.5) << "a refused read changed the light";
        else
            EXPECT_NE(fresh.m_FalloffX, 1.5f) << "a refused read changed the light";

        const std::string stored = Load(env, CResRef(light.ResTypeName(), id));
        bool read = false;
        // Refuses request 1, then 2 and so on, until a read succeeds without meeting a refusal. A
        // read making 5 requests fails or copes for n = 1 to 5 and ends the loop at n = 6. The
        // limit of 400 stops a read that never gets there, and the check after the loop reports
        // it.
        for (uint32_t n = 1; n < 400 && !read; ++n) {
            Light back;
            // The block is made before FailRequests, so that counting starts with the read itself.
            auto readBlock = EmptyBlock(env);
            CMemPool::Data()->FailRequests(n, 0);
            const int32_t code = back.ReadResource(env, *readBlock, id);
            // Both counts are taken before the refusals are switched off, so they describe this
            // one read.
            const uint64_t refused = CMemPool::Data()->RefusedRequests();
            const uint64_t refusedToTheReader = pool_failures::RefusedToTheCaller();
            CMemPool::Data()->FailRequests(0, 0);
            if (code == kErrNone) {
                // Success is accepted after a refusal only if the refused request was not the
                // reader's own; a refusal to the reader has to surface as an error code.
                EXPECT_EQ(refusedToTheReader, 0u) << "request " << n << " was refused and the read succeeded";
                EXPECT_STREQ(back.Name(), "shaped");
                bool changed = false;
                ASSERT_EQ(back.EvaluateAt(1, changed, -1), 0);
                if constexpr (kOne)
                    EXPECT_EQ(back.m_EdgeFalloff, 3.0);
                else
                    EXPECT_EQ(back.m_FalloffX, 3.0f);
                // A success in spite of some refusal does not end the loop, since later requests
                // are still to be tried.
                read = refused == 0;
            } else {
                // Without a refusal an error would have another cause, and going on would prove
                // nothing about memory.
                ASSERT_NE(refused, 0u) << "request " << n << ": nothing was refused and the read failed";
            }
            // Loaded with refusals off again, so a difference means that the read itself changed
            // the stored entry.
            EXPECT_EQ(Load(env, CResRef(light.ResTypeName(), id)), stored) << "request " << n;
        }
        EXPECT_TRUE(read);
    }
};

} // namespace

// The four shapes share one file under ids 41 to 44, so the entries of one do not replace those of
// another.
TEST_F(LightStorage, EveryShapedLightReadsWithItsRequestsRefusedToAClearError)
{
    auto env = Open("refused.res");
    {
        SCOPED_TRACE("cone");
        SRefusedReads::Expect<C3dConeLight>(env.get(), 41);
    }
    {
        SCOPED_TRACE("cylinder");
        SRefusedReads::Expect<C3dCylinderLight>(env.get(), 42);
    }
    {
        SCOPED_TRACE("cube");
        SRefusedReads::Expect<C3dCubeLight>(env.get(), 43);
    }
    {
        SCOPED_TRACE("pyramid");
        SRefusedReads::Expect<C3dPyramidLight>(env.get(), 44);
    }
}
