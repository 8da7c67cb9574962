/*
 * Draws procedural textures into small in-memory pictures and compares the pixels with numbers
 * worked out by hand or by a second evaluation. An SImage supplies the memory and a navigator over
 * it, filled with 0xAB beforehand so that untouched places can be told apart. The fixture supplies
 * a texture that is either constant or varying over the patch. Besides the pixels, several tests
 * check the output flags, the gradient flag and the rounding mode that the painters leave behind.
 */
#include "application/materials/procedural/TextureEvalContext.h"
#include "application/materials/texture/3dTexture.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/Navigator.h"
#include "tests/application/materials/OneNoiseComponent.h"
#include "tests/support/PoolFailures.h"

#include <cfenv>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A block of units with navigators over it; the block is larger than the image, with a guard of
// a known byte, so writes outside the image show.
struct SImage {
    // The guard is counted in bytes and lies behind the image. Width is widened to size_t first,
    // so the product is not formed in 32 bits.
    SImage(uint32_t width, uint32_t height, uint32_t unit, uint32_t guard = 0)
        : block(size_t(width) * height * unit + guard, CMemPool::Objects())
        , nav(&block, unit, width)
        , size(size_t(width) * height * unit)
    {
        std::memset(block.Get(), 0xAB, block.Size());
        nav = CNavigator(&block, unit, width, 0, 0, int32_t(height), int32_t(width));
        // setUp is a member and would otherwise last as long as the image; ending it here keeps
        // the drawing itself out of the set-up scope.
        setUp.End();
    }
    uint32_t Pixel(uint32_t x, uint32_t y) const
    {
        // Four bytes are copied whatever the unit is, so this suits 4-byte pixels. In an image 8
        // wide, Pixel(0, 4) starts at byte (4 * 8 + 0) * 4 = 128.
        uint32_t v = 0;
        std::memcpy(&v, block.Get() + (size_t(y) * nav.UnitsPerRow() + x) * nav.BytesPerUnit(), 4);
        return v;
    }
    uint16_t Cell(uint32_t x, uint32_t y) const
    {
        uint16_t v = 0;
        std::memcpy(&v, block.Get() + (size_t(y) * nav.UnitsPerRow() + x) * 2, 2);
        return v;
    }
    void SetCell(uint32_t x, uint32_t y, uint16_t v)
    {
        std::memcpy(block.Get() + (size_t(y) * nav.UnitsPerRow() + x) * 2, &v, 2);
    }
    bool GuardIntact() const
    {
        // Looks at the bytes behind the image alone; with a guard of 0 the loop does not run and
        // the answer is true. The cast matters where char is signed: there 0xAB would read as -85
        // and never match.
        for (size_t i = size; i < block.Size(); ++i)
            if (uint8_t(block.Get()[i]) != 0xAB)
                return false;
        return true;
    }

    // The pictures a test draws into are its set-up.
    pool_failures::CSetUpScope setUp;
    CMemBlock block;
    CNavigator nav;
    size_t size;
};

class TexturePictures : public testing::Test {
protected:
    void SetUp() override
    {
        const pool_failures::CSetUpScope setUp;
        InitNoiseTables();
        texture = std::make_unique<C3dTexture>();
        texture->SetDefaults();
    }

    // One component of the given mask, noise type 0 (value 0.5, no gradient), value fixed by a filter
    // of type 7 when value is given.
    C3dTexture::SData& Constant(uint32_t mask, double value = -1.0)
    {
        C3dTexture::SData& d = texture->Data();
        d.count = 1;
        d.outputFlags = mask;
        d.components[0].outputMask = mask;
        // With a = 0 the noise drops out and b is the value: 0 * 0.5 + 1.0 = 1.0. A negative
        // argument leaves the filter as it is, including one set by an earlier call.
        if (value >= 0.0)
            d.components[0].filter = {7, 0, 0.0f, float(value)};
        texture->UpdateComponents(false);
        return d;
    }

    // One component of three-dimensional noise of type 6, so that values vary over the patch.
    C3dTexture::SData& Varying()
    {
        C3dTexture::SData& d = SetOneNoiseComponent(*texture, 9.0f);
        texture->UpdateComponents(false);
        return d;
    }

    std::unique_ptr<C3dTexture> texture;
};

TEST_F(TexturePictures, GridBlendWalksTheSquareRowByRow)
{
    C3dTexture::SData& d = Varying();
    d.colorMap.mode = 0;
    SImage grid(3, 2, 2);
    ASSERT_EQ(texture->BlendTextureIntoGrid(grid.nav), 0);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    C3dTexture reference;
    // A separate copy does the expected evaluations, so the flags checked at the end are those the
    // walk itself left in the drawn texture.
    reference.SetDefaults();
    static_cast<void>(texture->CopyTo(reference));
    for (uint32_t r = 0; r < 2; ++r)
        for (uint32_t i = 0; i < 3; ++i) {
            STextureEvalContext& ctx = TextureEvalContext();
            // Rows are divided by the width too, which makes the steps square: i = 1, r = 1 has
            // slope 0.333 and height 0.667 and lies at (0.0667, 0.133).
            ctx.m_TextureHeight = 1.0 - r / 3.0;
            ctx.m_TextureSlope = i / 3.0;
            ctx.m_TextureSide = 1.0 - i / 3.0;
            // The expected value is computed under downward rounding like the walk's; in another
            // mode its last bits could differ, and the truncating cast below can turn that into a
            // different cell.
            std::fesetround(FE_DOWNWARD);
            C3dTexture::SData::EvaluateAt(0.2 * (i / 3.0), 0.2 * ctx.m_TextureHeight, 0.0, reference.Data());
            std::fesetround(FE_TONEAREST);
            EXPECT_EQ(grid.Cell(i, r), uint16_t(int32_t(reference.Data().result.value * 65535.0))) << r << i;
        }
    EXPECT_EQ(d.outputFlags, C3dTexture::kOutputValue);
}

TEST_F(TexturePictures, OneCellGridEvaluatesOnceAtTheTopLeftCorner)
{
    Varying();
    SImage grid(1, 1, 2);
    ASSERT_EQ(texture->BlendTextureIntoGrid(grid.nav), 0);
    const uint16_t cell = grid.Cell(0, 0);
    // i = 0 gives x = 0, and r = 0 gives height 1, hence y = 0.2 * 1.
    C3dTexture::SData::EvaluateAt(0.0, 0.2, 0.0, texture->Data());
    EXPECT_EQ(cell, uint16_t(int32_t(texture->Data().result.value * 65535.0)));
}

TEST_F(TexturePictures, GridBlendModesAndStrength)
{
    struct Case {
        int32_t mode;
        uint8_t strength;
        double value;
        uint16_t before;
        uint16_t after;
        uint32_t flags; // after the walk, from flags 6 before
    };
    // Mode 1 takes a cell from 0 to 32766, about half of 65535, and mode 3 turns the value 0 into
    // nearly full. With strength 0 mode 3 leaves cell and flags alone, while mode 0 ignores the
    // strength and replaces the cell. Mode -1 replaces it like mode 0.
    const Case cases[] = {
        {1, 255, 1.0, 0, 32766, 1},
        {3, 255, 0.0, 0, 65534, 1},
        {3, 0, 0.5, 1234, 1234, 6},
        {0, 0, 1.0, 1234, 65535, 1},
        {14, 255, 0.0, 1234, 0, 1},
        {-1, 255, 1.0, 1234, 65535, 1},
    };
    for (const Case& c : cases) {
        C3dTexture::SData& d = Constant(1, c.value);
        // Must follow Constant, which sets the flags to its mask. 6 lacks the value bit, so a 1
        // afterwards shows that the walk has run.
        d.outputFlags = 6;
        d.colorMap.mode = c.mode;
        d.colorMap.colors[0] = CImVector(0, c.strength, 7, 9);
        SImage grid(2, 2, 2);
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < 2; ++x)
                grid.SetCell(x, y, c.before);
        ASSERT_EQ(texture->BlendTextureIntoGrid(grid.nav), 0);
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < 2; ++x)
                EXPECT_EQ(grid.Cell(x, y), c.after) << "mode " << c.mode << " strength " << int(c.strength);
        EXPECT_EQ(d.outputFlags, c.flags) << "mode " << c.mode;
    }
}

TEST_F(TexturePictures, ChannelRowsShowValueAndBumpGreys)
{
    struct Case {
        uint32_t mask;
        double value;
        int32_t step;
        uint32_t valueGrey;
        uint32_t bumpGrey;
    };
    // Value greys are value * 254 cut to an integer: 1.0 gives 0xFE and 0.5 gives 127 = 0x7F. The
    // bump grey also depends on the step, so both masks run with steps 1 and 4.
    const Case cases[] = {
        {1, 1.0, 1, 0xFEFEFE, 0x7F7F7F},
        {1, 1.0, 4, 0xFEFEFE, 0x000000},
        {5, 0.5, 1, 0x7F7F7F, 0x7F7F7F},
        {5, 0.5, 4, 0x7F7F7F, 0xBFBFBF},
    };
    for (const Case& c : cases) {
        C3dTexture::SData& d = Constant(c.mask, c.value);
        const uint32_t gradients = d.components[0].gradientFlag;
        SImage colour(8, 6, 4);
        SImage value(8, 6, 4);
        SImage bump(8, 6, 4);
        texture->DrawChannelPreviewRow(colour.nav, value.nav, bump.nav, 1, c.step);
        // A step of 4 fills rows 1 to 4, a step of 1 fills row 1 alone. The rows just above and
        // below must keep the fill; with 6 rows, row 5 still exists.
        const uint32_t rows = c.step > 1 ? 4 : 1;
        for (uint32_t y = 1; y < 1 + rows; ++y)
            for (uint32_t x = 0; x < 8; ++x) {
                EXPECT_EQ(value.Pixel(x, y), c.valueGrey) << c.mask << " step " << c.step;
                EXPECT_EQ(bump.Pixel(x, y), c.bumpGrey) << c.mask << " step " << c.step;
                // The texture is constant, so the colour of the last evaluation holds for the
                // whole row.
                EXPECT_EQ(colour.Pixel(x, y), d.result.color.Get());
            }
        EXPECT_EQ(value.Pixel(0, 0), 0xABABABABu);
        EXPECT_EQ(value.Pixel(0, 1 + rows), 0xABABABABu);
        EXPECT_TRUE(d.outputFlags & C3dTexture::kOutputColor);
        EXPECT_EQ(d.components[0].gradientFlag, gradients);
        EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    }
}

// Widths and rows that do not fit the pictures: nothing lands outside any of them.
TEST_F(TexturePictures, PaintersWriteNothingOutsideTheirImages)
{
    Constant(7, 0.3);
    // Three sizes for one call: row 2 exists in the first and third picture but not in the second,
    // rows -1 and 7 in none, and a step of 4 from row 1 runs past the end of the first two.
    SImage colour(6, 3, 4, 64);
    SImage value(5, 2, 4, 64);
    SImage bump(3, 5, 4, 64);
    for (int32_t row : {-1, 0, 1, 2, 4, 7})
        for (int32_t step : {1, 4})
            texture->DrawChannelPreviewRow(colour.nav, value.nav, bump.nav, row, step);
    EXPECT_TRUE(colour.GuardIntact());
    EXPECT_TRUE(value.GuardIntact());
    EXPECT_TRUE(bump.GuardIntact());

    SImage preview(7, 5, 4, 64);
    // 3 stands for the whole texture and 0 for its first component; 9 and -2 lie outside that
    // range.
    for (int32_t which : {0, 3, 9, -2})
        for (int32_t shape : {0, 1, 2, 5})
            for (int32_t y : {-3, 0, 3, 4, 6})
                for (int32_t step : {1, 4})
                    texture->DrawPreview(preview.nav, y, step, which, shape);
    EXPECT_TRUE(preview.GuardIntact());
    SImage narrow(1, 1, 4, 16);
    texture->DrawPreview(narrow.nav, 0, 4, 3, 2);
    texture->DrawPreview(narrow.nav, 0, 1, 3, 1);
    EXPECT_TRUE(narrow.GuardIntact());
    SImage grey(4, 4, 2, 16);
    texture->DrawPreview(grey.nav, 0, 1, 3, 0);
    EXPECT_TRUE(grey.GuardIntact());
}

TEST_F(TexturePictures, PreviewOfAComponentWithNothingToShowIsBlack)
{
    C3dTexture::SData& d = Constant(1, 0.5);
    // DrawPreview counts components from 0, unlike EvaluateComponentAt: the 1 passed below means
    // components[1], whose mask is emptied here.
    d.components[1].outputMask = 0;
    SImage preview(8, 8, 4);
    texture->DrawPreview(preview.nav, 2, 1, 1, 0);
    for (uint32_t x = 0; x < 8; ++x)
        EXPECT_EQ(preview.Pixel(x, 2), 0u);
    EXPECT_EQ(preview.Pixel(0, 3), 0xABABABABu);
}

// The flat shape's normal is (0, 0, 1): shade 1 leaves the grey of the value; with step 4 each
// pixel fills a 4 x 4 block.
TEST_F(TexturePictures, FlatPreviewOfTheTextureShadesTheValueGrey)
{
    C3dTexture::SData& d = Constant(1, 1.0);
    SImage preview(8, 8, 4);
    texture->DrawPreview(preview.nav, 0, 4, 3, 0);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            EXPECT_EQ(preview.Pixel(x, y) & 0xFFFFFF, 0xFEFEFEu) << x << " " << y;
    EXPECT_EQ(preview.Pixel(0, 4), 0xABABABABu);
    EXPECT_EQ(d.outputFlags, C3dTexture::kOutputValue);
}

// On the cube, a pixel where a = b takes the top face (normal (0, 1, 0)): shade 0.5 + 0.8, clamped
// to the byte.
TEST_F(TexturePictures, CubePreviewTakesTheTopFaceOnTheDiagonal)
{
    Constant(1, 0.5);
    SImage preview(64, 64, 4);
    // h = 32; a = (x - 44) / 32 and b = (20 - y) / 32 meet at x = 44, y = 20 with a = b = 0.
    texture->DrawPreview(preview.nav, 20, 1, 3, 1);
    // The grey is 127. The top face makes it 127 * 1.3 = 165.1, cut to 165, and the side face
    // 63.5, cut to 63.
    const uint32_t grey = uint32_t(int32_t(0.5 * 254.0));
    const uint32_t top = uint32_t(int32_t(double(grey) * 1.3));
    EXPECT_EQ(preview.Pixel(44, 20) & 0xFF, top);
    // One pixel to the right a > b: the side face, normal (1, 0, 0), shade 0.5.
    EXPECT_EQ(preview.Pixel(45, 20) & 0xFF, uint32_t(int32_t(double(grey) * 0.5)));
}

} // namespace
