// A trackball around the selection's box: a press on its sphere and drags turn an accumulated
// rotation. The document window keeps one beside the bounds manipulator but never makes it current,
// and its drags apply the rotation to no object.
#pragma once

#include "application/editing/ManipulationObject.h"
#include "application/math/34Matrix.h"
#include "application/math/3dQuaternion.h"
#include "application/math/3dVector.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class CRotationManipObj : public CManipulationObject {
public:
    static constexpr uint32_t kColour = 0xFFB09090;
    // Segments of a quarter circle; the sphere's radius against the box's largest extent.
    static constexpr int32_t kQuarterSteps = 8;
    static constexpr double kRadiusFactor = 0.8;

    explicit CRotationManipObj(CDynTable<C3dObject*>* selection);
    ~CRotationManipObj() override = default;

    bool IsComplete() const { return m_matrices.IsValid(); }

    // Three circles about the box centre with the radius of the last drawing; then the radius for
    // the next. 0.
    [[nodiscard]] int32_t Draw(C3dDraw& view) override;
    [[nodiscard]] int32_t ButtonDown(C3dDraw& view, const C2iVector& point) override;
    [[nodiscard]] int32_t Drag(C3dDraw& view, const C2iVector& point) override;
    [[nodiscard]] int32_t ButtonUp(C3dDraw& view, const C2iVector& point) override;

    // The nearer crossing of the view ray through point with the sphere; false when it misses.
    bool SphereHit(C3dDraw& view, const C2iVector& point, C3dVector& hit) const;

    float m_fRadius = 0;
    C3dVector m_vLastHit;
    uint8_t m_bDragging = 0;
    CDynTable<C34Matrix> m_matrices {CDynParms(0, 32)};
    C3dQuaternion m_qRotation;
    uint8_t m_bFirstStep = 0;
};
