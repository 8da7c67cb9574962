// A Photoshop file read and written plane by plane: the 26-byte header, the three section lengths
// and the compression word, then the image planes, raw or PackBits rows. Reads cache the header and
// the section lengths; numbers are big-endian in the file.
#pragma once

#include "framework/foundation/File.h"
#include "framework/foundation/MemBlock.h"

#include <cstdint>

class CRLCompression;

class CPhShopFile : public CFile {
public:
    static constexpr uint32_t kHeaderBytes = 26;
    static constexpr uint32_t kColorTableBytes = 768;
    // Where the planes start in a file made by Create.
    static constexpr int32_t kCreatedDataStart = 40;
    static constexpr int32_t kMaxBandRows = 32;

    CPhShopFile();
    explicit CPhShopFile(CFileSp spec);
    CPhShopFile(const CPhShopFile&) = delete;
    CPhShopFile& operator=(const CPhShopFile&) = delete;
    ~CPhShopFile() override;

    bool IsValid() const { return m_valid; }

    // Read once and cached; later calls answer 0 at once.
    [[nodiscard]] int32_t ReadHeader();
    [[nodiscard]] int32_t ReadSectionLengths();

    [[nodiscard]] int32_t Signature(uint32_t& value);
    [[nodiscard]] int32_t Version(uint16_t& value);
    [[nodiscard]] int32_t Rows(uint32_t& value);
    [[nodiscard]] int32_t Columns(uint32_t& value);
    [[nodiscard]] int32_t Channels(uint16_t& value);
    [[nodiscard]] int32_t Depth(uint16_t& value);
    [[nodiscard]] int32_t ColorMode(uint16_t& value);
    [[nodiscard]] int32_t ColorModeDataLength(uint32_t& value);
    [[nodiscard]] int32_t ImageResourcesLength(uint32_t& value);
    [[nodiscard]] int32_t LayerMaskLength(uint32_t& value);
    [[nodiscard]] int32_t Compression(uint16_t& value);
    void ClearLayerMaskLength() { m_layerMaskLength = 0; }
    void ClearCompression() { m_compression = 0; }

    [[nodiscard]] int32_t WriteHeader();
    [[nodiscard]] int32_t WriteSectionLengths();
    // Makes a new file (refused when one exists) of the given shape with empty sections and raw
    // planes, leaves it open for reading and writing and writes size bytes of data at the planes'
    // start when given. Any failure closes and deletes the file.
    [[nodiscard]] int32_t Create(const uint8_t* data, uint32_t size, uint16_t channels, uint32_t rows,
        uint32_t columns, uint16_t depth, uint16_t mode);

    // The 768-byte table of an indexed file: 2 when the colour-mode data are not 768 bytes.
    [[nodiscard]] int32_t ReadColorTable(uint8_t* table);
    // 0 when the file's bytes hold every row of its first channels planes: raw, the planes
    // themselves; packed, each row's bytes, at least two for every 129 columns (the most one header
    // gives). 2 otherwise, so that no picture of the header's size is made for what the file lacks;
    // 9 without memory for the row counts; a read error as it comes.
    [[nodiscard]] int32_t CheckPlanes(uint32_t channels);
    // count (1 to 32) rows of one channel from row first into buffer, Columns bytes apart. 16 for a
    // band outside the picture, 21 for a buffer too small, 2 for damaged packed rows.
    [[nodiscard]] int32_t ReadRows(
        uint32_t first, uint32_t channel, uint32_t count, uint8_t* buffer, uint32_t bufferSize);
    // count raw rows of one channel, Columns bytes each.
    [[nodiscard]] int32_t WriteRows(uint32_t first, uint32_t channel, uint32_t count, const uint8_t* buffer);

private:
    [[nodiscard]] int32_t ReadAtPos(int64_t position, void* buffer, uint32_t count);
    [[nodiscard]] int32_t WriteAtPos(int64_t position, const void* buffer, uint32_t count);
    [[nodiscard]] int32_t LoadRowCounts();

    bool m_valid = false;
    uint32_t m_signature = 0;
    uint16_t m_version = 0;
    uint8_t m_reserved[6] = {};
    uint16_t m_channels = 0;
    uint32_t m_rows = 0;
    uint32_t m_columns = 0;
    uint16_t m_depth = 0;
    uint16_t m_mode = 0;
    bool m_headerRead = false;
    uint32_t m_colorModeLength = 0;
    uint32_t m_resourcesLength = 0;
    uint32_t m_layerMaskLength = 0;
    uint16_t m_compression = 0;
    int64_t m_dataStart = 0;
    bool m_sectionsRead = false;
    CRLCompression* m_rl = nullptr;
    // Packed files: every row's byte count, and the running sum of the counts before it.
    CMemBlock m_rowByteCounts;
    CMemBlock m_rowStarts;
    CMemBlock m_packed;
    int64_t m_firstPlane = 0;
};
