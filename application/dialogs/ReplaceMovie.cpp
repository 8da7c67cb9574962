#include "application/dialogs/ReplaceMovie.h"

#include "framework/foundation/ResultCodes.h"

CReplaceMovie::CReplaceMovie(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CReplaceMovie::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
