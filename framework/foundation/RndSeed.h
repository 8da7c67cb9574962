// The state of one random-number stream: the running sum and four packed table offsets.
// Independent streams are independent seeds; a seed must not be drawn from on two threads at once.
#pragma once

#include <cstdint>

class CRndSeed {
public:
    constexpr CRndSeed() = default;
    constexpr explicit CRndSeed(uint32_t seed) { SetSeed(seed); }
    explicit CRndSeed(const char* text) { SetSeed(text); }

    // The value becomes the seed; the offsets become the seed modulo the four table primes.
    constexpr void SetSeed(uint32_t seed)
    {
        value = seed;
        offsets = (((seed % 47) << 24) | ((seed % 53) << 16) | ((seed % 59) << 8) | (seed % 61)) << 2;
    }
    void SetSeed(const char* text);

    // The last number drawn, and the running sum of every step.
    uint32_t value = 0;
    // Byte offsets into gnoise32_ (four times a word index), packed o3, o2, o1, o0 from the top byte;
    // the word indices run modulo 47, 53, 59 and 61.
    uint32_t offsets = 0;
};
