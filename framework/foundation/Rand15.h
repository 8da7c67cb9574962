// The C runtime's 15-bit generator as a value type: code written against the runtime's rand and
// srand keeps one of these instead of the C library's hidden state, so every owner (the main thread
// through gs, each render worker through its own) draws its own repeatable stream.
#pragma once

#include <cstdint>

class CRand15 {
public:
    static constexpr int32_t kMax = 32767;

    constexpr CRand15() = default;
    constexpr explicit CRand15(uint32_t seed)
        : state(seed)
    {
    }

    // srand: the state becomes the seed.
    constexpr void Seed(uint32_t seed) { state = seed; }
    // rand: one step of state * 214013 + 2531011 (modulo 2^32); bits 16 to 30 are the result, 0 ... 32767.
    [[nodiscard]] constexpr int32_t Next()
    {
        state = state * 214013u + 2531011u;
        return int32_t((state >> 16) & 0x7FFFu);
    }

    // The runtime starts as if seeded with 1.
    uint32_t state = 1;

    // The main thread's stream, where the original called the runtime's shared generator.
    static CRand15 gs;
};

inline CRand15 CRand15::gs;
