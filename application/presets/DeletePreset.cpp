#include "application/presets/DeletePreset.h"

#include "framework/foundation/ResultCodes.h"

CDeletePreset::CDeletePreset(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CDeletePreset::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
