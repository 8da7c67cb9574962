#include "application/shell/TelmoMain.h"

#include "application/ui/MessageForm.h"

#include "application/shell/PaletteManager.h"
#include "application/shell/TelmoApp.h"
#include "application/ui/MessageForm.h"
#include "framework/foundation/ApplParms.h"
#include "framework/foundation/DiskErrors.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PelixSys.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/windowing/application/PlatformParms.h"
#include "platform/HandOver.h"
#include "platform/PosixFiles.h"
#include "platform/StopSignal.h"
#include "platform/WindowSystem.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr int32_t kIconId = 101;

CTelmoApp* MakeTelmoApp(const CPlatformParms& parms)
{
    CTelmoApp* appl = nullptr;
    return PoolCreate(appl, parms) == kErrNone ? appl : nullptr;
}

} // namespace

std::string CommandLineOf(int argc, char** argv)
{
    std::string line;
    // A path with blanks given without quotes arrives split into words: when the words joined by
    // blanks name an existing file, that file is the one name.
    std::string joined;
    for (int i = 1; i < argc; ++i)
        if (argv[i] && *argv[i])
            joined += (joined.empty() ? "" : " ") + std::string(argv[i]);
    struct stat info { };
    std::string whole;
    if (argc > 2 && ::stat(joined.c_str(), &info) == 0 && S_ISREG(info.st_mode)
        && px::FullPath(joined.c_str(), nullptr, whole))
        return CPaletteManager::CommandLineName(whole);
    for (int i = 1; i < argc; ++i) {
        if (!argv[i] || !*argv[i])
            continue;
        std::string name;
        if (!px::FullPath(argv[i], nullptr, name))
            name = argv[i];
        if (!line.empty())
            line += ' ';
        line += CPaletteManager::CommandLineName(name);
    }
    return line;
}

int TelmoMain(int argc, char** argv, TelmoAppMaker make)
{
    const std::string line = CommandLineOf(argc, argv);
    // One copy per user: a running copy takes the command line over. Without a runtime folder each
    // copy runs on its own.
    auto handOver = std::make_unique<CHandOverServer>();
    std::string socketPath;
    if (px::HandOverSocketPath(CTelmoApp::kName, socketPath) == 0) {
        bool handedOver = false;
        const int r = handOver->HandOverOrListen(socketPath, line, handedOver);
        if (handedOver)
            return 0;
        if (r != 0)
            handOver.reset();
    } else {
        handOver.reset();
    }
    px::InstallStopSignals();
    // A file-size limit makes a write fail (and be reported) instead of ending the run without a word.
    std::signal(SIGXFSZ, SIG_IGN);

    static_cast<void>(PelixSysInitialize_(0, 0, 0));
    const CApplParms sizes = CApplParms::Default(CTelmoApp::kName);
    const CPlatformParms parms(CTelmoApp::kName, sizes.ObjPoolSize(), sizes.SpObjPoolSize(),
        sizes.DataPoolSize(), nullptr, -1, kIconId, 1);
    int result = 1;
    if (CMemPool::Initialize(parms.ObjPoolSize(), parms.SpObjPoolSize(), parms.DataPoolSize())) {
        CTelmoApp* appl = (make ? make : MakeTelmoApp)(parms);
        if (!appl || !CApplCore::IsValid()) {
            std::fprintf(
                stderr, "%s could not start: its framework could not be set up.\n", CTelmoApp::kName);
        } else {
            appl->AdoptHandOver(handOver.release());
            // On a real display a message is a window the person answers.
            if (px::RealDisplay())
                CMessageForm::Install();
            static_cast<void>(appl->OpenCommandLineFiles(line.c_str()));
            appl->Run();
            px::SetMessageAnswerer({});
            // A run that never got through its start-up, whichever step stopped it, is a failure;
            // otherwise the file queue tells whether every file named was rendered and stored, and
            // any disk error reported (a paging file that could not be written) fails it too.
            result = appl->StartedUp() ? appl->PaletteManager().ExitStatus() : 1;
            if (DiskErrorsTold() != 0)
                result = 1;
        }
        delete appl;
    }
    // The listener goes before the framework ends when no application took it.
    handOver.reset();
    CMemPool::Terminate();
    static_cast<void>(PelixSysTerminate_(0));
    return result;
}
