#include "framework/spool/MasterTable.h"

#include "framework/spool/ResTableHeader.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SdtParms.h"

#include <cstring>

CMasterTable::CMasterTable(const CSdtCreation<CTypeEntry>& creation)
    : CSpoolDynTable<CTypeEntry>(creation, CSdtParms<CTypeEntry>())
{
}

bool CMasterTable::TypeSearch(const char* type, uint32_t& index) const
{
    if (!type)
        return false;
    const CTypeEntry* e = Entries();
    for (uint32_t i = 0; i < Count(); ++i)
        if (std::strcmp(e[i].Type(), type) == 0) {
            index = i;
            return true;
        }
    return false;
}

bool CMasterTable::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    return ResRecordTableStorageP<CTypeEntry, CTypeEntry::kTypeSize, &CTypeEntry::Type, &CTypeEntry::SetType>(
        block, message, arg, CResourceEnv::kMasterCapacity);
}
