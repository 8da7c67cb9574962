// t55docdata: the build's generator of the document window's data.
//   t55docdata clouds <table> <output.dat>          the cloud-texture resource file
//   t55docdata frame <table> <index> <output.png>    a frame picture of the patch render
// Exit status 0 on success, 1 on a failure (its message on standard error), 2 on wrong arguments.
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PelixSys.h"
#include "framework/spool/SpoolEnv.h"
#include "tools/docdata/DocData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* kUsage = "usage: t55docdata clouds <table> <output.dat>\n"
                               "       t55docdata frame <table> <index> <output.png>\n";

int Run(int argc, char** argv)
{
    std::string why;
    bool ok = false;
    if (argc == 4 && std::strcmp(argv[1], "clouds") == 0) {
        ok = MakeCloudTextures(argv[2], argv[3], why);
    } else if (argc == 5 && std::strcmp(argv[1], "frame") == 0) {
        char* end = nullptr;
        const long index = std::strtol(argv[3], &end, 10);
        if (end == argv[3] || *end != '\0' || index < 0 || index > 255) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        ok = MakePatchFrame(argv[2], int(index), argv[4], why);
    } else {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!ok)
        std::fprintf(stderr, "t55docdata: %s\n", why.c_str());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    PelixSysInitialize_(0, 0, 0);
    const CApplParms parms = CApplParms::Default("t55docdata");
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
                std::fputs("t55docdata: the spool environment could not be set up\n", stderr);
            }
        } else {
            std::fputs("t55docdata: the framework could not be set up\n", stderr);
        }
        delete appl;
    } else {
        std::fputs("t55docdata: the memory pool could not be set up\n", stderr);
    }
    CMemPool::Terminate();
    PelixSysTerminate_(0);
    return status;
}
