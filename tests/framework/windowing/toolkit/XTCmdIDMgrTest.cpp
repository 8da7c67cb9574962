/*
 * Checks how the command manager turns a message class and a command into a handle and back.
 * Handles start at 0xFF000000 and rise by one with each registration, while the slots behind them
 * are added ten at a time. A lookup can only succeed once AddCommandID has made slots, and a
 * removed handle still answers with its old values.
 */
#include "framework/windowing/toolkit/XTCmdIDMgr.h"

#include <gtest/gtest.h>

TEST(XTCmdIDMgr, SlotsComeTenAtATime)
{
    CXTCmdIDMgr mgr;
    int user = 0;
    for (uint32_t i = 0; i < 10; ++i) {
        uint32_t handle = 0;
        ASSERT_EQ(mgr.AddCommandID(3u, 100u + i, &user, handle), 0);
        EXPECT_EQ(handle, 0xFF000000u + i);
        EXPECT_EQ(mgr.Capacity(), 10);
    }
    uint32_t eleventh = 0;
    ASSERT_EQ(mgr.AddCommandID(4u, 200u, nullptr, eleventh), 0);
    // Slot 10, the first that the ten existing slots cannot hold.
    EXPECT_EQ(eleventh, 0xFF00000Au);
    EXPECT_EQ(mgr.Capacity(), 20);
    // The slots copied into the larger array keep their values.
    uint32_t command = 0;
    ASSERT_EQ(mgr.GetCommandID(0xFF000009u, command), 0);
    EXPECT_EQ(command, 109u);
    uint32_t msgClass = 0;
    ASSERT_EQ(mgr.GetMsgClass(eleventh, msgClass), 0);
    EXPECT_EQ(msgClass, 4u);
}

TEST(XTCmdIDMgr, LookUpAnswersOneWithoutSlotsAndSixteenBelowTheFirstHandle)
{
    CXTCmdIDMgr mgr;
    // `before` is the answer of a manager without slots, `after` the one with a single command
    // registered. By then ten slots exist, so 0xFF000009 answers 0 although nothing was put there,
    // while 0xFF00000A is slot 10 and answers 1.
    struct {
        uint32_t handle;
        int32_t before;
        int32_t after;
    } const cases[] = {
        {0x00000005u, 1, 16},
        {0xFEFFFFFFu, 1, 16},
        {0xFF000000u, 1, 0},
        {0xFF000009u, 1, 0},
        {0xFF00000Au, 1, 1},
        {0xFFFFFFFFu, 1, 1},
    };
    for (const auto& c : cases) {
        // 77 shows whether a refused lookup leaves the caller's variable alone.
        uint32_t out = 77;
        EXPECT_EQ(mgr.GetMsgClass(c.handle, out), c.before) << std::hex << c.handle;
        EXPECT_EQ(mgr.GetCommandID(c.handle, out), c.before) << std::hex << c.handle;
        EXPECT_EQ(mgr.RemoveCommandID(c.handle), c.before) << std::hex << c.handle;
        EXPECT_EQ(out, 77u);
    }
    uint32_t handle = 0;
    ASSERT_EQ(mgr.AddCommandID(5u, 6u, nullptr, handle), 0);
    for (const auto& c : cases) {
        uint32_t out = 77;
        EXPECT_EQ(mgr.GetMsgClass(c.handle, out), c.after) << std::hex << c.handle;
        if (c.after != 0) {
            EXPECT_EQ(out, 77u);
        }
    }
}

TEST(XTCmdIDMgr, RemovedHandleKeepsItsValuesAndIsNotHandedOutAgain)
{
    CXTCmdIDMgr mgr;
    uint32_t first = 0;
    uint32_t second = 0;
    ASSERT_EQ(mgr.AddCommandID(1u, 11u, nullptr, first), 0);
    ASSERT_EQ(mgr.AddCommandID(2u, 22u, nullptr, second), 0);
    EXPECT_EQ(mgr.RemoveCommandID(second), 0);
    EXPECT_EQ(mgr.RemoveCommandID(first), 0);
    // Removing twice is no error.
    EXPECT_EQ(mgr.RemoveCommandID(first), 0);
    uint32_t third = 0;
    ASSERT_EQ(mgr.AddCommandID(3u, 33u, nullptr, third), 0);
    // Two slots have been given up, yet the third is taken.
    EXPECT_EQ(third, 0xFF000002u);
    uint32_t msgClass = 0;
    uint32_t command = 0;
    ASSERT_EQ(mgr.GetMsgClass(first, msgClass), 0);
    ASSERT_EQ(mgr.GetCommandID(first, command), 0);
    EXPECT_EQ(msgClass, 1u);
    EXPECT_EQ(command, 11u);
    ASSERT_EQ(mgr.GetCommandID(second, command), 0);
    EXPECT_EQ(command, 22u);
}
