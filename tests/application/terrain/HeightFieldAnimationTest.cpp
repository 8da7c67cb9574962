/*
 * Drives a height field's keyed tracks through evaluation and checks the elevations, colours, grid
 * size and memory sharing that result. A typical case builds a small terrain, writes a map, keys
 * it, repeats this at another time, then evaluates at a chosen time and reads single elevations
 * back. A key refers to the terrain's current memory block instead of copying it, so much of the
 * checking is on block identity and use counts. Because of that sharing, a map has to be given its
 * own block before it is rewritten, or the keys set earlier would change with it.
 */
#include "application/animation/spool/z3dCHFLerpEval.h"
#include "application/animation/spool/z3dCSpoolKeyTimeline.h"
#include "application/materials/texture/3dTexture.h"
#include "application/scene/document/EvaluationMode.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImVector.h"
#include "framework/spool/SpoolMem.h"
#include "tests/application/terrain/TerrainFixture.h"
#include "tests/support/PoolFailures.h"

#include <memory>
#include <vector>

namespace {

// The helpers work in a fixed order: Fill changes the live map, Key records it at a time, and
// EvaluateAt then overwrites the live map with the blend.
struct HeightFieldAnimation : TerrainTest {
    // Fills the terrain's own map (a fresh block when keys share it) with value + column.
    void Fill(C3dHeightField& terrain, int32_t n, uint16_t value)
    {
        // A fatal assertion leaves only this helper, not the test that called it.
        const pool_failures::CSetUpScope setUp;
        ASSERT_EQ(terrain.SetGridSize(n), 0);
        // A key set earlier still holds the current block, so writing in place would alter that
        // key too. The new block takes n * n * 2 bytes, two per 16-bit elevation, and is tagged
        // with the grid size.
        if (terrain.ElevationMem().IsShared()) {
            ASSERT_EQ(terrain.ElevationMem().Allocate(uint32_t(n * n * 2)), 0);
            terrain.ElevationMem().SetBlockTag(n);
        }
        // The holder has to outlive the loop, which writes through Elevations().
        C3dHeightField::CMemHolder hold(terrain, true);
        // The index runs row by row, so i % n is the column and all rows are alike. With value
        // 2000, column 5 holds 2005 in any row.
        for (int32_t i = 0; i < n * n; ++i)
            terrain.Elevations()[i] = uint16_t(value + i % n);
    }
    // Keys whatever the terrain holds now, so the map or colours must be set before the call.
    // Callers don't learn whether a key was added or an existing one was reused.
    void Key(C3dHeightField& terrain, int32_t track, double time)
    {
        bool added = false;
        ASSERT_EQ(terrain.AddKey(time, added, track), 0);
    }
    // The timeline stays with the terrain and must not be deleted. The cast gives null for a track
    // of another kind, so tests check the pointer first.
    z3dCSpoolKeyTimeline* Keys(C3dHeightField& terrain, int32_t track)
    {
        return dynamic_cast<z3dCSpoolKeyTimeline*>(terrain.Timelines().TimelineAt(track));
    }
    uint16_t At(C3dHeightField& terrain, int32_t c, int32_t r)
    {
        uint16_t v = 0;
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value. On failure the caller gets 0.
        EXPECT_EQ(terrain.GetElevation(c, r, v), 0);
        return v;
    }
    // A 64 grid keyed at 2000 + column at time 0 and 10000 + column at time 8, evaluated at 0.
    std::unique_ptr<C3dHeightField> Morphing()
    {
        auto terrain = MakeTerrain(64, false, [](int32_t, int32_t) { return uint16_t(0); });
        Fill(*terrain, 64, 2000);
        Key(*terrain, C3dHeightField::kTrackElevations, 0);
        Fill(*terrain, 64, 10000);
        Key(*terrain, C3dHeightField::kTrackElevations, 8);
        bool changed = false;
        EXPECT_EQ(terrain->EvaluateAt(0, changed, -1), 0);
        return terrain;
    }
};

TEST_F(HeightFieldAnimation, KeysShareTheMapAndSkipUnchangedOnes)
{
    auto terrain = MakeTerrain(16, false, [](int32_t c, int32_t) { return uint16_t(100 * c); });
    Key(*terrain, C3dHeightField::kTrackElevations, 0);
    // Repeating a key at the same time with an unchanged map must leave one key, as the count
    // below shows.
    Key(*terrain, C3dHeightField::kTrackElevations, 0);
    auto* keys = Keys(*terrain, C3dHeightField::kTrackElevations);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->KeyCount(), 1u);
    CSpoolMem* shared = terrain->ElevationMem().Block();
    EXPECT_EQ(keys->Key(0).value.Block(), shared);
    // One use by the terrain and one by its single key.
    EXPECT_EQ(terrain->ElevationMem().UseCount(), 2);

    // A second key on the same block: evaluation between them allocates nothing, with or without an
    // attached texture.
    Key(*terrain, C3dHeightField::kTrackElevations, 10);
    ASSERT_EQ(keys->KeyCount(), 2u);
    for (const bool textured : {false, true}) {
        if (textured) {
            ASSERT_EQ(terrain->SetTexture(nullptr), 0);
        }
        bool changed = false;
        ASSERT_EQ(terrain->EvaluateAt(5, changed, -1), 0);
        EXPECT_EQ(terrain->ElevationMem().Block(), shared);
    }
    // A lone key is copied for a textured terrain.
    ASSERT_EQ(keys->RemoveKey(1), 0);
    bool changed = false;
    ASSERT_EQ(terrain->EvaluateAt(5, changed, -1), 0);
    EXPECT_NE(terrain->ElevationMem().Block(), shared);
    EXPECT_TRUE(terrain->ElevationMem().SameData(keys->Key(0).value));
    EXPECT_FALSE(z3dCHFLerpEval::Shared().CopyAtKey());

    // Deleting all keys keeps the terrain's map.
    ASSERT_EQ(keys->RemoveAllKeys(), 0);
    // Column 3 was built as 100 * 3. The terrain must hold its own use of the block to survive the
    // loss of the keys.
    EXPECT_EQ(At(*terrain, 3, 0), 300);
}

TEST_F(HeightFieldAnimation, MapsOfTwoSizesMorphOnTheLargerGridKeepingTheWorldSize)
{
    auto terrain = MakeTerrain(256, false, [](int32_t, int32_t) { return uint16_t(0); });
    terrain->RescaleForGridSize(0);
    Fill(*terrain, 256, 1000);
    Key(*terrain, C3dHeightField::kTrackElevations, 0);
    Fill(*terrain, 512, 3000);
    Key(*terrain, C3dHeightField::kTrackElevations, 10);
    Fill(*terrain, 256, 5000);
    Key(*terrain, C3dHeightField::kTrackElevations, 20);
    bool changed = false;
    ASSERT_EQ(terrain->EvaluateAt(0, changed, -1), 0);
    // Taken after the first evaluation, when the grid is already 512. When the grid later drops to
    // 256, the scale has to double for this product to stay the same.
    const double world = terrain->GridSize() * terrain->Placement().OwnComps().scale.x;
    struct Row {
        double time;
        int32_t n;
        uint16_t corner; // elevation of column 0, row 0
    };
    // Between keys of unequal size the larger grid wins, even exactly at time 0 on the 256 key.
    // From the last key on, that key's own 256 grid is used and its value is held. The final row
    // steps back in time, so the grid must grow again: 1000 + 2000 * 2.5 / 10 = 1500.
    const Row rows[] = {{0, 512, 1000}, {5, 512, 2000}, {10, 512, 3000}, {15, 512, 4000}, {20, 256, 5000},
        {25, 256, 5000}, {2.5, 512, 1500}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.time);
        ASSERT_EQ(terrain->EvaluateAt(row.time, changed, -1), 0);
        EXPECT_EQ(terrain->GridSize(), row.n);
        EXPECT_EQ(At(*terrain, 0, 0), row.corner);
        EXPECT_DOUBLE_EQ(terrain->GridSize() * terrain->Placement().OwnComps().scale.x, world);
        EXPECT_DOUBLE_EQ(terrain->GridSize() * terrain->Placement().OwnComps().scale.z, world);
    }
    // Between a 256 and a 512 key, columns 2c and 2c + 1 read the small key's column c.
    ASSERT_EQ(terrain->EvaluateAt(0, changed, -1), 0);
    // Column 7 halves to 3 and column 511 to 255, the small key's last column.
    EXPECT_EQ(At(*terrain, 7, 0), 1000 + 3);
    EXPECT_EQ(At(*terrain, 511, 511), 1000 + 255);
}

TEST_F(HeightFieldAnimation, EqualSizedKeysBlendFromKeyAExactly)
{
    auto terrain = Morphing();
    EXPECT_EQ(At(*terrain, 5, 9), 2005);
    bool changed = false;
    ASSERT_EQ(terrain->EvaluateAt(2, changed, -1), 0);
    // A quarter of the way from 2005 to 10005: 2005 + 8000 * 2 / 8 = 4005.
    EXPECT_EQ(At(*terrain, 5, 9), 4005);
    // The walker follows the morphed map.
    EXPECT_EQ(terrain->Tracer().GridSize(), 64);
}

TEST_F(HeightFieldAnimation, TheFastEvaluationLeavesTheLevelsToTheNextFullOne)
{
    // A morph from 2000 to 10000: one terrain evaluated fully at the end, one fast and then fully.
    const auto surface = [&](C3dHeightField& terrain) {
        // Points straight down through the middle of the cell at column 5, row 9, from the height
        // that stands for elevation 30000, well above both maps.
        auto ray = MakeRay({5.5, 30000 - 32767.5, 9.5}, {0, -1, 0});
        return terrain.Intersect(*ray) ? ray->m_eHitDistance : -1.0;
    };
    bool changed = false;
    auto full = Morphing();
    ASSERT_EQ(full->EvaluateAt(8, changed, -1), 0);
    const double expected = surface(*full);
    // A miss gives -1, so this makes sure the reference ray really hit before distances are
    // compared.
    ASSERT_GT(expected, 0);

    auto fast = Morphing();
    // The mode is global, so it is put back to 0 straight after the one fast evaluation.
    EvaluationMode = kEvaluateFast;
    ASSERT_EQ(fast->EvaluateAt(8, changed, -1), 0);
    EvaluationMode = 0;
    // The elevations follow at once; the levels of the rays' cell pyramid stay those of the start.
    const auto top = [](const C3dHeightField& terrain) {
        // The first cell of the last level sums up the map: its source peaks at 2063 at the start
        // of the morph and at 10063 at the end.
        const CHFTracer& tracer = terrain.Tracer();
        return tracer.LevelCount() > 0 ? tracer.Level(tracer.LevelCount() - 1).cells[0].high : 0;
    };
    EXPECT_EQ(At(*fast, 5, 9), 10005);
    // Has to be checked before the next evaluation, which brings the levels up to date.
    EXPECT_LT(top(*fast), top(*full));
    // The next evaluation at the same time changes no value, and still rebuilds the levels.
    ASSERT_EQ(fast->EvaluateAt(8, changed, -1), 0);
    EXPECT_EQ(top(*fast), top(*full));
    EXPECT_EQ(surface(*fast), expected);
}

TEST_F(HeightFieldAnimation, TheLargestGridsSampleTheirColumnsExactly)
{
    // Column indices times 4096 x 256 pass 31 bits past column 2048.
    auto terrain = MakeTerrain(16, false, [](int32_t, int32_t) { return uint16_t(0); });
    Fill(*terrain, 4096, 0);
    Key(*terrain, C3dHeightField::kTrackElevations, 0);
    // The small second key makes the sizes differ, so time 0 goes through resampling, and the live
    // grid has to grow from 16 back to 4096.
    Fill(*terrain, 16, 0);
    Key(*terrain, C3dHeightField::kTrackElevations, 10);
    bool changed = false;
    ASSERT_EQ(terrain->EvaluateAt(0, changed, -1), 0);
    ASSERT_EQ(terrain->GridSize(), 4096);
    for (const int32_t c : {0, 2047, 2049, 3000, 4095})
        EXPECT_EQ(At(*terrain, c, 4000), uint16_t(c)) << c;
}

TEST_F(HeightFieldAnimation, CopiedAndLoopedTracksShareTheirBlocks)
{
    auto terrain = MakeTerrain(16, false, [](int32_t, int32_t) { return uint16_t(0); });
    Fill(*terrain, 16, 100);
    Key(*terrain, C3dHeightField::kTrackElevations, 0);
    Fill(*terrain, 16, 300);
    Key(*terrain, C3dHeightField::kTrackElevations, 10);
    Fill(*terrain, 16, 500);
    Key(*terrain, C3dHeightField::kTrackElevations, 20);
    auto* keys = Keys(*terrain, C3dHeightField::kTrackElevations);
    ASSERT_NE(keys, nullptr);
    CSpoolMem* first = keys->Key(0).value.Block();
    // Kept as a baseline, so the checks on the clone count only the uses it adds and gives back.
    const int32_t uses = keys->Key(0).value.UseCount();

    z3dCTimelineBase* copy = nullptr;
    ASSERT_EQ(keys->CloneInto(copy), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->KeyCount(), 3u);
    EXPECT_EQ(keys->Key(0).value.UseCount(), uses + 1);
    EXPECT_EQ(copy->Evaluator(), keys->Evaluator());
    // The clone uses the same evaluator without owning it, so deleting the clone leaves the
    // original track able to evaluate.
    EXPECT_FALSE(copy->OwnsEvaluator());
    delete copy;
    EXPECT_EQ(keys->Key(0).value.UseCount(), uses);

    // Looping adds a closing key on the first key's block; the last segment blends back to it.
    ASSERT_EQ(keys->SetCycleMode(z3dCTimelineBase::kCycleLoop, 30, 10), 0);
    ASSERT_EQ(keys->KeyCount(), 4u);
    EXPECT_EQ(keys->Key(3).value.Block(), first);
    bool changed = false;
    ASSERT_EQ(terrain->EvaluateAt(25, changed, -1), 0);
    // Halfway from 500 at time 20 to the closing key's 100 at time 30.
    EXPECT_EQ(At(*terrain, 0, 0), 300);

    keys->SelectKey(1, true);
    ASSERT_EQ(keys->DuplicateSelectedKeys(), 0);
    ASSERT_EQ(keys->KeyCount(), 5u);
    // The duplicate goes in right after its source and takes over the selection.
    EXPECT_FALSE(keys->Key(1).IsSelected());
    EXPECT_TRUE(keys->Key(2).IsSelected());
    EXPECT_EQ(keys->Key(2).value.Block(), keys->Key(1).value.Block());
    EXPECT_EQ(keys->KeysEqual(1, 2), 1);
    EXPECT_EQ(keys->KeysEqual(0, 1), 0);
}

TEST_F(HeightFieldAnimation, ColourKeysBlendRgbAndKeepKeyAAlpha)
{
    auto terrain = MakeTerrain(16, false, [](int32_t, int32_t) { return uint16_t(0); });
    std::vector<CImVector> a(256, CImVector(0x10204060u));
    std::vector<CImVector> b(256, CImVector(0xf0a0c0e0u));
    ASSERT_EQ(terrain->SetColorTable(a.data()), 0);
    Key(*terrain, C3dHeightField::kTrackGradient, 0);
    ASSERT_EQ(terrain->SetColorTable(b.data()), 0);
    Key(*terrain, C3dHeightField::kTrackGradient, 10);
    bool changed = false;
    ASSERT_EQ(terrain->EvaluateAt(5, changed, -1), 0);
    std::vector<CImVector> colors(256);
    ASSERT_EQ(terrain->ColorTable(colors.data()), 0);
    // Each colour byte is the midpoint, for example (0x20 + 0xa0) / 2 = 0x60. The top byte stays
    // at key A's 0x10, where a blend would give 0x80.
    EXPECT_EQ(colors[17].Get(), 0x106080a0u);
}

TEST_F(HeightFieldAnimation, ChangedTracksAreKeyedInOrderWhenForced)
{
    auto terrain = MakeTerrain(16, false, [](int32_t, int32_t) { return uint16_t(7); });
    terrain->MarkChanged((1u << C3dHeightField::kTrackElevations) | (1u << C3dHeightField::kTrackClipMax));
    bool changed = false;
    // Without force, a track that has no keys yet gets none. The change has to stay pending, since
    // the forced call below still finds it.
    ASSERT_EQ(terrain->KeyChanges(3, changed, {}), 0);
    EXPECT_EQ(terrain->TimelineKeyCount(C3dHeightField::kTrackElevations), 0u);
    ASSERT_EQ(terrain->KeyChanges(3, changed, {.force = true}), 0);
    EXPECT_EQ(terrain->TimelineKeyCount(C3dHeightField::kTrackElevations), 1u);
    EXPECT_EQ(terrain->TimelineKeyCount(C3dHeightField::kTrackClipMax), 1u);
    EXPECT_EQ(terrain->PendingChanges(), 0u);
    // Counts all tracks, with or without keys, so valid track numbers run from 0 to 11.
    EXPECT_EQ(terrain->TimelineCount(), 12);
}

TEST_F(HeightFieldAnimation, TrackNamesComeFromTheTerrainListOfTheShippedFile)
{
    // Names come from descriptions shared by all terrains, so they must be loaded before
    // TimelineName is asked. The inner block destroys the terrain and the text before they are
    // freed.
    ASSERT_EQ(LoadTimelineDescriptions("data/"), 0);
    {
        auto terrain = MakeTerrain(16, false, [](int32_t, int32_t) { return uint16_t(7); });
        CMemBlock text(4, CMemPool::Objects());
        const std::pair<int32_t, const char*> names[]
            = {{C3dHeightField::kTrackGradientShift, "Colour shift"},
                {C3dHeightField::kTrackElevations, "Elevation map"},
                {C3dHeightField::kTrackClipMax, "High clip limit"}};
        for (const auto& [track, name] : names) {
            ASSERT_EQ(terrain->TimelineName(track, text), 0) << track;
            EXPECT_STREQ(text.Get(), name);
        }
        // 12 is the first number past the last track.
        EXPECT_EQ(terrain->TimelineName(12, text), kErrNotFound);
    }
    EXPECT_EQ(FreeTimelineDescriptions(), 0);
}

} // namespace
