// One record of a resource file's master table: a resource type and the two composite entries of
// its type table. A plain 32-byte record in host order; the type is always NUL-terminated.
#pragma once

#include "framework/spool/SmRef.h"

#include <cstdint>

class CTypeEntry {
public:
    // Type texts hold at most 15 characters and the NUL.
    static constexpr uint32_t kTypeSize = 16;

    // An over-long type leaves the type empty.
    CTypeEntry(const char* type = "", const CSmRef& reference = CSmRef());

    const char* Type() const { return m_type; }
    CSmRef Reference() const { return CSmRef(m_dataR, m_persR); }
    uint32_t DataR() const { return m_dataR; }
    uint32_t PersR() const { return m_persR; }

    // 0, or 19 when the text does not fit (nothing changes then). Null sets the empty text.
    [[nodiscard]] int32_t SetType(const char* type);
    void SetReference(const CSmRef& reference);

    // Reverses the bytes of the two entry numbers.
    void Flip_();

private:
    char m_type[kTypeSize] = {};
    uint32_t m_dataR = CSmRef::kNoEntry;
    uint32_t m_persR = CSmRef::kNoEntry;
    [[maybe_unused]] uint32_t m_reserved[2] = {};
};
