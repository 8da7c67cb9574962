#include "application/skylab/SkyFogPalette.h"

#include "framework/elements/HoElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"

#include <cstdio>

CSkyFogPalette::CSkyFogPalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
}

int32_t CSkyFogPalette::SetupElements(CResourceEnv* resEnv)
{
    if (resEnv == nullptr)
        return kErrParam;
    if (const int32_t r = SetupFromRes(*resEnv, kTree); r != kErrNone)
        return r;
    m_mainElement = HoElement();
    return kErrNone;
}

void CSkyFogPalette::SetDataFolder(const char* folder)
{
    std::snprintf(m_dataFolder, sizeof m_dataFolder, "%s", folder != nullptr ? folder : "");
}

int32_t CSkyFogPalette::Update(bool)
{
    return kErrNone;
}

int32_t CSkyFogPalette::RefreshColours()
{
    return kErrNone;
}
