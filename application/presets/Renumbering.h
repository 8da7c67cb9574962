// Renumbering of taken identities switched on for a scope (NewIdentityOnDuplicate), as it was
// afterwards: preset writers store an element under a fresh identity when its own is taken.
#pragma once

#include "application/scene/elements/3dBase.h"

#include <cstdint>

class CRenumbering {
public:
    CRenumbering()
        : m_saved(NewIdentityOnDuplicate)
    {
        NewIdentityOnDuplicate = 1;
    }
    CRenumbering(const CRenumbering&) = delete;
    CRenumbering& operator=(const CRenumbering&) = delete;
    ~CRenumbering() { NewIdentityOnDuplicate = m_saved; }

private:
    uint8_t m_saved;
};
