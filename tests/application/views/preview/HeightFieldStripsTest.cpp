// The preview's height-field strips: the samples of each detail level, the ring of rows, the clip
// levels with their walls and lids, the symmetric kind's mirrored lower half, the display lists per
// level, and a strip buffer that cannot be made. Counts come from the recording context, shapes
// from OSMesa's pixels.
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/views/preview/HeightStripBuffer.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/ArgbSurface.h"
#include "platform/sable/ContextBase.h"
#include "tests/application/views/preview/PreviewFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

using previewtest::CRecordingContext;
using previewtest::PreviewFixture;
using Strips = std::vector<std::vector<CSVertex>>;

// A slope with different steps per column and per row, so that swapped indices show: (1, 0) gives
// 1977 but (0, 1) gives 2291. Large grids wrap at 65536.
uint16_t Ramp(int32_t c, int32_t r)
{
    return uint16_t((1000 + c * 977 + r * 1291) % 65536);
}

// Puts height fields into a bare document and draws them through a recording context, so that
// tests can inspect strips, triangles and display list calls without pixels.
class HeightFieldStrips : public PreviewFixture {
protected:
    void SetUp() override
    {
        PreviewFixture::SetUp();
        UseBareDocument();
    }
    // The last of the lists first, first + 1 and first + 2 called.
    uint32_t LastCallOf(uint32_t first) const
    {
        // Searches from the newest call backwards and returns the offset 0, 1 or 2 from the first
        // list; with first 5 and calls 5, 7 the answer is 2. 99 means none of the three was
        // called.
        const std::vector<uint32_t>& called = Recording()->listsCalled;
        for (auto at = called.rbegin(); at != called.rend(); ++at)
            if (*at >= first && *at < first + 3)
                return *at - first;
        return 99;
    }
    // A terrain of n x n points at the origin, 4 units wide, its elevations from f.
    template<typename F> C3dHeightField* Terrain(int32_t n, bool symmetric, F f)
    {
        auto* terrain = static_cast<C3dHeightField*>(
            Add(symmetric ? &C3dHeightField::NewSymmetric : &C3dHeightField::New, 0, 0, 0));
        EXPECT_NE(terrain, nullptr);
        EXPECT_EQ(terrain->SetGridSize(n), kErrNone);
        {
            // The elevations are written only while the holder keeps the memory, row by row with
            // (c, r) at r * n + c. The block ends the hold before the field is placed.
            C3dHeightField::CMemHolder hold(*terrain, true);
            EXPECT_TRUE(hold.IsHeld());
            uint16_t* e = terrain->ElevationData();
            for (int32_t r = 0; r < n; ++r)
                for (int32_t c = 0; c < n; ++c)
                    e[r * n + c] = f(c, r);
        }
        C34Matrix placed;
        // Only the diagonal is changed: 4 / n makes the field 4 units wide for any n, and 1 /
        // 65535 makes the full elevation range 1 unit high.
        placed.m[0] = 4.0 / n;
        placed.m[4] = 1.0 / 65535;
        placed.m[8] = 4.0 / n;
        terrain->SetLinkMatrix(placed);
        return terrain;
    }
    // The terrain out of the next frames (hidden), the screen hidden and the recording emptied.
    void Retire(C3dHeightField* terrain)
    {
        // The terrain stays in the document, so without hiding it the next case of a loop would
        // draw it again. The logs of draw modes, array states and preparations are not emptied
        // here; a test that compares them across cases clears them itself.
        terrain->SetFlags(C3dObject::kHidden, true);
        ASSERT_EQ(HidePreviewScreen(), kErrNone);
        Recording()->strips.clear();
        Recording()->arrayStrips.clear();
        Recording()->triangles.clear();
    }
    // A 16 x 16 ramp at detail 8 with closed sides over the clip range 0 to 1, drawn once on kind 0.
    void DrawClosedOverTheFullRange()
    {
        // The detail is set before the first frame, because the strips are recorded while the
        // display lists are built.
        Details(8);
        C3dHeightField* terrain = Terrain(16, false, Ramp);
        terrain->m_ClosedSides = C3dHeightField::kAllSides;
        terrain->m_ClipMin = 0;
        terrain->m_ClipMax = 1;
        ShowOnRecording(0);
        ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    }
    // Every level of the draw parameters at r: each list then draws the same strips.
    void Details(int32_t r) { draw->m_nSelectedSegments = draw->m_nDragSegments = draw->m_nSegments = r; }
    // The grid columns and rows of the vertices drawn, for a grid of n.
    static std::set<int32_t> Columns(const Strips& strips, int32_t n)
    {
        // Vertices are recorded in grid units centred on the field, so adding n / 2 gives back the
        // column: for n = 20, x = -10 is column 0 and x = 9 is column 19.
        std::set<int32_t> columns;
        for (const auto& strip : strips)
            for (const CSVertex& v : strip)
                columns.insert(int32_t(std::lround(v.pos.x)) + n / 2);
        return columns;
    }
    static std::set<int32_t> Rows(const Strips& strips, int32_t n)
    {
        std::set<int32_t> rows;
        for (const auto& strip : strips)
            for (const CSVertex& v : strip)
                rows.insert(int32_t(std::lround(v.pos.z)) + n / 2);
        return rows;
    }
};

std::set<int32_t> Sequence(std::vector<int32_t> values)
{
    return std::set<int32_t>(values.begin(), values.end());
}

TEST(HeightFieldStripSamples, StepIsGridOverDetailAndTheFarEdgeIsReachedWhenItDivides)
{
    struct SCase {
        int32_t n, detail;
        std::vector<int32_t> samples;
    };
    // The step is n / detail in whole numbers, at least 1. For 20 at 8 it is 2, and the sample
    // that would fall on 20 becomes 19. For 26 at 8 it is 3, the next sample after 24 would be 27,
    // and the list ends at 24 without the edge 25. A detail above n gives step 1.
    const SCase cases[] = {
        {512, 8, {0, 64, 128, 192, 256, 320, 384, 448, 511}},
        {20, 8, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 19}},
        {19, 8, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}},
        {26, 8, {0, 3, 6, 9, 12, 15, 18, 21, 24}},
        {4, 4, {0, 1, 2, 3}},
        {4, 9, {0, 1, 2, 3}},
        {2, 8, {0, 1}},
        {1, 8, {0}},
    };
    for (const SCase& row : cases) {
        // The buffer has room for n + 2 samples and is filled with -1, then cut to the count
        // returned, so a count too high would expose a -1.
        std::vector<int32_t> got(size_t(row.n) + 2, -1);
        got.resize(size_t(C3dHeightField::StripSamples(row.n, row.detail, got.data())));
        EXPECT_EQ(got, row.samples) << row.n << " at " << row.detail;
    }
}

TEST_F(HeightFieldStrips, EachLevelSamplesItsStepAndTheLastPointOfEveryLine)
{
    struct SCase {
        int32_t n, detail;
        std::set<int32_t> samples;
    };
    // At detail 20 a grid of 20 has step 1, so every index is expected and the edge 19 must not be
    // repeated.
    std::vector<int32_t> all20(20);
    for (int32_t i = 0; i < 20; ++i)
        all20[size_t(i)] = i;
    const SCase cases[] = {
        {512, 8, Sequence({0, 64, 128, 192, 256, 320, 384, 448, 511})},
        {20, 20, Sequence(all20)},
        {20, 8, Sequence({0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 19})},
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.n);
        // All three levels get the same detail, so each list holds the same strips and the total
        // is three times one list.
        Details(row.detail);
        C3dHeightField* terrain = Terrain(row.n, false, Ramp);
        ShowOnRecording(0);
        ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
        const Strips& strips = Recording()->arrayStrips;
        ASSERT_FALSE(strips.empty());
        EXPECT_EQ(Columns(strips, row.n), row.samples);
        EXPECT_EQ(Rows(strips, row.n), row.samples);
        // One strip between each two sampled rows, in each of the three lists.
        EXPECT_EQ(strips.size(), 3 * (row.samples.size() - 1));
        // Each sample gives two vertices, one on either row, and the second vertex is column 0 of
        // the next sampled row. For 512 at 8 that is row 64: 1000 + 64 * 1291 wraps to 18088, and
        // the height is 18088 - 32767.5 = -14679.5.
        EXPECT_EQ(strips[0].size(), 2 * row.samples.size());
        // The heights are the elevations less half their range.
        EXPECT_EQ(strips[0][1].pos.y, float(Ramp(0, *std::next(row.samples.begin())) - 32767.5));
        // Takes this terrain out and empties the record, so the next case counts its own strips
        // alone.
        Retire(terrain);
    }
}

TEST_F(HeightFieldStrips, TheSymmetricLowerHalfRunsBackFromTheFarEdgeAsTheMirrorOfTheUpper)
{
    // A grid of 20 at detail 8 samples 11 rows, 0 to 18 in steps of 2 and then 19, which gives 10
    // strips for each half.
    Details(8);
    C3dHeightField* terrain = Terrain(20, true, Ramp);
    terrain->m_ClipMin = 0;
    terrain->m_ClipMax = 1;
    ShowOnRecording(0);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    const Strips& strips = Recording()->arrayStrips;
    // Per list: 10 strips over the 11 upper rows, then 10 over the lower rows 19, 18, 16, ..., 0.
    ASSERT_EQ(strips.size(), 3u * 20u);
    // The first lower strip adds its starting row and each strip its second row, so 10 strips
    // yield 11 rows. Adding 10, half the grid, turns z back into a row number.
    std::vector<int32_t> lowerRows;
    for (size_t k = 10; k < 20; ++k) {
        if (k == 10)
            lowerRows.push_back(int32_t(std::lround(strips[k][0].pos.z)) + 10);
        lowerRows.push_back(int32_t(std::lround(strips[k][1].pos.z)) + 10);
    }
    EXPECT_EQ(lowerRows, (std::vector<int32_t> {19, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0}));
    // Keeps the upper heights by their rounded grid position, so that the lower vertices can be
    // matched although they run in the opposite row order.
    std::map<std::pair<int32_t, int32_t>, float> upper;
    for (size_t k = 0; k < 10; ++k)
        for (const CSVertex& v : strips[k])
            upper[{int32_t(std::lround(v.pos.x)), int32_t(std::lround(v.pos.z))}] = v.pos.y;
    for (size_t k = 10; k < 20; ++k)
        for (const CSVertex& v : strips[k]) {
            // Each lower vertex must sit under an upper one with exactly the negated height;
            // negating a float does not round, so no tolerance is needed.
            const auto at = upper.find({int32_t(std::lround(v.pos.x)), int32_t(std::lround(v.pos.z))});
            ASSERT_NE(at, upper.end());
            EXPECT_EQ(v.pos.y, -at->second);
            // The faces turn downward.
            EXPECT_LE(v.normal.y, 0.0f);
        }
    for (size_t k = 0; k < 10; ++k)
        for (const CSVertex& v : strips[k])
            EXPECT_GE(v.normal.y, 0.0f);
}

TEST_F(HeightFieldStrips, TheFullClipRangeDrawsUnclippedWithoutLidsButWallsDownToTheLowLevel)
{
    // A grid of 16 at detail 8 has step 2 and the samples 0 to 14 and 15, hence 9 samples and 8
    // surface strips per list.
    DrawClosedOverTheFullRange();
    CRecordingContext* recording = Recording();
    EXPECT_EQ(recording->arrayStrips.size(), 3u * 8u);
    EXPECT_TRUE(recording->triangles.empty());
    // The clipped strips are the four walls of each list, 9 samples along each edge.
    ASSERT_EQ(recording->strips.size(), 3u * 4u);
    // The set is sorted, so its first element is the lowest wall vertex. Clip level 0 lies at (0 -
    // 0.5) * 65535 = -32767.5.
    std::set<float> heights;
    for (const auto& wall : recording->strips) {
        // A wall has two vertices for each of the 9 samples along its edge.
        EXPECT_EQ(wall.size(), 18u);
        for (const CSVertex& v : wall)
            heights.insert(v.pos.y);
    }
    EXPECT_EQ(*heights.begin(), -32767.5f);
    // Walls 32, 16, 8, 4 face -z, +z, -x, +x.
    const float facing[4][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};
    // Looks at the walls of the first list through the normal of their first vertex. The order of
    // the walls is part of what is checked.
    for (size_t w = 0; w < 4; ++w) {
        const CVector& n = recording->strips[w][0].normal;
        EXPECT_NEAR(n.x, facing[w][0], 1e-5);
        EXPECT_NEAR(n.y, facing[w][1], 1e-5);
        EXPECT_NEAR(n.z, facing[w][2], 1e-5);
    }
}

TEST_F(HeightFieldStrips, AHighClipWithClosedSidesLaysALidAtTheHighLevel)
{
    Details(8);
    // The height depends on the column alone and reaches 15 * 4369 = 65535, so the cut at 0.75
    // crosses it at column 0.75 * 15 = 11.25.
    C3dHeightField* terrain = Terrain(16, false, [](int32_t c, int32_t) { return uint16_t(c * 4369); });
    terrain->m_ClosedSides = C3dHeightField::kAllSides;
    terrain->m_ClipMin = 0.25;
    terrain->m_ClipMax = 0.75;
    ShowOnRecording(0);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    CRecordingContext* recording = Recording();
    // A surface that is really clipped is drawn through the other strip calls, so the array strips
    // used for the full range stay empty.
    EXPECT_TRUE(recording->arrayStrips.empty());
    ASSERT_FALSE(recording->triangles.empty());
    // The lid lies at 0.25 * 65535 = 16383.75, which a float holds exactly, so the heights can be
    // compared without a tolerance.
    const float high = float((0.75 - 0.5) * 65535);
    // Adds up the triangles' areas seen from above, half the cross product of two edges in x and
    // z. The absolute value makes the winding irrelevant, and a gap or an overlap in the lid would
    // change the sum.
    double area = 0;
    for (size_t i = 0; i + 2 < recording->triangles.size(); i += 3) {
        for (size_t k = i; k < i + 3; ++k) {
            EXPECT_EQ(recording->triangles[k].pos.y, high);
            EXPECT_EQ(recording->triangles[k].normal.y, 1.0f);
            // Only where the surface rises above the cut: columns past 11.25.
            EXPECT_GE(recording->triangles[k].pos.x + 8, 11.25f - 1e-3f);
        }
        const CPosition& a = recording->triangles[i].pos;
        const CPosition& b = recording->triangles[i + 1].pos;
        const CPosition& c = recording->triangles[i + 2].pos;
        area += std::fabs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z)) / 2;
    }
    // Columns 11.25 to 15 over rows 0 to 15, in each of the three lists.
    EXPECT_NEAR(area, 3 * 3.75 * 15, 1e-2);
}

TEST_F(HeightFieldStrips, TheDrawModeRebuildsAllListsAndTheDetailOnlyChoosesOne)
{
    // The three details differ, and the lists stand in this order: offset 0 for a selected field,
    // 1 while dragging, 2 otherwise.
    draw->m_nSelectedSegments = 12;
    draw->m_nDragSegments = 4;
    draw->m_nSegments = 6;
    C3dHeightField* terrain = Terrain(24, false, Ramp);
    ShowOnRecording(0);
    CRecordingContext* recording = Recording();
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    // Taken after the first frame, when the lists exist; the later frames must leave both this
    // count and the number of recorded strips as they are.
    const int32_t made = recording->listsMade;
    const uint32_t first = terrain->DisplayLists();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(LastCallOf(first), 2u);
    const size_t strips = recording->arrayStrips.size();
    // The argument true asks for the frame during a drag, which must call the list at offset 1.
    ASSERT_EQ(RenderPreviewScreen(true), kErrNone);
    EXPECT_EQ(LastCallOf(first), 1u);
    // Selecting the field changes only which list is called; nothing may be rebuilt.
    terrain->SetFlags(C3dObject::kSelected, true);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    EXPECT_EQ(LastCallOf(first), 0u);
    EXPECT_EQ(recording->listsMade, made);
    EXPECT_EQ(recording->arrayStrips.size(), strips);
    // A new draw mode does make the lists out of date. The count grows by 1 and not by 3, so the
    // three lists are made as one group.
    ASSERT_EQ(SetPreviewDrawMode(4), kErrNone);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    EXPECT_EQ(recording->listsMade, made + 1);
    EXPECT_EQ(terrain->DisplayMode(), 4);
    EXPECT_GT(recording->arrayStrips.size(), strips);
}

TEST_F(HeightFieldStrips, EveryStripAndWallIsDrawnFromItsFinishedVerticesOnceTheSurfaceIsPrepared)
{
    DrawClosedOverTheFullRange();
    CRecordingContext* recording = Recording();
    ASSERT_NE(Screen()->Strips(), nullptr);
    // Per list four walls and eight strips, each right before it is drawn, each from the two rows of
    // 9 samples written or updated since the last preparation; the lid array is never prepared.
    const auto& prepared = recording->prepared;
    // Four walls and eight strips in each of three lists make 36 preparations, and every recorded
    // strip must have one.
    ASSERT_EQ(prepared.size(), 3u * 12u);
    EXPECT_EQ(recording->strips.size() + recording->arrayStrips.size(), prepared.size());
    for (size_t k = 0; k < prepared.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(prepared[k].array, Screen()->Strips()->m_pSurface);
        EXPECT_EQ(prepared[k].changed, 18);
        // Preparation k must happen when exactly k strips have been drawn. If the rows were
        // prepared together at the start, the later entries would show too few strips before them.
        EXPECT_EQ(prepared[k].stripsBefore, k);
    }
}

TEST_F(HeightFieldStrips, AnOpenFieldIsDrawnInTheDrawModesSecondFormWithTheStateSwitchOff)
{
    struct SCase {
        const char* what;
        int32_t kind;
        bool symmetric;
        uint32_t sides;
        bool open;
    };
    // A field is open only without closed sides and without the mirrored half; the two other rows
    // each break one of these conditions.
    const SCase cases[] = {
        {"open", 0, false, 0, true},
        {"closed sides", 0, false, C3dHeightField::kAllSides, false},
        {"symmetric", 0, true, 0, false},
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.what);
        Details(8);
        C3dHeightField* terrain = Terrain(16, row.symmetric, Ramp);
        terrain->m_ClosedSides = row.sides;
        terrain->m_ClipMin = 0;
        terrain->m_ClipMax = 1;
        ShowOnRecording(row.kind);
        CRecordingContext* recording = Recording();
        // Emptied after the screen is shown and before the frame, so only what the drawing itself
        // does is compared.
        recording->drawModes.clear();
        recording->arrayStates.clear();
        const int32_t mode = recording->DrawMode();
        ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
        ASSERT_FALSE(recording->arrayStates.empty());
        for (const bool on : recording->arrayStates)
            EXPECT_EQ(on, !row.open);
        // Each of the three lists switches to the second form and back.
        int32_t switched = 0;
        // Looks for neighbouring entries mode * 10 and mode * 10 + 1; with draw mode 4 that would
        // be 40 followed by 41. Entries from anything else in the log are passed over.
        for (size_t i = 0; i + 1 < recording->drawModes.size(); ++i)
            if (recording->drawModes[i] == mode * 10 && recording->drawModes[i + 1] == mode * 10 + 1)
                ++switched;
        EXPECT_EQ(switched, row.open ? 3 : 0);
        // The mode has to be back at its old value, or objects drawn afterwards would inherit the
        // second form.
        EXPECT_EQ(recording->DrawMode(), mode);
        Retire(terrain);
    }
}

TEST_F(HeightFieldStrips, AHiddenWireframeFieldDrawsNothing)
{
    C3dHeightField* terrain = Terrain(16, false, Ramp);
    // The flag takes effect before any list is made, so the field must end the frame without
    // display lists as well as without strips.
    terrain->SetFlags(C3dObject::kHideWireframe, true);
    ShowOnRecording(0);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    EXPECT_TRUE(Recording()->arrayStrips.empty());
    EXPECT_EQ(terrain->DisplayLists(), 0u);
}

TEST_F(HeightFieldStrips, AStripBufferThatCannotBeMadeReports9AndTheFieldIsNotDrawn)
{
    C3dHeightField* terrain = Terrain(16, false, Ramp);
    ShowOnRecording(0);
    // Lets one more array be made and then fails, so the strip buffer cannot be completed. The
    // frame must return the error and keep neither a partial buffer nor display lists.
    Recording()->arraysLeft = 1;
    EXPECT_EQ(RenderPreviewScreen(false), kErrMemory);
    EXPECT_EQ(Screen()->Strips(), nullptr);
    EXPECT_TRUE(Recording()->arrayStrips.empty());
    EXPECT_EQ(terrain->DisplayLists(), 0u);
    // The next show makes it; a larger grid makes it anew.
    Recording()->arraysLeft = -1;
    // The earlier failure must not stick: once arrays can be made again, showing the screen and
    // drawing succeed with the same terrain.
    ASSERT_EQ(ShowPreviewScreen(), kErrNone);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    ASSERT_NE(Screen()->Strips(), nullptr);
    // The buffer is sized by the grid, here 16 points, so a grid of 40 needs a larger one.
    EXPECT_EQ(Screen()->Strips()->m_nCount, 16);
    ASSERT_EQ(terrain->SetGridSize(40), kErrNone);
    {
        C3dHeightField::CMemHolder hold(*terrain, true);
        uint16_t* e = terrain->ElevationData();
        for (int32_t i = 0; i < 40 * 40; ++i)
            e[i] = uint16_t(i);
    }
    // Marks the lists out of date after the elevations were rewritten, so the next frame builds
    // them again and with them the larger buffer.
    terrain->SetDisplayStale(true);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    EXPECT_EQ(Screen()->Strips()->m_nCount, 40);
    EXPECT_TRUE(Screen()->Strips()->IsValid());
}

TEST_F(HeightFieldStrips, OddGridSizesKeepEveryStripInsideTheGrid)
{
    // Covers a single point, the smallest grid with an interval, an odd and an even small size,
    // and a size just past a power of two, where whole-number steps and half widths round
    // differently.
    for (const int32_t n : {1, 2, 19, 20, 513}) {
        for (const bool symmetric : {false, true}) {
            SCOPED_TRACE(n);
            Details(8);
            C3dHeightField* terrain = Terrain(n, symmetric, Ramp);
            terrain->m_ClosedSides = C3dHeightField::kAllSides;
            // Both levels cut into the elevation range, so the clipping, the walls and the lids
            // take part and not just the plain strips.
            terrain->m_ClipMin = 0.2;
            terrain->m_ClipMax = 0.8;
            ShowOnRecording(0);
            ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
            for (const Strips* all : {&Recording()->strips, &Recording()->arrayStrips})
                for (const auto& strip : *all) {
                    // No strip may exceed two vertices per grid point and one further pair.
                    EXPECT_LE(strip.size(), size_t(2 * n + 2));
                    for (const CSVertex& v : strip) {
                        // n / 2 is cut to a whole number: for n = 19 it is 9, so x runs from -9 to
                        // 9 and the columns from 0 to 18. For n = 1 every x must be 0.
                        EXPECT_GE(v.pos.x + float(n / 2), 0.0f);
                        EXPECT_LE(v.pos.x + float(n / 2), float(n - 1));
                    }
                }
            Retire(terrain);
        }
    }
}

TEST_F(HeightFieldStrips, ASymmetricFieldSeenFromTheSideIsItsOwnMirrorBelowHeightZero)
{
    Details(16);
    // A round hill with its centre between the middle points. It falls to 0 about 16.3 points out,
    // so the corners would go negative; the limit at 0 is needed because converting a negative
    // double to uint16_t is undefined.
    C3dHeightField* terrain = Terrain(32, true, [](int32_t c, int32_t r) {
        const double dx = c - 15.5, dz = r - 15.5;
        return uint16_t(std::max(0.0, 40000.0 - 150.0 * (dx * dx + dz * dz)));
    });
    terrain->m_ClipMin = 0;
    terrain->m_ClipMax = 1;
    C34Matrix placed;
    placed.m[0] = 6.0 / 32;
    placed.m[4] = 3.0 / 65535;
    placed.m[8] = 6.0 / 32;
    terrain->SetLinkMatrix(placed);
    // Drops the recording context's maker, since this test reads real pixels. The renderer is
    // selected, the screen shown and the frame drawn in that order.
    CPreviewScreen::SetContextMaker(nullptr);
    ASSERT_EQ(SelectPreviewRenderer(0), kErrNone);
    ASSERT_EQ(ShowPreviewScreen(), kErrNone);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    const CArgbSurface* surface = Surface();
    ASSERT_NE(surface, nullptr);
    // The corner pixel serves as the background colour, which relies on the hill not reaching the
    // corner.
    const uint32_t background = surface->Pixel(0, 0);
    int32_t covered = 0;
    for (int32_t x = 0; x < kWidth; ++x) {
        int32_t above = 0, below = 0;
        for (int32_t y = 0; y < kHeight / 2; ++y) {
            // Counts the covered pixels of one column in the upper half and, from the bottom edge
            // up, in the lower half. One pixel of difference is allowed for how edges fall on the
            // pixel grid.
            above += surface->Pixel(x, y) != background ? 1 : 0;
            below += surface->Pixel(x, kHeight - 1 - y) != background ? 1 : 0;
        }
        EXPECT_NEAR(above, below, 1) << "column " << x;
        covered += above;
    }
    // An empty picture would be symmetric too, so a minimum of covered pixels is required.
    EXPECT_GT(covered, 100);
}

} // namespace
