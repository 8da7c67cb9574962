// A kernel material: four colours and a shininess on the scale 0 to 1024 (1024 the sharpest
// highlight). Applying it hands it to the context's drawing state.
#pragma once

#include "platform/sable/SableValues.h"

class CMaterial {
public:
    CRGBAColor ambient {0.2f, 0.2f, 0.2f, 1.0f};
    CRGBAColor diffuse {0.8f, 0.8f, 0.8f, 1.0f};
    CRGBAColor specular {0.0f, 0.0f, 0.0f, 1.0f};
    CRGBAColor emission {0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 0.0f;
};
