// t55res: builds a resource file from a manifest, or lists what a resource file holds.
//   t55res build <manifest> <output.dat>
//   t55res dump <file.dat> [--png-dir <folder>]
// Exit status 0 on success, 1 on a failure (its message on standard error), 2 on wrong arguments.
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PelixSys.h"
#include "framework/spool/SpoolEnv.h"
#include "tools/restool/ResBuild.h"
#include "tools/restool/ResDump.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr const char* kUsage = "usage: t55res build <manifest> <output.dat>\n"
                               "       t55res dump <file.dat> [--png-dir <folder>]\n";

int Run(int argc, char** argv)
{
    std::string error;
    bool ok = false;
    if (argc == 4 && std::strcmp(argv[1], "build") == 0) {
        ok = BuildFromManifest(argv[2], argv[3], error);
    } else if ((argc == 3 || (argc == 5 && std::strcmp(argv[3], "--png-dir") == 0))
        && std::strcmp(argv[1], "dump") == 0) {
        ok = DumpResourceFile(argv[2], argc == 5 ? argv[4] : "", std::cout, error);
        std::cout.flush();
    } else {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!ok)
        std::fprintf(stderr, "t55res: %s\n", error.c_str());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    PelixSysInitialize_(0, 0, 0);
    const CApplParms parms = CApplParms::Default("t55res");
    int status = 1;
    if (CMemPool::Initialize(parms.ObjPoolSize(), parms.SpObjPoolSize(), parms.DataPoolSize())) {
        auto* appl = new CApplCore;
        if (appl && appl->Create(parms)) {
            auto spool = std::make_unique<CSpoolEnv>();
            if (spool->IsValid()) {
                appl->SetSpoolEnv(spool.get());
                status = Run(argc, argv);
                appl->SetSpoolEnv(nullptr);
            } else {
                std::fputs("t55res: the spool environment could not be set up\n", stderr);
            }
        } else {
            std::fputs("t55res: the framework could not be set up\n", stderr);
        }
        delete appl;
    } else {
        std::fputs("t55res: the memory pool could not be set up\n", stderr);
    }
    CMemPool::Terminate();
    PelixSysTerminate_(0);
    return status;
}
