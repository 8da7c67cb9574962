// A window's drawing brought onto a real display before a capture: the window invalidated, its
// events dispatched a few times and its whole tree painted again.
#pragma once

#include "application/ui/UIHostCanvas.h"
#include "framework/elements/HoElement.h"
#include "framework/windowing/application/Platform.h"

#include <SDL.h>

namespace shottest {

inline void Settle(CUIHostCanvas& canvas)
{
    canvas.CUIHostCanvas::Invalidate(nullptr);
    for (int i = 0; i < 5; ++i) {
        SDL_PumpEvents();
        CPlatform::Appl()->Dispatch();
    }
    canvas.HoElement()->SetMustRender(1);
    canvas.Repaint(nullptr);
    SDL_PumpEvents();
}

} // namespace shottest
