#include "application/render/threads/RenderPause.h"

#include "framework/foundation/PxSemaphore.h"
#include "framework/foundation/PxThread.h"

#include <atomic>
#include <chrono>

namespace {

// Measured on the steady clock, which no test steers.
constexpr auto kPauseWait = std::chrono::seconds(30);

std::atomic<bool> gRunning {false};
std::atomic<bool> gPauseRequested {false};
std::atomic<bool> gPaused {false};

// One unit each; the pause semaphore is held and given back with soft holds, so that the thread
// that resumes need not be the one that paused.
CPxSemaphore& PauseSemaphore()
{
    static CPxSemaphore semaphore(1);
    return semaphore;
}

} // namespace

bool PauseRender()
{
    if (!gRunning.load(std::memory_order_acquire) || gPaused.load(std::memory_order_acquire))
        return false;
    CPxSemaphore& pause = PauseSemaphore();
    pause.SoftHoldMe();
    gPauseRequested.store(true, std::memory_order_release);
    const auto until = std::chrono::steady_clock::now() + kPauseWait;
    while (!gPaused.load(std::memory_order_acquire) && gRunning.load(std::memory_order_acquire)
        && std::chrono::steady_clock::now() < until)
        CPxThread::doEvents();
    gPauseRequested.store(false, std::memory_order_release);
    if (gPaused.load(std::memory_order_acquire))
        return true;
    pause.SoftReleaseMe();
    return false;
}

void ResumeRender()
{
    if (!gPaused.exchange(false, std::memory_order_acq_rel))
        return;
    PauseSemaphore().SoftReleaseMe();
}

void SetRenderRunning(bool running)
{
    gRunning.store(running, std::memory_order_release);
}

bool RenderRunning()
{
    return gRunning.load(std::memory_order_acquire);
}

bool RenderPauseRequested()
{
    return gPauseRequested.load(std::memory_order_acquire);
}

bool RenderPausePoint()
{
    if (!gPauseRequested.load(std::memory_order_acquire))
        return false;
    gPaused.store(true, std::memory_order_release);
    CPxSemaphore& pause = PauseSemaphore();
    pause.SoftHoldMe();
    pause.SoftReleaseMe();
    gPaused.store(false, std::memory_order_release);
    return true;
}
