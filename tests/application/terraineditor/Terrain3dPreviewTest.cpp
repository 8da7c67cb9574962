/*
 * Draws small terrains into a 64 x 48 pixel buffer and checks the pixels by exact colour rather
 * than against stored images. Expected colours are computed from the palette and the fixed-point
 * shading, so a change of rounding in the renderer shows up here. Most tests go through one helper
 * that fills the background, draws and hands back the buffer; two also call the raster steps
 * directly, which need their target and terrain set first. The preview objects keep view settings
 * and colours between draws, so several tests draw more than once to show what carries over and
 * what does not.
 */
#include "application/terraineditor/Terrain3dPreview.h"

#include "framework/foundation/iRect.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

constexpr int32_t kW = 64;
constexpr int32_t kH = 48;

using Pixels = std::vector<uint32_t>;
using Grid = std::vector<uint16_t>;

// The callback gets the column first, while cells are stored row by row.
Grid Terrain(int32_t n, const std::function<uint16_t(int32_t, int32_t)>& e)
{
    Grid g(size_t(n) * size_t(n));
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
            g[size_t(r * n + c)] = e(c, r);
    return g;
}

Grid Flat(int32_t n, uint16_t e)
{
    return Grid(size_t(n) * size_t(n), e);
}

Pixels Draw(CTerrain3dPreview& p, const Grid& g, int32_t n, uint32_t background = 0, int32_t low = 0,
    int32_t high = 65535, bool shadows = true)
{
    Pixels px(size_t(kW) * kH, background);
    // The rectangle takes its bottom before its right edge, so height comes before width.
    const CiRect viewport(0, 0, kH, kW);
    EXPECT_TRUE(p.Draw(px.data(), kW, &viewport, g.data(), n, low, high, {.shadows = shadows}));
    return px;
}

// Shades each 8-bit channel in two steps, both rounding down. Full white at V = 255 therefore
// loses two levels: 255 x 255 >> 8 = 254, then 254 x 255 >> 8 = 253, which is 0xFD.
uint32_t Lit(uint32_t colour, int32_t V)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t c = int32_t((colour >> shift) & 255);
        out |= uint32_t(std::min(255, (((c * V) >> 8) * 255) >> 8)) << shift;
    }
    return out;
}

} // namespace

TEST(Terrain3dPreview, DefaultsAndTheReversedGreyRamp)
{
    const CTerrain3dPreview p;
    EXPECT_EQ(p.m_heightScale, 1.5);
    EXPECT_EQ(p.m_zoom, 0.55);
    EXPECT_EQ(p.m_heading, 0.7);
    EXPECT_EQ(p.m_tilt, 0.4);
    EXPECT_EQ(p.m_palette[0], 0xFFFFFFu);
    EXPECT_EQ(p.m_palette[1], 0xFEFEFEu);
    EXPECT_EQ(p.m_palette[255], 0u);
    EXPECT_FALSE(p.ColorMode());
}

TEST(Terrain3dPreview, StraightDownIsAFlatPaletteMapOverBothDropShadows)
{
    CTerrain3dPreview p;
    p.m_tilt = M_PI / 2;
    const int32_t n = 16;
    // The high byte c x 16 + r runs from 0 to 255 without repeating, so each of the 256 cells asks
    // for a palette entry of its own.
    const Grid g = Terrain(n, [](int32_t c, int32_t r) { return uint16_t((c * 16 + r) * 256 + 77); });
    const Pixels px = Draw(p, g, n, 0x808080);
    EXPECT_EQ(p.HeightScaleS(), 0);
    // A drop shadow keeps 56 of each 256: 0x80 = 128 becomes 28 = 0x1C, and a second shadow on top
    // brings 28 down to 6.
    std::set<uint32_t> allowed = {0x808080, 0x1C1C1C, 0x060606};
    for (const uint16_t e : g)
        allowed.insert(p.m_palette[255 - std::max((65535 - e) >> 8, 1)]);
    std::set<uint32_t> seen;
    for (const uint32_t v : px) {
        ASSERT_TRUE(allowed.count(v)) << std::hex << v;
        seen.insert(v);
    }
    // Each drop shadow darkens where it alone falls, and both together darken twice.
    EXPECT_TRUE(seen.count(0x1C1C1C));
    EXPECT_TRUE(seen.count(0x060606));
    EXPECT_GT(seen.size(), 40u);
}

TEST(Terrain3dPreview, DropShadowTakesAwayTwoHundredOfEach256)
{
    CTerrain3dPreview p;
    Pixels px = {0xAB800100u, 0x00FFFF02u, 0x12345678u};
    const Grid g = Flat(2, 0x8000);
    p.RasterSetTarget(px.data(), 3, 1, 3);
    p.RasterSetTerrain(g.data(), 2, 0, 256, 1, p.m_palette);
    // Columns 0 and 1 of row 0; the third is outside the span.
    p.SpanDropShadow(0, 2 << 16, 0, 1, 1, 0, 1.5, 0, 0);
    EXPECT_EQ(px, (Pixels {0xAB1C0000u, 0x00373700u, 0x12345678u}));
}

TEST(Terrain3dPreview, LowThresholdLeavesHolesAndHighCapsColumns)
{
    const int32_t n = 16;
    CTerrain3dPreview p;
    // Everything below half height: nothing drawn, not even the drop shadows.
    const Pixels holes = Draw(p, Flat(n, 1000), n, 0x808080, 32768);
    EXPECT_EQ(holes, Pixels(holes.size(), 0x808080));
    const Pixels shown = Draw(p, Flat(n, 1000), n, 0x808080, 0);
    EXPECT_NE(shown, holes);
    // Half of the terrain high: the background stays where the low half is.
    const Pixels half = Draw(
        p, Terrain(n, [](int32_t c, int32_t) { return uint16_t(c < 8 ? 0 : 60000); }), n, 0x808080, 32768);
    EXPECT_NE(half, holes);
    // The count is compared with a fully drawn flat terrain, so more background must remain when
    // half of the columns are missing.
    EXPECT_GT(
        std::count(half.begin(), half.end(), 0x808080u), std::count(shown.begin(), shown.end(), 0x808080u));

    // Capped at 32768, the top is cut flat at elevation 32767.
    const Pixels capped = Draw(p, Flat(n, 65535), n, 0, 0, 32768);
    EXPECT_EQ(capped, Draw(p, Flat(n, 32767), n, 0, 0, 65535));
    EXPECT_NE(capped, Draw(p, Flat(n, 65535), n, 0, 0, 65535));
}

TEST(Terrain3dPreview, FlatGroundIsEvenlyBrightUpToTheFirstColumn)
{
    CTerrain3dPreview p;
    p.m_zoom = 2;
    // Entry 0 is white by default, so the call does not alter the palette; it switches the preview
    // to colour mode, where the shading of Lit applies.
    p.SetPaletteEntry(0, 0xFFFFFF);
    const int32_t n = 16;
    const Pixels px = Draw(p, Flat(n, 0), n);
    const uint32_t white = Lit(0xFFFFFF, 255);
    ASSERT_EQ(white, 0xFDFDFDu);
    for (const uint32_t v : px)
        ASSERT_TRUE(v == 0 || v == white) << std::hex << v;
    // At this zoom the ground spans the full width, so every pixel column, the first included,
    // must hold at least one lit pixel.
    for (int32_t x = 0; x < kW; ++x) {
        bool lit = false;
        for (int32_t y = 0; y < kH; ++y)
            lit = lit || px[size_t(y * kW + x)] == white;
        EXPECT_TRUE(lit) << "column " << x;
    }
}

TEST(Terrain3dPreview, PaletteEntriesSwitchOnlyTheirOwnPreviewToColour)
{
    const int32_t n = 16;
    const Grid g = Flat(n, 0x8000);
    CTerrain3dPreview editor;
    CTerrain3dPreview thumbnail;
    const Pixels grey = Draw(editor, g, n);
    // Elevation 128 with its left neighbour level: grey (128 x 255) >> 8.
    EXPECT_TRUE(std::count(grey.begin(), grey.end(), 0x7F7F7Fu));
    editor.SetPaletteEntry(128, 0xFF0000);
    EXPECT_TRUE(editor.ColorMode());
    EXPECT_FALSE(thumbnail.ColorMode());
    const Pixels red = Draw(editor, g, n);
    EXPECT_TRUE(std::count(red.begin(), red.end(), Lit(0xFF0000, 255)));
    // Green and blue must be absent everywhere, so no grey pixel survives the switch to colour.
    for (const uint32_t v : red)
        ASSERT_EQ(v & 0xFFFF, 0u) << std::hex << v;
    EXPECT_EQ(Draw(thumbnail, g, n), grey);
    // Out-of-range indices change no entry, yet colour mode stays on.
    editor.SetPaletteEntry(256, 0x00FF00);
    editor.SetPaletteEntry(-1, 0x00FF00);
    EXPECT_EQ(Draw(editor, g, n), red);
}

TEST(Terrain3dPreview, ColourImageOfAnotherSideCoversTheTerrain)
{
    const int32_t n = 16;
    const Grid g = Flat(n, 0);
    const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // One image is coarser than the 16-cell terrain and one finer. Each quadrant has its own
    // colour, so a wrong scale would lose a colour or blend in a new one.
    for (const int32_t m : {4, 40}) {
        std::vector<uint32_t> image(size_t(m) * size_t(m));
        for (int32_t y = 0; y < m; ++y)
            for (int32_t x = 0; x < m; ++x)
                image[size_t(y * m + x)] = colours[(2 * y / m) * 2 + 2 * x / m];
        CTerrain3dPreview p;
        p.SetColorImage(image.data(), m);
        // Wiping the caller's image before drawing proves that the preview keeps its own copy.
        image.assign(image.size(), 0);
        const Pixels px = Draw(p, g, n);
        std::set<uint32_t> seen;
        for (const uint32_t v : px)
            if (v != 0)
                seen.insert(v);
        EXPECT_EQ(seen,
            (std::set<uint32_t> {
                Lit(0xFF0000, 255), Lit(0x00FF00, 255), Lit(0x0000FF, 255), Lit(0xFFFFFF, 255)}))
            << "side " << m;
    }
}

TEST(Terrain3dPreview, RefusedDrawsWriteNothingAndDrawsRepeatExactly)
{
    CTerrain3dPreview p;
    const int32_t n = 32;
    const Grid g = Terrain(n, [](int32_t c, int32_t r) { return uint16_t((c * c * 37 + r * 911) & 0xFFFF); });
    const CTerrain3dPreview::SVertex two[2] = {{0, 0, 0, 0, 1}, {10 << 16, 10 << 16, 1, 1, 1}};
    // All refused calls share this buffer, and one comparison after the last of them covers them
    // all. The refused cases are two vertices, a width of 1025 and a viewport of height 0.
    Pixels px(size_t(1025) * 4, 0x123456);
    p.RasterSetTarget(px.data(), 1025, 4, 1025);
    p.RasterSetTerrain(g.data(), n, 1000, 256, 1, p.m_palette);
    EXPECT_FALSE(p.RasterFillPolygon(two, 2, 0));
    const CiRect wide(0, 0, 4, 1025);
    EXPECT_FALSE(p.Draw(px.data(), 1025, &wide, g.data(), n, 0, 65535, {.shadows = true}));
    const CiRect empty(0, 0, 0, 10);
    EXPECT_FALSE(p.Draw(px.data(), 1025, &empty, g.data(), n, 0, 65535, {.shadows = true}));
    EXPECT_EQ(px, Pixels(px.size(), 0x123456));

    for (const bool shadows : {false, true}) {
        const Pixels first = Draw(p, g, n, 0x404040, 0, 65535, shadows);
        // The second draw uses the same preview object, so anything left over from the first would
        // show as a difference.
        EXPECT_EQ(Draw(p, g, n, 0x404040, 0, 65535, shadows), first);
        EXPECT_NE(first, Pixels(first.size(), 0x404040));
    }
}
