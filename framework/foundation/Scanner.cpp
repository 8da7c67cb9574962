/*
 * Keeps a cursor over equal-sized units of a memory block and steps it with or without wrapping.
 * Both constructors go through Construct_, which fixes the base, total and limit once; the moves
 * then change only m_pos.
 */
#include "framework/foundation/Scanner.h"

#include "framework/foundation/MemBlock.h"

CScanner::CScanner(CMemBlock* block, uint32_t bytesPerUnit)
{
    Construct_(block, bytesPerUnit, true, 0, 0);
}

CScanner::CScanner(CMemBlock* block, uint32_t bytesPerUnit, int32_t low, int32_t high)
{
    Construct_(block, bytesPerUnit, false, low, high);
}

void CScanner::Construct_(CMemBlock* block, uint32_t bytesPerUnit, bool whole, int32_t low, int32_t high)
{
    m_block = block;
    m_bytesPerUnit = bytesPerUnit;
    m_pos = 0;
    m_valid = block && bytesPerUnit != 0 && (whole || (low >= 0 && high >= low));
    if (!m_valid) {
        m_base = nullptr;
        m_total = 0;
        m_limit = 0;
        return;
    }
    if (whole) {
        m_base = block->Get();
        // A partial unit at the end is left out: 10 bytes in units of 4 give a total of 2.
        m_total = uint32_t(block->Size() / bytesPerUnit);
    } else {
        m_base = block->Get() + size_t(low) * bytesPerUnit;
        m_total = uint32_t(high - low);
    }
    // An empty range and a range of one unit both have limit 0; only the total tells them apart.
    m_limit = m_total ? m_total - 1 : 0;
}

bool CScanner::IsValid() const
{
    return m_valid && m_block && m_block->IsValid();
}

uint32_t CScanner::Wrap(int64_t index, uint32_t total)
{
    if (total == 0)
        return 0;
    if (index >= 0)
        return uint32_t(index % total);
    // The remainder of a negative index is zero or negative, so total is added: with total 5, -7
    // leaves -2 and gives 3, while -5 gives 0.
    const int64_t r = index % int64_t(total);
    return r == 0 ? 0 : uint32_t(r + total);
}

uint32_t CScanner::Clamp(int64_t index, uint32_t limit)
{
    if (index >= 0 && uint64_t(index) <= limit)
        return uint32_t(index);
    return index < 0 ? 0 : limit;
}

bool CScanner::Left()
{
    if (m_pos == 0) {
        m_pos = m_limit;
        return false;
    }
    --m_pos;
    return true;
}

bool CScanner::Right()
{
    // GoAbs_f and GoRel_f can leave the position past the limit, hence >= and not ==.
    if (m_pos >= m_limit) {
        m_pos = 0;
        return false;
    }
    ++m_pos;
    return true;
}

bool CScanner::Left_()
{
    if (m_pos == 0)
        return false;
    --m_pos;
    return true;
}

bool CScanner::Right_()
{
    if (m_pos >= m_limit)
        return false;
    ++m_pos;
    return true;
}
