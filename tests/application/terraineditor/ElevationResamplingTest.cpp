#include "application/terraineditor/ElevationResampling.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ElevationResampling, CornersStayAndCellsBetweenAreTruncatedBlends)
{
    const std::vector<uint16_t> source {100, 201, 300, 1001};
    std::vector<uint16_t> out(9);
    ResampleElevations(source.data(), out.data(), 2, 3);
    // Edge midpoints: truncated means of their corners; the centre: of all four.
    EXPECT_EQ(out, (std::vector<uint16_t> {100, 150, 201, 200, 400, 601, 300, 650, 1001}));

    std::vector<uint16_t> same(4);
    ResampleElevations(source.data(), same.data(), 2, 2);
    EXPECT_EQ(same, source);

    // Down to one cell (no positions between corners) and to nothing.
    std::vector<uint16_t> one {7};
    ResampleElevations(source.data(), one.data(), 2, 1);
    EXPECT_EQ(one[0], 100);
    ResampleElevations(source.data(), one.data(), 2, 0);
    EXPECT_EQ(one[0], 100);
}

TEST(ElevationResampling, ShrinkingSamplesCornerToCorner)
{
    std::vector<uint16_t> source(5 * 5);
    for (int32_t i = 0; i < 25; ++i)
        source[size_t(i)] = uint16_t(1000 * (i % 5) + i / 5);
    std::vector<uint16_t> out(9);
    ResampleElevations(source.data(), out.data(), 5, 3);
    EXPECT_EQ(out, (std::vector<uint16_t> {0, 2000, 4000, 2, 2002, 4002, 4, 2004, 4004}));
}

} // namespace
