/*
 * Keeps one process-wide configuration and derives the state folder from it anew on each call, so
 * a change through Set applies to the next path asked for.
 */
#include "application/netrender/NetConfig.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "platform/PosixFiles.h"

namespace {

CNetConfig gConfig;

} // namespace

const CNetConfig& CNetConfig::Current()
{
    return gConfig;
}

void CNetConfig::Set(const CNetConfig& config)
{
    // Copies the stateFolder pointer, not its text, so that string must outlive its use here.
    gConfig = config;
}

void CNetConfig::Restore()
{
    gConfig = CNetConfig();
}

std::string CNetConfig::StateFolder()
{
    std::string folder;
    if (const char* set = Current().stateFolder; set != nullptr) {
        folder = set;
    } else {
        CFileSp spec;
        if (CApplCore::appl_ == nullptr || CApplCore::appl_->ResolvePersRelative("netrender", spec) != 0)
            return "";
        folder = spec.Name();
    }
    if (folder.empty() || px::MakeFolders(folder.c_str(), 0700) != 0)
        return "";
    return folder;
}

std::string CNetConfig::StatePath(const char* name)
{
    const std::string folder = StateFolder();
    // Without this test an empty folder would yield a path in the root directory.
    return folder.empty() ? folder : folder + "/" + name;
}
