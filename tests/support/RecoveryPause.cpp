#include "tests/support/RecoveryPause.h"

CRecoveryPause::CRecoveryPause(bool& built)
{
    // The data pool's limit is 0 only in a run with T55_POOL_LIMIT_ZERO=1 (see TestMain.cpp).
    CMemPool* pool = CMemPool::Data();
    if (!built || !pool || pool->Size() != 0) {
        built = true;
        return;
    }
    m_proc = pool->RecoveryProc();
    pool->SetRecoveryProc(nullptr);
    m_paused = true;
}

CRecoveryPause::~CRecoveryPause()
{
    if (m_paused)
        CMemPool::Data()->SetRecoveryProc(m_proc);
}
