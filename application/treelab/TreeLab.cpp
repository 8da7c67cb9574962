#include "application/treelab/TreeLab.h"

#include "framework/foundation/ResultCodes.h"

CTreeLab::CTreeLab(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CTreeLab::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
