// A resource reference to an outline font: its type is always kCOutlineFontResType.
#pragma once

#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceTypes.h"

#include <cstdint>

class CFoResRef : public CResRef {
public:
    // By number: identity 0, empty name.
    explicit CFoResRef(bool canBeGlobal = true)
        : CResRef(kCOutlineFontResType, 0, canBeGlobal)
    {
    }
    CFoResRef(int32_t identity, bool canBeGlobal)
        : CResRef(kCOutlineFontResType, identity, canBeGlobal)
    {
    }
    // By name, identity 0.
    CFoResRef(const char* name, bool canBeGlobal)
        : CResRef(kCOutlineFontResType, name, canBeGlobal)
    {
    }
    CFoResRef(const CFoResRef&) = default;
    CFoResRef& operator=(const CFoResRef&) = default;
    ~CFoResRef() override = default;
};
