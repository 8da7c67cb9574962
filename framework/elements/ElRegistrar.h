// A kind's entry in the element registry for the registrar's lifetime: a static registrar of each
// element kind subscribes its identity at library load and removes it at unload. A registrar whose
// identity was taken over by another (identity 0) removes nothing.
#pragma once

#include "framework/foundation/CFEntry.h"

#include <cstdint>

class CElRegistrar {
public:
    CElRegistrar(intptr_t identity, CFProcedure procedure);
    // Takes over other's identity; other keeps none.
    CElRegistrar(CElRegistrar& other);
    CElRegistrar& operator=(const CElRegistrar& other);
    ~CElRegistrar();

    intptr_t Identity() const { return m_identity; }

private:
    intptr_t m_identity = 0;
};
