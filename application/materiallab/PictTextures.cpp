#include "application/materiallab/PictTextures.h"

#include "framework/foundation/ResultCodes.h"

CPictTextures::CPictTextures(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CPictTextures::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
