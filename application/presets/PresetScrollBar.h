// The scroll bar of the preset palettes' grids: "scrollParent" with its arrows "scrollUp" and
// "scrollDown" and its thumb "scrollerParent". The grid shows five rows of six presets and scrolls by
// rows; the thumb's track runs from y = 10 to y = 224 in the bar. Each arrow has a normal look
// (image 0) and a hover and pressed look (image 1); an arrow without an image list keeps its look in
// its state flag. Presses on the bar's elements reach the palette as kind-1 messages of their
// names; the palette calls the scrolls below. Main thread only.
#pragma once

#include "framework/foundation/iRect.h"

#include <cstdint>
#include <functional>

class CElement;
class CPlatformData;

class CPresetScrollBar {
public:
    static constexpr uint32_t kColumns = 6;
    static constexpr uint32_t kRows = 5;
    static constexpr int32_t kTrackTop = 10;
    static constexpr int32_t kTrackLength = 214;
    static constexpr int32_t kMinThumb = 40;
    static constexpr uint32_t kRepeatTicks = 20;
    // Rows a page press moves at most.
    static constexpr int32_t kPageRows = 5;

    // Moves the grid by one row (6 presets) and redraws it: 0 or the grid's error.
    using FShiftRow = std::function<int32_t(bool down)>;

    // The bar and its three children, with their callbacks; 14 when a child is missing.
    [[nodiscard]] int32_t Bind(CElement* bar);

    // The row range R of n presets: the last row that can stand at the top of the grid.
    static uint32_t RowRange(uint32_t n);
    static int32_t ThumbHeight(uint32_t n);
    // The thumb's top in the bar for n presets with firstVisible in the first cell.
    static int32_t ThumbTop(uint32_t n, uint32_t firstVisible);
    // The first visible preset a thumb of height h at top stands for.
    static int32_t TargetAt(uint32_t n, int32_t top, int32_t height);

    // The thumb's height and place; the rest of its rectangle kept.
    void PlaceThumb(uint32_t n, uint32_t firstVisible, bool redraw);
    bool Shown() const;

    // One row down (while 6·R reaches firstVisible + 6) or up (while a row lies above), the thumb
    // placed; with repeat again every 20 ticks while the button is held, until it is released or the
    // bar hides. The arrows get their normal look at the end. 0 or the shift's error.
    [[nodiscard]] int32_t ScrollRows(
        uint32_t n, const uint32_t& firstVisible, bool down, bool repeat, const FShiftRow& shift);
    // Follows the held button: the thumb moves with the pointer (5 pixels a pass while the pointer
    // is above or below the bar) and the grid follows it row by row. 0.
    [[nodiscard]] int32_t DragThumb(uint32_t n, const uint32_t& firstVisible, const FShiftRow& shift);
    // A press on the track outside the thumb: up to five rows towards the pressed place, repeated
    // while held when repeat is set. 0 or the shift's error.
    [[nodiscard]] int32_t PageScroll(
        uint32_t n, const uint32_t& firstVisible, bool repeat, const FShiftRow& shift);

    // The hover look of both arrows for the pointer on the desktop.
    void Hover(const C2iVector& desktop);
    void ArrowsNormal();

    CElement* Bar() const { return m_bar; }
    CElement* Up() const { return m_up; }
    CElement* Down() const { return m_down; }
    CElement* Thumb() const { return m_thumb; }

    // The element callbacks.
    static int32_t ButtonHoverCallback(CElement* self, const C2iVector& point);
    static int32_t ScrollUpCallback(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t ScrollDownCallback(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t ScrollBarCallback(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);

private:
    // Inside with no button: half opacity and image 1; inside with the button: image 1 at full
    // opacity from the normal look; outside: the normal look again.
    static void HoverLook_(CElement* self, const C2iVector& point, bool down);
    static int32_t Arrow_(CElement* self, CElement*& hit, const C2iVector& point, int32_t step);

    CElement* m_bar = nullptr;
    CElement* m_up = nullptr;
    CElement* m_down = nullptr;
    CElement* m_thumb = nullptr;
};
