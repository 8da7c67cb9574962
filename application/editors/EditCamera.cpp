#include "application/editors/EditCamera.h"

#include "framework/foundation/ResultCodes.h"

CEditCamera::CEditCamera(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CEditCamera::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
