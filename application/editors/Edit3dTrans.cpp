#include "application/editors/Edit3dTrans.h"

#include "framework/foundation/ResultCodes.h"

CEdit3dTrans::CEdit3dTrans(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CEdit3dTrans::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
