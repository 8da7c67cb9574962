/*
 * Checks the channel erosion of height grids, first step by step and then as whole runs. A path is
 * traced downhill through the grid, deepened, smoothed and carved back with banks; the early tests
 * call one of these steps on a small grid or a hand-made path, and the later ones call
 * ErodeElevations, which alters the grid in place. Randomness comes from a CRand15 passed by
 * reference, so a test fixes its outcome by the seed and by the order of draws. Only the last test
 * uses the shared seed and the clock, which the fixture puts back.
 */
#include "application/terrain/elevation/ElevationErosion.h"

#include "framework/foundation/Random.h"
#include "framework/foundation/RndSeed.h"
#include "framework/foundation/Timer.h"
#include "tests/application/terraineditor/ElevationGrids.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Rolling hills with a slope, so that channels run some way.
Grid Hills(int32_t n)
{
    // Heights have to fit uint16_t. The waves keep them between 9000 and 51000, and the slope adds
    // at most 63 x 40 = 2520 on the largest grid used here, 64. The factor 6.283 is close to a
    // full turn, so the waves nearly meet across the wrapped edges; the slope leaves a step
    // between the last row and the first.
    return GridOf(n, [n](int32_t r, int32_t c) {
        const double x = double(c) / n * 6.283;
        const double y = double(r) / n * 6.283;
        return uint16_t(30000 + 12000 * std::sin(x * 2) * std::cos(y) + 9000 * std::sin(y * 3 + x) + r * 40);
    });
}

// A path of last + 1 points spread over a 32 x 32 grid three cells apart, so that no point is another's
// neighbour.
SErosionPath SpreadPath(int32_t last, int32_t height)
{
    // Points go eight to a row. On a 32 x 32 grid last may be at most 79, whose y is 2 + 3 x 9 =
    // 29; longer paths are meant only for functions that take no grid.
    SErosionPath path;
    path.last = last;
    for (int32_t i = 0; i <= last; ++i)
        path.points[i] = {2 + 3 * (i % 8), 2 + 3 * (i / 8), height};
    return path;
}

uint32_t g_clock = 0;
// SetClock takes a plain function, so the time it reports has to live in a global.
uint32_t TestClock()
{
    return g_clock;
}

// The shared seed and the clock as a test left them.
class ElevationErosion : public testing::Test {
protected:
    // Runs after a failed assertion as well, so that neither the test clock nor a changed seed
    // reaches the next test.
    ~ElevationErosion() override
    {
        CTimer::SetClock(nullptr);
        CRandom::gs = m_seed;
    }

    // Copied when the fixture is built, before the test body runs; GoogleTest builds a new fixture
    // for each test.
    CRndSeed m_seed = CRandom::gs;
};

TEST_F(ElevationErosion, CursorStepsTheEightDirectionsAndWrapsAtTheEdges)
{
    const int32_t n = 8;
    const Grid grid = GridOf(n, [](int32_t r, int32_t c) { return uint16_t(r * 100 + c); });
    struct Row {
        int32_t direction;
        int32_t x;
        int32_t y;
    };
    // Direction 0 is +x, and each further one turns 45 degrees towards +y: 2 is +y, 4 is -x, 6 is
    // -y. The odd ones are the diagonals.
    for (const Row& row : {Row {0, 4, 3}, Row {1, 4, 4}, Row {2, 3, 4}, Row {3, 2, 4}, Row {4, 2, 3},
             Row {5, 2, 2}, Row {6, 3, 2}, Row {7, 4, 2}}) {
        SErosionPoint cursor {3, 3, 0};
        StepErosionCursor(grid.data(), n, cursor, row.direction);
        EXPECT_EQ(cursor.x, row.x) << row.direction;
        EXPECT_EQ(cursor.y, row.y) << row.direction;
        // The step also loads the height of the new cell. As r * 100 + c differs for each cell,
        // this shows that y picks the row and x the column.
        EXPECT_EQ(cursor.h, row.y * 100 + row.x);
    }
    SErosionPoint corner {0, 0, 0};
    // Direction 5 is -x, -y, so both coordinates wrap from 0 to 7 and the height is 707. Direction
    // 1 then wraps them back.
    StepErosionCursor(grid.data(), n, corner, 5);
    EXPECT_EQ(corner.x, n - 1);
    EXPECT_EQ(corner.y, n - 1);
    EXPECT_EQ(corner.h, 707);
    StepErosionCursor(grid.data(), n, corner, 1);
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.y, 0);
}

TEST_F(ElevationErosion, RandomBelowDrawsOnlyForAPositiveChance)
{
    CRand15 rng(5);
    // A chance of 0 or less must not use up a draw, or the draws that follow would shift and
    // seeded results would change.
    EXPECT_FALSE(RandomBelow(0, rng));
    EXPECT_FALSE(RandomBelow(-4, rng));
    EXPECT_EQ(rng.state, 5u);
    EXPECT_TRUE(RandomBelow(32768, rng));
    EXPECT_EQ(rng.state, Advanced(5, 1).state);
    int32_t below = 0;
    for (int32_t i = 0; i < 32768; ++i)
        below += RandomBelow(3270, rng);
    // 32768 draws at 3270 in 32768 give 3270 hits on average with a deviation of about 54, so 300
    // is a wide margin. The seed is fixed, so the count repeats from run to run.
    EXPECT_NEAR(below, 3270, 300);
}

TEST_F(ElevationErosion, PathsNeverClimbAndStayInTheBand)
{
    const int32_t n = 64;
    CRand15 rng(17);
    int32_t longest = 0;
    for (int32_t start = 0; start < 400; ++start) {
        // Smooth hills give long paths and random grids rough ones, in turn.
        const Grid grid = start % 2 ? Hills(n) : RandomGrid(n, uint32_t(start));
        SErosionPath path;
        const int32_t lo = 8000;
        const int32_t hi = 50000;
        TraceErosionPath(grid.data(), n, (start * 7) % n, (start * 13) % n, path, lo, hi, rng);
        ASSERT_GE(path.last, 0);
        ASSERT_LE(path.last, SErosionPath::kMaxLast);
        // Starts at 1 because the start point may lie outside the band. The lower limit is
        // exclusive and the upper one inclusive.
        for (int32_t i = 1; i <= path.last; ++i) {
            const SErosionPoint& p = path.points[i];
            const SErosionPoint& q = path.points[i - 1];
            ASSERT_LE(p.h, q.h);
            ASSERT_GT(p.h, lo);
            ASSERT_LE(p.h, hi);
            ASSERT_EQ(p.h, At(grid, n, p.y, p.x));
            // Neighbours, across the wrapped edges too.
            ASSERT_LE(std::min(std::abs(p.x - q.x), n - std::abs(p.x - q.x)), 1);
            ASSERT_LE(std::min(std::abs(p.y - q.y), n - std::abs(p.y - q.y)), 1);
        }
        longest = std::max(longest, path.last);
    }
    // Guards the checks above, which would pass without testing anything if every path ended at
    // its start.
    EXPECT_GT(longest, 8);
}

// The first stream, from seed 1 on, whose first draws pass the test.
CRand15 StreamWhere(const std::function<bool(const int32_t* draws)>& test)
{
    // The search has no upper limit, so the test has to be one that some seed can meet; an
    // impossible one would loop forever.
    for (uint32_t seed = 1;; ++seed) {
        CRand15 rng(seed);
        int32_t draws[6];
        for (int32_t& d : draws)
            d = rng.Next();
        // Returns a new stream from the same seed, because rng has already moved six draws on.
        if (test(draws))
            return CRand15(seed);
    }
}

TEST_F(ElevationErosion, AStepTakesTheLowestAxisNeighbourUnlessADrawLetsADiagonalInOrTurns)
{
    // One step draws for the diagonals 1, 3, 5 and 7, then once or twice for the turn.
    const auto noDiagonal
        = [](const int32_t* d) { return d[0] >= 6540 && d[1] >= 6540 && d[2] >= 6540 && d[3] >= 6540; };
    const int32_t n = 16;
    Grid grid = FlatGrid(n, 50000);
    // The diagonal is the lower of the two, so a step that ignored the draws would go to 100
    // instead of 200. The other neighbours stay at 50000, level with the start.
    grid[size_t(5 * n + 6)] = 200; // direction 0 from (5, 5)
    grid[size_t(6 * n + 6)] = 100; // direction 1
    SErosionPath path;
    // A diagonal is let in by a draw below 6540 and a turn happens on one below 3270. Six draws
    // cover the longest step: four for the diagonals and two for the turn.
    CRand15 straight
        = StreamWhere([&](const int32_t* d) { return noDiagonal(d) && d[4] >= 3270 && d[5] >= 3270; });
    TraceErosionPath(grid.data(), n, 5, 5, path, 0, 65535, straight);
    ASSERT_GE(path.last, 1);
    EXPECT_EQ(path.points[1].h, 200);
    CRand15 diagonal = StreamWhere([](const int32_t* d) {
        return d[0] < 6540 && d[1] >= 6540 && d[2] >= 6540 && d[3] >= 6540 && d[4] >= 3270 && d[5] >= 3270;
    });
    TraceErosionPath(grid.data(), n, 5, 5, path, 0, 65535, diagonal);
    ASSERT_GE(path.last, 1);
    EXPECT_EQ(path.points[1].h, 100);

    // Turning one direction on (to 1) or back (to 7) from the choice 0.
    grid[size_t(6 * n + 6)] = 30000;
    // Direction 7 from (5, 5). Both diagonals now lie above the 200 at direction 0 and below the
    // start, so only a turn leads to them and the step still goes down.
    grid[size_t(4 * n + 6)] = 40000;
    // Nothing is asked of d[5]: once the first turn draw succeeds, the second is not made.
    CRand15 on = StreamWhere([&](const int32_t* d) { return noDiagonal(d) && d[4] < 3270; });
    TraceErosionPath(grid.data(), n, 5, 5, path, 0, 65535, on);
    ASSERT_GE(path.last, 1);
    EXPECT_EQ(path.points[1].h, 30000);
    CRand15 back
        = StreamWhere([&](const int32_t* d) { return noDiagonal(d) && d[4] >= 3270 && d[5] < 3270; });
    TraceErosionPath(grid.data(), n, 5, 5, path, 0, 65535, back);
    ASSERT_GE(path.last, 1);
    EXPECT_EQ(path.points[1].h, 40000);
    EXPECT_EQ(path.points[1].x, 6);
    EXPECT_EQ(path.points[1].y, 4);
}

TEST_F(ElevationErosion, FlatGroundOrAnEmptyBandEndsEveryPathAtOnce)
{
    const int32_t n = 16;
    const Grid flat = FlatGrid(n, 4000);
    CRand15 rng(3);
    SErosionPath path;
    TraceErosionPath(flat.data(), n, 5, 5, path, 0, 65535, rng);
    EXPECT_EQ(path.last, 5); // the sixth flat candidate passes the flat limit
    const Grid hills = Hills(n);
    // No height is both above 0 and at most 0, so no neighbour qualifies. The start is still
    // recorded with its height.
    TraceErosionPath(hills.data(), n, 5, 5, path, 0, 0, rng);
    EXPECT_EQ(path.last, 0);
    EXPECT_EQ(path.points[0].h, At(hills, n, 5, 5));
}

TEST_F(ElevationErosion, DeepeningCutsTheMiddleDeepestAndNeverBelowTheEnd)
{
    SErosionPath path = SpreadPath(40, 0);
    for (int32_t i = 0; i <= 40; ++i)
        path.points[i].h = 60000 - 1000 * i;
    DeepenErosionPath(path, 200);
    // The first point loses 32 x (64 >> 6); the last keeps its height.
    EXPECT_EQ(path.points[0].h, 60000 - 32);
    // The cut is 32 x (amount >> 6), where the amount starts at 64 and has grown by the 200 passed
    // in. 264 >> 6 is 4, so this point loses 128 and ends at 58872.
    EXPECT_EQ(path.points[1].h, 59000 - 32 * (264 >> 6));
    EXPECT_EQ(path.points[40].h, 20000);
    for (int32_t i = 0; i <= 40; ++i)
        EXPECT_GE(path.points[i].h, 20000);

    CRand15 rng(23);
    for (int32_t trial = 0; trial < 50; ++trial) {
        // last runs from 0 to 320, so single-point paths occur too, and the point array has to
        // hold 321.
        SErosionPath random = SpreadPath(rng.Next() % 321, 0);
        for (int32_t i = 0; i <= random.last; ++i)
            random.points[i].h = rng.Next() * 2;
        const int32_t end = random.points[random.last].h;
        DeepenErosionPath(random, rng.Next() % 2000);
        // The random heights need not fall along the path. A point that began lower than the end
        // therefore has to come back raised to at least the end's height.
        for (int32_t i = 0; i <= random.last; ++i)
            ASSERT_GE(random.points[i].h, end);
        EXPECT_EQ(random.points[random.last].h, end);
    }
}

TEST_F(ElevationErosion, DeepCutsStopAtTheLastPoint)
{
    SErosionPath path = SpreadPath(30, 0);
    for (int32_t i = 0; i <= 30; ++i)
        path.points[i].h = 1000 + 10 * (30 - i);
    DeepenErosionPath(path, 30000);
    // After the first point's cut of 32 every cut reaches the end's height.
    EXPECT_EQ(path.points[0].h, 1300 - 32);
    // The second cut would already be 32 x (30064 >> 6) = 15008, far more than the 290 this point
    // stands above the end.
    for (int32_t i = 1; i <= 30; ++i)
        EXPECT_EQ(path.points[i].h, 1000) << i;
}

TEST_F(ElevationErosion, SmoothingPullsEachPointTowardsTheNextTwo)
{
    SErosionPath path = SpreadPath(3, 0);
    const int32_t heights[] = {800, 400, 0, 1200};
    for (int32_t i = 0; i <= 3; ++i)
        path.points[i].h = heights[i];
    // Each height becomes (2 x own + next + the one after) >> 2. Working forwards, both later
    // heights are still the old ones. Point 2 has only one successor, so the last height counts
    // twice, and the last point itself does not change.
    SmoothErosionPath(path);
    EXPECT_EQ(path.points[0].h, (1600 + 400 + 0) >> 2);
    EXPECT_EQ(path.points[1].h, (800 + 0 + 1200) >> 2);
    EXPECT_EQ(path.points[2].h, (0 + 1200 + 1200) >> 2);
    EXPECT_EQ(path.points[3].h, 1200);
}

TEST_F(ElevationErosion, BanksStartOnlyOnPathsOfMoreThan21Points)
{
    const int32_t n = 32;
    const Grid ground = FlatGrid(n, 10000);
    // 21 points: the channel is written, no bank.
    Grid short21 = ground;
    // The two n - 1 arguments are the last valid column and row, not the size.
    CarveErosionPath(short21.data(), n - 1, n - 1, SpreadPath(20, 1000));
    int32_t written = 0;
    for (const uint16_t v : short21) {
        ASSERT_TRUE(v == 10000 || v == 1000);
        written += v == 1000;
    }
    // The points are three cells apart, so no two share a cell and the count equals the number of
    // points.
    EXPECT_EQ(written, 21);

    // 22 points: banks from index 11 on, weighted (i - 10) / 54.
    Grid long22 = ground;
    const SErosionPath path = SpreadPath(21, 1000);
    CarveErosionPath(long22.data(), n - 1, n - 1, path);
    for (int32_t i = 0; i <= 21; ++i) {
        const SErosionPoint& p = path.points[i];
        // A bank moves from the ground towards the channel by its weight, and the result is
        // truncated. For i = 11 that is 10000 - 9000 / 54 = 9833.3, so 9833. With three cells
        // between points, no bank cell is written twice.
        const uint16_t bank = i <= 10 ? 10000 : uint16_t((i - 10) / 54.0 * (1000.0 - 10000.0) + 10000.0);
        EXPECT_EQ(At(long22, n, p.y, p.x), 1000);
        EXPECT_EQ(At(long22, n, p.y, p.x + 1), bank) << i;
        EXPECT_EQ(At(long22, n, p.y, p.x - 1), bank) << i;
        EXPECT_EQ(At(long22, n, p.y + 1, p.x), bank) << i;
        EXPECT_EQ(At(long22, n, p.y - 1, p.x), bank) << i;
    }
    EXPECT_EQ(At(long22, n, path.points[11].y, path.points[11].x + 1), 10000 - 167);
}

TEST_F(ElevationErosion, CarvingKeepsPointsAndBanksInsideTheGrid)
{
    const int32_t n = 8;
    Grid grid = FlatGrid(n, 5000);
    SErosionPath path;
    path.last = 40;
    for (int32_t i = 0; i <= 40; ++i)
        path.points[i] = {i % 2 == 0 ? -3 : 40, i % 3 == 0 ? 99 : -1, 70000};
    // Coordinates are clamped to 0..7: (-3, -1) lands on the first cell and (40, 99) on the last.
    // The height stops at 65535, where narrowing 70000 to uint16_t would leave 4464. With 41
    // points there are banks as well, and beside a corner they would fall outside the array.
    CarveErosionPath(grid.data(), n - 1, n - 1, path);
    EXPECT_EQ(At(grid, n, 0, 0), 65535);
    EXPECT_EQ(At(grid, n, n - 1, n - 1), 65535);
}

TEST_F(ElevationErosion, FlatGroundAndAnEmptyBandErodeNothing)
{
    const int32_t n = 32;
    Grid flat = FlatGrid(n, 20000);
    CRand15 rng(1);
    // On level ground the points of a path all have the height of its end, and no cut goes below
    // the end.
    ErodeElevations(flat.data(), n, nullptr, 300, 200, 0, 65535, rng);
    EXPECT_EQ(flat, FlatGrid(n, 20000));
    const Grid hills = Hills(n);
    Grid grid = hills;
    ErodeElevations(grid.data(), n, nullptr, 300, 200, 0, 0, rng);
    EXPECT_EQ(grid, hills);
}

TEST_F(ElevationErosion, ChannelsCutIntoHillsRepeatablyFromASeed)
{
    const int32_t n = 64;
    const Grid hills = Hills(n);
    Grid first = hills;
    CRand15 a(77);
    ErodeElevations(first.data(), n, nullptr, 200, 200, 0, 65535, a);
    Grid second = hills;
    // The same seed as a, so both runs make the same draws; a draw added or left out on one side
    // would part the grids.
    CRand15 b(77);
    ErodeElevations(second.data(), n, nullptr, 200, 200, 0, 65535, b);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, hills);
    // Channels cut into the ground and their banks follow them down.
    int64_t before = 0;
    int64_t after = 0;
    for (size_t i = 0; i < hills.size(); ++i) {
        before += hills[i];
        after += first[i];
    }
    EXPECT_LT(after, before);
}

TEST_F(ElevationErosion, AStartPointKeepsChannelsNearIt)
{
    const int32_t n = 64;
    // A bowl falling towards its middle row: channels from the start run down to it and stay close by.
    const Grid bowl
        = GridOf(n, [](int32_t r, int32_t c) { return uint16_t(20000 + std::abs(r - 40) * 400 + c * 3); });
    Grid grid = bowl;
    // Start rows count from the opposite edge: 63 - 10 = 53.
    const SErosionStart start {20, 10}; // picture row 10 is grid row 53
    CRand15 rng(9);
    ErodeElevations(grid.data(), n, &start, 50, 100, 0, 65535, rng);
    // Only rows are bounded. A row towards the middle falls by 400 and a column by just 3, so a
    // channel drops to row 40 first and may then follow it a long way.
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
            if (At(grid, n, r, c) != At(bowl, n, r, c)) {
                ASSERT_GE(r, 30) << r << ", " << c;
                ASSERT_LE(r, 58) << r << ", " << c;
            }
    EXPECT_NE(grid, bowl);
}

TEST_F(ElevationErosion, SmallGridsErodeNothingAndStayInsideTheirArrays)
{
    CRand15 rng(2);
    // Grids smaller than 8 are left alone altogether, whether or not the size is a power of two.
    for (const int32_t n : {1, 2, 4, 5, 7}) {
        const Grid before = RandomGrid(n, 3);
        Grid grid = before;
        ErodeElevations(grid.data(), n, nullptr, 50, 200, 0, 65535, rng);
        EXPECT_EQ(grid, before) << n;
    }
    // Starts far outside the grid are accepted. No heights are expected from these runs; a stray
    // access would show as a crash or in a memory checker.
    const SErosionStart corners[] = {{0, 0}, {-32768, 32767}, {32767, -32768}, {7, 7}};
    for (const int32_t n : {8, 16}) {
        Grid grid = RandomGrid(n, uint32_t(n));
        ErodeElevations(grid.data(), n, nullptr, 300, 500, 0, 65535, rng);
        for (const SErosionStart& start : corners)
            ErodeElevations(grid.data(), n, &start, 100, 500, 0, 65535, rng);
    }
}

TEST_F(ElevationErosion, EveryRunReseedsTheSharedSeedFromTheClock)
{
    CTimer::SetClock(TestClock);
    g_clock = 123456;
    Grid grid = Hills(16);
    // This overload takes no stream and seeds the shared one from the clock, even with 0 as the
    // fourth argument. Nothing is eroded then, so the whole seed can be compared with a new one.
    ErodeElevations(grid.data(), 16, nullptr, 0, 200, 0, 65535);
    EXPECT_EQ(CRandom::gs.value, CRndSeed(123456u).value);
    EXPECT_EQ(CRandom::gs.offsets, CRndSeed(123456u).offsets);
    g_clock = 42;
    ErodeElevations(grid.data(), 16, nullptr, 10, 200, 0, 65535);
    // With 10 the run may have drawn from the seed since, so only the offsets are compared.
    EXPECT_EQ(CRandom::gs.offsets, CRndSeed(42u).offsets);
}

} // namespace
