// What a registered object is created from: its name, class and group, each at most 31 characters.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/spool/NameField.h"

#include <cstdint>

class CExObjCreate : public CBaseObject {
public:
    // A null text gives an empty field; so does one longer than 31 characters (refused).
    CExObjCreate(const char* name = nullptr, const char* cls = nullptr, const char* group = nullptr);
    CExObjCreate(const CExObjCreate&) = default;
    CExObjCreate& operator=(const CExObjCreate&) = default;
    ~CExObjCreate() override = default;

    const char* Name() const { return m_name; }
    const char* Class() const { return m_class; }
    const char* Group() const { return m_group; }
    // 0, or 19 when the text is longer than 31 characters (the field keeps its value).
    [[nodiscard]] int32_t SetName(const char* name) { return SetNameField_(m_name, name); }
    [[nodiscard]] int32_t SetClass(const char* cls) { return SetNameField_(m_class, cls); }
    [[nodiscard]] int32_t SetGroup(const char* group) { return SetNameField_(m_group, group); }

private:
    char m_name[kNameFieldSize] = {};
    char m_class[kNameFieldSize] = {};
    char m_group[kNameFieldSize] = {};
};
