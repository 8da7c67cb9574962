/*
 * Turns the document window's key-down messages into camera moves, edits of the selection, zooms
 * and palette commands. HandleKeyDown tests the key combinations in a fixed order, and the first
 * match returns, so the earlier Control cases hide later ones for the same key. Held arrow and
 * page keys run inside a polling loop that redraws after each step and returns once the key is up.
 * The manipulator edits share one preparation step that ends them early when nothing is selected.
 * Handlers mostly answer kUITaken when they dealt with the key and an error code when a step
 * failed; keys that nobody claims go on to CUIHostCanvas.
 */
#include "application/shell/DocWindow.h"

#include "application/editing/BoolAttributesAction.h"
#include "application/editing/BoundsManipObj.h"
#include "application/editing/CameraAction.h"
#include "application/editing/DragTranslation.h"
#include "application/editing/SnapToPosition.h"
#include "application/editing/undo/UndoManager.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/objects/3dObject.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"

#include <memory>

namespace {

constexpr uint32_t kKeyF5 = 116;
// Key codes of the key-down messages.
constexpr uint32_t kKeyBack = 0x08;
constexpr uint32_t kKeyTab = 0x09;
constexpr uint32_t kKeyEnter = 0x0D;
constexpr uint32_t kKeyPageUp = 0x21;
constexpr uint32_t kKeyPageDown = 0x22;
constexpr uint32_t kKeyDelete = 0x2E;
constexpr uint32_t kKeyPlusEquals = 0xBB;
constexpr uint32_t kKeyMinus = 0xBD;
// The extended-key bit of a key message's second word.
constexpr int32_t kExtendedKey = 1 << 24;

// Turns of 5 degrees; dolly and pan steps of 0.1 x 10.24 units.
constexpr double kDegree = 0.01745328888889;
// Five times the radians of one degree, about 0.0873 per step.
constexpr double kTurnStep = 5 * kDegree;
constexpr double kMoveStep = 10.24;
constexpr double kMoveScale = 0.1;
// Repeats while a key is held: the pause before the second step, then the interval.
constexpr uint32_t kRepeatDelayMs = 500;
constexpr uint32_t kTurnIntervalMs = 10;
constexpr uint32_t kNudgeIntervalMs = 50;
// Nudge steps: plain, Shift, Alt, Alt and Shift.
constexpr float kNudge = 0.5f;
constexpr float kNudgeShift = 1.0f;
// This is 1/128, the finest of the four steps. Adding Shift to Alt makes it 32 times larger, 0.25.
constexpr float kNudgeAlt = 0.0078125f;
constexpr float kNudgeAltShift = 0.25f;
// The bounds manipulator's scale of every axis direction.
constexpr int32_t kScaleAll = 14;
// Boolean bits of the second flag word: positive, negative, intersect.
constexpr uint32_t kBoolPositive = 0x8;
constexpr uint32_t kBoolNegative = 0x10;
constexpr uint32_t kBoolIntersect = 0x20;
// The mask 0x38. SetBooleanMode_ clears what it does not set, so a new mode replaces the old one
// instead of adding to it.
constexpr uint32_t kBoolBits = kBoolPositive | kBoolNegative | kBoolIntersect;
// First flag word: objects the Boolean keys leave alone; the origin handle shown.
constexpr uint32_t kBoolExempt = 0x4;
constexpr uint32_t kOriginHandle = 0x1000;

// The names the palettes answer to, by Control with 1 to 6.
const char* const kPaletteNames[6]
    = {"create text", "edit text", "sky&fog text", "control palette", "time palette show", "display palette"};

CAppl* Appl()
{
    return CAppl::Appl();
}

bool KeyHeld(uint32_t key)
{
    // With no application object the key counts as released, which also ends a loop in
    // RepeatWhileHeld.
    return Appl() != nullptr && Appl()->IsKeyDown(key) != 0;
}

void FlushInput()
{
    if (Appl() != nullptr)
        Appl()->FlushQueue();
}

// Runs step at once, a second time after the delay, then at each interval while key is held; the
// first error ends it.
template<typename Step> int32_t RepeatWhileHeld(uint32_t key, uint32_t delay, uint32_t interval, Step step)
{
    // The first step runs without asking whether the key is still down, so a quick tap gives
    // exactly one step.
    if (const int32_t code = step(); code != kErrNone)
        return code;
    // The pause is counted from the end of the first step, so a slow redraw does not eat into it.
    uint32_t next = CTimer::MilliSeconds() + delay;
    while (KeyHeld(key)) {
        const uint32_t now = CTimer::MilliSeconds();
        // The signed difference keeps the comparison right when the millisecond counter wraps.
        // With next at 0x10 and now at 0xFFFFFFF0 the difference is -32, so the loop goes on
        // waiting; a plain now < next would step too early.
        if (int32_t(now - next) < 0)
            continue;
        // The interval is counted from this step's start and not from the missed deadline, so
        // steps slower than the interval do not pile up and run in a burst.
        next = now + interval;
        if (const int32_t code = step(); code != kErrNone)
            return code;
    }
    return kErrNone;
}

// The first error of two steps, else taken.
int32_t FirstError(int32_t first, int32_t second)
{
    if (first != kErrNone)
        return first;
    return second != kErrNone ? second : kUITaken;
}

bool IsArrow(uint32_t key)
{
    return key == px::kKeyLeft || key == px::kKeyRight || key == px::kKeyUp || key == px::kKeyDown;
}

uint32_t Upper(uint32_t c)
{
    // Changes ASCII letters only: 'p' becomes 'P', while digits, signs and key codes outside a to
    // z pass through unchanged.
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// The object and, deep, its descendants recorded in the action.
int32_t CaptureTree(CBoolAttributesAction& action, C3dObject& object, bool deep)
{
    if (const int32_t code = action.Capture(&object); code != kErrNone)
        return code;
    // Goes depth first and skips null children. The first failure ends the whole walk, with the
    // objects captured so far left in the action.
    if (deep)
        for (uint32_t i = 0; i < object.ChildCount(); ++i)
            if (C3dObject* child = object.ChildAt(i))
                if (const int32_t code = CaptureTree(action, *child, true); code != kErrNone)
                    return code;
    return kErrNone;
}

// One hook for all document windows. Null means that UpdateRenderModeIcon does nothing.
CDocWindow::RenderModeIconHook gRenderModeIconHook = nullptr;

} // namespace

void CDocWindow::SetRenderModeIconHook(RenderModeIconHook hook)
{
    gRenderModeIconHook = hook;
}

void CDocWindow::UpdateRenderModeIcon()
{
    if (gRenderModeIconHook != nullptr)
        gRenderModeIconHook();
}

void CDocWindow::DragConstraint(CDragTranslation& drag)
{
    // The constraint keys of the list come first, in their order; Y has two keys.
    static constexpr int32_t kByCommand[] = {4, 5, 5, 6};
    // The first key held wins, so with entries 0 and 3 both down the constraint is 4. Entries 1
    // and 2 both give 5.
    for (uint32_t i = 0; i < 4; ++i)
        if (m_keyCommands.IsCommandKeyDown(i)) {
            drag.m_nConstraint = kByCommand[i];
            return;
        }
    CAppl* appl = CAppl::Appl();
    const bool control = appl != nullptr && appl->ControlDown() != 0;
    const bool alt = appl != nullptr && appl->OptionDown() != 0;
    // Control with Alt must be tested before either alone. The results are 1 for both, 2 for Alt,
    // 3 for Control and 0 for neither.
    drag.m_nConstraint = control && alt ? 1 : alt ? 2 : control ? 3 : 0;
}

void CDocWindow::MotionStepShown_()
{
    SetChanged(kRedoViewAndScene);
    static_cast<void>(RedrawView(false));
    // During a held key the object info is posted only when live notices are on or F5 is down.
    // Otherwise listeners hear of the change once, from the caller, after the last step.
    if ((m_flags & kFlagLiveNotices) != 0 || KeyHeld(kKeyF5))
        PostObjInfoChanged(kInfoLive | kInfoCamera, true);
}

int32_t CDocWindow::MoveViewCamera_(uint32_t key, bool turn)
{
    C3dCamera* camera = m_document.ActiveCamera();
    if (camera == nullptr)
        return kUITaken;
    std::unique_ptr<CCameraAction> action;
    // Moves of the director camera are not recorded for undo. For another camera the action is
    // made before the first step and saved after the last, so one held key becomes one entry in
    // the ring.
    if (camera != m_document.StandardCamera(C3dDocument::kDirector)) {
        action.reset();
        if (PoolCreateOwned(action, camera) != kErrNone || !action->IsValid())
            return kErrMemory;
    }
    const auto step = [&]() {
        if (turn) {
            if (key == px::kKeyLeft || key == px::kKeyRight)
                camera->AddHeadingAngle(key == px::kKeyRight ? kTurnStep : -kTurnStep);
            else
                camera->AddPitchAngle(key == px::kKeyUp ? kTurnStep : -kTurnStep);
            // The angles are changed first and the orientation is updated from them, before the
            // channel is marked and the notice goes out.
            camera->UpdateOrientation();
            camera->MarkChanged(C3dCamera::ChannelChangedBit(C3dCamera::kTrackOrientation));
            camera->Notify(C3dObject::kNoticeTracking);
        } else {
            const double dx = key == px::kKeyLeft ? -kMoveStep : key == px::kKeyRight ? kMoveStep : 0;
            const double dy = key == px::kKeyUp ? -kMoveStep : key == px::kKeyDown ? kMoveStep : 0;
            const C34Matrix& world = camera->Placement().WorldMatrix();
            // Left gives dx = -10.24, so the camera moves by +1.024 times the elements m[0] to
            // m[2]. Up gives dy = -10.24 and moves it by -1.024 times m[6] to m[8]. Moves
            // therefore follow the camera's own axes and not those of the world.
            const C3dVector move(kMoveScale * (dy * world.m[6] - dx * world.m[0]),
                kMoveScale * (dy * world.m[7] - dx * world.m[1]),
                kMoveScale * (dy * world.m[8] - dx * world.m[2]));
            camera->MoveLinkPosition(move, false);
            camera->Notify(C3dObject::kNoticePlacement);
        }
        MotionStepShown_();
        return kErrNone;
    };
    // There is no return between this and the matching SetFastDrawing(false); errors are carried
    // in result so that fast drawing is switched off again.
    SetFastDrawing(true);
    // Moves repeat at once; turns wait before they repeat.
    const int32_t moved = turn ? RepeatWhileHeld(key, kRepeatDelayMs, kTurnIntervalMs, step)
                               : RepeatWhileHeld(key, 0, 0, step);
    FlushInput();
    int32_t result = moved;
    if (action) {
        static_cast<void>(action->Save());
        // release gives up ownership here. An error from the push is reported only if the move
        // itself succeeded.
        const int32_t pushed = m_document.UndoRing().Push(action.release());
        if (result == kErrNone)
            result = pushed;
    }
    SetFastDrawing(false);
    SetChanged(kRedoViewAndScene);
    static_cast<void>(UpdateCameraView());
    PostObjInfoChanged(kInfoCamera, true);
    return result != kErrNone ? result : kUITaken;
}

int32_t CDocWindow::ReadyBoundsManip_(bool record)
{
    // kUITaken is not kErrNone, so the callers return at once and an empty selection counts as a
    // handled key without any change.
    if (m_document.Selection().Count() == 0)
        return kUITaken;
    // Has to come before any use of m_pBoundsManip; the callers use it directly once this method
    // returns kErrNone.
    if (const int32_t code = CreateManipulators(); code != kErrNone)
        return code;
    // A caller that passes true must call EndChange afterwards, as the nudge and the scaling do.
    // ResetSelection_ passes false and opens no change.
    return record ? m_pBoundsManip->BeginChange() : kErrNone;
}

int32_t CDocWindow::NudgeSelection_(uint32_t key, bool shift, bool alt)
{
    if (const int32_t code = ReadyBoundsManip_(true); code != kErrNone)
        return code;
    // Right and Left along the first axis direction, Page Up and Down the second, Up and Down the third.
    const float step = alt ? (shift ? kNudgeAltShift : kNudgeAlt) : (shift ? kNudgeShift : kNudge);
    // Page Down with Shift, for example, gives direction 1 and an amount of -1.0; Right with no
    // modifier gives direction 0 and +0.5.
    const int32_t direction = key == px::kKeyRight || key == px::kKeyLeft ? 0
        : key == kKeyPageUp || key == kKeyPageDown                        ? 1
                                                                          : 2;
    const bool negative = key == px::kKeyLeft || key == kKeyPageDown || key == px::kKeyDown;
    const float amount = negative ? -step : step;
    SetFastDrawing(true);
    // The whole hold lies between one BeginChange and one EndChange, however many steps it takes.
    const int32_t moved = RepeatWhileHeld(key, kRepeatDelayMs, kNudgeIntervalMs, [&]() {
        if (const int32_t code = m_pBoundsManip->Translate(m_draw, m_editSpace, direction, amount, true);
            code != kErrNone)
            return code;
        MotionStepShown_();
        return int32_t(kErrNone);
    });
    SetFastDrawing(false);
    SetChanged(kRedoViewAndScene);
    static_cast<void>(RedrawView(false));
    // Runs even when a step failed, because the change was already opened. FirstError then lets
    // the error of the step win over the one from here.
    const int32_t ended = m_pBoundsManip->EndChange();
    FlushInput();
    PostObjInfoChanged(kInfoMarquee, true);
    return FirstError(moved, ended);
}

int32_t CDocWindow::ScaleSelection_(float factor)
{
    if (const int32_t code = ReadyBoundsManip_(true); code != kErrNone)
        return code;
    // The same factor goes to all three axes. The result is kept until EndChange has run, so that
    // a failed scaling still closes the change.
    const int32_t scaled
        = m_pBoundsManip->Scale(m_draw, m_editSpace, kScaleAll, C3dVector(factor, factor, factor));
    const int32_t ended = m_pBoundsManip->EndChange();
    SetChanged(kRedoScene);
    PostObjInfoChanged(kInfoMarquee, true);
    return FirstError(scaled, ended);
}

int32_t CDocWindow::ResetSelection_(bool snap)
{
    if (const int32_t code = ReadyBoundsManip_(false); code != kErrNone)
        return code;
    const int32_t result
        = snap ? m_pBoundsManip->Snap(CSnapToPosition::kSnapCentre) : m_pBoundsManip->SetToUnity();
    SetChanged(kRedoScene);
    PostObjInfoChanged(kInfoObjects, true);
    // Both kErrNone and kUITaken count as success and come out as kUITaken; other codes pass
    // through as errors.
    return result == kErrNone || result == kUITaken ? kUITaken : result;
}

int32_t CDocWindow::SetBooleanMode_(uint32_t bits, bool deep)
{
    std::unique_ptr<CBoolAttributesAction> action;
    if (PoolCreateOwned(action) != kErrNone)
        return kErrMemory;
    CSelection& selection = m_document.Selection();
    uint32_t index = 0;
    // All objects are captured before the first flag changes. A failure here returns with the
    // selection untouched, and the unique_ptr frees the partly filled action.
    while (C3dObject* object = selection.Next(index))
        if ((object->Flags() & kBoolExempt) == 0)
            if (const int32_t code = CaptureTree(*action, *object, deep); code != kErrNone)
                return code;
    // Next advances index as it walks, so the second pass has to start from 0 again.
    index = 0;
    while (C3dObject* object = selection.Next(index)) {
        if ((object->Flags() & kBoolExempt) != 0)
            continue;
        if (deep) {
            // For positive, bits is 0x8: this clears 0x30 and the next call sets 0x8. For O, bits
            // is 0: all of 0x38 is cleared and nothing is set.
            object->SetFlags2InTree(kBoolBits & ~bits, false, ETreeWalk::kDescendants);
            if (bits != 0)
                object->SetFlags2InTree(bits, true, ETreeWalk::kDescendants);
        } else {
            object->SetFlags2(kBoolBits & ~bits, false);
            if (bits != 0)
                object->SetFlags2(bits, true);
        }
        object->Notify(C3dObject::kNoticePlacement);
    }
    if (const int32_t code = m_document.UndoRing().Push(action.release()); code != kErrNone)
        return code;
    SetChanged(kRedoViewAndScene);
    PostObjInfoChanged(kInfoMarquee, true);
    return kUITaken;
}

int32_t CDocWindow::ToggleOriginHandles_()
{
    uint32_t index = 0;
    while (C3dObject* object = m_document.Selection().Next(index)) {
        // The flag changes only while the handles are unregistered, so that registering them again
        // works with the new value.
        object->UnregisterHandles();
        // Each object flips its own flag, so in a mixed selection the shown handles disappear and
        // the hidden ones appear.
        object->SetFlags(kOriginHandle, (object->Flags() & kOriginHandle) == 0);
        object->RegisterHandles();
    }
    static_cast<void>(RedrawView(false));
    SetChanged(kRedoViewAndScene);
    PostObjInfoChanged(kInfoObjects, true);
    return kUITaken;
}

int32_t CDocWindow::HandleKeyDown(CPlatformData* data)
{
    if (data == nullptr || !data->IsKeyEvent())
        return CUIHostCanvas::HandleKeyDown(data);
    // While a command function with a higher modality level is active, the key is dropped here and
    // does not reach the base class.
    if (CmdFunction() != nullptr && CmdFunction()->ModalityLevel() > Level())
        return kErrNone;
    const bool keyMessage = data->IsKeyMsg();
    const uint32_t key = uint32_t(data->Message0());
    const bool shift = data->ShiftWasDown();
    const bool alt = data->OptionWasDown();
    // Command counts as Control in every test below.
    const bool control = data->ControlWasDown() || data->CommandWasDown();

    // 1. Control zooms.
    if (control && keyMessage && (key == kKeyPlusEquals || key == kKeyMinus))
        return Zoom(key == kKeyPlusEquals, alt, true);
    // 2. Control and Alt dolly and pan the view camera; with P they make a path, with O paths from
    // the selected objects' motion.
    if (control && alt && !shift && keyMessage && IsArrow(key))
        return MoveViewCamera_(key, false);
    if (const uint32_t letter = Upper(CAppl::VirtualKeyToAscii(key));
        control && alt && !shift && keyMessage && (letter == 'P' || letter == 'O')) {
        const int32_t code = letter == 'P' ? CreatePath() : CreatePathsFromMotion();
        return code == kErrNone ? kUITaken : code;
    }
    // 3. Control alone turns it and brings the palettes forward.
    if (control && !alt && !shift) {
        if (keyMessage && IsArrow(key))
            return MoveViewCamera_(key, true);
        // The digit picks the name by its distance from '1': '3' gives index 2, "sky&fog text".
        // The order of kPaletteNames is therefore part of the key layout.
        if (key >= '1' && key <= '6')
            return BroadcastCommand_(kPaletteNames[key - '1'], nullptr);
        // Any other key with Control alone is swallowed, so none of the cases below sees Control
        // unless Alt or Shift is down too.
        return kUITaken;
    }

    // 4. The keys as characters.
    const uint32_t c = CAppl::VirtualKeyToAscii(key);
    // 0x2E is also the character code of a full stop, so the test for a key message keeps a typed
    // stop from deleting the selection.
    if (keyMessage && (c == kKeyBack || c == kKeyDelete)) {
        m_bImageInfoShown = 0;
        if (const int32_t code = DeleteSelection(); code != kErrNone)
            return code;
        // The tables are rebuilt after the deletion and before the notice and redraw request, so
        // that neither works from tables built with the deleted objects.
        if (const int32_t code = RebuildDocumentTables(false); code != kErrNone)
            return code;
        PostObjInfoChanged(kInfoObjects, true);
        SetChanged(kRedoScene);
        return kUITaken;
    }
    if (c == kKeyTab) {
        m_bImageInfoShown = 0;
        // Shift reverses the direction of the step through the objects.
        static_cast<void>(m_document.Selection().SelectNext(!shift, KeyHeld(px::kKeySpace)));
        SetChanged(kRedoScene);
        return kUITaken;
    }
    if (c == kKeyEnter) {
        if (const int32_t code = CreateManipulators(); code != kErrNone)
            return code;
        static_cast<void>(RedrawView(false));
        SetChanged(kRedoViewAndScene);
        PostObjInfoChanged(kInfoObjects, true);
        return kUITaken;
    }
    // Escape first closes a shown movie preview and only otherwise toggles the image view. With
    // Shift it falls through to the base class.
    if (c == px::kKeyEscape && !shift) {
        if (MoviePreviewShown()) {
            // The real-time screen the preview put away comes back, with the palettes over it.
            BringBackPreviewScreen_();
            UpdateRenderModeIcon();
            return kErrNone;
        }
        return ToggleImageView(true);
    }
    // 0x21 and 0x22 are also the characters ! and ", so only key messages may nudge.
    if (keyMessage && !control && (IsArrow(c) || c == kKeyPageUp || c == kKeyPageDown))
        return NudgeSelection_(c, shift, alt);
    // Shift with 8 stands in for the asterisk when the key message yields the digit. The factors 2
    // and 0.5 are inverse, so one key undoes the scaling of the other.
    if (c == '*' || (keyMessage && shift && c == '8') || c == '/')
        return ScaleSelection_(c == '/' ? 0.5f : 2.0f);
    if (c == '+')
        return Zoom(true, alt, true);
    if (c == '-' || c == '_')
        return Zoom(false, alt, true);
    // Without Control, = resets the selection to unity, and with Alt it snaps to the centre
    // instead.
    if (c == '=')
        return control ? Zoom(true, alt, true) : ResetSelection_(alt);
    const uint32_t letter = Upper(c);
    if (letter == 'H')
        return kErrNone;
    const bool extended = (data->LParam() & kExtendedKey) != 0;
    // With a modifier other than Shift, or with the extended bit, these letters are no Boolean
    // keys. Shift extends the mode to the descendants.
    if (!control && !alt && !extended && (letter == 'P' || letter == 'N' || letter == 'I' || letter == 'O')) {
        const uint32_t bits = letter == 'P' ? kBoolPositive
            : letter == 'N'                 ? kBoolNegative
            : letter == 'I'                 ? kBoolIntersect
                                            : 0;
        return SetBooleanMode_(bits, shift);
    }
    // Control and Alt with O has already returned from the path case above.
    if (letter == 'O' && alt && !shift && !control)
        return ToggleOriginHandles_();
    return CUIHostCanvas::HandleKeyDown(data);
}
