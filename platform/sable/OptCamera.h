// The kernel camera: a placement (CTransform: position and Euler angles, the camera looking along
// its +z with +y up) and a perspective frustum (CFrustum: rectangle, vertical view angle, near and
// far planes), on a context whose view and projection it sets. It owns the render state it attaches
// to the context.
#pragma once

#include "platform/sable/Matrix.h"
#include "platform/sable/Render.h"

#include <cstdint>

class CContextBase;

class CTransform {
public:
    void SetPosition(const CPosition& position) { m_position = position; }
    void SetPosition(float x, float y, float z) { m_position = CPosition(x, y, z); }
    void SetEuler(const CVector& euler) { m_euler = euler; }
    void SetEuler(float x, float y, float z) { m_euler = CVector(x, y, z); }
    const CPosition& Position() const { return m_position; }
    const CVector& Euler() const { return m_euler; }
    // Camera to world.
    CMatrix Matrix() const;

private:
    CPosition m_position;
    CVector m_euler;
};

class CFrustum {
public:
    void SetFrustumRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetViewAngle(float radians) { m_angle = radians; }
    void SetNearPlane(float distance) { m_near = distance; }
    void SetFarPlane(float distance) { m_far = distance; }
    float ViewAngle() const { return m_angle; }
    float NearPlane() const { return m_near; }
    float FarPlane() const { return m_far; }
    // The projection of the frustum for row vectors into GL's clip space.
    CMatrix Projection() const;

protected:
    int32_t m_width = 100;
    int32_t m_height = 100;
    float m_angle = 0.78f;
    float m_near = 0.5f;
    float m_far = 2000.0f;
};

class COptCamera : public CTransform, public CFrustum {
public:
    // A camera on the context with the rectangle, near and far planes and vertical view angle; the
    // camera and projection kinds and the up vector are kept for the caller.
    COptCamera(CContextBase* context, int32_t left, int32_t top, int32_t right, int32_t bottom,
        float nearPlane, float farPlane, float angle, int32_t cameraKind, int32_t projectionKind,
        const CVector& up);
    COptCamera(const COptCamera&) = delete;
    COptCamera& operator=(const COptCamera&) = delete;
    ~COptCamera();

    CRender* Render() { return &m_render; }
    // Gives the context this camera's render state.
    void Attach();
    // Makes the projection the context's projection matrix and loads it into stack 0.
    void ApplyFrustum();
    // Sets the view of the camera's placement and hands the lights to the frame.
    void BeginRender(int32_t flag);
    void EndRender(int32_t flag);

private:
    CContextBase* m_context = nullptr;
    CRender m_render;
};
