#include "platform/InputWait.h"

#include "platform/WindowSystem.h"

#include <SDL.h>

namespace px {

void WaitForInput(uint32_t milliseconds)
{
    if (!VideoRunning())
        return;
    static_cast<void>(SDL_WaitEventTimeout(nullptr, int(milliseconds)));
}

} // namespace px
