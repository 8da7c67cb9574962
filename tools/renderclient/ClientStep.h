// The step a render client works on: its rectangle rendered on a thread of its own, a few rows at a
// time, so that the rows not started yet can be split off for another client and the progress be
// told. The result is the step's statistics and pixels in network order.
#pragma once

#include "application/netrender/NarStepData.h"
#include "application/render/RenderStats.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class CNarTileRenderer;

class CClientStep {
public:
    // Rows rendered at a time.
    static constexpr int32_t kBandRows = 8;
    static constexpr int kHoldSeconds = 30;

    // Starts the step, whose rectangle lies inside the renderer's picture; the renderer is used by the
    // step's thread alone until the step ends. A held step pauses after its first band until a split
    // is asked for (at most kHoldSeconds), as on a machine slow enough that the server always finds
    // rows to hand on.
    CClientStep(CNarTileRenderer& renderer, const CNarStepData& step, bool held = false);
    CClientStep(const CClientStep&) = delete;
    CClientStep& operator=(const CClientStep&) = delete;
    // Stops the work at the next band and waits for it.
    ~CClientStep();

    bool Finished() const { return m_finished; }
    bool Failed() const { return m_failed; }
    // Percent of the step's rows done.
    int32_t Progress() const;
    // The rows not started yet cut in two: kept is this step with its new bottom, added the rest.
    // False when fewer than two rows are left or the step has ended.
    bool Split(CNarStepData& kept, CNarStepData& added);
    // The 56-byte statistics and the pixels row after row, every word big-endian; empty before the
    // step finished.
    std::vector<uint8_t> Result() const;

private:
    void Main_();

    CNarTileRenderer& m_renderer;
    mutable std::mutex m_lock;
    // A split moves the bottom: the rows are read and changed under the lock only.
    CNarStepData m_step;
    int32_t m_next = 0;
    int32_t m_rowsDone = 0;
    std::vector<uint32_t> m_pixels;
    CRenderStats m_stats;
    std::atomic<bool> m_finished {false};
    std::atomic<bool> m_failed {false};
    std::atomic<bool> m_stop {false};
    bool m_held = false;
    bool m_splitAsked = false;
    std::condition_variable m_splitSignal;
    std::thread m_thread;
};
