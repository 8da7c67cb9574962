// What a control is made from, readable from a resource file. A property of type t lives in the
// resource of four-character type "000" and t's hexadecimal digit ('0002' control property, '0003'
// scroll-bar names); a property and its base parts share one name across those types.
#pragma once

#include <cstdint>

class CResourceEnv;
class CXTPropStream;

// The resource type of property type t: four characters and a zero into out (five bytes).
void ID2StrID(uint16_t type, char* out);

class CXTPropBase {
public:
    static constexpr uint16_t kBasePropType = 1;

    CXTPropBase() = default;
    CXTPropBase(const CXTPropBase&) = default;
    CXTPropBase& operator=(const CXTPropBase&) = default;
    virtual ~CXTPropBase() = default;

    virtual bool IsOfType(uint16_t type) const { return type == kBasePropType; }
    // Nothing to read; 0.
    [[nodiscard]] virtual int32_t SetupFromRes(CResourceEnv* env, const char* name);

    CResourceEnv* ResEnv() const { return m_resEnv; }
    void SetResEnv(CResourceEnv* env) { m_resEnv = env; }

    // A property's reader of one resource's data.
    using Reader = int32_t (CXTPropBase::*)(CXTPropStream& stream);

protected:
    // The reader on the data of the resource (type, name); 0 without calling it for empty data. 16
    // for a missing argument or an environment not open; 1 when the resource is missing or does not
    // hold, the property unchanged.
    [[nodiscard]] int32_t ReadRes(CResourceEnv* env, const char* name, uint16_t type, Reader reader);

private:
    CResourceEnv* m_resEnv = nullptr;
};
