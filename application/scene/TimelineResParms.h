// What one timeline read or write works on: the timeline, the document's resource environment, a
// scratch block of that environment whose contents are replaced, and the entry. A writer leaves the
// identity it stored under in the reference.
#pragma once

#include "framework/spool/ResRef.h"

#include <cstdint>

class CSpoolSys;
class CSubscriber;
class z3dCTimelineBase;

struct CTimelineResParms {
    int32_t spare = 0;
    z3dCTimelineBase* timeline = nullptr;
    // A CResourceEnv when writing.
    CSpoolSys* environment = nullptr;
    CSubscriber* block = nullptr;
    CResRef reference;
};
