// The sky and fog palette beside the document window: a sky mode scrubber with its colour patch and
// menu, picture scrubbers for shadows, fog, haze and clouds with their colour pickers, the shaded sun
// ball, the default-sky dot and five memory dots, a random sky, the options menu and the way into
// the sky lab. It edits the sky session's current settings and gives every change to the document's
// sky through Refresh, which keeps one pending sky undo action holding the settings after the last
// Refresh. One instance, reached through SkyFogPalettePointer() while it lives.
#pragma once

#include "application/palettes/IconPalette.h"
#include "application/skylab/SphereShading.h"

#include <cstdint>
#include <functional>

class C3dLight;
class C3dSky;
class CSkyAction;
class CSkySession;
class CSkySettings;

// How CSkyFogPalette::Refresh goes. By default it is an edit of the palette's own: the settings given
// to the sky and redrawn, the pending action pushed as one undo step, the selected memory dot cleared
// and the auto-render free to ask for a render. take reads the document's sky in instead (shown with
// redraw).
struct SSkyRefresh {
    bool take = false;
    bool redraw = true;
    bool pushUndo = true;
    bool clearSelectedDot = true;
    bool mayRender = true;
};

class CSkyFogPalette : public CIconPalette {
public:
    static constexpr const char* kTree = "sky&fog palette";
    static constexpr uint32_t kFolderSize = 64;
    static constexpr int32_t kSkyModeMenu = 200;
    static constexpr int32_t kSkyFogMenu = 201;
    // The glow starts at this level when the pointer enters a button.
    static constexpr int32_t kStartLevel = 160;
    // Cursors of the single scrubbers and of the two-way drags.
    static constexpr int32_t kScrubCursor = 112;
    static constexpr int32_t kTwoWayCursor = 124;
    // Redraw flag of the document window asking the preview screen for a redraw.
    static constexpr uint32_t kPreviewRedraw = 0x10;

    CSkyFogPalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CSkyFogPalette() override;

    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;

    // The data folder's name, kept for the palette's files.
    void SetDataFolder(const char* folder);
    const char* DataFolder() const { return m_dataFolder; }
    // The document's sky changed behind the palette: read again and shown (no render asked while
    // quiet), then the moon and star files looked up again. 0.
    [[nodiscard]] int32_t Update(bool quiet);
    // Nothing of the palette's own colours depends on the document; 0.
    [[nodiscard]] int32_t RefreshColours();

    // The document's sky read in, or the settings given to it with the pending action pushed (else
    // dropped), as refresh says. Either way the pending action then holds the settings as they now are.
    void Refresh(const SSkyRefresh& refresh = {});
    // After the current settings were replaced elsewhere (an undo, the sky lab's OK): given to the
    // sky as they stand and the palette redrawn.
    void UpdateFromSky(bool pushUndo);
    void Redraw();
    // The default sky: one undo step; keyed where it differs while the document keys automatically.
    void ResetSky();
    static void ResetSkyAndSun(CSkySettings& settings, C3dSky* sky, C3dLight* sun);
    // Memory n (1..5): cleared; recalled when filled (one undo step); else stored.
    void UseMemoryDot(int32_t n, bool clear);
    // Dot i + 1's picture (0 empty, 1 filled, 2 selected); 16 without the dot.
    [[nodiscard]] int32_t SetDotImage(int32_t i, uint32_t picture);
    // -1 without the dot.
    int32_t DotImage(int32_t i) const;
    void ClearSelectedDot();
    // The dot shown selected, the palette's or the sky lab's.
    void SetSelectedDot(CImElement* dot) { m_pSelectedDot = dot; }
    void SyncSkyDomeBit();
    // The two pop-up menus at the message's first point; 26, or the menu's error.
    [[nodiscard]] int32_t ShowSkyModeMenu(const CUIMessage& message);
    [[nodiscard]] int32_t ShowSkyFogMenu(const CUIMessage& message);
    // v 1: the cloud layers remembered and switched off; 0: switched on again when both are off;
    // other values change no layer. Then the cloud controls are covered by whether clouds are on.
    void UpdateClouds(int32_t v);

    bool AutoRender() const { return m_autoRender; }
    void SetAutoRender(bool on) { m_autoRender = on; }
    CSkyAction* PendingAction() const { return m_pending; }
    uint32_t RememberedClouds() const;
    const SSphereShading& SunShading() const { return m_sunShading; }
    const uint32_t* SunLitRamp() const { return m_sunLit; }
    const uint32_t* SunShadeRamp() const { return m_sunShade; }
    CImElement* SkyModeElement() const { return m_pSkyMode; }

    // Picture rules of the scrubbers: v in n pictures; fog density d and thickness t in a grid of 6
    // by 12.
    static uint32_t SinglePicture(float v, uint32_t n);
    static uint32_t FogPicture(float d, float t, uint32_t n);

    // Drawing.
    [[nodiscard]] static int32_t SetSwatchColor(CElement* element, uint32_t colour, bool redraw);
    void DrawSkyModePicker(bool redraw);
    void DrawCloudProfile(bool redraw);
    void SetupSunShading();
    void BuildSunRamps();
    void DrawSunLightControl(bool redraw);

    // The greying cover of a picker: a hidden, inactive child "cover" of its size.
    [[nodiscard]] static int32_t AddCover(CElement* element);
    [[nodiscard]] static int32_t SetCoverState(CElement* element, bool enabled, bool redraw);
    static int32_t CoverFilter(CElement* cover, uint32_t layer, CImage* image);

    // Element procs.
    static int32_t HoverPointerProc(CElement* self, const C2iVector& point);
    static int32_t SunControlHoverProc(CElement* self, const C2iVector& point);
    static int32_t MenuButtonProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t SunMoonButtonProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t DotButtonProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t ControlButtonProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t SkyModePickerButtonProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t ScrubberButtonProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t SkyModeButtonProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t FogScrubberButtonProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // The element given an image of its own, of its size, black until drawn.
    static void OwnImage(CImElement* element);
    // Whether the point (in the element's coordinates) lies on the ball inscribed in the element.
    static bool InsideBall(const CElement* element, const C2iVector& point);
    // The drags the palette starts from a kind-3 message; the sun drag answers 1 off the ball.
    [[nodiscard]] int32_t CloudFreqAmpDrag(const C2iVector& press);
    [[nodiscard]] int32_t SunControlDrag(const C2iVector& press);

protected:
    // The sky mode picker's help follows the band under the pointer.
    void SendHelp_(CElement* hot) override;
    bool HelpDue_() override;

private:
    CSkySettings& Settings_() const;
    // The hover of an element whose pointer shape is its user datum 1.
    [[nodiscard]] static int32_t Hover_(CElement* self, bool inside);
    // The menu of that number shown at the message's first point after mark has set its marks: the
    // chosen command and its 1-based position, 0 when dismissed; code the error of a menu that
    // cannot be built.
    uint32_t ChooseFromMenu_(int32_t number, const CUIMessage& message,
        const std::function<void(CMenu&)>& mark, int32_t& position, int32_t& code);
    // A kind-1 message of the palette through its element tree.
    [[nodiscard]] int32_t Send_(const char* name, intptr_t value);
    // The sky lab asked for through the element tree to the command function: the palette manager
    // opens it once it has a window.
    void AskForSkyLab_();
    // The band (0..2) of the sky mode picker under a local point; -1 on a border or outside.
    int32_t BandAt_(const C2iVector& local) const;
    CImElement* Find_(const char* name) const;
    void ShowScrubber_(const char* name, bool on, uint32_t picture);
    void SendReadout_(CElement* from, const char* text);

    char m_dataFolder[kFolderSize] = {};
    CImElement* m_pSkyMode = nullptr;
    CImElement* m_pSunControl = nullptr;
    CImElement* m_pCloudFreqAmp = nullptr;
    CImElement* m_pPickers[7] = {};
    SSphereShading m_sunShading;
    uint32_t m_sunLit[SSphereShading::kRampEntries] = {};
    uint32_t m_sunShade[SSphereShading::kRampEntries] = {};
    bool m_autoRender = false;
    CSkyAction* m_pending = nullptr; // owned
    CImElement* m_pSelectedDot = nullptr;
    // The desktop point of the press that started the frequency or sun drag.
    C2iVector m_pressDesktop;
};

// The palette while it lives, else null.
CSkyFogPalette* SkyFogPalettePointer();
