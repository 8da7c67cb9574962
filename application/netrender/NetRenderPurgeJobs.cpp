#include "application/netrender/NetRenderPurgeJobs.h"

#include "framework/foundation/ResultCodes.h"

CNetRenderPurgeJobs::CNetRenderPurgeJobs(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CNetRenderPurgeJobs::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
