/*
 * Finds records by a linear scan of the used ones, by number or by exact name, and binds the
 * shared storage procedure to this record's name field.
 */
#include "framework/spool/ResTypeTable.h"

#include "framework/spool/ResTableHeader.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SdtParms.h"

#include <cstring>

CResTypeTable::CResTypeTable(const CSdtCreation<CResEntry>& creation)
    : CSpoolDynTable<CResEntry>(creation, CSdtParms<CResEntry>())
{
}

// The scan stops at the first match; index is written only then, so a miss leaves the caller's
// value alone.
bool CResTypeTable::IDSearch(int32_t identity, uint32_t& index) const
{
    const CResEntry* e = Entries();
    for (uint32_t i = 0; i < Count(); ++i)
        if (e[i].Identity() == identity) {
            index = i;
            return true;
        }
    return false;
}

bool CResTypeTable::NameSearch(const char* name, uint32_t& index) const
{
    // strcmp may not be given null, so a null name searches like an empty one.
    if (!name)
        name = "";
    const CResEntry* e = Entries();
    for (uint32_t i = 0; i < Count(); ++i)
        if (std::strcmp(e[i].Name(), name) == 0) {
            index = i;
            return true;
        }
    return false;
}

bool CResTypeTable::StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    return ResRecordTableStorageP<CResEntry, CResEntry::kNameSize, &CResEntry::Name, &CResEntry::SetName>(
        block, message, arg, CResourceEnv::kTypeTableCapacity);
}
