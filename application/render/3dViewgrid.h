// The camera's image plane in world space and the primary ray through a position on it. The frame's
// rows are the plane's right vector R, up vector U and forward vector F, its translation the plane's
// centre T (the camera's position); the eye lies m_ePlaneDistance behind it.
#pragma once

#include "application/math/34Matrix.h"
#include "application/math/3dVector.h"
#include "framework/foundation/2Vector.h"
#include "framework/foundation/BaseObject.h"

#include <cstdint>

class C3dViewgrid : public CBaseObject {
public:
    // Camera flag bits that choose the projection: only the "360p" bit of these set means a panorama.
    static constexpr uint32_t kProjectionBits = 0x9c000;
    static constexpr uint32_t kPanoramic = 0x10000;

    C3dViewgrid() { m_planeFrame.Clear(); }
    ~C3dViewgrid() override = default;

    bool IsPanoramic() const { return (m_nFlags & kProjectionBits) == kPanoramic; }
    // Frame row 0 R, 1 U, 2 F, 3 T.
    C3dVector Row(int i) const
    {
        return {m_planeFrame.m[3 * i], m_planeFrame.m[3 * i + 1], m_planeFrame.m[3 * i + 2]};
    }

    // The frame from a camera's view: rows R, U, F and T, the plane distance, the plane's size and
    // the window's shift on it, the camera's second flag word and the panorama divisor.
    void SetFrame(const C3dVector (&rows)[4], double distance, const C2Vector& size, const C2Vector& shift,
        uint32_t flags, double panorama);

    // x and y run from -0.5 (left, bottom) to +0.5 (right, top). The caller fills origin with the eye;
    // the panorama replaces it by T. The direction is not normalised.
    void PixelRay(double x, double y, C3dVector& origin, C3dVector& direction) const;

    C34Matrix m_planeFrame;
    double m_ePlaneDistance = 0;
    float m_fScaleX = 0; // plane width and height, world units
    float m_fScaleY = 0;
    float m_fOffsetX = 0; // shift of the image window on the plane
    float m_fOffsetY = 0;
    uint32_t m_nFlags = 0; // the camera's second state-flag word
    double m_ePanoramaScale = 1; // divisor of the vertical coordinate of the panorama
};
