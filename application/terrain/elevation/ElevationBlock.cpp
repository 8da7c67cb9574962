/*
 * Takes the run from the data pool; each construction asks Refuse_ once whether to fail.
 */
#include "application/terrain/elevation/ElevationBlock.h"

#include "framework/foundation/MemPool.h"

CElevationBlock::CElevationBlock(size_t count)
    : m_block(count * sizeof(uint16_t), CMemPool::Data(), Refuse_())
{
}

bool CElevationBlock::Refuse_()
{
    if (s_failTakes <= 0)
        return false;
    --s_failTakes;
    return true;
}
