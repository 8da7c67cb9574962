#include "application/timeroom/TimeRoom.h"

#include "framework/foundation/ResultCodes.h"

CTimeRoom::CTimeRoom(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CTimeRoom::SetupElements(CResourceEnv*)
{
    return kErrNone;
}
