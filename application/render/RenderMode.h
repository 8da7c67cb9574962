// The program-wide render-mode word. Bit 0 is set by the movie renderer while it renders frames
// without the preview screen: the scene document then leaves the sky and the sun as they are when
// it evaluates the scene. Main thread only.
#pragma once

#include <cstdint>

inline constexpr uint32_t kRenderModeMovie = 0x1;

extern uint32_t RenderModeWord;
