#include "application/terrain/heightfield/Telmo3dHeightField.h"

#include "application/plugins/PluginProgress.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

C3dBase* CTelmo3dHeightField::New()
{
    return NewSceneElement<CTelmo3dHeightField>();
}

C3dBase* CTelmo3dHeightField::NewSymmetric()
{
    C3dBase* made = NewSceneElement<CTelmo3dHeightField>();
    if (made != nullptr)
        static_cast<CTelmo3dHeightField*>(made)->m_Symmetric = 1;
    return made;
}

int32_t CTelmo3dHeightField::CheckCancel(int32_t row, int32_t rows)
{
    if (PluginProgressShown())
        return UpdatePluginProgress(nullptr, row, rows) != 0 ? kErrCancelled : 0;
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->EscapeDown() != 0 ? kErrCancelled : 0;
}
