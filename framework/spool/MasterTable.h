// The master table of a resource file: one CTypeEntry per resource type, in the order the types
// were added. It lives in its environment and is linked to composite entries 16 and 17; records
// are big-endian on file. Searches touch the records: hold the table around them.
#pragma once

#include "framework/spool/SpoolDynTable.h"
#include "framework/spool/TypeEntry.h"

#include <cstdint>

class CMasterTable : public CSpoolDynTable<CTypeEntry> {
public:
    explicit CMasterTable(const CSdtCreation<CTypeEntry>& creation);
    ~CMasterTable() override = default;

    // The first record of type (exact, case counts) among the used ones.
    bool TypeSearch(const char* type, uint32_t& index) const;

    // The table's shape header and the byte order of the used records; everything else goes to
    // the dynamic table's procedure.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);
};
