#include "application/presets/AddPreset.h"

#include "framework/foundation/ResultCodes.h"

CAddPreset::CAddPreset(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CAddPreset::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
