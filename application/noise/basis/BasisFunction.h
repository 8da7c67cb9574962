// One named entry of a basis registry: a function of a point with a value in -1 ... 1.
#pragma once

#include "framework/foundation/3Vector.h"
#include "framework/foundation/BaseObject.h"

#include <cstdint>
#include <memory>

using BasisFn = float (*)(const C3Vector&);

class CBasisFunction : public CBaseObject {
public:
    // Index -1, no name, weight 0 and no function: the part a CBasisTable carries.
    CBasisFunction() = default;
    // Copies the name.
    CBasisFunction(int32_t index, const char* name, const float& weight, BasisFn function);
    CBasisFunction(const CBasisFunction&) = delete;
    CBasisFunction& operator=(const CBasisFunction&) = delete;
    ~CBasisFunction() override = default;

    int32_t Index() const { return m_index; }
    // Empty for an entry without a name.
    const char* Name() const { return m_name ? m_name.get() : ""; }
    // 3 for the warped noises, 2 for the others; nothing reads it.
    float Weight() const { return m_weight; }
    BasisFn Function() const { return m_function; }

private:
    int32_t m_index = -1;
    std::unique_ptr<char[]> m_name;
    float m_weight = 0.0f;
    BasisFn m_function = nullptr;
};
