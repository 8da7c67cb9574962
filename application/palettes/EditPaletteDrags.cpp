// The edit palette's drag controls: "resize", "rotate" and "reposition" change the selection by the
// pointer's sideways motion over the region of the control that was pressed, "randomize" chooses the
// ingredients of the random walk that "randomize control" runs. The pointer is hidden and put back to
// the press point after every step, so that each step sees only the motion since the last. Every
// drag is one change of the bounds manipulator, ended on every path: one undo step.
#include "application/palettes/EditPalette.h"

#include "application/editing/BoundsManipObj.h"
#include "application/editing/Displacement.h"
#include "application/editing/Manipulation.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/PointerGuards.h"
#include "platform/HeadlessInput.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// What the palettes are told during and after a drag.
constexpr int32_t kInfoStep = int32_t(0x80000004u);
constexpr int32_t kInfoEnd = 4;
constexpr int32_t kInfoRandomEnd = 5;
// The low bits repeat kInfoRandomEnd with the top bit set, just as kInfoStep relates to kInfoEnd,
// so both of these notices are negative as int32_t.
constexpr int32_t kInfoRandomLive = int32_t(0x80000005u);
constexpr uint32_t kKeyF5 = 0x74;
// Resize: a step of Shift per 32 pixels, else the factor per 4 pixels.
constexpr int32_t kShiftStepPixels = 32;
constexpr double kGrow = 1.05;
constexpr double kShrink = 0.95;
constexpr double kShiftGrow = 1.5;
constexpr double kShiftShrink = 2.0 / 3.0;
// Multiplied with the motion, not divided into it: 8 pixels give an exponent of 2.
constexpr double kPixelsPerFactor = 0.25;
// Rotate: radians per pixel, with Alt; an eighth of a turn per 64 pixels with Shift.
constexpr double kRadiansPerPixel = 0.00872664;
constexpr double kFineRadiansPerPixel = 0.00084533;
constexpr double kEighthTurn = 0.7853975;
constexpr int32_t kPixelsPerEighth = 64;
// Reposition: units per pixel, with Alt.
constexpr double kUnitsPerPixel = 0.05;
constexpr double kFineUnitsPerPixel = 0.00125;
// Randomize: pixels right and left that step the mode.
constexpr int32_t kModeStepRight = 5;
constexpr int32_t kModeStepLeft = 4;
// Three independent bits give eight modes, 0 to 7.
constexpr uint32_t kModes = 8;

// Takes the key query as a member pointer so that the three helpers below share one null check:
// without an application object each key counts as up.
bool Held(uint8_t (CAppl::*down)())
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && (appl->*down)() != 0;
}

bool AltHeld()
{
    return Held(&CAppl::OptionDown);
}

bool ShiftHeld()
{
    return Held(&CAppl::ShiftDown);
}

bool ControlHeld()
{
    return Held(&CAppl::ControlDown);
}

// Turns a point given in the space of LocalLocation() into one relative to the element's top left
// corner, which is what RegionAt expects.
C2iVector InImage(CElement* element, const C2iVector& point)
{
    const CiRect place = element->LocalLocation();
    return C2iVector(point.x - place.left, point.y - place.top);
}

// The table of the drag controls: the hover image and cursor of a region.
uint32_t ResizeImage(int32_t region, bool alt)
{
    // Regions 2 to 7 form pairs that share one image under Alt: 2 and 3 give 15, 4 and 5 give 16,
    // 6 and 7 give 17. Region 1 has no Alt variant.
    if (!alt || region == 1)
        return uint32_t(region);
    return uint32_t(15 + (region - 2) / 2);
}

uint32_t ResizePressed(int32_t region, bool alt)
{
    // Pressed counterparts of ResizeImage: regions 1 to 7 give 8 to 14, and the Alt pairs give 18
    // to 20.
    if (!alt || region == 1)
        return uint32_t(region + 7);
    return uint32_t(18 + (region - 2) / 2);
}

int32_t ResizeCursor(int32_t region)
{
    static const int32_t kCursors[7]
        = {CEditPalette::kCursorUniform, CEditPalette::kCursorX, CEditPalette::kCursorX,
            CEditPalette::kCursorZ, CEditPalette::kCursorZ, CEditPalette::kCursorY, CEditPalette::kCursorY};
    // The region indexes the table unchecked, so it must be 1 to 7; HoverRegion_ returns before
    // this call for 0 and for anything above its maximum.
    return kCursors[region - 1];
}

uint32_t PlainImage(int32_t region, bool)
{
    return uint32_t(region);
}

int32_t RotateCursor(int32_t region)
{
    static const int32_t kCursors[3]
        = {CEditPalette::kCursorY, CEditPalette::kCursorX, CEditPalette::kCursorZ};
    return kCursors[region - 1];
}

int32_t RepositionCursor(int32_t region)
{
    static const int32_t kCursors[3]
        = {CEditPalette::kCursorX, CEditPalette::kCursorY, CEditPalette::kCursorZ};
    // Neighbouring regions share an axis: 1 and 2 give X, 3 and 4 give Y, 5 and 6 give Z.
    // RepositionDrag derives its direction with the same division, so the two must change
    // together.
    return kCursors[(region - 1) / 2];
}

} // namespace

// The region map is the alpha channel of image 0, whatever image is showing, so hovering and
// pressing agree even while a highlighted or pressed image is up. Hovers shift their point with
// InImage first; the press callbacks pass theirs on unchanged, so it must already be relative to
// the image.
int32_t CEditPalette::RegionAt(CElement* element, const C2iVector& local)
{
    uint32_t argb = 0;
    if (!ImageEntryPixel(CImElement::Cast(element), 0, local, argb))
        return 0;
    const auto alpha = int32_t(argb >> 24);
    // Fully transparent and fully opaque pixels belong to no region, which leaves 1 to 254 as
    // possible region numbers; callers check the upper limit of their own control.
    return alpha == 0 || alpha == 255 ? 0 : alpha;
}

// ---------------------------------------------------------------------------------------------
// Hovers.

int32_t CEditPalette::HoverRegion_(CElement* self, const C2iVector& point, int32_t maxRegion,
    uint32_t (*image)(int32_t region, bool alt), int32_t (*cursor)(int32_t region))
{
    // User slot 0 of the element remembers the region last shown, with 0 for none. It decides
    // below whether the image must change or only pulse, so whoever puts image 0 back must also
    // clear the slot.
    CImElement* control = CImElement::Cast(self);
    if (control == nullptr)
        return 0;
    if (!Inside(self, point)) {
        // Only the hot element cleans up when the pointer is outside. Otherwise a control the
        // pointer is nowhere near would reset the cursor that another control has just set.
        if (Hot() == self) {
            ForgetHot();
            ShowImage(control, 0);
            self->SetUserData(CExObject::kUser0, 0);
            SetPointerKind(0, 1);
        }
        return 0;
    }
    const int32_t region = RegionAt(self, InImage(self, point));
    // An alpha above the control's range counts as taken but leaves image, cursor and remembered
    // region as they are; it must not reach the image and cursor functions, whose tables end at
    // maxRegion.
    if (region > maxRegion)
        return kUITaken;
    // Inside the rectangle but on no region: the control goes back to its resting look and the
    // message is reported as not taken.
    if (region == 0) {
        if (Hot() == self)
            ForgetHot();
        ShowImage(control, 0);
        self->SetUserData(CExObject::kUser0, 0);
        SetPointerKind(0, 1);
        return 0;
    }
    const bool alt = AltHeld();
    if (Hot() != self) {
        SetPointerKind(0, 1);
        EnterHot(self);
    }
    // A new region shows its image at once and restarts the pulse. While the region stays the
    // same, the image is passed to PulseIfDue instead, and that is also the only way a change of
    // Alt gets to the screen.
    if (self->UserData(CExObject::kUser0) != region) {
        ResetPulse();
        ShowImage(control, image(region, alt));
        self->SetUserData(CExObject::kUser0, region);
    } else {
        PulseIfDue(self, image(region, alt));
    }
    SetPointerKind(cursor(region), 1);
    return kUITaken;
}

int32_t CEditPalette::ResizeHover(CElement* self, const C2iVector& point)
{
    auto* palette = dynamic_cast<CEditPalette*>(PaletteOf(self));
    return palette != nullptr ? palette->HoverRegion_(self, point, 7, &ResizeImage, &ResizeCursor) : 0;
}

int32_t CEditPalette::RotateHover(CElement* self, const C2iVector& point)
{
    auto* palette = dynamic_cast<CEditPalette*>(PaletteOf(self));
    return palette != nullptr ? palette->HoverRegion_(self, point, 3, &PlainImage, &RotateCursor) : 0;
}

int32_t CEditPalette::RepositionHover(CElement* self, const C2iVector& point)
{
    auto* palette = dynamic_cast<CEditPalette*>(PaletteOf(self));
    return palette != nullptr ? palette->HoverRegion_(self, point, 6, &PlainImage, &RepositionCursor) : 0;
}

int32_t CEditPalette::RandomizeHover(CElement* self, const C2iVector& point)
{
    auto* palette = dynamic_cast<CEditPalette*>(PaletteOf(self));
    if (palette == nullptr || !Inside(self, point))
        return 0;
    if (palette->Hot() != self)
        palette->EnterHot(self);
    // The element stays hot over its whole rectangle, but the drag cursor appears only where
    // RegionAt finds a region, the same test RandomizeModePress uses to accept a press.
    SetPointerKind(RegionAt(self, InImage(self, point)) != 0 ? kDragCursor : 0, 1);
    return kUITaken;
}

// ---------------------------------------------------------------------------------------------
// The common frame.

bool CEditPalette::LiveInfo_() const
{
    return (m_pDocWindow != nullptr && (m_pDocWindow->Flags() & CDocWindow::kFlagLiveNotices) != 0)
        || px::HeadlessKeyDown(kKeyF5);
}

// Runs before the manipulator's BeginChange, so a caller whose BeginChange fails must still go
// through EndDrag_ to get the resting image and cursor back.
void CEditPalette::BeginDrag_(CImElement* element, uint32_t pressedImage)
{
    ResetPulse();
    ShowImage(element, pressedImage);
    SetPointerKind(kDragCursor, 1);
    WaitTicks(kPressTicks);
}

// Needs a document window, which the drags check before they begin. After an error the callers
// pass redraw as false; the window is still marked as changed and the end notice is still posted.
void CEditPalette::EndDrag_(CImElement* element, bool redraw)
{
    // The result is dropped because the callers return the error of the drag itself.
    if (CBoundsManipObj* manipulator = m_pDocWindow->BoundsManipulator())
        static_cast<void>(manipulator->EndChange());
    SetPointerKind(0, 1);
    m_pDocWindow->SetChanged(CDocWindow::kRedoViewAndScene);
    if (redraw)
        static_cast<void>(m_pDocWindow->RedrawView(false));
    m_pDocWindow->PostObjInfoChanged(kInfoEnd, true);
    ResetPulse();
    ShowImage(element, 0);
    // With the slot cleared, the next hover sees a change of region and shows the hover image
    // again; a stale number would leave it to the pulse.
    element->SetUserData(CExObject::kUser0, 0);
}

// A notice of 0 sends nothing, which RotateDrag uses because it posts its own. The code returned
// is that of the redraw, and a failed redraw does not hold back the notice.
int32_t CEditPalette::Changed_(int32_t notice)
{
    m_pDocWindow->SetChanged(CDocWindow::kRedoViewAndScene);
    const int32_t code = m_pDocWindow->RedrawView(false);
    if (notice != 0 && LiveInfo_())
        m_pDocWindow->PostObjInfoChanged(notice, true);
    return code;
}

// ---------------------------------------------------------------------------------------------
// The drags.

int32_t CEditPalette::ResizeDrag(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    hit = self;
    auto* palette = dynamic_cast<CEditPalette*>(PaletteOf(self));
    CImElement* control = CImElement::Cast(self);
    CAppl* appl = CAppl::Appl();
    CDocWindow* window = palette != nullptr ? palette->m_pDocWindow : nullptr;
    CBoundsManipObj* manipulator = window != nullptr ? window->BoundsManipulator() : nullptr;
    const int32_t region = RegionAt(self, point);
    if (manipulator == nullptr || control == nullptr || appl == nullptr || region < 1 || region > 7)
        return 0;
    // Manipulator handle for each region, indexed by region - 1; region 1, the one with the
    // uniform cursor, uses handle 14.
    static const int32_t kHandles[7] = {14, 1, 0, 4, 5, 3, 2};
    palette->BeginDrag_(control, ResizePressed(region, AltHeld()));
    if (const int32_t code = manipulator->BeginChange(); code != kErrNone) {
        palette->EndDrag_(control, false);
        return code;
    }
    // Each motion is measured from this point, which works only because the pointer is put back
    // here after every motion.
    const C2iVector press = data.PointerLoc();
    std::optional<CPointerHider> hider;
    int32_t accumulated = 0;
    int32_t error = kErrNone;
    C2iVector at;
    while (error == kErrNone && appl->TrackMouseDown(at) != 0) {
        const int32_t dx = at.x - press.x;
        if (dx == 0)
            continue;
        // Hiding starts with the first real motion, so a plain click never makes the pointer
        // vanish.
        if (!hider)
            hider.emplace();
        double w = 1;
        if (ShiftHeld()) {
            // Shift collects motion until it exceeds 32 pixels, takes one step and drops the rest:
            // two motions of 20 make 40, which scales by 1.5 and restarts at 0, not 8. One step
            // out and one back multiply to 1.5 * 2/3 = 1.
            accumulated += dx;
            if (std::abs(accumulated) > kShiftStepPixels) {
                w = accumulated > 0 ? kShiftGrow : kShiftShrink;
                accumulated = 0;
            }
        } else {
            // A power makes the result depend on the distance and not on how the motion was cut
            // up: 8 pixels right give 1.05^2 = 1.1025, the same as two motions of 4. Four pixels
            // left give 0.95.
            w = std::pow(dx > 0 ? kGrow : kShrink, std::fabs(dx * kPixelsPerFactor));
        }
        // A factor of 1 means Shift is still collecting, so neither scaling nor a redraw is
        // needed.
        if (w != 1) {
            error = manipulator->Scale(
                *window->PreviewDraw(), window->EditSpace(), kHandles[region - 1], C3dVector(w, w, w));
            if (error == kErrNone)
                error = palette->Changed_(kInfoStep);
        }
        // Also done when nothing was scaled: the motion is already in the accumulator and would be
        // counted again on the next pass.
        MovePointerTo(press.x, press.y);
    }
    hider.reset();
    palette->EndDrag_(control, error == kErrNone);
    return error != kErrNone ? error : kUITaken;
}

int32_t CEditPalette::RotateDrag(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    hit = self;
    auto* palette = dynamic_cast<CEditPalette*>(PaletteOf(self));
    CImElement* control = CImElement::Cast(self);
    CAppl* appl = CAppl::Appl();
    CDocWindow* window = palette != nullptr ? palette->m_pDocWindow : nullptr;
    CBoundsManipObj* manipulator = window != nullptr ? window->BoundsManipulator() : nullptr;
    const int32_t region = RegionAt(self, point);
    if (manipulator == nullptr || control == nullptr || appl == nullptr || region < 1 || region > 3)
        return 0;
    // The magnitudes name the axes in the order of RotateCursor: 2 for Y, 1 for X, 3 for Z.
    static const int32_t kAxes[3] = {2, -1, -3};
    palette->BeginDrag_(control, uint32_t(region + 3));
    if (const int32_t code = manipulator->BeginChange(); code != kErrNone) {
        palette->EndDrag_(control, false);
        return code;
    }
    // Control is read once, at the press, and fixes the kind of drag until the button is released;
    // Shift and Alt are read on every step.
    const bool spin = ControlHeld();
    // Must be read before the flag is cleared below, or only F5 would count. From there on, errors
    // have to leave the loop by break, because a return would skip restoring the flag and ending
    // the change.
    const bool live = palette->LiveInfo_();
    const uint32_t flags = window->Flags();
    window->SetFlags(flags & ~CDocWindow::kFlagLiveNotices);
    const C2iVector press = data.PointerLoc();
    std::optional<CPointerHider> hider;
    double total = 0;
    int32_t accumulated = 0;
    int32_t spun = 0;
    int32_t steps = 0;
    int32_t error = kErrNone;
    for (;;) {
        C2iVector at;
        int32_t d = 0;
        if (spin) {
            if (appl->ButtonStillDown() == 0)
                break;
            at = appl->PointerLoc();
            // Spinning adds up the offsets and turns by the sum on every pass, even when the
            // pointer rests: 3 pixels right keep turning by 3 pixels' worth per pass until the
            // same distance back brings the sum to 0. That is why this branch polls the button
            // instead of using TrackMouseDown.
            spun += at.x - press.x;
            d = spun;
        } else {
            if (appl->TrackMouseDown(at) == 0)
                break;
            d = at.x - press.x;
        }
        // Has to come before the test for 0: when spinning, a motion can cancel the sum to 0
        // although the pointer has moved, and without the move back it would be counted again.
        if (at.x != press.x)
            MovePointerTo(press.x, press.y);
        if (d == 0)
            continue;
        double step = 0;
        if (ShiftHeld()) {
            accumulated += d;
            // Unlike the resize drag, the remainder is kept: motions of 40 and 30 make 70, so n is
            // 1 and another 58 pixels reach 2. The division truncates toward 0, so -63 to 63 all
            // give 0.
            const int32_t n = accumulated / kPixelsPerEighth;
            total = n * kEighthTurn;
            if (n != steps)
                step = d > 0 ? kEighthTurn : -kEighthTurn;
            steps = n;
        } else {
            // Without Shift, 100 pixels turn by about 0.87 radians, or 50 degrees, and with Alt by
            // roughly a tenth of that. Rotate receives both the running total of the drag and the
            // step of this motion.
            step = d * (AltHeld() ? kFineRadiansPerPixel : kRadiansPerPixel);
            total += step;
        }
        if (!hider)
            hider.emplace();
        error = manipulator->Rotate(
            *window->PreviewDraw(), window->EditSpace(), kAxes[region - 1], total, step);
        if (error == kErrNone) {
            // The change mark is set by hand here; the resize and reposition drags do not touch
            // it.
            manipulator->m_bChanged = 1;
            error = palette->Changed_(0);
        }
        if (error != kErrNone)
            break;
        // Changed_ was called with 0, so this is the only notice during the turn, and it depends
        // on F5 alone.
        if (px::HeadlessKeyDown(kKeyF5))
            window->PostObjInfoChanged(kInfoStep, true);
    }
    // The restore below sets the one bit in the window's current flags instead of writing back the
    // saved copy, so other flags changed during the drag survive.
    hider.reset();
    // On again when it was on or F5 was held at the press.
    if (live)
        window->SetFlags(window->Flags() | CDocWindow::kFlagLiveNotices);
    palette->EndDrag_(control, error == kErrNone);
    return error;
}

int32_t CEditPalette::RepositionDrag(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    hit = self;
    auto* palette = dynamic_cast<CEditPalette*>(PaletteOf(self));
    CImElement* control = CImElement::Cast(self);
    CAppl* appl = CAppl::Appl();
    CDocWindow* window = palette != nullptr ? palette->m_pDocWindow : nullptr;
    CBoundsManipObj* manipulator = window != nullptr ? window->BoundsManipulator() : nullptr;
    const int32_t region = RegionAt(self, point);
    if (manipulator == nullptr || control == nullptr || appl == nullptr || region < 1 || region > 6)
        return 0;
    // The direction is 0 to 2, and the sign comes from the pointer's motion. Both regions of a
    // pair therefore move the selection alike and differ only in their images.
    const int32_t direction = (region - 1) / 2;
    palette->BeginDrag_(control, uint32_t(region + 6));
    if (const int32_t code = manipulator->BeginChange(); code != kErrNone) {
        palette->EndDrag_(control, false);
        return code;
    }
    const C2iVector press = data.PointerLoc();
    std::optional<CPointerHider> hider;
    int32_t error = kErrNone;
    C2iVector at;
    while (error == kErrNone && appl->TrackMouseDown(at) != 0) {
        const int32_t dx = at.x - press.x;
        if (dx == 0)
            continue;
        // The motion is already held in dx, so the pointer can go back before the work, and it is
        // back even if Translate fails.
        MovePointerTo(press.x, press.y);
        if (!hider)
            hider.emplace();
        // 40 pixels move by 2 units, or by 0.05 with Alt. Alt is read for each step, so it can be
        // pressed or released in the middle of a drag.
        const double amount = dx * (AltHeld() ? kFineUnitsPerPixel : kUnitsPerPixel);
        error = manipulator->Translate(
            *window->PreviewDraw(), window->EditSpace(), direction, float(amount), false);
        if (error == kErrNone)
            error = palette->Changed_(kInfoStep);
    }
    hider.reset();
    palette->EndDrag_(control, error == kErrNone);
    return error;
}

int32_t CEditPalette::RandomizeModePress(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    hit = self;
    CImElement* mode = CImElement::Cast(self);
    CAppl* appl = CAppl::Appl();
    if (mode == nullptr || appl == nullptr || RegionAt(self, point) == 0)
        return 0;
    SetPointerKind(kDragCursor, 1);
    // The test for 0 keeps the unsigned subtraction from wrapping, and it makes last + 1 at least
    // 1 for the remainder below.
    const uint32_t last = ImageCount(mode) > 0 ? ImageCount(mode) - 1 : 0;
    C2iVector reference = data.PointerLoc();
    bool changed = false;
    C2iVector at;
    while (appl->TrackMouseDown(at) != 0) {
        const uint32_t index = ImageIndex(mode);
        // Left is compared with > 4 and right with >= 5, so both directions take five pixels for a
        // step.
        if (at.x - reference.x >= kModeStepRight) {
            if (index < last) {
                ShowImage(mode, index + 1);
                changed = true;
            }
            // The reference moves along even at the last image, so turning back takes five pixels
            // from the turning point and not the whole overshoot.
            reference = at;
        } else if (reference.x - at.x > kModeStepLeft) {
            if (index > 0) {
                ShowImage(mode, index - 1);
                changed = true;
            }
            reference = at;
        }
    }
    // A press that never changed the image counts as a click and goes to the next one, wrapping
    // from the last to 0. Dragging left while at image 0 counts as a click too.
    if (!changed)
        ShowImage(mode, (ImageIndex(mode) + 1) % (last + 1));
    SetPointerKind(0, 1);
    return 0;
}

int32_t CEditPalette::RandomizeDrag(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    auto* palette = dynamic_cast<CEditPalette*>(PaletteOf(self));
    CImElement* control = CImElement::Cast(self);
    CAppl* appl = CAppl::Appl();
    CDocWindow* window = palette != nullptr ? palette->m_pDocWindow : nullptr;
    CBoundsManipObj* manipulator = window != nullptr ? window->BoundsManipulator() : nullptr;
    if (manipulator == nullptr || control == nullptr || appl == nullptr)
        return 0;
    // The remainder keeps the three mode bits and drops any higher image number.
    const uint32_t mode = palette->RandomizeMode() % kModes;
    int32_t error = manipulator->BeginChange();
    CDynTable<C3dObject*> objects(CDynParms(0, 32));
    CDynTable<SOrigObjInfo> states(CDynParms(0, 32));
    if (error == kErrNone && !manipulator->RecordedObjects(objects))
        error = kErrMemory;
    // Records the state of each object the manipulator holds before the first step; the walk works
    // from this list.
    for (uint32_t i = 0; error == kErrNone && i < objects.Count(); ++i) {
        SOrigObjInfo state = SaveOrigObjInfo(*objects[i]);
        if (!states.Append(&state))
            error = kErrMemory;
    }
    // Declared after the table whose address it is given, so it is destroyed first.
    CDisplacement walk;
    walk.SetList(&states);
    if (error == kErrNone)
        error = walk.Reset();
    // The walk's switches are the mode bits inverted: mode 5 allows rotation and vertical motion
    // and sets only m_bNoScale.
    walk.m_bNoRotation = (mode & 1) == 0 ? 1 : 0;
    walk.m_bNoScale = (mode & 2) == 0 ? 1 : 0;
    walk.m_bNoVertical = (mode & 4) == 0 ? 1 : 0;
    walk.m_bUpward = ControlHeld() && ShiftHeld() ? 1 : 0;
    // Nothing on the screen has been touched yet, so ending the change is all the cleanup this
    // path needs.
    if (error != kErrNone) {
        static_cast<void>(manipulator->EndChange());
        return error;
    }
    SetPointerKind(kDragCursor, 1);
    // This drag neither hides the pointer nor puts it back; each motion is the difference from the
    // previous position, in the element's own coordinates.
    int32_t previous = self->PelixDesktopToLocal(appl->PointerLoc()).x;
    while (error == kErrNone && appl->ButtonStillDown() != 0) {
        const int32_t x = self->PelixDesktopToLocal(appl->PointerLoc()).x;
        const int32_t d = x - previous;
        if (d == 0)
            continue;
        // The amount is this motion alone, while the rotation amount keeps adding up: motions of
        // 10, 5 and -3 pass those amounts but raise the rotation by 10, 15 and 12 in total.
        walk.m_dAmount = d;
        walk.m_fRotationAmount += float(d);
        error = manipulator->ApplyManipulation(walk, true);
        if (error == kErrNone)
            error = palette->Changed_(kInfoEnd);
        previous = x;
    }
    // Ends without EndDrag_, since BeginDrag_ was not used and there is no pressed image to take
    // back. An error from the loop also passes through here, so the change is closed before the
    // code is returned.
    static_cast<void>(manipulator->EndChange());
    SetPointerKind(0, 1);
    window->SetChanged(CDocWindow::kRedoViewAndScene);
    window->PostObjInfoChanged(kInfoRandomEnd, true);
    if (palette->LiveInfo_())
        window->PostObjInfoChanged(kInfoRandomLive, true);
    return error;
}
