// The parameter record every callback procedure receives: six words, Class, Value, Par0 to Par3.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

// Carries six integer words from a caller to a callback, each with its own getter and setter and
// no link between them. The constructor defaults let a caller name just the leading words:
// CCFEntryParms(7, 3) gives Class 7, Value 3 and zero in Par0 to Par3. An intptr_t can hold a
// pointer as well as a number, and copying duplicates the word, not what it points to.
class CCFEntryParms : public CBaseObject {
public:
    CCFEntryParms(intptr_t cls = 0, intptr_t value = 0, intptr_t par0 = 0, intptr_t par1 = 0,
        intptr_t par2 = 0, intptr_t par3 = 0)
        : m_class(cls)
        , m_value(value)
        , m_par0(par0)
        , m_par1(par1)
        , m_par2(par2)
        , m_par3(par3)
    {
    }
    CCFEntryParms(const CCFEntryParms&) = default;
    CCFEntryParms& operator=(const CCFEntryParms&) = default;

    intptr_t Class() const { return m_class; }
    void SetClass(intptr_t v) { m_class = v; }
    intptr_t Value() const { return m_value; }
    void SetValue(intptr_t v) { m_value = v; }
    intptr_t Par0() const { return m_par0; }
    void SetPar0(intptr_t v) { m_par0 = v; }
    intptr_t Par1() const { return m_par1; }
    void SetPar1(intptr_t v) { m_par1 = v; }
    intptr_t Par2() const { return m_par2; }
    void SetPar2(intptr_t v) { m_par2 = v; }
    intptr_t Par3() const { return m_par3; }
    void SetPar3(intptr_t v) { m_par3 = v; }

private:
    intptr_t m_class = 0;
    intptr_t m_value = 0;
    intptr_t m_par0 = 0;
    intptr_t m_par1 = 0;
    intptr_t m_par2 = 0;
    intptr_t m_par3 = 0;
};
