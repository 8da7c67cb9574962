/*
 * Checks the geometry once in Construct_ and reduces both constructors to a base address plus a
 * count and a last index per axis. The step helpers then work on one axis at a time from those
 * numbers alone, without touching the block.
 */
#include "framework/foundation/Navigator.h"

#include "framework/foundation/MemBlock.h"

CNavigator::CNavigator(CMemBlock* block, uint32_t bytesPerUnit, uint32_t unitsPerRow, uint32_t bytesPerRow)
{
    Construct_(block, bytesPerUnit, unitsPerRow, true, 0, 0, 0, 0, bytesPerRow);
}

CNavigator::CNavigator(CMemBlock* block, uint32_t bytesPerUnit, uint32_t unitsPerRow, int32_t top,
    int32_t left, int32_t bottom, int32_t right, uint32_t bytesPerRow)
{
    Construct_(block, bytesPerUnit, unitsPerRow, false, top, left, bottom, right, bytesPerRow);
}

void CNavigator::Construct_(CMemBlock* block, uint32_t bytesPerUnit, uint32_t unitsPerRow, bool whole,
    int32_t top, int32_t left, int32_t bottom, int32_t right, uint32_t bytesPerRow)
{
    m_block = block;
    m_bytesPerUnit = bytesPerUnit;
    m_unitsPerRow = unitsPerRow;
    m_bytesPerRow = bytesPerRow ? bytesPerRow : bytesPerUnit * unitsPerRow;
    m_posX = m_posY = 0;
    m_valid = block && bytesPerUnit != 0 && m_bytesPerRow != 0
        && (whole || (top >= 0 && left >= 0 && bottom >= top && right >= left));
    // Zero limits keep the one-unit moves at position 0 on a rejected cursor.
    if (!m_valid) {
        m_base = nullptr;
        m_totalX = m_totalY = m_limitX = m_limitY = 0;
        return;
    }
    if (whole) {
        m_base = block->Get();
        m_totalX = unitsPerRow;
        // The division drops a partial last row: 100 bytes in 32-byte rows give 3 rows.
        m_totalY = uint32_t(block->Size() / m_bytesPerRow);
    } else {
        m_base = block->Get() + size_t(top) * m_bytesPerRow + size_t(left) * bytesPerUnit;
        m_totalX = uint32_t(right - left);
        m_totalY = uint32_t(bottom - top);
    }
    m_limitX = m_totalX ? m_totalX - 1 : 0;
    m_limitY = m_totalY ? m_totalY - 1 : 0;
}

bool CNavigator::IsValid() const
{
    return m_valid && m_block && m_block->IsValid();
}

bool CNavigator::Step_(uint32_t& pos, uint32_t limit, bool forward)
{
    // Testing with >= also brings a position set past the limit back to 0.
    if (forward ? pos >= limit : pos == 0) {
        pos = forward ? 0 : limit;
        return false;
    }
    pos += forward ? 1 : uint32_t(-1);
    return true;
}

bool CNavigator::Clamp_(uint32_t& pos, uint32_t limit, bool forward)
{
    if (forward ? pos >= limit : pos == 0)
        return false;
    // Adding uint32_t(-1) subtracts one modulo 2^32; the test above has already excluded a
    // backward move from 0.
    pos += forward ? 1 : uint32_t(-1);
    return true;
}
