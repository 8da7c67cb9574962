/*
 * Keeps its own copy of the caller's bytes; a null pointer empties the buffer whatever the size
 * says.
 */
#include "application/netrender/NetStep.h"

CNetStep::CNetStep(const void* data, uint32_t size)
{
    SetData(data, size);
}

void CNetStep::SetData(const void* data, uint32_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (bytes == nullptr)
        size = 0;
    m_data.assign(bytes, bytes + size);
}
