// A translation driven by the pointer: each step casts the view ray through the pointer onto the
// drag plane, optionally rounds to half units (Caps Lock) and binds the step to an axis. Path
// followers move their path parameter with the horizontal pointer motion instead.
#pragma once

#include "application/editing/Translation.h"
#include "application/math/3dVector.h"
#include "framework/foundation/2iVector.h"

#include <cstdint>

class C3dDraw;

class CDragTranslation : public CTranslation {
public:
    // |D . N| below this: the ray runs along the plane and the step is zero.
    static constexpr double kParallel = 1e-10;
    // Path steps per pixel of horizontal motion (times kPathStepScale: 0.005 of the parameter).
    static constexpr float kPathStepPerPixel = 0.1f;

    // Then copies the current pointer into the last one.
    [[nodiscard]] int32_t ApplyToAll(bool skipCameras) override;
    [[nodiscard]] int32_t ApplyTo(C3dObject& object, const SOrigObjInfo& info) override;

    // Computes m_vStep and m_vTotal for the pointer at pixel of m_pDraw's view.
    void Track(const C2iVector& pixel);
    // Track for the pointer ray (origin, direction) already cast; capsLock as the key state.
    void TrackRay(const C2iVector& pixel, const C3dVector& origin, const C3dVector& direction, bool capsLock);

    C3dVector m_vLastHit;
    C3dVector m_vPlaneNormal;
    C3dDraw* m_pDraw = nullptr;
    int32_t m_nConstraint = 0;
    int32_t m_nConstraintFrame = 0;
    C3dObject* m_pReferenceObject = nullptr;
    C2iVector m_ptLast;
    C2iVector m_ptCurrent;
    C3dVector m_vRawStep;

private:
    // The free step of this pass, before the per-object axes of frame 1.
    C3dVector m_vFreeStep;
};
