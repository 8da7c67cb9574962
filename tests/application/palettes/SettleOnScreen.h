// A palette drawn on the screen at once, for a capture: its window's messages dispatched and its
// element tree rendered.
#pragma once

#include "application/ui/UIHostCanvas.h"
#include "framework/elements/HoElement.h"
#include "framework/windowing/application/Platform.h"

#include <SDL.h>

inline void SettleOnScreen(CUIHostCanvas& palette)
{
    static_cast<void>(palette.Invalidate(nullptr));
    for (int i = 0; i < 5; ++i) {
        SDL_PumpEvents();
        CPlatform::Appl()->Dispatch();
    }
    palette.HoElement()->SetMustRender(1);
    palette.Repaint(nullptr);
    SDL_PumpEvents();
}
