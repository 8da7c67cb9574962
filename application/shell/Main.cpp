// Entry point of Telmo55. Until the application layer runs its own loop, the default run sets up
// the framework, says what the program is and tears it down again.
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PelixSys.h"

#include <cstdio>

int main()
{
    PelixSysInitialize_(0, 0, 0);
    const CApplParms parms = CApplParms::Default("Telmo 5.5");
    if (!CMemPool::Initialize(parms.ObjPoolSize(), parms.SpObjPoolSize(), parms.DataPoolSize())) {
        std::fprintf(stderr, "Telmo 5.5: the memory pool could not be set up\n");
        CMemPool::Terminate();
        PelixSysTerminate_(0);
        return 1;
    }
    CApplCore* appl = new CApplCore;
    const bool created = appl && appl->Create(parms);
    if (created)
        std::printf(
            "%s: landscape modelling, animation and ray tracing (framework T55Pelix)\n", appl->Name());
    delete appl;
    CMemPool::Terminate();
    PelixSysTerminate_(0);
    return created ? 0 : 1;
}
