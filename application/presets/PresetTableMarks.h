// What the preset palettes keep in the open collection's table: each entry's identity and, in its
// first user word, whether the preset is marked; and where the grid starts when scrolled to its end.
#pragma once

#include <cstdint>

class CResTypeTable;

namespace presets {

// The table's entries; 0 without a table.
uint32_t TableCount(const CResTypeTable* table);
// The identity and mark of the entry at position; false outside the table or when it cannot be held.
bool TableEntryAt(CResTypeTable* table, uint32_t position, int32_t& identity, int32_t& mark);
bool SetTableMark(CResTypeTable* table, uint32_t position, int32_t mark);
// The first preset shown with the last of n in the last of rows rows of columns cells.
uint32_t ScrolledToEnd(uint32_t n, uint32_t columns, uint32_t rows);

} // namespace presets
