// A resource reference to an image: its type is always kCImageResType.
#pragma once

#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceTypes.h"

#include <cstdint>

class CImResRef : public CResRef {
public:
    // By number: identity 0, empty name.
    explicit CImResRef(bool canBeGlobal = true)
        : CResRef(kCImageResType, 0, canBeGlobal)
    {
    }
    CImResRef(int32_t identity, bool canBeGlobal)
        : CResRef(kCImageResType, identity, canBeGlobal)
    {
    }
    // By name; a name too long for the reference's field leaves the name empty.
    CImResRef(const char* name, bool canBeGlobal)
        : CResRef(kCImageResType, name, canBeGlobal)
    {
    }
    CImResRef(const CImResRef&) = default;
    CImResRef& operator=(const CImResRef&) = default;
    ~CImResRef() override = default;
};
