#include "framework/spool/ExSysCreation.h"

#include "framework/foundation/Appl.h"
#include "framework/spool/SpoolEnv.h"

CSpoolSys* CExSysCreation::DefaultSystem()
{
    return CAppl::appl_ ? CAppl::appl_->SpObjectsEnv() : nullptr;
}
