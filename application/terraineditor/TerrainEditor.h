// The terrain editor: a full-screen window over the work area in which one terrain of the document
// is edited as a grey image. It never touches the document's terrain while it is open: Open copies
// the terrain into private terrains, ShowEditor makes the undo step (whose duplicate of the
// terrain is edited from then on) and enters the modal level; "ok" writes the working copy back as
// one step of the document's undo ring, "cancel" leaves document, ring and clock as they were.
//
// The palette manager makes the one instance at start; it is set up from the tree "terrain editor"
// of "terraineditor.dat" on first use. Between uses the window is hidden and holds no terrains.
// From Open to the close all five private terrain pointers are set. Main thread only.
#pragma once

#include "application/labs/TimeControls.h"
#include "application/shell/ObjectEditor.h"
#include "application/terrain/elevation/TerrainBrush.h"
#include "application/terraineditor/Terrain3dPreview.h"
#include "application/terraineditor/TerrainLUT.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UIHostCanvas.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/SpoolMem.h"

#include <cstdint>
#include <memory>
#include <string>

class C3dHeightField;
class CAppl;
class CMemBlock;
class CCFEntryData;
class CCFEntryParms;
class CImage;
class CImage8;
class CMenu;
class CPnElement;
class CRand15;
class CTelmo3dDocument;
class CTerrainAction;
class CTextureEngine;
class CUIMessage;

// What CTerrainEditor::RefreshPreviews redraws: the 2D preview (redraw2d) and, with update, the 3D
// preview brought up to the terrain (null: the working terrain), at full quality or quickly.
struct SPreviewRefresh {
    bool update = true;
    bool fullQuality = false;
    bool redraw2d = true;
    C3dHeightField* terrain = nullptr;
};

// What CTerrainEditor::Refresh3DPreview draws: the terrain (null: the working terrain), with detail
// or quickly, turned and tilted by the pixels of a drag first.
struct S3dPreviewDraw {
    C3dHeightField* terrain = nullptr;
    bool detail = false;
    int32_t headingPixels = 0;
    int32_t tiltPixels = 0;
};

// What CTerrainEditor::RebuildColors refreshes after the colours: with refresh the previews, the
// 3D one too with update3d.
struct SColorsRebuild {
    bool update3d = false;
    bool refresh = false;
};

// How CTerrainEditor::LoadPictureElevations takes a picture: refresh redraws the previews after,
// and without control the Control key is not read (it is held for the keyboard command itself).
struct SPictureLoad {
    bool refresh = false;
    bool control = true;
};

class CTerrainEditor : public CUIHostCanvas, public CObjectEditor {
public:
    // The colour-map choices: the terrain's own table, the default built-in map.
    static constexpr int32_t kOwnColorTable = 15;
    static constexpr int32_t kDefaultColorMap = 14;
    // Picture-source kinds beside the flat greys 0, 64, 128, 192 and 255.
    static constexpr int32_t kSourcePicture = 1;
    static constexpr int32_t kSourceKeptTerrain = 2;
    static constexpr int32_t kSourceEditedTerrain = 3;
    static constexpr int32_t kSourceWhite = 255;
    // The colour map: 256 colours between two guard entries.
    static constexpr uint32_t kColorMapEntries = 258;
    // The margin of the background picture, cut half on each side.
    static constexpr int32_t kBackgroundMargin = 50;
    static constexpr int32_t kBackgroundPicture = 1000;
    // The preset filter curves of "ramps".
    static constexpr uint32_t kRampCount = 9;
    // The ray-traced preview's first-pass and block steps.
    static constexpr int32_t kRenderedStep = 4;
    // The ray-traced preview's time for one pass, in ticks.
    static constexpr uint32_t kRenderedPass = 5;
    // The ground the presentation draws the terrain on.
    static constexpr uint32_t kPresentationGround = 0x323232;
    // The ground the software 3D preview draws over.
    static constexpr uint32_t kPreview3dGround = 0x14181C;

    // Loads the image lists "brackets" and "ramps"; without either the set-up fails.
    CTerrainEditor(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CTerrainEditor() override;

    [[nodiscard]] int32_t HandleButtonDown(CPlatformData* data) override;
    // Tab and the Control-letter commands (TerrainEditorKeys.cpp); other keys go to the strip, then
    // to the window. 0 not taken, 26 taken, or an error.
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;
    // Control with a digit: the window at a preset size within the desktop ("0" the desktop); 26 when
    // it acted, else 0.
    int32_t ResizeToPreset(const CPlatformData& data);
    // After the working terrain changed: the filtered picture dropped (dropPending), the filtering
    // tab's destination redrawn when shown. 0.
    int32_t RefreshFilterDest(bool dropPending);
    // Visible only: the strip first, then the dispatch table; 26 when taken.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // The tree, the buttons and keys of "ok" and "cancel", the background, the panels, the strip
    // and the images; the tree's error, 13 for an image, or a panel's error.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;

    // --- The document window's object editor ---
    [[nodiscard]] int32_t SetUp() override;
    // Opens the editor on the terrain (Open); false when that fails.
    bool Take(C3dObject& object, CTelmo3dDocument& document) override;
    // ShowEditor(false); its error is reported to the user.
    void Open() override;

    // --- Opening, showing, committing ---
    // The private terrains made from the terrain and the per-terrain settings filled from it. 0;
    // 1 without terrain (nothing changed); 9 when a private terrain cannot be made; a step's error.
    [[nodiscard]] int32_t Open(C3dHeightField* terrain);
    // The working copy written into the edited terrain and into the other selected terrains. 0 or
    // the first error; the edited terrain keeps its maps when a later step fails.
    [[nodiscard]] int32_t Commit();
    // The name an unnamed terrain is given: the first text of "time controls menu name" in the
    // interface file, or "Terrain" without one.
    static std::string NewTerrainName(CResourceEnv* env);
    // The undo step made, the window over the work area, the controls brought in line and the
    // modal level entered. 9 when the undo step or its duplicate cannot be made: nothing is shown
    // and the document is as it was.
    [[nodiscard]] int32_t ShowEditor(bool erase);
    // The strip's scale back to its start value, open or not; 0.
    [[nodiscard]] int32_t ResetTimeScale();
    float SecondsPerPixel() const { return m_timeControls.SecondsPerPixel(); }
    // A new document: the kept source terrains and the filtered picture go, the tab and the
    // pictures tab's settings are back at their start values.
    void ResetPictureSources();
    // The working terrain handed to the mesh-export plug-ins as the edited terrain (its name, world
    // matrix and material); the material is taken off again after. The plug-in host's result.
    [[nodiscard]] int32_t ExportObject();
    // "ok" and "cancel"; 0 for other names. "ok" whose write-back fails reports the error and keeps
    // the editor open on its working copy.
    int32_t CloseEditor(const CUIMessage& message);

    // --- The elevation box's tabs and the picture sources ---
    [[nodiscard]] int32_t ShowElevationTab();
    [[nodiscard]] int32_t ShowFilteringTab();
    [[nodiscard]] int32_t ShowPicturesTab();
    // which 0 source 0, 1 source 1, 2 both; without redraw the elements are not redrawn.
    [[nodiscard]] int32_t UpdatePictureSources(int32_t which, uint8_t redraw);

    // The deep texture editor came back accepted: a picture painted for the terrain becomes its
    // elevations as one undoable step; after the terrain's texture was edited the edit is written back
    // and the editor opens again on the same terrain. 26 or the first error.
    [[nodiscard]] int32_t ReturnFromTextureEditor();
    // Before a tool changes the working terrain: the change counted and noted, the working terrain's
    // elevations its own and copied into the before terrain. 0 or the error.
    [[nodiscard]] int32_t BeginUndoableStep();
    // The picture handed to the deep texture editor, owned by the editor from then on (a picture
    // handed before is deleted).
    static CImage* PaintedPicture() { return s_pPaintedPicture; }
    static void SetPaintedPicture(CImage* picture);
    static uint32_t EditCounter() { return s_editCounter; }

    // --- Later steps of the editor, kept minimal until their tools are built ---
    // The previews redrawn as refresh says; an auto-rotating 3D preview turns a step first, at most
    // every 5 ticks. 0 or the 3D preview's error.
    [[nodiscard]] int32_t RefreshPreviews(const SPreviewRefresh& refresh = {});
    // A change the 3D preview shows quickly: the full-quality redraw follows once the user rested.
    static void MarkPreviewPending();
    // The software 3D preview drawn: with detail (and neither Control held nor live update) at its
    // own size and with shadows, else from 128 cells. The ray-traced preview starts again. 0 or 9.
    [[nodiscard]] int32_t Refresh3DPreview(const S3dPreviewDraw& draw);
    // The settings kept between runs in the preferences block: with restore (and the block asking for
    // restoring) the 3D mode, the brush, the tab, the preview switches and the sizes the user chose
    // taken from it (the set-up then gives the previews those sizes); else those stored into it. An
    // editor never set up stores nothing: it holds no settings of the user's.
    void KeepSettings(uint8_t restore);
    // --- Panel layouts (TerrainEditorLayout.cpp) ---
    // The top-left corners of the five panels; words 0 .. 7 are kept 0.
    struct SLayout {
        int32_t words[18] = {};
    };
    static constexpr uint32_t kLayoutBytes = sizeof(SLayout);
    void CaptureLayout(SLayout& layout) const;
    void ApplyLayout(const SLayout& layout);
    // The user's layout into the per-user store; 9 or the store's result.
    [[nodiscard]] int32_t SaveUserLayout();
    // The user's layout from the per-user store applied; 6 when there is none, 2 for a damaged one.
    [[nodiscard]] int32_t LoadUserLayout(bool followWindows = false);
    // The layout as the user's preset for the window's size, in the per-user presets file; 0 or the
    // file's error. The installed presets are only ever read.
    [[nodiscard]] int32_t SaveLayoutPreset();
    // The preset for the window's size (heights between 600 and 768 read as 800 x 600, below 600 as
    // 640 x 480), the user's presets before the installed ones; 0 also without one.
    [[nodiscard]] int32_t LoadLayoutPreset(bool followWindows = false);
    // The preset's name for a window size: snapped for loading.
    static std::string LayoutPresetName(int32_t width, int32_t height, bool snap);
    // The spool procedure of stored layouts: the words big-endian in the file, native in memory.
    static bool LayoutRecordStorageProc(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);
    // Panels that stick out of the window go back to their default places; 0.
    int32_t KeepPanelsOnCanvas();
    // --- Colour maps and the band (TerrainEditorColors.cpp) ---
    // The colour map of a choice (a strip of "gradients", or the edited terrain's own table) into the
    // editor-wide table, and the colours rebuilt; 0, 1 for another choice or a failed rebuild, 9.
    [[nodiscard]] int32_t LoadColorMap(int32_t choice);
    // The bar of the bracket area and every preview's palette from the table, the band and the offset;
    // then the previews as rebuild asks. False when a picture or palette cannot be had or a refresh
    // fails.
    bool RebuildColors(const SColorsRebuild& rebuild);
    // The working terrain's offset, table and band at the time, shown. 0 or the first error.
    [[nodiscard]] int32_t ShowChannelsAt(double time);
    // The tools the dispatch reaches; each answers 0 or 26 when it took the message, or an error.
    // A press on the 2D preview: a brush stroke, or a drag of the crop square.
    [[nodiscard]] int32_t PaintOn2dPreview(const CUIMessage& press);
    // The software 3D preview of the terrain (null: the working terrain) turned, tilted, zoomed and
    // flattened while the button is down, measured from the press's desktop point; 26 or the
    // refresh's error.
    int32_t Drag3DPreview(C3dHeightField* terrain, const C2iVector& pressed);
    // The menus of the 2D and 3D panels at a desktop point (TerrainEditorMenus.cpp): the panel's
    // switches and its preview's size. 0 or the menu's or the size's error.
    [[nodiscard]] int32_t Do2dPanelMenu(const C2iVector& at);
    [[nodiscard]] int32_t Do3dPanelMenu(const C2iVector& at);
    // The previews at the size of an index of their tables (another index is 0): the 2D preview with
    // refill given its brush radius and the working terrain again, the crop square kept square,
    // snapped and inside; the 3D preview with rebuild given its buffers and drawn again. The panels
    // grow or shrink with them. 0 or 9.
    int32_t Set2dPreviewSize(int32_t index, bool refill);
    int32_t Set3dPreviewSize(int32_t index, bool rebuild);
    int32_t PreviewSize2dIndex() const { return m_2dSizeIndex; }
    int32_t PreviewSize3dIndex() const { return m_3dSizeIndex; }
    // A size was chosen for the preview; until then the interface file's size stands.
    bool PreviewSize2dChosen() const { return m_b2dSizeChosen != 0; }
    bool PreviewSize3dChosen() const { return m_b3dSizeChosen != 0; }
    // The 2D panel's back panel shown or hidden with the state icon; 0.
    [[nodiscard]] int32_t ToggleBackPanel();
    // The part of the terrain under the crop square stretched over the grid, or (fit) the whole
    // terrain shrunk into the square and the rest cleared, as one undoable step. 0; 1 when the step
    // cannot begin, a terrain has no elevations or the square covers no cell; 9; a key's error.
    [[nodiscard]] int32_t ApplyCrop(bool fit);
    // A press on the 2D preview while the crop square is shown: with a handle of the hover, the square
    // dragged by it (handled), else nothing. 0 or a refresh's error.
    [[nodiscard]] int32_t DragCrop(const CUIMessage& press, int32_t W, bool& handled);
    // The stroke's lock against from, decided on the first move (decide, then cleared): horizontal,
    // vertical or one of the diagonals by the move's ratio.
    static void ConstrainStroke(const C2iVector& from, C2iVector& to, bool& decide);
    // The cell of an n-cell terrain under a point of a W-pixel 2D preview: the top row of the preview
    // is the terrain's last row (flip), or row 0 for the erosion.
    static C2iVector CellOf(const C2iVector& point, int32_t n, int32_t W, bool flip);
    // The crop square's dotted frame, inverted over what is under it.
    static int32_t CropSquareDrawCallback(CElement* self, uint32_t layer, CImage* image);
    // A press on the colour-map icon at a point of the icon: its centre picks the grey map, elsewhere
    // a sideways drag picks a strip of "gradients"; the map is written into the working terrain and
    // keyed. 0 or the first error.
    [[nodiscard]] int32_t ColorMapChooser(const C2iVector& at);
    // The new terrain's kind, its random options and tile steps; Shift sets the options together.
    [[nodiscard]] int32_t NewOptionsMenu(const C2iVector& at);
    // --- Popup menus at a desktop point (TerrainEditorMenus.cpp); 0 or the menu's or an operation's
    // error ---
    // The grid resolution: the working terrain and its elevation keys resampled to the chosen size.
    [[nodiscard]] int32_t ResolutionMenu(const C2iVector& at);
    // Every elevation key of another size resampled to n cells; 0 or 9.
    [[nodiscard]] int32_t ResampleKeyframes(int32_t n);
    [[nodiscard]] int32_t BrushBehaviorMenu(const C2iVector& at);
    // The pictures tab's blend mode 1 .. 5.
    [[nodiscard]] int32_t BlendModeMenu(const C2iVector& at);
    // Closed sides, smooth shading and the terrain's own colour table.
    [[nodiscard]] int32_t TerrainOptionsMenu(const C2iVector& at);
    // How a menu is shown and chosen from: true with the 1-based position of the choice.
    // fromSubmenu tells a choice from the menu's submenu.
    using FMenuTracker
        = bool (*)(CMenu& menu, const C2iVector& at, intptr_t window, int32_t& position, bool& fromSubmenu);
    // Tests choose for the user; null restores the menu's own tracking.
    static void SetMenuTracker(FMenuTracker tracker);
    // How the presentation sleeps while nothing in it moves: until input comes, at most the
    // milliseconds given. Tests let the time pass on their own clock; null restores the platform's
    // wait (none without a real display).
    using FInputWait = void (*)(uint32_t milliseconds);
    static void SetInputWait(FInputWait wait);
    int32_t NewKind() const { return int32_t(m_newKind); }
    uint32_t NewMode() const { return m_newMode; }
    bool NewOption(int32_t index) const { return m_newOptions[index] != 0; }
    int32_t BlendMode() const { return m_blendMode; }
    // The filtering tab's controls by name (the curve, its destination, reset, smooth, apply, options
    // and the presets "filter 0" .. "filter 8"); 0 or the first error. Its filter plug-ins: a picture
    // left pending for the next apply; 0 when nothing was chosen.
    [[nodiscard]] int32_t HandleFilterMessage(const CUIMessage& message);
    [[nodiscard]] int32_t RunFilterPlugin();
    // The destination's palette from the curve and the 2D preview's colours, and its redraw; 0 or 1.
    [[nodiscard]] int32_t ShowCurveInPreview();
    // The options menu's profiles over the whole terrain as one undoable step, keyed; 0 or the error.
    [[nodiscard]] int32_t FilterOptionsMenu(const C2iVector& at);
    // --- The pictures tab (TerrainEditorPictures.cpp) ---
    // The tab's controls by name: a source's snapshot, kind, clipboard, the blend mode and value, the
    // composition shown in 3D while pressed, and applied as one undoable step. 0 or the first error.
    [[nodiscard]] int32_t HandlePicturesTab(const CUIMessage& message);
    // A source's kind: flat greys and the terrain as opened at once, a picture asked for (the file
    // dialog), a snapshot of the working terrain. 0, the dialog's or picture's error, 9.
    [[nodiscard]] int32_t SetPictureSource(int32_t source, int32_t kind);
    // The terrain's elevations from a source at the terrain's grid size; 0 or 9.
    [[nodiscard]] int32_t FillFromSource(int32_t source, C3dHeightField& terrain);
    // Both sources blended by the mode and value into the terrain; 0 or the first error.
    [[nodiscard]] int32_t ComposeTerrain(C3dHeightField& terrain);
    // The blend of the sources' thumbnails at value into dest.
    void ComposeThumbnail(CImage* dest, CImage* source0, CImage* source1, int32_t value) const;
    // A source on the clipboard as a picture: greys n x n, a picture as it is, a terrain's
    // elevations; 0, 6 without the picture or terrain, 9.
    [[nodiscard]] int32_t CopySourceToClipboard(int32_t source);
    // The clipboard's picture as the source's picture; 0 without a picture on the clipboard.
    [[nodiscard]] int32_t PasteSourceFromClipboard(int32_t source);
    // A source's load button pressed at a desktop point: a click asks for a picture file, a hold
    // of 11 ticks opens the kinds' menu. 0 or the first error.
    [[nodiscard]] int32_t SourceButtonPress(const C2iVector& at, int32_t source);
    // One cell of the composition: mode 1 mix, 2 crossfade through the lower, 3 subtract, 4 add,
    // 5 multiply, any other s0; blend 0 .. 256 weighs s0.
    static int32_t BlendElevation(int32_t mode, int32_t blend, int32_t s0, int32_t s1);
    // The blend value after a sideways move of dx pixels (left positive), within 0 .. 256.
    static int32_t StepBlend(int32_t value, int32_t dx);
    int32_t PictureBlend() const { return m_pictureBlend; }
    void SetPictureBlend(int32_t blend) { m_pictureBlend = blend; }
    void SetBlendMode(int32_t mode) { m_blendMode = mode; }
    // The picture a source of kind 1 shows; null without one.
    CImage* SourcePicture(int32_t source) const;
    // A picture becomes the terrain's elevations at its grid size: Control with Alt a blank picture
    // painted in the deep texture editor, Control one of the picture library, else a file; with
    // refresh the previews follow and Alt drapes the picture over the 3D preview. 1 done or
    // cancelled, 0 no picture taken, 9 when the terrain cannot be held. Without control the Control
    // key is not read: it is held for the keyboard command itself.
    uint8_t LoadPictureElevations(C3dHeightField& terrain, const SPictureLoad& load);
    bool Draped() const { return m_bDraped != 0; }

    // --- The presentation (TerrainEditorPresentation.cpp) ---
    // The terrain large in the window until a key or a click; what it changes for itself comes back.
    void PresentationPreview();
    void RayTracedPresentation();
    // Where the presentation draws: twice the 3D preview, centred in the window.
    CiRect PresentationFrame() const;
    // One of the channels 7 .. 11 of the working terrain has more than one key.
    bool IsTerrainAnimated() const;

    // --- Elevation effects (TerrainEditorEffects.cpp) ---
    // An effect button pressed: computed at full strength into the result terrain, then a click applies
    // it, a horizontal drag sets its strength (the pointer hidden and held at the press), a Space click
    // hands it to the brush to paint in. 0 or the first error.
    [[nodiscard]] int32_t HandleEffect(const CUIMessage& message);
    // The effect state at its defaults, then the button's effect: "elev undo" the one-level undo, any
    // other a begun undoable step and the result terrain filled. 0; 24 when the effect ends without a
    // result; 1 for a name that is no effect; an operation's error.
    [[nodiscard]] int32_t ComputeEffect(const CUIMessage& message);
    // The working terrain for a drag amount (256 the full result, after clamp and sign) or, for a shape
    // effect, shaped by the virtual point against the click point. 0 or 9.
    [[nodiscard]] int32_t DragEffect(int32_t amount, const C2iVector& click, const C2iVector& virtualPoint);
    // The effect's end: with applyFull the full result (dampened: amount -64) into the working terrain;
    // the previews, the brush's copies, the colour map and the elevation key. 0 or the first error.
    [[nodiscard]] int32_t FinishEffect(bool applyFull);
    // One pass of the continuous erosion on the working terrain.
    [[nodiscard]] int32_t ErodeStep();
    // The brush paints the effect in: before and (dampened) result captured.
    [[nodiscard]] int32_t SetEffectBrush();
    // FilterElevations with code from the before terrain: into the result terrain, or with a source
    // terrain (made a copy of the before terrain first) into the working terrain. 0, 9, or a copy's error.
    [[nodiscard]] int32_t FilterIntoResult(int32_t code, C3dHeightField* source);
    // The result terrain shaped from the before terrain: A is (value, 0) after a Space press, else (0, 0).
    [[nodiscard]] int32_t ShapeIntoResult(int32_t code, int32_t value);
    // The one-level undo: the working and before terrains exchange their maps; with keys recorded the
    // clock goes back to the step's time and the working terrain is keyed there. 0 or the first error.
    [[nodiscard]] int32_t UndoLastStep();
    // The band as 16-bit elevations; 0 and 65535 with the band off.
    int32_t BandLow16() const;
    int32_t BandHigh16() const;
    // The effect button that stays lit after a Space click; null without one.
    static CImElement* LatchedEffectButton() { return s_pLatchedEffect; }

    // --- The window background ---
    // Plain or tinted, as m_bPlainBackground says; at set-up and when the setting changes.
    void SetupBackground();
    // The background picture goes with the editor: it holds on to the editor's resources.
    static void ReleaseBackground();
    // The render procedures of "bk": the tinted picture with its dither, or the plain colour.
    static int32_t DrawTintedBackground(CElement* self, uint32_t layer, CImage* image);
    static int32_t DrawPlainBackground(CElement* self, uint32_t layer, CImage* image);
    // The background's dither generator started from the runtime generator's stream; the program
    // does so once at start.
    static void InitR250(CRand15& rand);
    static uint32_t NextR250();
    // The ramp built from a tint: entry i the tint scaled so that its largest component is i.
    static void BuildTintRamp(CImVector tint);
    static CImVector TintRampEntry(uint8_t index);

    // --- Element procedures of the panels ---
    // Kind 1 named by the element, with the press point and the tracker's desktop press position.
    static int32_t PanelPressCallback(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // The same with the press point in desktop coordinates and (0, 0).
    static int32_t PanelPressDesktopCallback(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // Later tools' procedures of the panels' controls, kept minimal until those tools are built:
    // the buttons' rollover, the brush and level controls, the band's bracket area, the pointer
    // shapes over the previews and buttons, the effect buttons and the filter preview's drawing.
    static int32_t BrushSizeCallback(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t BrushHardnessCallback(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t BrushFlowCallback(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t LevelControlCallback(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] static int32_t BracketAreaCallback(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] static int32_t LevelMarkerDrawCallback(CElement* self, uint32_t layer, CImage* image);
    [[nodiscard]] static int32_t BracketAreaDrawCallback(CElement* self, uint32_t layer, CImage* image);
    static int32_t FilterDestDrawCallback(CElement* self, uint32_t layer, CImage* image);
    [[nodiscard]] static int32_t ButtonRolloverHover(CElement* self, const C2iVector& point);
    static int32_t HoverBracketArea(CElement* self, const C2iVector& point);
    static int32_t Hover2dPreview(CElement* self, const C2iVector& point);
    // The pointer shape kept in the element's user value 2 while the pointer is over it.
    static int32_t HoverPointerCallback(CElement* self, const C2iVector& point);
    // An effect button pressed: shown pressed while its effect runs, and kept lit after a Space press
    // until another effect button is pressed.
    [[nodiscard]] static int32_t EffectButtonCallback(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // The strip's questions about the terrain's keys, and its time changes (TerrainEditorTimeline.cpp,
    // TerrainEditorColors.cpp).
    static int32_t TimeLineRequestCallback(int32_t request);
    static int32_t TimeEvaluateCallback(const double* scaledTime, uint8_t redraw);
    // A request of the strip about channels 7 .. 11: keys added (the colour table's only with the
    // terrain's own), deleted (Shift: every timeline), the next or previous key, the time changed or
    // its change finished, a key at the current time (26). 0, 26 or the first error.
    [[nodiscard]] int32_t HandleTimeLineRequest(int32_t request);
    // Item index of "errors and warning" shown to the user; 0, or 1 without that item.
    [[nodiscard]] int32_t ShowWarning(uint32_t index) const;
    // One step of a button's pulse towards its picture offset places on (the blend shown on the
    // element, ignoreAlpha without its alpha). 0; 6 without the pictures; 9.
    [[nodiscard]] static int32_t ButtonFadeStep(CImElement* button, int32_t offset, bool ignoreAlpha);
    // The pulse's blend of the highlighted picture, 0 .. 256.
    static int32_t RolloverAmount() { return s_rolloverAmount; }
    // The 3D panel dragged; its preview's window rectangle follows it.
    [[nodiscard]] static int32_t Drag3dPanelCallback(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);

    // --- State the tools and the tests read ---
    static CTerrainEditor* Instance() { return s_pInstance; }
    static CTerrainAction* PendingAction() { return s_pPendingAction; }
    static int32_t ColorOffset() { return s_colorOffset; }
    static void SetColorOffset(int32_t offset) { s_colorOffset = offset; }
    // The software 3D preview's zoom and height scale as the set-up found them, which resetting the
    // view goes back to.
    static double Start3dZoom() { return s_start3dZoom; }
    static double Start3dHeightScale() { return s_start3dHeightScale; }
    static const CiRect& Preview2dRect() { return s_preview2dRect; }
    static const CiRect& Preview3dRect() { return s_preview3dRect; }
    C3dHeightField* EditedTerrain() const { return m_pEditedTerrain; }
    C3dHeightField* WorkTerrain() const { return m_pWorkTerrain; }
    C3dHeightField* BeforeTerrain() const { return m_pBeforeTerrain; }
    C3dHeightField* ResultTerrain() const { return m_pResultTerrain; }
    C3dHeightField* PreviewTerrain() const { return m_pPreviewTerrain; }
    // The document of the document window the editor edits for; null without one.
    static CTelmo3dDocument* Document();
    CTimeControls& TimeControls() { return m_timeControls; }
    CTerrainBrush& Brush() { return m_brush; }
    const CTerrainLUT& Curve() const { return m_lut; }
    static const CImVector& ColorTableEntry(uint32_t index) { return s_colorTable[index]; }
    // The picture the next filter apply takes as the terrain (left by the filter plug-ins and the
    // pictures tab); the editor owns it.
    CImage* FilteredPicture() const { return m_pFilteredImage; }
    void SetFilteredPicture(CImage* picture);
    CTerrain3dPreview& View3d() { return m_3dPreview; }
    const CPreviewObject& LabPreview() const { return m_preview; }
    // The cells of the terrain the software 3D preview was last drawn from.
    int32_t Drawn3dCells() const { return m_drawn3dCells; }
    bool AutoRotate() const { return m_bAutoRotate != 0; }
    void SetAutoRotate(bool on) { m_bAutoRotate = on ? 1 : 0; }
    bool LiveUpdate() const { return m_bLiveUpdate != 0; }
    bool Rendered3d() const { return m_bRendered3d != 0; }
    CImage8* Image2d() const { return m_p2dImage; }
    uint8_t Tab() const { return m_tab; }
    double BandLow() const { return m_bandLow; }
    double BandHigh() const { return m_bandHigh; }
    void SetBand(double low, double high)
    {
        m_bandLow = low;
        m_bandHigh = high;
    }
    bool HasColorTable() const { return m_hasColorTable != 0; }
    void SetHasColorTable(bool has) { m_hasColorTable = has ? 1 : 0; }
    int32_t ColorMapChoice() const { return m_colorMapChoice; }
    int32_t Source0Kind() const { return m_source0Kind; }
    int32_t Source1Kind() const { return m_source1Kind; }
    void SetSourceKinds(int32_t source0, int32_t source1)
    {
        m_source0Kind = source0;
        m_source1Kind = source1;
    }
    int32_t BrushRadius() const { return m_brushRadius; }
    bool BrushWraps() const { return m_brushWraps != 0; }
    bool PlainBackground() const { return m_bPlainBackground != 0; }
    void SetPlainBackground(bool plain) { m_bPlainBackground = plain ? 1 : 0; }

private:
    // Without its band handles, its filter curves or its lab preview the window never counts as set up.
    bool Usable_() const;
    // Deletes a private terrain and clears its pointer.
    static void DeleteTerrain_(C3dHeightField*& terrain);
    // The private terrains made at the sizes Open gives them; 9 when one cannot be.
    [[nodiscard]] int32_t MakePrivateTerrains_();
    // Commit's last step: the other selected terrains reshaped (replaced by reshaped copies while an
    // undo step is pending). 0 or 9.
    [[nodiscard]] int32_t ReshapeOtherTerrains_();
    // The lab preview shows the working terrain alone, framed; ray-traced, it is readied to render.
    // 0, the preview's error, or 10002 when the terrain cannot be held or indexed.
    [[nodiscard]] int32_t ShowInLabPreview_();
    // The ray-traced preview starts again from its first pass on the working terrain's cell grid;
    // 10002 when the terrain cannot be held or indexed.
    [[nodiscard]] int32_t PrepareRayTraced_();
    // The per-panel bindings of the set-up; 6 for a missing element the editor needs.
    [[nodiscard]] int32_t SetupPanels_();
    // The five panels: kept inside the window vertically, dragged whole or by their borders.
    [[nodiscard]] int32_t SetupPanelDragging_();
    // The elevation, filtering and pictures panels' buttons, which the dispatch tells apart by name.
    void BindTabPanels_();
    // An element's rectangle in the window's coordinates.
    CiRect WindowRect_(const CElement* element) const;
    [[nodiscard]] int32_t SetupTimeline_(CResourceEnv* resEnv);
    // "TerrainExport" posted to come back through the queue.
    void PostExport_();
    // A panel's menu with its size submenu, its items marked by check and the size at sizeIndex (none
    // below 0, while the interface file's size stands): the chosen item's command, or the chosen size's
    // index (else -1). The menus' error.
    using FPanelItems = void (CTerrainEditor::*)(CMenu& menu);
    [[nodiscard]] int32_t ChoosePanelItem_(int32_t number, int32_t sizes, int32_t sizeIndex,
        FPanelItems check, const C2iVector& at, uint32_t& command, int32_t& size);
    void Check2dPanelItems_(CMenu& menu);
    void Check3dPanelItems_(CMenu& menu);
    // The 2D panel takes presses over its back panel while that shows.
    void Cover2dBackPanel_();
    // The crop square in 2D-preview pixels, and given to "crop item".
    CiRect CropSquare_() const;
    void SetCropSquare_(const CiRect& square);
    // A desktop point in 2D-preview pixels.
    C2iVector PreviewPoint_(const C2iVector& desktop) const;
    // The brush stroke of a press at a desktop point: stamps (or erosion) from there along the pointer
    // until the release.
    [[nodiscard]] int32_t Stroke_(int32_t W, const C2iVector& pressed);
    // Space over the 2D preview: the brush's level taken from the terrain at the point.
    [[nodiscard]] int32_t Eyedropper_(const C2iVector& at, bool option);
    // The steps of ApplyCrop between its begin step and its key.
    [[nodiscard]] int32_t CropOrFit_(bool fit);
    // A tool's 0 read as taken.
    static int32_t Taken_(int32_t code);
    // The button shows its next picture while run runs; run's result.
    template<typename FRun> int32_t WithNextImage_(CImElement* button, FRun run);
    // "zoom area": the crop square shown or hidden, the previews refreshed.
    void ToggleCropSquare_();
    // The plug-ins button fully opaque while a filter plug-in runs.
    [[nodiscard]] int32_t RunFilterPluginShown_();
    // The box "Pnel Elevation" shows one of its three panels at that panel's height.
    void ShowTabPanel_(CElement* shown);
    // The filtering tab's curve and its destination: the 2D image seen through the curve.
    bool DrawFilterPreviews_();
    // The strip chooser's mark on strip k of "gradients", or its removal.
    bool MarkStrip_(int32_t strip, bool mark);
    // The colour map into the working terrain's table, keyed. 0 or the error.
    [[nodiscard]] int32_t TakeColorMap_();
    // The band into the working terrain where it differs, each limit keyed; 0 or the first error.
    [[nodiscard]] int32_t StoreBand_();
    // The bracket area's colour strip dragged up and down for the offset (Alt: reset), and its band:
    // a bracket or the whole band dragged (Alt: the whole range). 0 or 1.
    [[nodiscard]] int32_t DragColorOffset_(CElement* self, const C2iVector& pressed, bool alt);
    [[nodiscard]] int32_t DragBand_(CElement* self, const C2iVector& pressed, bool alt);
    // The image an element shows through its list, or its own image, kept from memory recovery (which
    // would bring back the resource's picture) as the editor draws into it.
    static CImage* ElementImage_(CElement* element);
    // --- The filtering tab (TerrainEditorFilters.cpp) ---
    // A desktop point in the curve picture's pixels.
    C2iVector CurvePoint_(const C2iVector& desktop) const;
    // The curve's columns between two picture points on the straight line from one to the other (the
    // larger x left out), with the destination's palette and the picture's bars; false when a palette
    // cannot be refreshed or the picture held.
    bool DrawCurveSegment_(CImage* picture, const C2iVector& from, const C2iVector& to);
    // The curve drawn by a press on its picture until the release. 0, 1 or a refresh's error.
    [[nodiscard]] int32_t DrawCurveByHand_(const CUIMessage& press);
    // The filtered terrain on 128 cells in the 3D preview, turned while the button is held; the view's
    // zoom and height scale come back. 0 or the first error.
    [[nodiscard]] int32_t PreviewFilterIn3d_(const CUIMessage& press);
    // The curve picture drawn in the 2D preview's colours; false when it cannot be.
    [[nodiscard]] bool DrawCurvePicture_();
    // "filter smooth": smoothed once, then again as long as the button is held.
    [[nodiscard]] int32_t SmoothCurveWhileHeld_();
    // "filter apply": the curve applied within the band (and the crop square) as one undoable step.
    [[nodiscard]] int32_t ApplyCurve_();
    // One source of the pictures tab, by its kind.
    [[nodiscard]] int32_t UpdateSource_(int32_t source);
    // The composition on 128 cells in the 3D preview, turned while the button is held from the
    // press's desktop point; the view's scale and zoom come back. 0 or the first error.
    [[nodiscard]] int32_t PreviewComposition_(const C2iVector& pressed);
    // The blend dragged sideways from the press's desktop point until the release; 0 or an error.
    [[nodiscard]] int32_t DragBlend_(const C2iVector& pressed);
    // The picture dialog from the folder kept in slot, the folder kept again; 0 with the picture
    // (the caller's), the warning's answer for an unreadable file, or the dialog's error.
    [[nodiscard]] int32_t AskForPicture_(size_t slot, CImage*& picture);
    // Shift on "elev picture": the terrain's texture edited in the deep texture editor, or (remove)
    // the working and result terrains' textures deleted. 26 or the first error.
    [[nodiscard]] int32_t EditTerrainTexture_(bool remove);
    static CImElement* AsImElement_(CElement* element);
    // The terrain a source of kind 2 or 3 takes its elevations from; null for other kinds.
    const C3dHeightField* SourceTerrain_(int32_t source) const;
    // The channels 7 .. 11 of the working terrain at the time into the offset, band and table.
    [[nodiscard]] int32_t EvaluateChannels_(double time);
    // One presentation frame over the ground or the background picture, shown at frame.
    [[nodiscard]] int32_t DrawPresentationFrame_(const CiRect& frame, bool detail, CImage* background);
    // Until input is in the queue or the application's clock reaches its next tick, asleep.
    static void WaitForInputOrTick_(CAppl& appl);
    // The layout record of the store's block, or of a preset; 2 for a record of another length.
    [[nodiscard]] int32_t ApplyLayoutBlock_(const CMemBlock& block);
    // The terrain's elevations as greys into a source element's image.
    [[nodiscard]] int32_t CopyTerrainToSource_(C3dHeightField* terrain, CElement* element);
    void RestoreClock_(bool cancelled);
    // A key the table leaves: the strip's, then the window's.
    [[nodiscard]] int32_t PassKeyOn_(CPlatformData* data);
    // A key's command as an undoable step followed by the common tail.
    template<typename FChange> int32_t KeyStep_(bool brushCopies, FChange change);
    // The brush's radius in 2D-preview pixels from its size.
    void UpdateBrushRadius_();
    // The size control shows the brush's size.
    void ShowBrushSize_();
    // The hardness (hardness) or flow control stepped by a sideways drag from the press (in the
    // control's coordinates) and the brush set from the picture it is released on.
    int32_t StepBrushPicture_(CImElement* control, const C2iVector& press, bool hardness);
    static int32_t StepBrushCallback_(CElement* self, CElement*& hit, const C2iVector& press, bool hardness);
    // A terrain's elevations on the clipboard as a grey picture; 0 or 9.
    [[nodiscard]] int32_t CopyToClipboard_(const C3dHeightField& terrain);
    // The clipboard's picture as the working terrain's elevations, at its grid size or (ownSize) the
    // picture's; 0 without a picture, 13 when it cannot be had, else as a key's step.
    [[nodiscard]] int32_t Paste_(bool ownSize);
    // Every elevation lowered (raised) by 256 and half the level position's share of the range.
    [[nodiscard]] int32_t LowerOrRaise_(bool raise);
    // The 2D image, the previews, the filtering tab, the brush's copies (brushCopies) and the
    // elevation key after a change; 26 or the first error.
    [[nodiscard]] int32_t AfterChange_(bool brushCopies);
    // When the document records keys: the duration reaches the current time and the working terrain's
    // track alone is keyed there, the strip's range and key light redrawn. 0 or the first error.
    [[nodiscard]] int32_t RecordKey_(int32_t track);
    // The working terrain's colour table has no keys yet.
    bool HasNoColorKeys_() const;
    // A menu of the interface file made for one showing; null with the error in code.
    std::unique_ptr<CMenu> MakeMenu_(int32_t number, int32_t& code) const;
    // The chosen 1-based position, 0 for none (and for a choice from a submenu).
    int32_t ChooseFrom_(CMenu& menu, const C2iVector& at) const;
    // The terrain's options of the options menu and the 2D panel's menu: 0 closed sides, 1 smooth
    // shading, 2 the own colour table (keyed at once when it comes while keys are recorded).
    bool TerrainOption_(int32_t option) const;
    int32_t ToggleTerrainOption_(int32_t option);
    // A menu of single choices shown with the item at marked (none below 1) marked: the chosen
    // position in position (0 for none); the menu's error.
    [[nodiscard]] int32_t ChooseOne_(
        int32_t number, int32_t marked, const C2iVector& at, int32_t& position) const;
    // Posted to the document window and refreshed at once.
    static void RefreshTimePalette_();
    // The pulsing button shows its own picture again and is forgotten.
    static void ForgetRollover_();
    // The 2D preview's hover is forgotten, so the next move over it sets its pointer again.
    static void ForgetPreviewHover_();
    // The lab preview lets go of the working terrain.
    void EmptyLabPreview_();
    void ReportError_(int32_t code) const;
    CElement* Find_(const char* name) const;
    // Where a preview element draws into the image on its fill layer; false when nowhere.
    static bool PreviewArea_(CElement* self, uint32_t layer, CImage* image, CiRect& area);
    // Over the 2D preview's picture the brush circle and the crop square's frame, dotted and inverted
    // (alpha kept), within area of the image.
    void Draw2dOverlay_(CImage* image, const CiRect& area) const;
    // The 2D preview draws the grey image through its palette.
    [[nodiscard]] static int32_t Draw2dPreview_(CElement* self, uint32_t layer, CImage* image);
    // The 3D preview shows the lab preview's picture when ray-traced, else the working terrain drawn
    // by the software preview into the 3D buffer.
    static int32_t Draw3dPreview_(CElement* self, uint32_t layer, CImage* image);
    // The main loop reached the editor: the full-quality 3D redraw after a rest, the auto-rotation's
    // step.
    [[nodiscard]] static int32_t Heartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);

    static inline CTerrainEditor* s_pInstance = nullptr;
    static inline CTerrainAction* s_pPendingAction = nullptr;
    static inline int32_t s_colorOffset = 0;
    static inline CiRect s_preview2dRect;
    static inline CiRect s_preview3dRect;
    static inline uint8_t s_b3dRefreshPending = 0;
    static inline double s_start3dZoom = 0;
    static inline double s_start3dHeightScale = 0;
    static inline CImage* s_pPaintedPicture = nullptr;
    static inline uint32_t s_editCounter = 0;
    static inline uint32_t s_editCounterAtClockMove = 0;
    static inline CImElement* s_pLatchedEffect = nullptr;
    // The pulsing button, its list's index, the blend and its step, the ticks of the entry and the
    // last step.
    static inline CImElement* s_pHovered = nullptr;
    static inline uint32_t s_hoveredIndex = 0;
    static inline int32_t s_rolloverAmount = 0;
    static inline int32_t s_rolloverStep = 20;
    static inline uint32_t s_rolloverEntered = 0;
    static inline uint32_t s_rolloverStepped = 0;
    // The current colour map; entries 1 .. 256 are the table a terrain is given.
    static inline CImVector s_colorTable[kColorMapEntries] = {};

    C3dHeightField* m_pEditedTerrain = nullptr; // not owned
    C3dHeightField* m_pBeforeTerrain = nullptr;
    C3dHeightField* m_pResultTerrain = nullptr;
    C3dHeightField* m_pWorkTerrain = nullptr;
    C3dHeightField* m_pPreviewTerrain = nullptr;
    C3dHeightField* m_pSource0Terrain = nullptr;
    C3dHeightField* m_pSource1Terrain = nullptr;
    int32_t m_bRendered3d = 0;
    CPreviewObject m_preview;
    CTerrain3dPreview m_3dPreview;
    // The fractal engine of the engine kinds of "elev fractal", made when first needed.
    std::unique_ptr<CTextureEngine> m_pEngine;
    CTerrainBrush m_brush;
    CTerrainLUT m_lut;
    uint32_t m_newKind = FourCharCode("cm00");
    uint8_t m_newOptions[3] = {1, 1, 1};
    uint32_t m_newMode = 0;
    uint8_t m_bHeartbeatSeen = 0;
    uint8_t m_tab = 0;
    uint8_t m_undoAvailable = 0;
    // How the current effect is dragged and applied; reset at the start of every effect.
    struct SEffectState {
        uint8_t clamp = 0;
        int32_t min = 0;
        int32_t max = 256;
        int32_t sign = 0;
        uint8_t shape = 0;
        int32_t shapeCode = 0;
        uint8_t draggable = 1;
        uint8_t showFirst = 0;
        uint8_t continuous = 0;
        uint8_t setsBrush = 1;
        uint8_t blend = 0;
        uint8_t dampen = 0;
        uint8_t applyResult = 1;
    };
    SEffectState m_fx;
    uint8_t m_fxSpaceHeld = 0;
    int32_t m_pictureBlend = 128;
    double m_bandLow = 0.0;
    double m_bandHigh = 1.0;
    double m_bandLowCommitted = 0.0;
    double m_bandHighCommitted = 1.0;
    int32_t m_colorMapChoice = kDefaultColorMap;
    int32_t m_blendMode = 1;
    uint8_t m_bandOn = 1;
    uint8_t m_bBackPanel = 0;
    uint8_t m_bPlainBackground = 0;
    int32_t m_source0Kind = kSourceEditedTerrain;
    int32_t m_source1Kind = kSourceWhite;
    uint8_t m_hasColorTable = 0;
    uint8_t m_bShowBrush = 1;
    // While the size is dragged the brush circle is drawn at the 2D preview's centre.
    uint8_t m_bCircleAtCentre = 0;
    // Where the brush circle is drawn otherwise (2D-preview pixels), while m_bBrushShown.
    C2iVector m_brushPoint;
    uint8_t m_bBrushShown = 0;
    // The 3D preview turns by itself; it follows the working terrain cheaply while the pointer works.
    uint8_t m_bAutoRotate = 0;
    uint8_t m_bLiveUpdate = 0;
    int32_t m_drawn3dCells = 0;
    // The previews' sizes in their tables; the interface file's sizes stand until one is chosen (in
    // this run or, kept in the preferences block, an earlier one).
    int32_t m_2dSizeIndex = 0;
    int32_t m_3dSizeIndex = 0;
    uint8_t m_b2dSizeChosen = 0;
    uint8_t m_b3dSizeChosen = 0;
    // The kept settings were read at set-up, so the editor's settings are the user's to store.
    uint8_t m_bSettingsRead = 0;
    uint8_t m_brushWraps = 0;
    double m_undoTime = 0;
    double m_savedTime = 0;
    double m_savedDuration = 0;
    double m_savedRangeStart = 0;
    double m_savedRangeEnd = 0;
    int32_t m_brushRadius = 0;
    CTimeControls m_timeControls;
    CElement* m_pElevationPanel = nullptr;
    CElement* m_pFilteringPanel = nullptr;
    CElement* m_pPicturesPanel = nullptr;
    CElement* m_pFilterSrc = nullptr;
    CElement* m_pFilterDest = nullptr;
    CImElement* m_pFilterPlugins = nullptr;
    CImage* m_pFilteredImage = nullptr;
    CElement* m_pSource0 = nullptr;
    CElement* m_pSource1 = nullptr;
    CElement* m_pPictureDest = nullptr;
    CElement* m_pPictureBlend = nullptr;
    // The pictures of sources of kind 1.
    std::unique_ptr<CImage> m_sourcePictures[2];
    // A picture is draped over the 3D preview as its colours.
    uint8_t m_bDraped = 0;
    CElement* m_pLevelControl = nullptr;
    CElement* m_pGradientsPanel = nullptr;
    CElement* m_pGradients = nullptr;
    CElement* m_pBracketArea = nullptr;
    CIxImage m_brackets;
    CIxImage m_ramps;
    CPnElement* m_p2dPanel = nullptr;
    CElement* m_p3dPanel = nullptr;
    CElement* m_pElevationBox = nullptr;
    CElement* m_p2dPreview = nullptr;
    CImage8* m_p2dImage = nullptr;
    CElement* m_p3dPreview = nullptr;
    CImage8* m_p3dImage = nullptr;
    CImage* m_p3dTargetImage = nullptr; // not owned
    CImage8* m_pFilterSrcImage = nullptr;
    CImage* m_p3dBuffer = nullptr;
    CImage8* m_pFilterDestImage = nullptr;
    CImage* m_pBracketImage = nullptr;
    CImElement* m_pBrushSize = nullptr;
    CImElement* m_pZoomArea = nullptr;
    CImElement* m_pElevNewOptions = nullptr;
    CImElement* m_pColorMapIcon = nullptr;
    CElement* m_pCropItem = nullptr;
};

template<typename FRun> inline int32_t CTerrainEditor::WithNextImage_(CImElement* button, FRun run)
{
    CIxImage* list = button != nullptr ? button->IxImage() : nullptr;
    const uint32_t own = list != nullptr ? list->Index() : 0;
    if (list != nullptr)
        static_cast<void>(SetElementImageIndex(button, own + 1, 1));
    const int32_t code = run();
    if (list != nullptr)
        static_cast<void>(SetElementImageIndex(button, own, 1));
    return code;
}
