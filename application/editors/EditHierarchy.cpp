#include "application/editors/EditHierarchy.h"

#include "framework/foundation/ResultCodes.h"

CEditHierarchy::CEditHierarchy(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CEditHierarchy::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
