// What the job server and the palettes learn of a job in one call.
#pragma once

#include "framework/foundation/XPUUID.h"

#include <cstdint>

class CNetJobDispatcher;

struct CNetJobInfo {
    int32_t state = 3;
    // The job's name buffer of 256 characters, which the network palette may write.
    char* name = nullptr;
    uint32_t stepCount = 0;
    uint32_t doneSteps = 0;
    CXPUUID identifier;
    CNetJobDispatcher* job = nullptr;
};
