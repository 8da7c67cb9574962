#include "application/dialogs/ExportRender.h"

#include "framework/foundation/ResultCodes.h"

CExportRender::CExportRender(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CExportRender::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
