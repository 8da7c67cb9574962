// Rounding toward minus infinity for the lifetime of the scope, as the texture grid walks and preview
// rows evaluate; the mode in force before is restored at its end. Files whose loops run inside one are
// built with -frounding-math, so the compiler does not fold arithmetic under the default mode.
#pragma once

#include <cfenv>

class CRoundDownScope {
public:
    CRoundDownScope()
        : m_previous(std::fegetround())
    {
        std::fesetround(FE_DOWNWARD);
    }
    ~CRoundDownScope() { std::fesetround(m_previous); }
    CRoundDownScope(const CRoundDownScope&) = delete;
    CRoundDownScope& operator=(const CRoundDownScope&) = delete;

private:
    int m_previous;
};
