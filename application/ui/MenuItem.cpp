/*
 * Fills a menu item, cutting its text to 31 characters and zeroing the rest so that it stays
 * terminated.
 */
#include "application/ui/MenuItem.h"

#include <cstring>

CMenuItem::CMenuItem(const char* text, uint32_t command, uint16_t flags, uint8_t key)
    : m_key(key)
    , m_flags(flags)
    , m_command(command)
{
    SetText(text);
}

void CMenuItem::SetText(const char* text)
{
    std::memset(m_text, 0, sizeof m_text);
    if (text)
        std::memcpy(m_text, text, strnlen(text, kTextBytes - 1));
}
