// Control properties read from their big-endian stream: the resource type names, reads that do not
// fit, strings without their zero, the control property's record and its version, the scroll-bar
// names and the property kinds.
#include "framework/windowing/toolkit/controls/XTPropStream.h"
#include "framework/windowing/toolkit/controls/XTScrollBarProp.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string Be32(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string BeFloat(float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return Be32(bits);
}

std::string Be16(uint16_t v)
{
    return {char(v >> 8), char(v)};
}

} // namespace

TEST(XTPropBase, ResourceTypesUseTheLowDigitOfTheType)
{
    char out[5];
    for (const auto& [type, name] : {std::pair<uint16_t, const char*> {3, "0003"}, {18, "0002"}, {10, "000A"},
             {15, "000F"}, {0x100, "0000"}}) {
        ID2StrID(type, out);
        EXPECT_STREQ(out, name) << type;
    }
}

TEST(XTPropStream, ValuesThatDoNotFitLeaveTargetAndOffset)
{
    const std::string data = Be32(0xFFFFFFFE) + Be16(0x8001) + std::string("abc");
    CXTPropStream stream;
    ASSERT_EQ(stream.Create(data.data(), uint32_t(data.size())), 0);
    int32_t word = 0;
    int16_t half = 0;
    stream >> word >> half;
    EXPECT_EQ(word, -2);
    EXPECT_EQ(half, int16_t(-32767));
    EXPECT_EQ(stream.Offset(), 6u);
    // Three bytes left: neither a long nor a float is read.
    word = 77;
    float f = 1.5f;
    stream >> word >> f;
    EXPECT_EQ(word, 77);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(stream.Offset(), 6u);
    // A string without its zero ends at the end of the data; nothing is read after it.
    std::string text = "old";
    stream >> text;
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(stream.Offset(), 9u);
    text = "kept";
    stream >> text;
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(stream.Create(data.data(), 0), 1);
}

TEST(XTPropStream, StringsStopAtTheirZero)
{
    const std::string data = std::string("ab\0\0c", 5);
    CXTPropStream stream;
    ASSERT_EQ(stream.Create(data.data(), uint32_t(data.size())), 0);
    std::string a, b, c;
    stream >> a >> b >> c;
    EXPECT_EQ(a, "ab");
    EXPECT_EQ(b, "");
    EXPECT_EQ(c, "c");
    EXPECT_EQ(stream.Offset(), 5u);
}

TEST(XTCtrlProperty, ReadsItsRecordOnlyAtVersion100)
{
    const std::string record = BeFloat(10) + BeFloat(20) + BeFloat(110) + BeFloat(40) + Be32(7);
    struct SCase {
        std::string data;
        CRect rect;
        uint32_t id;
    };
    const CRect kept(1, 2, 3, 4);
    for (const SCase& c : {SCase {Be32(100) + record, CRect(20, 10, 40, 110), 7},
             SCase {Be32(99) + record, kept, 9}, SCase {std::string("\0\0\0", 3), kept, 9},
             // Cut inside the bottom: left, top and right are read, bottom and identifier kept.
             SCase {Be32(100) + record.substr(0, 14), CRect(20, 10, 3, 110), 9}}) {
        CXTCtrlProperty prop(kept, 9);
        CXTPropStream stream;
        ASSERT_EQ(stream.Create(c.data.data(), uint32_t(c.data.size())), 0);
        EXPECT_EQ(prop.OnReadRes(stream), 0);
        const CRect& r = prop.ControlRect();
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.bottom, c.rect.bottom);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(prop.ControlID(), c.id);
    }
}

TEST(XTScrollBarProp, NamesForSettingsZeroToThreeLaterEntriesWin)
{
    using P = CXTScrollBarProp;
    // Increment: setting 0 twice, setting 7 without a name. Decrement: none. Track: setting 3.
    const std::string data = Be32(100) + Be16(3) + Be16(0) + std::string("a", 2) + Be16(7) + Be16(0)
        + std::string("b", 2) + Be16(0) + Be16(1) + Be16(3) + std::string("t", 2);
    P prop;
    CXTPropStream stream;
    ASSERT_EQ(stream.Create(data.data(), uint32_t(data.size())), 0);
    EXPECT_EQ(prop.OnReadBmpNames(stream), 0);
    EXPECT_STREQ(prop.GetBmp(P::kIncrArrow, P::kNormal), "b");
    EXPECT_STREQ(prop.GetBmp(P::kDecrArrow, P::kNormal), "");
    EXPECT_STREQ(prop.GetBmp(P::kScrubber, P::kFourth), "t");
    EXPECT_EQ(prop.GetBmp(P::ERgn(3), P::kNormal), nullptr);
    EXPECT_EQ(prop.GetBmp(P::kScrubber, P::ERgnSettings(4)), nullptr);
    prop.SetBmp(P::ERgn(3), P::kNormal, "ignored");
    prop.SetBmp(P::kDecrArrow, P::kPressed, "down");

    // A copy has its own names.
    P copy(prop);
    prop.SetBmp(P::kDecrArrow, P::kPressed, "changed");
    EXPECT_STREQ(copy.GetBmp(P::kDecrArrow, P::kPressed), "down");
    EXPECT_STREQ(copy.GetBmp(P::kIncrArrow, P::kNormal), "b");
}

TEST(XTScrollBarProp, KindsAnswerTheirOwnTypeAndTheirBases)
{
    const CXTPropBase base;
    const CXTCtrlProperty ctrl;
    const CXTScrollBarProp bar;
    for (uint16_t type = 0; type < 5; ++type) {
        EXPECT_EQ(base.IsOfType(type), type == 1) << type;
        EXPECT_EQ(ctrl.IsOfType(type), type == 1 || type == 2) << type;
        EXPECT_EQ(bar.IsOfType(type), type >= 1 && type <= 3) << type;
    }
}
