// What an 8-bit grey image is created from: its spool system and its size in pixels, one byte per
// pixel in packed rows.
#pragma once

#include "application/terrain/image8/Im8Navigator.h"
#include "framework/spool/SgCreation.h"

#include <cstdint>

class CSpoolSys;

class CIm8Creation : public CSgCreationT<CImVector8> {
public:
    CIm8Creation(CSpoolSys* system = nullptr, uint32_t width = 0, uint32_t height = 0)
        : CSgCreationT<CImVector8>(system, width, height)
        , m_width(width)
        , m_height(height)
    {
    }
    CIm8Creation(const CIm8Creation&) = default;
    CIm8Creation& operator=(const CIm8Creation&) = default;
    ~CIm8Creation() override = default;

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }

private:
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};
