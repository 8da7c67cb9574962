#include "framework/spool/KnownEntry.h"

#include "framework/foundation/ResultCodes.h"

#include <cstring>

CKnownEntry::CKnownEntry(const char* type, CResTypeTable* table, CSpoolDynTable<int32_t>* linkIds)
    : m_table(table)
    , m_linkIds(linkIds)
{
    static_cast<void>(SetType(type));
}

int32_t CKnownEntry::SetType(const char* type)
{
    if (!type)
        type = "";
    const size_t n = strnlen(type, CTypeEntry::kTypeSize);
    if (n >= CTypeEntry::kTypeSize)
        return kErrTooMany;
    std::memset(m_type, 0, sizeof m_type);
    std::memcpy(m_type, type, n);
    return kErrNone;
}
