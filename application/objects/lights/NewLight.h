// The particulars a light made by a create command starts with.
#pragma once

#include "application/objects/lights/3dLight.h"

class CNewLight {
public:
    // Defaults, flags and a white, half transparent material; a spot light's own fall-off goes to 0.
    static void Prepare(C3dLight& light, bool spot);
};
