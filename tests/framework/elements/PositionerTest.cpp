// The positioner: placement on real rectangles, freezing to a given rectangle, the integer forms'
// rounding, and its 68-byte "posi" record read from a resource file.
#include "framework/elements/Positioner.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/Element.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceTypes.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Checks how a positioner turns a parent rectangle into a placed one, first with positioners built
// in code, then with ones read from records that the tests assemble byte by byte. On each axis the
// alignment point is the parent's edge plus a fraction of its size plus an offset, the size is
// again a fraction plus an offset, and the align value says which part of the result sits on that
// point. A quantity whose switch is clear is taken from the rectangle passed in. Rectangles are
// given as top, left, bottom, right, but vectors as x, y.
CRect R(float top, float left, float bottom, float right)
{
    CRect r;
    r.top = top;
    r.left = left;
    r.bottom = bottom;
    r.right = right;
    return r;
}

// Compares with the few-ulp tolerance of EXPECT_FLOAT_EQ, so tiny rounding in the placement
// arithmetic does not fail a test.
void ExpectRect(const CRect& r, float top, float left, float bottom, float right)
{
    EXPECT_FLOAT_EQ(r.top, top);
    EXPECT_FLOAT_EQ(r.left, left);
    EXPECT_FLOAT_EQ(r.bottom, bottom);
    EXPECT_FLOAT_EQ(r.right, right);
}

// Turns all four switches on, so position and size come wholly from the positioner and no current
// rectangle is needed.
CPositioner Fixed(C2Vector dPos, C2Vector sPos, C2Vector dSize, C2Vector sSize, C2Vector align)
{
    return CPositioner(dPos, sPos, dSize, sSize, align, 1, 1, 1, 1);
}

// Writes the high byte first whatever the host's byte order. The string must already reach at + 4,
// since nothing is appended.
void PutWord(std::string& bytes, size_t at, uint32_t v)
{
    bytes[at] = char(v >> 24);
    bytes[at + 1] = char(v >> 16);
    bytes[at + 2] = char(v >> 8);
    bytes[at + 3] = char(v);
}

void PutFloat(std::string& bytes, size_t at, float f)
{
    // Copies the bit pattern; a plain conversion would store the number's integer part instead.
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    PutWord(bytes, at, v);
}

// A "posi" record, big-endian: ten floats from offset 24, the switches at 64.
std::string Record(const float (&values)[10], uint32_t flags)
{
    // Starting from zeros leaves bytes 8 to 23 clear between the tag and the floats. The floats
    // are five x, y pairs: DPos, SPos, DSize, SSize and Align, so index 7 is the height offset at
    // byte 52.
    std::string bytes(CPositioner::kRecordSize, '\0');
    std::memcpy(bytes.data(), "posi0100", 8);
    for (int i = 0; i < 10; ++i)
        PutFloat(bytes, 24 + 4 * size_t(i), values[i]);
    PutWord(bytes, 64, flags);
    return bytes;
}

const CRect kParent = R(0, 0, 100, 200);

} // namespace

TEST(Positioner, PlacesByFractionsOffsetsAndAlignment)
{
    // The parent is 200 wide and 100 high, so the alignment point is (100, 50). Half of 40 and
    // half of 20 are taken off, giving left 80 and top 40.
    ExpectRect(
        Fixed({0.5f, 0.5f}, {0, 0}, {0, 0}, {40, 20}, {0.5f, 0.5f}).Position(kParent), 40, 80, 60, 120);
    // Bottom-right corner 10 pixels inside the parent's.
    const CRect corner = Fixed({1, 1}, {-10, -10}, {0, 0}, {40, 20}, {1, 1}).Position(kParent);
    EXPECT_FLOAT_EQ(corner.right, 190);
    EXPECT_FLOAT_EQ(corner.bottom, 90);
    // The width follows the parent less 20, the height stays 30.
    CPositioner follows = Fixed({0, 0}, {0, 0}, {1, 0}, {-20, 30}, {0, 0});
    ExpectRect(follows.Position(kParent), 0, 0, 30, 180);
    // Here the parent is 400 wide, so the width is 400 - 20 = 380, and from left 10 the right edge
    // is 390.
    ExpectRect(follows.Position(R(10, 10, 50, 410)), 10, 10, 40, 390);
}

TEST(Positioner, FreeQuantitiesFollowTheGivenRectangle)
{
    CPositioner p = Fixed({0.5f, 0.5f}, {3, 3}, {0, 0}, {40, 20}, {0.5f, 0.5f});
    p.SetFixXPos(0);
    // The current x alignment point is 10 + 0.5 * 30 = 25; y stays placed by the positioner.
    ExpectRect(p.Position(kParent, R(0, 10, 5, 40)), 43, 5, 63, 45);
    // The call also changes the positioner: the free x position is now held as a fraction of 0 and
    // an offset of 25, while y keeps its fraction.
    EXPECT_FLOAT_EQ(p.DPos().x, 0);
    EXPECT_FLOAT_EQ(p.SPos().x, 25);
    EXPECT_FLOAT_EQ(p.DPos().y, 0.5f);

    // All switches clear: the given rectangle comes back.
    CPositioner free;
    // The alignment cancels out when position and size are both free: x gives the point 9 + 0.25 *
    // 41, and the same quarter of the width is taken off again.
    free.SetAlign({0.25f, 0.75f});
    ExpectRect(free.Position(kParent, R(7, 9, 31, 50)), 7, 9, 31, 50);
    EXPECT_EQ(free.Position(CiRect(0, 0, 100, 200), CiRect(7, 9, 31, 50)), CiRect(7, 9, 31, 50));
}

TEST(Positioner, IntegerFormsRoundHalvesUp)
{
    struct Case {
        float value;
        int32_t expected;
    };
    // The sum is single precision, so fractions are first taken to the nearest 1/8: 0.49 goes up.
    const Case cases[] = {{2.5f, 3}, {-2.5f, -2}, {10.5f, 11}, {-10.5f, -10}, {0.4f, 0}, {0.49f, 1},
        {-0.51f, 0}, {-0.6f, -1}, {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(CPositioner::C2iVector_(C2Vector(c.value, c.value)), C2iVector(c.expected, c.expected));
    }
    // A computed left of 10.5: the parent 21 wide, centred with nothing around.
    const CPositioner p = Fixed({0.5f, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    EXPECT_EQ(p.Position(CiRect(0, 0, 10, 21)).left, 11);
    // The same width left of zero: -21 + 10.5 = -10.5, which goes up to -10 and not away from
    // zero.
    EXPECT_EQ(p.Position(CiRect(0, -21, 10, 0)).left, -10);
}

// Stores two good records, one under a name and one under a number, and two bad ones, one a byte
// short and one whose tag ends in 1. The base class is set up first and torn down last, with the
// environment released in between.
class PositionerResTest : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        env = Open("posi.dat");
        ASSERT_TRUE(env->IsValid());
        const float centred[10] = {0.5f, 0.5f, 0, 0, 0, 0, 40, 20, 0.5f, 0.5f};
        ASSERT_EQ(Store(env.get(), CResRef(kCPositionerResType, "centred"), Record(centred, 0xF)), 0);
        ASSERT_EQ(Store(env.get(), CResRef(kCPositionerResType, 7), Record(centred, 0x5)), 0);
        std::string shortRecord = Record(centred, 0xF);
        shortRecord.pop_back();
        ASSERT_EQ(Store(env.get(), CResRef(kCPositionerResType, "short"), shortRecord), 0);
        std::string version = Record(centred, 0xF);
        version[7] = '1';
        ASSERT_EQ(Store(env.get(), CResRef(kCPositionerResType, "version"), version), 0);
    }
    void TearDown() override
    {
        env.reset();
        ResourceEnvTest::TearDown();
    }
    std::unique_ptr<CResourceEnv> env;
};

TEST_F(PositionerResTest, ReadsTheRecordByNameOrNumber)
{
    CPositioner* p = nullptr;
    ASSERT_EQ(CPositioner::CreateFromRes(p, env.get(), "centred"), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->DPos().x, 0.5f);
    EXPECT_FLOAT_EQ(p->SSize().y, 20);
    EXPECT_TRUE(p->FixXSize() && p->FixYSize() && p->FixXPos() && p->FixYPos());
    EXPECT_EQ(p->Position(CiRect(0, 0, 100, 200)), CiRect(40, 80, 60, 120));
    delete p;
    // Each successful call hands over a new object, so the former one is deleted first. Flags of 5
    // set bits 0 and 2, the two x switches, and leave both y switches clear.
    ASSERT_EQ(CPositioner::CreateFromRes(p, env.get(), 7), 0);
    EXPECT_TRUE(p->FixXSize());
    EXPECT_FALSE(p->FixYSize());
    EXPECT_TRUE(p->FixXPos());
    EXPECT_FALSE(p->FixYPos());
    delete p;
}

TEST_F(PositionerResTest, ABadOrMissingRecordIsAnErrorAndKeepsTheMembers)
{
    const char* names[] = {"short", "version", "absent"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // A non-null start value, never dereferenced, shows that failure itself clears the
        // pointer.
        CPositioner* p = reinterpret_cast<CPositioner*>(uintptr_t(16));
        const int32_t result = CPositioner::CreateFromRes(p, env.get(), name);
        EXPECT_NE(result, 0);
        EXPECT_EQ(p, nullptr);
        CPositioner kept = Fixed({1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10});
        // The same failure on an existing object must return the same code and leave its values
        // alone, so a record has to be accepted before any member is written.
        EXPECT_EQ(kept.SetupFromRes(env.get(), name), result);
        EXPECT_FLOAT_EQ(kept.SPos().y, 4);
        EXPECT_FLOAT_EQ(kept.Align().x, 9);
    }
    CPositioner* p = nullptr;
    EXPECT_EQ(CPositioner::CreateFromRes(p, env.get(), "short"), kErrInvalidFormat);
    EXPECT_EQ(CPositioner::CreateFromRes(p, env.get(), "version"), kErrInvalidFormat);
}

TEST_F(PositionerResTest, AnElementsPositionerPlacesItInItsParent)
{
    CElement parent(CElemCreate(CiRect(0, 0, 100, 200)));
    auto* child = new CElement(CElemCreate(CiRect(0, 0, 1, 1)));
    ASSERT_EQ(parent.AddDescendent(child, 16), 0);
    const int32_t missing = child->SetPositioner(env.get(), "absent", 1);
    EXPECT_NE(missing, 0);
    EXPECT_EQ(child->Positioner(), nullptr);
    ASSERT_EQ(child->SetPositioner(env.get(), "centred", 1), 0);
    // Attaching a positioner does not move the element; the SetLocation call that follows applies
    // it.
    EXPECT_EQ(child->Location(), CiRect(0, 0, 1, 1));
    ASSERT_EQ(child->SetLocation(0), 0);
    EXPECT_EQ(child->Location(), CiRect(40, 80, 60, 120));
    // The parent's resize moves it along.
    ASSERT_EQ(parent.SetLocation(CiRect(0, 0, 50, 100), 0), 0);
    // The parent is now 50 high and 100 wide, so the centre is at x = 50, y = 25, and the
    // unchanged 40 x 20 size gives left 30 and top 15.
    EXPECT_EQ(child->Location(), CiRect(15, 30, 35, 70));
}
