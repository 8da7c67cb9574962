// The worker threads of a render, sharing out the positions of one phase at a time: a worker takes
// the next run of kRunLength positions by number and visits them in order, with a CRenderWorker and
// statistics of its own. A run taken is always finished, so when the calling thread stops a phase
// the positions done are exactly those before the one Run returns, and a later Run goes on from
// there. The threads start once and wait between phases; the calling thread only watches (with no
// thread started, as when the system refuses them, it visits every position itself, a run at a
// time). A visit must write only what belongs to its position: each worker traces with its own
// state and every pixel draws from a stream seeded by its position, so what a phase writes does not
// depend on the number of workers.
#pragma once

#include "application/render/RenderStats.h"
#include "application/render/RenderWorker.h"
#include "application/render/passes/TraceSetup.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class CRenderCrew {
public:
    static constexpr uint32_t kRunLength = 32;
    using Visit = std::function<void(CRenderWorker& worker, CRenderStats& stats, uint32_t position)>;
    // Given the first position not finished (every one before it is); false stops the phase.
    using Watch = std::function<bool(uint32_t finished)>;

    // workers workers (1 .. CRenderWorker::kMaxWorkers), each readied by setup for parm's render.
    CRenderCrew(const CTraceSetup& setup, C3dRaytraceParm& parm, uint32_t workers);
    // Ends the threads and adds every worker's statistics and counters into parm's.
    ~CRenderCrew();
    CRenderCrew(const CRenderCrew&) = delete;
    CRenderCrew& operator=(const CRenderCrew&) = delete;

    // False when a worker could not be made or readied: nothing may be run then.
    bool IsValid() const { return m_valid; }
    // The threads serving (0 when the calling thread visits).
    uint32_t Threads() const { return uint32_t(m_threads.size()); }

    // Visits positions first .. end - 1. While they run, watch is called on the calling thread
    // about every 10 ms; with no thread, after every run. Returns the first position not visited:
    // end when the phase is complete.
    uint32_t Run(uint32_t first, uint32_t end, const Visit& visit, const Watch& watch);

private:
    static constexpr uint32_t kIdle = ~0u;

    // A cache line or more each: the worker's random stream, serials and counts are written for every
    // ray, and so is the run in hand.
    struct alignas(64) SSlot {
        std::optional<CRenderWorker> worker;
        CRenderStats stats;
        // The first position of the run in hand, or of one about to be taken (never past the one
        // taken); kIdle with none.
        std::atomic<uint32_t> runStart {kIdle};
    };

    void Serve(SSlot* slot);
    void Work(SSlot& slot);
    uint32_t Finished() const;

    C3dRaytraceParm& m_parm;
    std::vector<SSlot> m_slots;
    std::vector<std::thread> m_threads;
    bool m_valid = false;
    // The phase: fixed while it runs, published to the threads under the lock.
    const Visit* m_visit = nullptr;
    uint32_t m_first = 0;
    uint32_t m_end = 0;
    std::atomic<bool> m_stop {false};
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    uint64_t m_generation = 0;
    uint32_t m_running = 0;
    bool m_quit = false;
    // The next run to hand out, on a cache line of its own: every run taken writes it.
    alignas(64) std::atomic<uint32_t> m_nextRun {0};
};
