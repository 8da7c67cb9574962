#include "application/editors/EditGradient.h"

#include "framework/foundation/ResultCodes.h"

CEditGradient::CEditGradient(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CEditGradient::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
