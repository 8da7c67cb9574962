#include "application/editors/EditFamily.h"

#include "framework/foundation/ResultCodes.h"

CEditFamily::CEditFamily(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CEditFamily::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
