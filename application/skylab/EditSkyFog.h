// The sky lab: the modal window in which the sun, the moon and the celestial group, the clouds and
// the atmosphere are edited in detail on a working copy of the current sky settings and on a sky of
// its own that its preview shows, with a time-line strip whose "ok" writes everything into the
// document and whose "cancel" leaves the document's sky alone. The palette manager makes it at
// start (the one instance, s_pSkyLab), sets it up at the first opening, calls Open with a copy of
// the current settings and then raises the modality.
//
// Every number the user types or drags is a field: the sliders and read-outs of the page shown,
// numbered by their place in that page's table (user datum 0). The sun's azimuth and altitude are
// the last two fields of every page.
#pragma once

#include "application/labs/TimeControls.h"
#include "application/materials/texture/3dTexture.h"
#include "application/render/sky/SkySettings.h"
#include "application/skylab/SphereShading.h"
#include "application/ui/UIHostCanvas.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/iRect.h"

#include <cstdint>
#include <memory>

class C3dMaterial;
class CMenu;
class C3dSky;
class CIxImage;
class CImage;
class CImElement;
class CSkyAction;
class CTxElement;

class CEditSkyFog : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "edit skyfog";
    static constexpr int32_t kPages = 3;
    // Fields per page; the azimuth and altitude are the last two of each.
    static constexpr int32_t kPage1Fields = 15;
    static constexpr int32_t kPage2Fields = 8;
    static constexpr int32_t kPage3Fields = 17;
    static constexpr int32_t kMaxFields = kPage3Fields;
    // A pointer step of the sphere pickers, in single precision as the drags have always used it.
    static constexpr float kPickerStep = 0.005f;
    static constexpr float kReadoutStep = 0.1f;
    static constexpr double kDegreesPerRadian = 57.29577951308;
    static constexpr double kHorizontalEpsilon = 1e-10;
    static constexpr int32_t kFourWayPointer = 124;
    static constexpr int32_t kSideWaysPointer = 112;
    // The drag pads of pages 1 and 3.
    static constexpr int32_t kPadCount = 13;
    static constexpr const char* kPadCover = "cover";

    // How a field is stored.
    enum class EKind : uint8_t { kFloat, kInteger, kByte, kAzimuth, kAltitude };
    // The switch a page-1 field or a pad needs; kNone: no switch.
    enum class ENeeds : uint8_t {
        kNone,
        kStars,
        kComets,
        kMoonPhase,
        kVisible,
        kIllusion,
        kRings,
        kRainbows,
        kVolumetric,
        kBlend,
        kFog,
        kHaze,
        kPerspective
    };
    struct SField {
        const char* name;
        EKind kind;
        float low;
        float high;
        ENeeds needs;
    };

    // The seam through which the lab's menus are shown: true and the chosen 1-based position.
    using FMenuTracker = bool (*)(CMenu& menu, const C2iVector& at, intptr_t window, int32_t& position);

    CEditSkyFog(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CEditSkyFog() override;

    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // Fills the lab from the settings and the document; the caller then raises the modality. kErrNone,
    // or kErrMemory with the lab and the document as they were when the undo record could not be had.
    [[nodiscard]] int32_t Open(CSkySettings settings);
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;
    [[nodiscard]] int32_t HandleButtonDown(CPlatformData* data) override;
    static int32_t LabHeartbeat(intptr_t lab, const CCFEntryParms* parms, CCFEntryData* data);

    // "ok" (write into the document) or "cancel"; 26.
    [[nodiscard]] int32_t Close(bool accepted);
    void Apply();
    // Every control of the upper area and the pages drawn from the working settings.
    void RefreshAll();
    // The lab's dots 1 to 5 take the palette's pictures.
    void CopyDotsFromPalette();

    // --- Fields ---
    // The page's table; null outside 1..3. count: its length.
    static const SField* FieldTable(int32_t page, int32_t& count);
    // 0 and the element (null when unbound) and value of the named field of the current page, else 6.
    int32_t FindField(const char* name, CElement*& element, float& value) const;
    // Stores value (or the field's value plus value), shows it and with apply updates the lab. 0, or
    // 26 when the page-1 field's switch is off and nothing changed.
    [[nodiscard]] int32_t SetFieldValue(CElement* element, float value, bool relative, bool apply);
    // A typed value kept to hundredths, halves away from zero.
    static float RoundTyped(float value);
    CElement* Field(int32_t page, int32_t index) const;

    // --- Sun angles and the sphere pickers ---
    void SunAzimuthFromDirection();
    void SunAltitudeFromDirection();
    void SetSunAzimuth(float degrees);
    void SetSunAltitude(float degrees);
    void ShowSunAngles(bool recompute, bool redraw);
    void ShowSunOrMoon(bool sunUp, bool redraw);
    float SunAzimuth() const { return m_SunAzimuth; }
    float SunAltitude() const { return m_SunAltitude; }
    void MoonPhaseDirFromAngles(C3dVector& direction) const;
    void MoonPhaseAnglesFromDir();
    // The drags from a press in the picker's coordinates: 1 off the ball, else 0 after the release.
    [[nodiscard]] int32_t DragSunLightControl(const C2iVector& point);
    [[nodiscard]] int32_t DragMoonPhaseControl(const C2iVector& point);
    [[nodiscard]] int32_t DragCelestialControl(const C2iVector& point);
    void MoveSunDirection(int32_t dx, int32_t dy);
    void MoveMoonPhaseDir(int32_t dx, int32_t dy);
    void MoveCelestialDirection(int32_t dx, int32_t dy);
    void DrawSunLightControl(bool redraw);
    void DrawMoonPhaseControl(bool redraw);
    void DrawCelestialControl(bool redraw);

    // --- Sliders, pads, Tab and pages ---
    static int32_t SliderButtonProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // Full scale and drag step per pixel of a slider by its name.
    static float FullScale(const char* name);
    static float DragStep(const char* name);
    void ShowSliderValue(CElement* slider, float value, bool redraw) const;
    // Drags two sliders at once: horizontal motion the first, upward motion the second.
    void DragItemPad(const C2iVector& press, CElement* first, CElement* second);
    // Opens the popup on the first active field from start on; 26, 16 past the page, 0 when none.
    [[nodiscard]] int32_t FocusFieldFrom(int32_t start, bool backward);
    [[nodiscard]] int32_t OpenFieldEditor(CElement* field, float value);
    // 26; nothing when the page is shown already, the current page again outside 1..3.
    [[nodiscard]] int32_t ShowPage(int32_t page);
    static int32_t PointerShapeProc(CElement* self, const C2iVector& point);

    // A check is ticked at opacity 1 and unticked at 0.
    static void ShowCheckMark(CElement* element, bool on, bool redraw);
    static bool IsCheckOn(const CElement* element);
    // A label at full opacity when its control is usable, at half when not.
    static void DimText(CElement* text, bool on, bool redraw);

    // --- The pages: their handlers (26 always) and the routines that enable and dim their groups ---
    [[nodiscard]] int32_t HandleCelestialPage(const CUIMessage& message);
    void RefreshCelestialGroup(bool redraw);
    void RefreshVisibility(bool redraw);
    void RefreshIllusion(bool redraw);
    void RefreshRings(bool redraw);
    void RefreshStars(bool redraw);
    void RefreshComets(bool redraw);
    void RefreshMoonPhase(bool redraw);
    [[nodiscard]] int32_t HandleCloudsPage(const CUIMessage& message);
    void RefreshClouds(bool redraw);
    [[nodiscard]] int32_t HandleAtmospherePage(const CUIMessage& message);
    void RefreshRainbows(bool redraw);
    void RefreshVolumetric(bool redraw);
    void RefreshBlend(bool redraw);
    void RefreshFog(bool redraw);
    void RefreshHaze(bool redraw);
    void RefreshPerspective(bool redraw);
    // The moon picture that position p (1-based) of the moon picture menu names: positions 3 and 10
    // are separators.
    static int32_t MoonPictureAt(int32_t position);
    // The clock the random layout's seed reads (calendar seconds); null: the system's.
    using FSeedClock = int64_t (*)();
    static void SetSeedClock(FSeedClock clock);

    // --- Cloud textures (layer 0 stratus, 1 cumulus) ---
    // Each operation marks the layer changed and mirrors the texture into the working settings.
    void ResetCloudTexture(int32_t layer);
    // 1 when the texture or its preview cannot be used, else the answer of ShowCloudColors.
    [[nodiscard]] int32_t RandomizeCloudTexture(int32_t layer);
    [[nodiscard]] int32_t StepCloudTurbulence(bool up, int32_t layer);
    [[nodiscard]] int32_t StepCloudComplexity(bool up, int32_t layer);
    // The layer's swatches shown while the texture gives colours, filled with its three colours.
    [[nodiscard]] int32_t ShowCloudColors(const C3dTexture& texture, int32_t layer, bool redraw);
    // 26; the deep texture editor opens only on a procedural texture.
    [[nodiscard]] int32_t OpenCloudTextureEditor(int32_t layer);
    // A batch of the layer's preview rows: 26 when it has nothing to do or ended a pass, 0 when it
    // stopped for time, 1 for another layer number.
    [[nodiscard]] int32_t RenderCloudPreviewRows(int32_t layer);
    // The drift direction follows the pointer round "cloud dir active": 0 right, 90 up.
    void DragCloudDirection(const C2iVector& press);
    void PlaceCloudDirectionKnob(float degrees);
    C3dTexture& CloudTexture(int32_t layer) { return layer == 0 ? m_StratusTexture : m_CumulusTexture; }
    // value := step x the whole number nearest value / step, halves away from zero.
    static void RoundToStep(float& value, float step);

    // --- Preview and strip ---
    // What a preview update does beside giving the settings to the preview: clearDot forgets the
    // palette's selected dot; takeSnapshot makes the change the one Ctrl+Z undoes.
    struct SPreviewUpdate {
        bool clearDot;
        bool takeSnapshot;
    };
    // The working settings given to the lab's sky and sun and the preview restarted.
    void UpdatePreview(SPreviewUpdate update);
    // One slice of background work: on the clouds page a pass of each unfinished cloud preview
    // (given up for waiting input), else one step of the preview; its answer.
    [[nodiscard]] int32_t HeartbeatWork();
    // The preview rendered to its end; the first error of a pass.
    int32_t RenderPreviewToEnd();
    // The "sky preview options" menu at the desktop point; 0 or the menu's error.
    [[nodiscard]] int32_t PreviewOptionsMenu(const C2iVector& point);
    // The working settings read back from the lab's sky and sun, with the values derived from them.
    void SyncFromSettings();
    // The lab's sky and sun evaluated at the time; changed when a value changed. 0 or the error.
    [[nodiscard]] int32_t SetTimeAndSync(double time, bool& changed);
    // The strip's questions and orders (CTimeControls::kQuery*).
    [[nodiscard]] int32_t TimeStripCommand(int32_t command);
    [[nodiscard]] int32_t TimeStripChanged(double time, bool notify);
    static void SetMenuTracker(FMenuTracker tracker);
    // The menu shown through the seam: true and the chosen 1-based position.
    bool TrackMenu(CMenu& menu, const C2iVector& at, int32_t& position);

    // --- Memory dots and the one-step undo ---
    // Dot 1..5: cleared, recalled when filled, else the working sky stored in it; 0.
    [[nodiscard]] int32_t MemoryDotCommand(int32_t dot, bool clear);
    // The state before the change about to be applied kept for Ctrl+Z; 0, or 9.
    [[nodiscard]] int32_t TakeUndoSnapshot();
    int32_t SnapshotCloudTextures();
    // Swaps the working state with the snapshot; 0.
    [[nodiscard]] int32_t UndoLastChange();
    void DiscardUndoSnapshot();
    bool HasUndoSnapshot() const { return m_pUndoSettings != nullptr; }

    // --- State for the palette manager and tests ---
    static CEditSkyFog* SkyLab() { return s_pSkyLab; }
    const CSkySettings& Settings() const { return m_Settings; }
    CSkySettings& Settings() { return m_Settings; }
    int32_t CurrentTab() const { return m_CurrentTab; }
    int32_t CurrentField(int32_t page) const { return m_CurrentField[(page - 1) % kPages]; }
    C3dTexture& StratusTexture() { return m_StratusTexture; }
    C3dTexture& CumulusTexture() { return m_CumulusTexture; }
    void SetMoonPhaseDir(const C3dVector& direction) { m_MoonPhaseDir = direction; }
    CIxImage* MoonImage() const { return m_MoonImage; }
    CPreviewObject& Preview() { return m_Preview; }
    C3dSky* LabSky() const { return m_LabSky; }
    int32_t PreviewScene() const { return m_PreviewScene; }
    uint32_t PreviewQuality() const { return m_PreviewQuality; }
    CTimeControls& Controls() { return m_Controls; }

private:
    CElement* Find_(const char* name) const;
    void BindFields_();
    // The pages' checks, buttons, swatches and cloud previews; 0 or 6 for a missing element.
    [[nodiscard]] int32_t BindPageElements_();
    bool FieldAllowed_(ENeeds needs) const;
    // A drag pad: its group's switch and its sliders, horizontal then vertical (null: none).
    struct SPad {
        const char* name;
        const char* first;
        const char* second;
        ENeeds needs;
        int32_t pointer;
    };
    static const SPad* Pads_();
    // Null for an element that is no pad.
    static const SPad* FindPad_(const char* name);
    // The page-2 handler's texture operations of a layer; false for another name.
    bool CloudOperation_(const char* name, int32_t layer);
    float* FloatField_(int32_t page, int32_t index);
    // The field's current value as a float.
    float FieldValue_(int32_t page, int32_t index) const;
    void ShowReadout_(CElement* element, float value, bool redraw) const;
    // A group's pad (and its label) usable or lightened and inactive.
    void SetPadUsable_(const char* name, bool usable, bool redraw);
    // The slider showing its field of the page, or dimmed.
    void ShowOrDim_(int32_t page, int32_t index, bool on, bool redraw);
    void ShowShadows_(bool redraw);
    // "moon image check": with Command a picture from the menu, then the switch flipped; false when
    // the menu was left without a choice.
    bool MoonImageChecked_(const CUIMessage& message);
    // A page-1 group: its check, its label, its two sliders (first and first + 1) and its pad.
    void RefreshGroup_(
        const char* check, bool usable, bool labelOn, int32_t first, const char* pad, bool redraw);
    CElement* FindOnPage_(int32_t page, const char* name) const;
    // A colour chosen on one of a page's two swatches stored in its field; the lab updated.
    void TakeChosenColour_(
        const CUIMessage& message, const char* first, CImVector& a, const char* second, CImVector& b);
    // The colour messages of the six cloud swatches.
    void CloudColour_(const CUIMessage& message, int32_t layer, int32_t index);
    // The texture's block copied into the working settings' mirror of the layer.
    void MirrorCloudTexture_(int32_t layer);
    void SunFromAzimuth_(float degrees);
    // Derived values that follow the settings where they differ from before.
    void RefreshDerived_(const CSkySettings& before);
    // The working settings become the applied ones and the lab's sky takes the preview's lights.
    void SkyTakesSettings_();
    // A cloud layer's preview (0 stratus, 1 cumulus) painted again from its coarsest pass.
    void RestartCloudPreview_(int32_t layer);
    // The progressive preview started over; RestartPreview_ also tells the strip that its movie is
    // out of date.
    void RestartRender_();
    void RestartPreview_();
    // Preset library round trip.
    [[nodiscard]] int32_t OpenPresets_();
    // The sun's check of that name (disable, link to view) and its setting flipped; taken.
    int32_t FlipSunCheck_(const char* check, uint8_t& on);
    void PresetApplied_();
    void TextureEdited_();
    // The three balls' shading blocks and pictures.
    void SetupShading_();
    static int32_t TimeQuery_(int32_t code);
    static int32_t TimeChanged_(const double* scaledTime, uint8_t redraw);
    // The two objects the strip keys: the lab's sky and the preview's sun.
    template<typename Fn> [[nodiscard]] int32_t ForBoth_(Fn fn);
    // Runs a drag loop from the press: step gets each pointer step (dx, dy) since the last poll.
    template<typename Step> void TrackSteps_(CElement* element, const C2iVector& press, Step step);

    static inline CEditSkyFog* s_pSkyLab = nullptr;
    static inline CElement* s_pHoveredElement = nullptr;

    // Upper area.
    CElement* m_pTabs[kPages] = {};
    CElement* m_pContainers[kPages] = {};
    CImElement* m_pSunLightControl = nullptr;
    CElement* m_pSunPicker = nullptr;
    CTxElement* m_pAzimuthText = nullptr;
    CTxElement* m_pAltitudeText = nullptr;
    CElement* m_pDisableCheck = nullptr;
    CElement* m_pLinkToViewCheck = nullptr;
    CImElement* m_pSkyPreview = nullptr;

    // Fields.
    CElement* m_Fields[kPages][kMaxFields] = {};
    int32_t m_CurrentField[kPages] = {};
    int32_t m_CurrentTab = 1;
    float m_SunAzimuth = 0;
    float m_SunAltitude = 0;

    // Sky state.
    CSkySettings m_Settings;
    CSkySettings m_AppliedSettings;
    std::unique_ptr<CSkySettings> m_pUndoSettings;
    std::unique_ptr<C3dTexture> m_pUndoStratus;
    std::unique_ptr<C3dTexture> m_pUndoCumulus;
    C3dTexture m_StratusTexture;
    C3dTexture m_CumulusTexture;
    int32_t m_TextureInEditor = 0;
    bool m_StratusChanged = false;
    bool m_CumulusChanged = false;
    bool m_CelestialOn = false;
    // Per cloud swatch (layer x 3 + colour): a pick begun with kind 2 and not yet ended by kind 4.
    bool m_CloudPickRunning[6] = {};
    int32_t m_PresetChanges = 0;

    // The pickers.
    SSphereShading m_SunShading;
    uint32_t m_SunLit[SSphereShading::kRampEntries] = {};
    uint32_t m_SunShade[SSphereShading::kRampEntries] = {};
    SSphereShading m_MoonShading;
    uint32_t m_PhaseAlpha[256] = {};
    std::unique_ptr<CImage> m_PhaseMask;
    // The moon picture at the picker's size.
    std::unique_ptr<CImage> m_MoonPicture;
    SSphereShading m_CelestialShading;
    uint32_t m_CelestialLit[SSphereShading::kRampEntries] = {};
    uint32_t m_CelestialShade[SSphereShading::kRampEntries] = {};
    C3dVector m_MoonPhaseDir;
    bool m_MoonPhaseEdited = false;
    CIxImage* m_MoonImage = nullptr; // owned

    // Preview and time.
    CiRect m_PreviewRect;
    CPreviewObject m_Preview;
    C3dSky* m_LabSky = nullptr; // owned
    C3dMaterial* m_PreviewMaterial = nullptr; // owned
    int32_t m_PreviewScene = 0;
    uint32_t m_PreviewQuality = FourCharCode("prvq");
    CSkyAction* m_SkyAction = nullptr; // owned until pushed
    CTimeControls m_Controls;
    double m_SavedTime = 0;
    double m_SavedDuration = 0;
    double m_SavedRangeStart = 0;
    double m_SavedRangeEnd = 0;
    // When the elements' heartbeat last ran, in ticks.
    uint32_t m_LastElementBeat = 0;
};
