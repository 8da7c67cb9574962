/*
 * Marks the framework open or closed and, on opening, prepares floating point, the shared random
 * generator and the notify flag. Registration of the library's module is separate: it follows the
 * lifetime of a static object, not these calls.
 */
#include "framework/foundation/PelixSys.h"

#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/Timer.h"
#include "framework/foundation/WindowsEnv.h"
#include "platform/FloatEnv.h"

#include <atomic>

namespace {

constexpr uint32_t kReadyMark = 0x0ABCDEF0u;
std::atomic<uint32_t> gReady {0};

// The library's own built-in resources (bitmaps, cursors).
constexpr SResModule gLibraryModule = {nullptr, 0};

// Registers the library's module while the library is loaded.
struct CLibraryEntry {
    CLibraryEntry() { CWindowsEnv::AddResReference(&gLibraryModule); }
    ~CLibraryEntry() { CWindowsEnv::RemoveResReference(&gLibraryModule); }
};
const CLibraryEntry gLibraryEntry;

} // namespace

int32_t PelixSysInitialize_(int32_t, uint8_t dontNotify, uint8_t keepFloatingPoint)
{
    const uint32_t now = CTimer::MilliSeconds();
    if (!keepFloatingPoint)
        SysMaskFloatExceptions();
    CRandom::gs.SetSeed(now);
    gPelixDontNotify_ = dontNotify;
    // Stored last and with release order, so a thread whose acquire load in PelixIsReady_ sees the
    // mark also sees the seed and flag written above.
    gReady.store(kReadyMark, std::memory_order_release);
    return 0;
}

int32_t PelixSysTerminate_(int32_t)
{
    gReady.store(0, std::memory_order_release);
    return 0;
}

int32_t PelixIsReady_()
{
    return gReady.load(std::memory_order_acquire) == kReadyMark ? 1 : 0;
}
