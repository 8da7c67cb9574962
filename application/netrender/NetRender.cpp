#include "application/netrender/NetRender.h"

#include "framework/foundation/ResultCodes.h"

CNetRender::CNetRender(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CNetRender::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
