// Takes the input as what a server sends on a render client's command connection: the client's
// command loop reads it through a real pair of connected sockets (the source and its identifier,
// steps, split and result requests, plain and compressed blocks, wrong numbers and unknown codes) and
// answers on both connections. Whatever it refuses must end the session cleanly. Nothing waits: once
// the input is used up, a read that needs more fails at once.
#include "application/materials/picture/PictTexture.h"
#include "application/netrender/NarTileRenderer.h"
#include "application/netrender/NetHost.h"
#include "application/netrender/NetSocket.h"
#include "application/scene/document/FamilyTable.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PelixSys.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolEnv.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/renderclient/ClientOptions.h"
#include "tools/renderclient/ClientPlatform.h"
#include "tools/renderclient/ClientSession.h"

#include <atomic>
#include <cstdint>
#include <utility>

namespace {

// More than a socket's buffer takes at once is not sent whole.
constexpr size_t kInputAtMost = 64 * 1024;

// The framework as the render client starts it, its paging file and the received sources in the
// run's folder.
bool Start()
{
    static_cast<void>(PelixSysInitialize_(0, 0, 0));
    if (fuzz::Folder().empty())
        return false;
    const CApplParms parms = CApplParms::Default("FuzzRenderClientCommands");
    if (!CMemPool::Initialize(parms.ObjPoolSize(), parms.SpObjPoolSize(), parms.DataPoolSize()))
        return false;
    static CClientPlatform* const appl = new CClientPlatform;
    if (!appl->Create(parms))
        return false;
    const CFileSp spoolSpec((fuzz::Folder() + "/spool.tmp").c_str());
    static CSpoolEnv* const spool = new CSpoolEnv(&spoolSpec);
    if (!spool->IsValid())
        return false;
    appl->SetSpoolEnv(spool);
    if (CPictTexture::CImageList::Global() == nullptr && CPictTexture::CImageList::Create() != kErrNone)
        return false;
    CFamilyTable::ResetDefaults();
    NetStartup();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Start();
    if (!ready || size > kInputAtMost)
        return 0;
    static const SClientOptions options = [] {
        SClientOptions made;
        made.workFolder = fuzz::Folder();
        made.sourceBytesAtMost = 1u << 20;
        made.messages = nullptr;
        return made;
    }();
    static const std::atomic<bool> stop {true};
    CNetSocket server;
    CNetSocket notification;
    CNetSocket serverCommands;
    CNetSocket commands;
    if (!CNetSocket::MakePair(server, notification) || !CNetSocket::MakePair(serverCommands, commands))
        return 0;
    notification.SetStopFlag(&stop);
    commands.SetStopFlag(&stop);
    serverCommands.write_data(data, uint32_t(size));
    CNarTileRenderer renderer;
    int32_t steps = 0;
    CClientSession session(options, renderer, steps, std::move(notification), std::move(commands));
    while (session.CommandWaiting() && session.Serve()) { }
    return 0;
}
