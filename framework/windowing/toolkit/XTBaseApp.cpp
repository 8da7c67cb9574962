#include "framework/windowing/toolkit/XTBaseApp.h"

#include "framework/foundation/DynParms.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PelixSys.h"
#include "framework/foundation/Progress.h"
#include "platform/SysInfo.h"

#include <algorithm>
#include <cstdint>
#include <limits>

CXTBaseApp::CXTBaseApp(const CXTBaseApp& other)
    : CPlatform(other)
{
}

// The application object is never copied: CApplCore's copy already ended the program.
// cppcheck-suppress operatorEqVarError
CXTBaseApp& CXTBaseApp::operator=(const CXTBaseApp& other)
{
    CPlatform::operator=(other);
    return *this;
}

int32_t CXTBaseApp::XTInit()
{
    static_cast<void>(PelixSysInitialize_(0, 0, 0));
    // Half the physical memory, kept to what the pool's size type holds.
    const uint64_t half = SysMemory().totalPhysical / 2;
    const size_t dataSize = size_t(std::min<uint64_t>(half, std::numeric_limits<size_t>::max()));
    if (!CMemPool::Initialize(0x600000, 1, dataSize))
        return 1;
    CProgress::InitializeDefaultThread(64, CDynParms(4, 4));
    return 0;
}

int32_t CXTBaseApp::XTTerminate()
{
    CProgress::TerminateDefaultThread();
    CMemPool::Terminate();
    static_cast<void>(PelixSysTerminate_(0));
    return 0;
}

CPlatformParms CXTBaseApp::Parms_(void* instance)
{
    const size_t objects = CMemPool::Objects() ? CMemPool::Objects()->Size() : 0;
    const size_t spObjects = CMemPool::SpObjects() ? CMemPool::SpObjects()->Size() : 0;
    const size_t data = CMemPool::Data() ? CMemPool::Data()->Size() : 0;
    return CPlatformParms(AppName(), objects, spObjects, data, instance, -1, 0, 0);
}

int32_t CXTBaseApp::CreateApp(void* instance)
{
    return CPlatform::Create(Parms_(instance)) ? 0 : 1;
}
