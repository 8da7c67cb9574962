// A resource reference to an 8-bit grey image: its type is always kCImage8ResType.
#pragma once

#include "framework/spool/ResRef.h"

#include <cstdint>

inline constexpr const char* kCImage8ResType = "ImageIV8";

class CIm8ResRef : public CResRef {
public:
    // By number: identity 0, empty name.
    explicit CIm8ResRef(bool canBeGlobal = true)
        : CResRef(kCImage8ResType, 0, canBeGlobal)
    {
    }
    CIm8ResRef(int32_t identity, bool canBeGlobal)
        : CResRef(kCImage8ResType, identity, canBeGlobal)
    {
    }
    CIm8ResRef(const CIm8ResRef&) = default;
    CIm8ResRef& operator=(const CIm8ResRef&) = default;
    ~CIm8ResRef() override = default;
};
