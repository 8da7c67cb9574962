// The picture library: the modal window over the program-wide picture list (CPictTexture's global
// CImageList) with 30 thumbnail cells in three rows of ten over a scrolled view of the list, three
// large previews of the current picture (colour, alpha as grey, both over a checkerboard), a status
// line and the buttons that create, load, copy, paste, fill, invert, rename and delete pictures. It
// owns no picture; "ok" hands the current picture to the opener named by SetTitle, or without one
// puts it into the selected objects' materials as one undo step. One instance, made by the palette
// manager at start and set up from the tree "picttextures" on first use. Main thread only.
//
// The window, its messages and closing live in PictTextures.cpp, the grid and previews in
// PictTexturesGrid.cpp, the picture operations in PictTexturesEdit.cpp.
#pragma once

#include "application/ui/UIHostCanvas.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImVector.h"

#include <cstdint>
#include <string>

class C3dCImage;
class C3dMaterial;
class CDeletePreset;
class CDocWindow;
class CImage;
class CImElement;
class CMaterialAction;
class CPictTexture;
class CTxElement;

class CPictTextures : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "picttextures";
    static constexpr const char* kGroup = "picttextures";
    static constexpr int32_t kCells = 30;
    static constexpr int32_t kRow = 10;
    // What a picture put into a material sets in its channels 0, 1 and 8.
    static constexpr uint32_t kPictureMode = 0x10000000;
    static constexpr uint32_t kPictureMaterialFlag = 8;
    // The frames of the current cell and of the others.
    static constexpr uint32_t kCurrentFrame = 0xFFFF0000;
    static constexpr uint32_t kOtherFrame = 0xFF000000;
    // The checkerboard's two colours.
    static constexpr uint32_t kCheckerLight = 0xFFFFFFFF;
    static constexpr uint32_t kCheckerDark = 0x00C0C0C0;
    // Planes of the operations: the whole picture, its colour, its alpha.
    static constexpr int32_t kWhole = 0;
    static constexpr int32_t kColour = 1;
    static constexpr int32_t kAlpha = 2;

    // The checkerboard and the three work images made; the window counts as not set up when one of
    // them cannot be made. Becomes the one Instance answers.
    CPictTextures(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CPictTextures() override;

    static CPictTextures* Instance();
    // The picture chosen in the grid, or null; stays after closing until it is deleted.
    static C3dCImage* CurrentPicture();

    // The dialog that asks before a picture is changed or deleted (not owned).
    void SetDeletePreset(CDeletePreset* dialog) { m_pDeletePreset = dialog; }
    CDeletePreset* DeletePreset() const { return m_pDeletePreset; }
    // The document window whose selection, template material and undo ring "ok" uses (null: none).
    void SetDocWindow(CDocWindow* window) { m_docWindow = window; }

    // The opener's tag (not owned; null for none) and whether "ok" and "cancel" end its nested loop.
    [[nodiscard]] int32_t SetTitle(const char* tag, uint8_t nested);
    const char* Title() const { return m_callerTag; }
    // 0 after "ok", 24 after "cancel".
    int32_t Result() const { return m_result; }

    // The tree bound, text lists read, the heartbeat subscribed: the tree's error, 9 when text list 0
    // cannot be held, 13 without heartbeat.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // Hidden: 0. The rename dialog's and the confirmation dialog's answers, the opening request, then
    // the window's own commands by name.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // Control+Z undoes the last filter; only while the window is the modal level on top.
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;

    // ---- The grid and previews (PictTexturesGrid.cpp) ----
    // The grid refilled from the start of the list; the target's picture (when in the first 30)
    // becomes current, else the marked cell stays, else cell 0.
    [[nodiscard]] int32_t Prepare(CPictTexture* target);
    // The cell drawn again from its picture (user datum 0), or emptied and hidden.
    [[nodiscard]] int32_t RefreshCell(CImElement* cell, bool redraw);
    // The picture current and the previews drawn: 0, 1 without an available picture, 9.
    [[nodiscard]] int32_t ShowPicture(C3dCImage* picture);
    [[nodiscard]] int32_t RefreshPreviews();
    // The last picture of the list scrolled into view; its cell, marked.
    CImElement* NewestCell();
    // One row back (-10) or on (+10); fromKnob leaves the knob where the drag put it.
    void ScrollRows(int32_t delta, bool fromKnob);
    // The scroll bar's press at the pointer: the knob jumps and the grid follows by rows.
    void ScrollBarClick(const C2iVector& desktop);
    // The knob follows the pointer while the button is down.
    void DragKnob();
    // The cell pressed: its picture becomes current; a cell without one is passed over.
    void PressCell(CImElement* cell);

    // The picture's area fitted into the cell keeping its proportions, centred.
    static CiRect FitRect(const CiRect& cell, const CiRect& picture);
    // The picture resampled into its fitted rectangle of the target; 0 or 9.
    [[nodiscard]] static int32_t DrawFitted(CImage* target, CImage* picture);
    static void TileCheckerboard(CImage* pattern, CImage* target);
    // Each target pixel the source's alpha as grey (alpha 0); each target alpha the source's red.
    static int32_t AlphaToGrey(CImage* source, CImage* target);
    static int32_t GreyToAlpha(CImage* source, CImage* target);
    static void DrawCellFrame(CImage* image, uint32_t colour);

    // ---- The picture operations (PictTexturesEdit.cpp) ----
    // The confirmation dialog asked for the command (kept until it answers); without a current
    // picture a direct command runs at once, another beeps. 26 or the dialog's set-up error.
    [[nodiscard]] int32_t AskConfirmation(const char* command, bool direct);
    [[nodiscard]] int32_t DeletePictures(bool all);
    [[nodiscard]] int32_t TransferClipboard(bool copy, int32_t plane);
    [[nodiscard]] int32_t LoadPicture(int32_t plane);
    [[nodiscard]] int32_t CreatePicture(const char* name, int32_t width, int32_t height, uint32_t colour);
    int32_t FillColour(uint32_t colour);
    [[nodiscard]] int32_t FillAlpha(uint32_t value);
    int32_t InvertAlpha();
    [[nodiscard]] int32_t ApplyFilter(const char* element);
    [[nodiscard]] int32_t Undo();
    [[nodiscard]] int32_t ReplaceColour(CImage* image);
    [[nodiscard]] int32_t ReplaceAlpha(CImage* image);
    // A picture whose alpha is 0 everywhere becomes opaque; 1 when it has alpha of its own.
    static uint8_t CompleteAlpha(CImage* image);
    // Runs a filter from source into result, 0 when it ran; tests script one, null restores the
    // image library's host.
    using FFilter = int32_t (*)(CImage* source, CImage* result);
    static void SetFilter(FFilter filter);
    void SetPictureButtonsHidden(bool hide);

    // The picture counter numbering new names and the format they are printed with.
    int32_t PictureCounter() const { return m_pictureCounter; }
    void AdvancePictureCounter() { ++m_pictureCounter; }
    std::string NewPictureName() const;
    // The status line: the text, or the picture count for none.
    void UpdateStatusText(const char* text);

    CImElement* Cell(int32_t index) const { return index >= 0 && index < kCells ? m_cells[index] : nullptr; }
    CImElement* CurrentCell() const;
    int32_t ScrollOffset() const { return m_scrollOffset; }
    // The colour (0), alpha (1) and composite (2) previews' images.
    CImage* Preview(int32_t plane) const;
    CImage* Checkerboard() const { return m_checkerboard; }
    const char* PendingCommand() const { return m_pendingCommand.c_str(); }

    [[nodiscard]] static int32_t OnHeartbeat(
        intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);

private:
    // "ok": the choice confirmed to the opener or put into the selection.
    int32_t Confirm_();
    [[nodiscard]] int32_t ApplyToSelection_();
    // The current picture as a new picture texture in the material's channels 0, 1 and 8; nothing
    // without a current picture.
    [[nodiscard]] int32_t ApplyToMaterial_(C3dMaterial& material, CPictTexture** made);
    void Close_(bool ok);
    // No current picture and no current cell.
    static void ForgetCurrent_();
    [[nodiscard]] int32_t Rename_();
    // "open list" (open) or "save list".
    int32_t ListCommand_(bool open);
    // The picture's colour or alpha plane from a file, when there is a picture to load into.
    int32_t LoadPlane_(int32_t plane);
    [[nodiscard]] int32_t PerformConfirmed_(const char* command);
    // The list entry of the current picture keeps no navigator over pixels about to change.
    void DropNavigator_(C3dCImage* picture);
    // The picture as the newest cell's, current and shown.
    void TakeNewest_(C3dCImage* picture);
    // Needs a current picture whose memory is available; beeps otherwise.
    bool HasAvailablePicture_(bool beep) const;
    void FillCell_(int32_t cell, int32_t index);
    // The scroll bar's track: the bar with 24 off its top and 41 off its bottom.
    CiRect Track_() const;
    int32_t PixelsPerRow_() const;
    void ScrollTowards_(int32_t target);
    std::string TextItem_(const char* list, uint32_t item) const;

    CDeletePreset* m_pDeletePreset = nullptr;
    CDocWindow* m_docWindow = nullptr;
    const char* m_callerTag = nullptr;
    uint8_t m_nested = 0;
    int32_t m_result = 0;
    CMaterialAction* m_pendingAction = nullptr;
    CImage* m_undoSnapshot = nullptr;
    C3dCImage* m_undoPicture = nullptr;
    CImage* m_workImage = nullptr;
    CImage* m_filterSource = nullptr;
    CImage* m_filterResult = nullptr;
    CImage* m_checkerboard = nullptr;
    CImElement* m_previews[3] = {};
    CImElement* m_plugins[3] = {};
    CElement* m_scrollBar = nullptr;
    CImElement* m_scrollKnob = nullptr;
    CImElement* m_scrollUp = nullptr;
    CImElement* m_scrollDown = nullptr;
    CTxElement* m_statusText = nullptr;
    CElement* m_grid = nullptr;
    CImElement* m_cells[kCells] = {};
    int32_t m_scrollOffset = 0;
    int32_t m_pictureCounter = 0;
    std::string m_nameFormat = "Image%ld";
    // The command the confirmation dialog was asked for; empty when none waits.
    std::string m_pendingCommand;
    uint32_t m_lastBeat = 0;
    // An unwritable preferences file is told once, not at every load.
    bool m_toldPrefs = false;
    CElement* m_statusOf = nullptr;
};
