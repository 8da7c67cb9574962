#include "application/dialogs/Replicate.h"

#include "framework/foundation/ResultCodes.h"

CReplicate::CReplicate(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CReplicate::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
