// The registry of element kinds: up to 64 construction procedures, each entered under its kind's
// identity (the address of the kind's resource-type text). A request (a construction record) is
// offered to the procedures in table order until one answers non-zero; each answers only for its own
// kind. The one registry, ercf, is constant-initialised so that the kinds' static registrars can
// enter it from any library file.
#pragma once

#include "framework/foundation/CFEntry.h"

#include <cstdint>

class CElement;
class CResourceEnv;

// One registry entry: the identity, the procedure and the procedure's own data words.
class CElRegEntry {
public:
    constexpr CElRegEntry() = default;
    constexpr explicit CElRegEntry(intptr_t identity, CFProcedure procedure = nullptr)
        : m_identity(identity)
        , m_procedure(procedure)
    {
    }

    intptr_t Identity() const { return m_identity; }
    CFProcedure Procedure() const { return m_procedure; }
    CCFEntryData& Data() { return m_data; }

    // qsort comparison, three-way on the identities.
    static int IdentitySortP(const void* a, const void* b);

private:
    intptr_t m_identity = 0;
    CFProcedure m_procedure = nullptr;
    CCFEntryData m_data;
};

class CElRegistry {
public:
    static constexpr uint32_t kMaxEntries = 64;

    constexpr CElRegistry() = default;
    CElRegistry(const CElRegistry&) = delete;
    CElRegistry& operator=(const CElRegistry&) = delete;

    static CElRegistry& Registry() { return ercf; }

    uint32_t Count() const { return m_count; }
    uint32_t Busy() const { return m_busy; }
    // False when the table is full; duplicates are not looked for.
    bool SubscribeToERCF(intptr_t identity, CFProcedure procedure);
    bool IsERCFSubscriber(intptr_t identity);
    // Removes the first entry of the identity; false when there is none.
    bool RemoveFromERCF(intptr_t identity);
    // The procedures in table order until one answers non-zero; that answer, or 0.
    [[nodiscard]] int32_t Execute(const CCFEntryParms* parms);

    // Builds the children of parent listed in the element set of that name, or of that number when
    // name is null.
    [[nodiscard]] static int32_t ConstructFromRes(
        CElement* parent, CResourceEnv* env, int32_t number, const char* name);
    [[nodiscard]] static int32_t ConstructFromRes(CElement* parent, CResourceEnv* env, const char* name)
    {
        return ConstructFromRes(parent, env, 0, name);
    }

    static CElRegistry ercf;

protected:
    CElRegEntry* ERCFIdToEntry(intptr_t identity);

private:
    CElRegEntry m_entries[kMaxEntries] = {};
    uint32_t m_count = 0;
    uint32_t m_busy = 0;
};
