/*
 * Keeps the program's family table in step with the scene: a read hands m_famSettings to the
 * current table once the base class has succeeded, and a write fills m_famSettings from the table
 * before the base class writes.
 */
#include "application/scene/document/Telmo3dDocument.h"

#include "application/scene/document/FamilyTable.h"
#include "application/scene/document/Telmo3dBaseSys.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"

C3dBaseSys* CTelmo3dDocument::CreateObjectSystem(const C3dBaseSysCreation& creation)
{
    auto* system = new CTelmo3dBaseSys(creation);
    if (!system->IsValid()) {
        delete system;
        return nullptr;
    }
    return system;
}

int32_t CTelmo3dDocument::ReadScene(CResourceEnv* env, bool skipSettings, C3dBaseSys* target, int32_t mode)
{
    const int32_t result = C3dDocument::ReadScene(env, skipSettings, target, mode);
    // The base result passes through unchanged here, kNoFamilySettings included, and the family
    // table keeps its contents.
    if (skipSettings)
        return result;
    // A scene without family settings still counts as read, hence kErrNone.
    if (result == kNoFamilySettings) {
        CFamilyTable::ResetDefaults();
        return kErrNone;
    }
    if (result != kErrNone) {
        if (CApplCore::appl_ != nullptr)
            CApplCore::appl_->Tell(result);
        return result;
    }
    CFamilyTable::Current().TakeFrom(m_famSettings);
    return kErrNone;
}

int32_t CTelmo3dDocument::WriteScene(CResourceEnv* env)
{
    CFamilyTable::Current().CopyTo(m_famSettings);
    return C3dDocument::WriteScene(env);
}
