// The palette at the right edge of the document window that decides how the scene is shown: the
// render-mode icon (scene drawing, rendered image, the seven real-time kernel displays), the view's
// background, the wireframe resolutions and level of detail, depth cueing and the shadow, plop-render
// and nano-edit switches, zoom and pan, the screen marker and the spray can that starts the render
// brush. It keeps its settings in the preferences block and gives them to every new document
// window. There is one instance, reached through DisplayPalettePointer() from its construction to
// its destruction.
#pragma once

#include "application/palettes/IconPalette.h"
#include "framework/foundation/FourCharCode.h"

#include <cstdint>

class CColorPicker;
class CDocWindow;
class CTimePalette;

class CDisplayPalette : public CIconPalette {
public:
    static constexpr const char* kTreeName = "display palette";
    // Menus of the palette's resource file: backgrounds, the resolution menu and its three submenus
    // (line count, first and second resolution), the display types.
    static constexpr int32_t kBackgroundMenu = 200;
    static constexpr int32_t kResolutionMenu = 201;
    static constexpr int32_t kLineMenu = 202;
    static constexpr int32_t kResolutionAMenu = 203;
    static constexpr int32_t kResolutionBMenu = 204;
    static constexpr int32_t kDisplayTypeMenu = 206;
    static constexpr const char* kDisplayTypeNames = "sable types";
    static constexpr uint32_t kDefaultCode = FourCharCode("defa");
    // Detail limits: automatic level of detail, and off.
    static constexpr int32_t kAutoDetail = 200;
    static constexpr int32_t kNoDetail = 2000000000;
    static constexpr int32_t kMaxDepthCue = 200;
    static constexpr uint32_t kGrey = 0xCACACA;
    static constexpr int32_t kFirstPicture = 100;
    static constexpr int32_t kLastPicture = 105;
    // The highest indices the resolution menus offer.
    static constexpr int32_t kMaxLineIndex = 5;
    static constexpr int32_t kMaxResolutionIndex = 5;
    // Real-time kernel display types 1 to 7 in the high 16 bits of the display word.
    static constexpr uint32_t kKernelTypes = 7;
    // The reveal state before the palette was first revealed.
    static constexpr int32_t kNotRevealed = 256;
    // Cursors: the marker pen and the depth-cue drag.
    static constexpr int32_t kPenCursor = 107;
    static constexpr int32_t kDragCursor = 110;

    CDisplayPalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    CDisplayPalette(const CDisplayPalette&) = delete;
    CDisplayPalette& operator=(const CDisplayPalette&) = delete;
    // Saves the settings into the preferences block.
    ~CDisplayPalette() override;

    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;

    void SetColorPicker(CColorPicker* picker) { m_pColorPicker = picker; }
    // Keeps the time palette's "sel left"; 0.
    [[nodiscard]] int32_t LinkTimePalette(CTimePalette* palette);
    CElement* TimeSelLeft() const { return m_pTimeSelLeft; }

    // The view's background: a picture 100 to 105 of the document window's file, or with kind 0 the
    // plain colour 0x00RRGGBB. 0, or 1 without a document window (nothing changes).
    [[nodiscard]] int32_t SetBackground(int32_t kind, uint32_t colour);
    // The screen marker, and the render brush; nothing while a modal state is open. 0.
    int32_t MarkerPen();
    int32_t SprayCan();

    // The render-mode icon follows the document window's display word. Callable from anywhere; nothing
    // without a display palette or a document window.
    static void UpdateRenderModeIcon();
    // The menus at a desktop point: 0 or the menu's error; the resolution menu 1 without a window.
    [[nodiscard]] int32_t BackgroundMenu(const C2iVector& at);
    [[nodiscard]] int32_t ResolutionMenu(const C2iVector& at);
    // The palette's settings from the document window's drawing (reset: the drawing to its defaults
    // first). 0.
    [[nodiscard]] int32_t SyncFromView(bool reset);
    // The palette's settings into the document window's drawing.
    void ApplyState();
    // Restore (with the block's restore switch 1) or save the settings in the preferences block.
    // Restored values outside their menus' ranges keep the palette's own. 0.
    [[nodiscard]] int32_t SaveOrRestoreState(bool restore);

    // The line count of a line index (0 counts as 3) and the resolution of a resolution index.
    static int32_t LineCount(int32_t index);
    static int32_t Resolution(int32_t index) { return 1 << (index + 2); }

    int32_t LineIndex() const { return m_nLineIndex; }
    int32_t ResolutionIndexA() const { return m_nResolutionIndexA; }
    int32_t ResolutionIndexB() const { return m_nResolutionIndexB; }
    int32_t DetailLimit() const { return m_nDetailLimit; }
    int32_t BackgroundKind() const { return m_nBackgroundKind; }
    uint32_t BackgroundColour() const { return m_nBackgroundColour; }
    uint32_t KernelCode() const { return m_nKernelCode; }
    static int32_t RevealState();
    static CImElement* RenderModeIcon();
    // The opacity of an image element, 1 for another element.
    static float OpacityOf(const CElement* element);

    // Element callbacks.
    static int32_t ToolPress(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t ZoomPress(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t TogglePress(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t PanPress(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t DepthCueDrag(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t MenuPress(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] static int32_t RenderModePress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t ToolHover(CElement* self, const C2iVector& point);
    static int32_t ButtonHover(CElement* self, const C2iVector& point);
    static int32_t PlopHover(CElement* self, const C2iVector& point);
    static int32_t DisplayHeartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);

    // The heartbeat's work (the gate and interval passed): the reveal, then the icon palettes' beat.
    void DisplayBeat();
    // A click on the render-mode icon, and its display-type popup at a desktop point, with the
    // display word w of the press and the kernel context kind r (0: the kernel display is in use).
    int32_t ModeClick(CDocWindow& window, uint32_t w, int32_t r);
    [[nodiscard]] int32_t ModePopup(CDocWindow& window, uint32_t w, int32_t r, const C2iVector& at);

protected:
    void Beat_() override { DisplayBeat(); }

private:
    // The kernel display type k's drawing mode of the preview screen.
    static int32_t DrawMode_(uint32_t type);
    // Marked changed, redrawn and, with live notices or F5, told.
    static void Changed_(CDocWindow& window);
    static bool F5Down_();
    // The hover look: drawn at max(o, least), the stored opacity o kept.
    [[nodiscard]] static int32_t Hover_(CElement* self, const C2iVector& point, float least, int32_t inside);
    // The drawing's three resolutions from the indices, and the geometry rebuilt with them; false
    // when the preview screen refused them.
    bool Rebuild_(CDocWindow& window);
    // State (user-data word 2) of a switch; 0 without it.
    static int32_t State_(const CElement* element);
    static void SetState_(CElement* element, int32_t state);

    CElement* m_pDisplayBackground = nullptr;
    CElement* m_pToolsBackground = nullptr;
    CElement* m_pToolsBottom = nullptr;
    CElement* m_pDisplayTop = nullptr;
    CElement* m_pMarkerPen = nullptr;
    CElement* m_pSprayCan = nullptr;
    CElement* m_pMinMax = nullptr;
    CElement* m_pBackgroundSelector = nullptr;
    CElement* m_pNanoEdit = nullptr;
    CElement* m_pPlopRender = nullptr;
    CElement* m_pDepthCue = nullptr;
    CElement* m_pWireShadows = nullptr;
    CElement* m_pHideUnderground = nullptr;
    CElement* m_pWireResolution = nullptr;
    CElement* m_pZoomIn = nullptr;
    CElement* m_pZoomOut = nullptr;
    CElement* m_pPan = nullptr;
    CElement* m_pTimeSelLeft = nullptr;
    CColorPicker* m_pColorPicker = nullptr;
    int32_t m_nLineIndex = 5;
    int32_t m_nResolutionIndexA = 4;
    int32_t m_nResolutionIndexB = 4;
    int32_t m_nDetailLimit = kAutoDetail;
    int32_t m_nBackgroundKind = kFirstPicture;
    uint32_t m_nBackgroundColour = kGrey;
    uint32_t m_nKernelCode = kDefaultCode;
};

// The one display palette, null while there is none.
CDisplayPalette* DisplayPalettePointer();
