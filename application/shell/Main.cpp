// Entry point of Telmo55: sets up the framework and the memory pool, creates the application object
// on the platform without display, runs it on the resource file of the data folder and tears it down.
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PelixSys.h"
#include "framework/windowing/application/Platform.h"

#include <cstdio>

namespace {

// The program's application: its resource file is "system.dat" of the data folder, it keeps no code
// fragments, and it stops after the start-up hooks, since no window layer drives a loop yet.
class CTelmoHeadless : public CPlatform {
protected:
    void SetupResEnv(const CFileSp*) override
    {
        CFileSp spec;
        if (ResolveDataRelative("system.dat", spec) != 0) {
            NotifyError("The default pelix application resource environment could not be found.");
            StopNow();
            return;
        }
        CPlatform::SetupResEnv(&spec);
    }
    // The program keeps no code fragments.
    void SetupCodeFragments(const char*) override { }
    void RunBegin() override
    {
        std::printf("%s: landscape modelling, animation and ray tracing (framework T55Pelix)\n", Name());
        StopNow();
    }
};

} // namespace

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
    auto* appl = new CTelmoHeadless;
    const bool created = appl && appl->Create(parms);
    if (created)
        appl->Run();
    delete appl;
    CMemPool::Terminate();
    PelixSysTerminate_(0);
    return created ? 0 : 1;
}
