/*
 * Checks the crop square arithmetic: snapping to whole cells, keeping the square inside a
 * 480-pixel preview, dragging it by a corner or as a whole, and mapping it to cells. The tests run
 * tables of cases and compare the whole rectangle, with PrintTo naming the case that failed.
 * CiRect lists top, left, bottom, right, while a C2iVector pointer is x, y. CropDoSnap and
 * CropMakeValidBorder change the square passed in; CropDragStep returns a new one, so its cases
 * can share one start square.
 */
#include "application/terraineditor/CropSquare.h"

#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

constexpr int32_t kW = 480;

struct SSnapCase {
    uint32_t cells;
    int32_t handle;
    CiRect square;
    CiRect snapped;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of SSnapCase.
void PrintTo(const SSnapCase& c, std::ostream* os)
{
    *os << c.cells << " cells, handle " << c.handle << " on " << testing::PrintToString(c.square);
}

// With a corner handle one edge snaps and the other follows to keep the square. Top right of {13,
// 20, 53, 60}: the top goes from 13 to 12, the side becomes 41 and the right edge 20 + 41 = 61. A
// move rounds the top left down and keeps the size; kNone rounds outwards, 54 to 56 and 63 to 64.
TEST(CropSquare, SnapsToWholeCellsByHandle)
{
    // 480 / 120 = 4 pixels a cell; 480 / 960 is 0, so nothing snaps.
    const SSnapCase cases[] = {
        {120, crop::kMove, {13, 22, 53, 62}, {12, 20, 52, 60}},
        {120, crop::kBottomRight, {0, 0, 41, 41}, {0, 0, 44, 44}},
        {120, crop::kBottomRight, {0, 0, 40, 40}, {0, 0, 40, 40}},
        {120, crop::kTopRight, {13, 20, 53, 60}, {12, 20, 53, 61}},
        {120, crop::kTopLeft, {13, 22, 53, 62}, {12, 21, 53, 62}},
        {120, crop::kBottomLeft, {12, 22, 52, 62}, {12, 20, 54, 62}},
        {120, crop::kNone, {13, 22, 54, 63}, {12, 20, 56, 64}},
        {960, crop::kMove, {13, 22, 53, 62}, {13, 22, 53, 62}},
        {960, crop::kBottomRight, {0, 0, 41, 41}, {0, 0, 41, 41}},
        // 480 / 256 is 1 pixel: no snapping either.
        {256, crop::kNone, {13, 22, 54, 63}, {13, 22, 54, 63}},
    };
    for (const SSnapCase& c : cases) {
        CiRect square = c.square;
        const CiRect& answer = CropDoSnap(square, c.cells, c.handle, kW);
        EXPECT_EQ(square, c.snapped) << testing::PrintToString(c);
        // The result is a reference to the argument itself, not to a copy.
        EXPECT_EQ(&answer, &square);
    }
}

// A move shifts by the overshoot: 460 to 500 becomes 440 to 480. A corner shortens the side and
// holds the opposite corner: bottom left of {10, -5, 30, 15} loses 5 on the left, so the side is
// 15 and the bottom comes back to 25.
TEST(CropSquare, MovesAreKeptInsideAndCornersShrinkAtTheBorder)
{
    const SSnapCase cases[] = {
        {960, crop::kMove, {100, 460, 140, 500}, {100, 440, 140, 480}},
        {960, crop::kBottomRight, {100, 450, 150, 500}, {100, 450, 130, 480}},
        {960, crop::kMove, {-8, -5, 12, 15}, {0, 0, 20, 20}},
        {960, crop::kMove, {470, 10, 490, 30}, {460, 10, 480, 30}},
        {960, crop::kBottomLeft, {10, -5, 30, 15}, {10, 0, 25, 15}},
        {960, crop::kTopLeft, {-4, 10, 20, 34}, {0, 14, 20, 34}},
        {960, crop::kTopRight, {-4, 10, 20, 34}, {0, 10, 20, 30}},
        {960, crop::kBottomRight, {470, 10, 490, 30}, {470, 10, 480, 20}},
        // Larger than the preview: a move leaves the whole preview.
        {960, crop::kMove, {-10, -10, 490, 490}, {0, 0, 480, 480}},
    };
    // With 960 cells snapping is off, so CropDoSnap has to agree with a direct CropMakeValidBorder
    // call.
    for (const SSnapCase& c : cases) {
        CiRect square = c.square;
        CropDoSnap(square, c.cells, c.handle, kW);
        EXPECT_EQ(square, c.snapped) << testing::PrintToString(c);
        CiRect direct = c.square;
        CropMakeValidBorder(direct, c.handle, kW);
        EXPECT_EQ(direct, c.snapped) << testing::PrintToString(c);
    }
}

// The message of the invalid_argument that fn throws, or "" when it throws none.
template<typename Fn> std::string Refusal(Fn fn)
{
    try {
        // An exception of another type is not caught here and fails the test.
        fn();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return {};
}

TEST(CropSquare, BadSquaresThrowAndLeaveTheSquareAlone)
{
    const std::string snap = "CTerrainEditor::CropDoSnap : erraneous parameter";
    const std::string border = "CTerrainEditor::CropMakeValidBorder : erraneous parameter";
    // Not square, empty and inverted, in that order. Both functions write through their reference,
    // so they have to check before the first change.
    for (const CiRect bad : {CiRect(0, 0, 10, 12), CiRect(5, 5, 5, 5), CiRect(10, 10, 0, 0)}) {
        CiRect square = bad;
        EXPECT_EQ(Refusal([&] { CropDoSnap(square, 120, crop::kMove, kW); }), snap)
            << testing::PrintToString(bad);
        EXPECT_EQ(square, bad);
        EXPECT_EQ(Refusal([&] { CropMakeValidBorder(square, crop::kMove, kW); }), border)
            << testing::PrintToString(bad);
        EXPECT_EQ(square, bad);
    }
    CiRect square(13, 22, 53, 62);
    // The square is valid here; 0 cells alone is refused, as 480 / 0 has no value.
    EXPECT_EQ(Refusal([&] { CropDoSnap(square, 0, crop::kMove, kW); }), snap);
    EXPECT_EQ(square, CiRect(13, 22, 53, 62));
    EXPECT_EQ(Refusal([] { IsMultiple(3.0f, 0.0f); }), "CTerrainEditor::IsMultiple : y == 0");
    EXPECT_TRUE(IsMultiple(44.0f, 4.0f));
    EXPECT_FALSE(IsMultiple(41.0f, 4.0f));
    // A square made invalid on the way out of the snap is not handed back half changed.
    CiRect drag(100, 100, 140, 140);
    EXPECT_EQ(Refusal([&] { drag = CropDragStep(drag, crop::kMove, {0, 0}, {0, 0}, 0, kW); }), snap);
    EXPECT_EQ(drag, CiRect(100, 100, 140, 140));
}

struct SDragCase {
    int32_t handle;
    CiRect current;
    C2iVector pointer;
    CiRect dragged;
};

void PrintTo(const SDragCase& c, std::ostream* os)
{
    *os << "handle " << c.handle << " of " << testing::PrintToString(c.current) << " to (" << c.pointer.x
        << ", " << c.pointer.y << ")";
}

TEST(CropSquare, DragStepsKeepTheSquareSquareAndAtLeastTwentyPixels)
{
    const CiRect square(100, 100, 140, 140);
    const SDragCase cases[] = {
        // Corners pushed past the opposite corner stop at 20 x 20.
        {crop::kBottomRight, square, {50, 40}, {100, 100, 120, 120}},
        {crop::kTopRight, square, {50, 400}, {120, 100, 140, 120}},
        {crop::kTopLeft, square, {300, 300}, {120, 120, 140, 140}},
        {crop::kBottomLeft, square, {300, 40}, {100, 120, 120, 140}},
        // The shorter side squares the corner.
        {crop::kBottomRight, square, {170, 160}, {100, 100, 160, 160}},
        {crop::kTopLeft, square, {45, 52}, {52, 52, 140, 140}},
        {crop::kTopRight, square, {180, 60}, {60, 100, 140, 180}},
        {crop::kBottomLeft, square, {60, 200}, {100, 60, 180, 140}},
    };
    // Bottom right dragged to (170, 160) would give sides of 70 and 60; 60 wins and the top left
    // stays at 100, 100. The expected edges are multiples of the 4-pixel cell, so the snap leaves
    // them as they are.
    for (const SDragCase& c : cases)
        EXPECT_EQ(CropDragStep(c.current, c.handle, c.pointer, {0, 0}, 120, kW), c.dragged)
            << testing::PrintToString(c);

    // A move keeps the press point's offset and the size, then snaps; handle 0 is not a drag.
    EXPECT_EQ(CropDragStep(square, crop::kMove, {215, 317}, {5, 7}, 120, kW), CiRect(308, 208, 348, 248));
    // The left edge would be 475 - 5 = 470 and the right 510, so the move is pushed back by 30.
    // The top is 300 - 7 = 293, unsnapped with 960 cells.
    EXPECT_EQ(CropDragStep(square, crop::kMove, {475, 300}, {5, 7}, 960, kW), CiRect(293, 440, 333, 480));
    EXPECT_EQ(CropDragStep(square, crop::kNone, {215, 317}, {5, 7}, 120, kW), square);
}

TEST(CropSquare, ScaleRectMapsPreviewPixelsToCells)
{
    struct SCase {
        CiRect r;
        bool flip;
        CiRect scaled;
    };
    const SCase cases[] = {
        {{0, 0, 256, 256}, false, {0, 0, 128, 128}},
        {{0, 0, 256, 256}, true, {128, 0, 256, 128}},
        {{0, 0, 258, 256}, false, {0, 0, 128, 128}},
        {{0, 0, 256, 260}, false, {0, 0, 128, 129}},
        {{100, 50, 300, 250}, true, {106, 25, 206, 125}},
    };
    for (const SCase& c : cases) {
        CiRect r = c.r;
        // 256 / 512 halves the bounds. The flip mirrors top and bottom in 256: 50 and 150 become
        // 256 - 150 = 106 and 256 - 50 = 206.
        ScaleRect(r, 256, 512, 512, c.flip);
        EXPECT_EQ(r, c.scaled) << testing::PrintToString(c.r) << (c.flip ? " flipped" : "");
    }
}

} // namespace
