#include "framework/foundation/BaseRecord.h"

#include "framework/foundation/MemPool.h"

#include <cstdlib>

// While no pool exists storage comes straight from the C heap, zero-filled and without a size word;
// an object must be released in the state it was obtained in.
void* CBaseRecord::operator new(size_t size) noexcept
{
    if (CMemPool* pool = CMemPool::Data())
        return pool->Allocate(size);
    return std::calloc(1, size ? size : 1);
}

void* CBaseRecord::operator new[](size_t size) noexcept
{
    return operator new(size);
}

void CBaseRecord::operator delete(void* p) noexcept
{
    if (CMemPool* pool = CMemPool::Data())
        pool->Dispose(static_cast<char*>(p));
    else
        std::free(p);
}

void CBaseRecord::operator delete[](void* p) noexcept
{
    operator delete(p);
}
