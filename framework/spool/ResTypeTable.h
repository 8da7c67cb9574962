// The type table of one resource type: one CResEntry per resource, in the order they were added.
// It lives in its environment and is linked to the two entries its master record names; records
// are big-endian on file. Searches touch the records: hold the table around them.
#pragma once

#include "framework/spool/ResEntry.h"
#include "framework/spool/SpoolDynTable.h"

#include <cstdint>

class CResTypeTable : public CSpoolDynTable<CResEntry> {
public:
    explicit CResTypeTable(const CSdtCreation<CResEntry>& creation);
    ~CResTypeTable() override = default;

    // The first used record of the identity, or of the name (exact; an empty name finds the first
    // record with an empty name).
    bool IDSearch(int32_t identity, uint32_t& index) const;
    bool NameSearch(const char* name, uint32_t& index) const;

    // The table's shape header and the byte order of the used records; everything else goes to
    // the dynamic table's procedure.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);
};
