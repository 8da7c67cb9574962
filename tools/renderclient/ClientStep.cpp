/*
 * Renders the rectangle from top to bottom in bands on one worker thread while the owner asks for
 * progress or splits. The lock guards the bottom, the next row and the collected pixels, and is
 * not held while a band renders. Finished and failed are atomics, read without it.
 */
#include "tools/renderclient/ClientStep.h"

#include "application/netrender/NarTileRenderer.h"
#include "application/netrender/NetProtocol.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <chrono>

CClientStep::CClientStep(CNarTileRenderer& renderer, const CNarStepData& step, bool held)
    : m_renderer(renderer)
    , m_step(step)
    , m_next(step.top)
    , m_held(held)
{
    // The thread starts in the body, after the members Main_ uses are set.
    T55_ASSERT(step.Within(renderer.Width(), renderer.Height()));
    m_thread = std::thread([this] { Main_(); });
}

CClientStep::~CClientStep()
{
    {
        // Set under the lock so that a held step cannot test its condition, miss the signal and
        // then sleep on.
        const std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_splitSignal.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CClientStep::Main_()
{
    // The frame and the columns stay; only the bottom moves.
    CNarStepData fixed;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        fixed = m_step;
    }
    const size_t width = size_t(fixed.Width());
    bool ok = m_renderer.BeginFrame(fixed.frame) == kErrNone;
    while (ok && !m_stop) {
        int32_t top = 0;
        int32_t bottom = 0;
        {
            // The band is claimed by moving m_next before it is rendered, so Split hands out
            // untouched rows only. Rows 0 to 20 go as 0-8, 8-16 and 16-20.
            const std::lock_guard<std::mutex> hold(m_lock);
            if (m_next >= m_step.bottom)
                break;
            top = m_next;
            bottom = std::min(m_next + kBandRows, m_step.bottom);
            m_next = bottom;
        }
        std::vector<uint32_t> band;
        CRenderStats stats;
        ok = m_renderer.RenderRows(top, bottom, fixed.left, fixed.right, band, stats) == kErrNone
            && band.size() == size_t(bottom - top) * width;
        std::unique_lock<std::mutex> hold(m_lock);
        m_pixels.insert(m_pixels.end(), band.begin(), band.end());
        m_stats.Add(stats);
        m_rowsDone += bottom - top;
        // Only the first band pauses. The wait releases the lock, which Split needs to end it.
        if (m_held) {
            m_held = false;
            m_splitSignal.wait_for(
                hold, std::chrono::seconds(kHoldSeconds), [this] { return m_splitAsked || m_stop; });
        }
    }
    m_renderer.EndFrame();
    // Written before m_finished, so whoever sees the step finished also reads its final outcome. A
    // stopped step counts as failed.
    m_failed = !ok || m_stop;
    m_finished = true;
}

int32_t CClientStep::Progress() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    // The height shrinks with a split, so the percentage can jump: 24 rows done of 100 are 24, and
    // of 66 they are 36.
    const int64_t rows = m_step.Height();
    return rows > 0 ? int32_t(int64_t(m_rowsDone) * 100 / rows) : 0;
}

bool CClientStep::Split(CNarStepData& kept, CNarStepData& added)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    // A held step goes on once this lock is let go, after the split.
    m_splitAsked = true;
    m_splitSignal.notify_all();
    const int32_t left = m_step.bottom - m_next;
    if (m_finished || left < 2)
        return false;
    // With rows 0 to 100 and m_next at 32, 68 are left and the middle is 66: kept is 0-66, added
    // 66-100. added is copied before the bottom moves, and so keeps the old one.
    const int32_t middle = m_next + left / 2;
    added = m_step;
    added.top = middle;
    added.progress = 0;
    m_step.bottom = middle;
    kept = m_step;
    return true;
}

std::vector<uint8_t> CClientStep::Result() const
{
    if (!m_finished || m_failed)
        return {};
    const std::lock_guard<std::mutex> hold(m_lock);
    uint8_t header[CRenderStats::kStoredSize];
    CRenderStats stats = m_stats;
    // Only the copy loses its elapsed time. A step of 10 by 20 pixels gives 56 + 800 = 856 bytes.
    stats.SetElapsed(0);
    stats.Store(header);
    std::vector<uint8_t> bytes(header, header + sizeof header);
    bytes.resize(sizeof header + 4 * m_pixels.size());
    uint8_t* at = bytes.data() + sizeof header;
    for (const uint32_t pixel : m_pixels) {
        net::PutBigEndian32(at, pixel);
        at += 4;
    }
    return bytes;
}
