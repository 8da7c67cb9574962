#pragma once

#include "framework/foundation/MemPool.h"

// Under a pool limit of 0 every allocation runs memory recovery. A fixture that builds the same large
// interface before every test builds it so once in each test process (each shard) and, from then on,
// with the data pool's recovery paused: the tests themselves still run with recovery after each
// allocation. `built` is the fixture's own flag of that first build. Without the limit of 0 it changes
// nothing.
class CRecoveryPause {
public:
    explicit CRecoveryPause(bool& built);
    ~CRecoveryPause();
    CRecoveryPause(const CRecoveryPause&) = delete;
    CRecoveryPause& operator=(const CRecoveryPause&) = delete;

private:
    CMemPool::RecvProc m_proc = nullptr;
    bool m_paused = false;
};
