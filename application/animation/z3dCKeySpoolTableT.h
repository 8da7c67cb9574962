// A key whose value is a counted reference to a spooled table (z3dCSpoolTableInfoT): the key base
// followed by the reference. The timeline that keeps the key lets the reference go when the key is
// removed or the timeline destroyed.
#pragma once

#include "application/animation/z3dCKeyframeBase.h"

template<typename V> class z3dCKeySpoolTableT : public z3dCKeyframeBase {
public:
    using Value = V;
    V value {};
};
