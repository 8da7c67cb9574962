// The control palette's camera and view controls: how presses, drags and the pointer over its
// elements become interface messages. The document window moves the camera; the palette never does.
#include "application/palettes/ControlPalette.h"

#include "application/objects/camera/3dCamera.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/CmFunction.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Zones of the drag controls' image 0.
constexpr int32_t kZoneHorizontal = 1;
constexpr int32_t kZoneVertical = 2;
constexpr int32_t kZoneFree = 3;
// It locks the drag to the vertical like zone 2. The two differ only in the roll-over cursor and
// in the axis swap of the YZ control, which zone 2 alone gets.
constexpr int32_t kZoneVerticalToo = 4;
// This is also a limit: the press handler refuses every zone from here up, so a stray alpha such
// as 128 starts no drag.
constexpr int32_t kZoneDead = 5;
// Pixels of horizontal motion per step of the view control.
constexpr int32_t kViewStep = 12;
constexpr uint32_t kViewImages = 8;
// It lies one past the eight view images (0 to 7). Stepping and clicking never reach it, and the
// modulo in SetViewImage and SyncViewFromImage turns it into 0.
constexpr uint32_t kFlashImage = 8;
// Cursor resources.
constexpr int32_t kCursorHorizontal = 112;
constexpr int32_t kCursorVertical = 110;
constexpr int32_t kCursorX = 114;
constexpr int32_t kCursorY = 111;
constexpr int32_t kCursorZ = 123;
constexpr int32_t kCursorTrackball = 124;

// The element is not looked at, since there is only one palette. The result is null outside the
// palette's lifetime, so each handler tests it before use.
CControlPalette* PaletteOf(CElement*)
{
    return ControlPalettePointer();
}

bool Named(const CElement* element, const char* name)
{
    return element != nullptr && NameIs(element->Name(), name);
}

// The pressed look: image 2 when the element has three or more images, else 1.
uint32_t PressedImage(const CImElement* element)
{
    return CControlPalette::ImageCount(element) >= 3 ? 2 : 1;
}

// The heartbeat entries of the handler that took a drag, run so that it can redraw after a step. A
// window may have more than one under its identity (its canvas's and its own redraw): each runs.
void RunHeartbeatOf(intptr_t identity)
{
    CAppl* appl = CAppl::Appl();
    CCmFunction* list = appl != nullptr ? appl->HeartbeatCF() : nullptr;
    if (list == nullptr || identity == 0)
        return;
    // Taken first: an entry run may change the list.
    std::vector<CFProcedure> procedures;
    for (uint32_t i = 0; i < list->Count(); ++i) {
        const CCFEntry& entry = (*list)[i];
        // The palette's own heartbeat is left out, so a drag step does not start nano passes or
        // pointer tracking from inside the drag loop.
        if (entry.Identity() == identity && entry.Procedure() != &CControlPalette::ControlPaletteHeartbeat)
            procedures.push_back(entry.Procedure());
    }
    for (const CFProcedure procedure : procedures) {
        const CCFEntryParms parms;
        CCFEntryData data;
        procedure(identity, &parms, &data);
    }
}

} // namespace

// The zone number is stored in the alpha byte of image 0, so a pixel 0x03RRGGBB lies in zone 3.
// Fully clear and fully opaque pixels carry no zone and give 0, as does an element without an
// image 0. A point where no pixel can be read gives the dead zone.
int32_t CControlPalette::ZoneAt(CImElement* element, const C2iVector& point)
{
    if (element == nullptr || element->IxImage() == nullptr || element->IxImage()->Image(0) == nullptr)
        return 0;
    uint32_t argb = 0;
    if (!ImageEntryPixel(element, 0, point, argb))
        return kZoneDead;
    const int32_t alpha = int32_t(argb >> 24);
    return alpha == 0 || alpha == 255 ? 0 : alpha;
}

// Runs the whole gesture before returning: a double-click, a short click that sends nothing, or a
// drag sent as one begin, any number of steps and one end. The result is that of the end message
// or of the edit command; the results of the begin and the steps are dropped.
int32_t CControlPalette::OnCameraControlPress(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    CControlPalette* palette = PaletteOf(self);
    CImElement* element = CImElement::Cast(self);
    CAppl* appl = CAppl::Appl();
    if (palette == nullptr || element == nullptr || appl == nullptr || self->Active() == 0)
        return 0;
    // 1. The zone under the press.
    const int32_t zone = ZoneAt(element, point);
    // Zone 0 passes, so a control whose picture has no zones can still be dragged, free on both
    // axes.
    if (zone >= kZoneDead)
        return 0;
    const bool turnButton = Named(self, "banking button") || Named(self, "field of view button");
    bool horizontalOnly = zone == kZoneHorizontal && !turnButton;
    const bool verticalOnly = zone == kZoneVertical || zone == kZoneVerticalToo;
    ShowImage(element, PressedImage(element));
    // 2. A double-click opens the camera editor.
    if (IsDoubleClick(self)) {
        ShowImage(element, 0);
        SetPointerKind(0, 1);
        const CUIMessage edit(
            CUIMessage::kCommand, "edit camera", nullptr, "control palette", CUIMessage::kBroadcast);
        return palette->Send_(edit);
    }
    // 3 and 4. The hold-off: half the double-click time, unless the pointer moves or Alt is held
    // on a turn button.
    const C2iVector press = self->LocalToPelixDesktop(point);
    // The elapsed time is an unsigned difference, so it stays right when the tick counter wraps
    // round.
    const uint32_t start = CTimer::Ticks();
    const uint32_t holdOff = kDoubleClickTicks / 2;
    appl->FlushQueue();
    C2iVector at = press;
    bool down = true;
    bool moved = false;
    while (CTimer::Ticks() - start < holdOff) {
        if (turnButton && CHeldKeys::Option())
            break;
        down = appl->TrackMouseDown(at) != 0;
        moved = at.x != press.x || at.y != press.y;
        if (!down || moved)
            break;
    }
    int32_t result = 0;
    // 5. Released in time without moving: a click, nothing sent. A quick drag may be over before
    // the first look at the button; its move still counts.
    if (down || moved) {
        // 6. The drag begins; a handler that takes it leaves its identity in the first data word.
        CUIMessage begin(CUIMessage::kDragBegin, self, press, C2iVector(), CUIMessage::kBroadcast);
        static_cast<void>(palette->Send_(begin));
        // Read only after the send, because the handler fills the word in while it handles the
        // message. With 0 here RunHeartbeatOf does nothing and the steps go through Send_.
        const intptr_t taker = begin.m_data[0];
        CDocWindow* window = palette->Window_();
        // 3. The live preview: the nano edit mode is on and the window has its nano editor.
        const bool live = window != nullptr && window->NanoLivePreview();
        bool popped = false;
        // 7. The drag loop.
        bool first = true;
        bool hidden = false;
        bool alt = false;
        bool control = false;
        // A move that ended the hold-off is the first step.
        bool pending = moved;
        // A pending move skips the mouse query on the first pass. Otherwise a button already
        // released would end the loop before that move was sent.
        while (pending || appl->TrackMouseDown(at) != 0) {
            pending = false;
            int32_t dx = at.x - press.x;
            int32_t dy = at.y - press.y;
            if (first) {
                // The keys held on the first pass also decide the first step that moves. From the
                // second moving step on they are read afresh, so the user can change the axis lock
                // in the middle of a drag.
                alt = CHeldKeys::Option();
                control = CHeldKeys::Control();
                first = false;
            }
            if (dx != 0 || dy != 0) {
                if (!hidden) {
                    appl->HidePointer();
                    hidden = true;
                } else {
                    alt = CHeldKeys::Option();
                    control = CHeldKeys::Control();
                }
                // The first moving step takes the selection off the view dot; on later steps
                // nothing is selected and the call returns at once.
                palette->DeselectViewDot();
                // The locks drop one axis of the offset. In zone 3 a move of (7, -3) becomes (0,
                // -3) with Alt and (7, 0) with Control. A zone that already fixes an axis ignores
                // the key that would drop it.
                if ((alt && !horizontalOnly) || verticalOnly)
                    dx = 0;
                if ((control && !verticalOnly) || horizontalOnly)
                    dy = 0;
                // Here a vertical drag is turned into a horizontal offset. The lock above has
                // already cleared dx, so a move of (4, 9) is (0, 9) at this point and leaves as
                // (-9, 0).
                if (Named(self, "camera YZ control") && zone == kZoneVertical) {
                    const int32_t oldDx = dx;
                    dx = -dy;
                    dy = -oldDx;
                }
                // The first step of the live preview centres the nano editor on the pointer.
                const bool popNow = live && !popped;
                // The order matters: the pop-up is begun before the first step is handled and
                // raised after it. The popped flag keeps this to one time and makes sure the end
                // call below is made only for a pop-up that was begun.
                if (popNow) {
                    window->BeginNanoPopup();
                    popped = true;
                }
                CUIMessage step(CUIMessage::kDragStep, self, at, C2iVector(dx, dy), CUIMessage::kBroadcast);
                // Tells the handler that Alt was held on a banking or field of view button. Alt
                // has then also cleared dx, so such a step carries vertical motion only.
                step.m_data[0] = turnButton && alt ? 1 : 0;
                // When the document window took the drag, its steps go straight to it with the
                // broadcast flag cleared; any other taker is reached through the broadcast.
                if (window != nullptr && taker == intptr_t(window)) {
                    step.m_flags = 0;
                    static_cast<void>(window->HandleUIMessage(step));
                } else {
                    static_cast<void>(palette->Send_(step));
                }
                if (popNow)
                    static_cast<void>(window->RaiseNanoPopup());
                // The pointer goes back to the press point after each step, so an offset is the
                // motion since the last step and the screen edge never stops a drag. Moves of 5
                // and then 3 pixels send 5 and 3, not 5 and 8.
                MovePointerTo(press.x, press.y);
                at = press;
            }
            // Runs on each pass, also without motion. This loop keeps control until the button is
            // released, so the taker's heartbeat entries have to be called from here.
            RunHeartbeatOf(taker);
        }
        // 8. The end: the pointer back at the press point and shown, the nano editor gone.
        MovePointerTo(press.x, press.y);
        if (hidden)
            appl->ShowPointer();
        // Forgetting the roll-over element makes the next pointer check treat the control as newly
        // entered, which sets its cursor and fade again.
        palette->m_rollOver = nullptr;
        if (popped)
            window->EndNanoPopup();
        const CUIMessage end(CUIMessage::kDragEnd, self, press, C2iVector(), CUIMessage::kBroadcast);
        result = palette->Send_(end);
    }
    static_cast<void>(horizontalOnly);
    // 9.
    ShowImage(element, 0);
    return result;
}

// Alt returns to view image 0 at once. Otherwise a horizontal drag steps through the images, and a
// press that made no step counts as a click on the left or right half. The chosen image is then
// sent to the palette as a drag step message.
int32_t CControlPalette::OnViewControlPress(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    CControlPalette* palette = PaletteOf(self);
    CAppl* appl = CAppl::Appl();
    if (palette == nullptr || appl == nullptr)
        return 0;
    SSettings& s = palette->m_settings;
    if (CHeldKeys::Option()) {
        s.viewImage = 0;
        palette->RefreshViewControl(true);
        palette->DeselectViewDot();
        CUIMessage reset(CUIMessage::kCommand, "view control", nullptr, "doc window", CUIMessage::kBroadcast);
        reset.m_data[0] = 8;
        static_cast<void>(palette->Send_(reset));
        if (s.autoUpdate != 0)
            palette->RequestNanoRefresh();
        palette->m_rollOver = nullptr;
        return 0;
    }
    uint32_t image = s.viewImage;
    bool changed = false;
    int32_t sum = 0;
    C2iVector at = self->LocalToPelixDesktop(point);
    int32_t lastX = at.x;
    while (appl->TrackMouseDown(at) != 0) {
        // Motion adds up until it passes 12 pixels, then gives one step and starts again from 0.
        // Moves of 5, 5 and 5 reach 15 and step once; the 3 pixels left over are dropped. A sum of
        // exactly 12 does not step yet.
        sum += at.x - lastX;
        lastX = at.x;
        bool stepped = false;
        if (sum < -kViewStep) {
            // A drag stops at the first and last image, while a click further down wraps round.
            if (image > 0) {
                --image;
                stepped = true;
            }
            sum = 0;
        } else if (sum > kViewStep) {
            if (image < kViewImages - 1) {
                ++image;
                stepped = true;
            }
            sum = 0;
        }
        if (stepped) {
            changed = true;
            ShowImage(palette->m_viewControl, image);
            // With Shift each step is sent while the button is still down. Without it only the
            // control's picture changes until the release.
            if (CHeldKeys::Shift()) {
                CUIMessage now(CUIMessage::kDragStep, self, 0);
                now.m_data[0] = int32_t(image);
                static_cast<void>(palette->HandleUIMessage(now));
                SetPointerKind(kCursorHorizontal, 1);
            }
        }
    }
    if (!changed) {
        const CiRect place = self->LocalLocation();
        // The left half goes back and the right half forward, with 0 and 7 joined up. In a place
        // from 0 to 40 the split is at 20: x = 19 on image 0 gives 7, and x = 20 on image 7 gives
        // 0.
        if (point.x < place.right - place.Width() / 2)
            image = image == 0 ? kViewImages - 1 : image - 1;
        else
            image = image == kViewImages - 1 ? 0 : image + 1;
    }
    palette->m_rollOver = nullptr;
    CUIMessage message(CUIMessage::kDragStep, self, 0);
    message.m_data[0] = int32_t(image);
    return palette->HandleUIMessage(message);
}

int32_t CControlPalette::OnFlyThroughPress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    CControlPalette* palette = PaletteOf(self);
    if (palette == nullptr)
        return 0;
    if (CAppl* appl = CAppl::Appl())
        appl->FlushQueue();
    // The flash is only a moment's feedback: it is shown, the palette is updated, and then the
    // chosen view image comes back. Without the update in between, the second change would replace
    // the flash before it could be drawn.
    ShowImage(palette->m_viewControl, kFlashImage);
    palette->UpdateNow();
    palette->RefreshViewControl(true);
    const CUIMessage fly(
        CUIMessage::kCommand, "fly through control", nullptr, "control palette", CUIMessage::kBroadcast);
    return palette->Send_(fly);
}

int32_t CControlPalette::OnViewDotPress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    CControlPalette* palette = PaletteOf(self);
    CImElement* dot = CImElement::Cast(self);
    if (palette == nullptr || dot == nullptr)
        return 0;
    const int32_t number = int32_t(self->UserData(CExObject::kUser3));
    // Taken before any picture changes, because the message carries both the old and the new image
    // and OnViewDotMessage decides by the pair.
    const int32_t before = int32_t(ImageIndex(dot));
    if (CHeldKeys::Option()) {
        // A nonzero value here protects the dot from being set to image 0: Alt then only beeps,
        // and no message is sent.
        if (self->UserData(CExObject::kUser2) != 0) {
            PelixBeep_();
            return 0;
        }
        ShowImage(dot, 0);
        if (palette->m_selectedDot == dot)
            palette->m_selectedDot = nullptr;
    } else {
        // The dot selected before goes back to image 1, so that at most one dot is tracked as
        // selected.
        if (palette->m_selectedDot != nullptr && palette->m_selectedDot != dot)
            ShowImage(palette->m_selectedDot, 1);
        ShowImage(dot, 2);
        palette->m_selectedDot = dot;
    }
    CUIMessage message(CUIMessage::kCommand, "view dot", nullptr, "doc window", CUIMessage::kBroadcast);
    message.m_data[0] = number;
    message.m_data[1] = before;
    message.m_data[2] = int32_t(ImageIndex(dot));
    const int32_t result = palette->Send_(message);
    // The palette gets its own copy of the data after the broadcast has been handled, so the
    // document window acts on the dot first. The caller receives the result of the broadcast.
    CUIMessage own(CUIMessage::kCommand, "view dot", nullptr, "control palette", 0);
    std::memcpy(own.m_data, message.m_data, sizeof own.m_data);
    static_cast<void>(palette->HandleUIMessage(own));
    return result;
}

int32_t CControlPalette::OnViewDotMessage(int32_t dot, int32_t oldImage, int32_t newImage)
{
    // Only a dot that showed image 1 or 2 and is now selected moves the view control. A dot
    // pressed while it showed image 0 leaves the control alone.
    if (newImage != 2 || (oldImage != 1 && oldImage != 2))
        return kErrNone;
    CDocWindow* window = Window_();
    if (window == nullptr || dot < 0 || uint32_t(dot) >= kViewDots)
        return kErrNone;
    C3dCamera* camera = window->Document().DotCamera(uint32_t(dot));
    if (camera == nullptr || !camera->IsValid())
        return kErrNone;
    const int32_t kind = camera->ViewKind();
    // Camera kinds 0 to 6 become images 1 to 7, so kind 2 gives image 3. Kind 7, any kind outside
    // the range and dot 0 give image 0. ChooseViewImage maps the other way, and the two must stay
    // in step.
    m_settings.viewImage = dot == 0 || kind == 7 || kind < 0 || kind > 7 ? 0 : uint32_t(kind + 1);
    RefreshViewControl(true);
    if (m_settings.autoUpdate != 0)
        RequestNanoRefresh();
    return kErrNone;
}

void CControlPalette::DeselectViewDot()
{
    if (m_selectedDot == nullptr)
        return;
    ShowImage(m_selectedDot, 1);
    m_selectedDot = nullptr;
}

int32_t CControlPalette::OnToggleButtonPress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    CControlPalette* palette = PaletteOf(self);
    CImElement* button = CImElement::Cast(self);
    if (palette == nullptr || button == nullptr)
        return 0;
    // Image 2 means on. Any other image counts as off, so the press turns the button on.
    const uint32_t image = ImageIndex(button) == 2 ? 0 : 2;
    ShowImage(button, image);
    // The flags are stored before the message goes out, so a handler that asks the palette already
    // finds the new state.
    if (button == palette->m_texturesButton)
        palette->m_texturesOn = image == 2 ? 1 : 0;
    if (button == palette->m_previewButton)
        palette->m_previewOn = image == 2 ? 1 : 0;
    CUIMessage message(CUIMessage::kCommand, self->Name(), nullptr, "doc window", CUIMessage::kBroadcast);
    message.m_data[0] = int32_t(image);
    return palette->Send_(message);
}

int32_t CControlPalette::OnRenderButtonPress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    CControlPalette* palette = PaletteOf(self);
    CImElement* button = CImElement::Cast(self);
    if (palette == nullptr || button == nullptr)
        return 0;
    if (CHeldKeys::Option()) {
        const CUIMessage movie(
            CUIMessage::kCommand, "make movie", nullptr, "make movie", CUIMessage::kBroadcast);
        return palette->Send_(movie);
    }
    // Settled before the button is lit, so a double-click opens the set-up without starting a
    // render or leaving the button pressed.
    if (WaitForDoubleClick(self)) {
        const CUIMessage setup(
            CUIMessage::kCommand, "doc setup", nullptr, "menu bar", CUIMessage::kBroadcast);
        return palette->Send_(setup);
    }
    ShowImage(button, PressedImage(button));
    // Set before the send, so that a ResetRenderButtons call made while the message is handled
    // finds the flag and puts the pictures back.
    palette->m_renderButtonsLit = true;
    const CUIMessage render(CUIMessage::kCommand, self, CUIMessage::kBroadcast);
    return palette->Send_(render);
}

int32_t CControlPalette::OnPushButtonPress(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    CControlPalette* palette = PaletteOf(self);
    CImElement* button = CImElement::Cast(self);
    CAppl* appl = CAppl::Appl();
    if (palette == nullptr)
        return 0;
    if (button != nullptr)
        ShowImage(button, PressedImage(button));
    C2iVector at;
    // Waits for the release. The final position is not checked, so the command is sent even when
    // the pointer has left the button.
    while (appl != nullptr && appl->TrackMouseDown(at) != 0) { }
    if (button != nullptr)
        ShowImage(button, 0);
    if (Named(self, "perspective toggle")) {
        const CUIMessage toggle(CUIMessage::kCommand, "perspective toggle", nullptr, "control palette", 0);
        return palette->HandleUIMessage(toggle);
    }
    const CUIMessage message(CUIMessage::kCommand, self, CUIMessage::kBroadcast);
    return palette->Send_(message);
}

int32_t CControlPalette::OnMenuButtonPress(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    CControlPalette* palette = PaletteOf(self);
    if (palette == nullptr)
        return 0;
    CUIMessage message(CUIMessage::kCommand, self->Name(), nullptr, "control palette", 0);
    // The menus open at this point, and the tracker expects desktop coordinates, not those of the
    // element.
    message.m_point1 = self->LocalToPelixDesktop(point);
    return palette->HandleUIMessage(message);
}

int32_t CControlPalette::OnNanoPreviewClick(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    CControlPalette* palette = PaletteOf(self);
    CAppl* appl = CAppl::Appl();
    if (palette == nullptr)
        return 0;
    C2iVector at;
    while (appl != nullptr && appl->TrackMouseDown(at) != 0) { }
    if (appl != nullptr)
        appl->FlushQueue();
    const CUIMessage refresh(CUIMessage::kDragStep, "nano preview", nullptr, "control palette", 0);
    return palette->HandleUIMessage(refresh);
}

// Sets the controls for the view kind. Orthographic views hide the perspective toggle and switch
// all camera controls off; otherwise they are on, with an exception for the trackball.
void CControlPalette::EnableCameraControls(bool orthographic)
{
    if (m_perspectiveToggle != nullptr)
        static_cast<void>(orthographic ? m_perspectiveToggle->Hide(1) : m_perspectiveToggle->Show(1));
    bool trackball = !orthographic;
    // In view image 1 the trackball is also off while the perspective camera tracks an object.
    // Without a window or camera it stays on.
    if (!orthographic && m_settings.viewImage == 1)
        if (CDocWindow* window = Window_())
            if (C3dCamera* camera = window->Document().StandardCamera(C3dDocument::kPerspective))
                trackball = camera->TrackObject() == nullptr;
    for (uint32_t i = 0; i < kCameraControls; ++i) {
        CImElement* control = m_cameraControls[i];
        if (control == nullptr)
            continue;
        const bool on = i == 0 ? trackball : !orthographic;
        if (on) {
            static_cast<void>(control->Activate(0));
            ShowImage(control, 0);
        } else {
            static_cast<void>(control->Deactivate(0));
            // This is the general inactive picture. The loop below has to run after it, since it
            // replaces image 2 by image 3 on the last two buttons where they have one.
            ShowImage(control, ImageCount(control) >= 3 ? 2 : 1);
        }
    }
    // The banking and field-of-view buttons have an inactive picture of their own.
    for (uint32_t i = 4; i < kCameraControls; ++i)
        if (m_cameraControls[i] != nullptr && orthographic && ImageCount(m_cameraControls[i]) >= 4)
            ShowImage(m_cameraControls[i], 3);
}

void CControlPalette::ResetRenderButtons()
{
    if (!m_renderButtonsLit)
        return;
    for (CImElement* button : m_renderButtons)
        if (button != nullptr)
            ShowImage(button, 0);
    m_renderButtonsLit = false;
}

void CControlPalette::ChooseViewImage()
{
    RefreshViewControl(true);
    DeselectViewDot();
    const uint32_t image = m_settings.viewImage;
    BroadcastView_(image == 0 ? 7 : int32_t(image) - 1);
}

void CControlPalette::SyncViewFromImage()
{
    m_settings.viewImage = ImageIndex(m_viewControl) % kViewImages;
    RefreshViewControl(true);
}

void CControlPalette::SetViewImage(uint32_t index, bool redraw)
{
    m_settings.viewImage = index % kViewImages;
    RefreshViewControl(redraw);
}

void CControlPalette::RefreshViewControl(bool redraw)
{
    if (m_viewControl != nullptr) {
        CIxImage* list = m_viewControl->IxImage();
        // The list is asked first whether it has the entry; if not, the control keeps the picture
        // it shows.
        if (list != nullptr && list->SetIndex(m_settings.viewImage) == kErrNone)
            static_cast<void>(SetElementImageIndex(m_viewControl, m_settings.viewImage, redraw ? 1 : 0));
    }
    // Images 0 and 1 keep the camera controls on; 2 to 7 are the orthographic views. This runs
    // even when no view control is bound.
    EnableCameraControls(m_settings.viewImage >= 2);
}

int32_t CControlPalette::OnRollOver(CElement* self, const C2iVector& point)
{
    CControlPalette* palette = PaletteOf(self);
    if (palette == nullptr || self->Active() == 0)
        return 0;
    const CiRect place = self->LocalLocation();
    const bool inside
        = point.x >= place.left && point.x < place.right && point.y >= place.top && point.y < place.bottom;
    if (!inside) {
        // Only the element that holds the roll-over cleans up. For any other, being outside is the
        // normal case, and resetting here would disturb the element the pointer is really over.
        if (palette->m_rollOver == self) {
            palette->EndFade_();
            static_cast<void>(self->Invalidated(1));
            palette->m_rollOver = nullptr;
            if (self->UserData(CExObject::kUser1) != 0)
                SetPointerKind(0, 1);
        }
        return 0;
    }
    if (palette->m_rollOver != self) {
        if (palette->m_rollOver != nullptr)
            static_cast<void>(palette->m_rollOver->Invalidated(1));
        palette->m_rollOver = self;
        palette->RestartFade_(CImElement::Cast(self));
        // OnCameraControlRollOver keeps the last zone in this slot, so 0 means that no zone is
        // known.
        self->SetUserData(CExObject::kUser0, 0);
        SetPointerKind(int32_t(self->UserData(CExObject::kUser1)), 1);
    } else {
        const uint32_t now = CTimer::Ticks();
        // The first blend stands for more than 60 ticks after entry; after that the fade moves on
        // at intervals of more than 2 ticks.
        if (now - palette->m_fade.start > 60 && now - palette->m_fade.last > 2)
            palette->FadeStep_(CImElement::Cast(self));
    }
    return kUITaken;
}

// Tracks the pointer as OnRollOver does, but changes neither the cursor nor the picture.
int32_t CControlPalette::OnPointerOver(CElement* self, const C2iVector& point)
{
    CControlPalette* palette = PaletteOf(self);
    if (palette == nullptr || self->Active() == 0)
        return 0;
    const CiRect place = self->LocalLocation();
    const bool inside
        = point.x >= place.left && point.x < place.right && point.y >= place.top && point.y < place.bottom;
    if (!inside) {
        if (palette->m_rollOver == self)
            palette->m_rollOver = nullptr;
        return 0;
    }
    palette->m_rollOver = self;
    return kUITaken;
}

void CControlPalette::RestartFade_(CImElement* element)
{
    EndFade_();
    const uint32_t now = CTimer::Ticks();
    // The step made right below takes 160 to 140, so the element lights up at once, a little over
    // half way to image 1.
    m_fade = {160, -20, now, 0};
    FadeStep_(element);
}

void CControlPalette::EndFade_()
{
    if (m_fadeElement != nullptr) {
        CImElement* element = m_fadeElement;
        m_fadeElement = nullptr;
        // The element may still be showing the blend buffer; its current list entry puts its own
        // picture back.
        ShowImage(element, ImageIndex(element));
    }
    m_fade.level = 0;
}

void CControlPalette::FadeStep_(CImElement* element)
{
    CIxImage* list = element != nullptr ? element->IxImage() : nullptr;
    // Blending needs both pictures and works only from image 0, so a pressed or inactive picture
    // is never painted over.
    if (list == nullptr || list->Entries() < 2 || ImageIndex(element) != 0)
        return;
    CImage* rest = list->Image(0);
    CImage* lit = list->Image(1);
    if (rest == nullptr || lit == nullptr)
        return;
    // The level swings between the two ends and turns there. From 20 it goes to 0, then -20 is
    // held at 0 and the step becomes 20; from 240 it reaches 260, is held at 256 and turns down
    // again.
    m_fade.level += m_fade.step;
    if (m_fade.level > 256) {
        m_fade.level = 256;
        m_fade.step = -20;
    } else if (m_fade.level < 0) {
        m_fade.level = 0;
        m_fade.step = 20;
    }
    m_fade.last = CTimer::Ticks();
    const CiRect area = rest->ActiveArea();
    if (m_fadeImage == nullptr || m_fadeImage->ActiveArea().Width() != area.Width()
        || m_fadeImage->ActiveArea().Height() != area.Height()) {
        // The buffer is kept from step to step and replaced only when the size differs. The fade
        // has to end first, because its element may still show the image about to be deleted.
        if (m_fadeElement != nullptr)
            EndFade_();
        delete m_fadeImage;
        m_fadeImage = CDocWindow::NewSpoolImage(C2iVector(area.Width(), area.Height()));
        if (m_fadeImage == nullptr)
            return;
    }
    {
        // The inner block closes all three navigators before the buffer is handed to the element.
        CImNavigator from(rest);
        CImNavigator over(lit);
        CImNavigator to(m_fadeImage, {.changed = true});
        if (!from.IsValid() || !over.IsValid() || !to.IsValid())
            return;
        const uint32_t k = uint32_t(m_fade.level);
        const int32_t height = std::min(area.Height(), lit->ActiveArea().Height());
        const int32_t width = std::min(area.Width(), lit->ActiveArea().Width());
        for (int32_t y = 0; y < height; ++y) {
            const CImVector* a = from.Row(uint32_t(y));
            const CImVector* b = over.Row(uint32_t(y));
            CImVector* out = to.Row(uint32_t(y));
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t p = a[x];
                const uint32_t q = b[x];
                // The result is made opaque and the source alpha is left out of the blend, since
                // in the drag controls it holds zone numbers and not coverage.
                uint32_t mixed = 0xFF000000u;
                for (uint32_t shift = 0; shift < 24; shift += 8) {
                    // The weights add up to 256, so the shift divides exactly by their sum. At
                    // level 140, values 64 and 192 give (64 * 116 + 192 * 140) >> 8 = 134. Level 0
                    // returns the first picture unchanged and 256 the second.
                    const uint32_t c = ((p >> shift & 0xFF) * (256 - k) + (q >> shift & 0xFF) * k) >> 8;
                    mixed |= c << shift;
                }
                out[x] = CImVector(mixed);
            }
        }
    }
    m_fadeElement = element;
    static_cast<void>(element->SetImage(m_fadeImage, 1, 0, 1, 1, 1));
}

int32_t CControlPalette::OnCameraControlRollOver(CElement* self, const C2iVector& point)
{
    CControlPalette* palette = PaletteOf(self);
    CImElement* element = CImElement::Cast(self);
    if (palette == nullptr || element == nullptr || self->Active() == 0)
        return 0;
    const CiRect place = self->LocalLocation();
    const bool inside
        = point.x >= place.left && point.x < place.right && point.y >= place.top && point.y < place.bottom;
    if (!inside)
        return OnRollOver(self, point);
    const int32_t zone = ZoneAt(element, C2iVector(point.x - place.left, point.y - place.top));
    int32_t cursor = 0;
    switch (zone) {
    case kZoneHorizontal:
        cursor = kCursorX;
        break;
    case kZoneVertical:
        cursor = kCursorZ;
        break;
    case kZoneFree:
        // The cursor shows the lock a drag would get: Alt leaves the vertical axis, Control the
        // horizontal one. Alt wins when both are held.
        cursor = CHeldKeys::Option() ? kCursorVertical
            : CHeldKeys::Control()   ? kCursorHorizontal
                                     : kCursorTrackball;
        break;
    case kZoneVerticalToo:
        cursor = kCursorY;
        break;
    default:
        // No zone or a dead one: the normal pointer returns, the control gives up the roll-over,
        // and the event is not taken.
        SetPointerKind(0, 1);
        if (palette->m_rollOver == self)
            palette->m_rollOver = nullptr;
        return 0;
    }
    // A change of zone inside one control counts as a new entry and restarts the fade. While the
    // pointer stays in a zone the blend is left as it is, without the pulsing of OnRollOver.
    if (palette->m_rollOver != self || self->UserData(CExObject::kUser0) != zone) {
        if (palette->m_rollOver != nullptr && palette->m_rollOver != self)
            static_cast<void>(palette->m_rollOver->Invalidated(1));
        palette->m_rollOver = self;
        palette->EndFade_();
        // FadeStep_ does nothing unless the element is on image 0, so that image is set before the
        // restart.
        ShowImage(element, 0);
        palette->RestartFade_(element);
    }
    self->SetUserData(CExObject::kUser0, zone);
    palette->m_rollOverZone = zone;
    SetPointerKind(cursor, 1);
    return kUITaken;
}
