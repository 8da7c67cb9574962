/*
 * Stores the camera's image plane and turns a position on it into a ray. SetFrame fills the fields
 * that PixelRay reads, so it comes first: the plane's width and height start at 0, and the
 * panorama divides by both.
 */
#include "application/render/3dViewgrid.h"

#include <cmath>
#include <numbers>

void C3dViewgrid::SetFrame(const C3dVector (&rows)[4], double distance, const C2Vector& size,
    const C2Vector& shift, uint32_t flags, double panorama)
{
    for (int32_t r = 0; r < 4; ++r) {
        m_planeFrame.m[3 * r] = rows[r].x;
        m_planeFrame.m[3 * r + 1] = rows[r].y;
        m_planeFrame.m[3 * r + 2] = rows[r].z;
    }
    m_ePlaneDistance = distance;
    m_fScaleX = float(size.x);
    m_fScaleY = float(size.y);
    m_fOffsetX = float(shift.x);
    m_fOffsetY = float(shift.y);
    m_nFlags = flags;
    m_ePanoramaScale = panorama;
}

void C3dViewgrid::PixelRay(double x, double y, C3dVector& origin, C3dVector& direction) const
{
    const double* m = m_planeFrame.m;
    if (!IsPanoramic()) {
        // The shift is subtracted across but added upwards. With width 4 and horizontal shift 1,
        // the right edge x = 0.5 gives u = 0.5 * 4 - 1 = 1.
        const double u = x * m_fScaleX - m_fOffsetX;
        const double v = y * m_fScaleY + m_fOffsetY;
        const C3dVector p(
            m[9] + u * m[0] + v * m[3], m[10] + u * m[1] + v * m[4], m[11] + u * m[2] + v * m[5]);
        direction = VectorDifference(p, origin);
        return;
    }
    // A cylinder around the up axis: the width turns once around it, the height is linear.
    constexpr double kTwoPi = 2 * std::numbers::pi;
    // Without shift and at h = 0, x = 0 looks along F and x = 0.25, a quarter turn, along R.
    const double theta = (x - double(m_fOffsetX) / m_fScaleX) * kTwoPi;
    const double h = kTwoPi * (y + double(m_fOffsetY) / m_fScaleY) / m_ePanoramaScale;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    origin = Row(3);
    direction = C3dVector(
        s * m[0] + h * m[3] + c * m[6], s * m[1] + h * m[4] + c * m[7], s * m[2] + h * m[5] + c * m[8]);
}
