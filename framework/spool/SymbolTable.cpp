/*
 * Keeps an array of named entries that is put in order only when a lookup needs it: adding appends
 * and sets a mark, and Index sorts a marked table before halving it. Removal and GetSymbol find
 * their entry through Index, so a position is good only until the next addition, removal or sort.
 * Entries are touched under a CHolder, and a failed hold is returned as a result code.
 */
#include "framework/spool/SymbolTable.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"

#include <cstring>

namespace {

// Unsigned byte order up to the first difference or the terminator (strcmp's order).
int CompareNames_(const char* a, const char* b)
{
    // Null counts as the empty name, so it orders before all non-empty names and matches an empty
    // one.
    return std::strcmp(a ? a : "", b ? b : "");
}

} // namespace

CSymbolTable::CSymbolTable(const CSymTabCreation& creation, const CSymTabParms& parms)
    : CSpoolDynTable<CSymbolTableEntry>(creation, parms)
{
}

int CSymbolTable::SymbolNameSortP(const CSymbolTableEntry* a, const CSymbolTableEntry* b)
{
    return CompareNames_(a->Name(), b->Name());
}

int CSymbolTable::NameSortQ_(const void* a, const void* b)
{
    return SymbolNameSortP(
        static_cast<const CSymbolTableEntry*>(a), static_cast<const CSymbolTableEntry*>(b));
}

int32_t CSymbolTable::Sort_()
{
    if (!m_needsSorting)
        return kErrNone;
    CHolder holder(this, true);
    if (!holder.IsHeld())
        return PelixError_(SmResult());
    Sort(NameSortQ_);
    // Cleared only after the sort: a failed hold leaves the mark set, and the next lookup tries
    // again.
    m_needsSorting = false;
    return kErrNone;
}

int32_t CSymbolTable::SortByName()
{
    return Sort_();
}

int32_t CSymbolTable::AddSymbol(char* symbol, const char* name, int32_t cls, intptr_t user0, intptr_t user1)
{
    CSymbolTableEntry entry(symbol, nullptr, cls);
    // The name is set before the table is held or grown, so a refused name leaves the table as it
    // was.
    const int32_t refused = entry.SetName(name);
    if (refused != kErrNone)
        return refused;
    entry.SetUser0(user0);
    entry.SetUser1(user1);
    CHolder holder(this, true);
    if (!holder.IsHeld())
        return PelixError_(SmResult());
    if (!Append(&entry))
        return kErrExpansion;
    // Set even if the new name happens to belong at the end; the order is not checked here.
    m_needsSorting = true;
    return kErrNone;
}

int32_t CSymbolTable::RemoveSymbol(const char* name, bool shrink)
{
    uint32_t index = 0;
    const int32_t result = Index(name, index);
    if (result != kErrNone)
        return result;
    // The hold inside Index ended when it returned, so the table is held anew before the position
    // is used.
    CHolder holder(this, true);
    if (!holder.IsHeld())
        return PelixError_(SmResult());
    // Takes out just the one entry found; others of the same name stay. The mark stays clear, so
    // later searches rely on the remaining entries keeping their order.
    RemoveAt(index);
    if (shrink)
        Compact();
    return kErrNone;
}

int32_t CSymbolTable::RemoveAllSymbols(bool shrink)
{
    CHolder holder(this, true);
    if (!holder.IsHeld())
        return PelixError_(SmResult());
    DeleteAll();
    m_needsSorting = false;
    if (shrink)
        Compact();
    return kErrNone;
}

int32_t CSymbolTable::Index(const char* name, uint32_t& index)
{
    index = 0xFFFFFFFF;
    const int32_t result = Sort_();
    if (result != kErrNone)
        return result;
    // Tested after the sort, so a marked table is sorted even when the name turns out to be
    // absent.
    if (Count() == 0)
        return kErrNotFound;
    CHolder holder(this);
    if (!holder.IsHeld())
        return PelixError_(SmResult());
    // Positions 1 .. count, one-based, so that high can fall below low without wrapping.
    uint32_t low = 1;
    uint32_t high = Count();
    // With names a, c, e and a search for d: middle 2 is c, so low becomes 3; middle 3 is e, so
    // high becomes 2; low has passed high and the name is absent.
    while (low <= high) {
        // Written as a difference because low + high could overflow 32 bits.
        const uint32_t middle = low + (high - low) / 2;
        const int order = CompareNames_(name, Entries()[middle - 1].Name());
        if (order == 0) {
            index = middle - 1;
            return kErrNone;
        }
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return kErrNotFound;
}

int32_t CSymbolTable::Contains(const char* name)
{
    uint32_t index = 0;
    return Index(name, index);
}

int32_t CSymbolTable::GetSymbol(char*& symbol, const char* name, int32_t cls)
{
    intptr_t user0 = 0;
    intptr_t user1 = 0;
    return GetSymbol(symbol, user0, user1, name, cls);
}

int32_t CSymbolTable::GetSymbol(
    char*& symbol, intptr_t& user0, intptr_t& user1, const char* name, int32_t cls)
{
    symbol = nullptr;
    user0 = 0;
    user1 = 0;
    uint32_t index = 0;
    const int32_t result = Index(name, index);
    if (result != kErrNone)
        return result;
    CHolder holder(this);
    if (!holder.IsHeld())
        return PelixError_(SmResult());
    const CSymbolTableEntry& entry = Entries()[index];
    // Only the entry Index settled on is tested; with a shared name, another entry of the wanted
    // class is not looked for.
    if (entry.Class() != cls)
        return kErrType;
    symbol = entry.Symbol();
    user0 = entry.User0();
    user1 = entry.User1();
    return kErrNone;
}
