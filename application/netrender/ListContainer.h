// A scrolling list drawn by its palette into the element "viewarea" of a container element: rows and
// columns laid out from the view area's hidden children (one template per column, found by priority
// 0, 1, 2 ...; a template's width is its column's, its height the row height), cells drawn into the
// view area's image, and clicks, Shift-clicks and Control-clicks turned into cell states (0 plain,
// 2 selected). The list holds no data: a subclass says how many rows there are, what a cell shows,
// its state, and which item a visible row shows (the palettes scroll by mapping rows to items).
// Main thread only.
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/BaseRecord.h"
#include "framework/foundation/iRect.h"

#include "application/ui/controls/UIControl.h"

#include <cstdint>
#include <initializer_list>

class CElement;
class CFoStyle;
class CImage;
class CIxColor;
class CPlatformData;
class CResourceEnv;
class CUIHostCanvas;
class CUIScrollBar;

class CListContainer : public CBaseRecord {
public:
    static constexpr const char* kViewAreaName = "viewarea";
    static constexpr uint8_t kPlain = 0;
    static constexpr uint8_t kSelected = 2;
    // The text of a cell that has nothing to show.
    static constexpr const char* kNothing = "-";

    CListContainer() = default;
    CListContainer(const CListContainer&) = delete;
    CListContainer& operator=(const CListContainer&) = delete;
    // Deletes the text style and the colour list.
    virtual ~CListContainer();

    // The point in the view area's coordinates: the cell under it is selected, extended to (Shift)
    // or toggled (Control); beside every cell everything is cleared and the anchor goes to (0, 0).
    [[nodiscard]] virtual int32_t HandleClick(const C2iVector& point);
    // Every cell the grid's active area meets, each with the grid's origin on its top-left corner.
    [[nodiscard]] virtual int32_t Draw(CImage* grid);
    // clear: every cell to 0; else every cell to 2. Then Invalidate.
    virtual void SelectAll(bool clear);
    // The cell's data as text, in the colours of its state.
    [[nodiscard]] virtual int32_t DrawCell(int32_t column, int32_t row, CImage* image);
    // The anchor to the row; the cell to 0 when it was 2 and toggle is set, else to 2.
    [[nodiscard]] virtual int32_t ToggleCell(
        int32_t column, int32_t row, const C2iVector& point, const CiRect& cell, bool toggle);
    // The anchor to the row; the row's cell of that column selected, every other row's cleared.
    [[nodiscard]] virtual int32_t SelectOnly(
        int32_t column, int32_t row, const C2iVector& point, const CiRect& cell);
    // The rows from the anchor's to this one selected in that column, every other cleared.
    virtual int32_t ExtendSelection(int32_t column, int32_t row, const C2iVector& point, const CiRect& cell);

    // Item index + 1 of a visible row, 0 for a row that shows none.
    virtual int32_t VisibleRowItem(int32_t row) = 0;
    virtual uint8_t CellState(int32_t column, int32_t row) = 0;
    [[nodiscard]] virtual int32_t SetCellState(int32_t column, int32_t row, uint8_t state) = 0;
    virtual uint8_t* CellData(int32_t column, int32_t row) = 0;
    virtual int32_t SetCellData(int32_t column, int32_t row, const uint8_t* data) = 0;
    [[nodiscard]] virtual int32_t AddRow(const uint8_t* data) = 0;
    virtual int32_t RemoveRow(int32_t column, int32_t row) = 0;
    // The column and row counts from the subclass's data.
    virtual int32_t Recount() = 0;

    // Binds the container's descendant "viewarea" (its error when missing): its drawing and click
    // procedures, the list in its user datum 0, every column template hidden.
    [[nodiscard]] int32_t Attach(CElement* container);
    // A palette's list in its element "list area": Attach with a click redrawing the row, the style and
    // colours "list area" of the resource file (when given), the push buttons of that name bound to
    // the opacity button, and the scroll bar "scrollbar" attached with its callback, its page the
    // visible rows. 0, the attaching error, or 6 for a missing button or bar.
    [[nodiscard]] int32_t SetUpInPalette(CUIHostCanvas& palette, CElement* container, CResourceEnv* resEnv,
        std::initializer_list<const char*> buttons, CUIScrollBar& scrollBar,
        CUIControl::ChangeFunction onScroll);
    // Owned from here on; alignment: 0 centred, 1 right or bottom, other values left or top; (-1, 1)
    // puts the text at the top-left without measuring it.
    void SetTextStyle(CFoStyle* style, int32_t horizontal, int32_t vertical);
    void SetColors(CIxColor* colors);
    void SetInvalidateRowOnClick(bool invalidate) { m_invalidateRowOnClick = invalidate; }
    // Both counts; the view area spans all cells, at least the container.
    [[nodiscard]] int32_t SetSize(int32_t columns, int32_t rows);
    void Invalidate();
    void InvalidateCell(int32_t column, int32_t row);
    C2iVector CellSize(int32_t column) const;
    C2iVector CellOrigin(int32_t column, int32_t row) const;
    CiRect CellRect(int32_t column, int32_t row) const;
    // Columns that fit the container's width (the first that no longer fits counted) and whole rows
    // that fit its height.
    C2iVector VisibleCells() const;
    CElement* ColumnElement(int32_t column) const;
    const C2iVector& Anchor() const { return m_anchor; }
    void SetAnchor(const C2iVector& anchor) { m_anchor = anchor; }

    int32_t ColumnCount() const { return m_columns; }
    int32_t RowCount() const { return m_rows; }
    CElement* Container() const { return m_container; }
    CElement* ViewArea() const { return m_viewArea; }
    CFoStyle* TextStyle() const { return m_style; }
    CIxColor* Colors() const { return m_colors; }
    // Colour s (s + 3 for a background) of the list, 0 without a list.
    uint32_t Color(uint32_t index) const;
    // At least one column is drawn and hit.
    int32_t DrawnColumns() const { return m_columns > 0 ? m_columns : 1; }

protected:
    // Fills the cell with its background and draws the text at the x and y (relative to the cell).
    void FillCell(CImage* image, uint32_t background);
    // In colour state of the list, or in the style's own colour without a colour list.
    int32_t DrawText(CImage* image, const char* text, int32_t x, int32_t y, uint8_t state) const;
    // The text's top in a cell of that height: half the height minus half the style's size less 1.
    int32_t TextTop(int32_t cellHeight) const;
    // Where a text is drawn in a cell of that size so that the box of its glyphs has the alignments
    // (0 centred, 1 right or bottom, other values left or top).
    C2iVector TextOrigin(const char* text, const C2iVector& cell, int32_t horizontal, int32_t vertical) const;
    // A row's text in a cell of that size, at x and the text top; kNothing as a dash at x across the
    // middle of the cell's height instead.
    [[nodiscard]] int32_t DrawCellText(
        CImage* image, const char* text, int32_t x, const C2iVector& cell, uint8_t state) const;
    // The dash of kNothing: a bar in the text colour of state.
    int32_t DrawDash(CImage* image, int32_t x, const C2iVector& cell, uint8_t state) const;
    // A click in a cell: Control toggles, Shift extends, otherwise only this cell is selected.
    virtual int32_t ClickCell(int32_t column, int32_t item, const C2iVector& point, const CiRect& cell);
    static bool ShiftHeld();
    static bool ControlHeld();
    // The template rendered into the cell with its top-left on the cell's.
    int32_t RenderTemplate(CElement* element, CImage* image) const;
    // Draw's per-cell step: the cell's rectangle cut by the area; false when nothing remains, else
    // the grid's origin on the cell and its active area the remaining part.
    static bool EnterCell(CImage* grid, const CiRect& cell, const CiRect& area);
    // The view area's local rectangle cut by the grid's active area.
    CiRect DrawArea(CImage* grid) const;
    bool m_invalidateRowOnClick = false;

    int32_t m_columns = 0;
    int32_t m_rows = 0;

private:
    static int32_t RenderProc_(CElement* self, uint32_t layer, CImage* image);
    static int32_t ClickProc_(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);

    CElement* m_container = nullptr;
    CElement* m_viewArea = nullptr;
    C2iVector m_contentSize;
    C2iVector m_anchor;
    CFoStyle* m_style = nullptr;
    int32_t m_horizontal = 0;
    int32_t m_vertical = 0;
    CIxColor* m_colors = nullptr;
};
