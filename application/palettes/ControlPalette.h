// The palette beside the document window that steers the view and the render: the camera drag
// controls, the view control and eight view dots, the render buttons, five option menus, the nano
// preview and the two help lines every palette writes into. It owns the render settings its menus
// edit, pushes them into the document window and keeps them in the preferences block. There is one
// instance, reached through ControlPalettePointer() from its construction to its destruction.
#pragma once

#include "application/render/3dRaytraceParm.h"
#include "application/ui/KeyCommands.h"
#include "application/ui/UIHostCanvas.h"
#include "application/views/3dRaytracePreview.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/iRect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class C3dCamera;
class C3dDraw;
class C3dLightSpoolTable;
class C3dObject;
class C3dObjectSpoolTable;
class C3dSky;
class CDocWindow;
class CImage;
class CImElement;
class CMenu;
class CPrefsBlock;
class CTxElement;

class CControlPalette : public CUIHostCanvas {
public:
    // The render settings: four-character codes and flag bytes.
    struct SSettings {
        uint32_t nanoMode = 0;
        uint32_t nanoSource = 0;
        uint32_t nanoQuality = 0;
        uint32_t viewImage = 0;
        uint32_t cameraMode = 0;
        uint32_t projection = 0;
        uint8_t mask = 0;
        uint8_t dist = 0;
        uint8_t alti = 0;
        uint32_t quality = 0;
        uint32_t optimisation = 0;
        uint32_t acceleration = 0;
        uint8_t autoUpdate = 1;
        uint8_t rprt = 1;
        uint8_t dith = 1;
        uint8_t gamc = 1;
        uint8_t sosh = 0;
        uint8_t blre = 0;
        uint8_t bltr = 0;
        uint8_t defi = 0;
        uint8_t tram = 0;
    };

    // The four values a nano quality sets: the preview's progression flag (its anti-aliasing
    // stage) and block value, the ray-trace parameters' depth and shadow samples.
    struct SNanoPasses {
        int32_t progression = 0;
        int32_t block = 0;
        int32_t setup = 0;
        int32_t step = 0;
    };

    // Shows a menu at a desktop point: the menu the choice was made in (the menu itself or one of
    // its submenus) and the 1-based position; false when nothing was chosen. Tests answer menus
    // through their own tracker.
    using FMenuTracker = bool (*)(CMenu& menu, CMenu* const* submenus, uint32_t submenuCount,
        const C2iVector& at, intptr_t window, CMenu*& chosen, int32_t& position);
    static void SetMenuTracker(FMenuTracker tracker);

    static constexpr int32_t kNanoMenu = 200;
    static constexpr int32_t kViewMenu = 201;
    static constexpr int32_t kTrackballMenu = 202;
    static constexpr int32_t kDirectorMenu = 204;
    static constexpr int32_t kCameraMenu = 205;
    static constexpr int32_t kOtherCameraMenu = 206;
    static constexpr int32_t kRenderMenu = 210;
    static constexpr int32_t kQualityMenu = 211;
    static constexpr int32_t kAccelerationMenu = 212;
    // The nano preview's slice of the heartbeat, and the postponement after activity, in ticks.
    static constexpr uint32_t kHeartbeatTicks = 5;
    static constexpr uint32_t kPostponeTicks = 30;
    static constexpr uint32_t kSliceTicks = 6;
    static constexpr uint32_t kCameraControls = 6;
    static constexpr uint32_t kViewDots = 8;

    CControlPalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    CControlPalette(const CControlPalette&) = delete;
    CControlPalette& operator=(const CControlPalette&) = delete;
    ~CControlPalette() override;

    // The element tree "control palette" bound, the nano image and camera made, the heartbeat
    // subscribed, the settings restored and pushed, the key commands loaded; 0 or the first error.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;
    // The progress listener is subscribed while the palette is shown.
    bool Show(bool activate) override;
    bool Hide() override;

    // Restoring (and the block's restore switch 1): the settings read back and applied; otherwise
    // the current settings written into the block.
    void ExchangeSettings(bool restore);
    void ApplyRenderSettings(bool sendQuality);
    void UpdateFromDocument(bool withDots);
    void ResetToDirectorView(bool selectDot7);
    CiRect NanoRect() const { return m_nanoRect; }
    const SSettings& Settings() const { return m_settings; }
    SSettings& EditSettings() { return m_settings; }
    // The textures and preview-mode buttons: on or off.
    bool TexturesOn() const;
    bool PreviewModeOn() const;
    // The entry of its image list an element shows (0 without one), the list's entries, and an entry
    // shown (nothing outside the list).
    static uint32_t ImageIndex(const CImElement* element);
    static uint32_t ImageCount(const CImElement* element);
    static void ShowImage(CImElement* element, uint32_t index);

    // --- Camera and view controls (ControlPaletteControls.cpp) ---
    void EnableCameraControls(bool orthographic);
    void ResetRenderButtons();
    void ChooseViewImage();
    void SyncViewFromImage();
    void SetViewImage(uint32_t index, bool redraw);
    void RefreshViewControl(bool redraw);
    int32_t OnViewDotMessage(int32_t dot, int32_t oldImage, int32_t newImage);
    // The selected view dot returns to image 1 and is forgotten.
    void DeselectViewDot();
    CImElement* ViewDot(uint32_t index) const { return index < kViewDots ? m_viewDots[index] : nullptr; }
    CImElement* ViewControl() const { return m_viewControl; }
    CImElement* CameraControl(uint32_t index) const
    {
        return index < kCameraControls ? m_cameraControls[index] : nullptr;
    }
    CImElement* RenderButton(uint32_t index) const { return index < 3 ? m_renderButtons[index] : nullptr; }
    CImElement* PerspectiveToggle() const { return m_perspectiveToggle; }
    bool RenderButtonsLit() const { return m_renderButtonsLit; }
    void SetRenderButtonsLit(bool lit) { m_renderButtonsLit = lit; }

    [[nodiscard]] static int32_t OnCameraControlPress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t OnViewControlPress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t OnFlyThroughPress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] static int32_t OnViewDotPress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t OnToggleButtonPress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t OnRenderButtonPress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t OnPushButtonPress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t OnMenuButtonPress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t OnNanoPreviewClick(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t OnRollOver(CElement* self, const C2iVector& point);
    static int32_t OnPointerOver(CElement* self, const C2iVector& point);
    static int32_t OnCameraControlRollOver(CElement* self, const C2iVector& point);
    // The zone of a drag control at a point of its image 0: the alpha, 0 for 0 and 255.
    static int32_t ZoneAt(CImElement* element, const C2iVector& point);

    // --- Option menus (ControlPaletteMenus.cpp) ---
    [[nodiscard]] int32_t NanoOptionsMenu(const C2iVector& at);
    [[nodiscard]] int32_t ViewOptionsMenu(const C2iVector& at);
    [[nodiscard]] int32_t CameraOptionsMenu(const C2iVector& at);
    [[nodiscard]] int32_t TrackballOptionsMenu(const C2iVector& at);
    [[nodiscard]] int32_t RenderOptionsMenu(const C2iVector& at);
    // The rprt flag, sent to the document window at once.
    void SetRprtOption(bool on);

    // --- Nano preview (ControlPaletteNano.cpp) ---
    void RequestNanoRefresh();
    void SetNanoQuality(uint32_t code);
    const SNanoPasses& NanoPasses() const { return m_nanoPasses; }
    [[nodiscard]] int32_t ChooseNanoCamera(uint32_t code);
    int32_t FrameNanoCamera();
    [[nodiscard]] int32_t ResetNanoCamera();
    int32_t PrepareNanoSky();
    [[nodiscard]] int32_t BuildSkyOnlyTables();
    [[nodiscard]] int32_t DrawNanoWireframe();
    // From the heartbeat: 26 (try later) while the window has change marks, or when input waits
    // or the program is not in front at the end of a slice; else 0 or the first error.
    [[nodiscard]] int32_t RenderNanoPreview();
    // The passes without interruption: 0 or the first error.
    [[nodiscard]] int32_t RenderNanoPreviewNow();
    bool NanoPending() const { return m_preview.m_fPending != 0; }
    void RestartNanoProgress(bool pending) { m_preview.Restart(pending ? 1 : 0); }
    const C3dRaytracePreview& NanoPreview() const { return m_preview; }
    const C3dRaytraceParm& NanoParm() const { return m_nanoParm; }
    C3dCamera* NanoCamera() const { return m_nanoCamera; }
    C3dCamera* OwnCamera() const { return m_ownCamera; }
    C3dSky* NanoSky() const { return m_nanoSky; }
    CImage* NanoImage() const { return m_nanoImage; }
    // The sky-only mode's tables (null until made): the camera in use alone, the sun alone.
    C3dObjectSpoolTable* SkyObjects() const { return m_skyObjects.get(); }
    C3dLightSpoolTable* SkyLights() const { return m_skyLights.get(); }

    // --- Help line and progress (ControlPaletteHelp.cpp) ---
    void ShowElementHelp(const char* name, uint32_t lineA, uint32_t lineB);
    void ShowHelpTexts(const CUIMessage& message);
    CTxElement* TopText() const { return m_topText; }
    CTxElement* BottomText() const { return m_bottomText; }
    CTxElement* Timecode() const { return m_timecode; }
    // The point sizes the help lines show now (0: none).
    int32_t TopTextSize() const { return m_topSize; }
    int32_t BottomTextSize() const { return m_bottomSize; }
    // The last percentage the progress showed, as shown.
    const std::string& LastProgress() const { return m_lastProgress; }

    // The heartbeat: the nano passes and the pointer tracking.
    static int32_t ControlPaletteHeartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
    [[nodiscard]] int32_t Heartbeat();
    CElement* RollOverElement() const { return m_rollOver; }
    int32_t FadeLevel() const { return m_fade.level; }
    CImage* FadeImage() const { return m_fadeImage; }

private:
    friend int32_t ControlPaletteProgress(intptr_t, const CCFEntryParms*, CCFEntryData*);

    CDocWindow* Window_() const;
    // The message to its handlers: broadcast with bit 0 of its flags, else to this palette.
    [[nodiscard]] int32_t Send_(const CUIMessage& message);
    // A "render options menu" message of the code and flag straight to the document window.
    [[nodiscard]] int32_t SendRenderOption_(uint32_t code, int32_t flag);
    void BroadcastView_(int32_t view);
    [[nodiscard]] int32_t RefreshNano_(int32_t mask);
    // The preview traces the document's objects and lights.
    void UseDocumentTables_();
    // The set-up shared by both renders: the sky prepared, the environment given it, the tables
    // chosen. 0 or the first error.
    [[nodiscard]] int32_t BeginNanoRender_();
    // The own sky's atmosphere lets go of the sun the last update gave it.
    void DetachNanoSun_();
    // The nano picture copied into its place in the palette's window.
    void ShowNanoImage_();
    int32_t ViewDotIndex_(const CElement* element) const;
    // The press point of the last menu button press, for the menu functions.
    [[nodiscard]] int32_t RunMenu_(const char* name, const C2iVector& at);
    // Builds a menu; null with code set (0 when the resource is missing).
    CMenu* LoadMenu_(int32_t number, int32_t& code);
    bool Track_(CMenu& menu, CMenu* const* subs, uint32_t count, const C2iVector& at, CMenu*& chosen,
        int32_t& position);
    void SetHelpLine_(CTxElement* element, const char* text, bool clamp, int32_t& size, bool& hasSize);
    void ClearHelp_();
    void Progress_(int32_t event);
    bool SubscribeHeartbeat_();

    SSettings m_settings;
    SNanoPasses m_nanoPasses;
    uint8_t m_texturesOn = 1;
    uint8_t m_previewOn = 0;
    // Bound elements.
    CImElement* m_viewControl = nullptr;
    CImElement* m_viewDots[kViewDots] = {};
    CTxElement* m_topText = nullptr;
    CTxElement* m_bottomText = nullptr;
    CTxElement* m_timecode = nullptr;
    CImElement* m_nanoElement = nullptr;
    // Trackball, XY, XZ, YZ, banking, field of view.
    CImElement* m_cameraControls[kCameraControls] = {};
    CImElement* m_texturesButton = nullptr;
    CImElement* m_previewButton = nullptr;
    CImElement* m_renderButtons[3] = {};
    CImElement* m_flyThrough = nullptr;
    CImElement* m_perspectiveToggle = nullptr;
    CImElement* m_selectedDot = nullptr;
    CElement* m_rollOver = nullptr;
    int32_t m_rollOverZone = 0;
    // The roll-over fade: image 1 blended over image 0 by a level of 0 to 256 moving by a step.
    struct SFade {
        int32_t level = 0;
        int32_t step = -20;
        uint32_t start = 0;
        uint32_t last = 0;
    };
    SFade m_fade;
    CImage* m_fadeImage = nullptr; // owned
    CImElement* m_fadeElement = nullptr;
    void RestartFade_(CImElement* element);
    void FadeStep_(CImElement* element);
    // The element shows its own picture again.
    void EndFade_();
    bool m_renderButtonsLit = false;
    // Nano preview.
    CiRect m_nanoRect;
    CImage* m_nanoImage = nullptr; // owned
    C3dRaytraceParm m_nanoParm {1, 1, 3, FourCharCode("bspT")};
    C3dRaytracePreview m_preview;
    std::unique_ptr<C3dDraw> m_draw;
    C3dCamera* m_ownCamera = nullptr; // owned
    C3dCamera* m_nanoCamera = nullptr;
    C3dSky* m_nanoSky = nullptr; // owned
    std::unique_ptr<C3dObjectSpoolTable> m_skyObjects;
    std::unique_ptr<C3dLightSpoolTable> m_skyLights;
    CKeyCommands m_keyCommands;
    // Heartbeat and progress.
    bool m_heartbeatSubscribed = false;
    bool m_progressSubscribed = false;
    uint32_t m_lastBeat = 0;
    uint32_t m_nanoDue = 0;
    uint32_t m_progressStamp = 0;
    int32_t m_progressPercent = 0;
    int32_t m_topSize = 0;
    int32_t m_bottomSize = 0;
    int32_t m_smpteTop = 0;
    std::string m_lastProgress;
    // The two texts of the last help message, as sent (size prefixes kept): a progress shows over
    // them and gives them back when it ends, since whoever sent them sends them again only once
    // something changes.
    std::string m_helpTop;
    std::string m_helpBottom;
    // The elements the pointer is followed over, children before their parents.
    std::vector<CElement*> m_tracked;
};

// The one control palette, null while there is none.
CControlPalette* ControlPalettePointer();
// The timecode line's text; the redraw switch when it changed.
void SetTimecodeText(const char* text, bool redraw);
// One help line with its size prefix: the element resized around the text and invalidated.
void SetMultiplexText(CTxElement* element, const char* text);
// The top-level progress listener of the shown palette.
int32_t ControlPaletteProgress(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
