// The fixed 32-byte text fields of registered objects and symbol tables: at most 31 characters, always
// NUL-terminated, zero-filled behind the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr size_t kNameFieldSize = 32;

// Copies text (null: the empty text) into the field; 19 when it is longer than 31 characters, and the
// field keeps its value then.
[[nodiscard]] inline int32_t SetNameField_(char (&field)[kNameFieldSize], const char* text)
{
    const size_t length = text ? strnlen(text, kNameFieldSize) : 0;
    if (length >= kNameFieldSize)
        return 19;
    std::memset(field, 0, kNameFieldSize);
    if (length)
        std::memcpy(field, text, length);
    return 0;
}
