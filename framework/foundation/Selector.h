// Scope guard that selects a pool for a stretch of code and deselects it when it ends.
#pragma once

#include "framework/foundation/BaseObject.h"

class CMemPool;

class CSelector : public CBaseObject {
public:
    explicit CSelector(const CMemPool* pool);
    CSelector(const CSelector&) = default;
    CSelector& operator=(const CSelector&) = default;
    ~CSelector() override;

    const CMemPool* Pool() const { return m_pool; }

private:
    char* m_token = nullptr;
    const CMemPool* m_pool = nullptr;
};
