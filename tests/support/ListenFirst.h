// A test's listener put before every member of the interface command function, so that it hears each
// broadcast even when a window takes it and the run stops there.
#pragma once

#include "application/ui/UICmFunction.h"

#include <cstdint>
#include <vector>

namespace sdltest {

// False when the members cannot be taken out and put back.
inline bool ListenFirst(CUICmFunction& targets, intptr_t identity, CFProcedure listen)
{
    std::vector<CCFEntry> before;
    for (uint32_t i = 0; i < targets.Count(); ++i)
        before.push_back(targets[i]);
    if (!targets.RemoveAllMembers() || !targets.AddTarget(identity, listen))
        return false;
    for (const CCFEntry& entry : before)
        if (!targets.AddMember(&entry))
            return false;
    return true;
}

} // namespace sdltest
