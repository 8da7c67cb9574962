#include "application/dialogs/RenderSetup.h"

#include "framework/foundation/ResultCodes.h"

CRenderSetup::CRenderSetup(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CRenderSetup::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
