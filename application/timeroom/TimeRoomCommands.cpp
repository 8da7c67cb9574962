// The time room's commands: the dispatcher of its elements' messages, its keys, the options menu,
// the switch between the document camera and the own camera, the preview zoom and undo.
#include "application/animation/engine/AutoKeyOn.h"
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCKeyframeBase.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/editing/undo/UndoManager.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/timeroom/TimeRoom.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuTracking.h"
#include "application/ui/NameIs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"
#include "framework/windowing/application/PlatformData.h"

#include <cstdio>

namespace {

constexpr int32_t kOptionsMenu = 222;
// The preview camera's zoom factors stay within these.
constexpr double kMinPreviewZoom = 0.01;
constexpr double kMaxPreviewZoom = 100;
// Zooming in multiplies the camera's zoom by less than one, so in ZoomPreview smaller factors are
// the closer view and kMinPreviewZoom is the limit that zooming in runs into.
constexpr double kZoomIn = 0.6666667;
constexpr double kZoomOut = 1.5;
// The camera mark the room sets on the document camera while the own camera is shown, and the
// animation flag it clears meanwhile.
constexpr uint32_t kCameraHidden = 0x4;
constexpr uint32_t kCameraAnimFlag = 0x10;
// Key codes of the room's table.
constexpr uint32_t kPageUp = 33;
constexpr uint32_t kPageDown = 34;
constexpr uint32_t kEnd = 35;
constexpr uint32_t kHome = 36;
constexpr uint32_t kUp = 38;
constexpr uint32_t kDown = 40;
constexpr uint32_t kSystemKey = 91;
constexpr uint32_t kMenuKey = 93;
constexpr uint32_t kComma = 188;
constexpr uint32_t kPeriod = 190;
constexpr uint32_t kBackspace = 8;
// The document clock's display mode the 'd' key chooses.
constexpr int32_t kDisplayModeKey = 2;

// One tracker serves all rooms. Null stands for the built-in TrackRoomMenu, so
// SetMenuTracker(nullptr) brings the default back.
CTimeRoom::FMenuTracker gRoomTracker = nullptr;

// Returns the position of the chosen item, or 0 if TrackAt reports no choice. ShowOptionsMenu has
// no case for 0, so a dismissed menu falls to its default branch and changes nothing. The command
// and the submenu flag are only there because TrackAt needs somewhere to put them.
int32_t TrackRoomMenu(CMenu& menu, const C2iVector& at, intptr_t window)
{
    uintptr_t command = 0;
    int32_t position = 0;
    bool fromSubmenu = false;
    return menu.TrackAt(tagPOINT {at.x, at.y}, window, command, position, fromSubmenu) ? position : 0;
}

bool OptionHeld()
{
    return CHeldKeys::Option();
}

// The first error of a and then b.
int32_t FirstError(int32_t a, int32_t b)
{
    // With kUITaken as b, success turns into "taken" while an error in a passes through unchanged.
    // Both arguments are evaluated before the call, so b must not be a step that depends on a
    // having succeeded.
    return a != kErrNone ? a : b;
}

} // namespace

void CTimeRoom::SetMenuTracker(FMenuTracker tracker)
{
    gRoomTracker = tracker;
}

CTimeRoom::FMenuTracker CTimeRoom::MenuTracker_()
{
    return gRoomTracker != nullptr ? gRoomTracker : &TrackRoomMenu;
}

// The caller owns the menu and must delete it, as ShowOptionsMenu does after tracking. On a null
// result the reason is in code.
CMenu* CTimeRoom::LoadMenu_(int32_t number, int32_t& code)
{
    return LoadPopupMenu(ResEnv(), number, DestWindow(), code);
}

// Looks the element's name up in two tables and then among the time dots. An unknown name yields
// kErrNone, so a handler that did its work answers kUITaken to be told apart from it; other codes
// are errors. Names in kAlways work without an animation, the rest need m_pAnim.
int32_t CTimeRoom::HandleElementMessage(const CUIMessage& message)
{
    // The handlers are lambdas without captures, which lets them convert to plain function
    // pointers and sit in a constexpr table. They get the room as a parameter for that reason, and
    // since they are written inside a member function they can still reach its non-public members.
    struct SPress {
        const char* name;
        int32_t (*press)(CTimeRoom& room, const CUIMessage& message);
    };
    // The room's elements by name, answered with or without an animation.
    static constexpr SPress kAlways[] = {
        {"ok", [](CTimeRoom& room, const CUIMessage& m) { return room.Close(m); }},
        {kTree, [](CTimeRoom& room, const CUIMessage& m) { return room.RefreshForTime(m.Par0() != 0); }},
        {"drawer 1", [](CTimeRoom& room, const CUIMessage&) { return room.EditTime_(); }},
        {"smpte", [](CTimeRoom& room, const CUIMessage&) { return room.EditTime_(); }},
        {"drawer 8",
            [](CTimeRoom& room, const CUIMessage&) {
                // Plain success has to become kUITaken here, or the press would look like one that
                // no element answered.
                const int32_t r = room.RenderPreview();
                return r == kErrNone ? kUITaken : r;
            }},
        {"timescale selection arrow",
            [](CTimeRoom& room, const CUIMessage& m) { return room.DragRulerArrow(m); }},
        {"timescale arrow left", [](CTimeRoom& room, const CUIMessage& m) { return room.DragRulerArrow(m); }},
        {"timescale arrow right",
            [](CTimeRoom& room, const CUIMessage& m) { return room.DragRulerArrow(m); }},
        {"scroll up",
            [](CTimeRoom& room, const CUIMessage&) { return room.ScrollByRow(-1, room.m_pScrollUp); }},
        {"scroll down",
            [](CTimeRoom& room, const CUIMessage&) { return room.ScrollByRow(1, room.m_pScrollDown); }},
        {"scroll knob", [](CTimeRoom& room, const CUIMessage& m) { return room.DragScrollKnob(m.m_point2); }},
        {"scale indicator",
            [](CTimeRoom& room, const CUIMessage& m) { return room.DragZoomSlider(m.m_point2); }},
        {"bar show/hide", [](CTimeRoom& room, const CUIMessage& m) { return room.ToggleRowHidden(m); }},
        {"bar arrow", [](CTimeRoom& room, const CUIMessage& m) { return room.ToggleRowGroup(m); }},
        {"bar text", [](CTimeRoom& room, const CUIMessage& m) { return room.RowTextCommand(m); }},
    };
    // Those that work on the animation; the preview's camera controls act on the room's own camera.
    static constexpr SPress kAnimated[] = {
        {"drawer 7",
            [](CTimeRoom& room, const CUIMessage&) {
                room.m_bPlaying = 0;
                return room.GoToEnd();
            }},
        {"drawer 6",
            [](CTimeRoom& room, const CUIMessage&) {
                const uint32_t frame = room.m_pAnim->CurrentFrame();
                // Both ends of the range count as inside. Outside it the press is still taken, but
                // nothing moves and playback is left as it was, because m_bPlaying is cleared only
                // after this test.
                if (frame < room.m_pAnim->RangeStartFrame() || frame > room.m_pAnim->RangeEndFrame())
                    return kUITaken;
                room.m_bPlaying = 0;
                // The button jumps between keys and steps by frames with Option. The comma and
                // period keys have it the other way round: they step, and jump with Shift.
                return OptionHeld() ? room.StepForward() : room.JumpToNextKey();
            }},
        {"drawer 5", [](CTimeRoom& room, const CUIMessage&) { return room.TogglePlay(false); }},
        {"drawer 4", [](CTimeRoom& room, const CUIMessage&) { return room.StopAtRangeStart_(); }},
        {"drawer 2", [](CTimeRoom& room, const CUIMessage&) { return room.StopAtRangeStart_(); }},
        {"drawer 3",
            [](CTimeRoom& room, const CUIMessage&) {
                room.m_bPlaying = 0;
                return OptionHeld() ? room.StepBack() : room.JumpToPreviousKey();
            }},
        {"render preview",
            [](CTimeRoom& room, const CUIMessage&) {
                // The flag is flipped first because SetViewCamera's argument is derived from it:
                // own camera 0 becomes 1, so useDocument is false. The preview is updated even
                // when the switch reports an error, and the error is returned afterwards.
                room.m_bOwnCamera = room.m_bOwnCamera != 0 ? 0 : 1;
                const int32_t r = room.SetViewCamera(room.m_bOwnCamera == 0, true);
                room.UpdatePreview({.setTime = false, .drawNow = false});
                return r != kErrNone ? r : kUITaken;
            }},
        {"preview screen area",
            [](CTimeRoom& room, const CUIMessage& m) {
                // While the document camera is shown the press is taken without effect, so
                // orbiting in the preview cannot move the document's camera. The zoom, fit and pan
                // controls below keep the same rule.
                const int32_t r = room.m_bOwnCamera != 0 ? room.TrackPreviewOrbit(m.m_point2) : kErrNone;
                return r != kErrNone ? r : kUITaken;
            }},
        {"zoom in",
            [](CTimeRoom& room, const CUIMessage&) {
                // The second factor is the reciprocal of the first: 0.6666667 times
                // 1.4999999250000038 is 1. ZoomPreview uses it to take back a step that left the
                // range, so a change to kZoomIn needs a new value here too.
                if (room.m_bOwnCamera != 0)
                    room.ZoomPreview(kZoomIn, 1.4999999250000038);
                return kUITaken;
            }},
        {"zoom out",
            [](CTimeRoom& room, const CUIMessage&) {
                if (room.m_bOwnCamera != 0)
                    room.ZoomPreview(kZoomOut, 0.6666666666666666);
                return kUITaken;
            }},
        {"fit in view",
            [](CTimeRoom& room, const CUIMessage&) {
                const int32_t r = room.m_bOwnCamera != 0 ? room.FitPreviewCamera() : kErrNone;
                return r != kErrNone ? r : kUITaken;
            }},
        {"pan",
            [](CTimeRoom& room, const CUIMessage& m) {
                const int32_t r = room.m_bOwnCamera != 0 ? room.TrackPreviewPan(m) : kErrNone;
                return r != kErrNone ? r : kUITaken;
            }},
        {"curve area",
            [](CTimeRoom& room, const CUIMessage& m) {
                return FirstError(room.HandleCurvePress(m.m_point1, m.m_point2), kUITaken);
            }},
        {"velocity preset",
            [](CTimeRoom& room, const CUIMessage&) {
                // Control wins over Option when both are held: 2 with Control, 1 with Option
                // alone, 0 with neither.
                return FirstError(room.ScrollPresets(CHeldKeys::Control() ? 2
                                          : OptionHeld()                  ? 1
                                                                          : 0),
                    kUITaken);
            }},
        {"render selection",
            [](CTimeRoom& room, const CUIMessage& m) { return room.ShowOptionsMenu(m.m_point1); }},
        {"timescale image", [](CTimeRoom& room, const CUIMessage& m) { return room.PanDrag(m.m_point2); }},
    };
    if (const SPress* row = FindNamed(kAlways, message.m_name))
        return row->press(*this, message);
    // Everything from here on relies on m_pAnim; the handlers in kAnimated use it without a test
    // of their own. Without an animation their names are answered like unknown ones.
    if (m_pAnim == nullptr)
        return kErrNone;
    if (const SPress* row = FindNamed(kAnimated, message.m_name))
        return row->press(*this, message);
    // The dots are numbered from 0, so the names run from "time dot 0" to kTimeDots - 1. The
    // longest possible name, with a ten-digit number, takes 20 bytes with its terminator and fits
    // the buffer.
    for (uint32_t i = 0; i < kTimeDots; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "time dot %u", i);
        if (NameIs(message.m_name, name))
            return TimeDotCommand(i, message.Par0());
    }
    return kErrNone;
}

// Shared by "drawer 1" and "smpte"; the broadcast names "drawer 1" whichever of them was pressed.
// Without a root element there is nobody to send it to, and the press simply counts as taken.
int32_t CTimeRoom::EditTime_()
{
    CElement* root = HoElement();
    if (root == nullptr)
        return kUITaken;
    CUIMessage edit(CUIMessage::kCommand, "edit time", "", "drawer 1", CUIMessage::kBroadcast);
    const int32_t r = root->Notification(edit, root);
    return r == kErrNone ? kUITaken : r;
}

// Playback is switched off before the move, so GoToRangeStart already runs with m_bPlaying at 0.
int32_t CTimeRoom::StopAtRangeStart_()
{
    m_bPlaying = 0;
    return GoToRangeStart();
}

// Brings all that depends on the current time up to date: markers, time text, rows, preview and
// curve. If the time did not change, or there is no animation, only the preview area is
// invalidated.
int32_t CTimeRoom::RefreshForTime(bool timeChanged)
{
    if (!timeChanged || m_pAnim == nullptr) {
        if (m_pPreviewArea != nullptr)
            static_cast<void>(m_pPreviewArea->Invalidated(0));
        return kUITaken;
    }
    // The object lives until the function returns, so it spans the marker, row and preview updates
    // and also ends on the early return for a failed row refresh.
    const CAutoKeyOn hold(m_pAnim);
    UpdateTimeMarkers(1, {.place = true, .redraw = true});
    if (m_pScaleImage != nullptr)
        static_cast<void>(m_pScaleImage->Invalidated(0));
    static_cast<void>(SetElementLocalText(m_pSmpte, m_pAnim->CurrentTimeText(), 1, -1));
    // An error here leaves the preview, the curve area and m_framesPerPixel as they were.
    if (const int32_t r = RefreshRows({.redraw = true}); r != kErrNone)
        return r;
    UpdatePreview({.setTime = true, .drawNow = false});
    RedrawCurve(m_pSelCurve);
    if (m_pCurveArea != nullptr)
        static_cast<void>(m_pCurveArea->Invalidated(0));
    // Seconds per pixel times frames per second gives frames per pixel: 0.02 at 25 frames per
    // second is 0.5, so one frame is two pixels wide.
    m_framesPerPixel = float(m_secondsPerPixel * m_pAnim->FrameRate());
    return kUITaken;
}

// Scales both zoom factors of the view camera by factor; back must be its reciprocal. Does nothing
// when m_pViewCamera is null or not a C3dCamera.
void CTimeRoom::ZoomPreview(double factor, double back)
{
    auto* camera = dynamic_cast<C3dCamera*>(m_pViewCamera);
    if (camera == nullptr)
        return;
    double x = camera->ZoomX() * factor;
    double y = camera->ZoomY() * factor;
    // If either axis leaves the range, both are taken back, which keeps their ratio. From 0.012,
    // zooming in gives 0.008, below the minimum of 0.01, and back returns it to 0.012. The step is
    // refused as a whole rather than clamped to the limit.
    if (x < kMinPreviewZoom || y < kMinPreviewZoom || x > kMaxPreviewZoom || y > kMaxPreviewZoom) {
        x *= back;
        y *= back;
    }
    camera->SetZoom(x, y);
    if (m_bPlaying == 0)
        UpdatePreview({.setTime = false, .drawNow = false});
}

// Makes the document's standard camera or the room's own one the view camera and hands it to the
// window's drawing. Without a window the document choice leaves m_pViewCamera null, which
// ZoomPreview copes with. With refresh false the rows stay untouched and the result is always
// kErrNone.
int32_t CTimeRoom::SetViewCamera(bool useDocument, bool refresh)
{
    CDocWindow* window = Window_();
    C3dCamera* camera = window != nullptr ? window->Document().StandardCamera(0) : nullptr;
    if (useDocument) {
        m_pViewCamera = camera;
        // Both flags are changed on the document camera in either direction: kCameraHidden is set
        // and kCameraAnimFlag cleared when it becomes the view, and the reverse when the own
        // camera does. The two branches must stay exact opposites, or a flag would survive the
        // switch.
        if (camera != nullptr) {
            camera->SetFlags(kCameraHidden, true);
            camera->SetAnimFlags(kCameraAnimFlag, false);
        }
    } else {
        m_pViewCamera = m_pOwnCamera;
        if (camera != nullptr) {
            camera->SetFlags(kCameraHidden, false);
            camera->SetAnimFlags(kCameraAnimFlag, true);
        }
    }
    if (window != nullptr) {
        window->Draw().m_pCamera = dynamic_cast<C3dCamera*>(m_pViewCamera);
        window->SetChanged(CDocWindow::kRedoView);
    }
    if (m_pRenderPreviewEl != nullptr)
        static_cast<void>(m_pRenderPreviewEl->SetImOpacity(useDocument ? 1.0f : 0.0f, refresh ? 1 : 0));
    return refresh ? RefreshRows({.redraw = true}) : kErrNone;
}

// Keeps m_pRenderSelection lit while the menu is open, which is why its opacity goes back to 0 on
// the failed load as well as at the end.
int32_t CTimeRoom::ShowOptionsMenu(const C2iVector& at)
{
    if (m_pRenderSelection != nullptr)
        static_cast<void>(m_pRenderSelection->SetImOpacity(1, 1));
    int32_t code = kErrNone;
    CMenu* menu = LoadMenu_(kOptionsMenu, code);
    if (menu == nullptr) {
        if (m_pRenderSelection != nullptr)
            static_cast<void>(m_pRenderSelection->SetImOpacity(0, 1));
        return code;
    }
    // Pairs each checkable item with the flag that shows its state. The numbers are the same as
    // the cases of the switch below that flip these flags, so the two have to be changed together.
    const struct {
        int32_t item;
        uint8_t on;
    } checks[] = {{1, m_bSelectedOnly}, {2, m_bAnimatedOnly}, {3, m_bHierarchy}, {5, m_bSnapToFrames},
        {6, m_bLivePreview}, {7, m_bShareScale}};
    for (const auto& c : checks)
        menu->CheckItem(c.item, c.on != 0, CMenu::EMarks::kNativeAndScrolling);
    if (m_bHierarchy == 0)
        for (uint32_t position : {10u, 11u})
            menu->EnableItem(menu->ItemCommand(position), false);
    // Only the position is kept, so the menu can be deleted before the command runs.
    const int32_t item = MenuTracker_()(*menu, at, DestWindow());
    delete menu;
    int32_t r = kErrNone;
    const auto flip = [](uint8_t& flag) { flag = flag != 0 ? 0 : 1; };
    // Opens or closes one kind of group on all rows. The tracks must have been emptied
    // successfully before the expansion changes; on an error the expansion stays as it is and r
    // carries the code out. The rows are recounted because opening and closing changes how many
    // there are.
    const auto groups = [&](uint32_t bit, bool on) {
        r = EmptyAllTracks();
        if (r != kErrNone)
            return;
        SetExpansionAll(bit, on);
        r = RefreshRows({.redraw = true, .recount = true});
    };
    switch (item) {
    case 1:
        flip(m_bSelectedOnly);
        r = RebuildTimelineList(true);
        break;
    case 2:
        flip(m_bAnimatedOnly);
        r = RebuildTimelineList(true);
        break;
    case 3:
        flip(m_bHierarchy);
        r = RebuildTimelineList(true);
        break;
    // This flag and the next two are only stored here; unlike the first three they do not alter
    // which timelines are listed, so no rebuild follows.
    case 5:
        flip(m_bSnapToFrames);
        break;
    case 6:
        flip(m_bLivePreview);
        break;
    case 7:
        flip(m_bShareScale);
        break;
    case 9:
        groups(CTLInfo::kTimelinesOpen, true);
        break;
    case 10:
        flip(m_bTimelinesOpen);
        groups(CTLInfo::kTimelinesOpen, false);
        break;
    case 11:
        groups(CTLInfo::kChildrenOpen, true);
        break;
    case 12:
        groups(CTLInfo::kChildrenOpen, false);
        break;
    default:
        break;
    }
    if (m_pRenderSelection != nullptr)
        static_cast<void>(m_pRenderSelection->SetImOpacity(0, 1));
    return r;
}

// Answers kErrNone unless the room is visible, sits at the current modality level and has a
// visible root that wants buttons. Keys it has no use for go on to CUIHostCanvas.
int32_t CTimeRoom::HandleKeyDown(CPlatformData* data)
{
    if (data == nullptr || !Visible() || CmdFunction() == nullptr
        || Level() != CmdFunction()->ModalityLevel())
        return kErrNone;
    CAppl* appl = CAppl::Appl();
    // The event and the application are both asked, and either is enough to count the modifier as
    // held.
    const bool command = data->CommandWasDown() || (appl != nullptr && appl->CommandDown() != 0);
    const bool shift = data->ShiftWasDown() || (appl != nullptr && appl->ShiftDown() != 0);
    CElement* root = HoElement();
    if (root == nullptr || root->Wanted(CElement::kWantsButton) == 0 || root->Visible() == 0)
        return kErrNone;
    const auto key = uint32_t(data->Message0());
    // The characters follow their key-downs: only '\', which has no key code of its own here, is
    // taken as a character.
    if (data->IsCharMsg())
        return key == '\\' ? TogglePlay(true) : CUIHostCanvas::HandleKeyDown(data);
    // The step or jump is this lambda's argument, so it has finished before the queue is flushed.
    // Its result is passed on unchanged.
    const auto flush = [&](int32_t r) {
        if (appl != nullptr)
            appl->FlushQueue();
        return r;
    };
    // Only key-downs get this far. The character messages had to be split off first because their
    // numbers overlap with these codes: 33 is Page Up here but '!' as a character, and 40 is Down
    // but '('.
    switch (key) {
    case kPageUp:
        return ScrollPageTowards(C2iVector(0, 0));
    // Page Down aims at the bottom of the knob's parent, as Page Up aims at 0. The height falls
    // back to 0 if there is no knob or it has no parent.
    case kPageDown:
        return ScrollPageTowards(C2iVector(0,
            m_pScrollKnob != nullptr && m_pScrollKnob->Parent() != nullptr
                ? m_pScrollKnob->Parent()->Location().Height()
                : 0));
    case kEnd:
    case kHome:
        m_firstRow = key == kEnd ? m_maxFirstRow : 0;
        return FirstError(RefreshRows({.redraw = true, .recount = true}), kUITaken);
    case kUp:
        return ScrollByRow(-1, m_pScrollUp);
    case kDown:
        return ScrollByRow(1, m_pScrollDown);
    case kSystemKey:
        return GoToRangeStart();
    case kMenuKey:
        return GoToEnd();
    case kComma:
        return flush(shift ? JumpToPreviousKey() : StepBack());
    case kPeriod:
        return flush(shift ? JumpToNextKey() : StepForward());
    default:
        break;
    }
    const uint32_t low = key & 0xFF;
    // The keys are deleted before the time range is worked out again, and the preview and curve
    // follow last so that they show the new state. An error in either of the first two steps ends
    // the sequence.
    if (low == kBackspace) {
        if (const int32_t r = DeleteSelectedKeys(); r != kErrNone)
            return r;
        if (const int32_t r = UpdateTimeRange(true); r != kErrNone)
            return r;
        UpdatePreview({.setTime = true, .drawNow = false});
        RedrawCurve(m_pSelCurve);
        if (m_pCurveArea != nullptr)
            static_cast<void>(m_pCurveArea->Invalidated(0));
        return kUITaken;
    }
    // Folds capitals to lower case so that one set of letters serves below: 'S', 83, becomes 's',
    // 115.
    const uint32_t letter = low >= 'A' && low <= 'Z' ? low - 'A' + 'a' : low;
    // Tested ahead of the command block, so it toggles playback with or without the command key.
    if (letter == 'p')
        return TogglePlay(true);
    if (command) {
        // The flag comes in by reference and is flipped before the list is rebuilt, since the
        // rebuild has to see the new setting.
        const auto rebuild = [&](uint8_t& flag) {
            flag = flag != 0 ? 0 : 1;
            return FirstError(RebuildTimelineList(true), kUITaken);
        };
        // One key both opens and closes: the flipped flag is also the state given to
        // SetExpansionAll, so 0 opens the groups and the next press closes them.
        const auto groups = [&](uint8_t& flag, uint32_t bit) {
            flag = flag != 0 ? 0 : 1;
            if (const int32_t r = EmptyAllTracks(); r != kErrNone)
                return r;
            SetExpansionAll(bit, flag != 0);
            return FirstError(RefreshRows({.redraw = true, .recount = true}), kUITaken);
        };
        switch (letter) {
        case 'z':
            return UndoOrRedo();
        case 's':
            return rebuild(m_bSelectedOnly);
        case 'a':
            return rebuild(m_bAnimatedOnly);
        case 'h':
            return rebuild(m_bHierarchy);
        case 'q':
            return groups(m_bTimelinesOpen, CTLInfo::kTimelinesOpen);
        case 'e':
            return groups(m_bChildrenOpen, CTLInfo::kChildrenOpen);
        default:
            break;
        }
    }
    if (letter == 'c') {
        ClearRowSelection(true);
        RedrawCurve(nullptr);
        if (m_pCurveArea != nullptr)
            static_cast<void>(m_pCurveArea->Invalidated(0));
        // A valid room has at least one icon.
        const uint32_t icons = m_images905->Entries();
        // Steps through the icons and wraps at both ends. With 4 icons, Shift from 0 gives (0 + 4
        // - 1) % 4 = 3, and a plain press from 3 gives 0. Adding icons before taking 1 away keeps
        // the unsigned value from dropping below zero.
        m_iconShift = shift ? (m_iconShift % icons + icons - 1) % icons : (m_iconShift + 1) % icons;
        return FirstError(RebuildTimelineList(true), kUITaken);
    }
    if (letter == 'd') {
        m_pAnim->SetDisplayMode(kDisplayModeKey);
        return kUITaken;
    }
    // The key is not marked as taken after the toggle; it still goes on to the base class, whose
    // answer is returned.
    if (letter == 'i')
        ToggleSelectedKeyFlags();
    return CUIHostCanvas::HandleKeyDown(data);
}

// One command for both directions: it undoes as long as the top action is not yet undone, and
// redoes only otherwise. The key selection is dropped before anything else, so an error there
// leaves the undo ring untouched.
int32_t CTimeRoom::UndoOrRedo()
{
    if (const int32_t r = DeselectAllKeys(); r != kErrNone)
        return r;
    CDocWindow* window = Window_();
    if (window == nullptr)
        return kUITaken;
    CUndoManager& ring = window->Document().UndoRing();
    // The action the next undo takes, or else the one an undo took last.
    CUndoableAction* top = ring.TopAction();
    CUndoableAction* undone = ring.RedoAction();
    int32_t r = kErrNone;
    if (top != nullptr && !top->IsUndone())
        r = ring.Undo();
    else if (undone != nullptr && undone->IsUndone())
        r = ring.Redo();
    else
        return kUITaken;
    if (r != kErrNone)
        return r;
    // The room is rebuilt after the action has changed the document: key marks first, then the
    // time range, then the preview. Emptying m_selTimelines in between keeps later commands such
    // as ToggleSelectedKeyFlags from working on timelines picked before the undo.
    if (const int32_t k = RebuildKeyMarks(false); k != kErrNone)
        return k;
    m_selTimelines.RemoveAll();
    if (const int32_t k = UpdateTimeRange(false); k != kErrNone)
        return k;
    if (m_pTimelineArea != nullptr)
        static_cast<void>(m_pTimelineArea->Invalidated(0));
    UpdatePreview({.setTime = true, .drawNow = false});
    return kUITaken;
}

// Switches each selected key in the selected timelines between modes 1 and 2. Keys are decided one
// by one, so a mixed selection is swapped rather than made uniform.
void CTimeRoom::ToggleSelectedKeyFlags()
{
    if (m_selTimelines.Count() != 0)
        MarkEdited_();
    for (uint32_t i = 0; i < m_selTimelines.Count(); ++i) {
        z3dCTimelineBase* timeline = m_selTimelines[i].m_pTimeline;
        for (uint32_t k = 0; k < timeline->KeyCount(); ++k) {
            z3dCKeyframeBase& key = timeline->Key(k);
            if (!key.IsSelected())
                continue;
            // True only for a key with kMode2 and without kMode1, which goes to mode 1. A key with
            // both flags, neither, or just kMode1 goes to mode 2.
            const bool second
                = (key.flags & z3dCKeyframeBase::kMode2) != 0 && (key.flags & z3dCKeyframeBase::kMode1) == 0;
            key.SetMode(second ? 1 : 2);
        }
    }
    UpdatePreview({.setTime = true, .drawNow = false});
}
