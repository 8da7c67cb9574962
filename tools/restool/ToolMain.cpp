/*
 * Runs a tool's own function inside a framework that is set up first and taken down afterwards.
 * Both entry points share RunFrame and differ in the application object they have it create.
 */
#include "tools/restool/ToolMain.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PelixSys.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Setup goes system, memory pool, application, spool environment, and teardown runs in reverse.
// The status stays 1 unless run is reached and supplies its own.
int RunFrame(const char* tool, CApplCore* (*make)(), int (*run)(int argc, char** argv), int argc, char** argv)
{
    static_cast<void>(PelixSysInitialize_(0, 0, 0));
    const CApplParms parms = CApplParms::Default(tool);
    int status = 1;
    if (CMemPool::Initialize(parms.ObjPoolSize(), parms.SpObjPoolSize(), parms.DataPoolSize())) {
        CApplCore* appl = make();
        if (appl && appl->Create(parms)) {
            auto spool = std::make_unique<CSpoolEnv>();
            if (spool->IsValid()) {
                appl->SetSpoolEnv(spool.get());
                status = run(argc, argv);
                // Detached before the spool environment is destroyed at the end of this block, so
                // the application never keeps a dangling pointer.
                appl->SetSpoolEnv(nullptr);
            } else {
                std::fprintf(stderr, "%s: the spool environment could not be set up\n", tool);
            }
        } else {
            std::fprintf(stderr, "%s: the framework could not be set up\n", tool);
        }
        delete appl;
    } else {
        std::fprintf(stderr, "%s: the memory pool could not be set up\n", tool);
    }
    CMemPool::Terminate();
    static_cast<void>(PelixSysTerminate_(0));
    return status;
}

} // namespace

int RunInFramework(const char* tool, int (*run)(int argc, char** argv), int argc, char** argv)
{
    return RunFrame(
        tool, [] { return new CApplCore; }, run, argc, argv);
}

int RunInPlatform(const char* tool, int (*run)(int argc, char** argv), int argc, char** argv)
{
    // Set before the application object is created; the final 0 keeps a value the user has already
    // chosen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return RunFrame(
        tool, []() -> CApplCore* { return new CPlatform; }, run, argc, argv);
}
