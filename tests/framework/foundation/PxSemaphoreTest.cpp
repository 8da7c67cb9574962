/*
 * Checks a counting lock that lets in several soft holders at once, up to its count, or one hard
 * holder alone. The tests take holds, start a contender through std::async and watch its future:
 * not ready within kStillWaiting means it is blocked, ready within kBound means it got in. A
 * future from std::async waits for its task when destroyed, so the holds that block a contender
 * must be released before the test ends.
 */
#include "framework/foundation/PxSemaphore.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Long enough for a thread that could pass to do so; a waiting one never passes, so a short window
// cannot make the test fail wrongly.
constexpr auto kStillWaiting = 50ms;
// Only a limit for threads that should pass: wait_for returns as soon as the future is ready, so a
// passing run does not spend this time.
constexpr auto kBound = 10s;

bool Ready(std::future<void>& f, std::chrono::milliseconds within)
{
    return f.wait_for(within) == std::future_status::ready;
}

} // namespace

TEST(PxSemaphore, CountThreeGrantsThreeSoftHoldsAndAFourthWaits)
{
    CPxSemaphore sem(3);
    sem.SoftHoldMe();
    sem.SoftHoldMe();
    sem.SoftHoldMe();
    std::future<void> fourth = std::async(std::launch::async, [&] { CPxSemaphoreSoftHolder hold(sem); });
    EXPECT_FALSE(Ready(fourth, kStillWaiting));
    sem.SoftReleaseMe();
    EXPECT_TRUE(Ready(fourth, kBound));
    sem.SoftReleaseMe();
    sem.SoftReleaseMe();
}

TEST(PxSemaphore, HardHoldWaitsForEverySoftHoldToGo)
{
    CPxSemaphore sem(3);
    for (int i = 0; i < 3; ++i)
        sem.SoftHoldMe();
    std::future<void> hard = std::async(std::launch::async, [&] { CPxSemaphoreHolder hold(sem); });
    EXPECT_FALSE(Ready(hard, kStillWaiting));
    sem.SoftReleaseMe();
    sem.SoftReleaseMe();
    // One of the three soft holds is still out, so the hard holder has to go on waiting.
    EXPECT_FALSE(Ready(hard, kStillWaiting));
    sem.SoftReleaseMe();
    EXPECT_TRUE(Ready(hard, kBound));
}

TEST(PxSemaphore, NoHoldOfEitherKindWhileAHardHoldLasts)
{
    CPxSemaphore sem(3);
    // held tells the test that the hard hold is taken before the contenders start; letGo keeps it
    // taken until both were seen waiting.
    std::promise<void> held;
    std::promise<void> letGo;
    std::future<void> hard = std::async(std::launch::async, [&] {
        CPxSemaphoreHolder hold(sem);
        held.set_value();
        letGo.get_future().wait();
    });
    ASSERT_TRUE(held.get_future().wait_for(kBound) == std::future_status::ready);
    std::future<void> soft = std::async(std::launch::async, [&] { CPxSemaphoreSoftHolder hold(sem); });
    std::future<void> second = std::async(std::launch::async, [&] { CPxSemaphoreHolder hold(sem); });
    EXPECT_FALSE(Ready(soft, kStillWaiting));
    EXPECT_FALSE(Ready(second, kStillWaiting));
    letGo.set_value();
    EXPECT_TRUE(Ready(hard, kBound));
    EXPECT_TRUE(Ready(soft, kBound));
    EXPECT_TRUE(Ready(second, kBound));
}

TEST(PxSemaphore, DefaultCountIsAPlainLockForBothKinds)
{
    CPxSemaphore sem;
    int inside = 0;
    int most = 0;
    auto work = [&](bool soft) {
        for (int i = 0; i < 200; ++i) {
            if (soft)
                sem.SoftHoldMe();
            else
                sem.HoldMe();
            // Both counters are plain ints, guarded by the semaphore alone. Two holders inside
            // together could raise inside to 2, and most would keep that.
            most = std::max(most, ++inside);
            --inside;
            if (soft)
                sem.SoftReleaseMe();
            else
                sem.ReleaseMe();
        }
    };
    std::thread a(work, true);
    std::thread b(work, false);
    std::thread c(work, true);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(most, 1);
}

TEST(PxSemaphore, CopiesShareTheLock)
{
    CPxSemaphore sem(1);
    CPxSemaphore copy(sem);
    sem.SoftHoldMe();
    // The hold was taken through sem and is contended through copy, so a copy with a count of its
    // own would let this task pass at once.
    std::future<void> other = std::async(std::launch::async, [&] { CPxSemaphoreSoftHolder hold(copy); });
    EXPECT_FALSE(Ready(other, kStillWaiting));
    sem.SoftReleaseMe();
    EXPECT_TRUE(Ready(other, kBound));
}
