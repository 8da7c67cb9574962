#include "tools/renderclient/ClientStep.h"

#include "application/netrender/NarStepData.h"
#include "application/render/RenderStats.h"
#include "tests/tools/renderclient/RenderClientFixture.h"

#include <gtest/gtest.h>

namespace {

using ClientStepTest = RenderClientTest;

} // namespace

// A split asked for as the step's thread starts works on the rows under the step's lock: the two
// parts meet, the step renders only the rows it kept, and their pixels are those of the rows.
TEST_F(ClientStepTest, ASplitAsTheStepStartsCutsItsRowsWhereThePartsMeet)
{
    OpenDefaultScene();
    constexpr int32_t kRows = 32;
    constexpr int32_t kColumns = 8;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CClientStep step(*renderer, {0, 100, 200, 100 + kRows, 200 + kColumns, 0, 1});
        CNarStepData kept;
        CNarStepData added;
        const bool split = step.Split(kept, added);
        ASSERT_TRUE(Eventually([&] { return step.Finished(); }));
        EXPECT_FALSE(step.Failed());
        int32_t rows = kRows;
        if (split) {
            EXPECT_EQ(kept.top, 100);
            EXPECT_EQ(kept.bottom, added.top);
            EXPECT_EQ(added.bottom, 100 + kRows);
            EXPECT_EQ(added.left, 200);
            EXPECT_EQ(added.right, 200 + kColumns);
            rows = kept.bottom - kept.top;
        }
        EXPECT_EQ(step.Progress(), 100);
        EXPECT_EQ(step.Result().size(), size_t(CRenderStats::kStoredSize) + 4u * size_t(rows * kColumns));
    }
}
