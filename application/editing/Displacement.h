// Scatters objects by a random walk: Reset draws for every entry of the list a scale factor near 1,
// a direction and a random rotation; each ApplyToAll then adds one step of m_dAmount to the scale
// and translation (they accumulate from the state at Reset) and turns the rotation m_fRotationAmount
// hundredths of the way from its state at Reset to the random one. A negative amount shrinks by the
// factor a positive one grows by. Draws come from the program's 15-bit generator.
#pragma once

#include "application/editing/Manipulation.h"
#include "application/scene/objects/Transformation.h"
#include <cstdint>
#include <vector>

class CDisplacement : public CManipulation {
public:
    // Per entry: the offset components at Reset, advanced by each step, and the random parameters.
    struct SPair {
        CTransformation::SComp m_start;
        CTransformation::SComp m_random;
    };

    // Draws the random parameters of every entry; amount 1, rotation 0. 6 without a list, 9 when the
    // pair table cannot grow.
    [[nodiscard]] virtual int32_t Reset();
    // One step for every unlocked entry, each notified; 6 without a list. skipCameras is not used.
    [[nodiscard]] int32_t ApplyToAll(bool skipCameras) override;
    // The walk is applied by ApplyToAll only: 1.
    [[nodiscard]] int32_t ApplyTo(C3dObject& object, const SOrigObjInfo& info) override;

    uint8_t m_bNoRotation = 0;
    uint8_t m_bNoScale = 0;
    uint8_t m_bNoVertical = 0;
    double m_dAmount = 1;
    uint8_t m_bUpward = 0;
    std::vector<SPair> m_pairs;
    float m_fRotationAmount = 0;
};
