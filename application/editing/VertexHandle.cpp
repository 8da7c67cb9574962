/*
 * Lets the pointer drag a single vertex or key of an object. ButtonDown reads the vertex, converts
 * it to world space and sets up m_drag through PrepareDrag_; each Drag has m_drag work out a world
 * step and writes the moved vertex back; ButtonUp clears m_bDragging. Drag refuses to work unless
 * a press has set that byte. CopyTo carries a drag in progress over to the copy.
 */
#include "application/editing/VertexHandle.h"

#include "application/editing/3dVertexAccessor.h"
#include "application/editing/GrabHandleHost.h"
#include "application/objects/camera/3dCamera.h"
#include "application/ui/ElementHelpers.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

namespace {

C3dVector Sum(const C3dVector& a, const C3dVector& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

} // namespace

CVertexHandle::CVertexHandle(C3dObject* object, const C3dVertexID& vertex)
    : m_vertex(vertex)
    , m_pObject(object)
{
}

CGrabHandle* CVertexHandle::CopyTo(CGrabHandle* handle)
{
    if (handle == nullptr) {
        CVertexHandle* made = nullptr;
        if (PoolCreate(made) != kErrNone)
            return nullptr;
        handle = made;
    }
    auto* copy = dynamic_cast<CVertexHandle*>(handle);
    // A handle of another class takes only the part that all grab handles share.
    if (copy == nullptr)
        return handle != nullptr ? CGrabHandle::CopyTo(handle) : nullptr;
    CGrabHandle::CopyTo(copy);
    copy->m_pTable = m_pTable;
    copy->m_vertex = m_vertex;
    copy->m_pObject = m_pObject;
    copy->m_bSpare = m_bSpare;
    CDragTranslation& d = copy->m_drag;
    d.m_vLastHit = m_drag.m_vLastHit;
    d.m_vPlaneNormal = m_drag.m_vPlaneNormal;
    d.m_pDraw = m_drag.m_pDraw;
    d.m_nConstraint = m_drag.m_nConstraint;
    d.m_nConstraintFrame = m_drag.m_nConstraintFrame;
    d.m_pReferenceObject = m_drag.m_pReferenceObject;
    d.m_ptLast = m_drag.m_ptLast;
    d.m_ptCurrent = m_drag.m_ptCurrent;
    d.m_vStep = m_drag.m_vStep;
    d.m_vTotal = m_drag.m_vTotal;
    copy->m_bDragging = m_bDragging;
    return copy;
}

void CVertexHandle::ReadConstraint_()
{
    if (CGrabHandleHost* host = CGrabHandleHost::Current())
        host->DragConstraint(m_drag);
    else
        m_drag.m_nConstraint = 0;
    // The pointer shape is set from the constraint just read, so it changes during a drag as soon
    // as the constraint does.
    SetPointerKind(m_drag.m_nConstraint != 0 ? kCursorConstrained : kCursorFree, 1);
}

void CVertexHandle::PrepareDrag_(C3dDraw& view, const C2iVector& point, const C3dVector& world)
{
    m_drag.m_vLastHit = world;
    C3dCamera* camera = view.m_pCamera;
    if (camera != nullptr) {
        // Elements 6 to 8 of the camera's world matrix give the axis that the drag plane is
        // perpendicular to. Without a camera the former normal stays.
        const C34Matrix& m = camera->Placement().WorldMatrix();
        m_drag.m_vPlaneNormal = C3dVector(m.m[6], m.m[7], m.m[8]);
    }
    m_drag.m_pDraw = &view;
    // Last and current point both start at the press, and step and total at zero, so nothing of an
    // earlier drag leaks into the first step.
    m_drag.m_ptLast = point;
    m_drag.m_ptCurrent = point;
    m_drag.m_vStep.Clear();
    m_drag.m_vTotal.Clear();
    CGrabHandleHost* host = CGrabHandleHost::Current();
    m_drag.m_nConstraintFrame = host != nullptr ? host->EditSpace() : 0;
    m_drag.m_pReferenceObject = camera;
    // Comes last because the host is handed the whole of m_drag, which should already describe
    // this drag.
    ReadConstraint_();
}

void CVertexHandle::Track_(const C2iVector& point)
{
    m_drag.Track(point);
    // m_ptLast advances only after Track, which thus still finds the previous pointer position
    // there.
    m_drag.m_ptLast = point;
}

int32_t CVertexHandle::ButtonDown(C3dDraw& view, const C2iVector& point)
{
    // The record is only read here and the accessor is opened with 0; Drag opens it with 1 and
    // writes.
    C3dVertexAccessor access(m_pObject, m_vertex, 0);
    auto* record = static_cast<const C3dVector*>(access.Data());
    if (record == nullptr)
        return 1;
    C3dVector world;
    m_pObject->ParentToWorld(*record, world);
    PrepareDrag_(view, point, world);
    m_bDragging = 1;
    return access.Release();
}

int32_t CVertexHandle::Drag(C3dDraw&, const C2iVector& point)
{
    if (m_bDragging == 0)
        return 1;
    // The constraint is read for each step, so a change in the middle of a drag applies from the
    // next movement.
    ReadConstraint_();
    Track_(point);
    C3dVertexAccessor access(m_pObject, m_vertex, 1);
    auto* position = static_cast<C3dVector*>(access.Data());
    if (position == nullptr)
        return 1;
    C3dVector world;
    m_pObject->ParentToWorld(*position, world);
    // The record is in parent space but the step is in world space, hence the way there and back.
    // Under a parent that scales by 2, a record at 5 lies at 10 in the world; a step of 4 gives
    // 14, stored as 7. The step is added, not the total, because the record already contains the
    // earlier steps.
    m_pObject->WorldToParent(Sum(world, m_drag.m_vStep), *position);
    return access.Release();
}

int32_t CVertexHandle::ButtonUp(intptr_t, intptr_t)
{
    m_bDragging = 0;
    return 0;
}

int32_t CVertexHandle::OnEnter(C3dDraw& view, const C2iVector& point)
{
    SetPointerKind(kCursorVertex, 1);
    return CFramedHandle::OnEnter(view, point);
}

int32_t CVertexHandle::OnExit(C3dDraw& view, const C2iVector& point)
{
    return CFramedHandle::OnExit(view, point);
}
