/*
 * Exercises the terrain object in memory: creation by its factories, bounds and scale, elevation
 * and colour lookup, copying and swapping, resampling, initial maps and the attached texture. Most
 * tests fill a grid from a small formula of column and row, so that an expected elevation can be
 * worked out by hand and shows which cell it came from. The plain and the symmetric kind differ in
 * vertical extent and default clipping, so several tests run through both. Refused calls are also
 * checked for leaving the size and grid as they were.
 */
#include "application/materials/texture/3dTexture.h"
#include "application/render/HitTable.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolMem.h"
#include "tests/application/terrain/TerrainFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using HeightFieldTest = TerrainTest;

uint16_t Flat(int32_t, int32_t)
{
    return 32768;
}

// The factories return base pointers, so the tag is checked along with the settings that a new
// terrain has before it gets a map.
TEST_F(HeightFieldTest, FactoriesMakeBothKindsWithDefaults)
{
    std::unique_ptr<C3dBase> plain(C3dHeightField::New());
    std::unique_ptr<C3dBase> symmetric(C3dHeightField::NewSymmetric());
    ASSERT_TRUE(plain && symmetric);
    EXPECT_EQ(plain->ClassTag(), C3dHeightField::kClassPlain);
    EXPECT_EQ(symmetric->ClassTag(), C3dHeightField::kClassSymmetric);
    auto& terrain = static_cast<C3dHeightField&>(*plain);
    EXPECT_EQ(terrain.GridSize(), 0);
    EXPECT_EQ(terrain.m_SideMask, C3dHeightField::kAllSides);
    EXPECT_EQ(terrain.m_Smooth, 1);
    // The default clip limits lie slightly outside 0 to 1, so elevations at either end of the
    // range are not cut off by rounding.
    EXPECT_DOUBLE_EQ(terrain.m_ClipMin, -0.00001);
    EXPECT_DOUBLE_EQ(terrain.m_ClipMax, 1.00001);
    EXPECT_EQ(terrain.FactoryProc(), &C3dHeightField::New);
    EXPECT_EQ(static_cast<C3dHeightField&>(*symmetric).FactoryProc(), &C3dHeightField::NewSymmetric);
    EXPECT_FALSE(terrain.IsClosed());

    // The object system makes the program's terrains, which go on while Escape is up.
    for (const uint32_t kind : {kClassHeightField, kClassSymmetric}) {
        // The registered factory is looked up by family and class, and the cast then shows that it
        // makes the program's own derived type and not the base terrain.
        const C3dNewProc make = SceneFactoryFor(C3dBase::kFamObject, kind);
        ASSERT_NE(make, nullptr);
        std::unique_ptr<C3dBase> made(make());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->ClassTag(), kind);
        auto* program = dynamic_cast<CTelmo3dHeightField*>(made.get());
        ASSERT_NE(program, nullptr);
        // A result of 0 means carry on.
        EXPECT_EQ(program->CheckCancel(0, 10), 0);
    }
}

// Half the grid size gives the horizontal extent and half of 65535 the vertical one, each with a
// margin of 0.01: 256 gives 128.01, and 32767.5 gives 32767.51. A symmetric terrain reaches the
// full 65535 to both sides. Two triangles are counted for each grid point, 131072 for 256.
TEST_F(HeightFieldTest, BoundsFollowGridSizeAndKind)
{
    struct Row {
        int32_t n;
        bool symmetric;
        double h;
        double v;
    };
    for (const Row& row : {Row {256, false, 128.01, 32767.51}, Row {512, false, 256.01, 32767.51},
             Row {512, true, 256.01, 65535.01}}) {
        auto terrain = MakeTerrain(row.n, row.symmetric, Flat);
        terrain->UpdateBounds();
        const C3dBox& box = terrain->ShapeBox();
        EXPECT_DOUBLE_EQ(box.min.x, -row.h) << row.n;
        EXPECT_DOUBLE_EQ(box.max.z, row.h) << row.n;
        EXPECT_DOUBLE_EQ(box.min.y, -row.v) << row.n;
        EXPECT_DOUBLE_EQ(box.max.y, row.v) << row.n;
        EXPECT_EQ(terrain->TriangleCount(), 2 * row.n * row.n);
    }
}

TEST_F(HeightFieldTest, RescaleResetsOrKeepsWorldSize)
{
    for (const bool symmetric : {false, true}) {
        auto terrain = MakeTerrain(512, symmetric, Flat);
        // A former size of 0 asks for a reset: the footprint becomes one unit wide, 1/512 per
        // step, and so does the height, which takes 1/131070 for the symmetric kind because it is
        // twice as tall.
        terrain->RescaleForGridSize(0);
        // The components are derived from the placement and have to be updated before they are
        // read.
        terrain->Placement().UpdateOwnComps();
        const C3dVector scale = terrain->Placement().OwnComps().scale;
        EXPECT_NEAR(scale.x, 1.0 / 512, 1e-15);
        EXPECT_NEAR(scale.y, symmetric ? 1.0 / 131070 : 1.0 / 65535, 1e-15);
        EXPECT_NEAR(scale.z, 1.0 / 512, 1e-15);
        terrain->RescaleForGridSize(512);
        EXPECT_NEAR(terrain->Placement().OwnComps().scale.x, 1.0 / 512, 1e-15);
        // From a former size of 256 the footprint keeps its world size: half the scale per step.
        terrain->RescaleForGridSize(256);
        terrain->Placement().UpdateOwnComps();
        // The scale is multiplied by former size over present size: 1/512 x 256/512 = 1/1024. The
        // height does not depend on the grid, so its scale stays.
        EXPECT_NEAR(terrain->Placement().OwnComps().scale.x, 1.0 / 1024, 1e-15);
        EXPECT_NEAR(terrain->Placement().OwnComps().scale.y, scale.y, 1e-15);
    }
}

TEST_F(HeightFieldTest, ElevationIndicesAreClamped)
{
    const int32_t n = 16;
    auto terrain = MakeTerrain(n, false, [](int32_t c, int32_t r) { return uint16_t(c + 100 * r); });
    struct Row {
        int32_t c, r;
        uint16_t expected;
    };
    // Columns and rows are held to 0 and 15 separately. (-1, 16) becomes column 0, row 15, which
    // holds 1500, and (16, -1) becomes column 15, row 0, which holds 15.
    for (const Row& row : {Row {-1, n, uint16_t(100 * (n - 1))}, Row {n, -1, uint16_t(n - 1)},
             Row {3, 4, 403}, Row {-7, -7, 0}}) {
        // Starts at 1, a value none of the rows expects, so a call that reports success without
        // storing anything is noticed.
        uint16_t value = 1;
        EXPECT_EQ(terrain->GetElevation(row.c, row.r, value), 0);
        EXPECT_EQ(value, row.expected) << row.c << ", " << row.r;
    }
    // Clamping needs at least one cell, so a terrain without a map has to report an error.
    C3dHeightField empty;
    uint16_t value = 0;
    EXPECT_NE(empty.GetElevation(0, 0, value), 0);
}

// A lookup scales its argument to 0 to 255, adds the shift and blends neighbouring entries by the
// fraction. The index wraps at 256, but the last entry is not blended with the first.
TEST_F(HeightFieldTest, ColorTableLookupWrapsButNeverBlendsPastTheEnd)
{
    auto terrain = MakeTerrain(16, false, Flat);
    CImVector colors[256];
    for (uint32_t i = 0; i < 256; ++i)
        colors[i] = CImVector(uint8_t(0xff), uint8_t(i), uint8_t(255 - i), uint8_t(i / 2));
    colors[10] = CImVector(uint8_t(0xff), uint8_t(0), uint8_t(0), uint8_t(0));
    // Entries 10 and 11 differ only in the component kept in bits 16 to 23, 0 against 255, so the
    // blend below can be read from that byte: 255 x 127 / 256 is 126 after the shift.
    colors[11] = CImVector(uint8_t(0xff), uint8_t(255), uint8_t(0), uint8_t(0));
    EXPECT_EQ(terrain->ColorTable(colors), kErrNotFound);
    // A null table is refused, and a terrain that was not given a table reports that there is none
    // instead of supplying colours.
    EXPECT_EQ(terrain->SetColorTable(nullptr), kErrParam);
    ASSERT_EQ(terrain->SetColorTable(colors), 0);
    EXPECT_EQ(terrain->ColorAt(1.0).Get(), colors[255].Get());
    EXPECT_EQ(terrain->ColorAt(0.0).Get(), colors[0].Get());
    terrain->m_GradientShift = 1;
    // Position 1.0 is index 255, and the shift of 1 moves it to 256, which wraps to 0.
    EXPECT_EQ(terrain->ColorAt(1.0).Get(), colors[0].Get());
    // Index 255 with a fraction: blended with itself only.
    EXPECT_EQ(terrain->ColorAt(254.5 / 255).Get(), colors[255].Get());
    terrain->m_GradientShift = 0;
    // Half way between 10 and 11: weight 127 of 255.
    EXPECT_EQ(terrain->ColorAt(10.5 / 255).Get() >> 16 & 0xff, (255u * 127) >> 8);
    CImVector back[256];
    ASSERT_EQ(terrain->ColorTable(back), 0);
    EXPECT_TRUE(
        std::equal(back, back + 256, colors, [](CImVector a, CImVector b) { return a.Get() == b.Get(); }));
}

TEST_F(HeightFieldTest, CopyAndSwapCarryMapAndSettings)
{
    auto source = MakeTerrain(32, false, [](int32_t c, int32_t r) { return uint16_t(c * 1000 + r); });
    source->m_ClipMax = 0.5;
    source->m_ClosedSides = C3dHeightField::kSideTop;
    CImVector colors[256] = {};
    colors[7] = CImVector(uint32_t(0xff123456));
    ASSERT_EQ(source->SetColorTable(colors), 0);
    // The target differs from the source in size and kind, so the copy has to replace the block
    // and the settings rather than merely overwrite elevations.
    auto target = MakeTerrain(16, true, Flat);
    ASSERT_EQ(source->CopyTo(*target), 0);
    EXPECT_EQ(target->GridSize(), 32);
    EXPECT_DOUBLE_EQ(target->m_ClipMax, 0.5);
    EXPECT_EQ(target->m_ClosedSides, C3dHeightField::kSideTop);
    EXPECT_EQ(target->m_Symmetric, 0);
    uint16_t value = 0;
    ASSERT_EQ(target->GetElevation(5, 9, value), 0);
    EXPECT_EQ(value, 5009);
    CImVector back[256];
    ASSERT_EQ(target->ColorTable(back), 0);
    EXPECT_EQ(back[7].Get(), 0xff123456u);
    // The copy owns its block: changing it leaves the source alone.
    EXPECT_NE(target->ElevationMem().Block(), source->ElevationMem().Block());

    auto other = MakeTerrain(16, false, Flat);
    // After the exchange each side's tracer is rebuilt for its new map, as the level counts at the
    // end show: 5 for a grid of 32 and 4 for 16, the base-two logarithm of the size. The colour
    // table and clip limits move with the map.
    ASSERT_EQ(target->SwapMaps(*other, {.rebuildThis = true, .rebuildOther = true}), 0);
    EXPECT_EQ(target->GridSize(), 16);
    EXPECT_EQ(other->GridSize(), 32);
    EXPECT_DOUBLE_EQ(other->m_ClipMax, 0.5);
    EXPECT_FALSE(target->HasColorTable());
    EXPECT_TRUE(other->HasColorTable());
    ASSERT_EQ(other->GetElevation(5, 9, value), 0);
    EXPECT_EQ(value, 5009);
    EXPECT_EQ(other->Tracer().LevelCount(), 5);
    EXPECT_EQ(target->Tracer().LevelCount(), 4);
}

// The box has to follow the cells that clipping leaves over, not the whole grid, and it is cached
// until the terrain is notified of a change.
TEST_F(HeightFieldTest, WorldBoxCoversTheClippedTerrain)
{
    // Only a 4 x 4 patch near one corner lies within the clip range.
    auto terrain = MakeTerrain(32, false,
        [](int32_t c, int32_t r) { return uint16_t(c >= 2 && c < 6 && r >= 3 && r < 7 ? 30000 : 50000); });
    // A limit of about 0.61 lies between the two heights, so the patch at 30000 remains and the
    // surroundings at 50000 are cut.
    terrain->m_ClipMax = 40000.0 / 65535;
    const C3dBox& box = terrain->CachedWorldBox();
    EXPECT_TRUE(terrain->IsWorldBoxValid());
    // Columns 2..5 widened to 1..6, rows 3..6 to 2..7, but the range starts at the centre cell 16.
    EXPECT_DOUBLE_EQ(box.min.x, (1 - 16) - 0.01);
    EXPECT_DOUBLE_EQ(box.max.x, (17 - 16) + 0.01);
    EXPECT_DOUBLE_EQ(box.min.z, (2 - 16) - 0.01);
    // The top is the clip limit, not the highest remaining cell. Elevations are centred on
    // 32767.5, so 40000 becomes 7232.5 plus the margin.
    EXPECT_NEAR(box.max.y, 40000 - 32767.5 + 0.01, 1e-6);
    terrain->Notify();
    EXPECT_FALSE(terrain->IsWorldBoxValid());
}

// ---- Initial maps and resampling

TEST_F(HeightFieldTest, RandomMapHasZeroBorderAndFullRange)
{
    // A fixed seed makes the random map the same on every run.
    CRand15::gs.Seed(7);
    C3dHeightField* made = nullptr;
    ASSERT_EQ(C3dHeightField::CreateWithSize(made, 16), 0);
    std::unique_ptr<C3dHeightField> terrain(made);
    // A null source asks for a random map. It replaces the grid of 16 with one of 512, and the
    // block tag and the tracer's nine levels (512 is two to the ninth) have to follow.
    ASSERT_EQ(terrain->InitHeightMap(nullptr), 0);
    const int32_t n = terrain->GridSize();
    ASSERT_EQ(n, 512);
    EXPECT_EQ(terrain->ElevationMem().BlockTag(), 512);
    EXPECT_EQ(terrain->Tracer().LevelCount(), 9);
    C3dHeightField::CMemHolder hold(*terrain);
    const uint16_t* e = terrain->Elevations();
    // The extremes start at the opposite ends of the range, so the first cell already replaces
    // them.
    uint16_t lowest = 65535;
    uint16_t highest = 0;
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(e[i], 0);
        EXPECT_EQ(e[i + (n - 1) * n], 0);
        EXPECT_EQ(e[i * n], 0);
        EXPECT_EQ(e[i * n + n - 1], 0);
    }
    for (int32_t i = 0; i < n * n; ++i) {
        lowest = std::min(lowest, e[i]);
        highest = std::max(highest, e[i]);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_GT(highest, 60000);
    // Scale reset: the unit footprint.
    terrain->Placement().UpdateOwnComps();
    EXPECT_NEAR(terrain->Placement().OwnComps().scale.x, 1.0 / 512, 1e-15);
}

// The source's lower limit is kept when both terrains are of the same kind. Between different
// kinds a small value gives way to the target's own: 0.0 becomes 0.03 for a symmetric target, and
// 0.01 becomes -0.00001 for a plain one. Larger values such as 0.2 and 0.05 are kept across kinds.
// The upper limit is taken over in every row.
TEST_F(HeightFieldTest, MapFromAnotherTerrainChoosesTheLowerClip)
{
    struct Row {
        bool sourceSymmetric;
        double sourceClip;
        bool targetSymmetric;
        double expected;
    };
    for (const Row& row :
        {Row {false, 0.0, true, 0.03}, Row {true, 0.01, false, -0.00001}, Row {false, 0.2, true, 0.2},
            Row {true, 0.01, true, 0.01}, Row {false, 0.01, false, 0.01}, Row {true, 0.05, false, 0.05}}) {
        auto source
            = MakeTerrain(32, row.sourceSymmetric, [](int32_t c, int32_t) { return uint16_t(c * 100); });
        source->m_ClipMin = row.sourceClip;
        source->m_ClipMax = 0.75;
        std::unique_ptr<C3dBase> made(
            row.targetSymmetric ? C3dHeightField::NewSymmetric() : C3dHeightField::New());
        ASSERT_NE(made, nullptr);
        auto& target = static_cast<C3dHeightField&>(*made);
        ASSERT_EQ(target.InitHeightMap(source.get()), 0);
        EXPECT_DOUBLE_EQ(target.m_ClipMin, row.expected) << row.sourceSymmetric << row.sourceClip;
        EXPECT_DOUBLE_EQ(target.m_ClipMax, 0.75);
        EXPECT_EQ(target.GridSize(), 32);
        uint16_t value = 0;
        ASSERT_EQ(target.GetElevation(9, 3, value), 0);
        EXPECT_EQ(value, 900);
    }
    // A source without a map cannot supply one, and the refused target must still be empty.
    C3dHeightField empty;
    C3dHeightField target;
    EXPECT_EQ(target.InitHeightMap(&empty), kErrParam);
    EXPECT_EQ(target.GridSize(), 0);
}

TEST_F(HeightFieldTest, ResampleRoundsTheTargetAndMapsCornersToCorners)
{
    struct Row {
        int32_t request;
        int32_t expected;
    };
    // The request is rounded to a size the terrain accepts: 40 becomes 32, 79 becomes 64, and 10
    // is raised to 16. The size actually used comes back through the first argument.
    for (const Row& row : {Row {40, 32}, Row {10, 16}, Row {64, 64}, Row {64 + 15, 64}}) {
        auto terrain
            = MakeTerrain(64, false, [](int32_t c, int32_t r) { return uint16_t(c * 1000 + r * 10); });
        int32_t size = 64;
        ASSERT_EQ(terrain->ResampleTo(size, row.request), 0);
        EXPECT_EQ(size, row.expected);
        EXPECT_EQ(terrain->GridSize(), row.expected);
        const int32_t m = row.expected;
        uint16_t value = 0;
        ASSERT_EQ(terrain->GetElevation(m - 1, m - 1, value), 0);
        // The last cell of the new grid takes the last cell of the old one, 63000 + 630 = 63630,
        // whatever the new size. A mapping by plain size ratio would end short of that corner.
        EXPECT_EQ(value, 63 * 1000 + 63 * 10);
        ASSERT_EQ(terrain->GetElevation(m - 1, 0, value), 0);
        EXPECT_EQ(value, 63000);
    }
}

// Going from 16 to 32 needs 2048 bytes where the block had 512. The old map has to survive the
// growth, since it is the source of the new one: the far corner still holds 15 x 100 + 15.
TEST_F(HeightFieldTest, ResampleGrowsATooSmallBlockKeepingItsMap)
{
    auto terrain = MakeTerrain(16, false, [](int32_t c, int32_t r) { return uint16_t(c * 100 + r); });
    int32_t size = 16;
    ASSERT_EQ(terrain->ResampleTo(size, 32), 0);
    EXPECT_EQ(size, 32);
    EXPECT_GE(terrain->ElevationMem().Block()->Size(), 32u * 32 * 2);
    uint16_t value = 0;
    ASSERT_EQ(terrain->GetElevation(31, 31, value), 0);
    EXPECT_EQ(value, 1515);
    ASSERT_EQ(terrain->GetElevation(0, 0, value), 0);
    EXPECT_EQ(value, 0);

    // A block shared with a key is not grown in place.
    z3dCKeySpoolMemInfo key;
    // With the key as a second user of the block, growing it would change memory that the key
    // relies on, so a request for 64 is refused and both sizes stay at 32.
    ASSERT_EQ(key.ShareData(terrain->ElevationMem().Block()), 0);
    size = 32;
    EXPECT_EQ(terrain->ResampleTo(size, 64), kErrParam);
    EXPECT_EQ(size, 32);
    EXPECT_EQ(terrain->GridSize(), 32);
}

} // namespace

namespace {

using HeightFieldTextureTest = TerrainTest;

TEST_F(HeightFieldTextureTest, AttachedTextureIsAnOwnedCopyAndASubAnimation)
{
    auto terrain = MakeTerrain(16, false, [](int32_t, int32_t) { return uint16_t(32768); });
    EXPECT_EQ(terrain->SubAnimCount(1), 0);
    EXPECT_EQ(terrain->SubAnim(1, 0), nullptr);
    // Null asks the terrain for a texture of its own. Once attached, the texture appears as its
    // single sub-animation, and a repeated call must not replace it, or pointers held to it would
    // go stale.
    ASSERT_EQ(terrain->SetTexture(nullptr), 0);
    C3dTexture* attached = terrain->Texture();
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(terrain->SubAnimCount(1), 1);
    EXPECT_EQ(terrain->SubAnim(1, 0), attached);
    // A second null keeps the texture there is.
    ASSERT_EQ(terrain->SetTexture(nullptr), 0);
    EXPECT_EQ(terrain->Texture(), attached);

    auto copy = MakeTerrain(16, false, [](int32_t, int32_t) { return uint16_t(0); });
    ASSERT_EQ(terrain->CopyTo(*copy), 0);
    ASSERT_NE(copy->Texture(), nullptr);
    // The copy gets a separate texture with equal contents, so either terrain can change or
    // release its own.
    EXPECT_NE(copy->Texture(), attached);
    EXPECT_TRUE(copy->Texture()->Equals(*attached));
}

// Shrinking the grid leaves a block that is larger than its map, and blending has to go by the
// grid size and not by the block size.
TEST_F(HeightFieldTextureTest, TextureBlendTouchesOnlyTheMap)
{
    auto terrain = MakeTerrain(32, false, [](int32_t c, int32_t r) { return uint16_t(1000 + c + r); });
    int32_t size = 32;
    ASSERT_EQ(terrain->ResampleTo(size, 16), 0);
    ASSERT_EQ(terrain->SetTexture(nullptr), 0);
    // Held across the blend, because the pointer taken here is used again afterwards to compare
    // the rest of the block.
    C3dHeightField::CMemHolder hold(*terrain, true);
    const uint16_t* e = terrain->Elevations();
    // The map now fills the first 256 elevations. The 768 behind it are left over from the grid of
    // 32 and must come through the blend unchanged.
    const std::vector<uint16_t> tail(e + 16 * 16, e + 32 * 32);
    ASSERT_EQ(terrain->ApplyTexture(), 0);
    EXPECT_EQ(std::vector<uint16_t>(e + 16 * 16, e + 32 * 32), tail);
}

} // namespace
