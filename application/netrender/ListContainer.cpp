/*
 * Lays out and draws a grid of cells and turns clicks into selection changes. The columns are
 * child elements of a view area, found by priority, and the rows take their height from column 0.
 * Attach hooks the view's render and button procedures and stores the list's pointer in the view,
 * so that RenderProc_ and ClickProc_ can pass drawing and clicks on to Draw and HandleClick. Cell
 * data and states come from virtual methods, which the drawing code reads and the selection code
 * writes. Attach has to succeed first, since without a view the cells have no size.
 */
#include "application/netrender/ListContainer.h"

#include "application/ui/StandardProcs.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/controls/UIScrollBar.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/Element.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxColor.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SgStSaver.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cstring>

namespace {

// The layer the cells are drawn on: that of the fills and pictures, above the shadows.
constexpr uint32_t kDrawLayer = 1;
// The resources and elements of a palette's list.
constexpr const char* kListArea = "list area";
constexpr const char* kScrollBar = "scrollbar";

} // namespace

// The list owns the style and the colors handed to its setters; the container, view and column
// elements are not deleted here.
CListContainer::~CListContainer()
{
    delete m_style;
    delete m_colors;
}

int32_t CListContainer::SetUpInPalette(CUIHostCanvas& palette, CElement* container, CResourceEnv* resEnv,
    std::initializer_list<const char*> buttons, CUIScrollBar& scrollBar, CUIControl::ChangeFunction onScroll)
{
    // Attaching comes first because VisibleCells, used below for the page size, measures the
    // container and column 0. A later failure returns at once and leaves the steps before it in
    // place.
    if (const int32_t r = Attach(container); r != kErrNone)
        return r;
    SetInvalidateRowOnClick(true);
    if (resEnv != nullptr) {
        CFoStyle* style = nullptr;
        // A missing style is tolerated and the list then draws no text, while missing colors end
        // the setup with kErrMemory.
        if (CFoStyle::CreateFromRes(style, *resEnv, kListArea) == kErrNone)
            SetTextStyle(style, 0, 0);
        CIxColor* colors = nullptr;
        if (PoolCreate(colors, *resEnv, kListArea, CIxColor::kNoIndex) != kErrNone)
            return kErrMemory;
        SetColors(colors);
    }
    for (const char* name : buttons) {
        CElement* button = nullptr;
        if (const int32_t r = palette.FindAndBindElement(name, button, {.button = OpacityButtonProc});
            r != kErrNone)
            return r;
    }
    // The result is dropped; whether the bar was found is judged by its element instead.
    static_cast<void>(scrollBar.Attach(&palette, nullptr, kScrollBar, onScroll));
    if (scrollBar.BarElement() == nullptr)
        return kErrNotFound;
    scrollBar.SetPageSize(float(VisibleCells().y));
    return kErrNone;
}

int32_t CListContainer::Attach(CElement* container)
{
    m_container = container;
    // Cleared before the search, so that after a failed attach the list has no view of an earlier
    // container: columns are not found and Draw ends early.
    m_viewArea = nullptr;
    if (container == nullptr)
        return kErrNotFound;
    CElSystem* children = container->Descendency();
    CElement* view = nullptr;
    if (children == nullptr)
        return kErrNotFound;
    if (const int32_t r = children->FindByName(kViewAreaName, view); r != kErrNone || view == nullptr)
        return r != kErrNone ? r : kErrNotFound;
    m_viewArea = view;
    view->SetRender(&CListContainer::RenderProc_);
    view->SetButton(&CListContainer::ClickProc_);
    // RenderProc_ and ClickProc_ cast this value back to CListContainer*, so it has to be stored
    // as exactly that pointer type.
    view->SetUserData(CExObject::kUser0, reinterpret_cast<intptr_t>(this));
    // The column elements serve as templates: they are hidden, but their locations still give the
    // cell sizes. The loop ends at the first gap, so priorities have to run 0, 1, 2 and on; with
    // 0, 1 and 3 the last one stays visible.
    for (int32_t c = 0; CElement* column = ColumnElement(c); ++c)
        static_cast<void>(column->Hide(0));
    return kErrNone;
}

// Takes ownership of the style. Passing the present style again is allowed and changes just the
// alignment. For both directions 0 centers, 1 aligns to the far edge and other values to the near
// edge.
void CListContainer::SetTextStyle(CFoStyle* style, int32_t horizontal, int32_t vertical)
{
    if (style != m_style)
        delete m_style;
    m_style = style;
    m_horizontal = horizontal;
    m_vertical = vertical;
}

void CListContainer::SetColors(CIxColor* colors)
{
    if (colors != m_colors)
        delete m_colors;
    m_colors = colors;
}

uint32_t CListContainer::Color(uint32_t index) const
{
    // The table holds text colors at the state's own index and backgrounds three further on, so
    // state 2 uses entry 2 for text and entry 5 for the fill.
    return m_colors != nullptr ? m_colors->Color(index).Get() : 0;
}

int32_t CListContainer::SetSize(int32_t columns, int32_t rows)
{
    m_columns = std::max(columns, 0);
    m_rows = std::max(rows, 0);
    int32_t width = 0;
    for (int32_t c = 0; c < DrawnColumns(); ++c)
        width += CellSize(c).x;
    int32_t height = CellSize(0).y * m_rows;
    // The view is at least as large as its container, so a click below the last row still reaches
    // the list and can clear the selection. Three rows of 20 in a container 200 high give a height
    // of 200, not 60.
    if (m_container != nullptr) {
        width = std::max(width, m_container->Location().Width());
        height = std::max(height, m_container->Location().Height());
    }
    m_contentSize = C2iVector(width, height);
    if (m_viewArea != nullptr) {
        static_cast<void>(m_viewArea->SetOrigin(C2iVector(0, 0), 0));
        // CiRect takes top, left, bottom, right, hence the height before the width.
        static_cast<void>(m_viewArea->SetLocation(CiRect(0, 0, height, width), 0));
    }
    return kErrNone;
}

void CListContainer::Invalidate()
{
    if (m_container != nullptr)
        static_cast<void>(m_container->Invalidated(0));
}

void CListContainer::InvalidateCell(int32_t column, int32_t row)
{
    if (m_viewArea != nullptr)
        static_cast<void>(m_viewArea->Invalidated(CellRect(column, row), 0));
}

C2iVector CListContainer::CellSize(int32_t column) const
{
    const CElement* element = ColumnElement(column);
    if (element == nullptr)
        return C2iVector(0, 0);
    const CiRect at = element->Location();
    return C2iVector(at.Width(), at.Height());
}

C2iVector CListContainer::CellOrigin(int32_t column, int32_t row) const
{
    int32_t x = 0;
    // Widths may differ, so those to the left are added up. With widths of 100 and 60 and a row
    // height of 20, column 2 of row 3 starts at x 160, y 60.
    for (int32_t c = 0; c < column; ++c)
        x += CellSize(c).x;
    return C2iVector(x, row * CellSize(0).y);
}

CiRect CListContainer::CellRect(int32_t column, int32_t row) const
{
    const C2iVector origin = CellOrigin(column, row);
    const C2iVector size = CellSize(column);
    return CiRect(origin.y, origin.x, origin.y + size.y, origin.x + size.x);
}

C2iVector CListContainer::VisibleCells() const
{
    if (m_container == nullptr)
        return C2iVector(0, 0);
    const CiRect at = m_container->Location();
    int32_t columns = 0;
    // A partly visible column counts, a partly visible row does not. In a container 150 wide and
    // 110 high, columns of 100, 60 and 40 give 2, and rows of 20 give 5.
    for (int32_t x = 0; columns < DrawnColumns() && x < at.Width(); ++columns)
        x += CellSize(columns).x;
    const int32_t rowHeight = CellSize(0).y;
    return C2iVector(columns, rowHeight > 0 ? at.Height() / rowHeight : 0);
}

CElement* CListContainer::ColumnElement(int32_t column) const
{
    CElSystem* children = m_viewArea != nullptr ? m_viewArea->Descendency() : nullptr;
    CElement* element = nullptr;
    if (children == nullptr || column < 0 || children->FindByPriority(column, element) != kErrNone)
        return nullptr;
    return element;
}

CiRect CListContainer::DrawArea(CImage* grid) const
{
    if (grid == nullptr || m_viewArea == nullptr)
        return CiRect(0, 0, 0, 0);
    return CiRect::Intersection(m_viewArea->LocalLocation(), grid->LogicalActiveArea());
}

// On true the cell's top left corner is the origin and drawing is clipped to its visible part; the
// caller has to restore the origin and active area before the next cell. On false the image is
// unchanged.
bool CListContainer::EnterCell(CImage* grid, const CiRect& cell, const CiRect& area)
{
    const CiRect part = CiRect::Intersection(cell, area);
    if (part.Empty())
        return false;
    const C2iVector origin = grid->LogicalOrigin();
    // Converted before the origin moves, because part is given in coordinates of the old origin.
    const CiRect gridPart = grid->LogicalToActive(part);
    grid->SetLogicalOrigin(origin - cell.TopLeft());
    grid->SetActiveArea(gridPart);
    return true;
}

int32_t CListContainer::Draw(CImage* grid)
{
    const CiRect area = DrawArea(grid);
    if (area.Empty())
        return kErrNone;
    const CSgStSaver saved(grid, grid->LogicalOrigin(), false);
    const C2iVector origin = grid->LogicalOrigin();
    const CiRect active = grid->ActiveArea();
    for (int32_t r = 0; r < m_rows; ++r)
        for (int32_t c = 0; c < DrawnColumns(); ++c) {
            // All rows are tried, and those outside the area to be drawn are dropped here.
            if (!EnterCell(grid, CellRect(c, r), area))
                continue;
            static_cast<void>(DrawCell(c, r, grid));
            grid->SetLogicalOrigin(origin);
            grid->SetActiveArea(active);
        }
    return kErrNone;
}

void CListContainer::FillCell(CImage* image, uint32_t background)
{
    image->SetIVs(background);
}

int32_t CListContainer::TextTop(int32_t cellHeight) const
{
    const int32_t size = m_style != nullptr ? int32_t(m_style->Trans().m[0][0]) : 0;
    // Centers by the style's scale, taken as the text size, and not by the measured glyphs, so
    // texts of different shapes share one line. A cell height of 20 and a size of 12 give 10 - 5 =
    // 5.
    return cellHeight / 2 - (size - 1) / 2;
}

int32_t CListContainer::DrawText(CImage* image, const char* text, int32_t x, int32_t y, uint8_t state) const
{
    if (m_style == nullptr || text == nullptr)
        return kErrNone;
    // The state's color is set on a copy, so it does not stay in the shared style for later cells.
    // Without a color table the style's own color is used.
    CFoStyle style(*m_style);
    if (m_colors != nullptr)
        style.SetColor(CImVector(Color(state)));
    return style.Draw(text, C2Vector(float(x), float(y)), image, CIntlSupport::kSystem8Bit);
}

int32_t CListContainer::RenderTemplate(CElement* element, CImage* image) const
{
    if (element == nullptr || image == nullptr)
        return kErrNone;
    const C2iVector origin = image->LogicalOrigin();
    const CSgStSaver saved(image, origin, false);
    // Cancels the element's own offset, so that a template placed further right in the view still
    // lands at the corner of the current cell.
    image->SetLogicalOrigin(origin + element->LocalLocation().TopLeft());
    return element->Render(kDrawLayer, image);
}

int32_t CListContainer::DrawCell(int32_t column, int32_t row, CImage* image)
{
    const uint8_t* data = CellData(column, row);
    if (data == nullptr || image == nullptr)
        return kErrNone;
    // The data is read as a zero-terminated string; a derived class whose CellData is something
    // else has to override the drawing.
    const char* text = reinterpret_cast<const char*>(data);
    const uint8_t state = CellState(column, row);
    if (m_style != nullptr)
        FillCell(image, m_colors != nullptr ? Color(state + 3u) : 0u);
    // Horizontal -1 together with vertical 1 is a special case: the text is not measured and
    // starts at the cell's origin.
    const C2iVector at = m_horizontal != -1 || m_vertical != 1
        ? TextOrigin(text, CellSize(column), m_horizontal, m_vertical)
        : C2iVector(0, 0);
    return DrawText(image, text, at.x, at.y, state);
}

int32_t CListContainer::DrawCellText(
    CImage* image, const char* text, int32_t x, const C2iVector& cell, uint8_t state) const
{
    if (text != nullptr && std::strcmp(text, kNothing) == 0)
        return DrawDash(image, x, cell, state);
    return DrawText(image, text, x, TextTop(cell.y), state);
}

// At small sizes the font's hyphen is thinner than a pixel and falls between two pixel rows, which
// leaves a faint dot; the dash is a solid bar of half the text size instead, starting where the
// hyphen's stroke starts, one pixel thick per 12 pixels of text size.
int32_t CListContainer::DrawDash(CImage* image, int32_t x, const C2iVector& cell, uint8_t state) const
{
    if (m_style == nullptr || image == nullptr)
        return kErrNone;
    const auto size = int32_t(m_style->Trans().m[0][0]);
    const CiRect glyph = m_style->Bounds(kNothing, C2Vector(0.0f, 0.0f), CIntlSupport::kSystem8Bit);
    const int32_t width = std::max({3, size / 2, glyph.Width()});
    // Rounds to the nearest whole pixel with a minimum of 1: size 17 gives 1, size 18 gives 2,
    // size 30 gives 3.
    const int32_t thickness = std::max(1, (size + 6) / 12);
    // A glyph that starts left of its origin would push the bar out of the cell, so negative
    // offsets count as 0.
    const int32_t left = x + std::max(glyph.left, 0);
    const int32_t top = cell.y / 2 - thickness / 2;
    // SetIVs fills the whole active area, so the bar is drawn by narrowing that area to it.
    // Intersecting first keeps the bar inside the clip already set for the cell.
    const CiRect bar
        = CiRect::Intersection(CiRect(top, left, top + thickness, left + width), image->LogicalActiveArea());
    if (bar.Empty())
        return kErrNone;
    const CSgStSaver saved(image, image->LogicalOrigin(), false);
    if (!image->SetLogicalActiveArea(bar))
        return kErrNone;
    const uint32_t color = m_colors != nullptr ? Color(state) : m_style->Color().Get();
    image->SetIVs(color);
    return kErrNone;
}

C2iVector CListContainer::TextOrigin(
    const char* text, const C2iVector& cell, int32_t horizontal, int32_t vertical) const
{
    const CiRect bounds = m_style != nullptr && text != nullptr
        ? m_style->Bounds(text, C2Vector(0.0f, 0.0f), CIntlSupport::kSystem8Bit)
        : CiRect(0, 0, 0, 0);
    const auto place = [](int32_t alignment, int32_t room, int32_t size) {
        // With room 100 and size 40 the values 0, 1 and -1 give 30, 60 and 0. Centered text wider
        // than its cell gets a negative start: room 30 and size 40 give -5.
        return alignment == 0 ? (room - size) / 2 : alignment == 1 ? room - size : 0;
    };
    return C2iVector(place(horizontal, cell.x, bounds.Width()), place(vertical, cell.y, bounds.Height()));
}

int32_t CListContainer::ToggleCell(int32_t column, int32_t row, const C2iVector&, const CiRect&, bool toggle)
{
    // The row becomes the anchor from which a later ExtendSelection measures its range.
    m_anchor.y = row;
    const uint8_t state = toggle && CellState(column, row) == kSelected ? kPlain : kSelected;
    static_cast<void>(SetCellState(column, row, state));
    Invalidate();
    return kErrNone;
}

int32_t CListContainer::SelectOnly(int32_t column, int32_t row, const C2iVector&, const CiRect&)
{
    m_anchor.y = row;
    // The row is compared with item numbers, not with positions on the screen, so m_rows has to
    // cover all items for the old selection to be cleared.
    for (int32_t r = 0; r < m_rows; ++r)
        static_cast<void>(SetCellState(column, r, r == row ? kSelected : kPlain));
    Invalidate();
    return kErrNone;
}

int32_t CListContainer::ExtendSelection(int32_t column, int32_t row, const C2iVector&, const CiRect&)
{
    // The anchor stays put, so repeated extensions turn around the same row: with anchor 5, a
    // click on 2 selects 2 to 5 and a following click on 7 selects 5 to 7. Rows are set in
    // ascending order, so where selecting has a side effect the highest row comes last.
    const int32_t first = std::min(m_anchor.y, row);
    const int32_t last = std::max(m_anchor.y, row);
    for (int32_t r = 0; r < m_rows; ++r)
        static_cast<void>(SetCellState(column, r, r >= first && r <= last ? kSelected : kPlain));
    Invalidate();
    return kErrNone;
}

void CListContainer::SelectAll(bool clear)
{
    for (int32_t r = 0; r < m_rows; ++r)
        for (int32_t c = 0; c < DrawnColumns(); ++c)
            static_cast<void>(SetCellState(c, r, clear ? kPlain : kSelected));
    Invalidate();
}

int32_t CListContainer::HandleClick(const C2iVector& point)
{
    for (int32_t r = 0; r < m_rows; ++r) {
        // Here r is a position on the screen, used for the rectangle, while the state belongs to
        // the item scrolled to it. A result of 8 for position 2 means item 7, drawn in the cells
        // of row 2; 0 means no item there.
        const int32_t shown = VisibleRowItem(r);
        if (shown == 0)
            continue;
        const int32_t item = shown - 1;
        for (int32_t c = 0; c < DrawnColumns(); ++c) {
            const CiRect cell = CellRect(c, r);
            if (!cell.Encloses(point))
                continue;
            const int32_t result = ClickCell(c, item, point, cell);
            if (result != kErrNone)
                return result;
            if (m_invalidateRowOnClick)
                for (int32_t k = 0; k < DrawnColumns(); ++k)
                    InvalidateCell(k, r);
            return kErrNone;
        }
    }
    // A click that hits no item's cell clears the selection and puts the anchor back to row 0, so
    // a following extension starts at the top.
    SelectAll(true);
    m_anchor = C2iVector(0, 0);
    return kErrNone;
}

int32_t CListContainer::ClickCell(int32_t column, int32_t item, const C2iVector& point, const CiRect& cell)
{
    // Control is tested first, so with both keys held the click toggles the row.
    if (ControlHeld())
        return ToggleCell(column, item, point, cell, true);
    if (ShiftHeld())
        return ExtendSelection(column, item, point, cell);
    return SelectOnly(column, item, point, cell);
}

bool CListContainer::ShiftHeld()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->ShiftDown() != 0;
}

bool CListContainer::ControlHeld()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->ControlDown() != 0;
}

int32_t CListContainer::RenderProc_(CElement* self, uint32_t layer, CImage* image)
{
    auto* list
        = self != nullptr ? reinterpret_cast<CListContainer*>(self->UserData(CExObject::kUser0)) : nullptr;
    // The procedure returns for layers other than the drawing layer; otherwise the cells would be
    // painted again for each layer it is called with.
    if (list == nullptr || layer != kDrawLayer)
        return kErrNone;
    return list->Draw(image);
}

int32_t CListContainer::ClickProc_(CElement* self, CElement*& hit, const C2iVector&, CPlatformData& data)
{
    auto* list
        = self != nullptr ? reinterpret_cast<CListContainer*>(self->UserData(CExObject::kUser0)) : nullptr;
    if (list == nullptr)
        return kErrNone;
    static_cast<void>(self->Activate(0));
    hit = self;
    // The pointer location is in desktop coordinates, while CellRect works in those of the view.
    return list->HandleClick(self->PelixDesktopToLocal(data.PointerLoc()));
}
