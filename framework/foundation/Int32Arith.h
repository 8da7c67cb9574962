// 32-bit integer arithmetic with the wrap-around of the original machine: sums, differences and
// products wrap modulo 2^32, quotients truncate toward zero, and float-to-integer conversion
// truncates toward zero. None of them has undefined behaviour for any operands.
#pragma once

#include <cstdint>

[[nodiscard]] constexpr int32_t Add32_(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) + uint32_t(b));
}

[[nodiscard]] constexpr int32_t Sub32_(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) - uint32_t(b));
}

[[nodiscard]] constexpr int32_t Mul32_(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) * uint32_t(b));
}

[[nodiscard]] constexpr int32_t Neg32_(int32_t a)
{
    return int32_t(0u - uint32_t(a));
}

// Truncating quotient. INT32_MIN / -1 wraps to INT32_MIN. A zero divisor is the caller's error; it
// gives 0 here rather than a trap.
[[nodiscard]] constexpr int32_t Div32_(int32_t a, int32_t b)
{
    if (b == 0)
        return 0;
    if (b == -1)
        return Neg32_(a);
    return a / b;
}

// Truncation toward zero; NaN and values outside the 32-bit range give INT32_MIN, the processor's
// "integer indefinite" value.
[[nodiscard]] inline int32_t Trunc32_(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT32_MIN;
    return int32_t(v);
}
