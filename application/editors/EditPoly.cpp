#include "application/editors/EditPoly.h"

#include "framework/foundation/ResultCodes.h"

CEditPoly::CEditPoly(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CEditPoly::SetupElements(CResourceEnv*)
{
    return kErrNone;
}

int32_t CEditPoly::SetUp()
{
    return EnsureSetUp();
}

bool CEditPoly::Take(C3dObject&, CTelmo3dDocument&)
{
    return false;
}

void CEditPoly::Open() { }
