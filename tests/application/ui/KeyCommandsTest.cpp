#include "application/ui/KeyCommands.h"

#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/framework/spool/ResListSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kShift = 0x10;
constexpr uint32_t kControl = 0x11;
constexpr uint32_t kAlt = 0x12;

class KeyCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { px::HeadlessResetInput(); }
    void TearDown() override { px::HeadlessResetInput(); }

    int32_t Load(const std::vector<std::string>& texts)
    {
        static int32_t identity = 100;
        const int32_t id = ++identity;
        if (file.Add("ixtx", id, IxTextList(texts), ("key commands " + std::to_string(id)).c_str()) != 0)
            return -1000;
        return commands.Load(file.Env(), ("key commands " + std::to_string(id)).c_str());
    }
    static void Hold(std::initializer_list<uint32_t> keys, bool down = true)
    {
        for (uint32_t k : keys)
            px::HeadlessSetKeyDown(k, down);
    }

    CResFile file;
    CKeyCommands commands;
};

TEST_F(KeyCommandsTest, AnyModifiersMatchTheSecondKeyWhateverIsHeld)
{
    ASSERT_EQ(Load({"left,0,37,0,2,2,2,2"}), 0);
    ASSERT_EQ(commands.Count(), 1u);
    EXPECT_TRUE(commands.IsCommandKey(0, 37));
    Hold({kShift, kControl, kAlt});
    EXPECT_TRUE(commands.IsCommandKey(0, 37));
    EXPECT_FALSE(commands.IsCommandKey(0, 38));
    EXPECT_FALSE(commands.IsCommandVirtualKey(0, 37));
    EXPECT_EQ(commands.FindByKey(37), 0);
    EXPECT_EQ(commands.FindByEitherKey(37), 0);
}

// Key 16 is Shift itself: held, it breaks its own "Shift up"; key 65 shows the rule.
TEST_F(KeyCommandsTest, MissingModifiersMustBeUp)
{
    ASSERT_EQ(Load({"k,16,0,0", "a,65"}), 0);
    EXPECT_FALSE(commands.IsCommandKeyDown(0));
    Hold({16});
    EXPECT_FALSE(commands.IsCommandKeyDown(0));
    Hold({16}, false);
    Hold({65});
    EXPECT_TRUE(commands.IsCommandKeyDown(1));
    for (uint32_t modifier : {kShift, kControl, kAlt}) {
        Hold({modifier});
        EXPECT_FALSE(commands.IsCommandKeyDown(1)) << modifier;
        Hold({modifier}, false);
    }
    EXPECT_TRUE(commands.IsCommandKeyDown(1));
}

TEST_F(KeyCommandsTest, ControlDownWithCommandUpNeverMatches)
{
    ASSERT_EQ(Load({"c,0,65,0,2,2,1,0"}), 0);
    EXPECT_FALSE(commands.IsCommandKey(0, 65));
    Hold({kControl});
    EXPECT_FALSE(commands.IsCommandKey(0, 65));
}

TEST_F(KeyCommandsTest, TextsWithoutCommaAreSkippedAndLoadingReplaces)
{
    ASSERT_EQ(Load({"a,1,0,0,2,2,2,2", "no comma here", "b,2,0,0,2,2,2,2"}), 0);
    ASSERT_EQ(commands.Count(), 2u);
    EXPECT_TRUE(commands.IsCommandVirtualKey(1, 2));
    EXPECT_EQ(commands.FindByVirtualKey(2), 1);
    ASSERT_EQ(Load({"z,9,0,0,2,2,2,2"}), 0);
    ASSERT_EQ(commands.Count(), 1u);
    EXPECT_TRUE(commands.IsCommandVirtualKey(0, 9));
    EXPECT_EQ(commands.FindByVirtualKey(1), -1);
}

TEST_F(KeyCommandsTest, KeyZeroNeverMatches)
{
    ASSERT_EQ(Load({"none,0,0,0,2,2,2,2"}), 0);
    EXPECT_FALSE(commands.IsCommandKey(0, 0));
    EXPECT_FALSE(commands.IsEitherCommandKey(0, 0));
    EXPECT_FALSE(commands.IsCommandVirtualKey(0, 0));
    EXPECT_FALSE(commands.IsCommandKeyDown(0));
    const CPlatformData down(1, CPlatformData::kKeyDown, 0, 0);
    const CPlatformData chr(1, CPlatformData::kChar, 0, 0);
    EXPECT_FALSE(commands.MatchesEvent(0, &down));
    EXPECT_FALSE(commands.MatchesEvent(0, &chr));
    EXPECT_EQ(commands.FindByEvent(&down), -1);
}

TEST_F(KeyCommandsTest, EventsMatchByKindAndTheirOwnModifiers)
{
    ASSERT_EQ(Load({"x,88,120,121,2,2,2,2"}), 0);
    CPlatformData down(1, CPlatformData::kKeyDown, 0, 0);
    down.SetMessage1(88);
    EXPECT_TRUE(commands.MatchesEvent(0, &down));
    CPlatformData chr(1, CPlatformData::kChar, 0, 0);
    chr.SetMessage0(121);
    EXPECT_TRUE(commands.MatchesEvent(0, &chr));
    chr.SetMessage0(88);
    EXPECT_FALSE(commands.MatchesEvent(0, &chr));
    const CPlatformData other(1, CPlatformData::kLButtonDown, 0, 0);
    EXPECT_FALSE(commands.MatchesEvent(0, &other));
    EXPECT_FALSE(commands.MatchesEvent(0, nullptr));
    EXPECT_EQ(commands.FindByAltKey(121), 0);
}

// Indices past the table answer false and the finders -1, never reading beyond the entries.
TEST_F(KeyCommandsTest, IndicesBeyondTheTableMatchNothing)
{
    ASSERT_EQ(Load({"a,5,5,5,2,2,2,2"}), 0);
    Hold({5});
    const CPlatformData down(1, CPlatformData::kKeyDown, 0, 0);
    for (uint32_t index : {1u, 2u, 1000u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(commands.ModifiersMatch(index, nullptr));
        EXPECT_FALSE(commands.IsCommandKey(index, 5));
        EXPECT_FALSE(commands.IsEitherCommandKey(index, 5));
        EXPECT_FALSE(commands.IsCommandKeyDown(index));
        EXPECT_FALSE(commands.MatchesEvent(index, &down));
    }
    EXPECT_EQ(commands.FindByKey(6), -1);
}

TEST_F(KeyCommandsTest, AMissingListAnswersItsErrorAndLeavesTheTableEmpty)
{
    ASSERT_EQ(Load({"a,5,5,5,2,2,2,2"}), 0);
    EXPECT_NE(commands.Load(file.Env(), "no such list"), 0);
    EXPECT_EQ(commands.Count(), 0u);
}

} // namespace
