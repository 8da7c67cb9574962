/*
 * Tallies two result codes in one atomic counter; other codes pass without effect and nothing
 * resets the tally.
 */
#include "framework/foundation/DiskErrors.h"

#include "framework/foundation/ResultCodes.h"

#include <atomic>

namespace {

std::atomic<uint32_t> gDiskErrors {0};

} // namespace

void NoteDiskError(int32_t code)
{
    if (code == kErrDiskFull || code == kErrDamagedMedia)
        ++gDiskErrors;
}

uint32_t DiskErrorsTold()
{
    return gDiskErrors;
}
