/*
 * Makes plain or symmetric terrains and tells their long jobs when to stop. CheckCancel asks the
 * installed progress display first; Escape counts only when no display is installed or it answers
 * a negative number. The display is a static pointer, so one installation serves all terrains.
 */
#include "application/terrain/heightfield/Telmo3dHeightField.h"

#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

CTelmo3dHeightField::ProgressDisplay CTelmo3dHeightField::s_progressDisplay = nullptr;

CTelmo3dHeightField::ProgressDisplay CTelmo3dHeightField::InstallProgressDisplay(ProgressDisplay display)
{
    const ProgressDisplay previous = s_progressDisplay;
    s_progressDisplay = display;
    return previous;
}

C3dBase* CTelmo3dHeightField::New()
{
    return NewSceneElement<CTelmo3dHeightField>();
}

C3dBase* CTelmo3dHeightField::NewSymmetric()
{
    C3dBase* made = NewSceneElement<CTelmo3dHeightField>();
    // A null from the factory call is passed on unchanged.
    if (made != nullptr)
        static_cast<CTelmo3dHeightField*>(made)->m_Symmetric = 1;
    return made;
}

int32_t CTelmo3dHeightField::CheckCancel(int32_t row, int32_t rows)
{
    if (s_progressDisplay != nullptr)
        if (const int32_t cancelled = s_progressDisplay(row, rows); cancelled >= 0)
            return cancelled != 0 ? kErrCancelled : 0;
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->EscapeDown() != 0 ? kErrCancelled : 0;
}
