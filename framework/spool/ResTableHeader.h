// Checks of the persistent header of a resource file's tables before it shapes the table: a header
// may not claim records the data entry does not hold, nor room far beyond what the file shows.
#pragma once

#include "framework/spool/SpoolDynTable.h"

#include <cstdint>
#include <cstring>

// record: the 32-byte header being restored (a CMemBlock*). A count of records past the end of the
// data entry fails with 8; a capacity above the larger of the count, the records the data entry
// holds and minCapacity is lowered to that (readers ignore records past the count). Headers of
// another entry size or a count above the capacity are left to the table's own check.
bool TrimResTableHeader(CSpoolMem* table, void* record, uint32_t entrySize, uint32_t minCapacity);

// The storage procedure of a resource file's record table: the used records are flipped to the file's
// byte order around every write and back after every read, and a text field read from the file ends
// inside it even when the file lacks its NUL; everything else goes to the dynamic table's procedure.
template<typename Entry, size_t TextSize, const char* (Entry::*Text)() const,
    int32_t (Entry::*SetText)(const char*)>
bool ResRecordTableStorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg, uint32_t minCapacity)
{
    auto* table = static_cast<CSpoolDynTable<Entry>*>(block);
    switch (message) {
    case CSpoolMem::kStReadPost:
    case CSpoolMem::kStWritePre:
    case CSpoolMem::kStWritePost: {
        Entry* e = table->Entries();
        for (uint32_t i = 0; i < table->Count(); ++i) {
            e[i].Flip_();
            if (message == CSpoolMem::kStReadPost) {
                char text[TextSize];
                std::memcpy(text, (e[i].*Text)(), sizeof text);
                text[sizeof text - 1] = '\0';
                static_cast<void>((e[i].*SetText)(text));
            }
        }
        return true;
    }
    case CSpoolMem::kStApplyPersistency:
        return TrimResTableHeader(block, arg, sizeof(Entry), minCapacity)
            && CSpoolDynTable<Entry>::StorageP(block, message, arg);
    default:
        return CSpoolDynTable<Entry>::StorageP(block, message, arg);
    }
}
