/*
 * Looks the default system up on each call, so the answer follows the current application object.
 */
#include "framework/spool/SymTabCreation.h"

#include "framework/foundation/ApplCore.h"
#include "framework/spool/SpoolEnv.h"

CSpoolSys* CSymTabCreation::DefaultSystem()
{
    return CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
}
