#include "framework/spool/IxTextLocal.h"

#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

CIxTextLocal::CIxTextLocal(CResourceEnv& env, int32_t identity, uint32_t index)
    : CIxText(env, identity, index)
{
    Hold_();
}

CIxTextLocal::CIxTextLocal(CResourceEnv& env, const char* name, uint32_t index)
    : CIxText(env, name, index)
{
    Hold_();
}

CIxTextLocal::~CIxTextLocal()
{
    delete m_holder;
}

void CIxTextLocal::Hold_()
{
    if (Result() != kErrNone)
        return;
    m_holder = nullptr;
    if (PoolCreate(m_holder, this, true) != kErrNone) {
        SetResult_(kErrMemory);
        return;
    }
    if (m_holder->Result() != kErrNone) {
        SetResult_(m_holder->Result());
        delete m_holder;
        m_holder = nullptr;
    }
}
