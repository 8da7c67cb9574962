// Presses in the document window, each handled with its whole drag: on the rendered image the zoom,
// the pan, the patch frame's tab and the marquee of a new render area; in the 3D view the Space roads
// (zoom, rectangle zoom, camera control, pan), the current manipulator and the click or marquee
// selection; the marquee itself, the camera-control and pan drags and the rectangle zoom.
#include "application/editing/CameraAction.h"
#include "application/editing/ManipulationObject.h"
#include "application/editing/undo/NOPAction.h"
#include "application/editors/EditObjAttrs.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Marquee.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/Element.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/PointerGuards.h"
#include "platform/ArgbSurface.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// A manipulator answers with this code when its press was called off. ViewManipulator_ hands it
// straight back, with no drag, redraw or fall-through to selection.
constexpr int32_t kManipCancelled = 24;
constexpr uint32_t kKeyF5 = 116;

CAppl* Appl()
{
    return CAppl::Appl();
}

// With no application object the button reads as released, so the drag loops built on this end at
// once instead of spinning.
bool ButtonHeld()
{
    return Appl() != nullptr && Appl()->ButtonStillDown() != 0;
}

C2iVector Pointer()
{
    return Appl() != nullptr ? Appl()->PointerLoc() : C2iVector();
}

void Flush()
{
    if (Appl() != nullptr)
        Appl()->FlushQueue();
}

// CiRect takes top, left, bottom, right, so the y values go first. The corners may come in either
// order: (50, 20) and (10, 80) give top 20, left 10, bottom 80, right 50, which lets a marquee be
// dragged in any direction.
CiRect Ordered(const C2iVector& a, const C2iVector& b)
{
    return CiRect(std::min(a.y, b.y), std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x));
}

// An object the marquee looks at: visible, not locked, and at the top, under a parent that is no
// group, a linked child, or in an open group.
bool MarqueeCandidate(C3dObject& object)
{
    if (!object.IsVisible() || object.IsLocked(false))
        return false;
    const C3dObject* parent = object.Parent();
    return parent == nullptr || !parent->IsGroup() || (object.Flags2() & C3dObject::kLinkedChild) != 0
        || (parent->Flags() & C3dGroup::kOpenGroup) != 0;
}

} // namespace

// Clears the drag marks on whichever path leaves the scope. The drag loops return early when a
// redraw or a manipulator fails, and without this guard the window and document would go on
// believing a drag is running. Guards may nest, as in ViewButtonDown around DragViewPan, because
// clearing twice changes nothing.
CDocWindow::SDragBytes::~SDragBytes()
{
    window.m_bDragging = 0;
    window.m_document.m_bLinkDragging = 0;
    window.m_document.m_bCameraDragging = 0;
}

// Holding F5 turns on notices during the drag even when the window flag is off. ViewButtonDown and
// DragViewPan read this once before their loops, so pressing or releasing the key in mid-drag has
// no effect until the next press.
bool CDocWindow::LiveNotices_() const
{
    return (m_flags & kFlagLiveNotices) != 0 || (Appl() != nullptr && Appl()->IsKeyDown(kKeyF5) != 0);
}

bool CDocWindow::SpaceHeld_()
{
    return Appl() != nullptr && Appl()->SpaceDown() != 0;
}

// The order of the tests decides who gets the press: the open attributes editor, then the modality
// check, then the movie preview, and last the rendered image or the 3D view. Each road runs its
// whole drag before it returns, so the button is normally up again when the caller gets the
// result.
int32_t CDocWindow::HandleButtonDown(CPlatformData* data)
{
    if (data == nullptr)
        return kUITaken;
    // A press beside the open attributes editor closes it without keeping its changes.
    CEditObjAttrs* editor = CEditObjAttrs::Current();
    // The editor is closed this way just when it sits at the current modality level. If something
    // else has since opened at another level, the press goes on to the modality check below.
    if (editor != nullptr && editor->Visible() && CmdFunction() != nullptr
        && editor->Level() == CmdFunction()->ModalityLevel()) {
        editor->Cancel();
        editor->Hide();
        return kUITaken;
    }
    if (!PreviewAtModality()) {
        PelixBeep_();
        return kUITaken;
    }
    const C2iVector point = PelixDesktopToLocal(data->PointerLoc());
    if (m_bMoviePreviewShown != 0) {
        // The movie preview's plain success is turned into kUITaken, so the caller sees the press
        // as used; other codes pass through unchanged.
        const int32_t result = MoviePreviewPress(data, point);
        return result == kErrNone ? kUITaken : result;
    }
    if (!ShowsRenderedImage())
        return ViewButtonDown(data, point);
    return ImageButtonDown(data, point);
}

// Entry for callers that do not already hold the object table. ViewButtonDown takes its own hold
// and therefore reaches DragViewPan directly.
int32_t CDocWindow::PanView()
{
    CHolder hold(&m_document.ObjectTable());
    if (!hold.IsHeld())
        return kErrMemory;
    return DragViewPan();
}

// ---------------------------------------------------------------------------------------------
// The rendered image.

int32_t CDocWindow::ImageButtonDown(CPlatformData* data, const C2iVector& point)
{
    const bool space = SpaceHeld_();
    // Control has to be tested together with Space before Space alone, or the zoom would be
    // swallowed by the pan. Option reverses the direction to zooming out.
    if (space && ControlHeld_()) {
        static_cast<void>(Zoom({.in = !OptionHeld_(), .keepCentre = true}));
        return kUITaken;
    }
    if (space) {
        DragImagePan();
        return kUITaken;
    }
    if (m_pPatchFrame != nullptr && m_pPatchFrame->Visible() != 0) {
        CElement* hit = nullptr;
        // A result of zero with no element hit means the patch frame did not want the press, which
        // then starts a new marquee. Anything else ends here, and band 3 also opens the image
        // menu.
        const int32_t band = PatchFrameButtonProc(
            m_pPatchFrame, hit, m_pPatchFrame->PelixDesktopToLocal(data->PointerLoc()), *data);
        if (band == 3)
            static_cast<void>(ShowImageMenu());
        if (band != 0 || hit != nullptr)
            return kUITaken;
    }
    ImageMarquee_(point);
    return kErrNone;
}

// Turns the marquee into a render region in image pixels, then maps the clipped region back to
// place the patch frame. A marquee without width or height leaves the old region untouched.
void CDocWindow::ImageMarquee_(const C2iVector& point)
{
    CiRect rect;
    if (!TrackMarquee(point, rect))
        return;
    const C2iVector image = DocumentImageSize();
    if (image.x <= 0 || image.y <= 0 || m_imageShownSize.x <= 0 || m_imageShownSize.y <= 0)
        return;
    // Scale from shown pixels to image pixels. With an image 800 wide shown at 400 the factor is
    // 2, so a marquee edge at 100 becomes 200, and the left of the source rectangle is then added
    // for a scrolled picture. The size test above keeps both this division and the reverse one
    // from dividing by zero.
    const float sx = float(image.x) / float(m_imageShownSize.x);
    const float sy = float(image.y) / float(m_imageShownSize.y);
    CiRect area(int32_t(float(rect.top) * sy) + m_imageSourceRect.top,
        int32_t(float(rect.left) * sx) + m_imageSourceRect.left,
        int32_t(float(rect.bottom) * sy) + m_imageSourceRect.top,
        int32_t(float(rect.right) * sx) + m_imageSourceRect.left);
    // The marquee may reach past the picture, so it is cut to the image bounds. If nothing
    // remains, the region is set to the whole image and the method stops before marking the render
    // parameters or moving the frame.
    area = CiRect::Intersection(area, CiRect(0, 0, image.y, image.x));
    const bool empty = area.Empty();
    if (empty)
        area = CiRect(0, 0, image.y, image.x);
    // The settings store the region as top, left, bottom, right, the same order as the CiRect
    // constructor.
    int32_t* region = m_document.DocSettings()->Data().renderRegion;
    region[0] = area.top;
    region[1] = area.left;
    region[2] = area.bottom;
    region[3] = area.right;
    if (empty)
        return;
    m_document.RaytraceParms()->MarkChanged();
    const float bx = float(m_imageShownSize.x) / float(image.x);
    const float by = float(m_imageShownSize.y) / float(image.y);
    // The frame is placed from the clipped area rather than from the raw marquee, so it shows the
    // region that was really stored, including the rounding to whole image pixels.
    const CiRect shown(int32_t(float(area.top - m_imageSourceRect.top) * by),
        int32_t(float(area.left - m_imageSourceRect.left) * bx),
        int32_t(float(area.bottom - m_imageSourceRect.top) * by),
        int32_t(float(area.right - m_imageSourceRect.left) * bx));
    if (m_pPatchFrame != nullptr)
        static_cast<void>(m_pPatchFrame->SetLocation(shown, 0));
    // Zero stands when there is no element to ask, so the patch frame is then shown. A non-zero
    // answer to the broadcast leaves Show uncalled, though the region and the frame's position are
    // already set.
    int32_t answer = 0;
    if (HoElement() != nullptr)
        answer = HoElement()->Notification(CUIMessage(CUIMessage::kCommand, "is plopmode off?", "",
                                               "display palette", CUIMessage::kBroadcast),
            nullptr);
    if (answer == 0 && m_pPatchFrame != nullptr)
        static_cast<void>(m_pPatchFrame->Show(0));
    Invalidate(nullptr);
    UpdateNow();
}

// Scrolls the source rectangle within the image at its fixed size and blits straight to the window
// while the button is down. The patch frame is moved once, after the drag.
void CDocWindow::DragImagePan()
{
    CAppl* appl = Appl();
    if (appl == nullptr || m_pDocImage == nullptr)
        return;
    CPointerHider hidden;
    const C2iVector image = DocumentImageSize();
    const CiRect startRect = m_imageSourceRect;
    const int32_t width = m_imageSourceRect.Width();
    const int32_t height = m_imageSourceRect.Height();
    C2iVector last = appl->PointerLoc();
    while (appl->ButtonStillDown() != 0) {
        const C2iVector at = appl->PointerLoc();
        if (at == last)
            continue;
        CiRect& src = m_imageSourceRect;
        // The pointer drags the picture, so the source moves the opposite way: with an image 800
        // wide and a source 500 wide, left stays within 0 to 300, and a move of 40 to the right
        // takes it from 100 to 60. The inner max keeps the upper limit from going below zero when
        // the image is smaller than the source, which std::clamp does not allow.
        src.left = std::clamp(src.left - (at.x - last.x), 0, std::max(0, image.x - width));
        src.top = std::clamp(src.top - (at.y - last.y), 0, std::max(0, image.y - height));
        src.right = src.left + width;
        src.bottom = src.top + height;
        // Updated even when the clamp stopped the scroll, so turning back at an edge moves the
        // picture at once rather than after the overshoot is made up.
        last = at;
        if (CImage* picture = m_document.RenderImage(); picture != nullptr) {
            if (CArgbSurface* dc = DrawingDest(); dc != nullptr) {
                picture->Blit(dc, src, InWindow(*m_pDocImage));
                ReleaseDrawingDest(dc);
            }
        }
    }
    if (m_pPatchFrame != nullptr) {
        CiRect patch = m_pPatchFrame->Location();
        // Old minus new source position is how far the picture moved on screen: a left edge going
        // from 100 to 60 shifts the frame by 40 to the right, keeping it over the same part of the
        // image.
        patch.Offset(startRect.left - m_imageSourceRect.left, startRect.top - m_imageSourceRect.top);
        static_cast<void>(m_pPatchFrame->SetLocation(patch, 0));
    }
    Invalidate(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The 3D view.

int32_t CDocWindow::ViewButtonDown(CPlatformData* data, const C2iVector& point)
{
    // Cleared before the hit tests, so even a press that misses the picture drops the pending
    // render and the image information.
    m_renderFlags &= ~kRenderPending;
    m_bImageInfoShown = 0;
    if (m_pDocImage == nullptr)
        return kUITaken;
    const CiRect view = InWindow(*m_pDocImage);
    if (!view.Contains(point))
        return kUITaken;
    CElement* hit = nullptr;
    const int32_t pressed
        = m_pDocImage->Button(hit, m_pDocImage->PelixDesktopToLocal(data->PointerLoc()), *data);
    // An element on the picture that took the press ends it here. The patch frame is excepted, so
    // a hit on it still reaches the 3D view.
    if ((hit != nullptr && hit != m_pPatchFrame) || (hit == nullptr && pressed != 0))
        return kUITaken;

    C3dObjectSpoolTable& table = m_document.ObjectTable();
    CHolder hold(&table);
    if (!hold.IsHeld())
        return kErrMemory;
    const SDragBytes bytes {*this};
    m_flags |= kFlagChanged;
    // Two coordinate systems run side by side from here: point is local to the window and starts
    // marquees, while viewPoint counts from the view's top left corner and serves the camera, the
    // manipulator and the click zoom.
    const C2iVector viewPoint = data->PointerLoc() - LocalToPelixDesktop(view.TopLeft());
    if (SpaceHeld_())
        return SpaceRoads_(point, viewPoint);

    const bool live = LiveNotices_();
    C3dCamera* scene = m_document.StandardCamera(C3dDocument::kPerspective);
    // The camera's own selectability refuses the document's current cameras, among them the scene
    // camera itself: the object's is what counts here.
    if (scene != nullptr && scene->C3dObject::IsSelectable() && scene->IsShown()
        && scene->IsNearSightLine(viewPoint))
        return SightLineDrag_(*scene);
    int32_t result = 0;
    if (m_pCurrentManip != nullptr) {
        bool select = false;
        result = ViewManipulator_(viewPoint, live, select);
        if (!select)
            return result;
    }
    // When a manipulator declined the press, result carries its answer through the selection and
    // back to the caller; without a manipulator it is zero.
    return ViewSelection_(point, result, live);
}

// Control with Option is tested first, since either key alone has its own meaning. Outcomes other
// than errors become kUITaken.
int32_t CDocWindow::SpaceRoads_(const C2iVector& point, const C2iVector& viewPoint)
{
    const bool control = ControlHeld_();
    const bool option = OptionHeld_();
    if (control && option) {
        static_cast<void>(Zoom({.keepCentre = true}));
        return kUITaken;
    }
    if (control) {
        CiRect rect;
        // A click, or a drag without area inside the view, gives no usable rectangle. One centred
        // on the press is used instead, with sides of kClickZoomShare times the view's; like the
        // marquee's result it is in view coordinates, as ZoomToRect expects.
        if (!ButtonHeld() || !TrackMarquee(point, rect)) {
            const C2iVector size = m_pDocImage->Location().Diagonal();
            const int32_t halfW = int32_t(size.x * kClickZoomShare / 2);
            const int32_t halfH = int32_t(size.y * kClickZoomShare / 2);
            rect = CiRect(viewPoint.y - halfH, viewPoint.x - halfW, viewPoint.y + halfH, viewPoint.x + halfW);
        }
        const int32_t code = ZoomToRect(rect, true);
        SetPointerKind(0, 1);
        return code != kErrNone ? code : kUITaken;
    }
    if (option) {
        C3dCamera* camera = m_document.ActiveCamera();
        // The camera control is offered for the perspective and director cameras. With another
        // active camera the press is still taken, but nothing moves.
        if (camera != nullptr
            && (camera == m_document.StandardCamera(C3dDocument::kPerspective)
                || camera == m_document.StandardCamera(C3dDocument::kDirector)))
            static_cast<void>(DragCameraControl());
        return kUITaken;
    }
    const int32_t code = DragViewPan();
    return code == kUITaken || code == kErrNone ? kUITaken : code;
}

// The answer to ButtonDown picks the course: kErrNone runs the drag, kUITaken means the press is
// already dealt with and just the closing redraw and notice follow, kManipCancelled leaves at
// once, and any other code sets select so the caller goes on to selection.
int32_t CDocWindow::ViewManipulator_(const C2iVector& viewPoint, bool live, bool& select)
{
    select = false;
    CManipulationObject* manip = m_pCurrentManip;
    const int32_t answer = manip->ButtonDown(m_draw, viewPoint);
    Flush();
    if (answer == kManipCancelled)
        return answer;
    if (answer != kErrNone && answer != kUITaken) {
        select = true;
        return answer;
    }
    if (answer == kErrNone) {
        C2iVector last = viewPoint;
        while (ButtonHeld()) {
            m_bDragging = 1;
            const C2iVector at = PointerInView();
            // Without movement there is nothing to redraw, so the manipulator and the notices hear
            // of real moves alone.
            if (at == last)
                continue;
            last = at;
            // kErrGeneric from Drag is tolerated and the loop goes on; other failures end the
            // drag. The early returns leave m_bDragging set here and rely on the caller's
            // SDragBytes to clear it.
            if (const int32_t code = manip->Drag(m_draw, at); code != kErrNone && code != kErrGeneric)
                return code;
            SetChanged(kRedoViewAndScene);
            if (const int32_t code = RedrawView(false); code != kErrNone)
                return code;
            if (live)
                PostObjInfoChanged(kInfoLive | kInfoSelection, true);
        }
        // Cleared before ButtonUp, so the manipulator's release and the final redraw run with the
        // drag already marked as over.
        m_bDragging = 0;
        if (const int32_t code = manip->ButtonUp(m_draw, PointerInView());
            code != kErrNone && code != kErrGeneric)
            return code;
    }
    SetChanged(kRedoViewAndScene);
    if (const int32_t code = RedrawView(false); code != kErrNone)
        return code;
    // Sent even when live notices are off, so listeners learn the final state after a silent drag.
    PostObjInfoChanged(live ? kInfoLive | kInfoSelection : kInfoSelection, true);
    SetChanged(kRedoScene);
    return kErrNone;
}

// A marquee with area selects by rectangle. A plain click, or a drag without area, clears the
// selection unless Shift is held. The result passed in is returned unchanged.
int32_t CDocWindow::ViewSelection_(const C2iVector& start, int32_t result, bool live)
{
    CSelection& selection = m_document.Selection();
    const bool shift = ShiftHeld_();
    CiRect rect;
    if (ButtonHeld() && TrackMarquee(start, rect)) {
        if (C3dCamera* camera = m_document.ActiveCamera(); camera != nullptr) {
            C3dVector eye;
            camera->WorldPosition(eye);
            const C34Matrix& world = camera->Placement().WorldMatrix();
            const C3dVector axis(world.m[6], world.m[7], world.m[8]);
            C3dObjectSpoolTable& table = m_document.ObjectTable();
            // Hidden or locked objects, those inside closed groups and those behind the camera are
            // skipped before the rectangle test, so their selection state stays as it was, with or
            // without Shift.
            for (uint32_t i = 0; i < table.Count(); ++i) {
                C3dObject* object = TableObjectAt(table, i);
                if (object == nullptr || !MarqueeCandidate(*object))
                    continue;
                const C3dVector centre = object->WorldBounds().Centre();
                // The third row of the camera's world matrix serves as the viewing axis. With the
                // eye at the origin and the axis (0, 0, 1), a centre at (0, 0, -5) gives -5 and is
                // skipped; a point behind the eye has no meaningful place in the picture.
                if (DotProduct(VectorDifference(centre, eye), axis) < 0)
                    continue;
                C2iVector at;
                m_draw.ProjectPoint(centre, at);
                // The projected centre of the bounds decides alone: an object that the marquee
                // merely overlaps counts as outside. Both the rectangle and the projected point
                // are in view coordinates.
                const bool inside = rect.Contains(at);
                // Shift toggles what lies inside and leaves everything outside alone. Without it
                // the marquee replaces the selection among the candidates: outside ones are
                // removed, and inside ones are added unless already selected.
                if (shift) {
                    if (inside)
                        static_cast<void>(selection.Toggle(object, false));
                } else if (!inside) {
                    static_cast<void>(selection.Remove(object));
                } else if (!object->IsSelected()) {
                    static_cast<void>(selection.Add(object, false));
                }
            }
        }
        SetChanged(kRedoScene);
        if (live)
            PostObjInfoChanged(kInfoMarquee, true);
    } else if (!shift && selection.Count() > 0) {
        selection.Clear();
        SetChanged(kRedoScene);
        if (live)
            PostObjInfoChanged(kInfoSelection, true);
    }
    return result;
}

// Takes the start in window coordinates and gives the rectangle relative to the document image,
// clipped to it. Returns false when no area is left, which callers treat as a click. It blocks
// until the button is released.
bool CDocWindow::TrackMarquee(const C2iVector& start, CiRect& rect)
{
    rect = CiRect();
    if (m_pDocImage == nullptr)
        return false;
    // Over the view the preview screen covers when it is shown, else on the window.
    CCanvas* target = this;
    if (CPreviewScreen* screen = ThePreviewScreen(); screen != nullptr && IsPreviewScreenVisible())
        target = screen;
    // The drag is measured in window coordinates; when the preview screen is the canvas, the
    // rectangle goes through desktop coordinates to reach that screen's own.
    auto onTarget = [this, target](const CiRect& r) {
        return target == this ? r : target->PelixDesktopToLocal(LocalToPelixDesktop(r));
    };
    auto draw = [target](const std::function<void(CArgbSurface*)>& paint) {
        CArgbSurface* dc = target->DrawingDest();
        paint(dc);
        target->ReleaseDrawingDest(dc);
    };
    CMarquee marquee(target->Local());
    C2iVector last = start;
    CiRect shown = Ordered(start, start);
    CTimer pause;
    while (ButtonHeld()) {
        const C2iVector at = PelixDesktopToLocal(Pointer());
        if (at != last) {
            last = at;
            shown = Ordered(start, at);
            draw([&](CArgbSurface* dc) { marquee.Draw(dc, onTarget(shown)); });
        }
        // Waits on each pass, moved or not, so holding the button still does not keep the
        // processor busy.
        pause.DelayMilliSeconds(kMarqueePause);
    }
    draw([&](CArgbSurface* dc) { marquee.Erase(dc); });
    const CiRect element = InWindow(*m_pDocImage);
    // With the image at left 100, top 50, size 400 by 300, a drag from (150, 80) to (90, 200) is
    // cut to a left of 100 and comes out as left 0, right 50, top 30, bottom 150.
    rect = CiRect::Intersection(shown, element);
    rect.Offset(-element.left, -element.top);
    return rect.Width() > 0 && rect.Height() > 0;
}

// Gives the pointer relative to the view's top left corner, or in plain desktop coordinates when
// there is no document image.
C2iVector CDocWindow::PointerInView()
{
    if (m_pDocImage == nullptr)
        return Pointer();
    return Pointer() - LocalToPelixDesktop(InWindow(*m_pDocImage).TopLeft());
}

// The hit point is optional and is written whether or not an object was found, so callers must
// test the returned object before using it.
C3dObject* CDocWindow::PickObjectAtPointer(C3dVector* hitPoint)
{
    C3dVector hit;
    C3dObject* object = m_draw.PickObject(*m_document.RaytraceParms(), PointerInView(), hit);
    if (hitPoint != nullptr)
        *hitPoint = hit;
    return object;
}

// Turns the drag into interface messages and changes no camera itself. The hidden pointer is put
// back to its start after each move, so every step carries a fresh offset and the drag is not
// stopped by the edge of the screen.
int32_t CDocWindow::DragCameraControl()
{
    const CPointerHider hidden;
    const C2iVector start = Pointer();
    if (ButtonHeld())
        static_cast<void>(
            HandleUIMessage(CUIMessage(CUIMessage::kDragBegin, "trackball control", "", "", 0)));
    while (ButtonHeld()) {
        const C2iVector at = Pointer();
        if (at != start) {
            MovePointerTo(start.x, start.y);
            const char* name = "trackball control";
            // The keys are read at each step, so the user can switch between turning, XZ movement
            // and banking in mid-drag. The begin and end messages keep the trackball name whatever
            // the steps used.
            if (ControlHeld_())
                name = OptionHeld_() ? "banking button" : "camera XZ control";
            CUIMessage step(CUIMessage::kDragStep, name, "", "", 0);
            step.m_point1 = at;
            // The offset since the last step, as the pointer was returned to start: from (300,
            // 200) to (304, 198) it is (4, -2).
            step.m_point2 = at - start;
            static_cast<void>(HandleUIMessage(step));
        }
        // This loop holds up the normal event flow, so the heartbeat is called by hand on each
        // pass, even while the pointer rests.
        static_cast<void>(OnHeartbeat(intptr_t(this)));
    }
    static_cast<void>(HandleUIMessage(CUIMessage(CUIMessage::kDragEnd, "trackball control", "", "", 0)));
    Flush();
    return kErrNone;
}

// Pans the active camera until release and records one undo step for the whole drag. The director
// camera gets no undo step. The caller must hold the object table, as PanView and ViewButtonDown
// do.
int32_t CDocWindow::DragViewPan()
{
    C3dCamera* camera = m_document.ActiveCamera();
    if (camera == nullptr)
        return kUITaken;
    const CPointerHider hidden;
    m_flags |= kFlagChanged;
    const C2iVector start = Pointer();
    C3dCamera* scene = m_document.StandardCamera(C3dDocument::kPerspective);
    std::unique_ptr<CCameraAction> action;
    // The action is created before the first change and saved after the last, so it spans the
    // whole pan. Failing here leaves the camera untouched.
    if (camera != m_document.StandardCamera(C3dDocument::kDirector)) {
        action.reset();
        if (PoolCreateOwned(action, camera) != kErrNone || !action->IsValid())
            return kErrMemory;
    }
    const SDragBytes bytes {*this};
    m_bDragging = 1;
    const bool live = LiveNotices_();
    while (ButtonHeld()) {
        const C2iVector at = Pointer();
        if (at == start)
            continue;
        // Option sends the pan back to the centre instead of following the pointer.
        if (OptionHeld_())
            camera->SetPan(0, 0);
        else
            camera->SetPan(camera->PanX() + kPanPerPixel * (at.x - start.x),
                camera->PanY() + kPanPerPixel * (at.y - start.y));
        if (camera == scene)
            camera->MarkChanged(C3dCamera::ChannelChangedBit(C3dCamera::kTrackPanX)
                | C3dCamera::ChannelChangedBit(C3dCamera::kTrackPanY));
        if (IsPreviewScreenVisible())
            static_cast<void>(UpdatePreviewScreenFrustum());
        SetChanged(kRedoViewAndScene);
        if (const int32_t code = RedrawView(false); code != kErrNone)
            return code;
        if (live)
            PostObjInfoChanged(kInfoLive | kInfoCamera, true);
        // Each pass adds the distance from start to the current pan, so the pointer has to go back
        // there; otherwise the same offset would be added again on every pass.
        MovePointerTo(start.x, start.y);
    }
    if (action) {
        static_cast<void>(action->Save());
        // Release gives up ownership before Push runs, so the action must not be touched here
        // afterwards, even if Push fails.
        if (const int32_t code = m_document.UndoRing().Push(action.release()); code != kErrNone)
            return code;
    }
    SetPointerKind(0, 1);
    m_bDragging = 0;
    // The perspective camera is the one whose pan is also recorded as a key; its pan channels were
    // marked as changed during the drag.
    if (camera == scene)
        if (const int32_t code = AddCameraKey(true); code != kErrNone)
            return code;
    SetChanged(kRedoViewAndScene);
    if (const int32_t code = RedrawView(false); code != kErrNone)
        return code;
    PostObjInfoChanged(kInfoCamera, true);
    static_cast<void>(PostCancelSelectedViewDot());
    static_cast<void>(UpdateCameraView());
    if (IsPreviewScreenVisible())
        static_cast<void>(UpdatePreviewScreenFrustum());
    return kUITaken;
}

// ---------------------------------------------------------------------------------------------
// The rectangle zoom and the empty undo step.

int32_t CDocWindow::ZoomToRect(const CiRect& rect, bool zoom)
{
    C3dCamera* camera = m_document.ActiveCamera();
    if (camera == nullptr)
        return kErrNone;
    std::unique_ptr<CCameraAction> action;
    if (camera != m_document.StandardCamera(C3dDocument::kDirector)) {
        action.reset();
        if (PoolCreateOwned(action, camera) != kErrNone || !action->IsValid())
            return kErrMemory;
    }
    const C2iVector image = DocumentImageSize();
    const double zx = camera->ZoomX();
    const double zy = camera->ZoomY();
    // An empty image or rectangle would give no zoom, or an endless one.
    if (zoom && zx > 0 && zy > 0 && 1 / zx < kMaxRectZoom && 1 / zy < kMaxRectZoom && image.x > 0
        && image.y > 0 && rect.NotEmpty()) {
        const double w = image.x;
        const double h = image.y;
        const double cx = w / 2;
        const double cy = h / 2;
        // Centre of the current view in unzoomed picture pixels. The rectangle's edges are then
        // placed around it, scaled by the current zoom, so zooming in repeatedly builds on the
        // present view.
        const double x0 = std::round(cx - zx * camera->PanX() * w);
        const double y0 = std::round(cy - zy * camera->PanY() * h);
        const double left = std::round(x0 - zx * (cx - rect.left));
        const double right = std::round(x0 - zx * (cx - rect.right));
        const double top = std::round(y0 - zy * (cy - rect.top));
        const double bottom = std::round(y0 - zy * (cy - rect.bottom));
        // The larger share wins, so the whole rectangle stays visible and both axes get the same
        // zoom. For an 800 by 600 picture at zoom 1 without pan, a rectangle from 400 to 800
        // across and 150 to 450 down gives 0.5 on both axes.
        const double z = std::max((right - left) / w, (bottom - top) / h);
        // Rounding can shrink a tiny rectangle at high magnification to nothing; the test then
        // prevents a division by zero.
        if (z > 0) {
            camera->SetZoom(z, z);
            // Undoes the mapping used for x0 and y0, so the rectangle's middle becomes the new
            // centre. In the example above the middle is 600, the horizontal pan is -2 * (600 -
            // 400) / 800 = -0.5, and putting that back in gives 400 + 0.5 * 0.5 * 800 = 600.
            camera->SetPan(
                -(1 / z) * ((left + right) / 2 - cx) / w, -(1 / z) * ((top + bottom) / 2 - cy) / h);
            camera->MarkChanged(C3dCamera::ChannelChangedBit(C3dCamera::kTrackPanX)
                | C3dCamera::ChannelChangedBit(C3dCamera::kTrackPanY)
                | C3dCamera::ChannelChangedBit(C3dCamera::kTrackZoomX)
                | C3dCamera::ChannelChangedBit(C3dCamera::kTrackZoomY));
        }
    }
    static_cast<void>(UpdateCameraView());
    SetChanged(kRedoViewAndScene);
    PostObjInfoChanged(kInfoCamera, true);
    if (action) {
        static_cast<void>(action->Save());
        if (const int32_t code = m_document.UndoRing().Push(action.release()); code != kErrNone)
            return code;
    }
    if (camera == m_document.StandardCamera(C3dDocument::kPerspective)) {
        if (const int32_t code = AddCameraKey(true); code != kErrNone)
            return code;
        static_cast<void>(PostCancelSelectedViewDot());
    }
    return kErrNone;
}

// The new action goes to the undo ring as a raw pointer and is not freed here. If it cannot be
// created, the ring stays as it was and kErrMemory is returned.
int32_t CDocWindow::PushNoOpAction()
{
    CNOPAction* action = nullptr;
    if (PoolCreate(action) != kErrNone)
        return kErrMemory;
    return m_document.UndoRing().Push(action);
}
