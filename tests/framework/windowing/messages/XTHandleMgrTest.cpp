/*
 * Checks the registry that turns identifiers into counted 32-bit handles and handles into target
 * pointers. A handle holds the entry index in its low 16 bits and the entry's generation above
 * them, so 0x20064 is index 100 in generation 2. Taking an entry raises its generation, which is
 * how an old handle is told from the one now using the same entry. Calls answer 0 on success and 1
 * on refusal. The fixture's tests use a registry of their own, while the last test goes through
 * the process-wide one.
 */
#include "framework/windowing/messages/XTHandleMgr.h"

#include "framework/windowing/messages/XTMsgAPI.h"
#include "tests/framework/windowing/TestTargets.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A registry of its own per test, shaped as the process-wide one.
class XTHandleMgr : public testing::Test {
protected:
    // Exact values such as 0x20000 for the first handle hold because the table is new for each
    // test.
    std::unique_ptr<CXTMsgTargetRegistry> registry {new CXTMsgTargetRegistry};
};

} // namespace

TEST_F(XTHandleMgr, SameIdentifierSharesOneCountedHandle)
{
    uint32_t a = 0;
    uint32_t b = 0;
    ASSERT_EQ(registry->GetHandle(TestID(1), a), 0);
    // Index 0, generation 2: an entry starts at generation 1 and is raised when taken.
    EXPECT_EQ(a, 0x20000u);
    ASSERT_EQ(registry->GetHandle(TestID(1), b), 0);
    EXPECT_EQ(b, a);
    EXPECT_EQ(registry->RefCount(a), 2u);

    CRecordingTarget target;
    ASSERT_EQ(registry->SetValue(a, &target), 0);
    // Gives back one of the two counts and sets the caller's variable to 0. The entry and its
    // target stay, since a count is left.
    EXPECT_EQ(registry->ReleaseHandle(b), 0);
    EXPECT_EQ(b, 0u);
    EXPECT_TRUE(registry->IsValid(a));
    CMsgTarget* value = nullptr;
    EXPECT_EQ(registry->GetValue(a, value), 0);
    EXPECT_EQ(value, &target);

    // A second variable, because the release zeroes the one it is given and the old value is
    // needed for the check after it.
    uint32_t last = a;
    EXPECT_EQ(registry->ReleaseHandle(last), 0);
    EXPECT_FALSE(registry->IsValid(a));
}

TEST_F(XTHandleMgr, ReusedEntryRaisesItsGeneration)
{
    uint32_t first = 0;
    ASSERT_EQ(registry->GetHandle(TestID(1), first), 0);
    uint32_t released = first;
    ASSERT_EQ(registry->ReleaseHandle(released), 0);
    uint32_t second = 0;
    ASSERT_EQ(registry->GetHandle(TestID(2), second), 0);
    // Entry 0 is taken again for another identifier, with its generation going from 2 to 3.
    EXPECT_EQ(second, 0x30000u);
    EXPECT_FALSE(registry->IsValid(first));
    EXPECT_TRUE(registry->IsValid(second));
}

TEST_F(XTHandleMgr, StaleHandleChangesNothing)
{
    uint32_t handle = 0;
    ASSERT_EQ(registry->GetHandle(TestID(1), handle), 0);
    const uint32_t stale = handle;
    ASSERT_EQ(registry->ReleaseHandle(handle), 0);

    // Freed and not yet reused: no longer valid, and no count goes below 0.
    CRecordingTarget target;
    EXPECT_EQ(registry->SetValue(stale, &target), 1);
    // A refused release leaves the variable as it was, unlike a successful one, so it still holds
    // the stale value when it is used again below.
    uint32_t again = stale;
    EXPECT_EQ(registry->ReleaseHandle(again), 1);
    EXPECT_EQ(again, stale);

    // Takes the same entry, so the stale handle now has the right index and differs in its
    // generation alone.
    uint32_t other = 0;
    ASSERT_EQ(registry->GetHandle(TestID(2), other), 0);
    ASSERT_EQ(registry->SetValue(other, &target), 0);
    EXPECT_EQ(registry->ReleaseHandle(again), 1);
    // Without the generation check this would clear the target of the new owner.
    EXPECT_EQ(registry->SetValue(stale, nullptr), 1);
    EXPECT_EQ(registry->RefCount(other), 1u);
    CMsgTarget* value = nullptr;
    EXPECT_EQ(registry->GetValue(other, value), 0);
    EXPECT_EQ(value, &target);
}

TEST_F(XTHandleMgr, HandlesOutsideTheTableAreInvalid)
{
    uint32_t handle = 0;
    ASSERT_EQ(registry->GetHandle(TestID(1), handle), 0);
    ASSERT_EQ(handle, 0x20000u);
    // The first handle brings the table to 100 entries, so indexes 0 to 99 exist.
    EXPECT_EQ(registry->Capacity(), 100);
    const uint32_t invalid[] = {
        0,
        0x10000000u, // generation 0x1000
        0x10020000u, // generation 0x1002: its low twelve bits match the entry's
        0xFFFF0000u,
        0x20064u, // index 100, at the capacity
        0x2FFFFu,
        0x10001u, // index 1, never taken
        0x10000u, // the entry's generation before it was taken
    };
    for (uint32_t h : invalid) {
        EXPECT_FALSE(registry->IsValid(h)) << std::hex << h;
        CMsgTarget* value = nullptr;
        EXPECT_EQ(registry->GetValue(h, value), 1) << std::hex << h;
        EXPECT_EQ(registry->SetValue(h, nullptr), 1) << std::hex << h;
        // The loop value is kept apart to show that the refused release didn't write to its
        // argument.
        uint32_t copy = h;
        EXPECT_EQ(registry->ReleaseHandle(copy), 1) << std::hex << h;
        EXPECT_EQ(copy, h);
    }
    // None of the refused calls reached the one live entry, though several of the values share its
    // index 0.
    EXPECT_EQ(registry->RefCount(handle), 1u);
}

TEST_F(XTHandleMgr, GenerationWrapsFrom4095ToOne)
{
    std::vector<uint32_t> generations;
    // The entry freed in one round is taken in the next, so round i gets generation i + 2: round
    // 4093 gives 4095, round 4094 wraps to 1 and round 4095 gives 2. Generation 0 is skipped; with
    // index 0 it would make the handle 0.
    for (int i = 0; i < 4096; ++i) {
        uint32_t handle = 0;
        ASSERT_EQ(registry->GetHandle(TestID(1), handle), 0);
        ASSERT_EQ(handle & 0xFFFFu, 0u);
        generations.push_back(handle >> 16);
        ASSERT_EQ(registry->ReleaseHandle(handle), 0);
    }
    EXPECT_EQ(generations.front(), 2u);
    EXPECT_EQ(generations[4093], 4095u);
    EXPECT_EQ(generations[4094], 1u);
    EXPECT_EQ(generations[4095], 2u);
}

TEST_F(XTHandleMgr, GrowsByAHundredUpTo65500Entries)
{
    std::vector<uint32_t> handles;
    for (uint32_t i = 0; i < 65500; ++i) {
        uint32_t handle = 0;
        ASSERT_EQ(registry->GetHandle(TestID(i), handle), 0) << i;
        handles.push_back(handle);
        // The 101st identifier is the first that doesn't fit in 100 entries: it gets index 100,
        // which is 0x64, and the table grows to 200.
        if (i == 100) {
            EXPECT_EQ(handle, 0x20064u);
            EXPECT_EQ(registry->Capacity(), 200);
        }
    }
    // 655 steps of 100. One more step would reach 65600, beyond what a 16-bit index can address.
    EXPECT_EQ(registry->Capacity(), 65500);
    // Starts nonzero to show that a refused request sets the handle to 0.
    uint32_t refused = 0xDEADu;
    EXPECT_EQ(registry->GetHandle(TestID(65500), refused), 1);
    EXPECT_EQ(refused, 0u);
    // A registered identifier still shares its entry when the table is full.
    uint32_t shared = 0;
    EXPECT_EQ(registry->GetHandle(TestID(7), shared), 0);
    EXPECT_EQ(shared, handles[7]);

    // The one free entry in a full table, so the identifier refused above now gets index 500, in
    // its third generation.
    uint32_t released = handles[500];
    ASSERT_EQ(registry->ReleaseHandle(released), 0);
    uint32_t reused = 0;
    ASSERT_EQ(registry->GetHandle(TestID(65500), reused), 0);
    EXPECT_EQ(reused & 0xFFFFu, 500u);
    EXPECT_EQ(reused >> 16, 3u);
    for (uint32_t h : {handles[0], handles[65499], handles[7]})
        EXPECT_TRUE(registry->IsValid(h));
}

TEST(XTMsgAPI, SendingToAReplacedHandleAnswersNotHandled)
{
    CRecordingTarget target;
    uint32_t old = 0;
    // Other tests may have used this registry before, so the handles are compared with each other
    // and not with fixed values.
    ASSERT_EQ(XTGetHandleToMsgTarget(TestID(0x900), old), 0);
    ASSERT_EQ(XTSetMsgTargetPtr(old, &target), 0);
    CXTCmdMsg msg(1u);
    EXPECT_EQ(XTSendMsg(old, msg), 0);
    uint32_t released = old;
    ASSERT_EQ(XTReleaseMsgTargetHandle(released), 0);
    EXPECT_EQ(released, 0u);

    uint32_t fresh = 0;
    ASSERT_EQ(XTGetHandleToMsgTarget(TestID(0x901), fresh), 0);
    EXPECT_EQ(fresh & 0xFFFFu, old & 0xFFFFu);
    EXPECT_NE(fresh, old);
    ASSERT_EQ(XTSetMsgTargetPtr(fresh, &target), 0);
    // Both handles lead to the same entry and that entry points to this target, yet the old
    // generation is enough to stop the message.
    EXPECT_EQ(XTSendMsg(old, msg), 26);
    EXPECT_EQ(XTSetMsgTargetPtr(old, nullptr), 1);
    EXPECT_EQ(XTSendMsg(fresh, msg), 0);
    EXPECT_EQ(target.calls.size(), 2u);

    // An entry without a target answers 26 and calls nobody.
    ASSERT_EQ(XTSetMsgTargetPtr(fresh, nullptr), 0);
    EXPECT_EQ(XTSendMsg(fresh, msg), 26);
    EXPECT_EQ(target.calls.size(), 2u);
    // Gives the entry back, as the registry outlives the test.
    EXPECT_EQ(XTReleaseMsgTargetHandle(fresh), 0);
}
