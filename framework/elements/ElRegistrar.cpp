/*
 * Ties a registry entry to an object's lifetime: construction subscribes, and destruction removes
 * the entry unless the identity is 0.
 */
#include "framework/elements/ElRegistrar.h"

#include "framework/elements/ElRegistry.h"

CElRegistrar::CElRegistrar(intptr_t identity, CFProcedure procedure)
    : m_identity(identity)
{
    // A refused subscription (a full registry) leaves nothing to remove.
    if (!CElRegistry::ercf.SubscribeToERCF(identity, procedure))
        m_identity = 0;
}

CElRegistrar::CElRegistrar(CElRegistrar& other)
    : m_identity(other.m_identity)
{
    // With 0 here, other's destructor leaves alone the entry now held by the new registrar.
    other.m_identity = 0;
}

CElRegistrar& CElRegistrar::operator=(const CElRegistrar& other)
{
    m_identity = other.m_identity;
    return *this;
}

CElRegistrar::~CElRegistrar()
{
    if (m_identity)
        CElRegistry::ercf.RemoveFromERCF(m_identity);
}
