/*
 * Passes a font name and the application's resource environment to the text style; fails while no
 * application object exists.
 */
#include "framework/windowing/graphics/GfxFont.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"

int32_t CGfxFont::Create(const char* name)
{
    if (!name)
        return kErrParam;
    CResourceEnv* env = CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr;
    if (!env)
        return kErrGeneric;
    return m_style.SetFont(*env, name, 1);
}
