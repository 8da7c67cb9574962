#include "application/editors/EditLight.h"

#include "application/materiallab/MaterialComposer.h"
#include "framework/foundation/ResultCodes.h"

CEditLight::CEditLight(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CEditLight::SetupElements(CResourceEnv*)
{
    return kErrNone;
}

int32_t CEditLight::EditMaterial()
{
    CMaterialComposer* lab = CMaterialComposer::Instance();
    return lab != nullptr ? lab->OpenModal() : kErrNotHandled;
}
