#include "application/plugins/HostCallbacks.h"

#include "application/plugins/PluginHost.h"

#include <cstring>

void FillHostCallbacks(QVHostCallbacks& block)
{
    std::memset(&block, 0, sizeof block);
    block.slot[QV_SLOT_PROGRESS] = reinterpret_cast<QVHostCallback>(&DefaultProgressCallback);
}
