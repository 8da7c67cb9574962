// Names mapped to addresses in spool memory: a dynamic spool table of CSymbolTableEntry, sorted by
// name (unsigned bytes, case-sensitive) lazily before the first lookup after an addition and searched
// by halving. Results are codes: 0, 6 absent, 12 no room, 14 another class, 19 an over-long name,
// or the table's spool result when it cannot be held.
#pragma once

#include "framework/spool/SpoolDynTable.h"
#include "framework/spool/SymTabCreation.h"
#include "framework/spool/SymTabParms.h"
#include "framework/spool/SymbolTableEntry.h"

#include <cstdint>

class CSymbolTable : public CSpoolDynTable<CSymbolTableEntry> {
public:
    explicit CSymbolTable(
        const CSymTabCreation& creation = CSymTabCreation(), const CSymTabParms& parms = CSymTabParms());
    ~CSymbolTable() override = default;

    // Appends without looking for the name; marks the table for sorting.
    [[nodiscard]] int32_t AddSymbol(
        char* symbol, const char* name, int32_t cls, intptr_t user0 = 0, intptr_t user1 = 0);
    // Removes the entry Index finds; shrink then reduces the capacity to the count.
    [[nodiscard]] int32_t RemoveSymbol(const char* name, bool shrink);
    // Count 0 (capacity 0 with shrink); no longer marked for sorting.
    [[nodiscard]] int32_t RemoveAllSymbols(bool shrink);

    // The position of an entry with the name (one of them when several share it), 0xFFFFFFFF and 6
    // when none has it. Sorts first when marked.
    [[nodiscard]] int32_t Index(const char* name, uint32_t& index);
    [[nodiscard]] int32_t Contains(const char* name);

    // Outputs first 0; 14 (outputs left 0) when the entry found is of another class.
    [[nodiscard]] int32_t GetSymbol(char*& symbol, const char* name, int32_t cls);
    [[nodiscard]] int32_t GetSymbol(
        char*& symbol, intptr_t& user0, intptr_t& user1, const char* name, int32_t cls);

    [[nodiscard]] int32_t SortByName();
    bool NeedsSorting() const { return m_needsSorting; }
    void SetSorted() { m_needsSorting = false; }
    void SetUnsorted() { m_needsSorting = true; }

    // Names compared as unsigned bytes up to the first difference or the terminator.
    static int SymbolNameSortP(const CSymbolTableEntry* a, const CSymbolTableEntry* b);

private:
    static int NameSortQ_(const void* a, const void* b);
    [[nodiscard]] int32_t Sort_();

    bool m_needsSorting = false;
};
