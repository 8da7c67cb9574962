/*
 * Flies a temporary camera round the scene in a loop of its own until Enter, Escape, a left click,
 * a stop signal, an error or the loss of the front position ends it. FlyAround registers that
 * camera, places it by the bounds FlyCentre_ gathers, then in each pass steps the animation, turns
 * the camera, redraws and reads the messages. SFlight carries the switches between these steps:
 * FlyKey sets them and the next pass acts on them. After the loop the remembered camera, the clock
 * time and the fast evaluation bit come back before the temporary camera is destroyed, because
 * nothing may still point at it then.
 */
#include "application/shell/DocWindow.h"

#include "application/objects/camera/3dCamera.h"
#include "application/palettes/ControlPalette.h"
#include "application/scene/document/EvaluationMode.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dObject.h"
#include "application/ui/ElementHelpers.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"
#include "platform/HeadlessInput.h"
#include "platform/StopSignal.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kKeyF5 = 116;
constexpr uint32_t kKeyEnter = 0x0D;
constexpr const char* kFlyCameraName = "flyaround camera";
constexpr int32_t kFlyFamily = 16;
constexpr int32_t kFlyPriority = 0x3fffffff;
// First flag word: the camera that serves as the view; the bits the fly camera carries.
constexpr uint32_t kServesAsView = 0x4;
constexpr uint32_t kFlyFlags = 0x2000 | 0x8000000;
// Pending changes of the camera that takes the flown view: its tracks, its screen scale.
constexpr uint32_t kFlownTracks = 0x80;
constexpr uint32_t kFlownScale = 0x3000;
// Change of the orbit angle per key press. Enough presses of Up take the angle through zero and
// turn the flight the other way.
constexpr double kOrbitChange = 0.0005;
// The two factors are not exact inverses: one step up and one down leave 0.9 * 1.1 = 0.99 of the
// zoom.
constexpr double kZoomUp = 0.9;
constexpr double kZoomDown = 1.1;
// Pending window messages the loop keeps from the windows: keys and the mouse.
constexpr uint32_t kKeyMessagesLast = 0x108;
constexpr uint32_t kMouseMessagesLast = 0x20A;

CDocWindow::FlyFrameHook gFlyFrameHook = nullptr;

CAppl* Appl()
{
    return CAppl::Appl();
}

// Reads the key's present state instead of a message, so a held key acts in every pass. Without an
// application no key counts as held.
bool Held(uint32_t key)
{
    return Appl() != nullptr && Appl()->IsKeyDown(key) != 0;
}

// False without an application, so the flight loop then ends after one pass, and code behind this
// test may use the application pointer unchecked.
bool InFront()
{
    return Appl() != nullptr && Appl()->IsFrontProcess();
}

// One infinite or NaN corner would spoil the union of all bounds and with it the centre, so
// FlyCentre_ drops such boxes.
bool Finite(const C3dBox& box)
{
    return std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.min.z)
        && std::isfinite(box.max.x) && std::isfinite(box.max.y) && std::isfinite(box.max.z);
}

// The loop's state.
struct SFlight {
    // Heading angle added per pass, not per second: the flight turns faster when frames are drawn
    // faster.
    double orbit = CDocWindow::kFlyOrbitStep;
    bool paused = false;
    // True from the first paused pass with Alt held until Alt is released, even if the pause ends
    // in between.
    bool looking = false;
    bool playback = true;
    bool frameSync = false;
    // With the live wireframe (or F5 held) the playback evaluates fully, so that the nano preview
    // follows every part of the scene.
    bool fullEvaluation = false;
    // Set by Enter alone. The other ways to end the flight leave it false, and the flown view is
    // dropped.
    bool keepView = false;
    bool stop = false;
    // Seconds on the flight's own playback clock. It starts at 0 wherever the document's clock
    // stood.
    double playTime = 0;
};

// A key press of the loop.
void FlyKey(SFlight& flight, uint32_t key)
{
    switch (key) {
    case kKeyEnter:
        flight.keepView = true;
        flight.stop = true;
        break;
    case px::kKeyEscape:
        flight.stop = true;
        break;
    case ' ':
        flight.paused = !flight.paused;
        break;
    case px::kKeyUp:
        flight.orbit -= kOrbitChange;
        break;
    case px::kKeyDown:
        flight.orbit += kOrbitChange;
        break;
    case 'A':
    case 'a':
        flight.playback = !flight.playback;
        break;
    case 'Q':
    case 'q':
        flight.frameSync = !flight.frameSync;
        break;
    case 'S':
    case 's':
        flight.fullEvaluation = !flight.fullEvaluation;
        break;
    default:
        break;
    }
}

// Every pending window message: keys and the mouse read here, the others dispatched.
void TakeMessages(SFlight& flight)
{
    px::PumpSdl();
    px::Msg msg;
    while (px::PeekMsg(msg, px::kNoWindow, 0, 0, true)) {
        px::TranslateMsg(msg);
        // Both ranges include their last value: a message numbered 0x20A is kept from the windows,
        // 0x20B is dispatched.
        const bool key = msg.message >= px::kWmKeyFirst && msg.message <= kKeyMessagesLast;
        const bool mouse = msg.message >= px::kWmMouseFirst && msg.message <= kMouseMessagesLast;
        if (msg.message == px::kWmLButtonDown)
            flight.stop = true;
        if (msg.message == px::kWmKeyDown || msg.message == px::kWmSysKeyDown)
            FlyKey(flight, msg.character != 0 ? msg.character : msg.wParam);
        if (!key && !mouse)
            px::DispatchMsg(msg);
    }
    // A signal to end the program ends the flight too; the program's loop then quits.
    if (px::StopRequested())
        flight.stop = true;
}

} // namespace

// One hook serves all document windows. It runs at the start of each pass, before the scene is
// evaluated, and null turns it off.
void CDocWindow::SetFlyFrameHook(FlyFrameHook hook)
{
    gFlyFrameHook = hook;
}

// Unites the world bounds of the objects that count. On false the box is empty or incomplete and
// centre keeps the caller's value, which FlyAround uses as its fallback of the origin.
bool CDocWindow::FlyCentre_(C3dVector& centre, C3dBox& box)
{
    box.SetEmpty();
    C3dObjectSpoolTable& table = m_document.ObjectTable();
    CHolder hold(&table);
    if (!hold.IsHeld())
        return false;
    for (uint32_t i = 0; i < table.Count(); ++i) {
        // Cameras have no part in the bounds, so the fly camera, already registered by now, does
        // not shift its own centre.
        C3dObject* object = TableObjectAt(table, i);
        if (object == nullptr || object->IsCamera() || (object->Flags() & kServesAsView) != 0)
            continue;
        // Members of groups are inside their group's bounds; objects linked under a parent count.
        const C3dObject* parent = object->Parent();
        // GroupObjects clears kLinkedChild on the members it links, and that is what makes them
        // skipped here.
        if (parent != nullptr && parent->IsGroup() && (object->Flags2() & C3dObject::kLinkedChild) == 0)
            continue;
        const C3dBox& bounds = object->WorldBounds();
        if (!bounds.IsEmpty() && Finite(bounds))
            ExtendBoxByBox(box, bounds);
    }
    if (box.IsEmpty())
        return false;
    centre = box.Centre();
    return true;
}

int32_t CDocWindow::FlyAround()
{
    CAppl* appl = Appl();
    SetPointerKind(kFlyCursor, 1);
    while (appl != nullptr && appl->ButtonStillDown() != 0) { }

    C3dCamera* remembered = m_document.ActiveCamera();
    C3dCamera* scene = m_document.StandardCamera(C3dDocument::kPerspective);
    C3dCamera* director = m_document.StandardCamera(C3dDocument::kDirector);
    // The scene camera shows while the fly camera is the view; its mark comes back at the end.
    const bool sceneMarked = scene != nullptr && (scene->Flags() & kServesAsView) != 0;
    if (scene != nullptr)
        scene->SetFlags(kServesAsView, false);

    C3dCamera* fly = nullptr;
    if (const int32_t code = m_document.CreateCamera(fly, kFlyCameraName, nullptr); code != kErrNone) {
        SetPointerKind(0, 1);
        return code;
    }
    // If registering fails, the camera is taken out without being destroyed and then deleted here,
    // so that it is freed once.
    if (const int32_t code = m_document.ObjectSystem()->Register(fly, kFlyPriority); code != kErrNone) {
        static_cast<void>(m_document.ObjectSystem()->Remove(fly, {.destroy = false}));
        delete fly;
        SetPointerKind(0, 1);
        return code;
    }
    fly->SetFamily(kFlyFamily);
    fly->SetFamilyColor(CFamilyTable::Current().Colour(kFlyFamily));

    // Round the scene's centre; without countable objects from the director's place round the origin.
    C3dVector centre(0, 0, 0);
    C3dBox box;
    C3dVector place;
    if (FlyCentre_(centre, box)) {
        // The start lies diagonally off the centre, in proportion to the box. A box from (0, 0, 0)
        // to (4, 2, 4) has its centre at (2, 1, 2) and gives (2 + 5, 1 + 4 + 1.5, 2 + 5) = (7,
        // 6.5, 7). The constant 1.5 keeps the camera above the centre even over a flat scene.
        place = C3dVector(centre.x + 1.25 * (box.max.x - box.min.x),
            centre.y + 2 * (box.max.y - box.min.y) + 1.5, centre.z + 1.25 * (box.max.z - box.min.z));
    } else if (director != nullptr) {
        director->WorldPosition(place);
    } else {
        place = C3dVector(0, 1.5, 10);
    }
    m_document.SetActiveCamera(fly);
    static_cast<void>(UpdateCameraView());
    fly->SetFlags(kFlyFlags, true);
    fly->SetPosition(place, false);
    fly->AimAt(centre, true);
    SetFastDrawing(true);
    C3dCamera* const drawCamera = m_draw.m_pCamera;
    m_draw.m_pCamera = fly;
    C2iVector last = appl != nullptr ? appl->PointerLoc() : C2iVector();

    z3dCAnimManager& clock = m_document.Clock();
    const double startTime = clock.CurrentTime();
    const double endTime = clock.Duration();
    SFlight flight;
    // Only this one bit is saved, because the loop changes no other bit of the mode.
    const uint32_t evaluation = EvaluationMode & kEvaluateFast;
    int32_t result = kErrNone;
    uint32_t stamp = CTimer::MilliSeconds();
    do {
        if (gFlyFrameHook != nullptr)
            gFlyFrameHook();
        const uint32_t now = CTimer::MilliSeconds();
        // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0
        // to 0x10 it gives 32.
        const uint32_t elapsed = now - stamp;
        stamp = now;
        // A document without duration skips the evaluation; only the camera moves then.
        if (flight.playback && endTime > 0) {
            const bool full = flight.fullEvaluation && ((m_flags & kFlagLiveNotices) != 0 || Held(kKeyF5));
            EvaluationMode = full ? EvaluationMode & ~kEvaluateFast : EvaluationMode | kEvaluateFast;
            clock.SetCurrentTime(&flight.playTime, false);
            bool changed = false;
            if (result = m_document.EvaluateAt(changed); result != kErrNone)
                break;
        }
        if (!flight.paused)
            fly->AddHeadingAngle(Held(px::kKeyShift) ? flight.orbit / 10 : flight.orbit);
        C2iVector at = last;
        // While another program is in front the last place is used again, so both differences are
        // 0 and the camera does not jump.
        if (InFront())
            at = appl->PointerLoc();
        const double dx = at.x - last.x;
        double dy = at.y - last.y;
        if (dy != 0 && Held(px::kKeyControl)) {
            const double factor = dy < 0 ? kZoomUp : kZoomDown;
            const double zx = std::clamp(fly->ZoomX() * factor, kMinCameraZoom, kMaxCameraZoom);
            const double zy = std::clamp(fly->ZoomY() * factor, kMinCameraZoom, kMaxCameraZoom);
            fly->SetZoom(zx, zy);
            // The movement is used up by the zoom. Left as it is, it would also pitch the camera
            // in the paused branch below.
            dy = 0;
        } else if (dy != 0 && !flight.paused) {
            fly->AddPitchAngle(kTurnPerPixel * dy);
        }
        if (flight.paused || flight.looking) {
            if (Held(px::kKeyAlt)) {
                // The link position moves to the camera's own place once, when Alt goes down;
                // releasing Alt aims at the scene's centre again.
                if (!flight.looking) {
                    C3dVector own;
                    fly->WorldPosition(own);
                    fly->SetLinkPosition(own, true);
                    flight.looking = true;
                }
            } else if (flight.looking) {
                fly->AimAt(centre, true);
                flight.looking = false;
            }
            fly->AddPitchAngle(kTurnPerPixel * dy);
            fly->AddHeadingAngle(kTurnPerPixel * dx);
        }
        fly->UpdateOrientation();
        fly->Notify(C3dObject::kNoticeTracking);
        last = at;
        if ((m_flags & kFlagLiveNotices) != 0 || Held(kKeyF5))
            PostObjInfoChanged(kInfoLive | kInfoMarquee, true);
        SetChanged(kRedoViewAndScene);
        if (result = RedrawView(false); result != kErrNone)
            break;
        TakeMessages(flight);
        if (flight.frameSync)
            CTimer().DelayTicks(1);
        if (flight.playback && endTime > 0) {
            // Milliseconds to seconds: a pass of 40 ms adds 0.04. Past the end the time restarts
            // at exactly 0 and the excess is dropped, so with a duration of 2, a time of 2.03
            // becomes 0.
            flight.playTime += elapsed * 0.001;
            if (flight.playTime > endTime)
                flight.playTime = 0;
        }
    } while (InFront() && !flight.stop);

    // Back to the remembered view; Enter gives the flown view to it.
    SetFastDrawing(false);
    if (scene != nullptr)
        scene->SetFlags(kServesAsView, sceneMarked);
    m_document.SetActiveCamera(remembered);
    EvaluationMode = (EvaluationMode & ~kEvaluateFast) | evaluation;
    clock.SetCurrentTime(&startTime, false);
    bool changed = false;
    // Puts the scene back to the time before the flight. It comes before the flown view is copied,
    // so this evaluation cannot overwrite the copied pose.
    static_cast<void>(m_document.EvaluateAt(changed));
    int32_t switched = kErrNone;
    if (result == kErrNone && flight.keepView) {
        // The director takes the view only if it was active before. From any other camera the
        // scene camera takes it, and the window then switches to the perspective view to show it.
        C3dCamera* target = remembered == director ? director : scene;
        if (target != nullptr) {
            C3dVector angles;
            fly->OrientationAngles(angles);
            target->SetAngles(angles);
            target->UpdateOrientation();
            target->MarkChanged(kFlownTracks);
            C3dVector world;
            fly->WorldPosition(world);
            target->SetPosition(world, false);
            target->Notify(C3dObject::kNoticePlacement);
            target->SetZoom(fly->ZoomX(), fly->ZoomY());
            target->MarkChanged(kFlownScale);
            if (remembered != director)
                if (const int32_t code = SwitchView_(C3dDocument::kPerspective); code != kUITaken)
                    switched = code;
        }
    }
    static_cast<void>(UpdateCameraView());
    // Must happen before the fly camera is removed, since the drawing still points at it.
    m_draw.m_pCamera = m_document.ActiveCamera() != nullptr ? m_document.ActiveCamera() : drawCamera;
    static_cast<void>(RebuildDocumentTables(false));
    const bool live = (m_flags & kFlagLiveNotices) != 0 || Held(kKeyF5);
    PostObjInfoChanged(live ? kInfoLive | kInfoMarquee : kInfoMarquee, true);
    SetChanged(kRedoViewAndScene);
    if (appl != nullptr)
        appl->FlushQueue();
    if (CControlPalette* palette = ControlPalettePointer())
        palette->SyncViewFromImage();
    static_cast<void>(m_document.ObjectSystem()->Remove(fly, {.destroy = true}));
    SetPointerKind(0, 1);
    if (result != kErrNone)
        return result;
    return switched;
}
