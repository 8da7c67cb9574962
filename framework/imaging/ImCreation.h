// What an image is created from: its spool system and its size in pixels, in packed rows of 4-byte
// pixels. Size() always follows the shape (0 with SizeResult() 22 when width x height x 4 bytes
// does not fit 32 bits).
#pragma once

#include "framework/imaging/ImVector.h"
#include "framework/spool/SgCreation.h"

#include <cstdint>

class CSpoolSys;

class CImCreation : public CSgCreationT<CImVector> {
public:
    CImCreation(CSpoolSys* system = nullptr, uint32_t width = 0, uint32_t height = 0)
        : CSgCreationT<CImVector>(system, width, height)
    {
    }
    CImCreation(const CImCreation&) = default;
    CImCreation& operator=(const CImCreation&) = default;
    ~CImCreation() override = default;

    uint32_t Width() const { return UnitsPerRow(); }
    uint32_t Height() const { return TotalRows(); }
    void SetWidth(uint32_t width) { SetUnitsPerRow(width); }
    void SetHeight(uint32_t height) { SetTotalRows(height); }
};
