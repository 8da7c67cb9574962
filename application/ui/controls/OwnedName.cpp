/*
 * Keeps at most one heap copy of a text, which every setter frees before making another, so m_text
 * is either null or a terminated string.
 */
#include "application/ui/controls/OwnedName.h"

#include <cstring>
#include <new>

void COwnedName::Set(const char* text)
{
    Free();
    if (text && text[0])
        SetKeepingEmpty(text);
}

void COwnedName::SetKeepingEmpty(const char* text)
{
    Free();
    if (text == nullptr)
        return;
    const size_t n = std::strlen(text);
    m_text = new (std::nothrow) char[n + 1];
    if (m_text)
        std::memcpy(m_text, text, n + 1);
}

void COwnedName::Free()
{
    delete[] m_text;
    // Lets a later Free, the destructor's included, delete null.
    m_text = nullptr;
}

bool COwnedName::Equals(const char* text) const
{
    return m_text && text && std::strcmp(m_text, text) == 0;
}
