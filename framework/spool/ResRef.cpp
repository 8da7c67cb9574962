#include "framework/spool/ResRef.h"

#include "framework/foundation/ResultCodes.h"

#include <cstring>

namespace {

// Copies text with its NUL into a field of size bytes; refuses (19) a text that does not fit.
int32_t CopyBounded(char* field, size_t size, const char* text)
{
    if (!text) {
        std::memset(field, 0, size);
        return kErrNone;
    }
    const size_t n = strnlen(text, size);
    if (n >= size)
        return kErrTooMany;
    std::memset(field, 0, size);
    std::memcpy(field, text, n);
    return kErrNone;
}

} // namespace

CResRef::CResRef(const char* type, int32_t identity, bool canBeGlobal)
    : m_identity(identity)
    , m_canBeGlobal(canBeGlobal)
{
    (void)SetType(type);
}

CResRef::CResRef(const char* type, const char* name, bool canBeGlobal)
    : m_byName(true)
    , m_canBeGlobal(canBeGlobal)
{
    (void)SetType(type);
    m_nameFits = SetName(name) == kErrNone;
}

int32_t CResRef::SetType(const char* type)
{
    return CopyBounded(m_type, sizeof m_type, type);
}

int32_t CResRef::SetName(const char* name)
{
    const int32_t result = CopyBounded(m_name, sizeof m_name, name);
    if (result == kErrNone)
        m_nameFits = true;
    return result;
}
