// The preset palette's grid: clicks, cell frames and the item and row scrolls.
#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/presets/AddPreset.h"
#include "application/presets/ObjMatPresets.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "application/views/PreviewObject.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kRowRepeatTicks = 20;
constexpr uint32_t kItemRepeatTicks = 30;

bool ButtonHeld()
{
    return CAppl::Appl() && CAppl::Appl()->ButtonStillDown();
}

CiRect Grown(const CiRect& r)
{
    return CiRect(r.top - 1, r.left - 1, r.bottom + 1, r.right + 1);
}

} // namespace

uint32_t CObjMatPresets::RowRange(uint32_t n)
{
    if (n <= kGridColumns * kGridRows)
        return 1;
    uint32_t rows = n / kGridColumns - (kGridRows - 1);
    if (n % kGridColumns == 0)
        --rows;
    return rows;
}

int32_t CObjMatPresets::ThumbHeight(uint32_t n)
{
    return std::max(kMinThumb, kTrackLength - 10 * int32_t(RowRange(n)));
}

void CObjMatPresets::DrawCellFrame(CElement* cell, bool invalidate)
{
    if (!cell || !m_gridImage)
        return;
    const CiRect r = Grown(cell->Location());
    const uint32_t colour = cell->State0() != 0 ? kSelectedFrame : 0;
    for (const CiRect& side :
        {CiRect(r.top, r.left, r.top + 1, r.right), CiRect(r.bottom - 1, r.left, r.bottom, r.right),
            CiRect(r.top, r.left, r.bottom, r.left + 1), CiRect(r.top, r.right - 1, r.bottom, r.right)}) {
        if (m_gridImage->SetActiveArea(side))
            static_cast<void>(m_gridImage->SetIVs(colour));
    }
    static_cast<void>(m_gridImage->ResetActiveArea());
    if (invalidate && m_grid && Visible())
        static_cast<void>(m_grid->Invalidated(r, 0));
}

void CObjMatPresets::ShowStoredThumbnail_(int32_t identity)
{
    if (!m_preview)
        return;
    m_preview->m_fRayTraced = 0;
    CImage* thumbnail = LoadThumbnail_(identity);
    if (!thumbnail)
        return;
    if (m_preview->m_pImage && m_preview->m_pImage->CopyIVs(thumbnail) && m_previewImage && Visible())
        static_cast<void>(m_previewImage->Invalidated(0));
    delete thumbnail;
}

int32_t CObjMatPresets::ClickGrid(const CUIMessage& message)
{
    CAppl* appl = CAppl::Appl();
    const bool shift = appl && appl->ShiftDown();
    const bool control = appl && appl->CommandDown();
    const bool remake = !m_popupTracking && shift && control;
    if (!m_grid)
        return kErrNotHandled;
    if (!m_presetTable)
        return kErrNotHandled;
    const uint32_t count = PresetCount();
    const C2iVector at = m_grid->PelixDesktopToLocal(message.m_point1);
    const uint32_t walked = std::min(count, kGridColumns * kGridRows);
    int32_t firstSelected = -1;
    int32_t clicked = -1;
    for (uint32_t i = 0; i < walked && i < CellCount(); ++i) {
        if (firstSelected < 0 && m_cells[i]->State0() != 0)
            firstSelected = int32_t(i);
        if (m_cells[i]->Location().Encloses(at)) {
            clicked = int32_t(i);
            break;
        }
    }
    if (clicked < 0 || m_firstVisible + uint32_t(clicked) >= count)
        return kErrNotHandled;
    // The stretch of a Shift-click: cells of the view, and marks joined off the view.
    int32_t rangeFirst = -1;
    int32_t rangeLast = -1;
    uint32_t joinFirst = 0;
    uint32_t joinEnd = 0;
    int32_t current = clicked;
    if (shift && !control) {
        uint32_t j = 0;
        int32_t id = 0;
        int32_t mark = 0;
        while (j < count && PresetAt(j, id, mark) && mark == 0)
            ++j;
        if (j < count) {
            const uint32_t last = uint32_t(std::min<size_t>(CellCount(), kGridColumns * kGridRows)) - 1;
            if (j <= m_firstVisible) {
                rangeFirst = 0;
                rangeLast = clicked;
                joinFirst = j;
                joinEnd = m_firstVisible;
                current = 0;
            } else if (j > m_firstVisible + uint32_t(clicked)) {
                rangeFirst = clicked;
                rangeLast = int32_t(std::min(j - m_firstVisible, last));
                joinFirst = m_firstVisible + uint32_t(rangeLast) + 1;
                joinEnd = j;
            } else {
                rangeFirst = firstSelected >= 0 ? firstSelected : clicked;
                rangeLast = clicked;
                current = rangeFirst;
            }
        }
    }
    if (!shift && !control) {
        uint32_t first = 0;
        static_cast<void>(ClearMarks_(first));
        for (uint32_t i = 0; i < CellCount(); ++i)
            if (m_cells[i]->State0() != 0) {
                static_cast<void>(m_cells[i]->SetState0(0, 0));
                DrawCellFrame(m_cells[i], true);
            }
    }
    CElement* cell = m_cells[uint32_t(clicked)];
    const int8_t selected = control && !shift ? int8_t(cell->State0() == 0 ? 1 : 0) : int8_t(1);
    static_cast<void>(cell->SetState0(selected, 0));
    DrawCellFrame(cell, true);
    static_cast<void>(SetMark(m_firstVisible + uint32_t(clicked), selected));
    if (rangeFirst >= 0) {
        for (int32_t i = rangeFirst; i <= rangeLast && uint32_t(i) < CellCount(); ++i) {
            if (m_firstVisible + uint32_t(i) >= count)
                break;
            static_cast<void>(m_cells[uint32_t(i)]->SetState0(1, 0));
            DrawCellFrame(m_cells[uint32_t(i)], true);
            static_cast<void>(SetMark(m_firstVisible + uint32_t(i), 1));
        }
        for (uint32_t p = joinFirst; p < joinEnd && p < count; ++p)
            static_cast<void>(SetMark(p, 1));
    }
    const uint32_t position = m_firstVisible + uint32_t(current);
    int32_t identity = 0;
    int32_t mark = 0;
    int32_t code = kErrNone;
    if (m_kind == kMaterialPresets && !remake && m_material) {
        code = ReadMaterialPreset(*m_material, position, identity);
        if (code == kErrNone && m_preview && m_preview->m_preview.ResetShadowCache())
            m_preview->m_preview.Restart(1);
    } else if (m_kind == kTexturePresets && !remake && m_texture) {
        code = ReadTexturePreset(*m_texture, position, identity);
    } else if (!PresetAt(position, identity, mark)) {
        code = kErrParam;
    }
    if (m_kind == kTexturePresets)
        RestartTexturePreview(1);
    if (code != kErrNone)
        return code;
    if (remake) {
        RemoveCompanions_(identity, m_collection);
        static_cast<void>(SetMark(position, 1));
        if (m_addDialog && m_nameText && m_descriptionText)
            static_cast<void>(m_addDialog->SetTexts(m_nameText->TxString() ? m_nameText->TxString() : "",
                m_descriptionText->TxString() ? m_descriptionText->TxString() : ""));
        static_cast<void>(WriteThumbnailAndDescription(identity, m_collection, true));
        static_cast<void>(DrawGrid());
    }
    m_chosen = identity;
    if (ShowDescription(identity) != kErrNone) {
        m_textEdited = false;
        if (m_nameText)
            static_cast<void>(m_nameText->Hide(1));
        if (m_descriptionText)
            static_cast<void>(m_descriptionText->Hide(1));
    }
    if (m_popupTracking || m_kind != kMaterialPresets)
        ShowStoredThumbnail_(identity);
    if (m_kind == kObjectPresets && !remake)
        return LoadObjectPreset();
    return kErrNone;
}

void CObjMatPresets::RefreshSelection_(uint32_t cells)
{
    const uint32_t count = PresetCount();
    for (uint32_t i = 0; i < cells && i < CellCount(); ++i) {
        int32_t identity = 0;
        int32_t mark = 0;
        const bool marked
            = m_firstVisible + i < count && PresetAt(m_firstVisible + i, identity, mark) && mark > 0;
        static_cast<void>(m_cells[i]->SetState0(marked ? 1 : 0, 0));
        DrawCellFrame(m_cells[i], false);
    }
    if (m_grid && Visible())
        static_cast<void>(m_grid->Invalidated(0));
}

void CObjMatPresets::MoveCellImage_(uint32_t from, uint32_t to)
{
    CElement* source = Cell(from);
    CElement* target = Cell(to);
    if (!source || !target || !m_gridImage)
        return;
    const CHolder hold(m_gridImage, true);
    if (!hold.IsHeld())
        return;
    const CiRect s = source->Location();
    const CiRect t = target->Location();
    const int32_t width
        = std::min(m_previewRect.Width(), m_gridImage->TotalArea().Width() - std::max(s.left, t.left));
    const int32_t height
        = std::min(m_previewRect.Height(), m_gridImage->TotalArea().Height() - std::max(s.top, t.top));
    if (width <= 0 || height <= 0 || s.left < 0 || t.left < 0 || s.top < 0 || t.top < 0)
        return;
    for (int32_t y = 0; y < height; ++y)
        std::memmove(m_gridImage->At(uint32_t(t.left), uint32_t(t.top + y)),
            m_gridImage->At(uint32_t(s.left), uint32_t(s.top + y)), size_t(width) * sizeof(CImVector));
}

void CObjMatPresets::SetScrollItemImage_()
{
    auto* item = dynamic_cast<CImElement*>(m_scrollItem);
    if (!item)
        return;
    const uint32_t end = PresetCount() + 1 >= GridChildren_() ? PresetCount() + 1 - GridChildren_() : 0;
    const uint32_t index = m_firstVisible == 0 ? 0 : (m_firstVisible >= end ? 2 : 1);
    static_cast<void>(SetElementImageIndex(item, index, 1));
}

int32_t CObjMatPresets::ScrollByItems(const CUIMessage& message, bool repeat)
{
    if (!m_grid || !m_gridImage)
        return kErrNone;
    const CHolder hold(m_gridImage, true);
    if (!hold.IsHeld())
        return m_gridImage->SmResult() != kErrNone ? m_gridImage->SmResult() : kErrMemory;
    const int32_t step = message.m_point1.y;
    const uint32_t n = GridChildren_();
    if (n < 2)
        return kErrNone;
    const uint32_t cells = n - 1;
    const int64_t end = std::max<int64_t>(0, int64_t(PresetCount()) - int64_t(n) + 1);
    uint32_t delay = kItemRepeatTicks;
    for (;;) {
        CTimer timer;
        timer.RememberTicks();
        const int64_t next = int64_t(m_firstVisible) + step;
        if (next < 0 || next > end) {
            m_firstVisible = uint32_t(std::clamp<int64_t>(next, 0, end));
            return kErrNone;
        }
        m_firstVisible = uint32_t(next);
        if (step >= 1) {
            for (uint32_t i = 1; i + 1 < n; ++i)
                MoveCellImage_(i, i - 1);
            static_cast<void>(DrawThumbnail(cells - 1));
        } else {
            for (uint32_t i = cells - 1; i > 0; --i)
                MoveCellImage_(i - 1, i);
            static_cast<void>(DrawThumbnail(0));
        }
        SetScrollItemImage_();
        RefreshSelection_(cells);
        if (!repeat || !ButtonHeld())
            return kErrNone;
        if (delay != 0) {
            while (timer.DeltaTicks() < delay)
                if (!ButtonHeld())
                    return kErrNone;
            --delay;
        }
    }
}

int32_t CObjMatPresets::ShiftGridRow(bool down)
{
    if (!m_gridImage)
        return kErrNone;
    const CHolder hold(m_gridImage, true);
    if (!hold.IsHeld())
        return m_gridImage->SmResult() != kErrNone ? m_gridImage->SmResult() : kErrMemory;
    const uint32_t cells = kGridColumns * kGridRows;
    if (down) {
        m_firstVisible += kGridColumns;
        for (uint32_t i = kGridColumns; i < cells; ++i)
            MoveCellImage_(i, i - kGridColumns);
        for (uint32_t i = cells - kGridColumns; i < cells; ++i)
            static_cast<void>(DrawThumbnail(i));
    } else {
        m_firstVisible -= kGridColumns;
        for (uint32_t i = cells; i-- > kGridColumns;)
            MoveCellImage_(i - kGridColumns, i);
        for (uint32_t i = 0; i < kGridColumns; ++i)
            static_cast<void>(DrawThumbnail(i));
    }
    RefreshSelection_(cells);
    return kErrNone;
}

int32_t CObjMatPresets::PlaceScrollThumb()
{
    if (!m_scroller)
        return kErrNone;
    const uint32_t n = PresetCount();
    const int32_t height = ThumbHeight(n);
    const double fraction
        = n <= kGridColumns * kGridRows ? 1.0 : double(m_firstVisible / kGridColumns) / double(RowRange(n));
    const CiRect at = m_scroller->Location();
    const int32_t top = int32_t(double(kTrackLength - height) * fraction + kTrackTop);
    static_cast<void>(
        m_scroller->SetLocation(CiRect(top, at.left, top + height, at.right), Visible() ? 1 : 0));
    return kErrNone;
}

void CObjMatPresets::ArrowsNormal_()
{
    for (CElement* arrow : {m_scrollUp, m_scrollDown})
        if (auto* image = dynamic_cast<CImElement*>(arrow)) {
            static_cast<void>(SetElementImageIndex(image, 0, 0));
            static_cast<void>(image->SetImOpacity(1.0f, 1));
        }
}

int32_t CObjMatPresets::ScrollRows(const CUIMessage&, bool down, bool repeat)
{
    if (!m_scrollParent || !m_scrollParent->Visible())
        return kErrNone;
    for (;;) {
        CTimer timer;
        timer.RememberTicks();
        const uint32_t range = kGridColumns * RowRange(PresetCount());
        if (down ? range >= m_firstVisible + kGridColumns : m_firstVisible >= kGridColumns) {
            if (const int32_t r = ShiftGridRow(down); r != kErrNone)
                return r;
            static_cast<void>(PlaceScrollThumb());
        }
        if (!repeat || !ButtonHeld())
            break;
        while (timer.DeltaTicks() < kRowRepeatTicks && ButtonHeld()) { }
        if (!ButtonHeld())
            break;
        if (!m_scrollParent->Visible())
            return kErrNone;
    }
    ArrowsNormal_();
    return kErrNone;
}
