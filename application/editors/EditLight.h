// The light editor: the modal window that edits every selected light at once (intensity, edge
// softness, shadows, falloff, colour or gradient, gel, visibility and infinity, and the colour left
// in shadows). Each change reaches the lights at once; "cancel" of its time strip gives each light
// back its restore copy (values and animation), "ok" records one undo action for all of them. The
// palette manager makes the one instance at start; it sets itself up at the first opening, which is
// the broadcast "edit light" while one or more lights other than the sun are selected.
//
// Numbers are typed through the shared typed-value popup and dragged on the sliders and picture
// read-outs; the seven value controls are numbered 0-6 (user datum 0; user datum 2 the editor).
//
// Six dots reset the lights to the defaults (dot 0) or remember and recall whole settings for the
// rest of the run (dots 1-5); the gradient comes from the gradient editor or a gradient file, the
// gel from the material lab, the material presets or a library picture. A copy of the first light
// lights a small ray-traced preview (its own scene or the document's), painted a pass per heartbeat;
// the time strip keys, deletes and finds the lights' keys through StripCommand.
#pragma once

#include "application/labs/TimeControls.h"
#include "application/materials/gradient/3dGradient.h"
#include "application/ui/UIHostCanvas.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/iRect.h"

#include <cstdint>

class C3dLight;
class C3dMaterial;
class CCFEntryData;
class CCFEntryParms;
class CImage;
class CMenu;
class CImElement;
class CTxElement;

// How CEditLight::SetControlValue takes a value: relative adds it to the control's value, apply
// applies the result to the light.
struct SControlChange {
    bool relative = false;
    bool apply = false;
};

// A toggle's or radio button's lit look: on (else off), drawn at once with redraw.
struct SButtonLook {
    bool on = false;
    bool redraw = false;
};

class CEditLight : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "edit light";
    static constexpr int32_t kControls = 7;
    enum EControl : int32_t {
        kIntensity,
        kSoftness,
        kShadowAmbience,
        kSoftShadow,
        kGradientRange,
        kGradientOffset,
        kFalloffRange
    };
    static constexpr uint32_t kVisibleSurface = FourCharCode("surl");
    static constexpr uint32_t kVisibleVolume = FourCharCode("voll");
    static constexpr uint32_t kFalloffNone = FourCharCode("nofa");
    static constexpr uint32_t kFalloffLinear = FourCharCode("linf");
    static constexpr uint32_t kFalloffSquared = FourCharCode("sqrf");
    static constexpr uint32_t kFalloffRanged = FourCharCode("rngf");
    // The material bits of a look's five switches, in order.
    static constexpr uint32_t kLookBits[5] = {0x100, 0x200, 0x400, 0x4, 0x2000};
    // The shadows item while shadows are off.
    static constexpr uint32_t kVeiledShadow = 0xD2D2D8;

    // A visible light's material look: five switches and up to four values.
    struct SLook {
        uint8_t switches[5] = {};
        float values[4] = {};
    };
    // The working values; copies are deep (the gradient's stops and the material's contents).
    struct SLightValues {
        SLightValues();
        SLightValues(const SLightValues&) = delete;
        SLightValues& operator=(const SLightValues&) = delete;
        ~SLightValues();
        // A deep copy of other; 9 when the gradient or the material cannot be copied.
        [[nodiscard]] int32_t Assign(const SLightValues& other);
        static SLook VolumeDefaults();
        static SLook SurfaceDefaults();

        uint32_t visibleMode = 0;
        uint8_t shadowsOff = 0;
        uint8_t documentScene = 0;
        uint8_t infinite = 0;
        uint32_t falloff = kFalloffLinear;
        int32_t intensity = 0;
        int32_t softness = 0;
        int32_t shadowAmbience = 0;
        int32_t softShadow = 0;
        float falloffRange = 0;
        float gradientRange = 0;
        float gradientOffset = 0;
        SLook volume = VolumeDefaults();
        SLook surface = SurfaceDefaults();
        uint32_t lightColor = 0xFFFFFF;
        uint32_t ambientColor = 0;
        uint8_t gradientOn = 0;
        C3dGradient gradient;
        uint8_t gelOn = 0;
        // Reference counted; made with the record.
        C3dMaterial* material = nullptr;
    };
    // One memory dot's slot: a whole set of values and whether it holds them.
    class CLightDotItem : public CBaseObject {
    public:
        SLightValues m_Values;
        uint8_t m_Filled = 0;
    };
    static constexpr int32_t kDotSlots = 6;
    // The preview's options menu.
    static constexpr int32_t kOptionsMenu = 1220;
    static constexpr uint32_t kPreviewQuality = FourCharCode("prvq");
    static constexpr uint32_t kNormalQuality = FourCharCode("nrmq");
    // The mode word of a picture gel's two textured channels.
    static constexpr uint32_t kPictureGelMode = 0x10000000;
    // Shows a menu at a desktop point: the 1-based position chosen; false when nothing was. Tests
    // answer the options menu through their own tracker (null: the menu's own tracking).
    using FMenuTracker = bool (*)(CMenu& menu, const C2iVector& at, intptr_t window, int32_t& position);
    static void SetMenuTracker(FMenuTracker tracker);

    // An edited light (a document object) and its restore copy, owned until handed to the undo
    // action; handed marks a copy the action took (it then owns it whatever AddLight answered).
    struct SRestoreLightData {
        C3dLight* light = nullptr;
        C3dLight* copy = nullptr;
        uint8_t handed = 0;
    };

    CEditLight(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CEditLight() override;
    static CEditLight* Instance() { return s_pEditLight; }

    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;
    [[nodiscard]] int32_t HandleButtonDown(CPlatformData* data) override;

    // The material button: the material lab opened modal on the selected light's material, which
    // "ok" writes into the light without making it the current material. 26 without a lab, else
    // the lab's error.
    static int32_t EditMaterial();

    // --- Editing (EditLight.cpp) ---
    // Collects the selected lights other than the sun with their restore copies, reads the first,
    // saves the clock and links the strip. 9 when a copy cannot be made (the lights before it stay).
    [[nodiscard]] int32_t BeginEditing();
    // light -> values; 1 for a radial light, else 0, or the material copy's error.
    [[nodiscard]] static int32_t ReadLight(const C3dLight& light, SLightValues& values);
    // The kind's edge softness into values; 1 for a radial light, else 0.
    [[nodiscard]] static int32_t ReadSoftness(const C3dLight& light, SLightValues& values);
    // Whether a change lets the memory dot's highlight go: a recalled dot stays lit until the values
    // change again.
    enum class EDotHighlight { kClear, kKeep };
    // The current values into every edited light, then the previous values move on.
    void ApplyToLights(EDotHighlight dot);
    // Material mode: the material (null: the default white one with the current look) into every
    // edited light instead of the values; the dot's highlight goes, the previous values move on.
    void ApplyMaterialToLights(const C3dMaterial* material);
    // 0, 1 for a missing or invalid light, 9 when its gradient cannot be made.
    [[nodiscard]] int32_t ApplyToLight(C3dLight* light);
    void CopyMaterialToLight(C3dLight* light, const C3dMaterial* material);
    void ApplyMaterialLook(C3dMaterial* material) const;
    // "ok": one undo action of every edited light; handed: the action took every copy. 0.
    [[nodiscard]] int32_t Commit(bool& handed);
    // "cancel": each light back from its copy, the clock's duration and range as they were.
    void RestoreLights();

    // --- Memory dots, gradient files and gels (EditLightMemory.cpp) ---
    // A dot's press; the shared current dot (image 2).
    static int32_t MemoryDotProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static CImElement* CurrentDot() { return s_pCurrentDot; }
    // Dot 1-5 (slot number - 1): with clear the slot counts as empty; else a filled slot is
    // recalled and applied, an empty one takes the current values. 26.
    int32_t MemoryDotCommand(int32_t dot, bool clear);
    // The preview light and every edited light other than a sun back to the light defaults, read
    // back into the values and applied. 26.
    int32_t ResetToDefaults();
    // The gradient white at 0 to black at 1.
    void ResetGradient();
    // The current dot shown filled again; no dot is current.
    static void ClearDotHighlight();
    // A gradient file's first gradient becomes the gradient: 0 cancelled, 26 loaded, 2 for a file
    // without a gradient, the reader's error; the gradient is kept on every failure.
    [[nodiscard]] int32_t ImportGradient();
    // The library's current picture as the gel: 26, 15 without a material, 9, or the texture's error.
    [[nodiscard]] int32_t ApplyPictureGel();
    // The gel buttons' looks from the preview light's gel: the picture button or the material button
    // at image 2 while the gel is on, both at 0 while it is off.
    void UpdateGelButtons(bool redraw);
    const CLightDotItem& DotItem(int32_t slot) const { return m_Dots[slot]; }
    // Whether the last import's folder could not be kept in the preferences.
    bool FolderNotKept() const { return m_FolderNotKept; }

    // --- Preview and time strip (EditLightPreview.cpp) ---
    // The preview light made from the first selected light, in the scene the switch chooses.
    [[nodiscard]] int32_t SetupPreview();
    // One pass of a pending preview drawn and shown; 0 or the pass's error.
    [[nodiscard]] int32_t PreviewPass();
    // Passes until the preview is complete; 0 or the first pass error.
    int32_t RenderPreviewFully();
    // Menu 1220 at the desktop point: quality and scene. 0 or the menu's error.
    [[nodiscard]] int32_t RunOptionsMenu(const C2iVector& point);
    // The preview light (and with the document scene the preview's scene) at time t, the values
    // read back and shown.
    [[nodiscard]] int32_t EvaluateAt(double time, bool& changed);
    int32_t StripTimeChanged(double time, bool restart);
    // The strip's queries (CTimeControls::EQuery): 0, 26 or an error.
    [[nodiscard]] int32_t StripCommand(int32_t code);
    // The source's softness timeline (channel 15, and 16 between cube and pyramid lights) replaces
    // the target's when both keep it in the same kind of value; nothing for a radial light. 0 or the
    // clone's error.
    static int32_t CopySoftnessTimeline(const C3dLight& source, C3dLight& target);
    static int32_t LightPreviewHeartbeat(intptr_t editor, const CCFEntryParms* parms, CCFEntryData* data);
    static int32_t StripCommandProc(int32_t code);
    static int32_t StripTimeChangedProc(const double* scaledTime, uint8_t redraw);
    C3dLight* PreviewLight() const;
    CPreviewObject& Preview() { return m_Preview; }
    const CiRect& PreviewRect() const { return m_PreviewRect; }
    uint32_t PreviewQuality() const { return m_PreviewQuality; }
    CTimeControls& Strip() { return m_Strip; }

    // --- Controls (EditLightControls.cpp) ---
    void RefreshControls();
    // Stores v (or the value plus v) in the control of that index, shows it and with apply applies.
    void SetControlValue(int32_t control, float value, const SControlChange& change);
    // The control of that name and its current value; 6 when none has it.
    [[nodiscard]] int32_t ControlForName(const char* name, CElement*& control, float& value) const;
    float ControlValue(int32_t control) const;
    void DragAdjust(const C2iVector& start, CElement* horizontal, CElement* vertical);
    // The popup on the first active control from index on; 26, or 0 when none is active.
    [[nodiscard]] int32_t OpenTypedValue(int32_t index, bool backwards);
    void UpdateShadowsItem(bool redraw);
    void SetSwatchColor(CElement* element, uint32_t colour, bool redraw);
    // The slider of a value control (its user datum 0 the control's index), on that control's scale.
    static void UpdateSlider(CElement* slider, float value, bool redraw);
    // A typed value kept to hundredths, halves away from zero.
    static float RoundTyped(float value);
    // The frame of a picture read-out of n frames for a percentage.
    static uint32_t FrameFor(uint32_t frames, float percent);

    static int32_t SliderProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t ToggleButtonProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t RadioButtonProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t IgnorePressProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);

    // --- State for the tests ---
    SLightValues& Values() { return m_Current; }
    const SLightValues& Previous() const { return m_Previous; }
    bool HasSwapValues() const { return m_pSwap != nullptr; }
    const CDynTable<SRestoreLightData>& RestoreTable() const { return m_Restore; }
    CElement* Control(int32_t index) const
    {
        return index >= 0 && index < kControls ? m_Controls[index] : nullptr;
    }
    int32_t CurrentControl() const { return m_CurrentControl; }
    bool AllRadial() const { return m_AllRadial; }
    CElement* Find(const char* name) const;

private:
    [[nodiscard]] int32_t Open_();
    int32_t Close_(bool accepted);
    int32_t HandleControlMessage_(const CUIMessage& message);
    int32_t HandleTyped_(const CUIMessage& message);
    [[nodiscard]] int32_t BindControls_();
    void SetShadowsShown_(bool redraw);
    // The gradient colour kind on or the uniform one, its controls shown or hidden with it.
    void ShowGradientOn_(bool on);
    void ShowButton_(const char* name, const SButtonLook& look);
    void ChooseRadio_(int32_t group, const char* name);
    void ShowPicture_(const char* name, float percent, bool redraw);
    void ShowValueText_(CElement* element, float value, bool redraw);
    void PaintGradientBar_(bool redraw);
    void KeyChanged_(C3dLight& light, double time);
    void ClearRestore_(bool handed);
    void RestartPreview_();
    void KeepSwap_();
    // fn on every edited light but suns, the preview light last; each is told its placement changed.
    template<typename Fn> void ForAppliedLights_(Fn fn);
    // After a change reached the lights: the dot, the clock, the preview and the previous values.
    void AfterApplying_(EDotHighlight dot);
    [[nodiscard]] int32_t SetupPreviewElement_();
    // At closing: the preview back on its own scene, its picture grey.
    void ClosePreview_();
    // After a gel was given to the lights: gel on, then the lights keyed or the values applied.
    void GelTaken_();
    void FollowTimeOrApply_();
    [[nodiscard]] int32_t OpenGelEditor_(bool presets);
    [[nodiscard]] int32_t OpenPictureGel_();
    int32_t HandleAnswer_(const CUIMessage& message);
    // The lights a strip command works on: the preview light, then the edited lights but suns.
    template<typename Fn> void ForStripLights_(Fn fn);

    static CEditLight* s_pEditLight;
    // The current element of each radio group (1 visible mode, 2 colour kind, 3 falloff).
    static CElement* s_pRadio[3];
    static CImElement* s_pCurrentDot;

    CTimeControls m_Strip;
    double m_SavedTime = 0;
    double m_SavedDuration = 0;
    double m_SavedRangeStart = 0;
    double m_SavedRangeEnd = 0;
    SLightValues m_Current;
    SLightValues m_Previous;
    SLightValues* m_pSwap = nullptr;
    CElement* m_Controls[kControls] = {};
    int32_t m_CurrentControl = 0;
    uint32_t m_PreviewQuality = kPreviewQuality;
    CLightDotItem m_Dots[kDotSlots];
    CPreviewObject m_Preview;
    CiRect m_PreviewRect;
    CImElement* m_pPreviewElement = nullptr;
    // The gradient bar's own picture (owned): the resource's may be purged and read back plain.
    CImage* m_pGradientBar = nullptr;
    bool m_FolderNotKept = false;
    bool m_AllRadial = false;
    CDynTable<SRestoreLightData> m_Restore {CDynParms(0, 32)};
};
