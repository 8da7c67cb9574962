#include "platform/InputWait.h"

#include "platform/WindowSystem.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>

namespace px {

namespace {

std::atomic<uint64_t> gActivity {0};

} // namespace

void WaitForInput(uint32_t milliseconds)
{
    if (!VideoRunning())
        return;
    static_cast<void>(SDL_WaitEventTimeout(nullptr, int(milliseconds)));
}

uint64_t Activity()
{
    return gActivity.load(std::memory_order_relaxed);
}

void NoteActivity()
{
    gActivity.fetch_add(1, std::memory_order_relaxed);
}

void WaitForEvents(uint32_t longestMilliseconds)
{
    if (!RealDisplay() || QueueStatus(kQsInput | kQsPostMessage | kQsTimer | kQsPaint) != 0)
        return;
    const uint32_t wait = std::min(longestMilliseconds, NextTimerDue());
    if (wait > 0)
        static_cast<void>(SDL_WaitEventTimeout(nullptr, int(wait)));
}

void WakeMainLoop()
{
    if (!VideoRunning())
        return;
    SDL_Event wake {};
    wake.type = SDL_USEREVENT;
    static_cast<void>(SDL_PushEvent(&wake));
}

} // namespace px
