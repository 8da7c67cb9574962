/*
 * Makes a sun light through the shared scene-element factory and hands it out under its own type.
 */
#include "application/objects/primitives/CreateSunLight.h"

#include "application/scene/storage/SceneFactories.h"

int32_t CreateSunLight(C3dSunLight*& light, C3dBaseSys* system)
{
    C3dBase* made = nullptr;
    const int32_t code = CreateSceneElement<C3dSunLight>(made, system);
    light = static_cast<C3dSunLight*>(made);
    return code;
}
