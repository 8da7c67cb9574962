// The scene camera's aim dragged along its sight line while the view looks through another camera,
// and the flat views' slide onto a point.
#include "application/editing/CameraAction.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <cmath>
#include <memory>

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Differences smaller than this are returned as exactly zero, so rounding noise does not build up
// in the pitch and heading that SightLineDrag_ sums step by step.
constexpr double kNoTurn = 1e-10;
// A turn across the seam is taken the short way once the new angle lies this far past it.
constexpr double kSeamReach = 2;

CAppl* Appl()
{
    return CAppl::Appl();
}

// Reads three consecutive values from the flat array, so row 1 is elements 3, 4 and 5.
// SightLineDrag_ takes rows 0 and 1 of the view's world matrix as the directions of sideways and
// upward pointer motion.
C3dVector Row(const C34Matrix& m, int32_t r)
{
    return {m.m[3 * r], m.m[3 * r + 1], m.m[3 * r + 2]};
}

// What the drag puts back into the view camera at its end.
struct SSavedView {
    explicit SSavedView(C3dCamera& camera)
        : own(camera.Placement().OwnMatrix())
        , offset(camera.Placement().OffsetMatrix())
        , pitch(camera.Pitch())
        , heading(camera.Heading())
        , bank(camera.Bank())
    {
    }
    // The matrices are written straight into the placement, so Invalidate has to follow them. The
    // angles and bank are stored apart from the matrices and are put back as well, otherwise the
    // two descriptions of the camera would disagree.
    void Restore(C3dCamera& camera) const
    {
        camera.Placement().OwnMatrix() = own;
        camera.Placement().OffsetMatrix() = offset;
        camera.Placement().Invalidate();
        camera.SetOrientationAngles(pitch, heading);
        camera.SetBank(bank);
        camera.SetFlags(C3dObject::kFrameBoxStale, true);
    }
    C34Matrix own;
    C34Matrix offset;
    double pitch;
    double heading;
    double bank;
};

} // namespace

// Gives the signed turn from a to b in radians, corrected where the angle wraps at pi. From 3 to
// -3 the plain difference is -6, but the first branch gives -3 + 6.283 - 3 = 0.283; from -3 to 3
// the second gives -0.283. From 1 to -1 neither branch applies and the result is -2.
double CDocWindow::AngleDifference(double a, double b)
{
    double d = b - a;
    if (b < 0 && 0 < a && b < -kSeamReach)
        d = b + kTwoPi - a;
    else if (a < 0 && 0 < b && b > kSeamReach)
        d = b - (a + kTwoPi);
    return std::fabs(d) < kNoTurn ? 0 : d;
}

void CDocWindow::CentreViewOn(C3dCamera* camera, const C3dVector& point)
{
    if (camera == nullptr)
        return;
    // The search starts at 1 and stops at kDirector. A camera that is not found leaves view equal
    // to kDirector, so its position is kept and just its pan is cleared.
    uint32_t view = 1;
    while (view < C3dDocument::kDirector && m_document.StandardCamera(view) != camera)
        ++view;
    if (view < C3dDocument::kDirector) {
        // Two coordinates come from the point and the third keeps the camera's own value, which is
        // its distance along the viewing axis. A top view at height 50 stays at height 50.
        C3dVector position;
        camera->WorldPosition(position);
        switch (view) {
        case 1: // top
        case 6: // bottom
            position.x = point.x;
            position.z = point.z;
            break;
        case 2: // right
        case 4: // left
            position.y = point.y;
            position.z = point.z;
            break;
        default: // front, back
            position.x = point.x;
            position.y = point.y;
            break;
        }
        camera->SetPosition(position, false);
        camera->Placement().Invalidate();
    }
    camera->SetPan(0, 0);
    camera->Notify(C3dObject::kNoticePlacement);
}

// Runs the whole drag in one call, looping until the button is released. Pointer steps add up to
// an offset from base in the view's plane, and the scene camera is aimed at the resulting point.
// Space brings the view to the aim, and Control turns the director instead when the view looks
// through it.
int32_t CDocWindow::SightLineDrag_(C3dCamera& scene)
{
    C3dCamera* view = m_document.ActiveCamera();
    CAppl* appl = Appl();
    if (view == nullptr || appl == nullptr)
        return kUITaken;
    C3dCamera* director = m_document.StandardCamera(C3dDocument::kDirector);
    const bool viaDirector = view == director;
    // Taken before the loop because CentreViewOn, AimAt and the director's turns can all move the
    // view camera, and those changes last no longer than the drag.
    const SSavedView saved(*view);
    C3dVector base;
    scene.PointAhead(base);
    C3dVector aim = base;
    double pitch = scene.Pitch();
    double heading = scene.Heading();
    const C34Matrix world = view->Placement().WorldMatrix();
    const C3dVector horizontal = Row(world, 0);
    const C3dVector vertical = Row(world, 1);

    const CPointerHider hidden;
    const C2iVector start = appl->PointerLoc();
    m_bDragging = 1;
    const SDragBytes bytes {*this};
    std::unique_ptr<CCameraAction> action;
    // The undo action is made for the scene camera before the loop alters it, and Save is called
    // on it once the drag is over.
    if (PoolCreateOwned(action, &scene) != kErrNone || !action->IsValid())
        return kErrMemory;

    const bool live = LiveNotices_();
    double offsetX = 0;
    double offsetY = 0;
    bool latch = false;
    bool spaceWas = false;
    bool controlWas = false;
    while (appl->ButtonStillDown() != 0) {
        bool changed = false;
        bool directorTurned = false;
        const bool space = SpaceHeld_();
        // Acts on the press, not on each pass while the key is held. The latch then stops pointer
        // motion from moving the aim until the key is released.
        if (space && !spaceWas) {
            if (viaDirector)
                director->AimAt(aim, true);
            else
                CentreViewOn(view, aim);
            latch = true;
            changed = true;
        } else if (!space && spaceWas) {
            latch = false;
        }
        spaceWas = space;
        const bool control = ControlHeld_();
        if (!control && controlWas) {
            latch = false;
            if (viaDirector) {
                // The current aim becomes the new base and the offsets restart at zero, so aiming
                // goes on from where it stood before the director was turned.
                base = aim;
                offsetX = 0;
                offsetY = 0;
            }
        }
        controlWas = control;

        const C2iVector at = appl->PointerLoc();
        const int32_t dx = at.x - start.x;
        const int32_t dy = at.y - start.y;
        if (dx != 0 || dy != 0) {
            // The pointer goes back to its start after each step, so dx and dy hold one step's
            // motion and the drag is not stopped by the screen's edge.
            MovePointerTo(start.x, start.y);
            if (control && viaDirector) {
                director->AddHeadingAngle(kTurnPerPixel * dx);
                if (ShiftHeld_())
                    director->Move(C3dVector(0, 0, kDirectorRisePerPixel * dy), false);
                else
                    director->AddPitchAngle(kTurnPerPixel * dy);
                latch = true;
                directorTurned = true;
            } else if (!latch) {
                offsetX += kAimPerPixel * dx;
                offsetY -= kAimPerPixel * dy;
                aim = C3dVector::Add(
                    C3dVector::Add(base, horizontal.MulScalar(offsetX)), vertical.MulScalar(offsetY));
                C3dVector before;
                scene.OrientationAngles(before);
                static_cast<void>(scene.SetTarget(aim));
                C3dVector after;
                scene.OrientationAngles(after);
                // SetTarget may return angles wrapped at the seam, so the differences are added to
                // running totals. A heading going from 3 to -3 is stored as 3.283, which keeps the
                // turn continuous.
                pitch += AngleDifference(before.x, after.x);
                heading += AngleDifference(before.y, after.y);
                scene.SetOrientationAngles(pitch, heading);
                scene.SetBank(0);
                scene.UpdateOrientation();
                scene.MarkChanged(C3dCamera::ChannelChangedBit(C3dCamera::kTrackOrientation));
                scene.Notify(C3dObject::kNoticePlacement);
                if (OptionHeld_())
                    scene.NormalizeAngles();
            }
            changed = true;
        }
        appl->FlushQueue();
        if (changed) {
            if (directorTurned)
                director->UpdateOrientation();
            SetChanged(kRedoViewAndScene);
            static_cast<void>(RedrawView(false));
            if (live)
                PostObjInfoChanged(kInfoLive | kInfoSelection, true);
        }
    }

    static_cast<void>(action->Save());
    // release() hands the action to the undo ring, so the unique_ptr no longer owns it from here
    // on.
    if (const int32_t code = m_document.UndoRing().Push(action.release()); code != kErrNone)
        return code;
    if (!live)
        PostObjInfoChanged(kInfoSelection, true);
    scene.UpdateOrientation();
    static_cast<void>(scene.SetTarget(aim));
    MovePointerTo(start.x, start.y);
    SetPointerKind(0, 1);
    m_bDragging = 0;
    // The view camera is put back before the key is added and the final redraw is made. The scene
    // camera keeps its new aim.
    saved.Restore(*view);
    if (const int32_t code = AddCameraKey(true); code != kErrNone)
        return code;
    SetChanged(kRedoViewAndScene);
    static_cast<void>(RedrawView(false));
    return kErrNone;
}
