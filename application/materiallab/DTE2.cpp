#include "application/materiallab/DTE2.h"

#include "framework/foundation/ResultCodes.h"

CDTE2::CDTE2(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CDTE2::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
