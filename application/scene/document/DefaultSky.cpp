/*
 * Builds the sky in stages and writes made only after registration and defaults, so the caller's
 * pointer survives each failure.
 */
#include "application/scene/document/DefaultSky.h"

#include "application/render/sky/3dSky.h"
#include "application/scene/elements/3dBase.h"
#include "application/scene/elements/3dBaseSys.h"
#include "framework/foundation/ResultCodes.h"

int32_t MakeDefaultSky(C3dBaseSys& system, C3dSky*& made)
{
    C3dSky* sky = nullptr;
    if (const int32_t code = C3dSky::Make(sky); code != kErrNone)
        return code;
    if (!sky->IsValid()) {
        delete sky;
        return kErrCreation;
    }
    // Register has already seen the sky, so a refusal goes through DisposeSceneObject instead of
    // delete.
    if (const int32_t code = system.Register(sky); code != kErrNone) {
        DisposeSceneObject(sky);
        return code;
    }
    sky->SetDefaults();
    made = sky;
    return kErrNone;
}
