#include "application/presets/PresetTableMarks.h"

#include "framework/spool/Holder.h"
#include "framework/spool/ResTypeTable.h"

namespace presets {

uint32_t TableCount(const CResTypeTable* table)
{
    return table ? table->Count() : 0;
}

bool TableEntryAt(CResTypeTable* table, uint32_t position, int32_t& identity, int32_t& mark)
{
    if (!table || position >= table->Count())
        return false;
    const CHolder hold(table);
    if (!hold.IsHeld())
        return false;
    const CResEntry& entry = table->Entries()[position];
    identity = entry.Identity();
    mark = entry.User0();
    return true;
}

bool SetTableMark(CResTypeTable* table, uint32_t position, int32_t mark)
{
    if (!table || position >= table->Count())
        return false;
    const CHolder hold(table, true);
    if (!hold.IsHeld())
        return false;
    table->Entries()[position].SetUser0(mark);
    return true;
}

uint32_t ScrolledToEnd(uint32_t n, uint32_t columns, uint32_t rows)
{
    if (n <= columns * rows)
        return 0;
    uint32_t first = columns * (n / columns - (rows - 1));
    if (n % columns == 0)
        first -= columns;
    return first;
}

} // namespace presets
