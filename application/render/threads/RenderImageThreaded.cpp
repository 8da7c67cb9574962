#include "application/render/threads/RenderImageThreaded.h"

#include "application/render/3dEnv.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRasterParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/RenderStats.h"
#include "application/render/RenderWorker.h"
#include "application/render/passes/AntiAlias.h"
#include "application/render/passes/RenderCall.h"
#include "application/render/passes/RenderDisplay.h"
#include "application/render/passes/RenderHooks.h"
#include "application/render/passes/RenderPass.h"
#include "application/render/threads/RenderPause.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/PxThread.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "platform/ThreadPriority.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <semaphore>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// Positions a worker takes at a time.
constexpr uint32_t kRunLength = 32;
constexpr uint32_t kIdle = ~0u;
constexpr uint32_t kPollTicks = 30;
constexpr uint32_t kDisplayTicks = 20;
constexpr auto kMainWait = std::chrono::milliseconds(50);

struct SPos {
    int32_t x = 0;
    int32_t y = 0;
};

bool Before(const SPos& a, const SPos& b)
{
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

// The visit order of one pass: rows from top down by rowStep, each from the region's left (the first
// row from firstX) by colStep; the checkerboard half pass starts its odd rows one column later.
// Positions from end on are not visited.
struct SWalk {
    CiRect region;
    int32_t top = 0;
    int32_t firstX = 0;
    int32_t rowStep = 1;
    int32_t colStep = 1;
    bool checker = false;
    SPos end;

    SPos First() const { return {firstX, top}; }
    bool AtEnd(const SPos& p) const { return p.y >= region.bottom || !Before(p, end); }
};

// The positions of a walk numbered in visit order, so that workers take runs of them by number.
class CWalkIndex {
public:
    // False when the rows cannot be listed.
    bool Build(const SWalk& walk)
    {
        m_rows.clear();
        m_colStep = walk.colStep;
        uint32_t first = 0;
        try {
            for (SPos p = walk.First(); p.y < walk.region.bottom;
                 p = {walk.region.left, p.y + walk.rowStep}) {
                if (walk.checker && ((p.y - walk.top) & 1) != 0)
                    ++p.x;
                const int32_t count
                    = p.x < walk.region.right ? (walk.region.right - 1 - p.x) / walk.colStep + 1 : 0;
                m_rows.push_back({p.y, p.x, first, count});
                first += uint32_t(count);
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        m_total = first;
        m_total = IndexOf(walk.end);
        return true;
    }
    uint32_t Total() const { return m_total; }
    SPos At(uint32_t i) const
    {
        size_t row = m_rows.size();
        return At(i, row);
    }
    // At, looking from row (the row of an earlier position, or past the end for none) and leaving the
    // row of i there: the positions of a run follow one another, so their rows are the same or next.
    SPos At(uint32_t i, size_t& row) const
    {
        if (row >= m_rows.size() || i < m_rows[row].first)
            row = size_t(std::upper_bound(m_rows.begin(), m_rows.end(), i,
                             [](uint32_t index, const SRow& r) { return index < r.first; })
                - m_rows.begin() - 1);
        while (row + 1 < m_rows.size() && m_rows[row + 1].first <= i)
            ++row;
        const SRow& r = m_rows[row];
        return {r.x + int32_t(i - r.first) * m_colStep, r.y};
    }
    // The number of the first position not before p.
    uint32_t IndexOf(const SPos& p) const
    {
        for (const SRow& row : m_rows) {
            if (row.y < p.y)
                continue;
            if (row.y > p.y || p.x <= row.x)
                return std::min(row.first, m_total);
            const int32_t past = (p.x - row.x + m_colStep - 1) / m_colStep;
            return std::min(row.first + uint32_t(std::min(past, row.count)), m_total);
        }
        return m_total;
    }

private:
    struct SRow {
        int32_t y;
        int32_t x;
        uint32_t first;
        int32_t count;
    };
    std::vector<SRow> m_rows;
    int32_t m_colStep = 1;
    uint32_t m_total = 0;
};

enum class EPhase { kPixels, kInlineAntiAlias, kAntiAlias };

// A cache line or more each: the counts are written for every ray, and so are the worker's serial,
// random stream and counters, which it keeps in the slot so that no neighbour's data shares their lines.
struct alignas(64) SWorkerSlot {
    std::optional<CRenderWorker> worker;
    CRenderStats stats;
    // The id bits of the objects this worker has asked for, which stay as first given for the
    // render: only the first ask takes the lock.
    std::unordered_map<C3dObject*, uint32_t> objectBits;
    // The number of the first position of the run in hand, or of one it is about to take (never
    // more than the one it takes); kIdle with none.
    std::atomic<uint32_t> runStart {kIdle};
};

// What the workers of one render share. Workers take runs of positions by number from an atomic
// counter; the lock (a plain mutex) guards the set-up's statistics and id table, which workers
// reach once a phase and at an object's first sight; the rest is fixed while a phase runs.
struct SShared {
    SShared(C3dRaytraceParm& parm_, CImNavigator& nav_, const CiRect& region_)
        : parm(parm_)
        , nav(nav_)
        , region(region_)
    {
    }

    C3dRaytraceParm& parm;
    CImNavigator& nav;
    CImNavigator* copy = nullptr;
    const CiRect& region;
    C3dVector eye;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t flags = 0;
    EPhase phase = EPhase::kPixels;
    SWalk walk;
    int32_t size = 1;
    int32_t mask = 0;
    bool skip = false;
    std::atomic<bool> stop {false};
    std::atomic<uint32_t> running {0};
    std::binary_semaphore finished {0};
    std::vector<SWorkerSlot> slots;
    // Also held by the calling thread through a pause (while pausing is set), so that no worker
    // takes a run then.
    std::mutex lock;
    std::atomic<bool> pausing {false};
    CWalkIndex positions;
    // The next run to hand out. The two counters that every run writes end the structure on a
    // cache line of their own (the alignment rounds its size up to whole lines): on one line with
    // the positions and the phase, which workers read for every position, each run taken would
    // make every other worker fetch that line again.
    alignas(64) std::atomic<uint32_t> nextRun {0};
    // Pixels traced in this phase and not yet counted into the set-up's statistics.
    std::atomic<uint32_t> pendingPixels {0};
};

uint32_t& Word(const CImNavigator& nav, int32_t x, int32_t y)
{
    return *reinterpret_cast<uint32_t*>(nav.AtAbs(uint32_t(x), uint32_t(y)));
}

bool Dithered(uint32_t flags)
{
    return (flags & C3dEnvParm::kDithered) != 0;
}

bool Gamma(uint32_t flags)
{
    return (flags & C3dEnvParm::kRenderGamma) != 0;
}

uint32_t ObjectBits(SShared& s, SWorkerSlot& slot, C3dObject* object)
{
    if (const auto known = slot.objectBits.find(object); known != slot.objectBits.end())
        return known->second;
    uint32_t bits = 0;
    bool lasting = false;
    {
        // The id table is the set-up's.
        const std::lock_guard<std::mutex> hold(s.lock);
        bits = PixelObjectBits(s.parm, object, lasting);
    }
    if (!lasting)
        return bits;
    try {
        slot.objectBits.emplace(object, bits);
    } catch (const std::bad_alloc&) {
        // Asked again under the lock next time.
    }
    return bits;
}

void TracePosition(SShared& s, SWorkerSlot& slot, const SPos& p)
{
    const CiRect& r = s.region;
    if (s.skip && ((p.y - r.top) & s.mask) == 0 && ((p.x - r.left) & s.mask) == 0)
        return;
    uint32_t& word = Word(s.nav, p.x, p.y);
    if ((word & kPixelRendered) == 0) {
        C3dObject* object = nullptr;
        uint32_t traced
            = TracePixel(s.parm, *slot.worker, slot.stats, s.eye, s.width, s.height, p.x, p.y, object);
        if (object != nullptr)
            traced |= ObjectBits(s, slot, object);
        word = traced;
    }
    if (s.size > 1)
        FillBlock(
            s.nav, CiRect(p.y, p.x, std::min(p.y + s.size, r.bottom), std::min(p.x + s.size, r.right)), word);
}

// The pixels the one-thread full pass tests when it reaches p: those whose right, lower and
// lower-right neighbours are final then.
void InlineTests(SShared& s, SWorkerSlot& slot, const SPos& p)
{
    const CiRect& r = s.region;
    const auto test = [&](int32_t x, int32_t y) {
        AntiAliasPixel(
            s.parm, *slot.worker, slot.stats, *s.copy, s.nav, s.eye, y, x, Dithered(s.flags), Gamma(s.flags));
    };
    const bool lastRow = p.y == r.bottom - 1;
    const bool lastColumn = p.x == r.right - 1;
    if (p.x > r.left && p.y > r.top)
        test(p.x - 1, p.y - 1);
    if (lastRow && p.x > r.left)
        test(p.x - 1, p.y);
    if (lastColumn && p.y > r.top)
        test(p.x, p.y - 1);
    if (lastRow && lastColumn)
        test(p.x, p.y);
}

void Visit(SShared& s, SWorkerSlot& slot, const SPos& p)
{
    switch (s.phase) {
    case EPhase::kPixels:
        TracePosition(s, slot, p);
        break;
    case EPhase::kInlineAntiAlias:
        InlineTests(s, slot, p);
        break;
    case EPhase::kAntiAlias:
        AntiAliasPixel(s.parm, *slot.worker, slot.stats, *s.copy, s.nav, s.eye, p.y, p.x, Dithered(s.flags),
            Gamma(s.flags));
        break;
    }
}

void WorkerBody(SShared* s, SWorkerSlot* slot)
{
    SysSetCurrentThreadPriority(CPxThread::SystemPriority(CPxThread::kBelowNormal));
    const uint32_t total = s->positions.Total();
    for (;;) {
        if (s->pausing.load(std::memory_order_acquire)) {
            const std::lock_guard<std::mutex> wait(s->lock);
        }
        if (s->stop.load(std::memory_order_acquire))
            break;
        // The run is shown in the slot before it is taken, so that the earliest unfinished position
        // never lies past it.
        uint32_t run = s->nextRun.load();
        do {
            slot->runStart.store(std::min(run * kRunLength, total));
        } while (run * kRunLength < total && !s->nextRun.compare_exchange_weak(run, run + 1));
        const uint32_t first = run * kRunLength;
        if (first >= total)
            break;
        // A run taken is always finished, so that a stop leaves exactly the positions before the
        // next one to hand out done: anti-aliasing reads neighbours that must not be tested yet.
        const uint32_t before = slot->stats.m_nPixels;
        const uint32_t end = std::min(first + kRunLength, total);
        size_t row = ~size_t(0);
        for (uint32_t i = first; i < end; ++i)
            Visit(*s, *slot, s->positions.At(i, row));
        s->pendingPixels.fetch_add(slot->stats.m_nPixels - before, std::memory_order_relaxed);
        slot->runStart.store(kIdle);
    }
    slot->runStart.store(kIdle);
    {
        const std::lock_guard<std::mutex> hold(s->lock);
        s->parm.m_stats.Add(slot->stats);
        s->parm.m_counters.Add(slot->worker->m_counters);
        slot->worker->m_counters.Clear();
        s->pendingPixels.fetch_sub(slot->stats.m_nPixels, std::memory_order_relaxed);
        slot->stats.Clear();
    }
    if (s->running.fetch_sub(1, std::memory_order_acq_rel) == 1)
        s->finished.release();
}

// The earliest position not finished: the next to hand out or the first of a run in hand.
SPos EarliestUnfinished(SShared& s)
{
    const uint32_t total = s.positions.Total();
    uint32_t earliest = std::min(s.nextRun.load() * kRunLength, total);
    for (const SWorkerSlot& slot : s.slots)
        earliest = std::min(earliest, slot.runStart.load());
    if (earliest >= total)
        return {s.region.left, s.region.bottom};
    return s.positions.At(earliest);
}

uint32_t TracedPixels(SShared& s)
{
    const std::lock_guard<std::mutex> hold(s.lock);
    return s.parm.m_stats.m_nPixels + s.pendingPixels.load(std::memory_order_relaxed);
}

// prefix and the seconds in the form of the render report ([d:][h:]mm:ss).
void FormatSeconds(char* text, size_t size, const char* prefix, int64_t seconds)
{
    CRenderStats t;
    t.SetElapsed(uint32_t(std::clamp<int64_t>(seconds, 0, std::numeric_limits<uint32_t>::max())));
    std::snprintf(text, size, "%s", prefix);
    t.FormatElapsed(text, size);
}

// The calling thread's view of a render: display, percentage and abort.
struct SMain {
    SMain(CRenderDisplay& display_, bool progressive_)
        : display(display_)
        , progressive(progressive_)
    {
    }

    CRenderDisplay& display;
    bool progressive = false;
    uint32_t total = 0;
    uint32_t unrendered = 0;
    CTimer displayTimer;
    CTimer pollTimer;
    int32_t shownTo = 0;
    CProgress* progress = nullptr;
    // The anti-aliasing pass's message, and the seconds since the pixel pass began.
    const char* antiAliasMessage = "";
    CTimer passTimer;
    // An abort noticed after the workers had finished a phase stops the render before the next one.
    bool aborted = false;
};

// Shows the rows every worker has finished (below the row the earliest unfinished position
// needs); the marker line only during the pixel passes, whose workers no longer touch those rows.
void ShowFinished(SShared& s, SMain& m, const SPos& earliest, int32_t passTop, bool last)
{
    const CiRect& r = s.region;
    const bool pixels = s.phase == EPhase::kPixels;
    const int32_t done = std::min(last ? r.bottom : (pixels ? earliest.y : earliest.y - 1), r.bottom);
    if (!m.progressive || done <= m.shownTo)
        return;
    const bool marker = pixels && done < r.bottom && done > r.top;
    const CiRect line(done - 1, r.left, done, r.right);
    if (marker)
        InvertRect(s.nav, line);
    m.display.Show(CiRect(pixels ? passTop : m.shownTo, r.left, done, r.right));
    if (marker)
        InvertRect(s.nav, line);
    m.shownTo = done;
    int32_t percent = 0;
    if (pixels) {
        const double traced = double(m.total - m.unrendered) + TracedPixels(s);
        percent = m.total == 0 ? 100 : int32_t(std::clamp(traced / m.total * 100.0, 0.0, 100.0));
    } else {
        percent = int32_t(int64_t(done - r.top) * r.Width() * 100 / std::max<int64_t>(m.total, 1));
    }
    if (percent != RenderPercent) {
        RenderPercent = percent;
        RenderNotifyProgress(!pixels);
    }
    if (m.progress == nullptr)
        return;
    char message[64];
    char detail[64];
    message[0] = detail[0] = '\0';
    if (!pixels) {
        std::snprintf(detail, sizeof detail, "12%ld%%", long(percent));
        SetProgressTexts(m.progress, m.antiAliasMessage, detail);
        return;
    }
    // The time left is shown with the last two bands of a pass.
    if (int64_t(done) + s.size < r.bottom) {
        SetProgressTexts(m.progress, "", nullptr);
        return;
    }
    const uint32_t traced = TracedPixels(s);
    if (traced == 0)
        return;
    const int64_t remaining = RemainingRenderSeconds(m.passTimer.DeltaSeconds(), m.unrendered, traced);
    if (remaining <= 0)
        return;
    if (s.size > 1)
        FormatSeconds(message, sizeof message, "20", remaining);
    FormatSeconds(detail, sizeof detail, "14", m.progress->ElapsedSeconds());
    SetProgressTexts(m.progress, message, detail);
}

// The worker threads of one render, started once and woken for each of its phases, so that a pass
// does not pay for starting and ending threads. Fewer than the slots when some could not be started;
// with none the calling thread does each phase itself.
class CCrew {
public:
    explicit CCrew(SShared& s)
        : m_s(s)
    {
        try {
            m_threads.reserve(s.slots.size());
            for (SWorkerSlot& slot : s.slots)
                m_threads.emplace_back(&CCrew::Serve, this, &slot);
        } catch (const std::exception&) {
            // The threads started take every phase.
        }
    }
    ~CCrew()
    {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_quit = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    CCrew(const CCrew&) = delete;
    CCrew& operator=(const CCrew&) = delete;

    // Sets the phase set up in the shared state going; its end releases the shared semaphore.
    void Start()
    {
        if (m_threads.empty()) {
            m_s.running.store(1, std::memory_order_release);
            WorkerBody(&m_s, &m_s.slots.front());
            return;
        }
        m_s.running.store(uint32_t(m_threads.size()), std::memory_order_release);
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            ++m_generation;
        }
        m_wake.notify_all();
    }

private:
    void Serve(SWorkerSlot* slot)
    {
        uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(m_lock);
                m_wake.wait(hold, [&] { return m_quit || m_generation != seen; });
                if (m_quit)
                    return;
                seen = m_generation;
            }
            WorkerBody(&m_s, slot);
        }
    }

    SShared& m_s;
    std::mutex m_lock;
    std::condition_variable m_wake;
    uint64_t m_generation = 0;
    bool m_quit = false;
    std::vector<std::thread> m_threads;
};

// Runs the phase over the walk on every worker; stops them on an abort (when abortable). True when
// the walk was finished; false with the earliest unfinished position in stoppedAt.
bool RunPhase(CCrew& crew, SShared& s, SMain& m, bool abortable, SPos& stoppedAt)
{
    if (abortable && m.aborted) {
        stoppedAt = s.walk.First();
        return false;
    }
    if (!s.positions.Build(s.walk)) {
        m.aborted = true;
        stoppedAt = s.walk.First();
        return false;
    }
    s.nextRun.store(0);
    s.pendingPixels.store(0);
    s.stop.store(false, std::memory_order_release);
    for (SWorkerSlot& slot : s.slots)
        slot.runStart.store(kIdle);
    m.shownTo = s.walk.top;
    crew.Start();
    do {
        if (RenderPauseRequested()) {
            s.pausing.store(true, std::memory_order_release);
            {
                const std::lock_guard<std::mutex> hold(s.lock);
                RenderPausePoint();
            }
            s.pausing.store(false, std::memory_order_release);
        }
        if (abortable && m.pollTimer.DeltaTicks() > kPollTicks) {
            if (RenderAbortRequested()) {
                m.aborted = true;
                s.stop.store(true, std::memory_order_release);
            }
            m.pollTimer.RememberTicks();
        }
        if (m.displayTimer.DeltaTicks() > kDisplayTicks && !s.stop.load(std::memory_order_acquire)) {
            ShowFinished(s, m, EarliestUnfinished(s), s.walk.top, false);
            m.displayTimer.RememberTicks();
        }
    } while (!s.finished.try_acquire_for(kMainWait));
    stoppedAt = EarliestUnfinished(s);
    const bool complete = s.walk.AtEnd(stoppedAt);
    if (complete)
        ShowFinished(s, m, stoppedAt, s.walk.top, true);
    return complete;
}

// The walk of the anti-aliasing tests from position (x, y) on, one pixel at a time.
SWalk PixelWalk(const CiRect& region, int32_t x, int32_t y)
{
    SWalk walk;
    walk.region = region;
    walk.top = y;
    walk.firstX = x;
    walk.end = {region.left, region.bottom};
    return walk;
}

// A copy of the image as it stands, for the anti-aliasing tests to read; false when it cannot be
// made or held.
bool CopyImage(CImage& image, std::unique_ptr<CImage>& copy, std::optional<CImNavigator>& nav)
{
    nav.reset();
    copy.reset();
    if (PoolCreateOwned(
            copy, CImCreation(image.SystemLog(), image.UnitsPerRow(), image.TotalRows()), CImParms())
            != kErrNone
        || !copy->IsValid() || !copy->CopyIVs(&image))
        return false;
    nav.emplace(copy.get());
    return nav->IsValid();
}

int32_t Interrupt(C3dRaytraceParm& parm, int32_t size, int32_t mask, const CiRect& region, const SPos& at)
{
    parm.m_nRenderState = size;
    parm.m_resume[0] = mask;
    parm.m_resume[1] = at.x - region.left;
    parm.m_resume[2] = at.y - region.top;
    RenderNotifyEnd();
    return kErrCancelled;
}

} // namespace

int32_t RenderImageThreaded(bool progressive, C3dRaytraceParm& parm, const CiRect& region,
    const CiRect& source, const CiRect& destination, CProgress* progress)
{
    const int32_t processors = C3dEnv::ProcessorCount();
    return RenderImageThreaded(
        progressive, parm, region, source, destination, progress, uint32_t(std::max(processors, 1)));
}

int32_t RenderImageThreaded(bool progressive, C3dRaytraceParm& parm, const CiRect& region,
    const CiRect& source, const CiRect& destination, CProgress* progress, uint32_t workers)
{
    workers = std::clamp<uint32_t>(workers, 1, CRenderWorker::kMaxWorkers);
    CRenderCall call(parm, region, progress);
    if (call.Result() != 0)
        return call.Result();
    C3dRasterParm* raster = parm.m_pRaster;
    const CiRect& clipped = call.Area();
    CImNavigator& nav = call.Nav();
    SShared s(parm, nav, clipped);
    s.eye = call.Eye();
    s.width = int32_t(nav.TotalX());
    s.height = int32_t(nav.TotalRows());
    s.flags = parm.m_pEnv != nullptr ? parm.m_pEnv->m_nFlags : 0;
    try {
        s.slots = std::vector<SWorkerSlot>(workers);
    } catch (const std::bad_alloc&) {
        return kErrMemory;
    }
    for (uint32_t i = 0; i < workers; ++i) {
        s.slots[i].worker.emplace(i);
        if (!call.Setup().Prepare(*s.slots[i].worker))
            return kErrMemory;
    }

    CRenderDisplay display(*raster, source, destination, progressive);
    SMain m(display, progressive);
    m.total = uint32_t(clipped.Width()) * uint32_t(clipped.Height());
    const int32_t unmarked = raster->CountUnmarkedPixels(clipped);
    m.unrendered = unmarked < 0 ? m.total : uint32_t(unmarked);
    m.displayTimer.RememberTicks();
    m.pollTimer.RememberTicks();
    m.progress = progress;
    const CRenderRunningMark running;
    // The camera's rays leave from the eye itself unless a lens moves them.
    parm.PrepareTerrainTables(s.eye, (s.flags & C3dEnvParm::kDepthOfField) == 0, m.unrendered, workers);
    RenderNotifyStart();
    CCrew crew(s);

    const bool antiAlias = (s.flags & C3dEnvParm::kAntiAlias) != 0;
    int32_t size = progressive ? parm.m_nRenderState : 1;
    const bool inlineAntiAlias = antiAlias && (!progressive || size == 1);
    int32_t mask = parm.m_resume[0];
    const int32_t c0 = parm.m_resume[1];
    const int32_t r0 = parm.m_resume[2];
    std::unique_ptr<CImage> copyImage;
    std::optional<CImNavigator> copyNav;
    bool firstPass = true;
    bool halfPass = true;
    SPos stoppedAt;
    while (size > 0) {
        const bool full = size == 1 && !halfPass;
        SWalk& walk = s.walk;
        walk.region = clipped;
        walk.top = clipped.top + (firstPass ? r0 : 0);
        walk.firstX = clipped.left + (firstPass ? c0 : 0);
        walk.rowStep = size;
        walk.colStep = size == 1 && halfPass ? 2 : size;
        walk.checker = size == 1 && halfPass;
        walk.end = {clipped.left, clipped.bottom};
        s.phase = EPhase::kPixels;
        s.size = size;
        s.mask = mask;
        s.skip = !firstPass && mask != 0;
        m.passTimer.RememberSeconds();
        const bool complete = RunPhase(crew, s, m, true, stoppedAt);
        if (full && inlineAntiAlias) {
            // The tests of the positions finished, reading the pixels as they are now.
            if (!CopyImage(*raster->m_pImage, copyImage, copyNav))
                return Interrupt(parm, size, mask, clipped, walk.First());
            s.copy = &*copyNav;
            s.phase = EPhase::kInlineAntiAlias;
            walk.end = complete ? SPos {clipped.left, clipped.bottom} : stoppedAt;
            SPos testedTo;
            const bool tested = RunPhase(crew, s, m, complete, testedTo);
            if (!complete)
                return Interrupt(parm, size, mask, clipped, stoppedAt);
            if (!tested)
                return Interrupt(parm, size, mask, clipped, testedTo);
        } else if (!complete) {
            return Interrupt(parm, size, mask, clipped, stoppedAt);
        }
        if (size >= 2) {
            mask = size - 1;
            size /= 2;
        } else if (halfPass) {
            halfPass = false;
        } else {
            size = 0;
        }
        firstPass = false;
    }
    parm.m_nRenderState = 0;
    parm.m_resume[0] = parm.m_resume[1] = parm.m_resume[2] = 0;

    if (!inlineAntiAlias && antiAlias) {
        char message[64];
        if (const int32_t code = AntiAliasMessage(message, sizeof message); code != kErrNone) {
            RenderNotifyEnd();
            return code;
        }
        m.antiAliasMessage = message;
        // The pass counts its own percentage from 0, told at once: the progress never lapses between the
        // passes, so nobody takes the render for ended while it still answers a press by stopping.
        RenderPercent = 0;
        RenderNotifyProgress(true);
        if (!CopyImage(*raster->m_pImage, copyImage, copyNav)) {
            RenderNotifyEnd();
            return kErrMemory;
        }
        s.copy = &*copyNav;
        s.phase = EPhase::kAntiAlias;
        s.walk = PixelWalk(clipped, clipped.left + parm.m_resume[3], clipped.top + parm.m_resume[4]);
        s.size = 1;
        s.skip = false;
        if (!RunPhase(crew, s, m, true, stoppedAt)) {
            parm.m_resume[3] = stoppedAt.x - clipped.left;
            parm.m_resume[4] = stoppedAt.y - clipped.top;
            RenderNotifyEnd();
            RenderNotifyEnd();
            return kErrCancelled;
        }
        RenderNotifyEnd();
    }
    parm.MarkFinished();
    RenderNotifyEnd();
    return kErrNone;
}
