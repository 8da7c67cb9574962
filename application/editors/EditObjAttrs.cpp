#include "application/editors/EditObjAttrs.h"

#include "framework/foundation/ResultCodes.h"

CEditObjAttrs::CEditObjAttrs(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CEditObjAttrs::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
