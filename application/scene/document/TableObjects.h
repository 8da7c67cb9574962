// Walking the objects of a document's object table, as the selection and its selector do.
#pragma once

#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"

#include <cstdint>

// The entry at index as an object, or null where it is none.
inline C3dObject* TableObjectAt(C3dBaseSpoolTable& table, uint32_t index)
{
    C3dBase* entry = table.Entries()[index];
    return entry ? dynamic_cast<C3dObject*>(entry) : nullptr;
}

// Holds table and calls visit(object) on each object in table order. A code other than kErrNone
// from visit ends the walk with it; a table that is missing or cannot be held gives kErrMemory.
template<typename Visit> int32_t ForEachTableObject(C3dBaseSpoolTable* table, Visit visit)
{
    if (!table)
        return kErrMemory;
    CHolder hold(table);
    if (!hold.IsHeld())
        return kErrMemory;
    for (uint32_t i = 0; i < table->Count(); ++i) {
        if (C3dObject* object = TableObjectAt(*table, i))
            if (const int32_t code = visit(object); code != kErrNone)
                return code;
    }
    return kErrNone;
}

// As ForEachTableObject over the visible objects; visit answers false when it ran out of memory,
// which ends the walk with kErrMemory.
template<typename Visit> int32_t ForEachVisibleObject(C3dBaseSpoolTable* table, Visit visit)
{
    return ForEachTableObject(table,
        [&](C3dObject* object) { return object->IsVisible() && !visit(object) ? kErrMemory : kErrNone; });
}
