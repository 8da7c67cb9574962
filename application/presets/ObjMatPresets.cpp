#include "application/presets/ObjMatPresets.h"

#include "framework/foundation/ResultCodes.h"

CObjMatPresets::CObjMatPresets(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CObjMatPresets::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
