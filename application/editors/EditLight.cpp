#include "application/editors/EditLight.h"

#include "framework/foundation/ResultCodes.h"

CEditLight::CEditLight(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CEditLight::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
