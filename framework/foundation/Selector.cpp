/*
 * Holds the token from Select for the object's lifetime and gives it back to Deselect; a null pool
 * skips both.
 */
#include "framework/foundation/Selector.h"

#include "framework/foundation/MemPool.h"

CSelector::CSelector(const CMemPool* pool)
    : m_token(pool ? pool->Select() : nullptr)
    , m_pool(pool)
{
}

CSelector::~CSelector()
{
    if (m_pool)
        m_pool->Deselect(m_token);
}
