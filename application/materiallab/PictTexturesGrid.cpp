// The picture library's grid of 30 thumbnails over a view of the picture list scrolled by rows of
// ten, and its three previews of the current picture. Thumbnails are resampled once per change;
// scrolling copies them between cells.
#include "application/materiallab/PictTextures.h"

#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cstdlib>

namespace {

using CImageList = CPictTexture::CImageList;

// The choice of the grid, kept for the whole run like the list it shows.
C3dCImage* s_current = nullptr;
// Null while the current picture is scrolled out of view. s_current keeps the picture meanwhile,
// and ScrollRows sets the cell again when the picture's row returns.
CImElement* s_currentCell = nullptr;

// The scroll bar's geometry in its own coordinates: the knob's track starts below the up arrow
// and ends above the down arrow; a click counts inside the bar's inner band.
constexpr int32_t kTrackTop = 24;
// Measured upwards from the bar's bottom edge, as Track_ subtracts it there; kTrackTop is measured
// down from the top.
constexpr int32_t kTrackBottom = 41;
constexpr int32_t kTrackSpan = 65;
constexpr int32_t kClickSide = 6;
// Kept clear at both ends of the bar, and also the zero point from which ScrollBarClick turns a
// height into a scroll offset.
constexpr int32_t kClickEnd = 27;
constexpr int32_t kKnobSkip = 7;
constexpr int32_t kKnobRange = 113;

int32_t Count()
{
    const CImageList* list = CImageList::Global();
    return list != nullptr ? int32_t(list->Count()) : 0;
}

// An index outside the list gives null instead of an error, so callers may ask for cells beyond
// the last picture. With 34 pictures and an offset of 10, cell 25 asks for entry 35 and gets null,
// which leaves that cell hidden.
C3dCImage* Entry(int32_t index)
{
    CImageList* list = CImageList::Global();
    return list != nullptr && index >= 0 && index < int32_t(list->Count()) ? (*list)[uint32_t(index)].picture
                                                                           : nullptr;
}

// The cell's kUser0 slot holds the bare picture pointer as an integer, with 0 for an empty cell.
// FillCell_ and ScrollRows write it, and Prepare clears it.
C3dCImage* PictureOf(const CImElement* cell)
{
    return cell != nullptr ? reinterpret_cast<C3dCImage*>(cell->UserData(CExObject::kUser0)) : nullptr;
}

bool Available(const CImage* picture)
{
    return picture != nullptr && picture->IsValid();
}

// The mark belongs to the cell, while library flag 0 belongs to the picture. After scrolling, the
// mark is set again from the flag, so the flag decides when the two differ.
void SetMark(CImElement* cell, intptr_t mark)
{
    cell->SetUserData(CExObject::kUser1, mark);
}

// The alpha of the image 0 everywhere and 255 inside the rectangle.
void OpaqueInside(CImage* image, const CiRect& inside)
{
    // The active area limits what SetIVsA writes, so it is reset to clear the whole image,
    // narrowed to set the inside, and finally put back for the caller. If the rectangle is
    // refused, the alpha stays 0 everywhere.
    const CiRect saved = image->ActiveArea();
    image->ResetActiveArea();
    image->SetIVsA(0);
    if (image->SetActiveArea(inside))
        image->SetIVsA(255);
    image->SetActiveArea(saved);
}

// Each pixel of the target (where both images reach) set from the source's pixel of the same place;
// 0, or the error of the image that cannot be held. Source and target may be the same image.
template<typename F> int32_t MapPixels(CImage* source, CImage* target, F map)
{
    CImNavigator from(source);
    CImNavigator to(target, {.changed = true, .write = true});
    if (!from.IsValid())
        return PelixError_(source->SmResult());
    if (!to.IsValid())
        return PelixError_(target->SmResult());
    const uint32_t rows = std::min(source->TotalRows(), target->TotalRows());
    const uint32_t columns = std::min(source->UnitsPerRow(), target->UnitsPerRow());
    for (uint32_t y = 0; y < rows; ++y) {
        const CImVector* in = from.Row(y);
        CImVector* out = to.Row(y);
        for (uint32_t x = 0; x < columns; ++x)
            map(in[x], out[x]);
    }
    return kErrNone;
}

// Flag 1 is cleared whether the picture is being selected or deselected. The previously selected
// picture is not touched, so callers deselect that one themselves.
void Select(C3dCImage* picture, uint8_t selected)
{
    if (picture == nullptr)
        return;
    picture->SetLibraryFlag(0, selected);
    picture->SetLibraryFlag(1, 0);
}

} // namespace

C3dCImage* CPictTextures::CurrentPicture()
{
    return s_current;
}

void CPictTextures::ForgetCurrent_()
{
    s_current = nullptr;
    s_currentCell = nullptr;
}

CImElement* CPictTextures::CurrentCell() const
{
    return s_currentCell;
}

CImage* CPictTextures::Preview(int32_t plane) const
{
    return plane >= 0 && plane < 3 && m_previews[plane] != nullptr ? m_previews[plane]->Image() : nullptr;
}

// The longer side of the picture fills the cell and the other side is scaled by the same ratio,
// then centred. A picture 200 wide and 100 high in a 64 by 64 cell gets nh = 32 and nw = 64, so
// top is 32 - 16 = 16 and the result runs from row 16 to 48 over the full width. Each axis is
// scaled by its own cell side, so proportions hold for square cells.
CiRect CPictTextures::FitRect(const CiRect& cell, const CiRect& picture)
{
    const int32_t ph = picture.Height();
    const int32_t pw = picture.Width();
    const int32_t m = std::max(ph, pw);
    // Guards the divisions below; an empty picture yields an empty rectangle at the cell's top
    // left corner.
    if (m <= 0)
        return CiRect(cell.top, cell.left, cell.top, cell.left);
    const auto nh = int32_t(double(ph) / double(m) * double(cell.bottom - cell.top));
    const auto nw = int32_t(double(pw) / double(m) * double(cell.right - cell.left));
    const int32_t top = cell.top + (cell.bottom - cell.top) / 2 - nh / 2;
    const int32_t left = cell.left + (cell.right - cell.left) / 2 - nw / 2;
    return CiRect(top, left, top + nh, left + nw);
}

int32_t CPictTextures::DrawFitted(CImage* target, CImage* picture)
{
    if (target == nullptr || picture == nullptr)
        return kErrMemory;
    // The resampled picture lands in the active area, so the target's area is narrowed to the
    // fitted rectangle and restored even when Resample fails. Pixels outside the rectangle keep
    // their old values, which is why callers zero the target first.
    const CiRect saved = target->ActiveArea();
    target->SetActiveArea(FitRect(target->TotalArea(), picture->TotalArea()));
    const bool drawn = target->Resample(picture, CImage::kBilinear);
    target->SetActiveArea(saved);
    return drawn ? kErrNone : kErrMemory;
}

void CPictTextures::TileCheckerboard(CImage* pattern, CImage* target)
{
    if (pattern == nullptr || target == nullptr)
        return;
    CImNavigator from(pattern);
    CImNavigator to(target, {.changed = true, .write = true});
    if (!from.IsValid() || !to.IsValid())
        return;
    const uint32_t pw = pattern->UnitsPerRow();
    const uint32_t ph = pattern->TotalRows();
    for (uint32_t y = 0; y < target->TotalRows(); ++y) {
        CImVector* row = to.Row(y);
        // The remainder repeats the pattern in both directions: with a pattern 16 pixels wide,
        // target column 35 takes pattern column 3.
        const CImVector* source = from.Row(y % ph);
        for (uint32_t x = 0; x < target->UnitsPerRow(); ++x)
            row[x].SetRGB(source[x % pw].Get());
    }
}

int32_t CPictTextures::AlphaToGrey(CImage* source, CImage* target)
{
    // Multiplying by 0x010101 copies the alpha into all three colour bytes: alpha 0x80 becomes
    // 0x00808080, with a top byte of 0.
    return MapPixels(source, target,
        [](const CImVector& in, CImVector& out) { out.Set(CImVector::A_(in.Get()) * 0x010101u); });
}

int32_t CPictTextures::GreyToAlpha(CImage* source, CImage* target)
{
    // Red stands for the grey value, which is exact for images made by AlphaToGrey because their
    // three colour bytes are equal.
    return MapPixels(source, target,
        [](const CImVector& in, CImVector& out) { out.SetA(uint8_t(CImVector::R_(in.Get()))); });
}

void CPictTextures::DrawCellFrame(CImage* image, uint32_t colour)
{
    if (image == nullptr)
        return;
    CImNavigator to(image, {.changed = true, .write = true});
    if (!to.IsValid())
        return;
    const uint32_t w = image->UnitsPerRow();
    const uint32_t h = image->TotalRows();
    // The sizes are unsigned, so w - 1 or h - 1 of an empty image would wrap round to a huge
    // index.
    if (w == 0 || h == 0)
        return;
    for (uint32_t x = 0; x < w; ++x) {
        to.Row(0)[x].Set(colour);
        to.Row(h - 1)[x].Set(colour);
    }
    for (uint32_t y = 0; y < h; ++y) {
        to.Row(y)[0].Set(colour);
        to.Row(y)[w - 1].Set(colour);
    }
}

// Draws the thumbnail anew from the full picture, the costly way to fill a cell; ScrollRows uses
// it just for the row that comes into view. An empty or invalid picture hides the cell and counts
// as success. A failed draw is returned, but the cell is still framed and shown.
int32_t CPictTextures::RefreshCell(CImElement* cell, bool redraw)
{
    if (cell == nullptr)
        return kErrNone;
    C3dCImage* picture = PictureOf(cell);
    CImage* thumbnail = cell->Image();
    int32_t result = kErrNone;
    if (Available(picture) && thumbnail != nullptr) {
        thumbnail->ZeroIVs();
        result = DrawFitted(thumbnail, picture);
        // Thumbnails are opaque whatever the picture's own alpha.
        OpaqueInside(thumbnail, FitRect(thumbnail->TotalArea(), picture->TotalArea()));
        // The picture's flag, not the cell's old mark, decides the frame and may make this cell
        // the current one. Callers must therefore set the flags before refreshing.
        const uint8_t selected = picture->LibraryFlag(0);
        if (selected != 0)
            s_currentCell = cell;
        // Drawn after OpaqueInside, which would otherwise reset the alpha of frame pixels lying
        // outside the fitted rectangle.
        DrawCellFrame(thumbnail, selected != 0 ? kCurrentFrame : kOtherFrame);
        SetMark(cell, selected);
        static_cast<void>(cell->SetImOpacity(1.0f, 0));
        static_cast<void>(cell->ImChanged(0, 0, 0));
        static_cast<void>(cell->Show(0));
    } else {
        SetMark(cell, 0);
        static_cast<void>(cell->Hide(0));
    }
    if (redraw)
        static_cast<void>(cell->Invalidated(1));
    return result;
}

// The cell number must lie within the grid, as it is not checked, while the list index may run
// past the end. A picture without a name is given one here, and the counter moves on only then.
// Nothing is drawn; RefreshCell does that afterwards.
void CPictTextures::FillCell_(int32_t cell, int32_t index)
{
    CImElement* element = m_cells[cell];
    if (element == nullptr)
        return;
    C3dCImage* picture = Entry(index);
    if (picture != nullptr && picture->PictureName()[0] == '\0') {
        static_cast<void>(picture->SetPictureName(NewPictureName().c_str()));
        ++m_pictureCounter;
    }
    element->SetUserData(CExObject::kUser0, intptr_t(picture));
}

// Starts the grid again at offset 0 and settles on one current picture. The order matters:
// pictures are assigned to cells and deselected, one mark is chosen, its picture is selected and
// previewed, and only then are the cells drawn, because RefreshCell replaces each mark with the
// picture's flag.
int32_t CPictTextures::Prepare(CPictTexture* target)
{
    if (m_scrollKnob != nullptr) {
        const CiRect knob = m_scrollKnob->Location();
        static_cast<void>(m_scrollKnob->SetLocation(C2iVector(knob.left, kTrackTop), 0));
    }
    m_scrollOffset = 0;
    for (CImElement* cell : m_cells)
        if (cell != nullptr) {
            cell->SetUserData(CExObject::kUser0, 0);
            static_cast<void>(cell->Hide(0));
        }
    const int32_t count = Count();
    if (m_scrollBar != nullptr)
        static_cast<void>(count < kCells ? m_scrollBar->Hide(1) : m_scrollBar->Show(1));
    if (count == 0) {
        for (CImElement* preview : m_previews)
            if (preview != nullptr)
                static_cast<void>(preview->Hide(1));
        SetPictureButtonsHidden(true);
        ForgetCurrent_();
        for (CImElement* cell : m_cells)
            static_cast<void>(RefreshCell(cell, true));
        return kErrNone;
    }
    const C3dCImage* wanted = target != nullptr ? target->Picture() : nullptr;
    for (int32_t i = 0; i < std::min(count, kCells); ++i) {
        CImElement* cell = m_cells[i];
        if (cell == nullptr)
            continue;
        FillCell_(i, i);
        C3dCImage* picture = PictureOf(cell);
        // Without a target the marks from the last use stay and pick the current cell below.
        if (target != nullptr)
            SetMark(cell, picture != nullptr && picture == wanted ? 1 : 0);
        Select(picture, 0);
    }
    s_currentCell = nullptr;
    for (CImElement* cell : m_cells) {
        if (cell == nullptr || cell->UserData(CExObject::kUser1) == 0)
            continue;
        // The first marked cell that holds a picture wins; further marks and marks on empty cells
        // are removed. If none is left, for instance because the wanted picture lies beyond the
        // first 30, cell 0 is taken.
        if (s_currentCell == nullptr && PictureOf(cell) != nullptr)
            s_currentCell = cell;
        else
            SetMark(cell, 0);
    }
    if (s_currentCell == nullptr && m_cells[0] != nullptr) {
        s_currentCell = m_cells[0];
        SetMark(s_currentCell, 1);
    }
    if (C3dCImage* picture = PictureOf(s_currentCell)) {
        Select(picture, 1);
        s_current = picture;
        static_cast<void>(ShowPicture(picture));
    }
    for (CImElement* cell : m_cells)
        if (const int32_t r = RefreshCell(cell, true); r != kErrNone)
            return r;
    return kErrNone;
}

int32_t CPictTextures::ShowPicture(C3dCImage* picture)
{
    if (!Available(picture))
        return kErrGeneric;
    CImage* colour = Preview(0);
    if (colour != nullptr) {
        colour->ZeroIVs();
        if (const int32_t r = DrawFitted(colour, picture); r != kErrNone)
            return r;
        // The alpha must be copied out now, since RefreshPreviews ends by overwriting the alpha of
        // the colour preview with 0 and 255.
        if (AlphaToGrey(colour, Preview(1)) != kErrNone)
            return kErrMemory;
    }
    // Set before RefreshPreviews, which takes the fitted rectangle from s_current. A failed draw
    // has returned earlier and leaves the former choice in place.
    Select(picture, 1);
    s_current = picture;
    return RefreshPreviews();
}

// Works from the present contents of the colour and grey alpha previews, without resampling the
// picture, and rebuilds the third preview as their blend over the checkerboard.
int32_t CPictTextures::RefreshPreviews()
{
    for (CImElement* preview : m_previews)
        if (preview != nullptr)
            static_cast<void>(preview->Show(0));
    SetPictureButtonsHidden(false);
    CImage* colour = Preview(0);
    CImage* alpha = Preview(1);
    CImage* total = Preview(2);
    if (colour == nullptr || alpha == nullptr || total == nullptr)
        return kErrNone;
    TileCheckerboard(m_checkerboard, total);
    {
        // The inner block ends the navigators' lifetime before OpaqueInside writes to the same
        // images.
        CImNavigator c(colour);
        CImNavigator a(alpha);
        CImNavigator t(total, {.changed = true, .write = true});
        if (!c.IsValid() || !a.IsValid() || !t.IsValid())
            return kErrMemory;
        const uint32_t rows = std::min({colour->TotalRows(), alpha->TotalRows(), total->TotalRows()});
        const uint32_t columns
            = std::min({colour->UnitsPerRow(), alpha->UnitsPerRow(), total->UnitsPerRow()});
        for (uint32_t y = 0; y < rows; ++y) {
            const CImVector* cr = c.Row(y);
            const CImVector* ar = a.Row(y);
            CImVector* tr = t.Row(y);
            for (uint32_t x = 0; x < columns; ++x) {
                // The grey preview supplies the weight. Grey 0x80 over colour 0x336699 blends
                // 0x80336699 with weight 128; weight 0 leaves the checkerboard showing.
                const uint32_t weight = CImVector::R_(ar[x].Get());
                if (weight != 0)
                    tr[x].Blend255(weight, (cr[x].Get() & 0x00FFFFFFu) | weight << 24);
            }
        }
    }
    if (Available(s_current)) {
        const CiRect fitted = FitRect(colour->TotalArea(), s_current->TotalArea());
        for (CImage* image : {colour, alpha, total})
            OpaqueInside(image, fitted);
    }
    // No null test is needed here, because Preview returned an image for each of the three
    // elements above.
    for (CImElement* preview : m_previews) {
        static_cast<void>(preview->ImChanged(0, 0, 0));
        static_cast<void>(preview->Invalidated(1));
    }
    return kErrNone;
}

CImElement* CPictTextures::NewestCell()
{
    if (s_currentCell != nullptr) {
        SetMark(s_currentCell, 0);
        DrawCellFrame(s_currentCell->Image(), kOtherFrame);
        static_cast<void>(s_currentCell->ImChanged(0, 0, 0));
        static_cast<void>(s_currentCell->Invalidated(1));
    }
    // Deselected before any scrolling, as ScrollRows would otherwise find the flag and make the
    // old picture's cell current again.
    Select(s_current, 0);
    if (s_current != nullptr)
        s_current->SetLibraryFlag(0, 0);
    const int32_t count = Count();
    int32_t index = count - m_scrollOffset - 1;
    // The last picture lies below the visible cells, so the grid scrolls until it falls into the
    // bottom row. With 47 pictures at offset 0, (47 - 21) / 10 gives 2 rows, and 26 % 10 + 20
    // gives cell 26; at offset 20 that cell shows entry 46, the last one.
    if (index > kCells - 1) {
        const int32_t diff = count - m_scrollOffset;
        for (int32_t rows = (diff - 21) / kRow; rows > 0; --rows)
            ScrollRows(kRow, false);
        index = (diff - 21) % kRow + 20;
    }
    if (count >= kCells && m_scrollBar != nullptr)
        static_cast<void>(m_scrollBar->Show(1));
    CImElement* cell = Cell(index);
    // Only the cell's mark is set; the picture's library flag and s_current are not changed to the
    // new picture here.
    if (cell != nullptr)
        SetMark(cell, 1);
    return cell;
}

CiRect CPictTextures::Track_() const
{
    if (m_scrollBar == nullptr)
        return {};
    const CiRect bar = m_scrollBar->LocalLocation();
    return CiRect(bar.top + kTrackTop, bar.left, bar.bottom - kTrackBottom, bar.right);
}

int32_t CPictTextures::PixelsPerRow_() const
{
    const int32_t count = Count();
    // The number of row steps the list can scroll. For 47 pictures it is 47 / 10 - 2 = 2, matching
    // ScrollRows, which refuses to go on at offset 20 because only 27 pictures remain.
    const int32_t rows = count >= kCells ? count / kRow - 2 : 1;
    const CiRect track = Track_();
    return rows > 0 ? (track.bottom - track.top - kTrackSpan) / rows : 0;
}

// Moves the view by one row; delta must be kRow or -kRow, since the cells are shifted by exactly
// one row whatever its size. With fromKnob set the knob is left where the pointer has already put
// it.
void CPictTextures::ScrollRows(int32_t delta, bool fromKnob)
{
    const int32_t count = Count();
    const CiRect track = Track_();
    const int32_t perRow = PixelsPerRow_();
    if (count >= kCells && m_scrollBar != nullptr) {
        static_cast<void>(m_scrollBar->Show(1));
        if (m_scrollKnob != nullptr)
            static_cast<void>(m_scrollKnob->Show(1));
    }
    const bool forward = delta > 0;
    // Nothing changes at either end of the list, so callers may ask for more steps than there are.
    if (forward ? count - m_scrollOffset <= kCells - 1 : m_scrollOffset + delta < 0)
        return;
    // Must change before the cells are filled, because fill adds the new offset to the cell number
    // to find the list entry.
    m_scrollOffset += delta;
    CImElement* arrow = forward ? m_scrollDown : m_scrollUp;
    if (arrow != nullptr && arrow->IxImage() != nullptr)
        static_cast<void>(SetElementImageIndex(arrow, 1, 1));
    if (!fromKnob && m_scrollKnob != nullptr) {
        const CiRect knob = m_scrollKnob->Location();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow, when the knob is taller than the track.
        const int32_t top = std::clamp(track.top + perRow * m_scrollOffset / kRow, track.top,
            std::max(track.top, track.bottom - knob.Height()));
        static_cast<void>(m_scrollKnob->SetLocation(C2iVector(knob.left, top), 1));
    }
    // The thumbnails move by a row; the row that comes into view is drawn from the list.
    CImElement* newCurrent = nullptr;
    // Copies the finished pixels, frame included, so no resampling is needed. An empty source
    // empties and hides the target.
    const auto take = [&](int32_t to, int32_t from) {
        CImElement* target = m_cells[to];
        CImElement* source = m_cells[from];
        if (target == nullptr || source == nullptr)
            return;
        C3dCImage* picture = PictureOf(source);
        target->SetUserData(CExObject::kUser0, intptr_t(picture));
        if (picture == nullptr) {
            DrawCellFrame(target->Image(), kOtherFrame);
            SetMark(target, 0);
            static_cast<void>(target->Hide(0));
            return;
        }
        if (target->Image() != nullptr && source->Image() != nullptr)
            target->Image()->CopyIVs(source->Image());
        SetMark(target, picture->LibraryFlag(0));
        if (picture->LibraryFlag(0) != 0)
            newCurrent = target;
        static_cast<void>(target->ImChanged(0, 0, 0));
        static_cast<void>(target->Show(0));
    };
    const auto fill = [&](int32_t cell) {
        FillCell_(cell, m_scrollOffset + cell);
        // No redraw is asked for per cell; the whole grid is invalidated once at the end.
        static_cast<void>(RefreshCell(m_cells[cell], false));
        if (PictureOf(m_cells[cell]) != nullptr && PictureOf(m_cells[cell])->LibraryFlag(0) != 0)
            newCurrent = m_cells[cell];
    };
    // Saved now because RefreshCell, called through fill, may already replace s_currentCell.
    CImElement* oldCurrent = s_currentCell;
    if (forward) {
        // Each source must be read before it is overwritten, so this runs upwards and the other
        // direction runs downwards. Scrolling back in rising order would copy cell 0 to 10 and
        // then the same picture on to 20.
        for (int32_t i = 0; i < kCells - kRow; ++i)
            take(i, i + kRow);
        for (int32_t i = kCells - kRow; i < kCells; ++i)
            fill(i);
    } else {
        for (int32_t i = kCells - 1; i >= kRow; --i)
            take(i, i - kRow);
        for (int32_t i = 0; i < kRow; ++i)
            fill(i);
    }
    if (oldCurrent != nullptr && oldCurrent != newCurrent)
        SetMark(oldCurrent, 0);
    s_currentCell = newCurrent;
    if (newCurrent != nullptr)
        SetMark(newCurrent, 1);
    if (arrow != nullptr && arrow->IxImage() != nullptr)
        static_cast<void>(SetElementImageIndex(arrow, 0, 1));
    if (m_grid != nullptr)
        static_cast<void>(m_grid->Invalidated(1));
}

void CPictTextures::ScrollTowards_(int32_t target)
{
    // Only whole rows are scrolled: from offset 0, a target of 27 gives two steps and ends at 20.
    // A distance below ten does nothing.
    const int32_t steps = std::abs(target - m_scrollOffset) / kRow;
    if (std::abs(target - m_scrollOffset) <= kRow - 1)
        return;
    const int32_t delta = target > m_scrollOffset ? kRow : -kRow;
    for (int32_t i = 0; i < steps; ++i)
        ScrollRows(delta, true);
}

void CPictTextures::ScrollBarClick(const C2iVector& desktop)
{
    if (m_scrollBar == nullptr || m_scrollKnob == nullptr)
        return;
    const C2iVector at = m_scrollBar->PelixDesktopToLocal(desktop);
    const CiRect bar = m_scrollBar->LocalLocation();
    if (at.x < bar.left + kClickSide || at.x >= bar.right - kClickSide || at.y < bar.top + kClickEnd
        || at.y >= bar.bottom - kClickEnd)
        return;
    const int32_t count = Count();
    const int32_t rows = count >= kCells ? count / kRow - 2 : 0;
    // A click below the knob moves it down by the distance from its lower edge plus kKnobSkip; a
    // click above puts its top at the pointer.
    const CiRect knob = m_scrollKnob->Location();
    int32_t top = knob.top;
    if (at.y >= knob.bottom)
        top = knob.top + (at.y - knob.bottom) + kKnobSkip;
    else if (at.y < knob.top)
        top = at.y;
    const int32_t span = kKnobRange - knob.Height();
    // For a knob 13 high the span is 100. With 50 pictures, so 3 row steps, a top of 77 gives (77
    // - 27) / 100 * 3 * 10 = 15, which ScrollTowards_ turns into one row from offset 0.
    const auto target
        = span > 0 ? int32_t(double(top - kClickEnd) / double(span) * double(rows) * double(kRow)) : 0;
    if (target == m_scrollOffset)
        return;
    static_cast<void>(m_scrollKnob->SetLocation(C2iVector(knob.left, top), 1));
    ScrollTowards_(target);
}

void CPictTextures::DragKnob()
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || m_scrollKnob == nullptr || m_scrollBar == nullptr || !m_scrollBar->Visible())
        return;
    const CiRect track = Track_();
    const int32_t perRow = PixelsPerRow_();
    int32_t lastY = m_scrollBar->PelixDesktopToLocal(appl->PointerLoc()).y;
    // Runs its own loop until the button is released, which is why UpdateNow is called after each
    // movement to show the result at once.
    while (appl->ButtonStillDown()) {
        const int32_t y = m_scrollBar->PelixDesktopToLocal(appl->PointerLoc()).y;
        if (y == lastY)
            continue;
        const int32_t dy = y - lastY;
        // Updated even when the knob is stopped at an end of the track, so it moves again as soon
        // as the pointer turns back.
        lastY = y;
        const CiRect knob = m_scrollKnob->Location();
        const int32_t top
            = std::clamp(knob.top + dy, track.top, std::max(track.top, track.bottom - knob.Height()));
        static_cast<void>(m_scrollKnob->SetLocation(C2iVector(knob.left, top), 1));
        // With Space held the grid itself slides by the pointer's movement instead of scrolling.
        if (appl->SpaceDown() != 0) {
            if (m_grid != nullptr) {
                C2iVector origin = m_grid->Origin();
                origin += C2iVector(0, dy);
                static_cast<void>(m_grid->SetOrigin(origin, 1));
            }
        } else if (perRow > 0) {
            // The division comes first and drops part rows: 30 pixels below the track's top at 12
            // pixels per row gives 2 * 10 = 20.
            ScrollTowards_((top - track.top) / perRow * kRow);
        }
        UpdateNow();
    }
}

// The cell must not be null, as it is sent the notification at the end whether or not it holds a
// picture. Changing the choice redraws just the frames on the existing thumbnails, while
// ShowPicture sets the new picture's flag, s_current and the previews.
void CPictTextures::PressCell(CImElement* cell)
{
    C3dCImage* picture = PictureOf(cell);
    if (s_current != nullptr && picture != nullptr && picture != s_current)
        Select(s_current, 0);
    if (s_currentCell != nullptr && s_currentCell != cell) {
        SetMark(s_currentCell, 0);
        DrawCellFrame(s_currentCell->Image(), kOtherFrame);
        static_cast<void>(s_currentCell->ImChanged(0, 0, 0));
        static_cast<void>(s_currentCell->Invalidated(1));
    }
    if (picture != nullptr) {
        DrawCellFrame(cell->Image(), kCurrentFrame);
        SetMark(cell, 1);
        static_cast<void>(cell->ImChanged(0, 0, 0));
        static_cast<void>(cell->Invalidated(1));
        static_cast<void>(ShowPicture(picture));
        s_currentCell = cell;
    }
    CUIMessage message(CUIMessage::kCommand, cell, 0);
    message.SetValue(1);
    static_cast<void>(cell->Notification(message, cell));
}
