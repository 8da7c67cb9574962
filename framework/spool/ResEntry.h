// One record of a type table: a resource's identity, its two composite entries, its name and four
// user words. A plain 60-byte record in host order; the name is always NUL-terminated.
#pragma once

#include "framework/spool/SmRef.h"

#include <cstdint>

class CResEntry {
public:
    // Names hold at most 31 characters and the NUL.
    static constexpr uint32_t kNameSize = 32;

    // An over-long name leaves the name empty.
    CResEntry(int32_t identity = 0, const char* name = "", const CSmRef& reference = CSmRef());

    int32_t Identity() const { return m_identity; }
    CSmRef Reference() const { return CSmRef(m_dataR, m_persR); }
    uint32_t DataR() const { return m_dataR; }
    uint32_t PersR() const { return m_persR; }
    const char* Name() const { return m_name; }
    [[nodiscard]] int32_t User0() const { return m_user[0]; }
    [[nodiscard]] int32_t User1() const { return m_user[1]; }
    [[nodiscard]] int32_t User2() const { return m_user[2]; }
    [[nodiscard]] int32_t User3() const { return m_user[3]; }
    // which: 0 to 3.
    [[nodiscard]] int32_t User(uint32_t which) const { return m_user[which & 3]; }

    void SetIdentity(int32_t identity) { m_identity = identity; }
    void SetReference(const CSmRef& reference);
    // 0, or 19 when the text does not fit (nothing changes then). Null sets the empty text.
    [[nodiscard]] int32_t SetName(const char* name);
    void SetUser0(int32_t value) { m_user[0] = value; }
    void SetUser1(int32_t value) { m_user[1] = value; }
    void SetUser2(int32_t value) { m_user[2] = value; }
    void SetUser3(int32_t value) { m_user[3] = value; }
    void SetUser(uint32_t which, int32_t value) { m_user[which & 3] = value; }

    // Reverses the bytes of the identity, the entry numbers and the user words; the name stays.
    void Flip_();

private:
    int32_t m_identity = 0;
    uint32_t m_dataR = CSmRef::kNoEntry;
    uint32_t m_persR = CSmRef::kNoEntry;
    char m_name[kNameSize] = {};
    int32_t m_user[4] = {};
};
