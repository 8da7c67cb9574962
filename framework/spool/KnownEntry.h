// One loaded type of a resource environment (memory only): the type, its loaded type table and the
// table of the identities of its resources now linked to a spool block.
#pragma once

#include "framework/spool/TypeEntry.h"

#include <cstdint>

class CResTypeTable;
template<typename T> class CSpoolDynTable;

class CKnownEntry {
public:
    // An over-long type leaves the type empty.
    CKnownEntry(
        const char* type = "", CResTypeTable* table = nullptr, CSpoolDynTable<int32_t>* linkIds = nullptr);

    const char* Type() const { return m_type; }
    CResTypeTable* TypeTable() const { return m_table; }
    CSpoolDynTable<int32_t>* LinkIdTable() const { return m_linkIds; }

    // 0, or 19 when the text does not fit (nothing changes then). Null sets the empty text.
    [[nodiscard]] int32_t SetType(const char* type);
    void SetTypeTable(CResTypeTable* table) { m_table = table; }
    void SetLinkIdTable(CSpoolDynTable<int32_t>* linkIds) { m_linkIds = linkIds; }

private:
    char m_type[CTypeEntry::kTypeSize] = {};
    CResTypeTable* m_table = nullptr;
    CSpoolDynTable<int32_t>* m_linkIds = nullptr;
};
