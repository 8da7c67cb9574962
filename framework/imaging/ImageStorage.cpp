#include "framework/imaging/Image.h"

// The spool-file form: the pixels go to and come from the data entry as they lie in memory. The read
// and write notifications must answer true, or CSpoolMem refuses the transfer.
bool CImage::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    if (!block)
        return false;
    if (message == CSpoolMem::kStPersistencySize)
        return static_cast<CImage*>(block)->SpPersistency_(static_cast<uint32_t*>(arg));
    return CSpoolMem::StorageP(block, message, arg);
}

bool CImage::SpPersistency_(uint32_t* size)
{
    *size = kPersistencySize;
    return true;
}
