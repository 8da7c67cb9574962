// Walks over an element's children in the order of their sorted table, for the element's own
// files. The table is sorted by priority first and held for the walk; entries are read afresh at
// each step, so a procedure run for one child may add or remove children without the walk reading
// outside the table.
#pragma once

#include "framework/elements/ElSystem.h"
#include "framework/elements/Element.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"

#include <cstdint>

// visit(child, priority) answers true to stop. Ascending order, or descending with backward. 0, or
// the error of sorting or holding the table.
template<typename Visit> int32_t ElWalkChildren_(CElSystem* system, bool backward, Visit visit)
{
    if (!system || system->Count() == 0)
        return kErrNone;
    if (const int32_t sorted = system->SortByPriority(); sorted != kErrNone)
        return sorted;
    CHolder holder(system);
    if (!holder.IsHeld())
        return PelixError_(system->SmResult());
    if (backward) {
        for (uint32_t i = system->Count(); i > 0;) {
            if (i > system->Count())
                i = system->Count();
            if (i == 0)
                break;
            --i;
            const CExSystemEntry& entry = system->Entries()[i];
            auto* child = static_cast<CElement*>(entry.ExObject());
            if (child && visit(child, entry.Priority()))
                break;
        }
    } else {
        for (uint32_t i = 0; i < system->Count(); ++i) {
            const CExSystemEntry& entry = system->Entries()[i];
            auto* child = static_cast<CElement*>(entry.ExObject());
            if (child && visit(child, entry.Priority()))
                break;
        }
    }
    return kErrNone;
}
