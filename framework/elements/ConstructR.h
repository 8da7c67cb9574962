// The construction record a registry request carries (the first parameter word, class and value
// 0): where the child's record is, the set entry naming it, and the element and result the kind's
// procedure fills in. A plain value type; nothing is owned.
#pragma once

#include "framework/foundation/BaseRecord.h"

#include <cstdint>

class CElement;
class CResourceEnv;

class CConstructR : public CBaseRecord {
public:
    CConstructR() = default;
    CConstructR(CResourceEnv* env, const char* entry, int32_t number, const char* name, uint8_t byName,
        CElement* parent)
        : m_env(env)
        , m_entry(entry)
        , m_number(number)
        , m_name(name)
        , m_byName(byName)
        , m_parent(parent)
    {
    }

    CResourceEnv* Env() const { return m_env; }
    // The set entry; its first field is the kind text, terminated within 16 bytes.
    const char* Entry() const { return m_entry; }
    int32_t Number() const { return m_number; }
    const char* Name() const { return m_name; }
    uint8_t ByName() const { return m_byName; }
    CElement* Parent() const { return m_parent; }
    CElement*& Element() { return m_element; }
    int32_t Result() const { return m_result; }
    void SetResult(int32_t result) { m_result = result; }

private:
    CResourceEnv* m_env = nullptr;
    const char* m_entry = nullptr;
    int32_t m_number = 0;
    const char* m_name = nullptr;
    uint8_t m_byName = 0;
    CElement* m_parent = nullptr;
    CElement* m_element = nullptr;
    int32_t m_result = 0;
};
