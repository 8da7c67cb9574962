#include "application/materiallab/MaterialComposer.h"

#include "framework/foundation/ResultCodes.h"

CMaterialComposer::CMaterialComposer(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CMaterialComposer::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
