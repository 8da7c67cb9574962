// Moving the plain-byte entries of one array to open a gap for an insertion or close one after a
// removal. The caller keeps index <= count, and for a gap the room for count + n entries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Makes the n entries from e byte copies of *value: one copy, then the copies made so far copied
// again, so n entries take about log2(n) block copies instead of n small ones.
template<typename T> void PelixFillEntries_(T* e, uint32_t n, const T& value)
{
    if (n == 0)
        return;
    std::memcpy(static_cast<void*>(e), &value, sizeof(T));
    for (uint32_t done = 1; done < n;) {
        const uint32_t step = std::min(done, n - done);
        std::memcpy(static_cast<void*>(e + done), e, size_t(step) * sizeof(T));
        done += step;
    }
}

// Moves the entries from index up by n; the n entries from index become copies of *value, or keep
// the bytes they hold when value is null. The entries from zeroFrom on already hold zero bytes, so
// a value of zero bytes is not written over them again (their pages are not touched).
template<typename T>
void PelixOpenEntries_(
    T* e, uint32_t count, uint32_t index, uint32_t n, const T* value, uint32_t zeroFrom = UINT32_MAX)
{
    if (index < count)
        std::memmove(static_cast<void*>(e + index + n), e + index, size_t(count - index) * sizeof(T));
    if (!value)
        return;
    uint32_t fill = n;
    if (zeroFrom < index + n) {
        static constexpr unsigned char kZero[sizeof(T)] = {};
        if (std::memcmp(value, kZero, sizeof(T)) == 0)
            fill = zeroFrom > index ? zeroFrom - index : 0;
    }
    PelixFillEntries_(e + index, fill, *value);
}

// Moves the entries after index + n (at most count) down over the n from index.
template<typename T> void PelixCloseEntries_(T* e, uint32_t count, uint32_t index, uint32_t n)
{
    std::memmove(static_cast<void*>(e + index), e + index + n, size_t(count - index - n) * sizeof(T));
}
