#include "framework/spool/ResEntry.h"

#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>

CResEntry::CResEntry(int32_t identity, const char* name, const CSmRef& reference)
    : m_identity(identity)
    , m_dataR(reference.DataR())
    , m_persR(reference.PersR())
{
    static_cast<void>(SetName(name));
}

void CResEntry::SetReference(const CSmRef& reference)
{
    m_dataR = reference.DataR();
    m_persR = reference.PersR();
}

int32_t CResEntry::SetName(const char* name)
{
    if (!name)
        name = "";
    const size_t n = strnlen(name, kNameSize);
    if (n >= kNameSize)
        return kErrTooMany;
    std::memset(m_name, 0, sizeof m_name);
    std::memcpy(m_name, name, n);
    return kErrNone;
}

void CResEntry::Flip_()
{
    m_identity = PelixByteFlip_(m_identity);
    m_dataR = PelixByteFlip_(m_dataR);
    m_persR = PelixByteFlip_(m_persR);
    for (int32_t& word : m_user)
        word = PelixByteFlip_(word);
}
