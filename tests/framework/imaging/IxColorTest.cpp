/*
 * Checks colour lists stored as "ixco" resources: opening one by number or name, selecting an
 * index and reading colours. The tests build the list bytes, add them to a temporary resource file
 * and open a CIxColor on it, whose Result tells how the opening went. They also cover lists
 * divided into platform blocks, malformed bytes and two objects using the same list.
 */
#include "framework/imaging/IxColor.h"

#include "tests/framework/spool/ResListSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

class IxColorTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(file.IsValid()); }

    CResFile file;
};

std::vector<uint32_t> Numbered(uint32_t n)
{
    // The blue byte equals the position in the list, for up to 256 colours, so a colour read back
    // shows which entry it came from.
    std::vector<uint32_t> colours;
    for (uint32_t i = 0; i < n; ++i)
        colours.push_back(0xFF000000u | i);
    return colours;
}

} // namespace

TEST_F(IxColorTest, AStoredValueGivesItsAlphaAndColour)
{
    ASSERT_EQ(file.Add("ixco", 1, IxColorList({0x11223344, 0x80FF0000})), 0);
    CIxColor colour(file.Env(), 1, 1);
    ASSERT_EQ(colour.Result(), 0);
    EXPECT_TRUE(colour.IsValid());
    EXPECT_EQ(colour.Entries(), 2u);
    EXPECT_EQ(colour.Index(), 1u);
    EXPECT_EQ(colour.Color().A_(), 0x80u);
    EXPECT_EQ(colour.Color().R_(), 0xFFu);
    EXPECT_EQ(colour.Color().G_(), 0u);
    EXPECT_EQ(colour.Color().B_(), 0u);
    // The four channels are put together again, which would reveal any two of them being
    // exchanged.
    EXPECT_EQ(uint32_t(colour.Color(0).A_()) << 24 | colour.Color(0).R_() << 16 | colour.Color(0).G_() << 8
            | colour.Color(0).B_(),
        0x11223344u);
}

TEST_F(IxColorTest, WithPlatformsTheSecondBlockIsReadAndTheBoundIsTheWholeList)
{
    // The second argument is one less than the number of blocks: 1 divides 8 colours into two
    // blocks of 4, and 2 divides 9 into three of 3.
    ASSERT_EQ(file.Add("ixco", 1, IxColorList(Numbered(8), 1)), 0);
    ASSERT_EQ(file.Add("ixco", 2, IxColorList(Numbered(9), 2)), 0);
    ASSERT_EQ(file.Add("ixco", 3, IxColorList(Numbered(8), 2)), 0);
    CIxColor two(file.Env(), 1, 0);
    ASSERT_EQ(two.Result(), 0);
    EXPECT_EQ(two.Entries(), 4u);
    // Index 0 is the start of the second block, position 4, and index 3 is position 7. Index 4
    // would be position 8, past the end; the refusal keeps the old index.
    EXPECT_EQ(two.Color().B_(), 4u);
    EXPECT_EQ(two.Color(3).B_(), 7u);
    EXPECT_EQ(two.SetIndex(4), 6);
    EXPECT_EQ(two.Index(), 0u);

    CIxColor three(file.Env(), 2, CIxColor::kNoIndex);
    ASSERT_EQ(three.Result(), 0);
    EXPECT_EQ(three.Entries(), 3u);
    // Indexes may run past the block of 3 as long as they stay in the list: index 3 is position 6
    // and index 5 is position 8, the last one.
    EXPECT_EQ(three.Color(3).B_(), 6u);
    EXPECT_EQ(three.Color(5).B_(), 8u);
    // Eight colours do not divide into three equal blocks, which has its own code, 20.
    EXPECT_EQ(CIxColor(file.Env(), 3, 0).Result(), 20);
}

TEST_F(IxColorTest, AFailedReadLeavesTheCurrentColour)
{
    ASSERT_EQ(file.Add("ixco", 1, IxColorList({1, 2, 0xFF00FF00, 4})), 0);
    CIxColor colour(file.Env(), 1, 2);
    ASSERT_EQ(colour.Result(), 0);
    // An index outside the list reads as zero channels and leaves no error to ask for; SetIndex is
    // the call that reports it.
    EXPECT_EQ(colour.Color(7).A_(), 0u);
    EXPECT_EQ(colour.Color(7).G_(), 0u);
    EXPECT_EQ(colour.SetIndex(7), 6);
    // kNoIndex is accepted although it is no position. The current colour then reads as zero,
    // where entry 2 had green 0xFF.
    EXPECT_EQ(colour.SetIndex(CIxColor::kNoIndex), 0);
    EXPECT_EQ(colour.Index(), CIxColor::kNoIndex);
    EXPECT_EQ(colour.Color().G_(), 0u);
}

TEST_F(IxColorTest, AnEmptyListOpensButHasNoColours)
{
    ASSERT_EQ(file.Add("ixco", 1, IxColorList({})), 0);
    CIxColor colour(file.Env(), 1, CIxColor::kNoIndex);
    EXPECT_EQ(colour.Result(), 0);
    EXPECT_EQ(colour.Entries(), 0u);
    EXPECT_EQ(colour.SetIndex(0), 6);
}

TEST_F(IxColorTest, MalformedListsGiveTwoAndMissingOnesSix)
{
    // In turn: two stray bytes after the last colour, a wrong type, a wrong version, and a header
    // that ends after eight bytes.
    ASSERT_EQ(file.Add("ixco", 1, IxColorList({1, 2}) + "\1\2"s), 0);
    ASSERT_EQ(file.Add("ixco", 2, "ixtx" + IxColorList({1}).substr(4)), 0);
    ASSERT_EQ(file.Add("ixco", 3, "ixco0101" + IxColorList({1}).substr(8)), 0);
    ASSERT_EQ(file.Add("ixco", 4, "ixco0100"), 0);
    for (int32_t identity : {1, 2, 3, 4})
        EXPECT_EQ(CIxColor(file.Env(), identity, CIxColor::kNoIndex).Result(), 2) << identity;
    EXPECT_EQ(CIxColor(file.Env(), 5, 0).Result(), 6);
    EXPECT_EQ(CIxColor(file.Env(), "no such list", 0).Result(), 6);
}

TEST_F(IxColorTest, ColoursOfOneListShareOneCopy)
{
    ASSERT_EQ(file.Add("ixco", 1, IxColorList({0xFF0000FF, 0xFF00FF00}), "greens"), 0);
    auto first = std::make_unique<CIxColor>(file.Env(), 1, 0);
    CIxColor second(file.Env(), "greens", 1);
    ASSERT_EQ(second.Result(), 0);
    EXPECT_EQ(first->Subscriber(), second.Subscriber());
    // The list is shared by number and by name alike, and must stay usable for the second object
    // after the first has gone.
    first.reset();
    EXPECT_EQ(second.Color(0).B_(), 0xFFu);
    EXPECT_EQ(second.Color().G_(), 0xFFu);
}
