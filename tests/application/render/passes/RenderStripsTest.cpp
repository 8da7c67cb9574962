// The picture rendered in strips, as Export Render writes it: the same rows on every worker count and
// band height, the pass's picture where the two are meant to agree (the anti-aliasing test takes
// nothing from beyond the edge, and a turned picture compares other neighbours), and what the sink
// is told: every traced pixel in order, a stop that goes on or ends, a row it refuses.
#include "application/render/passes/RenderStrips.h"

#include "application/render/3dEnvParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/passes/AntiAlias.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/render/threads/ThreadedRenderFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

namespace {

// Keeps the rows handed on and checks that the traced pixels come one by one in output order.
class CStripCollector : public CStripSink {
public:
    explicit CStripCollector(int32_t width)
        : m_width(width)
    {
    }

    int32_t TakeRow(const uint32_t* pixels, int32_t row) override
    {
        inOrder = inOrder && row == int32_t(rows.size());
        if (rows.empty())
            tracedAtFirstRow = traced;
        rows.emplace_back(pixels, pixels + m_width);
        rowAfterAnEnd = rowAfterAnEnd || ended;
        if (row == refusedRow) {
            ended = true;
            return kErrDiskFull;
        }
        return kErrNone;
    }
    bool Traced(uint32_t done, int32_t row, int32_t column) override
    {
        const int32_t i = int32_t(done) - 1;
        inOrder = inOrder && done == traced + 1 && row == i / m_width && column == i % m_width;
        traced = done;
        tracedAfterAnEnd = tracedAfterAnEnd || ended;
        return stopAt.count(done) != 0;
    }
    int32_t Stopped() override
    {
        ++stops;
        ended = answer != kErrNone;
        return answer;
    }
    // The rows as one picture, row after row.
    std::vector<uint32_t> Words() const
    {
        std::vector<uint32_t> words;
        for (const auto& row : rows)
            words.insert(words.end(), row.begin(), row.end());
        return words;
    }

    std::set<uint32_t> stopAt;
    int32_t answer = kErrNone;
    int32_t refusedRow = -1;
    std::vector<std::vector<uint32_t>> rows;
    uint32_t traced = 0;
    uint32_t tracedAtFirstRow = 0;
    uint32_t stops = 0;
    bool inOrder = true;
    bool ended = false;
    bool rowAfterAnEnd = false;
    bool tracedAfterAnEnd = false;

private:
    int32_t m_width;
};

class RenderStripsTest : public ThreadedRenderTest {
protected:
    void SetUp() override
    {
        ThreadedRenderTest::SetUp();
        Scene();
    }
    void SetFlag(uint32_t flag, bool on)
    {
        m_env.m_nFlags = on ? m_env.m_nFlags | flag : m_env.m_nFlags & ~flag;
    }
    // Every object loses its id, so that the next render gives them afresh in the order it sees them.
    void ForgetIds()
    {
        for (const auto& object : m_objects)
            object->SetRenderObject(0);
        ASSERT_EQ(m_parm.RebuildObjectIds(), kErrNone);
    }
    CStripCollector Strips(bool turned, uint32_t workers, int32_t band)
    {
        ForgetIds();
        m_parm.m_stats.Clear();
        CStripCollector sink(turned ? kHeight : kWidth);
        EXPECT_EQ(RenderStrips(m_parm, kWidth, kHeight, turned, sink, workers, band), kErrNone);
        EXPECT_TRUE(sink.inOrder);
        EXPECT_EQ(sink.rows.size(), size_t(turned ? kWidth : kHeight));
        EXPECT_EQ(m_parm.m_stats.m_nPixels, uint32_t(kWidth * kHeight));
        return sink;
    }
    // The main-thread pass's picture, not progressive, from a fresh start.
    std::vector<uint32_t> Pass()
    {
        Fresh();
        ForgetIds();
        EXPECT_EQ(Render(false, Whole(), 0), kErrNone);
        return Pixels();
    }
    static uint32_t Colour(uint32_t word) { return word & kPixelColorMask; }
};

TEST_F(RenderStripsTest, EveryWorkerCountAndBandHeightGivesTheSameRows)
{
    // Two selected objects: their ids follow the order in which the rows first show them.
    for (const size_t i : {size_t(1), size_t(2)})
        m_objects[i]->SetFlags(C3dObject::kSelected, true);
    struct SCase {
        const char* name;
        bool turned;
        uint32_t flags;
    };
    const SCase cases[] = {
        {"plain", false, 0},
        {"anti-aliased", false, C3dEnvParm::kAntiAlias},
        {"turned and anti-aliased", true, C3dEnvParm::kAntiAlias},
        {"dithered, gamma, anti-aliased", false,
            C3dEnvParm::kAntiAlias | C3dEnvParm::kDithered | C3dEnvParm::kRenderGamma},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetFlag(C3dEnvParm::kAntiAlias | C3dEnvParm::kDithered | C3dEnvParm::kRenderGamma, false);
        SetFlag(c.flags, true);
        const std::vector<uint32_t> one = Strips(c.turned, 1, 0).Words();
        const uint32_t antiAliased = m_parm.m_stats.m_nAntiAliased;
        EXPECT_EQ(antiAliased > 0, (c.flags & C3dEnvParm::kAntiAlias) != 0);
        std::set<uint32_t> ids;
        for (const uint32_t word : one)
            ids.insert(word & kPixelIdMask);
        EXPECT_EQ(ids.size(), 3u) << "none and the two selected objects";
        const std::pair<uint32_t, int32_t> shares[] = {{1, 1}, {3, 2}, {8, 5}, {3, 0}, {8, 0}};
        for (const auto& [workers, band] : shares) {
            SCOPED_TRACE(testing::Message() << workers << " workers, band " << band);
            EXPECT_EQ(Strips(c.turned, workers, band).Words(), one);
            EXPECT_EQ(m_parm.m_stats.m_nAntiAliased, antiAliased);
        }
    }
}

TEST_F(RenderStripsTest, RowsAreThePassPictureButForTheEdgesTheTestLeavesAlone)
{
    SetFlag(C3dEnvParm::kAntiAlias, false);
    const std::vector<uint32_t> traced = Pass();
    EXPECT_EQ(Strips(false, 3, 0).Words(), traced);

    SetFlag(C3dEnvParm::kAntiAlias, true);
    const std::vector<uint32_t> pass = Pass();
    const std::vector<uint32_t> strips = Strips(false, 3, 7).Words();
    uint32_t edgeDifferences = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            const size_t i = size_t(y) * kWidth + size_t(x);
            if (x + 1 < kWidth && y + 1 < kHeight) {
                EXPECT_EQ(strips[i], pass[i]);
                continue;
            }
            // The last column and row go out as traced, untested; the pass compares them with
            // themselves and may supersample them.
            EXPECT_EQ(strips[i], traced[i]);
            edgeDifferences += strips[i] != pass[i] ? 1 : 0;
        }
    EXPECT_GT(edgeDifferences, 0u);
}

TEST_F(RenderStripsTest, ATurnedPictureIsThePassPictureTurnedAndTestsOtherNeighbours)
{
    const auto pictureIndex = [](int32_t column, int32_t row) {
        // Output row k is picture column width - 1 - k from the top down.
        return size_t(column) * kWidth + size_t(kWidth - 1 - row);
    };
    SetFlag(C3dEnvParm::kAntiAlias, false);
    const std::vector<uint32_t> traced = Pass();
    const CStripCollector plain = Strips(true, 8, 3);
    for (int32_t k = 0; k < kWidth; ++k)
        for (int32_t j = 0; j < kHeight; ++j)
            ASSERT_EQ(plain.rows[size_t(k)][size_t(j)], traced[pictureIndex(j, k)]) << j << ", " << k;

    SetFlag(C3dEnvParm::kAntiAlias, true);
    const std::vector<uint32_t> pass = Pass();
    const CStripCollector turned = Strips(true, 8, 3);
    // A pixel both supersample gets the same colour from the one supersampler; but the neighbours
    // compared are others, so some pixels are supersampled by one of the two only.
    uint32_t both = 0;
    uint32_t onlyOne = 0;
    for (int32_t k = 0; k + 1 < kWidth; ++k)
        for (int32_t j = 0; j + 1 < kHeight; ++j) {
            const size_t i = pictureIndex(j, k);
            const uint32_t word = turned.rows[size_t(k)][size_t(j)];
            EXPECT_NE(word & kPixelTested, 0u);
            const bool stripChanged = Colour(word) != Colour(traced[i]);
            const bool passChanged = Colour(pass[i]) != Colour(traced[i]);
            if (stripChanged && passChanged) {
                EXPECT_EQ(word, pass[i]) << j << ", " << k;
                ++both;
            }
            onlyOne += stripChanged != passChanged ? 1 : 0;
        }
    EXPECT_GT(both, 0u);
    EXPECT_GT(onlyOne, 0u);
}

TEST_F(RenderStripsTest, AStopGoesOnWithTheNextPixelOrEndsWithTheAnswer)
{
    SetFlag(C3dEnvParm::kAntiAlias, true);
    const std::vector<uint32_t> whole = Strips(false, 3, 4).Words();

    // Stops in the first band, between bands and at the last pixel, each answered "go on".
    CStripCollector resumed(kWidth);
    resumed.stopAt = {1, 100, 116, 117, uint32_t(kWidth * kHeight)};
    ForgetIds();
    ASSERT_EQ(RenderStrips(m_parm, kWidth, kHeight, false, resumed, 3, 4), kErrNone);
    EXPECT_TRUE(resumed.inOrder);
    EXPECT_EQ(resumed.stops, 5u);
    EXPECT_EQ(resumed.Words(), whole);
    // The rows go out band by band while the picture is traced, not at its end.
    EXPECT_GT(resumed.tracedAtFirstRow, 0u);
    EXPECT_LT(resumed.tracedAtFirstRow, uint32_t(kWidth * kHeight) / 2);

    // "cancel": nothing more is traced or handed on.
    CStripCollector cancelled(kWidth);
    cancelled.stopAt = {200};
    // The document window's answer when the user chose "cancel".
    constexpr int32_t kCancelChosen = 26;
    cancelled.answer = kCancelChosen;
    EXPECT_EQ(RenderStrips(m_parm, kWidth, kHeight, false, cancelled, 8, 4), kCancelChosen);
    EXPECT_EQ(cancelled.traced, 200u);
    EXPECT_FALSE(cancelled.tracedAfterAnEnd);
    EXPECT_FALSE(cancelled.rowAfterAnEnd);
    // The first band's rows but its last, which waits for the row below it.
    EXPECT_EQ(cancelled.rows.size(), 3u);

    // A row the sink cannot take ends the render with its error.
    CStripCollector refusing(kWidth);
    refusing.refusedRow = 5;
    EXPECT_EQ(RenderStrips(m_parm, kWidth, kHeight, false, refusing, 3, 0), kErrDiskFull);
    EXPECT_EQ(refusing.rows.size(), 6u);
    EXPECT_FALSE(refusing.rowAfterAnEnd);

    CStripCollector none(kWidth);
    EXPECT_EQ(RenderStrips(m_parm, 0, kHeight, false, none, 3, 0), kErrParam);
    EXPECT_EQ(RenderStrips(m_parm, kWidth, -1, true, none, 3, 0), kErrParam);
    EXPECT_EQ(none.traced, 0u);
    EXPECT_TRUE(none.rows.empty());
}

} // namespace
