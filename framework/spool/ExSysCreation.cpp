#include "framework/spool/ExSysCreation.h"

#include "framework/foundation/ApplCore.h"
#include "framework/spool/SpoolEnv.h"

CSpoolSys* CExSysCreation::DefaultSystem()
{
    return CApplCore::appl_ ? CApplCore::appl_->SpObjectsEnv() : nullptr;
}
