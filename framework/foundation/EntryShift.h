// Moving the plain-byte entries of one array to open a gap for an insertion or close one after a
// removal. The caller keeps index <= count, and for a gap the room for count + n entries.
#pragma once

#include <cstdint>
#include <cstring>

// Moves the entries from index up by n; the n entries from index become copies of *value, or keep
// the bytes they hold when value is null.
template<typename T> void PelixOpenEntries_(T* e, uint32_t count, uint32_t index, uint32_t n, const T* value)
{
    if (index < count)
        std::memmove(static_cast<void*>(e + index + n), e + index, size_t(count - index) * sizeof(T));
    if (value)
        for (uint32_t i = index; i < index + n; ++i)
            std::memcpy(static_cast<void*>(e + i), value, sizeof(T));
}

// Moves the entries after index + n (at most count) down over the n from index.
template<typename T> void PelixCloseEntries_(T* e, uint32_t count, uint32_t index, uint32_t n)
{
    std::memmove(static_cast<void*>(e + index), e + index + n, size_t(count - index - n) * sizeof(T));
}
