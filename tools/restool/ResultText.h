// What the resource tool's builder and dump share: result codes as message text, and a holder
// error procedure that stays quiet because the tool reports failed holds itself.
#pragma once

#include "framework/foundation/ErrorDesc.h"

#include <cstdint>
#include <string>

class CHolder;

// "code <n>: <description>".
inline std::string DescribeResult(int32_t code)
{
    char text[256];
    return "code " + std::to_string(code) + ": " + PelixErrorDesc_(code, text, sizeof text);
}

inline void QuietErrorP(CHolder*, uint32_t) { }
