// A resource reference to a gradient: its type is always kCSpGradientResType.
#pragma once

#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceTypes.h"

#include <cstdint>

class CGradResRef : public CResRef {
public:
    // By number: identity 0, empty name.
    explicit CGradResRef(bool canBeGlobal = true)
        : CResRef(kCSpGradientResType, 0, canBeGlobal)
    {
    }
    CGradResRef(int32_t identity, bool canBeGlobal)
        : CResRef(kCSpGradientResType, identity, canBeGlobal)
    {
    }
    // By name, identity 0.
    CGradResRef(const char* name, bool canBeGlobal)
        : CResRef(kCSpGradientResType, name, canBeGlobal)
    {
    }
    CGradResRef(const CGradResRef&) = default;
    CGradResRef& operator=(const CGradResRef&) = default;
    ~CGradResRef() override = default;
};
