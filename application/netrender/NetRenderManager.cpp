#include "application/netrender/NetRenderManager.h"

#include "framework/foundation/ResultCodes.h"

CNetRenderManager::CNetRenderManager(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CNetRenderManager::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
