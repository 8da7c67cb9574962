// The banded reader of flattened 8-bit Photoshop files (grayscale, indexed and RGB; raw or
// PackBits rows). Pixels come out as 0xAARRGGBB words; alpha is the channel after the colour
// channels when the file has one, else 0. A failed band leaves CurrentRow where it was.
#pragma once

#include "application/files/ImFile.h"
#include "framework/foundation/MemBlock.h"

#include <cstdint>

class CImPhotoShopFile : public CImFile {
public:
    CImPhotoShopFile(const CFileSp& spec, int32_t bandRows);
    ~CImPhotoShopFile() override;

    [[nodiscard]] int32_t BeginRead(bool headerOnly) override;
    [[nodiscard]] int32_t SkipRows(int32_t count) override;
    [[nodiscard]] int32_t ReadRow(void* destination, int32_t stride) override;

    int32_t ColorMode() const { return m_colorMode; }
    int32_t ChannelCount() const { return m_channelCount; }
    int32_t Compression() const { return m_compression; }

    // Unpacks one packed row of count bytes into destination (Width bytes), cut at Width; the row
    // is zero past what the data give. 15 in header-only mode, for a null pointer or a count of 0.
    [[nodiscard]] int32_t UnpackRow(const uint8_t* source, uint8_t* destination, uint32_t count) const;

private:
    static constexpr int kPlanes = 4;

    bool Allocate(CMemBlock& block, uint64_t size);
    // The planes a band needs: colour channels and, when the file has it, alpha.
    int32_t NeededPlanes(bool& alpha) const;
    // What both band readers need first: the colour planes, alpha and, for indexed colour, the table.
    [[nodiscard]] int32_t PrepareBand(int32_t& colours, bool& alpha, uint8_t* table);
    [[nodiscard]] int32_t ReadRawBand(int32_t first, int32_t rows, void* destination, int32_t stride);
    [[nodiscard]] int32_t ReadPackedBand(int32_t first, int32_t rows, void* destination, int32_t stride);
    // Converts one row: planes[k] points at the row's samples of channel k.
    void ConvertRow(const uint8_t* const* planes, bool alpha, const uint8_t* table, uint32_t* out) const;
    [[nodiscard]] int32_t ReadColorTable(uint8_t* table);

    CMemBlock m_rowByteCounts;
    CMemBlock m_rowOffsets;
    int32_t m_colorMode = 3;
    int32_t m_channelCount = 0;
    int32_t m_compression = 0;
    int32_t m_dataStart = 0;
    CMemBlock m_packed[kPlanes];
    CMemBlock m_planes[kPlanes];
};

// The format table's creator: a new reader into made, opened when possible; kErrMemory, made
// untouched, when memory runs out.
[[nodiscard]] int32_t NewPhotoShopFile(
    CImFile*& made, const CFileSp& spec, int32_t bandRows, intptr_t unused);
