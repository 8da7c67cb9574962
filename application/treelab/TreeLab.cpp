#include "application/treelab/TreeLab.h"

#include "application/materiallab/MaterialComposer.h"
#include "framework/foundation/ResultCodes.h"

CTreeLab::CTreeLab(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CTreeLab::SetupElements(CResourceEnv*)
{
    return kErrNone;
}

int32_t CTreeLab::EditMaterial(int32_t part)
{
    CMaterialComposer* lab = CMaterialComposer::Instance();
    if (lab == nullptr)
        return kErrNotHandled;
    lab->SetTreePart(part);
    return lab->OpenModal();
}
