/*
 * Checks that the processor count follows the calling thread's affinity mask, first as inherited
 * and then narrowed to one CPU.
 */
#include "platform/SysInfo.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <thread>

TEST(SysInfo, ProcessorCountIsTheAffinityMasks)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(SysProcessorCount(), uint32_t(CPU_COUNT(&set)));

    // A narrowed mask (as taskset gives) narrows the count.
    int first = 0;
    while (!CPU_ISSET(first, &set))
        ++first;
    uint32_t narrowed = 0;
    // Affinity set for id 0 applies to the calling thread, so narrowing a worker leaves the test's
    // own thread as it was.
    std::thread worker([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0)
            narrowed = SysProcessorCount();
    });
    worker.join();
    EXPECT_EQ(narrowed, 1u);
}
