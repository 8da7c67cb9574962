#include "application/skylab/SkyFogPalette.h"

#include "application/scene/document/3dDocument.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/skyeditor/SkySession.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"

#include <cstdio>
#include <cstring>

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

int32_t CSkyFogPalette::HandleUIMessage(const CUIMessage& message)
{
    if (message.m_kind == CUIMessage::kCommand && message.m_name != nullptr
        && std::strcmp(message.m_name, "sky&fog text") == 0) {
        static_cast<void>(ToFront());
        static_cast<void>(Show(true));
        UpdateNow();
        return kErrNotHandled;
    }
    return CUIHostCanvas::HandleUIMessage(message);
}

void CSkyFogPalette::SetDataFolder(const char* folder)
{
    std::snprintf(m_dataFolder, sizeof m_dataFolder, "%s", folder != nullptr ? folder : "");
}

int32_t CSkyFogPalette::Update(bool)
{
    // The session takes the document's sky, so that a later give or undo starts from it.
    if (CSkySession* session = CSkySession::Current()) {
        bool sunColourChanged = false;
        session->TakeFromSky(dynamic_cast<C3dDocument*>(C3dCurrentDocument::Document()), sunColourChanged);
    }
    return kErrNone;
}

int32_t CSkyFogPalette::RefreshColours()
{
    return kErrNone;
}
