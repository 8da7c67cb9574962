// The tracer's record of one shaded hit, handed to a material's ShadeHit: where the hit lies in world
// and object space, its surface parameters, the objects involved, the shading normal the material may
// bend and the bump gradient it leaves. It carries the texture results of the hit with it, so a hit
// record on a worker's stack is all the state one evaluation needs.
#pragma once

#include "application/materials/material/TextureHitResults.h"
#include "application/math/3dVector.h"
#include "application/scene/Forward.h"

struct C3dShadingHit {
    C3dVector worldPoint;
    C3dVector objectPoint;
    C3dVector worldNormal;
    double distance = 0;
    double u = 0;
    double v = 0;
    C3dVector dPdu;
    C3dVector dPdv;
    C3dObject* object = nullptr;
    // The group whose material applies, or null when it is the hit object's own.
    C3dObject* materialOwner = nullptr;
    // Starts as the world normal; the bump replaces it.
    C3dVector shadingNormal;
    C3dVector bumpGradient;
    STextureHitResults textures;

    // A hit at point with normal on object (world and object point both point); the shading normal
    // starts as the normal.
    void Start(C3dObject* on, const C3dVector& point, const C3dVector& normal)
    {
        object = on;
        worldPoint = point;
        objectPoint = point;
        worldNormal = normal;
        shadingNormal = normal;
        bumpGradient = C3dVector {};
    }
};
