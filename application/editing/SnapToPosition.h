// Moves each object so that a coordinate of its world box falls on the grid of 2 units: modes 0-8
// the min, centre or max of x, y or z; 9 every component of the centre; 10 the box resting on y = 0;
// 11 the centre at the origin. A coordinate already within 0.0001 above a grid line stays.
#pragma once

#include "application/editing/Translation.h"

#include <cstdint>

class CSnapToPosition : public CTranslation {
public:
    static constexpr double kGrid = 2;
    static constexpr double kTolerance = 0.0001;
    static constexpr int32_t kSnapCentre = 9;
    static constexpr int32_t kSnapOnGround = 10;
    static constexpr int32_t kSnapToOrigin = 11;

    [[nodiscard]] int32_t ApplyTo(C3dObject& object, const SOrigObjInfo& info) override;

    // The move that brings v to the nearest multiple of 2 (an odd v away from zero); 0 when v lies
    // within the tolerance of the grid line below it (or above it, for negative v).
    static double SnapMove(double v);

    int32_t m_nMode = 0;
};
