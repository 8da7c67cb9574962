#include "application/materiallab/PictTextDlg.h"

#include "framework/foundation/ResultCodes.h"

CPictTextDlg::CPictTextDlg(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CPictTextDlg::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
