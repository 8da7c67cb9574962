#include "tests/support/RecoveryPause.h"

#include <cstdlib>
#include <cstring>

namespace {

bool PoolLimitZero()
{
    const char* zero = std::getenv("T55_POOL_LIMIT_ZERO");
    return zero && std::strcmp(zero, "1") == 0;
}

} // namespace

CRecoveryPause::CRecoveryPause(bool& built)
{
    CMemPool* pool = CMemPool::Data();
    if (!built || !pool || !PoolLimitZero()) {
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
