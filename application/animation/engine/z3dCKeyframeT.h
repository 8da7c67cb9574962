// A key holding one value of type V: a plain record of time, flags and value, kept by value in a
// timeline's key table (z3dCTimelineT).
#pragma once

#include "application/animation/engine/z3dCKeyframeBase.h"

template<typename V> class z3dCKeyframeT : public z3dCKeyframeBase {
public:
    using Value = V;
    V value {};
};
