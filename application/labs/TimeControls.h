// The time-line strip that the light editor, the sky lab, the material composer and the terrain
// editor embed: a scrubber over a time line with the animation's duration and working range as bars
// and tick marks of the clock's step unit, the current time as text, transport buttons, seven memory
// dots, a key light and the key and time-option buttons. It keeps no time of its own: it shows and
// changes the document's animation clock, and asks its lab everything about the lab's objects
// through a query callback (the EQuery codes) and tells it of every time change.
//
// The strip is a member of its lab, not a window; its elements live in the lab's tree below the
// group element "time controls" (data/src/common/timecontrols.manifest, which the lab's manifest
// includes). What a lab does with it:
//   1. In SetupElements: SetupFromResource with its canvas, that element and its resources; a
//      non-zero answer ends the lab's set-up.
//   2. Each time it opens: SetCallbacks, g_pStripHost = the lab, UpdateTimeDisplay, SetNanoPreview
//      when it has a preview area, AddAnimated for its objects, UpdateIndicator and UpdateRange.
//   3. HandleMessage first in its HandleUIMessage (a non-zero answer is the lab's answer), and
//      HandleKey after its own keys.
//   4. After changing an animated value itself: Refresh; after other changes of time or animation:
//      UpdateTimeDisplay, UpdateRange and UpdateIndicator; when it closes: ClearAnimated.
// Answers are 0 (not taken or done), 26 (taken) or an error code; a callback's error is passed on
// unchanged and ends the operation that met it. Without a callback every query answers 0. Main
// thread only; drags, button tracking and playback run their own polling loops inside one call.
#pragma once

#include "application/dialogs/NanoMovie.h"
#include "application/ui/KeyCommands.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/iRect.h"

#include <cstdint>

class C3dAnimBase;
class CArgbSurface;
class CElement;
class CImage;
class CImElement;
class CMenu;
class CPlatformData;
class CResourceEnv;
class CTxElement;
class CUIHostCanvas;
class CUIMessage;
class z3dCAnimManager;

class CTimeControls : public CBaseObject {
public:
    // What the strip asks its lab, and what it expects back.
    enum EQuery : int32_t {
        kQueryAddKeys = 0, // key every animated track at the current time; an error
        kQueryDeleteKeys = 1, // delete the keys at the current time (Shift: all); an error
        kQueryAddKeyMenu = 2, // register and name the objects before the add-key menu; non-zero cancels
        kQueryDeleteKeyMenu = 3, // the same before the delete-key menu
        kQueryNextKey = 4, // move the current time to the next key of its objects
        kQueryPreviousKey = 5, // the same to the previous key
        kQueryStopPreview = 6, // stop its own preview work; before playback non-zero cancels it
        kQueryRestartPreview = 7, // restart its preview
        kQueryKeyAtTime = 8, // 26 when one of its objects has a key at the current time
        kQueryMovieStarts = 10, // the preview movie begins to play
        kQueryMovieFrame = 11, // render the preview for the current time; non-zero ends a recording
        kQueryJumped = 12, // the time jumped to the start or the end; non-zero is answered
        kQueryKeyAdded = 13, // a key was added from the add-key menu
        kQueryKeysDeleted = 14, // keys were deleted from the delete-key menu
    };
    // The lab's callbacks. The time-changed callback evaluates the lab's objects at the scaled time
    // (seconds times the clock's time scale) and, with redraw and no valid movie, restarts its
    // preview rendering.
    using FQuery = int32_t (*)(int32_t code);
    using FTimeChanged = int32_t (*)(const double* scaledTime, uint8_t redraw);

    // A registered object and the tracks first to last (both included) of its timeline list.
    struct SBaseEntry {
        C3dAnimBase* m_pEntryObject = nullptr; // not owned
        int32_t m_firstTrack = 0;
        int32_t m_lastTrack = 0;
    };

    static constexpr uint32_t kMemoryDots = 7;
    // Memory-dot actions, the Par0 of a dot's click.
    static constexpr int32_t kStoreDot = 0;
    static constexpr int32_t kClearDot = 1;
    static constexpr int32_t kRecallDot = 2;
    // Seconds per pixel of the time line, and the step of one scale-handle drag message.
    static constexpr float kStartSecondsPerPixel = 0.0045f;
    static constexpr float kMinSecondsPerPixel = 0.0005f;
    static constexpr float kMaxSecondsPerPixel = 0.9f;
    static constexpr double kScaleStep = 0.001;
    // The ticker image: the cleared pixels and the tick columns; no ticks closer than this.
    static constexpr uint32_t kClearedTicks = 0x000000FF;
    static constexpr uint32_t kTickColour = 0x7FFFFFFF;
    static constexpr double kMinTickSpacing = 3;
    // The menu of the key menus' head items, the key commands (0 play, 1 range start, 2 range end).
    static constexpr int32_t kKeyMenuHead = 233;
    static constexpr const char* kKeyCommandsName = "key commands";

    // Empty tables, no callbacks, no elements, the start time scale.
    CTimeControls();
    CTimeControls(const CTimeControls&) = delete;
    CTimeControls& operator=(const CTimeControls&) = delete;
    // The key menus and the head menu deleted; the program-wide values that point into this strip
    // are cleared.
    ~CTimeControls() override;

    // --- Set-up and the lab protocol ---
    // Binds the elements below group, reads menu 233 (none when missing) and the key commands of
    // the resources the strip's elements were set up from (else env), and draws the strip; a second
    // call only refreshes the time display. 16 without lab or group, or the key commands' error.
    [[nodiscard]] int32_t SetupFromResource(
        CUIHostCanvas* lab, CElement* group, CResourceEnv* env, uint8_t wideScale);
    // The lab's element "time controls" moved to the lab's foot at top and set up with the wide
    // scale; 6 when the lab's tree has none.
    [[nodiscard]] int32_t SetupAtFoot(CUIHostCanvas* lab, CResourceEnv* env, int32_t top);
    // A lab's "cancel": the clock's duration (not stretching the keys) and working range set back to
    // the values saved at its opening where they differ; true when something was set back.
    static bool RestoreClockSpan(z3dCAnimManager& clock, double duration, double rangeStart, double rangeEnd);
    void SetCallbacks(FQuery query, FTimeChanged timeChanged);
    // Every message first: 0 not taken, 26 taken, or an error. The time editor's "time controls"
    // and "update items" refresh a set-up strip even while its lab is hidden; any other message to
    // a hidden lab is not taken.
    [[nodiscard]] int32_t HandleMessage(const CUIMessage& message);
    // Character events without Control or Option: the key commands, ',' '.' (the step unit back and
    // forward), '<' '>' (previous and next key). 0 not taken, 26 or an error.
    virtual int32_t HandleKey(CPlatformData* event);
    // The strip brought to the clock's current time: scrolled, the scrubber and the text placed, the
    // lab told (with redraw), the key light and the memory dots shown. The first value is ignored.
    [[nodiscard]] int32_t UpdateTimeDisplay(int32_t ignored, uint8_t redraw);
    // The key light lit when lit is set or the lab has a key at the current time; 0.
    [[nodiscard]] int32_t UpdateIndicator(uint8_t lit);
    // The working range clamped to the animation, the bars and the duration handle laid out; 0.
    [[nodiscard]] int32_t UpdateRange();
    // Query 0 with automatic key-framing on, the key light lit, the bars laid out; query 0's answer.
    [[nodiscard]] int32_t Refresh();
    // The same with query 1, the key light from query 8.
    [[nodiscard]] int32_t DeleteKeys();
    // Empties the table first when asked; a null or invalid object only does that. 0, or 9 when the
    // table cannot grow.
    [[nodiscard]] int32_t AddAnimated(
        C3dAnimBase* object, int32_t firstTrack, int32_t lastTrack, uint8_t clearFirst);
    [[nodiscard]] int32_t ClearAnimated();
    uint32_t AnimatedCount() const { return m_animated.Count(); }
    // Null past the end.
    const SBaseEntry* Animated(uint32_t index) const;
    // The start time scale, the time line refitted; 0.
    [[nodiscard]] int32_t ResetTimeScale();
    // The lab shown the scaled time: the movie's frame while the movie is valid, then the lab's
    // time-changed callback; its error, else 0.
    [[nodiscard]] int32_t ShowLabTime(double scaledTime, uint8_t redraw);
    // The movie holds frames that match the animation; a lab clears it when its preview changed.
    bool MovieValid() const { return m_bMovieValid != 0; }
    void SetMovieValid(bool valid) { m_bMovieValid = valid ? 1 : 0; }
    // A preview area for the movie: its rectangle in the lab's window, the lab's preview image and
    // the surface the frames are drawn on (null: the lab window's, shown after each frame).
    // Without enable only the image is forgotten.
    void SetNanoPreview(
        uint8_t enable, const CiRect& frame, CImage* image = nullptr, CArgbSurface* destination = nullptr);

    // --- The time line ---
    // Scrolls the line minimally so that the time is in view; ticks and bars redrawn when it
    // scrolled or force is set. 0 or UpdateRange's answer.
    [[nodiscard]] int32_t ScrollToTime(double seconds, uint8_t force);
    // Moves the element so that fraction × its width lies over the time (kept on the line).
    [[nodiscard]] int32_t PlaceScrubber(CElement* element, double seconds, double fraction);
    // The tick marks: a column every step of the step unit, none closer than 3 pixels. 0, or 9 when
    // the ticker image cannot be held.
    [[nodiscard]] int32_t DrawTicks(uint8_t redraw);
    // The span recomputed from the scale, the ticks redrawn; 0.
    [[nodiscard]] int32_t FitTimeScale();
    // The scrubber and the text at the current time, scrolled to it; 0.
    [[nodiscard]] int32_t ShowCurrentTime();
    // The current time onto the nearest step when that is nearer than the tolerance (negative: one
    // step); 0.
    [[nodiscard]] int32_t SnapCurrentTime(double tolerance);
    // One message of a scale-handle drag: 0.001 seconds per pixel more or less whatever dx. 26 or
    // the lab's error.
    int32_t DragTimeScale(int32_t dx);
    // A press on the line at the desktop point: Option resets the range, Control moves the nearer
    // end to the current time, otherwise the nearer end follows the pointer while the button is held.
    int32_t EditWorkingRange(const C2iVector& point);
    // Drag steps of the scale handle, the scrubber and the duration handle; 0 for other names.
    int32_t HandleDrag(const CUIMessage& message);

    // --- Transport, memory dots and automatic keys ---
    // A kind 1 message of the strip's group, by the element's name; 0 for other names.
    [[nodiscard]] int32_t HandleClick(const CUIMessage& message);
    // Plays the working range frame by frame, at most at the frame rate, until it ends or input
    // arrives. 0 or the lab's error.
    [[nodiscard]] int32_t Play();
    // To time 0; with tellLab the lab is told. 0 or the lab's error.
    [[nodiscard]] int32_t Stop(uint8_t tellLab);
    // To the working range's start (end) with range set, else to 0 (the duration). 26, the lab's
    // error or its answer to query 12.
    int32_t GoToStart(uint8_t range);
    int32_t GoToEnd(uint8_t range);
    // One step at once, then one every 11 ticks while the button is held: frames, or the lab's keys.
    // 26 or the lab's error.
    int32_t StepBackRepeat();
    int32_t StepForwardRepeat();
    int32_t PreviousKeyRepeat();
    int32_t NextKeyRepeat();
    // The clock's automatic key-framing switch toggled, or set to value; 26.
    int32_t SetAutoKey(uint8_t toggle, uint8_t value);
    // Stores, clears or recalls memory time index. 0, 16 for an index past 6, or the lab's error.
    [[nodiscard]] int32_t MemoryDotAction(int32_t index, int32_t action);
    // The selected memory dot shown plain and deselected.
    void DeselectMemoryDot();
    // The scrubber's look for a scrub made by the lab; query 6's (7's) answer.
    int32_t BeginScrub();
    int32_t EndScrub();

    // --- Key menus, time options and the preview movie ---
    // Shows a menu at a desktop point: the menu the choice was made in and the 1-based position;
    // false when nothing was chosen. Tests answer menus through their own tracker (null: the
    // scrolling menu's own tracking).
    using FMenuTracker = bool (*)(CMenu& menu, CMenu* const* submenus, uint32_t submenuCount,
        const C2iVector& at, intptr_t window, CMenu*& chosen, int32_t& position);
    static void SetMenuTracker(FMenuTracker tracker);
    // A press on "add key" ("del key") at a desktop point: released within 11 ticks it hands the job
    // to the lab (query 0 or 1) and answers that; held, the menu of the lab's objects and tracks
    // (24 when nothing is done). 1 when the menu cannot be made, or the answer of query 2 (3).
    int32_t AddKeyClick(const C2iVector& point);
    int32_t DeleteKeyClick(const C2iVector& point);
    // The add menu: nothing without an object with tracks, one object's head and track items in the
    // top menu itself, else an item per object carrying its submenu. 0 or 9.
    [[nodiscard]] int32_t BuildAddKeyMenu(CMenu* top);
    // The same for the objects with a key at the current time on their registered tracks.
    [[nodiscard]] int32_t BuildDeleteKeyMenu(CMenu* top);
    // One object's items: in menu itself when single is set, else in its own submenu k + 1 kept in
    // the key menus and attached to the top item k + 1. The object joins the menu objects.
    int32_t AddTrackItems(CMenu* menu, int32_t k, const SBaseEntry* entry, uint8_t single);
    // The same with only the tracks that have a key at the current time.
    [[nodiscard]] int32_t AddKeyedTrackItems(CMenu* menu, int32_t k, const SBaseEntry* entry, uint8_t single);
    // Shows a built menu and carries out the choice: 24 when nothing is done, an error of keying
    // (evaluating), else the lab's answer to query 13 (14). Shift at the choice deletes every key.
    [[nodiscard]] int32_t TrackAddKeyMenu(CMenu* top, const C2iVector& point);
    [[nodiscard]] int32_t TrackDeleteKeyMenu(CMenu* top, const C2iVector& point);
    // The command of item index (from 0) of a key submenu, and in object that submenu's index; 0
    // when the menu is not one of the key menus.
    uint32_t MenuChoice(CMenu* chosen, uint32_t index, int32_t& object) const;
    // Deletes the key submenus, empties them and the menu objects.
    void ClearKeyMenus();
    uint32_t KeyMenuCount() const { return m_keyMenus.Count(); }
    uint32_t MenuObjectCount() const { return m_menuObjects.Count(); }
    // The time-options menu at a desktop point: step unit, play mode and time display, and the
    // "edit time" broadcast. 0, or the error of making one of its menus.
    int32_t ShowTimeOptions(const C2iVector& point);

    // One play of the movie: first to last frame, at fps frames a second.
    using SPlayParms = CNanoMovie::SPlayParms;
    // The play command of a lab with a preview area: records the movie when needed and plays it.
    // 26 when the pointer is over "play" afterwards, else 0.
    int32_t PlayWithMovie();
    // Records unless the movie is valid and Shift is up, then plays it once, looped or back and
    // forth; the movie's images released. 0, an error, or the lab's answer to query 11.
    [[nodiscard]] int32_t PlayNanoMovie();
    // Every frame of the working range through query 11 into the movie, unless skip is set or the
    // lab gave no preview area. 0, 27 (input ended it: frame 0 shown), 9 (a frame not kept, told)
    // or the lab's answer; the play mode and the working range as before.
    [[nodiscard]] int32_t RecordNanoMovie(uint8_t skip);
    // The frames at the play rate, the clock following them; the working range as before. 0, 27
    // (input or the loss of the front) or the movie's error.
    [[nodiscard]] int32_t PlayMovieFrames(const SPlayParms& parms, uint8_t showTime);
    // The movie's images released after a recording, and the lab shown the current time; 0 or
    // the release's error.
    int32_t ReleaseNanoMovie();
    const CNanoMovie& Movie() const { return m_movie; }

    // --- State ---
    bool IsSetUp() const { return m_bSetUp != 0; }
    double ViewStart() const { return m_viewStart; }
    double ViewSpan() const { return m_viewSpan; }
    float SecondsPerPixel() const { return m_secondsPerPixel; }
    double DragValue() const { return m_dragValue; }
    double DragPixels() const { return m_dragPixels; }
    const CiRect& GuideRect() const { return m_guideRect; }
    const CKeyCommands& KeyCommands() const { return m_keyCommands; }
    CMenu* KeyMenuHead() const { return m_pKeyMenuHead; }
    CResourceEnv* ResEnv() const { return m_pResEnv; }

    // --- Element procedures ---
    // Press procedures: the element that took the press in hit, the notification's answer.
    // Scrubbing the "scrubber" and "smpte" (messages of kinds 2, 3, 4); a double click broadcasts
    // "edit time" instead.
    static int32_t ScrubberProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // Lit while pressed with the pointer inside; a release inside sends the click.
    static int32_t TransportButtonProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // Store, recall, or with Option clear a stored time; the click's Par0 is the action.
    static int32_t MemoryDotProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // Pointer procedures (the point in the element's coordinates): 26 while the pointer is inside,
    // the element then g_pStripHover with its hover look; user datum 3 set keeps the look out.
    static int32_t HoverGlowProc(CElement* self, const C2iVector& point);
    [[nodiscard]] static int32_t HoverSwapProc(CElement* self, const C2iVector& point);
    static int32_t HoverStopProc(CElement* self, const C2iVector& point);
    // Only over pixels of opacity 200 or more when user datum 0 is 1.
    static int32_t HoverImageProc(CElement* self, const C2iVector& point);
    static int32_t HoverTrackProc(CElement* self, const C2iVector& point);

private:
    // Messages of the scrubber, the duration handle and the scale handle.
    int32_t BeginScrub_();
    [[nodiscard]] int32_t ScrubStep_(int32_t dx);
    int32_t EndScrub_();
    int32_t BeginDurationDrag_(const CUIMessage& message);
    int32_t DurationStep_(int32_t dx);
    int32_t EndDurationDrag_();
    int32_t BeginScaleDrag_();
    int32_t EndScaleDrag_();
    // The play click and key: query 6 may cancel, the scrubber lit while it plays, then query 7.
    [[nodiscard]] int32_t PlayClick_();
    // Both plays: the start, the buttons' looks and automatic keys around run, then the click that
    // stopped it over "stop"; run's answer, in hover the play button's pointer answer.
    [[nodiscard]] int32_t Playback_(int32_t (CTimeControls::*run)(), int32_t& hover);
    int32_t PlayFrames_();
    int32_t RunMovie_();
    [[nodiscard]] int32_t ReleaseMovieImages_();
    // A movie frame into the preview area of the lab's window.
    [[nodiscard]] int32_t BlitMovieFrame_(uint32_t index);
    // The key clicks and their menus.
    [[nodiscard]] int32_t KeyClick_(const C2iVector& point, bool deleting);
    [[nodiscard]] int32_t AddItems_(
        CMenu* menu, int32_t k, const SBaseEntry* entry, uint8_t single, bool keyed);
    // The chosen object (null when none or not valid), the position (-1: an empty menu, not shown)
    // and its item's command.
    C3dAnimBase* TrackKeyMenu_(CMenu* top, const C2iVector& point, int32_t& position, uint32_t& command);
    // The end of a carried-out choice: the lab's answer to the query, the key light, the bars.
    [[nodiscard]] int32_t KeyMenuDone_(int32_t answerQuery);
    // 24; after a menu that was shown the lab comes to the front.
    [[nodiscard]] int32_t NothingChosen_(int32_t position);
    // The repeat of a step button: steps at once, then every 11 ticks while the button is held.
    [[nodiscard]] int32_t StepRepeat_(
        CImElement* button, int32_t (CTimeControls::*step)(), bool lightFromIndicator);
    // One frame back or on, or to the key the host finds (kQueryPreviousKey, kQueryNextKey).
    [[nodiscard]] int32_t StepFrame_(bool forward);
    // To a time on a clock there is, as the start and end buttons do.
    [[nodiscard]] int32_t JumpTo_(double target);
    [[nodiscard]] int32_t GoToKey_(int32_t query);
    int32_t StepBack_();
    int32_t StepForward_();
    int32_t PreviousKey_();
    int32_t NextKey_();
    // ',' and '.': the current frame moved by the frames of the step unit.
    int32_t StepByUnit_(int32_t direction);
    int32_t UnitFrames_() const;
    // Runs a gesture under the two working-range monitors.
    template<typename Gesture> int32_t UnderRangeMonitors_(Gesture gesture);
    // The moving end follows the pointer from the press (a desktop point) until the release.
    int32_t DragWorkingRange_(bool movesStart, const C2iVector& press);

    // A query answered 0 without a callback.
    [[nodiscard]] int32_t Query_(int32_t code) const;
    // "Show the time": scrolled to, the scrubber placed, the text shown.
    void ShowTime_();
    // The key light from query 8.
    void UpdateKeyLight_();
    void SetKeyLight_(bool lit);
    void ShowText_(const char* text);
    // The clock's frame rate for the strip's frame arithmetic, at least 1.
    double FrameRate_() const;
    // The x of a time on the line, untruncated.
    double Pixel_(double seconds) const { return (seconds - m_viewStart) / double(m_secondsPerPixel); }
    // Drops the program-wide values that point at the strip's lab.
    void ForgetLab_();

    // The document's clock, null without a document window.
    static z3dCAnimManager* Clock_();
    static CImElement* AsImage_(CElement* element);
    // The pointer in the element's coordinates.
    static C2iVector PointerIn_(const CElement* element);
    // Null elements and elements without pictures are left alone.
    static void SetOpacity_(CElement* element, float opacity, bool redraw);
    static void ShowImage_(CElement* element, uint32_t index, bool redraw);
    static void SetListIndex_(CElement* element, uint32_t index);

    CResourceEnv* m_pResEnv = nullptr;
    uint8_t m_bSetUp = 0;
    uint8_t m_bNanoPreview = 0;
    CDynTable<SBaseEntry> m_animated {CDynParms(0, 32)};
    CDynTable<CMenu*> m_keyMenus {CDynParms(0, 32)}; // entries owned
    CDynTable<C3dAnimBase*> m_menuObjects {CDynParms(0, 32)};
    CMenu* m_pKeyMenuHead = nullptr; // owned
    CNanoMovie m_movie;
    CArgbSurface* m_pBlitDestination = nullptr; // the lab's, else null
    uint8_t m_bMovieValid = 0;
    uint8_t m_bMovieOpen = 0;
    CImage* m_pFrameImage = nullptr;
    CKeyCommands m_keyCommands;
    FQuery m_pfnQuery = nullptr;
    FTimeChanged m_pfnTimeChanged = nullptr;
    CElement* m_pGuideline = nullptr;
    CImElement* m_pScrubber = nullptr;
    CImElement* m_pAutoKey = nullptr;
    CImElement* m_pPlay = nullptr;
    CImElement* m_pStop = nullptr;
    CImElement* m_pKeyLight = nullptr;
    CImElement* m_pPrev = nullptr;
    CImElement* m_pNext = nullptr;
    CImElement* m_memoryDots[kMemoryDots] = {};
    CTxElement* m_pTimeText = nullptr;
    CImElement* m_pTimeOptions = nullptr;
    CImElement* m_pScaleHandle = nullptr;
    CImElement* m_pAddKey = nullptr;
    CImElement* m_pDelKey = nullptr;
    CImElement* m_pDurationCap = nullptr;
    CElement* m_pWorkingBar = nullptr;
    CElement* m_pRecordedBar = nullptr;
    CImElement* m_pTickerArea = nullptr;
    double m_viewStart = 0;
    double m_viewSpan = 0;
    // Pixels of a frame drag not yet turned into whole frames.
    double m_dragPixels = 0;
    C2iVector m_pressPoint;
    float m_secondsPerPixel = kStartSecondsPerPixel;
    double m_dragValue = 0;
    CiRect m_guideRect;
    // The lab the strip was set up in.
    CUIHostCanvas* m_pLab = nullptr;
};

// Program-wide values shared by every strip (one lab is in use at a time).
// The lab canvas of the strip in use: set by SetupFromResource and by each lab when it opens.
extern CUIHostCanvas* g_pStripHost;
// The memory dot shown as selected, and the strip element showing hover feedback; none or null.
extern CElement* g_pStripMemoryDot;
extern CElement* g_pStripHover;
// The automatic key-framing switch at a scrubber press, the scale handle's opacity at its press.
extern uint8_t g_stripSavedAutoKey;
extern float g_stripSavedScaleOpacity;

// The time palette brought up to date with the clock; 0.
[[nodiscard]] int32_t UpdateTimePalette();
