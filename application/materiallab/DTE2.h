// The deep texture editor: a full-screen modal window in which one procedural texture is built from
// up to three components and the texture's own settings (the fourth target, "c0"). It edits a
// private working copy, keeps a one-step undo copy beside it, and hands the result back only on
// "ok": copied into the opener's texture, painted into a picture, or, opened from the menu without
// an opener, put into the materials of the selected objects as one undo step. One instance, made
// by the palette manager at start from the tree "dte" of "DTEditors.dat" and set up on the first
// opening, reached through Instance() from its construction to its destruction. Main thread only.
//
// The window, its keys and its messages live in DTE2.cpp, the element bindings in DTE2Setup.cpp,
// the components panel in DTE2Components.cpp, the application to materials in DTE2Apply.cpp, the
// filter, noise and phase panels in DTE2Panels.cpp, the noise editor in DTE2NoiseEditor.cpp and the
// progressive texture previews in DTE2Previews.cpp.
#pragma once

#include "application/materials/texture/3dTexture.h"
#include "application/materials/texture/TextureComponent.h"
#include "application/ui/UIHostCanvas.h"
#include "framework/foundation/2iVector.h"

#include <cstdint>
#include <functional>

class CDocWindow;
class CImage;
class CImElement;
class CMaterialAction;
class CMenu;
class CObjMatPresets;
class CTxElement;
class C3dMaterial;
class CUIMessage;

class CDTE2 : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "dte";
    // The group of the editor's closing message and the opener name the preset library answers.
    static constexpr const char* kGroup = "dte";
    static constexpr int32_t kBlendMenu = 1002;
    static constexpr int32_t kColorModeMenu = 1004;
    static constexpr int32_t kFractalMenu = 1001;
    static constexpr int32_t kFilterMenu = 1003;
    static constexpr int32_t kFunctionMenu = 1005;
    // Heartbeat result of a preview slice that ended its pass, and of a full preview that ended.
    static constexpr int32_t kPassEnded = 26;
    // Targets: components 0 to 2, then the texture's own settings.
    static constexpr int32_t kComponents = 3;
    static constexpr int32_t kTextureTarget = 3;
    // The swatches: component k's colour j at 3k + j, the texture's colour j at 9 + j.
    static constexpr int32_t kSwatches = 12;
    // Preview steps: the coarse pass, the fine pass, complete.
    static constexpr int32_t kCoarseStep = 4;
    static constexpr int32_t kFineStep = 1;
    // Preview shapes.
    static constexpr int32_t kShapeFlat = 0;
    static constexpr int32_t kShapeCube = 1;
    static constexpr int32_t kShapeSphere = 2;
    // What a texture put into a material sets.
    static constexpr uint32_t kTextureMode = 0x10000000;
    static constexpr float kBumpStrength = 0.3f;
    // Cursors of the drags (user data 2 of their elements).
    static constexpr int32_t kHorizontalCursor = 112;
    static constexpr int32_t kFourWayCursor = 124;

    // Shows a menu at a desktop point: the menu the choice was made in and its 1-based position;
    // false when nothing was chosen. Tests answer the menus through a tracker of their own.
    using FMenuTracker = bool (*)(CMenu& menu, CMenu* const* submenus, uint32_t submenuCount,
        const C2iVector& at, intptr_t window, CMenu*& chosen, int32_t& position);
    static void SetMenuTracker(FMenuTracker tracker);

    // Both textures empty, the preview start step 4, no target, no opener; the editor becomes the
    // one Instance answers.
    CDTE2(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    CDTE2(const CDTE2&) = delete;
    CDTE2& operator=(const CDTE2&) = delete;
    // "drag preview" lets go of the picture it borrowed; the menus go.
    ~CDTE2() override;

    // The editor, or null before one is made and after it is gone.
    static CDTE2* Instance();

    // The document window whose selection, current material, clock and undo ring the editor uses
    // (null: none), and the preset library it takes texture presets from (null: none).
    void SetDocWindow(CDocWindow* window) { m_docWindow = window; }
    CDocWindow* DocWindow() const { return m_docWindow; }
    void SetPresetLibrary(CObjMatPresets* presets) { m_presets = presets; }

    // ---- The window (DTE2.cpp) ----
    // Opens the editor modally on a copy of target (its components kept for the resets) or, with
    // null, on the working texture as the last opening left it (a random texture preset when it has
    // no component). The opener sets m_openerName first. 0, or the set-up's error, which changes
    // nothing else.
    [[nodiscard]] int32_t Open(C3dTexture* target, uint8_t erase);
    // Opens without a target texture; "ok" paints the texture into the picture.
    [[nodiscard]] int32_t OpenOnPicture(CImage* picture, uint8_t erase);
    // Ends an opening: Option with "cancel" strips the target's timelines; "ok" sends "record undo"
    // to the opener, then copies the texture into the target (keyed in automatic key mode) or
    // paints it into the picture, or with Option and Control into the document window's rendered
    // image; an opener hears the closing message. Target, picture and opener are forgotten.
    void Close(bool cancelled);
    // Command+Z: the working and the undo textures exchanged; 26, or the first copy error (the
    // textures then as far as they got), 9 when the temporary texture is not valid.
    [[nodiscard]] int32_t SwapWithUndoCopy();
    // Command with Z, P (preview start step), A (synchronous previews) or N (a new, empty texture)
    // while visible at the current level; the rest goes to the noise editor's buttons while it is
    // open, then to the elements ("ok" takes Return, "cancel" Escape).
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;
    // A press goes to the floating panels first (noise editor, noise, phase, filter); while the
    // noise editor is open nothing else takes one.
    [[nodiscard]] int32_t HandleButtonDown(CPlatformData* data) override;
    // The window covers the desktop again.
    [[nodiscard]] int32_t HandleResume(CPlatformData* data) override;
    // Kind 1 to HandleElementMessage; the colour picker's kinds 2 to 4 of the swatches, then the
    // base. 0 while hidden.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // The editor's commands by group and element name: 26 for a handled one, else 0, or an error.
    [[nodiscard]] int32_t HandleElementMessage(const CUIMessage& message);
    // The "dte" tree bound, the panels placed, menu 1002 built, the heartbeat subscribed; the first
    // error, 13 when the heartbeat cannot be subscribed.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // The heartbeat: the previews' background rendering, then the element under the pointer and its
    // help line in "status text".
    [[nodiscard]] static int32_t OnHeartbeat(
        intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
    // Places the element's text: horizontally 1 centred, 2 five pixels from the left, 3 five from
    // the right; vertically 1 centred, 5 at the bottom, anything else at the top.
    static void PlaceText(CTxElement* element, int32_t horizontal, int32_t vertical, bool redraw);
    // The texture painted, combined, in the preview shape, row by row into the document window's
    // rendered image; 0, 9 when the image cannot be held.
    [[nodiscard]] int32_t PaintIntoRenderImage();

    // ---- The components panel (DTE2Components.cpp) ----
    // Every control from the working texture: count, swatches, output toggles, blend-mode names,
    // the panels, the texture's name and which components' controls show.
    void RefreshControls();
    // n components (0 to 3); nothing when it is the count shown.
    void SetComponentCount(int32_t count);
    // The component's output bits from its three toggles (lit: colour 2, alpha 1, bump 4).
    void SetComponentOutputs(int32_t component);
    // Swatch index's colour (0x00RRGGBB or ARGB; stored opaque).
    void SetColor(int32_t index, uint32_t colour);
    // Menu 1004 at the desktop point for the target (0 to 3); 0, 26 for a choice, or the menu's error.
    [[nodiscard]] int32_t ChooseColorMode(const C2iVector& at, int32_t target);
    // Blend mode which (0: between components 1 and 2, 1: of component 3): menu 1002 at the point,
    // or with Option a step on click or drag. 26.
    int32_t ChooseBlendMode(const C2iVector& at, int32_t which);
    void ShowBlendModes();
    // Random settings for a component (3: the whole texture).
    void RandomizeComponent(int32_t component);
    // A component back to its kept record.
    void ResetComponent(int32_t component);
    // Drags the source component's preview (press at the preview's local point) onto another slot,
    // which takes the component and its picture. 26.
    int32_t DragComponent(CImElement* preview, int32_t source, const C2iVector& press);
    // The preset library opened on the working texture for adding it; 26 or the library's set-up
    // error.
    int32_t AddTexturePreset();
    // "c0 name": Command nothing, Shift the library as for adding, otherwise the texture preset menu
    // at the point. 26, 9 when the menu cannot be built, or the library's set-up error.
    [[nodiscard]] int32_t ChoosePreset(const C2iVector& at);
    // The preset library closed for the editor (its answer in data word 1: 0 accepted): a chosen
    // preset becomes the working texture. 26.
    int32_t TakePresetFromLibrary(const CUIMessage& message);
    // A random texture preset's component k (3: the whole texture) into the working texture; 0,
    // also when the library finds none (the texture then stays as it was).
    [[nodiscard]] int32_t LoadRandomPreset(int32_t component);

    // ---- Putting the texture into materials (DTE2Apply.cpp) ----
    // Every selected object's material gets a texture of its own made from the working texture,
    // under one material undo action; then the document window's current material, reset, gets
    // one too. 0 or the first error; what was changed before an error is still one undo step.
    [[nodiscard]] int32_t ApplyToSelection();
    // A new texture made from the working texture into the first slot of the material's first
    // colour channel, and of its bump channel when an active component gives bump; 0, 9 when no
    // texture can be made (the material then stays as it was). out, when given, gets the texture.
    [[nodiscard]] int32_t PutIntoMaterial(C3dMaterial& material, C3dTexture** out);
    // What makes the textures put into materials, here and in the material lab's trays (null:
    // C3dTexture::CreateDefault); tests make one fail.
    using FTextureMaker = C3dTexture* (*)();
    static void SetTextureMaker(FTextureMaker maker);
    // A new texture from the maker; null when none can be made.
    static C3dTexture* MakeTexture();

    // ---- The filter, noise and phase panels (DTE2Panels.cpp) ----
    // A panel's target (0 to 3), shown when asked; its values shown.
    void SelectFilterTarget(int32_t target, bool show);
    void SelectNoiseTarget(int32_t target, bool show);
    void SelectPhaseTarget(int32_t target, bool show);
    void ShowFilterPanel();
    void ShowNoisePanel();
    void ShowPhasePanel();
    // Menu 1003 at the desktop point; a choice sets the target's filter type. 26.
    int32_t ChooseFilter(const C2iVector& at);
    // The name of the filter's type in "filter list".
    void ShowFilterName(const STextureFilter& filter, bool redraw);
    // C 2, A 1, B 0; the type stays.
    void ResetFilter();
    // One value of the target's filter changed by a drag of amount pixels at speed (the sum of the
    // readings' changes): "filter A value" or "filter B value" by amount / max(1, 5000 div |speed|)
    // limited to -1 .. 1, "filter C value" by whole pixels.
    void ChangeFilterValue(CElement* element, int32_t amount, int32_t speed, bool apply);
    // The target filter's response to two periods of the sine pattern in "filter preview".
    void DrawFilterCurve(bool redraw);
    // The three scales shifted by pixels x 1.42 (the texture target: all three components').
    void OffsetNoise(int32_t pixels, bool apply);
    // The three scales stepped (the texture target: all three components', the step within
    // -1000 .. 1000); the scrubber placed for the step.
    void StepNoise(int32_t step, bool apply);
    void PlaceNoiseScrubber(int32_t offset, bool redraw);
    // The phase value (0 .. 1000) from the scrubber's place, pixels from the pin's left edge.
    void SetPhaseFromScrubber(int32_t pixels, bool apply);
    void StepPhase(int32_t step, bool apply);
    void PlacePhaseScrubber(float value, bool redraw);
    // The scrubbers' travels, from their pins.
    void MeasureScrubbers();
    int32_t NoiseTravel() const { return m_noiseTravel; }
    int32_t PhaseTravel() const { return m_phaseTravel; }
    // The messages of the panels ("dte filter", "dte noise", "dte phase"). 26 for a handled one.
    [[nodiscard]] int32_t HandleFilterMessage(const CUIMessage& message);
    // The noise or the phase panel's message: a target chosen, or its edit button opening its editor.
    int32_t HandleEditPanelMessage(const CUIMessage& message, bool phase);
    // The panel's target: 0 filter, 1 noise, 2 phase.
    int32_t PanelTarget(int32_t panel) const;
    // The filter, the noise settings and the phase settings of a target (the texture has no noise).
    STextureFilter& TargetFilter(int32_t target);
    STextureNoiseSettings& TargetPhase(int32_t target);

    // ---- The noise editor (DTE2NoiseEditor.cpp) ----
    // Opens on the noise of the noise panel's target (not for the texture) or on the phase of the
    // phase panel's target; the record and its derived block are backed up.
    void OpenNoiseEditor();
    void OpenPhaseEditor();
    // "nedit ok": the edits stay. "nedit cancel": the record and its derived block as at opening.
    void CloseNoiseEditor();
    void CancelNoiseEditor();
    // "nedit reset": the record as at opening, the editor stays open.
    void ResetNoiseEditor();
    int32_t HandleNoiseEditorMessage(const CUIMessage& message);
    bool NoiseEditorOpen() const;
    // The noise editor's controls and its exact cube from the record it edits.
    void RefreshNoiseEditor();
    // A press the phase panel took while the noise editor is open: the editor follows the phase.
    void FollowPhaseInNoiseEditor();
    void SetDimension(int32_t dimension, bool apply);
    // Menu 1005 at the point (Shift: the next type without the menu). 26.
    int32_t ChooseFunctionType(const C2iVector& at);
    // Menu 1001 at the point (Shift: the next type); items 10 and 11 are types 10 and 9. 26.
    int32_t ChooseFractalType(const C2iVector& at);
    // A press on "nedit octaves" at the desktop point: a drag after 10 ticks sets 0 .. 8 octaves by
    // five pixels each; a click steps the derived count alone. 26.
    int32_t DragOctaves(const C2iVector& press);
    void ChangeFrequency(int32_t amount, bool apply);
    void ChangeDirection(int32_t dx, int32_t dy, bool apply);
    // Value axis (0 X, 1 Y, 2 Z, 3 XY, 4 YZ) grown by amount: scales without limit, angles as whole
    // degrees within -360 .. 360.
    void ChangeNoiseValue(int32_t axis, int32_t amount);
    // Option on a value: its sisters take it (X, Y, Z among themselves, XY and YZ).
    void EqualizeNoiseValues(int32_t axis);
    void ShowNoiseValue(int32_t axis, bool apply);
    void ShowFunctionType(int32_t type, bool redraw);
    void ShowFractalType(int32_t type, bool redraw);
    void DrawNoiseCubeExact(bool redraw);
    void DrawNoiseCubeFast(bool redraw);
    // The edited record's derived data recomputed.
    void UpdateEditedDerivedData();
    // The edited record's code, and its derived block (null while closed).
    int32_t EditedCode() const { return m_edited.code != nullptr ? *m_edited.code : 0; }
    const STextureNoise* EditedDerived() const { return m_edited.derived; }
    // The noise code of dimension, function type, octaves and fractal type.
    static int32_t NoiseCode(int32_t dimension, int32_t function, int32_t octaves, int32_t fractal);
    // The band value of a fast-cube coordinate: the stripe table at floor(v / 4096) mod 8.
    static int32_t StripeOf(int32_t v);

    // ---- The texture previews (DTE2Previews.cpp) ----
    // Preview i (0 to 3; 3 the combined texture) starts over with the preview start step, or with
    // the given step.
    void RestartPreview(int32_t preview);
    void RestartPreview(int32_t preview, int32_t step);
    void RestartAllPreviews();
    // The next rows of one preview for about 3 ticks; kPassEnded when its pass ended, else 0.
    [[nodiscard]] int32_t RenderPreviewSlice(int32_t preview);
    // Every preview that is not complete: to completion with synchronous previews, else one slice.
    void AdvancePreviews();
    // The heartbeat's share of the rendering: every preview through its pass, unless a key or
    // button press waits.
    void RenderPreviewsInBackground();
    // 0 sphere, 1 cube, 2 flat.
    void SetPreviewShape(int32_t choice);
    // The component (3: the combined texture) over the editor's area (Space: the whole window)
    // until a key or button press or another program; 26, 9 when the picture cannot be made.
    [[nodiscard]] int32_t ShowFullPreview(int32_t preview);
    // The target texture's animation played frame by frame in the preview; time and settings back
    // afterwards. 26; 0 without a target texture.
    int32_t PlayAnimationPreview(int32_t preview);
    // The press procedures of the panels' drags, arrows and scrubbers and of the noise editor's.
    static int32_t OnFilterValuePress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t OnFilterCurvePress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t OnScrubberPress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t OnArrowPress(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t OnNoiseEditorDrag(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t OnNoiseValuePress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t OnNoiseEditorArrow(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);

    // ---- State the openers, the procedures and the tests read ----
    C3dTexture& WorkingTexture() { return m_texture; }
    const C3dTexture& UndoTexture() const { return m_undoTexture; }
    const CTextureComponent& KeptComponent(int32_t i) const { return m_kept[i % kComponents]; }
    C3dTexture* TargetTexture() const { return m_targetTexture; }
    CImage* TargetPicture() const { return m_targetPicture; }
    int32_t PreviewStartStep() const { return m_previewStartStep; }
    bool SynchronousPreviews() const { return m_synchronousPreviews != 0; }
    int32_t ComponentCount() const { return m_componentCount; }
    int32_t PreviewShape() const { return m_previewShape; }
    uint8_t PresetChosen() const { return m_presetChosen; }
    const CMaterialAction* PendingAction() const { return m_pendingAction; }
    CElement* Hovered() const { return m_hovered; }
    CMenu* BlendMenu() const { return m_blendMenu; }
    CMenu* FilterMenu() const { return m_filterMenu; }
    CMenu* FractalMenu() const { return m_fractalMenu; }
    CMenu* FunctionMenu() const { return m_functionMenu; }
    CElement* Background() const { return m_background; }
    // The floating panels: 0 filter, 1 noise, 2 phase, 3 noise editor.
    CElement* FloatingPanel(int32_t i) const { return i >= 0 && i < 4 ? m_panels[i] : nullptr; }
    // Shows a hidden floating panel: beside the editor's controls and the other panels shown, near
    // its place in the file, unless it was dragged since the editor was set up (then where it was left).
    void ShowFloatingPanel(int32_t i);
    // A drag moved the panel: it opens where it was left from now on.
    void FloatingPanelMoved(const CElement* panel);
    CImElement* Preview(int32_t i) const
    {
        return i >= 0 && i <= kTextureTarget ? m_slots[i].preview : nullptr;
    }
    CImElement* Swatch(int32_t index) const;

    // The caller's name, set before opening (null: none); not owned.
    const char* m_openerName = nullptr;

private:
    // The element procedures of DTE2Setup.cpp.
    friend struct SDTE2Procs;

    // The controls of one slot: components 0 to 2, and the texture (no reset, no outputs).
    struct SSlot {
        CImElement* preview = nullptr;
        CImElement* random = nullptr;
        CImElement* reset = nullptr;
        CImElement* colorMode = nullptr;
        CTxElement* name = nullptr;
        CImElement* filter = nullptr;
        CImElement* phase = nullptr;
        CImElement* noise = nullptr;
        CImElement* swatches[3] = {};
        // Colour, alpha, bump.
        CImElement* outputs[3] = {};
    };

    // The settings of the working texture copied into the undo texture.
    void SaveUndo_();
    // The message to every handler of the command function: "record undo" to the opener, and the
    // closing message.
    void SendToOpener_(const char* name, const char* group, int32_t answer);
    // The working texture painted into the image, combined, row by row; false when it cannot be held.
    [[nodiscard]] bool PaintInto_(CImage* image);
    // Command+N: the component data cleared.
    void ClearTexture_();
    // The controls of component 2 (1) or 3 (2) shown or hidden, the activate area over the slot
    // the other way.
    void ShowComponentControls_(int32_t component, bool show);
    void ShowSwatch_(CImElement* swatch, uint32_t colour);
    // The preset library's current texture becomes the working texture and the kept components.
    void TakeOverPreset_();
    [[nodiscard]] int32_t OpenPresetLibrary_();
    // Menu tracking through the tracker; false when nothing was chosen.
    bool Track_(CMenu& menu, const C2iVector& at, int32_t& position);
    CTextureComponent* Component_(int32_t component);
    STextureColorMap& ColorMap_(int32_t target);
    // The element of that name under the background (or anywhere in the tree), or null.
    CElement* Find_(const char* name) const;
    // The Option drag of a blend mode.
    void StepBlendMode_(int32_t which, const C2iVector& at);
    void SetBlendMode_(int32_t which, int32_t mode);
    int32_t& BlendMode_(int32_t which);
    // The help line of the hovered element in "status text".
    void ShowStatus_();
    // The element of that name in floating panel i (0 filter, 1 noise, 2 phase, 3 noise editor).
    CElement* InPanel_(int32_t panel, const char* name) const;
    CTxElement* PanelText_(int32_t panel, const char* name) const;
    // A text element's text set to text and centred (the noise editor's: centred, at the top).
    void ShowText_(int32_t panel, const char* name, const char* text, bool redraw);
    // After a change of one target: its preview and the combined one restart, the texture updates.
    void TargetChanged_(int32_t target);
    // The noise editor's record: the code, the two angles, the three scales, and for a phase the
    // phase value; its derived block.
    struct SEditedRecord {
        int32_t* code = nullptr;
        float* amount = nullptr;
        float* angles[2] = {};
        float* scales = nullptr;
        STextureNoise* derived = nullptr;
    };
    SEditedRecord RecordOf_(int32_t target, bool noise);
    void OpenEditorOn_(bool noise);
    void RestoreEditedBackup_();
    float& EditedValue_(int32_t axis);
    // The editor's code rebuilt with the derived dimension and octaves.
    void RebuildEditedCode_(int32_t function, int32_t fractal);
    // The noise editor's drags of "nedit freq" and "nedit direction", and its arrows.
    int32_t DragNoiseEditor_(CElement* element, const C2iVector& press, bool direction);
    int32_t DragNoiseValue_(CElement* element, const C2iVector& press);
    int32_t RepeatNoiseEditorArrow_(CElement* element, const CPlatformData& data);
    // A drag measured from the press point: every reading hands the offset from it to reading, puts
    // the pointer back there and advances the previews; the pointer is hidden meanwhile and back at
    // the press point at the end.
    void TrackFromPress_(const C2iVector& press, const std::function<void(int32_t dx, int32_t dy)>& reading);
    // "filter comp1" .. "phase comp4": the panel's target, then the other two panels'.
    bool TargetFromMessage_(const char* name, int32_t panel);
    // A panel's target set (0 filter, 1 noise, 2 phase), the panel shown when asked.
    void SelectTarget_(int32_t panel, int32_t target, bool show);
    // Every pixel of the cube from its row and column.
    void PaintCube_(bool redraw, const std::function<uint32_t(int32_t row, int32_t column)>& pixel);
    // The drags of the filter panel, the scrubbers and the panels' arrows.
    int32_t DragFilterValue_(CElement* element, const C2iVector& press);
    int32_t DragFilterCurve_(const C2iVector& press);
    int32_t DragNoiseScrubber_(CElement* scrubber, const C2iVector& press);
    int32_t DragPhaseScrubber_(CElement* scrubber, const C2iVector& press);
    int32_t RepeatArrow_(CElement* arrow, bool noise, int32_t direction);
    // "ok" and "cancel".
    [[nodiscard]] int32_t Finish_(bool cancelled);
    // The editor's elements numbered by component: randomise, reset, highlight and the panels' rocks;
    // 0 for another name.
    int32_t HandleNumberedElement_(const CUIMessage& message);
    // A component's colour mode button: its menu, the button shown pressed meanwhile.
    int32_t ColorModePressed_(const CUIMessage& message);

    C3dTexture m_texture;
    C3dTexture m_undoTexture;
    CTextureComponent m_kept[kComponents];
    C3dTexture* m_targetTexture = nullptr;
    CImage* m_targetPicture = nullptr;
    CMaterialAction* m_pendingAction = nullptr;
    int32_t m_previewStartStep = kCoarseStep;
    int32_t m_synchronousPreviews = 0;
    uint8_t m_textureValid = 0;
    int32_t m_componentCount = 0;
    int32_t m_previewShape = kShapeSphere;
    uint8_t m_presetChosen = 0;
    CMenu* m_blendMenu = nullptr;
    CMenu* m_filterMenu = nullptr;
    CMenu* m_fractalMenu = nullptr;
    CMenu* m_functionMenu = nullptr;
    // The scrubbers' travels in pixels, measured at set-up.
    int32_t m_noiseTravel = 0;
    int32_t m_phaseTravel = 0;
    // The noise editor's record, the backups taken when it opened, the dimension it shows.
    SEditedRecord m_edited;
    int32_t m_backupCode = 0;
    float m_backupAmount = 0;
    float m_backupAngles[2] = {};
    float m_backupScales[3] = {};
    STextureNoise m_backupDerived;
    int32_t m_dimensionShown = 0;
    CDocWindow* m_docWindow = nullptr;
    CObjMatPresets* m_presets = nullptr;
    uint32_t m_lastBeat = 0;

    // The elements (the tree's).
    CElement* m_background = nullptr;
    CElement* m_panels[4] = {};
    // Each panel's place in the file, on the canvas, and whether a drag has moved it since.
    C2iVector m_panelHomes[4];
    bool m_panelMoved[4] = {};
    CElement* m_scrubbers[2] = {};
    // Lights the panel's target among its own four and the main area's buttons (member button of the
    // slots); the target, or -1 without the panel.
    int32_t LightPanelTargets_(int32_t panel, const char* kind, CImElement* SSlot::*button);
    SSlot m_slots[kComponents + 1];
    CImElement* m_highlights[kComponents] = {};
    CTxElement* m_blendTexts[2] = {};
    CImElement* m_activateAreas[2] = {};
    CImElement* m_dragPreview = nullptr;
    CTxElement* m_statusText = nullptr;
    CImElement* m_addTexture = nullptr;
    // Each preview's own picture (its element's).
    CImage* m_previewImages[kComponents + 1] = {};
    // The element under the pointer, and the one whose help the status text shows. During a walk
    // of the tree the first element under the pointer takes it: the walk visits the front-most
    // elements first, and children before their parents.
    CElement* m_hovered = nullptr;
    CElement* m_statusOf = nullptr;
    bool m_hoverTaken = false;
};
