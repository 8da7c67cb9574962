/*
 * Builds an entry that owns a copy of its name, terminator included, so the caller's string need
 * not outlive the call.
 */
#include "application/noise/basis/BasisFunction.h"

#include <cstring>

CBasisFunction::CBasisFunction(int32_t index, const char* name, const float& weight, BasisFn function)
    : m_index(index)
    , m_weight(weight)
    , m_function(function)
{
    if (name) {
        const size_t length = std::strlen(name);
        m_name.reset(new char[length + 1]);
        std::memcpy(m_name.get(), name, length + 1);
    }
}
