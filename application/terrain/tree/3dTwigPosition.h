// Where a twig grows on a tree: a point on a branch's centre line, the line's unit tangent there and
// the branch part it sits on (its index among the branch parts made before it). 52 bytes stored.
#pragma once

#include "application/math/3dVector.h"

#include <cstdint>

struct C3dTwigPosition {
    C3dVector m_Direction;
    C3dVector m_Position;
    int32_t m_PartIndex = 0;

    bool operator==(const C3dTwigPosition&) const = default;
};
