/*
 * Passes the setting straight to SDL and keeps no copy, so a caller restoring it must read it
 * first.
 */
#include "platform/ScreenSaver.h"

#include "platform/WindowSystem.h"

#include <SDL.h>

namespace px {

bool ScreenSaverActive()
{
    return VideoRunning() && SDL_IsScreenSaverEnabled() == SDL_TRUE;
}

void SetScreenSaverActive(bool active)
{
    if (!VideoRunning())
        return;
    if (active)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

} // namespace px
