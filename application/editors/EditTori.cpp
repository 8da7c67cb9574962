#include "application/editors/EditTori.h"

#include "framework/foundation/ResultCodes.h"

CEditTori::CEditTori(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CEditTori::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
