// A reader of ".bmp" files (1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed, bottom-up rows)
// into 32-bit opaque pixels. The whole file is read into memory; ParseHeader checks that the depth
// is one of those and that the colour table and every row lie inside the file before any image is
// made. Lives for one read.
#pragma once

#include "framework/foundation/File.h"
#include "framework/foundation/MemBlock.h"

#include <cstdint>

class CImage;

// Where an accepted file's parts lie, in bytes from the file's start; sizes in 64 bits, so no
// product of 32-bit header fields can wrap.
struct SBmpLayout {
    const uint8_t* bytes = nullptr;
    uint64_t size = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t depth = 0;
    uint32_t colorsUsed = 0;
    uint64_t colorTable = 0;
    // Colour-table entries an index may name (depths 1 to 8).
    uint32_t colors = 0;
    uint64_t pixels = 0;
    uint64_t rowBytes = 0;

    // Depths with a decoder.
    bool Decodable() const;
};

class CImBitmapFile : public CFile {
public:
    // With loadNow the file is read at once and result receives LoadFile's outcome.
    CImBitmapFile(const CFileSp& spec, int32_t& result, bool loadNow);
    CImBitmapFile(const CImBitmapFile&) = delete;
    CImBitmapFile& operator=(const CImBitmapFile&) = delete;
    // Deletes the image when it owns it.
    ~CImBitmapFile() override;

    virtual uint32_t Width() const { return m_layout.width; }
    virtual uint32_t Height() const { return m_layout.height; }
    virtual bool IsLoaded() const { return m_loaded; }
    virtual bool IsReady() const { return m_ready; }
    virtual bool OwnsImage() const { return m_ownsImage; }
    // The file into memory: the size's, the open's or the read's code, 9 without memory.
    [[nodiscard]] virtual int32_t LoadFile();
    // 9 when not loaded, 2 for a depth without a decoder or a header, colour table or rows the file
    // does not hold.
    [[nodiscard]] virtual int32_t ParseHeader();
    // A new image of the file's size, decoded; handed back on success, deleted on failure.
    [[nodiscard]] virtual int32_t ReadImage(CImage*& image, bool ownsImage);
    // Decodes into an image of the file's size (2 for another size).
    [[nodiscard]] virtual int32_t DecodeInto(CImage* image);
    virtual CImage* Image() const { return m_ready ? m_image : nullptr; }
    [[nodiscard]] virtual int32_t Decode1(CImage* image);
    [[nodiscard]] virtual int32_t Decode4(CImage* image);
    [[nodiscard]] virtual int32_t Decode8(CImage* image);
    [[nodiscard]] virtual int32_t Decode16(CImage* image);
    [[nodiscard]] virtual int32_t Decode24(CImage* image);
    [[nodiscard]] virtual int32_t Decode32(CImage* image);

    // The headers' rules over a file in memory: 0 with the layout, else 2.
    [[nodiscard]] static int32_t ParseLayout(const uint8_t* bytes, uint64_t size, SBmpLayout& out);
    // The rows of an accepted layout into the whole image, the last stored row on top: 9 when the
    // pixels cannot be reached, 2 for a colour index past the table or a depth without a decoder.
    [[nodiscard]] static int32_t DecodeLayout(const SBmpLayout& layout, CImage* image);

private:
    [[nodiscard]] int32_t Decode(CImage* image);

    CImage* m_image = nullptr;
    CMemBlock m_block;
    SBmpLayout m_layout;
    bool m_loaded = false;
    bool m_ownsImage = false;
    bool m_ready = false;
    bool m_parsed = false;
};
