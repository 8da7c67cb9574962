#include "application/netrender/NetConfig.h"

namespace {

CNetConfig gConfig;

} // namespace

const CNetConfig& CNetConfig::Current()
{
    return gConfig;
}

void CNetConfig::Set(const CNetConfig& config)
{
    gConfig = config;
}

void CNetConfig::Restore()
{
    gConfig = CNetConfig();
}
