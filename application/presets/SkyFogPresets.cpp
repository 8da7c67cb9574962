#include "application/presets/SkyFogPresets.h"

#include "framework/foundation/ResultCodes.h"

CSkyFogPresets::CSkyFogPresets(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CSkyFogPresets::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
