#include "application/dialogs/MakeMovie.h"

#include "framework/foundation/ResultCodes.h"

CMakeMovie::CMakeMovie(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CMakeMovie::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
