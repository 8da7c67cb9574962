// The preset palette's grid: clicks and the stored thumbnail shown in the preview.
#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/presets/AddPreset.h"
#include "application/presets/ObjMatPresets.h"
#include "application/presets/PresetGridImage.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cstring>

// Turns a press on the grid into marks, a chosen preset and a preview. The press is matched to a
// cell, the modifier keys decide which cells and table marks change, and then one preset is read
// into the palette's working object or, for objects, loaded at the end. Cell states cover the
// visible cells while marks cover the whole table, so both are changed together.
// ShowStoredThumbnail_ turns ray tracing off, so that a trace doesn't paint over the stored
// picture, and deletes the image it got from LoadThumbnail_.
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
    // Shift and Control together store a new thumbnail and description for the clicked preset;
    // this is off while the popup tracks the pointer.
    const bool remake = !m_popupTracking && shift && control;
    if (!m_grid)
        return kUITaken;
    // Must come before m_chosen changes, since it writes the typed texts to the preset chosen so
    // far.
    static_cast<void>(EndTextEditing());
    if (!m_presetTable)
        return kUITaken;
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
    // Cells past the last preset are ignored: with 20 presets and the view starting at 16, cell 5
    // would be position 21.
    if (clicked < 0 || m_firstVisible + uint32_t(clicked) >= count)
        return kUITaken;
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
        // Here j becomes the first marked position in the table, on or off the view; without marks
        // it reaches count and the press selects one cell.
        while (j < count && PresetAt(j, id, mark) && mark == 0)
            ++j;
        if (j < count) {
            const uint32_t last = uint32_t(std::min<size_t>(CellCount(), kGridColumns * kGridRows)) - 1;
            // With the view at 8, a mark at 3 and a click on cell 2, cells 0 to 2 cover positions
            // 8 to 10 and the join adds 3 to 7.
            if (j <= m_firstVisible) {
                rangeFirst = 0;
                rangeLast = clicked;
                joinFirst = j;
                joinEnd = m_firstVisible;
                current = 0;
            } else if (j > m_firstVisible + uint32_t(clicked)) {
                // With 12 cells from position 8, a click on cell 2 and a mark at 30, the cells
                // cover positions 10 to 19 and the join adds 20 to 29.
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
        ClearMarks_(first);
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
    SetMark(m_firstVisible + uint32_t(clicked), selected);
    if (rangeFirst >= 0) {
        for (int32_t i = rangeFirst; i <= rangeLast && uint32_t(i) < CellCount(); ++i) {
            if (m_firstVisible + uint32_t(i) >= count)
                break;
            static_cast<void>(m_cells[uint32_t(i)]->SetState0(1, 0));
            DrawCellFrame(m_cells[uint32_t(i)], true);
            SetMark(m_firstVisible + uint32_t(i), 1);
        }
        for (uint32_t p = joinFirst; p < joinEnd && p < count; ++p)
            SetMark(p, 1);
    }
    const uint32_t position = m_firstVisible + uint32_t(current);
    int32_t identity = 0;
    int32_t mark = 0;
    int32_t code = kErrNone;
    // Remaking skips the read, which would replace the working object, and just looks up the
    // identity; the picture now in the preview is what gets stored.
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
        SetMark(position, 1);
        if (m_addDialog && m_nameText && m_descriptionText)
            m_addDialog->SetTexts(m_nameText->TxString() ? m_nameText->TxString() : "",
                m_descriptionText->TxString() ? m_descriptionText->TxString() : "");
        static_cast<void>(WriteThumbnailAndDescription(identity, m_collection, true));
        static_cast<void>(DrawGrid());
    }
    m_chosen = identity;
    if (ShowDescription(identity) != kErrNone) {
        m_textEdited = false;
        HideTexts_();
    }
    // A material clicked outside the popup keeps the live preview; in the popup, and for the other
    // kinds, the stored picture is shown.
    if (m_popupTracking || m_kind != kMaterialPresets)
        ShowStoredThumbnail_(identity);
    if (m_kind == kObjectPresets && !remake)
        return LoadObjectPreset();
    return kErrNone;
}
