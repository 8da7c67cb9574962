// A short movie of small frames for quick previews: frames are owned spooled images (they page out
// in long movies), blitted singly or played at a frame rate into a window area, and laid out as a
// sheet of cells (a contact sheet) in an image of the movie's own with a cursor and a highlight
// mark. The owner sets the public fields directly; SetDisplay attaches the sheet and lays it out.
// Main thread only; the plays are busy waits on the millisecond timer that poll the queue without
// pumping it, so input that ends a play stays queued for the caller.
#pragma once

#include "framework/foundation/DynTable.h"
#include "framework/foundation/iRect.h"

#include <cstdint>

class CArgbSurface;
class CImage;
class CImNavigator;

class CNanoMovie : public CDynTable<CImage*> {
public:
    struct SPlayParms {
        uint32_t first = 0;
        uint32_t last = 0; // inclusive
        uint32_t fps = 15; // at least 1
        uint8_t checkInput = 1;
        uint8_t loop = 0;
        uint8_t pingPong = 0;
        uint8_t markFrames = 0;
    };
    // The marks a frame's cell takes or loses: the cursor frame and the highlight.
    struct SMarks {
        bool cursor = false;
        bool highlight = false;
    };
    // The pixel words the sheet is drawn with (0xAARRGGBB; SetIVsRGB colours keep the alpha).
    static constexpr uint32_t kBlockFrame = 0x00404040u;
    static constexpr uint32_t kCursorFrame = 0x00E78B68u;
    static constexpr uint32_t kPlainBackground = 0x808080u;
    static constexpr uint32_t kBand = 0x004A55u;
    enum ECellStyle : int32_t { kPlain = 0, kBands = 1, kCellImage = 2 };

    CNanoMovie();
    CNanoMovie(const CNanoMovie&) = delete;
    CNanoMovie& operator=(const CNanoMovie&) = delete;
    // The navigator and every frame; the sheet, pattern and cell background stay (ReleaseImages).
    ~CNanoMovie() override;

    // A copy of the image as the newest frame: 16 without an image, 9 when the copy cannot be made
    // or kept (the table then as it was).
    [[nodiscard]] int32_t AddFrame(CImage* image);
    int32_t Clear();
    // 15 without a window, 16 for an index at or past the frame count.
    [[nodiscard]] int32_t BlitFrame(uint32_t index);
    // The frame's pixels into the show image: 15 without one, 16 for a bad index.
    [[nodiscard]] int32_t ShowFrame(uint32_t index);
    // The range first..last into the window, each frame 1000 / fps ms after the one before (none
    // for first > last: 0). Loop or ping-pong plays again until input or the loss of the front ends
    // it with 27. 16 for an fps of 0 or a frame past the count, 15 without a window.
    [[nodiscard]] int32_t Play(const SPlayParms& parms);
    // One frame of the range at index after the period since the previous call's frame (one timer
    // for the program), then index steps by m_step: past an end 25 with the index on that end, with
    // loop the other end, with ping-pong the same end and m_step reversed. shown is the frame shown.
    // 16 for an index outside the range or an fps of 0; 27 on input.
    [[nodiscard]] int32_t PlayStep(const SPlayParms& parms, uint32_t& index, uint32_t& shown);
    // The program-wide start time (ms) of the last PlayStep frame.
    static uint32_t StepStart();

    // Takes the sheet and the pattern (null: plain background), fills the sheet, lays out as many
    // cells of frame size plus margins (top, left, bottom, right of margins) as the area holds,
    // centred in it, and frames the block. 16 without a sheet, 9 when its pixels cannot be reached,
    // 22 when not one cell fits (nothing changes).
    [[nodiscard]] int32_t SetDisplay(
        CImage* sheet, CImage* pattern, const CiRect& area, const CiRect& frame, const CiRect& margins);
    // Deletes the navigator, sheet, pattern and cell background; no cells after. 0.
    [[nodiscard]] int32_t ReleaseImages();
    // The sheet (or the pattern) handed back to an owner that keeps it: the movie lets go of it
    // without deleting it (the navigator goes with the sheet, so nothing is drawn until the next
    // SetDisplay). Null when the movie holds none.
    CImage* DetachSheet();
    CImage* DetachPattern();
    // 15 without a sheet window or sheet.
    [[nodiscard]] int32_t BlitDisplay();
    // 16 for a bad frame or a cell at or past the count, 15 without a sheet.
    [[nodiscard]] int32_t DrawCell(uint32_t frame, uint32_t cell);
    void ClearCell(uint32_t cell);
    void DrawCursorFrame(uint32_t cell);
    void HighlightCell(uint32_t cell);
    // Rectangles in sheet coordinates (top, left, bottom, right).
    void FillBackground(const CiRect& rect);
    void DrawBlockFrame(const CiRect& area);
    void CellRects(uint32_t cell, CiRect& outer, CiRect& inner) const;
    // The first frame moves by whole rows (pages) so that the frame has a cell; cell is that cell.
    [[nodiscard]] int32_t ScrollByRows(uint32_t frame, uint32_t& cell, bool blit);
    [[nodiscard]] int32_t ScrollByPages(uint32_t frame, uint32_t& cell, bool blit);
    [[nodiscard]] int32_t ClearMarks(const SMarks& marks, bool blit);
    // 16 for a bad index.
    [[nodiscard]] int32_t MarkFrame(uint32_t frame, const SMarks& marks);
    // Points strictly inside the block: 0 with the cell (frame), else 6.
    [[nodiscard]] int32_t CellAtPoint(int32_t x, int32_t y, uint32_t& cell) const;
    [[nodiscard]] int32_t FrameAtPoint(int32_t x, int32_t y, uint32_t& frame) const;
    // 16 when the first frame is past the frames or there are no cells.
    [[nodiscard]] int32_t Redraw(bool blit);

    CImage* Sheet() const { return m_sheet; }
    uint32_t Columns() const { return m_columns; }
    uint32_t Rows() const { return m_rows; }
    uint32_t Cells() const { return m_cells; }
    // The cell block's edges in the sheet.
    CiRect Block() const { return {m_blockTop, m_blockLeft, m_blockBottom, m_blockRight}; }
    uint32_t FirstFrame() const { return m_firstFrame; }
    int32_t CursorFrame() const { return m_cursorFrame; }
    int32_t CursorCell() const { return m_cursorCell; }
    int32_t HighlightFrame() const { return m_highlightFrame; }
    int32_t HighlightCellIndex() const { return m_highlightCell; }

    // Set by the owner.
    CArgbSurface* m_window = nullptr;
    CiRect m_frameRect;
    CImage* m_showImage = nullptr; // not owned
    CArgbSurface* m_sheetWindow = nullptr;
    CiRect m_sheetRect;
    int32_t m_cellStyle = kPlain;
    uint8_t m_pageScroll = 0;
    CImage* m_cellBackground = nullptr; // owned once given
    int32_t m_step = 1;

private:
    // 15 without the target, 16 for an index at or past the frame count, else 0.
    [[nodiscard]] int32_t FrameFor_(const void* target, uint32_t index) const;
    // Waits for the period since start; 27 when input arrives or the program loses the front.
    [[nodiscard]] static int32_t Wait_(uint32_t period, bool check, bool& started, uint32_t& start);
    int32_t Scroll_(uint32_t frame, uint32_t& cell, bool blit, uint32_t unit);
    // Every cell from the first frame: frames while they last, background after.
    void DrawAllCells_();
    // Each pixel of the rectangle (clipped to the sheet) keeps the bits of keep and takes bits:
    // keep 0 writes whole pixel words, the alpha mask sets the colour.
    void Fill_(const CiRect& rect, uint32_t keep, uint32_t bits);

    CImage* m_sheet = nullptr;
    CImNavigator* m_nav = nullptr;
    uint32_t m_sheetWidth = 0;
    uint32_t m_sheetHeight = 0;
    int32_t m_cellWidth = 0;
    int32_t m_cellHeight = 0;
    uint32_t m_columns = 0;
    uint32_t m_rows = 0;
    uint32_t m_cells = 0;
    int32_t m_blockTop = 0;
    int32_t m_blockLeft = 0;
    int32_t m_blockBottom = 0;
    int32_t m_blockRight = 0;
    CiRect m_margins;
    uint32_t m_firstFrame = 0;
    int32_t m_cursorFrame = -1;
    int32_t m_cursorCell = -1;
    int32_t m_highlightFrame = -1;
    int32_t m_highlightCell = -1;
    CImage* m_pattern = nullptr;
};
