/*
 * Builds the parameter record for creating an application, either from explicit sizes or from
 * defaults fitted to the machine.
 */
#include "framework/foundation/ApplParms.h"

#include "framework/foundation/MemPool.h"

#include <algorithm>

CApplParms::CApplParms(const char* name, size_t objPoolSize, size_t spObjPoolSize, size_t dataPoolSize)
    : m_name(name ? name : "")
    , m_objPoolSize(objPoolSize)
    , m_spObjPoolSize(spObjPoolSize)
    , m_dataPoolSize(dataPoolSize)
{
}

CApplParms CApplParms::Default(const char* name)
{
    // With 8 MiB of physical memory the data pool still gets 0x1000000 bytes.
    return CApplParms(name, 0x600000, 1, std::max<size_t>(CMemPool::TotalPhysicalSys(), 0x1000000));
}
