// Checks of the persistent header of a resource file's tables before it shapes the table: a header
// may not claim records the data entry does not hold, nor room far beyond what the file shows.
#pragma once

#include <cstdint>

class CSpoolMem;

// record: the 32-byte header being restored (a CMemBlock*). A count of records past the end of the
// data entry fails with 8; a capacity above the larger of the count, the records the data entry
// holds and minCapacity is lowered to that (readers ignore records past the count). Headers of
// another entry size or a count above the capacity are left to the table's own check.
bool TrimResTableHeader(CSpoolMem* table, void* record, uint32_t entrySize, uint32_t minCapacity);
