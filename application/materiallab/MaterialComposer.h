// The material lab: a full-screen modal window in which one material is composed channel by
// channel. It edits a private working copy; "ok" on its time strip writes the copy into the
// materials of the selected objects as one undo step, "cancel" drops it and gives the clock its
// duration and working range back. One instance, made by the palette manager at start from the tree
// "mat comp" of "materialcomposer.dat", reached through Instance(). Openers call EnsureSetUp, Open,
// then EnterModality. Main thread only.
//
// The window, its messages, keys and writing back live in MaterialComposer.cpp, the channel grid
// and value sliders in MaterialComposerGrid.cpp, the lab preview and the time strip's callbacks in
// MaterialComposerPreview.cpp, the whole-material commands in MaterialComposerCommands.cpp, the
// texture trays in MaterialComposerTrays.cpp.
#pragma once

#include "application/labs/TimeControls.h"
#include "application/materials/material/3dMaterial.h"
#include "application/ui/UIHostCanvas.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/foundation/iRect.h"

#include <cstdint>
#include <string>

class CBaseTexture;
class CCoElement;
class CDocWindow;
class CImElement;
class CImage;
class CMaterialAction;
class CMenu;
class CObjMatPresets;
class CRndSeed;
class CTxElement;
class C3dObject;
class CUIMessage;

// How CMaterialComposer::ShowElement_ shows (show) or hides an element: with invalidate its area is
// marked to be drawn again.
struct SElementShowing {
    bool show = false;
    bool invalidate = false;
};

// How CMaterialComposer::SetSliderValue takes a value: record keys the change on the clock, and
// extended lets the bump slider go past 1 to the limit a typed value has.
struct SSliderChange {
    bool record = false;
    bool extended = false;
};

// How CMaterialComposer::SetTrayOpen moves a tray's drag area: slid open (else closed), redrawn each
// step with redraw.
struct STrayMove {
    bool open = false;
    bool redraw = false;
};

class CMaterialComposer : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "mat comp";
    static constexpr const char* kGroup = "mat comp";
    static constexpr int32_t kRows = 13;
    static constexpr int32_t kColorRows = 5;
    static constexpr int32_t kSliders = 12;
    static constexpr int32_t kTrays = 4;
    static constexpr int32_t kCells = 5;
    static constexpr int32_t kHelpList = 100;
    static constexpr int32_t kPreviewMenu = 800;
    static constexpr int32_t kPictureMenu = 103;
    static constexpr int32_t kShadingMenu = 703;
    static constexpr int32_t kStandardShadingMenu = 704;
    static constexpr int32_t kMappingMenu = 702;
    static constexpr int32_t kTransformFields = 9;
    // Tray previews paint every fourth row first, then every row.
    static constexpr int32_t kTrayCoarseStep = 4;
    static constexpr int32_t kTrayPreviews = 3;
    // Mode words of the grid: one tray (A to D), the blend of A and B, of A, B and C.
    static constexpr uint32_t kModeTrayA = 0x10000000;
    static constexpr uint32_t kModeBlendAB = 2;
    static constexpr uint32_t kModeBlendABC = 4;
    // Key codes beyond the channels.
    static constexpr int32_t kKeyAll = -1;
    static constexpr int32_t kKeyVolumeColor = 14;
    static constexpr int32_t kKeyRefraction = 15;
    static constexpr int32_t kKeyEdge = 16;
    static constexpr int32_t kKeySharpness = 17;
    static constexpr int32_t kKeyQuality = 18;
    // Sliders with their own quantities: refraction, density, the standard parameters, quality.
    static constexpr int32_t kRefractionSlider = 7;
    static constexpr int32_t kDensitySlider = 8;
    static constexpr int32_t kEdgeSlider = 9;
    static constexpr int32_t kSharpnessSlider = 10;
    static constexpr int32_t kQualitySlider = 11;
    static constexpr int32_t kBumpSlider = 4;
    // The hover help is looked up every this many ticks at most.
    static constexpr uint32_t kHoverTicks = 3;
    // Bit of an object's material flags cleared by a write-back.
    static constexpr uint32_t kFlagClearedOnWrite = 0x4000000;

    CMaterialComposer(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    CMaterialComposer(const CMaterialComposer&) = delete;
    CMaterialComposer& operator=(const CMaterialComposer&) = delete;
    ~CMaterialComposer() override;

    // The lab, or null before one is made and after it is gone.
    static CMaterialComposer* Instance();

    // ---- The window (MaterialComposer.cpp) ----
    // The tree bound, the strip built, the preview set up, the heartbeat subscribed; the first
    // error, 13 when the heartbeat cannot be subscribed.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // Prepares the lab for the first selected object's material (or the window's current one); the
    // opener then enters modality. 0 or the material copy's error.
    [[nodiscard]] int32_t Open();
    // The name an unnamed material takes: text 0 of "time controls menu name" in env, or "Material"
    // without the list.
    static std::string UnnamedMaterialName(CResourceEnv* env);
    // What every opener does: the lab set up once, opened on the selection and made the modal
    // level. An error leaves it closed and is returned.
    [[nodiscard]] int32_t OpenModal();
    // "ok" (accepted) or "cancel": the lab closed as the strip's buttons close it; 26 or an error.
    [[nodiscard]] int32_t Close(bool accepted);
    // The working material into every selected object as one material undo step, then into the
    // window's current material (not for a light), pictures of its picture textures added to the
    // document's list; what was recorded before an error is pushed all the same.
    [[nodiscard]] int32_t Commit();
    [[nodiscard]] int32_t ApplyToObject(C3dObject* object);
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;
    [[nodiscard]] int32_t HandleButtonDown(CPlatformData* data) override;
    [[nodiscard]] int32_t HandleResume(CPlatformData* data) override;
    bool ToFront() override;
    [[nodiscard]] static int32_t Heartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
    // One heartbeat's work: hover help on a 3-tick boundary, tray slices, one preview pass.
    void Beat();

    // ---- The grid and the sliders (MaterialComposerGrid.cpp) ----
    // Every control from the working material.
    void RefreshAll();
    int32_t TrackGrid(const C2iVector& point);
    int32_t TrackValueSliders(const C2iVector& point);
    // value is a slider fraction, step a relative change used instead when not 0.
    [[nodiscard]] int32_t SetSliderValue(
        int32_t slider, double value, double step, const SSliderChange& change);
    void SetSliderDisplay(int32_t slider, double fraction, bool invalidate);
    double SliderValue(int32_t slider) const;
    // The slider's current quantity as a signed number (its sign decides a drag's direction).
    double SliderQuantity(int32_t slider) const;
    void SetChannelColor(int32_t row, uint32_t rgb, bool invalidate);
    void SetVolumeColor(uint32_t rgb, bool invalidate);
    void SetChannelMode(int32_t row, uint32_t mode);
    void ShowRowCells(int32_t row, uint32_t mode, bool invalidate);
    void ShowStandardMode(bool standard);
    void UpdateRefractionText();
    void UpdateQualityGauge();
    // A typed value for the slider of that name; 26, or 0 for another name.
    int32_t TypedSliderValue(const char* name, double typed);
    // The value popup on the text of the next visible slider after the one named; past the last,
    // the transform panel's "scale x" while the panel shows, else slider 0.
    int32_t OpenNextSliderPopup(const char* name);
    [[nodiscard]] int32_t OpenSliderPopup(int32_t slider);
    static int32_t RowToChannel(int32_t row);
    static int32_t RowToSlider(int32_t row);
    static int32_t SliderToChannel(int32_t slider);
    // Every number the lab shows: whole, or one decimal after the user's radix character.
    static std::string FormatLabNumber(double value);

    // ---- The trays (MaterialComposerTrays.cpp) ----
    // The picture menu again: one checkable item per picture of the document's list, in list order,
    // its name as text and its identity as command. 0, or 9 when an item cannot be added.
    [[nodiscard]] int32_t FillPictureMenu();
    CMenu* PictureMenu() const { return m_pPictureMenu; }
    // The slot of a channel in mode that tray feeds, or -1.
    static int32_t TraySlot(uint32_t mode, int32_t tray);
    // The texture the first channel drawing tray holds in the tray's slot, or null.
    CBaseTexture* TrayTexture(int32_t tray) const;
    // The texture the tray holds (one reference), which may be used by no channel any longer.
    CBaseTexture* TrayOwnTexture(int32_t tray) const { return m_trayTextures[tray]; }
    // The tray's drag area slid open (a pixel a step) or closed.
    void SetTrayOpen(int32_t tray, const STrayMove& move);
    bool TrayOpen(int32_t tray) const;
    // A new procedural texture from a random texture preset in the channel's slot, keeping the
    // mapping of the procedural texture it replaces; keyed in automatic key mode. 0 or 9.
    [[nodiscard]] int32_t NewChannelTexture(int32_t channel, int32_t slot);
    // The tray's texture (reference counted) shown, or the tray hidden for none.
    void SetTrayTextureRef(int32_t tray, CBaseTexture* texture);
    void ShowTray(int32_t tray, bool redraw);
    // Each tray shows the texture of the first channel drawing it.
    void RefreshTrays();
    // texture into the tray and every channel slot the tray feeds (one key a channel in automatic
    // key mode); with keepMapping it takes the mapping of the tray's texture of its kind. 0 or a
    // key's error.
    [[nodiscard]] int32_t SetTrayTexture(CBaseTexture* texture, int32_t tray, bool keepMapping);
    // "tray texture sel", "tray pict sel": the tray made procedural or a picture. 0, 9 or 20.
    [[nodiscard]] int32_t SelectTrayTexture(int32_t tray);
    [[nodiscard]] int32_t SelectTrayPicture(int32_t tray);
    // The picture of that identity into the tray; -1 a picture of the menu drawn from seed. 20 with
    // no picture to take, else the texture's error.
    [[nodiscard]] int32_t SetTrayPicture(int32_t tray, int32_t identity, CRndSeed& seed);
    // "tray name", "tray name popup": the document's pictures or the texture presets at a desktop
    // point. 0, 26, 9 or an error.
    [[nodiscard]] int32_t TrayNamePopup(const C2iVector& at, int32_t tray);
    // "tray map popup", "tray mapping mode": menu 702 on the tray's texture. 0 or the menu's error.
    [[nodiscard]] int32_t TrayMappingMenu(const C2iVector& at, int32_t tray);
    // The marks and enabled commands of menu 702 from a texture.
    static void CheckMappingMenu(CMenu& menu, const CBaseTexture& texture);
    // A choice of menu 702 (its command and position) applied to the tray's texture and keyed.
    void ApplyMappingChoice(int32_t tray, CBaseTexture& texture, uint32_t command, int32_t position);
    // "tray deep edit": the texture editor or the picture library on the tray's texture; 26 or the
    // set-up's error.
    [[nodiscard]] int32_t DeepEditTray(int32_t tray);
    // A press on the tray's drag area (its user data 0 names the tray) at a desktop point: each
    // pixel down lowers the texture's scale until the release, and the area slides back; keyed in
    // automatic key mode. 26, 0 without a texture, or a key's error.
    int32_t DragTrayScale(CImElement& area, const C2iVector& point);
    // In automatic key mode a key of all of the texture's values at the current time; 0 or an error.
    int32_t KeyNewTexture(CBaseTexture* texture);
    // One slice of the trays' background previews: a procedural tray paints every fourth row, then
    // every row, for at most a tick; a picture tray fills its three previews at once. true while a
    // tray has work left.
    bool RenderTrayPreviews();
    bool TrayPreviewPending(int32_t tray) const { return m_trayPreviewStep[tray] != 0; }
    int32_t TrayPreviewStep(int32_t tray) const { return m_trayPreviewStep[tray]; }
    int32_t TrayPreviewRow(int32_t tray) const { return m_trayPreviewRow[tray]; }
    CImage* TrayPreview(int32_t tray, int32_t which) const { return m_trayImages[tray][which]; }
    // The alpha byte of each pixel as grey.
    static void AlphaToGrey(CImage& from, CImage& to);
    void EmptyTrays();
    CElement* TrayChild(int32_t tray, uint32_t index) const;
    CImElement* TrayArea(int32_t tray) const { return m_trayAreas[tray]; }

    // ---- The transform panel (MaterialComposerTransform.cpp) ----
    // Fields 0-8: scale x-z, rotate x-z, offset x-z; -1 for another name.
    static int32_t TransformField(const char* name);
    CTxElement* TransformFieldText(int32_t field) const;
    // The texture the panel edits: the current tray's.
    CBaseTexture* TransformTexture() const;
    // The field's value as shown: scale and offset x 100, the rotation's angle in degrees.
    double TransformValue(int32_t field) const;
    void SelectTransformTray(int32_t tray, bool redraw);
    // "tray edit button": the panel on the tray, placed at the desktop point the first time, then
    // where it was left, inside the window. 26.
    int32_t ShowTransformPanel(int32_t tray, const C2iVector& at);
    // The value popup on the field with its value, the state before kept for undo; 24 (no drag).
    [[nodiscard]] int32_t EditTransformField(int32_t field);
    // A value typed into the field of that name, keyed in automatic key mode; 26, or 0 for another
    // name.
    int32_t TypedTransformValue(const char* name, double typed);
    // The field changed by step pointer pixels: scale and offset by 0.01 (fine 0.001) a pixel, the
    // rotation by a degree a pixel within -179.9..179.9. 0, or 6 for no field.
    [[nodiscard]] int32_t StepTransformField(int32_t field, int32_t step, bool fine);
    // Tab from a field: the next field, after "offset z" value slider 0.
    int32_t OpenNextTransformPopup(const char* name);
    // A press on the panel's frame at a desktop point: the panel follows the pointer inside the
    // window until the release and is shown there next time. 26.
    int32_t DragTransformPanel(const C2iVector& point);
    const C2iVector& TransformPanelPlace() const { return m_transformPanelPos; }
    CElement* TransformPanel() const { return m_pTransformPanel; }
    // The panel's three controls: 0 scale, 1 rotate, 2 offset.
    static constexpr int32_t kTransformControls = 3;
    CImElement* TransformControl(int32_t control) const { return m_transformControls[control]; }
    // A press on a control at its local point (the pointer at the desktop point): the zone under it
    // (the alpha byte of the control's picture 0) steps its fields by the horizontal moves, finely
    // with Shift, until the release; changes are keyed and restart the preview. 26, or 0 when the
    // press is outside every zone.
    int32_t TrackTransformControl(int32_t control, const C2iVector& local, const C2iVector& desktop);
    int32_t CurrentTray() const { return m_currentTray; }

    // ---- The whole-material commands (MaterialComposerCommands.cpp) ----
    // The working and the undo materials exchanged: a second swap redoes. 26, 9 or a copy's error.
    [[nodiscard]] int32_t SwapUndo();
    // Copy: the working material into the lab's clipboard and the document window's; paste: the
    // clipboard into the working material (keeping no undo state). 26 or a copy's error.
    int32_t CopyOrPaste(bool copy);
    // Every channel back to its default, timelines and tray textures kept; keyed in auto-key mode.
    int32_t ResetMaterial();
    // New random values, the trays emptied, and each row with odd draws from seed set plain or to a
    // tray at random; channels of the same tray share its one new texture. 26 or a key's error.
    int32_t Randomize(CRndSeed& seed);
    // The standard shading set off (its model kept aside) or on (the kept model back, or the first
    // model when none was kept); the state before kept for undo. 26 or a copy's error.
    [[nodiscard]] int32_t ToggleStandardMode();
    // The shading menu of the set shown (the ordinary or the standard one) at a desktop point, its
    // choice applied; the state before kept for undo. 26 or the menu's error.
    [[nodiscard]] int32_t RunShadingMenu(const C2iVector& at);
    // The marks of the shading menu of the set shown from the working material's flags.
    void CheckShadingMenu(CMenu& menu) const;
    // A choice of the shading menu of the set shown, by its position: a model, or an option toggled.
    void ApplyShadingChoice(int32_t position);

    // "right arrow": the preset library opened as a popup on the working material; 26 or an error.
    [[nodiscard]] int32_t OpenMaterialPresets();
    // The preset library the lab opens and takes texture presets from (null: the program's).
    void SetPresetLibrary(CObjMatPresets* presets) { m_presets = presets; }
    CObjMatPresets* PresetLibrary() const;

    // ---- The preview and the strip (MaterialComposerPreview.cpp) ----
    void RestartPreview();
    int32_t RenderPreviewNow();
    // In automatic key mode: a key of the code on element at the current time; 0 or an error.
    [[nodiscard]] int32_t RecordKey(C3dAnimBase* element, int32_t code);
    int32_t AnswerTimeQuery(int32_t query);
    [[nodiscard]] int32_t TimeChanged(double scaledTime, bool restart);
    static int32_t TimeQueryCallback(int32_t query);
    static int32_t TimeChangedCallback(const double* scaledTime, uint8_t restart);
    void ResetTimeScale();
    // The whole animation of the lab's three materials deleted; the first error.
    [[nodiscard]] int32_t DeleteAllAnimation();
    // The scale a new document window gives the strip, in seconds per pixel; the strip starts
    // again from its start scale.
    void SetSecondsPerPixel(float seconds);
    float SecondsPerPixel() const { return m_fSecondsPerPixel; }
    int32_t PreviewMenu(const C2iVector& at);
    int32_t DragPreviewCamera(const C2iVector& at);
    void DrawPreviewPass();

    // ---- State ----
    C3dMaterial& Material() { return m_material; }
    C3dMaterial& UndoMaterial() { return m_undoMaterial; }
    C3dMaterial& Clipboard() { return m_clipboard; }
    CTimeControls& TimeControls() { return m_timeControls; }
    CPreviewObject& Preview() { return m_preview; }
    const CiRect& PreviewRect() const { return m_previewRect; }
    bool StandardMode() const { return m_bStandardMode != 0; }
    bool ForLight() const { return m_bForLight != 0; }
    void SetTreePart(int32_t part) { m_treePart = part; }
    CElement* Row(int32_t row) const { return m_rows[row]; }
    CElement* Cell(int32_t row, int32_t cell) const { return m_cells[row][cell]; }
    CElement* Slider(int32_t slider) const { return m_sliders[slider]; }
    CImElement* SliderBar(int32_t slider) const { return m_sliderBars[slider]; }
    CTxElement* SliderText(int32_t slider) const { return m_sliderTexts[slider]; }
    CTxElement* RefractionText() const { return m_pRefractionText; }
    CTxElement* StatusText() const { return m_pStatusText; }
    CElement* GridTop() const { return m_pGridTop; }
    CElement* GridBottom() const { return m_pGridBottom; }
    CElement* ValueSliders() const { return m_pValueSliders; }
    CElement* Tray(int32_t tray) const { return m_trays[tray]; }
    CElement* Hovered() const;

private:
    [[nodiscard]] int32_t BindElements_();
    int32_t HandleClick_(const CUIMessage& message);
    int32_t HandleColorWell_(const CUIMessage& message);
    void UpdateHoverHelp_();
    void PlaceOnDesktop_();
    // Pictures of the working material's picture textures that the document's list lacks (by name)
    // added to it, each once; 0 or the first error.
    [[nodiscard]] int32_t AddMissingPictures_();
    // The preview element's place in the lab's window.
    CiRect PreviewRectInWindow_() const;
    // The document window whose selection, clock and undo ring the lab uses; null without one.
    static CDocWindow* Window_();
    static z3dCAnimManager* Clock_();
    static void ShowElement_(CElement* element, const SElementShowing& showing);
    // The texture preset the library's menu or palette read, into the tray; 26 or an error.
    [[nodiscard]] int32_t TakeTexturePreset_(int32_t tray);
    // A texture just made into the tray and its channels, keyed; 0 or a key's error.
    [[nodiscard]] int32_t PutNewTrayTexture_(CBaseTexture* texture, int32_t tray, bool keepMapping);
    // The tray's preview image, made for its element on first use; null when it cannot be made.
    CImage* TrayPreviewImage_(int32_t tray, int32_t which);
    // The texture editor closed on the current tray's texture; the picture library chose a picture.
    int32_t TextureEditorClosed_();
    [[nodiscard]] int32_t PictureChosen_();
    // With an empty picture list, the document's pictures read into it: 0 or 9.
    int32_t LoadDocumentPictures_();
    // The preset library closed: the material or texture preset it read taken over on accepting.
    int32_t PresetLibraryClosed_(const CUIMessage& message);
    // The preset library's preview view (cameras, shape) back in the lab's preview.
    void TakeLibraryPreviewView_();
    void ShowTransformField_(int32_t field, bool redraw);
    // The panel at a place in its parent, moved inside the window, remembered.
    void PlaceTransformPanel_(C2iVector place, uint8_t update);
    // The panel's fields again from its texture while it shows (the clock moved, keys went).
    void RefreshTransformPanel_();
    // The three controls found, bound to the press and roll-over procedures.
    [[nodiscard]] int32_t BindTransformControls_();
    static void SetRotationAxis_(CBaseTexture& texture, int32_t axis, double degrees);
    // Kinds 2-4 of the panel's fields: the popup, a step, the key at the end.
    int32_t HandleTransformDrag_(const CUIMessage& message);
    [[nodiscard]] int32_t TrayTabPressed_(const CUIMessage& message);
    // Kind 1 of a control's press: its drag; 0 for another name of the panel.
    int32_t TransformControlPressed_(const CUIMessage& message);
    // Stores a slider's quantity (the volume values through the material's volume settings).
    void StoreQuantity_(int32_t slider, double value);

    uint8_t m_bPreviewReady = 0;
    uint8_t m_bForLight = 0;
    C3dMaterial m_material;
    C3dMaterial m_clipboard;
    C3dMaterial m_undoMaterial;
    CMenu* m_pPictureMenu = nullptr; // owned
    CMaterialAction* m_pPendingAction = nullptr; // owned, only while writing back
    CElement* m_pContainer = nullptr;
    CElement* m_pMiddle = nullptr;
    CElement* m_pGridTop = nullptr;
    CElement* m_pGridBottom = nullptr;
    CElement* m_pValueSliders = nullptr;
    bool m_bChanged = false;
    double m_openTime = 0;
    double m_openDuration = 0;
    double m_openRangeStart = 0;
    double m_openRangeEnd = 0;
    CTxElement* m_pStatusText = nullptr;
    CElement* m_pStandardMat = nullptr;
    CElement* m_pShadingMode = nullptr;
    CElement* m_pVolumeText = nullptr;
    CElement* m_trays[kTrays] = {};
    CImElement* m_trayAreas[kTrays] = {};
    // Background preview of each tray: the row step (coarse, fine, 0 done) and the next row.
    int32_t m_trayPreviewStep[kTrays] = {};
    int32_t m_trayPreviewRow[kTrays] = {};
    CImage* m_trayImages[kTrays][kTrayPreviews] = {}; // owned by the preview elements
    uint8_t m_texturePresetPending = 0;
    uint8_t m_materialPresetPending = 0;
    int32_t m_texturePresetTray = 0;
    int32_t m_currentTray = 0;
    CBaseTexture* m_trayTextures[kTrays] = {}; // one reference each
    CElement* m_rows[kRows] = {};
    CElement* m_cells[kRows][kCells] = {};
    CElement* m_labels[kRows] = {};
    CElement* m_sliders[kSliders] = {};
    CImElement* m_sliderBars[kSliders] = {};
    CTxElement* m_sliderTexts[kSliders] = {};
    CCoElement* m_pVolumeSwatch = nullptr;
    CImElement* m_pQualityGauge = nullptr;
    CTxElement* m_pRefractionText = nullptr;
    CImElement* m_pGridBottomImage = nullptr;
    int32_t m_bStandardMode = 0;
    CImElement* m_pPreviewElement = nullptr;
    CImElement* m_pDownArrow = nullptr;
    CiRect m_previewRect;
    CPreviewObject m_preview;
    CTimeControls m_timeControls;
    CElement* m_pTransformPanel = nullptr;
    CImElement* m_transformControls[kTransformControls] = {};
    CObjMatPresets* m_presets = nullptr;
    int32_t m_treePart = 0;
    C2iVector m_transformPanelPos {-1, -1};
    uint32_t m_lastHoverTick = 0;
    float m_fSecondsPerPixel = CTimeControls::kStartSecondsPerPixel;
    CElement* m_pHovered = nullptr;
};
