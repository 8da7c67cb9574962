// t55renderclient: the render client of network rendering. It waits for a server on the notification
// and command ports (28257 and 28258), renders the steps of its jobs with the program's own ray tracer
// and answers discovery on UDP 28258; it announces itself on UDP 28259 when it starts. It prints
// "ready" on standard output once it listens and runs until it is ended (SIGTERM or SIGINT).
//   t55renderclient [--address a.b.c.d] [--name host] [--work folder] [--max-source-mb n]
//   [--idle-seconds n] [--exit-at-step n] [--hold-first-step 0|1]
// A server announcing a source larger than --max-source-mb megabytes (default 1024) is not served; a
// session whose server sends no command for --idle-seconds (default 20) while no step runs is ended.
// Exit status 0 when ended, 1 on a failure to start (its message on standard error), 2 on wrong
// arguments.
#include "application/materials/picture/PictTexture.h"
#include "application/netrender/NetHost.h"
#include "application/scene/document/FamilyTable.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PelixSys.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/PosixFiles.h"
#include "tools/renderclient/ClientPlatform.h"
#include "tools/renderclient/RenderClient.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace {

std::atomic<bool> gStop {false};

void OnSignal(int)
{
    gStop = true;
}

bool ParseArguments(int argc, char** argv, SClientOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (option == "--address") {
            if (!TextToAddress(value, options.address))
                return false;
        } else if (option == "--name") {
            options.name = value;
        } else if (option == "--work") {
            options.workFolder = value;
        } else if (option == "--max-source-mb") {
            char* end = nullptr;
            const unsigned long megabytes = std::strtoul(value, &end, 10);
            if (end == value || *end != '\0' || megabytes == 0 || megabytes > 4095)
                return false;
            options.sourceBytesAtMost = uint32_t(megabytes) << 20;
        } else if (option == "--idle-seconds") {
            char* end = nullptr;
            const unsigned long seconds = std::strtoul(value, &end, 10);
            if (end == value || *end != '\0' || seconds == 0 || seconds > 86400)
                return false;
            options.idleSeconds = uint32_t(seconds);
        } else if (option == "--exit-at-step") {
            options.exitAtStep = std::atoi(value);
        } else if (option == "--hold-first-step") {
            options.holdFirstStep = std::atoi(value) != 0;
        } else {
            return false;
        }
    }
    return true;
}

int Serve(SClientOptions options)
{
    std::error_code error;
    if (options.workFolder.empty()) {
        char pattern[] = "/tmp/t55renderclient.XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) {
            std::fputs("t55renderclient: no work folder\n", stderr);
            return 1;
        }
        options.workFolder = made;
    } else {
        std::filesystem::create_directories(options.workFolder, error);
    }
    auto spool = std::make_unique<CSpoolEnv>();
    if (!spool->IsValid()) {
        std::fputs("t55renderclient: the spool environment could not be made\n", stderr);
        return 1;
    }
    CApplCore::appl_->SetSpoolEnv(spool.get());
    const bool ownList = CPictTexture::CImageList::Global() == nullptr;
    if (ownList && CPictTexture::CImageList::Create() != kErrNone) {
        std::fputs("t55renderclient: the picture list could not be made\n", stderr);
        return 1;
    }
    CFamilyTable::ResetDefaults();
    // The program's system resources beside it give the render its texts (the anti-aliasing pass
    // needs its message).
    std::unique_ptr<CResourceEnv> system;
    if (std::string folder; px::ExecutableFolder(folder)) {
        system = std::make_unique<CResourceEnv>(
            CFileSp((folder + "/data/system.dat").c_str()), CFile::kPermRead);
        if (system->IsValid())
            CApplCore::appl_->SetResEnv(system.get());
    }
    NetStartup();
    int result = 0;
    {
        CRenderClient client(options);
        std::string why;
        if (client.Start(why)) {
            std::puts("ready");
            std::fflush(stdout);
            client.Run(gStop);
        } else {
            std::fprintf(stderr, "t55renderclient: %s\n", why.c_str());
            result = 1;
        }
    }
    NetCleanup();
    if (system && CApplCore::appl_->ResEnv() == system.get())
        CApplCore::appl_->SetResEnv(nullptr);
    if (ownList)
        delete CPictTexture::CImageList::ExchangeGlobal(nullptr);
    CApplCore::appl_->SetSpoolEnv(nullptr);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    SClientOptions options;
    if (!ParseArguments(argc, argv, options)) {
        std::fputs(
            "usage: t55renderclient [--address a.b.c.d] [--name host] [--work folder] [--max-source-mb n] "
            "[--idle-seconds n] [--exit-at-step n] [--hold-first-step 0|1]\n",
            stderr);
        return 2;
    }
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    static_cast<void>(PelixSysInitialize_(0, 0, 0));
    const CApplParms parms = CApplParms::Default("t55renderclient");
    if (!CMemPool::Initialize(parms.ObjPoolSize(), parms.SpObjPoolSize(), parms.DataPoolSize())) {
        std::fputs("t55renderclient: the memory pool could not be set up\n", stderr);
        CMemPool::Terminate();
        static_cast<void>(PelixSysTerminate_(0));
        return 1;
    }
    auto* appl = new CClientPlatform;
    int result = 1;
    if (appl && appl->Create(parms))
        result = Serve(options);
    else
        std::fputs("t55renderclient: the application object could not be created\n", stderr);
    delete appl;
    CMemPool::Terminate();
    static_cast<void>(PelixSysTerminate_(0));
    return result;
}
