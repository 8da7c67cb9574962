// What the preset palettes share: the open collection and its preset table (user word 0 of an entry
// is its mark), the grid of five rows of six cells drawn from one picture, its item and row scrolls
// with the scroll bar, the name and description fields, the ray-traced preview and its picture
// element, the heartbeat's hover looks, and the steps of the import and export file dialogs. Each
// palette draws its own thumbnails and reads its own presets. Main thread only.
#pragma once

#include "application/presets/PresetScrollBar.h"
#include "application/presets/PresetTextFields.h"
#include "application/ui/UIHostCanvas.h"
#include "framework/foundation/iRect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CElement;
class CFileSp;
class CImage;
class CPreviewObject;
class CResTypeTable;
class CTxElement;
class CUIMessage;
struct SFileDialogRequest;

// Where a preset palette pops up and what it shows there: at the pointer (else centred) and, with
// show, its current collection opened and the palette shown.
struct SPopupPlacing {
    bool show = false;
    bool atPointer = false;
};

// One row scroll of a preset palette's grid: down (else up), and with repeat again while the button
// is held.
struct SRowScroll {
    bool down = false;
    bool repeat = false;
};

class CPresetPalette : public CUIHostCanvas {
public:
    static constexpr uint32_t kGridColumns = 6;
    static constexpr uint32_t kGridRows = 5;
    static constexpr uint32_t kGridCells = kGridColumns * kGridRows;
    // The popup's band, from this far below the top to this far above the bottom: above it a held
    // pointer scrolls up, below it down, and only inside it takes a preset (or a category).
    static constexpr int32_t kBandTop = 136;
    static constexpr int32_t kBandBottom = 50;
    // Ticks of the preview's render a heartbeat gives.
    static constexpr uint32_t kPreviewStepTicks = 4;

    CPresetPalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    CPresetPalette(const CPresetPalette&) = delete;
    CPresetPalette& operator=(const CPresetPalette&) = delete;
    ~CPresetPalette() override;

    // Every cell from the presets in view: thumbnails, frames of the marked ones, empty cells cleared.
    [[nodiscard]] virtual int32_t DrawGrid() = 0;
    // The thumbnail of the preset shown in cell into the grid picture; 0 or an error.
    [[nodiscard]] virtual int32_t DrawThumbnail(uint32_t cell) = 0;
    // One step of the heartbeat while shown.
    virtual int32_t Beat() = 0;
    // Nothing while input to the palette is blocked; else Beat.
    [[nodiscard]] static int32_t OnHeartbeat(
        intptr_t palette, const CCFEntryParms* parms, CCFEntryData* data);

    // ---- The preset table ----
    CResourceEnv* Collection() const { return m_collection; }
    CResTypeTable* PresetTable() const { return m_presetTable; }
    // Presets of the open table, 0 without one.
    uint32_t PresetCount() const;
    // The entry's identity and mark; false past the end.
    bool PresetAt(uint32_t position, int32_t& identity, int32_t& mark) const;
    bool SetMark(uint32_t position, int32_t mark);
    bool AnyMarked() const;
    // The first visible preset that shows the last row of n presets in the grid's bottom row.
    static uint32_t ScrolledToEnd(uint32_t n);

    // ---- The grid and its scrolls ----
    uint32_t CellCount() const { return uint32_t(m_cells.size()); }
    CElement* Cell(uint32_t cell) const { return cell < m_cells.size() ? m_cells[cell] : nullptr; }
    void DrawCellFrame(CElement* cell, bool invalidate);
    // One preset at a time (the message's first y, -1 or +1), repeated while held.
    int32_t ScrollByItems(const CUIMessage& message, bool repeat);
    // One row (6 presets) when the table reaches that far, the thumb placed; a repeat comes every 20
    // ticks.
    [[nodiscard]] int32_t ScrollRows(const SRowScroll& scroll);
    // The grid moved by one row: the cells' pictures moved, only the new row drawn.
    int32_t ShiftGridRow(bool down);
    [[nodiscard]] int32_t PlaceScrollThumb();
    // The thumb follows the held button; 26 without a preset table.
    int32_t DragScrollThumb();
    // A press on the scroll bar outside the thumb.
    [[nodiscard]] int32_t PageScroll();
    // The scroll bar shown with more presets than cells, its thumb placed; else hidden.
    [[nodiscard]] int32_t UpdateScroller();

    // ---- The name and description fields ----
    // A click on "preset name" or "preset description" edits it: 26, or 0 without a current preset.
    int32_t BeginTextEditing(const CUIMessage& message);
    int32_t FocusNextTextField(CElement* parent);
    CPresetTextFields& TextFields() { return m_fields; }
    // Hidden: true at once; else the canvas and the open edit.
    bool Repaint(const CiRect* rect) override;

    CElement* Grid() const { return m_grid; }
    CImage* GridImage() const { return m_gridImage; }
    CElement* ScrollItem() const { return m_scrollItem; }
    CElement* ScrollParent() const { return m_scrollParent; }
    CElement* ScrollUp() const { return m_scrollUp; }
    CElement* ScrollDown() const { return m_scrollDown; }
    CElement* Scroller() const { return m_scroller; }
    CPresetScrollBar& ScrollBar() { return m_bar; }
    CTxElement* NameText() const { return m_nameText; }
    CTxElement* DescriptionText() const { return m_descriptionText; }
    CPreviewObject* Preview() const { return m_preview; }
    const CiRect& PreviewRect() const { return m_previewRect; }

    uint32_t m_firstVisible = 0;
    int32_t m_chosen = 0;
    bool m_textEdited = false;
    bool m_popupTracking = false;

protected:
    // ---- Set-up steps ----
    // The grid picture of the interface file and the grid element drawing it.
    [[nodiscard]] int32_t BindGrid_(CResourceEnv& resEnv, const char* picture, const char* grid);
    // The scroll bar and its three children.
    [[nodiscard]] int32_t BindScrollBar_(const char* bar);
    // The preview's picture element: its place, the preview made at its size, the element drawing it.
    [[nodiscard]] int32_t BindPreviewImage_(const char* name);
    // The name and description texts, with any further texts, and the fields over them.
    [[nodiscard]] int32_t BindTextFields_(const char* name, const char* description,
        std::initializer_list<std::pair<const char*, CTxElement**>> more);
    // The palette's heartbeat subscribed anew.
    int32_t SubscribeHeartbeat_();
    void UnsubscribeHeartbeat_();

    // ---- Grid steps ----
    // Copies the picture held in the element's first user word into the target.
    static int32_t DrawPicture_(CElement* self, uint32_t layer, CImage* image);
    // Children of the grid: the cells and the one the item scroll keeps.
    uint32_t GridChildren_() const;
    // Copies the picture of cell from into cell to inside the grid picture.
    void MoveCellImage_(uint32_t from, uint32_t to);
    // The first cells' selected flags and frames from the marks; the grid redrawn.
    void RefreshSelection_(uint32_t cells);
    void SetScrollItemImage_();
    // The fields' pointer looks and the arrows' hover looks for the pointer.
    void HoverLooks_();
    // The next piece of the preview's render, the picture element redrawn.
    int32_t PreviewPass_();

    // Visits the marked presets from the last to the first (the table may shrink meanwhile); the
    // walk ends when visit answers false or the table goes.
    void ForEachMarkedFromLast_(const std::function<bool(uint32_t position, int32_t identity)>& visit);
    // The open table's marks cleared, the last marked position kept: false when none was marked.
    bool ClearMarksKeepLast_(uint32_t& lastMarked);
    // The cell of a shown preset under the desktop point; -1 for none.
    int32_t CellUnder_(const C2iVector& desktop) const;
    // Every mark of the table and every cell's frame cleared; no preset is chosen.
    void DropEveryMark_();
    // After presets were removed: the grid from its start, the texts hidden, the bar and grid anew.
    void ShowFromStart_();

    // ---- Texts ----
    void HideTexts_();
    void ShowTexts_(const std::string& name, const std::string& description);
    // The description record of type and identity in the collection into name and text; false when
    // it cannot be read.
    bool ReadDescription_(const char* type, int32_t identity, std::string& name, std::string& text) const;
    // The "names" text of index, or fallback when the list lacks it.
    std::string NamesText_(uint32_t index, const char* fallback) const;

    // ---- File dialogs ----
    // The file dialog one modality level above the palette's: its code, 24 when cancelled.
    [[nodiscard]] int32_t AskFile_(const SFileDialogRequest& request, CFileSp& chosen);
    // The chosen file's folder kept in the preferences' slot; a store that cannot be written is told,
    // the command goes on.
    static void RememberFolder_(size_t slot, const CFileSp& chosen);
    // The save dialog; when the final path that finalPath makes of the chosen one names another file
    // that exists, asked once more in its folder under its name, so the file replaced is the one the
    // dialog showed. target is the final path.
    [[nodiscard]] int32_t AskExportTarget_(SFileDialogRequest& request, CFileSp& chosen, std::string& target,
        const std::function<std::string(const std::string&)>& finalPath);

    bool m_subscribed = false;
    CResourceEnv* m_collection = nullptr; // owned by the palette
    CResTypeTable* m_presetTable = nullptr; // owned by m_collection
    CElement* m_grid = nullptr;
    // The grid's cells, row by row.
    std::vector<CElement*> m_cells;
    CImage* m_gridImage = nullptr; // owned
    CElement* m_scrollItem = nullptr;
    CElement* m_scrollParent = nullptr;
    CElement* m_scrollUp = nullptr;
    CElement* m_scrollDown = nullptr;
    CElement* m_scroller = nullptr;
    CPresetScrollBar m_bar;
    CPresetTextFields m_fields;
    CTxElement* m_nameText = nullptr;
    CTxElement* m_descriptionText = nullptr;
    CElement* m_previewImage = nullptr;
    CiRect m_previewRect;
    CPreviewObject* m_preview = nullptr; // owned
};
