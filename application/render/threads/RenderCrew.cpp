/*
 * Runs a render phase on threads that claim runs of positions from one atomic counter. Run
 * publishes the phase under the lock and raises a generation number, which each thread compares
 * with the last one it served. The caller then waits for the count of running threads to reach 0,
 * reporting progress worked out from the counter and the slots. Only one Run may be active at a
 * time, because the phase fields are shared.
 */
#include "application/render/threads/RenderCrew.h"

#include "application/render/3dRaytraceParm.h"
#include "framework/foundation/PxThread.h"
#include "platform/ThreadPriority.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>

namespace {

constexpr auto kWatchWait = std::chrono::milliseconds(10);

} // namespace

CRenderCrew::CRenderCrew(const CTraceSetup& setup, C3dRaytraceParm& parm, uint32_t workers)
    : m_parm(parm)
{
    workers = std::clamp<uint32_t>(workers, 1, CRenderWorker::kMaxWorkers);
    try {
        // Made at full size at once: each thread keeps a pointer to its slot, so the vector must
        // not grow later.
        m_slots = std::vector<SSlot>(workers);
        for (uint32_t i = 0; i < workers; ++i) {
            m_slots[i].worker.emplace(i);
            if (!setup.Prepare(*m_slots[i].worker))
                return;
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    m_valid = true;
    try {
        m_threads.reserve(workers);
        for (SSlot& slot : m_slots)
            m_threads.emplace_back(&CRenderCrew::Serve, this, &slot);
    } catch (const std::exception&) {
        // The threads started take every phase.
    }
}

CRenderCrew::~CRenderCrew()
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_quit = true;
    }
    m_wake.notify_all();
    // The joins come first, so that no thread is still writing the statistics added below.
    for (std::thread& thread : m_threads)
        thread.join();
    for (SSlot& slot : m_slots) {
        m_parm.m_stats.Add(slot.stats);
        if (slot.worker) {
            m_parm.m_counters.Add(slot.worker->m_counters);
            slot.worker->m_counters.Clear();
        }
    }
}

uint32_t CRenderCrew::Run(uint32_t first, uint32_t end, const Visit& visit, const Watch& watch)
{
    if (!m_valid || first >= end)
        return std::max(first, end);
    if (m_threads.empty()) {
        SSlot& slot = m_slots.front();
        for (uint32_t begin = first; begin < end;) {
            // Limiting the step to what remains keeps begin + 32 from wrapping near the top of the
            // 32-bit range.
            const uint32_t stop = begin + std::min(kRunLength, end - begin);
            for (uint32_t i = begin; i < stop; ++i)
                visit(*slot.worker, slot.stats, i);
            begin = stop;
            if (begin < end && !watch(begin))
                return begin;
        }
        return end;
    }
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_visit = &visit;
        m_first = first;
        m_end = end;
        m_nextRun.store(0);
        m_stop.store(false);
        for (SSlot& slot : m_slots)
            slot.runStart.store(kIdle);
        // Every thread must report back, even one that finds no run left, so none can still be
        // using visit when Run returns.
        m_running = uint32_t(m_threads.size());
        ++m_generation;
    }
    m_wake.notify_all();
    std::unique_lock<std::mutex> hold(m_lock);
    while (!m_done.wait_for(hold, kWatchWait, [&] { return m_running == 0; })) {
        // Released while watch runs, because finishing workers need the lock to count themselves
        // out.
        hold.unlock();
        if (!m_stop.load(std::memory_order_acquire) && !watch(Finished()))
            m_stop.store(true, std::memory_order_release);
        hold.lock();
    }
    // Every run taken is finished now.
    return uint32_t(std::min<uint64_t>(first + uint64_t(m_nextRun.load()) * kRunLength, end));
}

void CRenderCrew::Serve(SSlot* slot)
{
    SysSetCurrentThreadPriority(CPxThread::SystemPriority(CPxThread::kBelowNormal));
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_wake.wait(hold, [&] { return m_quit || m_generation != seen; });
            if (m_quit)
                return;
            seen = m_generation;
        }
        Work(*slot);
        const std::lock_guard<std::mutex> hold(m_lock);
        if (--m_running == 0)
            m_done.notify_all();
    }
}

void CRenderCrew::Work(SSlot& slot)
{
    const uint64_t first = m_first;
    const uint64_t end = m_end;
    for (;;) {
        if (m_stop.load(std::memory_order_acquire))
            break;
        // The run is shown in the slot before it is taken, so that the first position not finished
        // never lies past it.
        uint32_t run = m_nextRun.load();
        // With first 0 and run 2, the slot shows 64 before the counter becomes 3. A failed
        // exchange reloads run, and the slot is written again for the new number.
        do {
            slot.runStart.store(uint32_t(std::min(first + uint64_t(run) * kRunLength, end)));
        } while (first + uint64_t(run) * kRunLength < end && !m_nextRun.compare_exchange_weak(run, run + 1));
        const uint64_t begin = first + uint64_t(run) * kRunLength;
        if (begin >= end)
            break;
        const uint64_t stop = std::min(begin + kRunLength, end);
        for (uint64_t i = begin; i < stop; ++i)
            (*m_visit)(*slot.worker, slot.stats, uint32_t(i));
        // Set only after the last visit, since Finished takes an idle slot to have nothing
        // outstanding.
        slot.runStart.store(kIdle);
    }
    slot.runStart.store(kIdle);
}

// The counter is read before the slots, so a run it counts as taken is already shown in a slot or
// finished. In the other order, a run taken between the reads could be missed and the result come
// out too high. kIdle is the largest 32-bit value, so idle slots drop out of the minimum.
uint32_t CRenderCrew::Finished() const
{
    uint64_t earliest
        = std::min(uint64_t(m_first) + uint64_t(m_nextRun.load()) * kRunLength, uint64_t(m_end));
    for (const SSlot& slot : m_slots)
        earliest = std::min<uint64_t>(earliest, slot.runStart.load());
    return uint32_t(earliest);
}
