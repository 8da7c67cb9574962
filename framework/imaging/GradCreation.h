// What a gradient is created from: a spool table of 513 entries of 8 bytes (CImVector64), 4,104
// bytes in all, in the given spool system. Both ends of the ramp are stored: entry 0 and entry 512.
#pragma once

#include "framework/imaging/ImVector64.h"
#include "framework/spool/StCreation.h"

#include <cstdint>

class CSpoolSys;

class CGradCreation : public CStCreationT<CImVector64> {
public:
    static constexpr uint32_t kEntries = 513;

    explicit CGradCreation(CSpoolSys* system = nullptr)
        : CStCreationT<CImVector64>(system, kEntries)
    {
    }
    CGradCreation(const CGradCreation&) = default;
    CGradCreation& operator=(const CGradCreation&) = default;
    ~CGradCreation() override = default;
};
