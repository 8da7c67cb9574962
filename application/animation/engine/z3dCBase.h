// Root of the animation engine's objects (timelines, lists, evaluators, curves): a framework object
// with a virtual destructor, so owners delete through base pointers. Keys are plain records instead
// (z3dCKeyframeBase), because timelines keep them by value in byte-copied tables.
#pragma once

#include "framework/foundation/BaseObject.h"

class z3dCBase : public CBaseObject {
public:
    z3dCBase() = default;
    z3dCBase(const z3dCBase&) = default;
    z3dCBase& operator=(const z3dCBase&) = default;
    ~z3dCBase() override = default;
};
