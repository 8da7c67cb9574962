#include "application/skylab/EditSkyFog.h"

#include "framework/foundation/ResultCodes.h"

CEditSkyFog::CEditSkyFog(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CEditSkyFog::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
