// The creation function of the sun light, which the lab preview, the document and the reader of the
// older scene format make: a ready sun light, registered in system when one is given.
#pragma once

#include "application/objects/lights/3dSunLight.h"
#include "application/scene/elements/3dBaseSys.h"

#include <cstdint>

// 9 when the light cannot be made, 13 when it is not valid, else the registration's result when a
// system is given. On any failure the light is disposed of and light is null; on success its
// defaults are set and 0 answered.
[[nodiscard]] int32_t CreateSunLight(C3dSunLight*& light, C3dBaseSys* system);
