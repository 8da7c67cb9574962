// The address of a resource in a resource file: its type and, within the type, its identity or its
// name. The texts are always NUL-terminated inside their fixed fields; a text too long for its field
// is refused and the field keeps its value.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CResRef : public CBaseObject {
public:
    // Field sizes including the NUL: types hold at most 15 characters, names at most 31.
    static constexpr uint32_t kTypeSize = 16;
    static constexpr uint32_t kNameSize = 32;

    CResRef() = default;
    // By identity. An over-long type leaves the type empty.
    CResRef(const char* type, int32_t identity, bool canBeGlobal = false);
    // By name. An over-long type or name leaves that text empty; an over-long name also makes the
    // reference one that no resource environment accepts (NameFits false, 19) until SetName succeeds.
    CResRef(const char* type, const char* name, bool canBeGlobal = false);
    CResRef(const CResRef&) = default;
    CResRef& operator=(const CResRef&) = default;
    ~CResRef() override = default;

    const char* Type() const { return m_type; }
    int32_t Identity() const { return m_identity; }
    const char* Name() const { return m_name; }
    bool ByName() const { return m_byName; }
    bool CanBeGlobal() const { return m_canBeGlobal; }
    bool NameFits() const { return m_nameFits; }

    // 0, or 19 when the text does not fit its field (nothing changes then). Null sets the empty text.
    [[nodiscard]] int32_t SetType(const char* type);
    [[nodiscard]] int32_t SetName(const char* name);
    void SetIdentity(int32_t identity) { m_identity = identity; }
    void SetByName(bool byName) { m_byName = byName; }
    void SetCanBeGlobal(bool canBeGlobal) { m_canBeGlobal = canBeGlobal; }

private:
    char m_type[kTypeSize] = {};
    int32_t m_identity = 0;
    char m_name[kNameSize] = {};
    bool m_byName = false;
    bool m_canBeGlobal = false;
    bool m_nameFits = true;
};
