#include "platform/InputWait.h"

#include "platform/WindowSystem.h"
#include "platform/X11Desktop.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace px {

namespace {

std::atomic<uint64_t> gActivity {0};

// The descriptor other threads wake the main loop through; made on first use.
int WakeFd()
{
    static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd;
}

// Waits for the display's input or a wake. SDL's own wait is not used: it wakes by sending an event
// to a window of its choice, which may be gone by then on the X server.
void Wait(uint32_t milliseconds)
{
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        return;
    SDL_Window* any = SDL_GetKeyboardFocus() != nullptr ? SDL_GetKeyboardFocus() : SDL_GetMouseFocus();
    for (uint32_t id = 1; any == nullptr && id < 64; ++id)
        any = SDL_GetWindowFromID(id);
    const int fd = WakeFd();
    if (X11Wait(any, fd, int(milliseconds))) {
        uint64_t count = 0;
        read(fd, &count, sizeof count);
        return;
    }
    SDL_WaitEventTimeout(nullptr, int(milliseconds));
}

} // namespace

void WaitForInput(uint32_t milliseconds)
{
    if (!VideoRunning())
        return;
    Wait(milliseconds);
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
        Wait(wait);
}

void WakeMainLoop()
{
    const uint64_t one = 1;
    if (const int fd = WakeFd(); fd >= 0)
        write(fd, &one, sizeof one);
}

} // namespace px
