// The preset palette's grid: clicks, cell frames and the item and row scrolls.
#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/presets/AddPreset.h"
#include "application/presets/ObjMatPresets.h"
#include "application/presets/PresetGridImage.h"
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

void CObjMatPresets::DrawCellFrame(CElement* cell, bool invalidate)
{
    presets::DrawCellFrame(m_gridImage, Visible() ? m_grid : nullptr, cell, invalidate);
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
    static_cast<void>(EndTextEditing());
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
    presets::MoveCellImage(
        m_gridImage, Cell(from), Cell(to), C2iVector(m_previewRect.Width(), m_previewRect.Height()));
}

void CObjMatPresets::SetScrollItemImage_()
{
    auto* item = dynamic_cast<CImElement*>(m_scrollItem);
    if (!item)
        return;
    const uint32_t end = presets::ItemScrollEnd(GridChildren_(), PresetCount());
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
    presets::ScrollByItems(
        GridChildren_(), PresetCount(), m_firstVisible, message.m_point1.y, repeat,
        [this](uint32_t from, uint32_t to) { MoveCellImage_(from, to); },
        [this](uint32_t cell) { static_cast<void>(DrawThumbnail(cell)); },
        [this](uint32_t cells) {
            SetScrollItemImage_();
            RefreshSelection_(cells);
        });
    return kErrNone;
}

int32_t CObjMatPresets::ShiftGridRow(bool down)
{
    if (!m_gridImage)
        return kErrNone;
    const CHolder hold(m_gridImage, true);
    if (!hold.IsHeld())
        return m_gridImage->SmResult() != kErrNone ? m_gridImage->SmResult() : kErrMemory;
    const uint32_t cells = kGridColumns * kGridRows;
    if (down)
        m_firstVisible += kGridColumns;
    else
        m_firstVisible -= kGridColumns;
    presets::ShiftRowImages(
        down, [this](uint32_t from, uint32_t to) { MoveCellImage_(from, to); },
        [this](uint32_t cell) { static_cast<void>(DrawThumbnail(cell)); });
    RefreshSelection_(cells);
    return kErrNone;
}

int32_t CObjMatPresets::PlaceScrollThumb()
{
    m_bar.PlaceThumb(PresetCount(), m_firstVisible, Visible());
    return kErrNone;
}

int32_t CObjMatPresets::ScrollRows(const CUIMessage&, bool down, bool repeat)
{
    return m_bar.ScrollRows(
        PresetCount(), m_firstVisible, down, repeat, [this](bool row) { return ShiftGridRow(row); });
}

int32_t CObjMatPresets::DragScrollThumb()
{
    if (!m_presetTable)
        return kErrNotHandled;
    return m_bar.DragThumb(PresetCount(), m_firstVisible, [this](bool row) { return ShiftGridRow(row); });
}

int32_t CObjMatPresets::PageScroll()
{
    return m_bar.PageScroll(
        PresetCount(), m_firstVisible, !m_popupTracking, [this](bool row) { return ShiftGridRow(row); });
}
