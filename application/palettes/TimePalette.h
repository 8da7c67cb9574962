// The bar under the document window that drives the document's animation clock: the time guide with
// the scrubber, the working range, the animation's end cap, tick marks and the zoom handle, and two
// pages of buttons (the time page: VCR buttons, memory dots and key buttons; the selection page:
// type buttons, stepping buttons and solo). Every interactive time change runs between
// BeginTimeChange and EndTimeChange and becomes one undo step. There is one instance, reached
// through TimePalettePointer() from its construction to its destruction. Main thread only.
#pragma once

#include "application/ui/KeyCommands.h"
#include "application/ui/UIHostCanvas.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/iRect.h"

#include <cstdint>
#include <vector>

class C3dAnimBase;
class C3dCamera;
class C3dObject;
class CCoMenu;
class CDocWindow;
class CImElement;
class CMenu;
class CTimeChangeAction;
class CTxElement;
class z3dCAnimManager;

// What CTimePalette::Refresh draws besides the palette's own state. redraw draws the guide and the
// time code at once (else the palette is only marked to be drawn); the scene is shown at the time
// when the document keys automatically or with force, the window marked changed with redrawWindow
// and its view redrawn with redrawView.
// How CTimePalette::ShowCurrentTime shows the scene at the current time: evaluated (evaluate), the
// window marked changed and its view redrawn (redrawWindow, redrawView), and the key indicator
// updated, snapping the clock onto a near key unless keepKey. The defaults are the whole of it.
struct STimeShown {
    bool redrawWindow = true;
    bool evaluate = true;
    bool redrawView = true;
    bool keepKey = false;
};

// How CTimePalette::UpdateKeyIndicator lights "key": drawn at once with redraw, and with snap the
// clock moved onto a key within the timelines' tolerance.
struct SKeyIndicator {
    bool redraw = true;
    bool snap = true;
};

struct STimeRefresh {
    bool redrawWindow = false;
    bool redraw = false;
    bool force = false;
    bool redrawView = false;
};

// How CTimePalette::EndTimeChange shows the scene after the change: as STimeShown does (the window
// marked changed, evaluated, the view redrawn) and with notify the other palettes told. The
// defaults are the whole of it.
struct STimeChangeEnd {
    bool redrawWindow = true;
    bool evaluate = true;
    bool redrawView = true;
    bool notify = true;
};

// How CTimePalette::ScrollToTime scrolls the guide: redraw draws it when it moved, force draws it
// even when it did not.
struct SGuideScroll {
    bool redraw = false;
    bool force = false;
};

// The solo switch of CTimePalette::SetSoloMode: on or off, the views redrawn with redraw.
struct SSoloMode {
    bool on = false;
    bool redraw = false;
};

// How CTimePalette::FillKindMenu fills a kind menu: separator puts a line before the objects,
// stones lists the stones (else they are left out).
struct SKindMenuFill {
    bool separator = false;
    bool stones = false;
};

// The tracks a key popup's submenu lists (CTimePalette::AttachTracks_): with keyed only those
// whose timeline has a key at the current time, with all every existing timeline.
struct STrackSubmenu {
    bool keyed = false;
    bool all = false;
};

class CTimePalette : public CUIHostCanvas {
public:
    static constexpr uint32_t kMemoryDots = 7;
    static constexpr float kStartSecondsPerPixel = 0.0045f;
    static constexpr float kMinSecondsPerPixel = 0.0005f;
    static constexpr float kMaxSecondsPerPixel = 0.9f;
    // The tick colour (alpha 127, white) and the cleared tick image.
    static constexpr uint32_t kTickColour = 0x7FFFFFFF;
    static constexpr uint32_t kClearedTicks = 0x000000FF;
    static constexpr int32_t kOptionsMenu = 232;
    static constexpr int32_t kFamilyMenu = 1351;
    // The popups and their submenus.
    static constexpr int32_t kDisplayMenu = 228;
    static constexpr int32_t kStepMenu = 229;
    static constexpr int32_t kMeshesMenu = 230;
    static constexpr int32_t kGroupsMenu = 231;
    static constexpr int32_t kPathsMenu = 233;
    static constexpr int32_t kPlayModeMenu = 234;
    static constexpr int32_t kSelectionOptionsMenu = 1350;
    static constexpr int32_t kTimeOptionsMenu = 1354;
    static constexpr int32_t kKindMenu = 1355;
    static constexpr int32_t kKeyMenu = 1356;
    static constexpr int32_t kPreviewMenu = 1357;
    // A type popup lists at most this many objects.
    static constexpr uint32_t kKindMenuObjects = 500;
    // Memory-dot actions.
    static constexpr int32_t kStoreDot = 0;
    static constexpr int32_t kClearDot = 1;
    static constexpr int32_t kGoToDot = 2;
    // Bits of the document window's movie-preview options.
    static constexpr uint32_t kPreviewStory = 0x1;
    static constexpr uint32_t kPreviewAutoPlay = 0x2;
    static constexpr uint32_t kPreviewFrameBorder = 0x4;
    static constexpr uint32_t kPreviewPlayMode = 0x10;
    static constexpr uint32_t kPreviewFrameShadow = 0x20;
    static constexpr uint32_t kPreviewLines = 0x80;
    static constexpr uint32_t kPreviewPages = 0x100;
    static constexpr const char* kAllKeysDeleted = "All keyframes on all objects were deleted.";

    // Shows a menu at a desktop point: the menu the choice was made in (the menu itself or one of
    // its submenus) and the 1-based position; false when nothing was chosen. Tests answer menus
    // through their own tracker.
    using FMenuTracker = bool (*)(CMenu& menu, CMenu* const* submenus, uint32_t submenuCount,
        const C2iVector& at, intptr_t window, CMenu*& chosen, int32_t& position);
    static void SetMenuTracker(FMenuTracker tracker);

    CTimePalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    CTimePalette(const CTimePalette&) = delete;
    CTimePalette& operator=(const CTimePalette&) = delete;
    // Stores the remembered settings first.
    ~CTimePalette() override;

    // The tree "time palette" bound, the menus made, the settings restored, the heartbeat
    // subscribed, the pages shown and the key commands loaded; 0 or the first error.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // Character messages only; 26 when taken.
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;
    int32_t HandlePress(const CUIMessage& message);
    // The hover help; the heartbeat subscriber calls it.
    [[nodiscard]] int32_t OnHeartbeat();
    // "display top" of the other canvas's tree; 0.
    int32_t BindDisplayTop(CUIHostCanvas* canvas);

    // --- Current time and the time guide (TimePaletteGuide.cpp) ---
    // Moves the element so that the point at anchor × its width lies on the time's guide pixel.
    [[nodiscard]] int32_t PlaceAtTime(CElement* element, double time, double anchor, bool redraw);
    // 9 when the undo action cannot be made.
    [[nodiscard]] int32_t BeginTimeChange();
    // The scene at the current time, as shown says. 9 when the render image cannot be held, else
    // the evaluation's error.
    [[nodiscard]] int32_t ShowCurrentTime(const STimeShown& shown = {});
    // The pending undo step pushed, the scene shown; the push's or the showing's error.
    [[nodiscard]] int32_t EndTimeChange(const STimeChangeEnd& end = {});
    // The current time onto the nearest step multiple when no further than tolerance (below 0: any
    // distance), then scrolled to, the scrubber and the time text shown; 0.
    int32_t SnapToStep(double tolerance);
    // One move of the zoom handle: 0.001 s per pixel more or less whatever dx; 26 or the
    // evaluation's error.
    [[nodiscard]] int32_t ZoomGuide(int32_t dx);
    // Drag moves of "scale right", "scrubber" and "guide working cap right"; 0 for other names.
    int32_t HandleDrag(const CUIMessage& message);
    // A press on the guide line at the desktop point: the working range set or dragged.
    int32_t TrackGuidePress(const C2iVector& point);
    // The guide's pieces fitted between its caps, the tick image resized; 0.
    [[nodiscard]] int32_t LayoutGuide();
    // After a change of the palette's width: the guide laid out again, scrolled to keep the
    // current time in view, its bars and the scrubber placed on it; 0.
    [[nodiscard]] int32_t LayoutForWidth();

    // --- Layout, refresh and the remembered settings (TimePaletteLayout.cpp) ---
    [[nodiscard]] int32_t ArrangeElements(bool redraw);
    void UpdateVisibleSpan();
    // Scrolls the guide so that the time is in view; draws only when it moved (or force).
    [[nodiscard]] int32_t ScrollToTime(double time, const SGuideScroll& scroll);
    // 9 when the tick image cannot be held (left cleared).
    [[nodiscard]] int32_t DrawTickMarks(bool invalidate);
    // "key" lit when something relevant has a key at the current time, as indicator says.
    [[nodiscard]] int32_t UpdateKeyIndicator(const SKeyIndicator& indicator = {});
    [[nodiscard]] int32_t Refresh(const STimeRefresh& refresh = {});
    [[nodiscard]] int32_t GoToTime(int32_t frame, bool showKey);
    [[nodiscard]] int32_t TogglePage();
    [[nodiscard]] int32_t ResetPages();
    [[nodiscard]] int32_t BeginProgress();
    [[nodiscard]] int32_t EndProgress();
    // The text of the progress bar's line (null: empty), drawn at once.
    void SetProgressText(const char* text);
    CTxElement* ProgressText() const { return m_pProgress; }
    [[nodiscard]] int32_t SetSoloMode(const SSoloMode& solo);
    // Restoring (and the block's restore switch 1): the remembered values taken; otherwise stored.
    [[nodiscard]] int32_t ExchangePreferences(bool restore);

    // --- Selection stepping, VCR commands, memory dots and keys (TimePaletteCommands.cpp) ---
    // The four stepping buttons by name, in the palette's stepping mode; 26, 1 without a document
    // window, or the selector's error.
    int32_t StepSelection(const char* name);
    int32_t ToggleSolo();
    // To the working range's start (end) with fromKey, else to 0 (the duration); one undo step.
    int32_t GoToStart(bool fromKey);
    int32_t GoToEnd(bool fromKey);
    // Frame by frame while the button is held; one undo step.
    int32_t StepBackWhileHeld();
    int32_t StepForwardWhileHeld();
    // To the nearest key before (after) the current time of what is selected, or of the camera,
    // sky and sun; one undo step.
    int32_t GoToPreviousKey();
    int32_t GoToNextKey();
    // Real-time playback of the working range until it ends or input arrives; the shown movie
    // preview plays its frames, and over a rendered image the make-movie dialog opens instead.
    [[nodiscard]] int32_t Play();
    [[nodiscard]] int32_t GoToZero(bool evaluate);
    // Stores, clears or goes to a memory dot's time; 0 or the showing's error.
    [[nodiscard]] int32_t UseMemoryDot(uint32_t index, int32_t action);
    [[nodiscard]] int32_t ShowTimeOptionsMenu(const C2iVector& point);
    int32_t AddKeysAtCurrentTime();

    // --- Selection popups (TimePalettePopups.cpp) ---
    // A press on a type button: its click or its popup; 0 (also for a name of no type).
    int32_t HandleSelectByType(const C2iVector& point, const char* name);
    [[nodiscard]] int32_t ShowKindMenu(
        const C2iVector& point, uint32_t family, uint32_t kind, const char* name, bool stones);
    // The visible objects of the kind appended in natural order, objects their side table (an
    // item's command is its index there + 1); 0, 1 when none matched, 9 on memory failure.
    [[nodiscard]] int32_t FillKindMenu(CMenu* menu, std::vector<C3dObject*>& objects, uint32_t family,
        uint32_t kind, const SKindMenuFill& fill);
    // 0 something selected, 1 a click, 24 nothing chosen, or an error.
    [[nodiscard]] int32_t TrackKindMenu(CMenu* menu, const std::vector<C3dObject*>& objects, uint32_t family,
        uint32_t kind, const C2iVector& point, bool stones);
    [[nodiscard]] int32_t FlashCategoryButton(int32_t index);
    int32_t ShowSelectionOptionsMenu(const C2iVector& point);
    [[nodiscard]] int32_t ShowFamiliesMenu(const C2iVector& point);
    [[nodiscard]] int32_t BuildFamilyMenu();

    // --- Key popups and key deletion (TimePaletteKeyPopups.cpp) ---
    int32_t HandleAddKey(const C2iVector& point, const char* name);
    int32_t HandleDeleteKey(const C2iVector& point, const char* name);
    [[nodiscard]] int32_t BuildAddKeyMenu(CMenu* popup);
    [[nodiscard]] int32_t BuildDeleteKeyMenu(CMenu* popup, bool shiftAtPress);
    // Submenus under the popup's item at index + 1: tracks first to last (command: the track), or
    // the tracks with a key at the current time (all: every existing one).
    [[nodiscard]] int32_t AttachTrackSubmenu(
        CMenu* popup, int32_t index, C3dAnimBase* item, int32_t first, int32_t last);
    [[nodiscard]] int32_t AttachKeyedTrackSubmenu(CMenu* popup, int32_t index, C3dAnimBase* item, bool all);
    int32_t TrackAddKeyMenu(CMenu* popup, const C2iVector& point);
    [[nodiscard]] int32_t TrackDeleteKeyMenu(CMenu* popup, const C2iVector& point, bool shiftAtPress);
    // The command at a 0-based position of the key submenu chosen and that submenu's index in the
    // tables; 0 when it is none of them or the position lies past its end.
    uint32_t SubmenuItemCommand(CMenu* chosen, uint32_t position, int32_t& index);
    [[nodiscard]] int32_t DeleteKeysAtCurrentTime();
    // 1 for a click, 0 after the options menu, or an error.
    [[nodiscard]] int32_t TrackPreviewButton(const C2iVector& point, bool waitForClick);
    uint32_t KeyMenuCount() const { return m_keyMenus.Count(); }

    // Element routines.
    static int32_t MemoryDotPress(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t TrackTimeButton(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t TrackFlashButton(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t ScrubberPress(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] static int32_t HoverFade(CElement* self, const C2iVector& point);
    static int32_t HoverOverlay(CElement* self, const C2iVector& point);
    // "auto key" while playback runs.
    [[nodiscard]] static int32_t HoverSwap(CElement* self, const C2iVector& point);
    static int32_t HoverTrack(CElement* self, const C2iVector& point);
    static int32_t HoverRollOver(CElement* self, const C2iVector& point);
    // The element's overlay: the opacity its lit looks are drawn at over its plain look.
    static float Overlay(const CElement* element);
    static void SetOverlay(CElement* element, float opacity, bool redraw);
    // The entry of its image list the element shows, 0 without one; an entry shown.
    static uint32_t ImageIndex(const CElement* element);
    static void ShowImage(CElement* element, uint32_t index, bool redraw);

    // State.
    double ScrollTime() const { return m_dScrollTime; }
    double VisibleSpan() const { return m_dVisibleSpan; }
    float SecondsPerPixel() const { return m_fSecondsPerPixel; }
    void SetSecondsPerPixel(float seconds) { m_fSecondsPerPixel = seconds; }
    double DragTime() const { return m_dDragTime; }
    const CiRect& GuideRect() const { return m_rGuide; }
    bool SelectionPage() const { return m_bSelectionPage != 0; }
    bool ObjectStepping() const { return m_bObjectStepping != 0; }
    void SetObjectStepping(bool on) { m_bObjectStepping = on ? 1 : 0; }
    bool Solo() const { return m_bSolo != 0; }
    const CKeyCommands& KeyCommands() const { return m_keyCommands; }
    CTimeChangeAction* PendingTimeChange() const { return m_pPendingTimeChange; }
    CMenu* OptionsMenu() const { return m_pOptionsMenu; }
    CCoMenu* FamilyMenu() const { return m_pFamilyMenu; }
    CElement* DisplayTop() const { return m_pDisplayTop; }
    CImElement* Scrubber() const { return m_pScrubber; }
    CImElement* Key() const { return m_pKey; }
    CImElement* MemoryDot(uint32_t index) const
    {
        return index < kMemoryDots ? m_apMemoryDots[index] : nullptr;
    }
    CImElement* TickerMark() const { return m_pTickerMark; }
    CElement* GuideLine() const { return m_pGuideLine; }
    CElement* GuideRecorded() const { return m_pGuideRecorded; }
    CElement* GuideWorking() const { return m_pGuideWorking; }
    CElement* GuideCap() const { return m_pGuideWorkingCapRight; }
    CElement* Find(const char* name) const;

private:
    CDocWindow* Window_() const;
    z3dCAnimManager* Clock_() const;
    // Time pixel relative to the guide line's left edge, untruncated.
    double Pixel_(double time) const { return (time - m_dScrollTime) / m_fSecondsPerPixel; }
    void ShowCurrentTimeText_(bool redraw);
    void ShowTimeText_(double time, bool redraw);
    // The scrubber placed at the current time (after scrolling to it).
    void FollowCurrentTime_(bool redraw);
    // The stepping of "," and ".": frames of the step unit.
    int32_t StepFrames_() const;
    int32_t StepBy_(int32_t frames);
    [[nodiscard]] int32_t ScrubMove_(int32_t dx);
    int32_t DurationMove_(int32_t dx);
    // The guide drag of a range side after a press.
    void DragRangeSide_(bool startSide, const C2iVector& pressed);
    void ShowPages_();
    void MovieStale_();
    void BroadcastHelp_(const char* name);
    bool SubscribeHeartbeat_();
    // The elements the scene-evaluation speed-up and the window's flags concern.
    static void SetSkipSky_(bool on);
    // The scene's perspective camera, and whether the view looks through it.
    C3dCamera* MainCamera_() const;
    bool ThroughMainCamera_() const;
    // The routing of the two pages' buttons; the base handler's answer for other names.
    [[nodiscard]] int32_t HandleSelectionPagePress_(const CUIMessage& message);
    [[nodiscard]] int32_t HandleTimePagePress_(const CUIMessage& message);
    // "preview button": tracks the press; a click shows the movie preview, or ends the one shown.
    int32_t PreviewButtonPressed_(const CUIMessage& message);
    // The common finish of a time jump, and the notice to the other palettes.
    int32_t ShowNewTime_();
    void NotifyTimeChanged_();
    // The key time search of the previous- and next-key commands.
    double FindKeyTime_(bool before) const;
    [[nodiscard]] int32_t GoToKey_(bool before);
    [[nodiscard]] int32_t StepWhileHeld_(bool back);
    [[nodiscard]] int32_t GoToEnd_(bool end, bool fromKey);
    // After playback: the hover look of "play" again, and a click waiting over "auto key" taken.
    void AfterPlayback_();
    // The menu of that number from the palette's resources (null with code when it cannot be made).
    CMenu* LoadMenu_(int32_t number, int32_t& code);
    bool TrackMenu_(CMenu& menu, CMenu* const* submenus, uint32_t count, const C2iVector& point,
        CMenu*& chosen, int32_t& position);
    // Deletes every key submenu and empties both tables.
    void ClearKeyMenus_();
    [[nodiscard]] int32_t HandleKeyPopup_(const C2iVector& point, const char* name, bool deleting);
    // A key popup tracked: the item of the submenu chosen in (null for none), the position and
    // the command there.
    C3dAnimBase* TrackKeyPopup_(CMenu* popup, const C2iVector& point, int32_t& position, uint32_t& track);
    // The track submenus of both popups: the named tracks first to last, or as tracks says.
    [[nodiscard]] int32_t AttachTracks_(CMenu* popup, int32_t index, C3dAnimBase* item, int32_t first,
        int32_t last, const STrackSubmenu& tracks);
    // The element of that name in a container lit while its popup is open; its former opacity.
    float LightElement_(CElement* container, const char* name, CElement*& element);

    CElement* m_pProgressContainer = nullptr;
    CTxElement* m_pProgress = nullptr;
    CElement* m_pPaletteContainer = nullptr;
    CElement* m_pTimeGuide = nullptr;
    CElement* m_pTimeControls = nullptr;
    CElement* m_pKeyControls = nullptr;
    CElement* m_pSelectionContainer = nullptr;
    CElement* m_pVcrContainer = nullptr;
    CElement* m_pBackgroundBlank = nullptr;
    CElement* m_pPageFlip = nullptr;
    CElement* m_pSelLeft = nullptr;
    CElement* m_pSelRight = nullptr;
    CImElement* m_pScrubber = nullptr;
    int32_t m_nScrubberHalfWidth = 0;
    CiRect m_rGuide;
    CImElement* m_apMemoryDots[kMemoryDots] = {};
    CImElement* m_pPlay = nullptr;
    CElement* m_pPreviewButton = nullptr;
    CImElement* m_pKey = nullptr;
    CElement* m_pTimeOptions = nullptr;
    CElement* m_pPrev = nullptr;
    CElement* m_pNext = nullptr;
    CImElement* m_pAutoKey = nullptr;
    CElement* m_pGuideLine = nullptr;
    CElement* m_pGuideWorkingCapRight = nullptr;
    CElement* m_pGuideWorking = nullptr;
    CElement* m_pGuideRecorded = nullptr;
    CImElement* m_pTickerMark = nullptr;
    CElement* m_pGuideBackLeft = nullptr;
    CElement* m_pGuideBackFill = nullptr;
    CElement* m_pGuideBackRight = nullptr;
    CElement* m_pScaleRight = nullptr;
    CElement* m_pDisplayTop = nullptr;
    double m_dScrollTime = 0;
    double m_dVisibleSpan = 0;
    CDynTable<CMenu*> m_keyMenus {CDynParms(0, 32)};
    CDynTable<C3dAnimBase*> m_keyMenuItems {CDynParms(0, 32)};
    // Pixels of a frame drag not yet turned into whole frames.
    double m_dDragPixels = 0;
    CElement* m_pSoloMode = nullptr;
    CElement* m_pSelFamilies = nullptr;
    CElement* m_pSelPalOptions = nullptr;
    CCoMenu* m_pFamilyMenu = nullptr; // owned
    CMenu* m_pOptionsMenu = nullptr; // owned
    uint8_t m_bObjectStepping = 0;
    uint8_t m_bSolo = 0;
    uint8_t m_bSelectionPage = 1;
    float m_fSecondsPerPixel = kStartSecondsPerPixel;
    double m_dDragTime = 0;
    CTimeChangeAction* m_pPendingTimeChange = nullptr; // owned
    C2iVector m_ptGuideDragStart;
    CKeyCommands m_keyCommands;
    // Remembered through a drag: the zoom handle's overlay and the automatic-key flag.
    float m_fZoomOpacity = 0;
    bool m_bDragAutoKey = false;
    bool m_heartbeatSubscribed = false;
    uint32_t m_lastBeat = 0;
    CElement* m_pHelpShown = nullptr;
};

// The one time palette, null while there is none.
CTimePalette* TimePalettePointer();
// The element of the time palette that shows its hover look, and the lit memory dot.
CElement* HoveredTimeElement();
void SetHoveredTimeElement(CElement* element);
CElement* LitMemoryDot();
void SetLitMemoryDot(CElement* element);
// A popup's choice of an object: selected alone, or with Shift (held now or at the press) added
// to or removed from the selection. 0.
[[nodiscard]] int32_t ToggleObjectSelection(C3dObject* object, bool shiftAtPress);
// The command of the item at a 0-based position; 0 past the end or without a menu.
uint32_t MenuItemCommand(CMenu* menu, uint32_t position);
