/*
 * Fills a tree-parameter block with a different value in each field, writes it to memory, compares
 * selected bytes with fixed big-endian values and reads the bytes back into a second block.
 */
#include "application/presets/TreeParmsBlock.h"

#include "tests/application/presets/PresetFixture.h"

#include <gtest/gtest.h>

#include <string>

using presets_test::CStreamOver;
using presets_test::Hex;

class TreeParmsBlock : public presets_test::PresetFixture { };

TEST_F(TreeParmsBlock, EighteenFieldsInRecordOrderRoundTrip)
{
    CTreeParmsBlock block;
    block.SetMinBranchesPerSegment(1);
    block.SetMaxBranchesPerSegment(2);
    block.SetMinSegments(3);
    block.SetMaxSegments(4);
    block.SetLeafCount(5);
    block.SetMinBranchAngle(0.5);
    block.SetMaxBranchAngle(1.5);
    block.SetBranchStartWidth(2.0);
    block.SetBranchEndWidth(0.25);
    block.SetMinBranchingWidth(0.125);
    block.SetMaxBranchingWidth(4.0);
    block.SetRandomness(0.75);
    block.SetSegmentDistribution(-1.0);
    block.SetLeafSize(3.0);
    block.SetLeafFormation(7);
    block.SetRotation(90.0);
    block.SetGravity(-0.5);
    block.SetSeed(-12345);
    ASSERT_TRUE(block.SetName("oak"));
    const std::string bytes = Written([&](IPStream& stream) { EXPECT_TRUE(block.Write(&stream)); });
    // The terms are the type word, the length word, 116 bytes of fields (seven 4-byte integers and
    // eleven 8-byte doubles) and 4 + 4 bytes for the name. The length word counts what follows it:
    // 116 + 8 = 124, or 0x7C.
    ASSERT_EQ(bytes.size(), 4 + 4 + 116 + 4 + 4u);
    EXPECT_EQ(bytes.substr(0, 12), Hex("00 00 00 06  00 00 00 7C  00 00 00 01"));
    EXPECT_EQ(bytes.substr(24, 12), Hex("00 00 00 05  3F E0 00 00 00 00 00 00"));
    // The seed is the last field, 112 bytes into the record.
    EXPECT_EQ(bytes.substr(4 + 4 + 112, 4), Hex("FF FF CF C7"));

    CTreeParmsBlock read;
    {
        // Read starts at the length word, so the four type bytes are cut off first.
        CStreamOver stream(FileOf(bytes.substr(4)), false);
        ASSERT_TRUE(read.Read(stream.get()));
    }
    EXPECT_EQ(read.MaxSegments(), 4);
    EXPECT_EQ(read.LeafCount(), 5);
    EXPECT_EQ(read.MaxBranchAngle(), 1.5);
    EXPECT_EQ(read.SegmentDistribution(), -1.0);
    EXPECT_EQ(read.LeafFormation(), 7);
    EXPECT_EQ(read.Gravity(), -0.5);
    EXPECT_EQ(read.Seed(), -12345);
    EXPECT_STREQ(read.GetName(), "oak");
    EXPECT_EQ(read.Duplicate(), nullptr);
}
