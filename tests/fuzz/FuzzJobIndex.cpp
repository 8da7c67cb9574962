// Takes the input as a job index left by an earlier session: the start-up moves its live records to
// the backup and restores them. A damaged index must be refused with "error" and left as it was;
// otherwise no more jobs come back than the input holds live records, and neither file stays behind.
#include "application/netrender/NetConfig.h"
#include "application/netrender/NetErrors.h"
#include "application/netrender/NetFragProcServer.h"
#include "application/netrender/NetProtocol.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

class CCountingServer : public CNetFragProcServer {
public:
    void RestoreJob(const SJobIndexRecord& record) override
    {
        if (record.length != kIndexRecordBytes || (record.value & 1) == 0)
            __builtin_trap();
        ++restored;
    }

    size_t restored = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool pool = CMemPool::Initialize(0x600000, 1, 0x4000000);
    if (!pool || fuzz::Folder().empty() || size > 24 * 4096)
        return 0;
    static const std::string folder = fuzz::Folder();
    CNetConfig config;
    config.stateFolder = folder.c_str();
    CNetConfig::Set(config);
    const std::string index = folder + "/" + CNetFragProcServer::kJobIndexName;
    const std::string backup = folder + "/" + CNetFragProcServer::kJobIndexBackupName;
    fuzz::WriteInput(index, data, size);
    size_t live = 0;
    for (size_t at = 0; size % 24 == 0 && at < size; at += 24)
        live += net::GetLittleEndian32(data + at) == 24 && (net::GetLittleEndian32(data + at + 20) & 1) != 0;
    CCountingServer server;
    bool refused = false;
    try {
        server.CompactJobIndex();
        if (server.HasJobIndexBackup())
            server.RestoreJobsFromBackup();
    } catch (const netfragprocjob_runtime_error& e) {
        refused = std::strcmp(e.what(), "error") == 0;
    }
    std::error_code ec;
    const bool damaged = size % 24 != 0;
    if (refused != damaged || server.restored != live || std::filesystem::exists(backup, ec)
        || std::filesystem::exists(index, ec) != damaged)
        __builtin_trap();
    std::filesystem::remove(index, ec);
    return 0;
}
