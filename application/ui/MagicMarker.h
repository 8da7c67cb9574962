// The screen marker: a borderless window over the whole desktop shows the desktop picture as it was
// and takes freehand strokes of the pen; the secondary button opens a bar of eight colours and a
// pen-width slider along the top. A key, the window's close, or a click in the close box (the
// button that started the marking) ends it. The constructor runs the whole marking in a nested loop
// over the platform queue. Main thread only.
#pragma once

#include "platform/WindowSystem.h"

#include <cstdint>
#include <functional>

class CMagicMarker {
public:
    static constexpr const char* kClassName = "screen marker";
    // The close box is x to x + 20 and y to y + 20, both inclusive.
    static constexpr int32_t kCloseBoxSide = 21;
    static constexpr int32_t kBarHeight = 22;
    static constexpr int32_t kColours = 8;
    static constexpr int32_t kSwatchStep = 45;
    static constexpr int32_t kSwatchWidth = 30;
    static constexpr int32_t kSwatchHeight = 15;
    static constexpr int32_t kSwatchCorner = 15;
    static constexpr int32_t kSliderLeft = 360;
    static constexpr int32_t kSliderRight = 600;
    static constexpr int32_t kSliderLength = kSliderRight - kSliderLeft;
    static constexpr int32_t kMaxPenWidth = 40;
    static constexpr uint32_t kSliderGrey = 0xFF808080;

    // cursor: a built-in cursor resource (CWindowsEnv::GetCursorResource, the marker pen
    // kMarkerPenCursor), shown over the window when not null; owner: the window the marking belongs to;
    // (closeX, closeY): the close box's top-left on the desktop.
    CMagicMarker(const void* cursor, px::Window owner, int32_t closeX, int32_t closeY);
    virtual ~CMagicMarker();
    CMagicMarker(const CMagicMarker&) = delete;
    CMagicMarker& operator=(const CMagicMarker&) = delete;

    // Black, white, red, green, blue, yellow, cyan, magenta as red, green, blue; other indexes leave
    // rgb unchanged (false).
    static bool MarkerColour(int32_t index, uint8_t rgb[3]);
    // Rectangles with exclusive right and bottom edges.
    static tagRECT SwatchRect(int32_t index);
    static tagRECT SliderRect();
    // The swatch under the point, or -1.
    static int32_t SwatchAt(int32_t x, int32_t y);
    // Called on every turn of the marking's loop, for tests that act in place of a person; empty
    // removes it.
    static void SetTurnHook(std::function<void(CMagicMarker&)> hook);

    // The marking window was made and ran.
    bool Ran() const { return m_ran; }
    px::Window Window() const { return m_window; }
    const uint8_t* Colour() const { return m_colour; }
    float WidthFraction() const { return m_width; }
    // The pen width in pixels: the fraction of 40, truncated.
    int32_t PenWidth() const { return int32_t(m_width * float(kMaxPenWidth)); }
    // Ends the marking at the end of the loop's turn.
    void End() { m_ended = true; }

private:
    static int32_t WindowProc_(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam);
    void ShowPen_() const;
    bool InCloseBox_(int32_t x, int32_t y) const;
    void Stroke_(int32_t x, int32_t y);
    void ColourBar_();
    void DrawSlider_();

    bool m_ran = false;
    const void* m_cursor = nullptr;
    px::Window m_window = px::kNoWindow;
    int32_t m_closeX = 0;
    int32_t m_closeY = 0;
    uint8_t m_colour[3] = {255, 0, 0};
    float m_width = 0.1f;
    bool m_ended = false;
};

// 0 the primary, 1 the secondary button: it is held and no release of it waits in the queue.
bool IsButtonStillDown(int32_t button);
// A release of the primary or the secondary button waits in the queue.
bool IsButtonUpPending();
