#include "framework/imaging/SpGradient.h"

#include "framework/imaging/GradCreation.h"
#include "framework/imaging/GradParms.h"

CSpGradient::CSpGradient(const CGradCreation& creation)
    : CSpoolTableT<CImVector64>(creation)
{
}

CSpGradient::CSpGradient(const CGradCreation& creation, const CGradParms& parms)
    : CSpoolTableT<CImVector64>(creation, parms)
{
}

bool CSpGradient::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    return CSpoolMem::StorageP(block, message, arg);
}
