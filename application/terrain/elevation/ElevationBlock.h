// A scratch run of 16-bit elevations taken from the framework's data pool for one operation and given
// back when it goes. Data() is null when the run could not be had; the operation then changes nothing.
#pragma once

#include "framework/foundation/MemBlock.h"

#include <cstddef>
#include <cstdint>

class CElevationBlock {
public:
    explicit CElevationBlock(size_t count);
    CElevationBlock(const CElevationBlock&) = delete;
    CElevationBlock& operator=(const CElevationBlock&) = delete;

    uint16_t* Data() const { return m_block.IsValid() ? m_block.Get() : nullptr; }

protected:
    // While positive, every take fails and counts it down (tests reach the failure paths with it).
    static inline int32_t s_failTakes = 0;

private:
    static bool Refuse_();

    CMemBlockT<uint16_t> m_block;
};
