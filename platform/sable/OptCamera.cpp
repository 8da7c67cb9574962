/*
 * Turns a camera's placement and frustum into the view and projection matrices of its context.
 * Attach gives the context the camera's render state, ApplyFrustum loads the projection, and
 * BeginRender sets the view, then has the context apply fill and lights. The setters only store
 * values, so a changed frustum or placement reaches the context with the next ApplyFrustum or
 * BeginRender.
 */
#include "platform/sable/OptCamera.h"

#include "platform/sable/ContextBase.h"

#include <cmath>

CMatrix CTransform::Matrix() const
{
    CMatrix m;
    m.SetEulerPosition(m_euler, m_position);
    return m;
}

void CFrustum::SetFrustumRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_width = right - left;
    m_height = bottom - top;
}

// Left-handed view space (x right, y up, z forward) into GL's clip space: w = z, depth -1 at the near
// and 1 at the far plane.
CMatrix CFrustum::Projection() const
{
    const double aspect = m_width > 0 && m_height > 0 ? double(m_width) / m_height : 1.0;
    const double ys = 1.0 / std::tan(double(m_angle) * 0.5);
    const double n = m_near;
    // A far plane not beyond the near one is moved to near + 1, which keeps the divisor f - n
    // above zero.
    const double f = m_far > m_near ? m_far : m_near + 1.0;
    CMatrix p;
    p.m[0][0] = float(ys / aspect);
    p.m[1][1] = float(ys);
    p.m[2][2] = float((f + n) / (f - n));
    p.m[2][3] = 1.0f;
    p.m[3][2] = float(-2.0 * f * n / (f - n));
    p.m[3][3] = 0.0f;
    return p;
}

COptCamera::COptCamera(CContextBase* context, int32_t left, int32_t top, int32_t right, int32_t bottom,
    float nearPlane, float farPlane, float angle, int32_t, int32_t, const CVector&)
    : m_context(context)
{
    SetFrustumRect(left, top, right, bottom);
    m_near = nearPlane;
    m_far = farPlane;
    m_angle = angle;
}

COptCamera::~COptCamera()
{
    // Only this camera's own render state is taken back; one that another camera attached later
    // stays. The context has to outlive the camera for this call.
    if (m_context && m_context->Render() == &m_render)
        m_context->SetRender(nullptr);
}

void COptCamera::Attach()
{
    if (!m_context)
        return;
    m_context->SetRender(&m_render);
    m_render.Attach(m_context);
}

void COptCamera::ApplyFrustum()
{
    if (!m_context)
        return;
    m_context->SetProjectionMatrix(Projection());
    m_context->SelectStack(0);
    m_context->LoadStack(Projection());
    m_context->SelectStack(2);
}

// The view is the inverse of the camera's rigid placement: the transposed rotation after the negated
// translation.
void COptCamera::BeginRender(int32_t)
{
    if (!m_context)
        return;
    const CMatrix placement = Matrix();
    CMatrix view;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            view.m[i][j] = placement.m[j][i];
    for (int j = 0; j < 3; ++j) {
        double sum = 0.0;
        for (int k = 0; k < 3; ++k)
            sum += double(placement.m[3][k]) * view.m[k][j];
        // An unturned camera at (0, 0, -5) gets the translation (0, 0, 5), so the world's origin
        // lies 5 in front of it.
        view.m[3][j] = float(-sum);
    }
    m_context->SetViewMatrix(view);
    m_context->ApplyFill();
    m_context->ApplyLights();
}

void COptCamera::EndRender(int32_t) { }
