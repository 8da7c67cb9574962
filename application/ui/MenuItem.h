// One item of a menu: 40 bytes, laid out the same in memory and in a "menu" resource (where the flags
// and the command are big-endian). Texts are in the Mac character set.
#pragma once

#include <cstdint>

class CMenuItem {
public:
    static constexpr uint32_t kTextBytes = 32;

    enum : uint16_t {
        kItemSeparator = 0x0001,
        kItemDisabled = 0x0002,
        kItemCheckable = 0x0004,
        kItemHasKey = 0x0010,
        kItemControl = 0x0020,
        kItemAlt = 0x0040,
        // Shown as Alt, never matched by the key lookup.
        kItemOption = 0x0080,
        kItemShift = 0x0100,
    };
    static constexpr uint16_t kModifierFlags = kItemControl | kItemAlt | kItemOption | kItemShift;

    CMenuItem() = default;
    // At most 31 characters of text; the alternative key stays as it is.
    CMenuItem(const char* text, uint32_t command, uint16_t flags, uint8_t key);

    const char* Text() const { return m_text; }
    void SetText(const char* text);

    char m_text[kTextBytes] = {};
    uint8_t m_altKey = 0;
    uint8_t m_key = 0;
    uint16_t m_flags = 0;
    uint32_t m_command = 0;
};
static_assert(sizeof(CMenuItem) == 40, "menu items are stored as 40-byte units");
