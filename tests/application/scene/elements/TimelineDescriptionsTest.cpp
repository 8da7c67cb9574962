/*
 * Checks the lists that LoadTimelineDescriptions fills and TimelineDescription reads by list and
 * item number. The lists outlive a single call, so each test loads first and the fixture frees
 * them afterwards. A lookup ends in a text or a result code, and the helper folds both into one
 * string so that one table can expect either.
 */
#include "application/scene/elements/TimelineDescriptions.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class TimelineDescriptions : public ResourceEnvTest {
protected:
    void TearDown() override
    {
        // Also runs when an ASSERT ended the test early, so one test's lists can't answer lookups
        // in the next.
        FreeTimelineDescriptions();
        ResourceEnvTest::TearDown();
    }

    // The text, or the result code in brackets.
    static std::string Description(int32_t list, uint32_t item)
    {
        CMemBlock block(4, CMemPool::Objects());
        if (const int32_t code = TimelineDescription(list, item, block); code != 0)
            return "[" + std::to_string(code) + "]";
        // The size includes one byte after the text: "Scale" comes back as six bytes, the empty
        // text as one.
        return std::string(block.Get(), block.Size() - 1);
    }
};

} // namespace

TEST_F(TimelineDescriptions, TheShippedFileDescribesObjectPathAndTextureTracks)
{
    ASSERT_EQ(LoadTimelineDescriptions("data/"), 0);
    // A "[6]" row just past a list's last text pins its length: list 0 ends at item 6, so item 7
    // must fail.
    const std::tuple<int32_t, uint32_t, std::string> items[] = {
        {0, 0, ""},
        {0, 1, "Position on path"},
        {0, 2, "Position"},
        {0, 3, "Rotation"},
        {0, 4, "Scale"},
        {0, 5, "Shear"},
        {0, 6, "Pivot"},
        {0, 7, "[6]"},
        {1, 0, "Path shape"},
        {1, 1, "[6]"},
        {13, 0, "Texture mapping"},
        {13, 1, "Texture scale"},
        {13, 2, "Texture offset"},
        {13, 3, "Texture rotation"},
        {13, 4, "[6]"},
        {14, 0, "Texture settings"},
        {14, 1, "[6]"},
        {2, 0, "Colour shift"},
        {2, 4, "High clip limit"},
        {2, 5, "[6]"},
        {6, 0, "Cloud height"},
        // Numbers past the last list.
        {15, 0, "[6]"},
        {-1, 0, "[6]"},
    };
    for (const auto& [list, item, text] : items)
        EXPECT_EQ(Description(list, item), text) << list << " " << item;
    // Loading again gives the same lists; after freeing none is left.
    ASSERT_EQ(LoadTimelineDescriptions("data/"), 0);
    EXPECT_EQ(Description(0, 3), "Rotation");
    EXPECT_EQ(FreeTimelineDescriptions(), 0);
    EXPECT_EQ(Description(0, 3), "[6]");
}

TEST_F(TimelineDescriptions, AMissingOrDamagedFileFailsAndDescribesNothing)
{
    EXPECT_NE(LoadTimelineDescriptions("no such folder/"), 0);
    EXPECT_EQ(Description(0, 1), "[6]");
    ScratchFolder::Write(PathOf("tldescriptions.dat"), std::string(600, '\x5a'));
    // Not a resource file.
    EXPECT_EQ(LoadTimelineDescriptions((folder.Path() + "/").c_str()), kErrCompositeExpected);
    EXPECT_EQ(Description(0, 1), "[6]");
}
