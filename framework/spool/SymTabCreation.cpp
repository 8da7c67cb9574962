#include "framework/spool/SymTabCreation.h"

#include "framework/foundation/Appl.h"
#include "framework/spool/SpoolEnv.h"

CSpoolSys* CSymTabCreation::DefaultSystem()
{
    return CAppl::appl_ ? CAppl::appl_->SpoolEnv() : nullptr;
}
