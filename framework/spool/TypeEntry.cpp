/*
 * Fills a fixed-size type record and swaps its entry numbers; SetType measures the text before
 * writing, so a refused type leaves the stored one whole.
 */
#include "framework/spool/TypeEntry.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>

CTypeEntry::CTypeEntry(const char* type, const CSmRef& reference)
    : m_dataR(reference.DataR())
    , m_persR(reference.PersR())
{
    static_cast<void>(SetType(type));
}

int32_t CTypeEntry::SetType(const char* type)
{
    if (!type)
        type = "";
    const size_t n = strnlen(type, kTypeSize);
    if (n >= kTypeSize)
        return kErrTooMany;
    // Clearing all 16 bytes supplies the NUL and removes the tail of a longer earlier text.
    std::memset(m_type, 0, sizeof m_type);
    std::memcpy(m_type, type, n);
    return kErrNone;
}

void CTypeEntry::SetReference(const CSmRef& reference)
{
    m_dataR = reference.DataR();
    m_persR = reference.PersR();
}

void CTypeEntry::Flip_()
{
    m_dataR = PelixByteFlip_(m_dataR);
    m_persR = PelixByteFlip_(m_persR);
}
