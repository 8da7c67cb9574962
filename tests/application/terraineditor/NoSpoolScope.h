// While it lives, the application has no spool system, so no spool block can be made: the tests reach
// the paths of storage that cannot be had with it.
#pragma once

#include "framework/foundation/ApplCore.h"

class CSpoolEnv;

class CNoSpoolScope {
public:
    CNoSpoolScope()
        : m_previous(CApplCore::appl_->SpoolEnv())
    {
        CApplCore::appl_->SetSpoolEnv(nullptr);
    }
    ~CNoSpoolScope() { CApplCore::appl_->SetSpoolEnv(m_previous); }
    CNoSpoolScope(const CNoSpoolScope&) = delete;
    CNoSpoolScope& operator=(const CNoSpoolScope&) = delete;

private:
    CSpoolEnv* m_previous;
};
