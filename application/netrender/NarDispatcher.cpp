#include "application/netrender/NarDispatcher.h"

#include "application/netrender/NetErrors.h"

void CNarDispatcher::TakeMovieSettings(const CMakeMovie&)
{
    throw netfragprocjob_runtime_error("network rendering is not available");
}
