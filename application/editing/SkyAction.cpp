/*
 * Undo swaps the stored settings with the session's, so the same code serves as Redo. Refresh
 * takes the stored copy and the time again; without a session it leaves the settings as they were.
 */
#include "application/editing/SkyAction.h"

#include "application/scene/document/3dDocument.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/skyeditor/SkySession.h"
#include "application/skylab/SkyFogPalette.h"
#include "framework/foundation/ResultCodes.h"

CSkyAction::CSkyAction(CSkyFogPalette* palette)
    : m_pSkyFogPalette(palette)
{
    Refresh();
}

void CSkyAction::Refresh()
{
    if (CSkySession* session = CSkySession::Current())
        m_settings.Assign(session->CurrentSkySettings());
    StoreTime();
}

int32_t CSkyAction::Undo()
{
    if (const int32_t r = RestoreTime(); r != kErrNone)
        return r;
    CSkySession* session = CSkySession::Current();
    if (!session)
        return kErrStatus;
    const CSkySettings old = session->CurrentSkySettings();
    session->SetCurrentSkySettings(m_settings);
    // The palette gives through its own Refresh, so that it is redrawn and its pending step follows.
    int32_t given = kErrNone;
    if (m_pSkyFogPalette != nullptr)
        m_pSkyFogPalette->UpdateFromSky(false);
    else
        given = session->UpdateFromSky(dynamic_cast<C3dDocument*>(C3dCurrentDocument::Document()));
    // Stored before the give's error is returned: the session already holds the other settings,
    // and leaving earlier would lose the old ones for the next call.
    m_settings.Assign(old);
    if (given != kErrNone)
        return given;
    return SwitchTime();
}
