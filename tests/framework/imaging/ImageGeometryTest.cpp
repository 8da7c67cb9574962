/*
 * Turns, mirrors and crops small images in place and checks where each pixel, the active area and
 * the logical origin end up. Turn and mirror tests fill a grid with pixels that encode their own
 * position, so a misplaced pixel shows where it came from; the parameterised crop test compares
 * against a snapshot taken beforehand. Turns and mirrors run in a fixture that lends the
 * application the shared test spool environment and puts the old one back afterwards, while the
 * crop tests do without it. Rectangles are given as top, left, bottom, right, with bottom and
 * right exclusive.
 */
#include "framework/imaging/Image.h"

#include "ImageFixture.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using imagetest::Fill;
using imagetest::MakeImage;
using imagetest::Pattern;
using imagetest::Pixels;
using imagetest::Tag;
using imagetest::Tagged;

namespace {

// The pixel at a grid position, held just for the read.
uint32_t At(CImage& image, uint32_t x, uint32_t y)
{
    const CiRect all = image.TotalArea();
    CImNavigator nav(&image, &all);
    EXPECT_TRUE(nav.IsValid());
    // An image that cannot be held records a failure and reads as 0, which no Tag equals because
    // tags have full alpha.
    return nav.IsValid() ? nav.Row(y)[x].Get() : 0;
}

// The transposition's temporary lives in the application's spool environment.
class ImageGeometry : public testing::Test {
protected:
    void SetUp() override
    {
        // The old pointer has to be read before it is replaced; TearDown restores it even when a
        // test has set the environment to null in between.
        m_saved = CApplCore::appl_->SpoolEnv();
        CApplCore::appl_->SetSpoolEnv(&imagetest::Env());
    }
    void TearDown() override { CApplCore::appl_->SetSpoolEnv(m_saved); }

private:
    CSpoolEnv* m_saved = nullptr;
};

// Quarter turns and the transposition of the whole grid: where old pixel (x, y) of a w x h grid lands.
struct STurnCase {
    std::string name;
    std::function<bool(CImage&)> turn;
    // Takes the old position and the old size, and returns the position in the turned grid, which
    // is h wide and w high.
    std::function<C2iVector(int32_t x, int32_t y, int32_t w, int32_t h)> to;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const STurnCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImageTurn : public ImageGeometry, public testing::WithParamInterface<STurnCase> { };

TEST_P(ImageTurn, MovesEveryPixelAndMakesTheWholeGridActive)
{
    const STurnCase& c = GetParam();
    // The unequal sides reveal swapped dimensions, which the 4 x 4 grid alone would hide; 1 x 5
    // covers a single column.
    for (const auto& [w, h] : std::vector<std::pair<uint32_t, uint32_t>> {{3, 2}, {1, 5}, {4, 4}, {7, 3}}) {
        auto image = Tagged(w, h);
        // An origin and an active area that differ from the defaults, so that keeping the one and
        // resetting the other can both be observed. The area is the single pixel at x 0, y 1,
        // which exists in all four grids.
        image->SetLogicalOrigin(C2iVector(-4, 9));
        image->SetActiveArea(CiRect(1, 0, 2, 1));
        ASSERT_TRUE(c.turn(*image));
        // The size checks are fatal because the loop below reads at positions that exist only if
        // width and height were swapped.
        ASSERT_EQ(image->UnitsPerRow(), h);
        ASSERT_EQ(image->TotalRows(), w);
        EXPECT_EQ(image->BytesPerRow(), h * 4);
        EXPECT_EQ(image->ActiveArea(), image->TotalArea());
        EXPECT_EQ(image->LogicalOrigin(), C2iVector(-4, 9));
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const C2iVector p = c.to(int32_t(x), int32_t(y), int32_t(w), int32_t(h));
                // For RotateCW of 3 x 2, old pixel (2, 0) is looked up at (2 - 1 - 0, 2) = (1, 2),
                // the bottom right of the 2 x 3 result.
                EXPECT_EQ(At(*image, uint32_t(p.x), uint32_t(p.y)), Tag(x, y))
                    << w << "x" << h << " pixel " << x << "," << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, ImageTurn,
    testing::Values(STurnCase {"FlipDiagonal", [](CImage& i) { return i.FlipDiagonal(); },
                        [](int32_t x, int32_t y, int32_t, int32_t) { return C2iVector(y, x); }},
        STurnCase {"RotateCW", [](CImage& i) { return i.RotateCW(); },
            [](int32_t x, int32_t y, int32_t, int32_t h) { return C2iVector(h - 1 - y, x); }},
        STurnCase {"RotateCCW", [](CImage& i) { return i.RotateCCW(); },
            [](int32_t x, int32_t y, int32_t w, int32_t) { return C2iVector(y, w - 1 - x); }}),
    [](const testing::TestParamInfo<STurnCase>& info) { return info.param.name; });

// Spells the result out in full, independently of the formulas in the table: each new row is an
// old column read from the bottom up.
TEST_F(ImageGeometry, RotateCWOfThreeByTwoPutsOldPixelAtOneMinusYX)
{
    auto image = Tagged(3, 2);
    ASSERT_TRUE(image->RotateCW());
    // Old (x, y) at (1 - y, x): rows of the 2 x 3 result.
    EXPECT_EQ(Pixels(*image),
        (std::vector<uint32_t> {Tag(0, 1), Tag(0, 0), Tag(1, 1), Tag(1, 0), Tag(2, 1), Tag(2, 0)}));
}

TEST_F(ImageGeometry, FlipDiagonalPacksPaddedRows)
{
    auto image = MakeImage(1, 1);
    // Rows of 20 bytes hold 12 bytes of pixels and 8 of padding. After the flip a row is 2 pixels
    // or 8 bytes, and three rows make 24.
    ASSERT_TRUE(image->Resize(3, 2, 20));
    Fill(*image, {Tag(0, 0), Tag(1, 0), Tag(2, 0), Tag(0, 1), Tag(1, 1), Tag(2, 1)});
    ASSERT_TRUE(image->FlipDiagonal());
    EXPECT_EQ(image->UnitsPerRow(), 2u);
    EXPECT_EQ(image->BytesPerRow(), 8u);
    EXPECT_EQ(image->TotalBytes(), 24u);
    EXPECT_EQ(Pixels(*image),
        (std::vector<uint32_t> {Tag(0, 0), Tag(0, 1), Tag(1, 0), Tag(1, 1), Tag(2, 0), Tag(2, 1)}));
}

TEST_F(ImageGeometry, TurnsFailWithoutASpoolEnvironmentAndChangeNothing)
{
    CApplCore::appl_->SetSpoolEnv(nullptr);
    // The image can still be created here, as MakeImage passes the test environment directly and
    // does not ask the application for one.
    auto image = Tagged(3, 2);
    const std::vector<uint32_t> before = Pixels(*image);
    // Columns 1 and 2 of both rows, not the whole grid, so a failed turn that still reset the
    // active area would be noticed.
    const CiRect active(0, 1, 2, 3);
    image->SetActiveArea(active);
    EXPECT_FALSE(image->FlipDiagonal());
    EXPECT_FALSE(image->RotateCW());
    EXPECT_FALSE(image->RotateCCW());
    EXPECT_EQ(image->UnitsPerRow(), 3u);
    EXPECT_EQ(image->TotalRows(), 2u);
    EXPECT_EQ(image->ActiveArea(), active);
    EXPECT_EQ(Pixels(*image), before);
}

// Mirrors -----------------------------------------------------------------------------------------

enum class EFlip { kH, kV, k180 };

struct SFlipCase {
    EFlip flip;
    bool activeOnly;
    uint32_t w;
    uint32_t h;
    CiRect active;
};

void PrintTo(const SFlipCase& c, std::ostream* os)
{
    // Indexed by the value of EFlip, so the order must follow the enumerators.
    const char* names[] = {"FlipH", "FlipV", "Rotate180"};
    *os << names[int(c.flip)] << "(" << c.activeOnly << ") " << c.w << "x" << c.h << " active "
        << c.active.top << "," << c.active.left << "," << c.active.bottom << "," << c.active.right;
}

class ImageFlip : public ImageGeometry, public testing::WithParamInterface<SFlipCase> { };

// Every pixel of the mirrored region moves to its mirror position in that region; the rest stay.
TEST_P(ImageFlip, MirrorsTheRegionAndLeavesTheRestAlone)
{
    const SFlipCase& c = GetParam();
    auto image = Tagged(c.w, c.h);
    image->SetActiveArea(c.active);
    const CiRect region = c.activeOnly ? c.active : image->TotalArea();
    bool ok = false;
    if (c.flip == EFlip::kH)
        ok = image->FlipH(c.activeOnly);
    else if (c.flip == EFlip::kV)
        ok = image->FlipV(c.activeOnly);
    else
        ok = image->Rotate180(c.activeOnly);
    ASSERT_TRUE(ok);
    // A half turn is both mirrors at once, so k180 sets h and v.
    const bool h = c.flip != EFlip::kV;
    const bool v = c.flip != EFlip::kH;
    for (int32_t y = 0; y < int32_t(c.h); ++y)
        for (int32_t x = 0; x < int32_t(c.w); ++x) {
            // Works backwards from the new position to the old one; a mirror is its own inverse,
            // so the same formula serves. With left 1 and right 3, column 1 comes from 1 + 3 - 1 -
            // 1 = 2.
            int32_t sx = x;
            int32_t sy = y;
            if (x >= region.left && x < region.right && y >= region.top && y < region.bottom) {
                if (h)
                    sx = region.left + region.right - 1 - x;
                if (v)
                    sy = region.top + region.bottom - 1 - y;
            }
            EXPECT_EQ(At(*image, uint32_t(x), uint32_t(y)), Tag(uint32_t(sx), uint32_t(sy))) << x << "," << y;
        }
    // Mirroring only the active area leaves its rectangle in place, whereas mirroring the whole
    // grid carries the rectangle along. The edges swap roles: rows 2 to 7 of a grid 7 high become
    // 7 - 7 = 0 to 7 - 2 = 5.
    CiRect expected = c.active;
    if (!c.activeOnly) {
        if (h) {
            expected.left = int32_t(c.w) - c.active.right;
            expected.right = int32_t(c.w) - c.active.left;
        }
        if (v) {
            expected.top = int32_t(c.h) - c.active.bottom;
            expected.bottom = int32_t(c.h) - c.active.top;
        }
    }
    EXPECT_EQ(image->ActiveArea(), expected);
}

std::vector<SFlipCase> FlipCases()
{
    std::vector<SFlipCase> cases;
    for (EFlip flip : {EFlip::kH, EFlip::kV, EFlip::k180})
        for (bool activeOnly : {false, true}) {
            cases.push_back({flip, activeOnly, 10, 4, CiRect(0, 1, 4, 3)});
            cases.push_back({flip, activeOnly, 10, 4, CiRect(0, 0, 4, 10)});
            // Centred in an odd grid, so the middle row and column map onto themselves.
            cases.push_back({flip, activeOnly, 5, 5, CiRect(1, 1, 4, 4)});
            cases.push_back({flip, activeOnly, 6, 7, CiRect(2, 1, 7, 5)});
            cases.push_back({flip, activeOnly, 1, 1, CiRect(0, 0, 1, 1)});
            // An empty area: mirroring just that must succeed and move nothing, while mirroring
            // the whole grid still moves its edges, top and bottom going from 1 to 3 - 1 = 2.
            cases.push_back({flip, activeOnly, 4, 3, CiRect(1, 2, 1, 2)});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Mirrors, ImageFlip, testing::ValuesIn(FlipCases()));

TEST_F(ImageGeometry, FlipHOfColumnsOneToThreeOfTenWideGridGivesSevenToNine)
{
    auto image = Tagged(10, 2);
    image->SetActiveArea(CiRect(0, 1, 2, 3));
    ASSERT_TRUE(image->FlipH(false));
    EXPECT_EQ(image->ActiveArea(), CiRect(0, 7, 2, 9));
    // With the whole grid active again, the mirrored rectangle must equal itself.
    image->ResetActiveArea();
    ASSERT_TRUE(image->FlipH(false));
    EXPECT_EQ(image->ActiveArea(), image->TotalArea());
}

// Crop --------------------------------------------------------------------------------------------

struct SCropCase {
    std::string name;
    uint32_t w;
    uint32_t h;
    uint32_t bytesPerRow;
    CiRect active;
};

void PrintTo(const SCropCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImageCrop : public testing::TestWithParam<SCropCase> { };

TEST_P(ImageCrop, KeepsEveryKeptPixelAtItsLogicalPosition)
{
    const SCropCase& c = GetParam();
    // MakeImage takes no row length, so the image starts at 1 x 1 and Resize sets the padded rows.
    auto image = MakeImage(1, 1);
    ASSERT_TRUE(image->Resize(c.w, c.h, c.bytesPerRow));
    Fill(*image, Pattern(size_t(c.w) * c.h, 7));
    const std::vector<uint32_t> before = Pixels(*image);
    const C2iVector origin(-3, 11);
    image->SetLogicalOrigin(origin);
    image->SetActiveArea(c.active);
    // Read back from the image, since the case may give 0 as its row length.
    const uint32_t stride = image->BytesPerRow();

    ASSERT_TRUE(image->Crop());
    const uint32_t aw = uint32_t(c.active.Width());
    const uint32_t ah = uint32_t(c.active.Height());
    ASSERT_EQ(image->UnitsPerRow(), aw);
    ASSERT_EQ(image->TotalRows(), ah);
    // A crop that keeps the full width keeps the row length, padding included (20 stays 20); a
    // narrower one packs the rows, so 32 bytes become 3 * 4 = 12.
    EXPECT_EQ(image->BytesPerRow(), aw == c.w ? stride : aw * 4);
    EXPECT_EQ(image->ActiveArea(), image->TotalArea());
    // The origin moves by the corner cut off, which keeps the logical positions fixed: with top 3
    // and left 0, (-3, 11) becomes (-3, 14).
    EXPECT_EQ(image->LogicalOrigin(), origin + c.active.TopLeft());
    // Logical (lx, ly) was grid (lx - origin) before and is grid (lx - new origin) now.
    for (int32_t y = c.active.top; y < c.active.bottom; ++y)
        for (int32_t x = c.active.left; x < c.active.right; ++x) {
            // In NarrowerInside, grid pixel (3, 4) is logical (0, 15); the new origin is (-1, 13),
            // so it is now at (1, 2). Active coordinates serve as grid coordinates here because
            // the whole cropped grid is active.
            const C2iVector now = image->LogicalToActive(origin + C2iVector(x, y));
            EXPECT_EQ(At(*image, uint32_t(now.x), uint32_t(now.y)), before[size_t(y) * c.w + size_t(x)])
                << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Crops, ImageCrop,
    testing::Values(SCropCase {"NarrowerTopZero", 6, 5, 0, CiRect(0, 1, 3, 4)},
        SCropCase {"NarrowerInside", 6, 5, 0, CiRect(2, 2, 5, 6)},
        SCropCase {"NarrowerPaddedRows", 5, 4, 32, CiRect(1, 0, 4, 3)},
        SCropCase {"RowsOnlyTopZero", 4, 6, 0, CiRect(0, 0, 3, 4)},
        SCropCase {"RowsOnlyInside", 4, 6, 0, CiRect(2, 0, 5, 4)},
        SCropCase {"RowsOnlyPaddedRows", 3, 6, 20, CiRect(3, 0, 6, 3)},
        SCropCase {"SingleRow", 5, 5, 0, CiRect(4, 2, 5, 3)}),
    [](const testing::TestParamInfo<SCropCase>& info) { return info.param.name; });

TEST(ImageCropEdges, WholeActiveAreaChangesNothing)
{
    auto image = MakeImage(4, 3);
    Fill(*image, Pattern(12, 3));
    image->SetLogicalOrigin(C2iVector(5, 6));
    const std::vector<uint32_t> before = Pixels(*image);
    // No active area was set, so this relies on a new image having its whole grid active.
    ASSERT_TRUE(image->Crop());
    EXPECT_EQ(image->UnitsPerRow(), 4u);
    EXPECT_EQ(image->TotalRows(), 3u);
    EXPECT_EQ(image->LogicalOrigin(), C2iVector(5, 6));
    EXPECT_EQ(Pixels(*image), before);
}

TEST(ImageCropEdges, EmptyActiveAreaLeavesZeroByZero)
{
    auto image = MakeImage(4, 3);
    // Two columns but no rows; the crop must drop the width to 0 as well, not leave a 2 x 0 grid.
    image->SetActiveArea(CiRect(1, 1, 1, 3));
    ASSERT_TRUE(image->Crop());
    EXPECT_EQ(image->UnitsPerRow(), 0u);
    EXPECT_EQ(image->TotalRows(), 0u);
    EXPECT_EQ(image->Size(), 0u);
}

} // namespace
