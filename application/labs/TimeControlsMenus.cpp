// The strip's add-key, delete-key and time-options buttons. A click hands the keying to the lab; the
// menus of single tracks and of the time options are not built yet.
#include "application/labs/TimeControls.h"

#include "application/animation/engine/AutoKeyOn.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/Menu.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"

int32_t CTimeControls::AddKeyClick(const C2iVector&)
{
    const float opacity = m_pAddKey != nullptr ? m_pAddKey->ImOpacity() : 0.0f;
    SetOpacity_(m_pAddKey, 1, true);
    int32_t result = kErrNone;
    {
        const CAutoKeyOn hold(Clock_());
        result = Query_(kQueryAddKeys);
    }
    static_cast<void>(UpdateIndicator(1));
    static_cast<void>(UpdateRange());
    if (CDocWindow* window = CurrentDocWindow())
        window->SetMoviePreview(false);
    SetOpacity_(m_pAddKey, opacity, true);
    return result;
}

int32_t CTimeControls::DeleteKeyClick(const C2iVector&)
{
    const float opacity = m_pDelKey != nullptr ? m_pDelKey->ImOpacity() : 0.0f;
    SetOpacity_(m_pDelKey, 1, true);
    if (CDocWindow* window = CurrentDocWindow())
        window->SetMoviePreview(false);
    int32_t result = kErrNone;
    {
        const CAutoKeyOn hold(Clock_());
        result = Query_(kQueryDeleteKeys);
    }
    static_cast<void>(UpdateIndicator(0));
    static_cast<void>(UpdateRange());
    SetOpacity_(m_pDelKey, opacity, true);
    return result;
}

int32_t CTimeControls::ShowTimeOptions(const C2iVector&)
{
    return kErrNone;
}

void CTimeControls::ClearKeyMenus_()
{
    for (uint32_t i = 0; i < m_keyMenus.Count(); ++i)
        delete m_keyMenus[i];
    m_keyMenus.RemoveAll();
    m_menuObjects.RemoveAll();
}
