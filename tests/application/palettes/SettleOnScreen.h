// A palette drawn on the screen at once, for a capture: its window's messages dispatched and its
// element tree rendered.
#pragma once

#include "application/ui/UIHostCanvas.h"
#include "framework/elements/HoElement.h"
#include "framework/windowing/application/Platform.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdint>
#include <set>

inline void SettleOnScreen(CUIHostCanvas& palette)
{
    palette.Invalidate(nullptr);
    for (int i = 0; i < 5; ++i) {
        SDL_PumpEvents();
        CPlatform::Appl()->Dispatch();
    }
    palette.HoElement()->SetMustRender(1);
    palette.Repaint(nullptr);
    SDL_PumpEvents();
}

// The colours of the capture inside the element's rectangle, one pixel in, every second pixel.
inline std::set<uint32_t> ColoursIn(const shottest::CCapture& shot, CElement* element)
{
    std::set<uint32_t> colours;
    if (element == nullptr)
        return colours;
    const CiRect r = element->LocalToPelixDesktop(element->LocalLocation());
    for (int32_t y = r.top + 1; y < r.bottom - 1; y += 2)
        for (int32_t x = r.left + 1; x < r.right - 1; x += 2)
            colours.insert(shot.Pixel(x, y));
    return colours;
}
