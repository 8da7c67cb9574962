/*
 * Turns a total amount along an axis into the step still missing since the last pass and lets
 * CTranslation apply it. In the object frame each entry has its own axis and its own remembered
 * move; in the other frames one total and one step serve all objects. The caller changes m_fAmount
 * and then runs ApplyToAll.
 */
#include "application/editing/SmartTranslation.h"

#include "application/objects/camera/3dCamera.h"
#include "application/scene/objects/3dObject.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>

namespace {

// The unit axis direction (0 X, 1 Y, 2 Z) of object's link frame.
C3dVector LinkAxis(C3dObject& object, int32_t direction)
{
    C3dVector axis;
    if (direction == 0)
        object.LinkDirectionX(axis);
    else if (direction == 1)
        object.LinkDirectionY(axis);
    else
        object.LinkDirectionZ(axis);
    return axis;
}

double Component(const C3dVector& v, int32_t i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

} // namespace

CSmartTranslation::CSmartTranslation(
    const CDynTable<C3dObject*>& objects, C3dDraw* view, int32_t frame, int32_t direction, float amount)
    : m_fLastIncrement(amount)
    , m_pView(view)
    , m_fAmount(amount)
    , m_nDirection(direction)
    , m_nFrame(frame)
{
    if (frame != kFrameObject)
        return;
    const C3dVector zero;
    for (uint32_t i = 0; i < objects.Count(); ++i)
        m_perObject.Append(&zero);
}

int32_t CSmartTranslation::ApplyToAll(bool skipCameras)
{
    // The flag stays 1 after a pass; without this reset the next pass would repeat the old step.
    m_bStepReady = 0;
    return CTranslation::ApplyToAll(skipCameras);
}

int32_t CSmartTranslation::ApplyTo(C3dObject& object, const SOrigObjInfo& info)
{
    if (m_nFrame < kFrameWorld || m_nFrame > kFrameCamera)
        return kErrGeneric;
    const int32_t direction = m_nDirection < 0 ? 0 : m_nDirection > 2 ? 2 : m_nDirection;
    const double amount = m_fAmount;
    if (m_nFrame == kFrameObject) {
        const C3dVector axis = LinkAxis(object, direction);
        const C3dVector next {amount * axis.x, amount * axis.y, amount * axis.z};
        C3dVector previous;
        // The entry's earlier move is replaced, not added to: amount 3 and then 5 gives steps of 3
        // and 2 along the axis. On the first pass the earlier move is zero.
        if (m_nCurrent >= 0 && uint32_t(m_nCurrent) < m_perObject.Count()) {
            previous = m_perObject[uint32_t(m_nCurrent)];
            m_perObject[uint32_t(m_nCurrent)] = next;
        }
        m_vTotal = next;
        m_vStep = {next.x - previous.x, next.y - previous.y, next.z - previous.z};
        return CTranslation::ApplyTo(object, info);
    }
    // One step per pass: the first object computes it, the others reuse it.
    if (m_bStepReady == 0) {
        // Without a view camera the axis stays zero, so the step takes back what earlier passes
        // moved.
        C3dVector axis;
        if (m_nFrame == kFrameWorld)
            axis = {direction == 0 ? 1.0 : 0.0, direction == 1 ? 1.0 : 0.0, direction == 2 ? 1.0 : 0.0};
        else if (m_pView != nullptr && m_pView->m_pCamera != nullptr)
            axis = LinkAxis(*m_pView->m_pCamera, direction);
        C3dVector next {amount * axis.x, amount * axis.y, amount * axis.z};
        if (m_bSnapToSize != 0) {
            // Whole half-sizes of this object; an axis of no extent has no whole step and stays.
            double c[3];
            for (int32_t i = 0; i < 3; ++i) {
                const double h = Component(info.m_halfSize, i);
                // With a half-size of 1.5, an amount of 4 holds two whole steps and moves 3; trunc
                // rounds towards zero, so -4 moves -3.
                c[i] = h != 0 ? h * std::trunc(amount / h) * Component(axis, i) : 0;
            }
            next = {c[0], c[1], c[2]};
        }
        const C3dVector previous = m_vTotal;
        m_vTotal = next;
        m_vStep = {next.x - previous.x, next.y - previous.y, next.z - previous.z};
        m_bStepReady = 1;
    }
    return CTranslation::ApplyTo(object, info);
}
