// Moves objects by a world step per pass (m_vStep, the difference to the pass before); objects that
// follow a path move along it by m_fPathStep instead, and an object picked by its drawn motion path
// moves with all its location keys.
#pragma once

#include "application/editing/Manipulation.h"
#include "application/math/3dVector.h"

#include <cstdint>

class CTranslation : public CManipulation {
public:
    // First flag word: the origin is shown (Space then moves the shape against its origin) and the
    // object moves through its own translation (cameras).
    static constexpr uint32_t kOriginShown = 0x1000;
    static constexpr uint32_t kMovesOwnTranslation = 0x20000;
    // The path parameter per unit of m_fPathStep.
    static constexpr float kPathStepScale = 0.05f;

    [[nodiscard]] int32_t ApplyTo(C3dObject& object, const SOrigObjInfo& info) override;

    C3dVector m_vTotal;
    C3dVector m_vStep;
    float m_fPathStep = 0;

protected:
    // One step of a path follower; a follower without parent loses its flag and path timeline.
    [[nodiscard]] int32_t PathMove_(C3dObject& object, bool space);
};
