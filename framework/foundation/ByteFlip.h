// Byte-order flips between the machine's order and the big-endian order of the framework's files,
// the overloaded min/max helpers and the infinity constants.
#pragma once

#include <bit>
#include <cstdint>

// ByteFlip_ always reverses the bytes of a value.
constexpr uint32_t ByteFlip_(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
[[nodiscard]] constexpr int32_t ByteFlip_(int32_t v)
{
    return int32_t(ByteFlip_(uint32_t(v)));
}
constexpr uint16_t ByteFlip_(uint16_t v)
{
    return uint16_t((v >> 8) | (v << 8));
}
constexpr int16_t ByteFlip_(int16_t v)
{
    return int16_t(ByteFlip_(uint16_t(v)));
}
float ByteFlip_(float v);
double ByteFlip_(double v);

template<typename T> inline void ByteFlip_X(T& v)
{
    v = ByteFlip_(v);
}

// Converts between the machine's order and the big-endian file order: readers call it on every
// multi-byte number they take from a file, writers on every number they put into one.
template<typename T> inline T PelixByteFlip_(T v)
{
    if constexpr (std::endian::native == std::endian::little)
        return ByteFlip_(v);
    else
        return v;
}

template<typename T> inline void PelixByteFlip_X(T& v)
{
    v = PelixByteFlip_(v);
}

// Integer forms: max(a, b) is b when a < b, min(a, b) is b when b < a, else a.
#define T55_INT_MINMAX(T)                                                                                    \
    constexpr T max(T a, T b)                                                                                \
    {                                                                                                        \
        return a < b ? b : a;                                                                                \
    }                                                                                                        \
    constexpr T min(T a, T b)                                                                                \
    {                                                                                                        \
        return b < a ? b : a;                                                                                \
    }                                                                                                        \
    constexpr T max(T a, T b, T c)                                                                           \
    {                                                                                                        \
        return max(max(a, b), c);                                                                            \
    }                                                                                                        \
    constexpr T min(T a, T b, T c)                                                                           \
    {                                                                                                        \
        return min(min(a, b), c);                                                                            \
    }
T55_INT_MINMAX(char)
T55_INT_MINMAX(unsigned char)
T55_INT_MINMAX(int16_t)
T55_INT_MINMAX(uint16_t)
T55_INT_MINMAX(int32_t)
T55_INT_MINMAX(uint32_t)
#undef T55_INT_MINMAX

// Floating forms: of two equal values both return the second argument; with a NaN, max returns the
// first argument and min the second.
#define T55_FLOAT_MINMAX(T)                                                                                  \
    constexpr T max(T a, T b)                                                                                \
    {                                                                                                        \
        return (b < a || !(a <= b || a > b)) ? a : b;                                                        \
    }                                                                                                        \
    constexpr T min(T a, T b)                                                                                \
    {                                                                                                        \
        return (b <= a || !(a <= b || a > b)) ? b : a;                                                       \
    }                                                                                                        \
    constexpr T max(T a, T b, T c)                                                                           \
    {                                                                                                        \
        return max(max(a, b), c);                                                                            \
    }                                                                                                        \
    constexpr T min(T a, T b, T c)                                                                           \
    {                                                                                                        \
        return min(min(a, b), c);                                                                            \
    }
T55_FLOAT_MINMAX(float)
T55_FLOAT_MINMAX(double)
#undef T55_FLOAT_MINMAX

extern const float REAL_INF;
extern const float REAL_MINF;
extern const double LREAL_INF;
extern const double LREAL_MINF;
