// The base of the banded image readers: a subclass constructor opens the file, BeginRead reads the
// header, then ReadRow hands out BandRows rows at a time as 32-bit 0xAARRGGBB pixels until every
// row is delivered. Bytes come through ReadAt and ReadNext, which refuse short reads.
#pragma once

#include "framework/foundation/File.h"

#include <cstdint>

class CImFile : public CFile {
public:
    // bandRows 0 means the whole height (BeginRead replaces it); it must not be negative.
    CImFile(const CFileSp& spec, int32_t bandRows);
    ~CImFile() override = default;

    // Seeks to position and reads count bytes: -36 when the seek fails or fewer came back, a read
    // error as CFile::Read gives it, 0 on success. got receives the count read.
    [[nodiscard]] virtual int32_t ReadAt(int32_t position, void* buffer, int32_t count, int32_t& got);
    // The same, seeking only when position is not where the last ReadNext ended.
    [[nodiscard]] virtual int32_t ReadNext(int32_t position, void* buffer, int32_t count, int32_t& got);

    virtual bool IsOpen() const { return m_isOpen; }
    virtual bool IsPrepared() const { return m_isPrepared; }
    virtual bool StateFlag() const { return m_stateFlag; }
    virtual bool IsAtEnd() const { return m_isAtEnd; }
    virtual int32_t BandRows() const { return m_bandRows; }
    virtual uint32_t FormatCode() const { return m_formatCode; }
    virtual int32_t CurrentRow() const { return m_currentRow; }
    virtual int32_t Width() const { return m_width; }
    virtual int32_t Height() const { return m_height; }
    virtual float HorzResolution() const { return m_horzResolution; }
    virtual float VertResolution() const { return m_vertResolution; }
    virtual int32_t BitsPerPixel() const { return m_bitsPerPixel; }

    // Reads the header and prepares the buffers; with headerOnly rows are refused afterwards.
    [[nodiscard]] virtual int32_t BeginRead(bool headerOnly) = 0;
    [[nodiscard]] virtual int32_t SkipRows(int32_t count) = 0;
    // Delivers the next band into destination, rows stride bytes apart (at least 4 x Width).
    [[nodiscard]] virtual int32_t ReadRow(void* destination, int32_t stride) = 0;

protected:
    bool m_isOpen = false;
    bool m_headerOnly = false;
    int32_t m_bandRows = 0;
    uint32_t m_formatCode;
    int32_t m_width = 0;
    int32_t m_height = 0;
    float m_horzResolution = 72.0f;
    float m_vertResolution = 72.0f;
    int32_t m_bitsPerPixel = 0;
    int32_t m_currentRow = 0;
    int32_t m_lastReadEnd = -1;
    bool m_isPrepared = false;
    bool m_stateFlag = false;
    bool m_isAtEnd = false;
};
