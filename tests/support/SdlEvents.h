// SDL events as the window system would deliver them, pushed into SDL's queue for a window of the
// platform layer, and a fixture base that leaves the layer as it found it: queue drained, every key
// and button up, the program in front, the work area the display's.
#pragma once

#include "platform/WindowSystem.h"

#include <SDL.h>
#include <cstdint>
#include <gtest/gtest.h>

namespace sdltest {

void PushKey(px::Window window, SDL_Keycode key, bool down, bool repeat = false);
// A key-down followed by the text it types (none when text is null), as SDL delivers them.
void PushKeyText(px::Window window, SDL_Keycode key, const char* text);
void PushText(px::Window window, const char* text);
// Button 1 left, 2 middle, 3 right; (x, y) in the window.
void PushButton(px::Window window, uint8_t button, bool down, int32_t x, int32_t y);
void PushMotion(px::Window window, int32_t x, int32_t y);
void PushWheel(px::Window window, int32_t steps);
void PushWindowEvent(px::Window window, SDL_WindowEventID event, int32_t data1 = 0, int32_t data2 = 0);
void PushQuit();

// Empties SDL's queue and the layer's, releases every key and button and brings the program to
// the front.
void ResetLayer();

class LayerTest : public testing::Test {
protected:
    void SetUp() override { ResetLayer(); }
    void TearDown() override { ResetLayer(); }
};

} // namespace sdltest
