#include "application/editing/BoundsHandle.h"

#include "application/editing/BoundsManipObj.h"
#include "application/editing/ManipulatorHost.h"
#include "application/editing/Rotation.h"
#include "application/editing/Scale.h"
#include "application/editing/SetToUnity.h"
#include "application/math/3dQuaternion.h"
#include "application/objects/camera/3dCamera.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/ProgramCursors.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

struct SKeys {
    bool shift = false;
    bool control = false;
    bool option = false;
    bool command = false;
};

SKeys KeysNow()
{
    SKeys keys;
    if (CAppl* appl = CAppl::Appl()) {
        keys.shift = appl->ShiftDown() != 0;
        keys.control = appl->ControlDown() != 0;
        keys.option = appl->OptionDown() != 0;
        keys.command = appl->CommandDown() != 0;
    }
    return keys;
}

void HidePointer()
{
    if (CAppl* appl = CAppl::Appl())
        appl->HidePointer();
}

// The scale's set-up for the objects recorded by the manipulator, in their recorded order.
int32_t SetUpScale(CScale& scale, CBoundsManipObj& manip, int32_t handleType)
{
    CDynTable<C3dObject*> objects(CDynParms(0, 32));
    if (!manip.RecordedObjects(objects))
        return kErrMemory;
    CManipulatorHost* host = manip.Host();
    const int32_t frame = host != nullptr ? host->EditSpace() : CScale::kFrameWorld;
    C34Matrix cameraFrame;
    const C34Matrix* given = nullptr;
    if (frame == CScale::kFrameGiven && host != nullptr && host->ViewCamera() != nullptr) {
        cameraFrame = host->ViewCamera()->Placement().WorldMatrix().Inverse();
        given = &cameraFrame;
    }
    return scale.Setup(objects, handleType, frame, given);
}

} // namespace

CBoundsHandle::CBoundsHandle(
    int32_t type, CBoundsManipObj* manip, CDynTable<C3dObject*>* selection, CDynTable<SOrigObjInfo>* origInfo)
    : m_nType(type)
    , m_pSelection(selection)
    , m_pManip(manip)
    , m_pOrigInfo(origInfo)
{
}

CBoundsHandle::~CBoundsHandle()
{
    DeleteManipulations_();
}

void CBoundsHandle::DeleteManipulations_()
{
    delete m_pRotation;
    m_pRotation = nullptr;
    delete m_pScale;
    m_pScale = nullptr;
    delete m_pSetToUnity;
    m_pSetToUnity = nullptr;
}

void CBoundsHandle::Project(C3dDraw& view)
{
    C2iVector pixel;
    view.ProjectPoint(m_vPoint, pixel);
    Place(pixel.x, pixel.y);
    m_bInactive = view.Depth(m_vPoint) ? 0 : 1;
    m_bBelowGround = m_vPoint.y < 0 ? 1 : 0;
}

int32_t CBoundsHandle::Draw(C3dDraw& view)
{
    view.Raster().m_color = IsCorner() ? kCornerColour : kFaceColour;
    return CGrabHandle::Draw(view);
}

int32_t CBoundsHandle::HoverCursor() const
{
    const SKeys keys = KeysNow();
    if (keys.option && keys.control)
        return kArrowTurnCursor;
    if (keys.command)
        return kArrowDiagonalCursor;
    if (IsCorner())
        return kArrowSquaresCursor;
    return m_nType < 2 ? kArrowXCursor : m_nType < 4 ? kArrowYCursor : kArrowZCursor;
}

int32_t CBoundsHandle::ButtonDown(C3dDraw&, const C2iVector& point)
{
    m_ptLast = point;
    m_ptTotal = C2iVector(0, 0);
    m_fAccum = 0;
    DeleteManipulations_();
    const SKeys keys = KeysNow();
    if (keys.option && keys.control) {
        m_pSetToUnity = nullptr;
        if (PoolCreate(m_pSetToUnity) != kErrNone)
            return kErrMemory;
        m_pSetToUnity->SetList(m_pOrigInfo);
        m_bEnabled = 0;
        return kErrNone;
    }
    m_bRotate = keys.command ? 1 : 0;
    if (!keys.command)
        SetPointerKind(kHorizontalArrowsCursor, 1);
    m_bEnabled = 1;
    return kErrNone;
}

int32_t CBoundsHandle::Drag(C3dDraw& view, const C2iVector& point)
{
    const int32_t dx = point.x - m_ptLast.x;
    const int32_t dy = point.y - m_ptLast.y;
    if ((dx == 0 && dy == 0) || m_bEnabled == 0)
        return kErrNone;
    m_ptTotal = C2iVector(m_ptTotal.x + dx, m_ptTotal.y + dy);
    if (m_bRotate != 0)
        return IsCorner() ? TurnCorner_(dx, dy) : TurnFace_(view, dx);
    const int32_t code = Resize_(dx);
    if (code == kErrNone)
        m_ptLast = point;
    return code;
}

int32_t CBoundsHandle::TurnCorner_(int32_t dx, int32_t dy)
{
    HidePointer();
    CManipulatorHost* host = m_pManip->Host();
    const SKeys keys = KeysNow();
    if (keys.shift && (std::abs(dx) >= kStepPixels) == (std::abs(dy) >= kStepPixels))
        return kErrNone;
    const double perPixel = keys.option ? kFineTurnPerPixel : kTurnPerPixel;
    C3dCamera* camera = host != nullptr ? host->ViewCamera() : nullptr;
    const C34Matrix world = camera != nullptr ? camera->Placement().WorldMatrix() : C34Matrix();
    const auto held = [host](uint32_t command) { return host != nullptr && host->IsCommandKeyDown(command); };
    C3dQuaternion turn;
    turn.SetIdentity();
    const auto about = [&turn, &world](int row, double angle) {
        C3dQuaternion step;
        step.SetAxisAngle(MatrixRow(world, row), angle);
        turn.MultiplyBy(step);
    };
    if (held(1) || held(2)) {
        about(1, dx * perPixel);
    } else if (held(0)) {
        about(0, dy * perPixel);
    } else if (held(3)) {
        about(2, dx * perPixel);
    } else {
        about(1, dx * perPixel);
        about(0, dy * perPixel);
    }
    if (m_pRotation == nullptr) {
        if (PoolCreate(m_pRotation) != kErrNone)
            return kErrMemory;
        m_pRotation->SetList(m_pOrigInfo);
    }
    m_pRotation->m_qRotation.MultiplyBy(turn);
    if (const int32_t code = m_pManip->ApplyManipulation(*m_pRotation, false); code != kErrNone)
        return code;
    if (host != nullptr)
        host->MovePointer(m_ptLast);
    return kErrNone;
}

int32_t CBoundsHandle::TurnFace_(C3dDraw& view, int32_t dx)
{
    HidePointer();
    const int32_t axis = m_nType < 2 ? -1 : m_nType < 4 ? 2 : -3;
    const SKeys keys = KeysNow();
    double increment = 0;
    if (keys.shift) {
        // The sum so far onto the nearest step first.
        const double accum = m_fAccum;
        double rest = std::fmod(accum, kTurnStep);
        if (std::fabs(rest) <= 1e-10)
            rest = 0;
        if (rest != 0) {
            if (std::fabs(rest) <= kHalfTurnStep)
                m_fAccum = float(accum - rest);
            else
                m_fAccum = float(accum + std::copysign(kTurnStep - std::fabs(rest), rest));
        }
        if (std::abs(dx) < kStepPixels && rest == 0)
            return kErrNone;
        increment = double(dx / kStepPixels) * kTurnStep;
    } else {
        increment = dx * (keys.option ? kFineTurnPerPixel : kTurnPerPixel);
    }
    m_fAccum = float(double(m_fAccum) + increment);
    CManipulatorHost* host = m_pManip->Host();
    if (std::fabs(double(m_fAccum)) >= kSmallestTurn) {
        const int32_t space = host != nullptr ? host->EditSpace() : 0;
        if (const int32_t code = m_pManip->Rotate(view, space, axis, m_fAccum, 0); code != kErrNone)
            return code;
    }
    if (host != nullptr)
        host->MovePointer(m_ptLast);
    return kErrNone;
}

int32_t CBoundsHandle::Resize_(int32_t dx)
{
    const double base = dx >= 0 ? kGrow : kShrink;
    double factor = 0;
    if (KeysNow().shift) {
        m_fAccum = float(double(m_fAccum) + dx);
        if (std::fabs(double(m_fAccum)) <= kSizeStepPixels)
            return kErrNone;
        factor = 1 + 0.5 * double(m_ptTotal.x / kSizeStepPixels);
        m_fAccum = 0;
        if (m_pScale != nullptr)
            m_pScale->m_dScaleX = m_pScale->m_dScaleY = m_pScale->m_dScaleZ = 1;
    } else {
        factor = std::pow(base, std::abs(dx) / 4.0);
    }
    if (m_pScale != nullptr) {
        m_pScale->m_dScaleX *= factor;
        m_pScale->m_dScaleY *= factor;
        m_pScale->m_dScaleZ *= factor;
    } else {
        std::unique_ptr<CScale> scale;
        if (PoolCreateOwned(scale) != kErrNone || !scale->m_infos.IsValid())
            return kErrMemory;
        scale->SetList(m_pOrigInfo);
        if (const int32_t code = SetUpScale(*scale, *m_pManip, m_nType); code != kErrNone)
            return code;
        scale->m_dScaleX = scale->m_dScaleY = scale->m_dScaleZ = factor;
        m_pScale = scale.release();
    }
    return m_pManip->ApplyManipulation(*m_pScale, true);
}

int32_t CBoundsHandle::ButtonUp(intptr_t, intptr_t)
{
    delete m_pRotation;
    m_pRotation = nullptr;
    delete m_pScale;
    m_pScale = nullptr;
    if (m_pSetToUnity != nullptr) {
        static_cast<void>(m_pManip->ApplyManipulation(*m_pSetToUnity, false));
        delete m_pSetToUnity;
        m_pSetToUnity = nullptr;
    }
    SetPointerKind(HoverCursor(), 1);
    if (CAppl* appl = CAppl::Appl())
        appl->ShowPointer();
    return kErrGeneric;
}

int32_t CBoundsHandle::OnEnter(C3dDraw& view, const C2iVector& point)
{
    SetPointerKind(HoverCursor(), 1);
    return CFramedHandle::OnEnter(view, point);
}

CGrabHandle* CBoundsHandle::CopyTo(CGrabHandle* handle)
{
    if (handle == nullptr) {
        CBoundsHandle* made = nullptr;
        if (PoolCreate(made) != kErrNone)
            return nullptr;
        handle = made;
    }
    CGrabHandle::CopyTo(handle);
    if (auto* copy = dynamic_cast<CBoundsHandle*>(handle)) {
        copy->m_nType = m_nType;
        copy->m_pSelection = m_pSelection;
        copy->m_vPoint = m_vPoint;
        copy->m_bRotate = m_bRotate;
        copy->m_pManip = m_pManip;
        copy->m_bEnabled = m_bEnabled;
        copy->m_pOrigInfo = m_pOrigInfo;
        copy->m_pTable = m_pTable;
    }
    return handle;
}
