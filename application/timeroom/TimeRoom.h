// The time room: the full-screen modal lab that lists the timelines of the scene's animated elements
// (objects, their tracks and animated materials and textures, linked children, the sky and the sun)
// as rows of key marks with extent bars under a time ruler. The palette manager makes the one room
// at start with "timeroom.dat"; the first 'time' sets it up from the tree "time room", every 'time'
// opens it over the current document and "ok" closes it and brings every palette up to date.
// The list is a tree of entries (CTLInfo) read from the document at every rebuild; a fixed stack of
// "bar" rows shows a window onto its visible entries, each row's track holding one "timemarker"
// element per key. Main thread only; element procedures reach the room through g_pTimeRoom.
#pragma once

#include "application/animation/presets/AccelPresetList.h"
#include "application/animation/presets/VelocityPresetFile.h"
#include "application/render/3dRasterParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/timeroom/RepeatPace.h"
#include "application/ui/UIHostCanvas.h"
#include "application/views/3dRaytracePreview.h"
#include "application/views/LineRaster.h"
#include "framework/foundation/2Vector.h"
#include "framework/foundation/2iVector.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/Rect.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/text/FoStyle.h"

#include <cstdint>
#include <memory>

class C3dAnimBase;
class C3dCamera;
class C3dObject;
class CDeleteMarkerAction;
class CDocWindow;
class CImElement;
class CImNavigator;
class CImage;
class CIxImage;
class CMenu;
class CTxElement;
class CUIMessage;
class z3dCAccelEngine;
class z3dCAnimManager;
class z3dCTimelineBase;

// How CTimeRoom::RefreshRows fills the rows again: recount counts the visible timelines anew and
// places the scroll knob (else the first row stays), namesOnly restyles the rows' names and leaves
// their tracks and key marks, and redraw has the timeline area drawn.
struct SRowsRefresh {
    bool redraw = false;
    bool namesOnly = false;
    bool recount = false;
};

// What follows a change of the time shown: update has the preview and the curve follow even
// without live preview, which names the ruler arrow kept in view (1 the current time, 2 the range
// start, 3 its end, 0 none), and time is the time shown (the clock's current time when null).
struct SRoomTimeShown {
    bool update = false;
    int32_t which = 0;
    const double* time = nullptr;
};

// How CTimeRoom::UpdateTimeMarkers moves the ruler arrows: place puts them at their times, redraw
// draws them there at once.
struct SMarkerUpdate {
    bool place = false;
    bool redraw = false;
};

// How CTimeRoom::PlaceRulerArrow puts an arrow on its time: follow scrolls the ruler to keep it in
// view, redraw draws it there at once.
struct SArrowPlacing {
    bool follow = false;
    bool redraw = false;
};

// How a track's new extent is drawn (CTimeRoom::SetTrackExtent): redraw marks the track to be drawn
// again, with partial only the spans that changed.
struct SExtentChange {
    bool partial = false;
    bool redraw = false;
};

class CTimeRoom : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "time room";
    // The element that holds every control, centred on the desktop.
    static constexpr const char* kLayout = "time room layout";
    static constexpr const char* kRow = "bar";
    static constexpr const char* kKeyMark = "timemarker";
    static constexpr int32_t kMarkImages = 1000;
    static constexpr int32_t kIconImages = 905;
    static constexpr int32_t kRowPitch = 20;
    // Key marks and keys this close in time compare equal.
    static constexpr double kSameMarkTime = 0.0001;
    static constexpr uint32_t kTimeDots = 7;
    static constexpr uint32_t kCameraDots = 8;
    static constexpr uint32_t kPresetSlots = 8;
    static constexpr uint32_t kCurveColors = 7;
    // The name styles' colours when the file has no colour list 1: selected, highlighted, dim.
    static constexpr uint32_t kSelectedNameColour = 0xffff00;
    static constexpr uint32_t kHighlightedHeaderColour = 0xff0000;
    static constexpr uint32_t kDimNameColour = 0x222222;
    // The curve area of the velocity editor.
    static constexpr int32_t kCurveWidth = 256;
    static constexpr int32_t kCurveHeight = 144;

    class CTLInfoList;

    // One entry of the list: an element (header entry, no timeline) or one of its timelines.
    struct CTLInfo {
        static constexpr uint32_t kHasTimelines = 0x1;
        static constexpr uint32_t kTimelinesOpen = 0x2;
        static constexpr uint32_t kHasChildren = 0x4;
        static constexpr uint32_t kChildrenOpen = 0x8;

        uint32_t m_flags = 0;
        C3dAnimBase* m_pObject = nullptr;
        z3dCTimelineBase* m_pTimeline = nullptr;
        int32_t m_indent = 0;
        CTLInfo* m_pParent = nullptr;
        uint32_t m_icon = 0xFFFFFFFF;
        int32_t m_channel = -1;
        int32_t m_texSlot = -1;
        int32_t m_row = -1;
        CTLInfoList* m_pTimelines = nullptr; // owned
        CTLInfoList* m_pChildren = nullptr; // owned

        // A copy of entry appended to the timeline list (made when missing, bit 0x1 on the entry and
        // its element); the copy's own timeline entries point back at it and its parent is this
        // entry. The first copy of a marked timeline with more than one key becomes the room's
        // curve entry. 9 when the list cannot be made or grow (the entry is then not listed).
        [[nodiscard]] int32_t AddTimelineChild(const CTLInfo& entry);
        // The same for the child list (bit 0x4); the copy has no parent and is never the curve entry.
        [[nodiscard]] int32_t AddHierarchyChild(const CTLInfo& entry);
        // Bit 0x8 only with a child list, 0x2 only with a timeline list, other bits always; mirrored
        // into the element's animation flags, then down the sub-lists (deep: the children's timeline
        // groups too).
        void SetExpansion(uint32_t bits, bool on, bool deep);
        // Both sub-lists deleted and forgotten.
        void DropLists();
    };

    // A list of entries stored by value; an entry's sub-lists move with it.
    class CTLInfoList : public CDynTable<CTLInfo> {
    public:
        CTLInfoList();
        // RemoveFrom(0), then the table.
        ~CTLInfoList() override;
        CTLInfoList(const CTLInfoList&) = delete;
        CTLInfoList& operator=(const CTLInfoList&) = delete;

        // Appends a copy of entry (which gives its sub-lists away), then points every stored entry's
        // timeline entries back at it, since the copies may have moved; parent becomes the copy's
        // m_pParent. False when the table cannot grow (entry keeps its lists).
        bool AppendEntry(const CTLInfo& entry, CTLInfo* parent);
        // Each entry from index on: its row forgotten, its sub-lists deleted; then the list ends there.
        void RemoveFrom(uint32_t index);
        // The n-th visible entry in visible order (n counted down in place); false past the end.
        bool FindVisible(int32_t& n, CTLInfo*& entry) const;
        // Entries plus, recursively, those of open timeline and child groups.
        int32_t CountVisible() const;
        // The stored entries' timeline entries pointed at them again.
        void RefreshParents();
    };

    // One room per process; m_bValid tells whether it could be built.
    CTimeRoom(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    // Hover and marks released, presets saved, the own camera, stored cameras and the list deleted.
    ~CTimeRoom() override;
    CTimeRoom(const CTimeRoom&) = delete;
    CTimeRoom& operator=(const CTimeRoom&) = delete;
    static CTimeRoom* Instance();

    // Binds the tree "time room", subscribes the heartbeat, makes the own camera and reads the
    // special names; the first error (13 heartbeat, 9 camera).
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // Shown modally and full-screen over the current document; nothing when the canvas is not valid.
    void Open(CElement* opener);
    // Refits the window to the desktop; 0.
    [[nodiscard]] int32_t HandleResume(CPlatformData* data) override;
    // Only while visible: the room's own elements' kind-1 messages and "time room" from other windows
    // go to HandleElementMessage, the rest to the base.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // The command dispatcher: 26 when a branch took the message, 0 when none names it, or the
    // action's error.
    [[nodiscard]] int32_t HandleElementMessage(const CUIMessage& message);
    // The room's keys: 0 when not for the room, 26 when taken, an error, or the base's answer.
    [[nodiscard]] int32_t HandleKeyDown(CPlatformData* data) override;
    // Closing on "ok": 26, or the error of a step that keeps the room open.
    [[nodiscard]] int32_t Close(const CUIMessage& message);
    // Rows made until as many as the timeline area holds at 20 pixels exist or one fails.
    [[nodiscard]] int32_t FillRows();

    // ---- The list model ----
    [[nodiscard]] int32_t RebuildTimelineList(bool redraw);
    [[nodiscard]] int32_t AddObjectEntry(C3dAnimBase* object);
    [[nodiscard]] int32_t AddTimelineEntries(CTLInfo& entry, C3dAnimBase* element);
    [[nodiscard]] int32_t AddHierarchyEntries(C3dObject* object, CTLInfo& entry);
    [[nodiscard]] int32_t AddMaterialChannelEntries(CTLInfo& entry, C3dAnimBase* material);
    [[nodiscard]] int32_t RefreshChannelTextures(CTLInfo& channel, bool& changed);
    [[nodiscard]] int32_t AddTextureTimelines(CTLInfo& texture);
    // A list walked for channel entries; null: the entries the rows show.
    [[nodiscard]] int32_t RefreshTextureLinks(CTLInfoList* list, bool& changed);
    void ChooseIcon(CTLInfo& entry) const;
    void SetExpansionAll(uint32_t bits, bool on);

    // The row of the name text made the curve entry (nothing when it is already); a timeline with
    // fewer than two keys only clears the curve entry.
    void SelectRow(CTxElement* text);
    // The entry made the curve entry without touching its mark or the shown names.
    void SelectEntry(CTLInfo* entry);
    // The curve entry dropped (restyle: its name back to the plain style).
    void ClearRowSelection(bool restyle);

    // ---- Commands and keys ----
    // The preview through the document camera (useDocument) or the own one; with refresh the rows too.
    [[nodiscard]] int32_t SetViewCamera(bool useDocument, bool refresh);
    // Popup menu 222 of "render selection" at the desktop point.
    [[nodiscard]] int32_t ShowOptionsMenu(const C2iVector& at);
    // Both zoom factors of the shown camera times factor, kept within [0.01, 100].
    void ZoomPreview(double factor, double back);
    // Every selected key of the selected timelines between the two interpolation flags.
    void ToggleSelectedKeyFlags();
    // The document's last action undone, or redone when it is undone already; 26.
    [[nodiscard]] int32_t UndoOrRedo();
    // The "time room" refresh another window asks for; with no time change only the preview.
    [[nodiscard]] int32_t RefreshForTime(bool timeChanged);

    // ---- Transport ----
    [[nodiscard]] int32_t GoToRangeStart();
    [[nodiscard]] int32_t GoToEnd();
    [[nodiscard]] int32_t StepForward();
    [[nodiscard]] int32_t StepBack();
    void PreviousKeyIn(const CTLInfo& entry, double& time, bool deep) const;
    void NextKeyIn(const CTLInfo& entry, double& time, bool deep) const;
    [[nodiscard]] int32_t JumpToPreviousKey();
    [[nodiscard]] int32_t JumpToNextKey();
    // stopOnly: a stop only clears the playing switch (the keys).
    [[nodiscard]] int32_t TogglePlay(bool stopOnly);
    // A press on one of the ruler's three arrows (the press's desktop point in m_point2), dragged
    // with the pointer hidden.
    [[nodiscard]] int32_t DragRulerArrow(const CUIMessage& message);

    // ---- List scrolling and row commands ----
    // A page towards the point of the scroll knob element.
    [[nodiscard]] int32_t ScrollPageTowards(const C2iVector& point);
    [[nodiscard]] int32_t DragScrollKnob(const C2iVector& point);
    // One row up (-1) or down (1) while the button stays down.
    [[nodiscard]] int32_t ScrollByRow(int32_t direction, CElement* button);
    [[nodiscard]] int32_t ToggleRowHidden(const CUIMessage& message);
    [[nodiscard]] int32_t ToggleRowGroup(const CUIMessage& message);
    [[nodiscard]] int32_t RowTextCommand(const CUIMessage& message);
    [[nodiscard]] int32_t ShowRowMenu(const C2iVector& at, CTLInfo* entry);
    [[nodiscard]] int32_t ShowTimelineMenu(const C2iVector& at, CTLInfo* entry);
    static void SetRepeatModeUnder(CTLInfo& entry, int32_t mode);
    static void SetHiddenDeep(C3dObject* object, bool hidden);
    [[nodiscard]] static int32_t RowTextProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] static int32_t RowTextClickProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);

    // ---- Time-scale zoom, pan and the ruler ----
    // The zoom the room starts at, and where an Option-click on the slider puts it back.
    static constexpr float kStartSecondsPerPixel = 0.0045f;
    // The zoom from the slider's arrow position; with relayout the ruler and the rows follow.
    [[nodiscard]] int32_t SetZoomPosition(int32_t x, bool relayout);
    // The slider's arrow position that gives the zoom nearest to seconds per pixel.
    int32_t ZoomPositionOf(float secondsPerPixel) const;
    // The arrow put where the present zoom has it.
    void ShowZoomPosition(uint8_t redraw);
    // The drags from the press's desktop point, following the pointer: the slider's arrow stays
    // under it, the ruler and the rows move with it.
    [[nodiscard]] int32_t DragZoomSlider(const C2iVector& pressed);
    [[nodiscard]] int32_t PanDrag(const C2iVector& pressed);
    // The arrow's hot spot (fraction of its width) put on the time.
    void PlaceRulerArrow(CImElement* arrow, double time, double fraction, const SArrowPlacing& placing);
    static int32_t DrawRuler(CElement* self, uint32_t layer, CImage* image);
    // The ruler labels every n-th tick, n the first of 2, 4, 10, 20, 40, 100 ... that leaves the
    // labels (labelWidth pixels at most) kRulerLabelGap pixels apart with ticks spacing apart.
    static constexpr int32_t kRulerLabelGap = 6;
    static constexpr int32_t kRulerLabelTicksMost = 1000000;
    static int32_t RulerLabelTicks(double spacing, int32_t labelWidth);
    static int32_t ButtonHoverProc(CElement* self, const C2iVector& point);
    static int32_t ScaleButtonHoverProc(CElement* self, const C2iVector& point);
    static int32_t ScaleIndicatorHoverProc(CElement* self, const C2iVector& point);
    static int32_t MemoryDotHoverProc(CElement* self, const C2iVector& point);

    // Shows a popup menu at a desktop point: the 1-based position chosen, 0 for none. Tests answer
    // menus through their own tracker (null: the menu's own window).
    using FMenuTracker = int32_t (*)(CMenu& menu, const C2iVector& at, intptr_t window);
    static void SetMenuTracker(FMenuTracker tracker);

    // ---- Rows and key marks ----
    [[nodiscard]] int32_t AddRow();
    [[nodiscard]] int32_t RowTrack(CElement* row, CImElement*& track) const;
    // Every track emptied in row order, then the undo ring cleared.
    [[nodiscard]] int32_t EmptyAllTracks();
    // A negative time is 0; the time stored as a float, the mark moved to its pixel.
    void PlaceKeyMark(CElement* mark, double seconds) const;
    [[nodiscard]] int32_t ResortChangedRows();
    [[nodiscard]] int32_t SetTrackExtent(
        CElement* track, int32_t start, int32_t end, const SExtentChange& change);
    [[nodiscard]] int32_t UpdateRowExtent(CElement* row, const SExtentChange& change);
    [[nodiscard]] int32_t GetKeyMark(CElement* track, CImElement*& mark, bool selected);
    [[nodiscard]] int32_t ReleaseKeyMark(CElement* mark);
    [[nodiscard]] int32_t MakeKeyMarks(CElement* track, z3dCTimelineBase* timeline);
    [[nodiscard]] int32_t EmptyTrack(CElement* track);
    [[nodiscard]] int32_t SetupRow(CElement* row, CTLInfo* entry, int32_t index, bool namesOnly);
    void SetRowNameStyle(z3dCTimelineBase* timeline, CTxElement* text, bool redraw);
    void ResetRowNameStyles();
    [[nodiscard]] int32_t RefreshRows(const SRowsRefresh& refresh);
    [[nodiscard]] int32_t RebuildKeyMarks(bool redraw);
    [[nodiscard]] int32_t UpdateTimeRange(bool redraw);
    void ForgetEntryRow(CTLInfo* entry);
    void RepositionRows();
    // The time shown; markers, preview and curve follow.
    void UpdateAfterTimeChange(const SRoomTimeShown& shown);
    // One frame of the room's own playback; the first error of refreshing the rows.
    [[nodiscard]] int32_t PlaybackStep();
    // The entry a row shows, or null.
    static CTLInfo* RowEntry(CElement* row);
    // A key mark's time in seconds, kept as a 32-bit float in user value 2.
    static float KeyMarkTime(const CElement* mark);
    // The row elements of the timeline area in order.
    uint32_t RowCount() const;
    CElement* Row(uint32_t index) const;

    // The ruler's arrows at their times (which: 1 the current time, 2 the range start, 3 its end,
    // kept in view) and the scrubber line under the current-time arrow.
    void UpdateTimeMarkers(int32_t which, const SMarkerUpdate& update);
    void PlaceScrollKnob();

    // ---- The preview ----
    // setTime: the document evaluated at the clock's time first; drawNow: the preview drawn at once,
    // as while playing.
    struct SPreviewUpdate {
        bool setTime;
        bool drawNow;
    };
    // Nothing while the room is hidden; else the preview brought up to date. 9 when the object table
    // cannot be held, or the evaluation's or the drawing's error.
    int32_t UpdatePreview(SPreviewUpdate update);
    // The scene through m_pViewCamera into the room's picture of "preview screen area"; the
    // drawing's result, 9 when the picture cannot be had.
    [[nodiscard]] int32_t DrawPreview(bool now);
    // The render procedure of "preview screen area": the room's picture.
    static int32_t DrawPreviewArea(CElement* self, uint32_t layer, CImage* image);
    // Opening: every object not hidden in the scene (or hidden only by the window for now, or a
    // camera) shows its room state; restore puts every swapped object's scene state back. 9 when
    // the object table cannot be held.
    int32_t SwapPreviewVisibility(bool restore);
    // The own camera turned (or, with Control, moved over the ground) by a pointer movement.
    void OrbitPreviewCamera(const C2iVector& movement);
    // The drags of the own camera from the press's desktop point (the pan's in m_point2): orbit and
    // pan, Alt setting the pan back to 0; the first error.
    [[nodiscard]] int32_t TrackPreviewOrbit(const C2iVector& pressed);
    [[nodiscard]] int32_t TrackPreviewPan(const CUIMessage& message);
    // The own camera back home, aimed at the middle of the objects' places (the origin without
    // any); 9 when the object table cannot be held.
    [[nodiscard]] int32_t FitPreviewCamera();
    // The scene ray-traced through m_pViewCamera into the room's picture, its terrains prepared first
    // and the camera's zoom left as it was. 9 when the object table, a terrain's elevations or the
    // picture cannot be had, else a terrain's or the render's first error.
    [[nodiscard]] int32_t RenderPreview();
    // The ray trace goes on where a waiting press stopped it (the heartbeat's step); 0 while it runs
    // or has ended, else its error, which ends it.
    [[nodiscard]] int32_t ContinuePreviewRender();

    // ---- The velocity curve editor ----
    // "curve area" drawn for the selected timeline and curve (null: the identity) and put on
    // screen with both scales; 9 when the area's picture cannot be had.
    int32_t RedrawCurve(z3dCAccelEngine* curve);
    // The scales' ticks and the selected timeline's times in seconds over their own backgrounds; they
    // do not follow the zoom.
    void DrawCurveScaleTop();
    void DrawCurveScaleRight();
    // Whether the pixel of the area lies on the curve (the identity without one).
    bool IsOnCurve(const C2iVector& point);
    // The pointer over the area (the heartbeat's): a point's, the curve's or the keys' shape.
    void UpdateCurvePointer();
    // A press in the area at point (its pixels), pressed the press's desktop point: points added,
    // moved, removed and converted, the view panned, zoomed into a box and back; 0, 9 or the first
    // error of a drag.
    [[nodiscard]] int32_t HandleCurvePress(const C2iVector& point, const C2iVector& pressed);
    // The view transform: curve coordinates to the area's pixels and back (clamped to 0..1).
    C2Vector CurveToPixels(float x, float y) const;
    C2Vector PixelsToCurve(const C2iVector& pixel, bool clamp) const;

    // ---- The velocity presets ----
    // The scroll button's press (mode 1 with Alt: the list loaded again as saved): the strip steps
    // on while the button is held; the reload's error.
    [[nodiscard]] int32_t ScrollPresets(int32_t mode);
    // A slot's press: a preset applied to the selected timeline, with alt a user preset deleted, or
    // the curve being edited stored into a free slot; 0, 9 or the list's error.
    [[nodiscard]] int32_t PressPresetSlot(uint32_t slot, bool alt);
    // The entry's thumbnail drawn; 9 without one.
    [[nodiscard]] int32_t DrawPresetThumbnail(const CAccelPreset& entry);
    static int32_t PresetSlotProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);

    // ---- Key selection and editing ----
    // The pair listed unless its timeline is; 9 when the table cannot grow. The key undo step calls
    // it for every timeline it touches.
    [[nodiscard]] int32_t AddSelectedTimeline(C3dAnimBase* object, z3dCTimelineBase* timeline);
    // One mark selected or deselected; withKey: its key in the timeline too, and the pairs kept
    // (6 when a pair to drop is not listed). 9 when a table cannot grow.
    [[nodiscard]] int32_t SelectKeyMark(CElement* mark, bool withKey);
    [[nodiscard]] int32_t DeselectKeyMark(CElement* mark, bool withKey);
    [[nodiscard]] int32_t DeselectAllKeys();
    // The unselected marks whose centres lie strictly inside the desktop rectangle selected.
    [[nodiscard]] int32_t SelectKeyMarksInRect(const CiRect& rect);
    // The band from the desktop start to the pointer while the button is held, drawn over a saved
    // copy of the room's pixels; true when its rectangle (desktop) is at least one pixel each way.
    bool TrackRubberBand(const C2iVector& start, CiRect& rect);
    // The drag of a pressed mark (point in its coordinates; the modifiers of data as at the press):
    // moved, stretched with Alt over several marks, copied with Ctrl, snapping inverted by Shift;
    // 26 or the first error.
    [[nodiscard]] int32_t DragKeyMark(CElement* mark, const C2iVector& point, CPlatformData& data);
    // The selected keys in time order into m_selKeys; 9 when the table cannot grow.
    [[nodiscard]] int32_t CollectSelectedKeys();
    // The selection moved by delta seconds, starting with the pressed mark at markIndex.
    [[nodiscard]] int32_t MoveSelectedKeys(double delta, uint32_t markIndex);
    // The pressed entry of m_selKeys moved by delta seconds, the keys between the first and the last
    // mapped linearly; a side whose end has the pressed key's time keeps its keys.
    [[nodiscard]] int32_t StretchSelectedKeys(double delta, uint32_t entryIndex);
    // The selected keys deleted as one undoable step; a timeline left without keys goes, the list
    // is made again and the curve editor emptied.
    [[nodiscard]] int32_t DeleteSelectedKeys();
    // Whether the element shows entry index of its image list.
    static bool ShowsEntry(const CImElement* element, uint32_t index);
    // The mark's picture of its state and its track's icon.
    static void SetKeyMarkImage(CElement* mark, bool redraw);
    // The value moved to the nearest multiple of the step (half a step away from zero); a step or a
    // remainder below 1e-10 leaves it.
    static double SnapToStep(double value, double step);

    // ---- Memory dots ----
    // A camera dot's press while the own camera is shown: a set dot recalls its camera (cleared
    // with Option, the camera kept), an unset one stores the own camera (left unset when that fails).
    [[nodiscard]] static int32_t CameraDotProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // The own camera copied into slot index, made when empty; 9 when it cannot be made.
    [[nodiscard]] int32_t StoreCamera(uint32_t index);
    // The slot's camera copied into the own camera; an empty slot does nothing.
    [[nodiscard]] int32_t RecallCamera(uint32_t index);
    // A time dot's press: stores, recalls, or with Option clears (an empty dot stays as it is); the
    // click tells which in its first extra word.
    static int32_t TimeDotProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    // "time dot %d" with what its press did: 0 store the current time, 1 clear, 2 recall; 26.
    [[nodiscard]] int32_t TimeDotCommand(uint32_t index, intptr_t option);
    // The current time set to memory index (while playing kept within the working range).
    [[nodiscard]] int32_t RecallTime(uint32_t index);

    // ---- Element procedures ----
    static int32_t PressTrackProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t ArrowTrackProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t OpaqueClickProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t NotifyClickProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t ToggleImageProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t SpaceHoverProc(CElement* self, const C2iVector& point);
    // Return and Escape press "ok" as a click does.
    static int32_t OkKeyProc(CElement* self, CElement*& hit, CPlatformData& data);
    [[nodiscard]] static int32_t TimelineAreaProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    [[nodiscard]] static int32_t RowProc(
        CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data);
    static int32_t DrawTrackBar(CElement* self, uint32_t layer, CImage* image);

    // ---- State, read by the procedures and the tests ----
    uint8_t m_bValid = 0;
    uint8_t m_bListStale = 0;
    uint8_t m_bShowHandles = 0;
    uint8_t m_bCurveLines = 1;
    uint8_t m_bSelectedOnly = 1;
    uint8_t m_bAnimatedOnly = 1;
    uint8_t m_bHierarchy = 1;
    uint8_t m_bTimelinesOpen = 0;
    uint8_t m_bChildrenOpen = 0;
    uint8_t m_bCamWasMarked = 0;
    uint8_t m_bListCamera = 0;
    uint8_t m_bPlaying = 0;
    // A ray trace of the preview is under way (stopped by a waiting press, or going on).
    bool m_bRendering = false;
    uint8_t m_bSnapToFrames = 1;
    uint8_t m_bLivePreview = 1;
    float m_framesPerPixel = 0;
    uint32_t m_iconShift = 0;
    C3dCamera* m_pOwnCamera = nullptr; // owned
    C3dAnimBase* m_pViewCamera = nullptr;
    // The preview's picture, made at the first drawing or render.
    std::unique_ptr<CImage> m_previewImage;
    C3dRaytracePreview m_preview;
    C3dRaytraceParm m_rtParm {1, 1, 6, C3dRaytraceParm::kBspTree};
    C3dRasterParm m_rasterParm;
    double m_openDuration = 0;
    z3dCAnimManager* m_pAnim = nullptr;
    CImVector m_curveColors[kCurveColors];
    CDynTable<CiRect> m_rects {CDynParms(0, 32)};
    int32_t m_firstPresetSlot = -1;
    char m_camName[32] = {};
    char m_sunName[32] = {};
    char m_skyName[32] = {};
    CAccelPresetList m_presets;
    CDynTable<CImElement*> m_presetSlots {CDynParms(0, 32)};
    CDynTable<C3dCamera*> m_cameras {CDynParms(0, 32)}; // entries owned
    uint8_t m_bZoomBoxShown = 0;
    C2iVector m_zoomBoxTopLeft;
    C2iVector m_zoomBoxBottomRight;
    float m_curveZoom = 0.98f;
    float m_curveCentreX = 0.5f;
    // Measured downwards, in units of 1 - y.
    float m_curveCentreY = 0.5f;
    // The views to go back to: each zoom with its centre, pushed and popped as one.
    struct SCurveView {
        float m_zoom = 0.98f;
        float m_centreX = 0.5f;
        float m_centreY = 0.5f;
    };
    CDynTable<SCurveView> m_viewHistory {CDynParms(0, 16)};
    CLineRaster m_lineRaster;
    // The pictures of "curve area" and its scales, shown by the elements, made at the first drawing.
    std::unique_ptr<CImage> m_curveImage;
    std::unique_ptr<CImage> m_curveTopImage;
    std::unique_ptr<CImage> m_curveRightImage;
    // The pointer shape the curve area showed last, 0 for none.
    int32_t m_curvePointer = 0;
    CImElement* m_pPresetScroll = nullptr;
    CImElement* m_pRenderPreviewEl = nullptr;
    CElement* m_pTopControls = nullptr;
    CElement* m_pTopShadow = nullptr;
    CElement* m_pDrawer = nullptr;
    CElement* m_pScaleBar = nullptr;
    CElement* m_pDrawerScrubBar = nullptr;
    CImElement* m_pScaleIndicator = nullptr;
    CElement* m_pTimelineArea = nullptr;
    CElement* m_pScrubberLine = nullptr;
    CTxElement* m_pSmpte = nullptr;
    CTxElement* m_pCurTimelineText = nullptr;
    CTxElement* m_pCurObjectText = nullptr;
    CFoStyle m_scaleFont;
    CFoStyle m_curveScaleFont;
    CFoStyle m_bigBarFontHi;
    CFoStyle m_bigBarFont;
    CFoStyle m_smallBarFont;
    CFoStyle m_smallBarFontSel;
    CFoStyle m_smallBarFontDim;
    CDynTable<CElement*> m_selKeyMarks {CDynParms(0, 32)}; // entries owned
    CDynTable<CImElement*> m_spareKeyMarks {CDynParms(0, 32)}; // entries owned
    CDynTable<CElement*> m_keyMarks {CDynParms(0, 32)}; // entries owned
    CElement* m_pPreviewArea = nullptr;
    CImElement* m_pCurveArea = nullptr;
    CImElement* m_pCurveScaleTop = nullptr;
    CImElement* m_pCurveScaleRight = nullptr;
    CiRect m_curveRect;
    CImElement* m_pScaleImage = nullptr;
    CImElement* m_pScaleSelArrow = nullptr;
    CImElement* m_pScaleArrowLeft = nullptr;
    CImElement* m_pScaleArrowRight = nullptr;
    CElement* m_pDrawerScrubber = nullptr;
    CElement* m_pScrollBar = nullptr;
    CElement* m_pScrollKnob = nullptr;
    CElement* m_pScrollUp = nullptr;
    CElement* m_pScrollDown = nullptr;
    CElement* m_pPan = nullptr;
    CImElement* m_pRenderSelection = nullptr;
    int32_t m_rowHeight = 0;
    int32_t m_nameLeft = 0;
    int32_t m_headerLeft = 0;
    int32_t m_firstRow = 0;
    int32_t m_maxFirstRow = 0;
    int32_t m_scaleArrowW = 0;
    int32_t m_scaleBarW = 0;
    int32_t m_selArrowHalf = 0;
    int32_t m_indicatorArrowW = 0;
    int32_t m_indicatorW = 0;
    int32_t m_indicatorArrowHalf = 0;
    std::unique_ptr<CIxImage> m_images1000;
    std::unique_ptr<CIxImage> m_images905;
    int32_t m_rowsShown = 0;
    int32_t m_rowCount = 0;
    CTLInfoList m_tlInfo;
    CImElement* m_timeDots[kTimeDots] = {};
    CTxElement* m_pSelRowText = nullptr;
    CTLInfo* m_pSelInfo = nullptr;
    z3dCAccelEngine* m_pSelCurve = nullptr;
    uint8_t m_bShareScale = 0;
    uint8_t m_bOwnCamera = 1;
    int32_t m_scrollX = 0;
    CiRect m_scaleRect;
    CiRect m_rowsRect;
    // The (element, timeline) pairs that have selected keys.
    struct STlEntry {
        C3dAnimBase* m_pObject = nullptr;
        z3dCTimelineBase* m_pTimeline = nullptr;
    };
    CDynTable<STlEntry> m_selTimelines {CDynParms(0, 32)};
    // A selected key during a stretch: its timeline (an index into m_selTimelines), which selected
    // key of it (from 1), its scaled time and its mark, when it has one.
    struct SScaleEntry {
        uint32_t m_pair = 0;
        uint32_t m_ordinal = 0;
        double m_time = 0;
        CElement* m_pMark = nullptr;
    };
    CDynTable<SScaleEntry> m_selKeys {CDynParms(0, 32)};
    // A dragged key held past the part of the tracks in view scrolls the view at this pace.
    CRepeatPace m_markScrollPace;

    void SetSecondsPerPixel(float seconds) { m_secondsPerPixel = seconds; }
    float SecondsPerPixel() const { return m_secondsPerPixel; }

private:
    // "drawer 1" and the time read-out: the time dialog asked for through the room's elements.
    [[nodiscard]] int32_t EditTime_();
    // Playing stops and the clock goes to the range's start.
    [[nodiscard]] int32_t StopAtRangeStart_();
    // The element's descendants: how many, and the one at index or null.
    static uint32_t ChildCount_(CElement* element);
    static CElement* ChildAt_(CElement* element, uint32_t index);
    // The element taken out of the table; false when it is not there.
    static bool TakeOut_(CDynTable<CElement*>& table, CElement* element);
    // The clock's time scale, 1 without a clock.
    double TimeScale_() const;
    // Marks by time, those within 0.0001 s of each other equal.
    static bool MarkBefore_(const CElement* a, const CElement* b);
    // The entry of the row whose track holds the mark, or null.
    static CTLInfo* MarkEntry_(const CElement* mark);
    // An edit of the scene: the document changed, its window's next render starts afresh.
    void MarkEdited_() const;
    void ShowMarkTime_(double seconds);
    // m_selKeyMarks in time order (marks 0.0001 s apart in no particular order).
    void SortSelectedMarks_();
    // Shift held now differs from the snapping switch.
    bool Snapping_() const;
    // One frame in seconds, 0 without a clock.
    double FrameStep_() const;
    // The mark at its new time, its old and new places redrawn, its row to be re-sorted.
    void MoveMark_(CElement* mark, double seconds);
    // The scroll that shows every selected mark (the present one when they all are in view).
    int32_t MarksInViewScroll_() const;
    // The view scrolled at m_markScrollPace when a selected mark left the part in view, the rows'
    // extents brought along.
    [[nodiscard]] int32_t FollowMovedMarks_();
    // The copy step of a drag: the selected keys duplicated, the copies selected with marks of their
    // own; pressed becomes its copy.
    [[nodiscard]] int32_t CopySelectedMarks_(CElement*& pressed);
    // Every selected key of every pair recorded in the action (detached copies or not).
    [[nodiscard]] int32_t RecordSelectedKeys_(CDeleteMarkerAction& action, bool detach);
    CDocWindow* Window_() const;
    // The preview's picture, made the size of "preview screen area" at its first use; null when it
    // cannot be made.
    CImage* PreviewImage_();
    // Items 0-2 of text list 1000: the preset folder and files.
    SVelocityPresetFiles PresetFiles_() const;
    // The row's descendant at index, or null.
    static CElement* RowPart_(CElement* row, uint32_t index);
    // The slider's arrow positions beyond its first: its width less the arrow's, at least 1.
    int32_t ZoomRange_() const;
    // The element's icon: 905 has at least one image in a valid room.
    uint32_t IconCount_() const;
    // The own camera made and placed; 9 when it cannot be made.
    [[nodiscard]] int32_t MakeOwnCamera_();
    // The own camera's placement and view values as made.
    void ResetOwnCamera_();
    // Entry n of the special names into name, else the fallback object's name; 6 is no error.
    int32_t ReadSpecialName_(uint32_t n, const C3dAnimBase* fallback, char* name);
    // The row's name in the selected style, its timeline's curve in the curve editor, and the names
    // shown over it; the curve entry is already the row's.
    void MarkSelectedRow_(CTxElement* text, uint8_t update);
    // The curve entry's element and the row's name shown over the curve editor.
    void ShowCurveNames_(const CTxElement* text, uint8_t update);
    // The curve entry dropped: its name back to the plain style, the current texts hidden.
    void ClearCurveEntry_(bool redraw);
    // The sky, then the sun, when present.
    [[nodiscard]] int32_t AddSkyAndSun_();
    // The pixels of the track that the entry's keys span: from the first key to two past the last.
    void KeySpan_(const CTLInfo& entry, int32_t& start, int32_t& end) const;
    // The ruler's markers placed; the rows follow when that scrolled them.
    void FollowTimeMarkers_(int32_t which);
    // The canvas over the whole desktop.
    void FitToDesktop_();
    // Settling after a time change: the texture links refreshed (list null: the rows' entries), the
    // rows when they changed.
    [[nodiscard]] int32_t Settle_(CTLInfoList* list);
    // The row element that holds the message's element (its index in the class string's first byte).
    CElement* MessageRow_(const CUIMessage& message) const;
    // The menu of that number made; null with code set when it cannot be.
    CMenu* LoadMenu_(int32_t number, int32_t& code);
    // The tests' tracker, else the menu's own window.
    static FMenuTracker MenuTracker_();
    // Items 1-4 (repeat modes) and 6 (delete) of the row and timeline menus; 0 for the others.
    [[nodiscard]] int32_t RowMenuChoice_(int32_t item, CTLInfo* entry, bool timelineOnly);
    // The knob picture's height and the vertical range of its origin.
    int32_t KnobPictureHeight_() const;
    int32_t KnobRange_() const;
    // The current time set (auto-key held), shown and settled; 26 or the settling's error.
    [[nodiscard]] int32_t GoTo_(double seconds);
    // A frame step or key jump repeated while the button or the key is held.
    [[nodiscard]] int32_t RepeatStep_(int32_t direction);
    [[nodiscard]] int32_t RepeatJump_(int32_t direction);
    // The curve editor's parts: the area's size, the edited timeline, the area's picture (made the
    // area's size at the first use; null when it cannot be), the view reset, the curve and the
    // marker.
    C2iVector CurveSize_() const;
    z3dCTimelineBase* CurveTimeline_() const;
    CImage* CurveImage_();
    void ResetCurveView_();
    void DrawCurveContent_(CImNavigator& pixels, z3dCTimelineBase& timeline, z3dCAccelEngine* curve);
    void DrawCurveSegments_(CImNavigator& pixels, z3dCAccelEngine& curve);
    void DrawTimeMarker_(CImNavigator& pixels, z3dCTimelineBase& timeline, z3dCAccelEngine* curve);
    // One scale's picture: its ticks and the edited timeline's seconds.
    void DrawCurveScale_(bool top);
    // The first control point within reach of the pixel, -1 for none.
    int32_t CurvePointAt_(const C2iVector& point) const;
    // The press's drags from its desktop point: a point (keeping the offset from its pixel), the pan
    // and the zoom box.
    [[nodiscard]] int32_t DragCurvePoint_(
        int32_t index, const C2iVector& point, const C2iVector& offset, const C2iVector& pressed);
    [[nodiscard]] int32_t PanCurveView_(const C2iVector& pressed);
    [[nodiscard]] int32_t ZoomCurveBox_(const C2iVector& point, const C2iVector& pressed);
    // The strip's parts: the slots' size, the thumbnails of every used entry, a slot's picture (null:
    // nothing), the slots emptied or filled from m_firstPresetSlot, the list loaded with its
    // thumbnails, and a slot's delete and store.
    C2iVector PresetSlotSize_() const;
    [[nodiscard]] int32_t MakePresetThumbnails_();
    void ShowInPresetSlot_(uint32_t slot, CImage* picture);
    void EmptyPresetSlots_();
    void RefillPresetSlots_();
    [[nodiscard]] int32_t LoadPresetList_();
    [[nodiscard]] int32_t DeletePresetIn_(uint32_t slot, uint32_t index);
    [[nodiscard]] int32_t StorePresetIn_(uint32_t slot, uint32_t index);

    float m_secondsPerPixel = kStartSecondsPerPixel;
};

// A text element's own copy of the style (the element owns its style); nothing when it shows that
// one already.
void GiveStyle(CTxElement* text, const CFoStyle& style, uint8_t update);

// The program's one room and its hover and press state.
extern CTimeRoom* g_pTimeRoom;
extern CElement* g_pHotElement;
extern CElement* g_pHotCameraDot;
extern CElement* g_pCurTimeDot;
extern CElement* g_pHotMark;
extern CElement* g_pScaleIndicatorArrow;

// The room's heartbeat: nothing while the room refuses input (a window above it); else playback while
// it plays (its error is returned) and the elements' hover.
int32_t TimeRoomHeartbeat(intptr_t identity, const CCFEntryParms* parms, CCFEntryData* data);
// The hover of a key mark: the mark under the pointer becomes g_pHotMark.
int32_t TimeRoomKeyMarkHover(CElement* self, const C2iVector& point);
