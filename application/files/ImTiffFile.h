// The banded reader of baseline TIFF images: 8 bits per sample, grayscale, RGB, RGB with alpha or
// palette colour, raw or LZW, in one or several strips, in either byte order, with or without the
// horizontal predictor. Only the first image file directory is read. Pixels come out as 0xAARRGGBB
// words, alpha 0 unless the file has a fourth sample. A failed band leaves CurrentRow unchanged.
// BeginRead refuses with 2 a file whose strips cannot hold the rows its header declares, so that no
// picture of that size is ever made for it.
#pragma once

#include "application/files/ImFile.h"
#include "framework/foundation/MemBlock.h"

#include <cstdint>

class CTiffStringTable;

class CImTiffFile : public CImFile {
public:
    static constexpr uint32_t kMaxStrips = 4096;
    static constexpr uint32_t kMaxEntries = 50;
    static constexpr int32_t kMaxSide = 16383;

    CImTiffFile(const CFileSp& spec, int32_t bandRows);
    ~CImTiffFile() override;

    [[nodiscard]] int32_t BeginRead(bool headerOnly) override;
    [[nodiscard]] int32_t SkipRows(int32_t count) override;
    [[nodiscard]] int32_t ReadRow(void* destination, int32_t stride) override;

    // Converts rows of samples into pixels by the photometric interpretation (1 black is zero,
    // 2 RGB, 3 palette through the three maps of 256 16-bit values in the file's byte order).
    [[nodiscard]] virtual int32_t ConvertRows(const uint8_t* source, int32_t sourceStride, void* destination,
        int32_t destinationStride, int32_t photometric, int32_t samples, int32_t rows, const uint8_t* redMap,
        const uint8_t* greenMap, const uint8_t* blueMap);
    virtual int32_t RowsPerStrip() const { return m_rowsPerStrip; }
    virtual bool IsCompressed() const { return m_compression != 1; }

    bool IsBigEndian() const { return m_byteOrder == 0; }
    int32_t StripCount() const { return m_stripCount; }
    int32_t Predictor() const { return m_predictor; }
    int32_t SamplesPerPixel() const { return m_samplesPerPixel; }
    int32_t Photometric() const { return m_photometric; }

private:
    [[nodiscard]] int32_t ReadEntries(const uint8_t* entries, uint32_t count, uint32_t& found);
    // 2 unless every one of the image's strips can come from the file: raw rows must lie in it,
    // LZW rows must be within what the bytes after the strip's offset can decode to.
    [[nodiscard]] int32_t CheckStripsFit(uint32_t strips);
    [[nodiscard]] int32_t ReadRawStrip(int32_t first, int32_t rows, void* destination, int32_t stride);
    [[nodiscard]] int32_t ReadLzwStrip(int32_t first, int32_t rows, void* destination, int32_t stride);
    // Raw or LZW strips of RowsPerStrip rows.
    [[nodiscard]] int32_t ReadStrips(
        int32_t first, int32_t rows, void* destination, int32_t stride, bool lzw);
    // Reads up to count bytes of the strip at offset, as many as the file holds; got receives them.
    [[nodiscard]] int32_t ReadStripBytes(
        uint32_t offset, uint8_t* buffer, uint64_t count, uint32_t fileSize, uint32_t& got);
    int32_t Convert(const uint8_t* source, int32_t rows, void* destination, int32_t stride);
    uint32_t Offset(uint32_t strip) const;

    int32_t m_byteOrder = 0;
    int32_t m_compression = 1;
    int32_t m_stripCount = 0;
    int32_t m_rowsPerStrip = 0;
    CMemBlockT<uint32_t> m_stripOffsets;
    int32_t m_photometric = 0;
    int32_t m_predictor = 1;
    int32_t m_samplesPerPixel = 0;
    CMemBlockT<uint8_t> m_colorMaps[3];
    bool m_hasColorMap = false;
    // ResolutionUnit: 0 when absent, 1 none, 2 inch, 3 centimetre.
    int32_t m_resolutionUnit = 0;
    CTiffStringTable* m_stringTable = nullptr;
};

// The format table's creator: a new reader into made, opened when possible; kErrMemory, made
// untouched, when memory runs out.
[[nodiscard]] int32_t NewTiffFile(CImFile*& made, const CFileSp& spec, int32_t bandRows, intptr_t unused);
