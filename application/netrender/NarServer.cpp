#include "application/netrender/NarServer.h"

#include "application/netrender/NetErrors.h"

void CNarServer::StartNetworkJob()
{
    throw netfragprocjob_runtime_error("network rendering is not available");
}

void CNarServer::ReleaseJob() { }
